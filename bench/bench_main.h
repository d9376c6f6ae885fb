#pragma once
// The shared main of the benchmarks: an offscreen application, the runs, and the ratio of
// the program's benchmark to its reference.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ratio_reporter.h"

struct Ratio {
  const char* ours;
  const char* reference;
  const char* label;
};

inline int RunBenchmarks(int argc, char* argv[], const std::vector<Ratio>& ratios,
                         const std::function<void()>& releaseFixture) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Ratio& r : ratios) reporter.PrintRatio(r.ours, r.reference, r.label);
  benchmark::Shutdown();
  releaseFixture();  // while the application still exists
  return 0;
}
