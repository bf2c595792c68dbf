/*
 * Checks how the bytes of a roster file become a title and a list of names, and which messages
 * come out when they cannot. The first tests pass byte strings straight to the code page, the line
 * splitter and the UTF-8 check. Those on the RosterLoad fixture go through the disk: Write or the
 * test itself prepares a folder, then Loaded or Failed runs LoadRoster on it and unwraps the
 * outcome the test expects. Expected Russian texts are written in UTF-8 and passed through Cp1251,
 * because rosters and messages are compared as Windows-1251 bytes.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "Cp1251.h"
#include "OrdinaryUser.h"
#include "QtCodePage.h"
#include "RosterFile.h"
#include "SystemReason.h"

namespace zorq {
namespace {

using test::Cp1251;
namespace fs = std::filesystem;

using namespace std::string_literals;

TEST(Cp1251CodePage, EveryByteReadsAsUtf8AsTheConverterReadsTheWholeText) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The 256 byte values stand on both sides of ordinary text, so each is met twice, with different
  // neighbours, and a result that depended on position would show.
  const std::string text = all + Cp1251("Иванов И.И. №5, ёж") + all;
  const QByteArray whole = platform::DecodeCp1251(text).toUtf8();
  // The size is given explicitly because the text holds a zero byte at its very start, where a
  // string built from the pointer alone would end.
  EXPECT_EQ(platform::Cp1251CodePage().Cp1251ToUtf8(text), std::string(whole.constData(), whole.size()));
  EXPECT_EQ(platform::Cp1251CodePage().Cp1251ToUtf8(Cp1251("Иванов И.И. №5, ёж")), "Иванов И.И. №5, ёж");
  EXPECT_EQ(platform::Cp1251CodePage().Cp1251ToUtf8(""), "");
}

// One input for SplitRosterLines and the lines it must give; `what` is printed when the case
// fails.
struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(RosterLines, LineEndsAndTheEndOfText) {
  // CR LF counts as one line end, while a lone CR or a lone LF is one each. So "T\r\r\nA" splits
  // as T, an empty line ended by CR LF, then A, and "T\n\rA" also has an empty line in the middle.
  // A line end closes a line and does not open another, which is why "\r\n" alone gives one empty
  // line and not two. The literals with \0 need the s suffix: as plain C strings they would be cut
  // at the zero byte before the splitter saw it.
  const std::vector<LineCase> cases = {
      {"CR LF", "T\r\nA\r\nB\r\n", {"T", "A", "B"}},
      {"no line end after the last line", "T\r\nA\r\nB", {"T", "A", "B"}},
      {"LF only", "T\nA\nB\n", {"T", "A", "B"}},
      {"lone CR", "T\rA\rB", {"T", "A", "B"}},
      {"two lone CRs in a row are two line ends", "T\rA\r\rB", {"T", "A", "", "B"}},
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

TEST(RosterLines, OnlyTheLinesKeptAreMadeButAllAreCounted) {
  struct Case {
    const char* what;
    std::string bytes;
    // The most lines to store; the rest are counted but no strings are made for them.
    std::size_t keep;
    std::size_t count;
    std::vector<std::string> lines;
  };
  // In the third case the lines are T, A, B, C, D, an empty one and E: seven are counted, although
  // only the first two are stored.
  const std::vector<Case> cases = {
      {"fewer lines than kept", "T\r\nA\r\nB", 5, 3, {"T", "A", "B"}},
      {"as many as kept", "T\r\nA\r\nB\r\n", 3, 3, {"T", "A", "B"}},
      {"more than kept", "T\nA\nB\nC\rD\r\n\r\nE", 2, 7, {"T", "A"}},
      {"a last line without a line end is counted", "T\nA\nB", 1, 3, {"T"}},
      {"NUL ends the counting too", "T\nA\nB\0C\nD\n"s, 1, 3, {"T"}},
      {"nothing kept", "T\nA\n", 0, 2, {}},
  };
  for (const Case& c : cases) {
    // The vector starts with an entry in it, to show that the call replaces what the vector held
    // and does not append to it.
    std::vector<std::string> lines{"left over"};
    EXPECT_EQ(SplitRosterLines(c.bytes, c.keep, lines), c.count) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
  // A megabyte of line ends makes only the lines a roster can hold.
  std::vector<std::string> lines;
  // The first line end closes "T" and each of the other 1048574 closes an empty line, which makes
  // 1048575 lines, one less than the number of bytes.
  EXPECT_EQ(SplitRosterLines("T" + std::string(1024 * 1024 - 1, '\n'), 256, lines), 1024u * 1024 - 1);
  EXPECT_EQ(lines.size(), 256u);
}

TEST(RosterEncoding, WellFormedUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  };
  // The refused sequences sit just past the borders of the format: C0 AF is an overlong "/", ED A0
  // 80 would be U+D800, and F4 90 80 80 would be U+110000, one above the accepted F4 8F BF BF. The
  // Windows-1251 rows matter because the load tells the two encodings apart by the bytes. "Бёрнс"
  // begins with C1 B8, which has the shape of a two-byte sequence, but C1 can only start an
  // overlong one, so the name is still not taken for UTF-8.
  const std::vector<Case> cases = {
      {"ASCII", "Title\r\nA\r\n", true},
      {"empty", "", true},
      {"Cyrillic", "\xD0\x9A\xD1\x82\xD0\xBE", true},  // "Кто"
      {"three bytes", "\xE2\x84\x96", true},              // "№"
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation byte", "A\x80", false},
      {"lead byte at the end", "A\xD0", false},
      {"sequence cut by a line end", "\xE2\x84\r\n", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong two bytes, C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"no such lead byte", "\xF8\x88\x80\x80\x80", false},
      {"Windows-1251 name", Cp1251("Иванов И.И."), false},
      {"Windows-1251 with ё after a letter", Cp1251("Бёрнс"), false},
      {"Windows-1251 with № and quotes", Cp1251("№ 5 «Ёлка» — отдел"), false},
      {"Windows-1251 capitals", Cp1251("ЁЖИКОВ Ё.Ё."), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
}

// Gives each test a program folder of its own under the temporary directory, and helpers that
// write a roster into it and load it.
class RosterLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders of different tests apart. The seed can be the same in two
    // runs, so the name alone does not promise a fresh folder.
    folder_ = fs::temp_directory_path() /
              ("zorq-roster-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted earlier run may have left; a folder that does not exist is no
    // error here. Only the program folder is then made, without Input, which the test of a missing
    // roster folder relies on.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Replaces the whole roster, so a test can call it again and again. Binary mode keeps Windows
  // from turning LF into CR LF, which would spoil the line-end cases. The stream is a temporary,
  // so the file is flushed and closed before the next statement loads it.
  void Write(const std::string& bytes) {
    fs::create_directories(folder_ / "Input");
    std::ofstream(folder_ / "Input" / "Persons.txt", std::ios::binary) << bytes;
  }

  // Loads a roster that must be good. The ASSERT macros cannot be used in a function that returns
  // a value, so a refusal is recorded with ADD_FAILURE and an empty roster is returned; the test
  // then runs on.
  RosterFile Loaded() {
    RosterLoadResult result = LoadRoster(folder_, platform::Cp1251CodePage());
    if (const auto* error = std::get_if<RosterError>(&result)) {
      ADD_FAILURE() << "load failed: " << RosterErrorText(*error);
      return {};
    }
    return std::get<RosterFile>(std::move(result));
  }

  // The counterpart of Loaded, for a load that must be refused. If the load succeeds, the failure
  // is recorded and a default error returned, so the checks that follow may report failures too.
  RosterError Failed() {
    RosterLoadResult result = LoadRoster(folder_, platform::Cp1251CodePage());
    if (!std::holds_alternative<RosterError>(result)) {
      ADD_FAILURE() << "the load should have failed";
      return {};
    }
    return std::get<RosterError>(result);
  }

  // Spelled out without RosterPath, so that comparing error.Path with it checks the loader's path
  // against an independent value.
  fs::path Path() const { return folder_ / "Input" / "Persons.txt"; }

  // The program folder handed to LoadRoster; the roster is looked for in Input below it.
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
  // This version has no line end after the last name and the lone-CR one below has, so the
  // comparison covers both the style of the line ends and the missing last one.
  Write("Title\nA\nB\nC");
  EXPECT_EQ(Loaded(), crlf);
  Write("Title\rA\rB\rC\r");
  EXPECT_EQ(Loaded(), crlf);
}

// Tries the largest and the smallest number of names that load, 255 and 2. Their neighbours
// outside the range, 256 and 1, are refused in ContentFailuresSayWhatIsWrong.
TEST_F(RosterLoad, SizeLimitsAreInclusive) {
  std::string names;
  for (int k = 0; k < 255; ++k) names += "Name " + std::to_string(k) + "\r\n";
  Write("Title\r\n" + names);
  EXPECT_EQ(Loaded().Names.size(), 255u);
  Write("Title\r\nA\r\nB");
  EXPECT_EQ(Loaded().Names.size(), 2u);
}

TEST_F(RosterLoad, MissingFileNamesTheFullPathAndTheReason) {
  // Input has to exist here: without it the load reports NoRosterFolder and not CannotOpen.
  fs::create_directories(folder_ / "Input");
  const RosterError error = Failed();
  EXPECT_EQ(error.Kind, RosterErrorKind::CannotOpen);
  EXPECT_EQ(error.Path, Path());
  // The reason as the system's reasons read (SystemReason).
  const std::string reason = SystemReason(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_TRUE(reason.starts_with(Cp1251("нет такого файла или папки (")));
  EXPECT_EQ(RosterErrorText(error), "Cannot open file " + Path().string() + "\n" + reason);
  // A second argument takes the place of error.Path in the text, so the expected message can be
  // written without the temporary folder.
  EXPECT_EQ(RosterErrorText(error, "C:\\ZORQ\\Input\\Persons.txt"),
            "Cannot open file C:\\ZORQ\\Input\\Persons.txt\n" + reason);
  EXPECT_TRUE(fs::is_empty(folder_ / "Input"));
}

// A program folder without its Input/: the folder is named, and what to put there.
TEST_F(RosterLoad, AMissingRosterFolderIsNamedAsSuch) {
  // Nothing has been written yet, so the program folder is there but has no Input.
  const RosterError error = Failed();
  EXPECT_EQ(error.Kind, RosterErrorKind::NoRosterFolder);
  EXPECT_EQ(error.Path, folder_ / "Input");
  EXPECT_EQ(RosterErrorText(error, "C:\\ZORQ\\Input"),
            Cp1251("Нет папки C:\\ZORQ\\Input, в которой программа ищет список Persons.txt."));
  EXPECT_EQ(RosterErrorText(error), Cp1251("Нет папки ") + (folder_ / "Input").string() +
                                        Cp1251(", в которой программа ищет список Persons.txt."));
  EXPECT_EQ(RosterErrorAdvice(error),
            Cp1251("Создайте эту папку, положите в неё файл Persons.txt со списком (первая строка - заголовок, "
                   "ниже по одной фамилии в строке) и нажмите Enter ещё раз."));
  // Reading never creates anything.
  EXPECT_FALSE(fs::exists(folder_ / "Input"));
}

TEST_F(RosterLoad, WhatStandsInPlaceOfTheFileIsNamed) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing and get the
    // folder as an argument.
    void (*make)(const fs::path& folder);
    RosterErrorKind kind;
    std::errc reason;     // the second line of the text is its SystemReason
    const char* russian;  // which begins so (UTF-8)
  };
  const std::vector<Case> cases = {
      {"a folder", [](const fs::path& folder) { fs::create_directories(folder / "Input" / "Persons.txt"); },
       RosterErrorKind::CannotOpen, std::errc::is_a_directory, "на месте файла стоит папка ("},
      {"a file in place of the folder", [](const fs::path& folder) { std::ofstream(folder / "Input") << "x"; },
       RosterErrorKind::CannotOpen, std::errc::not_a_directory, "на месте папки стоит файл ("},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty program folder. The first leaves Input as a folder, and the
    // second could not create a file of that name while it stands.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(folder_);
    const RosterError error = Failed();
    EXPECT_EQ(error.Kind, c.kind) << c.what;
    const std::string reason = SystemReason(std::make_error_code(c.reason));
    EXPECT_TRUE(reason.starts_with(Cp1251(c.russian))) << c.what;
    EXPECT_EQ(RosterErrorText(error, "P"), "Cannot open file P\n" + reason) << c.what;
    EXPECT_FALSE(RosterErrorAdvice(error).empty()) << c.what;
  }
}

// Windows has no named pipes in the file system.
#ifndef _WIN32
TEST_F(RosterLoad, APipeIsNeverWaitedOn) {
  // A pipe with no writer holds a blocking open for ever; a helper gives it a writer after a
  // while, so that a load that waits fails the test instead of hanging it.
  fs::create_directories(folder_ / "Input");
  ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
  // Atomic because the test thread sets it while the helper thread polls it.
  std::atomic<bool> loaded{false};
  std::thread writer([&] {
    // The three seconds must stay well above the one second allowed below: a load that waits is
    // then released too late to pass the time check.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!loaded && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (loaded) return;
    // Without O_NONBLOCK this open would itself wait for a reader. With it, the open fails at once
    // if nobody is reading, and if the load is waiting, the pipe gets its writer and the load goes
    // on.
    const int fd = ::open(Path().c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  const auto start = std::chrono::steady_clock::now();
  const RosterError error = Failed();
  const auto took = std::chrono::steady_clock::now() - start;
  // Set before the join so that the helper leaves at its next poll, about 10 ms later, and does
  // not sit out its three seconds. The join must come before the end of the test, as the helper
  // uses the test's locals by reference.
  loaded = true;
  writer.join();
  EXPECT_EQ(error.Kind, RosterErrorKind::NotAFile);
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ(RosterErrorText(error, "P"), "Cannot open file P\n" + Cp1251("на месте файла стоит канал, устройство или сокет"));
  EXPECT_FALSE(RosterErrorAdvice(error).empty());
}
#endif

TEST_F(RosterLoad, AFileOverOneMebibyteIsRefusedBeforeItIsRead) {
  // Exactly the limit: 255 long names and a title fill it and load.
  std::string exact = "Title\r\n";
  // The title line takes 7 of the 1048576 bytes, which leaves 1048569 for 255 lines: 4112 bytes
  // each, or 4110 letters plus CR LF.
  const std::size_t nameLength = (MaxRosterBytes - exact.size()) / MaxRosterNames - 2;
  for (std::size_t k = 0; k < MaxRosterNames; ++k) exact += std::string(nameLength, 'N') + "\r\n";
  // The division leaves 9 bytes over. They go in front of the last CR LF, so they lengthen the
  // last name and do not start a 256th.
  exact.insert(exact.size() - 2, MaxRosterBytes - exact.size(), 'n');
  ASSERT_EQ(exact.size(), MaxRosterBytes);
  Write(exact);
  EXPECT_EQ(Loaded().Names.size(), MaxRosterNames);

  // The extra byte would also begin a 256th name, so getting TooLarge and not TooManyNames shows
  // that the size is judged first.
  Write(exact + "x");
  RosterError error = Failed();
  EXPECT_EQ(error.Kind, RosterErrorKind::TooLarge);
  EXPECT_EQ(error.FileSize, MaxRosterBytes + 1);
  EXPECT_EQ(RosterErrorText(error, "P"),
            Cp1251("Файл списка P занимает 1048577 байт, а список может занимать не больше 1048576 байт (1 МБ)."));
  EXPECT_FALSE(RosterErrorAdvice(error).empty());

  // A 200 MB file of line ends is refused at once, without being read.
  fs::resize_file(Path(), 200u * 1024 * 1024);
  const auto start = std::chrono::steady_clock::now();
  error = Failed();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(error.Kind, RosterErrorKind::TooLarge);
  EXPECT_EQ(error.FileSize, 200u * 1024 * 1024);
}

// Windows permissions are access lists; the read-only attribute that std::filesystem sets there
// does not refuse reading.
#ifndef _WIN32
TEST_F(RosterLoad, AnUnreadableFileGivesTheSystemsReason) {
  Write("Title\r\nA\r\nB\r\n");
  fs::permissions(Path(), fs::perms::none);
  // The lambda limits the life of `user` to the load alone: it is gone again before the
  // permissions are restored below.
  const RosterError error = [&] {
    // Needed when the tests run as root, who can read a file even when its permissions are all
    // taken away.
    const zorq::test::AsOrdinaryUser user;
    return Failed();
  }();
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(error.Kind, RosterErrorKind::CannotOpen);
  EXPECT_EQ(error.Reason, std::errc::permission_denied);
  // Only the Russian part is searched for, since the wording around it includes the system's own
  // text.
  EXPECT_NE(RosterErrorText(error, "P").find(Cp1251("нет прав на запись или чтение")), std::string::npos);
}
#endif

TEST_F(RosterLoad, ContentFailuresSayWhatIsWrong) {
  struct Case {
    const char* what;
    std::string bytes;
    RosterErrorKind kind;
    // The number of names the error must report, which leaves out the title line.
    std::size_t names;
    std::string text;  // UTF-8; "<path>" stands for the roster path
  };
  std::string tooMany = "Title\r\n";
  for (int k = 0; k < 256; ++k) tooMany += "N" + std::to_string(k) + "\r\n";
  // A file that starts with a zero byte has no lines at all, just like an empty one, so both give
  // NoLines and not TooFewNames. In the last case "T" and 1048575 line ends make 1048575 lines,
  // that is 1048574 names without the title. All those names are empty, yet the error is
  // TooManyNames, so the count is checked before the single names.
  const std::vector<Case> cases = {
      {"empty file", "", RosterErrorKind::NoLines, 0, "List index out of bounds (0)"},
      {"only a NUL", "\0\r\nA\r\nB"s, RosterErrorKind::NoLines, 0, "List index out of bounds (0)"},
      {"title only", "Title\r\n", RosterErrorKind::TooFewNames, 0,
       "В списке <path> фамилий: 0, а для парных сравнений нужно не меньше двух."},
      {"one name", "Title\r\nA\r\n", RosterErrorKind::TooFewNames, 1,
       "В списке <path> фамилий: 1, а для парных сравнений нужно не меньше двух."},
      {"256 names", tooMany, RosterErrorKind::TooManyNames, 256,
       "В списке <path> фамилий: 256, а сравнить за одну оценку можно не больше 255."},
      {"a megabyte of line ends is counted in full", "T" + std::string(MaxRosterBytes - 1, '\n'),
       RosterErrorKind::TooManyNames, MaxRosterBytes - 2,
       "В списке <path> фамилий: 1048574, а сравнить за одну оценку можно не больше 255."},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    const RosterError error = Failed();
    EXPECT_EQ(error.Kind, c.kind) << c.what;
    EXPECT_EQ(error.NameCount, c.names) << c.what;
    std::string expected = Cp1251(c.text);
    // The NoLines text has no placeholder, and replacing at npos would throw, hence the check.
    if (const auto at = expected.find("<path>"); at != std::string::npos) {
      expected.replace(at, 6, "P");
    }
    EXPECT_EQ(RosterErrorText(error, "P"), expected) << c.what;
    EXPECT_FALSE(RosterErrorAdvice(error).empty()) << c.what;
  }
}

// Names that are empty or blanks only, and UTF-8 that Windows-1251 cannot hold: the message
// and the advice name the first line at fault, counted as in the file with the title as line 1.
TEST_F(RosterLoad, LineFailuresNameTheLine) {
  struct Case {
    const char* what;
    std::string bytes;
    RosterErrorKind kind;
    std::size_t line;
    std::string text;    // UTF-8; "<path>" stands for the roster path
    std::string advice;  // UTF-8, the start of the advice
  };
  const std::string emptyLine2 = "Удалите пустую строку 2 или впишите в неё фамилию";
  const std::vector<Case> cases = {
      {"a doubled line end at the end", "T\r\nA\r\nB\r\n\r\n", RosterErrorKind::EmptyName, 4,
       "В списке <path> строка 4 пуста или состоит из одних пробелов, а в каждой строке под "
       "заголовком должна стоять фамилия.",
       "Удалите пустую строку 4 или впишите в неё фамилию, сохраните файл и нажмите Enter ещё раз."},
      {"an empty line between names", Cp1251("Кто?\r\nИванов\r\n\r\nПетров\r\n"),
       RosterErrorKind::EmptyName, 3, "", "Удалите пустую строку 3"},
      {"LF line ends", "T\nA\n\nB\n", RosterErrorKind::EmptyName, 3, "", "Удалите пустую строку 3"},
      {"spaces only", "T\r\n   \r\nA\r\nB", RosterErrorKind::EmptyName, 2, "", emptyLine2},
      {"a tab and spaces", "T\r\nA\r\n \t \r\nB", RosterErrorKind::EmptyName, 3, "",
       "Удалите пустую строку 3"},
      {"a last line of spaces only, without a line end", "T\r\nA\r\nB\r\n   ", RosterErrorKind::EmptyName, 4,
       "", "Удалите пустую строку 4"},
      {"an empty line in a UTF-8 roster", "Кто?\r\n\r\nИванов\r\nПетров", RosterErrorKind::EmptyName,
       2, "", emptyLine2},
      {"the first fault in the file counts", "Title\r\n\r\nA\r\nБ\xE4\xB8\xAD\r\n",
       RosterErrorKind::EmptyName, 2, "", emptyLine2},
      {"UTF-8 with a character Windows-1251 lacks", "Кто?\r\nИванов\r\nЛи \xE4\xB8\xAD\r\nПетров\r\n",
       RosterErrorKind::NotInCp1251, 3,
       "Файл списка <path> сохранён в кодировке UTF-8, а в строке 3 есть знаки, которых нет в "
       "кодировке Windows-1251.",
       "Замените в строке 3 буквы других алфавитов и особые значки (их нет в кодировке "
       "Windows-1251), сохраните файл в кодировке Windows-1251 или UTF-8 и нажмите Enter ещё раз."},
      {"in the title", "\xEF\xBB\xBF" "Erdős?\r\nA\r\nB\r\n", RosterErrorKind::NotInCp1251, 1, "",
       "Замените в строке 1"},
      {"a zero-width no-break space starting a line", "Кто?\r\nИванов\r\n\xEF\xBB\xBFПетров\r\n",
       RosterErrorKind::NotInCp1251, 3, "", "Замените в строке 3"},
      {"marked as UTF-8 but Windows-1251", "\xEF\xBB\xBF" + Cp1251("Кто?\r\nИванов\r\nПетров\r\n"),
       RosterErrorKind::NotUtf8, 1,
       "Файл списка <path> начинается с метки кодировки UTF-8, но строка 1 в этой кодировке не читается.",
       "Откройте файл в редакторе, исправьте эту строку"},
      {"marked, and one line Windows-1251", "\xEF\xBB\xBFКто?\r\nИванов\r\n" + Cp1251("Петров") + "\r\n",
       RosterErrorKind::NotUtf8, 3, "", "Откройте файл в редакторе"},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    const RosterError error = Failed();
    EXPECT_EQ(error.Kind, c.kind) << c.what;
    EXPECT_EQ(error.Line, c.line) << c.what;
    // Cases with an empty text check only the kind, the line and the advice. A text that is given
    // must contain "<path>", or the replace below throws.
    if (!c.text.empty()) {
      std::string expected = Cp1251(c.text);
      expected.replace(expected.find("<path>"), 6, "P");
      EXPECT_EQ(RosterErrorText(error, "P"), expected) << c.what;
    }
    // Only the beginning is compared, so a case can give as little of the advice as names the
    // line. The length is taken after conversion, since a Cyrillic letter is two bytes in UTF-8
    // and one in Windows-1251.
    EXPECT_EQ(RosterErrorAdvice(error).substr(0, Cp1251(c.advice).size()), Cp1251(c.advice)) << c.what;
  }
}

// Which code page a file is read in: Windows-1251 files (and ASCII) byte for byte as always,
// UTF-8 files (marked or not) converted.
TEST_F(RosterLoad, Utf8RostersAreConvertedAndWindows1251OnesReadAsBefore) {
  struct Case {
    const char* what;
    std::string bytes;
    RosterFile roster;
  };
  // The one roster expected from three files with the same text: in Windows-1251, in UTF-8, and in
  // UTF-8 with a byte-order mark.
  const RosterFile russian{Cp1251("Кто эффективнее?"),
                           {Cp1251("Иванов И.И."), Cp1251("Петрова А.Б."), Cp1251("Ёжиков Ё.Ё.")}};
  const std::string russianText = "Кто эффективнее?\r\nИванов И.И.\r\nПетрова А.Б.\r\nЁжиков Ё.Ё.\r\n";
  // 0x98 stands for no character in Windows-1251, and it cannot begin a UTF-8 sequence either, so
  // that file is taken byte for byte and the byte survives. An empty first line is accepted as an
  // empty title, although an empty line below it is refused. In the last case 0xFF comes after the
  // zero byte: it is no longer part of the text, so it does not turn the file into a Windows-1251
  // one.
  const std::vector<Case> cases = {
      {"Windows-1251", Cp1251(russianText), russian},
      {"UTF-8", russianText, russian},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + russianText, russian},
      {"UTF-8 with signs beyond letters", "«№ 1» — отдел\r\n  Бёрнс Р. \r\nО’Нил€\r\n",
       {Cp1251("«№ 1» — отдел"), {Cp1251("  Бёрнс Р. "), Cp1251("О’Нил€")}}},
      {"Windows-1251 with signs above 0x7F", Cp1251("«№ 1» — отдел\r\nБёрнс\r\nО’Нил€\r\n"),
       {Cp1251("«№ 1» — отдел"), {Cp1251("Бёрнс"), Cp1251("О’Нил€")}}},
      {"a byte without a character is kept", "T\r\n\x98\xCF\r\nB\r\n", {"T", {"\x98\xCF", "B"}}},
      {"ASCII", "Title\r\nSmith J.\r\nDoe A.\r\n", {"Title", {"Smith J.", "Doe A."}}},
      {"ASCII with a byte-order mark", "\xEF\xBB\xBFTitle\nA\nB", {"Title", {"A", "B"}}},
      {"an empty title is no name", "\r\nA\r\nB\r\n", {"", {"A", "B"}}},
      {"UTF-8 up to a NUL", "Кто?\r\nА\r\nБ\r\n\0\xFF"s, {Cp1251("Кто?"), {Cp1251("А"), Cp1251("Б")}}},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    EXPECT_EQ(Loaded(), c.roster) << c.what;
  }
}

}  // namespace
}  // namespace zorq
