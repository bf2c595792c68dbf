#pragma once
// The names of the files the program keeps in its output folder, and the one way it gives a
// written file a name without ever replacing a file.
//
//   ZORQ-YYYYMMDD-HHMMSS.txt          a stored result (the finishing moment)
//   .ZORQ-YYYYMMDD-HHMMSS-n.tmp       a result being written, n from 1
//   .ZORQ-YYYYMMDD-HHMMSS.journal     the journal of an assessment in progress (the start)
//   .ZORQ-YYYYMMDD-HHMMSS.abandoned   a journal set aside
//
// A result, a journal and an abandoned journal whose name is taken get -2, -3 ... before the
// extension. No name takes text from the expert or the roster.

#include <filesystem>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "FileStore.h"
#include "ReportCalendar.h"

namespace zorq {

// More files of one moment and kind than this means something else is wrong.
inline constexpr int MaxSerial = 9999;

// The largest file in Output/ that is read back: a result of 255 names takes under 100 KB, a
// journal less; anything larger is not one of the program's files.
inline constexpr std::uintmax_t MaxStoredFileBytes = 1 << 20;

enum class StoreFileKind { Result, Temporary, Journal, Abandoned };

struct StoreFileName {
  StoreFileKind Kind = StoreFileKind::Result;
  // "YYYYMMDD-HHMMSS".
  std::string Moment;
  // 1 for a name without one (a temporary file always shows its serial).
  int Serial = 1;

  bool operator==(const StoreFileName&) const = default;
};

// Makes the output folder `outputFolder` where it is missing, for a result or a journal; the
// system's reason when it cannot, or LinkToMissingFolder() where a symbolic link to a folder that
// does not exist holds its name.
std::error_code MakeOutputFolder(const std::filesystem::path& outputFolder);

// "YYYYMMDD-HHMMSS" for `moment`.
std::string StoreMomentText(Moment moment);

// The file name of `name`: the one place where these names are made.
std::string MakeStoreFileName(const StoreFileName& name);

// What `fileName` names, when it is exactly a name MakeStoreFileName makes (a serial of 1 to
// MaxSerial, written without leading zeros, and shown as -1 only by a temporary file); nothing
// for any other name. The one place where these names are recognised.
std::optional<StoreFileName> RecogniseStoreFileName(std::string_view fileName);

// True for ZORQ-*.txt: the names results are stored under, and those of copies an analyst
// renamed (two workstations' results of the same second), which the analyst's program reads and
// checks. Other files of a folder, hidden ones and the program's other files among them, are not
// results.
bool IsResultFileName(std::string_view fileName);

// The ways of giving a written file a new name, in the order they are tried: a hard link (the
// old name then goes), a move that refuses a taken name, and an exclusive create of the new
// name that the content is copied into and synced before the old name goes.
enum class NamingWay { Link, Move, Copy };

// True when `error`, from one way of naming, says that the volume does not offer that way at all
// (FAT, exFAT and network shares refuse links, FUSE volumes the move that refuses a taken name),
// so that the next way is tried; any other error is the volume refusing this one file.
bool NotOfferedByVolume(std::error_code error);

// What became of naming a file.
struct NamingOutcome {
  // Why the new name could not be made; where the copy failed, no part of it is left there.
  std::error_code Error;
  // Why the old name could not go once the new one held the file (both then hold it).
  std::error_code OldNameLeft;
};

// Gives the file `from`, which holds `content`, the name `to`, never replacing a file; `from`
// goes once `to` holds it. Starts with `way` and leaves it at the way that was taken, so that the
// next name tried starts there. Fails with file_exists when `to` is taken. The folder is not
// synced.
NamingOutcome NameWithoutReplacing(platform::FileStore& files, NamingWay& way, const std::filesystem::path& from,
                                   const std::filesystem::path& to, std::string_view content);

// Writes all of `content` into the open `file`, syncs and closes it; the first error, if any.
std::error_code WriteWholeFile(platform::FileStore& files, platform::FileHandle file, std::string_view content);

}  // namespace zorq
