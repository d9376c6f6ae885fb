// The program's resident memory over a large store: 600 feeds of 5,000 items each (every one
// seen but ten per feed), against 6 such feeds. Each store is opened by the session in a
// process of its own, listed on the site list with its counts read, so nothing the benchmark
// built is measured with it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

#include "feeds/site_list.h"
#include "platform/reporter.h"
#include "session/feed_session.h"
#include "store/feed_store.h"
#include "support/fakes.h"
#include "support/wait.h"
#include "resident.h"

namespace {

constexpr int kItems = 5000;
constexpr int kNewPerFeed = 10;

QString Address(int feed) { return QStringLiteral("http://127.0.0.1:9/site%1/feed%2.xml").arg(feed / 3).arg(feed); }


// Each feed read twice: 5,000 items (seen, as a first read is), then ten more at its top.
void Build(const QString& folder, int feeds) {
  FeedStore store(QDir(folder).filePath(QStringLiteral("qv_store.db")));
  store.Open({}, {});
  WaitUntil([&] { return store.IsReady(); }, 60000);
  for (int f = 0; f < feeds; ++f) {
    QStringList keys;
    keys.reserve(kItems + kNewPerFeed);
    for (int i = kNewPerFeed; i < kItems + kNewPerFeed; ++i)
      keys << QStringLiteral("https://site%1.example.org/news/%2/%3").arg(f / 3).arg(f).arg(i);
    store.Merge(Address(f), keys, {}, {});
    QStringList next;
    for (int i = 0; i < kNewPerFeed; ++i) next << QStringLiteral("https://site%1.example.org/news/%2/%3").arg(f / 3).arg(f).arg(i);
    next += keys;
    store.Merge(Address(f), next,
                [next](int i) {
                  return StoredItem{next[i], QStringLiteral("Заголовок ") + next[i], next[i],
                                    QStringLiteral("Mon, 14 Dec 2026 10:00:00 +0000"), QString(300, u'т')};
                },
                {});
    store.Flush();
    if (std::getenv("QUORVANE_BENCH_PROGRESS") && f % 50 == 49) std::fprintf(stderr, "%d of %d feeds stored\n", f + 1, feeds);
  }
  store.Close();
}

// In the child: the session over the store, every feed on the site list, the counts read.
int Resident(const QString& folder, int feeds) {
  FakeEnvironment env;
  QObject owner;
  Reporter reporter(&env.tray, &env.sound, env.Path("sounds"), &owner);
  SessionEnvironment e;
  e.programFolder = folder;
  e.reporter = &reporter;
  e.clock = &env.clock;
  e.connection = &env.connection;
  FeedSession session(e);
  SiteList sites{MakeArchiveSite()};
  for (int f = 0; f < feeds; f += 3) {
    auto record = std::make_shared<TRSSItemData>();
    for (int k = f; k < std::min(feeds, f + 3); ++k) record->Append(QStringLiteral("К%1").arg(k), Address(k));
    sites.push_back({QStringLiteral("Сайт %1").arg(f / 3), record});
  }
  WaitUntil([&] { return session.Store().IsReady(); }, 120000);
  session.SetSites(sites);
  session.SetStarting(false);
  SessionOptions options;
  options.watchAll = true;  // counts are kept while the watch is on
  session.ApplyOptions(options);
  const int total = session.TotalNewCount();
  malloc_trim(0);
  std::printf("%ld %d\n", ResidentKiB(), total);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--resident"))
    return Resident(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));

  struct Run {
    int feeds;
    long kib = 0;
    int total = 0;
    qint64 bytes = 0;
  };
  Run runs[] = {{6}, {600}};
  for (Run& run : runs) {
    QTemporaryDir folder;
    Build(folder.path(), run.feeds);
    const QString db = folder.filePath(QStringLiteral("qv_store.db"));
    run.bytes = QFileInfo(db).size() + QFileInfo(db + "-wal").size();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--resident", folder.path(), QString::number(run.feeds)});
    // The benchmark's own process waits: nothing of the program's runs in it meanwhile.
    child.waitForFinished(300000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (out.size() == 2) {
      run.kib = out[0].toLong();
      run.total = out[1].toInt();
    }
  }
  std::printf("resident memory over a store of feeds of %d items, %d new in each:\n", kItems, kNewPerFeed);
  for (const Run& run : runs)
    std::printf("  %4d feeds (store %6.1f MiB): %6.1f MiB resident, %d new items counted\n", run.feeds,
                double(run.bytes) / (1024.0 * 1024.0), double(run.kib) / 1024.0, run.total);
  std::printf("  600 feeds against 6: %.1f MiB more\n", double(runs[1].kib - runs[0].kib) / 1024.0);
  return 0;
}
