// The core benchmarks, run as Google Benchmark runs them, with a line after each cipher figure
// that sets it beside the limit of the generator's dependency chain.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

class LimitReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class prints the usual table rows first, so the added lines stand below the rows of
    // the runs they explain.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the line goes with the median.
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1) continue;
      // Benchmarks without these counters, such as the journal's, get no extra line. The at()
      // calls below rely on AgainstTheLimit setting the cycle counters together with these three;
      // at() throws if one is absent.
      const auto limit = run.counters.find("limit_MiB/s");
      const auto measured = run.counters.find("MiB/s");
      const auto ratio = run.counters.find("of_limit");
      if (limit == run.counters.end() || measured == run.counters.end() || ratio == run.counters.end()) continue;
      char line[256];
      // The ratio is limit cycles over measured cycles: a limit of 32 and a measured 40 give 0.80,
      // short of the 0.90 target.
      std::snprintf(line, sizeof(line),
                    "  %s: limit %.1f MiB/s (%.1f cycles a byte), measured %.1f MiB/s (%.1f cycles a byte), "
                    "%.2f of the limit (target 0.90)\n",
                    run.benchmark_name().c_str(), limit->second.value, run.counters.at("limit_cycles/B").value,
                    measured->second.value, run.counters.at("cycles/B").value, ratio->second.value);
      GetOutputStream() << line;
      // Set only when the chain holds a load, so enciphering stops here.
      const auto alone = run.counters.find("chain_alone_cycles/B");
      if (alone == run.counters.end()) continue;
      std::snprintf(line, sizeof(line),
                    "    the chain's own instructions alone, timed beside it: %.1f cycles a byte, %.2f of the limit\n",
                    alone->second.value, run.counters.at("limit_cycles/B").value / alone->second.value);
      GetOutputStream() << line;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows; anything left over ends the program before a
  // benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LimitReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
