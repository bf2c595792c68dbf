#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <mutex>

#include "AssessmentSession.h"
#include "Cp1251.h"
#include "FakeFileStore.h"
#include "FakeWorkstation.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "Journal.h"
#include "QtCodePage.h"
#include "Sha256.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteFile;
using test::At;
using test::Cp1251;
using test::FixedCalendar;

// What the session asked of the world, in order, in one log that its fakes share.
using Log = std::vector<std::string>;

// Writes "letters:" and the report in front of it, so that a test sees what was enciphered;
// notes the state the session was in. The journal is enciphered with `Key`.
class RecordingCipher final : public ReportCipher {
 public:
  explicit RecordingCipher(Log& log) : log_(log) {}
  // Logs the call and keeps a copy of the plain report, since the view it receives is valid only
  // during the call. The answer is the same four letters for every report, so a stored result
  // reads "abcd" plus the line end whatever was compared.
  std::string Encipher(std::string_view report) override {
    log_.push_back("cipher");
    Reports.emplace_back(report);
    return "abcd";
  }
  // Not logged, so use of the journal's key does not show up in the expected sequences.
  void WithKey(const std::function<void(std::string_view key)>& use) override { use(Key); }
  // One entry for each Encipher call, in order. The size shows whether a report was enciphered
  // again, and the last entry is the report of the latest finish.
  std::vector<std::string> Reports;
  std::string Key = "0123456789abcdef";

 private:
  Log& log_;
};

// Looks at the last extension only, so a journal that was put aside as ".abandoned" no longer
// counts as a journal.
bool IsJournalPath(const fs::path& path) { return path.extension() == ".journal"; }

