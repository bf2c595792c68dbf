#pragma once
// A main window and its About box over a temporary program folder, with a recording
// workstation, a recording error box, a question box with scripted answers and a calendar that
// hands out given moments.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

#include "About.h"
#include "Assessment.h"
#include "Cp1251Text.h"
#include "FakeWorkstation.h"
#include "FixedCalendar.h"
#include "PathText.h"
#include "WindowWiring.h"
#include "RecordingErrorBox.h"
#include "RecordingQuestionBox.h"
#include "ZORQPairEvalUnit.h"

namespace zorq::test {

// Writes `lines` as a roster file of `folder`: Windows-1251, each line ended by CR LF.
inline void WriteRoster(const QString& folder, const QStringList& lines) {
  QDir(folder).mkpath("Input");
  QFile file(folder + "/Input/Persons.txt");
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the test roster");
  for (const QString& line : lines) {
    const std::string bytes = ui::ToCp1251(line) + "\r\n";
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

struct WindowRig {
  // `files` stands for the system's file operations, for a rig that has some of them fail.
  explicit WindowRig(std::deque<Moment> moments = {},
                     platform::JournalFileStore& files = platform::SystemJournalFileStore())
      : calendar(std::move(moments)), files_(files) {
    Start();
  }
  ~WindowRig() {
    about.reset();
    form.reset();
    assessment.reset();
  }

  QString Path(const QString& relative) const { return folder.filePath(relative); }

  // The program closed and started again over the same folder.
  void Restart() {
    about.reset();
    form.reset();
    assessment.reset();
    Start();
  }

  // The program folder: Cyrillic letters and spaces in its name, as a folder on an operator's
  // desktop may have.
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/Папка программы XXXXXX")};
  FakeWorkstation workstation;
  RecordingErrorBox errors;
  RecordingQuestionBox questions;
  FixedCalendar calendar;
  // The session with the build's report key, as the program builds it.
  std::unique_ptr<program::Assessment> assessment;
  std::unique_ptr<ui::TForm1> form;
  std::unique_ptr<ui::TAboutBox> about;

 private:
  platform::JournalFileStore& files_;

  void Start() {
    assessment = std::make_unique<program::Assessment>(workstation, calendar, ui::TextToPath(folder.path()), files_);
    form = std::make_unique<ui::TForm1>(workstation, errors, questions, assessment->session);
    about = std::make_unique<ui::TAboutBox>(form.get());
    ui::ConnectWindows(*form, *about);
  }
};

}  // namespace zorq::test
