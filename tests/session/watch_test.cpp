#include <gtest/gtest.h>

#include <QDirIterator>
#include <algorithm>

#include "feeds/seen_links.h"
#include "platform/app_timer.h"
#include "session/new_items.h"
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
  // The time of both clocks moves on, and what falls due has its answers.
  void Pass(int ms) {
    env.clock.fixed = env.clock.fixed.addMSecs(ms);
    clock.Advance(ms);
    ASSERT_TRUE(WaitUntil([this] { return !session->Loading() && session->Watch().Running() == 0; }, 20000));
  }
  // Requests per feed path, then forgotten.
  std::map<QString, std::vector<RecordedRequest>> Taken() {
    std::map<QString, std::vector<RecordedRequest>> out;
    for (const RecordedRequest& request : server.Requests()) out[QString::fromUtf8(request.target)].push_back(request);
    server.ClearRequests();
    return out;
  }
  ManualTimerClock clock;
  HttpTestServer server;
};

}  // namespace

TEST_F(Watch, EveryFeedIsKeptCurrentTwoAtATimeAndNewItemsAreCountedNamedAndSeen) {
  Options(true);
  Open(0);  // the archive on screen: every feed is the watch's
  Pass(FeedWatch::kFirstRoundDelayMs);
  Pass(kIntervalMs);  // the first round, spread over the interval
  auto taken = Taken();
  ASSERT_EQ(taken.size(), 7u);
  for (const auto& [path, requests] : taken) {
    EXPECT_EQ(requests.size(), 1u) << path.toStdString();
    EXPECT_TRUE(requests[0].headers.value("if-none-match").isEmpty()) << path.toStdString();
  }
  EXPECT_EQ(server.MostAtOnce(), FeedWatch::kMaxRunning);
  EXPECT_TRUE(Balloons().filter(QStringLiteral("Новые элементы")).isEmpty());  // the first read is all seen
  for (int site = 1; site <= 3; ++site) EXPECT_EQ(session->SiteNewCount(site), 0) << site;

  // The next round, an interval later: every copy asked after by its tag; nothing changed.
  Pass(kIntervalMs + 5000);
  taken = Taken();
  EXPECT_EQ(taken.size(), 7u);
  for (const auto& [path, requests] : taken) {
    ASSERT_FALSE(requests.empty()) << path.toStdString();
    EXPECT_FALSE(requests.back().headers.value("if-none-match").isEmpty()) << path.toStdString();
  }
  EXPECT_TRUE(Balloons().filter(QStringLiteral("Новые элементы")).isEmpty());

  // Two items come to the top of "Футбол": two new ones for "Спорт", one balloon naming it.
  Serve(3, {"goal1", "goal2", "f3a", "f3b"});
  Forget();
  Pass(kIntervalMs + 5000);
  EXPECT_EQ(session->SiteNewCount(2), 2);
  EXPECT_EQ(session->SiteNewCount(1), 0);
  EXPECT_EQ(session->SiteNewCount(3), 0);
  EXPECT_EQ(session->TotalNewCount(), 2);
  EXPECT_EQ(Balloons(), QStringList{QStringLiteral("Новые элементы: Спорт 2")});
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
  SeenLinks again;
  EXPECT_EQ(again.NewCount(env.Path("xml/23f3.xml")), 0);
  EXPECT_EQ(again.NewCount(env.Path("xml/2f3.xml")), 0);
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
  Pass(kIntervalMs + 5000);
  Pass(kIntervalMs + 5000);
  EXPECT_EQ(said.filter(QStringLiteral("f5.xml")).size(), 1) << said.join('|').toStdString();
  EXPECT_TRUE(said.filter(QStringLiteral("f5.xml"))[0].contains(QStringLiteral("HTTP 404")));
  EXPECT_TRUE(Balloons().isEmpty());
  EXPECT_TRUE(Sounds().isEmpty());
  Serve(5, {"back"});
  Pass(kIntervalMs + 5000);
  server.Route("/f5.xml", TestResponse::Body("gone", 404));
  Pass(kIntervalMs + 5000);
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
  EXPECT_EQ(FilesUnder(env.Path("xml")), (QStringList{"1f0.xml", "qv_sources.json"}));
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
  clock.Advance(FeedWatch::kFirstRoundDelayMs);  // the round begins with "Платья"
  ASSERT_EQ(session->Watch().Running(), 1);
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
  ASSERT_EQ(session->Watch().Running(), 1);
  session->ChooseSite(1);
  EXPECT_TRUE(session->Loading());
  ASSERT_TRUE(WaitUntil([this] { return session->Watch().Running() == 0 && !session->Loading(); }, 10000));
  // What the view's own fetch would have said, and nothing of another feed on screen.
  EXPECT_TRUE(LastBalloon().contains(QStringLiteral("Список пуст."))) << LastBalloon().toStdString();
  EXPECT_FALSE(LastBalloon().contains(QStringLiteral("уже загружается")));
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
  EXPECT_EQ(Balloons().filter(QStringLiteral("Новые элементы")), QStringList{QStringLiteral("Новые элементы: Спорт 2")});
  // The next update brings nothing: nothing more is told, and they are still new.
  Forget();
  Pass(kIntervalMs + 5000);
  EXPECT_TRUE(Balloons().filter(QStringLiteral("Новые элементы")).isEmpty()) << Balloons().join('|').toStdString();
  EXPECT_EQ(session->SiteNewCount(2), 2);
  session->SetWindowShown(true);
  EXPECT_EQ(session->SiteNewCount(2), 1);
  EXPECT_EQ(View().newItems, QList<int>{1});
}

TEST(NewItems, PlacesAndTheNextGoRoundAndTheRecordIsWrittenAMomentLater) {
  ManualTimerClock clock;
  QTemporaryDir dir;
  const QString feed = dir.filePath("1feed.xml");
  NewItems items;
  items.Read(feed, {"a", "b"});  // the first read: all seen
  const QStringList links = {"c", "a", "d", "b"};
  EXPECT_EQ(items.Read(feed, links).arrived, 2);
  EXPECT_EQ(items.Positions(feed, links), (QList<int>{0, 2}));
  EXPECT_EQ(items.Next(feed, links, 0), 2);
  EXPECT_EQ(items.Next(feed, links, 2), 0);  // round to the start
  EXPECT_TRUE(items.MarkSeen(feed, "c"));
  EXPECT_FALSE(items.MarkSeen(feed, "c"));
  EXPECT_EQ(items.Next(feed, links, 2), 2);  // the only one left
  EXPECT_EQ(items.Count(feed), 1);
  // Written once, a moment after the last change.
  EXPECT_FALSE(QFileInfo::exists(SeenLinks::RecordPath(feed)));
  clock.Advance(NewItems::kSaveDelayMs);
  ASSERT_TRUE(QFileInfo::exists(SeenLinks::RecordPath(feed)));
  SeenLinks reread;
  EXPECT_EQ(reread.NewCount(feed), 1);
  EXPECT_TRUE(reread.IsNew(feed, "d"));
  items.MarkSeen(feed, "d");
  items.SaveNow();
  EXPECT_EQ(SeenLinks().NewCount(feed), 0);
}
