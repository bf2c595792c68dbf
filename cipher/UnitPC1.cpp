#include "UnitPC1.h"

#include <algorithm>
#include <bit>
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
// key schedule itself, seven steps of multiply, add and xor, and what follows the last word.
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

// The half-byte of a letter known to be "a" to "p".
inline std::uint32_t LetterValue(char letter) { return static_cast<unsigned char>(letter) - std::uint32_t{'a'}; }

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
  for (std::size_t k = 0; k < letters.size(); ++k) {
    if (HalfByte(letters[k]) < 0) return DecipherError{DecipherError::Kind::NotALetter, k};
  }
  if (letters.size() % 2 != 0) return DecipherError{DecipherError::Kind::OddCount, letters.size()};

  const std::size_t start = plain.size();
  ReserveWiping(plain, start + letters.size() / 2);
  plain.resize(start + letters.size() / 2);
  char* out = plain.data() + start;

  std::uint32_t first = words_.first, x1a2 = words_.x1a2, si = words_.si;
  for (const char* in = letters.data(); in != letters.data() + letters.size(); in += 2) {
    const std::uint32_t c = LetterValue(in[0]) << 4 | LetterValue(in[1]);
    // t has inter's high byte and inter's low byte xor the cipher byte; t xor t turned by
    // 8 bits holds their xor, the plain byte, in both halves, as the working key takes it in.
    const auto t = static_cast<std::uint16_t>(Chain(KeySchedule(words_.relative, first), x1a2, si, c));
    const std::uint32_t bothHalves = t ^ std::rotl(t, 8);
    first ^= bothHalves;
    *out++ = static_cast<char>(bothHalves & 0xFF);
  }

  words_.first = first & 0xFFFF;
  words_.x1a2 = x1a2 & 0xFFFF;
  words_.si = si & 0xFFFF;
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
