// Storing on a real volume without hard links (exFAT, FAT), mounted by StoreOnVolume.sh, which
// passes the mounted folder in ZORQ_TEST_VOLUME.

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include "Files.h"
#include "FixedCalendar.h"
#include "ReportStore.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteFile;
using test::At;

// Stores reports and names leftover temporary files on the mounted volume, then compares the
// returned paths, the contents and the complete folder listing. Each test works in a subfolder
// named after itself, so the files of one do not meet those of another. Listings are sorted
// because directory iteration has no set order; "-2.txt" comes before ".txt" since '-' is 0x2D and
// '.' is 0x2E.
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
    // A fatal failure here leaves SetUp before a path is built from the null pointer, and
    // GoogleTest then skips the test body.
    ASSERT_NE(volume, nullptr) << "run through StoreOnVolume.sh, which mounts the volume";
    output_ = fs::path(volume) / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "Output";
    fs::create_directories(output_);
  }
  fs::path output_;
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
  // The same finish moment again makes both reports want one name, which forces the "-2" suffix.
  const auto second = StoreReport(output_, finish, "ponmlkjihgfedcba");
  // The streamed message is evaluated only on failure, when the variant does hold the error;
  // otherwise std::get would throw.
  ASSERT_TRUE(std::holds_alternative<fs::path>(first)) << std::get<ReportStoreError>(first).Error.message();
  ASSERT_TRUE(std::holds_alternative<fs::path>(second)) << std::get<ReportStoreError>(second).Error.message();
  EXPECT_EQ(std::get<fs::path>(first), output_ / "ZORQ-20261222-101530.txt");
  EXPECT_EQ(std::get<fs::path>(second), output_ / "ZORQ-20261222-101530-2.txt");
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-101530.txt"), "abcdefghijklmnop\r\n");
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-101530-2.txt"), "ponmlkjihgfedcba\r\n");
  // The exact listing also shows that no temporary file stayed behind.
  EXPECT_EQ(FilesIn(output_), (std::vector<std::string>{"ZORQ-20261222-101530-2.txt", "ZORQ-20261222-101530.txt"}));
}

TEST_F(VolumeStoreTest, TheStartNamesALeftResult) {
  WriteFile(output_ / ".ZORQ-20261222-090000-1.tmp", "abcd\r\n");
  // Takes the name the leftover would get from its own stamp, so the leftover must become "-2" and
  // this file keep its content.
  WriteFile(output_ / "ZORQ-20261222-090000.txt", "efgh\r\n");
  const TemporaryResults found = NameTemporaryResults(output_);
  EXPECT_EQ(found.Named, std::vector<fs::path>{output_ / "ZORQ-20261222-090000-2.txt"});
  EXPECT_TRUE(found.Failed.empty());
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-090000-2.txt"), "abcd\r\n");
  EXPECT_EQ(ReadAll(output_ / "ZORQ-20261222-090000.txt"), "efgh\r\n");
  EXPECT_EQ(FilesIn(output_), (std::vector<std::string>{"ZORQ-20261222-090000-2.txt", "ZORQ-20261222-090000.txt"}));
}

}  // namespace
}  // namespace zorq
