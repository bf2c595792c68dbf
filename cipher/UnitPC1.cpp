#include "UnitPC1.h"

#include <algorithm>
#include <utility>

#include "Wipe.h"

namespace zorq {

namespace {

using State = Pc1Stream::State;

// Words are 16 bits, and sums and products keep their low 16 bits. They are worked out in
// 32 bits (16-bit operands would be promoted to int, where a product can overflow) and cut
// when they are stored.
constexpr std::uint32_t Bx = 0x4E35;
constexpr std::uint32_t Cx = 0x015A;

// Word k of the working key: key bytes 2k and 2k + 1, high byte first.
std::uint16_t KeyWord(const State& s, std::size_t k) {
  return static_cast<std::uint16_t>(s.cle[2 * k] << 8 | s.cle[2 * k + 1]);
}

// The published step "code" number k of a byte's key schedule, over its word x1a0[k] = w: it
// moves x1a2 and si on and returns the new x1a0[k]; res is that xor the new x1a2. The published
// step works this out through register exchanges:
//   x1a2' = (x1a2 + k) * 0x4E35 + w * 0x015A + si,  si' = w * 0x015A,  x1a0[k]' = w * 0x4E35 + 1
// (its two "if ax != 0" tests change nothing: the first guards a product that is zero anyway,
// the second always sees 0x015A).
std::uint16_t Code(std::uint16_t w, std::uint32_t k, std::uint16_t& x1a2, std::uint16_t& si) {
  x1a2 = static_cast<std::uint16_t>((x1a2 + k) * Bx + w * Cx + si);
  si = static_cast<std::uint16_t>(w * Cx);
  return static_cast<std::uint16_t>(w * Bx + 1);
}

// The published "assemble" over the working key in `s`, with the words that step k leaves: x1a2
// after it in x1a2After[k], and the xor of the eight x1a0[k]'. The keystream word inter is
// that xor the xor of the x1a2After[k], and the byte it gives is its high byte xor its low byte.
struct Assembled {
  std::uint16_t x1a2After[8];
  std::uint16_t x1a0Sum;
};

Assembled Assemble(const State& s, std::uint16_t& x1a2, std::uint16_t& si) {
  Assembled a{};
  std::uint16_t x1a0 = 0;
  for (std::uint32_t k = 0; k < 8; ++k) {
    const std::uint16_t w = k == 0 ? KeyWord(s, 0) : static_cast<std::uint16_t>(x1a0 ^ KeyWord(s, k));
    x1a0 = Code(w, k, x1a2, si);
    a.x1a2After[k] = x1a2;
    a.x1a0Sum ^= x1a0;
  }
  return a;
}

std::uint8_t Fold(std::uint16_t inter) { return static_cast<std::uint8_t>(inter >> 8 ^ inter); }

// The byte the keystream gives for the next byte of the text, moving x1a2 and si on.
std::uint8_t KeystreamByte(State& s) {
  const Assembled a = Assemble(s, s.x1a2, s.si);
  std::uint16_t inter = a.x1a0Sum;
  for (const std::uint16_t x : a.x1a2After) inter ^= x;
  return Fold(inter);
}

// A plain byte changes every byte of the working key by itself.
void MoveKeyOn(State& s, std::uint8_t plain) {
  for (std::uint8_t& k : s.cle) k ^= plain;
}

std::uint8_t EncipherByte(State& s, std::uint8_t plain) {
  const std::uint8_t cipher = plain ^ KeystreamByte(s);
  MoveKeyOn(s, plain);
  return cipher;
}

std::uint8_t DecipherByte(State& s, std::uint8_t cipher) {
  const std::uint8_t plain = cipher ^ KeystreamByte(s);
  MoveKeyOn(s, plain);
  return plain;
}

// Deciphers `size` (at least 1) cipher bytes in place, giving the bytes DecipherByte gives one
// by one without waiting on a key schedule for each. Over a text the working key is the key it
// started from with every byte xor q, q the xor of the plain bytes so far: there are only 256
// working keys, and the table holds what their key schedules give. Each step is
// x1a2' = x1a2 * 0x4E35 + (a word of the schedule, and for step 0 the si carried in), so with
// z = x1a2 * 0x4E35 + si as the byte before left them, step k leaves
//   x1a2After[k] = 0x4E35^k * z + d[k],
// d[k] the word it leaves when x1a2 and si come in as 0, and the next byte's z is
// 0x4E35^8 * z + e, e = d[7] * 0x4E35 + si after the byte. The products are ready before q is,
// so a byte waits for the one before only through a load, an add and the xors; DecipherByte
// waits for the key schedule's multiplies, one after the other. Steps k and k + 4 share a 64-bit
// word, k in the low half: z and the words are below 2^16, so (2^16 - 1)^2 + 2^16 - 1 < 2^32
// and nothing carries into the high half. The keystream byte is a fold of the xor of all the
// words, and a fold of a xor is the xor of the folds, so the x1a0 words' part is folded ahead.
struct Table {
  std::uint64_t d[4][256];  // d[k] | d[k + 4] << 32, by q
  std::uint16_t e[256];
  std::uint16_t si[256];
  std::uint8_t x1a0Fold[256];
};

// 0x4E35^k and 0x4E35^(k + 4) side by side, as the words d[k] | d[k + 4] << 32 are.
constexpr std::uint64_t PowerPair(std::size_t k) {
  std::uint64_t power = 1;
  for (std::size_t j = 0; j < k; ++j) power = power * Bx & 0xFFFF;
  std::uint64_t higher = power;
  for (std::size_t j = 0; j < 4; ++j) higher = higher * Bx & 0xFFFF;
  return power | higher << 32;
}
constexpr std::uint64_t Power8 = PowerPair(4) >> 32;

void DecipherWithTable(State& s, std::uint8_t* bytes, std::size_t size) {
  Table t;
  for (std::uint32_t q = 0; q < 256; ++q) {
    State key = s;
    MoveKeyOn(key, static_cast<std::uint8_t>(q));
    std::uint16_t x1a2 = 0, si = 0;
    const Assembled a = Assemble(key, x1a2, si);
    for (std::size_t k = 0; k < 4; ++k) t.d[k][q] = a.x1a2After[k] | std::uint64_t{a.x1a2After[k + 4]} << 32;
    t.e[q] = static_cast<std::uint16_t>(x1a2 * Bx + si);
    t.si[q] = si;
    t.x1a0Fold[q] = Fold(a.x1a0Sum);
    WipeBytes(&key, sizeof(key));
  }

  std::uint64_t z = (s.x1a2 * Bx + s.si) & 0xFFFF, lastZ = z;
  std::uint32_t q = 0, lastQ = 0;
  for (std::size_t n = 0; n < size; ++n) {
    const std::uint64_t x = ((z * PowerPair(0) + t.d[0][q]) ^ (z * PowerPair(1) + t.d[1][q])) ^
                            ((z * PowerPair(2) + t.d[2][q]) ^ (z * PowerPair(3) + t.d[3][q]));
    const std::uint32_t known = bytes[n] ^ t.x1a0Fold[q];
    // The fold of both halves of x: the high byte xor the low byte of each.
    const auto keystream = static_cast<std::uint32_t>((x ^ x >> 8) ^ (x >> 32 ^ x >> 40)) & 0xFF;
    bytes[n] = static_cast<std::uint8_t>(keystream ^ known);
    lastZ = z, lastQ = q;
    z = (Power8 * z + t.e[q]) & 0xFFFF;
    q = keystream ^ (q ^ known);
  }
  // x1a2 as the last step of the last byte left it (step 7, the high half of pair 3), and si.
  s.x1a2 = static_cast<std::uint16_t>((lastZ * PowerPair(3) + t.d[3][lastQ]) >> 32);
  s.si = t.si[lastQ];
  MoveKeyOn(s, static_cast<std::uint8_t>(q));
  WipeBytes(&t, sizeof(t));
}

}  // namespace

std::size_t FirstNonLetter(std::string_view text) {
  return static_cast<std::size_t>(
      std::find_if(text.begin(), text.end(), [](char c) { return c < 'a' || c > 'p'; }) - text.begin());
}

Pc1Stream::Pc1Stream(std::string_view key) {
  const std::size_t keyBytes = std::min(key.size(), KeyLength);
  for (std::size_t k = 0; k < keyBytes && key[k] != '\0'; ++k) state_.cle[k] = static_cast<std::uint8_t>(key[k]);
}

Pc1Stream::~Pc1Stream() { WipeBytes(&state_, sizeof(state_)); }

Pc1Stream::Pc1Stream(Pc1Stream&& other) noexcept : state_(other.state_) {
  WipeBytes(&other.state_, sizeof(other.state_));
}

Pc1Stream& Pc1Stream::operator=(Pc1Stream&& other) noexcept {
  if (this != &other) {
    state_ = other.state_;
    WipeBytes(&other.state_, sizeof(other.state_));
  }
  return *this;
}

// Each byte as two letters, "a" + its high half-byte and then "a" + its low one.
void Pc1Stream::Encipher(std::string_view plain, std::string& letters) {
  const std::size_t start = letters.size();
  letters.resize(start + 2 * plain.size());
  char* out = letters.data() + start;
  for (const char byte : plain) {
    const std::uint8_t cipher = EncipherByte(state_, static_cast<std::uint8_t>(byte));
    *out++ = static_cast<char>('a' + (cipher >> 4));
    *out++ = static_cast<char>('a' + (cipher & 0x0F));
  }
}

std::optional<DecipherError> Pc1Stream::Decipher(std::string_view letters, std::string& plain) {
  if (const std::size_t at = FirstNonLetter(letters); at != letters.size()) {
    return DecipherError{DecipherError::Kind::NotALetter, at};
  }
  if (letters.size() % 2 != 0) return DecipherError{DecipherError::Kind::OddCount, letters.size()};

  const std::size_t start = plain.size(), size = letters.size() / 2;
  ReserveWiping(plain, start + size);
  plain.resize(start + size);
  auto* bytes = reinterpret_cast<std::uint8_t*>(plain.data() + start);
  for (std::size_t n = 0; n < size; ++n) {
    bytes[n] = static_cast<std::uint8_t>((letters[2 * n] - 'a') << 4 | (letters[2 * n + 1] - 'a'));
  }
  if (size >= TableFrom) {
    DecipherWithTable(state_, bytes, size);
  } else {
    for (std::size_t n = 0; n < size; ++n) bytes[n] = DecipherByte(state_, bytes[n]);
  }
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
