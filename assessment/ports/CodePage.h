#pragma once
// Conversion between UTF-8 and Windows-1251, for the core's texts. The core holds no code table
// of its own: the program passes the toolkit's converter (platform/qt/QtCodePage.h), and tests pass
// the same one.

#include <optional>
#include <string>
#include <string_view>

namespace zorq {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // `utf8` as Windows-1251 bytes; nothing when it is not valid UTF-8 or holds a character that
  // Windows-1251 lacks.
  virtual std::optional<std::string> Utf8ToCp1251(std::string_view utf8) const = 0;
  // Windows-1251 `bytes` as UTF-8; a byte that has no character becomes U+FFFD.
  virtual std::string Cp1251ToUtf8(std::string_view bytes) const = 0;
};

}  // namespace zorq
