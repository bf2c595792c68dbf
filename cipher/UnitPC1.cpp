#include "UnitPC1.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "Wipe.h"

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
// byte, and with it the next working key, only at the end of the chain; there the path is the
// key schedule itself, seven steps, each a multiply and an xor as DecipherBytes holds the words,
// and what follows the last word.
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

// Deciphering, where the next byte's working key waits for each plain byte, holds every word in
// the high half of a 32-bit value over a known low half, so that the key schedule's add of one
// comes with its product: (w * 65,536 + 4) * 0x4E35 = ((w * 0x4E35 + 1) mod 65,536) * 65,536
// + 14,548, as 4 * 0x4E35 = 65,536 + 14,548. A step of the schedule is then a multiply and an
// xor (w' = x1a0' ^ key word), and the low halves stay known: 4 under a key word, 14,548 under
// x1a0', 0 under x1a2 and the keystream word.
//
// And as 0x015A = 2 * 173 with 173 odd, x1a2 is carried divided by 173 modulo 65,536:
//   y' = y * 0x4E35 + k * 0x4E35 / 173 + 2 * (key word before) + 2 * (this key word),
// with si the key word before step 0, and x1a2 = 173 * y. That leaves no multiply by 0x015A, y
// waits for the key words only through adds, and 173 * y goes into the keystream beside the path.
constexpr std::uint32_t KeyLow = 4;
constexpr std::uint32_t X1a0Low = (KeyLow * Bx) & 0xFFFF;
static_assert((KeyLow * Bx) >> 16 == 1, "the low half under a key word carries exactly one into x1a0'");

constexpr std::uint32_t Inverse(std::uint32_t odd) {
  std::uint32_t inverse = odd;  // right in the low 3 bits; each step doubles that
  for (int k = 0; k < 4; ++k) inverse *= 2 - odd * inverse;
  return inverse & 0xFFFF;
}
constexpr std::uint32_t Cx2 = Cx / 2;  // 173
constexpr std::uint32_t PerCx2 = Inverse(Cx2);
static_assert(Cx == 2 * Cx2 && (PerCx2 * Cx2 & 0xFFFF) == 1, "0x015A / 2 has an inverse modulo 65,536");

inline std::uint32_t High(std::uint32_t word) { return word << 16; }

// Places what is done with `word` after `done` in the code. The processor runs the oldest of
// the ready instructions first, so off the path an instruction is kept after the step of the
// path beside it, which then goes first. No instruction comes of it.
template <class Word>
inline void After(Word& word, std::uint32_t done) {
#if defined(__GNUC__)
  asm("" : "+r"(word) : "r"(done));
#else
  (void)word;
  (void)done;
#endif
}

// Each half of `v` with its two bytes swapped: two steps (byte swap, turn) where the compiler
// has a byte swap.
inline std::uint32_t SwapBytesOfHalves(std::uint32_t v) {
#if defined(__GNUC__)
  return std::rotl(__builtin_bswap32(v), 16);
#else
  return (v >> 8 & 0x00FF00FFu) | (v & 0x00FF00FFu) << 8;
#endif
}

// Deciphers the `size` cipher bytes at `bytes` in place, moving the state on.
void DecipherBytes(const std::array<std::uint32_t, 8>& relative, std::uint32_t& first, std::uint32_t& x1a2,
                   std::uint32_t& si, char* bytes, std::size_t size) {
  // Key word k is relative[k] ^ first; with first over 4, relKey[k] ^ first turns x1a0' (over
  // 14,548) into x1a0' ^ key word k over 4.
  std::array<std::uint32_t, 8> relKey;
  for (std::size_t k = 0; k < 8; ++k) relKey[k] = High(relative[k]) | X1a0Low;
  std::uint32_t key = High(first) | KeyLow;
  std::uint32_t y = High(x1a2) * PerCx2;
  std::uint32_t twoBefore = High(si) * PerCx2;  // 2 * the key word before step 0, over 0
  for (char* const end = bytes + size; bytes != end; ++bytes) {
    // The two key words in y' bring 2 * 4 each under it, taken back in the constant.
    std::uint32_t w = key;
    std::uint32_t x1a0 = w * Bx;
    y = y * Bx + ((twoBefore - 2 * KeyLow) + 2 * w);
    // The keystream word xor the cipher byte, over 0 (eight x1a0' over 14,548), taken in step
    // by step as its parts come.
    std::uint32_t inter = High(static_cast<std::uint8_t>(*bytes));
    // Of steps 1 to 6, one 64-bit product of y gives y * 0x4E35 (its low 32 bits) and 173 * y
    // (its top 16 bits: what is carried in from y * 0x4E35 stays below them), which leaves the
    // one multiplier more room for the key schedule's; the top 16 bits are taken out once.
    std::uint64_t fromY = 0;
    ZORQ_UNROLL_STEPS
    for (std::uint32_t k = 1; k < 8; ++k) {
      const std::uint32_t before = w;
      w = x1a0 ^ (key ^ relKey[k]);
      inter ^= x1a0;
      After(inter, w);
      x1a0 = w * Bx;
      // 64 bits wide, for the product below.
      std::uint64_t yBefore = y;
      After(yBefore, x1a0);
      std::uint32_t yBx;
      if (k < 7) {
        const std::uint64_t both = yBefore * (Bx | std::uint64_t{Cx2} << 32);
        fromY ^= both;
        yBx = static_cast<std::uint32_t>(both);
      } else {
        const auto y32 = static_cast<std::uint32_t>(yBefore);
        inter ^= High(static_cast<std::uint32_t>(fromY >> 48)) ^ Cx2 * y32;
        yBx = y32 * Bx;
      }
      // The part from the key word before apart (and after this step's product), so that one
      // add waits for this key word, and one for y * 0x4E35.
      std::uint32_t add = High(k * Bx * PerCx2) - 4 * KeyLow + 2 * before;
      After(add, x1a0);
      add += 2 * w;
      After(add, w);
      y = yBx + add;
    }
    twoBefore = 2 * w - 2 * KeyLow;
    // The plain byte is the low byte xor the high byte of inter, and the working key takes it
    // in both bytes of every word: key ^= inter ^ (inter with its bytes swapped). The last two
    // parts, x1a0' and then 173 * y, are taken in at the end, each swapped apart, so that the
    // last waits for the fewest steps.
    inter ^= x1a0;
    std::uint32_t last = Cx2 * y;
    std::uint32_t next = key ^ inter;
    After(next, last);
    next ^= last;
    std::uint32_t swapped = SwapBytesOfHalves(inter);
    After(swapped, next);
    next ^= swapped;
    std::uint32_t lastSwapped = SwapBytesOfHalves(last);
    After(lastSwapped, next);
    next ^= lastSwapped;
    *bytes = static_cast<char>((next ^ key) >> 16);
    key = next;
  }
  first = key >> 16;
  x1a2 = (Cx2 * y) >> 16;
  si = (Cx2 * twoBefore) >> 16;
  WipeBytes(relKey.data(), sizeof(relKey));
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
  DecipherBytes(words_.relative, words_.first, words_.x1a2, words_.si, out, letters.size() / 2);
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
