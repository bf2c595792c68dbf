#pragma once
// The record of the one assessment that a run conducts, and the rules by which it walks through
// every pair of the roster once: (1,2), (1,3), ..., (1,N), (2,3), ..., (N-1,N), the person with
// the smaller roster position always on the left.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ReportCalendar.h"

namespace zorq {

struct RosterFile;

// The numbers are those the window keeps for the state.
enum class AssessmentState : std::int32_t {
  Idle = 0,            // start screen; roster not yet loaded
  Identification = 1,  // roster loaded; expert code and name are being entered
  Comparing = 2,       // pairs are on screen
  Finished = 4,        // all pairs done, closing message shown
};

struct AssessmentRecord {
  AssessmentState State = AssessmentState::Idle;
  // True once a roster has been accepted; never reset.
  bool RosterLoaded = false;
  // One entry per pair: 1 when the left person was marked, 0 when the right one.
  std::vector<std::uint8_t> Choices;
  // 0-based number of the pair on screen.
  std::int32_t PairIndex = 0;
  // Number of pairs, (N*N - N) / 2.
  std::int32_t PairCount = 0;
  // 1-based roster positions of the persons on the left and on the right.
  std::int32_t LeftIndex = 0;
  std::int32_t RightIndex = 0;
  Moment StartMoment{};
  // Reading of the steady clock at the start; the elapsed time is measured from it.
  SteadyMoment SteadyStart{};
  // Moment the last pair was done; the stored result is named after it.
  Moment FinishMoment{};
  // Roster size at roster load, low 8 bits; the report lists this many names.
  std::uint8_t RosterCount = 0;
  // Windows-1251 texts as typed by the expert at the start of the assessment.
  std::string ExpertName;
  std::string ExpertCode;
  // The results report, Windows-1251.
  std::string Report;
  // The roster names, byte for byte as read; position k is RosterNames[k - 1].
  std::vector<std::string> RosterNames;
};

// Number of pairs for a roster of n names.
std::int32_t PairCountFor(std::size_t n);

// 1-based roster positions of one pair, the smaller on the left.
struct PairPositions {
  std::int32_t Left = 1;
  std::int32_t Right = 2;

  friend bool operator==(const PairPositions&, const PairPositions&) = default;
};

// The pair that follows `pair` in the pair order over n names: (Left, Right + 1), or
// (Left + 1, Left + 2) once Right has passed the last name. The first pair is PairPositions{}.
// Inline: the analyst's side walks it once for every choice of every report.
inline PairPositions NextPair(PairPositions pair, std::int32_t n) {
  pair.Right += 1;
  if (n < pair.Right) {
    pair.Left += 1;
    pair.Right = pair.Left + 1;
  }
  return pair;
}

// Takes a loaded roster: the names, RosterCount, RosterLoaded and the state Identification.
// The window shows the title itself.
void AcceptRoster(AssessmentRecord& record, const RosterFile& roster);

// Starts an assessment, or starts it again from the first pair while comparing: saves the
// expert's code and name, writes the report header and the start moment, sets the first pair,
// the pair count and the choices, and sets the state Comparing. Refused (returns false, nothing
// changed) without an accepted roster of at least two names, or once the assessment finished.
bool StartAssessment(AssessmentRecord& record, std::string expertCode, std::string expertName,
                     const ReportCalendar& calendar);

// What an interrupted assessment left: the expert's code and name, the report header its start
// wrote, the choices made, and its start moment.
struct InterruptedAssessment {
  std::string ExpertCode;
  std::string ExpertName;
  std::string ReportHeader;
  std::span<const std::uint8_t> Choices;
  Moment Start{};
};

// Takes up an interrupted assessment where it stopped: the pair after its last choice is on
// screen, or, with every pair done, PairIndex is PairCount and the finish may follow at once.
// The elapsed time runs from `steadyStart`. Refused (returns false, nothing changed) as
// StartAssessment is, and when there are more choices than pairs.
bool ResumeAssessment(AssessmentRecord& record, InterruptedAssessment interrupted, SteadyMoment steadyStart);

// Records the choice for the pair on screen: 1 when the left person is marked, else 0.
// Returns false, and records nothing, unless a pair is on screen.
bool RecordChoice(AssessmentRecord& record, bool leftMarked);

// Moves to the next pair. Returns true when a pair remains (LeftIndex and RightIndex then name
// it), false when the pairs are over; it never moves past the last pair.
bool Advance(AssessmentRecord& record);

// Ends the assessment after its last pair: completes the report and sets the state Finished.
// Returns false, and changes nothing, unless every pair has been passed while comparing.
bool FinishAssessment(AssessmentRecord& record, const ReportCalendar& calendar);

// Wipes the plain report and the choices, once the enciphered letters have been made from
// them: every byte of their buffers is cleared and the memory given back. Report and Choices
// are empty afterwards; the rest of the record stays as it was.
void WipePlainReport(AssessmentRecord& record);

// Roster names of the pair on screen.
const std::string& LeftName(const AssessmentRecord& record);
const std::string& RightName(const AssessmentRecord& record);

// "k из M [N=n]" for the pair on screen (once every pair is done, the last, as the names are),
// Windows-1251.
std::string ProgressText(const AssessmentRecord& record);
// The same for pair `pairIndex` (0-based) of `pairCount` over `persons` names.
std::string ProgressText(std::int32_t pairIndex, std::int32_t pairCount, std::int32_t persons);

}  // namespace zorq
