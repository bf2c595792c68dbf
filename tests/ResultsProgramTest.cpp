// zorq-results over results stored by the program's own code: a record walked through its pairs,
// its report enciphered with the build's key and stored by StoreReport.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

#include "AssessmentRecord.h"
#include "Chart.h"
#include "Commands.h"
#include "Cp1251.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "HtmlReport.h"
#include "Svg.h"
#include "Journal.h"
#include "Output.h"
#include "QtCodePage.h"
#include "ReportKey.h"
#include "ReportStore.h"
#include "ResultsReport.h"
#include "ResultsTexts.h"
#include "RosterFile.h"
#include "UnitPC1.h"

namespace zorq::results {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteFile;
using test::At;
using test::Cp1251;

// Makes `path` hold `content`, readable and writable by its owner alone, as a key file must be.
void WriteKeyFile(const fs::path& path, std::string_view content) {
  WriteFile(path, content);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// What this process writes to its standard error (file descriptor 2, where Qt and the C
// libraries write) while the object lives.
class CapturedStandardError {
 public:
  CapturedStandardError() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~CapturedStandardError() {
    Restore();
    std::fclose(file_);
  }
  // Ends the capture and gives what was written.
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

// Who beats whom, 0-based roster positions.
using Choosing = std::function<bool(int winner, int loser)>;

// Six persons; names with a comma, quotes and Cyrillic letters, as CSV and JSON must carry them.
const std::vector<std::string> Roster = {"Иванов, И.И.", "Петрова \"А\" Б.", "Сидоров В.Г.",
                                         "Орлова Е.", "Кузнецов; Д.", "Lee J."};
// The same roster but for its fourth name, for experts over another roster.
const std::vector<std::string> OtherRoster = {"Иванов, И.И.", "Петрова \"А\" Б.", "Сидоров В.Г.",
                                              "Орлов Е.", "Кузнецов; Д.", "Lee J."};

// The order of the roster: the earlier position always chosen (no circular triads).
bool InOrder(int winner, int loser) { return winner < loser; }
// The exact opposite of InOrder. Two experts, one of each kind, differ on all 15 pairs of six
// persons, and together they give each person 5 wins (5 + 0, 4 + 1, 3 + 2 and so on), which the
// tests of two opposed experts rely on.
bool Reversed(int winner, int loser) { return winner > loser; }
// As near a cycle as six persons go: each beats the next two round the circle, and of the
// opposite pairs the left one; wins 3,3,3,2,2,2, the most circular triads there are.
bool Circular(int winner, int loser) {
  // How many steps round the circle the loser stands after the winner. Adding 6 keeps the
  // remainder from going negative: winner 5 and loser 0 give (0 - 5 + 6) % 6 = 1.
  const int ahead = (loser - winner + 6) % 6;
  // Opposite persons are 3 apart whichever is asked about first, so the comparison of positions
  // settles that tie. For any pair exactly one of the two orders then gives true: 0 beats 3, and 3
  // does not beat 0.
  return ahead == 1 || ahead == 2 || (ahead == 3 && winner < loser);
}

class ResultsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zorq-results-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The analyst's key file, with the key the test build's program enciphers with.
    const ReportKeyBytes buildKey = ReportKey();
    keyFile_ = folder_ / "report-key";
    WriteKeyFile(keyFile_, platform::Cp1251CodePage().Cp1251ToUtf8(buildKey.View()) + "\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs an assessment as the window does and stores its result in folder_/Output; returns
  // the stored file and keeps the plain report in lastReport_.
  fs::path Store(const std::string& code, const std::string& name, const Choosing& choose, int minute,
                 const std::vector<std::string>& roster = Roster, std::string_view key = {}, int day = 22) {
    const ReportKeyBytes buildKey = ReportKey();
    if (key.empty()) key = buildKey.View();
    const Moment start = At(2026, 12, day, 10, minute, 0);
    const Moment finish = start + std::chrono::seconds(150);  // 15 pairs: 10 seconds a pair
    test::FixedCalendar calendar({start, finish});
    RosterFile file{"Title", {}};
    for (const std::string& person : roster) file.Names.push_back(Cp1251(person));
    AssessmentRecord record;
    AcceptRoster(record, file);
    EXPECT_TRUE(StartAssessment(record, Cp1251(code), Cp1251(name), calendar));
    do {
      RecordChoice(record, choose(record.LeftIndex - 1, record.RightIndex - 1));
    } while (Advance(record));
    EXPECT_TRUE(FinishAssessment(record, calendar));
    lastReport_ = record.Report;
    UnitPC1 cipher;
    const ReportStoreResult stored = StoreReport(OutputFolder(folder_), finish, cipher.Crypt(key, record.Report));
    EXPECT_TRUE(std::holds_alternative<fs::path>(stored));
    return std::get<fs::path>(stored);
  }

  struct Run {
    int status;
    std::string out, err;
  };
  // zorq-results with the build's key from the analyst's key file.
  Run Results(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--key-file", keyFile_.string()});
    return ResultsAsGiven(arguments);
  }
  // zorq-results with `arguments` alone.
  Run ResultsAsGiven(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = RunResults(arguments, out, err);
    return {status, out.str(), err.str()};
  }

  // The same folder that Store and StoppedJournal write to. Given to summary, it stands for all
  // the files stored so far.
  fs::path Output() const { return OutputFolder(folder_); }

  fs::path folder_;
  fs::path keyFile_;
  std::string lastReport_;
};

// The whole output is compared, 18 lines in all: 11 of heading, times and counts, 6 names, and the
// choices. InOrder always takes the left person, hence fifteen ones. Minute 5 gives the start
// 10:05:00, and 150 seconds more give 10:07:30 and a duration of 0:02:30.
TEST_F(ResultsProgramTest, ReadPrintsThePlainReportInUtf8LineByLine) {
  const fs::path file = Store("A-17", "Кузнецова Е.Д.", InOrder, 5);
  const Run run = Results({"read", file.string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "22.12.2026\nA-17\nКузнецова Е.Д.\nВремя начала теста\n10:05:00\n"
            "Время окончания парных сравнений\n10:07:30\nВремя выполнения парных сравнений\n0:02:30\n"
            "6\n15\nИванов, И.И.\nПетрова \"А\" Б.\nСидоров В.Г.\nОрлова Е.\nКузнецов; Д.\nLee J.\n"
            "111111111111111\n");
}

// A journal of an assessment stopped after `choices`, enciphered with `key`, in folder_/Output.
// The check of a file finds its shape, not a deliberate edit: the last letter of a stored file
// changed to its neighbour reads without a word, with its last choice flipped; the help says so
// rather than promise more.
TEST_F(ResultsProgramTest, AnEditOfTheLastLetterIsNotFoundAndTheHelpSaysSo) {
  const fs::path file = Store("A-1", "Первый", InOrder, 1);
  std::string letters = ReadAll(file);
  const std::size_t last = letters.size() - 3;  // before CR LF
  letters[last] = static_cast<char>('a' + ((letters[last] - 'a') ^ 1));  // a and b, c and d, ... swapped
  WriteFile(file, letters);
  const Run run = Results({"read", file.string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string digits = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
  EXPECT_EQ(digits, "111111111111110\n");
  const Run help = ResultsAsGiven({"--help"});
  EXPECT_NE(help.out.find("но не намеренная\nправка: контрольной суммы в отчёте нет"), std::string::npos) << help.out;
}

// A journal of an assessment stopped after `choices`, enciphered with `key`, in folder_/Output.
fs::path StoppedJournal(const fs::path& folder, std::string_view choices, std::string_view key) {
  // One moment is enough, as the assessment is never finished and the calendar is asked only at
  // the start.
  test::FixedCalendar calendar({At(2026, 12, 22, 10, 5, 0)});
  RosterFile file{"Title", {}};
  for (const std::string& person : Roster) file.Names.push_back(Cp1251(person));
  AssessmentRecord record;
  AcceptRoster(record, file);
  EXPECT_TRUE(StartAssessment(record, "A-17", Cp1251("Кузнецова Е.Д."), calendar));
  // The same instant as the local start of 10:05, for a clock three hours ahead of UTC. The two
  // must be changed together.
  const UtcMoment utc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 22} + std::chrono::hours{7} +
                        std::chrono::minutes{5};
  // The journal is opened with the report as it stands right after the start, which is why reading
  // it back gives the date, code, name and start time but no finish and no list of persons.
  JournalOpening opened = Journal::Create(OutputFolder(folder), file, {record.StartMoment, utc}, record.Report, key);
  auto& journal = std::get<std::unique_ptr<zorq::Journal>>(opened);
  // Each character '0' or '1' becomes the number 0 or 1. A result that counts as true means that
  // the choice was not appended.
  for (const char c : choices) EXPECT_FALSE(journal->Append(static_cast<std::uint8_t>(c - '0')));
  return journal->Path();
}

TEST_F(ResultsProgramTest, ReadOfAJournalPrintsThePartialReportAndSaysItIsPartial) {
  const ReportKeyBytes buildKey = ReportKey();
  const fs::path journal = StoppedJournal(folder_, "1011", buildKey.View());
  const std::string header = "22.12.2026\nA-17\nКузнецова Е.Д.\nВремя начала теста\n10:05:00\n";
  Run run = Results({"read", journal.string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Неполный отчёт, журнал прерванной оценки: выполнено 4 из 15 пар. Времени окончания, списка "
            "лиц и остальных выборов в журнале нет.\n" + header + "1011\n");

  // A damaged end: cut by a power cut in the middle of the last choice's letters, or bytes that
  // are no letters after the whole choices. The whole choices, and a word on what was skipped.
  const std::string whole = ReadAll(journal);
  const struct {
    std::string content;
    const char* done;
    const char* choices;
    const char* dropped;
  } cases[] = {
      {whole.substr(0, whole.size() - 1), "выполнено 3 из 15 пар", "101\n", "выбора: 1)"},
      {whole + "\xFF\xFF", "выполнено 4 из 15 пар", "1011\n", "выбора: 2)"},
  };
  for (const auto& c : cases) {
    WriteFile(journal, c.content);
    run = Results({"read", journal.string()});
    EXPECT_EQ(run.status, AllRead) << run.err;
    EXPECT_NE(run.out.find(c.done), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Повреждённый конец журнала пропущен (байтов после последнего целого " + std::string(c.dropped) +
                           "; ниже сохранённые выборы до него.\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with(header + c.choices)) << run.out;
  }

  // Another key: named, and nothing of it printed.
  const fs::path other = StoppedJournal(folder_, "10", "Another-key-2026");
  run = Results({"read", other.string()});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(other.string() + ": неверный ключ или журнал повреждён"), std::string::npos) << run.err;
}

TEST_F(ResultsProgramTest, SummaryOfAFolderGivesEachExpertAndTheJointAnalysis) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", InOrder, 2);
  Store("A-3", "Третий", Circular, 3);
  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_EQ(run.err, "");
  // Each expert with the persons' wins; the consistent ones read as such, the circular one not.
  EXPECT_NE(run.out.find("Эксперт: A-1, Первый"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Секунд на пару: 10.0"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1  Иванов, И.И.        5     1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::ReadsConsistent) + "= 0.022"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::ReadsRandom) + "= 1."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 3, Лиц: 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(texts::Agreement), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Прочитано файлов: 3 / 3"), std::string::npos) << run.out;
}

// A whole expert's table, as the terminal shows it: positions of two digits right-aligned, names
// of Latin and Cyrillic letters aligned left by their characters on screen (not their bytes),
// wins and ranks right-aligned, shared ranks with their half, two spaces between the columns and
// none at the end of a row.
TEST_F(ResultsProgramTest, AnExpertsTableIsLaidOutInColumns) {
  // Eleven persons, so that the positions run into two digits and the column of numbers has to
  // widen.
  const std::vector<std::string> roster = {"Ан", "Lee J.", "Иванова-Петрова А.", "X", "Орлов Е.", "Бо",
                                           "Сидоров", "Q", "Ким", "Wu", "Яковлева Н."};
  // Wins 8, 7, 6, 7, 6, 5, 4, 3, 4, 3, 2: pairs of persons share the ranks between them.
  const Choosing choose = [](int left, int right) { return (left + right) % 5 == 0 ? left > right : left < right; };
  // Where the two 0-based positions add up to a multiple of 5, the later person wins, otherwise
  // the earlier. The first person loses to positions 5 and 10 and keeps 8 of 10 wins. Two persons
  // have 7 wins and would take ranks 2 and 3, so each is given 2.5.
  Store("T-1", "Табличный", choose, 1, roster);
  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  // The table is cut out from its heading to the blank line after it. With one expert stored, the
  // first heading found is the right one, and the last row's line end is left out of the
  // comparison.
  const std::size_t table = run.out.find(" №");
  ASSERT_NE(table, std::string::npos) << run.out;
  const std::size_t end = run.out.find("\n\n", table);
  EXPECT_EQ(run.out.substr(table, end - table),
            " №  Фамилия             Побед  Ранг\n"
            " 1  Ан                      8     1\n"
            " 2  Lee J.                  7   2.5\n"
            " 3  Иванова-Петрова А.      6   4.5\n"
            " 4  X                       7   2.5\n"
            " 5  Орлов Е.                6   4.5\n"
            " 6  Бо                      5     6\n"
            " 7  Сидоров                 4   7.5\n"
            " 8  Q                       3   9.5\n"
            " 9  Ким                     4   7.5\n"
            "10  Wu                      3   9.5\n"
            "11  Яковлева Н.             2    11")
      << run.out;
}

// Four files, one good and three that fail each in its own way: enciphered with another key,
// shortened, and not a result at all. The good one must still be printed in full.
TEST_F(ResultsProgramTest, AFailedFileIsNamedAndTheOthersAreStillRead) {
  const fs::path good = Store("A-1", "Первый", InOrder, 1);
  // The key is converted because the cipher works on its Windows-1251 bytes. The temporary string
  // lives until Store returns, which is as long as the view of it is used.
  const fs::path wrongKey = Store("A-2", "Второй", InOrder, 2, Roster, Cp1251("Другой-ключ-2026"));
  const fs::path cut = Store("A-3", "Третий", InOrder, 3);
  const std::string letters = ReadAll(cut);
  // The 2 stands for the line end, which is put back. Two letters hold one byte of the report, so
  // 20 letters take away ten choices: 5 of 15 remain, while all the lines before them still
  // decipher.
  WriteFile(cut, letters.substr(0, letters.size() - 2 - 20) + "\r\n");
  const fs::path notOurs = Output() / "ZORQ-notes.txt";
  // The name begins as a stored result's does, so the folder's listing takes it in. Its first
  // character could be a letter of a result, but the second is a space, hence place 2 in the
  // message.
  WriteFile(notOurs, "a note\r\n");

  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.out.find("Эксперт: A-1, Первый"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Прочитано файлов: 1 / 4"), std::string::npos) << run.out;
  std::istringstream lines(run.err);
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) errors.push_back(line);
  // An ASSERT, since the lines below index the errors and must not run with fewer than three. The
  // errors come in the order of the files.
  ASSERT_EQ(errors.size(), 3u) << run.err;
  // Each error names its file and what did not match.
  EXPECT_EQ(errors[0].find("zorq-results: " + wrongKey.string() + ": неверный ключ или файл повреждён: "), 0u)
      << errors[0];
  EXPECT_EQ(errors[1].find("zorq-results: " + cut.string() + ": неверный ключ или файл повреждён: в строке выборов (18) 5 цифр из 15"), 0u)
      << errors[1];
  EXPECT_EQ(errors[2].find("zorq-results: " + notOurs.string() + ": это не зашифрованный результат: на месте 2 стоит «"), 0u)
      << errors[2];
}

TEST_F(ResultsProgramTest, ExpertsOverAnotherRosterAreLeftOutOfTheJointAnalysis) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  const fs::path odd = Store("A-3", "Третий", InOrder, 3, OtherRoster);
  Store("A-4", "Четвёртый", InOrder, 4);
  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, AllRead);
  EXPECT_NE(run.err.find(odd.string() + ": " + std::string(texts::RosterDiffers) + "4: «Орлов Е.» здесь, «Орлова Е.» в "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 3, Лиц: 6"), std::string::npos) << run.out;
}

// A file that fails after its names, read first: the joint analysis of the others over its
// roster is made all the same.
TEST_F(ResultsProgramTest, AFileThatFailsAfterItsNamesLeavesTheJointAnalysisWhole) {
  // Minute 0 puts this file before the others.
  const fs::path cut = Store("A-0", "Нулевой", InOrder, 0);
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  const std::string letters = ReadAll(cut);
  // The cut falls in the choices alone, so the names have been read by the time the file fails. It
  // must drop out of the count of experts without taking the other two with it.
  WriteFile(cut, letters.substr(0, letters.size() - 2 - 20) + "\r\n");
  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.err.find(cut.string() + ": неверный ключ или файл повреждён: в строке выборов"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 2, Лиц: 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Прочитано файлов: 2 / 3"), std::string::npos) << run.out;
}

// What is printed is the same whether the experts go into a file as well or not, over a folder
// with an expert over another roster and a damaged file, with and without --drop-random; and two
// experts over two rosters are told they make no joint analysis.
TEST_F(ResultsProgramTest, TheTextIsTheSameWhetherTheExpertsGoIntoAFileOrNot) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", InOrder, 2, OtherRoster);
  const Run two = Results({"summary", Output().string()});
  EXPECT_NE(two.out.find(texts::NoJointForOne), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("Прочитано файлов: 2 / 2"), std::string::npos) << two.out;

  Store("A-3", "Третий", Circular, 3);
  Store("A-4", "Четвёртый", Reversed, 4);
  Store("A-5", "Пятый", InOrder, 5);
  WriteFile(Output() / "ZORQ-20261222-235959.txt", "abc\r\n");
  for (const bool dropRandom : {false, true}) {
    SCOPED_TRACE(dropRandom ? "--drop-random" : "all experts");
    std::vector<std::string> arguments = {"summary", Output().string()};
    if (dropRandom) arguments.push_back("--drop-random");
    const Run let = Results(arguments);
    arguments.insert(arguments.end(), {"--csv", (folder_ / "kept.csv").string()});
    const Run kept = Results(arguments);
    EXPECT_EQ(let.status, SomeFileFailed);
    EXPECT_EQ(kept.status, let.status);
    EXPECT_EQ(kept.out, let.out);
    EXPECT_EQ(kept.err, let.err);
    EXPECT_NE(let.out.find("Прочитано файлов: 5 / 6"), std::string::npos) << let.out;
  }
}

// The roster most experts share, a tie going to the roster met first in file order; the experts
// over the other are named, and every file read leaves the exit status 0.
TEST_F(ResultsProgramTest, TheJointAnalysisTakesTheRosterMostExpertsShareFirstInFileOrder) {
  struct Case {
    int Files;
    const char* Order;  // the rosters of the files in turn: "A" the roster, "B" the other
    std::size_t Joint;  // experts in the joint analysis
    char JointRoster;
  };
  // More files than threads, so that every thread meets both rosters; and the order A, B, B, A,
  // in which the other roster reaches two first.
  for (const Case& c : {Case{41, "AB", 21, 'A'}, Case{41, "BA", 21, 'B'}, Case{40, "BA", 20, 'B'},
                        Case{40, "AB", 20, 'A'}, Case{4, "ABBA", 2, 'A'}, Case{4, "BAAB", 2, 'B'},
                        Case{5, "ABBAB", 3, 'B'}}) {
    const std::string order = c.Order;
    SCOPED_TRACE(std::to_string(c.Files) + " files, rosters " + order);
    fs::remove_all(Output());
    std::vector<fs::path> leftOut;
    for (int k = 0; k < c.Files; ++k) {
      const char roster = order[static_cast<std::size_t>(k) % order.size()];
      const fs::path file = Store("A-" + std::to_string(k), "Эксперт", InOrder, k, roster == 'A' ? Roster : OtherRoster);
      if (roster != c.JointRoster) leftOut.push_back(file);
    }
    const Run run = Results({"summary", Output().string()});
    EXPECT_EQ(run.status, AllRead) << run.err;
    EXPECT_NE(run.out.find("Общий анализ: Экспертов: " + std::to_string(c.Joint) + ", Лиц: 6"), std::string::npos)
        << run.out;
    ASSERT_EQ(leftOut.size(), c.Files - c.Joint);
    const char* here = c.JointRoster == 'A' ? "Орлов Е." : "Орлова Е.";
    const char* there = c.JointRoster == 'A' ? "Орлова Е." : "Орлов Е.";
    for (const fs::path& file : leftOut) {
      EXPECT_NE(run.err.find(file.string() + ": " + std::string(texts::RosterDiffers) + "4: «" + here + "» здесь, «" +
                             there + "» в "),
                std::string::npos)
          << file << "\n" << run.err;
    }
  }
}

// Equal wins share the mean of their ranks, written whole or with its half: an expert whose
// wins are 5, 3, 3, 2, 1, 1 ranks the persons 1, 2.5, 2.5, 4, 5.5, 5.5.
TEST_F(ResultsProgramTest, SharedRanksAreWrittenWithTheirHalf) {
  // Each of the 15 pairs stands here once, winner first. The pair of 1 and 2 is listed as {2, 1},
  // and the persons are asked about as 1 against 2, which is not found, so the right one is
  // chosen.
  const std::set<std::pair<int, int>> beats = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5},
                                               {2, 1}, {2, 4}, {2, 5}, {3, 2}, {3, 4}, {4, 5}, {5, 3}};
  Store("A-1", "Эксперт", [&](int winner, int loser) { return beats.count({winner, loser}) > 0; }, 1);
  const Run run = Results({"summary", Output().string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  // In roster order. The two with 3 wins share ranks 2 and 3, which makes 2.5, and the two with 1
  // win share ranks 5 and 6, which makes 5.5.
  const struct {
    int wins;
    const char* rank;
  } expected[] = {{5, "1"}, {3, "2.5"}, {3, "2.5"}, {2, "4"}, {1, "5.5"}, {1, "5.5"}};
  for (std::size_t k = 0; k < Roster.size(); ++k) {
    // Two spaces part the name from the position before it. Including them and the space after the
    // name keeps the search to the table's row.
    const std::size_t start = run.out.find("  " + Roster[k] + " ");
    ASSERT_NE(start, std::string::npos) << Roster[k] << "\n" << run.out;
    // Names contain spaces themselves, so the row is split into words only after the name. The
    // size is in bytes, as the positions in the output are.
    const std::size_t after = start + 2 + Roster[k].size();
    std::istringstream row(run.out.substr(after, run.out.find('\n', start) - after));
    int wins = 0;
    std::string rank, rest;
    row >> wins >> rank;
    EXPECT_EQ(wins, expected[k].wins) << Roster[k];
    EXPECT_EQ(rank, expected[k].rank) << Roster[k];
    // A third word must not be there: the rank is the last column, and its half is written within
    // the same word.
    EXPECT_FALSE(row >> rest) << Roster[k] << ": " << rest;
  }
}

TEST_F(ResultsProgramTest, EachExpertsTableShowsTheirOwnRoster) {
  // More files than threads, the rosters taking turns, so that threads read both.
  std::vector<std::pair<fs::path, bool>> stored;
  for (int k = 0; k < 40; ++k) {
    // Odd files get OtherRoster, and the flag kept beside the path says which name to look for.
    stored.emplace_back(Store("A-" + std::to_string(k), "Эксперт", InOrder, k, k % 2 ? OtherRoster : Roster), k % 2);
  }
  const Run run = Results({"summary", Output().string()});
  for (const auto& [file, odd] : stored) {
    const std::size_t start = run.out.find(std::string(texts::File) + ": " + file.string() + "\n");
    ASSERT_NE(start, std::string::npos) << file;
    // The block runs from the line naming the file to the first heading of circular triads after
    // it, so it holds that expert's table and nothing of the next one's.
    const std::string block = run.out.substr(start, run.out.find(texts::CircularTriads, start) - start);
    EXPECT_NE(block.find(odd ? "Орлов Е." : "Орлова Е."), std::string::npos) << block;
    // The other roster's name must be absent too. Finding only the right name would not show that
    // a table had not mixed the two rosters.
    EXPECT_EQ(block.find(odd ? "Орлова Е." : "Орлов Е."), std::string::npos) << block;
  }
}

TEST_F(ResultsProgramTest, DropRandomLeavesRandomExpertsOutOfTheJointAnalysis) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", InOrder, 2);
  Store("A-3", "Третий", Circular, 3);
  const fs::path json = folder_ / "out.json";
  const Run run = Results({"summary", "--drop-random", Output().string(), "--json", json.string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 2, Лиц: 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::Dropped) + "1\n  A-3 (--drop-random): "), std::string::npos) << run.out;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json))).object();
  EXPECT_EQ(root["experts"].toArray().size(), 3);
  EXPECT_EQ(root["joint"].toObject()["experts"].toInt(), 2);
  EXPECT_EQ(root["joint"].toObject()["agreement_u"].toDouble(), 1.0);
}

TEST_F(ResultsProgramTest, AnExpertWhoAlwaysChoseOneSideIsMarkedAndStaysUnlessDroppedByCode) {
  // InOrder always chooses the left person (the earlier position stands on the left), Reversed
  // always the right one.
  Store("L-1", "Левый", InOrder, 1);
  Store("R-1", "Правый", Reversed, 2);
  Store("C-1", "Круговой", Circular, 3);
  Run run = Results({"summary", Output().string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find(std::string(texts::LeftShare) + "1.000 (15 из 15)" + std::string(texts::SidesPValue) +
                         "= 6.10e-05; " + std::string(texts::AlwaysLeft) + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(std::string(texts::LeftShare) + "0.000 (0 из 15)" + std::string(texts::SidesPValue) +
                         "= 6.10e-05; " + std::string(texts::AlwaysRight) + "\n"),
            std::string::npos)
      << run.out;
  // The consistency does not tell them apart from a careful expert: both are perfectly consistent.
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::OneSidedExperts) + "2" + std::string(texts::OneSidedExpertsEnd)),
            std::string::npos)
      << run.out;

