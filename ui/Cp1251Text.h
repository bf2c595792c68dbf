#pragma once
// Between the window's Unicode text and the Windows-1251 bytes of the core.

#include <QString>
#include <QValidator>

class QLineEdit;

#include <string>
#include <string_view>

namespace zorq::ui {

// Windows-1251 bytes as text; a byte with no character shows as the replacement character.
QString FromCp1251(std::string_view bytes);
// Text as Windows-1251 bytes; a character the code page lacks becomes "?".
std::string ToCp1251(const QString& text);
// True when every character of `text` has a Windows-1251 byte.
bool Cp1251CanHold(const QString& text);

// True when `text` may stand in the expert's code or name field: Windows-1251 holds every
// character, and none is a control character (a line end or a tab would break the report's
// line structure, whose lines are the fields).
bool FieldCanHold(const QString& text);

// What a field keeps of an edit, and what it tells the user about it.
struct FieldEdit {
  enum class Sign {
    None,           // the edit went in as it was, or lost only line ends around its text
    FirstLineOnly,  // text of several lines: its first line went in
    NotInCodePage,  // refused: `Refused` has no place in Windows-1251
    Control,        // refused: `Refused` is a control character (a tab, say)
  };
  bool Accepted = true;
  QString Text;      // the field's text after the edit (as before it when refused)
  int Position = 0;  // where the caret stands in Text
  Sign Shown = Sign::None;
  QString Refused;   // the refused character, for the two refusals
};

// The edit that turned the field's text `before` into `edited`, the caret then at `position`
// (after what the edit brought in), made fit for the field: what it brought in loses the line
// ends at its start and end (a spreadsheet cell is copied with one), and of several lines keeps
// the first; the rest must be text the field can hold (FieldCanHold), else the edit is refused
// whole, naming its first character that cannot stand there.
FieldEdit FitFieldEdit(const QString& before, const QString& edited, int position);

// The short text of a sign; `hidden` leaves the character unnamed (a masked field).
QString FieldSignText(const FieldEdit& edit, bool hidden);

// Lets into its field only what FitFieldEdit keeps, typed, pasted, dropped or from an input
// method, and shows the sign of a refusal or of a cut paste at the field, as a tooltip.
class FieldValidator final : public QValidator {
 public:
  explicit FieldValidator(QLineEdit& field);
  State validate(QString& input, int& position) const override;

 private:
  QLineEdit& field_;
  // The field's text as it stands before an edit; the field already holds the edited text when
  // it asks.
  QString shown_;
};

// Gives `field` the FieldValidator, and refuses text set on it directly that the field cannot
// hold, which a validator does not see whole.
void GuardField(QLineEdit& field);

}  // namespace zorq::ui
