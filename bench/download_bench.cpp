// A 20 MiB feed from the loopback server: GetInetFile against curl in the same run.

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <cstdlib>

#include "app/form1.h"
#include "app/program.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/wait.h"

namespace {

// The body is 20 × 1024 × 1024 = 20,971,520 bytes, the figure each iteration adds to the bytes
// processed.
constexpr qsizetype kBodySize = qsizetype(20) * 1024 * 1024;

// Serves one route of repeated 'r' bytes and marks the fake connection as connected before the
// program starts.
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
// Both benchmarks share one server and program, built on first use, so running either alone still
// builds them.
Fixture& Shared() {
  if (!fixture) fixture = std::make_unique<Fixture>();
  return *fixture;
}

void BM_GetInetFile(benchmark::State& state) {
  Fixture& f = Shared();
  const QString file = f.env.Path("xml/1big.xml");
  for (auto _ : state) {
    QFile::remove(file);  // never fresh
    std::optional<FetchEnd> end;
    FeedFetchPtr fetch = f.program->form->Session().GetInetFile(f.server.Url("/big.xml"), file, false,
                                                                 [&](FetchEnd e) { end = std::move(e); });
    // If the download does not end within 60 s, `end` stays empty and the check below marks the
    // run as failed.
    WaitUntil([&] { return end.has_value(); }, 60000);
    if (!end || !end->copy) state.SkipWithError("download failed");
  }
  // Three iterations report 62,914,560 bytes, so the console shows throughput beside the time.
  state.SetBytesProcessed(state.iterations() * kBodySize);
}

void BM_Curl(benchmark::State& state) {
  Fixture& f = Shared();
  const QString file = f.env.Path("curl.xml");
  for (auto _ : state) {
    // QProcess::execute blocks until curl exits, and any nonzero exit code counts as a failure.
    const int code = QProcess::execute("curl", {"-s", "-o", file, f.server.Url("/big.xml")});
    if (code != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * kBodySize);
}

// Real time is measured because curl works in another process and GetInetFile works through the
// event loop, where the thread's CPU time would miss them.
BENCHMARK(BM_GetInetFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[]) {
  // The names match once the reporter strips "/real_time". The fixture is released while the
  // application still exists.
  return RunBenchmarks(argc, argv, {{"BM_GetInetFile", "BM_Curl", "GetInetFile / curl time ratio"}}, [] { fixture.reset(); });
}