  // Dropped by code, each named with the option in every output.
  const fs::path json = folder_ / "out.json", csv = folder_ / "out.csv";
  run = Results({"summary", Output().string(), "--drop", "L-1", "--drop=R-1", "--json", json.string(), "--csv",
                 csv.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  // One expert left: no joint analysis, and the dropped are still named.
  EXPECT_EQ(run.out.find(std::string(texts::Joint) + ": "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(texts::NoJointForOne), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::Dropped) + "2\n  L-1 (--drop): "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  R-1 (--drop): "), std::string::npos) << run.out;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json))).object();
  EXPECT_EQ(root["drop"].toArray().size(), 2);
  ASSERT_EQ(root["dropped"].toArray().size(), 2);
  EXPECT_EQ(root["dropped"].toArray()[0].toObject()["code"].toString(), "L-1");
  EXPECT_EQ(root["dropped"].toArray()[0].toObject()["by"].toString(), "--drop");
  EXPECT_EQ(root["experts"].toArray()[0].toObject()["dropped_by"].toString(), "--drop");
  EXPECT_TRUE(root["experts"].toArray()[2].toObject()["dropped_by"].isNull());
  EXPECT_NE(ReadAll(csv).find(",left,--drop,"), std::string::npos);

  // A code no expert has is named, and nothing is left out for it.
  run = Results({"summary", Output().string(), "--drop", "Л-1"});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.err.find("--drop Л-1: " + std::string(texts::DropMatchesNobody)), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 3"), std::string::npos) << run.out;
  run = Results({"summary", Output().string(), "--drop"});
  EXPECT_EQ(run.status, UsageError);
  EXPECT_NE(run.err.find(texts::DropNeedsCode), std::string::npos) << run.err;
}

// Over five persons no expert can be told from a random chooser: the verdict is left open and
// --drop-random keeps them all. Over six it drops the circular expert, and counts only the
// dropped experts of the joint roster; one over another roster is still named.
TEST_F(ResultsProgramTest, DropRandomDropsNobodyOverFivePersonsAndCountsOnlyTheJointRoster) {
  const std::vector<std::string> five(Roster.begin(), Roster.begin() + 5);
  // Each beats the next two round the circle: wins 2, 2, 2, 2, 2.
  const Choosing cycle = [](int winner, int loser) {
    const int ahead = (loser - winner + 5) % 5;
    return ahead == 1 || ahead == 2;
  };
  Store("A-1", "Первый", InOrder, 1, five);
  Store("A-2", "Второй", InOrder, 2, five);
  Store("A-3", "Третий", cycle, 3, five);
  Run run = Results({"summary", "--drop-random", Output().string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 3, Лиц: 5"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(texts::Dropped), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(texts::RandomMark), std::string::npos) << run.out;
  // The least p over five persons: 5! / 2^10.
  EXPECT_NE(run.out.find(std::string(texts::UndecidableMark) + "5: 0.117)\n" + std::string(texts::ReadsUndecidable)),
            std::string::npos)
      << run.out;

  fs::remove_all(Output());
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", InOrder, 2);
  const fs::path circular = Store("A-3", "Третий", Circular, 3);
  const fs::path elsewhere = Store("B-1", "Чужой", Circular, 4, OtherRoster);
  const fs::path json = folder_ / "out.json";
  run = Results({"summary", "--drop-random", Output().string(), "--json", json.string()});
  EXPECT_EQ(run.status, AllRead);  // another roster is named, but every file was read
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 2, Лиц: 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::Dropped) + "1\n  A-3 (--drop-random): " + circular.string() + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find(elsewhere.string() + ": " + std::string(texts::RosterDiffers)), std::string::npos) << run.err;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json))).object();
  EXPECT_TRUE(root["drop_random"].toBool());
  ASSERT_EQ(root["dropped"].toArray().size(), 1);
  EXPECT_EQ(root["dropped"].toArray()[0].toObject()["by"].toString(), "--drop-random");
}

