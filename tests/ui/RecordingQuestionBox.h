#pragma once
// A question box that keeps the questions and gives the answers a test scripted, in order.
// A question with no answer left gets its default, as Enter on the real box gives.

#include <QString>
#include <QStringList>

#include <deque>

#include "QuestionBox.h"

namespace zorq::test {

class RecordingQuestionBox final : public ui::QuestionBox {
 public:
  using ui::QuestionBox::Ask;
  bool Ask(const QString& question, ui::DefaultAnswer byDefault) override {
    Questions.append(question);
    Defaults.push_back(byDefault);
    if (Answers.empty()) return byDefault == ui::DefaultAnswer::Yes;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  QStringList Questions;
  // The default each question was asked with.
  std::deque<ui::DefaultAnswer> Defaults;
  // true for "Да".
  std::deque<bool> Answers;
};

}  // namespace zorq::test