class AssessmentSessionTest : public ::testing::Test {
 protected:
  AssessmentSessionTest()
      : folder_(fs::temp_directory_path() /
                ("zorq-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        calendar_({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 5, 0), At(2026, 12, 22, 10, 9, 0)}),
        workstation_(log_),
        cipher_(log_) {
    // The log notes when a result is created and what the record held then, when a result is
    // synced, and when a journal is made and removed. The journal's syncer thread syncs the
    // journal, which therefore is not noted.
    files_.OnCall = [this](const std::string& operation, const fs::path& path, std::error_code failing) {
      const bool journal = IsJournalPath(path);
      if (operation == "create" && journal && !failing) log_.push_back("journal created");
      if (operation == "create" && !journal) {
        const bool wiped = sessionView_->Record().Report.empty() && sessionView_->Record().Choices.empty();
        log_.push_back(std::string("store") + (wiped ? " (report wiped)" : " (report NOT wiped)"));
      }
      if (operation == "sync" && !journal) log_.push_back("sync result");
      if (operation == "remove" && journal) log_.push_back("journal removed");
    };
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    session_.emplace(workstation_, calendar_, files_, platform::Cp1251CodePage(), cipher_, folder_);
    sessionView_ = &*session_;
  }
  ~AssessmentSessionTest() override {
    // The session first: its journal's file is open while it lives, and Windows removes no open
    // file.
    session_.reset();
    fs::remove_all(folder_);
  }

  void WriteRoster(std::string_view bytes) { WriteFile(RosterPath(folder_), bytes); }

  // A roster of three names, as its file holds it.
  const std::string ThreeNames = Cp1251("Кто?\r\nАндреева\r\nБелов\r\nВасильева\r\n");

  // The roster of three, loaded through the gate.
  void LoadThree() {
    WriteRoster(ThreeNames);
    session_->OpenGate();
    // Asks for the step first, so this helper also checks that two empty fields lead to loading
    // the roster. An ASSERT here leaves only the helper; the calling test runs on with its failure
    // recorded.
    ASSERT_EQ(session_->EnterStepFor(true, true), EnterStep::LoadRoster);
    ASSERT_FALSE(session_->LoadRoster().has_value());
  }

  // The three pairs of LoadThree, the left person marked in each.
  void CompareThree() {
    ASSERT_TRUE(session_->Start("E-17", "Name"));
    // Three names give three pairs: first with second, first with third, second with third. The
    // third Continue therefore finishes the assessment and tries to store it.
    for (int pair = 0; pair < 3; ++pair) {
      session_->Choose(true);
      session_->ContinueByButton();
    }
    // Finished says only that the pairs are done. It is also the state after a storing that
    // failed, which the failure tests rely on.
    ASSERT_EQ(session_->State(), AssessmentState::Finished);
  }

  fs::path folder_;
  FixedCalendar calendar_;
  Log log_;
  test::FakeWorkstation workstation_;
  RecordingCipher cipher_;
  // The session whose storing the log notes.
  const AssessmentSession* sessionView_ = nullptr;
  // Creating a result fails with Fail("create", ".tmp", error), a journal with Fail("create",
  // ".journal", error), opening one again with Fail("continue", "", error).
  test::FakeFileStore files_;
  // Optional, so that it can be built after the folder exists and destroyed before the folder is
  // removed.
  std::optional<AssessmentSession> session_;
};

// Each case gets a session of its own, brought to the named state by the same calls the program
// would make. Enter does something different in each state, Esc exits only before the pairs begin,
// and Menu opens the menu in all of them.
TEST_F(AssessmentSessionTest, KeyTableByState) {
  struct Case {
    const char* state;
    SessionKey key;
    KeyStep step;
  };
  const std::vector<Case> cases = {
      {"closed gate", SessionKey::Enter, KeyStep::None},   {"closed gate", SessionKey::Esc, KeyStep::Exit},
      {"closed gate", SessionKey::Other, KeyStep::None},   {"open gate", SessionKey::Enter, KeyStep::Enter},
      {"open gate", SessionKey::Esc, KeyStep::Exit},       {"identification", SessionKey::Enter, KeyStep::Enter},
      {"identification", SessionKey::Esc, KeyStep::Exit},  {"identification", SessionKey::Other, KeyStep::None},
      {"comparing", SessionKey::Enter, KeyStep::Continue}, {"comparing", SessionKey::Esc, KeyStep::None},
      {"finished", SessionKey::Enter, KeyStep::None},      {"finished", SessionKey::Esc, KeyStep::None},
      {"closed gate", SessionKey::Menu, KeyStep::OpenMenu}, {"identification", SessionKey::Menu, KeyStep::OpenMenu},
      {"comparing", SessionKey::Menu, KeyStep::OpenMenu},   {"finished", SessionKey::Menu, KeyStep::OpenMenu},
  };
  // Two names make a single pair, so one choice and one Continue are enough to reach the finished
  // state.
  WriteRoster("T\r\nA\r\nB\r\n");
  auto step = [&](const std::string& state, SessionKey key) {
    const FixedCalendar calendar({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
    AssessmentSession session(workstation_, calendar, files_, platform::Cp1251CodePage(), cipher_, folder_);
    // The finished cases store a result, and files_ then reads the record through this pointer, so
    // it must lead to this local session and not to the fixture's.
    sessionView_ = &session;
    // The states build on each other: every later state passes through the earlier steps, so
    // "finished" runs all four of these conditions.
    if (state != "closed gate") session.OpenGate();
    if (state == "identification" || state == "comparing" || state == "finished") session.LoadRoster();
    if (state == "comparing" || state == "finished") session.Start("c", "n");
    if (state == "finished") {
      session.Choose(false);
      session.ContinueByButton();
    }
    return session.StepFor(key);
  };
  for (const Case& c : cases) EXPECT_EQ(step(c.state, c.key), c.step) << c.state << " key " << int(c.key);
}

// Covers all eight combinations of roster loaded, code empty and name empty. With a roster,
// anything short of two filled fields asks for the name field. Without one, only two empty fields
// load the roster, and a single filled field already gives EmptyName.
TEST_F(AssessmentSessionTest, EnterStepBranchesInTheirOrder) {
  const struct {
    bool loaded;
    bool codeEmpty;
    bool nameEmpty;
    EnterStep step;
  } cases[] = {
      {true, false, false, EnterStep::Start},      {true, true, false, EnterStep::FocusName},
      {true, false, true, EnterStep::FocusName},   {true, true, true, EnterStep::FocusName},
      {false, false, false, EnterStep::EmptyName}, {false, true, false, EnterStep::EmptyName},
      {false, false, true, EnterStep::EmptyName},  {false, true, true, EnterStep::LoadRoster},
  };
  const AssessmentSession& idle = *session_;
  // Two passes over one table, because loading the roster cannot be undone: the cases without a
  // roster have to be asked before LoadThree.
  for (const auto& c : cases) {
    if (c.loaded) continue;
    EXPECT_EQ(idle.EnterStepFor(c.codeEmpty, c.nameEmpty), c.step) << c.codeEmpty << c.nameEmpty;
  }
  LoadThree();
  for (const auto& c : cases) {
    if (!c.loaded) continue;
    EXPECT_EQ(session_->EnterStepFor(c.codeEmpty, c.nameEmpty), c.step) << c.codeEmpty << c.nameEmpty;
  }
}

TEST_F(AssessmentSessionTest, StartSetsUpTheWorkstationAndNamesLeftResults) {
  const fs::path output = OutputFolder(folder_);
  // Two temporary results left by an earlier run. The first holds letters with their line end and
  // gets its final name; the second lacks the line end and is reported as incomplete under its old
  // name.
  WriteFile(output / ".ZORQ-20261221-090000-1.tmp", "abcd\r\n");
  WriteFile(output / ".ZORQ-20261221-090500-1.tmp", "abc");
  const TemporaryResults found = session_->Begin();
  EXPECT_EQ(log_, (Log{"sound ID_start", "layout 00000409", "hide taskbar"}));
  EXPECT_EQ(found.Named, std::vector<fs::path>{output / "ZORQ-20261221-090000.txt"});
  EXPECT_EQ(found.Incomplete, std::vector<fs::path>{output / ".ZORQ-20261221-090500-1.tmp"});
  EXPECT_EQ(ReadAll(output / "ZORQ-20261221-090000.txt"), "abcd\r\n");
  session_->End();
  EXPECT_EQ(log_.back(), "show taskbar");
}

TEST_F(AssessmentSessionTest, RosterIsTheOneCopyOfTheNames) {
  // A refused roster changes nothing.
  WriteRoster("T\r\nOnly\r\n");
  const std::optional<RosterError> refused = session_->LoadRoster();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->Kind, RosterErrorKind::TooFewNames);
  EXPECT_EQ(session_->State(), AssessmentState::Idle);
  EXPECT_TRUE(session_->Names().empty());
  // Loading a roster switches the keyboard layout, so an empty log shows that the refused one was
  // turned down before that step.
  EXPECT_TRUE(log_.empty());

  LoadThree();
  EXPECT_EQ(session_->State(), AssessmentState::Identification);
  EXPECT_EQ(session_->Title(), Cp1251("Кто?"));
  EXPECT_EQ(session_->Names(), (std::vector<std::string>{Cp1251("Андреева"), Cp1251("Белов"), Cp1251("Васильева")}));
  EXPECT_EQ(log_, Log{"layout 00000419"});
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  EXPECT_EQ(session_->LeftName(), Cp1251("Андреева"));
  EXPECT_EQ(session_->RightName(), Cp1251("Белов"));
  EXPECT_EQ(session_->Progress(), Cp1251("1 из 3 [N=3]"));
  // The longest text is asked for while the first pair is on screen, so it comes from the number
  // of pairs and not from the current position.
  EXPECT_EQ(session_->LongestProgress(), Cp1251("3 из 3 [N=3]"));
}

TEST_F(AssessmentSessionTest, ContinueNeedsAChoice) {
  LoadThree();
  // Before the pairs Continue does nothing.
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::Nothing);
  ASSERT_TRUE(session_->Start("E-17", "Name"));

  // Nothing marked: the button does nothing, the key asks for a choice.
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::Nothing);
  EXPECT_EQ(session_->ContinueByKey(), ContinueOutcome::NoChoice);
  // Both refusals leave the index where it was; only a Continue with a mark moves on.
  EXPECT_EQ(session_->Record().PairIndex, 0);

  EXPECT_EQ(session_->Choose(false), Hint::AfterChoice);
  EXPECT_TRUE(session_->Chosen());
  EXPECT_EQ(session_->ContinueByKey(), ContinueOutcome::NextPair);
  EXPECT_EQ(session_->Record().PairIndex, 1);
  // The next pair starts unmarked again.
  EXPECT_FALSE(session_->Chosen());
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::Nothing);
  EXPECT_EQ(session_->ContinueByKey(), ContinueOutcome::NoChoice);
  EXPECT_EQ(session_->Record().PairIndex, 1);

