#pragma once
// A push button with a glyph beside its caption, the two centred together with a set number of
// pixels between them, the glyph on the left or on the right. The glyph's Disabled image is
// shown while the button is disabled.

#include <QPushButton>

namespace zorq::ui {

class GlyphButton final : public QPushButton {
 public:
  enum class GlyphSide { Left, Right };

  GlyphButton(const QString& caption, const QIcon& glyph, int spacing, GlyphSide side,
              QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int spacing_;
  GlyphSide side_;
};

}  // namespace zorq::ui
