// The reading core against a bare libxml2 parse of the same file: the first show of a feed,
// one navigation step and an update that brings a changed file (download excluded), for
// feeds of 1,000 and 10,000 items; and the memory a 100,000-item feed takes once shown.

#include <benchmark/benchmark.h>

#include "bench_feed.h"
#include "bench_main.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <libxml/parser.h>
#include <map>
#include <string>

#include "feeds/downloader.h"
#include "reading/feed_index.h"
#include "session/shown_feed.h"
#include "support/download_wait.h"
#include "support/http_test_server.h"
#include "resident.h"

namespace {

struct FeedFile {
  explicit FeedFile(int items) {
    path = dir.filePath("feed.xml");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    bytes = MakeBenchFeed(items);
    out.write(bytes);
  }
  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
};

std::map<int, std::unique_ptr<FeedFile>> files;
FeedFile& Feed(int items) {
  auto& f = files[items];
  if (!f) f = std::make_unique<FeedFile>(items);
  return *f;
}

void BM_BareParse(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(Feed(int(state.range(0))).path);
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}

void BM_FirstShow(benchmark::State& state) {
  FeedFile& f = Feed(int(state.range(0)));
  for (auto _ : state) {
    ShownFeed session;
    session.SetFile(f.path);
    benchmark::DoNotOptimize(session.ReadHeader());
    benchmark::DoNotOptimize(session.ShowItem(0));
  }
}

void BM_Step(benchmark::State& state) {
  FeedFile& f = Feed(int(state.range(0)));
  ShownFeed session;
  session.SetFile(f.path);
  session.ReadHeader();
  const int last = int(state.range(0)) - 1;
  int index = 0;
  for (auto _ : state) {
    index = index == last ? 0 : last;  // the far end and back: a jump costs what a step does
    if (!session.ShowItem(index).item) state.SkipWithError("no item");
  }
}

// The changed copy arrives (as a download's body), is checked, renamed into place and shown
// with the position search of an update.
void BM_TickWithChangedFile(benchmark::State& state) {
  FeedFile& f = Feed(int(state.range(0)));
  ShownFeed session;
  session.SetFile(f.path);
  session.ShowItem(3);
  const QString body = f.dir.filePath(".feed.xml.new");
  const QByteArray target = QFile::encodeName(f.path);
  for (auto _ : state) {
    state.PauseTiming();
    QFile::copy(f.path, body);
    state.ResumeTiming();
    // As the download's check reads the body, then it goes in place and is taken as shown.
    auto parsed = std::make_shared<FeedIndex>(FeedIndex::Read(body));
    if (!parsed->HasChannel()) state.SkipWithError("not a feed");
    ::rename(QFile::encodeName(body).constData(), target.constData());
    session.Adopt(f.path, parsed);
    session.ReadHeader();
    const int at = session.FindItem("http://bench.example/3");
    benchmark::DoNotOptimize(session.ShowItem(at));
  }
}

BENCHMARK(BM_BareParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstShow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TickWithChangedFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();


// Shows a 100,000-item feed (about 31 MiB) and steps through it; prints the growth of the
// resident set against the file's size.
void MeasureMemory() {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.xml");
  {
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(MakeBenchFeed(100000, 1));
  }
  const double fileMiB = double(QFileInfo(path).size()) / (1024 * 1024);
  const long idle = ResidentKiB();
  ShownFeed session;
  session.SetFile(path);
  session.ReadHeader();
  for (int i = 0; i < 100000; i += 997) session.ShowItem(i);
  const double grownMiB = double(ResidentKiB() - idle) / 1024;
  std::printf("100,000-item feed: %.1f MiB file, %.1f MiB more resident once shown: %.2f x the file\n", fileMiB,
              grownMiB, grownMiB / fileMiB);
}

// A 20,000-item feed (about 40 MiB) is over the downloader's size cap: it is refused and
// the copy on disk stays.
void CheckSizeCap() {
  QTemporaryDir dir;
  const QString copy = dir.filePath("1feed.xml");
  const QByteArray good = MakeBenchFeed(3);
  {
    QFile out(copy);
    out.open(QIODevice::WriteOnly);
    out.write(good);
  }
  HttpTestServer server;
  const QByteArray big = MakeBenchFeed(20000);
  server.Route("/big.xml", TestResponse::Body(big));
  FeedDownloader downloader;
  const DownloadResult result = RunDownload(downloader, QUrl(server.Url("/big.xml")), copy).result;
  QFile kept(copy);
  kept.open(QIODevice::ReadOnly);
  std::printf("20,000-item feed of %.1f MiB: %s, the copy on disk %s\n", double(big.size()) / (1024 * 1024),
              result == DownloadResult::ConnectFailed ? "refused" : "NOT refused",
              kept.readAll() == good ? "kept" : "NOT kept");
}

}  // namespace

int main(int argc, char* argv[]) {
  const int code = RunBenchmarks(argc, argv, {{"BM_FirstShow/1000", "BM_BareParse/1000", "first show / bare parse, 1,000 items"},
                                              {"BM_Step/1000", "BM_BareParse/1000", "step / bare parse, 1,000 items"},
                                              {"BM_TickWithChangedFile/1000", "BM_BareParse/1000", "update with a changed file / bare parse, 1,000 items"},
                                              {"BM_FirstShow/10000", "BM_BareParse/10000", "first show / bare parse, 10,000 items"},
                                              {"BM_Step/10000", "BM_BareParse/10000", "step / bare parse, 10,000 items"},
                                              {"BM_TickWithChangedFile/10000", "BM_BareParse/10000", "update with a changed file / bare parse, 10,000 items"}},
                                 [] {
                                   files.clear();
                                   MeasureMemory();
                                   CheckSizeCap();
                                 });
  return code;
}
