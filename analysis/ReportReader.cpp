#include "ReportReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "AssessmentRecord.h"
#include "RosterFile.h"
#include "Statistics.h"
#include "Texts.h"
#include "UnitPC1.h"

namespace zorq::analysis {

namespace {

using Kind = ReportProblem::Kind;

ReportProblem Problem(Kind what, int line, std::string_view found = {}, std::string expected = {},
                      std::size_t position = 0) {
  return ReportProblem{what, line, position, std::string(found.substr(0, FoundLimit)), std::move(expected)};
}

// The first CR or LF at or after `from`, or npos. (find_first_of searches the set once per
// character, which is slow over the 32,385 digits of a full roster.)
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

  // Passes over `count` lines known to take the next `bytes` bytes.
  void Skip(int count, std::size_t bytes) {
    number_ += count;
    at_ += bytes;
  }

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

// True when every byte is "0" or "1": a byte is one of them exactly when, its lowest bit
// cleared, it is "0". One pass without an early exit, eight bytes to a word (no carry crosses
// from one byte to the next), which the compiler can widen further: left to itself it kept the
// loop a byte at a time once the function was inlined, a twentieth of the deciphering's time.
// Not inlined: inside the parser the compiler kept the running "or" in memory, a store and a
// load waiting on each other for every word.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool AllChoiceDigits(std::string_view digits) {
  constexpr std::uint64_t Low = 0xFEFEFEFEFEFEFEFEull, Zeros = 0x3030303030303030ull;
  std::uint64_t other = 0;
  std::size_t k = 0;
  for (; k + 8 <= digits.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, digits.data() + k, sizeof word);
    other |= (word & Low) ^ Zeros;
  }
  for (; k < digits.size(); ++k) other |= (static_cast<unsigned char>(digits[k]) & 0xFEu) ^ 0x30u;
  return other == 0;
}

// The pair order over n persons in runs: pairs one after the other with the same left person
// and right persons one after the other (the core's order makes one run of each left person).
// Walked with the core's NextPair once per roster size and kept, so that adding up the choices
// can take a run of digits at a time and the order stays the core's.
struct PairRun {
  std::size_t First = 0;  // pair index of the run's first pair
  std::size_t Length = 0;
  std::size_t Left = 0;   // 0-based roster positions of the run's first pair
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

const std::vector<PairRun>& PairRunsFor(int n) {
  static std::array<std::once_flag, MaxRosterNames + 1> once;
  static std::array<std::vector<PairRun>, MaxRosterNames + 1> runs;
  std::call_once(once[static_cast<std::size_t>(n)], [n] { runs[static_cast<std::size_t>(n)] = WalkPairRuns(n); });
  return runs[static_cast<std::size_t>(n)];
}

// Byte counters (which take four times as many digits to an instruction as ints; adding up an
// expert's wins in ints cost a fortieth of the summary's processor time): counts[k] += 1 for
// each digit k that is "1". The pointers never overlap; saying so lets the compiler take many
// digits at once.
void AddOnes(std::uint8_t* __restrict counts, const char* __restrict digits, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) counts[k] += digits[k] == '1' ? 1 : 0;
}

// A run's digits eight to a word. The choice digits are "0" (0x30) and "1" (0x31) only, so the
// lowest bit of each byte is the choice itself; a word of the flags adds into eight byte
// counters at once, none of which reaches 256, so that no carry crosses into the next.
constexpr std::uint64_t LowBits = 0x0101010101010101u;

