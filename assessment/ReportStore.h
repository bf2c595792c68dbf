#pragma once
// Storing the enciphered report: one new file per finished assessment in the folder "Output"
// beside the program, named from the finishing moment, ZORQ-YYYYMMDD-HHMMSS.txt, with -2, -3 ...
// before the extension when that name is taken. The content is the letters and CR LF. The file
// is written to a temporary file, flushed to disk and then given its name, so that a stored
// file is always whole; an existing file is never overwritten.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "ReportCalendar.h"

namespace zorq {

struct ReportStoreError {
  // The file (or the folder) that could not be written.
  std::filesystem::path Path;
  // What the system said, e.g. "Permission denied".
  std::string Reason;
};

// The path of the stored file, or why it could not be stored.
using ReportStoreResult = std::variant<std::filesystem::path, ReportStoreError>;

// programFolder/Output.
std::filesystem::path OutputFolder(const std::filesystem::path& programFolder);

// ZORQ-YYYYMMDD-HHMMSS.txt for `finish`; for a `serial` of 2 or more ZORQ-YYYYMMDD-HHMMSS-serial.txt.
std::string ReportFileName(Moment finish, int serial = 1);

// Stores `letters` in a new file of `outputFolder`, creating the folder when it is missing.
ReportStoreResult StoreReport(const std::filesystem::path& outputFolder, Moment finish,
                              std::string_view letters);

}  // namespace zorq
