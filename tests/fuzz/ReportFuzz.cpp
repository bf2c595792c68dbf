// The analyst's report reader over any plain report, and over the same report as a stored file
// of letters. Beyond the sanitizers: an accepted report must join back, line by line as the
// program writes it, into exactly the bytes read; a problem must point inside the text; the
// stored form must read as the plain one; and the choices must make a whole tournament.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "ReportReader.h"
#include "ReportTimes.h"
#include "RosterFile.h"
#include "Statistics.h"
#include "UnitPC1.h"

namespace {

using zorq::analysis::ReportFields;
using zorq::analysis::ReportProblem;
using zorq::analysis::ReportReading;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "report_fuzz: %s\n", what);
  std::abort();
}

// The report as the program writes it: every field on its line ending with CR LF, the digits
// last with nothing after them.
std::string Joined(const ReportFields& f) {
  std::string text;
  for (const std::string* line : {&f.Date, &f.ExpertCode, &f.ExpertName, &f.Start.Label, &f.Start.Time,
                                  &f.Finish.Label, &f.Finish.Time, &f.Elapsed.Label, &f.Elapsed.Time}) {
    text += *line + "\r\n";
  }
  text += std::to_string(f.Persons) + "\r\n" + std::to_string(f.Pairs) + "\r\n";
  for (const std::string& name : *f.Names) text += name + "\r\n";
  return text + f.Choices;
}

bool Same(const ReportReading& a, const ReportReading& b) {
  if (a.index() != b.index()) return false;
  if (const auto* p = std::get_if<ReportProblem>(&a)) {
    const auto& q = std::get<ReportProblem>(b);
    return p->What == q.What && p->Line == q.Line && p->Position == q.Position && p->Found == q.Found &&
           p->Expected == q.Expected;
  }
  return Joined(std::get<ReportFields>(a)) == Joined(std::get<ReportFields>(b));
}

void CheckAccepted(const ReportFields& fields, std::string_view plain) {
  Require(fields.Persons >= static_cast<int>(zorq::MinRosterNames) &&
              fields.Persons <= static_cast<int>(zorq::MaxRosterNames),
          "a report of too few or too many persons is accepted");
  Require(fields.Names->size() == static_cast<std::size_t>(fields.Persons), "N is not the number of names");
  Require(fields.Pairs == fields.Persons * (fields.Persons - 1) / 2, "M is not N(N-1)/2");
  Require(fields.Choices.size() == static_cast<std::size_t>(fields.Pairs), "not M choice digits");
  Require(fields.Choices.find_first_not_of("01") == std::string::npos, "a choice other than 0 or 1");
  Require(Joined(fields) == plain, "the fields do not join back into the report read");

  // Every pair decided once, the left person (the smaller position) as often as the digits say.
  const zorq::analysis::Tournament tournament = zorq::analysis::TournamentOf(fields);
  std::size_t leftWins = 0;
  for (int i = 0; i < fields.Persons; ++i) {
    for (int j = i + 1; j < fields.Persons; ++j) {
      Require(tournament.Beats(i, j) != tournament.Beats(j, i), "a pair undecided or decided both ways");
      leftWins += tournament.Beats(i, j) ? 1 : 0;
    }
  }
  Require(leftWins == static_cast<std::size_t>(std::count(fields.Choices.begin(), fields.Choices.end(), '1')),
          "the tournament's left wins are not the 1 digits");

  const zorq::analysis::ExpertStatistics statistics = zorq::analysis::AnalyseExpert(tournament);
  int wins = 0;
  for (const int w : statistics.Wins) wins += w;
  Require(wins == fields.Pairs, "the wins do not add up to M");
  Require(statistics.CircularTriads >= 0 && statistics.CircularTriads <= statistics.MaxCircularTriads,
          "circular triads outside 0 to their maximum");
  Require(statistics.Consistency >= 0 && statistics.Consistency <= 1, "consistency outside 0 to 1");
  Require(statistics.PValue >= 0 && statistics.PValue <= 1, "a probability outside 0 to 1");

  if (const auto seconds = zorq::analysis::MomentsOf(fields).Elapsed) Require(*seconds >= 0, "a negative elapsed time");
}

void CheckProblem(const ReportProblem& problem, std::string_view plain) {
  Require(problem.Found.size() <= zorq::analysis::FoundLimit, "a problem quotes more than its limit");
  Require(plain.find(problem.Found) != std::string_view::npos, "a problem quotes bytes the report lacks");
  std::size_t lines = 1;
  for (const char c : plain) lines += c == '\n' ? 1 : 0;
  Require(problem.Line >= 1 && static_cast<std::size_t>(problem.Line) <= lines + 1,
          "a problem's line is outside the report");
  Require(problem.Position <= plain.size(), "a problem's position is outside the report");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view plain(reinterpret_cast<const char*>(data), size);
  const ReportReading reading = zorq::analysis::ParseReport(plain);
  if (const auto* fields = std::get_if<ReportFields>(&reading)) {
    CheckAccepted(*fields, plain);
  } else {
    CheckProblem(std::get<ReportProblem>(reading), plain);
  }

  // Stored as the program stores it (letters and CR LF), or copied by hand with or without a
  // line end: read back, the same report.
  static constexpr std::string_view Key = "fuzz-report-key!";
  std::string stored = zorq::UnitPC1().Crypt(Key, plain);
  static constexpr std::string_view Ends[] = {"\r\n", "\n", ""};
  stored += Ends[size % 3];
  Require(Same(zorq::analysis::ReadStoredReport(stored, Key), reading), "the stored report reads otherwise");

  return 0;
}
