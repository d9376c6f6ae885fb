#include <gtest/gtest.h>

#include <QDirIterator>
#include <algorithm>

#include "feeds/seen_links.h"
#include "platform/app_timer.h"
#include "session/new_items.h"
#include "session/watch_schedule.h"
#include "session/session_fixture.h"
#include "support/feed_bytes.h"
#include "support/http_test_server.h"

namespace {

// Every file under the folder, by its path inside it.
QStringList FilesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// Three sites of seven feeds on a loopback server; each feed answers a little late with a
// tag of its content, so requests overlap and the second asks whether it changed.
class Watch : public SessionTest {
 protected:
  static constexpr int kIntervalMs = 60000;
  void SetUp() override {
    for (int feed = 0; feed < 7; ++feed) Serve(feed, {QStringLiteral("f%1a").arg(feed), QStringLiteral("f%1b").arg(feed)});
    auto url = [this](int feed) { return server.Url(QStringLiteral("/f%1.xml").arg(feed)); };
    UseSites({Site(QStringLiteral("Мода"), {{"Платья", url(0)}, {"Обувь", url(1)}, {"Сумки", url(2)}}),
              Site(QStringLiteral("Спорт"), {{"Футбол", url(3)}, {"Теннис", url(4)}}),
              Site(QStringLiteral("Кино"), {{"Премьеры", url(5)}, {"Рецензии", url(6)}})});
  }
  void Serve(int feed, const QStringList& items) {
    const QByteArray body = RssFeed(QStringLiteral("F%1").arg(feed), items);
    TestResponse response = TestResponse::After(150, body);
    response.headers = {{"ETag", '"' + QByteArray::number(qHash(body)) + '"'}};
    server.Route(QStringLiteral("/f%1.xml").arg(feed), response);
  }
  void Options(bool watchAll) {
    SessionOptions options;
    options.timeOut = QStringLiteral("1");
    options.watchAll = watchAll;
    session->ApplyOptions(options);
  }
  // The time of both clocks moves on, and what falls due has its answers, stored.
  void Pass(qint64 ms) {
    env.clock.fixed = env.clock.fixed.addMSecs(ms);
    clock.Advance(int(ms));
    ASSERT_TRUE(WaitUntil([this] { return !session->Loading() && !session->Watch().Busy(); }, 20000));
  }
  // Moves on a minute at a time for `ms`, so what falls due meanwhile is fetched when it does.
  void PassByMinutes(qint64 ms) {
    for (qint64 done = 0; done < ms; done += 60000) Pass(std::min<qint64>(60000, ms - done));
  }
  // Requests per feed path, then forgotten.
  std::map<QString, std::vector<RecordedRequest>> Taken() {
    std::map<QString, std::vector<RecordedRequest>> out;
    for (const RecordedRequest& request : server.Requests()) out[QString::fromUtf8(request.target)].push_back(request);
    server.ClearRequests();
    return out;
  }
  // The program started again over the same folder, before its store is open.
  void NewSession() {
    session.reset();
    SessionEnvironment e;
    e.programFolder = env.dir.path();
    e.reporter = &reporter;
    e.clock = &env.clock;
    e.connection = &env.connection;
    session = std::make_unique<FeedSession>(e);
  }
  ManualTimerClock clock;
  HttpTestServer server;
};

}  // namespace

