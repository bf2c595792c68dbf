#pragma once
// The fonts of the two windows, by the families and sizes they were laid out with.

#include <QFont>
#include <QString>
#include <QStringList>

namespace zorq::ui {

// `family` at a character height of `pixels`. Glyphs are fitted to whole pixels, as the
// layout's texts were measured, so that a designed line fits its control.
QFont PixelFont(const QString& family, int pixels, bool bold = false);
// `family` at `points`.
QFont PointFont(const QString& family, int points, bool bold = false);

}  // namespace zorq::ui
