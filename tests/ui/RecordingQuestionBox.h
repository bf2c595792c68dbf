#pragma once
// A question box that keeps the questions and gives the answers a test scripted, in order.
// A question with no answer left gets "Нет", the real box's default.

#include <QString>
#include <QStringList>

#include <deque>

#include "QuestionBox.h"

namespace zorq::test {

class RecordingQuestionBox final : public ui::QuestionBox {
 public:
  bool Ask(const QString& question) override {
    Questions.append(question);
    if (Answers.empty()) return false;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  QStringList Questions;
  // true for "Да".
  std::deque<bool> Answers;
};

}  // namespace zorq::test
