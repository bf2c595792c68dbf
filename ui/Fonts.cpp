#include "Fonts.h"

namespace zorq::ui {
namespace {

// "MS Sans Serif" is a bitmap font of Windows only; where it is missing the narrowest close
// relative is Arial (on Linux its metric twin Liberation Sans), not the wider default sans.
void UseStandIns() {
  static const bool done = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{"Microsoft Sans Serif", "Arial", "Liberation Sans"});
    return true;
  }();
  (void)done;
}

}  // namespace

QFont PixelFont(const QString& family, int pixels, bool bold) {
  UseStandIns();
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QFont PointFont(const QString& family, int points, bool bold) {
  UseStandIns();
  QFont font(family);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

}  // namespace zorq::ui
