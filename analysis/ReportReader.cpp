#include "ReportReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <stdexcept>

#include "AssessmentRecord.h"
#include "ReportTimes.h"
#include "ResultsReport.h"
#include "RosterFile.h"
#include "Wipe.h"
#include "Statistics.h"
#include "UnitPC1.h"

namespace zorq::analysis {

namespace {

using Kind = ReportProblem::Kind;

ReportProblem Problem(Kind what, int line, std::string_view found = {}, std::string expected = {},
                      std::size_t position = 0) {
  return ReportProblem{what, line, position, std::string(found.substr(0, FoundLimit)), std::move(expected)};
}

// The first CR or LF at or after `from`, or npos.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  const auto end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                                [](char c) { return c == '\r' || c == '\n'; });
  return end == text.end() ? std::string_view::npos : static_cast<std::size_t>(end - text.begin());
}

// Walks the report line by line; every line but the last must end with CR LF.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  int Number() const { return number_; }

  // The next CR LF-terminated line, or the problem that stops it.
  std::variant<std::string_view, ReportProblem> Next() {
    ++number_;
    const std::size_t end = LineEnd(text_, at_);
    const std::string_view line = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
    if (end == std::string_view::npos) return Problem(Kind::MissingLine, number_, line);
    if (text_[end] == '\n') return Problem(Kind::BareLineFeed, number_, line);
    if (end + 1 >= text_.size() || text_[end + 1] != '\n') return Problem(Kind::BareCarriageReturn, number_, line);
    at_ = end + 2;
    return line;
  }

