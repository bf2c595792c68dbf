#include "UnitPC1.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Wipe.h"
#include "DecipherSteps.h"

namespace zorq {

namespace {

// The generator. The published step k (0 to 7) of a byte's key schedule, over 16-bit words
// modulo 65,536 and with w = x1a0[k], comes down to
//   x1a2'    = (x1a2 + k) * 0x4E35 + w * 0x015A + si
//   si'      = w * 0x015A
//   x1a0[k]' = w * 0x4E35 + 1,   res = x1a0[k]' ^ x1a2'
// (its two "if ax != 0" tests change nothing: the first guards a product with zero, the second
// always sees 0x015A). w is key word 0 at step 0 and x1a0[k-1]' ^ key word k after it, and the
// byte's keystream word inter is the xor of the eight res. So w, si' and x1a0' come from the
// working key alone (KeySchedule), and only x1a2 and si are carried from byte to byte. Chain
// then works out x1a2 as
//   x1a2' = x1a2 * 0x4E35 + (k * 0x4E35 + si + w * 0x015A),
// the same sum in another order (addition and multiplication modulo 65,536 are associative and
// distributive), so that one multiply and one add lie on the path carried through x1a2, and
// the bracket is ready as soon as the working key is. Enciphering knows every byte's working
// key in advance, from the plain bytes before it, so it works out the schedules of the next
// eight bytes side by side while the chains of these eight run. Deciphering learns the plain
// byte, and with it the next working key, only at the end of the chain; it looks the schedules
// up in a table of the 256 working keys a text can reach (DecipherBytes).
//
// A scalar word is held in 32 bits of which the low 16 count: the low bits of sums, products
// and xors depend only on the low bits of their operands, so a word is cut to 16 bits only
// where its high byte is read or it is turned.
constexpr std::uint32_t Bx = 0x4E35;  // the multiplier the published step loads into bx
constexpr std::uint32_t Cx = 0x015A;  // and the one it loads into cx

// Unrolled, so that every index is a constant and the words stay in registers.
#if defined(__GNUC__)
#define ZORQ_UNROLL_STEPS _Pragma("GCC unroll 8")
#else
#define ZORQ_UNROLL_STEPS
#endif

// `value` as a Word: the word itself, or the same word in every lane of EightWords (below).
template <class Word>
Word Spread(std::uint32_t value);

template <>
std::uint32_t Spread<std::uint32_t>(std::uint32_t value) {
  return value;
}

// What a byte's key schedule gives apart from x1a2: the bracket each step adds to x1a2 * 0x4E35
// (for step 0 without the si carried in from the byte before), si after the last step, and the
// xor of the eight x1a0 words after their steps.
template <class Word>
struct ScheduleOf {
  std::array<Word, 8> add;
  Word si;
  Word x1a0Sum;
};
using Schedule = ScheduleOf<std::uint32_t>;

// The schedule for the working key with the first word `first` and the others `relative` to it
// (see Pc1Stream::Words).
template <class Word>
inline ScheduleOf<Word> KeySchedule(const std::array<Word, 8>& relative, Word first) {
  ScheduleOf<Word> s{};
  Word w = first;  // step 0 takes key word 0 alone
  Word x1a0{};
  Word si{};  // si from the step before; Chain adds the one carried in
  ZORQ_UNROLL_STEPS
  for (std::uint32_t k = 0; k < 8; ++k) {
    if (k > 0) w = x1a0 ^ relative[k] ^ first;
    x1a0 = w * Spread<Word>(Bx) + Spread<Word>(1);
    const Word wCx = w * Spread<Word>(Cx);
    s.add[k] = Spread<Word>(k * Bx) + si + wCx;
    si = wCx;
    s.x1a0Sum ^= x1a0;
  }
  s.si = si;
  return s;
}

// The eight steps' chain through x1a2; returns the byte's keystream word inter xor `byte`,
// whose low byte xor its high byte is the byte that leaves: the cipher byte for a plain byte, or
// the plain byte for a cipher byte.
inline std::uint32_t Chain(const Schedule& s, std::uint32_t& x1a2, std::uint32_t& si, std::uint32_t byte) {
  std::uint32_t inter = byte ^ s.x1a0Sum;
  x1a2 = x1a2 * Bx + (si + s.add[0]);
  inter ^= x1a2;
  ZORQ_UNROLL_STEPS
  for (std::size_t k = 1; k < 8; ++k) {
    x1a2 = x1a2 * Bx + s.add[k];
    inter ^= x1a2;
  }
  si = s.si;
  return inter;
}

inline std::uint32_t Halves(std::uint32_t word) { return (word ^ (word >> 8)) & 0xFF; }

inline void WriteLetters(std::uint32_t cipherByte, char*& out) {
  *out++ = static_cast<char>('a' + (cipherByte >> 4));
  *out++ = static_cast<char>('a' + (cipherByte & 0x0F));
}

#if defined(__GNUC__)
// Eight words side by side, the same word for eight bytes in a row: the compiler's vector of
// 16-bit lanes, whose operators work lane by lane and wrap modulo 65,536 like the words.
using EightWords = std::uint16_t __attribute__((vector_size(16)));

template <>
EightWords Spread<EightWords>(std::uint32_t value) {
  return EightWords{} + static_cast<std::uint16_t>(value);
}

// The first key word before each of the eight bytes at `bytes`; moves `first` on past them.
inline EightWords FirstWords(const char* bytes, std::uint32_t& first) {
  EightWords lanes;
  for (int j = 0; j < 8; ++j) {
    lanes[j] = static_cast<std::uint16_t>(first);
    first ^= static_cast<std::uint8_t>(bytes[j]) * 0x0101u;
  }
  return lanes;
}

inline Schedule Lane(const ScheduleOf<EightWords>& s, int j) {
  Schedule lane;
  ZORQ_UNROLL_STEPS
  for (std::size_t k = 0; k < 8; ++k) lane.add[k] = s.add[k][j];
  lane.si = s.si[j];
  lane.x1a0Sum = s.x1a0Sum[j];
  return lane;
}

// Enciphers the bytes of `plain` eight at a time, as far as whole blocks of eight go, and
// returns how many it took.
std::size_t EncipherBlocks(std::string_view plain, const std::array<std::uint32_t, 8>& relative, std::uint32_t& first,
                           std::uint32_t& x1a2, std::uint32_t& si, char*& out) {
  const std::size_t blocks = plain.size() / 8;
  if (blocks == 0) return 0;
  std::array<EightWords, 8> relatives;
  for (std::size_t k = 0; k < 8; ++k) relatives[k] = Spread<EightWords>(relative[k]);
  ScheduleOf<EightWords> ahead = KeySchedule(relatives, FirstWords(plain.data(), first));
  for (std::size_t b = 0; b < blocks; ++b) {
    const ScheduleOf<EightWords> now = ahead;
    if (b + 1 < blocks) ahead = KeySchedule(relatives, FirstWords(plain.data() + 8 * (b + 1), first));
    for (int j = 0; j < 8; ++j) {
      WriteLetters(Halves(Chain(Lane(now, j), x1a2, si, static_cast<std::uint8_t>(plain[8 * b + j]))), out);
    }
  }
  WipeBytes(&ahead, sizeof(ahead));
  WipeBytes(&relatives, sizeof(relatives));
  return 8 * blocks;
}
#endif

inline int HalfByte(char letter) {
  const int value = static_cast<unsigned char>(letter) - 'a';
  return value >= 0 && value < 16 ? value : -1;
}

// Whether every character of `letters` is "a" to "p", eight at a time: adding 0x1F to each byte
// of a word takes "a" to "p" (0x61 to 0x70) to 0x80 to 0x8F, the only bytes whose high half is
// then 8. A byte from 0xE1 up carries into the one above it, and is itself left with a high
// half of 0 or 1, so a word with any other byte in it is found out.
inline bool AllLetters(std::string_view letters) {
  constexpr std::uint64_t Bytes = 0x0101010101010101u;
  std::uint64_t wrong = 0;
  std::size_t k = 0;
  for (; k + 8 <= letters.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, letters.data() + k, sizeof(word));
    wrong |= ((word + 0x1F * Bytes) & 0xF0 * Bytes) ^ 0x80 * Bytes;
  }
  for (; k < letters.size(); ++k) wrong |= static_cast<std::uint64_t>(HalfByte(letters[k]) < 0);
  return wrong == 0;
}

// The half-byte of a letter known to be "a" to "p".
inline std::uint32_t LetterValue(char letter) { return static_cast<unsigned char>(letter) - std::uint32_t{'a'}; }

// The bytes of `letters`, known to be "a" to "p", eight letters at a time into four bytes at
// `out`, as far as whole words of eight go on a little-endian machine (none on another);
// returns how many bytes it wrote.
inline std::size_t CipherBytes(std::string_view letters, char* out) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  constexpr std::uint64_t Bytes = 0x0101010101010101u;
  std::size_t k = 0;
  for (; 8 * k + 8 <= letters.size(); ++k) {
    std::uint64_t word;
    std::memcpy(&word, letters.data() + 8 * k, sizeof(word));
    word -= 'a' * Bytes;  // a half-byte in each byte, the first letter of each pair lowest
    // Each pair of bytes as the byte (first << 4 | second) with a zero byte above it, then the
    // four bytes side by side.
    const std::uint64_t pairs = (word << 4 | word >> 8) & 0x00FF00FF00FF00FFu;
    const std::uint64_t joined = pairs | pairs >> 8;
    const auto four = static_cast<std::uint32_t>((joined & 0xFFFF) | (joined >> 16 & 0xFFFF0000u));
    std::memcpy(out + 4 * k, &four, sizeof(four));
  }
  return 4 * k;
}

