#include "Cp1251Text.h"

#include "QtCodePage.h"

namespace zorq::ui {

QString FromCp1251(std::string_view bytes) { return platform::DecodeCp1251(bytes); }

std::string ToCp1251(const QString& text) { return platform::EncodeCp1251(text); }

bool Cp1251CanHold(const QString& text) { return platform::Cp1251CanHold(text); }

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
  return Cp1251CanHold(input) ? Acceptable : Invalid;
}

}  // namespace zorq::ui
