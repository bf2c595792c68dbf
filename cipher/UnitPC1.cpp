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
// the bracket is ready as soon as the working key is. Enciphering knows the next byte's working
// key once it has this plain byte, so it works out the next schedule beside this byte's chain;
// deciphering learns the plain byte only at the end of the chain.
//
// Words are held in 32 bits of which the low 16 count: the low bits of sums, products and
// xors depend only on the low bits of their operands, so a word is cut to 16 bits only where
// its high byte is read or it is turned.
constexpr std::uint32_t Bx = 0x4E35;  // the multiplier the published step loads into bx
constexpr std::uint32_t Cx = 0x015A;  // and the one it loads into cx

// What a byte's key schedule gives apart from x1a2: si after each step, and the xor of the
// eight x1a0 words after their steps.
struct Schedule {
  std::array<std::uint32_t, 8> si;
  std::uint32_t x1a0Sum;
};

inline Schedule KeySchedule(const std::array<std::uint32_t, 8>& key) {
  Schedule s;
  s.x1a0Sum = 0;
  std::uint32_t x1a0 = 0;  // so that step 0 takes key word 0 alone
  for (std::size_t k = 0; k < 8; ++k) {
    const std::uint32_t w = x1a0 ^ key[k];
    s.si[k] = w * Cx;
    x1a0 = w * Bx + 1;
    s.x1a0Sum ^= x1a0;
  }
  return s;
}

// The eight steps' chain through x1a2; returns the byte's keystream word inter.
inline std::uint32_t Chain(const Schedule& s, std::uint32_t& x1a2, std::uint32_t& si) {
  std::uint32_t inter = s.x1a0Sum;
  for (std::uint32_t k = 0; k < 8; ++k) {
    x1a2 = x1a2 * Bx + (k * Bx + si + s.si[k]);
    si = s.si[k];
    inter ^= x1a2;
  }
  return inter;
}

// Every byte of the working key takes in the plain byte, so every word takes it in twice over.
inline void TakeIn(std::array<std::uint32_t, 8>& key, std::uint32_t bothHalves) {
  for (std::uint32_t& word : key) word ^= bothHalves;
}

inline int HalfByte(char letter) {
  const int value = static_cast<unsigned char>(letter) - 'a';
  return value >= 0 && value < 16 ? value : -1;
}

}  // namespace

Pc1Stream::Pc1Stream(std::string_view key) {
  std::array<std::uint8_t, KeyLength> cle{};  // zero-padded
  const std::size_t keyBytes = std::min(key.size(), KeyLength);
  for (std::size_t k = 0; k < keyBytes && key[k] != '\0'; ++k) cle[k] = static_cast<std::uint8_t>(key[k]);
  for (std::size_t k = 0; k < words_.key.size(); ++k) {
    words_.key[k] = cle[2 * k] * 256u + cle[2 * k + 1];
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

// Both loops work on a local copy of the state, which stays in registers, and give it back at
// the end; the copy is wiped.
void Pc1Stream::Encipher(std::string_view plain, std::string& letters) {
  const std::size_t start = letters.size();
  letters.resize(start + 2 * plain.size());
  char* out = letters.data() + start;

  Words w = words_;
  Schedule next = KeySchedule(w.key);
  for (const char plainByte : plain) {
    const std::uint32_t byte = static_cast<std::uint8_t>(plainByte);
    const Schedule now = next;
    TakeIn(w.key, byte * 0x0101u);
    next = KeySchedule(w.key);  // ahead, for the next byte
    const std::uint32_t inter = Chain(now, w.x1a2, w.si);
    const std::uint32_t c = (byte ^ inter ^ (inter >> 8)) & 0xFF;
    *out++ = static_cast<char>('a' + (c >> 4));
    *out++ = static_cast<char>('a' + (c & 0x0F));
  }

  words_ = w;
  WipeBytes(&w, sizeof(w));
  WipeBytes(&next, sizeof(next));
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

  Words w = words_;
  for (const char* in = letters.data(); in != letters.data() + letters.size(); in += 2) {
    const std::uint32_t c = static_cast<std::uint32_t>(HalfByte(in[0]) << 4 | HalfByte(in[1]));
    const std::uint32_t inter = Chain(KeySchedule(w.key), w.x1a2, w.si);
    // t has inter's high byte and inter's low byte xor the cipher byte; t xor t turned by
    // 8 bits holds their xor, the plain byte, in both halves, as the working key takes it in.
    const auto t = static_cast<std::uint16_t>(inter ^ c);
    const std::uint32_t bothHalves = t ^ std::rotl(t, 8);
    TakeIn(w.key, bothHalves);
    *out++ = static_cast<char>(bothHalves & 0xFF);
  }

  words_ = w;
  WipeBytes(&w, sizeof(w));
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
