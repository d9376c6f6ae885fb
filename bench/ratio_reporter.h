#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// The console report, plus the ratio of two benchmarks' real times at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // Names carry a "/real_time" suffix; keep the function's name with its arguments.
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      const auto suffix = name.find("/real_time");
      if (suffix != std::string::npos) name.erase(suffix);
      times_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const std::string& ours, const std::string& reference, const char* label) const {
    const auto a = times_.find(ours), b = times_.find(reference);
    if (a != times_.end() && b != times_.end() && b->second > 0) std::printf("%s: %.2f\n", label, a->second / b->second);
  }

 private:
  std::map<std::string, double> times_;
};
