/*
 * Moves one assessment record from an accepted roster, through its pairs, to a completed report.
 * AcceptRoster comes first, then StartAssessment or ResumeAssessment; RecordChoice and Advance
 * alternate until PairIndex equals PairCount, and only then does FinishAssessment go through. The
 * functions share no state but the record passed in, and those that can refuse check it before
 * writing to it. WipePlainReport comes last, once the caller has used the report text.
 */
#include "AssessmentRecord.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "ResultsReport.h"
#include "RosterFile.h"
#include "Texts.h"
#include "Wipe.h"

namespace zorq {

namespace {

std::int32_t RosterSize(const AssessmentRecord& record) {
  return static_cast<std::int32_t>(record.RosterNames.size());
}

// After the last Advance the state is still Comparing but PairIndex equals PairCount, so no pair
// counts as on screen. The size check keeps RecordChoice from indexing past Choices.
bool PairOnScreen(const AssessmentRecord& record) {
  return record.State == AssessmentState::Comparing && record.PairIndex >= 0 &&
         record.PairIndex < record.PairCount &&
         static_cast<std::size_t>(record.PairIndex) < record.Choices.size();
}

// Position 0, as in a record not yet started, gives the shared empty string, so the returned
// reference is valid for any position.
const std::string& NameAt(const AssessmentRecord& record, std::int32_t position) {
  static const std::string none;
  if (position < 1 || position > RosterSize(record)) return none;
  return record.RosterNames[static_cast<std::size_t>(position - 1)];
}

// A loaded roster of at least MinRosterNames names whose assessment is not finished.
bool MayStart(const AssessmentRecord& record) {
  return record.RosterLoaded && record.State != AssessmentState::Finished &&
         record.RosterNames.size() >= MinRosterNames;
}

}  // namespace

// Five names give (25 - 5) / 2 = 10 pairs; none or one gives 0. The result fits 32 bits up to
// 65536 names.
std::int32_t PairCountFor(std::size_t n) {
  const double count = static_cast<double>(n);
  return static_cast<std::int32_t>(std::llround((count * count - count) / 2.0));
}

void AcceptRoster(AssessmentRecord& record, const RosterFile& roster) {
  record.RosterNames = roster.Names;
  record.RosterCount = static_cast<std::uint8_t>(roster.Names.size() & 0xFF);
  record.RosterLoaded = true;
  record.State = AssessmentState::Identification;
}

bool StartAssessment(AssessmentRecord& record, std::string expertCode, std::string expertName,
                     const ReportCalendar& calendar) {
  if (!MayStart(record)) return false;
  record.ExpertCode = std::move(expertCode);
  record.ExpertName = std::move(expertName);
  record.StartMoment = calendar.Now();
  record.SteadyStart = calendar.SteadyNow();
  // Reads the code, name and moment from the record, so they must be set by now.
  WriteReportHeader(record.Report, record.ExpertCode, record.ExpertName, record.StartMoment, calendar);
  record.PairIndex = 0;
  record.LeftIndex = PairPositions{}.Left;
  record.RightIndex = PairPositions{}.Right;
  record.PairCount = PairCountFor(record.RosterNames.size());
  record.Choices.assign(static_cast<std::size_t>(record.PairCount), 0);
  record.State = AssessmentState::Comparing;
  return true;
}

bool ResumeAssessment(AssessmentRecord& record, InterruptedAssessment interrupted, SteadyMoment steadyStart) {
  if (!MayStart(record)) return false;
  const std::int32_t pairCount = PairCountFor(record.RosterNames.size());
  // Checked before anything is written; it also keeps the copy below within Choices.
  if (interrupted.Choices.size() > static_cast<std::size_t>(pairCount)) return false;
  record.ExpertCode = std::move(interrupted.ExpertCode);
  record.ExpertName = std::move(interrupted.ExpertName);
  record.StartMoment = interrupted.Start;
  record.SteadyStart = steadyStart;
  // Clears the old text first, since the move assignment alone would not overwrite its bytes.
  WipeString(record.Report);
  record.Report = std::move(interrupted.ReportHeader);
  record.PairCount = pairCount;
  record.Choices.assign(static_cast<std::size_t>(pairCount), 0);
  std::copy(interrupted.Choices.begin(), interrupted.Choices.end(), record.Choices.begin());
  record.PairIndex = static_cast<std::int32_t>(interrupted.Choices.size());
  // The pair on screen; with every pair done, the last one.
  PairPositions pair;
  // With 4 names and 3 choices, three steps lead from (1,2) to (2,3). With all 6 choices the bound
  // stops after five steps, at (3,4).
  for (std::int32_t k = 1; k < std::min(record.PairIndex + 1, pairCount); ++k) pair = NextPair(pair, RosterSize(record));
  record.LeftIndex = pair.Left;
  record.RightIndex = pair.Right;
  record.State = AssessmentState::Comparing;
  return true;
}

bool RecordChoice(AssessmentRecord& record, bool leftMarked) {
  if (!PairOnScreen(record)) return false;
  record.Choices[static_cast<std::size_t>(record.PairIndex)] = leftMarked ? 1 : 0;
  return true;
}

// Doesn't check that a choice was recorded: a pair passed without one keeps its 0, which reads as
// the right person, so the caller must make sure.
bool Advance(AssessmentRecord& record) {
  if (!PairOnScreen(record)) return false;
  record.PairIndex += 1;
  if (record.PairIndex >= record.PairCount) return false;
  const PairPositions next = NextPair({record.LeftIndex, record.RightIndex}, RosterSize(record));
  record.LeftIndex = next.Left;
  record.RightIndex = next.Right;
  return true;
}

bool FinishAssessment(AssessmentRecord& record, const ReportCalendar& calendar) {
  if (record.State != AssessmentState::Comparing || record.PairCount <= 0 ||
      record.PairIndex != record.PairCount) {
    return false;
  }
  // From here a second call is refused, so the report is completed only once.
  record.State = AssessmentState::Finished;
  record.FinishMoment = calendar.Now();
  const SteadyMoment steadyFinish = calendar.SteadyNow();
  const std::size_t listed = std::min<std::size_t>(record.RosterCount, record.RosterNames.size());
  const std::size_t passed = std::min(static_cast<std::size_t>(record.PairIndex), record.Choices.size());
  ReportTail tail;
  tail.Finish = record.FinishMoment;
  tail.Elapsed = Elapsed(record.SteadyStart, steadyFinish);
  tail.RosterCount = record.RosterCount;
  tail.PairCount = record.PairCount;
  // Names and Choices are views into the record, so both vectors must stay untouched until
  // CompleteReport returns.
  tail.Names = std::span(record.RosterNames).first(listed);
  tail.Choices = std::span(record.Choices).first(passed);
  CompleteReport(record.Report, tail, calendar);
  return true;
}

void WipePlainReport(AssessmentRecord& record) {
  WipeString(record.Report);
  WipeVector(record.Choices);
}

const std::string& LeftName(const AssessmentRecord& record) {
  return NameAt(record, record.LeftIndex);
}

const std::string& RightName(const AssessmentRecord& record) {
  return NameAt(record, record.RightIndex);
}

std::string ProgressText(const AssessmentRecord& record) {
  // Once every pair is done PairIndex equals PairCount; without the limit, 6 pairs would show as
  // number 7.
  return ProgressText(std::min(record.PairIndex, record.PairCount - 1), record.PairCount, RosterSize(record));
}

std::string ProgressText(std::int32_t pairIndex, std::int32_t pairCount, std::int32_t persons) {
  std::string text = std::to_string(pairIndex + 1);
  text += texts::ProgressOf;
  text += std::to_string(pairCount);
  text += " [N=";
  text += std::to_string(persons);
  text += ']';
  return text;
}

}  // namespace zorq
