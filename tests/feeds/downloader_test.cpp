#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "feeds/downloader.h"
#include "support/download_wait.h"
#include "support/files.h"
#include "support/http_test_server.h"

namespace {

const QByteArray kGoodFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Good</title>"
    "<item><title>kept</title><link>http://x/1</link></item></channel></rss>";

class Jobs : public ::testing::Test {
 protected:
  QString File(const QString& name = "1feed.xml") const { return dir.filePath(name); }
  Downloaded Get(const QString& path, const QString& file, const BodyCheck& check = {}) {
    return RunDownload(downloader, QUrl(server.Url(path)), file, check);
  }
  QStringList Folder() const {
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(kFeedSourcesFile);
    return files;
  }
  QTemporaryDir dir;
  HttpTestServer server;
  FeedDownloader downloader;
};

}  // namespace

TEST_F(Jobs, ASavedBodyIsStoredByteForByteWithTheRequestAsAsked) {
  // A NUL and a byte past the code page's letters travel as they are.
  static const char kBody[] = "<rss>\xcf\xf0\xe8\x00\xff</rss>";
  const QByteArray body(kBody, sizeof kBody - 1);
  TestResponse response = TestResponse::Body(body);
  response.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc")));
  server.Route("/feed.xml", response);
  qint64 progress = 0;
  DownloadJobPtr job = downloader.Start(QUrl(server.Url("/feed.xml")), File());
  job->OnProgress = [&](qint64 received, qint64) { progress = received; };
  bool done = false;
  job->OnFinished = [&](DownloadJob&) { done = true; };
  EXPECT_TRUE(downloader.IsDownloading(File()));
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  EXPECT_EQ(job->Result(), DownloadResult::Saved);
  EXPECT_EQ(progress, body.size());
  EXPECT_FALSE(downloader.IsDownloading(File()));
  EXPECT_EQ(ReadBytes(File()), body);
  EXPECT_EQ(Get("/feed.xml", File()).result, DownloadResult::Saved);  // fetched again: no cookie goes back
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.headers.value("user-agent"), "Quorvane");
    EXPECT_EQ(r.headers.value("accept"), "*/*");
    EXPECT_FALSE(r.headers.contains("cookie"));
  }
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});  // no temporary file left
}

TEST_F(Jobs, EveryFailedTransferSaysWhyAndKeepsTheCopy) {
  downloader.limits.stallTimeoutMs = 300;
  downloader.limits.maxBytes = 4096;
  downloader.limits.deadlineMs = 1500;
  const TestResponse cut = TestResponse::CutShort(QByteArray(3000, 'x'), 1000);
  const TestResponse stall = TestResponse::Stalled(QByteArray(3000, 'y'), 100);
  const TestResponse drip = TestResponse::Dripping(QByteArray(400, 'd'), 20);
  server.Route("/404", TestResponse::Body("<html>gone</html>", 404));
  server.Route("/cut", cut);
  server.Route("/stall", stall);
  server.Route("/drip", drip);
  server.Route("/big", TestResponse::Body(QByteArray(5000, 'z')));
  server.Route("/loop", TestResponse::Redirect(server.Url("/loop")));
  const QString refused = HttpTestServer::RefusedUrl();
  const struct {
    QString url;
    TransferFailure failure;
    int status;
  } cases[] = {{server.Url("/404"), TransferFailure::HttpError, 404},
               {server.Url("/cut"), TransferFailure::Broken, 200},
               {server.Url("/stall"), TransferFailure::TimedOut, 200},
               {server.Url("/drip"), TransferFailure::TimedOut, 200},
               {server.Url("/big"), TransferFailure::TooLarge, 200},
               {server.Url("/loop"), TransferFailure::TooManyRedirects, 302},
               {refused, TransferFailure::Refused, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    WriteBytes(File(), "last good copy");
    const Downloaded got = RunDownload(downloader, QUrl(c.url), File());
    EXPECT_EQ(got.result, DownloadResult::ConnectFailed);
    EXPECT_EQ(got.failure, c.failure);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(ReadBytes(File()), QByteArray("last good copy"));
    EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
  }
  // A redirect loop is given up where browsers give it up.
  const auto requests = server.Requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const RecordedRequest& r) { return r.target == "/loop"; }),
            kMaxRedirects + 1);
}

