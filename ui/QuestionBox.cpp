#include "QuestionBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "WindowTexts.h"

namespace zorq::ui {

bool MessageQuestionBox::Ask(const QString& question, DefaultAnswer byDefault) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question, QMessageBox::NoButton,
                  QApplication::activeWindow());
  QPushButton* yes = box.addButton(texts::AnswerYes, QMessageBox::YesRole);
  QPushButton* no = box.addButton(texts::AnswerNo, QMessageBox::NoRole);
  // Enter, or a key pressed by mistake, gives the default: "Нет" keeps what is on screen
  // unless the question asks otherwise. Esc and the box's close button answer "Нет".
  box.setDefaultButton(byDefault == DefaultAnswer::Yes ? yes : no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace zorq::ui
