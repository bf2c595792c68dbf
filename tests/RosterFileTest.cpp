#include <gtest/gtest.h>

#include <fstream>

#include "Cp1251.h"
#include "RosterFile.h"

namespace zorq {
namespace {

using test::Cp1251;
namespace fs = std::filesystem;

using namespace std::string_literals;

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(RosterLines, LineEndsAndTheEndOfText) {
  const std::vector<LineCase> cases = {
      {"CR LF", "T\r\nA\r\nB\r\n", {"T", "A", "B"}},
      {"no line end after the last line", "T\r\nA\r\nB", {"T", "A", "B"}},
      {"LF only", "T\nA\nB\n", {"T", "A", "B"}},
      {"lone CR", "T\rA\rB", {"T", "A", "B"}},
      {"mixed", "T\r\nA\nB\rC", {"T", "A", "B", "C"}},
      {"CR CR LF is an empty line between", "T\r\r\nA", {"T", "", "A"}},
      {"LF CR is two line ends", "T\n\rA", {"T", "", "A"}},
      {"empty lines between others are kept", "T\r\nA\r\n\r\nB\r\n", {"T", "A", "", "B"}},
      {"only the very last line end adds no line", "T\r\nA\r\n\r\n", {"T", "A", ""}},
      {"spaces are kept", "  T \r\n A\r\nB  \r\n", {"  T ", " A", "B  "}},
      {"repeated names are kept", "T\nA\nA\n", {"T", "A", "A"}},
      {"NUL ends the text", "T\r\nA\r\nB\0C\r\nD\r\n"s, {"T", "A", "B"}},
      {"NUL right after a line end", "T\r\nA\r\n\0B"s, {"T", "A"}},
      {"empty text", "", {}},
      {"NUL first", "\0T\r\nA"s, {}},
      {"a single line end is one empty line", "\r\n", {""}},
      {"bytes above 0x7F are kept", "\xCF\xF0\r\n\x98\xFF\r\n", {"\xCF\xF0", "\x98\xFF"}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(SplitRosterLines(c.bytes), c.lines) << c.what;
}

class RosterLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zorq-roster-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const std::string& bytes) {
    fs::create_directories(folder_ / "Input");
    std::ofstream(folder_ / "Input" / "Persons.txt", std::ios::binary) << bytes;
  }

  RosterFile Loaded() {
    RosterLoadResult result = LoadRoster(folder_);
    if (const auto* error = std::get_if<RosterError>(&result)) {
      ADD_FAILURE() << "load failed: " << RosterErrorText(*error);
      return {};
    }
    return std::get<RosterFile>(std::move(result));
  }

  RosterError Failed() {
    RosterLoadResult result = LoadRoster(folder_);
    if (!std::holds_alternative<RosterError>(result)) {
      ADD_FAILURE() << "the load should have failed";
      return {};
    }
    return std::get<RosterError>(result);
  }

  fs::path folder_;
};

TEST_F(RosterLoad, ReadsTitleAndNamesFromInputPersonsTxt) {
  const std::string file = Cp1251("Кто эффективнее?\r\nИванов И.И.\r\nПетрова А.Б.\r\nСидоров В.Г.\r\n");
  Write(file);
  const RosterFile roster = Loaded();
  EXPECT_EQ(roster.Title, Cp1251("Кто эффективнее?"));
  EXPECT_EQ(roster.Names, (std::vector<std::string>{Cp1251("Иванов И.И."), Cp1251("Петрова А.Б."),
                                                    Cp1251("Сидоров В.Г.")}));
  EXPECT_EQ(RosterPath(folder_), folder_ / "Input" / "Persons.txt");
}

TEST_F(RosterLoad, LineEndStylesGiveTheSameRoster) {
  Write("Title\r\nA\r\nB\r\nC\r\n");
  const RosterFile crlf = Loaded();
  Write("Title\nA\nB\nC");
  EXPECT_EQ(Loaded(), crlf);
  Write("Title\rA\rB\rC\r");
  EXPECT_EQ(Loaded(), crlf);
}

TEST_F(RosterLoad, SizeLimitsAreInclusive) {
  std::string names;
  for (int k = 0; k < 255; ++k) names += "Name " + std::to_string(k) + "\r\n";
  Write("Title\r\n" + names);
  EXPECT_EQ(Loaded().Names.size(), 255u);
  Write("Title\r\nA\r\nB");
  EXPECT_EQ(Loaded().Names.size(), 2u);
}

TEST_F(RosterLoad, MissingFileNamesTheFullPath) {
  const RosterError error = Failed();
  EXPECT_EQ(error.Kind, RosterErrorKind::CannotOpen);
  EXPECT_EQ(error.Path, folder_ / "Input" / "Persons.txt");
  EXPECT_EQ(RosterErrorText(error), "Cannot open file " + (folder_ / "Input" / "Persons.txt").string());
  EXPECT_EQ(RosterErrorText(error, "C:\\ZORQ\\Input\\Persons.txt"),
            "Cannot open file C:\\ZORQ\\Input\\Persons.txt");
  // Reading never creates anything.
  EXPECT_FALSE(fs::exists(folder_ / "Input"));
}

TEST_F(RosterLoad, AFolderInPlaceOfTheFileCannotBeOpened) {
  fs::create_directories(folder_ / "Input" / "Persons.txt");
  EXPECT_EQ(Failed().Kind, RosterErrorKind::CannotOpen);
}

TEST_F(RosterLoad, ContentFailuresSayWhatIsWrong) {
  struct Case {
    const char* what;
    std::string bytes;
    RosterErrorKind kind;
    std::size_t names;
    std::string text;  // UTF-8; "<path>" stands for the roster path
  };
  std::string tooMany = "Title\r\n";
  for (int k = 0; k < 256; ++k) tooMany += "N" + std::to_string(k) + "\r\n";
  const std::vector<Case> cases = {
      {"empty file", "", RosterErrorKind::NoLines, 0, "List index out of bounds (0)"},
      {"only a NUL", "\0\r\nA\r\nB"s, RosterErrorKind::NoLines, 0, "List index out of bounds (0)"},
      {"title only", "Title\r\n", RosterErrorKind::TooFewNames, 0,
       "В списке <path> фамилий: 0, а для парных сравнений нужно не меньше двух."},
      {"one name", "Title\r\nA\r\n", RosterErrorKind::TooFewNames, 1,
       "В списке <path> фамилий: 1, а для парных сравнений нужно не меньше двух."},
      {"256 names", tooMany, RosterErrorKind::TooManyNames, 256,
       "В списке <path> фамилий: 256, а сравнить за одну оценку можно не больше 255."},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    const RosterError error = Failed();
    EXPECT_EQ(error.Kind, c.kind) << c.what;
    EXPECT_EQ(error.NameCount, c.names) << c.what;
    std::string expected = Cp1251(c.text);
    if (const auto at = expected.find("<path>"); at != std::string::npos) {
      expected.replace(at, 6, "P");
    }
    EXPECT_EQ(RosterErrorText(error, "P"), expected) << c.what;
    EXPECT_FALSE(RosterErrorAdvice(error).empty()) << c.what;
  }
}

}  // namespace
}  // namespace zorq
