#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FixedCalendar.h"
#include "ReportStore.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::At;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReportStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zorq-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Names of the files in `folder`, sorted.
  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST(ReportFileName, IsTheFinishingMomentWithASerialWhenTaken) {
  const struct {
    Moment finish;
    int serial;
    const char* name;
  } cases[] = {
      {At(2026, 12, 22, 10, 15, 30), 1, "ZORQ-20261222-101530.txt"},
      {At(2026, 1, 2, 3, 4, 5, 999), 1, "ZORQ-20260102-030405.txt"},
      {At(2027, 1, 1, 0, 0, 0), 1, "ZORQ-20270101-000000.txt"},
      {At(2026, 12, 22, 23, 59, 59), 2, "ZORQ-20261222-235959-2.txt"},
      {At(2026, 12, 22, 23, 59, 59), 13, "ZORQ-20261222-235959-13.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportFileName(c.finish, c.serial), c.name);
}

TEST_F(ReportStoreTest, StoresTheLettersAndALineEndInANewFolder) {
  const fs::path output = OutputFolder(folder_);
  const auto result = StoreReport(output, At(2026, 12, 22, 10, 15, 30), "abcdop");
  ASSERT_TRUE(std::holds_alternative<fs::path>(result));
  EXPECT_EQ(std::get<fs::path>(result), output / "ZORQ-20261222-101530.txt");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530.txt"), "abcdop\r\n");
  // No temporary file is left behind.
  EXPECT_EQ(FilesIn(output), std::vector<std::string>{"ZORQ-20261222-101530.txt"});
}

TEST_F(ReportStoreTest, NeverOverwritesAStoredResult) {
  const fs::path output = OutputFolder(folder_);
  const Moment finish = At(2026, 12, 22, 10, 15, 30);
  fs::create_directories(output);
  std::ofstream(output / "ZORQ-20261222-101530.txt", std::ios::binary) << "earlier\r\n";

  const auto second = StoreReport(output, finish, "bbbb");
  const auto third = StoreReport(output, finish, "cccc");
  ASSERT_TRUE(std::holds_alternative<fs::path>(second));
  ASSERT_TRUE(std::holds_alternative<fs::path>(third));
  EXPECT_EQ(std::get<fs::path>(second).filename(), "ZORQ-20261222-101530-2.txt");
  EXPECT_EQ(std::get<fs::path>(third).filename(), "ZORQ-20261222-101530-3.txt");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530.txt"), "earlier\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530-2.txt"), "bbbb\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530-3.txt"), "cccc\r\n");
  EXPECT_EQ(FilesIn(output).size(), 3u);
}

TEST_F(ReportStoreTest, AFailureNamesThePathAndTheReasonAndLeavesNothing) {
  // "Output" is taken by a file, so the folder cannot be made.
  const fs::path output = OutputFolder(folder_);
  std::ofstream(output) << "not a folder";
  const auto result = StoreReport(output, At(2026, 12, 22, 10, 15, 30), "abcd");
  ASSERT_TRUE(std::holds_alternative<ReportStoreError>(result));
  const auto& error = std::get<ReportStoreError>(result);
  EXPECT_EQ(error.Path, output);
  EXPECT_FALSE(error.Reason.empty());
  EXPECT_EQ(ReadAll(output), "not a folder");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"Output"});
}

}  // namespace
}  // namespace zorq
