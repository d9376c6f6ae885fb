#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "store/feed_store.h"
#include "support/files.h"
#include "support/wait.h"

namespace {

const QString kFeed = QStringLiteral("http://example.org/feed.xml");

QStringList Keys(const QString& prefix, int from, int to) {
  QStringList keys;
  for (int i = from; i < to; ++i) keys << prefix + QString::number(i);
  return keys;
}

class Store : public ::testing::Test {
 protected:
  std::unique_ptr<FeedStore> OpenStore(FeedStore::Opening* opening = nullptr, QString* message = nullptr) {
    auto store = std::make_unique<FeedStore>(path, [this] { return now; });
    bool ready = false;
    store->Open({}, [&](FeedStore::Opening o, const QString& m) {
      ready = true;
      if (opening) *opening = o;
      if (message) *message = m;
    });
    EXPECT_TRUE(WaitUntil([&] { return ready; }, 10000));
    return store;
  }
  MergeResult Merge(FeedStore& store, const QString& address, const QStringList& keys) {
    std::optional<MergeResult> result;
    store.Merge(address, keys, [&keys](int i) { return StoredItem{{}, QStringLiteral("Заголовок ") + keys[i], {}, {}, {}}; },
                [&](const MergeResult& r) { result = r; });
    EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }, 10000));
    return result.value_or(MergeResult{});
  }
  QTemporaryDir dir;
  QString path = dir.filePath("qv_store.db");
  qint64 now = 1'800'000'000'000;
};

}  // namespace

TEST_F(Store, ArrivalsAreCountedOnceAndUnseenItemsStayAfterTheyLeaveTheFeed) {
  auto store = OpenStore();
  // The first copy is all seen, however long.
  EXPECT_EQ(Merge(*store, kFeed, Keys("i", 0, 6000)).arrived, 0);
  EXPECT_EQ(store->NewCount(kFeed), 0);
  // One more item: one new, whatever the length.
  MergeResult result = Merge(*store, kFeed, QStringList{"n0"} + Keys("i", 0, 5999));
  EXPECT_EQ(result.arrived, 1);
  EXPECT_EQ(result.newCount, 1);
  EXPECT_FALSE(result.whole);
  EXPECT_EQ(result.titles, QStringList{QStringLiteral("Заголовок n0")});
  // The same copy again brings nothing.
  EXPECT_EQ(Merge(*store, kFeed, QStringList{"n0"} + Keys("i", 0, 5999)).arrived, 0);

  // A fast feed of ten: two new items leave its window before anyone looked; they stay new.
  const QString fast = QStringLiteral("http://example.org/fast");
  Merge(*store, fast, Keys("f", 0, 10));
  Merge(*store, fast, Keys("g", 0, 2) + Keys("f", 0, 8));
  result = Merge(*store, fast, Keys("h", 0, 10));
  EXPECT_TRUE(result.whole);  // every item new: some may have been missed
  EXPECT_EQ(store->NewCount(fast), 12);
  EXPECT_TRUE(store->IsNew(fast, "g1"));
  EXPECT_TRUE(store->MarkSeen(fast, "g1"));
  EXPECT_FALSE(store->MarkSeen(fast, "g1"));
  EXPECT_EQ(store->NewCount(fast), 11);
  // What is kept can be shown: the feed's items in its order, then those that left it.
  std::optional<std::vector<StoredItem>> items;
  QList<bool> fresh;
  store->Items(fast, [&](std::vector<StoredItem> all, QList<bool> isNew) {
    items = std::move(all);
    fresh = isNew;
  });
  ASSERT_TRUE(WaitUntil([&] { return items.has_value(); }, 10000));
  ASSERT_EQ(items->size(), 22u);  // ten in the feed, twelve that left it
  EXPECT_EQ(items->front().key, QStringLiteral("h0"));
  // A new item that left keeps its texts; a seen one is not kept with them.
  const auto g0 = std::find_if(items->begin(), items->end(), [](const StoredItem& i) { return i.key == "g0"; });
  ASSERT_NE(g0, items->end());
  EXPECT_EQ(g0->title, QStringLiteral("Заголовок g0"));
  const auto g1 = std::find_if(items->begin(), items->end(), [](const StoredItem& i) { return i.key == "g1"; });
  ASSERT_NE(g1, items->end());
  EXPECT_FALSE(fresh[int(g1 - items->begin())]);
  EXPECT_TRUE(g1->title.isEmpty());

  // Everything as it was in the next run.
  store->Close();
  store = OpenStore();
  EXPECT_EQ(store->NewCount(kFeed), 1);
  EXPECT_EQ(store->NewCount(fast), 11);
  EXPECT_FALSE(store->IsNew(fast, "g1"));
  EXPECT_TRUE(store->IsNew(fast, "g0"));
}

