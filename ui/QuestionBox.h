#pragma once
// The application's question box: a question with the answers "Да" and "Нет", captioned with
// the application title; "Нет" is the default unless the question says otherwise. The window
// asks through this interface, so that tests can script the answers instead of meeting a
// modal box.

#include <QString>

namespace zorq::ui {

// The answer that Enter gives, the button that has the focus when the box opens.
enum class DefaultAnswer { No, Yes };

class QuestionBox {
 public:
  virtual ~QuestionBox() = default;
  // Asks `question` and returns true only when the answer is "Да".
  virtual bool Ask(const QString& question, DefaultAnswer byDefault) = 0;
  // Asks with "Нет" the default, for a question whose "Да" throws something away.
  bool Ask(const QString& question) { return Ask(question, DefaultAnswer::No); }
};

// The real box, modal over the active window.
class MessageQuestionBox final : public QuestionBox {
 public:
  using QuestionBox::Ask;
  bool Ask(const QString& question, DefaultAnswer byDefault) override;
};

}  // namespace zorq::ui
