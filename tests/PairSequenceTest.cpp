/*
 * Checks the rules that take an AssessmentRecord from an accepted roster through its pairs to a
 * finished report. The calls have a fixed order: accept the roster, start, then record a choice
 * and advance for each pair, and finish once the last pair is passed. A call outside its state
 * returns false and leaves the record as it was. Most tests start a record with a numbered roster
 * and a calendar of fixed moments, walk it, and compare the pairs, choices and state with expected
 * values.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "AssessmentRecord.h"
#include "Cp1251.h"
#include "FixedCalendar.h"
#include "RosterFile.h"

namespace zorq {
namespace {

using test::At;
using test::Cp1251;
using test::FixedCalendar;
using Pair = std::pair<int, int>;

// Names are numbered from 1 like the pair positions, so "Person 7" stands at position 7 and a name
// shows which index was used.
RosterFile RosterOf(std::size_t n) {
  RosterFile roster{"Title", {}};
  for (std::size_t k = 1; k <= n; ++k) roster.Names.push_back("Person " + std::to_string(k));
  return roster;
}

// A calendar with enough moments for a start and a finish.
FixedCalendar Calendar() {
  // The moments are used in order: a first start gets 10:00, and a second start of the same record
  // gets 10:30.
  return FixedCalendar({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 30, 0),
                        At(2026, 12, 22, 11, 0, 0), At(2026, 12, 22, 11, 30, 0)});
}

// Needs n of at least 2, because a smaller roster is refused at the start.
AssessmentRecord StartedWith(std::size_t n, const ReportCalendar& calendar) {
  AssessmentRecord record;
  AcceptRoster(record, RosterOf(n));
  EXPECT_TRUE(StartAssessment(record, "007", "Expert", calendar));
  return record;
}

// Walks through all pairs, marking the left person, and returns the pairs seen.
std::vector<Pair> Walk(AssessmentRecord& record) {
  // The start has already set the first pair, so it is noted before any Advance.
  std::vector<Pair> seen{{record.LeftIndex, record.RightIndex}};
  while (true) {
    EXPECT_TRUE(RecordChoice(record, true));
    // Advance returns false on leaving the last pair, so each pair is noted once and the record is
    // left ready to finish.
    if (!Advance(record)) break;
    seen.emplace_back(record.LeftIndex, record.RightIndex);
  }
  return seen;
}

TEST(PairSequence, PairCountForRosterSizes) {
  // The count is n * (n - 1) / 2: for 255 names, 255 * 254 / 2 = 32385.
  const std::vector<std::pair<std::size_t, std::int32_t>> cases = {
      {2, 1}, {3, 3}, {4, 6}, {8, 28}, {100, 4950}, {255, 32385}};
  for (const auto& [n, pairs] : cases) EXPECT_EQ(PairCountFor(n), pairs) << "N = " << n;
}

TEST(PairSequence, SmallRostersGoInTheFixedOrder) {
  // The right position runs to the end of the roster before the left one moves on, so with three
  // names (1,3) is followed by (2,3).
  const std::vector<std::pair<std::size_t, std::vector<Pair>>> cases = {
      {2, {{1, 2}}},
      {3, {{1, 2}, {1, 3}, {2, 3}}},
      {4, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
  };
  for (const auto& [n, expected] : cases) {
    FixedCalendar calendar = Calendar();
    AssessmentRecord record = StartedWith(n, calendar);
    EXPECT_EQ(Walk(record), expected) << "N = " << n;
  }
}

TEST(PairSequence, EveryPairComesOnceWithTheSmallerPositionOnTheLeft) {
  for (const std::size_t n : {5u, 8u, 17u, 255u}) {
    FixedCalendar calendar = Calendar();
    AssessmentRecord record = StartedWith(n, calendar);
    const std::vector<Pair> seen = Walk(record);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(PairCountFor(n))) << "N = " << n;
    // Pairs compare by left and then by right, so a sorted list is the fixed order. Together with
    // the right count, no repeats and the bounds below, it leaves no pair out.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "N = " << n;
    const std::set<Pair> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size()) << "N = " << n;
    for (const auto& [left, right] : seen) {
      EXPECT_GE(left, 1);
      EXPECT_LT(left, right);
      EXPECT_LE(right, static_cast<int>(n));
    }
  }
}

// Whoever reads the choices back walks the pairs with NextPair; it must give what the record showed.
TEST(PairSequence, NextPairWalksThePairsTheRecordShows) {
  for (const std::size_t n : {2u, 3u, 7u, 255u}) {
    FixedCalendar calendar = Calendar();
    AssessmentRecord record = StartedWith(n, calendar);
    const std::vector<Pair> shown = Walk(record);
    std::vector<Pair> walked;
    PairPositions pair;
    // A default PairPositions is the first pair. NextPair needs the roster size to know when the
    // right position has reached the end and the left one must move.
    for (std::size_t k = 0; k < shown.size(); ++k, pair = NextPair(pair, static_cast<std::int32_t>(n))) {
      walked.emplace_back(pair.Left, pair.Right);
    }
    EXPECT_EQ(walked, shown) << "N = " << n;
  }
}

TEST(PairSequence, StartSetsTheFirstPairAndTheState) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record;
  AcceptRoster(record, RosterOf(8));
  EXPECT_EQ(record.State, AssessmentState::Identification);
  EXPECT_TRUE(record.RosterLoaded);
  EXPECT_EQ(record.RosterCount, 8);

  ASSERT_TRUE(StartAssessment(record, "code 1", "Name N.N.", calendar));
  EXPECT_EQ(record.State, AssessmentState::Comparing);
  EXPECT_EQ(record.ExpertCode, "code 1");
  EXPECT_EQ(record.ExpertName, "Name N.N.");
  EXPECT_EQ(record.PairIndex, 0);
  EXPECT_EQ(record.PairCount, 28);
  EXPECT_EQ(std::make_pair(record.LeftIndex, record.RightIndex), Pair(1, 2));
  // The slots exist from the start, one for each pair, and begin at 0. A choice for the right
  // person is stored as 0 as well, so PairIndex and not the value tells how far the expert has
  // come.
  EXPECT_EQ(record.Choices, std::vector<std::uint8_t>(28, 0));
  EXPECT_EQ(LeftName(record), "Person 1");
  EXPECT_EQ(RightName(record), "Person 2");
}

TEST(PairSequence, ProgressTextCountsPairs) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record = StartedWith(8, calendar);
  EXPECT_EQ(ProgressText(record), Cp1251("1 из 28 [N=8]"));
  // The text counts from 1 and PairIndex from 0, so 27 steps lead from "1" to "28", the last pair,
  // which still waits for its choice.
  for (int k = 0; k < 27; ++k) {
    RecordChoice(record, false);
    ASSERT_TRUE(Advance(record));
  }
  EXPECT_EQ(ProgressText(record), Cp1251("28 из 28 [N=8]"));
  EXPECT_EQ(std::make_pair(record.LeftIndex, record.RightIndex), Pair(7, 8));
  EXPECT_EQ(LeftName(record), "Person 7");
  EXPECT_EQ(RightName(record), "Person 8");
  RecordChoice(record, false);
  EXPECT_FALSE(Advance(record));
}

TEST(PairSequence, TwoNamesFinishAfterTheFirstContinue) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record = StartedWith(2, calendar);
  EXPECT_EQ(record.PairCount, 1);
  ASSERT_TRUE(RecordChoice(record, true));
  EXPECT_FALSE(Advance(record));
  // After the last pair the index equals the pair count. This is the state in which finishing is
  // allowed.
  EXPECT_EQ(record.PairIndex, 1);
  ASSERT_TRUE(FinishAssessment(record, calendar));
  EXPECT_EQ(record.State, AssessmentState::Finished);
}

TEST(PairSequence, OnlyTheLastChoiceBeforeContinueStays) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record = StartedWith(3, calendar);
  // Pair 0: left, then right; pair 1: right, then left, then left again; pair 2: left only.
  RecordChoice(record, true);
  // Overwrites the slot of the current pair. Only Advance moves to the next slot, so repeated
  // choices add nothing to the list.
  RecordChoice(record, false);
  ASSERT_TRUE(Advance(record));
  RecordChoice(record, false);
  RecordChoice(record, true);
  RecordChoice(record, true);
  ASSERT_TRUE(Advance(record));
  RecordChoice(record, true);
  EXPECT_FALSE(Advance(record));
  EXPECT_EQ(record.Choices, (std::vector<std::uint8_t>{0, 1, 1}));
}

TEST(PairSequence, RulesRefuseOutsideTheirState) {
  FixedCalendar calendar = Calendar();

  AssessmentRecord idle;
  // A refused start must not store the code or name or begin a report, as the checks below show.
  EXPECT_FALSE(StartAssessment(idle, "c", "n", calendar));
  EXPECT_FALSE(RecordChoice(idle, true));
  EXPECT_FALSE(Advance(idle));
  EXPECT_FALSE(FinishAssessment(idle, calendar));
  EXPECT_EQ(idle.State, AssessmentState::Idle);
  EXPECT_TRUE(idle.ExpertCode.empty());
  EXPECT_TRUE(idle.Report.empty());

  AssessmentRecord identifying;
  AcceptRoster(identifying, RosterOf(3));
  EXPECT_FALSE(RecordChoice(identifying, true));
  EXPECT_FALSE(Advance(identifying));
  EXPECT_FALSE(FinishAssessment(identifying, calendar));

  // A roster too small for pairs never starts, even if handed over directly.
  AssessmentRecord tooSmall;
  AcceptRoster(tooSmall, RosterOf(1));
  EXPECT_FALSE(StartAssessment(tooSmall, "c", "n", calendar));
  // The refusal leaves the record waiting for identification and does not throw it back to idle.
  EXPECT_EQ(tooSmall.State, AssessmentState::Identification);

  // Finishing before the last pair is passed is refused.
  AssessmentRecord midway = StartedWith(3, calendar);
  RecordChoice(midway, true);
  ASSERT_TRUE(Advance(midway));
  EXPECT_FALSE(FinishAssessment(midway, calendar));
  EXPECT_EQ(midway.State, AssessmentState::Comparing);
}

TEST(PairSequence, NothingMovesPastTheLastPair) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record = StartedWith(3, calendar);
  Walk(record);
  // A copy to compare with, since a refused call must change neither the index nor the choices.
  const AssessmentRecord atEnd = record;
  EXPECT_FALSE(Advance(record));
  EXPECT_FALSE(RecordChoice(record, false));
  EXPECT_EQ(record.PairIndex, atEnd.PairIndex);
  EXPECT_EQ(record.Choices, atEnd.Choices);

  ASSERT_TRUE(FinishAssessment(record, calendar));
  const std::string report = record.Report;
  // A second finish must not add to the report or write it again, so the text is compared with the
  // one saved above.
  EXPECT_FALSE(FinishAssessment(record, calendar));
  EXPECT_FALSE(StartAssessment(record, "other", "expert", calendar));
  EXPECT_EQ(record.Report, report);
  EXPECT_EQ(record.State, AssessmentState::Finished);
}

TEST(PairSequence, WipingThePlainReportKeepsTheRestOfTheRecord) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record = StartedWith(4, calendar);
  Walk(record);
  ASSERT_TRUE(FinishAssessment(record, calendar));
  const AssessmentRecord finished = record;

  // Clears the report and the choices, from which the report could be put together again. The
  // state, moments and names stay.
  WipePlainReport(record);
  EXPECT_TRUE(record.Report.empty());
  EXPECT_TRUE(record.Choices.empty());
  EXPECT_EQ(record.State, AssessmentState::Finished);
  EXPECT_EQ(record.PairIndex, finished.PairIndex);
  EXPECT_EQ(record.FinishMoment, finished.FinishMoment);
  EXPECT_EQ(record.RosterNames, finished.RosterNames);
  // A wiped record cannot be finished or started again.
  EXPECT_FALSE(FinishAssessment(record, calendar));
  EXPECT_FALSE(StartAssessment(record, "other", "expert", calendar));
  EXPECT_TRUE(record.Report.empty());
}

TEST(PairSequence, StartingAgainWhileComparingGoesBackToTheFirstPair) {
  FixedCalendar calendar = Calendar();
  AssessmentRecord record = StartedWith(4, calendar);
  // Both choices are for the left person, so the first two slots hold 1 and the check for zeros
  // below shows that the restart cleared them.
  RecordChoice(record, true);
  Advance(record);
  RecordChoice(record, true);
  Advance(record);
  const std::string firstHeader = record.Report;

  ASSERT_TRUE(StartAssessment(record, "007", "Expert", calendar));
  EXPECT_EQ(record.PairIndex, 0);
  EXPECT_EQ(std::make_pair(record.LeftIndex, record.RightIndex), Pair(1, 2));
  EXPECT_EQ(record.Choices, std::vector<std::uint8_t>(6, 0));
  EXPECT_EQ(record.StartMoment, At(2026, 12, 22, 10, 30, 0));
  // The code and name are the same in both starts. The header differs because it carries the start
  // moment, now 10:30.
  EXPECT_NE(record.Report, firstHeader);
}

}  // namespace
}  // namespace zorq