TEST_F(Jobs, AFileThatCannotBeWrittenIsASaveFailureAndTheCopyStays) {
  server.Route("/feed.xml", TestResponse::Body(QByteArray(100000, 'n')));
  EXPECT_EQ(Get("/feed.xml", dir.filePath("gone/1feed.xml")).result, DownloadResult::SaveFailed);
  WriteBytes(File(), "last good copy");
  {
    FileSizeLimit full(8192);
    ASSERT_TRUE(full.Active());
    EXPECT_EQ(Get("/feed.xml", File()).result, DownloadResult::SaveFailed);
  }
  EXPECT_EQ(ReadBytes(File()), QByteArray("last good copy"));
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
}

TEST_F(Jobs, TheCheckRunsBesideTheProgramAndARefusedBodyKeepsTheCopy) {
  server.Route("/feed.xml", TestResponse::Body("<html/>"));
  WriteBytes(File(), kGoodFeed);
  QThread* checkedOn = nullptr;
  const Downloaded got = Get("/feed.xml", File(), [&](const QString& temp) -> std::optional<QString> {
    checkedOn = QThread::currentThread();
    EXPECT_EQ(ReadBytes(temp), QByteArray("<html/>"));
    return QStringLiteral("не лента");
  });
  EXPECT_EQ(got.result, DownloadResult::Rejected);
  EXPECT_EQ(got.rejectReason, QStringLiteral("не лента"));
  EXPECT_NE(checkedOn, QThread::currentThread());
  EXPECT_EQ(ReadBytes(File()), kGoodFeed);
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
}

TEST_F(Jobs, ACancelledTransferEndsAtOnceAndKeepsTheCopy) {
  const TestResponse drip = TestResponse::Dripping(QByteArray(400, 'd'), 50);
  server.Route("/slow.xml", drip);
  WriteBytes(File(), kGoodFeed);
  DownloadJobPtr job = downloader.Start(QUrl(server.Url("/slow.xml")), File());
  bool done = false;
  job->OnFinished = [&](DownloadJob&) { done = true; };
  QElapsedTimer timer;
  timer.start();
  QTest::qWait(150);
  job->Cancel();
  EXPECT_TRUE(done);  // said at once, not when the body would have come (20 s)
  EXPECT_EQ(job->Result(), DownloadResult::Cancelled);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(ReadBytes(File()), kGoodFeed);
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});

  // A job let go while it runs takes its transfer with it.
  DownloadJobPtr dropped = downloader.Start(QUrl(server.Url("/slow.xml")), File("2feed.xml"));
  EXPECT_EQ(downloader.Running(), 1);
  dropped.reset();
  EXPECT_EQ(downloader.Running(), 0);
  EXPECT_FALSE(downloader.IsDownloading(File("2feed.xml")));
}

// Given up while its body is checked beside the program: the job ends there and then, as
// Cancelled with the copy as it was, and no body lands later behind a newer job's back.
TEST_F(Jobs, ATransferGivenUpWhileItsBodyIsCheckedEndsOnceAndLandsNothingLater) {
  server.Route("/feed.xml", TestResponse::Body(kGoodFeed));
  WriteBytes(File(), "last good copy");
  std::atomic<bool> checking{false};
  auto slowCheck = [&](const QString&) -> std::optional<QString> {
    checking = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return std::nullopt;
  };
  DownloadJobPtr job = downloader.Start(QUrl(server.Url("/feed.xml")), File(), slowCheck);
  int ends = 0;
  job->OnFinished = [&](DownloadJob&) { ++ends; };
  ASSERT_TRUE(WaitUntil([&] { return checking.load(); }, 10000));
  job->Cancel();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(job->Result(), DownloadResult::Cancelled);
  EXPECT_FALSE(downloader.IsDownloading(File()));
  EXPECT_EQ(ReadBytes(File()), QByteArray("last good copy"));
  // Nothing of it comes later: not the body, not a second end.
  QTest::qWait(500);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(ReadBytes(File()), QByteArray("last good copy"));
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
  // A job let go in the same state takes its worker's answer with it, and the file is free.
  checking = false;
  DownloadJobPtr dropped = downloader.Start(QUrl(server.Url("/feed.xml")), File(), slowCheck);
  ASSERT_TRUE(WaitUntil([&] { return checking.load(); }, 10000));
  dropped.reset();
  EXPECT_FALSE(downloader.IsDownloading(File()));
  QTest::qWait(500);
  EXPECT_EQ(ReadBytes(File()), QByteArray("last good copy"));
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
}

