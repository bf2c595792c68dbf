#include "QtCodePage.h"

#include <QStringDecoder>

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
  const QByteArray utf8 = DecodeCp1251(bytes).toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

const CodePage& Cp1251CodePage() {
  static const QtCodePage codePage;
  return codePage;
}

}  // namespace zorq::platform
