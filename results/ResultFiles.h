#pragma once
// The stored results a summary is given: the files that its arguments name, each read whole,
// over the cores. Plain C++; error lines in UTF-8.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CodePage.h"
#include "ReportReader.h"

namespace zorq::results {

// The number of threads ParallelFor runs `count` items on: one per core, no more than items.
std::size_t ParallelThreads(std::size_t count);

// Runs `work` once on each of `threads` threads and waits for them.
void OnThreads(std::size_t threads, const std::function<void()>& work);

// Runs work(0) ... work(count - 1) on ParallelThreads(count) threads, each taking the next item
// in turn.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

// A path from UTF-8 text, as the command line gives it, and a path's text in UTF-8, as the output
// shows it: the same bytes on Linux; on Windows, where a path is UTF-16, converted (the narrow
// forms would take the ANSI code page, which has no place for most names).
std::filesystem::path PathOfUtf8(std::string_view text);
std::string Utf8OfPath(const std::filesystem::path& path);

// The paths that `arguments` stand for: a file as it is, a folder as its ZORQ-*.txt entries in
// name order (whatever they are: one that is not a readable file is named when it is read); each
// file once. A path that is missing, or a folder without results, adds a line to `errors`
// (UTF-8, naming the path). No error of the file system ends the listing.
std::vector<std::filesystem::path> ResultFilesOf(const std::vector<std::string>& arguments,
                                                 std::vector<std::string>& errors, const CodePage& codePage);

struct FileContent {
  std::string Bytes;
  std::string Error;  // why the file could not be read (UTF-8, without its name); empty when read
};
// A stored result or journal read whole by the program's own reader: only a regular file, opened
// without waiting on a pipe or a device, and none over MaxStoredFileBytes.
FileContent ReadWholeFile(const std::filesystem::path& path, const CodePage& codePage);

// The error line for a path that could not be read: the path, that it cannot be read and the
// reason (UTF-8): the system's, or one the reader gave.
// "PATH: WHAT", the path in UTF-8: how every line about a file begins.
std::string Located(const std::filesystem::path& path, std::string_view what);
// The line for a stored file that is not a readable result: what is wrong and what to do.
std::string ReportProblemLine(const std::filesystem::path& path, const analysis::ReportProblem& problem,
                              const CodePage& codePage);

std::string CannotReadLine(const std::filesystem::path& path, std::error_code error, const CodePage& codePage);
std::string CannotReadLine(const std::filesystem::path& path, std::string_view reason);

}  // namespace zorq::results
