#pragma once
// One run of the program, as the window conducts it. The window shows what the session decides
// and hands on what the operator and the expert do; every rule of the flow lives here:
//
//   start       the start sound, US layout, taskbar hidden; whole results a stop left are named,
//               and journals whose result is stored are removed
//   roster      the About box's OK opens the gate; Enter with both fields empty loads the roster
//               (Russian layout), which the session keeps as its one copy of the names
//   identify    Enter starts once code and name are typed, else sends the expert to the name;
//               an interrupted assessment of this roster and expert is offered first, and "Да"
//               goes on where it stopped, "Нет" puts its journal aside as abandoned
//   journal     the start opens a journal in Output/, each Continue adds its choice to it, a
//               restart puts it aside as abandoned and opens a new one; one that cannot be made
//               is told once and the assessment goes on without it
//   pairs       a check marks the left or right person; Continue (or Enter) needs a mark and
//               moves to the next pair; the About box while comparing restarts, on the word
//   finish      after the last pair: finish sound, state Finished, pointer home, the report,
//               its letters, the plain report wiped
//   store       the journal notes the name being stored, the letters go to Output/, and then
//               the journal is removed; on a failure the letters stay for copying or storing
//               again, and the journal stays as well
//
// Closing asks first while comparing and while letters are not stored. Plain C++: the
// workstation, the calendar, the file store, the code page and the cipher come from outside.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AssessmentRecord.h"
#include "CodePage.h"
#include "Journal.h"
#include "ReportCalendar.h"
#include "ReportStore.h"
#include "RosterFile.h"
#include "Workstation.h"

namespace zorq {

// Enciphers the plain report with the build's key into the letters that are stored.
class ReportCipher {
 public:
  virtual ~ReportCipher() = default;
  virtual std::string Encipher(std::string_view report) = 0;
  // Runs `use` with the key, which the journal enciphers with too; the key is held only meanwhile.
  virtual void WithKey(const std::function<void(std::string_view key)>& use) = 0;
};

// The keys the key table knows; Menu stands for every key that opens the system menu.
enum class SessionKey { Enter, Esc, Menu, Other };

// What a key runs.
enum class KeyStep {
  None,      // nothing; the key goes on to the focused control
  OpenMenu,  // opens the system menu
  Enter,     // the Enter step (EnterStepFor)
  Exit,      // closes the program
  Continue,  // Continue by the Enter key (ContinueByKey)
};

// The branches of the Enter step, tried in this order.
enum class EnterStep {
  Start,      // roster loaded, code and name typed: the first pair
  FocusName,  // roster loaded, a field empty: the name field takes the focus
  EmptyName,  // no roster, a field filled: the name field is emptied and takes the focus
  LoadRoster, // no roster, both fields empty: the roster is loaded
};

// The hint in the status bar.
enum class Hint { AtStart, AfterChoice, NoChoice, NextPair };

// What Continue did.
enum class ContinueOutcome {
  Nothing,   // not comparing, or no mark by the button: nothing changes
  NoChoice,  // no mark by the Enter key: the NoChoice hint
  NextPair,  // the next pair is on screen: the NextPair hint
  Finished,  // the pairs are over; the result is stored or waits for storing again
};

// What the About box's OK leads to.
enum class GateStep {
  CloseOnly,   // the assessment finished: nothing left to start
  AskRestart,  // comparing: a restart throws the comparisons away, only on the operator's word
  Open,        // the gate opens and the Enter step runs
};

// The question closing must ask first.
enum class CloseQuestion {
  None,
  AbortKept,        // comparing, every choice in the journal: it can be continued at the next start
  AbortAssessment,  // comparing without a journal: the choices would be lost
  Unstored,         // the letters wait for storing
};

class AssessmentSession {
 public:
  AssessmentSession(platform::Workstation& workstation, const ReportCalendar& calendar,
                    platform::JournalFileStore& files, const CodePage& codePage, ReportCipher& cipher,
                    std::filesystem::path programFolder);

  // Start of the program: the start sound, the US layout and the taskbar hidden; then the
  // whole temporary results a stop while storing left are given their names, and the journals
  // whose result is stored are removed. Where another program runs an assessment in the same
  // folder, nothing of this is done (FolderInUse).
  TemporaryResults Begin();
  // True when Begin found another program's assessment running in the output folder: this
  // program must say so and close, touching nothing there.
  bool FolderInUse() const { return folderInUse_; }
  std::filesystem::path OutputFolderPath() const { return OutputFolder(programFolder_); }

  const AssessmentRecord& Record() const { return record_; }
  AssessmentState State() const { return record_.State; }

  // While comparing a right click is the expert's slip and opens no menu; the keys still do.
  bool RightClickOpensMenu() const { return record_.State != AssessmentState::Comparing; }

