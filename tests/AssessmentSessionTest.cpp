#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include "AssessmentSession.h"
#include "Cp1251.h"
#include "FixedCalendar.h"
#include "QtCodePage.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::At;
using test::Cp1251;
using test::FixedCalendar;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// What the session asked of the world, in order, in one log shared by the fakes below.
using Log = std::vector<std::string>;

class RecordingWorkstation final : public platform::Workstation {
 public:
  explicit RecordingWorkstation(Log& log) : log_(log) {}
  void PlayWave(std::string_view name) override { log_.push_back("sound " + std::string(name)); }
  void ActivateKeyboardLayout(std::string_view layout) override { log_.push_back("layout " + std::string(layout)); }
  bool AppendSystemMenuEntry(platform::NativeWindow, unsigned, std::string_view) override { return false; }
  std::optional<unsigned> SystemCommandOf(const void*) const override { return std::nullopt; }
  void HideTaskbar() override { log_.push_back("hide taskbar"); }
  void ShowTaskbar() override { log_.push_back("show taskbar"); }
  bool ShowsMainWindowFullScreen() const override { return false; }
  void MoveCursorTo(std::uint16_t x, std::uint16_t y) override {
    log_.push_back("pointer " + std::to_string(x) + "," + std::to_string(y));
  }

 private:
  Log& log_;
};

// Writes "letters:" and the report in front of it, so that a test sees what was enciphered;
// notes the state the session was in. The journal is enciphered with `Key`.
class RecordingCipher final : public ReportCipher {
 public:
  explicit RecordingCipher(Log& log) : log_(log) {}
  std::string Encipher(std::string_view report) override {
    log_.push_back("cipher");
    Reports.emplace_back(report);
    return "abcd";
  }
  void WithKey(const std::function<void(std::string_view key)>& use) override { use(Key); }
  std::vector<std::string> Reports;
  std::string Key = "0123456789abcdef";

 private:
  Log& log_;
};

bool IsJournalPath(const fs::path& path) { return path.extension() == ".journal"; }

// The system's file operations, noting when a result is created and what the record held then,
// when a result is synced, and when a journal is created and removed; creating a result, or a
// journal, fails on request. The journal's syncer thread calls Sync and SyncFolder, which
// therefore note nothing of a journal's file.
class RecordingFiles final : public platform::JournalFileStore {
 public:
  RecordingFiles(Log& log, const AssessmentSession*& session) : log_(log), session_(session) {}
  std::error_code CreateNew(const fs::path& path, platform::FileHandle& file) override {
    if (IsJournalPath(path)) {
      if (JournalError != 0) return {JournalError, std::generic_category()};
      log_.push_back("journal created");
      const std::error_code error = system_.CreateNew(path, file);
      const std::lock_guard lock(mutex_);
      if (!error) journals_.push_back(file);
      return error;
    }
    const bool wiped = session_->Record().Report.empty() && session_->Record().Choices.empty();
    log_.push_back(std::string("store") + (wiped ? " (report wiped)" : " (report NOT wiped)"));
    if (ResultError != 0) return {ResultError, std::generic_category()};
    return system_.CreateNew(path, file);
  }
  std::error_code OpenToContinue(const fs::path& path, std::uint64_t size, platform::FileHandle& file) override {
    const std::error_code error = system_.OpenToContinue(path, size, file);
    const std::lock_guard lock(mutex_);
    if (!error) journals_.push_back(file);
    return error;
  }
  std::error_code Write(platform::FileHandle f, std::string_view d, std::size_t& w) override {
    return system_.Write(f, d, w);
  }
  std::error_code Sync(platform::FileHandle f) override {
    bool journal = false;
    {
      const std::lock_guard lock(mutex_);
      journal = std::find(journals_.begin(), journals_.end(), f) != journals_.end();
    }
    if (!journal) log_.push_back("sync result");
    return system_.Sync(f);
  }
  std::error_code Close(platform::FileHandle f) override {
    {
      const std::lock_guard lock(mutex_);
      std::erase(journals_, f);
    }
    return system_.Close(f);
  }
  std::error_code Link(const fs::path& a, const fs::path& b) override { return system_.Link(a, b); }
  std::error_code RenameNoReplace(const fs::path& a, const fs::path& b) override {
    return system_.RenameNoReplace(a, b);
  }
  std::error_code Remove(const fs::path& p) override {
    if (IsJournalPath(p)) log_.push_back("journal removed");
    return system_.Remove(p);
  }
  void SyncFolder(const fs::path& f) override { system_.SyncFolder(f); }

  // Creating a result, or a journal, fails with this error (0: it does not).
  int ResultError = 0;
  int JournalError = 0;

 private:
  Log& log_;
  const AssessmentSession*& session_;
  platform::JournalFileStore& system_ = platform::SystemJournalFileStore();
  std::mutex mutex_;
  std::vector<platform::FileHandle> journals_;
};

class AssessmentSessionTest : public ::testing::Test {
 protected:
  AssessmentSessionTest()
      : folder_(fs::temp_directory_path() /
                ("zorq-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        calendar_({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 5, 0), At(2026, 12, 22, 10, 9, 0)}),
        workstation_(log_),
        cipher_(log_),
        files_(log_, sessionView_) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    session_.emplace(workstation_, calendar_, files_, platform::Cp1251CodePage(), cipher_, folder_);
    sessionView_ = &*session_;
  }
  ~AssessmentSessionTest() override { fs::remove_all(folder_); }

  void WriteRoster(std::string_view bytes) { WriteFile(RosterPath(folder_), bytes); }

  // The roster of three, loaded through the gate.
  void LoadThree() {
    WriteRoster(Cp1251("Кто?\r\nАндреева\r\nБелов\r\nВасильева\r\n"));
    session_->OpenGate();
    ASSERT_EQ(session_->EnterStepFor(true, true), EnterStep::LoadRoster);
    ASSERT_FALSE(session_->LoadRoster().has_value());
  }

  // The three pairs of LoadThree, the left person marked in each.
  void CompareThree() {
    ASSERT_TRUE(session_->Start("E-17", "Name"));
    for (int pair = 0; pair < 3; ++pair) {
      session_->Choose(true);
      session_->ContinueByButton();
    }
    ASSERT_EQ(session_->State(), AssessmentState::Finished);
  }

  fs::path folder_;
  FixedCalendar calendar_;
  Log log_;
  RecordingWorkstation workstation_;
  RecordingCipher cipher_;
  const AssessmentSession* sessionView_ = nullptr;
  RecordingFiles files_;
  std::optional<AssessmentSession> session_;
};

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
  WriteRoster("T\r\nA\r\nB\r\n");
  auto step = [&](const std::string& state, SessionKey key) {
    const FixedCalendar calendar({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
    AssessmentSession session(workstation_, calendar, files_, platform::Cp1251CodePage(), cipher_, folder_);
    sessionView_ = &session;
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
  // After the finish neither the button nor the key does anything.
  EXPECT_EQ(session_->ContinueByButton(), ContinueOutcome::Nothing);
  EXPECT_EQ(session_->ContinueByKey(), ContinueOutcome::Nothing);
}

TEST_F(AssessmentSessionTest, FinishRunsInItsOrderAndStoresTheLetters) {
  LoadThree();
  ASSERT_TRUE(session_->Start("E-17", "Name"));
  const std::vector<bool> choices = {false, true, false};
  for (const bool left : choices) {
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
  expect("comparing", GateStep::AskRestart, CloseQuestion::AbortAssessment, false);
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

}  // namespace
}  // namespace zorq