// A p below what a double holds is written as such, not as 0; a scale that rounds to zero has no
// sign.
TEST_F(ResultsProgramTest, AnUnderflowingPIsWrittenBelowItsFloorAndNoScaleAsMinusZero) {
  // 80 experts of one mind over six persons: exactly, p = (2 / 2^80)^15 = 2^-1185.
  for (int e = 0; e < 80; ++e) Store("A-" + std::to_string(e), "Эксперт", InOrder, e % 60);
  Run run = Results({"summary", Output().string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find("p: < 1e-300 (" + std::string(texts::AgreementExact) + ")\n" +
                         std::string(texts::ReadsAgreement) + "< 1e-300.\n"),
            std::string::npos)
      << run.out.substr(run.out.find(texts::Joint));
  EXPECT_EQ(run.out.find("p: 0"), std::string::npos);

  // Two experts in full disagreement: every person's scale is 0 give or take the last bits.
  fs::remove_all(Output());
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  run = Results({"summary", Output().string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string joint = run.out.substr(run.out.find(texts::Joint));
  EXPECT_EQ(joint.find("-0.000"), std::string::npos) << joint;
  EXPECT_NE(joint.find("  0.000  "), std::string::npos) << joint;
}

// A small RFC 4180 reader, written apart from the writer: fields split at `separator` outside
// quotes, "" inside quotes is one quote, records end with CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char separator = ',') {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    std::string& field = records.back().back();
    if (quoted) {
      if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') {
        field += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      records.back().emplace_back();
    } else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
      records.emplace_back(1);
      ++k;
    } else {
      field += c;
    }
  }
  if (records.back() == std::vector<std::string>(1)) records.pop_back();
  return records;
}

