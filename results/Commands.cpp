#include "Commands.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>


#include "AnalystDesktop.h"
#include "AssessmentRecord.h"
#include "Chart.h"
#include "HtmlReport.h"
#include "Journal.h"
#include "KeyFile.h"
#include "Output.h"
#include "ProgramConsole.h"
#include "QtCodePage.h"
#include "QtNotices.h"
#include "ResultsTexts.h"
#include "Summary.h"
#include "SystemReason.h"
#include "UnitPC1.h"
#include "Wipe.h"
#include "Window.h"

namespace zorq::results {

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string Command;
  std::vector<std::string> Paths;
  bool Help = false;
  bool Version = false;
  Leaving Drop;
  std::optional<fs::path> Csv, CsvExcel, Json, Xlsx, Chart, KeyFile, Report;
  // A folder given alone: the report into it, opened in the browser.
  bool Dropped = false;
};

// The options, or the usage error.
std::variant<Options, std::string> Parse(const std::vector<std::string>& arguments) {
  Options options;
  bool onlyPaths = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
      if (options.Command.empty()) {
        options.Command = argument;
      } else {
        options.Paths.push_back(argument);
      }
      continue;
    }
    if (argument == "--") {
      onlyPaths = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name == "--help" || name == "-h") {
      options.Help = true;
      continue;
    }
    if (name == "--version") {
      options.Version = true;
      continue;
    }
    if (name == DropRandomOption) {
      options.Drop.Random = true;
      continue;
    }
    if (name == DropOption) {
      std::string code;
      if (equals != std::string::npos) {
        code = argument.substr(equals + 1);
      } else if (k + 1 < arguments.size()) {
        code = arguments[++k];
      }
      if (code.empty()) return std::string(texts::DropNeedsCode);
      options.Drop.Codes.push_back(std::move(code));
      continue;
    }
    std::optional<fs::path>* file = name == "--csv"        ? &options.Csv
                                    : name == "--csv-excel"  ? &options.CsvExcel
                                    : name == "--json"     ? &options.Json
                                    : name == "--xlsx"     ? &options.Xlsx
                                    : name == "--chart"    ? &options.Chart
                                    : name == "--key-file" ? &options.KeyFile
                                    : name == "-o"         ? &options.Report
                                                           : nullptr;
    if (file == nullptr) {
      // Whatever follows an option that looks like a key is never echoed.
      if (name.starts_with("--key") || name == "-k") return std::string(texts::KeyOnCommandLine);
      return std::string(texts::UnknownOption) + name;
    }
    if (equals != std::string::npos) {
      *file = PathOfUtf8(argument.substr(equals + 1));
    } else if (k + 1 < arguments.size()) {
      *file = PathOfUtf8(arguments[++k]);
    }
    if (!*file || (*file)->empty()) return std::string(texts::OptionNeedsFile) + name;
  }
  if (options.Help || options.Version) return options;
  if (options.Command.empty()) return std::string(texts::NoCommand);
  // A folder alone is what a file manager or a launcher passes for a folder dropped on the program.
  if (options.Paths.empty() && !options.Report && options.Command != "read" && options.Command != "summary" &&
      options.Command != "report") {
    std::error_code error;
    if (fs::is_directory(PathOfUtf8(options.Command), error)) {
      options.Paths.push_back(options.Command);
      options.Command = "report";
      options.Dropped = true;
    }
  }
  if (options.Command != "report" && options.Report) return std::string(texts::OptionOnlyForReport) + "-o";
  if (options.Command == "report") {
    if (options.Paths.empty()) return std::string(texts::ReportNeedsFiles);
    for (const auto& [option, name] : {std::pair{&options.Csv, "--csv"}, {&options.CsvExcel, "--csv-excel"},
                                       {&options.Json, "--json"}, {&options.Xlsx, "--xlsx"}, {&options.Chart, "--chart"}}) {
      if (*option) return std::string(texts::OptionOnlyForSummary) + name;
    }
    if (!options.Report) {
      const std::time_t now = std::time(nullptr);
      const fs::path name = PathOfUtf8(DefaultReportName(*std::localtime(&now)));
      options.Report = options.Dropped ? PathOfUtf8(options.Paths.front()) / name : name;
    }
  } else if (options.Command == "read") {
    for (const auto& [option, name] : {std::pair{&options.Csv, "--csv"}, {&options.CsvExcel, "--csv-excel"},
                                       {&options.Json, "--json"}, {&options.Xlsx, "--xlsx"}, {&options.Chart, "--chart"}}) {
      if (*option) return std::string(texts::OptionOnlyForSummary) + name;
    }
    if (options.Drop.Random) return std::string(texts::OptionOnlyForSummary) + std::string(DropRandomOption);
    if (!options.Drop.Codes.empty()) return std::string(texts::OptionOnlyForSummary) + std::string(DropOption);
    if (options.Paths.size() != 1) return std::string(texts::ReadTakesOneFile);
  } else if (options.Command == "summary") {
    if (options.Paths.empty()) return std::string(texts::SummaryNeedsFiles);
    if (options.Chart) {
      const std::string extension = Utf8OfPath(options.Chart->extension());
      if (extension != ".svg" && extension != ".png") return std::string(texts::ChartNeedsSvgOrPng) + Utf8OfPath(*options.Chart);
      if (extension == ".svg" && !DrawsSvg()) return std::string(texts::ChartNeedsPng) + Utf8OfPath(*options.Chart);
    }
    if (options.Xlsx && !WritesWorkbooks()) return std::string(texts::NoWorkbooks);
  } else {
    return std::string(texts::UnknownCommand) + options.Command;
  }
  return options;
}

