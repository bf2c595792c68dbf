/*
 * Paints a push button whose bevel, caption and focus frame the style draws, while this code works
 * out where glyph and caption go. A paint measures both, centres them as one block in the style's
 * contents rectangle and shifts the block while the button is down. The constructor keeps the
 * glyph's name; the first paint loads the icon, and later ones reuse it unless it is null.
 */
#include "GlyphButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "Resource.h"

namespace zorq::ui {

GlyphButton::GlyphButton(const QString& caption, std::string_view glyph, int spacing, GlyphSide side,
                         QWidget* parent)
    : QPushButton(caption, parent), glyphName_(glyph), spacing_(spacing), side_(side) {
  setIconSize(QSize(18, 18));
  // In a dialog an auto-default button becomes the default one, pressed by Enter, when it gets the
  // focus.
  setAutoDefault(false);
}

void GlyphButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (glyph_.isNull()) glyph_ = resources::TwoImageGlyph(glyphName_);
  const QPixmap glyph = glyph_.pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
  const QSize glyphSize = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
  const int textWidth = option.fontMetrics.horizontalAdvance(text());
  const int gap = glyph.isNull() ? 0 : spacing_;
  const int total = glyphSize.width() + gap + textWidth;
  // With contents 100 wide, a glyph of 18, a gap of 4 and a text of 50, the block is 72 wide and
  // starts 14 in: a left glyph stands at 14 and its text at 36, a right glyph at 68 after text at
  // 14.
  int x = content.left() + (content.width() - total) / 2;
  if (isDown()) x += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
  const int shiftY = isDown() ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;

  const int glyphX = side_ == GlyphSide::Left ? x : x + textWidth + gap;
  const int textX = side_ == GlyphSide::Left ? x + glyphSize.width() + gap : x;
  if (!glyph.isNull()) {
    painter.drawPixmap(glyphX, content.top() + (content.height() - glyphSize.height()) / 2 + shiftY, glyph);
  }
  const QRect textRect(textX, content.top() + shiftY, textWidth, content.height());
  style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, option.palette, isEnabled(),
                        text(), QPalette::ButtonText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace zorq::ui
