// Windows: what the program keeps for itself in Output\ (the journal, an abandoned journal, a
// result's temporary file) carries the hidden attribute, since a leading dot hides nothing in
// Explorer; a stored result does not, also when it was the temporary file renamed.
#include <gtest/gtest.h>

#include <windows.h>

#include "AssessmentRecord.h"
#include "FileStore.h"
#include "FixedCalendar.h"
#include "Journal.h"
#include "ReportStore.h"
#include "RosterFile.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Hidden(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path.string();
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

class HiddenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              (std::string("zorq-hidden-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(HiddenFilesTest, TheFilesOfTheStoreAreHiddenWhereTheirNamesBeginWithADot) {
  platform::FileStore& files = platform::SystemFileStore();
  const struct {
    const char* name;
    bool hidden;
  } created[] = {{".ZORQ-20261222-101530-1.tmp", true}, {"ZORQ-20261222-101531.txt", false}};
  for (const auto& c : created) {
    platform::FileHandle file = -1;
    ASSERT_FALSE(files.CreateNew(folder_ / c.name, file)) << c.name;
    EXPECT_FALSE(files.Close(file));
    EXPECT_EQ(Hidden(folder_ / c.name), c.hidden) << c.name;
  }
  // A move takes the attribute of the name it gives: the temporary file becomes a result that
  // shows, and a journal set aside stays hidden.
  ASSERT_FALSE(files.RenameNoReplace(folder_ / ".ZORQ-20261222-101530-1.tmp", folder_ / "ZORQ-20261222-101530.txt"));
  EXPECT_FALSE(Hidden(folder_ / "ZORQ-20261222-101530.txt"));
  platform::FileHandle file = -1;
  ASSERT_FALSE(files.CreateNew(folder_ / ".ZORQ-20261222-100507.journal", file));
  EXPECT_FALSE(files.Close(file));
  ASSERT_FALSE(files.RenameNoReplace(folder_ / ".ZORQ-20261222-100507.journal", folder_ / ".ZORQ-20261222-100507.abandoned"));
  EXPECT_TRUE(Hidden(folder_ / ".ZORQ-20261222-100507.abandoned"));
}

TEST_F(HiddenFilesTest, AJournalAndItsAbandonedCopyAreHiddenAndAStoredResultIsNot) {
  const RosterFile roster{"\xCE\xF2\xE4\xE5\xEB", {"A", "B", "C"}};
  const Moment start = test::At(2026, 12, 22, 10, 5, 7);
  test::FixedCalendar calendar({start});
  AssessmentRecord record;
  AcceptRoster(record, roster);
  ASSERT_TRUE(StartAssessment(record, "E-1", "Name", calendar));
  JournalOpening opened = Journal::Create(folder_, roster, {start, UtcMoment(start.time_since_epoch())},
                                          record.Report, "0123456789abcdef");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Journal>>(opened));
  const fs::path journal = folder_ / ".ZORQ-20261222-100507.journal";
  EXPECT_TRUE(Hidden(journal));
  EXPECT_FALSE(std::get<std::unique_ptr<Journal>>(opened)->Abandon());
  EXPECT_TRUE(Hidden(folder_ / ".ZORQ-20261222-100507.abandoned"));

  const auto stored = StoreReport(folder_, start + 40min, "abcdop");
  ASSERT_TRUE(std::holds_alternative<fs::path>(stored));
  EXPECT_FALSE(Hidden(std::get<fs::path>(stored)));
}

}  // namespace
}  // namespace zorq
