#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QStatusBar>
#include <QTcpServer>
#include <QTimer>

#include "app/form1.h"
#include "app/program.h"
#include "feeds/downloader.h"
#include "settings/form_setting.h"
#include "support/program_fixture.h"
#include "support/files.h"
#include "support/http_test_server.h"

namespace {

const QString kUpdating = QStringLiteral("Обновление данных с сервера...");
const QString kDone = QStringLiteral("Обновление выполнено.");
const QString kNoConnect = QStringLiteral("Ошибка обновления: \rне удалось выполнить соединение с сервером.");
const QString kNoSave = QStringLiteral("Ошибка обновления: \rне удалось сохранить файл.");
const QString kNotFetched = QStringLiteral("Не удалось получить удаленный файл.");
const QString kOffline = QStringLiteral("Нет подключения к Internet.");

struct Report {
  BalloonIcon icon;
  QString text;
  bool operator==(const Report&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Report& r) { return os << int(r.icon) << ":" << r.text.toStdString(); }

void SetAge(const QString& path, qint64 ms) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addMSecs(-ms), QFileDevice::FileModificationTime));
}

class Downloads : public ProgramTest {
 protected:
  void SetUp() override {
    Start();
    ForgetReports();
  }
  QString Feed(const QString& name = "1feed.xml") const { return env.Path("xml/" + name); }
  bool Get(const QString& url, const QString& file, bool outMess = true) {
    env.tray.balloons.clear();
    env.sound.played.clear();
    return form->GetInetFile(url, file, outMess);
  }
  std::vector<Report> Reports() const {
    std::vector<Report> out;
    for (const ShownBalloon& b : env.tray.balloons) {
      EXPECT_EQ(b.title, QStringLiteral("Обновление"));
      out.push_back({b.icon, b.text});
    }
    return out;
  }
  QStringList Sounds() const {
    QStringList out;
    for (const auto& p : env.sound.played) out << QFileInfo(p.file).fileName();
    return out;
  }
  // What the downloads left in the feed folder, beside the placeholder, the archive and the
  // index of where each copy came from.
  QStringList FeedFolder() const {
    QStringList files = QDir(env.Path("xml")).entryList(QDir::Files);
    files.removeAll("null.txt");
    files.removeAll("0qv_arhive.xml");
    files.removeAll("qv_sources.ini");
    return files;
  }

  HttpTestServer server;
};

Report Info(const QString& url, const QString& text) { return {BalloonIcon::Information, url + u'\r' + text}; }
Report Warn(const QString& url, const QString& text) { return {BalloonIcon::Warning, url + u'\r' + text}; }
Report Err(const QString& url, const QString& text) { return {BalloonIcon::Error, url + u'\r' + text}; }

}  // namespace

TEST_F(Downloads, ASavedFeedIsStoredByteForByteAndReported) {
  // A NUL and a byte past the code page's letters travel as they are.
  static const char kBody[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><rss>\xcf\xf0\xe8\x00\xff</rss>";
  const QByteArray body(kBody, sizeof kBody - 1);
  TestResponse response = TestResponse::Body(body);
  response.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc")));
  server.Route("/feed.xml", response);
  const QString url = server.Url("/feed.xml");

  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(ReadBytes(Feed()), body);
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Info(url, kDone)}));
  EXPECT_EQ(Sounds(), QStringList{"update.wav"});
  EXPECT_TRUE(env.sound.played[0].synchronous);

  // Fetched again (the window is ignored once the copy is stale): no cookie goes back.
  SetAge(Feed(), 31 * 60000);
  EXPECT_TRUE(Get(url, Feed()));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.headers.value("user-agent"), "Quorvane");
    EXPECT_EQ(r.headers.value("accept"), "*/*");
    EXPECT_FALSE(r.headers.contains("cookie"));
  }
  EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"}));
}

