#include "QtCodePage.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace zorq::platform {

std::optional<std::string> QtCodePage::Utf8ToCp1251(std::string_view utf8) const {
  // A U+FEFF at the start is a character like any other, which Windows-1251 lacks; Qt's decoder
  // would drop it as a byte-order mark.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  const QString text = decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
  if (decoder.hasError() || !Cp1251CanHold(text)) return std::nullopt;
  return EncodeCp1251(text);
}

std::string QtCodePage::Cp1251ToUtf8(std::string_view bytes) const {
  // Each byte's character as UTF-8 (at most three bytes, then the count), asked of the system's
  // converter once: a single-byte code page decodes byte by byte, and opening a converter for
  // each call costs more than the conversion, which the summary makes for every expert. All 256
  // bytes go in one call, with one converter rather than one a byte, as every reading thread of
  // a summary waits for the table.
  using Character = std::array<char, 4>;
  static const std::array<Character, 256> characters = [] {
    std::array<Character, 256> table{};
    std::array<char, 256> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b);
    const QString all = DecodeCp1251(std::string_view(bytes.data(), bytes.size()));
    for (std::size_t b = 0; b < table.size(); ++b) {
      // A character a byte: the code page is a single-byte one (none when there is no converter).
      const QByteArray utf8 = all.mid(static_cast<qsizetype>(b), 1).toUtf8();
      const auto size = std::min<std::size_t>(static_cast<std::size_t>(utf8.size()), 3);
      std::copy_n(utf8.constData(), size, table[b].begin());
      table[b][3] = static_cast<char>(size);
    }
    return table;
  }();
  std::string utf8(3 * bytes.size(), '\0');
  char* out = utf8.data();
  for (const char byte : bytes) {
    const Character& c = characters[static_cast<unsigned char>(byte)];
    std::memcpy(out, c.data(), 3);
    out += c[3];
  }
  utf8.resize(static_cast<std::size_t>(out - utf8.data()));
  return utf8;
}

const CodePage& Cp1251CodePage() {
  static const QtCodePage codePage;
  return codePage;
}

}  // namespace zorq::platform
