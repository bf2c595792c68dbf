#include "QtCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zorq::platform {
namespace {

constexpr const char* CodePageName = "windows-1251";

std::string ToStd(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArrayView View(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString DecodeCp1251(std::string_view bytes) {
  QStringDecoder decoder(CodePageName);
  return decoder.decode(View(bytes));
}

std::string EncodeCp1251(const QString& text) {
  QStringEncoder encoder(CodePageName);
  return ToStd(encoder.encode(text));
}

bool Cp1251CanHold(const QString& text) {
  QStringEncoder encoder(CodePageName, QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  return !encoder.hasError();
}

std::optional<std::string> QtCodePage::Utf8ToCp1251(std::string_view utf8) const {
  // A U+FEFF at the start is a character like any other, which Windows-1251 lacks; Qt's decoder
  // would drop it as a byte-order mark.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  const QString text = decoder.decode(View(utf8));
  if (decoder.hasError()) return std::nullopt;
  QStringEncoder encoder(CodePageName, QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  if (encoder.hasError()) return std::nullopt;
  return ToStd(bytes);
}

std::string QtCodePage::Cp1251ToUtf8(std::string_view bytes) const {
  return ToStd(DecodeCp1251(bytes).toUtf8());
}

const CodePage& Cp1251CodePage() {
  static const QtCodePage codePage;
  return codePage;
}

}  // namespace zorq::platform