  session_->Choose(true);
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::NextPair);
  session_->Choose(true);
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::Finished);
  EXPECT_EQ(session_->Progress(), Cp1251("3 из 3 [N=3]"));
  // After the finish neither the button nor the key does anything.
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::Nothing);
  EXPECT_EQ(session_->ContinueByKey(), ContinueOutcome::Nothing);
}

TEST_F(AssessmentSessionTest, FinishRunsInItsOrderAndStoresTheLetters) {
  LoadThree();
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  const std::vector<bool> choices = {false, true, false};
  for (const bool left : choices) {
    // Marks the opposite person first and then the intended one, so the expected digits come out
    // only if the last mark counts. The choices false, true, false become "010" at the end of the
    // report.
    session_->Choose(!left);
    session_->Choose(left);
    session_->ContinueByKey();
  }
  // Sound, state and pointer, then the letters of the whole report, the plain report wiped
  // before anything is stored.
  EXPECT_EQ(log_, (Log{"layout 00000419", "journal created", "sound ID_Finish", "pointer 0,0", "cipher",
                       "store (report wiped)", "sync result", "journal removed"}));
  ASSERT_EQ(cipher_.Reports.size(), 1u);
  EXPECT_TRUE(cipher_.Reports[0].starts_with("22.12.2026\r\nE-17\r\nName\r\n"));
  EXPECT_TRUE(cipher_.Reports[0].ends_with(Cp1251("Васильева\r\n010")));
  EXPECT_EQ(session_->State(), AssessmentState::Finished);
  // The finish takes the calendar's second moment, and the result's name below is built from the
  // same one: 10:05:00 gives 100500.
  EXPECT_EQ(session_->Record().FinishMoment, At(2026, 12, 22, 10, 5, 0));

  const fs::path stored = OutputFolder(folder_) / "ZORQ-20261222-100500.txt";
  EXPECT_EQ(session_->StoredResult(), stored);
  EXPECT_EQ(ReadAll(stored), "abcd\r\n");
  EXPECT_TRUE(session_->UnstoredLetters().empty());
  EXPECT_FALSE(session_->StoreFailure().has_value());
  EXPECT_FALSE(session_->StoreAgain());
  EXPECT_EQ(session_->QuestionOnClose(), CloseQuestion::None);
}

TEST_F(AssessmentSessionTest, FailedStoringKeepsTheLettersUntilStoringAgainWorks) {
  LoadThree();
  const fs::path output = OutputFolder(folder_);
  // A plain file where the output folder belongs makes both the journal and the result impossible
  // to create. CompareThree must still get through to Finished, as a missing journal does not stop
  // an assessment.
  WriteFile(output, "not a folder");
  CompareThree();

  ASSERT_TRUE(session_->StoreFailure().has_value());
  EXPECT_EQ(session_->StoreFailure()->Path, output / "ZORQ-20261222-100500.txt");
  EXPECT_EQ(session_->UnstoredLetters(), "abcd");
  EXPECT_TRUE(session_->StoredResult().empty());
  EXPECT_TRUE(session_->Record().Report.empty());
  EXPECT_EQ(session_->QuestionOnClose(), CloseQuestion::Unstored);

  // Still in the way: the letters wait on.
  EXPECT_TRUE(session_->StoreAgain());
  EXPECT_TRUE(session_->StoreFailure().has_value());
  EXPECT_EQ(session_->UnstoredLetters(), "abcd");

  fs::remove(output);
  EXPECT_TRUE(session_->StoreAgain());
  EXPECT_FALSE(session_->StoreFailure().has_value());
  EXPECT_EQ(session_->StoredResult(), output / "ZORQ-20261222-100500.txt");
  EXPECT_EQ(ReadAll(session_->StoredResult()), "abcd\r\n");
  EXPECT_TRUE(session_->UnstoredLetters().empty());
  EXPECT_EQ(session_->QuestionOnClose(), CloseQuestion::None);
  // Once stored, there is nothing to store again.
  EXPECT_FALSE(session_->StoreAgain());
  // Storing again reuses the kept letters. The plain report was wiped at the finish, so there
  // would be nothing left to encipher a second time.
  EXPECT_EQ(cipher_.Reports.size(), 1u);
}

TEST_F(AssessmentSessionTest, GateClosingAndRightClickByState) {
  auto expect = [&](const char* what, GateStep gate, CloseQuestion close, bool menu) {
    EXPECT_EQ(session_->StepForGate(), gate) << what;
    EXPECT_EQ(session_->QuestionOnClose(), close) << what;
    EXPECT_EQ(session_->RightClickOpensMenu(), menu) << what;
  };
  expect("start", GateStep::Open, CloseQuestion::None, true);
  LoadThree();
  expect("identification", GateStep::Open, CloseQuestion::None, true);
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  expect("comparing", GateStep::AskRestart, CloseQuestion::AbortKept, false);
  session_->Choose(true);
  session_->ContinueByButton();
  session_->Choose(false);

  // A restart goes back to the first pair with a new start and nothing marked.
  ASSERT_TRUE(session_->Start("E-18", "Other"));
  EXPECT_EQ(session_->Record().PairIndex, 0);
  EXPECT_EQ(session_->Record().StartMoment, At(2026, 12, 22, 10, 5, 0));
  EXPECT_FALSE(session_->Chosen());
  EXPECT_EQ(session_->ContinueByKey(), ContinueOutcome::NoChoice);
  for (int pair = 0; pair < 3; ++pair) {
    session_->Choose(true);
    session_->ContinueByButton();
  }
  expect("finished and stored", GateStep::CloseOnly, CloseQuestion::None, true);
  EXPECT_FALSE(session_->Start("E-19", "Again"));
}