// A transfer only read (the watch's of a feed whose file another shares) goes to a file that is
// asked for while it runs, and is remembered as that file's source; asked too late, or not at
// all, it leaves the file alone.
TEST_F(Jobs, ABodyOnlyReadGoesToAFileAskedForOnItsWay) {
  server.Route("/feed.xml", TestResponse::After(400, kGoodFeed));
  WriteBytes(File(), "another feed's copy");
  DownloadOptions onlyRead;
  onlyRead.keep = false;
  DownloadJobPtr job = downloader.Start(QUrl(server.Url("/feed.xml")), File(".scratch"), {}, onlyRead);
  bool done = false;
  job->OnFinished = [&](DownloadJob&) { done = true; };
  EXPECT_TRUE(job->KeepAs(File()));
  EXPECT_TRUE(downloader.IsDownloading(File()));  // nothing else writes it meanwhile
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  EXPECT_EQ(job->Result(), DownloadResult::Saved);
  EXPECT_EQ(job->KeptAs(), File());
  EXPECT_EQ(ReadBytes(File()), kGoodFeed);
  EXPECT_FALSE(downloader.IsDownloading(File()));
  EXPECT_EQ(FeedSourceIndex(dir.path()).Find(QStringLiteral("1feed.xml"))->url, server.Url(QStringLiteral("/feed.xml")));
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
  EXPECT_FALSE(job->KeepAs(File()));

  WriteBytes(File(), "another feed's copy");
  done = false;
  DownloadJobPtr alone = downloader.Start(QUrl(server.Url("/feed.xml")), File(".scratch"), {}, onlyRead);
  alone->OnFinished = [&](DownloadJob&) { done = true; };
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  EXPECT_EQ(alone->Result(), DownloadResult::Saved);
  EXPECT_TRUE(alone->KeptAs().isEmpty());
  EXPECT_EQ(ReadBytes(File()), QByteArray("another feed's copy"));
  EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
}

namespace {

std::uint32_t Crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= std::uint8_t(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The body as a server sends it packed: "deflate" is a zlib stream, "gzip" the same data in
// gzip's wrapping.
QByteArray Packed(const QByteArray& body, const char* encoding) {
  const QByteArray zlib = qCompress(body, 9).mid(4);  // without Qt's length in front
  if (QByteArray(encoding) == "deflate") return zlib;
  QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  gzip += zlib.mid(2, zlib.size() - 6);  // the raw stream, without zlib's header and sum
  for (std::uint32_t value : {Crc32(body), std::uint32_t(body.size())})
    for (int shift = 0; shift < 32; shift += 8) gzip += char((value >> shift) & 0xFF);
  return gzip;
}

}  // namespace

// Bodies are asked for packed and stored unpacked; the size cap counts what they unpack to.
TEST_F(Jobs, PackedBodiesAreAskedForStoredUnpackedAndABombIsRefused) {
  for (const char* encoding : {"gzip", "deflate"}) {
    SCOPED_TRACE(encoding);
    TestResponse packed = TestResponse::Body(Packed(kGoodFeed, encoding));
    packed.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray(encoding)));
    server.Route("/packed.xml", packed);
    WriteBytes(File(), "last good copy");
    EXPECT_EQ(Get("/packed.xml", File()).result, DownloadResult::Saved);
    EXPECT_EQ(ReadBytes(File()), kGoodFeed);
    EXPECT_TRUE(server.Requests().back().headers.value("accept-encoding").contains(encoding));

    // 64 MiB of nothing, packed to a few dozen KiB, against a cap of 1 MiB: refused before it
    // is unpacked whole.
    TestResponse bomb = TestResponse::Body(Packed(QByteArray(64 * 1024 * 1024, ' '), encoding));
    bomb.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray(encoding)));
    server.Route("/bomb.xml", bomb);
    downloader.limits.maxBytes = 1024 * 1024;
    const Downloaded got = Get("/bomb.xml", File());
    EXPECT_EQ(got.result, DownloadResult::ConnectFailed);
    EXPECT_EQ(got.failure, TransferFailure::Unpacking);
    EXPECT_EQ(ReadBytes(File()), kGoodFeed);
    EXPECT_EQ(Folder(), QStringList{"1feed.xml"});
    downloader.limits = DownloadLimits{};
  }
}

