#include "UnitPC1.h"

#include <algorithm>
#include <utility>

#include "Wipe.h"

namespace zorq {

namespace {

inline std::uint16_t Mul(std::uint16_t a, std::uint16_t b) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) * b);
}

inline void Exchange(Pc1State& s, std::uint16_t& a, std::uint16_t& b) {
  s.tmp = a;
  a = b;
  b = s.tmp;
}

inline std::uint16_t KeyWord(const Pc1State& s, std::size_t k) {
  return static_cast<std::uint16_t>(s.cle[2 * k] * 256u + s.cle[2 * k + 1]);
}

// The steps in the order of the published algorithm; defined here so that Crypt's loop over
// a local copy of the state keeps every word in a register.
inline void CodeStep(Pc1State& s) {
  s.dx = static_cast<std::uint16_t>(s.x1a2 + s.i);
  s.ax = s.x1a0[s.i];
  s.cx = 0x015A;
  s.bx = 0x4E35;
  Exchange(s, s.ax, s.si);
  Exchange(s, s.ax, s.dx);
  if (s.ax != 0) s.ax = Mul(s.ax, s.bx);
  Exchange(s, s.ax, s.cx);
  if (s.ax != 0) {
    s.ax = Mul(s.ax, s.si);
    s.cx = static_cast<std::uint16_t>(s.ax + s.cx);
  }
  Exchange(s, s.ax, s.si);
  s.ax = Mul(s.ax, s.bx);
  s.dx = static_cast<std::uint16_t>(s.cx + s.dx);
  s.ax = static_cast<std::uint16_t>(s.ax + 1);
  s.x1a2 = s.dx;
  s.x1a0[s.i] = s.ax;
  s.res = static_cast<std::uint16_t>(s.ax ^ s.dx);
  s.i = static_cast<std::uint16_t>(s.i + 1);
}

inline void AssembleStep(Pc1State& s) {
  s.x1a0[0] = KeyWord(s, 0);
  CodeStep(s);
  s.inter = s.res;
  // Unrolled, so that every x1a0 index and i is a constant and the words stay in registers.
#if defined(__GNUC__)
#pragma GCC unroll 8
#endif
  for (std::size_t k = 1; k < 8; ++k) {
    s.x1a0[k] = static_cast<std::uint16_t>(s.x1a0[k - 1] ^ KeyWord(s, k));
    CodeStep(s);
    s.inter = static_cast<std::uint16_t>(s.inter ^ s.res);
  }
  s.i = 0;
}

// A fresh state over `key`: at most its first 16 bytes, up to a zero byte, padded with zeros.
Pc1State KeyedState(std::string_view key) {
  Pc1State s;  // all words zero: si, x1a2 and i start afresh, cle is zero-padded
  const std::size_t keyBytes = std::min(key.size(), UnitPC1::KeyLength);
  for (std::size_t k = 0; k < keyBytes && key[k] != '\0'; ++k) {
    s.cle[k] = static_cast<std::uint8_t>(key[k]);
  }
  return s;
}

inline int HalfByte(char letter) {
  const int value = static_cast<unsigned char>(letter) - 'a';
  return value >= 0 && value < 16 ? value : -1;
}

}  // namespace

const std::string& UnitPC1::Crypt(std::string_view key, std::string_view data) {
  Pc1State s = KeyedState(key);

  cryptBuffer_.resize(2 * data.size());
  char* out = cryptBuffer_.data();
  for (const char byte : data) {
    std::uint8_t c = static_cast<std::uint8_t>(byte);
    AssembleStep(s);
    s.cfc = static_cast<std::uint16_t>(s.inter >> 8);
    s.cfd = static_cast<std::uint16_t>(s.inter & 0xFF);
    for (std::uint8_t& k : s.cle) k ^= c;
    c = static_cast<std::uint8_t>(c ^ (s.cfc ^ s.cfd));
    *out++ = static_cast<char>('a' + (c >> 4));
    *out++ = static_cast<char>('a' + (c & 0x0F));
  }

  // The working key and the keystream words would give the key away; none of them outlives
  // the call, here or in the object.
  WipeBytes(&s, sizeof(s));
  WipeBytes(static_cast<Pc1State*>(this), sizeof(Pc1State));
  return cryptBuffer_;
}

DecipherResult Decipher(std::string_view key, std::string_view letters) {
  for (std::size_t k = 0; k < letters.size(); ++k) {
    if (HalfByte(letters[k]) < 0) return DecipherError{DecipherError::Kind::NotALetter, k};
  }
  if (letters.size() % 2 != 0) return DecipherError{DecipherError::Kind::OddCount, letters.size()};

  Pc1State s = KeyedState(key);
  std::string plain(letters.size() / 2, '\0');
  const char* in = letters.data();
  for (char& byte : plain) {
    std::uint8_t c = static_cast<std::uint8_t>((HalfByte(in[0]) << 4) | HalfByte(in[1]));
    in += 2;
    AssembleStep(s);
    s.cfc = static_cast<std::uint16_t>(s.inter >> 8);
    s.cfd = static_cast<std::uint16_t>(s.inter & 0xFF);
    // The working key moves on by the plain byte, so that byte comes first.
    c = static_cast<std::uint8_t>(c ^ (s.cfc ^ s.cfd));
    for (std::uint8_t& k : s.cle) k ^= c;
    byte = static_cast<char>(c);
  }
  WipeBytes(&s, sizeof(s));
  return plain;
}

}  // namespace zorq
