#include "Cp1251Text.h"

#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

#include "QtCodePage.h"
#include "WindowTexts.h"

namespace zorq::ui {
namespace {

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// The first character (a whole code point) of `text` that the field cannot hold, and why; an
// empty text when there is none.
std::pair<QString, FieldEdit::Sign> FirstRefused(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    const QString character = QString::fromUcs4(&c, 1);
    if (QChar::category(c) == QChar::Other_Control) return {character, FieldEdit::Sign::Control};
    if (!Cp1251CanHold(character)) return {character, FieldEdit::Sign::NotInCodePage};
  }
  return {};
}

}  // namespace

QString FromCp1251(std::string_view bytes) { return platform::DecodeCp1251(bytes); }

std::string ToCp1251(const QString& text) { return platform::EncodeCp1251(text); }

bool Cp1251CanHold(const QString& text) { return platform::Cp1251CanHold(text); }

bool FieldCanHold(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control) return false;
  }
  return Cp1251CanHold(text);
}

FieldEdit FitFieldEdit(const QString& before, const QString& edited, int position) {
  FieldEdit edit;
  if (FieldCanHold(edited)) {
    edit.Text = edited;
    edit.Position = position;
    return edit;
  }
  // What stands after the caret was there before the edit; what the edit brought in runs from
  // where the text first differs from the old one up to the caret.
  const qsizetype after = edited.size() - position;
  qsizetype start = 0;
  QString brought = edited;
  const bool known = position >= 0 && after >= 0 && after <= before.size() &&
                     QStringView(before).right(after) == QStringView(edited).right(after);
  if (known) {
    const qsizetype most = std::min<qsizetype>(position, before.size() - after);
    while (start < most && before[start] == edited[start]) ++start;
    brought = edited.mid(start, position - start);
  }
  // Line ends round the text go; of several lines the first stays.
  qsizetype first = 0;
  while (first < brought.size() && IsLineEnd(brought[first])) ++first;
  qsizetype end = first;
  while (end < brought.size() && !IsLineEnd(brought[end])) ++end;
  qsizetype rest = end;
  while (rest < brought.size() && IsLineEnd(brought[rest])) ++rest;
  const QString line = brought.mid(first, end - first);
  const auto [refused, why] = FirstRefused(line);
  if (!known || !refused.isEmpty()) {
    const auto [anyRefused, anyWhy] = refused.isEmpty() ? FirstRefused(edited) : std::pair{refused, why};
    edit.Accepted = false;
    edit.Text = before;
    edit.Position = std::clamp<int>(position, 0, static_cast<int>(before.size()));
    edit.Shown = anyWhy;
    edit.Refused = anyRefused;
    return edit;
  }
  edit.Text = before.left(start) + line + before.right(after);
  edit.Position = static_cast<int>(start + line.size());
  if (rest < brought.size()) edit.Shown = FieldEdit::Sign::FirstLineOnly;
  // The old text itself may hold what the field refuses (set on it from outside).
  if (!FieldCanHold(edit.Text)) {
    const auto [oldRefused, oldWhy] = FirstRefused(edit.Text);
    edit = FieldEdit{false, before, edit.Position, oldWhy, oldRefused};
  }
  return edit;
}

QString FieldSignText(const FieldEdit& edit, bool hidden) {
  switch (edit.Shown) {
    case FieldEdit::Sign::None: return {};
    case FieldEdit::Sign::FirstLineOnly: return texts::FieldFirstLineOnly;
    case FieldEdit::Sign::Control: return texts::FieldControlRefused;
    case FieldEdit::Sign::NotInCodePage:
      return hidden ? texts::FieldHiddenNotInCodePage : texts::FieldNotInCodePage.arg(edit.Refused);
  }
  return {};
}

FieldValidator::FieldValidator(QLineEdit& field) : QValidator(&field), field_(field), shown_(field.text()) {
  connect(&field, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

QValidator::State FieldValidator::validate(QString& input, int& position) const {
  const FieldEdit edit = FitFieldEdit(shown_, input, position);
  if (edit.Shown != FieldEdit::Sign::None) {
    // Just below the field, where the eyes are; a tooltip floats over the window and moves
    // none of its controls.
    QToolTip::showText(field_.mapToGlobal(QPoint(0, field_.height())),
                       FieldSignText(edit, field_.echoMode() != QLineEdit::Normal), &field_);
  }
  if (!edit.Accepted) return Invalid;
  input = edit.Text;
  position = edit.Position;
  return Acceptable;
}

void GuardField(QLineEdit& field) {
  field.setValidator(new FieldValidator(field));
  QObject::connect(&field, &QLineEdit::textChanged, &field, [&field, kept = field.text()](const QString& text) mutable {
    if (FieldCanHold(text)) {
      kept = text;
    } else {
      field.setText(kept);
    }
  });
}

}  // namespace zorq::ui
