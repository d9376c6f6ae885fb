// A 20 MiB feed from the loopback server: GetInetFile against curl in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <cstdlib>
#include <map>

#include "app/form1.h"
#include "app/program.h"
#include "support/fakes.h"
#include "support/http_test_server.h"

namespace {

constexpr qsizetype kBodySize = qsizetype(20) * 1024 * 1024;

struct Fixture {
  Fixture() {
    QByteArray body(kBodySize, 'r');
    server.Route("/big.xml", TestResponse::Body(std::move(body)));
    env.connection.connected = true;
    program = StartProgram(env.services);
  }
  FakeEnvironment env;
  HttpTestServer server;
  std::unique_ptr<Program> program;
};

// Made on first use and released in main() while the application still exists.
std::unique_ptr<Fixture> fixture;
Fixture& Shared() {
  if (!fixture) fixture = std::make_unique<Fixture>();
  return *fixture;
}

void BM_GetInetFile(benchmark::State& state) {
  Fixture& f = Shared();
  const QString file = f.env.Path("xml/1big.xml");
  for (auto _ : state) {
    QFile::remove(file);  // never fresh
    if (!f.program->form->GetInetFile(f.server.Url("/big.xml"), file, false)) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(state.iterations() * kBodySize);
}

void BM_Curl(benchmark::State& state) {
  Fixture& f = Shared();
  const QString file = f.env.Path("curl.xml");
  for (auto _ : state) {
    const int code = QProcess::execute("curl", {"-s", "-o", file, f.server.Url("/big.xml")});
    if (code != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * kBodySize);
}

BENCHMARK(BM_GetInetFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // Names carry suffixes such as "/real_time"; keep the function's name.
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      times[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_GetInetFile");
  const auto curl = reporter.times.find("BM_Curl");
  if (ours != reporter.times.end() && curl != reporter.times.end() && curl->second > 0)
    std::printf("GetInetFile / curl time ratio: %.2f\n", ours->second / curl->second);
  benchmark::Shutdown();
  fixture.reset();
  return 0;
}
