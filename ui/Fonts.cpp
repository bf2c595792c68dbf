#include "Fonts.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace zorq::ui {
namespace {

// The windows were laid out in four Windows families. Where one is not installed, the font is
// asked for by the name of its installed stand-in, looked up once: a family that Qt cannot
// find sends it through the font configuration's fallback sort for every font asked for in it.
// The stand-ins are the metric twins of Arial, Times New Roman and Courier New (Liberation Sans,
// Serif and Mono), so that the designed texts keep their widths. "MS Sans Serif" is a bitmap
// font of Windows only; its narrowest close relative is Arial, not the wider default sans.
QString InstalledFamily(const QString& designed) {
  static const std::map<QString, QString> installed = [] {
    const std::vector<std::pair<QString, QStringList>> standIns{
        {"MS Sans Serif", {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans"}},
        {"Arial", {"Arial", "Liberation Sans"}},
        {"Times New Roman", {"Times New Roman", "Liberation Serif"}},
        {"Courier New", {"Courier New", "Liberation Mono"}},
    };
    QSet<QString> families;
    for (const QString& family : QFontDatabase::families()) families.insert(family.toCaseFolded());
    std::map<QString, QString> found;
    for (const auto& [family, candidates] : standIns) {
      const auto first = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const QString& name) { return families.contains(name.toCaseFolded()); });
      // None installed: Qt's own matching chooses.
      found.emplace(family, first != candidates.end() ? *first : family);
    }
    return found;
  }();
  const auto found = installed.find(designed);
  return found != installed.end() ? found->second : designed;
}

}  // namespace

QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(InstalledFamily(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QFont PointFont(const QString& family, int points, bool bold) {
  QFont font(InstalledFamily(family));
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

}  // namespace zorq::ui