TEST_F(Watch, EveryFeedIsKeptCurrentTwoAtATimeAndNewItemsAreCountedNamedAndSeen) {
  Options(true);
  Open(0);  // the archive on screen: every feed is the watch's
  Pass(FeedWatch::kFirstRoundDelayMs);  // every feed is due at once
  Pass(kIntervalMs / 2);
  auto taken = Taken();
  ASSERT_EQ(taken.size(), 7u);
  for (const auto& [path, requests] : taken) {
    EXPECT_EQ(requests.size(), 1u) << path.toStdString();
    EXPECT_TRUE(requests[0].headers.value("if-none-match").isEmpty()) << path.toStdString();
  }
  EXPECT_EQ(server.MostAtOnce(), FeedWatch::kMaxPerHost);  // one host: two at once
  EXPECT_TRUE(NewItemBalloons().isEmpty());  // the first read is all seen
  for (int site = 1; site <= 3; ++site) EXPECT_EQ(session->SiteNewCount(site), 0) << site;

  // The next round, an interval later: every copy asked after by its tag; nothing changed.
  Pass(kIntervalMs + 5000);
  taken = Taken();
  EXPECT_EQ(taken.size(), 7u);
  for (const auto& [path, requests] : taken) {
    ASSERT_FALSE(requests.empty()) << path.toStdString();
    EXPECT_FALSE(requests.back().headers.value("if-none-match").isEmpty()) << path.toStdString();
  }
  EXPECT_TRUE(NewItemBalloons().isEmpty());

  // Two items come to the top of "Футбол": two new ones for "Спорт", one balloon naming it;
  // only that site is told its count changed.
  std::vector<QList<int>> told;
  session->OnSiteCountsChanged = [&](const QList<int>& sites) { told.push_back(sites); };
  Serve(3, {"goal1", "goal2", "f3a", "f3b"});
  Forget();
  Pass(kIntervalMs + 5000);
  ASSERT_TRUE(WaitUntil([&] { return !told.empty(); }, 5000));
  EXPECT_EQ(told, std::vector<QList<int>>{QList<int>{2}});
  EXPECT_EQ(session->SiteNewCount(2), 2);
  EXPECT_EQ(session->SiteNewCount(1), 0);
  EXPECT_EQ(session->SiteNewCount(3), 0);
  EXPECT_EQ(session->TotalNewCount(), 2);
  EXPECT_EQ(Balloons(), QStringList{QStringLiteral("Спорт · Футбол: 2 — «goal1», «goal2»")});
  EXPECT_EQ(Sounds(), QStringList{QStringLiteral("update.wav")});
  // A round that finds nothing says nothing.
  Forget();
  Pass(kIntervalMs + 5000);
  EXPECT_TRUE(Balloons().isEmpty());

  // Showing them: the category counts, the jump list marks, then nothing new.
  Open(2);
  EXPECT_EQ(Title(), QStringLiteral("goal1"));
  EXPECT_TRUE(status.contains(QStringLiteral("Новых элементов: 2"))) << status.toStdString();
  EXPECT_EQ(session->CategoryNewCounts(), (QList<int>{1, 0}));
  EXPECT_EQ(View().newItems, QList<int>{1});
  session->NextNew();
  EXPECT_EQ(Title(), QStringLiteral("goal2"));
  EXPECT_EQ(session->SiteNewCount(2), 0);
  EXPECT_TRUE(View().newItems.isEmpty());
  session->NextNew();
  EXPECT_EQ(Title(), QStringLiteral("goal2"));
  EXPECT_EQ(status, QStringLiteral(" Новых элементов нет.")) << status.toStdString();

  // What was seen stays seen in the next run.
  session.reset();
  FeedStore again(env.Path("qv_store.db"));
  again.Open({}, {});
  ASSERT_TRUE(WaitUntil([&] { return again.IsReady(); }, 10000));
  EXPECT_EQ(again.NewCount(StoreAddress(server.Url("/f3.xml"))), 0);
  EXPECT_TRUE(again.Feed(StoreAddress(server.Url("/f3.xml")))->known);
}

TEST_F(Watch, AFailingFeedIsToldOnceOnTheStatusLineUntilItWorksAgain) {
  Options(true);
  Open(0);
  Pass(FeedWatch::kFirstRoundDelayMs);
  Pass(kIntervalMs);
  server.Route("/f5.xml", TestResponse::Body("gone", 404));
  QStringList said;
  reporter.OnStatus = [&](const QString& text) { said << text; };
  Forget();
  Taken();
  // It fails, and is asked again less and less often: at most after 1, 2, 4 and 8 intervals.
  PassByMinutes(16 * kIntervalMs);
  const auto failing = Taken()["/f5.xml"].size();
  EXPECT_GE(failing, 3u);
  EXPECT_LE(failing, 5u);
  EXPECT_EQ(said.filter(QStringLiteral("f5.xml")).size(), 1) << said.join('|').toStdString();
  EXPECT_TRUE(said.filter(QStringLiteral("f5.xml"))[0].contains(QStringLiteral("HTTP 404")));
  EXPECT_TRUE(Balloons().isEmpty());
  EXPECT_TRUE(Sounds().isEmpty());
  Serve(5, {"back"});
  PassByMinutes(10 * kIntervalMs);
  server.Route("/f5.xml", TestResponse::Body("gone", 404));
  PassByMinutes(3 * kIntervalMs);
  EXPECT_EQ(said.filter(QStringLiteral("f5.xml")).size(), 2);
}

