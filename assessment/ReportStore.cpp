#include "ReportStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "FileRead.h"
#include "UnitPC1.h"

namespace zorq {
namespace {

using platform::FileHandle;
using platform::FileStore;

// More files finishing in the same second than this means something else is wrong.
constexpr int MaxSerial = 9999;
// Far more than the letters of the largest roster's report; a larger file is not a result.
constexpr std::uintmax_t MaxResultSize = 16u << 20;

constexpr std::string_view StemPrefix = "ZORQ-";
constexpr std::string_view TemporarySuffix = ".tmp";
// "ZORQ-YYYYMMDD-HHMMSS".
constexpr std::size_t StemLength = 20;

std::string FileNameOf(const std::string& stem, int serial) { return NameWithSerial(stem, serial, ".txt"); }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The stem of a temporary file's name .ZORQ-YYYYMMDD-HHMMSS-n.tmp; empty for any other name.
std::string StemOfTemporary(std::string_view name) {
  const std::size_t serialStart = 1 + StemLength + 1;
  if (name.size() <= serialStart + TemporarySuffix.size() || name[0] != '.' || !name.ends_with(TemporarySuffix)) {
    return {};
  }
  const std::string_view stem = name.substr(1, StemLength);
  if (!stem.starts_with(StemPrefix) || stem[13] != '-' || !AllDigits(stem.substr(5, 8)) ||
      !AllDigits(stem.substr(14, 6)) || name[1 + StemLength] != '-' ||
      !AllDigits(name.substr(serialStart, name.size() - serialStart - TemporarySuffix.size()))) {
    return {};
  }
  return std::string(stem);
}

// Writes all of `content` into the open `file`, syncs and closes it; the first error, if any.
std::error_code WriteWhole(FileStore& files, FileHandle file, std::string_view content) {
  std::size_t written = 0;
  std::error_code error = platform::WriteAll(files, file, content, written);
  if (!error) error = files.Sync(file);
  const std::error_code closed = files.Close(file);
  return error ? error : closed;
}

// Writes `content` to a new temporary file of `folder`; on a failure nothing is left.
std::error_code WriteTemporary(FileStore& files, const std::filesystem::path& folder, const std::string& stem,
                               std::string_view content, std::filesystem::path& temporary) {
  for (int attempt = 1; attempt <= MaxSerial; ++attempt) {
    temporary = folder / ("." + stem + "-" + std::to_string(attempt) + std::string(TemporarySuffix));
    FileHandle file = -1;
    const std::error_code created = files.CreateNew(temporary, file);
    if (created == std::errc::file_exists) continue;
    if (created) return created;
    const std::error_code error = WriteWhole(files, file, content);
    if (error) files.Remove(temporary);
    return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

// The ways of giving a written file its name, in the order they are tried.
enum class Naming { Link, Rename, Create };

// True when `error` says the volume does not offer `naming` at all, so that the next way is
// tried; any other error is the volume refusing this one file.
bool NotOffered(Naming naming, std::error_code error) {
  switch (naming) {
    case Naming::Link:
      return error == std::errc::operation_not_permitted || error == std::errc::operation_not_supported ||
             error == std::errc::function_not_supported || error == std::errc::cross_device_link;
    case Naming::Rename:
      return error == std::errc::invalid_argument || error == std::errc::function_not_supported;
    case Naming::Create: return false;
  }
  return false;
}

// Gives `temporary`, which holds `content`, the name `final` in the way `naming`; on success
// the temporary file is gone.
std::error_code NameOnce(FileStore& files, Naming naming, const std::filesystem::path& temporary,
                         const std::filesystem::path& final, std::string_view content) {
  switch (naming) {
    case Naming::Link:
      if (const std::error_code error = files.Link(temporary, final)) return error;
      files.Remove(temporary);
      return {};
    case Naming::Rename: return files.RenameNoReplace(temporary, final);
    case Naming::Create: {
      FileHandle file = -1;
      if (const std::error_code error = files.CreateNew(final, file)) return error;
      if (const std::error_code error = WriteWhole(files, file, content)) {
        // The name was made here, so what stands under it is this partial copy.
        files.Remove(final);
        return error;
      }
      files.Remove(temporary);
      return {};
    }
  }
  return std::make_error_code(std::errc::invalid_argument);
}

enum class Holding { Other, Exactly, Beginning };

// Whether `path` holds `content`, or only its beginning (nothing at all included): the copy
// under its name that a stop cut short while the exclusive create wrote it. The beginning of
// a whole result is never whole itself, since a whole result's only CR LF is its end.
Holding HoldingOf(const std::filesystem::path& path, std::string_view content) {
  const platform::SmallFile held = platform::ReadSmallRegularFile(path, content.size());
  if (held.What != platform::SmallFile::Outcome::Read || !content.starts_with(held.Bytes)) return Holding::Other;
  return held.Bytes.size() == content.size() ? Holding::Exactly : Holding::Beginning;
}

enum class OnFailure { RemoveTemporary, KeepTemporary };
enum class WhenStored { NameAgain, Recognise };

// Gives `temporary` the first free name that `stem` makes in `folder`. With Recognise, a taken
// name that holds `content` already is taken as this result, and the temporary file goes; one
// that holds only its beginning is the cut-short copy of this result and is replaced by it.
ReportStoreResult NameResult(FileStore& files, const std::filesystem::path& folder, const std::string& stem,
                             const std::filesystem::path& temporary, std::string_view content,
                             OnFailure onFailure, WhenStored whenStored) {
  auto fail = [&](const std::filesystem::path& path, std::error_code error) -> ReportStoreResult {
    if (onFailure == OnFailure::RemoveTemporary) files.Remove(temporary);
    return ReportStoreError{path, error};
  };
  Naming naming = Naming::Link;
  bool retried = false;
  for (int serial = 1; serial <= MaxSerial; ++serial) {
    const std::filesystem::path final = folder / FileNameOf(stem, serial);
    std::error_code error = NameOnce(files, naming, temporary, final, content);
    while (error && NotOffered(naming, error)) {
      naming = static_cast<Naming>(static_cast<int>(naming) + 1);
      error = NameOnce(files, naming, temporary, final, content);
    }
    if (!error) {
      files.SyncFolder(folder);
      return final;
    }
    if (error != std::errc::file_exists) return fail(final, error);
    if (whenStored == WhenStored::Recognise) {
      const Holding holding = HoldingOf(final, content);
      if (holding == Holding::Exactly) {
        files.Remove(temporary);
        return final;
      }
      // The cut-short copy gives way, and the same name is tried once more.
      if (holding == Holding::Beginning && !retried) {
        if (const std::error_code removed = files.Remove(final)) return fail(final, removed);
        retried = true;
        --serial;
        continue;
      }
    }
    retried = false;
  }
  return fail(folder / FileNameOf(stem, 1), std::make_error_code(std::errc::file_exists));
}

}  // namespace

std::filesystem::path OutputFolder(const std::filesystem::path& programFolder) {
  return programFolder / "Output";
}

std::string ReportFileStem(Moment moment) {
  const auto date = DateOf(moment);
  const ClockTime time = TimeOf(moment);
  char stem[64];
  std::snprintf(stem, sizeof stem, "ZORQ-%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.Hours), time.Minutes, time.Seconds);
  return stem;
}

std::string NameWithSerial(std::string_view stem, int serial, std::string_view extension) {
  std::string name(stem);
  if (serial >= 2) name.append("-").append(std::to_string(serial));
  name.append(extension);
  return name;
}

std::string ReportFileName(Moment finish, int serial) { return FileNameOf(ReportFileStem(finish), serial); }

ReportStoreResult StoreReport(const std::filesystem::path& outputFolder, Moment finish, std::string_view letters,
                              FileStore& files) {
  const std::string stem = ReportFileStem(finish);
  const std::filesystem::path wanted = outputFolder / FileNameOf(stem, 1);
  std::error_code folderError;
  std::filesystem::create_directories(outputFolder, folderError);
  if (folderError) return ReportStoreError{wanted, folderError};

  std::string content(letters);
  content += "\r\n";
  std::filesystem::path temporary;
  if (const std::error_code error = WriteTemporary(files, outputFolder, stem, content, temporary)) {
    return ReportStoreError{wanted, error};
  }
  return NameResult(files, outputFolder, stem, temporary, content, OnFailure::RemoveTemporary,
                    WhenStored::NameAgain);
}

bool IsWholeResult(std::string_view content) {
  if (!content.ends_with("\r\n")) return false;
  const std::string_view letters = content.substr(0, content.size() - 2);
  return !letters.empty() && letters.size() % 2 == 0 && FirstNonLetter(letters) == letters.size();
}

TemporaryResults NameTemporaryResults(const std::filesystem::path& outputFolder, FileStore& files) {
  TemporaryResults found;
  std::vector<std::pair<std::filesystem::path, std::string>> temporaries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(outputFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string stem = StemOfTemporary(entry->path().filename().string());
    std::error_code typeError;
    if (!stem.empty() && entry->is_regular_file(typeError)) temporaries.emplace_back(entry->path(), std::move(stem));
  }
  std::sort(temporaries.begin(), temporaries.end());

  for (const auto& [temporary, stem] : temporaries) {
    // What cannot be read, or is too large to be a result, is left as incomplete.
    const std::string content = platform::ReadSmallRegularFile(temporary, MaxResultSize).Bytes;
    if (!IsWholeResult(content)) {
      found.Incomplete.push_back(temporary);
      continue;
    }
    const ReportStoreResult named =
        NameResult(files, outputFolder, stem, temporary, content, OnFailure::KeepTemporary, WhenStored::Recognise);
    if (const auto* path = std::get_if<std::filesystem::path>(&named)) {
      found.Named.push_back(*path);
    } else {
      found.Failed.push_back(std::get<ReportStoreError>(named));
    }
  }
  return found;
}

}  // namespace zorq
