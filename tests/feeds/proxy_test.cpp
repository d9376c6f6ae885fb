#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "feeds/downloader.h"
#include "feeds/proxy.h"
#include "support/download_wait.h"
#include "support/files.h"
#include "support/http_test_server.h"

namespace {

QProcessEnvironment Env(std::initializer_list<std::pair<const char*, const char*>> values) {
  QProcessEnvironment env;
  for (const auto& [name, value] : values) env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  return env;
}

}  // namespace

TEST(Proxy, ChosenFromTheEnvironment) {
  struct Case {
    const char* url;
    QProcessEnvironment env;
    QNetworkProxy::ProxyType type;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"http://feeds.example.org/rss", Env({{"http_proxy", "http://proxy.lan:3128"}}), QNetworkProxy::HttpProxy,
       "proxy.lan", 3128},
      {"http://feeds.example.org/rss", Env({{"HTTP_PROXY", "proxy.lan:8080"}}), QNetworkProxy::HttpProxy, "proxy.lan", 8080},
      // https takes its own variable only.
      {"https://feeds.example.org/rss", Env({{"http_proxy", "http://proxy.lan:3128"}}), QNetworkProxy::NoProxy, "", 0},
      {"https://feeds.example.org/rss", Env({{"https_proxy", "socks5://s.lan:1081"}}), QNetworkProxy::Socks5Proxy,
       "s.lan", 1081},
      // no_proxy: a domain with or without its dot, the host itself, a port, or everything.
      {"http://a.example.org/", Env({{"http_proxy", "p:1"}, {"no_proxy", "x.net,.example.org"}}), QNetworkProxy::NoProxy, "", 0},
      {"http://example.org/", Env({{"http_proxy", "p:1"}, {"no_proxy", "example.org"}}), QNetworkProxy::NoProxy, "", 0},
      {"http://badexample.org/", Env({{"http_proxy", "p:1"}, {"no_proxy", "example.org"}}), QNetworkProxy::HttpProxy, "p", 1},
      {"http://example.org:8080/", Env({{"http_proxy", "p:1"}, {"no_proxy", "example.org:80"}}), QNetworkProxy::HttpProxy,
       "p", 1},
      {"http://any.where/", Env({{"http_proxy", "p:1"}, {"NO_PROXY", "*"}}), QNetworkProxy::NoProxy, "", 0},
      // This machine is always reached directly.
      {"http://127.0.0.1:8080/", Env({{"http_proxy", "p:1"}}), QNetworkProxy::NoProxy, "", 0},
      {"http://localhost/", Env({{"http_proxy", "p:1"}}), QNetworkProxy::NoProxy, "", 0},
      {"http://feeds.example.org/", Env({}), QNetworkProxy::NoProxy, "", 0},
  };
  for (const Case& c : cases) {
    const QNetworkProxy proxy = ProxyFromEnvironment(QUrl(QString::fromLatin1(c.url)), c.env);
    EXPECT_EQ(proxy.type(), c.type) << c.url;
    if (c.type == QNetworkProxy::NoProxy) continue;
    EXPECT_EQ(proxy.hostName(), QString::fromLatin1(c.host)) << c.url;
    EXPECT_EQ(proxy.port(), c.port) << c.url;
  }
  const QNetworkProxy withUser =
      ProxyFromEnvironment(QUrl("http://x.org/"), Env({{"http_proxy", "http://me:se%40cret@p.lan:3128"}}));
  EXPECT_EQ(withUser.user(), QStringLiteral("me"));
  EXPECT_EQ(withUser.password(), QStringLiteral("se@cret"));
}

TEST(Proxy, ADownloadGoesThroughTheProxyTheEnvironmentNames) {
  HttpTestServer proxy;
  // A proxy is asked for the whole address.
  proxy.Route(QStringLiteral("http://feeds.example.invalid/rss"), TestResponse::Body("<rss/>"));
  const QByteArray saved = qgetenv("http_proxy");
  qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.Port()).toLatin1());
  QTemporaryDir dir;
  FeedDownloader downloader;
  const DownloadResult result =
      RunDownload(downloader, QUrl(QStringLiteral("http://feeds.example.invalid/rss")), dir.filePath("feed.xml")).result;
  qputenv("http_proxy", saved);
  EXPECT_EQ(result, DownloadResult::Saved);
  EXPECT_EQ(ReadBytes(dir.filePath("feed.xml")), QByteArray("<rss/>"));
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].target, QByteArray("http://feeds.example.invalid/rss"));
}