TEST_F(Watch, WithTheOptionOffOnlyTheShownFeedIsFetchedAndNoOtherFileIsWritten) {
  Options(false);
  Open(1);
  for (int round = 0; round < 3; ++round) Pass(kIntervalMs + 5000);
  const auto taken = Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken.begin()->first, QStringLiteral("/f0.xml"));
  EXPECT_EQ(taken.begin()->second.size(), 4u);  // the first load and each tick
  session.reset();
  EXPECT_EQ(FilesUnder(env.Path("xml")), (QStringList{"1f0.xml"}));
}

TEST(SeenLinks, FirstReadIsAllSeenArrivalsAreNewUntilShownAndTheRecordIsBounded) {
  QTemporaryDir dir;
  const QString feed = dir.filePath("1feed.xml");
  SeenLinks seen;
  EXPECT_EQ(seen.Read(feed, {"a", "b"}).newCount, 0);
  const SeenLinks::Update update = seen.Read(feed, {"c", "d", "a", "b"});
  EXPECT_EQ(update.arrived, 2);
  EXPECT_EQ(update.newCount, 2);
  EXPECT_EQ(seen.Read(feed, {"c", "d", "a", "b"}).arrived, 0);  // still new, not new again
  EXPECT_TRUE(seen.MarkSeen(feed, "c"));
  EXPECT_FALSE(seen.MarkSeen(feed, "c"));
  EXPECT_TRUE(seen.Save());
  SeenLinks later;
  EXPECT_EQ(later.NewCount(feed), 1);
  EXPECT_TRUE(later.IsNew(feed, "d"));

  // Every link a feed holds is kept, however long the feed: 6,000 items that gain one count one.
  QStringList many;
  for (int i = 0; i < 6000; ++i) many << QStringLiteral("http://x/%1").arg(i);
  const QString big = dir.filePath("2big.xml");
  seen.Read(big, many.mid(0, 10));
  seen.Read(big, many);
  EXPECT_EQ(seen.NewCount(big), 5990);
  for (int i = 0; i < 6000; ++i) seen.MarkSeen(big, many[i]);
  ASSERT_TRUE(seen.Save());
  SeenLinks reread;
  EXPECT_EQ(reread.NewCount(big), 0);
  EXPECT_EQ(reread.Read(big, many).arrived, 0);  // read again unchanged: nothing new
  const SeenLinks::Update gained = reread.Read(big, QStringList{"http://x/new"} + many);
  EXPECT_EQ(gained.arrived, 1);
  EXPECT_EQ(gained.newCount, 1);
  // Links that left the feed are kept up to the bound, the latest first.
  EXPECT_EQ(reread.Read(big, {"http://x/new", "fresh"}).newCount, 2);
  EXPECT_EQ(reread.Read(big, {"http://x/0", "http://x/5999"}).newCount, 1);  // the oldest, x/5999, went past it
}

TEST(SeenLinks, ADamagedOrMissingRecordMeansEverythingSeen) {
  QTemporaryDir dir;
  const QString feed = dir.filePath("1feed.xml");
  const struct {
    const char* name;
    QByteArray bytes;
  } damaged[] = {{"torn", R"({"quorvane-seen":1,"new":["x"],"seen":["a)"},
                 {"garbage", "\x01\x02 not json"},
                 {"other form", R"({"quorvane-seen":7,"new":["x"],"seen":[]})"},
                 {"wrong types", R"({"quorvane-seen":1,"new":[1,2],"seen":"a"})"},
                 {"empty", ""}};
  for (const auto& c : damaged) {
    ASSERT_TRUE(WriteBytes(SeenLinks::RecordPath(feed), c.bytes)) << c.name;
    SeenLinks seen;
    EXPECT_EQ(seen.NewCount(feed), 0) << c.name;
    EXPECT_EQ(seen.Read(feed, {"x", "y", "z"}).newCount, 0) << c.name;
    EXPECT_EQ(seen.Read(feed, {"new", "x", "y", "z"}).newCount, 1) << c.name;  // and counting again after
  }
  QFile::remove(SeenLinks::RecordPath(feed));
  SeenLinks none;
  EXPECT_EQ(none.Read(feed, {"x", "y"}).newCount, 0);
}

