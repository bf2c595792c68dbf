// Throughput of the report cipher on a report of the old size limit and on 1 MiB.
#include <benchmark/benchmark.h>

#include <random>

#include "UnitPC1.h"

namespace {

std::string RandomText(std::size_t size) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(random));
  return text;
}

void BM_Crypt(benchmark::State& state) {
  const std::string data = RandomText(static_cast<std::size_t>(state.range(0)));
  const std::string key = "\xCF\xE0\xF0\xE0-Key#2026\xCE\xCA!";
  zorq::UnitPC1 cipher;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cipher.Crypt(key, data).data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Crypt)->Arg(16'500)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
