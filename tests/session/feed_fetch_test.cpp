#include <gtest/gtest.h>

#include "feeds/source_index.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include "feeds/downloader.h"
#include "session/session_fixture.h"
#include "support/http_test_server.h"

namespace {

const QString kUpdating = QStringLiteral("Обновление данных с сервера...");
const QString kDone = QStringLiteral("Обновление выполнено.");
const QString kNoConnect = QStringLiteral("Ошибка обновления: \rне удалось выполнить соединение с сервером.");
const QString kNoSave = QStringLiteral("Ошибка обновления: \rне удалось сохранить файл.");
const QString kNotFetched = QStringLiteral("Не удалось получить удаленный файл.");
const QString kOffline = QStringLiteral("Нет подключения к Internet.");
const QByteArray kGoodFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Good</title>"
    "<item><title>kept</title><link>http://x/1</link></item></channel></rss>";

struct Report {
  BalloonIcon icon;
  QString text;
  bool operator==(const Report&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Report& r) { return os << int(r.icon) << ":" << r.text.toStdString(); }


// The download rule with its reports, as the update runs it: GetInetFile over a real
// transfer from a loopback server.
class Downloads : public SessionTest {
 protected:
  Downloads() { env.clock.fixed = {}; }
  QString Feed(const QString& name = "1feed.xml") const { return env.Path("xml/" + name); }
  // Runs the rule to its end; whether a copy is there to show, as GetInetFile answers.
  bool Get(const QString& url, const QString& file, bool outMess = true) {
    env.tray.balloons.clear();
    env.sound.played.clear();
    QDir().mkpath(env.Path("xml"));
    std::optional<FetchEnd> end;
    fetch = session->GetInetFile(url, file, outMess, [&](FetchEnd e) { end = std::move(e); });
    EXPECT_TRUE(WaitUntil([&] { return end.has_value(); }, 20000));
    fetch.reset();
    last = end.value_or(FetchEnd{});
    return last.copy;
  }
  std::vector<Report> Reports() const {
    std::vector<Report> out;
    for (const ShownBalloon& b : env.tray.balloons) {
      EXPECT_EQ(b.title, QStringLiteral("Обновление"));
      out.push_back({b.icon, b.text});
    }
    return out;
  }
  // What the downloads left in the feed folder, beside the index of where each copy came from.
  QStringList FeedFolder() const {
    QStringList files = QDir(env.Path("xml")).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(kFeedSourcesFile);
    return files;
  }

  HttpTestServer server;
  FeedFetchPtr fetch;
  FetchEnd last;
};

Report Info(const QString& url, const QString& text) { return {BalloonIcon::Information, url + u'\r' + text}; }
Report Warn(const QString& url, const QString& text) { return {BalloonIcon::Warning, url + u'\r' + text}; }
Report Err(const QString& url, const QString& text) { return {BalloonIcon::Error, url + u'\r' + text}; }

}  // namespace

TEST_F(Downloads, ASavedFeedIsReportedAndASecondFetchComesOnceTheCopyIsStale) {
  server.Route("/feed.xml", TestResponse::Body(kGoodFeed));
  const QString url = server.Url("/feed.xml");
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(ReadBytes(Feed()), kGoodFeed);
  EXPECT_EQ(Reports(), (std::vector<Report>{Info(url, kUpdating), Info(url, kDone)}));
  EXPECT_EQ(Sounds(), QStringList{"update.wav"});
  EXPECT_TRUE(env.sound.played[0].synchronous);
  EXPECT_EQ(last.kind, FetchEnd::Kind::Saved);
  EXPECT_TRUE(last.parsed);  // read while it was checked, for the view to take

  // Fetched again once the copy is past the window.
  SetAge(Feed(), 31 * 60000);
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"}));
}

TEST_F(Downloads, EveryFailedTransferKeepsTheLastGoodCopy) {
  session->Downloader().limits.stallTimeoutMs = 300;
  session->Downloader().limits.maxBytes = 4096;
  const TestResponse cut = TestResponse::CutShort(QByteArray(3000, 'x'), 1000);
  const TestResponse stall = TestResponse::Stalled(QByteArray(3000, 'y'), 100);
  server.Route("/404", TestResponse::Body("<html>gone</html>", 404));
  server.Route("/500", TestResponse::Body("oops", 500));
  server.Route("/cut", cut);
  server.Route("/stall", stall);
  server.Route("/big", TestResponse::Body(QByteArray(5000, 'z')));
  const QString refused = HttpTestServer::RefusedUrl();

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
  session->OptionsChanged({"1", false, false});
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(server.Requests().size(), 2u);
  SetAge(Feed(), 29 * minute);
  session->OptionsChanged({QString(), false, false});
  EXPECT_TRUE(Get(url, Feed()));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(errors.isEmpty());

  // A file named like the news page is a feed copy like any other.
  const QString news = env.Path("xml/1worldqv.html");
  WriteBytes(news, "old news");
  SetAge(news, 3 * minute);
  EXPECT_TRUE(Get(server.Url("/_qv_advertising/advertising_show.php"), news, false));
  EXPECT_EQ(ReadBytes(news), QByteArray("old news"));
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
  UseSites({});
  session.reset();
  SessionEnvironment again;
  again.programFolder = env.dir.path();
  again.reporter = &reporter;
  session = std::make_unique<FeedSession>(again);
  ASSERT_TRUE(WaitUntil([this] { return session->Store().IsReady(); }, 10000));
  EXPECT_TRUE(Get(server.Url("/a/rss"), file));  // fresh, and A's own
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_TRUE(Get(server.Url("/b/rss"), file));
  EXPECT_EQ(ReadBytes(file), QByteArray("B"));
  EXPECT_EQ(server.Requests().size(), 4u);
  const std::optional<CopySource> source = session->Store().Copy("1rss");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->address, server.Url("/b/rss"));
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
  EXPECT_FALSE(status.contains("s3cret"));
}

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
      {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "файл не является документом RSS или Atom"},
      {"bad UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel><title>\xff\xfe</title></channel></rss>",
       "UTF-8"},
      {"entities", "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaa\">]><rss><channel>&a;</channel></rss>",
       "ENTITY"},
      {"nothing", "", "файл пуст"},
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
  const TestResponse drip = TestResponse::Dripping(QByteArray(400, 'd'), 20);
  server.Route("/slow.xml", drip);
  session->Downloader().limits.deadlineMs = 300;  // the stall limit never fires on a drip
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
  const TestResponse drip = TestResponse::Dripping(QByteArray(400, 'd'), 50);
  server.Route("/slow.xml", drip);
  WriteBytes(Feed(), kGoodFeed);
  SetAge(Feed(), 40 * 60000);
  const QString url = server.Url("/slow.xml");
  bool clickedDuringLoad = false;
  QTimer::singleShot(150, &owner, [&] {
    fetch->Cancel();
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
  EXPECT_EQ(last.kind, FetchEnd::Kind::Cancelled);
  EXPECT_EQ(FeedFolder(), (QStringList{"1feed.xml"}));
}
