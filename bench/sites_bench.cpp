// A site list of 1,000, 10,000 and 50,000 sites: opening it as the program starts does, and
// importing it from OPML into a list of the archive alone, each against reading the same
// qvs.ini as bytes. Linear work keeps the ratios alike from the small list to the large one.

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "feeds/opml.h"
#include "feeds/site_list.h"

namespace {

struct Lists {
  QTemporaryDir dir;
  // The site list file and the OPML document of `sites` sites of one feed each.
  std::pair<QString, QString> Of(int sites) {
    auto& files = made[sites];
    if (!files.first.isEmpty()) return files;
    SiteList list = {MakeArchiveSite()};
    for (int i = 1; i <= sites; ++i) {
      auto data = std::make_shared<TRSSItemData>();
      data->Append(QStringLiteral("Лента %1").arg(i), QStringLiteral("http://s%1.example/feed.xml").arg(i));
      list.push_back({QStringLiteral("Сайт %1").arg(i), data});
    }
    files.first = dir.filePath(QStringLiteral("qvs%1.ini").arg(sites));
    SaveSiteListFile(files.first, list);
    files.second = dir.filePath(QStringLiteral("sites%1.opml").arg(sites));
    QFile opml(files.second);
    opml.open(QIODevice::WriteOnly);
    opml.write(WriteOpml(list));
    return files;
  }
  std::map<int, std::pair<QString, QString>> made;
};

Lists& Files() {
  static Lists lists;
  return lists;
}

void BM_ReadBytes(benchmark::State& state) {
  const QString file = Files().Of(int(state.range(0))).first;
  for (auto _ : state) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.readAll());
  }
}
BENCHMARK(BM_ReadBytes)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSiteList(benchmark::State& state) {
  const QString file = Files().Of(int(state.range(0))).first;
  for (auto _ : state) benchmark::DoNotOptimize(LoadSiteListFile(file));
}
BENCHMARK(BM_OpenSiteList)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportOpml(benchmark::State& state) {
  const QString opml = Files().Of(int(state.range(0))).second;
  const QString target = Files().dir.filePath(QStringLiteral("import.ini"));
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    state.ResumeTiming();
    QString summary;
    benchmark::DoNotOptimize(ImportOpml(target, opml, summary));
  }
}
BENCHMARK(BM_ImportOpml)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<Ratio> ratios;
  static const char* names[][3] = {
      {"BM_OpenSiteList/1000", "BM_ReadBytes/1000", "open the list / read its bytes, 1,000 sites"},
      {"BM_OpenSiteList/10000", "BM_ReadBytes/10000", "open the list / read its bytes, 10,000 sites"},
      {"BM_OpenSiteList/50000", "BM_ReadBytes/50000", "open the list / read its bytes, 50,000 sites"},
      {"BM_ImportOpml/1000", "BM_ReadBytes/1000", "import OPML / read the list's bytes, 1,000 sites"},
      {"BM_ImportOpml/10000", "BM_ReadBytes/10000", "import OPML / read the list's bytes, 10,000 sites"},
      {"BM_ImportOpml/50000", "BM_ReadBytes/50000", "import OPML / read the list's bytes, 50,000 sites"},
  };
  for (const auto& n : names) ratios.push_back({n[0], n[1], n[2]});
  return RunBenchmarks(argc, argv, ratios, [] {});
}