TEST_F(Watch, AFeedChosenWhileTheWatchFetchesItShowsTheCopyThatComes) {
  Options(true);
  Open(0);
  server.Route("/f0.xml", TestResponse::After(1500, RssFeed("F0", {"late1", "late2"})));
  env.clock.fixed = env.clock.fixed.addMSecs(FeedWatch::kFirstRoundDelayMs);
  clock.Advance(FeedWatch::kFirstRoundDelayMs);  // the watch begins with "Платья"
  ASSERT_GE(session->Watch().Running(), 1);
  const size_t sounds = env.sound.played.size();
  const size_t balloons = env.tray.balloons.size();
  session->ChooseSite(1);  // the same feed, on its way already, with no copy yet
  // The view waits for it, and says nothing of a failure meanwhile.
  EXPECT_TRUE(session->Loading());
  ASSERT_TRUE(WaitUntil([this] { return session->Watch().Running() == 0 && !session->Loading(); }, 10000));
  EXPECT_EQ(Title(), QStringLiteral("late1"));
  EXPECT_FALSE(std::any_of(env.tray.balloons.begin() + qsizetype(balloons), env.tray.balloons.end(), [](const ShownBalloon& b) {
    return b.text.contains(QStringLiteral("уже загружается")) || b.text.contains(QStringLiteral("Список пуст."));
  }));
  for (size_t i = sounds; i < env.sound.played.size(); ++i)
    EXPECT_FALSE(env.sound.played[i].file.contains(QStringLiteral("noconnect"))) << env.sound.played[i].file.toStdString();
}

TEST_F(Watch, AFeedChosenWhileTheWatchFailsToFetchItSaysWhyOnce) {
  Options(true);
  Open(0);
  server.Route("/f0.xml", TestResponse::After(1000, "<html>no feed</html>"));
  env.clock.fixed = env.clock.fixed.addMSecs(FeedWatch::kFirstRoundDelayMs);
  clock.Advance(FeedWatch::kFirstRoundDelayMs);
  ASSERT_GE(session->Watch().Running(), 1);
  session->ChooseSite(1);
  EXPECT_TRUE(session->Loading());
  ASSERT_TRUE(WaitUntil([this] { return session->Watch().Running() == 0 && !session->Loading(); }, 10000));
  // What the view's own fetch would have said, and nothing of another feed on screen.
  EXPECT_TRUE(LastBalloon().contains(QStringLiteral("Список пуст."))) << LastBalloon().toStdString();
  EXPECT_FALSE(LastBalloon().contains(QStringLiteral("уже загружается")));
  // What is no feed never became the feed's first copy.
  EXPECT_FALSE(QFileInfo::exists(env.Path("xml/1f0.xml")));
}

// While the window is out of sight, the shown feed's new items stay new, and are told as the
// watch tells of its own; coming on screen, the item shown is seen.
TEST_F(Watch, NewItemsOfTheShownFeedStayNewWhileTheWindowIsOutOfSight) {
  Options(true);
  Open(2);  // "Спорт": "Футбол" on screen, kept current by the view's own timer
  Pass(FeedWatch::kFirstRoundDelayMs);
  Pass(kIntervalMs);
  ASSERT_EQ(session->SiteNewCount(2), 0);
  session->SetWindowShown(false);
  Serve(3, {"goal1", "goal2", "f3a", "f3b"});
  Forget();
  Pass(kIntervalMs + 5000);
  session->Jump(0);
  ASSERT_EQ(Title(), QStringLiteral("goal1"));
  EXPECT_EQ(session->SiteNewCount(2), 2);
  EXPECT_EQ(NewItemBalloons(), QStringList{QStringLiteral("Спорт · Футбол: 2 — «goal1», «goal2»")});
  // The next update brings nothing: nothing more is told, and they are still new.
  Forget();
  Pass(kIntervalMs + 5000);
  EXPECT_TRUE(NewItemBalloons().isEmpty()) << Balloons().join('|').toStdString();
  EXPECT_EQ(session->SiteNewCount(2), 2);
  session->SetWindowShown(true);
  EXPECT_EQ(session->SiteNewCount(2), 1);
  EXPECT_EQ(View().newItems, QList<int>{1});
}

