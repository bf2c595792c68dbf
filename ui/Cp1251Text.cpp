#include "Cp1251Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zorq::ui {
namespace {
constexpr const char* CodePage = "windows-1251";
}

QString FromCp1251(std::string_view bytes) {
  QStringDecoder decoder(CodePage);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToCp1251(const QString& text) {
  QStringEncoder encoder(CodePage);
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool Cp1251CanHold(const QString& text) {
  QStringEncoder encoder(CodePage, QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  return !encoder.hasError();
}

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
  return Cp1251CanHold(input) ? Acceptable : Invalid;
}

}  // namespace zorq::ui