// ---- The journal ----

using namespace std::chrono_literals;

// The workstation's zone: UTC is three hours behind its local time.
UtcMoment Utc(Moment local) { return UtcMoment((local - 3h).time_since_epoch()); }
// Uses the local moment's own count, so steady differences match local ones: from StartAt to
// FinishAt is two hours.
std::chrono::milliseconds Steady(Moment local) { return local.time_since_epoch(); }

const Moment StartAt = At(2026, 12, 22, 10, 0, 0);
// Ninety minutes after the start; the finish is another thirty minutes on, two hours in all.
const Moment ResumeAt = At(2026, 12, 22, 11, 30, 0);
const Moment FinishAt = At(2026, 12, 22, 12, 0, 0);

class SessionJournalTest : public AssessmentSessionTest {
 protected:
  fs::path Output() const { return OutputFolder(folder_); }
  fs::path FirstJournal() const { return Output() / ".ZORQ-20261222-100000.journal"; }

  // The files of Output/ whose names end with `extension`.
  std::vector<fs::path> FilesEnding(std::string_view extension) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(Output())) {
      if (entry.path().extension() == extension) found.push_back(entry.path());
    }
    // A directory is listed in no particular order, so the paths are sorted before they are
    // compared.
    std::sort(found.begin(), found.end());
    return found;
  }

  JournalReading Read(const fs::path& path) const {
    // Decodes with the key the cipher holds now, so a journal written before a test changed the
    // key cannot be read this way.
    auto read = ReadJournal(ReadAll(path), cipher_.Key);
    if (auto* reading = std::get_if<JournalReading>(&read)) return std::move(*reading);
    ADD_FAILURE() << path << " does not read as a journal";
    // Returns an empty reading so that the test can go on; the recorded failure already makes it
    // fail.
    return {};
  }

  // A run of the program over the fixture's folder with its own calendar, the roster loaded.
  std::unique_ptr<AssessmentSession> Run(const FixedCalendar& calendar, const fs::path& folder) {
    // Shares the fixture's log, files and cipher, so what several runs do adds up in them. Callers
    // declare the calendar before the session, so it outlives the session.
    auto session =
        std::make_unique<AssessmentSession>(workstation_, calendar, files_, platform::Cp1251CodePage(), cipher_, folder);
    // From here on files_ inspects this session. Without this, a result stored by it would be
    // checked against the record of another one.
    sessionView_ = session.get();
    session->OpenGate();
    // An EXPECT, since an ASSERT can only be used in a function that returns nothing.
    EXPECT_FALSE(session->LoadRoster().has_value());
    return session;
  }

  // Marks the pair on screen and continues, for each choice in turn.
  static void Walk(AssessmentSession& session, const std::vector<std::uint8_t>& choices) {
    for (const std::uint8_t left : choices) {
      // 1 marks the left person and 0 the right one, the same digits that a journal's choices and
      // the report's last line use.
      session.Choose(left == 1);
      session.ContinueByButton();
    }
  }

  // A first run that started at StartAt and stopped after `choices`, as a killed program does,
  // its journal left behind. With every pair done its storing fails, so the journal stays.
  void Interrupt(const std::vector<std::uint8_t>& choices) {
    WriteRoster(ThreeNames);
    const FixedCalendar calendar({StartAt, FinishAt}, {Steady(StartAt), Steady(FinishAt)}, {Utc(StartAt)});
    auto first = Run(calendar, folder_);
    ASSERT_TRUE(first->Start("E-17", "Name"));
    if (choices.size() == 3) files_.Fail("create", ".tmp", ENOSPC);
    Walk(*first, choices);
    files_.Heal("create");
    first.reset();
    ASSERT_EQ(FilesEnding(".journal"), std::vector<fs::path>{FirstJournal()});
  }

  // The report of an uninterrupted assessment from StartAt to FinishAt with `choices`.
  std::string UninterruptedReport(const std::vector<std::uint8_t>& choices) {
    // A folder of its own keeps this run's result and journal out of the listings that the test
    // makes of the real output folder.
    const fs::path folder = folder_ / "uninterrupted";
    WriteFile(RosterPath(folder), ThreeNames);
    const FixedCalendar calendar({StartAt, FinishAt});
    auto whole = Run(calendar, folder);
    EXPECT_TRUE(whole->Start("E-17", "Name"));
    // Needs a choice for every pair, three here, since the report exists only once the assessment
    // is finished.
    Walk(*whole, choices);
    EXPECT_EQ(whole->State(), AssessmentState::Finished);
    return cipher_.Reports.back();
  }

  // The calendar of the second run, from ResumeAt on.
  static FixedCalendar Resumed() { return FixedCalendar({FinishAt}, {Steady(ResumeAt), Steady(FinishAt)}, {Utc(ResumeAt)}); }
};

TEST_F(SessionJournalTest, FollowsEveryChoiceAndGoesOnceTheResultIsStored) {
  WriteRoster(ThreeNames);
  const FixedCalendar calendar({StartAt, FinishAt}, {Steady(StartAt), Steady(FinishAt)}, {Utc(StartAt)});
  auto session = Run(calendar, folder_);
  ASSERT_TRUE(session->Start("E-17", "Name"));
  EXPECT_EQ(session->JournalPath(), FirstJournal());
  EXPECT_FALSE(session->JournalFailure().has_value());
  const JournalReading started = Read(FirstJournal());
  // The journal carries the report as it stands right after the start, which lets a later run
  // rebuild the whole report from header and choices.
  EXPECT_EQ(started.ReportHeader, session->Record().Report);
  EXPECT_EQ(started.Plain.StartLocal, StartAt);
  EXPECT_EQ(started.Plain.StartUtc, Utc(StartAt));
  EXPECT_TRUE(started.Choices.empty());

  // A mark alone adds nothing; Continue adds it, there at once.
  session->Choose(false);
  EXPECT_TRUE(Read(FirstJournal()).Choices.empty());
  session->ContinueByButton();
  EXPECT_EQ(Read(FirstJournal()).Choices, (std::vector<std::uint8_t>{0}));
  Walk(*session, {1});
  EXPECT_EQ(Read(FirstJournal()).Choices, (std::vector<std::uint8_t>{0, 1}));

  // The last choice: the result stored and synced, then the journal removed.
  Walk(*session, {1});
  EXPECT_EQ(session->State(), AssessmentState::Finished);
  EXPECT_FALSE(fs::exists(FirstJournal()));
  EXPECT_TRUE(session->JournalPath().empty());
  EXPECT_EQ(log_, (Log{"layout 00000419", "journal created", "sound ID_Finish", "pointer 0,0", "cipher",
                       "store (report wiped)", "sync result", "journal removed"}));
}