TEST_F(Downloads, EveryFailedTransferKeepsTheLastGoodCopy) {
  form->Downloader().limits.stallTimeoutMs = 300;
  form->Downloader().limits.maxBytes = 4096;
  TestResponse cut = TestResponse::Body(QByteArray(5000, 'x'));
  cut.mode = TestResponse::Mode::CutShort;
  cut.partial = 1000;
  cut.body.resize(3000);
  TestResponse stall = TestResponse::Body(QByteArray(3000, 'y'));
  stall.mode = TestResponse::Mode::Stall;
  stall.partial = 100;
  server.Route("/404", TestResponse::Body("<html>gone</html>", 404));
  server.Route("/500", TestResponse::Body("oops", 500));
  server.Route("/cut", cut);
  server.Route("/stall", stall);
  server.Route("/big", TestResponse::Body(QByteArray(5000, 'z')));
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString refused = QStringLiteral("http://127.0.0.1:%1/feed").arg(closed.serverPort());
  closed.close();

  const QStringList urls = {server.Url("/404"), server.Url("/500"), server.Url("/cut"),
                            server.Url("/stall"), server.Url("/big"), refused,
                            "ftp://127.0.0.1/feed.xml", "file:///etc/passwd"};
  for (const QString& url : urls) {
    SCOPED_TRACE(url.toStdString());
    for (bool hadCopy : {true, false}) {
      QFile::remove(Feed());
      if (hadCopy) {
        WriteBytes(Feed(), "last good copy");
        SetAge(Feed(), 40 * 60000);
      }
      EXPECT_EQ(Get(url, Feed()), hadCopy);
      EXPECT_EQ(ReadBytes(Feed()), hadCopy ? QByteArray("last good copy") : QByteArray("<missing>"));
      // Shown as given; a server's answer is named.
      const QString answer = url.endsWith("/404") ? " (HTTP 404)" : url.endsWith("/500") ? " (HTTP 500)" : "";
      EXPECT_EQ(Reports(),
                (std::vector<Report>{Info(url, kUpdating), Err(url, kNoConnect + answer), Err(url, kNotFetched)}));
      EXPECT_EQ(Sounds(), QStringList{"warning.wav"});
      const QStringList expected = hadCopy ? QStringList{"1feed.xml"} : QStringList{};
      EXPECT_EQ(FeedFolder(), expected);
    }
  }
}

TEST_F(Downloads, AFileThatCannotBeWrittenIsASaveFailure) {
  server.Route("/feed.xml", TestResponse::Body(QByteArray(100000, 'n')));
  const QString url = server.Url("/feed.xml");

  // No folder for the file.
  const QString nowhere = env.Path("gone/1feed.xml");
  EXPECT_FALSE(Get(url, nowhere));
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Err(url, kNoSave), Err(url, kNotFetched)}));
  EXPECT_EQ(Sounds(), QStringList{"warning.wav"});

  // A disk that fills up half-way keeps the old copy.
  WriteBytes(Feed(), "last good copy");
  SetAge(Feed(), 40 * 60000);
  bool result = false;
  {
    FileSizeLimit full(8192);
    ASSERT_TRUE(full.Active());
    result = Get(url, Feed());
  }
  EXPECT_TRUE(result);
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("last good copy"));
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Err(url, kNoSave), Err(url, kNotFetched)}));
  EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"}));
}

