#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "AssessmentRecord.h"
#include "Cp1251.h"
#include "FixedCalendar.h"
#include "ReportReader.h"
#include "ReportTimes.h"
#include "ResultsReport.h"
#include "RosterFile.h"
#include "Statistics.h"
#include "UnitPC1.h"

namespace zorq::analysis {
namespace {

using test::At;
using test::Cp1251;
using Kind = ReportProblem::Kind;

const std::string Key = Cp1251("Ключ-для-тестов!");

// The report of a three-name assessment made by the core's own record functions.
std::string ThreeNameReport() {
  test::FixedCalendar calendar({At(2026, 12, 22, 9, 5, 7), At(2026, 12, 22, 9, 17, 41)});
  AssessmentRecord record;
  AcceptRoster(record, RosterFile{"Title", {Cp1251("Иванов, И.И."), Cp1251("Петрова \"А\""), "Sidorov"}});
  EXPECT_TRUE(StartAssessment(record, "A-17", Cp1251("Кузнецова Е.Д."), calendar));
  for (const bool left : {true, false, true}) {
    RecordChoice(record, left);
    Advance(record);
  }
  EXPECT_TRUE(FinishAssessment(record, calendar));
  return record.Report;
}

// The stored file's content: the letters and CR LF.
std::string Stored(std::string_view plain, std::string_view key = Key) {
  UnitPC1 cipher;
  return cipher.Crypt(key, plain) + "\r\n";
}

std::string Replaced(std::string text, std::string_view what, std::string_view with) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return text.replace(at, what.size(), with);
}

TEST(ReportReader, ReadsEveryFieldOfAStoredResult) {
  const ReportReading reading = ReadStoredReport(Stored(ThreeNameReport()), Key);
  ASSERT_TRUE(std::holds_alternative<ReportFields>(reading));
  const ReportFields& f = std::get<ReportFields>(reading);
  EXPECT_EQ(f.Date, "22.12.2026");
  EXPECT_EQ(f.ExpertCode, "A-17");
  EXPECT_EQ(f.ExpertName, Cp1251("Кузнецова Е.Д."));
  EXPECT_EQ(f.Start.Label, Cp1251("Время начала теста"));
  EXPECT_EQ(f.Start.Time, "9:05:07");
  EXPECT_EQ(f.Finish.Label, Cp1251("Время окончания парных сравнений"));
  EXPECT_EQ(f.Finish.Time, "9:17:41");
  EXPECT_EQ(f.Elapsed.Label, Cp1251("Время выполнения парных сравнений"));
  EXPECT_EQ(f.Elapsed.Time, "0:12:34");
  EXPECT_EQ(f.Persons, 3);
  EXPECT_EQ(f.Pairs, 3);
  EXPECT_EQ(*f.Names, (std::vector<std::string>{Cp1251("Иванов, И.И."), Cp1251("Петрова \"А\""), "Sidorov"}));
  EXPECT_EQ(f.Choices, "101");
  EXPECT_EQ(MomentsOf(f).Elapsed, 754);
}

// Digit k belongs to the k-th pair of the pair order, 1 for its left person: "101" over three
// names is (1 over 2), (3 over 1), (2 over 3), a cycle.
TEST(ReportReader, TheChoicesFollowThePairOrder) {
  const ReportReading reading = ReadStoredReport(Stored(ThreeNameReport()), Key);
  ASSERT_TRUE(std::holds_alternative<ReportFields>(reading));
  const Tournament t = TournamentOf(std::get<ReportFields>(reading));
  ASSERT_EQ(t.Size(), 3);
  EXPECT_TRUE(t.Beats(0, 1));
  EXPECT_TRUE(t.Beats(2, 0));
  EXPECT_TRUE(t.Beats(1, 2));

  ReportFields four;
  four.Persons = 4;
  four.Choices = "110100";  // (1,2) (1,3) (1,4) (2,3) (2,4) (3,4)
  const Tournament u = TournamentOf(four);
  const bool expected[][4] = {{0, 1, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (i != j) {
        EXPECT_EQ(u.Beats(i, j), expected[i][j]) << i << " over " << j;
      }
    }
  }
}

TEST(ReportReader, LettersCopiedByHandWithoutOrWithALineFeedReadToo) {
  const std::string letters = Stored(ThreeNameReport()).substr(0, 2 * ThreeNameReport().size());
  EXPECT_TRUE(std::holds_alternative<ReportFields>(ReadStoredReport(letters, Key)));
  EXPECT_TRUE(std::holds_alternative<ReportFields>(ReadStoredReport(letters + "\n", Key)));
}

// Each field wrong in turn, the text cut or lengthened, the line ends changed, the letters
// themselves damaged, and a wrong key: every one is refused, with the line and what was found
// there. A wrong key deciphers to other bytes, which fail somewhere in the text (kind left open).
TEST(ReportReader, RefusesEveryDamagedReport) {
  const std::string good = ThreeNameReport();
  const std::string cut = good.substr(0, good.find("Sidorov"));
  const struct {
    const char* what;
    std::string content;  // the stored file's content
    std::optional<Kind> kind;
    int line;
    std::string found;
    std::string key = Key;
  } cases[] = {
      {"start label", Stored(Replaced(good, Cp1251("теста"), Cp1251("тест"))), Kind::WrongLabel, 4,
       Cp1251("Время начала тест")},
      {"finish label", Stored(Replaced(good, Cp1251("окончания"), Cp1251("Окончания"))), Kind::WrongLabel, 6,
       Cp1251("Время Окончания парных сравнений")},
      {"elapsed label", Stored(Replaced(good, Cp1251("выполнения парных сравнений"), Cp1251("выполнения"))),
       Kind::WrongLabel, 8, Cp1251("Время выполнения")},
      {"a label moved up a line", Stored(Replaced(good, "A-17\r\n", "")), Kind::WrongLabel, 4, "9:05:07"},
      {"N not a number", Stored(Replaced(good, "0:12:34\r\n3\r\n", "0:12:34\r\nthree\r\n")), Kind::BadPersonCount,
       10, "three"},
      {"N of 1", Stored(Replaced(good, "0:12:34\r\n3\r\n3", "0:12:34\r\n1\r\n0")), Kind::BadPersonCount, 10, "1"},
      {"N of 256", Stored(Replaced(good, "0:12:34\r\n3\r\n3", "0:12:34\r\n256\r\n32640")), Kind::BadPersonCount, 10,
       "256"},
      {"N with a leading zero", Stored(Replaced(good, "0:12:34\r\n3\r\n", "0:12:34\r\n03\r\n")),
       Kind::BadPersonCount, 10, "03"},
      {"N with a sign", Stored(Replaced(good, "0:12:34\r\n3\r\n", "0:12:34\r\n+3\r\n")), Kind::BadPersonCount, 10,
       "+3"},
      {"M not N(N-1)/2", Stored(Replaced(good, "3\r\n3\r\n", "3\r\n4\r\n")), Kind::BadPairCount, 11, "4"},
      {"N above the names", Stored(Replaced(good, "3\r\n3\r\n", "4\r\n6\r\n")), Kind::MissingLine, 15, "101"},
      {"N below the names", Stored(Replaced(good, "3\r\n3\r\n", "2\r\n1\r\n")), Kind::ExtraLines, 14, "Sidorov"},
      {"a choice digit 2", Stored(Replaced(good, "\r\n101", "\r\n121")), Kind::BadChoice, 15, "21"},
      {"a digit missing", Stored(good.substr(0, good.size() - 1)), Kind::TooFewChoices, 15, ""},
      {"no digits", Stored(good.substr(0, good.size() - 3)), Kind::TooFewChoices, 15, ""},
      {"cut in the names", Stored(cut), Kind::MissingLine, 14, ""},
      {"cut in the header", Stored(good.substr(0, 30)), Kind::MissingLine, 3, Cp1251("Кузнец")},
      {"an extra digit", Stored(good + "1"), Kind::ExtraBytes, 15, "1"},
      {"a line end after the digits", Stored(good + "\r\n"), Kind::ExtraBytes, 15, "\r\n"},
      {"text after the digits", Stored(good + " end"), Kind::ExtraBytes, 15, " end"},
      {"LF instead of CR LF", Stored(Replaced(good, "A-17\r\n", "A-17\n")), Kind::BareLineFeed, 2, "A-17"},
      {"CR without LF", Stored(Replaced(good, "A-17\r\n", "A-17\r")), Kind::BareCarriageReturn, 2, "A-17"},
      {"every line end LF", Stored(Replaced(good, "\r\n", "\n")), Kind::BareLineFeed, 1, "22.12.2026"},
      {"empty report", Stored(""), Kind::MissingLine, 1, ""},
      {"odd number of letters", Stored(good).substr(1), Kind::OddLetters, 0, ""},
      {"a letter outside a..p", Replaced(Stored(good), "a", "q"), Kind::NotLetters, 0, "q"},
      {"the plain report itself", good, Kind::NotLetters, 0, "22.12.2026"},
      {"letters then a space", Stored(good) + " ", Kind::NotLetters, 0, "\r\n "},
      {"last key byte off", Stored(good), std::nullopt, 0, "", Cp1251("Ключ-для-тестов?")},
      {"another key", Stored(good), std::nullopt, 0, "", "Remsaalps!123456"},
      {"no key", Stored(good), std::nullopt, 0, "", ""},
  };
  for (const auto& c : cases) {
    const ReportReading reading = ReadStoredReport(c.content, c.key);
    const auto* problem = std::get_if<ReportProblem>(&reading);
    ASSERT_NE(problem, nullptr) << c.what;
    if (!c.kind) {
      EXPECT_NE(problem->What, Kind::NotLetters) << c.what;
      EXPECT_NE(problem->What, Kind::OddLetters) << c.what;
      continue;
    }
    EXPECT_EQ(problem->What, *c.kind) << c.what;
    EXPECT_EQ(problem->Line, c.line) << c.what;
    EXPECT_EQ(problem->Found.substr(0, c.found.size()), c.found) << c.what;
  }
}

// The plain report of an assessment over `names` names "P1", "P2", ..., each pair's left person
// chosen where `chooseLeft` says.
std::string PlainReport(int names, const std::function<bool(std::int32_t pairIndex)>& chooseLeft) {
  test::FixedCalendar calendar({At(2026, 12, 22, 9, 0, 0), At(2026, 12, 22, 9, 30, 0)});
  RosterFile roster{"Title", {}};
  for (int k = 1; k <= names; ++k) roster.Names.push_back("P" + std::to_string(k));
  AssessmentRecord record;
  AcceptRoster(record, roster);
  EXPECT_TRUE(StartAssessment(record, "E", "N", calendar));
  do RecordChoice(record, chooseLeft(record.PairIndex));
  while (Advance(record));
  EXPECT_TRUE(FinishAssessment(record, calendar));
  return record.Report;
}

// The choice line is checked several bytes at a time: a byte other than 0 or 1 is found at
// every position, in the whole words and in the bytes after them, including the bytes that
// differ from a digit in one bit only.
TEST(ReportReader, EveryByteOfTheChoicesIsChecked) {
  const std::string good = PlainReport(7, [](std::int32_t pair) { return pair % 2 == 0; });
  const std::size_t digits = good.size() - 21;  // 7 names: 21 pairs, the last line
  ASSERT_TRUE(std::holds_alternative<ReportFields>(ParseReport(good)));
  for (const char wrong : {'2', '3', '/', ' ', 'q', '\xB0', '\xB1', '\0', '\xFF', 'A'}) {
    for (std::size_t k = 0; k < 21; ++k) {
      std::string damaged = good;
      damaged[digits + k] = wrong;
      const ReportReading reading = ParseReport(damaged);
      const auto* problem = std::get_if<ReportProblem>(&reading);
      ASSERT_NE(problem, nullptr) << static_cast<int>(wrong) << " at " << k;
      EXPECT_EQ(problem->What, Kind::BadChoice) << static_cast<int>(wrong) << " at " << k;
      EXPECT_EQ(problem->Position, k) << static_cast<int>(wrong);
    }
  }
}

TEST(ReportReader, AWholeRosterOf255NamesReads) {
  test::FixedCalendar calendar({At(2026, 12, 22, 23, 50, 0), At(2026, 12, 23, 1, 10, 5)});
  AssessmentRecord record;
  RosterFile roster{"Title", {}};
  for (int k = 1; k <= 255; ++k) roster.Names.push_back(Cp1251("Лицо ") + std::to_string(k));
  AcceptRoster(record, roster);
  ASSERT_TRUE(StartAssessment(record, "7", "N", calendar));
  do RecordChoice(record, record.PairIndex % 3 == 0);
  while (Advance(record));
  ASSERT_TRUE(FinishAssessment(record, calendar));

  const ReportReading reading = ReadStoredReport(Stored(record.Report), Key);
  ASSERT_TRUE(std::holds_alternative<ReportFields>(reading));
  const ReportFields& f = std::get<ReportFields>(reading);
  EXPECT_EQ(*f.Names, roster.Names);
  ASSERT_EQ(f.Choices.size(), 32385u);
  for (std::size_t k = 0; k < f.Choices.size(); ++k) ASSERT_EQ(f.Choices[k], k % 3 == 0 ? '1' : '0') << k;
  EXPECT_EQ(MomentsOf(f).Elapsed, 4805);
  EXPECT_EQ(WinsOf(f), AnalyseExpert(TournamentOf(f)).Wins);
}

// The wins at their widest: every pair to its left person (the first person wins 254) or to
// its right (the last wins 254 as the right person of every run), over the largest roster and
// the smallest.
TEST(ReportReader, WinsOfTheWidestAndNarrowestRosters) {
  for (const int n : {255, 254, 2, 3}) {
    for (const char digit : {'1', '0'}) {
      ReportFields f;
      f.Persons = n;
      f.Choices.assign(static_cast<std::size_t>(n * (n - 1) / 2), digit);
      std::vector<int> expected(static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k) expected[static_cast<std::size_t>(k)] = digit == '1' ? n - 1 - k : k;
      EXPECT_EQ(WinsOf(f), expected) << n << " persons, every digit " << digit;
      EXPECT_EQ(WinsOf(f), AnalyseExpert(TournamentOf(f)).Wins) << n << " persons, every digit " << digit;
    }
  }
}

// The report of an assessment over `names` names, each pair's left person chosen with
// probability `left`.
ReportFields RandomReport(int names, double left, unsigned seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution chooseLeft(left);
  ReportReading reading = ParseReport(PlainReport(names, [&](std::int32_t) { return chooseLeft(random); }));
  EXPECT_TRUE(std::holds_alternative<ReportFields>(reading));
  return std::get<ReportFields>(std::move(reading));
}

// Summing the choices as the reports are read, in sums kept apart and merged, gives the wins and
// the joint analysis that the experts' tournaments give.
TEST(ChoiceSums, GiveTheJointAnalysisOfTheTournaments) {
  constexpr int Names = 9;
  std::vector<Tournament> tournaments;
  std::vector<ChoiceSums> apart(3, ChoiceSums(Names));
  for (int e = 0; e < 8; ++e) {
    const ReportFields fields = RandomReport(Names, 0.2 + 0.1 * e, 100 + e);
    tournaments.push_back(TournamentOf(fields));
    EXPECT_EQ(WinsOf(fields), AnalyseExpert(tournaments.back()).Wins) << "expert " << e;
    apart[e % apart.size()].Add(fields);
  }
  ChoiceSums sums(Names);
  for (const ChoiceSums& part : apart) sums.Merge(part);
  EXPECT_EQ(sums.Experts(), 8);

  const JointStatistics expected = AnalyseJoint(tournaments);
  const JointStatistics summed = AnalyseJoint(sums.Preferences(), sums.Experts());
  EXPECT_EQ(sums.Preferences(), expected.Preferences);
  EXPECT_EQ(summed.Experts, expected.Experts);
  EXPECT_EQ(summed.Wins, expected.Wins);
  EXPECT_EQ(summed.Ranks, expected.Ranks);
  EXPECT_EQ(summed.Agreement, expected.Agreement);
  EXPECT_EQ(summed.ChiSquare, expected.ChiSquare);
  EXPECT_EQ(summed.PValue, expected.PValue);
  EXPECT_EQ(summed.Scale, expected.Scale);
  EXPECT_EQ(summed.ScaleError, expected.ScaleError);
}

// Past 255 experts a pair's count no longer fits in a byte: the sums go on counting, alone and
// merged, whether or not a part has passed 255.
TEST(ChoiceSums, KeepCountingPastAByteOfExperts) {
  constexpr int Names = 5;
  constexpr int Experts = 600, InMany = 590;
  std::vector<Tournament> tournaments;
  ChoiceSums many(Names), few(Names);
  for (int e = 0; e < Experts; ++e) {
    // Most experts choose the left person of every pair, so that its count passes 255.
    const ReportFields fields = RandomReport(Names, e % 7 == 0 ? 0.3 : 1.0, 500 + e);
    tournaments.push_back(TournamentOf(fields));
    (e < InMany ? many : few).Add(fields);
  }
  EXPECT_EQ(many.Experts(), InMany);
  EXPECT_EQ(many.Preferences(),
            AnalyseJoint(std::vector<Tournament>(tournaments.begin(), tournaments.begin() + InMany)).Preferences);
  ChoiceSums all(Names);
  all.Merge(many);
  all.Merge(few);
  EXPECT_EQ(all.Experts(), Experts);
  EXPECT_EQ(all.Preferences(), AnalyseJoint(tournaments).Preferences);
}

TEST(ChoiceSums, RefuseAnotherNumberOfPersonsOrChoices) {
  EXPECT_THROW(ChoiceSums(1), std::invalid_argument);
  ChoiceSums sums(4);
  EXPECT_THROW(sums.Add(RandomReport(5, 0.5, 1)), std::invalid_argument);
  ReportFields cut = RandomReport(4, 0.5, 2);
  cut.Choices.pop_back();
  EXPECT_THROW(sums.Add(cut), std::invalid_argument);
  EXPECT_THROW(sums.Merge(ChoiceSums(5)), std::invalid_argument);
  EXPECT_EQ(sums.Experts(), 0);
  EXPECT_THROW(WinsOf(cut), std::invalid_argument);
}

TEST(ReportReader, ElapsedSecondsFromTheLongTimeText) {
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"0:12:34", 754},   {"00:00:07", 7},  {"27:00:00", 97200}, {"12:00:05 AM", 5},
      {"1:00:00 PM", 46800},
      {"0.12.34", 754},   {"12:34", std::nullopt}, {"", std::nullopt}, {"1:60:00", std::nullopt},
      {"1:2:3:4", std::nullopt},
  };
  for (const auto& c : cases) {
    ReportFields fields;
    fields.Elapsed.Time = c.text;
    EXPECT_EQ(MomentsOf(fields).Elapsed, c.seconds) << c.text;
  }
}

}  // namespace
}  // namespace zorq::analysis