TEST_F(SessionJournalTest, StaysWhileStoringFailsAndGoesOnceItWorks) {
  LoadThree();
  files_.Fail("create", ".tmp", ENOSPC);
  CompareThree();
  ASSERT_TRUE(session_->StoreFailure().has_value());
  EXPECT_EQ(Read(FirstJournal()).Choices, (std::vector<std::uint8_t>{1, 1, 1}));
  EXPECT_TRUE(session_->StoreAgain());
  EXPECT_TRUE(fs::exists(FirstJournal()));

  files_.Heal("create");
  EXPECT_TRUE(session_->StoreAgain());
  EXPECT_FALSE(session_->StoreFailure().has_value());
  EXPECT_FALSE(fs::exists(FirstJournal()));
  EXPECT_TRUE(FilesEnding(".abandoned").empty());
}

TEST_F(SessionJournalTest, RestartPutsTheJournalAsideAndOpensANewOne) {
  LoadThree();
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  // One choice is made first, so that the journal put aside can be told from the new, empty one.
  Walk(*session_, {1});
  // While comparing nothing is offered, not even the assessment a restart throws away.
  EXPECT_FALSE(session_->ResumeQuestionFor("E-17", "Name").has_value());
  EXPECT_EQ(session_->Resume(), ContinueOutcome::Nothing);

  ASSERT_TRUE(session_->Start("E-17", "Name"));
  // Only the extension changes; the moment of the first start stays in the name. The new journal
  // is named after the second start, 10:05.
  const fs::path abandoned = Output() / ".ZORQ-20261222-100000.abandoned";
  EXPECT_EQ(FilesEnding(".abandoned"), std::vector<fs::path>{abandoned});
  EXPECT_EQ(Read(abandoned).Choices, (std::vector<std::uint8_t>{1}));
  const fs::path second = Output() / ".ZORQ-20261222-100500.journal";
  EXPECT_EQ(FilesEnding(".journal"), std::vector<fs::path>{second});
  EXPECT_EQ(session_->JournalPath(), second);
  EXPECT_TRUE(Read(second).Choices.empty());
  EXPECT_EQ(Read(second).Plain.StartLocal, At(2026, 12, 22, 10, 5, 0));
}

TEST_F(SessionJournalTest, OneThatCannotBeMadeIsToldAndTheAssessmentGoesOn) {
  LoadThree();
  files_.Fail("create", ".journal", EACCES);
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  ASSERT_TRUE(session_->JournalFailure().has_value());
  EXPECT_EQ(session_->JournalFailure()->Path, FirstJournal());
  EXPECT_EQ(session_->JournalFailure()->Error, std::error_code(EACCES, std::generic_category()));
  EXPECT_EQ(session_->JournalFailure()->What, JournalError::Step::Create);
  EXPECT_TRUE(session_->JournalPath().empty());
  Walk(*session_, {1, 0, 1});
  EXPECT_EQ(session_->State(), AssessmentState::Finished);
  EXPECT_FALSE(session_->StoredResult().empty());
  EXPECT_TRUE(FilesEnding(".journal").empty());

  // The next start that can make one says nothing more.
  WriteRoster(ThreeNames);
  const FixedCalendar calendar({StartAt});
  files_.Heal("create");
  auto next = Run(calendar, folder_);
  ASSERT_TRUE(next->Start("E-17", "Name"));
  EXPECT_FALSE(next->JournalFailure().has_value());
}

