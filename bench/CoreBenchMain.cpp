// The core benchmarks (cipher, report, journal), run as Google Benchmark runs them.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