TEST(NewItems, PlacesAndTheNextGoRound) {
  QTemporaryDir dir;
  FeedStore store(dir.filePath("qv_store.db"));
  store.Open({}, {});
  ASSERT_TRUE(WaitUntil([&] { return store.IsReady(); }, 10000));
  NewItems items(store);
  const QString feed = QStringLiteral("http://example.org/feed");
  int merged = 0;
  store.Merge(feed, {"a", "b"}, {}, [&](const MergeResult&) { ++merged; });  // the first read: all seen
  store.Merge(feed, {"c", "a", "d", "b"}, {}, [&](const MergeResult&) { ++merged; });
  ASSERT_TRUE(WaitUntil([&] { return merged == 2; }, 10000));
  const QStringList keys = {"c", "a", "d", "b"};
  EXPECT_EQ(items.Positions(feed, keys), (QList<int>{0, 2}));
  EXPECT_EQ(items.Next(feed, keys, 0), 2);
  EXPECT_EQ(items.Next(feed, keys, 2), 0);  // round to the start
  EXPECT_TRUE(items.MarkSeen(feed, "c"));
  EXPECT_FALSE(items.MarkSeen(feed, "c"));
  EXPECT_EQ(items.Next(feed, keys, 2), 2);  // the only one left
  EXPECT_EQ(items.Count(feed), 1);
}

namespace {

// Feeds whose addresses end alike share one copy's file name; each is still a feed of its own.
class WatchByAddress : public Watch {
 protected:
  void SetUp() override {
    for (const char* cat : {"a", "b", "c", "d", "e"})
      ServePath(QStringLiteral("/cat/%1/feed/").arg(cat), {QStringLiteral("%1-1").arg(cat), QStringLiteral("%1-2").arg(cat)});
    ServePath("/other.xml", {"o1"});
    auto url = [this](const char* cat) { return server.Url(QStringLiteral("/cat/%1/feed/").arg(cat)); };
    UseSites({Site(QStringLiteral("Блог"), {{"A", url("a")}, {"B", url("b")}, {"C", url("c")}, {"D", url("d")}, {"E", url("e")}}),
              Site(QStringLiteral("Другой"), {{"O", server.Url("/other.xml")}})});
  }
  void ServePath(const QString& path, const QStringList& items, QList<QPair<QByteArray, QByteArray>> headers = {}) {
    TestResponse response = TestResponse::Body(RssFeed(path, items));
    response.headers = headers;
    server.Route(path, response);
  }
  // The watch on, the archive on screen, the first fetches done.
  void Begin() {
    Options(true);
    Open(0);
    Pass(FeedWatch::kFirstRoundDelayMs);
    Taken();
  }
};

}  // namespace