TEST_F(Store, ItemsThatLeftTheFeedAreKeptUpToABoundTheSeenOnesGoingFirst) {
  auto store = OpenStore();
  Merge(*store, kFeed, Keys("a", 0, 10));
  // 1,200 new items pass through a window of ten; half of them are seen meanwhile.
  for (int round = 0; round < 120; ++round) {
    Merge(*store, kFeed, Keys(QStringLiteral("r%1-").arg(round), 0, 10));
    if (round % 2 == 0)
      for (const QString& key : Keys(QStringLiteral("r%1-").arg(round), 0, 10)) store->MarkSeen(kFeed, key);
  }
  store->Flush();
  // Ten in the feed, a thousand beside it: the new ones all stay, the oldest seen went.
  EXPECT_EQ(store->NewCount(kFeed), 600);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), sum(in_feed = 0), sum(fresh) FROM items", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 10 + FeedStore::kKeptAside);
  EXPECT_EQ(sqlite3_column_int(s, 2), 600);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(Store, FeedStatesAndCopiesAreKeptAndAFeedLeftUnlistedIsForgottenAfterAMonth) {
  auto store = OpenStore();
  FeedState state;
  state.etag = "\"v1\"";
  state.lastModified = "Mon, 07 Dec 2026 10:00:00 GMT";
  state.lastFetch = now;
  state.due = now + 1800000;
  state.dueReason = DueReason::ServerHint;
  state.notBefore = now + 3600000;
  state.failures = 2;
  state.movedTo = QStringLiteral("https://example.org/new.xml");
  state.hintMs = 7200000;
  state.skip = 0x3;
  store->PutFeed(kFeed, state);
  store->PutCopy(QStringLiteral("1feed.xml"), {kFeed, "\"v1\"", {}});
  store->Listed({kFeed});
  const QString gone = QStringLiteral("http://example.org/gone");
  store->Listed({gone});
  Merge(*store, gone, {"x"});
  store->Close();

  now += FeedStore::kUnlistedKeptMs / 2;
  store = OpenStore();
  ASSERT_NE(store->Feed(kFeed), nullptr);
  FeedState expected = state;
  expected.listed = now - FeedStore::kUnlistedKeptMs / 2;
  EXPECT_EQ(*store->Feed(kFeed), expected);
  EXPECT_EQ(store->Copy(QStringLiteral("1feed.xml")), (CopySource{kFeed, "\"v1\"", {}}));
  ASSERT_NE(store->Feed(gone), nullptr);
  store->Listed({kFeed});  // the other left the list
  store->Close();

  now += FeedStore::kUnlistedKeptMs / 2 + 1000;
  store = OpenStore();
  EXPECT_NE(store->Feed(kFeed), nullptr);
  EXPECT_EQ(store->Feed(gone), nullptr);
}

TEST_F(Store, ADamagedStoreIsMadeAnewWithAMessageAndANewerOneIsLeftAlone) {
  struct Case {
    const char* name;
    QByteArray bytes;
  } damaged[] = {{"not a database", QByteArray("this is no store\n").repeated(300)},
                 {"torn header", QByteArray("SQLite format 3").append('\0').append(QByteArray(4000, '\x7f'))}};
  for (const Case& c : damaged) {
    ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
    FeedStore::Opening opening{};
    QString message;
    auto store = OpenStore(&opening, &message);
    EXPECT_EQ(opening, FeedStore::Opening::Rebuilt) << c.name;
    EXPECT_TRUE(message.contains(QStringLiteral("создано заново"))) << c.name;
    // Everything counts as seen: the first copy of a feed brings nothing new.
    EXPECT_EQ(Merge(*store, kFeed, {"a", "b"}).arrived, 0) << c.name;
    EXPECT_EQ(Merge(*store, kFeed, {"c", "a", "b"}).arrived, 1) << c.name;
    store->Close();
    QFile::remove(path);
  }

  {
    auto store = OpenStore();
    Merge(*store, kFeed, {"a"});
    store->Close();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const QByteArray before = ReadBytes(path);
  FeedStore::Opening opening{};
  QString message;
  auto store = OpenStore(&opening, &message);
  EXPECT_EQ(opening, FeedStore::Opening::Refused);
  EXPECT_TRUE(message.contains(QStringLiteral("более новой версией"))) << message.toStdString();
  // It works for this run, and the file is as it was.
  Merge(*store, kFeed, {"x"});
  EXPECT_EQ(Merge(*store, kFeed, {"y", "x"}).arrived, 1);
  store->Close();
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(Store, ShownWhileAMergeIsOnItsWayStaysSeen) {
  auto store = OpenStore();
  Merge(*store, kFeed, {"a"});
  Merge(*store, kFeed, {"b", "a"});
  ASSERT_TRUE(store->IsNew(kFeed, "b"));
  std::optional<MergeResult> result;
  store->Merge(kFeed, {"c", "b", "a"}, {}, [&](const MergeResult& r) { result = r; });
  EXPECT_TRUE(store->MarkSeen(kFeed, "b"));  // before the merge's answer
  ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 10000));
  EXPECT_FALSE(store->IsNew(kFeed, "b"));
  EXPECT_EQ(result->newCount, 1);
}