  // Everything after the lines taken so far.
  std::string_view Rest() const { return text_.substr(std::min(at_, text_.size())); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// A decimal number as the report writes it: digits only, no sign, no leading zero.
std::optional<int> Decimal(std::string_view text) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// True when every byte is "0" or "1": each byte less "0" is 0 or 1.
bool AllChoiceDigits(std::string_view digits) {
  bool other = false;
  for (const char c : digits) other |= static_cast<unsigned char>(c - '0') > 1;
  return !other;
}

// The pair order over n persons in runs: pairs one after the other with the same left person
// and right persons one after the other (the order makes one run of each left person). Walked
// with NextPair once for each roster size and kept, so that the choices can be counted a run at a
// time.
struct PairRun {
  std::size_t First = 0;  // pair index of the run's first pair
  std::size_t Length = 0;
  std::size_t Left = 0;  // 0-based roster positions of the run's first pair
  std::size_t Right = 0;
};

std::vector<PairRun> WalkPairRuns(int n) {
  std::vector<PairRun> runs;
  PairPositions pair;
  const auto pairs = static_cast<std::size_t>(PairCountFor(static_cast<std::size_t>(n)));
  for (std::size_t k = 0; k < pairs; ++k, pair = NextPair(pair, n)) {
    const auto left = static_cast<std::size_t>(pair.Left - 1);
    const auto right = static_cast<std::size_t>(pair.Right - 1);
    if (!runs.empty() && runs.back().Left == left && runs.back().Right + runs.back().Length == right) {
      ++runs.back().Length;
    } else {
      runs.push_back({k, 1, left, right});
    }
  }
  return runs;
}

const std::vector<PairRun>& PairRunsOf(int n) {
  static std::array<std::once_flag, MaxRosterNames + 1> once;
  static std::array<std::vector<PairRun>, MaxRosterNames + 1> runs;
  std::call_once(once[static_cast<std::size_t>(n)], [n] { runs[static_cast<std::size_t>(n)] = WalkPairRuns(n); });
  return runs[static_cast<std::size_t>(n)];
}

// What is wrong with the choice line `digits` (starting on line `choiceLine`), which is not
// `pairs` digits 0 and 1 over `persons` names.
ReportProblem ChoicesProblem(std::string_view digits, std::size_t pairs, int choiceLine, int persons) {
  const std::size_t lineEnd = LineEnd(digits, 0);
  if (lineEnd != std::string_view::npos) {
    // M digits and then a line end: the digits are whole and something was added behind them.
    // Anything else is a further line: more names than N says.
    const std::string_view line = digits.substr(0, lineEnd);
    if (lineEnd == pairs && AllChoiceDigits(line)) {
      return Problem(Kind::ExtraBytes, choiceLine, digits.substr(lineEnd), {}, lineEnd);
    }
    return Problem(Kind::ExtraLines, choiceLine, line, std::to_string(persons));
  }
  for (std::size_t k = 0; k < digits.size() && k < pairs; ++k) {
    if (digits[k] != '0' && digits[k] != '1') return Problem(Kind::BadChoice, choiceLine, digits.substr(k), {}, k);
  }
  if (digits.size() < pairs) return Problem(Kind::TooFewChoices, choiceLine, {}, std::to_string(pairs), digits.size());
  // The first `pairs` are digits and there are no fewer: there are more.
  return Problem(Kind::ExtraBytes, choiceLine, digits.substr(pairs), {}, pairs);
}

}  // namespace

ReportReading ParseReport(std::string_view plain) {
  Lines lines(plain);
  ReportFields fields;
  // The lines before the names, as the report's table lays them out: a label must be that
  // label, a value goes to its field.
  for (const ReportLine shape : ReportLines) {
    auto next = lines.Next();
    if (auto* stop = std::get_if<ReportProblem>(&next)) return std::move(*stop);
    const std::string_view line = std::get<std::string_view>(next);
    if (const std::string_view label = LabelOf(shape); !label.empty() && line != label) {
      return Problem(Kind::WrongLabel, lines.Number(), line, std::string(label));
    }
    switch (shape) {
      case ReportLine::Date: fields.Date = line; break;
      case ReportLine::ExpertCode: fields.ExpertCode = line; break;
      case ReportLine::ExpertName: fields.ExpertName = line; break;
      case ReportLine::StartLabel: fields.Start.Label = line; break;
      case ReportLine::StartTime: fields.Start.Time = line; break;
      case ReportLine::FinishLabel: fields.Finish.Label = line; break;
      case ReportLine::FinishTime: fields.Finish.Time = line; break;
      case ReportLine::ElapsedLabel: fields.Elapsed.Label = line; break;
      case ReportLine::ElapsedTime: fields.Elapsed.Time = line; break;
      case ReportLine::Persons: {
        const std::optional<int> persons = Decimal(line);
        if (!persons || *persons < static_cast<int>(MinRosterNames) || *persons > static_cast<int>(MaxRosterNames)) {
          return Problem(Kind::BadPersonCount, lines.Number(), line);
        }
        fields.Persons = *persons;
        break;
      }
      case ReportLine::Pairs: {
        const int pairs = PairCountFor(static_cast<std::size_t>(fields.Persons));
        if (Decimal(line) != pairs) return Problem(Kind::BadPairCount, lines.Number(), line, std::to_string(pairs));
        fields.Pairs = pairs;
        break;
      }
    }
  }

  std::vector<std::string> names(static_cast<std::size_t>(fields.Persons));
  for (std::string& name : names) {
    auto next = lines.Next();
    if (auto* stop = std::get_if<ReportProblem>(&next)) return std::move(*stop);
    name = std::get<std::string_view>(next);
  }
  const std::string_view digits = lines.Rest();
  if (digits.size() != static_cast<std::size_t>(fields.Pairs) || !AllChoiceDigits(digits)) {
    return ChoicesProblem(digits, static_cast<std::size_t>(fields.Pairs), lines.Number() + 1, fields.Persons);
  }
  fields.Names = std::make_shared<const std::vector<std::string>>(std::move(names));
  fields.Choices = digits;
  return fields;
}

std::variant<std::string, ReportProblem> DecipherStored(std::string_view content, std::string_view key) {
  std::string_view letters = content;
  // An editor that saved the letters again (Notepad) put a byte-order mark before them.
  if (letters.starts_with(Utf8Mark)) letters.remove_prefix(Utf8Mark.size());
  if (letters.ends_with("\r\n")) {
    letters.remove_suffix(2);
  } else if (letters.ends_with('\n')) {
    letters.remove_suffix(1);
  }
  DecipherResult plain = Decipher(key, letters);
  if (const auto* error = std::get_if<DecipherError>(&plain)) {
    if (error->What == DecipherError::Kind::OddCount) return Problem(Kind::OddLetters, 0, {}, {}, error->Position);
    return Problem(Kind::NotLetters, 0, letters.substr(error->Position), {}, error->Position);
  }
  return std::get<std::string>(std::move(plain));
}

ReportReading ReadStoredReport(std::string_view content, std::string_view key) {
  auto plain = DecipherStored(content, key);
  if (auto* problem = std::get_if<ReportProblem>(&plain)) return std::move(*problem);
  ReportReading reading = ParseReport(std::get<std::string>(plain));
  WipeString(std::get<std::string>(plain));
  return reading;
}

Tournament TournamentOf(const ReportFields& fields) {
  Tournament tournament(fields.Persons);
  PairPositions pair;
  for (const char digit : fields.Choices) {
    const int left = pair.Left - 1;
    const int right = pair.Right - 1;
    if (digit == '1') {
      tournament.SetWinner(left, right);
    } else {
      tournament.SetWinner(right, left);
    }
    pair = NextPair(pair, fields.Persons);
  }
  return tournament;
}

std::vector<int> WinsOf(const ReportFields& fields) {
  const int n = fields.Persons;
  if (n < static_cast<int>(MinRosterNames) || n > static_cast<int>(MaxRosterNames) ||
      fields.Choices.size() != static_cast<std::size_t>(PairCountFor(static_cast<std::size_t>(n)))) {
    throw std::invalid_argument("the report's choices do not fit its roster");
  }
  // In each run a "1" is a win of the left person, a "0" of the right person, who is the next
  // one for each pair of the run.
  std::vector<int> wins(static_cast<std::size_t>(n), 0);
  const char* digits = fields.Choices.data();
  for (const PairRun& run : PairRunsOf(n)) {
    int leftWins = 0;
    int* right = wins.data() + run.Right;
    for (std::size_t j = 0; j < run.Length; ++j) {
      const int left = digits[run.First + j] == '1' ? 1 : 0;
      leftWins += left;
      right[j] += 1 - left;
    }
    wins[run.Left] += leftWins;
  }
  return wins;
}

ChoiceSums::ChoiceSums(int persons) : persons_(persons) {
  if (persons < 2) throw std::invalid_argument("choices are summed over two persons or more");
  left_.assign(static_cast<std::size_t>(PairCountFor(static_cast<std::size_t>(persons))), 0);
}

int ChoiceSums::Experts() const { return experts_; }

void ChoiceSums::Add(const ReportFields& fields) {
  if (fields.Persons != persons_ || fields.Choices.size() != left_.size()) {
    throw std::invalid_argument("the report is over another number of persons");
  }
  for (std::size_t k = 0; k < left_.size(); ++k) left_[k] += fields.Choices[k] == '1' ? 1 : 0;
  ++experts_;
}

void ChoiceSums::Merge(const ChoiceSums& other) {
  if (other.persons_ != persons_) throw std::invalid_argument("the sums are over another number of persons");
  for (std::size_t k = 0; k < left_.size(); ++k) left_[k] += other.left_[k];
  experts_ += other.experts_;
}

void ChoiceSums::Remove(const ChoiceSums& other) {
  if (other.persons_ != persons_ || other.experts_ > experts_) {
    throw std::invalid_argument("the sums removed are not part of these");
  }
  for (std::size_t k = 0; k < left_.size(); ++k) left_[k] -= other.left_[k];
  experts_ -= other.experts_;
}

std::vector<std::vector<int>> ChoiceSums::Preferences() const {
  const auto n = static_cast<std::size_t>(persons_);
  std::vector<std::vector<int>> a(n, std::vector<int>(n, 0));
  PairPositions pair;
  for (const int left : left_) {
    const auto i = static_cast<std::size_t>(pair.Left - 1), j = static_cast<std::size_t>(pair.Right - 1);
    a[i][j] = left;
    a[j][i] = experts_ - left;
    pair = NextPair(pair, persons_);
  }
  return a;
}

}  // namespace zorq::analysis
