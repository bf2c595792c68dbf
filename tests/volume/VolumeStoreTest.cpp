// Storing and the journal on a real volume without hard links (exFAT, FAT), mounted by
// StoreOnVolume.sh, which passes the mounted folder in ZORQ_TEST_VOLUME.

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include "AssessmentRecord.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "Journal.h"
#include "ReportStore.h"
#include "RosterFile.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteFile;
using test::At;

// Checks report storing, the naming of left temporary results and a journal's path from creation
// through abandoning or reopening, all against real files. The fixtures give each test an Output
// folder of its own and, for journals, one roster, header and key shared by creating and finding.
// A journal has to be closed before it is looked for, since an open one is not found. FilesIn
// sorts because directory iteration has no set order; comparing the whole listing also catches
// stray or lost files.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class VolumeStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* volume = std::getenv("ZORQ_TEST_VOLUME");
    // A failed assertion leaves only this SetUp; the derived one still runs on, without using
    // output_, and Google Test then skips the test body.
    ASSERT_NE(volume, nullptr) << "run through StoreOnVolume.sh, which mounts the volume";
    // The test's name keeps the tests apart on the shared volume. Nothing here empties the folder,
    // so the exact listings below count on finding no files of an earlier run.
    output_ = fs::path(volume) / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "Output";
    fs::create_directories(output_);
  }
  fs::path output_;
};

const std::string_view Key = "0123456789abcdef";
const Moment Start = At(2026, 12, 22, 10, 5, 7);
// Spells out Start, 22.12.2026 10:05:07, as 20261222-100507; change the two together.
constexpr const char* JournalName = ".ZORQ-20261222-100507.journal";

class VolumeJournalTest : public VolumeStoreTest {
 protected:
  void SetUp() override {
    VolumeStoreTest::SetUp();
    roster_ = RosterFile{"Title", {"A", "B", "C", "D"}};
    // The record gets the same Start that Open passes to Create.
    test::FixedCalendar calendar({Start});
    AssessmentRecord record;
    AcceptRoster(record, roster_);
    ASSERT_TRUE(StartAssessment(record, "E-17", "Name", calendar));
    // Taken before any choice is recorded, so it holds only the report's opening part.
    header_ = record.Report;
  }

  // A new journal holding `choices`, open.
  std::unique_ptr<Journal> Open(std::string_view choices) {
    JournalOpening opened = Journal::Create(output_, roster_, {Start, {}}, header_, Key);
    // ASSERT macros need a void function, so a failure is recorded here and the caller gets null.
    if (const auto* error = std::get_if<JournalError>(&opened)) {
      ADD_FAILURE() << error->Path << ": " << error->Error.message();
      return nullptr;
    }
    auto journal = std::move(std::get<std::unique_ptr<Journal>>(opened));
    // Append returns an error code, where false means success. "101" is appended as the choices 1,
    // 0, 1.
    for (const char c : choices) EXPECT_FALSE(journal->Append(static_cast<std::uint8_t>(c - '0')));
    return journal;
  }

  // The code and name must match those SetUp gave StartAssessment.
  std::optional<FoundJournal> Find() const { return FindJournal(output_, roster_, "E-17", "Name", Key); }

  RosterFile roster_;
  std::string header_;
};

TEST_F(VolumeStoreTest, TheVolumeHasNoHardLinks) {
  // Otherwise the tests below would not reach the ways of naming that need none.
  WriteFile(output_ / "a", "a");
  EXPECT_NE(::link((output_ / "a").c_str(), (output_ / "b").c_str()), 0);
  EXPECT_FALSE(fs::exists(output_ / "b"));
}

TEST_F(VolumeStoreTest, StoresWholeFilesAndOverwritesNothing) {
  const Moment finish = At(2026, 12, 22, 10, 15, 30);
  const auto first = StoreReport(output_, finish, "abcdefghijklmnop");
  // The same finish moment again: the plain name is taken, so this result gets "-2" and the first
  // stays untouched.
  const auto second = StoreReport(output_, finish, "ponmlkjihgfedcba");
  ASSERT_TRUE(std::holds_alternative<fs::path>(first)) << std::get<ReportStoreError>(first).Error.message();
  ASSERT_TRUE(std::holds_alternative<fs::path>(second)) << std::get<ReportStoreError>(second).Error.message();
  EXPECT_EQ(std::get<fs::path>(first), output_ / "ZORQ-20261222-101530.txt");
  EXPECT_EQ(std::get<fs::path>(second), output_ / "ZORQ-20261222-101530-2.txt");
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-101530.txt"), "abcdefghijklmnop\r\n");
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-101530-2.txt"), "ponmlkjihgfedcba\r\n");
  // The "-2" name comes first because '-' sorts before '.'.
  EXPECT_EQ(FilesIn(output_), (std::vector<std::string>{"ZORQ-20261222-101530-2.txt", "ZORQ-20261222-101530.txt"}));
}