// The digits of a run, `length` of them, from `first` to before `end` (the end of all the digits):
// adds 1 to counts[k] for each digit k that is "0" (its right person chosen) and returns how many
// are "1" (its left person chosen). `counts` has room for 7 bytes beyond the run, which gain 0.
int AddRun(std::uint8_t* counts, const char* first, std::size_t length, const char* end) {
  std::uint64_t ones = 0;  // per byte: at most one for each of a run's 32 words
  std::size_t k = 0;
  auto add = [&](std::uint64_t digits, std::uint64_t mask) {
    std::uint64_t right;
    std::memcpy(&right, counts + k, sizeof right);
    right += ~digits & LowBits & mask;
    std::memcpy(counts + k, &right, sizeof right);
    ones += digits & LowBits & mask;
  };
  for (; k + 8 <= length; k += 8) {
    std::uint64_t digits;
    std::memcpy(&digits, first + k, sizeof digits);
    add(digits, ~std::uint64_t{0});
  }
  if (const std::size_t rest = length - k; rest > 0) {
    // The last few digits, and after them whatever follows up to a word, or zeros at the end.
    std::uint64_t digits = 0;
    std::memcpy(&digits, first + k, end - (first + k) >= 8 ? 8 : rest);
    // The run's bytes are the word's low bytes on a little-endian machine, its high ones on another.
    const std::uint64_t all = ~std::uint64_t{0};
    add(digits, std::endian::native == std::endian::little ? all >> (64 - 8 * rest) : all << (64 - 8 * rest));
  }
  // The bytes' sum in the top byte: each partial sum is at most 254, so nothing carries.
  return static_cast<int>((ones * LowBits) >> 56);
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

// ParseReport; when `buffer` holds `plain`, the choice digits are taken from it, moved to its
// start, instead of copied into a new string: a report's digits are most of it.
ReportReading Parse(std::string_view plain, std::string* buffer, RosterBook* book) {
  Lines lines(plain);
  ReportFields fields;
  // Takes the next line into `into`, or leaves the problem in `problem`.
  std::optional<ReportProblem> problem;
  auto take = [&](std::string& into) {
    auto line = lines.Next();
    if (auto* stop = std::get_if<ReportProblem>(&line)) {
      problem = std::move(*stop);
      return false;
    }
    into = std::get<std::string_view>(line);
    return true;
  };
  auto label = [&](ReportTime& time, std::string_view expected) {
    if (!take(time.Label)) return false;
    if (time.Label != expected) {
      problem = Problem(Kind::WrongLabel, lines.Number(), time.Label, std::string(expected));
      return false;
    }
    return take(time.Time);
  };

  if (!take(fields.Date) || !take(fields.ExpertCode) || !take(fields.ExpertName) ||
      !label(fields.Start, texts::StartTimeLabel) || !label(fields.Finish, texts::FinishTimeLabel) ||
      !label(fields.Elapsed, texts::ElapsedTimeLabel)) {
    return *problem;
  }

  std::string number;
  if (!take(number)) return *problem;
  const std::optional<int> persons = Decimal(number);
  if (!persons || *persons < static_cast<int>(MinRosterNames) || *persons > static_cast<int>(MaxRosterNames)) {
    return Problem(Kind::BadPersonCount, lines.Number(), number);
  }
  fields.Persons = *persons;

  if (!take(number)) return *problem;
  const int pairs = PairCountFor(static_cast<std::size_t>(fields.Persons));
  if (Decimal(number) != pairs) return Problem(Kind::BadPairCount, lines.Number(), number, std::to_string(pairs));
  fields.Pairs = pairs;

  const auto names = static_cast<std::size_t>(fields.Persons);
  const std::string_view nameLines = lines.Rest();
  std::vector<std::string> roster;  // a roster not met before
  if (const auto known = book != nullptr ? book->Begins(nameLines, names) : std::nullopt) {
    // Lines the same, byte for byte, as a roster's that were checked before.
    lines.Skip(fields.Persons, known->Bytes);
    fields.Names = book->NamesOf(known->Roster);
  } else {
    roster.resize(names);
    for (std::string& name : roster) {
      if (!take(name)) return *problem;
    }
  }

  const std::string_view digits = plain.substr(plain.size() - lines.Rest().size());
  if (digits.size() != static_cast<std::size_t>(pairs) || !AllChoiceDigits(digits)) {
    return ChoicesProblem(digits, static_cast<std::size_t>(pairs), lines.Number() + 1, fields.Persons);
  }
  if (!fields.Names) {
    // The book keeps the rosters of the reports read, not of those refused.
    fields.Names = book != nullptr
                       ? book->NamesOf(book->Add(nameLines.substr(0, nameLines.size() - digits.size()), std::move(roster)))
                       : std::make_shared<const std::vector<std::string>>(std::move(roster));
  }
  if (buffer != nullptr) {
    buffer->erase(0, buffer->size() - digits.size());
    fields.Choices = std::move(*buffer);
  } else {
    fields.Choices = digits;
  }
  return fields;
}

}  // namespace

ReportReading ParseReport(std::string_view plain, RosterBook* book) { return Parse(plain, nullptr, book); }

