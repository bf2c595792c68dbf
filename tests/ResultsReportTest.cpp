/*
 * Runs whole assessments in memory and compares the report text they leave, down to its
 * Windows-1251 bytes and CR LF line ends. Assess takes a record from the roster to the finish, and
 * small cutters then pick single lines or the digit string out of record.Report. Time comes from a
 * FixedCalendar, so expected texts can be written out in full: its local moments give the times of
 * day and its steady readings give the elapsed time. The last test leaves Assess aside and calls
 * the header writer directly.
 */
#include <gtest/gtest.h>

#include "AssessmentRecord.h"
#include "Cp1251.h"
#include "FixedCalendar.h"
#include "ResultsReport.h"
#include "RosterFile.h"

namespace zorq {
namespace {

using test::At;
using test::Cp1251;
using test::FixedCalendar;

// Runs a whole assessment over `names`, recording `choices` (1 = left) one per pair, with the
// calendar giving the start and then the finish moment.
AssessmentRecord Assess(const std::vector<std::string>& names, const std::string& code,
                        const std::string& name, const std::vector<bool>& choices,
                        const FixedCalendar& calendar) {
  AssessmentRecord record;
  AcceptRoster(record, RosterFile{"Title", names});
  // EXPECT_TRUE rather than ASSERT_TRUE: a fatal assertion returns without a value, which does not
  // compile in a function that returns a record.
  EXPECT_TRUE(StartAssessment(record, code, name, calendar));
  // Callers give n(n-1)/2 choices for n names, so 3 names take 3 choices and 4 names take 6. Both
  // calls fall on one pair because Advance comes after them; a record that kept the first call
  // would show the opposite digit.
  for (const bool left : choices) {
    RecordChoice(record, !left);  // first the other one, then the choice that stays
    RecordChoice(record, left);
    Advance(record);
  }
  EXPECT_TRUE(FinishAssessment(record, calendar));
  return record;
}

// The same with a calendar whose steady clock follows the local moments.
AssessmentRecord Assess(const std::vector<std::string>& names, const std::string& code,
                        const std::string& name, const std::vector<bool>& choices, Moment start,
                        Moment finish) {
  // The calendar is a temporary that lives until the full expression ends, so the reference stays
  // valid through the whole run.
  return Assess(names, code, name, choices, FixedCalendar({start, finish}));
}

// The last line of a report, which holds the choice digits.
std::string ChoiceString(const std::string& report) { return report.substr(report.rfind('\n') + 1); }

// Line `number` (from 1) of a report.
std::string Line(const std::string& report, int number) {
  std::size_t at = 0;
  for (int line = 1; line < number; ++line) at = report.find("\r\n", at) + 2;
  // On the last line find gives npos, and substr stops at the end of the text, so a line without a
  // line end comes out too.
  return report.substr(at, report.find("\r\n", at) - at);
}

// The elapsed-time line of a finished report.
std::string ElapsedLine(const std::string& report) { return Line(report, 9); }

TEST(ResultsReport, ThreeNameAssessmentByteForByte) {
  const std::vector<std::string> names = {Cp1251("Иванов И.И."), Cp1251("Петрова А.Б."),
                                          Cp1251("Сидоров В.Г.")};
  // From 9:05:07.250 to 9:17:41.100 is 12 minutes 33.850 seconds, reported as 0:12:33. Subtracting
  // the two printed times would give 0:12:34, so the milliseconds must take part before the cut.
  const AssessmentRecord record =
      Assess(names, "A-17", Cp1251("Кузнецова  Е. Д."), {true, false, true},
             At(2026, 12, 22, 9, 5, 7, 250), At(2026, 12, 22, 9, 17, 41, 100));
  const std::string expected = Cp1251(
      "22.12.2026\r\n"
      "A-17\r\n"
      "Кузнецова  Е. Д.\r\n"
      "Время начала теста\r\n"
      "9:05:07\r\n"
      "Время окончания парных сравнений\r\n"
      "9:17:41\r\n"
      "Время выполнения парных сравнений\r\n"
      "0:12:33\r\n"
      "3\r\n"
      "3\r\n"
      "Иванов И.И.\r\n"
      "Петрова А.Б.\r\n"
      "Сидоров В.Г.\r\n"
      "101");
  EXPECT_EQ(record.Report, expected);
  // The record keeps the milliseconds that the printed start time drops.
  EXPECT_EQ(record.StartMoment, At(2026, 12, 22, 9, 5, 7, 250));
}

TEST(ResultsReport, ChoiceStringHasOneDigitPerPair) {
  const Moment start = At(2026, 1, 5, 12, 0, 0);
  const Moment finish = At(2026, 1, 5, 12, 1, 0);
  EXPECT_EQ(ChoiceString(Assess({"A", "B", "C"}, "c", "n", {true, true, true}, start, finish).Report),
            "111");
  EXPECT_EQ(ChoiceString(Assess({"A", "B"}, "c", "n", {false}, start, finish).Report), "0");
  // An uneven pattern: reversed digits would read 110010 and inverted ones 101100, so both the
  // order and the meaning of a digit are pinned.
  EXPECT_EQ(ChoiceString(Assess({"A", "B", "C", "D"}, "c", "n",
                                {false, true, false, false, true, true}, start, finish)
                             .Report),
            "010011");
}

TEST(ResultsReport, ElapsedTimeIsTheTrueLength) {
  struct Case {
    const char* what;
    Moment start, finish;
    const char* elapsed;
  };
  // From 0.900 to 2.100 seconds is 1.2 seconds, cut to 1. Hours run on past 24 instead of turning
  // into days, and a finish before the start gives zero, not a negative time.
  const std::vector<Case> cases = {
      {"past midnight", At(2026, 12, 22, 23, 50, 0), At(2026, 12, 23, 0, 10, 0), "0:20:00"},
      {"past the year's end", At(2026, 12, 31, 23, 59, 30), At(2027, 1, 1, 0, 0, 15), "0:00:45"},
      {"parts of a second are cut", At(2026, 3, 1, 8, 0, 0, 900), At(2026, 3, 1, 8, 0, 2, 100),
       "0:00:01"},
      {"a day or more keeps its hours", At(2026, 3, 1, 16, 0, 0), At(2026, 3, 2, 17, 30, 5),
       "25:30:05"},
      {"clock set back", At(2026, 3, 1, 16, 0, 0), At(2026, 3, 1, 15, 0, 0), "0:00:00"},
  };
  for (const Case& c : cases) {
    const AssessmentRecord record = Assess({"A", "B"}, "c", "n", {true}, c.start, c.finish);
    EXPECT_EQ(ElapsedLine(record.Report), c.elapsed) << c.what;
  }
  // The date line is the date of the start.
  const AssessmentRecord overnight = Assess({"A", "B"}, "c", "n", {true}, cases[0].start, cases[0].finish);
  // Twelve characters are the ten of the date and its CR LF.
  EXPECT_EQ(overnight.Report.substr(0, 12), "22.12.2026\r\n");
}

TEST(ResultsReport, ElapsedTimeIsTakenFromTheSteadyClockAndTimesOfDayStayLocal) {
  using std::chrono::minutes;
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    Moment start, finish;            // local wall-clock moments
    // Just the difference of the two readings matters, so they may start anywhere: 1000 to 1080
    // minutes is 1:20:00.
    milliseconds steadyStart, steadyFinish;
    const char* startLine;
    const char* finishLine;
    const char* elapsed;
  };
  const std::vector<Case> cases = {
      // The clock jumps from 2:00 to 3:00: 70 minutes pass, the wall clock shows 2:10 more.
      {"daylight saving begins", At(2026, 3, 29, 1, 30, 0), At(2026, 3, 29, 3, 40, 0), minutes{0},
       minutes{70}, "1:30:00", "3:40:00", "1:10:00"},
      // The clock goes back from 3:00 to 2:00: 80 minutes pass, the wall clock shows 20 fewer.
      {"daylight saving ends", At(2026, 10, 25, 2, 30, 0), At(2026, 10, 25, 2, 10, 0),
       minutes{1000}, minutes{1080}, "2:30:00", "2:10:00", "1:20:00"},
      {"daylight saving ends, finish later on the wall", At(2026, 10, 25, 1, 45, 0),
       At(2026, 10, 25, 2, 15, 0), minutes{0}, minutes{90}, "1:45:00", "2:15:00", "1:30:00"},
      {"past midnight", At(2026, 12, 22, 23, 50, 0), At(2026, 12, 23, 0, 10, 0), minutes{5},
       minutes{25}, "23:50:00", "0:10:00", "0:20:00"},
      {"more than a day", At(2026, 3, 1, 16, 0, 0), At(2026, 3, 2, 17, 30, 5), minutes{0},
       minutes{25 * 60 + 30} + std::chrono::seconds{5}, "16:00:00", "17:30:05", "25:30:05"},
      {"clock set back while time passed", At(2026, 3, 1, 16, 0, 0), At(2026, 3, 1, 15, 0, 0),
       minutes{0}, minutes{30}, "16:00:00", "15:00:00", "0:30:00"},
      {"clock set forward while time passed", At(2026, 3, 1, 16, 0, 0), At(2026, 3, 1, 19, 0, 0),
       minutes{0}, minutes{5}, "16:00:00", "19:00:00", "0:05:00"},
      {"no time passed", At(2026, 3, 1, 16, 0, 0), At(2026, 3, 1, 15, 0, 0), minutes{7}, minutes{7},
       "16:00:00", "15:00:00", "0:00:00"},
  };
  for (const Case& c : cases) {
    // Both lists are in the order start, finish. Here the steady readings are given apart from the
    // local moments, so the two can disagree.
    const FixedCalendar calendar({c.start, c.finish}, {c.steadyStart, c.steadyFinish});
    const AssessmentRecord record = Assess({"A", "B"}, "c", "n", {true}, calendar);
    EXPECT_EQ(Line(record.Report, 5), c.startLine) << c.what;
    EXPECT_EQ(Line(record.Report, 7), c.finishLine) << c.what;
    EXPECT_EQ(ElapsedLine(record.Report), c.elapsed) << c.what;
    // The stored moments stay local as well; the steady reading does not correct them.
    EXPECT_EQ(record.StartMoment, c.start) << c.what;
    EXPECT_EQ(record.FinishMoment, c.finish) << c.what;
  }
}

TEST(ResultsReport, TextsReachTheReportByteForByte) {
  // Spaces, Windows-1251 letters, a byte without a character and an empty name.
  const std::vector<std::string> names = {"  lead ", "\x98\xCF\xFF", "", "A"};
  // The roster is built in memory and skips LoadRoster, which refuses empty names, so an empty one
  // can reach the report.
  const AssessmentRecord record = Assess(names, " 12 ", Cp1251("Ёжиков Ё. Ё."), {true, true, true,
                                         false, false, false},
                                         At(2026, 6, 1, 7, 0, 0), At(2026, 6, 1, 7, 5, 0));
  EXPECT_NE(record.Report.find("\r\n 12 \r\n" + Cp1251("Ёжиков Ё. Ё.") + "\r\n"), std::string::npos);
  // The empty name shows as two CR LF in a row; dropping it would leave the count of 4 above three
  // names.
  EXPECT_NE(record.Report.find("\r\n4\r\n6\r\n  lead \r\n\x98\xCF\xFF\r\n\r\nA\r\n111000"),
            std::string::npos);
}

TEST(ResultsReport, SeventeenNamesAndMoreAreAllListed) {
  for (const std::size_t n : {std::size_t{17}, std::size_t{255}}) {
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= n; ++k) names.push_back("Name " + std::to_string(k));
    // 17 names make 136 pairs and 255 names make 32385.
    const std::size_t pairs = n * (n - 1) / 2;
    std::vector<bool> choices(pairs);
    for (std::size_t k = 0; k < pairs; ++k) choices[k] = k % 3 == 0;
    const AssessmentRecord record =
        Assess(names, "c", "n", choices, At(2026, 6, 1, 7, 0, 0), At(2026, 6, 1, 8, 0, 0));
    std::string expected = std::to_string(n) + "\r\n" + std::to_string(pairs) + "\r\n";
    for (const std::string& name : names) expected += name + "\r\n";
    for (const bool left : choices) expected += left ? '1' : '0';
    EXPECT_EQ(Line(record.Report, 10), std::to_string(n)) << n;
    EXPECT_TRUE(record.Report.ends_with(expected)) << n;
  }
}

TEST(ResultsReport, HeaderIsWrittenAnewAtEachStart) {
  // The old text must be gone afterwards, which shows that the writer replaces the string and does
  // not append to it.
  std::string report = "left over";
  // No moments are supplied, because the start is passed to the writer as an argument.
  const FixedCalendar calendar({});
  WriteReportHeader(report, "c", "n", At(2026, 2, 3, 4, 5, 6), calendar);
  // Day, month, minutes and seconds are padded to two digits, while the hour is not: 4:05:06.
  EXPECT_EQ(report, Cp1251("03.02.2026\r\nc\r\nn\r\nВремя начала теста\r\n4:05:06\r\n"));
}

}  // namespace
}  // namespace zorq
