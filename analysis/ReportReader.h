#pragma once
// Reading a stored result back: the letters of the file deciphered, and the plain report split
// into its fields and checked line by line against the layout the program writes (date, expert
// code and name, the three time labels with their times, N, M, N names, M choice digits; lines
// end with CR LF, the digits with nothing). Plain C++; all texts are Windows-1251 bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorq::analysis {

class Tournament;

struct ReportTime {
  std::string Label;
  std::string Time;  // as the workstation's long time format wrote it
};

// A roster's names, shared by everything over that roster.
using SharedNames = std::shared_ptr<const std::vector<std::string>>;

struct ReportFields {
  std::string Date;  // as the workstation's short date format wrote it
  std::string ExpertCode;
  std::string ExpertName;
  ReportTime Start, Finish, Elapsed;
  int Persons = 0;  // N
  int Pairs = 0;    // M = N(N-1)/2
  // N names, byte for byte; experts over one roster may share one copy.
  SharedNames Names;
  std::string Choices;  // M digits: '1' when the left person of the pair was chosen
};

// What did not match. Line is 1-based; Position is 0-based within the letters (letter faults)
// or within the choice line (choice faults).
struct ReportProblem {
  enum class Kind {
    NotLetters,         // the file holds a character other than "a".."p" before its line end
    OddLetters,         // an odd number of letters
    MissingLine,        // the text ends before line Line: cut short, or N larger than the names
    BareLineFeed,       // line Line ends with LF alone
    BareCarriageReturn,  // line Line holds a CR that no LF follows
    WrongLabel,         // line Line is not the label Expected
    BadPersonCount,     // line 10 is not a whole number from 2 to 255
    BadPairCount,       // line 11 is not N(N-1)/2 (Expected)
    ExtraLines,         // more lines follow the N names than the one choice line
    BadChoice,          // a character other than 0 or 1 in the choice line, at Position
    TooFewChoices,      // fewer than M digits (Position = how many)
    ExtraBytes,         // bytes after the M digits (Position = where they start)
  };
  Kind What = Kind::NotLetters;
  int Line = 0;
  std::size_t Position = 0;
  std::string Found;     // the bytes found there (at most FoundLimit)
  std::string Expected;  // the label or number that belongs there
};
inline constexpr std::size_t FoundLimit = 40;

using ReportReading = std::variant<ReportFields, ReportProblem>;

// Checks a plain report and splits it into its fields.
ReportReading ParseReport(std::string_view plain);

// The plain text of a stored file's content (letters, then the line end the program writes, or
// none when the letters were copied by hand; a UTF-8 byte-order mark before them is dropped), or
// the letter fault.
std::variant<std::string, ReportProblem> DecipherStored(std::string_view content, std::string_view key);

// DecipherStored, then ParseReport; the plain text is wiped once read.
ReportReading ReadStoredReport(std::string_view content, std::string_view key);

// The expert's choices as a tournament over the roster positions 0 to N-1: digit k belongs to
// the k-th pair of the assessment's pair order, and "1" means its left person was chosen.
Tournament TournamentOf(const ReportFields& fields);

// The wins of each roster position 0 to N-1 (pairs in which the person was chosen), in the same
// pair order: all an expert's own figures need, without the N x N tournament. Throws
// std::invalid_argument unless N is 2 to 255 and there are N(N-1)/2 choices.
std::vector<int> WinsOf(const ReportFields& fields);

// Several experts' choices over one roster, summed as their reports are read: for pair k of the
// pair order, how many experts chose its left person. Sums kept apart (one per reading thread)
// merge; the preference matrix they give is what AnalyseJoint sums from the experts' tournaments.
class ChoiceSums {
 public:
  // Throws std::invalid_argument for fewer than two persons.
  explicit ChoiceSums(int persons);
  int Experts() const;
  // Adds one expert; throws std::invalid_argument for a report over another number of persons
  // or without its N(N-1)/2 choices.
  void Add(const ReportFields& fields);
  // Adds the experts of `other`; throws std::invalid_argument when it is over another number of
  // persons.
  void Merge(const ChoiceSums& other);
  // Takes away the experts of `other`, which were added before (a result met twice); throws
  // std::invalid_argument when it is over another number of persons or holds more experts.
  void Remove(const ChoiceSums& other);
  // a_ij: the experts who preferred position i to position j.
  std::vector<std::vector<int>> Preferences() const;

 private:
  std::vector<int> left_;  // per pair: the experts who chose its left person
  int persons_;
  int experts_ = 0;
};


}  // namespace zorq::analysis