TEST_F(SessionJournalTest, ResumedAssessmentGivesTheReportOfAnUninterruptedOne) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> before, after;
    const char* left;
    const char* right;
  } cases[] = {
      {"after the first pair", {0}, {1, 0}, "Андреева", "Васильева"},
      {"after the second pair", {1, 0}, {1}, "Белов", "Васильева"},
      {"every pair done", {0, 1, 1}, {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts from nothing, roster included; UninterruptedReport and Interrupt write it
    // again.
    fs::remove_all(folder_);
    cipher_.Reports.clear();
    std::vector<std::uint8_t> all = c.before;
    all.insert(all.end(), c.after.begin(), c.after.end());
    const std::string uninterrupted = UninterruptedReport(all);
    Interrupt(c.before);

    // The only local moment here is the finish, so the start in the report must come from the
    // journal. The time adds up across clocks: 07:00 to 08:30 UTC is 1:30 up to the resume, and
    // 11:30 to 12:00 on the steady clock is 0:30.
    const FixedCalendar calendar = Resumed();
  auto second = Run(calendar, folder_);
    const std::string done = std::to_string(c.before.size());
    EXPECT_EQ(second->ResumeQuestionFor("E-17", "Name"),
              Cp1251("Найдена прерванная оценка: выполнено ") + done + Cp1251(" из 3. Продолжить?"));
    const ContinueOutcome resumed = second->Resume();
    if (c.after.empty()) {
      // Nothing left to compare: finished and stored at once, the last pair's progress shown.
      EXPECT_EQ(resumed, ContinueOutcome::Finished);
      EXPECT_EQ(second->Progress(), Cp1251("3 из 3 [N=3]"));
    } else {
      EXPECT_EQ(resumed, ContinueOutcome::NextPair);
      EXPECT_EQ(second->State(), AssessmentState::Comparing);
      EXPECT_EQ(second->Record().PairIndex, static_cast<std::int32_t>(c.before.size()));
      EXPECT_EQ(second->Progress(), std::to_string(c.before.size() + 1) + Cp1251(" из 3 [N=3]"));
      EXPECT_EQ(second->LeftName(), Cp1251(c.left));
      EXPECT_EQ(second->RightName(), Cp1251(c.right));
      EXPECT_FALSE(second->Chosen());
      EXPECT_EQ(second->JournalPath(), FirstJournal());
      // The journal goes on from where it stopped.
      Walk(*second, {c.after.front()});
      std::vector<std::uint8_t> journaled = c.before;
      journaled.push_back(c.after.front());
      // With the third choice the result is stored and the journal gone, so there is nothing to
      // read. For {0} followed by 1 it still exists and must hold {0, 1}.
      if (journaled.size() < 3) {
        EXPECT_EQ(Read(FirstJournal()).Choices, journaled);
      }
      Walk(*second, std::vector<std::uint8_t>(c.after.begin() + 1, c.after.end()));
    }
    EXPECT_EQ(second->State(), AssessmentState::Finished);
    EXPECT_EQ(second->StoredResult(), Output() / "ZORQ-20261222-120000.txt");
    // Started at the first start, finished at the real finish, the time away counted.
    EXPECT_EQ(cipher_.Reports.back(), uninterrupted);
    // Pins the two hours themselves, which the comparison with the other report would not show if
    // both were wrong in the same way.
    EXPECT_NE(cipher_.Reports.back().find("\r\n2:00:00\r\n"), std::string::npos);
    EXPECT_TRUE(FilesEnding(".journal").empty());
    EXPECT_TRUE(FilesEnding(".abandoned").empty());
  }
}

TEST_F(SessionJournalTest, ResumedJournalThatCannotBeOpenedAgainIsToldAndGoesOnceStored) {
  const std::string uninterrupted = UninterruptedReport({1, 0, 0});
  Interrupt({1});
  files_.Fail("continue", "", EACCES);
  const FixedCalendar calendar = Resumed();
  auto second = Run(calendar, folder_);
  ASSERT_TRUE(second->ResumeQuestionFor("E-17", "Name").has_value());
  EXPECT_EQ(second->Resume(), ContinueOutcome::NextPair);
  ASSERT_TRUE(second->JournalFailure().has_value());
  EXPECT_EQ(second->JournalFailure()->What, JournalError::Step::Reopen);
  EXPECT_EQ(second->JournalFailure()->Path, FirstJournal());
  EXPECT_TRUE(second->JournalPath().empty());
  // The assessment goes on unprotected; the journal of its first part stays until the result is stored.
  Walk(*second, {0});
  EXPECT_EQ(Read(FirstJournal()).Choices, (std::vector<std::uint8_t>{1}));
  Walk(*second, {0});
  EXPECT_EQ(cipher_.Reports.back(), uninterrupted);
  EXPECT_FALSE(fs::exists(FirstJournal()));
}

TEST_F(SessionJournalTest, DeclinedResumeKeepsTheOldJournalAsAbandonedAndStartsAfresh) {
  Interrupt({1});
  // No resume takes place, so the first local moment, 11:30, becomes the start of a fresh
  // assessment and names its journal.
  const FixedCalendar calendar({ResumeAt, FinishAt});
  auto second = Run(calendar, folder_);
  ASSERT_TRUE(second->ResumeQuestionFor("E-17", "Name").has_value());
  second->DeclineResume();
  const fs::path abandoned = Output() / ".ZORQ-20261222-100000.abandoned";
  EXPECT_EQ(FilesEnding(".abandoned"), std::vector<fs::path>{abandoned});
  EXPECT_EQ(Read(abandoned).Choices, (std::vector<std::uint8_t>{1}));
  // Declining ends the offer: the session no longer has anything to resume.
  EXPECT_EQ(second->Resume(), ContinueOutcome::Nothing);

  ASSERT_TRUE(second->Start("E-17", "Name"));
  EXPECT_EQ(second->Record().PairIndex, 0);
  EXPECT_EQ(second->Record().StartMoment, ResumeAt);
  EXPECT_EQ(FilesEnding(".journal"), std::vector<fs::path>{Output() / ".ZORQ-20261222-113000.journal"});
}

TEST_F(SessionJournalTest, JournalOfAnotherAssessmentIsNotOfferedAndLeftAsItIs) {
  const struct {
    const char* what;
    const char* code;
    const char* name;
    const char* roster;  // nullptr: as before
    const char* key;     // nullptr: as before
  } cases[] = {
      {"another code", "E-18", "Name", nullptr, nullptr},
      {"another name", "E-17", "Name2", nullptr, nullptr},
      {"a name of the roster changed", "E-17", "Name", "Кто?\r\nАндреева\r\nБелова\r\nВасильева\r\n", nullptr},
      {"another title", "E-17", "Name", "Кто же?\r\nАндреева\r\nБелов\r\nВасильева\r\n", nullptr},
      {"another key", "E-17", "Name", nullptr, "fedcba9876543210"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    // The cipher lives through all rounds, so a key changed by one case must be put back before
    // the next journal is written.
    cipher_.Key = "0123456789abcdef";
    Interrupt({1, 0});
    // Compared as raw bytes, because under the changed key the journal could not be read at all.
    const std::string before = ReadAll(FirstJournal());
    // Changed after the interrupted run and before the next one loads the roster, so the journal
    // and the roster no longer agree.
    if (c.roster != nullptr) WriteRoster(Cp1251(c.roster));
    if (c.key != nullptr) cipher_.Key = c.key;
    const FixedCalendar calendar({ResumeAt});
    auto second = Run(calendar, folder_);
    EXPECT_FALSE(second->ResumeQuestionFor(c.code, c.name).has_value());
    EXPECT_EQ(second->Resume(), ContinueOutcome::Nothing);
    ASSERT_TRUE(second->Start(c.code, c.name));
    EXPECT_EQ(second->Record().PairIndex, 0);
    EXPECT_EQ(ReadAll(FirstJournal()), before);
    // The untouched journal of 10:00 and the new one of 11:30 stand side by side; nothing was put
    // aside or removed.
    EXPECT_EQ(FilesEnding(".journal").size(), 2u);
  }
}

TEST_F(SessionJournalTest, JournalCutInTheMiddleOfALetterPairResumesFromItsLastWholeChoice) {
  const std::string uninterrupted = UninterruptedReport({1, 1, 0});
  Interrupt({1, 0});
  // The power went in the middle of the second choice's letters; the question says so.
  const std::string whole = ReadAll(FirstJournal());
  WriteFile(FirstJournal(), whole.substr(0, whole.size() - 1));
  const FixedCalendar calendar = Resumed();
  auto second = Run(calendar, folder_);
  EXPECT_EQ(second->ResumeQuestionFor("E-17", "Name"),
            Cp1251("Найдена прерванная оценка: выполнено 1 из 3 (сохранено выборов: 1; повреждённый конец "
                   "журнала пропущен). Продолжить?"));
  EXPECT_EQ(second->Resume(), ContinueOutcome::NextPair);
  EXPECT_EQ(second->Record().PairIndex, 1);
  Walk(*second, {1});
  // The cut letter is gone: the journal is whole again.
  EXPECT_EQ(Read(FirstJournal()).Choices, (std::vector<std::uint8_t>{1, 1}));
  Walk(*second, {0});
  EXPECT_EQ(cipher_.Reports.back(), uninterrupted);
  EXPECT_FALSE(fs::exists(FirstJournal()));
}

TEST_F(SessionJournalTest, RestartOfAResumedAssessmentPutsItsJournalAside) {
  // Whether the resumed journal was opened again or could not be, a restart puts it aside as it
  // puts any, and opens a new one.
  for (const int reopenError : {0, EACCES}) {
    SCOPED_TRACE(reopenError);
    fs::remove_all(folder_);
    Interrupt({1});
    if (reopenError != 0) files_.Fail("continue", "", reopenError);
    const FixedCalendar calendar({ResumeAt}, {Steady(ResumeAt), Steady(ResumeAt)}, {Utc(ResumeAt), Utc(ResumeAt)});
    auto restarted = Run(calendar, folder_);
    ASSERT_TRUE(restarted->ResumeQuestionFor("E-17", "Name").has_value());
    EXPECT_EQ(restarted->Resume(), ContinueOutcome::NextPair);
    EXPECT_EQ(restarted->JournalFailure().has_value(), reopenError != 0);
    files_.Heal("continue");
    ASSERT_TRUE(restarted->Start("E-17", "Name"));
    EXPECT_EQ(FilesEnding(".abandoned"), std::vector<fs::path>{Output() / ".ZORQ-20261222-100000.abandoned"});
    EXPECT_EQ(FilesEnding(".journal"), std::vector<fs::path>{Output() / ".ZORQ-20261222-113000.journal"});
  }
}

// Two programs in one folder: the second is never offered the first one's live journal, and
// when it starts while the first one's assessment runs it touches nothing and must stop.
TEST_F(SessionJournalTest, AnotherProgramsLiveAssessmentIsNeverOfferedNorTouched) {
  WriteRoster(ThreeNames);
  const FixedCalendar first({StartAt, FinishAt}, {Steady(StartAt), Steady(FinishAt)}, {Utc(StartAt)});
  auto running = Run(first, folder_);
  ASSERT_TRUE(running->Start("E-17", "Name"));
  Walk(*running, {1});
  WriteFile(Output() / ".ZORQ-20261221-090000-1.tmp", "abcd\r\n");
  const std::string journal = ReadAll(FirstJournal());

  const FixedCalendar second({ResumeAt, FinishAt});
  auto other = Run(second, folder_);
  log_.clear();
  EXPECT_TRUE(other->Begin().Named.empty());
  EXPECT_TRUE(other->FolderInUse());
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_TRUE(fs::exists(Output() / ".ZORQ-20261221-090000-1.tmp"));
  // Even past the start, the live journal is not offered, and is still the first program's.
  EXPECT_FALSE(other->ResumeQuestionFor("E-17", "Name").has_value());
  Walk(*running, {0, 1});
  EXPECT_EQ(running->State(), AssessmentState::Finished);
  EXPECT_FALSE(running->StoredResult().empty());
  EXPECT_NE(ReadAll(FirstJournal()), journal);  // still written by its own program

  // Once it has closed, the folder is free again.
  running.reset();
  auto later = Run(second, folder_);
  later->Begin();
  EXPECT_FALSE(later->FolderInUse());
  EXPECT_TRUE(fs::exists(Output() / "ZORQ-20261221-090000.txt"));
}

// A journal that cannot be set aside stays where it is, and the operator is told once.
TEST_F(SessionJournalTest, AJournalThatCannotBeSetAsideIsTold) {
  Interrupt({1});
  files_.Fail("link", "", EACCES);
  const FixedCalendar calendar({ResumeAt, FinishAt, FinishAt});
  auto second = Run(calendar, folder_);
  ASSERT_TRUE(second->ResumeQuestionFor("E-17", "Name").has_value());
  second->DeclineResume();
  auto failure = second->TakeSetAsideFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->What, JournalError::Step::SetAside);
  EXPECT_EQ(failure->Path, FirstJournal());
  EXPECT_EQ(failure->Error, std::errc::permission_denied);
  EXPECT_FALSE(second->TakeSetAsideFailure().has_value());
  EXPECT_TRUE(fs::exists(FirstJournal()));
  EXPECT_TRUE(FilesEnding(".abandoned").empty());
  const std::string text = JournalErrorText(*failure, "J");
  EXPECT_TRUE(text.starts_with(Cp1251("Не удалось отложить журнал прерванной оценки J: нет прав"))) << text;
  EXPECT_NE(text.find(Cp1251("будет предложена снова")), std::string::npos) << text;

  // A restart whose journal cannot be set aside: the same.
  ASSERT_TRUE(second->Start("E-17", "Name"));
  const fs::path started = second->JournalPath();
  ASSERT_TRUE(second->Start("E-17", "Name"));
  failure = second->TakeSetAsideFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Path, started);
  EXPECT_TRUE(fs::exists(started));
}

