/*
 * Picks a proxy for each URL from the process environment: the scheme's proxy variable, except for
 * hosts that no_proxy or the loopback rule send direct. The factory reads the environment again on
 * every query and always returns a single proxy.
 */
#include "feeds/proxy.h"

#include <QHostAddress>

namespace {

QString Variable(const QProcessEnvironment& environment, const QString& name) {
  const QString lower = environment.value(name).trimmed();
  // The lower-case variable wins. The upper-case one is used only when the lower-case one is unset
  // or blank.
  return lower.isEmpty() ? environment.value(name.toUpper()).trimmed() : lower;
}

// Whether no_proxy sends the host direct: "*", the host itself, or a domain it lies in
// (with or without a leading dot); a port written with an entry must match too.
bool GoesDirect(const QUrl& url, const QString& noProxy) {
  const QString host = url.host().toLower();
  for (QString entry : noProxy.split(u',', Qt::SkipEmptyParts)) {
    entry = entry.trimmed().toLower();
    if (entry.isEmpty()) continue;
    if (entry == u"*") return true;
    int port = -1;
    const qsizetype colon = entry.lastIndexOf(u':');
    // An entry such as "example.com:8080" becomes host "example.com" with port 8080. Entries with
    // brackets or more than one colon, such as IPv6 addresses, are compared whole.
    if (colon > 0 && !entry.contains(u'[') && entry.count(u':') == 1) {
      bool ok = false;
      port = entry.mid(colon + 1).toInt(&ok);
      if (!ok) port = -1;
      entry = entry.left(colon);
    }
    // A URL without a port is compared as 443 for https and 80 for everything else.
    if (port >= 0 && port != url.port(url.scheme() == u"https" ? 443 : 80)) continue;
    if (entry.startsWith(u'.')) entry = entry.mid(1);
    if (host == entry || host.endsWith(u'.' + entry)) return true;
  }
  return false;
}

}  // namespace

QNetworkProxy ProxyFromEnvironment(const QUrl& url, const QProcessEnvironment& environment) {
  const QString host = url.host();
  const QHostAddress address(host);
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
      (!address.isNull() && address.isLoopback()))
    return QNetworkProxy(QNetworkProxy::NoProxy);
  const QString scheme = url.scheme().toLower();
  const QString setting =
      Variable(environment, scheme == u"https" ? QStringLiteral("https_proxy") : QStringLiteral("http_proxy"));
  // An unset proxy variable, or a no_proxy match, means a direct connection.
  if (setting.isEmpty() || GoesDirect(url, Variable(environment, QStringLiteral("no_proxy"))))
    return QNetworkProxy(QNetworkProxy::NoProxy);
  QUrl proxy = QUrl::fromUserInput(setting);
  if (!setting.contains(QLatin1String("://"))) proxy = QUrl(QStringLiteral("http://") + setting);
  if (!proxy.isValid() || proxy.host().isEmpty()) return QNetworkProxy(QNetworkProxy::NoProxy);
  const bool socks = proxy.scheme().startsWith(QLatin1String("socks"), Qt::CaseInsensitive);
  // Any scheme starting with "socks" gives SOCKS5, and everything else an HTTP proxy. When no port
  // is given, 1080 is used for both kinds.
  return QNetworkProxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, proxy.host(),
                       quint16(proxy.port(1080)), proxy.userName(QUrl::FullyDecoded), proxy.password(QUrl::FullyDecoded));
}

QList<QNetworkProxy> EnvironmentProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
  return {ProxyFromEnvironment(query.url(), QProcessEnvironment::systemEnvironment())};
}
