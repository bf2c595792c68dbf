// Windows-1251 through Qt's converter, which reaches the code page through ICU.

#include <QStringDecoder>
#include <QStringEncoder>

#include "QtCodePage.h"

namespace zorq::platform {
namespace {

constexpr const char* CodePageName = "windows-1251";

}  // namespace

QString DecodeCp1251(std::string_view bytes) {
  QStringDecoder decoder(CodePageName);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string EncodeCp1251(const QString& text) {
  QStringEncoder encoder(CodePageName);
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Stateless makes a lone high surrogate at the end of `text` an error; otherwise the encoder would
// hold it back, waiting for its other half.
bool Cp1251CanHold(const QString& text) {
  QStringEncoder encoder(CodePageName, QStringConverter::Flag::Stateless);
  // `bytes` is needed though never read: encode() returns a lazy proxy, and only turning it into a
  // QByteArray runs the conversion that sets hasError().
  const QByteArray bytes = encoder.encode(text);
  return !encoder.hasError();
}

}  // namespace zorq::platform