// Why `path` cannot be written, or nothing when it can: tried by opening it for writing as it
// will be written, before anything is read, so that a summary is not made for nothing. A file
// made by the trial is removed again; one that was there is left as it is. A device or a pipe
// named as the output (/dev/stdout) is written as it stands, untried.
std::optional<std::error_code> CannotWriteReason(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) return std::make_error_code(std::errc::is_a_directory);
  const bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) return std::nullopt;
  errno = 0;
  if (!std::ofstream(path, std::ios::binary | std::ios::app)) {
    return std::error_code(errno != 0 ? errno : EACCES, std::generic_category());
  }
  if (!existed) fs::remove(path, error);
  return std::nullopt;
}

// The chart needs a QGuiApplication; it is made here, on the offscreen platform (on Windows on
// the system's own), so that the program needs no display and starts no toolkit for the other
// commands.
std::string WriteChart(const Summary& summary, const ExpertResult* firstExpert, const fs::path& file,
                       const CodePage& codePage) {
  std::vector<ChartBar> bars;
  std::string title;
  std::string axis;
  if (summary.Joint) {
    const analysis::JointStatistics& s = summary.Joint->Statistics;
    for (std::size_t k = 0; k < summary.Joint->Names.size(); ++k) {
      bars.push_back({texts::Printable(summary.Joint->Names[k], codePage), s.Scale[k], s.ScaleError[k]});
    }
    title = std::string(texts::ChartScaleTitle) + std::to_string(s.Experts);
    axis = texts::ChartScaleAxis;
  } else if (firstExpert != nullptr) {
    const ExpertResult& expert = *firstExpert;
    for (std::size_t k = 0; k < expert.Fields.Names->size(); ++k) {
      bars.push_back({texts::Printable((*expert.Fields.Names)[k], codePage), double(expert.Statistics.Wins[k]), std::nullopt});
    }
    title = std::string(texts::ChartWinsTitle) + texts::Printable(expert.Fields.ExpertCode, codePage) + ", " +
            texts::Printable(expert.Fields.ExpertName, codePage);
    axis = texts::ChartWinsAxis;
  } else {
    return std::string(texts::NoChartData);
  }
  std::unique_ptr<QGuiApplication> application;
  if (QGuiApplication::instance() == nullptr) {
#ifndef _WIN32
    // Windows draws with its own platform, which needs no display either and has the fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    program::QuietExpectedQtNotices();
    static int argc = 1;
    static char name[] = "zorq-results";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  return WriteBarChart(file, title, axis, std::move(bars));
}

// Text lines ending with CR LF, each printed in UTF-8.
void PrintLines(std::string_view text, std::ostream& out, const CodePage& codePage) {
  // Text after the last CR LF is not printed: "a\r\nb" gives only the line "a". Read therefore
  // prints the last line itself.
  for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos; text.remove_prefix(end + 2)) {
    out << codePage.Cp1251ToUtf8(text.substr(0, end)) << '\n';
  }
}

// A journal: that it is partial and how far it goes, then the report header and the digits so far.
int ReadJournalFile(const fs::path& file, std::string_view content, std::string_view key, std::ostream& out,
                    std::ostream& err, const CodePage& codePage) {
  auto reading = ReadJournal(content, key);
  if (const auto* problem = std::get_if<JournalProblem>(&reading)) {
    err << "zorq-results: " << Utf8OfPath(file) << ": " << texts::DescribeJournalProblem(*problem) << ". "
        << texts::JournalAdvice << '\n';
    return SomeFileFailed;
  }
  const JournalReading& journal = std::get<JournalReading>(reading);
  out << texts::JournalPartial << journal.Choices.size() << " из "
      << PairCountFor(static_cast<std::size_t>(journal.Plain.Persons)) << texts::JournalPartialEnd << '\n';
  if (journal.DroppedBytes != 0) {
    out << texts::JournalDroppedEnd << journal.DroppedBytes << texts::JournalDroppedEndBytes << '\n';
  }
  PrintLines(journal.ReportHeader, out, codePage);
  std::string digits;
  for (const std::uint8_t choice : journal.Choices) digits += static_cast<char>('0' + choice);
  out << digits << '\n';
  WipeString(digits);
  return AllRead;
}