// Deciphering learns each plain byte, and with it the next byte's working key, only at the end
// of the byte's chain. But a plain byte changes the first key word by the byte in both halves,
// so over a text the first word is the one it started from xor q * 0x0101, q the xor of the
// plain bytes so far: there are only 256 working keys, and their schedules are worked out once,
// into a table indexed by q. With z = x1a2 * 0x4E35 + si from the byte before, x1a2 after step k
// of a byte is
//   x[k] = 0x4E35^k * z + d[k],   d[0] = add[0],  d[k] = d[k-1] * 0x4E35 + add[k],
// and the next byte's z is 0x4E35^8 * z + e, e = d[7] * 0x4E35 + si'. The keystream word is the
// xor of the eight x[k] and of the x1a0 words; the plain byte is its low byte xor its high byte
// xor the cipher byte. z waits for the byte before only through a load of e, an add and a
// multiply, so its products 0x4E35^k * z are ready before q is, and the path from q to the next
// q is a load of d[k], an add, the xors and the fold of the halves.
//
// Two words go to a 64-bit value, k in the low 32 bits and k + 4 in the high 32 bits (z and the
// multipliers are below 65,536): the low product, with a table word below 65,536 added, stays
// below 2^32, as (2^16 - 1)^2 + 2^16 - 1 < 2^32, so nothing is carried into the high word. The
// low 16 bits of each half are the words, and the fold takes bytes 0, 1, 4 and 5.
//
// 0x4E35^k modulo 65,536 for k = 0 to 8.
constexpr std::array<std::uint32_t, 9> PowersOfBx = [] {
  std::array<std::uint32_t, 9> powers{};
  std::uint32_t power = 1;
  for (std::uint32_t& p : powers) p = power, power = power * Bx & 0xFFFF;
  return powers;
}();

