#pragma once
// The shared main of the benchmarks: an offscreen application, the runs, and the ratio of
// the program's benchmark to its reference.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <functional>

#include "ratio_reporter.h"

inline int RunBenchmarks(int argc, char* argv[], const char* ours, const char* reference, const char* label,
                         const std::function<void()>& releaseFixture) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio(ours, reference, label);
  benchmark::Shutdown();
  releaseFixture();  // while the application still exists
  return 0;
}
