#include "Cp1251Text.h"

#include <QLineEdit>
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

bool FieldCanHold(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control) return false;
  }
  return Cp1251CanHold(text);
}

QValidator::State FieldValidator::validate(QString& input, int&) const {
  return FieldCanHold(input) ? Acceptable : Invalid;
}

void GuardField(QLineEdit& field) {
  field.setValidator(new FieldValidator(&field));
  QObject::connect(&field, &QLineEdit::textChanged, &field, [&field, kept = field.text()](const QString& text) mutable {
    if (FieldCanHold(text)) {
      kept = text;
    } else {
      field.setText(kept);
    }
  });
}

}  // namespace zorq::ui