// 0x4E35^k | 0x4E35^(k+4) << 32, the multiplier of a pair of words.
constexpr std::uint64_t PairOfPowers(std::size_t k) { return PowersOfBx[k] | std::uint64_t{PowersOfBx[k + 4]} << 32; }

// Fewer bytes than this decipher faster one by one than with the table worked out first.
constexpr std::size_t TableFrom = 512;

struct DecipherTable {
  std::array<std::array<std::uint64_t, 256>, 4> d;  // d[k] | d[k + 4] << 32
  // e | (the low byte xor the high byte of the xor of the eight x1a0 words) << 32
  std::array<std::uint64_t, 256> eAndX1a0;
};

// What a row of the table holds, for the working key with the first word `first` and the others
// `relative` to it (or for several side by side): d, e and the fold of the x1a0 words.
template <class Word>
struct RowWords {
  std::array<Word, 8> d;
  Word e;
  Word x1a0Halves;
};

template <class Word>
RowWords<Word> RowOf(const std::array<Word, 8>& relative, Word first) {
  const ScheduleOf<Word> s = KeySchedule(relative, first);
  RowWords<Word> row;
  row.d[0] = s.add[0];
  for (std::size_t k = 1; k < 8; ++k) row.d[k] = row.d[k - 1] * Spread<Word>(Bx) + s.add[k];
  row.e = row.d[7] * Spread<Word>(Bx) + s.si;
  row.x1a0Halves = s.x1a0Sum ^ s.x1a0Sum >> 8;
  return row;
}

// Writes into `table` the rows of the 256 working keys whose first word is `first` xor q * 0x0101
// and the others `relative` to it.
#if defined(__GNUC__)
// Eight rows at a time, their words side by side, and the rows put together from the lanes two
// at a time: a pair of rows is the 16-bit lanes (low word, 0, high word, 0) of one row and then
// of the next.
template <std::uint16_t First>
inline void StoreTwoRowsAt(std::uint64_t* rows, EightWords low, EightWords high) {
  using Lanes = EightWords;
  constexpr std::uint16_t J = First, K = First + 1;
  const Lanes picked = __builtin_shufflevector(low, high, J, J, J + 8, J, K, K, K + 8, K);
  const Lanes rowPair = picked & Lanes{0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0};
  std::memcpy(rows, &rowPair, sizeof(rowPair));
}