TEST_F(Jobs, TwoTransfersRunSideBySide) {
  TestResponse slow = TestResponse::Body(QByteArray(60, 's'));
  slow.mode = TestResponse::Mode::Drip;
  slow.dripMs = 50;  // three seconds
  server.Route("/slow", slow);
  server.Route("/quick", TestResponse::Body("quick"));
  DownloadJobPtr first = downloader.Start(QUrl(server.Url("/slow")), File("1a"));
  bool slowDone = false;
  first->OnFinished = [&](DownloadJob&) { slowDone = true; };
  const Downloaded quick = Get("/quick", File("2b"));
  EXPECT_EQ(quick.result, DownloadResult::Saved);
  EXPECT_FALSE(slowDone);  // the quick one did not wait for the slow one
  ASSERT_TRUE(WaitUntil([&] { return slowDone; }, 10000));
  EXPECT_EQ(first->Result(), DownloadResult::Saved);
}

TEST(Downloader, AddressRule) {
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

TEST(ConditionalGet, AnUnchangedFeedKeepsItsCopyAndCountsAsFreshAgain) {
  HttpTestServer server;
  TestResponse first = TestResponse::Body("<rss>1</rss>");
  first.headers = {{"ETag", "\"v1\""}, {"Last-Modified", "Sat, 12 Dec 2026 10:00:00 GMT"}};
  server.Route(QStringLiteral("/feed"), first);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("feed.xml"));
  const QUrl url(server.Url(QStringLiteral("/feed")));
  FeedDownloader downloader;
  ASSERT_EQ(RunDownload(downloader, url, file).result, DownloadResult::Saved);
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
  const Downloaded unchanged304 = RunDownload(later, url, file);
  EXPECT_EQ(unchanged304.result, DownloadResult::Saved);
  EXPECT_TRUE(unchanged304.notModified);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].headers.value("if-none-match"), QByteArray("\"v1\""));
  EXPECT_EQ(server.Requests()[1].headers.value("if-modified-since"), QByteArray("Sat, 12 Dec 2026 10:00:00 GMT"));
  EXPECT_EQ(ReadBytes(file), QByteArray("<rss>1</rss>"));
  EXPECT_LT(std::abs(QFileInfo(file).lastModified().secsTo(QDateTime::currentDateTime())), 60);

  // Another address for the same file asks unconditionally.
  server.Route(QStringLiteral("/other"), TestResponse::Body("<rss>2</rss>"));
  EXPECT_EQ(RunDownload(later, QUrl(server.Url(QStringLiteral("/other"))), file).result, DownloadResult::Saved);
  EXPECT_TRUE(server.Requests()[2].headers.value("if-none-match").isEmpty());
  EXPECT_EQ(ReadBytes(file), QByteArray("<rss>2</rss>"));
  // A 304 to a request that asked nothing is no copy.
  QTemporaryDir fresh;
  server.Route(QStringLiteral("/odd"), unchanged);
  EXPECT_EQ(RunDownload(later, QUrl(server.Url(QStringLiteral("/odd"))), fresh.filePath("x.xml")).result,
            DownloadResult::ConnectFailed);
}

TEST(ConditionalGet, AnyFileNameKeepsItsValidatorsByteForByteAndTheIndexDoesNotGrow) {
  HttpTestServer server;
  // An ETag with a byte above 0x7F, as some servers send.
  const QByteArray etag("\"caf\xE9-5\"");
  TestResponse first = TestResponse::Body("<rss>1</rss>");
  first.headers = {{"ETag", etag}, {"Last-Modified", "Sat, 12 Dec 2026 10:00:00 GMT"}};
  server.Route(QStringLiteral("/feed.xml?cat=5"), first);
  QTemporaryDir dir;
  // The copy of ".../feed.xml?cat=5", and names that differ only in letter case or hold
  // characters outside the code page.
  for (const QString& name : {QStringLiteral("1feed.xml?cat=5"), QStringLiteral("1Feed.xml?cat=5"),
                             QStringLiteral("1лента [x];=.xml")}) {
    const QString file = dir.filePath(name);
    const QUrl url(server.Url(QStringLiteral("/feed.xml?cat=5")));
    FeedDownloader downloader;
    server.ClearRequests();
    server.Route(QStringLiteral("/feed.xml?cat=5"), first);
    ASSERT_EQ(RunDownload(downloader, url, file).result, DownloadResult::Saved) << name.toStdString();
    qint64 indexSize = -1;
    for (int round = 0; round < 3; ++round) {
      QFile copy(file);
      ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
      ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
      copy.close();
      server.Route(QStringLiteral("/feed.xml?cat=5"), [&] {
        TestResponse unchanged = TestResponse::Body("", 304);
        unchanged.headers = first.headers;
        return unchanged;
      }());
      FeedDownloader later;  // a new run each time: the validators come from the index
      const Downloaded answer = RunDownload(later, url, file);
      EXPECT_TRUE(answer.notModified) << name.toStdString() << " " << round;
      const RecordedRequest asked = server.Requests().back();
      EXPECT_EQ(asked.headers.value("if-none-match"), etag) << name.toStdString() << " " << round;
      EXPECT_EQ(asked.headers.value("if-modified-since"), QByteArray("Sat, 12 Dec 2026 10:00:00 GMT"));
      const qint64 size = QFileInfo(dir.filePath(kFeedSourcesFile)).size();
      if (round > 0) {
        EXPECT_EQ(size, indexSize) << name.toStdString() << " " << round;
      }
      indexSize = size;
    }
  }
  // Three files, three entries, each its own.
  const FeedSourceIndex index(dir.path());
  for (const QString& name : {QStringLiteral("1feed.xml?cat=5"), QStringLiteral("1Feed.xml?cat=5"),
                             QStringLiteral("1лента [x];=.xml")}) {
    const std::optional<FeedSource> source = index.Find(name);
    ASSERT_TRUE(source) << name.toStdString();
    EXPECT_EQ(source->etag, etag);
  }
}

