// One navigation step to the last item of a 1,000-item feed, against a bare libxml2 parse
// of the same file.

#include <benchmark/benchmark.h>

#include "bench_feed.h"
#include "bench_main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <cstdlib>
#include <libxml/parser.h>

#include "app/form1.h"
#include "app/program.h"
#include "controls/tabs/tab_set.h"
#include "feeds/current_feed.h"
#include "feeds/site_list.h"
#include "support/fakes.h"
#include "support/wait.h"

namespace {

constexpr int kItems = 1000;

// Adds a one-feed "Bench" site, then writes the generated feed where the program looks for that
// site's copy, and only then selects its tab, so the first read comes from the file.
struct Fixture {
  Fixture() {
    program = StartProgram(env.services);
    FeedSession& session = program->form->Session();
    SiteList sites = session.Sites();
    auto record = std::make_shared<TRSSItemData>();
    record->Append("Лента", "http://bench.example/feed.xml");
    sites.push_back({"Bench", record});
    program->form->ShowSites(sites, 0);
    const QByteArray xml = MakeBenchFeed(kItems);
    bytes = xml;
    // The appended site is last: with three existing sites its index is 3, and the file name is
    // derived from that index and the feed's URL.
    file = FeedFileName(env.Path(""), int(sites.size()) - 1, record->URL[0]);
    // Creates the copy's folder first, since the file cannot be opened for writing without it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(xml);
    out.close();
    // The copy is fresh: showing the site reads it from disk.
    program->form->Tabs().SetTabIndex(int(sites.size()) - 1);
    // Waits up to 60 s for the first read to finish, so the benchmarks do not time it.
    WaitUntil([&] { return !session.Loading(); }, 60000);
  }
  FakeEnvironment env;
  std::unique_ptr<Program> program;
  QString file;
  QByteArray bytes;
};

std::unique_ptr<Fixture> fixture;
Fixture& Shared() {
  if (!fixture) fixture = std::make_unique<Fixture>();
  return *fixture;
}

// Each iteration times one Jump to index 999.
void BM_LoadLastItem(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.program->form->Session().Jump(kItems - 1);
  }
  // Checked after the loop: if the session did not hold all 1,000 items, the time is meaningless.
  if (f.program->form->Session().ItemCount() != kItems) state.SkipWithError("the feed did not read");
  state.counters["file_MiB"] = double(f.bytes.size()) / (1024 * 1024);
}

// Parses the very file the fixture wrote, so both benchmarks read the same bytes.
void BM_BareParse(benchmark::State& state) {
  Fixture& f = Shared();
  const QByteArray path = QFile::encodeName(f.file);
  for (auto _ : state) {
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network.
    xmlDocPtr doc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}

BENCHMARK(BM_LoadLastItem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[]) {
  // Prints Jump's time over the bare parse's time.
  return RunBenchmarks(argc, argv, {{"BM_LoadLastItem", "BM_BareParse", "LoadXmlFileGetItem / bare parse time ratio"}}, [] { fixture.reset(); });
}