void FillTable(DecipherTable& table, const std::array<std::uint32_t, 8>& relative, std::uint32_t first) {
  std::array<EightWords, 8> relatives;
  for (std::size_t k = 0; k < 8; ++k) relatives[k] = Spread<EightWords>(relative[k]);
  const EightWords lanes{0, 1, 2, 3, 4, 5, 6, 7};
  for (std::uint32_t q0 = 0; q0 < 256; q0 += 8) {
    const EightWords q = lanes + static_cast<std::uint16_t>(q0);
    RowWords<EightWords> rows = RowOf(relatives, Spread<EightWords>(first) ^ (q | q << 8));
    const EightWords x1a0Halves = rows.x1a0Halves & 0xFF;
    const auto storeRows = [&](auto lane) {
      constexpr std::uint16_t j = decltype(lane)::value;
      for (std::size_t k = 0; k < 4; ++k) StoreTwoRowsAt<j>(&table.d[k][q0 + j], rows.d[k], rows.d[k + 4]);
      StoreTwoRowsAt<j>(&table.eAndX1a0[q0 + j], rows.e, x1a0Halves);
    };
    storeRows(std::integral_constant<std::uint16_t, 0>{});
    storeRows(std::integral_constant<std::uint16_t, 2>{});
    storeRows(std::integral_constant<std::uint16_t, 4>{});
    storeRows(std::integral_constant<std::uint16_t, 6>{});
    WipeBytes(&rows, sizeof(rows));
  }
  WipeBytes(&relatives, sizeof(relatives));
}
#else
void FillTable(DecipherTable& table, const std::array<std::uint32_t, 8>& relative, std::uint32_t first) {
  for (std::uint32_t q = 0; q < 256; ++q) {
    RowWords<std::uint32_t> row = RowOf(relative, first ^ q * 0x0101u);
    for (std::size_t k = 0; k < 4; ++k) table.d[k][q] = (row.d[k] & 0xFFFF) | std::uint64_t{row.d[k + 4] & 0xFFFF} << 32;
    table.eAndX1a0[q] = (row.e & 0xFFFF) | std::uint64_t{row.x1a0Halves & 0xFF} << 32;
    WipeBytes(&row, sizeof(row));
  }
}
#endif

// Deciphers the `size` cipher bytes at `bytes` in place, moving the state on (the words' low 16
// bits).
void DecipherBytes(const std::array<std::uint32_t, 8>& relative, std::uint32_t& first, std::uint32_t& x1a2,
                   std::uint32_t& si, char* bytes, std::size_t size) {
  if (size < TableFrom) {
    for (std::size_t n = 0; n < size; ++n) {
      const std::uint32_t plain = Halves(Chain(KeySchedule(relative, first), x1a2, si, static_cast<std::uint8_t>(bytes[n])));
      bytes[n] = static_cast<char>(plain);
      first ^= plain * 0x0101u;
    }
    return;
  }
  DecipherTable table;
  FillTable(table, relative, first);
  std::uint64_t z = (x1a2 * Bx + si) & 0xFFFF;
  std::uint32_t q = 0;
  std::uint64_t x37 = 0;  // x[3] | x[7] << 32 of the byte last deciphered
  for (std::size_t n = 0; n < size; ++n) {
    x37 = z * PairOfPowers(3) + table.d[3][q];
    std::uint64_t x01 = (z * PairOfPowers(0) + table.d[0][q]) ^ (z * PairOfPowers(1) + table.d[1][q]);
    std::uint64_t x23 = (z * PairOfPowers(2) + table.d[2][q]) ^ x37;
    Keep(x01);  // two xors side by side, not three in a row
    Keep(x23);
    const std::uint64_t eAndX1a0 = table.eAndX1a0[q];
    z = (z * PowersOfBx[8] + eAndX1a0) & 0xFFFF;
    // The fold of the x1a0 words and the cipher byte, bits 0 to 7 only: the plain byte with the
    // fold of the x[k], and with q as well the next q.
    const auto byteAndX1a0 = static_cast<std::uint32_t>((eAndX1a0 >> 32) ^ static_cast<std::uint8_t>(bytes[n]));
    const std::uint32_t halves = FoldHalves(x01 ^ x23);
    bytes[n] = static_cast<char>(halves ^ byteAndX1a0);
    q = XorLowByte(halves, q ^ byteAndX1a0);
  }
  // The state after the last byte: x1a2 after its last step, and si from its key schedule.
  const std::uint32_t qLast = static_cast<std::uint8_t>(q ^ bytes[size - 1]);
  x1a2 = static_cast<std::uint32_t>(x37 >> 32);
  si = static_cast<std::uint32_t>(table.eAndX1a0[qLast]) - static_cast<std::uint32_t>(table.d[3][qLast] >> 32) * Bx;
  first ^= q * 0x0101u;
  WipeBytes(&table, sizeof(table));
}

}  // namespace

