#pragma once
// The application's question box: a question with the answers "Да" and "Нет", "Нет" the
// default, captioned with the application title. The window asks through this interface, so
// that tests can script the answers instead of meeting a modal box.

#include <QString>

namespace zorq::ui {

class QuestionBox {
 public:
  virtual ~QuestionBox() = default;
  // Asks `question` and returns true only when the answer is "Да".
  virtual bool Ask(const QString& question) = 0;
};

// The real box, modal over the active window.
class MessageQuestionBox final : public QuestionBox {
 public:
  bool Ask(const QString& question) override;
};

}  // namespace zorq::ui