TEST_F(SessionJournalTest, ClosingSaysTheWorkIsKeptOnlyWhileTheJournalHoldsIt) {
  LoadThree();
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  Walk(*session_, {1});
  EXPECT_EQ(session_->QuestionOnClose(), CloseQuestion::AbortKept);

  // No journal could be made: the choices would be lost.
  files_.Fail("create", ".journal", EACCES);
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  Walk(*session_, {1});
  EXPECT_EQ(session_->QuestionOnClose(), CloseQuestion::AbortAssessment);
  files_.Heal("create");
  session_.reset();

  // A resumed journal that could not be opened again holds none of the choices made since.
  fs::remove_all(folder_);
  Interrupt({1});
  files_.Fail("continue", "", EACCES);
  const FixedCalendar calendar = Resumed();
  auto second = Run(calendar, folder_);
  ASSERT_TRUE(second->ResumeQuestionFor("E-17", "Name").has_value());
  EXPECT_EQ(second->Resume(), ContinueOutcome::NextPair);
  EXPECT_EQ(second->QuestionOnClose(), CloseQuestion::AbortAssessment);
}

// A stop after the result is named and before the journal is removed: the journal already says
// which result it became, so the next start removes it and offers nothing.
TEST_F(SessionJournalTest, JournalOfAStoredResultIsRemovedAtTheNextStartAndNeverOffered) {
  const struct {
    const char* what;
    const char* before;  // a file under the first name before storing, or nullptr
    const char* stored;  // the name the result took
  } cases[] = {
      {"under its first name", nullptr, "ZORQ-20261222-120000.txt"},
      {"under the name the store gave way to", "efgh\r\n", "ZORQ-20261222-120000-2.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    if (c.before != nullptr) WriteFile(Output() / "ZORQ-20261222-120000.txt", c.before);
    WriteRoster(ThreeNames);
    {
      const FixedCalendar calendar({StartAt, FinishAt}, {Steady(StartAt), Steady(FinishAt)}, {Utc(StartAt)});
      auto first = Run(calendar, folder_);
      first->Begin();
      ASSERT_TRUE(first->Start("E-17", "Name"));
      // As a stop before the journal's removal leaves it.
      files_.Fail("remove", ".journal", EINTR);
      Walk(*first, {1, 0, 1});
      files_.Heal("remove");
      EXPECT_EQ(first->StoredResult(), Output() / c.stored);
    }
    const JournalReading left = Read(FirstJournal());
    ASSERT_EQ(left.Storing.size(), 1u);
    EXPECT_EQ(left.Storing[0].Name, "ZORQ-20261222-120000.txt");
    EXPECT_EQ(left.Choices, (std::vector<std::uint8_t>{1, 0, 1}));

    log_.clear();
    const FixedCalendar calendar = Resumed();
    auto second = Run(calendar, folder_);
    // Even before the start removes it, the search does not offer it.
    EXPECT_FALSE(second->ResumeQuestionFor("E-17", "Name").has_value());
    second->Begin();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "journal removed"), 1);
    EXPECT_TRUE(FilesEnding(".journal").empty());
    EXPECT_TRUE(FilesEnding(".abandoned").empty());
    EXPECT_EQ(ReadAll(Output() / c.stored), "abcd\r\n");
  }
}

