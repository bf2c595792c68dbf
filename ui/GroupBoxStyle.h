#pragma once
// Group boxes drawn as the window was laid out: the frame's top line runs through the middle of
// the caption, or along the box's top where there is no caption, and the caption stands on that
// line near the left, over the panel's colour. The controls inside keep the places given them.

#include <QProxyStyle>

namespace zorq::ui {

class GroupBoxStyle final : public QProxyStyle {
 public:
  // Draws everything else as `base` does, and owns it.
  explicit GroupBoxStyle(QStyle* base);

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

}  // namespace zorq::ui