TEST(ConditionalGet, TheIndexKeepsNoPasswordAndSendsBackOnlyValidHeaderValues) {
  HttpTestServer server;
  TestResponse first = TestResponse::Body("<rss>1</rss>");
  first.headers = {{"ETag", "\"v1\""}};
  server.Route(QStringLiteral("/feed"), first);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("1feed"));
  QUrl url(server.Url(QStringLiteral("/feed")));
  url.setUserName(QStringLiteral("reader"));
  url.setPassword(QStringLiteral("s3cret-word"));
  FeedDownloader downloader;
  ASSERT_EQ(RunDownload(downloader, url, file).result, DownloadResult::Saved);
  const QByteArray stored = ReadBytes(dir.filePath(kFeedSourcesFile));
  EXPECT_FALSE(stored.contains("s3cret-word")) << stored.toStdString();
  EXPECT_FALSE(stored.contains("reader@")) << stored.toStdString();
  EXPECT_EQ(FeedSourceIndex(dir.path()).Find(QStringLiteral("1feed"))->url, server.Url(QStringLiteral("/feed")));

  // Validators that are no header value (a control byte, a line break) are not sent back.
  FeedSourceIndex index(dir.path());
  index.Put(QStringLiteral("1feed"), {server.Url(QStringLiteral("/feed")), QByteArray("\"v1\"\r\nX-Injected: 1"),
                                      QByteArray("Sat, 12 Dec 2026\x01 10:00:00 GMT")});
  ASSERT_TRUE(index.Save());
  {
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  FeedDownloader later;
  ASSERT_EQ(RunDownload(later, url, file).result, DownloadResult::Saved);
  const RecordedRequest asked = server.Requests().back();
  EXPECT_FALSE(asked.headers.contains("if-none-match"));
  EXPECT_FALSE(asked.headers.contains("if-modified-since"));
  EXPECT_FALSE(asked.headers.contains("x-injected"));
}

TEST(SourceIndex, TheEarlierFormIsTakenOverOnceForFilesThatAreThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteBytes(dir.filePath("1feed.xml"), "<rss/>"));
  ASSERT_TRUE(WriteBytes(dir.filePath(kOldFeedSourcesFile),
                         "[sources]\r\n1feed.xml=http://u:p@x.example/feed.xml\r\n2gone.xml=http://x.example/gone\r\n"
                         "[etag]\r\n1feed.xml=\"\"e1\"\"\r\n[modified]\r\n1feed.xml=Sat, 12 Dec 2026 10:00:00 GMT\r\n"));
  FeedSourceIndex index(dir.path());
  EXPECT_EQ(index.Find("1feed.xml"), (FeedSource{"http://x.example/feed.xml", "\"e1\"", "Sat, 12 Dec 2026 10:00:00 GMT"}));
  EXPECT_FALSE(index.Find("2gone.xml"));
  ASSERT_TRUE(index.Save());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(kOldFeedSourcesFile)));
  EXPECT_TRUE(FeedSourceIndex(dir.path()).Find("1feed.xml"));
}
