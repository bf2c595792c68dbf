// An assessment killed with SIGKILL after its first pair, a middle one and its last, and the
// program started again with the same expert: the resume accepted and the assessment finished,
// the stored result deciphers to exactly the report of the same assessment never interrupted.
// And one killed at each step from its last Continue to its journal's removal: after the next
// start exactly one result of it stands, and a stored one's journal is never offered.
// Each run is a child process driving the real window (zorq_journal_child).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "Files.h"
#include "Journal.h"
#include "ReportKey.h"
#include "ReportStore.h"
#include "UnitPC1.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;

// Runs the child with `args` and waits for it; its wait status.
int RunChild(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(ZORQ_JOURNAL_CHILD)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv(ZORQ_JOURNAL_CHILD, argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

// The files of `folder` whose names end with `extension`.
std::vector<fs::path> FilesEnding(const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == extension) found.push_back(entry.path());
  }
  return found;
}

// The report a stored result holds, deciphered with the build's key.
std::string StoredReport(const fs::path& path) {
  std::string letters = ReadAll(path);
  EXPECT_TRUE(letters.ends_with("\r\n")) << path;
  if (letters.ends_with("\r\n")) letters.resize(letters.size() - 2);
  const ReportKeyBytes key = ReportKey();
  DecipherResult plain = Decipher(key.View(), letters);
  if (auto* report = std::get_if<std::string>(&plain)) return *report;
  ADD_FAILURE() << path << " does not decipher";
  return {};
}

class ResumeAfterKill : public ::testing::TestWithParam<int> {
 protected:
  ResumeAfterKill()
      : base_(fs::temp_directory_path() / ("zorq-kill-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()))) {
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  ~ResumeAfterKill() override { fs::remove_all(base_); }

  fs::path base_;
};

TEST_P(ResumeAfterKill, GivesTheResultOfTheUninterruptedAssessment) {
  const int k = GetParam();
  const fs::path whole = base_ / "whole";
  const fs::path killed = base_ / "killed";
  ASSERT_EQ(RunChild({"whole", whole.string()}), 0);

  const int status = RunChild({"kill", killed.string(), std::to_string(k)});
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
  // What the killed process left: its journal with every choice continued, nothing stored.
  const fs::path output = killed / "Output";
  const std::vector<fs::path> journals = FilesEnding(output, ".journal");
  ASSERT_EQ(journals.size(), 1u);
  {
    const ReportKeyBytes key = ReportKey();
    auto read = ReadJournal(ReadAll(journals[0]), key.View());
    ASSERT_TRUE(std::holds_alternative<JournalReading>(read));
    EXPECT_EQ(std::get<JournalReading>(read).Choices.size(), static_cast<std::size_t>(k));
  }
  EXPECT_TRUE(FilesEnding(output, ".txt").empty());

  ASSERT_EQ(RunChild({"resume", killed.string(), std::to_string(k)}), 0);
  EXPECT_TRUE(FilesEnding(output, ".journal").empty());
  EXPECT_TRUE(FilesEnding(output, ".abandoned").empty());
  const std::string resumed = StoredReport(output / "ZORQ-20261222-120000.txt");
  const std::string uninterrupted = StoredReport(whole / "Output" / "ZORQ-20261222-120000.txt");
  EXPECT_EQ(resumed, uninterrupted);
  // The report is the one the children drove: every pair's choice, two hours from start to finish.
  EXPECT_TRUE(uninterrupted.ends_with("\r\n1011011011")) << uninterrupted;
  EXPECT_NE(uninterrupted.find("\r\n10:00:00\r\n"), std::string::npos);
  EXPECT_NE(uninterrupted.find("\r\n2:00:00\r\n"), std::string::npos) << uninterrupted;
}

// After the first pair, a middle one, and the last, its choice journaled but nothing stored.
INSTANTIATE_TEST_SUITE_P(AtPair, ResumeAfterKill, ::testing::Values(1, 5, 10));

TEST(StopWhileStoring, EachStepLeavesExactlyOneResultAndNoJournalIsOfferedForAStoredOne) {
  const fs::path base = fs::temp_directory_path() / ("zorq-stop-" + std::to_string(getpid()));
  fs::remove_all(base);
  ASSERT_EQ(RunChild({"whole", (base / "whole").string()}), 0);
  const std::string uninterrupted = StoredReport(base / "whole" / "Output" / "ZORQ-20261222-120000.txt");

  int step = 1;
  int storedStops = 0;
  for (;; ++step) {
    ASSERT_LT(step, 60) << "the storing never ends";
    SCOPED_TRACE("stopped before step " + std::to_string(step));
    const fs::path folder = base / ("step-" + std::to_string(step));
    const int stopped = RunChild({"stop", folder.string(), std::to_string(step)});
    if (WIFEXITED(stopped) && WEXITSTATUS(stopped) == 0) break;  // done before this step
    ASSERT_TRUE(WIFSIGNALED(stopped) && WTERMSIG(stopped) == SIGKILL) << "wait status " << stopped;

    // Whether the stop left the result stored: named, or whole under its temporary name.
    const fs::path output = folder / "Output";
    bool stored = !FilesEnding(output, ".txt").empty();
    for (const fs::path& temporary : FilesEnding(output, ".tmp")) stored |= IsWholeResult(ReadAll(temporary));
    storedStops += stored;

    const int again = RunChild({"again", folder.string()});
    ASSERT_TRUE(WIFEXITED(again)) << "wait status " << again;
    // A stored result's journal is gone with the start, never offered; any other is taken up.
    EXPECT_EQ(WEXITSTATUS(again), stored ? 3 : 0);
    const std::vector<fs::path> results = FilesEnding(output, ".txt");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(StoredReport(results[0]), uninterrupted);
    EXPECT_TRUE(FilesEnding(output, ".journal").empty());
    EXPECT_TRUE(FilesEnding(output, ".abandoned").empty());
  }
  // From the last choice's journal write through storing to the journal's removal: stops before
  // the result was whole, and stops after.
  EXPECT_GE(step, 10);
  EXPECT_GT(storedStops, 0);
  EXPECT_LT(storedStops, step - 1);
  fs::remove_all(base);
}

}  // namespace
}  // namespace zorq
