#include "ScreenScale.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "DesignScale.h"

namespace zorq::program {

bool SetFittingScreenFactors() {
  QByteArrayList doubled;
  bool changed = false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const double system = screen->devicePixelRatio();
    // The available area in device pixels: Qt gives it in pixels of the screen's factor.
    const QSize available = screen->availableGeometry().size();
    const double factor = DesignScaleFactor(system, static_cast<int>(std::lround(available.width() * system)),
                                            static_cast<int>(std::lround(available.height() * system)));
    changed = changed || factor != system;
    doubled.append(QByteArray::number(2 * factor));
  }
  if (!changed) return false;
  // Qt takes a screen's listed factor of exactly 1 for none and keeps the system's there, so
  // each factor is listed doubled and the global factor of one half brings it back, exactly.
  qputenv("QT_SCREEN_SCALE_FACTORS", doubled.join(';'));
  qputenv("QT_SCALE_FACTOR", "0.5");
  return true;
}

}  // namespace zorq::program
