// Throughput of the report cipher on a report of the old size limit and on 1 MiB, in both
// directions, against the limit that the generator's dependency chain sets on this machine.
//
// Enciphering: of a byte's eight generator steps only x1a2 and si are carried on (the x1a0
// words start again from the working key, which enciphering moves on by the plain byte, known
// in advance), and si only takes a word of the key schedule. With the step reassociated, one
// multiply and one add per step lie on the chain through x1a2: 8 × (multiply + add) a byte.
// Deciphering: the next byte's working key waits for the deciphered byte. But a plain byte
// changes the working key by the byte in both halves of its first word, so over a text there are
// only 256 working keys, q the xor of the plain bytes so far, and their schedules are looked up
// in a table worked out first. Then the x1a2 part of each step is a product of the carried word,
// ready before q, plus a word looked up by q; what is carried from byte to byte is q: a load
// (indexed by q), an add, two levels of xors over the four pairs of words, a shift, two xors
// that fold the halves and a byte-wide xor into the next q. So a load and 7 one-cycle operations
// a byte.
//
// The latencies are timed here, beside every measurement: chains of dependent adds, of dependent
// multiplies and of loads each indexed by the value the one before gave, as the deciphering
// table is read. An add takes one cycle, so the add chain also gives the clock.
//
// Beside deciphering, the bench also times its chain's own instructions alone, over a table of the
// same shape and with nothing else in the loop (no products of the carried word, no cipher bytes
// read or plain bytes written): what this CPU makes of the chain itself. Four loads by one
// freshly made index come back later than one load does, so this floor lies above the sum of
// the latencies.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "UnitPC1.h"
#include "DecipherSteps.h"

namespace {

std::string RandomText(std::size_t size) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(random));
  return text;
}

const std::string Key = "\xCF\xE0\xF0\xE0-Key#2026\xCE\xCA!";

// Keeps `x` in a register and makes the compiler forget what it holds, so that every operation
// of a chain is carried out, one after the other.
template <class Word>
inline void Opaque(Word& x) {
#if defined(__GNUC__)
  asm("" : "+r"(x));
#else
  benchmark::DoNotOptimize(x);
#endif
}

struct Latencies {
  double addSeconds = 0;  // one cycle
  double mulSeconds = 0;
  double loadSeconds = 0;
  double decipherChainSeconds = 0;  // a byte's chain alone, per byte
};

// A chain through 256 entries: each holds the index of the next, in an order that visits all.
const std::array<std::uint64_t, 256>& ChainTable() {
  static const std::array<std::uint64_t, 256> table = [] {
    std::array<std::uint64_t, 256> next{};
    for (std::uint64_t k = 0; k < 256; ++k) next[k] = (k * 97 + 13) % 256;
    return next;
  }();
  return table;
}

// Four tables of 256 words, as the deciphering table's four pairs of words.
using FourRows = std::array<std::array<std::uint64_t, 256>, 4>;

const FourRows& ChainRows() {
  static const FourRows rows = [] {
    std::mt19937_64 random(20261222);
    FourRows words{};
    for (auto& row : words) {
      for (std::uint64_t& word : row) word = random() & 0x0000FFFF0000FFFFu;
    }
    return words;
  }();
  return rows;
}