TEST_F(ResultsProgramTest, CsvCarriesNamesWithCommasAndQuotesAndEveryFigure) {
  Store("A-1", "Первый, старший", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  const fs::path csv = folder_ / "out.csv";
  const Run run = Results({"summary", Output().string(), "--csv=" + csv.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string text = ReadAll(csv);
  EXPECT_NE(text.find("\"Иванов, И.И.\""), std::string::npos);
  EXPECT_NE(text.find("\"Петрова \"\"А\"\" Б.\""), std::string::npos);
  const auto records = ParseCsv(text);
  ASSERT_EQ(records.size(), 1u + 6 + 6 + 6);
  const std::vector<std::string>& header = records[0];
  for (const auto& record : records) ASSERT_EQ(record.size(), header.size());
  auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::vector<std::string>& first = records[1];
  EXPECT_EQ(first[column("scope")], "expert");
  EXPECT_EQ(first[column("expert")], "Первый, старший");
  EXPECT_EQ(first[column("name")], "Иванов, И.И.");
  EXPECT_EQ(first[column("wins")], "5");
  EXPECT_EQ(first[column("rank")], "1");
  EXPECT_EQ(first[column("circular_triads")], "0");
  EXPECT_EQ(first[column("consistency")], "1");
  EXPECT_EQ(first[column("seconds_per_pair")], "10");
  EXPECT_EQ(records[2][column("name")], "Петрова \"А\" Б.");
  const std::vector<std::string>& joint = records[13];
  EXPECT_EQ(joint[column("scope")], "joint");
  EXPECT_EQ(joint[column("name")], "Иванов, И.И.");
  EXPECT_EQ(joint[column("wins")], "5");
  EXPECT_EQ(joint[column("experts")], "2");
  EXPECT_EQ(joint[column("agreement_u")], "-1");
  EXPECT_EQ(joint[column("chi2")], "");  // no test for two experts
  EXPECT_NEAR(std::stod(joint[column("scale")]), 0.0, 1e-12);
}

TEST_F(ResultsProgramTest, SpreadsheetCsvHasTheSameCellsWithSemicolonsADecimalCommaAndAMark) {
  Store("A-1", "=Первый; старший", InOrder, 1);
  Store("A-2", "Второй", Circular, 2);
  Store("-3", "@Третий", Reversed, 3);
  const fs::path csv = folder_ / "out.csv", excel = folder_ / "excel.csv";
  const Run run = Results({"summary", Output().string(), "--csv", csv.string(), "--csv-excel", excel.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string plain = ReadAll(csv), spreadsheet = ReadAll(excel);
  ASSERT_TRUE(spreadsheet.starts_with("\xEF\xBB\xBF")) << spreadsheet.substr(0, 20);
  EXPECT_FALSE(plain.starts_with("\xEF\xBB\xBF"));
  const auto programs = ParseCsv(plain);
  const auto cells = ParseCsv(spreadsheet.substr(3), ';');
  ASSERT_EQ(cells.size(), programs.size());
  const std::vector<std::string>& header = programs[0];
  EXPECT_EQ(cells[0], header);
  const std::set<std::string> textColumns = {"scope", "file", "code", "expert", "date", "name", "random"};
  std::size_t decimals = 0;
  for (std::size_t r = 1; r < cells.size(); ++r) {
    ASSERT_EQ(cells[r].size(), header.size()) << r;
    for (std::size_t c = 0; c < header.size(); ++c) {
      const std::string& program = programs[r][c];
      const std::string& cell = cells[r][c];
      if (!textColumns.contains(header[c])) {
        // A number as the programs' CSV has it, with a decimal comma.
        std::string expected = program;
        std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(cell, expected) << header[c];
        decimals += program.find('.') != std::string::npos;
      } else if (!program.empty() && std::string_view("=+-@").find(program[0]) != std::string_view::npos) {
        // Never a formula: the text behind an apostrophe.
        EXPECT_EQ(cell, "'" + program) << header[c];
      } else {
        EXPECT_EQ(cell, program) << header[c];
      }
    }
  }
  EXPECT_GT(decimals, 0u);  // the figures include fractions, so the comma was put in
  EXPECT_NE(spreadsheet.find("\"'=Первый; старший\""), std::string::npos);
  EXPECT_NE(spreadsheet.find(";'-3;'@Третий;"), std::string::npos);
}

// The experts are handed on in file order, each once with the parts made for it, whatever order
// the reading threads finish them in; and while the first file holds everything up, the threads
// read only a few files ahead of it rather than the whole folder.
TEST_F(ResultsProgramTest, ExpertsAreHandedOnInFileOrderAndOnlyAFewFilesAhead) {
  constexpr int Experts = 800, Damaged = 7;
  for (int e = 0; e < Experts; ++e) Store("A-" + std::to_string(e), "N", e % 3 ? InOrder : Circular, e % 60);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(Output())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  WriteFile(files[Damaged], "abc\r\n");

  struct Recorder : ExpertOutputs {
    std::vector<std::string> Make(const ExpertResult& expert) const override {
      // The first file's expert is slow to make: the others finish long before it.
      if (expert.Fields.ExpertCode == first) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::size_t waiting = ++made - taken;
      for (std::size_t most = ahead; waiting > most && !ahead.compare_exchange_weak(most, waiting);) {
      }
      return {expert.File.string()};
    }
    void Take(std::size_t file, const ExpertResult* expert, std::vector<std::string>& parts) override {
      order.push_back(file);
      if (expert != nullptr) {
        ++taken;
        EXPECT_EQ(parts, std::vector<std::string>{expert->File.string()});
        EXPECT_EQ(expert->File, (*files)[file]);
      }
    }
    std::string first;
    const std::vector<fs::path>* files = nullptr;
    mutable std::atomic<std::size_t> made{0}, taken{0}, ahead{0};
    std::vector<std::size_t> order;
  } recorder;
  recorder.files = &files;
  const ReportKeyBytes key = ReportKey();
  {
    const auto first = analysis::ReadStoredReport(ReadAll(files[0]), key.View());
    ASSERT_TRUE(std::holds_alternative<analysis::ReportFields>(first));
    recorder.first = std::get<analysis::ReportFields>(first).ExpertCode;
  }
  const Summary summary = Summarise(files, key.View(), Leaving{}, platform::Cp1251CodePage(), &recorder);
  std::vector<std::size_t> expected(files.size());
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(recorder.order, expected);
  EXPECT_EQ(summary.Read, files.size() - 1);
  EXPECT_EQ(recorder.taken, files.size() - 1);
  ASSERT_EQ(summary.Errors.size(), 1u);
  EXPECT_NE(summary.Errors[0].find(files[Damaged].string()), std::string::npos) << summary.Errors[0];
  ASSERT_TRUE(summary.Joint);
  EXPECT_EQ(summary.Joint->Statistics.Experts, static_cast<int>(files.size()) - 1);
  // Made and not yet handed on: at most the files a thread may read ahead, and one for each
  // thread that has read its file and waits to hand it in.
  EXPECT_LE(recorder.ahead, 17 * ParallelThreads(files.size()));
  EXPECT_LT(recorder.ahead, files.size() / 2);
}

// The joint analysis's part of a summary's text.
std::string JointPart(const std::string& out) {
  const std::size_t at = out.find(texts::Joint);
  return at == std::string::npos ? std::string() : out.substr(at, out.find(texts::Summary) - at);
}

// A copy of a result under another name counts once and is named; two results of one expert's
// start with other choices are both named and both left out. The joint analysis is then that of
// the experts who remain, and the CSV and JSON list what was left out.
TEST_F(ResultsProgramTest, ACopyCountsOnceAndAConflictLeavesBothOut) {
  struct Case {
    const char* What;
    bool Conflict;
  };
  for (const Case& c : {Case{"copy", false}, Case{"conflict", true}}) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Output());
    const fs::path first = Store("A-1", "Первый", InOrder, 1);
    const fs::path second = Store("A-2", "Второй", Reversed, 2);
    const fs::path third = Store("A-3", "Третий", Circular, 3);
    // The copy under a name that sorts last; the conflict: the second expert's start again, with
    // other choices.
    fs::path extra = Output() / "ZORQ-20261223-000000.txt";
    if (c.Conflict) {
      extra = Store("A-2", "Второй", InOrder, 2);
    } else {
      WriteFile(extra, ReadAll(second));
    }
    const std::vector<std::string> remaining =
        c.Conflict ? std::vector<std::string>{first.string(), third.string()}
                   : std::vector<std::string>{first.string(), second.string(), third.string()};
    std::vector<std::string> arguments = {"summary"};
    arguments.insert(arguments.end(), remaining.begin(), remaining.end());
    const Run alone = Results(arguments);
    ASSERT_EQ(alone.status, AllRead) << alone.err;

    const fs::path csv = folder_ / "out.csv", json = folder_ / "out.json";
    const Run run = Results({"summary", Output().string(), "--csv", csv.string(), "--json", json.string()});
    EXPECT_EQ(run.status, AllRead) << run.err;
    EXPECT_NE(run.out.find("Прочитано файлов: 4 / 4"), std::string::npos) << run.out;
    EXPECT_EQ(JointPart(run.out).substr(0, JointPart(run.out).find('\n')),
              std::string(texts::Joint) + ": Экспертов: " + (c.Conflict ? "2" : "3") + ", Лиц: 6");
    EXPECT_EQ(JointPart(run.out), JointPart(alone.out));
    if (c.Conflict) {
      for (const auto& [file, other] : {std::pair{second, extra}, std::pair{extra, second}}) {
        EXPECT_NE(run.err.find(file.string() + ": тот же эксперт «A-2» с тем же началом оценки (22.12.2026 10:02:00), "
                                               "что в " + other.string() + ", но выборы другие"),
                  std::string::npos)
            << run.err;
      }
      // Both experts' own figures are still shown.
      EXPECT_NE(run.out.find("Файл: " + extra.string()), std::string::npos);
    } else {
      EXPECT_NE(run.err.find(extra.string() + ": копия результата " + second.string() + ": не учтена"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.out.find("Файл: " + extra.string()), std::string::npos) << run.out;
    }

    const QJsonArray leftOut =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json))).object()["left_out"].toArray();
    ASSERT_EQ(leftOut.size(), c.Conflict ? 2 : 1);
    QJsonObject last;
    for (const QJsonValue entry : leftOut) {
      if (entry.toObject()["file"].toString().toStdString() == extra.string()) last = entry.toObject();
    }
    EXPECT_EQ(last["reason"].toString().toStdString(), c.What);
    EXPECT_EQ(last["same_as"].toString().toStdString(), second.string());
    EXPECT_EQ(last["code"].toString(), "A-2");
    EXPECT_EQ(last["start"].toString(), "10:02:00");
    std::size_t rows = 0;
    for (const std::vector<std::string>& row : ParseCsv(ReadAll(csv))) {
      if (row.front() != c.What) continue;
      ++rows;
      EXPECT_EQ(row.size(), 45u);
      EXPECT_EQ(row[38], "10:02:00");
      EXPECT_EQ(row.back(), row[1] == extra.string() ? second.string() : extra.string());
    }
    EXPECT_EQ(rows, c.Conflict ? 2u : 1u);
  }
}

// Among the results of one expert's start, each is told apart from all of them: a copy of the
// second version of a conflict is a copy of that version, not another conflict.
TEST_F(ResultsProgramTest, ACopyOfAConflictingResultIsACopyOfIt) {
  Store("A-1", "Первый", InOrder, 1);
  const fs::path first = Store("A-2", "Второй", Reversed, 2);
  Store("A-3", "Третий", Circular, 3);
  const fs::path second = Store("A-2", "Второй", InOrder, 2);
  const fs::path copy = Output() / "ZORQ-20261223-000000.txt";
  WriteFile(copy, ReadAll(second));
  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find("Общий анализ: Экспертов: 2, Лиц: 6"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(copy.string() + ": копия результата " + second.string() + ": не учтена"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find(copy.string() + ": тот же эксперт"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(first.string() + ": тот же эксперт «A-2»"), std::string::npos) << run.err;
}

TEST(CsvField, QuotesOnlyWhatMustBeQuoted) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"}, {"", ""}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {"semi;colon", "semi;colon"}, {"\"", "\"\"\"\""},
      {"lone\rreturn", "\"lone\rreturn\""}, {"lone\nfeed", "\"lone\nfeed\""}, {"\r", "\"\r\""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
  // With ";" between the fields, a comma needs no quotes and a semicolon does.
  const std::pair<const char*, const char*> spreadsheet[] = {
      {"a,b", "a,b"}, {"semi;colon", "\"semi;colon\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"0,5", "0,5"}};
  for (const auto& [text, field] : spreadsheet) EXPECT_EQ(CsvField(text, SpreadsheetCsv), field) << text;
}

TEST_F(ResultsProgramTest, JsonHasTheDocumentedShapeWithNumbersAsNumbers) {
  const fs::path one = Store("A-1", "Первый \"главный\"", InOrder, 1);
  Store("A-2", "Второй", InOrder, 2);
  Store("A-3", "Третий", Circular, 3);
  const fs::path json = folder_ / "out.json";
  ASSERT_EQ(Results({"summary", Output().string(), "--json", json.string()}).status, AllRead);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject root = document.object();
  EXPECT_EQ(root.keys(), (QStringList{"drop", "drop_random", "dropped", "experts", "joint", "left_out"}));
  EXPECT_FALSE(root["drop_random"].toBool());
  EXPECT_TRUE(root["drop"].toArray().isEmpty());
  EXPECT_TRUE(root["dropped"].toArray().isEmpty());
  EXPECT_TRUE(root["left_out"].toArray().isEmpty());

  const QJsonArray experts = root["experts"].toArray();
  ASSERT_EQ(experts.size(), 3);
  const QJsonObject first = experts[0].toObject();
  EXPECT_EQ(first.keys(), (QStringList{"circular_triads", "code", "consistency", "date", "date_iso", "dropped_by",
                                       "elapsed", "elapsed_iso", "expected_circular_triads", "file", "finish",
                                       "finish_iso", "left_p", "left_share", "max_circular_triads", "name", "one_sided",
                                       "p_value", "persons", "random", "random_undecidable", "seconds_per_pair",
                                       "smallest_p", "start", "start_iso"}));
  EXPECT_EQ(first["file"].toString().toStdString(), one.string());
  EXPECT_EQ(first["code"].toString(), "A-1");
  EXPECT_EQ(first["name"].toString().toStdString(), "Первый \"главный\"");
  EXPECT_EQ(first["date"].toString(), "22.12.2026");
  // The times as the workstation wrote them, and in ISO 8601 beside them.
  EXPECT_EQ(first["date_iso"].toString(), "2026-12-22");
  EXPECT_EQ(first["start"].toString(), "10:01:00");
  EXPECT_EQ(first["start_iso"].toString(), "2026-12-22T10:01:00");
  EXPECT_EQ(first["finish"].toString(), "10:03:30");
  EXPECT_EQ(first["finish_iso"].toString(), "2026-12-22T10:03:30");
  EXPECT_EQ(first["elapsed"].toString(), "0:02:30");
  EXPECT_EQ(first["elapsed_iso"].toString(), "PT0H2M30S");
  for (const char* number : {"circular_triads", "max_circular_triads", "consistency", "expected_circular_triads",
                             "p_value", "seconds_per_pair", "smallest_p", "left_share", "left_p"}) {
    EXPECT_TRUE(first[number].isDouble()) << number;
  }
  // The earlier position stands on the left of every pair: this expert always chose the left person.
  EXPECT_EQ(first["one_sided"].toString(), "left");
  EXPECT_EQ(first["left_share"].toDouble(), 1);
  EXPECT_TRUE(first["dropped_by"].isNull());
  EXPECT_FALSE(first["random_undecidable"].toBool());
  EXPECT_EQ(first["circular_triads"].toDouble(), 0);
  EXPECT_EQ(first["max_circular_triads"].toDouble(), 8);
  EXPECT_EQ(first["expected_circular_triads"].toDouble(), 5);
  EXPECT_EQ(first["seconds_per_pair"].toDouble(), 10);
  EXPECT_TRUE(first["random"].isBool());
  EXPECT_FALSE(first["random"].toBool());
  EXPECT_TRUE(experts[2].toObject()["random"].toBool());
  EXPECT_EQ(experts[2].toObject()["circular_triads"].toDouble(), 8);

  const QJsonArray persons = first["persons"].toArray();
  ASSERT_EQ(persons.size(), 6);
  const QJsonObject second = persons[1].toObject();
  EXPECT_EQ(second.keys(), (QStringList{"name", "position", "rank", "wins"}));
  EXPECT_EQ(second["position"].toInt(), 2);
  EXPECT_EQ(second["name"].toString().toStdString(), "Петрова \"А\" Б.");
  EXPECT_EQ(second["wins"].toInt(), 4);
  EXPECT_EQ(second["rank"].toDouble(), 2);

  const QJsonObject joint = root["joint"].toObject();
  EXPECT_EQ(joint.keys(), (QStringList{"agreement_u", "chi2", "df", "experts", "one_sided_experts", "p_test",
                                       "p_value", "persons"}));
  EXPECT_EQ(joint["p_test"].toString(), "exact");
  EXPECT_EQ(joint["experts"].toInt(), 3);
  for (const char* number : {"agreement_u", "chi2", "df", "p_value"}) EXPECT_TRUE(joint[number].isDouble()) << number;
  const QJsonObject top = joint["persons"].toArray()[0].toObject();
  EXPECT_EQ(top.keys(), (QStringList{"name", "next_down", "next_down_sure", "position", "rank", "scale",
                                     "scale_corrected", "scale_se", "wins"}));
  EXPECT_EQ(top["next_down"].toInt(), 2);
  EXPECT_TRUE(top["next_down_sure"].isBool());
  EXPECT_FALSE(top["scale_corrected"].toBool());
  EXPECT_EQ(top["wins"].toInt(), 5 + 5 + 3);
  EXPECT_GT(top["scale"].toDouble(), 0);
  EXPECT_GT(top["scale_se"].toDouble(), 0);
}

// A report from a workstation with an English locale: the date month first and the times in
// 12-hour form, the elapsed 2 minutes 30 seconds written "12:02:30 AM". Its seconds per pair are
// 10, not twelve hours' worth, and its moments read as the same in ISO 8601.
TEST_F(ResultsProgramTest, TimesInTwelveHourFormReadAsTheyMean) {
  Store("A-1", "Первый", InOrder, 1);
  std::string report = lastReport_;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"22.12.2026", "12/22/2026"},
                                 {"10:01:00", "10:01:00 AM"}, {"10:03:30", "10:03:30 AM"}, {"0:02:30", "12:02:30 AM"}}) {
    const std::size_t at = report.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    report.replace(at, from.size(), to);
  }
  fs::remove_all(Output());
  UnitPC1 cipher;
  const ReportKeyBytes key = ReportKey();
  ASSERT_TRUE(std::holds_alternative<fs::path>(
      StoreReport(Output(), At(2026, 12, 22, 10, 3, 30), cipher.Crypt(key.View(), report))));
  const fs::path json = folder_ / "out.json";
  const Run run = Results({"summary", Output().string(), "--json", json.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find(std::string(texts::SecondsPerPair) + ": 10.0"), std::string::npos) << run.out;
  const QJsonObject expert =
      QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json))).object()["experts"].toArray()[0].toObject();
  EXPECT_EQ(expert["date"].toString(), "12/22/2026");
  EXPECT_EQ(expert["date_iso"].toString(), "2026-12-22");
  EXPECT_EQ(expert["start_iso"].toString(), "2026-12-22T10:01:00");
  EXPECT_EQ(expert["elapsed"].toString(), "12:02:30 AM");
  EXPECT_EQ(expert["elapsed_iso"].toString(), "PT0H2M30S");
  EXPECT_EQ(expert["seconds_per_pair"].toDouble(), 10);
}

