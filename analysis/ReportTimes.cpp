#include "ReportTimes.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "ReportReader.h"

namespace zorq::analysis {

namespace {

// A run of the text: figures, a word (letters, lower-cased) or one other byte.
struct Token {
  enum class Kind { Number, Word, Mark } What = Kind::Mark;
  std::string Text;
  int Value = 0;  // of a number
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// ASCII and Windows-1251 letters (А..я, Ё, ё).
bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

char Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + ('a' - 'A'));
  if (c >= 0xC0 && c <= 0xDF) return static_cast<char>(c + 0x20);
  if (c == 0xA8) return static_cast<char>(0xB8);
  return static_cast<char>(c);
}

// The text's tokens; spaces (and the no-break space) only part them. Nothing for a number of more
// than nine figures.
std::optional<std::vector<Token>> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  for (std::size_t k = 0; k < text.size();) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == ' ' || c == 0xA0) {
      ++k;
      continue;
    }
    Token token;
    std::size_t end = k + 1;
    if (IsDigit(c)) {
      while (end < text.size() && IsDigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end - k > 9) return std::nullopt;
      token.What = Token::Kind::Number;
      std::from_chars(text.data() + k, text.data() + end, token.Value);
      token.Text = text.substr(k, end - k);
    } else if (IsLetter(c)) {
      while (end < text.size() && IsLetter(static_cast<unsigned char>(text[end]))) ++end;
      token.What = Token::Kind::Word;
      for (std::size_t j = k; j < end; ++j) token.Text += Lower(static_cast<unsigned char>(text[j]));
    } else {
      token.Text = text.substr(k, 1);
    }
    tokens.push_back(std::move(token));
    k = end;
  }
  return tokens;
}

enum class DayPart { None, Morning, Afternoon, Unknown };

// The day-part words with their dots left out: "AM", "a.m.", "a. m.", Russian "ДП" / "ПП".
DayPart DayPartOf(std::string_view word) {
  if (word.empty()) return DayPart::None;
  if (word == "am" || word == "a" || word == "\xE4\xEF") return DayPart::Morning;    // дп
  if (word == "pm" || word == "p" || word == "\xEF\xEF") return DayPart::Afternoon;  // пп
  return DayPart::Unknown;
}

// The month that a month's word names (its first three letters, English or Russian).
int MonthOfWord(std::string_view word) {
  static constexpr std::array<std::string_view, 12> English = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  // янв фев мар апр май июн июл авг сен окт ноя дек, in Windows-1251.
  static constexpr std::array<std::string_view, 12> Russian = {
      "\xFF\xED\xE2", "\xF4\xE5\xE2", "\xEC\xE0\xF0", "\xE0\xEF\xF0", "\xEC\xE0", "\xE8\xFE\xED",
      "\xE8\xFE\xEB", "\xE0\xE2\xE3", "\xF1\xE5\xED", "\xEE\xEA\xF2", "\xED\xEE\xFF", "\xE4\xE5\xEA"};
  if (word.size() < 3) return 0;
  for (std::size_t m = 0; m < 12; ++m) {
    if (word.starts_with(English[m])) return static_cast<int>(m) + 1;
  }
  // май and мая share "ма" with март, which its third letter tells apart.
  for (std::size_t m = 0; m < 12; ++m) {
    if (m == 4) {
      if (word == "\xEC\xE0\xE9" || word == "\xEC\xE0\xFF") return 5;  // май, мая
    } else if (word.starts_with(Russian[m])) {
      return static_cast<int>(m) + 1;
    }
  }
  return 0;
}

int DaysIn(int year, int month) {
  static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : Days[static_cast<std::size_t>(month - 1)];
}

// A year of four figures, or of two of this century.
std::optional<int> YearOf(const Token& token) {
  if (token.Text.size() == 4) return token.Value;
  if (token.Text.size() == 2) return 2000 + token.Value;
  return std::nullopt;
}

std::optional<CalendarDate> Checked(std::optional<int> year, int month, int day) {
  if (!year || month < 1 || month > 12 || day < 1 || day > DaysIn(*year, month)) return std::nullopt;
  return CalendarDate{*year, month, day};
}