int Read(const Options& options, std::string_view key, std::ostream& out, std::ostream& err, const CodePage& codePage) {
  const fs::path file = PathOfUtf8(options.Paths.front());
  const FileContent content = ReadWholeFile(file, codePage);
  if (!content.Error.empty()) {
    err << "zorq-results: " << CannotReadLine(file, content.Error) << '\n';
    return SomeFileFailed;
  }
  if (IsJournal(content.Bytes)) return ReadJournalFile(file, content.Bytes, key, out, err, codePage);
  auto plain = analysis::DecipherStored(content.Bytes, key);
  const analysis::ReportReading reading =
      std::holds_alternative<std::string>(plain) ? analysis::ParseReport(std::get<std::string>(plain))
                                                 : analysis::ReportReading(std::get<analysis::ReportProblem>(plain));
  if (const auto* problem = std::get_if<analysis::ReportProblem>(&reading)) {
    err << "zorq-results: " << ReportProblemLine(file, *problem, codePage) << '\n';
    return SomeFileFailed;
  }
  // The report checked, its lines as they stand.
  std::string& text = std::get<std::string>(plain);
  const std::size_t last = text.rfind("\r\n");
  const std::size_t tail = last == std::string::npos ? 0 : last + 2;
  PrintLines(std::string_view(text).substr(0, tail), out, codePage);
  out << codePage.Cp1251ToUtf8(std::string_view(text).substr(tail)) << '\n';
  WipeString(text);
  return AllRead;
}

int Summarise(const Options& options, std::string_view key, std::ostream& out, std::ostream& err,
              const CodePage& codePage) {
  std::vector<std::string> errors;
  const std::vector<fs::path> files = ResultFilesOf(options.Paths, errors, codePage);
  // Each expert goes into the text and the files as it is read, in file order; the joint parts
  // follow once every file is read.
  SummaryOutputs outputs(out, codePage);
  if (options.Csv) outputs.WriteCsv(*options.Csv);
  if (options.CsvExcel) outputs.WriteSpreadsheetCsv(*options.CsvExcel);
  if (options.Json) outputs.WriteJson(*options.Json);
  if (options.Xlsx) outputs.WriteWorkbook(*options.Xlsx);
  if (options.Chart) outputs.KeepFirstExpert();
  // libxlsxwriter prints its own English reports while it writes; the program says in Russian
  // what failed.
  const Summary summary = [&] {
    std::optional<platform::QuietStandardError> quiet;
    if (options.Xlsx) quiet.emplace();
    return results::Summarise(files, key, options.Drop, codePage, &outputs);
  }();
  errors.insert(errors.end(), summary.Errors.begin(), summary.Errors.end());
  for (const std::string& error : errors) err << "zorq-results: " << error << '\n';
  // Files that were read but left out of the joint analysis are told, and leave the exit status 0.
  for (const std::string& note : summary.Notes) err << "zorq-results: " << note << '\n';
  WriteJointText(summary, out, codePage);
  out << '\n' << texts::Summary << summary.Read << " / " << files.size() << '\n';
  // Before what the libraries that write the files below may print to the standard error
  // themselves (the program's own errors flush the output as they go: the error stream is tied
  // to it).
  out.flush();

  const std::vector<std::string> unwritten = [&] {
    std::optional<platform::QuietStandardError> quiet;
    if (options.Xlsx) quiet.emplace();
    return outputs.Finish(summary);
  }();
  for (const std::string& error : unwritten) err << "zorq-results: " << error << '\n';
  bool written = unwritten.empty();
  if (options.Chart) {
    const std::string error = WriteChart(summary, outputs.FirstExpert(), *options.Chart, codePage);
    if (!error.empty()) err << "zorq-results: " << Utf8OfPath(*options.Chart) << ": " << error << '\n';
    written &= error.empty();
  }
  return errors.empty() && written ? AllRead : SomeFileFailed;
}

