#pragma once
// The report for the people who decide: one self-contained HTML5 page in Russian (styles inline,
// pictures as inline SVG, a few lines of script for sorting that the page does without), taking
// each expert as it is read and keeping only what the page shows of it: the fields, the figures
// and the wins, never the choices.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Summary.h"

namespace zorq::results {

// What the page says besides the summary.
struct ReportFacts {
  std::size_t Files = 0;              // the result files found
  std::vector<std::string> Problems;  // one line per path not read or left out (UTF-8, naming it)
  std::string MadeAt;                 // when the page was made, as shown
  std::string Version;
};

class HtmlReport final : public ExpertOutputs {
 public:
  explicit HtmlReport(const CodePage& codePage);

  std::vector<std::string> Make(const ExpertResult& expert) const override;
  void Take(std::size_t file, const ExpertResult* expert, std::vector<std::string>& parts) override;

  // The page, every file read.
  std::string Page(const Summary& summary, const ReportFacts& facts) const;

  // What the page keeps of an expert (UTF-8).
  struct Kept {
    std::string File, Code, Name, Date, Start, Finish, Elapsed;
    std::optional<analysis::CalendarDate> DateRead;  // the date as read, where its form is known
    std::optional<double> SecondsPerPair;
    analysis::ExpertStatistics Statistics;
    analysis::SideStatistics Sides;
    std::string DroppedBy;  // the option that left the expert out of the joint analysis, if one did
    analysis::SharedNames Names;
  };

 private:
  const CodePage& codePage_;
  std::vector<Kept> experts_;
};

// The persons' roster positions in the joint order: by scale, highest first (ties by position).
std::vector<std::size_t> JointOrder(const analysis::JointStatistics& statistics);

// The report's default name for the time `when` (local time): ZORQ-отчёт-YYYYMMDD-HHMMSS.html.
std::string DefaultReportName(const std::tm& when);

}  // namespace zorq::results