TEST_F(Downloads, AnEmptyBodyIsAnEmptyCopy) {
  server.Route("/empty", TestResponse::Body(QByteArray()));
  WriteBytes(Feed(), "old");
  SetAge(Feed(), 40 * 60000);
  EXPECT_TRUE(Get(server.Url("/empty"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), QByteArray());
}

TEST_F(Downloads, FreshCopiesAreNotFetched) {
  server.Route("/feed.xml", TestResponse::Body("new"));
  server.Route("/_qv_advertising/advertising_show.php", TestResponse::Body("news"));
  const QString url = server.Url("/feed.xml");
  const qint64 minute = 60000;

  WriteBytes(Feed(), "old");
  SetAge(Feed(), 10 * minute);
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(Sounds().isEmpty());

  // Exactly as old as the window: still fresh.
  env.clock.fixed = GetFileDateTime(Feed()).addMSecs(30 * minute);
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_TRUE(server.Requests().empty());
  env.clock.fixed = GetFileDateTime(Feed()).addMSecs(30 * minute + 1);
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(server.Requests().size(), 1u);
  env.clock.fixed = {};

  // The window follows the option; a list without a choice means 30 minutes.
  SetAge(Feed(), 3 * minute);
  form->FormSetting->CBTimeOut->setCurrentIndex(0);  // 1 minute
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(server.Requests().size(), 2u);
  SetAge(Feed(), 29 * minute);
  form->FormSetting->CBTimeOut->setCurrentIndex(-1);
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(env.boxes.errors.isEmpty());

  // The news page is never fresh.
  const QString news = env.Path("html/worldqv.html");
  WriteBytes(news, "old news");
  EXPECT_TRUE(Get(server.Url("/_qv_advertising/advertising_show.php"), news, false));
  EXPECT_EQ(ReadBytes(news), QByteArray("news"));
}

TEST_F(Downloads, FeedsSharingAFileDoNotShareFreshness) {
  server.Route("/a/rss", TestResponse::Body("A"));
  server.Route("/b/rss", TestResponse::Body("B"));
  const QString file = Feed("1rss");
  EXPECT_TRUE(Get(server.Url("/a/rss"), file));
  EXPECT_TRUE(Get(server.Url("/b/rss"), file));
  EXPECT_EQ(ReadBytes(file), QByteArray("B"));
  EXPECT_TRUE(Get(server.Url("/b/rss"), file));  // its own copy is fresh
  EXPECT_TRUE(Get(server.Url("/a/rss"), file));
  EXPECT_EQ(ReadBytes(file), QByteArray("A"));
  EXPECT_EQ(server.Requests().size(), 3u);

  // After a restart, the copy (from A, still fresh) is not B's.
  program.reset();
  Start();
  ForgetReports();
  EXPECT_TRUE(Get(server.Url("/a/rss"), file));  // fresh, and A's own
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_TRUE(Get(server.Url("/b/rss"), file));
  EXPECT_EQ(ReadBytes(file), QByteArray("B"));
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_TRUE(ReadBytes(env.Path("xml/qv_sources.ini")).contains("1rss=" + server.Url("/b/rss").toUtf8()));
}

TEST_F(Downloads, AddressRule) {
  server.Route("/feed.xml", TestResponse::Body("plain"));
  const QString bare = QStringLiteral("127.0.0.1:%1/feed.xml").arg(server.Port());
  EXPECT_TRUE(Get(bare, Feed()));
  EXPECT_EQ(Reports().back(), Info(bare, kDone));  // messages name the address as the list holds it

  const struct {
    const char* given;
    const char* fetched;
  } rule[] = {{"host/feed.xml", "http://host/feed.xml"},
              {"HTTP://HOST/X", "http://host/X"},
              {"https://host/x", "https://host/x"},
              {"localhost:8080/rss", "http://localhost:8080/rss"},
              {"  http://h/a b  ", "http://h/a%20b"}};
  for (const auto& r : rule) {
    const auto url = FetchableUrl(QString::fromUtf8(r.given));
    ASSERT_TRUE(url.has_value()) << r.given;
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(r.fetched)) << r.given;
  }
  for (const char* refused : {"ftp://host/x", "javascript:alert(1)", "file:///etc/passwd", "", "mailto:a@b"})
    EXPECT_FALSE(FetchableUrl(QString::fromUtf8(refused)).has_value()) << refused;
}