// `bytes` steps of deciphering's chain alone: the four words of the row an index picks, each
// added to a word ready beforehand, two levels of xors, the fold of the halves and the
// byte-wide xor into the next index; returns the seconds it took.
double TimeDecipherChain(int bytes, std::uint32_t start) {
  const FourRows& rows = ChainRows();
  std::uint64_t w0 = 0x1234, w1 = 0x5678'0000'9ABC, w2 = 0xDEF0, w3 = 0x0F1E'0000'2D3C;
  Opaque(w0), Opaque(w1), Opaque(w2), Opaque(w3);
  std::uint32_t index = start % 256;
  const auto begin = std::chrono::steady_clock::now();
  for (int k = 0; k < bytes; ++k) {
    std::uint64_t a = (w0 + rows[0][index]) ^ (w1 + rows[1][index]);
    std::uint64_t b = (w2 + rows[2][index]) ^ (w3 + rows[3][index]);
    Opaque(a), Opaque(b);  // two xors side by side, as deciphering has them
    index = zorq::XorLowByte(zorq::FoldHalves(a ^ b), index ^ 0x5A);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  benchmark::DoNotOptimize(index);
  return seconds;
}

Latencies TimeLatencies() {
  constexpr int Operations = 1 << 15;
  using Clock = std::chrono::steady_clock;
  std::uint32_t x = 1;
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < Operations; k += 4) {
    x += 0x4E35, Opaque(x), x += 0x4E35, Opaque(x), x += 0x4E35, Opaque(x), x += 0x4E35, Opaque(x);
  }
  const Clock::time_point added = Clock::now();
  for (int k = 0; k < Operations; k += 4) {
    x *= 0x4E35, Opaque(x), x *= 0x4E35, Opaque(x), x *= 0x4E35, Opaque(x), x *= 0x4E35, Opaque(x);
  }
  const Clock::time_point multiplied = Clock::now();
  const std::array<std::uint64_t, 256>& next = ChainTable();
  std::uint64_t at = x % 256;
  for (int k = 0; k < Operations; k += 4) at = next[next[next[next[at]]]];
  const Clock::time_point loaded = Clock::now();
  benchmark::DoNotOptimize(x);
  benchmark::DoNotOptimize(at);
  return {std::chrono::duration<double>(added - start).count() / Operations,
          std::chrono::duration<double>(multiplied - added).count() / Operations,
          std::chrono::duration<double>(loaded - multiplied).count() / Operations,
          TimeDecipherChain(Operations, static_cast<std::uint32_t>(at)) / Operations};
}

// What lies on the chain carried from byte to byte.
struct ChainPerByte {
  double multiplies = 0;
  double loads = 0;
  double oneCycle = 0;
};

// Runs `work` over `bytes` bytes per iteration, timing it alone, with the latencies timed
// between iterations, and reports the figures against the limit that `chain` sets.
template <class Work>
void AgainstTheLimit(benchmark::State& state, std::size_t bytes, ChainPerByte chain, Work work) {
  double workSeconds = 0;
  Latencies sum;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    workSeconds += seconds;
    const Latencies now = TimeLatencies();
    sum.addSeconds += now.addSeconds;
    sum.mulSeconds += now.mulSeconds;
    sum.loadSeconds += now.loadSeconds;
    sum.decipherChainSeconds += now.decipherChainSeconds;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double cycle = sum.addSeconds / iterations;
  const double multiply = sum.mulSeconds / iterations / cycle;  // in cycles
  const double load = sum.loadSeconds / iterations / cycle;
  const double limitCycles = chain.multiplies * multiply + chain.loads * load + chain.oneCycle;
  const double cyclesPerByte = workSeconds / iterations / static_cast<double>(bytes) / cycle;
  constexpr double MiB = 1024.0 * 1024.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["GHz"] = 1e-9 / cycle;
  state.counters["mul_cycles"] = multiply;
  if (chain.loads != 0) {
    state.counters["load_cycles"] = load;
    state.counters["chain_alone_cycles/B"] = sum.decipherChainSeconds / iterations / cycle;
  }
  state.counters["cycles/B"] = cyclesPerByte;
  state.counters["limit_cycles/B"] = limitCycles;
  state.counters["MiB/s"] = static_cast<double>(bytes) * iterations / workSeconds / MiB;
  state.counters["limit_MiB/s"] = 1.0 / (limitCycles * cycle) / MiB;
  state.counters["of_limit"] = limitCycles / cyclesPerByte;
}

void BM_Encipher(benchmark::State& state) {
  const std::string data = RandomText(static_cast<std::size_t>(state.range(0)));
  zorq::UnitPC1 cipher;
  AgainstTheLimit(state, data.size(), {.multiplies = 8, .oneCycle = 8}, [&] {
    benchmark::DoNotOptimize(cipher.Crypt(Key, data).data());
    benchmark::ClobberMemory();
  });
}

void BM_Decipher(benchmark::State& state) {
  const std::string letters = zorq::UnitPC1().Crypt(Key, RandomText(static_cast<std::size_t>(state.range(0))));
  AgainstTheLimit(state, letters.size() / 2, {.loads = 1, .oneCycle = 7}, [&] {
    zorq::DecipherResult plain = zorq::Decipher(Key, letters);
    benchmark::DoNotOptimize(std::get<std::string>(plain).data());
    benchmark::ClobberMemory();
  });
}

BENCHMARK(BM_Encipher)->Arg(16'500)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decipher)->Arg(16'500)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
