#pragma once
// The figures of zorq-results: every stored result read (deciphered, checked, analysed) in
// parallel over the cores, and the joint analysis of the experts who share a roster. The text,
// CSV, JSON, workbook and chart writers all take this one model.

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "CodePage.h"
#include "ReportReader.h"
#include "Statistics.h"

namespace zorq::results {

// Sets the process's heap up for reading many files on many threads at once: each thread's heap
// grows by some megabytes at a time (untouched pages cost no memory) rather than by what each
// allocation needs. Grown a little at a time, the heaps of a summary's reading threads asked the
// system for more some 800 times, and each time every other thread taking a fresh page waited.
// Call it first thing in main; it does nothing where the C library has no such setting.
void PrepareHeapForThreads();

// Runs work(0) ... work(count - 1) over a pool of threads, one per core.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

// The number of threads ParallelFor runs `count` items on.
std::size_t ParallelThreads(std::size_t count);
// The same as ParallelFor, telling the work which of the threads runs it: work(item, thread),
// thread from 0 to ParallelThreads(count) - 1, so that each thread can keep sums of its own.
void ParallelForThreads(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work);

// The paths that `arguments` stand for: a file as it is, a folder as its ZORQ-*.txt entries in
// name order (whatever they are: one that is not a readable file is named when it is read); each
// file once. A path that is missing, or a folder without results, adds a line to `errors`
// (UTF-8, naming the path). No error of the file system ends the listing.
std::vector<std::filesystem::path> ResultFilesOf(const std::vector<std::string>& arguments,
                                                 std::vector<std::string>& errors, const CodePage& codePage);

// The largest stored file read: a result of 255 names takes under 100 KB, a journal less.
inline constexpr std::uintmax_t MaxStoredFileBytes = 1 << 20;

struct FileContent {
  std::string Bytes;
  std::string Error;  // why the file could not be read (UTF-8, without its name); empty when read
};
// A stored result or journal read whole by the program's own reader: only a regular file, opened
// without waiting on a pipe or a device, and none over MaxStoredFileBytes.
FileContent ReadWholeFile(const std::filesystem::path& path, const CodePage& codePage);

// The error line for a path that could not be read: the path, that it cannot be read and the
// reason (UTF-8): the system's, or one the reader gave.
std::string CannotReadLine(const std::filesystem::path& path, std::error_code error, const CodePage& codePage);
std::string CannotReadLine(const std::filesystem::path& path, std::string_view reason);

struct ExpertResult {
  std::filesystem::path File;
  // The choice digits are dropped once the wins and the joint sums hold them. The names are
  // shared: one copy for the experts over the same roster that a thread read, rather than 255
  // names kept for each of a thousand experts.
  analysis::ReportFields Fields;
  analysis::ExpertStatistics Statistics;
  std::optional<double> SecondsPerPair;
};

struct JointResult {
  std::vector<std::string> Names;  // the shared roster, Windows-1251
  analysis::JointStatistics Statistics;
};

struct Summary {
  std::size_t Read = 0;                // the files that read
  std::vector<ExpertResult> Experts;  // those files' experts, in the order given, unless not kept
  std::optional<JointResult> Joint;    // for two or more experts over one roster
  std::size_t DroppedRandom = 0;       // left out of the joint analysis by --drop-random
  std::vector<std::string> Errors;     // one line per file that failed, UTF-8, naming it
};

// Reads `files` with `key`; every file is processed whatever the others do. `eachFile`, when
// given, runs once for every file on the thread that read it, as soon as it is read, with its
// index in `files` and its expert (nullptr when it failed): for what needs that expert alone,
// such as its text. `whileJoint`, when given, runs once the experts are read, alongside the
// joint analysis (Joint is then empty). Without `keepExperts` the experts go once `eachFile` has
// had them and Experts stays empty: for a caller that needs no more of them than their texts.
Summary Summarise(const std::vector<std::filesystem::path>& files, std::string_view key, bool dropRandom,
                  const CodePage& codePage,
                  const std::function<void(std::size_t, const ExpertResult*)>& eachFile = {},
                  const std::function<void(const Summary&)>& whileJoint = {}, bool keepExperts = true);

}  // namespace zorq::results
