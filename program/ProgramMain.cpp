#include "ProgramMain.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "About.h"
#include "Assessment.h"
#include "ErrorBox.h"
#include "PathText.h"
#include "ProgramFolders.h"
#include "QtNotices.h"
#include "QuestionBox.h"
#include "ScreenScale.h"
#include "SystemCalendar.h"
#include "SystemWorkstation.h"
#include "WindowTexts.h"
#include "WindowWiring.h"
#include "ZORQPairEvalUnit.h"

namespace zorq::program {
namespace {

// Every error that reaches a handler ends that handler and is shown in the error box; the
// program goes on.
class Application final : public QApplication {
 public:
  Application(int& argc, char** argv, ui::ErrorBox& errorBox)
      : QApplication(argc, argv), errorBox_(errorBox) {}

  // Qt delivers events through this call, so one try block here covers the handlers it runs. After
  // an exception the event counts as not handled, and the loop continues with the next one.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      errorBox_.Show(ui::texts::UnexpectedError + QString::fromLocal8Bit(error.what()));
    } catch (...) {
      errorBox_.Show(ui::texts::UnexpectedError);
    }
    return false;
  }

 private:
  ui::ErrorBox& errorBox_;
};

}  // namespace

int RunProgram(int& argc, char** argv, ShownHook onShown) {
  // The one argument of its own; every other (Qt's among them) goes to the application as before.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("ZORQ.Pair %s\n", ZORQ_VERSION);
    return 0;
  }
  if (const auto missing = platform::MissingDisplay()) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 2;
  }
  // Before the toolkit starts its threads: the watcher is a copy of this process.
  platform::KeepKeyboardLayoutForExit();
  QuietExpectedQtNotices();
  ui::MessageErrorBox errorBox;
  // Qt may take its own options out of the arguments; the application made again sees them all.
  std::vector<char*> arguments(argv, argv + argc + 1);
  int firstArgc = argc;
  std::optional<Application> application(std::in_place, firstArgc, arguments.data(), errorBox);
  if (SetFittingScreenFactors()) {
    // Where the system's factor would push the designed window past a screen, the application
    // is made again, with factors that fit.
    application.reset();
    application.emplace(argc, argv, errorBox);
  }
  QApplication::setApplicationName(ui::texts::ApplicationTitle);
  QApplication::setStyle("Fusion");

  const auto workstation = platform::MakeWorkstation();
  const ui::SystemCalendar calendar;
  // The roster's and the results' folder: beside the program, but for the system's installed
  // program, which works in the user's own and makes it at its first start.
  const std::filesystem::path executableFolder = ui::TextToPath(QApplication::applicationDirPath());
  const std::filesystem::path programFolder = platform::WorkFolder(
      executableFolder, ui::TextToPath(qEnvironmentVariable(platform::WorkFolderVariable)),
      ui::TextToPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) /
          std::filesystem::path(platform::PackageFolderName));
  platform::MakeWorkFolders(executableFolder, programFolder);

  ui::MessageQuestionBox questionBox;
  Assessment assessment(*workstation, calendar, programFolder);
  ui::TForm1 form1(*workstation, errorBox, questionBox, assessment.session);
  ui::TAboutBox aboutBox(&form1);
  ui::ConnectWindows(form1, aboutBox);
  form1.ShowOnWorkstation();
  if (onShown != nullptr) onShown(form1);
  return QApplication::exec();
}

}  // namespace zorq::program
