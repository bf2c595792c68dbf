#pragma once
// Storing the enciphered report: one new file per finished assessment in the folder "Output"
// beside the program, named from the finishing moment, ZORQ-YYYYMMDD-HHMMSS.txt, with -2, -3 ...
// before the extension when that name is taken. The content is the letters and CR LF. The file
// is written to a hidden temporary file .ZORQ-YYYYMMDD-HHMMSS-n.tmp, synced to the disk and
// then given its name, so that a stored file is always whole; an existing file is never
// overwritten. The name is given as NameWithoutReplacing gives it: by a hard link; where the
// volume has none (FAT, exFAT, many network shares) by a move that refuses a taken name, and
// where that is missing too by an exclusive create of the name, written and synced before the
// temporary file goes.
//
// A program stopped while storing can leave the temporary file behind, at worst as the only
// copy of the result; the next start gives a whole one its name, in place of the beginning of
// its copy that a stop left under that name while the exclusive create wrote it.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "FileStore.h"
#include "ReportCalendar.h"
#include "StoreNames.h"

namespace zorq {

struct ReportStoreError {
  // The file that could not be written.
  std::filesystem::path Path;
  // What the system said.
  std::error_code Error;
};

// The path of the stored file, or why it could not be stored.
using ReportStoreResult = std::variant<std::filesystem::path, ReportStoreError>;

// programFolder/Output.
std::filesystem::path OutputFolder(const std::filesystem::path& programFolder);

// Stores `letters` in a new file of `outputFolder`, creating the folder when it is missing. On
// a failure nothing of it is left in the folder.
ReportStoreResult StoreReport(const std::filesystem::path& outputFolder, Moment finish, std::string_view letters,
                              platform::FileStore& files = platform::SystemFileStore());

// True when `content` is what a stored result holds: letters "a" to "p", two for each byte of
// the report, then CR LF, and nothing else.
bool IsWholeResult(std::string_view content);

// What the start found of the temporary files that a stopped program left in the output folder.
struct TemporaryResults {
  // Whole results, now under their proper names (or found already stored there).
  std::vector<std::filesystem::path> Named;
  // Temporary files that are not whole, left as they are.
  std::vector<std::filesystem::path> Incomplete;
  // Whole results that could not be named; the temporary file stays.
  std::vector<ReportStoreError> Failed;
};

// Gives every whole temporary result of `outputFolder` the name its own stem makes, never
// overwriting a result; a temporary file whose letters are already stored under that stem is
// removed, and a file under that stem that holds only their beginning gives way to it.
TemporaryResults NameTemporaryResults(const std::filesystem::path& outputFolder,
                                      platform::FileStore& files = platform::SystemFileStore());

}  // namespace zorq