TEST_F(VolumeStoreTest, TheStartNamesALeftResult) {
  WriteFile(output_ / ".ZORQ-20261222-090000-1.tmp", "abcd\r\n");
  // Occupies the name the temporary result would otherwise get, which forces "-2"; the "-1" of the
  // temporary name is not carried over.
  WriteFile(output_ / "ZORQ-20261222-090000.txt", "efgh\r\n");
  const TemporaryResults found = NameTemporaryResults(output_);
  EXPECT_EQ(found.Named, std::vector<fs::path>{output_ / "ZORQ-20261222-090000-2.txt"});
  EXPECT_TRUE(found.Failed.empty());
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-090000-2.txt"), "abcd\r\n");
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-090000.txt"), "efgh\r\n");
  EXPECT_EQ(FilesIn(output_), (std::vector<std::string>{"ZORQ-20261222-090000-2.txt", "ZORQ-20261222-090000.txt"}));
}

// "Нет": the declined journal is set aside as abandoned, the name of an earlier one kept, and is
// not offered again.
TEST_F(VolumeJournalTest, ADeclinedJournalIsSetAsideAndNotOfferedAgain) {
  WriteFile(output_ / ".ZORQ-20261222-100507.abandoned", "an earlier one");
  Open("101").reset();
  // Read before the journal is set aside, to show below that its bytes survive under the new name.
  const std::string content = ReadAll(output_ / JournalName);
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(AbandonJournal(found->Path), std::error_code());
  EXPECT_FALSE(Find());
  EXPECT_EQ(ReadAll(output_ / ".ZORQ-20261222-100507.abandoned"), "an earlier one");
  EXPECT_EQ(ReadAll(output_ / ".ZORQ-20261222-100507-2.abandoned"), content);
  EXPECT_EQ(FilesIn(output_),
            (std::vector<std::string>{".ZORQ-20261222-100507-2.abandoned", ".ZORQ-20261222-100507.abandoned"}));
}

// A restart sets the open journal aside, and the new one is what a later start offers.
TEST_F(VolumeJournalTest, ARestartSetsTheOpenJournalAside) {
  auto first = Open("11");
  EXPECT_EQ(first->Abandon(), std::error_code());
  first.reset();
  // Uses the same Start, hence the same file name, which is free only because the first journal
  // was set aside.
  Open("0").reset();
  const auto found = Find();
  ASSERT_TRUE(found);
  // A single 0 tells the new journal from the first, which held 1, 1.
  EXPECT_EQ(found->Reading.Choices, std::vector<std::uint8_t>{0});
  EXPECT_EQ(FilesIn(output_), (std::vector<std::string>{".ZORQ-20261222-100507.abandoned", JournalName}));
}

// "Да": a journal is opened again, whole or cut in the middle of a choice, goes on where it
// stopped, and is locked while it is open.
TEST_F(VolumeJournalTest, AResumedJournalIsOpenedAgainAndGoesOn) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut in the middle of a choice" : "whole");
    // Both rounds create a journal of the same name, so the second needs an empty folder.
    fs::remove_all(output_);
    fs::create_directories(output_);
    Open("10").reset();
    const std::string whole = ReadAll(output_ / JournalName);
    if (cut) WriteFile(output_ / JournalName, whole + "a");
    const auto found = Find();
    ASSERT_TRUE(found);
    JournalOpening reopened = Journal::Reopen(*found, Key);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Journal>>(reopened))
        << std::get<JournalError>(reopened).Error.message();
    auto& journal = std::get<std::unique_ptr<Journal>>(reopened);
    EXPECT_FALSE(Find());  // locked while it is open
    const std::error_code appended = journal->Append(1);
    EXPECT_FALSE(appended) << appended.message();
    journal.reset();
    const auto again = Find();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Reading.Choices, (std::vector<std::uint8_t>{1, 0, 1}));
    // A choice takes two characters. In the cut round the file is whole + 1 long before reopening;
    // ending at whole + 2 shows that the lone "a" was dropped before the new choice was written,
    // as keeping it would give whole + 3.
    EXPECT_EQ(ReadAll(output_ / JournalName).size(), whole.size() + 2);
  }
}

}  // namespace
}  // namespace zorq
