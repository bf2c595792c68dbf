#pragma once
// The figures of zorq-results: every stored result read (deciphered, checked, analysed) in
// parallel over the cores, each expert handed on in file order as soon as the files before it
// are done, and the joint analysis of the experts who share a roster from their summed choices.
// Nothing of an expert is kept once it is handed on, so that memory does not grow with the files.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CodePage.h"
#include "ReportReader.h"
#include "ReportTimes.h"
#include "ResultFiles.h"
#include "Statistics.h"

namespace zorq::results {

struct ExpertResult {
  std::filesystem::path File;
  // Without the choice digits, which the wins and the joint sums hold. The names are one copy
  // for every expert over the same roster.
  analysis::ReportFields Fields;
  // The times of the report read, whatever form the workstation wrote them in.
  analysis::ReportMoments Moments;
  analysis::ExpertStatistics Statistics;
  analysis::SideStatistics Sides;  // how often the left person was chosen
  std::optional<double> SecondsPerPair;
  std::string_view DroppedBy;      // the option that left the expert out of the joint analysis
};

// Experts left out of the joint analysis by the analyst.
struct Leaving {
  bool Random = false;             // --drop-random: those told from a random chooser as one
  std::vector<std::string> Codes;  // --drop CODE: those with these codes (UTF-8)
};
inline constexpr std::string_view DropRandomOption = "--drop-random";
inline constexpr std::string_view DropOption = "--drop";

// An expert of the joint roster whom an option left out.
struct DroppedExpert {
  std::filesystem::path File;
  std::string Code;  // Windows-1251
  std::string_view By;
};

struct JointResult {
  std::vector<std::string> Names;  // the shared roster, Windows-1251
  analysis::JointStatistics Statistics;
};

// A result that was read but is not taken as an expert of its own.
struct LeftOutResult {
  enum class Why {
    Copy,      // its report is the same as that of an earlier file: one expert, counted once
    Conflict,  // the same expert and start as another file, with other choices: neither counts
  };
  Why What = Why::Copy;
  std::filesystem::path File;
  std::filesystem::path Other;  // the earlier file it copies, or the file it conflicts with
  // The expert's code and name and the date and time of the start, Windows-1251.
  std::string Code, Name, Date, Start;
};

struct Summary {
  std::size_t Read = 0;              // the files that read
  std::optional<JointResult> Joint;  // for two or more experts over one roster
  Leaving Left;                      // the options that left experts out
  std::vector<DroppedExpert> Dropped;  // of the joint roster, in file order
  std::size_t OneSided = 0;          // experts in the joint analysis who chose nearly always one side
  std::vector<std::string> Errors;   // one line per file that failed, UTF-8, naming it
  // One line per file that was read but left out of the joint analysis (another roster, a copy,
  // a conflict), UTF-8, naming it and why.
  std::vector<std::string> Notes;
  std::vector<LeftOutResult> LeftOut;  // the copies and conflicts, in the order they were met
};

// What becomes of each expert as the files are read.
class ExpertOutputs {
 public:
  virtual ~ExpertOutputs() = default;
  // On a reading thread, several at once and in any order: the expert's parts of the outputs.
  virtual std::vector<std::string> Make(const ExpertResult& expert) const = 0;
  // In file order, one file at a time: file `file`'s expert (nullptr when the file failed) and
  // the parts Make gave it.
  virtual void Take(std::size_t file, const ExpertResult* expert, std::vector<std::string>& parts) = 0;
};

// Reads `files` with `key`; every file is processed whatever the others do. Without `outputs`
// the experts count only towards the summary.
Summary Summarise(const std::vector<std::filesystem::path>& files, std::string_view key, const Leaving& leaving,
                  const CodePage& codePage, ExpertOutputs* outputs = nullptr);

}  // namespace zorq::results
