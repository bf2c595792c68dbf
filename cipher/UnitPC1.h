#pragma once
// The PC1 stream cipher with a 128-bit key, writing every cipher byte as two letters "a" to "p"
// (high half-byte first), and reading such letters back. The same key and text always give the
// same letters. Pc1Stream carries the cipher's state from one piece of a text to the next;
// Crypt and Decipher run one stream over a whole text, each call starting again from the key.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorq {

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

// The cipher's state over a text given piece by piece: enciphering (or deciphering) the pieces
// one after the other gives exactly the letters (or bytes) of the whole text in one go. Both
// directions move the state on alike, by the plain bytes, so a stream that has deciphered
// letters can go on enciphering after them. The state gives the key away: it is wiped when the
// stream is destroyed or moved from, and a stream is never copied.
class Pc1Stream {
 public:
  static constexpr std::size_t KeyLength = 16;

  // A stream at the start of a text, over at most the first 16 bytes of `key`, up to a zero
  // byte; a shorter key is padded with zeros.
  explicit Pc1Stream(std::string_view key);
  ~Pc1Stream();

  Pc1Stream(const Pc1Stream&) = delete;
  Pc1Stream& operator=(const Pc1Stream&) = delete;
  // The moved-from stream is wiped: it goes on as a fresh stream over an empty key.
  Pc1Stream(Pc1Stream&& other) noexcept;
  Pc1Stream& operator=(Pc1Stream&& other) noexcept;

  // Enciphers `plain` and appends its 2 * plain.size() letters to `letters`.
  void Encipher(std::string_view plain, std::string& letters);

  // Deciphers `letters` and appends the bytes to `plain`, whose buffer, when it has to grow, is
  // wiped before it goes back. A piece holds whole bytes, two letters each. A piece with a
  // character outside "a" to "p" (Position within the piece) or an odd count is refused
  // whole: nothing is appended and the stream stays where it was. A piece of TableFrom bytes
  // or more is deciphered through a table of the 256 working keys a text can reach, a shorter
  // one byte by byte as enciphering goes; both give the same bytes.
  std::optional<DecipherError> Decipher(std::string_view letters, std::string& plain);
  static constexpr std::size_t TableFrom = 256;

  // The state between two bytes: the working key, which every plain byte changes, and the two
  // words the generator carries from byte to byte.
  struct State {
    std::array<std::uint8_t, KeyLength> cle{};
    std::uint16_t x1a2 = 0;
    std::uint16_t si = 0;
  };

 private:
  State state_;
};

class UnitPC1 {
 public:
  static constexpr std::size_t KeyLength = Pc1Stream::KeyLength;

  // Enciphers `data` with `key` (read as Pc1Stream reads it) and returns the 2 * data.size()
  // letters, also kept in CryptBuffer. The length of `data`, not a terminator, bounds the work;
  // there is no length limit. No working value outlives the call.
  const std::string& Crypt(std::string_view key, std::string_view data);

  // The letters of the last Crypt; std::string keeps a zero byte behind them.
  const std::string& CryptBuffer() const { return cryptBuffer_; }

 private:
  std::string cryptBuffer_;
};

// The position of the first character of `text` that is not a letter "a" to "p", or
// text.size() when every one is.
std::size_t FirstNonLetter(std::string_view text);

// The deciphered bytes, or why the letters were refused.
using DecipherResult = std::variant<std::string, DecipherError>;

// Deciphers letters made by Crypt with the same `key` (read as Crypt reads it) and returns the
// original bytes. The cipher carries no check: a wrong key gives other bytes, not an error.
DecipherResult Decipher(std::string_view key, std::string_view letters);

}  // namespace zorq
