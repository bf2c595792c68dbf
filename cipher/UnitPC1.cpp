#include "UnitPC1.h"

#include <algorithm>
#include <array>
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
// by one, about four times as fast. Over a text the working key is the key it started from with
// every byte xor q, q the xor of the plain bytes so far: there are only 256 working keys, and the
// table holds what their key schedules give. Each step is x1a2' = x1a2 * 0x4E35 + (a word of the
// schedule, and for step 0 the si carried in), so with z = x1a2 * 0x4E35 + si as the byte before
// left them, step k leaves
//   x1a2After[k] = 0x4E35^k * z + d[k],
// d[k] the word it leaves when x1a2 and si come in as 0, and the next byte's z is
// 0x4E35^8 * z + e, e = d[7] * 0x4E35 + si after the byte. The products are ready before q is,
// so a byte waits for the one before through a load, an add and the xors, where DecipherByte
// waits for the key schedule's multiplies, one after the other.
struct Row {
  std::uint32_t d[8];  // 16-bit words held in 32 bits, which the sums need no widening for
  std::uint16_t e;
  std::uint16_t x1a0Sum;
  std::uint16_t si;
};

// 0x4E35^k for k = 0 to 8, cut to 16 bits.
constexpr std::array<std::uint32_t, 9> Powers = [] {
  std::array<std::uint32_t, 9> power{1};
  for (std::size_t k = 1; k < power.size(); ++k) power[k] = power[k - 1] * Bx & 0xFFFF;
  return power;
}();

void DecipherWithTable(State& s, std::uint8_t* bytes, std::size_t size) {
  Row table[256];
  for (std::uint32_t q = 0; q < 256; ++q) {
    State key = s;
    MoveKeyOn(key, static_cast<std::uint8_t>(q));
    std::uint16_t x1a2 = 0, si = 0;
    const Assembled a = Assemble(key, x1a2, si);
    std::copy(std::begin(a.x1a2After), std::end(a.x1a2After), table[q].d);
    table[q].e = static_cast<std::uint16_t>(x1a2 * Bx + si);
    table[q].x1a0Sum = a.x1a0Sum;
    table[q].si = si;
    WipeBytes(&key, sizeof(key));
  }

  std::uint32_t z = (s.x1a2 * Bx + s.si) & 0xFFFF, lastZ = z;
  std::uint8_t q = 0, lastQ = 0;
  for (std::size_t n = 0; n < size; ++n) {
    const Row& row = table[q];
    std::uint32_t x[8];
    for (std::size_t k = 0; k < 8; ++k) x[k] = Powers[k] * z + row.d[k];
    // A tree of xors, not a row of them: the eight words are ready at once.
    const std::uint32_t inter = ((x[0] ^ x[1]) ^ (x[2] ^ x[3])) ^ ((x[4] ^ x[5]) ^ (x[6] ^ x[7])) ^ row.x1a0Sum;
    const std::uint8_t plain = bytes[n] ^ Fold(static_cast<std::uint16_t>(inter));
    bytes[n] = plain;
    lastZ = z, lastQ = q;
    z = (Powers[8] * z + row.e) & 0xFFFF;
    q ^= plain;
  }
  // x1a2 as the last byte's last step left it, and si.
  s.x1a2 = static_cast<std::uint16_t>(Powers[7] * lastZ + table[lastQ].d[7]);
  s.si = table[lastQ].si;
  MoveKeyOn(s, q);
  WipeBytes(table, sizeof(table));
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
