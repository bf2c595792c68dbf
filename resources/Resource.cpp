#include "Resource.h"

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <array>

// Registers the files of Resource.qrc. In a static library the compiled resources are only
// linked in when something refers to them; this does, and every lookup runs it once.
// Q_INIT_RESOURCE declares the registering function where it is used, so this must stay
// outside every namespace, the unnamed one included.
static void RegisterResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(Resource);
    return true;
  }();
  (void)registered;
}

namespace zorq::resources {
namespace {

struct Entry {
  std::string_view name;  // upper case
  std::string_view file;  // its alias in Resource.qrc
};

// Every resource the program looks up by name.
constexpr std::array kResources{
    Entry{"ID_START", "ID_START.wav"},
    Entry{"ID_FINISH", "ID_FINISH.wav"},
    Entry{"CHECKBOX", "CHECKBOX.bmp"},
    Entry{"UNCHECKBOX", "UNCHECKBOX.bmp"},
    Entry{"BTN_ENTER", "BTN_ENTER.bmp"},
    Entry{"BTN_EXIT", "BTN_EXIT.bmp"},
    Entry{"BTN_CONTINUE", "BTN_CONTINUE.bmp"},
    Entry{"MAINICON", "MAINICON.png"},
};

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ToUpper(x) == ToUpper(y);
         });
}

}  // namespace

QString ResourcePath(std::string_view name) {
  for (const Entry& entry : kResources) {
    if (SameName(entry.name, name)) {
      RegisterResources();
      return QStringLiteral(":/zorq/") + QLatin1StringView(entry.file.data(), entry.file.size());
    }
  }
  return {};
}

QUrl ResourceUrl(std::string_view name) {
  const QString path = ResourcePath(name);
  return path.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc") + path);
}

QPixmap LoadBitmap(std::string_view name) {
  const QString path = ResourcePath(name);
  return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon TwoImageGlyph(std::string_view name) {
  const QString path = ResourcePath(name);
  if (path.isEmpty()) return {};
  QImage strip(path);
  if (strip.isNull()) return {};
  strip = strip.convertToFormat(QImage::Format_ARGB32);

  // Every pixel of the strip's bottom-left colour becomes clear.
  const QRgb transparent = strip.pixel(0, strip.height() - 1);
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      if (line[x] == transparent) line[x] = qRgba(0, 0, 0, 0);
    }
  }

  const int side = std::min(strip.width(), strip.height());
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(strip.copy(0, 0, side, side)), QIcon::Normal);
  if (strip.width() >= 2 * side) {
    icon.addPixmap(QPixmap::fromImage(strip.copy(side, 0, side, side)), QIcon::Disabled);
  }
  return icon;
}

QIcon ProgramIcon() { return QIcon(ResourcePath("MAINICON")); }

}  // namespace zorq::resources