TEST_F(Downloads, HttpsAndRedirects) {
  HttpTestServer::TrustTestCertificate();
  HttpTestServer secure(/*tls=*/true);
  secure.Route("/feed.xml", TestResponse::Body("secure"));
  secure.Route("/down", TestResponse::Redirect(server.Url("/feed.xml")));
  server.Route("/feed.xml", TestResponse::Body("plain"));
  server.Route("/moved", TestResponse::Redirect(server.Url("/feed.xml"), 301));
  server.Route("/up", TestResponse::Redirect(secure.Url("/feed.xml")));

  EXPECT_TRUE(Get(secure.Url("/feed.xml"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("secure"));

  QFile::remove(Feed());
  EXPECT_TRUE(Get(server.Url("/moved"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("plain"));

  QFile::remove(Feed());
  EXPECT_TRUE(Get(server.Url("/up"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("secure"));

  // Never from https down to http.
  QFile::remove(Feed());
  EXPECT_FALSE(Get(secure.Url("/down"), Feed()));
  EXPECT_EQ(Reports()[1], Err(secure.Url("/down"), kNoConnect));
}

TEST_F(Downloads, WithoutAConnection) {
  env.connection.connected = false;
  // A server of this machine answers whatever the desktop says of the internet.
  server.Route("/feed.xml", TestResponse::Body("local"));
  EXPECT_TRUE(Get(server.Url("/feed.xml"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("local"));
  EXPECT_EQ(Reports().back(), Info(server.Url("/feed.xml"), kDone));

  // Any other is not tried.
  const QString url = "http://feeds.example.org/feed.xml";
  WriteBytes(Feed(), "copy");
  SetAge(Feed(), 40 * 60000);
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Warn(url, kOffline)}));
  EXPECT_TRUE(Sounds().isEmpty());
  EXPECT_FALSE(Get(url, Feed(), /*outMess=*/false));
  EXPECT_TRUE(Reports().empty());

  QFile::remove(Feed());
  EXPECT_FALSE(Get(url, Feed()));
  EXPECT_FALSE(Get(url, Feed(), false));
  EXPECT_EQ(server.Requests().size(), 1u);  // the local one only
}

TEST(LocalNetwork, HostsOfThisMachineAndTheLocalNetwork) {
  for (const char* local : {"localhost", "127.0.0.1", "127.8.9.10", "::1", "10.1.2.3", "172.16.0.1", "172.31.255.255",
                            "192.168.1.20", "169.254.3.4", "fe80::1", "fd00::5"})
    EXPECT_TRUE(IsLocalNetworkHost(QString::fromLatin1(local))) << local;
  for (const char* remote : {"example.org", "8.8.8.8", "172.32.0.1", "172.15.255.255", "192.169.0.1", "2001:db8::1",
                             "11.0.0.1", ""})
    EXPECT_FALSE(IsLocalNetworkHost(QString::fromLatin1(remote))) << remote;
}

TEST(MessageAddress, AsTheSiteListHoldsItWithoutAPassword) {
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {{"HTTP://Host/A", "HTTP://Host/A"},
               {"example.org/rss?q=a b", "example.org/rss?q=a b"},
               {"http://reader:s3cret@Host:81/a@b", "http://reader@Host:81/a@b"},
               {"reader:s3cret@host/x", "reader@host/x"},
               {"http://user@host/", "http://user@host/"},
               {"http://host/path:with@signs", "http://host/path:with@signs"}};
  for (const auto& c : cases) EXPECT_EQ(UrlForMessages(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown)) << c.given;
}

TEST_F(Downloads, QuietCallsAndPasswords) {
  server.Route("/feed.xml", TestResponse::Body("x"));
  EXPECT_TRUE(Get(server.Url("/feed.xml"), Feed(), /*outMess=*/false));
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(Sounds().isEmpty());

  const QString secret = QStringLiteral("http://reader:s3cret@127.0.0.1:%1/feed.xml").arg(server.Port());
  QFile::remove(Feed());
  EXPECT_TRUE(Get(secret, Feed()));
  ASSERT_FALSE(Reports().empty());
  for (const Report& r : Reports()) EXPECT_FALSE(r.text.contains("s3cret")) << r;
  EXPECT_FALSE(form->StatusBar1->currentMessage().contains("s3cret"));
}

TEST_F(Downloads, EventsRunDuringATransferButNoSecondFetchOfTheSameFile) {
  form->Downloader().limits.stallTimeoutMs = 400;
  TestResponse stall = TestResponse::Body(QByteArray(3000, 'y'));
  stall.mode = TestResponse::Mode::Stall;
  stall.partial = 10;
  server.Route("/slow", stall);
  WriteBytes(Feed(), "last good copy");
  SetAge(Feed(), 40 * 60000);

  std::optional<bool> nested;
  size_t requestsDuringNested = 0;
  QTimer::singleShot(100, form, [&] {
    nested = form->GetInetFile(server.Url("/slow"), Feed(), true);
    requestsDuringNested = server.Requests().size();
  });
  EXPECT_TRUE(Get(server.Url("/slow"), Feed()));  // fails, but the old copy stays usable
  ASSERT_TRUE(nested.has_value());                // the timer ran during the transfer
  EXPECT_TRUE(*nested);
  EXPECT_EQ(requestsDuringNested, 1u);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("last good copy"));
}

namespace {
const QByteArray kGoodFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Good</title>"
    "<item><title>kept</title><link>http://x/1</link></item></channel></rss>";
}  // namespace

TEST_F(Downloads, ASmallBodyOnAFullDiskKeepsTheCopyAndIsNoSuccess) {
  const QByteArray body = kGoodFeed + QByteArray(672 - kGoodFeed.size(), ' ');
  server.Route("/feed.xml", TestResponse::Body(body));
  const QString url = server.Url("/feed.xml");
  WriteBytes(Feed(), "last good copy");
  SetAge(Feed(), 40 * 60000);
  {
    FileSizeLimit full(0);
    ASSERT_TRUE(full.Active());
    EXPECT_TRUE(Get(url, Feed()));  // the old copy is there to be shown
  }
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("last good copy"));
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Err(url, kNoSave), Err(url, kNotFetched)}));
  EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"}));
}