// Marked while a merge is on its way, and kept so when the store is opened again: a feed read
// whole (the merge's own arrivals too), an item made new again with its texts.
TEST_F(Store, MarkedSeenWholeOrNewAgainWhileAMergeIsOnItsWayStaysSo) {
  {
    auto store = OpenStore();
    Merge(*store, kFeed, {"a"});
    Merge(*store, kFeed, {"c", "b", "a"});
    ASSERT_EQ(store->NewCount(kFeed), 2);
    std::optional<MergeResult> result;
    store->Merge(kFeed, {"d", "c", "b", "a"}, {}, [&](const MergeResult& r) { result = r; });
    EXPECT_EQ(store->MarkAllSeen(kFeed), 2);
    EXPECT_TRUE(store->MarkNew(kFeed, {"a", QStringLiteral("Заголовок а"), "http://x/a", "Mon, 14 Dec 2026 10:00:00 +0000",
                                       QStringLiteral("Текст")}));
    EXPECT_FALSE(store->MarkNew(kFeed, {"a", {}, {}, {}, {}}));  // new already
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(result->newCount, 1);
    EXPECT_TRUE(store->IsNew(kFeed, "a"));
    EXPECT_FALSE(store->IsNew(kFeed, "d"));
    store->Close();
  }
  auto again = OpenStore();
  EXPECT_EQ(again->NewCount(kFeed), 1);
  EXPECT_TRUE(again->IsNew(kFeed, "a"));
  std::vector<StoredItem> items;
  QList<bool> fresh;
  bool done = false;
  again->Items(kFeed, [&](std::vector<StoredItem> i, QList<bool> f) {
    items = std::move(i);
    fresh = f;
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return done; }, 10000));
  const auto a = std::find_if(items.begin(), items.end(), [](const StoredItem& i) { return i.key == "a"; });
  ASSERT_NE(a, items.end());
  EXPECT_EQ(a->title, QStringLiteral("Заголовок а"));
  EXPECT_EQ(a->text, QStringLiteral("Текст"));
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), true), 1);
}

TEST_F(Store, KilledWhileWritingItLosesAtMostTheBatchInFlight) {
  for (int run = 0; run < 3; ++run) {
    QProcess writer;
    writer.start(QStringLiteral(QUORVANE_STORE_WRITER), {path});
    ASSERT_TRUE(writer.waitForStarted(10000));
    int told = -1;
    // Killed at a different moment each run, in the middle of its writes.
    const int until = 20 + run * 17;
    while (told < until && writer.waitForReadyRead(10000))
      for (const QByteArray& line : writer.readAll().split('\n'))
        if (line.startsWith("in ")) told = line.mid(3).toInt();
    ASSERT_GE(told, until);
    writer.kill();  // SIGKILL: no close, no flush
    writer.waitForFinished(10000);
    FeedStore::Opening opening{};
    auto store = OpenStore(&opening);
    EXPECT_EQ(opening, FeedStore::Opening::Opened);
    // Every batch it said was in is there; the store counts them as new.
    EXPECT_GE(store->NewCount(QStringLiteral("http://example.org/feed")), told + 1);
    store->Close();
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
  }
}

TEST_F(Store, AFlushWhileTheWriterWorksRunsEveryWriteOnceAndInOrder) {
  auto store = OpenStore();
  Merge(*store, kFeed, {"k0"});
  int answered = 0;
  QStringList keys = {"k0"};
  for (int round = 1; round <= 200; ++round) {
    keys.prepend(QStringLiteral("k%1").arg(round));
    // An answer that asks for more while the flush hands it over.
    store->Merge(kFeed, keys, {}, [&, round](const MergeResult& result) {
      ++answered;
      EXPECT_EQ(result.arrived, 1) << round;
      if (round % 2 == 0) store->MarkSeen(kFeed, QStringLiteral("k%1").arg(round));
    });
    if (round % 3 == 0) store->Flush();
  }
  store->Flush();
  EXPECT_EQ(answered, 200);
  EXPECT_EQ(store->NewCount(kFeed), 100);
  store->Close();
  store = OpenStore();
  EXPECT_EQ(store->NewCount(kFeed), 100);
}

TEST_F(Store, AnItemWhoseLinkIsAnotherItemsKeyLeavesThatItemAlone) {
  // Items known by their guids, one linking to another's guid: each stays itself.
  auto store = OpenStore();
  const QStringList keys = {"g2", "g1"};
  auto texts = [](const QStringList& k) {
    return [k](int i) { return StoredItem{{}, k[i], i == 0 ? QStringLiteral("g1") : QString(), {}, {}}; };
  };
  Merge(*store, kFeed, keys);
  std::optional<MergeResult> result;
  const QStringList next = {"g3", "g2", "g1"};
  store->Merge(kFeed, next, texts(next), [&](const MergeResult& r) { result = r; });
  ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 10000));
  EXPECT_EQ(result->arrived, 1);
  EXPECT_TRUE(store->IsNew(kFeed, "g3"));
  store->Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  // The new one is new, the old ones seen.
  sqlite3_prepare_v2(db, "SELECT group_concat(key || ':' || fresh) FROM (SELECT key, fresh FROM items ORDER BY key)", -1,
                     &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "g1:0,g2:0,g3:1");
  sqlite3_finalize(s);
  sqlite3_close(db);
}