// The journal says its result is being stored, but no such result stands there: the store
// failed, or the stop came before the name was given. It is offered as any.
TEST_F(SessionJournalTest, JournalMarkedForStoringWithoutItsResultIsOffered) {
  const struct {
    const char* what;
    std::function<void(const fs::path& output)> change;
  } cases[] = {
      {"nothing under the name", [](const fs::path&) {}},
      {"other letters under the name",
       [](const fs::path& output) { WriteFile(output / "ZORQ-20261222-120000.txt", "efgh\r\n"); }},
      {"the letters cut short under the name",
       [](const fs::path& output) { WriteFile(output / "ZORQ-20261222-120000.txt", "abcd"); }},
      {"the letters under another second's name",
       [](const fs::path& output) { WriteFile(output / "ZORQ-20261222-120001.txt", "abcd\r\n"); }},
      {"the letters under a name that only begins as its",
       [](const fs::path& output) { WriteFile(output / "ZORQ-20261222-120000-2x.txt", "abcd\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    Interrupt({1, 0, 1});  // every pair done, and storing failed
    ASSERT_EQ(Read(FirstJournal()).Storing.size(), 1u);
    c.change(Output());
    const FixedCalendar calendar = Resumed();
    auto second = Run(calendar, folder_);
    second->Begin();
    EXPECT_EQ(second->ResumeQuestionFor("E-17", "Name"),
              Cp1251("Найдена прерванная оценка: выполнено 3 из 3. Продолжить?"));
    EXPECT_EQ(second->Resume(), ContinueOutcome::Finished);
    EXPECT_FALSE(second->StoredResult().empty());
    EXPECT_TRUE(FilesEnding(".journal").empty());
  }
}

TEST_F(SessionJournalTest, StoringAgainMarksTheJournalOnce) {
  LoadThree();
  files_.Fail("create", ".tmp", ENOSPC);
  CompareThree();
  EXPECT_TRUE(session_->StoreAgain());
  EXPECT_TRUE(session_->StoreAgain());
  const JournalReading read = Read(FirstJournal());
  ASSERT_EQ(read.Storing.size(), 1u);
  EXPECT_EQ(read.Storing[0].Name, "ZORQ-20261222-100500.txt");
  EXPECT_EQ(read.Storing[0].LettersDigest, Sha256Hex("abcd"));
  EXPECT_EQ(read.DroppedBytes, 0u);
}

}  // namespace
}  // namespace zorq
