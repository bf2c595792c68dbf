#pragma once
// The PC1 stream cipher with a 128-bit key, writing every cipher byte as two letters "a" to "p"
// (high half-byte first), and reading such letters back. The same key and text always give the
// same letters: every call starts again from the key, and leaves all working values zero.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zorq {

// The generator's working values. All words wrap around modulo 65,536.
struct Pc1State {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint16_t si = 0;     // carried from step to step and from byte to byte
  std::uint16_t tmp = 0;    // scratch for exchanges
  std::uint16_t x1a2 = 0;   // chained sum, carried from step to step and from byte to byte
  std::uint16_t res = 0;    // result of the last Code step
  std::uint16_t i = 0;      // number of the Code step within a key schedule, 0 to 7
  std::uint16_t inter = 0;  // keystream word for the current byte
  std::uint16_t cfc = 0, cfd = 0;  // high and low byte of inter
  std::array<std::uint16_t, 8> x1a0{};
  std::array<std::uint8_t, 16> cle{};  // the working key, changed as bytes are enciphered

  bool operator==(const Pc1State&) const = default;
};

class UnitPC1 : public Pc1State {
 public:
  static constexpr std::size_t KeyLength = 16;

  // Enciphers `data` with `key` (at most its first 16 bytes, up to a zero byte; a shorter key
  // is padded with zeros) and returns the 2 * data.size() letters, also kept in CryptBuffer.
  // The length of `data`, not a terminator, bounds the work; there is no length limit.
  const std::string& Crypt(std::string_view key, std::string_view data);

  // The letters of the last Crypt; std::string keeps a zero byte behind them.
  const std::string& CryptBuffer() const { return cryptBuffer_; }

 private:
  std::string cryptBuffer_;
};

// Why letters could not be deciphered.
struct DecipherError {
  enum class Kind {
    OddCount,    // the number of letters is odd, so the last byte is cut in half
    NotALetter,  // a character other than "a" to "p"
  };
  Kind What = Kind::OddCount;
  // 0-based position of the first character outside "a" to "p" (NotALetter), else the count.
  std::size_t Position = 0;
};

// The deciphered bytes, or why the letters were refused.
using DecipherResult = std::variant<std::string, DecipherError>;

// Deciphers letters made by Crypt with the same `key` (read as Crypt reads it) and returns the
// original bytes. The cipher carries no check: a wrong key gives other bytes, not an error.
DecipherResult Decipher(std::string_view key, std::string_view letters);

}  // namespace zorq
