// The cipher over any key and text, both ways. Beyond the sanitizers, each input is held against
// what the letters must be whatever the key: two letters "a" to "p" per byte, the same letters on
// every call, each byte's letters settled by the bytes up to it, the key read only up to its
// 16th byte or a zero byte, and deciphering giving the bytes back. The text is also deciphered
// as letters, as a stored file of any content is: refused where it is not letters, and
// otherwise bytes that encipher to those letters.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "UnitPC1.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "cipher_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says how long the key is, up to a few bytes beyond the 16 that count; the
  // key follows, then the text.
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t keyLength = std::min<std::size_t>(data[0] % 20, input.size());
  const std::string key(input.substr(0, keyLength));
  const std::string text(input.substr(keyLength));

  zorq::UnitPC1 cipher;
  const std::string letters = cipher.Crypt(key, text);
  Require(letters.size() == 2 * text.size(), "not two letters per byte");
  for (const char c : letters) Require(c >= 'a' && c <= 'p', "a letter outside a to p");
  Require(cipher.CryptBuffer() == letters, "CryptBuffer differs from the letters returned");

  Require(cipher.Crypt(key, text) == letters, "a second call on the same object gives other letters");

  const std::size_t half = text.size() / 2;
  Require(zorq::UnitPC1().Crypt(key, std::string_view(text).substr(0, half)) == letters.substr(0, 2 * half),
          "the letters of a byte depend on bytes after it");

  // The key as it is read: its first 16 bytes up to a zero byte, zeros behind.
  std::string readKey = key.substr(0, std::min(key.find('\0'), zorq::UnitPC1::KeyLength));
  readKey.resize(zorq::UnitPC1::KeyLength, '\0');
  Require(zorq::UnitPC1().Crypt(readKey, text) == letters, "the key is read beyond its 16th or zero byte");

  const zorq::DecipherResult back = zorq::Decipher(key, letters);
  Require(std::holds_alternative<std::string>(back) && std::get<std::string>(back) == text,
          "deciphering does not give the bytes back");

  // The text as letters, as it stands (mostly refused) and turned into letters (mostly taken).
  std::string asLetters = text;
  for (char& c : asLetters) c = static_cast<char>('a' + (static_cast<unsigned char>(c) & 0x0F));
  for (const std::string_view tried : {std::string_view(text), std::string_view(asLetters)}) {
    const std::size_t notLetter = tried.find_first_not_of("abcdefghijklmnop");
    const zorq::DecipherResult plain = zorq::Decipher(key, tried);
    if (const auto* error = std::get_if<zorq::DecipherError>(&plain)) {
      if (notLetter != std::string_view::npos) {
        Require(error->What == zorq::DecipherError::Kind::NotALetter && error->Position == notLetter,
                "the first character that is no letter is not the one named");
      } else {
        Require(error->What == zorq::DecipherError::Kind::OddCount && tried.size() % 2 == 1 &&
                    error->Position == tried.size(),
                "letters refused for another reason than an odd count");
      }
    } else {
      Require(notLetter == std::string_view::npos && tried.size() % 2 == 0, "what is no letters is deciphered");
      Require(zorq::UnitPC1().Crypt(key, std::get<std::string>(plain)) == tried,
              "deciphered bytes do not encipher to the letters");
    }
  }
  return 0;
}