Pc1Stream::Pc1Stream(std::string_view key) {
  std::array<std::uint8_t, KeyLength> cle{};  // zero-padded
  const std::size_t keyBytes = std::min(key.size(), KeyLength);
  for (std::size_t k = 0; k < keyBytes && key[k] != '\0'; ++k) cle[k] = static_cast<std::uint8_t>(key[k]);
  words_.first = cle[0] * 256u + cle[1];
  for (std::size_t k = 1; k < words_.relative.size(); ++k) {
    words_.relative[k] = (cle[2 * k] * 256u + cle[2 * k + 1]) ^ words_.first;
  }
  WipeBytes(cle.data(), cle.size());
}

Pc1Stream::~Pc1Stream() { WipeBytes(&words_, sizeof(words_)); }

Pc1Stream::Pc1Stream(Pc1Stream&& other) noexcept : words_(other.words_) {
  WipeBytes(&other.words_, sizeof(other.words_));
}

Pc1Stream& Pc1Stream::operator=(Pc1Stream&& other) noexcept {
  if (this != &other) {
    words_ = other.words_;
    WipeBytes(&other.words_, sizeof(other.words_));
  }
  return *this;
}

// Both directions work on local copies of the carried words, which stay in registers (their
// addresses are never taken), and give them back at the end.
void Pc1Stream::Encipher(std::string_view plain, std::string& letters) {
  const std::size_t start = letters.size();
  letters.resize(start + 2 * plain.size());
  char* out = letters.data() + start;

  std::uint32_t first = words_.first, x1a2 = words_.x1a2, si = words_.si;
  std::size_t n = 0;
#if defined(__GNUC__)
  n = EncipherBlocks(plain, words_.relative, first, x1a2, si, out);
#endif
  for (; n < plain.size(); ++n) {
    const std::uint32_t byte = static_cast<std::uint8_t>(plain[n]);
    WriteLetters(Halves(Chain(KeySchedule(words_.relative, first), x1a2, si, byte)), out);
    first ^= byte * 0x0101u;
  }

  KeepWords(first, x1a2, si);
}

void Pc1Stream::KeepWords(std::uint32_t first, std::uint32_t x1a2, std::uint32_t si) {
  words_.first = first & 0xFFFF;
  words_.x1a2 = x1a2 & 0xFFFF;
  words_.si = si & 0xFFFF;
}

std::optional<DecipherError> Pc1Stream::Decipher(std::string_view letters, std::string& plain) {
  if (!AllLetters(letters)) {
    for (std::size_t k = 0;; ++k) {
      if (HalfByte(letters[k]) < 0) return DecipherError{DecipherError::Kind::NotALetter, k};
    }
  }
  if (letters.size() % 2 != 0) return DecipherError{DecipherError::Kind::OddCount, letters.size()};

  const std::size_t start = plain.size();
  ReserveWiping(plain, start + letters.size() / 2);
  plain.resize(start + letters.size() / 2);
  char* out = plain.data() + start;
  // The cipher bytes first, in the place of the plain bytes that replace them one by one: work
  // with no chain through it, done apart from the generator's.
  const std::size_t n = CipherBytes(letters, out);
  for (std::size_t k = n; k < letters.size() / 2; ++k) {
    out[k] = static_cast<char>(LetterValue(letters[2 * k]) << 4 | LetterValue(letters[2 * k + 1]));
  }
  std::uint32_t first = words_.first, x1a2 = words_.x1a2, si = words_.si;
  DecipherBytes(words_.relative, first, x1a2, si, out, letters.size() / 2);
  KeepWords(first, x1a2, si);
  return std::nullopt;
}

const std::string& UnitPC1::Crypt(std::string_view key, std::string_view data) {
  cryptBuffer_.clear();
  Pc1Stream(key).Encipher(data, cryptBuffer_);
  return cryptBuffer_;
}

DecipherResult Decipher(std::string_view key, std::string_view letters) {
  std::string plain;
  if (const std::optional<DecipherError> error = Pc1Stream(key).Decipher(letters, plain)) return *error;
  return DecipherResult(std::move(plain));
}

}  // namespace zorq