std::variant<std::string, ReportProblem> DecipherStored(std::string_view content, std::string_view key) {
  std::string_view letters = content;
  // An editor that saved the letters again (Notepad) put a byte-order mark before them.
  if (letters.starts_with("\xEF\xBB\xBF")) letters.remove_prefix(3);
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

ReportReading ReadStoredReport(std::string_view content, std::string_view key, RosterBook* book) {
  auto plain = DecipherStored(content, key);
  if (auto* problem = std::get_if<ReportProblem>(&plain)) return std::move(*problem);
  std::string& text = std::get<std::string>(plain);
  return Parse(text, &text, book);
}

std::size_t RosterBook::Size() const { return rosters_.size(); }

const SharedNames& RosterBook::NamesOf(std::size_t roster) const { return rosters_.at(roster).Names; }

std::optional<std::size_t> RosterBook::NumberOf(const SharedNames& names) const {
  for (std::size_t k = 0; k < rosters_.size(); ++k) {
    if (rosters_[k].Names == names) return k;
  }
  return std::nullopt;
}

std::optional<RosterBook::Opening> RosterBook::Begins(std::string_view text, std::size_t persons) {
  // The last report's roster first, then the others.
  for (std::size_t k = 0; k < rosters_.size(); ++k) {
    const std::size_t roster = k == 0 ? last_ : (k <= last_ ? k - 1 : k);
    const Roster& candidate = rosters_[roster];
    if (candidate.Names->size() == persons && text.starts_with(candidate.Lines)) {
      last_ = roster;
      return Opening{roster, candidate.Lines.size()};
    }
  }
  return std::nullopt;
}

std::size_t RosterBook::Add(std::string_view lines, std::vector<std::string> names) {
  rosters_.push_back({std::string(lines), std::make_shared<const std::vector<std::string>>(std::move(names))});
  last_ = rosters_.size() - 1;
  return last_;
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
  // In each run the left person wins the ones and the right persons, one after the other, the
  // rest. A run is at most 254 pairs long, and a person wins at most 254 pairs as the right person.
  std::vector<int> wins(static_cast<std::size_t>(n), 0);
  std::array<std::uint8_t, MaxRosterNames + 8> asRight{};
  const char* digits = fields.Choices.data();
  const char* end = digits + fields.Choices.size();
  for (const PairRun& run : PairRunsFor(n)) {
    wins[run.Left] += AddRun(asRight.data() + run.Right, digits + run.First, run.Length, end);
  }
  for (std::size_t k = 0; k < wins.size(); ++k) wins[k] += asRight[k];
  return wins;
}

ChoiceSums::ChoiceSums(int persons) : persons_(persons) {
  if (persons < 2) throw std::invalid_argument("choices are summed over two persons or more");
  recent_.assign(static_cast<std::size_t>(PairCountFor(static_cast<std::size_t>(persons))), 0);
}

int ChoiceSums::Experts() const { return experts_; }

void ChoiceSums::Add(const ReportFields& fields) {
  const std::size_t pairs = recent_.size();
  if (fields.Persons != persons_ || fields.Choices.size() != pairs) {
    throw std::invalid_argument("the report is over another number of persons");
  }
  if (recentExperts_ == std::numeric_limits<std::uint8_t>::max()) {
    if (earlier_.empty()) earlier_.assign(pairs, 0);
    for (std::size_t k = 0; k < pairs; ++k) earlier_[k] += recent_[k];
    std::fill(recent_.begin(), recent_.end(), std::uint8_t{0});
    recentExperts_ = 0;
  }
  // Into a counter per pair: no pair positions needed until the end.
  AddOnes(recent_.data(), fields.Choices.data(), pairs);
  ++recentExperts_;
  ++experts_;
}

void ChoiceSums::Merge(const ChoiceSums& other) {
  if (other.persons_ != persons_) throw std::invalid_argument("the sums are over another number of persons");
  const std::size_t pairs = recent_.size();
  if (earlier_.empty()) earlier_.assign(pairs, 0);
  // One pass that reads each of the other's counts before it writes (the other may be these
  // sums), in loops the compiler can widen.
  int* into = earlier_.data();
  const std::uint8_t* recent = other.recent_.data();
  if (other.earlier_.empty()) {
    for (std::size_t k = 0; k < pairs; ++k) into[k] += recent[k];
  } else {
    const int* earlier = other.earlier_.data();
    for (std::size_t k = 0; k < pairs; ++k) into[k] += earlier[k] + recent[k];
  }
  experts_ += other.experts_;
}

std::vector<std::vector<int>> ChoiceSums::Preferences() const {
  const auto n = static_cast<std::size_t>(persons_);
  std::vector<std::vector<int>> a(n, std::vector<int>(n, 0));
  const int* earlier = earlier_.empty() ? nullptr : earlier_.data();
  // A run at a time, as the wins are counted: the left person's row, and its column below.
  for (const PairRun& run : PairRunsFor(persons_)) {
    int* const row = a[run.Left].data() + run.Right;
    for (std::size_t j = 0; j < run.Length; ++j) {
      const std::size_t k = run.First + j;
      const int left = (earlier != nullptr ? earlier[k] : 0) + recent_[k];
      row[j] = left;
      a[run.Right + j][run.Left] = experts_ - left;
    }
  }
  return a;
}

std::optional<std::int64_t> ElapsedSeconds(const ReportFields& fields) {
  // The long time format writes hours, minutes and seconds in that order in every locale the
  // workstations use; separators and any day-part letters differ and are skipped.
  std::array<std::int64_t, 3> parts{};
  std::size_t found = 0;
  const std::string_view text = fields.Elapsed.Time;
  for (std::size_t k = 0; k < text.size();) {
    if (text[k] < '0' || text[k] > '9') {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (found == parts.size() || end - k > 12) return std::nullopt;
    std::from_chars(text.data() + k, text.data() + end, parts[found++]);
    k = end;
  }
  if (found != parts.size() || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace zorq::analysis
