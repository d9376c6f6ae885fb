// The store's start-up: opening it and reading what the program's thread keeps (every feed's
// state and the keys of the new items), at 300, 3,000 and 30,000 feeds of ten items, against
// opening an empty store; and its size on disk.
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_main.h"
#include "store/feed_store.h"
#include "support/wait.h"

namespace {

std::map<int, std::unique_ptr<QTemporaryDir>> folders;

// A store of `feeds` feeds, each read twice: ten items, then two new ones at its top.
QString StoreOf(int feeds) {
  auto& folder = folders[feeds];
  if (folder) return folder->filePath("qv_store.db");
  folder = std::make_unique<QTemporaryDir>();
  const QString path = folder->filePath("qv_store.db");
  FeedStore store(path);
  store.Open({}, {});
  WaitUntil([&] { return store.IsReady(); }, 60000);
  for (int f = 0; f < feeds; ++f) {
    const QString address = QStringLiteral("https://site%1.example.org/category/%2/feed/").arg(f / 3).arg(f % 3);
    QStringList keys;
    for (int i = 0; i < 10; ++i) keys << QStringLiteral("https://site%1.example.org/news/%2-%3").arg(f / 3).arg(f).arg(i);
    auto texts = [](const QStringList& k) {
      return [k](int i) {
        return StoredItem{{}, QStringLiteral("Заголовок новости ") + k[i], k[i], QStringLiteral("Mon, 14 Dec 2026 10:00:00 +0000"),
                          QString(400, u'т')};
      };
    };
    const QStringList next = QStringList{keys[0] + "-a", keys[0] + "-b"} + keys.mid(0, 8);
    store.Merge(address, keys, texts(keys), {});
    store.Merge(address, next, texts(next), {});
    FeedState state;
    state.etag = "\"abcdef0123456789\"";
    state.lastFetch = 1'800'000'000'000;
    state.due = state.lastFetch + 1800000;
    store.PutFeed(address, state);
    if (f % 1000 == 999) store.Flush();
  }
  store.Close();
  if (std::getenv("QUORVANE_BENCH_PROGRESS"))
    std::fprintf(stderr, "%d feeds: store %lld bytes, log %lld bytes\n", feeds, (long long)QFileInfo(path).size(),
                 (long long)QFileInfo(path + "-wal").size());
  return path;
}

void BM_OpenStore(benchmark::State& state) {
  const int feeds = int(state.range(0));
  const QString path = StoreOf(feeds);
  for (auto _ : state) {
    FeedStore store(path);
    store.Open({}, {});
    WaitUntil([&] { return store.IsReady(); }, 60000);
    benchmark::DoNotOptimize(store.NewCount(QString()));
    store.Close();
  }
  QFileInfo info(path);
  state.counters["MiB"] = double(info.size() + QFileInfo(path + "-wal").size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenStore)->Arg(0)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[]) {
  return RunBenchmarks(argc, argv,
                       {{"BM_OpenStore/30000", "BM_OpenStore/0", "store start-up, 30,000 feeds against an empty store"},
                        {"BM_OpenStore/3000", "BM_OpenStore/0", "store start-up, 3,000 feeds against an empty store"}},
                       [] { folders.clear(); });
}