  // The About box's OK.
  GateStep StepForGate() const;
  // The identification fields are on screen from now on.
  void OpenGate() { gateOpen_ = true; }

  // The key table.
  KeyStep StepFor(SessionKey key) const;
  EnterStep EnterStepFor(bool codeEmpty, bool nameEmpty) const;

  // Loads the roster of the program folder; the error when it is refused, nothing changed.
  // On success the layout turns Russian and the state is Identification.
  std::optional<RosterError> LoadRoster();
  // The roster's title, Windows-1251; empty until a roster is loaded.
  const std::string& Title() const { return title_; }
  // The roster names, Windows-1251, in roster order.
  const std::vector<std::string>& Names() const { return record_.RosterNames; }

  // Before the start, with code and name typed: the question to ask, Windows-1251, when Output/
  // holds an interrupted assessment of this roster and this expert; nothing otherwise, and
  // nothing while comparing, since a restart never takes up what it throws away.
  std::optional<std::string> ResumeQuestionFor(std::string_view expertCode, std::string_view expertName);
  // The answer "Да": the assessment goes on at the pair after its last choice (NextPair), or,
  // every pair done, finishes at once (Finished); Nothing when there is none to take up.
  ContinueOutcome Resume();
  // The answer "Нет": the interrupted assessment's journal is put aside as abandoned, never deleted.
  void DeclineResume();
  // Why the last journal to be set aside (by "Нет" or a restart) could not be; once told, it
  // is gone.
  std::optional<JournalError> TakeSetAsideFailure();

  // Starts (or starts again) from the first pair; false when refused.
  bool Start(std::string expertCode, std::string expertName);
  // Why the journal of the assessment just started or taken up could not be opened; nothing
  // once it was.
  const std::optional<JournalError>& JournalFailure() const { return journalFailure_; }
  // The journal's file while one is open.
  std::filesystem::path JournalPath() const { return journal_ ? journal_->Path() : std::filesystem::path(); }
  // The names of the pair on screen, Windows-1251.
  const std::string& LeftName() const { return zorq::LeftName(record_); }
  const std::string& RightName() const { return zorq::RightName(record_); }
  // The progress text of the pair on screen (once every pair is done, of the last), and that of
  // the last pair, the longest of the assessment.
  std::string Progress() const { return ProgressText(record_); }
  std::string LongestProgress() const;

  // Marks the left or the right person of the pair on screen.
  Hint Choose(bool leftMarked);
  // True once a person of the pair on screen is marked.
  bool Chosen() const { return chosen_; }
  // Continue by the button, and by the Enter key.
  ContinueOutcome ContinueByButton();
  ContinueOutcome ContinueByKey();

  // Stores the letters that wait for it again; false when none wait.
  bool StoreAgain();
  // The file the result was stored in; empty until then.
  const std::filesystem::path& StoredResult() const { return storedResult_; }
  // The letters while they are not stored; empty otherwise.
  const std::string& UnstoredLetters() const { return unstoredLetters_; }
  // Why the last storing failed; nothing once it worked.
  const std::optional<ReportStoreError>& StoreFailure() const { return storeFailure_; }

  CloseQuestion QuestionOnClose() const;
  // The program closes: the taskbar comes back.
  void End();

 private:
  // The roster as loaded, for the journal's digest.
  RosterFile Roster() const;
  // The journal of a new start; an open one is put aside as abandoned first.
  void OpenJournal(UtcMoment startUtc);
  // Keeps the failure `error` of setting aside the journal at `path` for the operator.
  void NoteSetAside(const std::filesystem::path& path, std::error_code error);
  ContinueOutcome Continue();
  void Finish();
  void Store();

  platform::Workstation& workstation_;
  const ReportCalendar& calendar_;
  platform::JournalFileStore& files_;
  const CodePage& codePage_;
  ReportCipher& cipher_;
  const std::filesystem::path programFolder_;

  AssessmentRecord record_;
  std::string title_;
  bool gateOpen_ = false;
  bool chosen_ = false;
  std::filesystem::path storedResult_;
  std::string unstoredLetters_;
  std::optional<ReportStoreError> storeFailure_;
  std::unique_ptr<Journal> journal_;
  std::optional<JournalError> journalFailure_;
  std::optional<JournalError> setAsideFailure_;
  bool folderInUse_ = false;
  // The journal of an assessment taken up that could not be opened again: it holds the choices
  // up to the interruption, and goes once the result is stored, as an open one would.
  std::filesystem::path unopenedJournal_;
  // The interrupted assessment the last question offered.
  std::optional<FoundJournal> found_;
};

}  // namespace zorq