TEST_F(ResultsProgramTest, JsonOfOneExpertHasNoJointPart) {
  Store("A-1", "Первый", InOrder, 1);
  const fs::path json = folder_ / "one.json";
  ASSERT_EQ(Results({"summary", Output().string(), "--json", json.string()}).status, AllRead);
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(json))).object();
  EXPECT_EQ(root.keys(), (QStringList{"drop", "drop_random", "dropped", "experts", "left_out"}));
}

TEST_F(ResultsProgramTest, TheKeyIsTheKeyFilesWhateverTheEditorSavedItAs) {
  const std::string otherKey = "Другой-ключ-2026";
  const fs::path file = Store("A-1", "Первый", InOrder, 1, Roster, Cp1251(otherKey));
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"UTF-8 with a line end", otherKey + "\n"},
      {"UTF-8 without a line end", otherKey},
      {"UTF-8 with a byte-order mark and CR LF (Notepad)", "\xEF\xBB\xBF" + otherKey + "\r\n"},
      {"Windows-1251", Cp1251(otherKey) + "\r\n"},
      {"Windows-1251 ending with CR", Cp1251(otherKey) + "\r"},
  };
  const fs::path keyFile = folder_ / "other-key";
  for (const auto& c : cases) {
    WriteKeyFile(keyFile, c.content);
    const Run run = ResultsAsGiven({"read", "--key-file", keyFile.string(), file.string()});
    EXPECT_EQ(run.status, AllRead) << c.what << run.err;
    EXPECT_EQ(run.out.substr(0, 17), "22.12.2026\nA-1\nП") << c.what;
  }
  // The build's key does not read it.
  EXPECT_EQ(Results({"read", file.string()}).status, SomeFileFailed);
}

