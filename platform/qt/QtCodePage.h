#pragma once
// Windows-1251 between the core's bytes and Qt's text, and as the core's CodePage. The conversion
// itself is the system's: Qt's converter on Linux (Cp1251Qt.cpp), Win32's on Windows
// (Cp1251Windows.cpp).

#include <QString>

#include <string>
#include <string_view>

#include "CodePage.h"

namespace zorq::platform {

// Windows-1251 bytes as text; a byte with no character shows as the replacement character.
QString DecodeCp1251(std::string_view bytes);
// Text as Windows-1251 bytes; a character the code page lacks becomes "?".
std::string EncodeCp1251(const QString& text);
// True when every character of `text` has a Windows-1251 byte.
bool Cp1251CanHold(const QString& text);

class QtCodePage final : public CodePage {
 public:
  std::optional<std::string> Utf8ToCp1251(std::string_view utf8) const override;
  std::string Cp1251ToUtf8(std::string_view bytes) const override;
};

// The one converter the program uses.
const CodePage& Cp1251CodePage();

}  // namespace zorq::platform
