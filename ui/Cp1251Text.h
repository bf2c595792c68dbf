#pragma once
// Between the window's Unicode text and the Windows-1251 bytes of the core.

#include <QString>
#include <QValidator>

class QLineEdit;

#include <string>
#include <string_view>

namespace zorq::ui {

// Windows-1251 bytes as text; a byte with no character shows as the replacement character.
QString FromCp1251(std::string_view bytes);
// Text as Windows-1251 bytes; a character the code page lacks becomes "?".
std::string ToCp1251(const QString& text);
// True when every character of `text` has a Windows-1251 byte.
bool Cp1251CanHold(const QString& text);

// True when `text` may stand in the expert's code or name field: Windows-1251 holds every
// character, and none is a control character (a line end or a tab would break the report's
// line structure, whose lines are the fields).
bool FieldCanHold(const QString& text);

// Lets into a field only text that it can hold (FieldCanHold), so that the report gets exactly
// what was typed. An edit that would bring in anything else, typed, pasted, dropped or from an
// input method, is refused whole: the field stays as it was.
class FieldValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// Gives `field` the FieldValidator, and refuses the same way text set on it directly, which a
// validator does not see.
void GuardField(QLineEdit& field);

}  // namespace zorq::ui
