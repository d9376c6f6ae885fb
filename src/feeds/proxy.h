#pragma once
// The proxy a desktop program on Linux takes from its environment: http_proxy for http,
// https_proxy for https (either in capitals too), no_proxy for the hosts that go direct.
// This machine is always reached directly.

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QUrl>

QNetworkProxy ProxyFromEnvironment(const QUrl& url, const QProcessEnvironment& environment);

class EnvironmentProxyFactory : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
};
