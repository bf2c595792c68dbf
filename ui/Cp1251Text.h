#pragma once
// Between the window's Unicode text and the Windows-1251 bytes of the core.

#include <QString>
#include <QValidator>

#include <string>
#include <string_view>

namespace zorq::ui {

// Windows-1251 bytes as text; a byte with no character shows as the replacement character.
QString FromCp1251(std::string_view bytes);
// Text as Windows-1251 bytes; a character the code page lacks becomes "?".
std::string ToCp1251(const QString& text);
// True when every character of `text` has a Windows-1251 byte.
bool Cp1251CanHold(const QString& text);

// Lets into a field only text that Windows-1251 can hold, so that the report gets exactly what
// was typed.
class Cp1251Validator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace zorq::ui
