/*
 * Wraps the platform's code page functions and builds on them one test, FieldCanHold, that the
 * validator and GuardField's textChanged handler both apply to a line edit.
 */
#include "Cp1251Text.h"

#include <QLineEdit>

#include "QtCodePage.h"

namespace zorq::ui {

QString FromCp1251(std::string_view bytes) { return platform::DecodeCp1251(bytes); }

std::string ToCp1251(const QString& text) { return platform::EncodeCp1251(text); }

bool Cp1251CanHold(const QString& text) { return platform::Cp1251CanHold(text); }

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
      // This emits textChanged again; the nested call takes the first branch when the kept text
      // passes, so the field settles after one step back.
      field.setText(kept);
    }
  });
}

}  // namespace zorq::ui