TEST_F(ResultsProgramTest, UnusableKeyFilesAreRefusedWithoutShowingTheKey) {
  const struct {
    const char* what;
    std::string content;
    std::string_view message;
  } cases[] = {
      {"fifteen bytes", "Секрет-ключ-202", texts::KeyFileWrongLength},
      {"seventeen bytes", "Секрет-ключ-20266", texts::KeyFileWrongLength},
      {"two lines", "Секрет-ключ\n-2026", texts::KeyFileControl},
      {"a tab", "Секрет-ключ\t2026", texts::KeyFileControl},
      {"a character Windows-1251 lacks", "Секрет-ключ-202中", texts::KeyFileNotCp1251},
      {"a whole page", std::string(5000, 'k'), texts::KeyFileTooLarge},
  };
  const fs::path file = Store("A-1", "Первый", InOrder, 1);
  for (const auto& c : cases) {
    const fs::path keyFile = folder_ / "key.txt";
    WriteKeyFile(keyFile, c.content);
    const Run run = ResultsAsGiven({"read", "--key-file", keyFile.string(), file.string()});
    EXPECT_EQ(run.status, UsageError) << c.what;
    EXPECT_NE(run.err.find(keyFile.string() + ": " + std::string(c.message)), std::string::npos) << c.what << run.err;
    EXPECT_EQ(run.err.find("Секрет"), std::string::npos) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
  const Run missing = ResultsAsGiven({"read", "--key-file", (folder_ / "none.txt").string(), file.string()});
  EXPECT_EQ(missing.status, UsageError);
  EXPECT_NE(missing.err.find(texts::KeyFileUnreadable), std::string::npos) << missing.err;
}

TEST_F(ResultsProgramTest, AKeyFileOthersCanReadIsRefusedWithTheCommandThatMendsIt) {
  const fs::path file = Store("A-1", "Первый", InOrder, 1);
  const fs::path keyFile = folder_ / "it's the key";
  WriteKeyFile(keyFile, ReadAll(keyFile_));
  for (const auto mode : {0640, 0604, 0660, 0700 | 0004, 0620}) {
    fs::permissions(keyFile, static_cast<fs::perms>(mode));
    const Run run = ResultsAsGiven({"read", "--key-file", keyFile.string(), file.string()});
    EXPECT_EQ(run.status, UsageError) << mode;
    char shown[8];
    std::snprintf(shown, sizeof shown, "%04o", mode);
    EXPECT_NE(run.err.find(std::string(texts::KeyFileOpen) + shown + ")"), std::string::npos) << run.err;
    // The command to paste, the file's quote kept inside the shell's quotes.
    EXPECT_NE(run.err.find("chmod 600 '" + folder_.string() + "/it'\\''s the key'"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  for (const auto mode : {0600, 0400, 0700}) {
    fs::permissions(keyFile, static_cast<fs::perms>(mode));
    EXPECT_EQ(ResultsAsGiven({"read", "--key-file", keyFile.string(), file.string()}).status, AllRead) << mode;
  }
}

// The environment variable `name` set to `value` (unset for none) while the object lives.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(ResultsProgramTest, WithoutKeyFileTheAnalystsOwnIsReadAndItsPlaceIsToldWhenMissing) {
  const fs::path file = Store("A-1", "Первый", InOrder, 1);
  const fs::path home = folder_ / "дом";
  const fs::path config = folder_ / "настройки";
  const EnvironmentVariable homeVariable("HOME", home.c_str());
  {
    const EnvironmentVariable configVariable("XDG_CONFIG_HOME", nullptr);
    const fs::path expected = home / ".config" / "zorq-pair" / "report-key";
    const Run missing = ResultsAsGiven({"read", file.string()});
    EXPECT_EQ(missing.status, UsageError);
    // Where the file goes, what it holds and how to keep it to oneself.
    EXPECT_NE(missing.err.find(expected.string() + ": " + std::string(texts::NoKeyFile)), std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("16 символов Windows-1251"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("chmod 600 '" + expected.string() + "'"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("--key-file"), std::string::npos) << missing.err;
    WriteKeyFile(expected, ReadAll(keyFile_));
    EXPECT_EQ(ResultsAsGiven({"read", file.string()}).status, AllRead);
  }
  const EnvironmentVariable configVariable("XDG_CONFIG_HOME", config.c_str());
  const Run missing = ResultsAsGiven({"summary", file.string()});
  EXPECT_EQ(missing.status, UsageError);
  EXPECT_NE(missing.err.find((config / "zorq-pair" / "report-key").string()), std::string::npos) << missing.err;
  WriteKeyFile(config / "zorq-pair" / "report-key", ReadAll(keyFile_));
  EXPECT_EQ(ResultsAsGiven({"summary", file.string()}).status, AllRead);
  {
    const EnvironmentVariable noHome("HOME", nullptr);
    const EnvironmentVariable noConfig("XDG_CONFIG_HOME", nullptr);
    const Run nowhere = ResultsAsGiven({"read", file.string()});
    EXPECT_EQ(nowhere.status, UsageError);
    EXPECT_NE(nowhere.err.find(texts::NoConfigFolder), std::string::npos) << nowhere.err;
  }
}

TEST_F(ResultsProgramTest, UsageErrorsExitWithTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view message;
  } cases[] = {
      {{}, texts::NoCommand},
      {{"list", "x"}, texts::UnknownCommand},
      {{"summary"}, texts::SummaryNeedsFiles},
      {{"read"}, texts::ReadTakesOneFile},
      {{"read", "a", "b"}, texts::ReadTakesOneFile},
      {{"read", "a", "--csv", "x.csv"}, texts::OptionOnlyForSummary},
      {{"summary", "a", "--csv"}, texts::OptionNeedsFile},
      {{"summary", "a", "--json="}, texts::OptionNeedsFile},
      {{"summary", "a", "--chart", "x.pdf"}, texts::ChartNeedsSvgOrPng},
      {{"summary", "a", "--verbose"}, texts::UnknownOption},
      {{"summary", "a", "--key", "Секрет-ключ-2026"}, texts::KeyOnCommandLine},
      {{"summary", "a", "--key=Секрет-ключ-2026"}, texts::KeyOnCommandLine},
      {{"report"}, texts::ReportNeedsFiles},
      {{"summary", "a", "-o", "x.html"}, texts::OptionOnlyForReport},
      {{"report", "a", "--xlsx", "x.xlsx"}, texts::OptionOnlyForSummary},
      {{"report", "a", "-o"}, texts::OptionNeedsFile},
  };
  for (const auto& c : cases) {
    const Run run = Results(c.arguments);
    EXPECT_EQ(run.status, UsageError) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(texts::UsageHint), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Секрет"), std::string::npos) << run.err;
  }
  const Run help = Results({"--help"});
  EXPECT_EQ(help.status, AllRead);
  EXPECT_EQ(help.out, texts::Help(WritesWorkbooks(), DrawsSvg()));
  // The help names only what the build writes.
  EXPECT_NE(texts::Help(true, true).find("--xlsx"), std::string::npos);
  EXPECT_NE(texts::Help(true, true).find(".svg"), std::string::npos);
  EXPECT_EQ(texts::Help(false, false).find("--xlsx"), std::string::npos);
  EXPECT_EQ(texts::Help(false, false).find(".svg"), std::string::npos);
  EXPECT_NE(texts::Help(false, false).find("--csv-excel"), std::string::npos);
}

// The page of three experts over a roster whose names, codes and expert names hold markup, and an
// expert over another roster.
TEST_F(ResultsProgramTest, TheReportsDatesRunFromTheEarliestAssessmentToTheLatestWhateverTheFileOrder) {
  // Named in an order of their own: the span is by the dates read, not by the order of the files.
  const fs::path middle = Store("D-1", "Средний", InOrder, 1, Roster, {}, 15);
  const fs::path latest = Store("D-2", "Поздний", InOrder, 2, Roster, {}, 30);
  const fs::path earliest = Store("D-3", "Ранний", Circular, 3, Roster, {}, 3);
  const fs::path page = folder_ / "dates.html";
  const Run run = Results({"report", middle.string(), latest.string(), earliest.string(), "-o", page.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string html = ReadAll(page);
  EXPECT_NE(html.find("03.12.2026 - 30.12.2026"), std::string::npos);
}

TEST_F(ResultsProgramTest, TheReportIsOnePageOfItsOwnInOrderWithEveryTextFromAFileShownAsText) {
  const std::vector<std::string> marked = {"<script>alert(1)</script>", "Петрова \"А\" & Б.", "Сидоров 'В'",
                                           "Орлова Е.", "Кузнецов Д.", "Lee J."};
  Store("<b>A-1</b>", "Первый <i>", InOrder, 1, marked);
  Store("A-2", "Второй", InOrder, 2, marked);
  Store("A-3", "Третий", Circular, 3, marked);
  Store("A-4", "Другой", InOrder, 4);
  const fs::path page = folder_ / "report.html";
  const Run run = Results({"report", Output().string(), "-o", page.string()});
  EXPECT_EQ(run.status, AllRead) << run.err;  // the other roster is named, but every file was read
  EXPECT_NE(run.out.find(texts::ReportWritten), std::string::npos) << run.out;
  const std::string html = ReadAll(page);
  ASSERT_EQ(html.find("<!DOCTYPE html>"), 0u);
  // Nothing outside the page: no address, no file beside it; the policy refuses any request.
  for (const std::string_view outside : {"http:", "https:", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("content=\"default-src 'none';"), std::string::npos);
  // The parts in their order.
  std::size_t last = 0;
  for (const std::string_view part : {"<header>", "id=\"ranking\"", "id=\"agreement\"", "id=\"pairs\"",
                                      "id=\"experts\"", "id=\"reading\"", "<footer>"}) {
    const std::size_t at = html.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    EXPECT_GT(at, last) << part;
    last = at;
  }
  // Every text from a file escaped; the only script is the page's own.
  for (const std::string_view raw : {"<script>alert", "<b>A-1", "<i>", "\"А\" & Б", "'В'"}) {
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  }
  for (const std::string_view escaped : {"&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;b&gt;A-1&lt;/b&gt;",
                                         "Первый &lt;i&gt;", "Петрова &quot;А&quot; &amp; Б.", "Сидоров &#39;В&#39;"}) {
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
  }
  std::size_t scripts = 0;
  for (std::size_t at = 0; (at = html.find("<script", at)) != std::string::npos; ++at) ++scripts;
  EXPECT_EQ(scripts, 1u);
  // Three experts in the joint analysis, the fourth left out for its roster and named with its file.
  EXPECT_NE(html.find(std::string(texts::page::ExpertsCounted) + "</td><td>3<"), std::string::npos);
  EXPECT_NE(html.find(std::string(texts::page::LeftOutOtherRoster) + "A-4"), std::string::npos);
  EXPECT_NE(html.find(std::string(texts::RosterDiffers)), std::string::npos);
  // The ranking by the scale: the consistent experts' first person on top, their last at the bottom.
  const std::size_t first = html.find("<tr data-name=\"&lt;script&gt;"), lastPerson = html.find("<tr data-name=\"Lee J.\"");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(lastPerson, std::string::npos);
  EXPECT_LT(first, lastPerson);
  EXPECT_EQ(html.find("<tr data-name=", lastPerson + 1), std::string::npos);
}

// The verdicts the page carries: whom --drop left out, the expert who always chose the left
// person, the agreement's test, and the ranking's marks (the first person, preferred to everyone
// by every expert, rests on the correction).
TEST_F(ResultsProgramTest, TheReportCarriesWhomTheAnalystLeftOutAndTheRankingsMarks) {
  // The first person above all, then the rest from the last up: the left one chosen in a third
  // of the pairs.
  const Choosing ranked = [](int left, int right) { return (left * 5) % 6 < (right * 5) % 6; };
  Store("A-1", "Первый", ranked, 1);
  Store("A-2", "Второй", ranked, 2);
  Store("A-3", "Третий", ranked, 3);
  Store("A-4", "Четвёртый", Reversed, 4);
  Store("A-5", "Пятый", InOrder, 5);
  const fs::path page = folder_ / "report.html";
  const Run run = Results({"report", Output().string(), "--drop", "A-4", "-o", page.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string html = ReadAll(page);
  EXPECT_NE(html.find(std::string(texts::page::ExpertsCounted) + "</td><td>4<"), std::string::npos);
  EXPECT_NE(html.find(std::string(texts::page::LeftOutDropped) + "A-4"), std::string::npos);
  EXPECT_NE(html.find(std::string(texts::DroppedByColumn) + " --drop)</span>"), std::string::npos);
  EXPECT_NE(html.find("Первый</h3>"), std::string::npos);
  EXPECT_NE(html.find("Пятый <span class=\"random\">(" + std::string(texts::AlwaysLeft) + ")"), std::string::npos);
  EXPECT_NE(html.find(std::string(texts::OneSidedExperts) + "1 "), std::string::npos);
  EXPECT_NE(html.find(std::string(texts::page::Test) + "</td><td>" + std::string(texts::AgreementExact) + "<"),
            std::string::npos);
  const std::string header = "<th>" + std::string(texts::NextDownSure) + "</th><th>" +
                             std::string(texts::ScaleCorrected) + "</th>";
  EXPECT_NE(html.find(header), std::string::npos);
  const std::size_t first = html.find("<tr data-name=");
  const std::string firstRow = html.substr(first, html.find("</tr>", first) - first);
  EXPECT_NE(firstRow.find("<td>Иванов, И.И.</td>"), std::string::npos) << firstRow;
  EXPECT_TRUE(firstRow.ends_with("<td class=\"mark\">" + std::string(texts::Yes) + "</td>")) << firstRow;
}

TEST_F(ResultsProgramTest, TheReportFoldsTheExpertsPastTen) {
  for (const int experts : {10, 11}) {
    for (int k = 0; k < experts; ++k) Store("A-" + std::to_string(k + 1), "Эксперт", k % 2 ? InOrder : Reversed, k);
    const fs::path page = folder_ / ("report-" + std::to_string(experts) + ".html");
    EXPECT_EQ(Results({"report", Output().string(), "-o", page.string()}).status, AllRead);
    const std::string html = ReadAll(page);
    std::size_t folded = 0, open = 0;
    for (std::size_t at = 0; (at = html.find("<details class=\"expert\">", at)) != std::string::npos; ++at) ++folded;
    for (std::size_t at = 0; (at = html.find("<div class=\"expert\">", at)) != std::string::npos; ++at) ++open;
    EXPECT_EQ(folded, experts > 10 ? std::size_t(experts) : 0u) << experts;
    EXPECT_EQ(open, experts > 10 ? 0u : std::size_t(experts)) << experts;
    fs::remove_all(Output());
  }
}

// Two experts over three persons, drawn in the order 3, 1, 2: each cell where its row's and
// column's persons stand in that order, coloured by the share, the diagonal left out.
TEST(HtmlReport, TheMapOfThePairsColoursEachCellByItsShareInTheGivenOrder) {
  const std::vector<std::vector<int>> preferences = {{0, 2, 1}, {0, 0, 0}, {1, 2, 0}};
  const std::string map = svg::PreferenceMap(preferences, 2, {2, 0, 1}, {"A", "B", "<C>"});
  auto group = [&](int step) {
    const std::string start = "<g class=\"s" + std::to_string(step) + "\">";
    const std::size_t at = map.find(start);
    return at == std::string::npos ? std::string() : map.substr(at, map.find("</g>", at) - at);
  };
  const struct {
    int step;
    std::string cell;
  } cells[] = {
      {5, "<rect x=\"1\" y=\"0\"><title>1›2: 0.5</title>"},   // C over A: 1 of 2
      {10, "<rect x=\"2\" y=\"0\"><title>1›3: 1</title>"},    // C over B: both
      {5, "<rect x=\"0\" y=\"1\"><title>2›1: 0.5</title>"},   // A over C
      {10, "<rect x=\"2\" y=\"1\"><title>2›3: 1</title>"},    // A over B
      {0, "<rect x=\"0\" y=\"2\"><title>3›1: 0</title>"},     // B over C: neither
      {0, "<rect x=\"1\" y=\"2\"><title>3›2: 0</title>"},     // B over A
  };
  std::size_t rects = 0;
  for (const auto& c : cells) {
    EXPECT_NE(group(c.step).find(c.cell), std::string::npos) << c.cell << "\n" << map;
    ++rects;
  }
  for (int step = 0; step <= 10; ++step) {
    const std::string g = group(step);
    for (std::size_t at = 0; (at = g.find("<rect", at)) != std::string::npos; ++at) --rects;
  }
  EXPECT_EQ(rects, 0u) << "a cell for the diagonal or twice: " << map;
  // The heads name the persons in that order, as text.
  EXPECT_NE(map.find(">1. &lt;C&gt;<"), std::string::npos) << map;
  EXPECT_NE(map.find(">2. A<"), std::string::npos) << map;
  EXPECT_EQ(map.find("<C>"), std::string::npos) << map;
}

TEST(HtmlReport, TheDefaultNameIsTheTimeItIsMade) {
  std::tm when{};
  when.tm_year = 2027 - 1900, when.tm_mon = 0, when.tm_mday = 4, when.tm_hour = 8, when.tm_min = 5, when.tm_sec = 9;
  EXPECT_EQ(DefaultReportName(when), "ZORQ-отчёт-20270104-080509.html");
}

// A folder alone, as a file manager passes a folder dropped on the program: the report written
// into it and handed to the desktop's browser (here a stand-in xdg-open that records what it got).
TEST_F(ResultsProgramTest, ADroppedFolderGetsItsReportOpenedInTheBrowser) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  const fs::path bin = folder_ / "bin", opened = folder_ / "opened";
  fs::create_directories(bin);
  WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.string() + ".part' && mv '" +
                                  opened.string() + ".part' '" + opened.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const EnvironmentVariable path("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
  const Run run = Results({Output().string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(Output())) {
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  }
  ASSERT_EQ(pages.size(), 1u);
  const std::string name = pages[0].filename().string();
  EXPECT_EQ(name.find("ZORQ-отчёт-"), 0u) << name;
  for (int wait = 0; wait < 100 && !fs::exists(opened); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(opened));
  EXPECT_EQ(ReadAll(opened), pages[0].string());
}

TEST_F(ResultsProgramTest, MissingPathsAndEmptyFoldersAreNamed) {
  Store("A-1", "Первый", InOrder, 1);
  const fs::path empty = folder_ / "empty";
  fs::create_directories(empty);
  const fs::path missing = folder_ / "missing.txt";
  // One good folder, one empty and one path that does not exist, in a single run. The last two are
  // each named with their own reason, and the good one is still summarised.
  const Run run = Results({"summary", Output().string(), empty.string(), missing.string()});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.err.find(empty.string() + ": " + std::string(texts::NoResultsInFolder)), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(missing.string() + ": " + std::string(texts::NoSuchPath)), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Эксперт: A-1"), std::string::npos);
}

TEST_F(ResultsProgramTest, EachFileIsReadOnceHoweverItIsNamed) {
  const fs::path first = Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  // The target is a bare file name, which is resolved in the folder of the link itself, so this is
  // a second name for the first file within Output.
  fs::create_symlink(first.filename(), Output() / "ZORQ-link.txt");
  const fs::path other = folder_ / "other";
  fs::create_directories(other);
  // This link lies in another folder, so it holds the file's full path.
  fs::create_symlink(first, other / "ZORQ-elsewhere.txt");
  // The first file is reached through the folder, through both links, by its own path, and through
  // paths with . and .. in them. Naming a file again is no error, and the count stays at 2 of 2.
  const Run run = Results({"summary", Output().string(), first.string(), (Output() / ".." / "Output").string(),
                           (Output() / "." / first.filename()).string(), other.string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_NE(run.out.find(std::string(texts::Summary) + "2 / 2"), std::string::npos) << run.out;
}

// The part `name` of a zip archive, inflated (empty when it is not there).
std::string Unzipped(const std::string& zip, const std::string& name) {
  for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 4)) {
    auto number = [&](std::size_t offset) {
      return static_cast<std::size_t>(static_cast<unsigned char>(zip[at + offset])) |
             static_cast<std::size_t>(static_cast<unsigned char>(zip[at + offset + 1])) << 8;
    };
    const std::size_t nameLength = number(26), extraLength = number(28);
    if (nameLength != name.size() || zip.compare(at + 30, nameLength, name) != 0) continue;
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    const std::string data = zip.substr(at + 30 + nameLength + extraLength);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string text;
    char block[1 << 14];
    int status = Z_OK;
    while (status == Z_OK) {
      stream.next_out = reinterpret_cast<Bytef*>(block);
      stream.avail_out = sizeof block;
      status = inflate(&stream, Z_NO_FLUSH);
      text.append(block, sizeof block - stream.avail_out);
    }
    inflateEnd(&stream);
    return text;
  }
  return {};
}

// The workbook reads as the text does: a summary sheet first, a sheet per expert and the joint
// sheet; columns as wide as their longest name or label, numbers in formats of their own (p in
// scientific form where four decimals would show zero), the date as a date, the flags "да"/"нет"
// under a heading that reads positively, the verdicts in cells of their own, the header row frozen.
TEST_F(ResultsProgramTest, WorkbookHasASummarySheetAndReadsAsTheTextDoes) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A/2:*", "Второй", Reversed, 2);
  const fs::path random = Store("A-3", "Третий", Circular, 3);
  WriteFile(Output() / "ZORQ-20261223-000000.txt", ReadAll(random));  // a copy, named on the summary sheet
  // An expert over twelve persons, whose p is below 0.0001: named as over another roster.
  std::vector<std::string> twelve = Roster;
  for (const char* name : {"Зайцев А.", "Белова Н.", "Громов П.", "Юдина С.", "Ершов Т.", "Фомина У."}) {
    twelve.push_back(name);
  }
  Store("A-4", "Четвёртый", InOrder, 4, twelve);
  const fs::path book = folder_ / "out.xlsx";
  const Run run = Results({"summary", Output().string(), "--xlsx", book.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string bytes = ReadAll(book);
  ASSERT_EQ(bytes.substr(0, 2), "PK");
  EXPECT_NE(Unzipped(bytes, "xl/worksheets/sheet6.xml"), "");
  EXPECT_EQ(Unzipped(bytes, "xl/worksheets/sheet7.xml"), "");
  const std::string workbook = Unzipped(bytes, "xl/workbook.xml");
  const std::size_t summary = workbook.find("name=\"" + std::string(texts::SummarySheet) + "\"");
  EXPECT_NE(summary, std::string::npos) << workbook;
  EXPECT_LT(summary, workbook.find("name=\"1 A-1\""));
  EXPECT_LT(workbook.find("name=\"4 A-4\""), workbook.find("name=\"" + std::string(texts::Joint) + "\""));

  const std::string strings = Unzipped(bytes, "xl/sharedStrings.xml");
  for (const std::string_view text : {texts::RandomFlag, texts::Yes, texts::No, texts::LeftOutOfJoint}) {
    EXPECT_NE(strings.find(">" + std::string(text) + "<"), std::string::npos) << text;
  }
  EXPECT_EQ(strings.find(std::string(texts::RandomMark) + "<"), std::string::npos);
  EXPECT_NE(strings.find(std::string(texts::ReadsRandom)), std::string::npos);
  EXPECT_NE(strings.find(std::string(texts::ReadsConsistent)), std::string::npos);
  EXPECT_NE(strings.find(std::string(texts::ReadsAgreement).substr(0, 20)), std::string::npos);
  EXPECT_NE(strings.find(std::string(texts::CopyOf)), std::string::npos);
  const std::string styles = Unzipped(bytes, "xl/styles.xml");
  for (const char* format : {"0.0", "0.000", "0.0000", "0.00E+00", "dd.mm.yyyy"}) {
    EXPECT_NE(styles.find("formatCode=\"" + std::string(format) + "\""), std::string::npos) << format;
  }

  for (int k = 1; k <= 6; ++k) {
    const std::string sheet = Unzipped(bytes, "xl/worksheets/sheet" + std::to_string(k) + ".xml");
    SCOPED_TRACE(k);
    EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
              std::string::npos);
    EXPECT_EQ(sheet.find("t=\"b\""), std::string::npos) << "a flag as TRUE/FALSE";
    // The names' column as wide as the longest name with a margin: "Петрова "А" Б." and
    // "Иванов, И.И." are 15 and 12 characters.
    const std::string column = "<col min=\"2\" max=\"2\" width=\"";
    const std::size_t names = sheet.find(column);
    ASSERT_NE(names, std::string::npos) << sheet.substr(0, 600);
    EXPECT_GE(std::stod(sheet.substr(names + column.size())), 15.0);
  }
  // The expert's date is a date: a number in the date's format, not a text.
  const std::string first = Unzipped(bytes, "xl/worksheets/sheet2.xml");
  const std::size_t date = first.find("<c r=\"G5\"");
  ASSERT_NE(date, std::string::npos);
  EXPECT_EQ(first.substr(date, first.find("</c>", date) - date).find("t=\"s\""), std::string::npos)
      << first.substr(date, 80);
  EXPECT_NE(first.find("<v>" + std::to_string(46378) + "</v>"), std::string::npos);  // 2026-12-22

  const Run unwritable = Results({"summary", Output().string(), "--xlsx", (folder_ / "no/such/dir/x.xlsx").string()});
  EXPECT_EQ(unwritable.status, UsageError);
  EXPECT_NE(unwritable.err.find("x.xlsx: " + std::string(texts::CannotWrite)), std::string::npos) << unwritable.err;
}

// Beyond the experts a workbook has a sheet for, one table of them all: a row per expert with
// its figures, in file order, and the joint sheet after it.
TEST_F(ResultsProgramTest, WorkbookOfManyExpertsHasOneTableOfThem) {
  constexpr int Experts = WorkbookSheetsUpTo + 1;
  for (int e = 0; e < Experts; ++e) Store("A-" + std::to_string(e), "N", e % 2 ? InOrder : Reversed, e % 60);
  const fs::path book = folder_ / "many.xlsx";
  const Run run = Results({"summary", Output().string(), "--xlsx", book.string()});
  ASSERT_EQ(run.status, AllRead) << run.err;
  const std::string bytes = ReadAll(book);
  EXPECT_EQ(bytes.substr(0, 2), "PK");
  EXPECT_NE(bytes.find("xl/worksheets/sheet3.xml"), std::string::npos);
  EXPECT_EQ(bytes.find("xl/worksheets/sheet4.xml"), std::string::npos);
  // The table's sheet, after the summary: a heading row and a row for each expert, the last
  // expert's code in the last.
  const std::string table = Unzipped(bytes, "xl/worksheets/sheet2.xml");
  EXPECT_NE(table.find("<row r=\"" + std::to_string(Experts + 1) + "\""), std::string::npos) << table.substr(0, 400);
  EXPECT_EQ(table.find("<row r=\"" + std::to_string(Experts + 2) + "\""), std::string::npos);
  EXPECT_NE(table.find(">A-" + std::to_string(Experts - 1) + "<"), std::string::npos);
  EXPECT_NE(Unzipped(bytes, "xl/workbook.xml").find(std::string(texts::ExpertsSheet)), std::string::npos);
  EXPECT_NE(table.find("state=\"frozen\""), std::string::npos);
  for (const std::string_view text : {texts::RandomFlag, texts::Verdict, texts::No}) {
    EXPECT_NE(table.find(">" + std::string(text) + "<"), std::string::npos) << text;
  }
  EXPECT_NE(table.find(std::string(texts::ReadsConsistent)), std::string::npos);
  // The summary sheet, first though written last: a heading row and the six persons ranked.
  const std::string summary = Unzipped(bytes, "xl/worksheets/sheet1.xml");
  EXPECT_NE(summary.find("<row r=\"7\""), std::string::npos) << summary.substr(0, 600);
}

TEST_F(ResultsProgramTest, ChartIsWrittenAsSvgAndPng) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", InOrder, 2);
  const fs::path svg = folder_ / "chart.svg";
  const fs::path png = folder_ / "chart.png";
  // The same option writes both kinds of picture. The ending of the file's name decides which.
  ASSERT_EQ(Results({"summary", Output().string(), "--chart", svg.string()}).status, AllRead);
  ASSERT_EQ(Results({"summary", Output().string(), "--chart", png.string()}).status, AllRead);
  const std::string svgText = ReadAll(svg);
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  for (const std::string& name : Roster) {
    // The SVG writer escapes quotes.
    if (name.find('"') == std::string::npos) {
      EXPECT_NE(svgText.find(name), std::string::npos) << name;
    }
  }
  const std::string pngBytes = ReadAll(png);
  ASSERT_GT(pngBytes.size(), 1000u);
  // The eight bytes that open every PNG file. The \x89 ends before the P, which is not a
  // hexadecimal digit, so the literal needs no splitting.
  EXPECT_EQ(pngBytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(ResultsProgramTest, WhatIsNoReadableResultIsNamedWithItsReasonAndTheRestIsRead) {
  const fs::path good = Store("A-1", "Первый", InOrder, 1);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;
  } cases[] = {
      {"ZORQ-loop.txt", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "ссылки замкнуты в кольцо"},
      {"ZORQ-pipe.txt", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "на месте файла стоит канал, устройство или сокет"},
      {"ZORQ-zero.txt", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "на месте файла стоит канал, устройство или сокет"},
      {"ZORQ-large.txt", [](const fs::path& p) { WriteFile(p, std::string(2 << 20, 'a')); }, "в файле байт 2097152, а они не бывают больше 1048576"},
      {"ZORQ-x.txt", [](const fs::path& p) { fs::create_directory(p); }, "на месте файла стоит папка"},
      {"ZORQ-gone.txt", [](const fs::path& p) { fs::create_symlink("nowhere.txt", p); }, "нет такого файла или папки"},
  };
  for (const auto& c : cases) c.make(Output() / c.name);

  const Run run = Results({"summary", Output().string()});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.out.find("Эксперт: A-1, Первый"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string(texts::Summary) + "1 / 7"), std::string::npos) << run.out;
  for (const auto& c : cases) {
    const std::string line = "zorq-results: " + (Output() / c.name).string() + ": " + std::string(texts::CannotRead) + ": ";
    const std::size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.substr(at, run.err.find('\n', at) - at).find(c.reason), std::string::npos) << c.name << run.err;
  }

  // The same named alone, to read, and as the key file: refused at once, nothing waits.
  for (const auto& c : cases) {
    const fs::path path = Output() / c.name;
    const Run read = Results({"read", path.string()});
    EXPECT_EQ(read.status, SomeFileFailed) << c.name;
    EXPECT_NE(read.err.find(c.reason), std::string::npos) << c.name << read.err;
    const Run key = ResultsAsGiven({"read", "--key-file", path.string(), good.string()});
    EXPECT_EQ(key.status, UsageError) << c.name;
    EXPECT_NE(key.err.find(path.string() + ": "), std::string::npos) << c.name << key.err;
  }
  const Run device = Results({"read", "/dev/zero"});
  EXPECT_EQ(device.status, SomeFileFailed);
  EXPECT_NE(device.err.find("/dev/zero: " + std::string(texts::CannotRead)), std::string::npos) << device.err;
}

TEST_F(ResultsProgramTest, AJournalGivenToTheSummaryIsCalledOneAndPointedToRead) {
  Store("A-1", "Первый", InOrder, 1);
  const fs::path journal = folder_ / ".ZORQ-20261222-100000.journal";
  WriteFile(journal, "ZORQ-JOURNAL 1\r\n");
  const Run run = Results({"summary", Output().string(), journal.string()});
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.err.find(journal.string() + ": " + std::string(texts::JournalInSummary) + "'" + journal.string() + "'"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("не зашифрованный результат"), std::string::npos) << run.err;
}

TEST_F(ResultsProgramTest, AResultWithAByteOrderMarkReads) {
  const fs::path file = Store("A-1", "Первый", InOrder, 1);
  WriteFile(file, "\xEF\xBB\xBF" + ReadAll(file));
  const Run read = Results({"read", file.string()});
  EXPECT_EQ(read.status, AllRead) << read.err;
  EXPECT_EQ(read.out.substr(0, 15), "22.12.2026\nA-1\n");
  EXPECT_EQ(Results({"summary", file.string()}).status, AllRead);
}

TEST_F(ResultsProgramTest, OutputsThatCannotBeWrittenAreNamedBeforeAnythingIsRead) {
  Store("A-1", "Первый", InOrder, 1);
  Store("A-2", "Второй", Reversed, 2);
  const fs::path aFile = folder_ / "a-file";
  WriteFile(aFile, "x");
  const fs::path aFolder = folder_ / "a-folder";
  fs::create_directories(aFolder);
  const struct {
    const char* option;
    fs::path file;
    std::string reason;
  } cases[] = {
      {"--csv", folder_ / "no" / "such" / "out.csv", "нет такого файла или папки"},
      {"--json", aFile / "out.json", "на месте папки стоит файл"},
      {"--xlsx", folder_ / "no" / "such" / "out.xlsx", "нет такого файла или папки"},
      {"--chart", folder_ / "no" / "such" / "chart.png", "нет такого файла или папки"},
      {"--csv", aFolder, "на месте файла стоит папка"},
  };
  for (const auto& c : cases) {
    CapturedStandardError captured;
    const Run run = Results({"summary", Output().string(), c.option, c.file.string()});
    EXPECT_EQ(run.status, UsageError) << c.option;
    EXPECT_NE(run.err.find(c.file.string() + ": " + std::string(texts::CannotWrite) + ": " + c.reason),
              std::string::npos)
        << c.option << run.err;
    // Nothing read: no expert's text.
    EXPECT_EQ(run.out, "") << c.option;
    EXPECT_EQ(captured.Text(), "") << c.option;
  }
  // A file that is there is tried without being changed, and one made by the trial is removed.
  WriteFile(folder_ / "kept.csv", "old");
  const Run both = Results({"summary", Output().string(), "--csv", (folder_ / "kept.csv").string(), "--json",
                            aFile.string() + "/x", "--xlsx", (folder_ / "new.xlsx").string()});
  EXPECT_EQ(both.status, UsageError);
  EXPECT_EQ(ReadAll(folder_ / "kept.csv"), "old");
  EXPECT_FALSE(fs::exists(folder_ / "new.xlsx"));
}

TEST_F(ResultsProgramTest, AWorkbookThatFailsLateSaysSoInRussianAlone) {
  Store("A-1", "Первый", InOrder, 1);
  // A device where every write fails: the trial opening succeeds, the library's writing does not.
  CapturedStandardError captured;
  const Run run = Results({"summary", Output().string(), "--xlsx", "/dev/full"});
  const std::string library = captured.Text();
  EXPECT_EQ(run.status, SomeFileFailed);
  EXPECT_NE(run.err.find("/dev/full: " + std::string(texts::CannotWrite) + ": " + std::string(texts::WorkbookFailed)),
            std::string::npos)
      << run.err;
  EXPECT_EQ(library, "");
  EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
}

TEST_F(ResultsProgramTest, TheChartKeepsQtsNoticeOfNoRuntimeFolderOut) {
  Store("A-1", "Первый", InOrder, 1);
  const EnvironmentVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
  CapturedStandardError captured;
  const Run run = Results({"summary", Output().string(), "--chart", (folder_ / "chart.png").string()});
  EXPECT_EQ(run.status, AllRead) << run.err;
  EXPECT_EQ(captured.Text(), "");
}

TEST_F(ResultsProgramTest, JsonCarriesBackslashesAndControlBytesOfAPathEscaped) {
  const fs::path stored = Store("A-1", "Первый", InOrder, 1);
  // A folder with a Windows path's backslashes, a quote, a tab and other control bytes in its name.
  const fs::path folder = folder_ / "C:\\Оценки\\\"2026\"\t\x01\x1f";
  fs::create_directories(folder);
  const fs::path file = folder / stored.filename();
  fs::copy_file(stored, file);
  const fs::path json = folder_ / "out.json";
  ASSERT_EQ(Results({"summary", file.string(), "--json", json.string()}).status, AllRead);
  const std::string text = ReadAll(json);
  EXPECT_NE(text.find("C:\\\\Оценки\\\\\\\"2026\\\"\\u0009\\u0001\\u001f"), std::string::npos) << text;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(document.object()["experts"].toArray()[0].toObject()["file"].toString().toStdString(), file.string());
  // Python's own parser agrees.
  const std::string check = "python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"utf-8\")); "
                            "sys.exit(0 if d[\"experts\"][0][\"file\"] == sys.argv[2] else 3)' " +
                            texts::ShellQuoted(json.string()) + " " + texts::ShellQuoted(file.string());
  EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
}  // namespace zorq::results