// The HTML report of the files: the experts kept as they are read, the page written once all are.
int Report(const Options& options, std::string_view key, std::ostream& out, std::ostream& err,
           const CodePage& codePage) {
  ReportFacts facts;
  const std::vector<fs::path> files = ResultFilesOf(options.Paths, facts.Problems, codePage);
  HtmlReport report(codePage);
  const Summary summary = results::Summarise(files, key, options.Drop, codePage, &report);
  facts.Problems.insert(facts.Problems.end(), summary.Errors.begin(), summary.Errors.end());
  // The files read but left out of the joint analysis are listed with them, and leave the exit
  // status 0.
  const bool allRead = facts.Problems.empty();
  facts.Problems.insert(facts.Problems.end(), summary.Notes.begin(), summary.Notes.end());
  facts.Files = files.size();
  facts.Version = ZORQ_VERSION;
  const std::time_t now = std::time(nullptr);
  char madeAt[32];
  std::strftime(madeAt, sizeof madeAt, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  facts.MadeAt = madeAt;
  for (const std::string& problem : facts.Problems) err << "zorq-results: " << problem << '\n';
  const std::string page = report.Page(summary, facts);
  const fs::path& file = *options.Report;
  errno = 0;
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(page.data(), static_cast<std::streamsize>(page.size()));
  stream.close();
  if (!stream) {
    const std::error_code error(errno != 0 ? errno : EIO, std::generic_category());
    err << "zorq-results: " << Utf8OfPath(file) << ": " << texts::CannotWrite << ": "
        << codePage.Cp1251ToUtf8(SystemReason(error)) << ". " << texts::CannotWriteAdvice << '\n';
    return SomeFileFailed;
  }
  out << texts::ReportWritten << Utf8OfPath(file) << '\n';
  return allRead ? AllRead : SomeFileFailed;
}

int RunCommand(const std::variant<Options, std::string>& parsed, std::ostream& out, std::ostream& err);

}  // namespace

int RunResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  auto parsed = Parse(arguments);
  const auto* options = std::get_if<Options>(&parsed);
  if (options == nullptr || !options->Dropped) return RunCommand(parsed, out, err);
  // A folder dropped on the program: the report opened in the browser and, where no console is
  // read, the key file asked for when there is none and the errors shown in a box.
  const bool console = platform::MessagesGoToConsole();
  Options dropped = *options;
  const CodePage& codePage = platform::Cp1251CodePage();
  if (!console) {
    KeyReading reading = ReadKeyFile(dropped.KeyFile, codePage);
    WipeString(reading.Key);
    if (!reading.Error.empty()) {
      dropped.KeyFile = AskForKeyFile(reading.Error);
      if (!dropped.KeyFile) {
        ShowErrors(std::string(texts::window::NoKeyChosen));
        return UsageError;
      }
    }
  }
  std::ostringstream errors;
  const int status = RunCommand(dropped, out, console ? err : errors);
  std::string shown = errors.str();
  if (status != UsageError && fs::exists(*dropped.Report) && !platform::OpenInBrowser(*dropped.Report)) {
    const std::string line = std::string(texts::window::BrowserNotOpened) + Utf8OfPath(*dropped.Report) + '\n';
    if (console) err << "zorq-results: " << line;
    shown += line;
  }
  if (!console) {
    err << shown;
    if (!shown.empty()) ShowErrors(shown);
  }
  return status;
}

namespace {

int RunCommand(const std::variant<Options, std::string>& parsed, std::ostream& out, std::ostream& err) {
  const CodePage& codePage = platform::Cp1251CodePage();
  if (const auto* usage = std::get_if<std::string>(&parsed)) {
    err << "zorq-results: " << *usage << '\n' << texts::UsageHint << '\n';
    return UsageError;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.Help) {
    out << texts::Help(WritesWorkbooks(), DrawsSvg());
    return AllRead;
  }
  if (options.Version) {
    out << "zorq-results " << ZORQ_VERSION << '\n';
    return AllRead;
  }
  // Every file to be written is tried before anything is read.
  bool writable = true;
  for (const std::optional<fs::path>* output :
       {&options.Csv, &options.CsvExcel, &options.Json, &options.Xlsx, &options.Chart, &options.Report}) {
    if (!*output) continue;
    if (const auto reason = CannotWriteReason(**output)) {
      err << "zorq-results: " << Utf8OfPath(**output) << ": " << texts::CannotWrite << ": "
          << codePage.Cp1251ToUtf8(SystemReason(*reason)) << ". " << texts::CannotWriteAdvice << '\n';
      writable = false;
    }
  }
  if (!writable) return UsageError;
  KeyReading reading = ReadKeyFile(options.KeyFile, codePage);
  if (!reading.Error.empty()) {
    err << "zorq-results: " << reading.Error << '\n';
    return UsageError;
  }
  std::string key = std::move(reading.Key);
  const int status = options.Command == "read"     ? Read(options, key, out, err, codePage)
                     : options.Command == "report" ? Report(options, key, out, err, codePage)
                                                   : Summarise(options, key, out, err, codePage);
  WipeString(key);
  return status;
}

}  // namespace

}  // namespace zorq::results