TEST_F(Downloads, ABodyThatIsNoFeedKeepsTheLastGoodCopy) {
  const struct {
    const char* what;
    QByteArray body;
    const char* said;  // part of the parser's message
  } cases[] = {
      {"an error page", "<html><body><h1>Service unavailable</h1></body></html>", "не является лентой"},
      {"broken mark-up", "<!DOCTYPE html><html><body><p>Oops<br></body></html>", "Строка"},
      {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Строка"},
      {"bad UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel><title>\xff\xfe</title></channel></rss>",
       "UTF-8"},
      {"entities", "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaa\">]><rss><channel>&a;</channel></rss>",
       "ENTITY"},
      {"nothing", "", "Строка"},
  };
  for (const auto& c : cases) {
    server.Route("/feed.xml", TestResponse::Body(c.body));
    const QString url = server.Url("/feed.xml");
    WriteBytes(Feed(), kGoodFeed);
    SetAge(Feed(), 40 * 60000);
    EXPECT_TRUE(Get(url, Feed())) << c.what;
    EXPECT_EQ(ReadBytes(Feed()), kGoodFeed) << c.what;
    ASSERT_FALSE(env.tray.balloons.empty()) << c.what;
    const ShownBalloon& said = env.tray.balloons.back();
    EXPECT_EQ(said.title, QStringLiteral("Документ")) << c.what;
    EXPECT_TRUE(said.text.startsWith(QStringLiteral("Ошибка парсинга заголовка XML-документа"))) << c.what;
    EXPECT_TRUE(said.text.contains(QString::fromUtf8(c.said))) << c.what << ": " << said.text.toStdString();
    EXPECT_EQ(Sounds(), QStringList{"error.wav"}) << c.what;
    EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"})) << c.what;
  }
  // A feed replaces the copy; with no good copy to keep, whatever came is stored.
  const QByteArray next = QByteArray(kGoodFeed).replace("kept", "next");
  server.Route("/feed.xml", TestResponse::Body(next));
  SetAge(Feed(), 40 * 60000);
  EXPECT_TRUE(Get(server.Url("/feed.xml"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), next);
  server.Route("/feed.xml", TestResponse::Body("<html/>"));
  WriteBytes(Feed(), "not a feed either");
  SetAge(Feed(), 40 * 60000);
  EXPECT_TRUE(Get(server.Url("/feed.xml"), Feed()));
  EXPECT_EQ(ReadBytes(Feed()), QByteArray("<html/>"));
}

TEST_F(Downloads, ATransferThatDripsEndsAtItsDeadline) {
  TestResponse drip = TestResponse::Body(QByteArray(400, 'd'));
  drip.mode = TestResponse::Mode::Drip;
  drip.dripMs = 20;
  server.Route("/slow.xml", drip);
  form->Downloader().limits.deadlineMs = 300;  // the stall limit never fires on a drip
  WriteBytes(Feed(), kGoodFeed);
  SetAge(Feed(), 40 * 60000);
  const QString url = server.Url("/slow.xml");
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(ReadBytes(Feed()), kGoodFeed);
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Err(url, kNoConnect), Err(url, kNotFetched)}));
  EXPECT_EQ(DownloadLimits::kDeadlineMs, 120000);
}

