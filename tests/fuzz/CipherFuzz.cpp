// The cipher over any key and text. Beyond the sanitizers, each input is held against what the
// letters must be whatever the key: two letters "a" to "p" per byte, the same letters on every
// call, each byte's letters settled by the bytes up to it, and the key read only up to its
// 16th byte or a zero byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
  return 0;
}
