// ZORQ.Pair: the main block. Sets the application title, creates the main window and the
// hidden About box, and runs the message loop until the main window closes.

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <exception>

#include "About.h"
#include "ErrorBox.h"
#include "SystemCalendar.h"
#include "WindowTexts.h"
#include "Workstation.h"
#include "ZORQPairEvalUnit.h"

namespace {

// Every error that reaches a handler ends that handler and is shown in the error box; the
// program goes on.
class Application final : public QApplication {
 public:
  Application(int& argc, char** argv, zorq::ui::ErrorBox& errorBox)
      : QApplication(argc, argv), errorBox_(errorBox) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      errorBox_.Show(zorq::ui::texts::UnexpectedError + QString::fromLocal8Bit(error.what()));
    } catch (...) {
      errorBox_.Show(zorq::ui::texts::UnexpectedError);
    }
    return false;
  }

 private:
  zorq::ui::ErrorBox& errorBox_;
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto missing = zorq::platform::MissingDisplay()) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 2;
  }
  zorq::ui::MessageErrorBox errorBox;
  Application application(argc, argv, errorBox);
  QApplication::setApplicationName(zorq::ui::texts::ApplicationTitle);
  QApplication::setStyle("Fusion");

  const auto workstation = zorq::platform::MakeWorkstation();
  const zorq::ui::SystemCalendar calendar;
  const std::filesystem::path programFolder =
      QFile::encodeName(QApplication::applicationDirPath()).toStdString();

  zorq::ui::TForm1 form1(*workstation, errorBox, calendar, programFolder);
  zorq::ui::TAboutBox aboutBox(form1);
  form1.SetAboutBox(&aboutBox);
  form1.ShowOnWorkstation();
  return QApplication::exec();
}