TEST_F(Downloads, EscEndsARunningDownloadAndKeepsTheCopy) {
  TestResponse drip = TestResponse::Body(QByteArray(400, 'd'));
  drip.mode = TestResponse::Mode::Drip;
  server.Route("/slow.xml", drip);
  WriteBytes(Feed(), kGoodFeed);
  SetAge(Feed(), 40 * 60000);
  const QString url = server.Url("/slow.xml");
  bool clickedDuringLoad = false;
  QTimer::singleShot(150, form, [&] {
    // Other commands wait: a click on the item bar does nothing now.
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QTest::keyClick(form, Qt::Key_Escape);
    clickedDuringLoad = true;
  });
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_TRUE(clickedDuringLoad);
  EXPECT_LT(timer.elapsed(), 5000);  // the whole body would take 20 s
  EXPECT_EQ(ReadBytes(Feed()), kGoodFeed);
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Info(url, QStringLiteral("Загрузка прервана."))}));
  EXPECT_TRUE(Sounds().isEmpty());
  EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"}));
}

TEST(ConditionalGet, AnUnchangedFeedKeepsItsCopyAndCountsAsFreshAgain) {
  HttpTestServer server;
  TestResponse first = TestResponse::Body("<rss>1</rss>");
  first.headers = {{"ETag", "\"v1\""}, {"Last-Modified", "Sat, 12 Dec 2026 10:00:00 GMT"}};
  server.Route(QStringLiteral("/feed"), first);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("feed.xml"));
  const QUrl url(server.Url(QStringLiteral("/feed")));
  FeedDownloader downloader;
  ASSERT_EQ(downloader.Download(url, file), DownloadResult::Saved);
  EXPECT_TRUE(server.Requests()[0].headers.value("if-none-match").isEmpty());

  // An hour old now; the server says nothing changed.
  {
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  TestResponse unchanged = TestResponse::Body("", 304);
  server.Route(QStringLiteral("/feed"), unchanged);
  FeedDownloader later;  // a new run: the validators come from the index beside the file
  EXPECT_EQ(later.Download(url, file), DownloadResult::Saved);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].headers.value("if-none-match"), QByteArray("\"v1\""));
  EXPECT_EQ(server.Requests()[1].headers.value("if-modified-since"), QByteArray("Sat, 12 Dec 2026 10:00:00 GMT"));
  EXPECT_EQ(ReadBytes(file), QByteArray("<rss>1</rss>"));
  EXPECT_LT(std::abs(QFileInfo(file).lastModified().secsTo(QDateTime::currentDateTime())), 60);

  // Another address for the same file asks unconditionally.
  server.Route(QStringLiteral("/other"), TestResponse::Body("<rss>2</rss>"));
  EXPECT_EQ(later.Download(QUrl(server.Url(QStringLiteral("/other"))), file), DownloadResult::Saved);
  EXPECT_TRUE(server.Requests()[2].headers.value("if-none-match").isEmpty());
  EXPECT_EQ(ReadBytes(file), QByteArray("<rss>2</rss>"));
  // A 304 to a request that asked nothing is no copy.
  QTemporaryDir fresh;
  server.Route(QStringLiteral("/odd"), unchanged);
  EXPECT_EQ(later.Download(QUrl(server.Url(QStringLiteral("/odd"))), fresh.filePath("x.xml")), DownloadResult::ConnectFailed);
}
