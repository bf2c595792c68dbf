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
  // whole: nothing is appended and the stream stays where it was.
  std::optional<DecipherError> Decipher(std::string_view letters, std::string& plain);

 private:
  // The working key, eight 16-bit words (big-endian pairs of key bytes), and the two words the
  // generator carries from byte to byte. A plain byte changes every word of the working key
  // alike, so the key is held as its first word and the others relative to it (xor the first),
  // which stay as they are for the whole text.
  struct Words {
    std::uint32_t first = 0;
    std::array<std::uint32_t, 8> relative{};  // relative[0] is 0
    std::uint32_t x1a2 = 0;
    std::uint32_t si = 0;
  };
  // Takes the carried words back from the local copies a call worked on, cut to 16 bits.
  void KeepWords(std::uint32_t first, std::uint32_t x1a2, std::uint32_t si);

  Words words_;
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

// The deciphered bytes, or why the letters were refused.
using DecipherResult = std::variant<std::string, DecipherError>;

// Deciphers letters made by Crypt with the same `key` (read as Crypt reads it) and returns the
// original bytes. The cipher carries no check: a wrong key gives other bytes, not an error.
DecipherResult Decipher(std::string_view key, std::string_view letters);

}  // namespace zorq
