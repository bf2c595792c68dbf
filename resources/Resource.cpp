#include "Resource.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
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
    Entry{"MAINICON", "MAINICON.rgba"},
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

namespace {

// The named picture, read by the handler its file's suffix names. Qt's own reading of a file
// without a given format first loads every image format plugin to ask whether it reads the
// file (GIF, JPEG, SVG and their libraries), before it falls back to its built-in BMP and PNG
// readers; a null image for an unknown name.
QImage ReadImage(std::string_view name) {
  const QString path = ResourcePath(name);
  if (path.isEmpty()) return {};
  QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// The bitmap with every pixel of its bottom-left colour made clear, as glyphs are drawn; a null
// image for an unknown name.
QImage ClearBackgroundImage(std::string_view name) {
  QImage image = ReadImage(name);
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb transparent = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == transparent) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

}  // namespace

QPixmap LoadGlyph(std::string_view name) {
  const QImage image = ClearBackgroundImage(name);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon TwoImageGlyph(std::string_view name) {
  const QImage strip = ClearBackgroundImage(name);
  if (strip.isNull()) return {};
  const int side = std::min(strip.width(), strip.height());
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(strip.copy(0, 0, side, side)), QIcon::Normal);
  if (strip.width() >= 2 * side) {
    icon.addPixmap(QPixmap::fromImage(strip.copy(side, 0, side, side)), QIcon::Disabled);
  }
  return icon;
}

QIcon ProgramIcon() {
  // Made once for the process: the main window takes it at start-up, the About box when it
  // opens. (An image needs no application object, so it may outlive it; a pixmap may not.) Its
  // pixels are stored bare, as a picture file would have Qt look through every image format
  // plugin before its own reader, while the window starts.
  static const QImage image = [] {
    constexpr int Side = 32;
    QFile file(ResourcePath("MAINICON"));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray pixels = file.readAll();
    if (pixels.size() != Side * Side * 4) return QImage();
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), Side, Side, Side * 4, QImage::Format_RGBA8888)
        .copy();
  }();
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace zorq::resources