TEST_F(WatchByAddress, FeedsSharingAFileNameAreEachFetchedAndCountedAndARenumberedListKeepsTheCounts) {
  Options(true);
  Open(0);
  Pass(FeedWatch::kFirstRoundDelayMs);
  auto taken = Taken();
  for (const char* cat : {"a", "b", "c", "d", "e"})
    EXPECT_EQ(taken[QStringLiteral("/cat/%1/feed/").arg(cat)].size(), 1u) << cat;
  // Two categories gain items: each counts its own, the site their sum.
  ServePath("/cat/b/feed/", {"b-3", "b-1", "b-2"});
  ServePath("/cat/d/feed/", {"d-3", "d-4", "d-1", "d-2"});
  Pass(kIntervalMs + 5000);
  EXPECT_EQ(session->SiteNewCount(1), 3);
  // One balloon, a line a category, with its first titles.
  ASSERT_EQ(NewItemBalloons().size(), 1);
  QStringList lines = NewItemBalloons().front().split(u'\r');
  lines.sort();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Блог · B: 1 — «b-3»"), QStringLiteral("Блог · D: 2 — «d-3», «d-4»")}));
  session->ChooseSite(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(session->CategoryNewCounts(), (QList<int>{0, 1, 0, 2, 0}));

  // The first site goes: the tabs are numbered anew, and nothing is counted twice or lost.
  ServePath("/other.xml", {"o2", "o1"});
  Pass(kIntervalMs + 5000);
  ASSERT_EQ(session->SiteNewCount(2), 1);
  SiteList sites = session->Sites();
  sites.erase(sites.begin() + 1);
  session->SetSites(sites);
  EXPECT_EQ(session->SiteNewCount(1), 1);
  EXPECT_EQ(session->TotalNewCount(), 1);
  // Put back (as a re-import would), it has its counts again.
  SiteList again = session->Sites();
  again.push_back(Site(QStringLiteral("Блог"), {{"A", server.Url("/cat/a/feed/")}, {"B", server.Url("/cat/b/feed/")},
                                               {"C", server.Url("/cat/c/feed/")}, {"D", server.Url("/cat/d/feed/")},
                                               {"E", server.Url("/cat/e/feed/")}}));
  session->SetSites(again);
  EXPECT_EQ(session->SiteNewCount(2), 3);
  EXPECT_EQ(session->TotalNewCount(), 4);
}

TEST_F(WatchByAddress, AFeedChosenWhileTheWatchFetchesItIntoAFileOfItsOwnIsDownloadedOnceAndShown) {
  server.Route("/cat/a/feed/", TestResponse::After(1500, RssFeed("/cat/a/feed/", {"a-late1", "a-late2"})));
  Options(true);
  Open(0);
  Taken();
  env.clock.fixed = env.clock.fixed.addMSecs(FeedWatch::kFirstRoundDelayMs);
  clock.Advance(FeedWatch::kFirstRoundDelayMs);  // "A" goes first
  ASSERT_GE(session->Watch().Running(), 1);
  Forget();
  session->ChooseSite(1);  // "A", whose copy's file name four other feeds share
  EXPECT_TRUE(session->Loading());
  ASSERT_TRUE(WaitUntil([this] { return session->Watch().Running() == 0 && !session->Loading(); }, 10000));
  EXPECT_EQ(Title(), QStringLiteral("a-late1"));
  EXPECT_EQ(Taken()["/cat/a/feed/"].size(), 1u);
  EXPECT_FALSE(Balloons().join('\n').contains(QStringLiteral("Список пуст."))) << Balloons().join('\n').toStdString();
  EXPECT_FALSE(Sounds().contains(QStringLiteral("noconnect.wav"))) << Sounds().join(' ').toStdString();
  // Another category of the site, not on its way: the view fetches it itself, as ever.
  session->ChooseCategory(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Title(), QStringLiteral("b-1"));
}

TEST_F(WatchByAddress, TheServersWindowsAreHonouredAndAPermanentMoveIsRemembered) {
  ServePath("/cat/a/feed/", {"a-1"}, {{"Cache-Control", "max-age=7200"}});
  server.Route("/cat/b/feed/", [] {
    TestResponse busy = TestResponse::Body("busy", 429);
    busy.headers = {{"Retry-After", "10800"}};
    return busy;
  }());
  server.Route("/cat/c/feed/", TestResponse::Body(
      "<rss version=\"2.0\"><channel><title>C</title><ttl>240</ttl><item><title>c</title><link>http://x/c</link></item>"
      "</channel></rss>"));
  server.Route("/cat/d/feed/", TestResponse::Redirect(server.Url("/moved/d.xml"), 301));
  ServePath("/moved/d.xml", {"d-1"});
  Begin();
  // Two hours at the one-minute setting: the others every minute; these never inside their windows.
  std::map<QString, size_t> asked;
  for (int minute = 0; minute < 119; ++minute) {
    Pass(60000);
    for (const auto& [path, requests] : Taken()) asked[path] += requests.size();
  }
  EXPECT_GE(asked["/cat/e/feed/"], 100u);  // every minute
  EXPECT_EQ(asked["/cat/a/feed/"], 0u);  // max-age: two hours from the first fetch
  EXPECT_EQ(asked["/cat/b/feed/"], 0u);  // Retry-After: three hours
  EXPECT_EQ(asked["/cat/c/feed/"], 0u);  // ttl: four hours
  // After a 301, the new address is asked directly: one request per poll.
  EXPECT_EQ(asked["/cat/d/feed/"], 0u);
  EXPECT_GE(asked["/moved/d.xml"], 100u);
  // Past the windows, each is asked again.
  PassByMinutes(2 * 3600000 + 120000);
  const auto later = Taken();
  for (const char* path : {"/cat/a/feed/", "/cat/b/feed/", "/cat/c/feed/"}) EXPECT_FALSE(later.count(path) == 0) << path;
}

TEST_F(WatchByAddress, AChangedIntervalAppliesAtOnceAndGzipIsAskedFor) {
  SessionOptions options;
  options.timeOut = QStringLiteral("60");
  options.watchAll = true;
  session->ApplyOptions(options);
  Open(0);
  Pass(FeedWatch::kFirstRoundDelayMs);
  auto taken = Taken();
  ASSERT_EQ(taken["/cat/a/feed/"].size(), 1u);
  EXPECT_TRUE(taken["/cat/a/feed/"][0].headers.value("accept-encoding").contains("gzip"));
  Pass(5 * 60000);
  EXPECT_TRUE(Taken().empty());
  options.timeOut = QStringLiteral("1");
  session->OptionsChanged(options);
  Pass(1000);  // due a minute after the last fetch, which is past
  EXPECT_EQ(Taken().size(), 6u);
}

TEST_F(WatchByAddress, EarlierRecordsAreTakenOverOnceAndADamagedStoreFloodsNothing) {
  // The records of a run before the store: the index of copies and a record of seen links.
  session.reset();
  QDir(env.dir.path()).remove("qv_store.db");
  const QString a = server.Url("/cat/a/feed/");
  ASSERT_TRUE(WriteBytes(env.Path("xml/qv_sources.json"),
                         QStringLiteral(R"({"version":1,"files":{"1":{"url":"%1","etag":"","modified":""}}})").arg(a).toUtf8()));
  ASSERT_TRUE(SeenLinks::WriteRecord(env.Path("xml/1"), {"a-new"}, {"a-1", "a-2"}));
  NewSession();
  ASSERT_TRUE(WaitUntil([this] { return session->Store().IsReady(); }, 10000));
  EXPECT_EQ(session->Store().NewCount(StoreAddress(a)), 1);
  EXPECT_FALSE(QFileInfo::exists(env.Path("xml/qv_sources.json")));
  EXPECT_FALSE(QFileInfo::exists(env.Path("xml/qv_seen")));
  EXPECT_EQ(session->Store().Copy("1")->address, a);

  // A store that cannot be read: a message, and no feed counts anything new on its first read.
  session.reset();
  ASSERT_TRUE(WriteBytes(env.Path("qv_store.db"), QByteArray("garbage").repeated(1000)));
  NewSession();
  ASSERT_TRUE(WaitUntil([this] { return session->Store().IsReady(); }, 10000));
  SetUp();
  Begin();
  EXPECT_TRUE(Balloons().join('|').contains(QStringLiteral("создано заново"))) << Balloons().join('|').toStdString();
  EXPECT_EQ(session->TotalNewCount(), 0);
  Pass(kIntervalMs + 5000);
  EXPECT_EQ(session->TotalNewCount(), 0);
}

// An item that came and left the feed's window before anyone looked stays new, and Ctrl+N
// shows it after the new ones still in the feed.
TEST_F(Watch, ARestartCountsWhatTheStoreHoldsThoughTheSitesCameFirst) {
  Options(true);
  Open(0);
  Pass(FeedWatch::kFirstRoundDelayMs);
  Serve(4, {"t-new1", "t-new2", "f4a", "f4b"});
  Pass(kIntervalMs + 5000);
  ASSERT_EQ(session->TotalNewCount(), 2);
  const SiteList sites = session->Sites();
  // The program again: its site list and option come before the store is open.
  NewSession();
  session->SetSites(sites);
  session->SetStarting(false);
  Options(true);
  ASSERT_FALSE(session->Store().IsReady());
  ASSERT_TRUE(WaitUntil([this] { return session->Store().IsReady(); }, 10000));
  EXPECT_EQ(session->TotalNewCount(), 2);
  EXPECT_EQ(session->SiteNewCount(2), 2);
}

TEST_F(Watch, RefreshAllFetchesEveryFeedOnceSaveOneBackingOffAndCountsThemOnTheStatusLine) {
  Options(true);
  Open(1);  // "Платья" is the view's
  Pass(FeedWatch::kFirstRoundDelayMs);
  server.Route("/f5.xml", TestResponse::Body("down", 500));
  Pass(kIntervalMs + 5000);  // "Премьеры" fails and backs off
  Pass(10000);
  Taken();
  Pass(10000);
  ASSERT_TRUE(Taken().empty());  // nothing is due
  QStringList statuses;
  reporter.OnStatus = [&](const QString& text) { statuses << text; };
  session->RefreshAll();
  ASSERT_TRUE(WaitUntil([this] { return !session->Loading() && !session->Watch().Busy(); }, 20000));
  auto taken = Taken();
  for (int feed : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(taken[QStringLiteral("/f%1.xml").arg(feed)].size(), 1u) << feed;
  EXPECT_EQ(taken.count("/f5.xml"), 0u);
  EXPECT_TRUE(statuses.filter(QStringLiteral("Обновление: 0 из 5")).size() == 1) << statuses.join('|').toStdString();
  EXPECT_TRUE(statuses.filter(QStringLiteral("Обновление: 5 из 5")).size() == 1) << statuses.join('|').toStdString();
}

TEST_F(Watch, AnItemThatLeftTheFeedBeforeItWasShownStaysNewAndCanBeShown) {
  Options(true);
  Open(0);
  Serve(0, {"a1", "a2"});
  Pass(FeedWatch::kFirstRoundDelayMs);
  Serve(0, {"gone", "a1"});
  Pass(kIntervalMs + 5000);
  Serve(0, {"kept", "a1"});  // "gone" left the window of two
  Pass(kIntervalMs + 5000);
  ASSERT_EQ(session->SiteNewCount(1), 2);
  Open(1);
  EXPECT_EQ(Title(), QStringLiteral("kept"));
  EXPECT_EQ(session->SiteNewCount(1), 1);
  session->NextNew();
  ASSERT_TRUE(WaitUntil([this] { return Title() == QStringLiteral("gone"); }, 5000)) << Title().toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("уже нет в ленте"))) << status.toStdString();
  EXPECT_FALSE(View().archiveEnabled);
  EXPECT_EQ(session->SiteNewCount(1), 0);
  session->NextNew();
  ASSERT_TRUE(WaitUntil([this] { return status.contains(QStringLiteral("Новых элементов нет.")); }, 5000));
}

