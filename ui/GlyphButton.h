#pragma once
// A push button with a glyph beside its caption, the two centred together with a set number of
// pixels between them, the glyph on the left or on the right. The glyph's Disabled image is
// shown while the button is disabled. The glyph is read from the resources when the button is
// first painted, so that a button not yet on screen costs the program's start nothing.

#include <QIcon>
#include <QPushButton>

#include <string>
#include <string_view>

namespace zorq::ui {

class GlyphButton final : public QPushButton {
 public:
  enum class GlyphSide { Left, Right };

  // `glyph` names a two-image glyph of the resources (resources::TwoImageGlyph).
  GlyphButton(const QString& caption, std::string_view glyph, int spacing, GlyphSide side,
              QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string glyphName_;
  QIcon glyph_;
  int spacing_;
  GlyphSide side_;
};

}  // namespace zorq::ui