// Days from 1970-01-01 to the date, and back (the civil calendar's algorithms).
std::int64_t DaysFromCivil(const CalendarDate& date) {
  const std::int64_t y = date.Year - (date.Month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (date.Month + (date.Month > 2 ? -3 : 9)) + 2) / 5 + date.Day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

std::string Formatted(const char* format, int a, int b, int c) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string DateTimeText(const CalendarDate& date, std::int64_t seconds) {
  const int s = static_cast<int>(seconds);
  return Formatted("%04d-%02d-%02d", date.Year, date.Month, date.Day) +
         Formatted("T%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

}  // namespace

std::optional<ClockTime> ReadClockTime(std::string_view text, bool anyHours) {
  const auto tokens = Tokens(text);
  if (!tokens) return std::nullopt;
  std::vector<int> parts;
  std::string word;
  bool lastWasNumber = false;
  for (const Token& token : *tokens) {
    switch (token.What) {
      case Token::Kind::Number:
        if (lastWasNumber) return std::nullopt;
        parts.push_back(token.Value);
        lastWasNumber = true;
        break;
      case Token::Kind::Word:
        word += token.Text;
        lastWasNumber = false;
        break;
      case Token::Kind::Mark:
        // ":" and "." part hours, minutes and seconds; a dot also ends "a.m.".
        if (token.Text != ":" && token.Text != ".") return std::nullopt;
        lastWasNumber = false;
        break;
    }
  }
  const DayPart part = DayPartOf(word);
  if (parts.size() != 3 || part == DayPart::Unknown || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  int hours = parts[0];
  if (part == DayPart::None) {
    if (hours > 23 && !anyHours) return std::nullopt;
  } else {
    if (hours < 1 || hours > 12) return std::nullopt;
    hours = hours % 12 + (part == DayPart::Afternoon ? 12 : 0);
  }
  return ClockTime{static_cast<std::int64_t>(hours) * 3600 + parts[1] * 60 + parts[2], part != DayPart::None};
}

std::optional<CalendarDate> ReadDate(std::string_view text, bool monthFirst) {
  const auto tokens = Tokens(text);
  if (!tokens) return std::nullopt;
  std::vector<const Token*> numbers;
  std::string firstMark;  // the mark between the first two numbers
  int month = 0;
  for (std::size_t k = 0; k < tokens->size(); ++k) {
    const Token& token = (*tokens)[k];
    if (token.What == Token::Kind::Number) {
      numbers.push_back(&token);
    } else if (token.What == Token::Kind::Word) {
      // "г" (год) after the year in a Russian long form; otherwise a month's name.
      if (token.Text == "\xE3") continue;
      if (month != 0 || (month = MonthOfWord(token.Text)) == 0) return std::nullopt;
    } else if (token.Text == "." || token.Text == "/" || token.Text == "-" || token.Text == ",") {
      if (numbers.size() == 1 && month == 0 && firstMark.empty()) firstMark = token.Text;
    } else {
      return std::nullopt;
    }
  }
  if (month != 0) {
    // "4 Jan 2027", "04-Jan-27", "Jan 4, 2027": the year is the figure of four, or the last.
    if (numbers.size() != 2) return std::nullopt;
    const bool yearFirst = numbers[0]->Text.size() == 4;
    const Token& year = *numbers[yearFirst ? 0 : 1];
    const Token& day = *numbers[yearFirst ? 1 : 0];
    if (day.Text.size() > 2) return std::nullopt;
    return Checked(YearOf(year), month, day.Value);
  }
  if (numbers.size() != 3 || firstMark.empty() || firstMark == ",") return std::nullopt;
  const Token &a = *numbers[0], &b = *numbers[1], &c = *numbers[2];
  if (a.Text.size() == 4) return Checked(a.Value, b.Value, c.Value);
  if (a.Text.size() > 2 || b.Text.size() > 2) return std::nullopt;
  if (firstMark == "/") {
    const bool dayFirst = a.Value > 12 || (b.Value <= 12 && !monthFirst);
    return dayFirst ? Checked(YearOf(c), b.Value, a.Value) : Checked(YearOf(c), a.Value, b.Value);
  }
  return Checked(YearOf(c), b.Value, a.Value);
}

ReportMoments MomentsOf(const ReportFields& fields) {
  ReportMoments moments;
  const auto start = ReadClockTime(fields.Start.Time);
  const auto finish = ReadClockTime(fields.Finish.Time);
  const auto elapsed = ReadClockTime(fields.Elapsed.Time, true);
  const bool twelveHour = (start && start->TwelveHour) || (finish && finish->TwelveHour) ||
                          (elapsed && elapsed->TwelveHour);
  moments.Date = ReadDate(fields.Date, twelveHour);
  if (start) moments.Start = start->Seconds;
  if (finish) moments.Finish = finish->Seconds;
  if (elapsed) moments.Elapsed = elapsed->Seconds;
  return moments;
}

std::string IsoDate(const ReportMoments& moments) {
  return moments.Date ? Formatted("%04d-%02d-%02d", moments.Date->Year, moments.Date->Month, moments.Date->Day)
                      : std::string();
}

std::string IsoStart(const ReportMoments& moments) {
  return moments.Date && moments.Start ? DateTimeText(*moments.Date, *moments.Start) : std::string();
}

std::string IsoFinish(const ReportMoments& moments) {
  if (!moments.Date || !moments.Finish) return {};
  // The days the assessment reached past midnight: the finish before the start on the clock is
  // the next day's; an elapsed time of a day or more (written past 23 hours) adds its days.
  std::int64_t days = moments.Start && *moments.Finish < *moments.Start ? 1 : 0;
  if (moments.Start && moments.Elapsed) days = (*moments.Start + *moments.Elapsed) / 86400;
  return DateTimeText(CivilFromDays(DaysFromCivil(*moments.Date) + days), *moments.Finish);
}

std::string IsoElapsed(const ReportMoments& moments) {
  if (!moments.Elapsed) return {};
  const std::int64_t s = *moments.Elapsed;
  return "PT" + std::to_string(s / 3600) + "H" + std::to_string(s / 60 % 60) + "M" + std::to_string(s % 60) + "S";
}

}  // namespace zorq::analysis