// A busy server that names its wait is asked again when it said, however often it was busy;
// one that names none is left longer each time, up to eight intervals.
TEST(WatchSchedule, RetryAfterIsTheWaitAndOnlyUnnamedFailuresBackOff) {
  constexpr qint64 kInterval = 30 * 60000;
  struct Case {
    int status;
    QByteArray retryAfter;
    QList<qint64> waits;  // after each failure in a row, in intervals
  };
  const Case cases[] = {
      {429, "3600", {2, 2, 2, 2, 2}},
      {503, "600", {0, 0, 0, 0, 0}},  // ten minutes: sooner than the interval, as asked
      {500, "", {1, 2, 4, 8, 8}},
      {429, "", {1, 2, 4, 8, 8}},
  };
  for (const Case& c : cases) {
    FeedState state;
    state.lastFetch = 1'000'000;
    qint64 now = state.lastFetch;
    for (int i = 0; i < int(c.waits.size()); ++i) {
      now += 3600000;
      FetchOutcome outcome;
      outcome.now = now;
      outcome.status = c.status;
      outcome.retryAfter = c.retryAfter;
      outcome.jitter = 0;
      state = AfterFetch(state, outcome, kInterval);
      const qint64 expected = c.waits[i] ? c.waits[i] * kInterval : c.retryAfter.toLongLong() * 1000;
      EXPECT_EQ(state.due - now, expected) << c.status << " " << c.retryAfter.constData() << ", failure " << i + 1;
    }
  }
}
