// Throughput of the report cipher on 16,500 bytes (a report of the old size limit) and on 1 MiB,
// in both directions. Deciphering is timed in both its forms: a whole piece goes through the
// table of the 256 working keys, and the same letters given in pieces shorter than
// Pc1Stream::TableFrom go byte by byte, as enciphering does. Google Benchmark reports the time
// of a call and bytes_per_second, the plain bytes (half the letters) a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "UnitPC1.h"

namespace {

std::string RandomText(std::size_t size) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(random));
  return text;
}

const std::string Key = "\xCF\xE0\xF0\xE0-Key#2026\xCE\xCA!";

void BM_Encipher(benchmark::State& state) {
  const std::string data = RandomText(static_cast<std::size_t>(state.range(0)));
  zorq::UnitPC1 cipher;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cipher.Crypt(Key, data).data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_DecipherTable(benchmark::State& state) {
  const std::string letters = zorq::UnitPC1().Crypt(Key, RandomText(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    zorq::DecipherResult plain = zorq::Decipher(Key, letters);
    benchmark::DoNotOptimize(std::get<std::string>(plain).data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * letters.size() / 2));
}

void BM_DecipherPlain(benchmark::State& state) {
  const std::string letters = zorq::UnitPC1().Crypt(Key, RandomText(static_cast<std::size_t>(state.range(0))));
  constexpr std::size_t Piece = 2 * (zorq::Pc1Stream::TableFrom - 1);
  std::string plain;
  plain.reserve(letters.size() / 2);
  for (auto _ : state) {
    plain.clear();
    zorq::Pc1Stream stream(Key);
    for (std::size_t at = 0; at < letters.size(); at += Piece) {
      const auto error = stream.Decipher(std::string_view(letters).substr(at, Piece), plain);
      benchmark::DoNotOptimize(error);
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * letters.size() / 2));
}

BENCHMARK(BM_Encipher)->Arg(16'500)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecipherTable)->Arg(16'500)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecipherPlain)->Arg(16'500)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
