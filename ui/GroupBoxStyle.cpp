/*
 * Places and paints group boxes and hands other controls to the base style. subControlRect derives
 * the rectangles of frame, caption and contents from the caption's font height, and
 * drawComplexControl paints into the same rectangles, so that layout and picture agree. The frame
 * is drawn before the caption, whose background then covers the line beneath it.
 */
#include "GroupBoxStyle.h"

#include <QPainter>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

#include <algorithm>

namespace zorq::ui {
namespace {

// Where the caption begins, from the box's left edge.
constexpr int CaptionLeft = 8;

}  // namespace

GroupBoxStyle::GroupBoxStyle(QStyle* base) : QProxyStyle(base) {}

QRect GroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                    const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || box == nullptr) return QProxyStyle::subControlRect(control, option, part, widget);
  const QRect& whole = box->rect;
  // With a caption 14 pixels high the frame starts 7 below the box's top, the caption takes rows 0
  // to 13 and the contents begin at 14; without a caption the frame starts at 0 and the contents
  // at 2, clear of the etched line.
  const int captionHeight = box->text.isEmpty() ? 0 : box->fontMetrics.height();
  switch (part) {
    case SC_GroupBoxFrame: return whole.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxLabel:
      if (captionHeight == 0) return {};
      return {whole.left() + CaptionLeft, whole.top(), box->fontMetrics.horizontalAdvance(box->text), captionHeight};
    case SC_GroupBoxContents: return whole.adjusted(2, std::max(captionHeight, 2), -2, -2);
    default: return QProxyStyle::subControlRect(control, option, part, widget);
  }
}

void GroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  // A box with a check box goes whole to the base style, since the code below draws no check box.
  if (control != CC_GroupBox || box == nullptr || (box->subControls & SC_GroupBoxCheckBox)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  if (box->subControls & SC_GroupBoxFrame) {
    // An etched line: a dark line with a light one beside it.
    qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette, true, 1, 0);
  }
  if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->fillRect(caption, box->palette.window());
    drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                 box->state & State_Enabled, box->text, QPalette::WindowText);
  }
}

}  // namespace zorq::ui
