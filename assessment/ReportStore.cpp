#include "ReportStore.h"

#include <algorithm>

#include "FileRead.h"
#include "UnitPC1.h"

namespace zorq {
namespace {

using platform::FileHandle;
using platform::FileStore;

std::string NameOf(StoreFileKind kind, const std::string& moment, int serial) {
  return MakeStoreFileName({kind, moment, serial});
}

// Writes `content` to a new temporary file of `folder`; on a failure nothing is left.
std::error_code WriteTemporary(FileStore& files, const std::filesystem::path& folder, const std::string& moment,
                               std::string_view content, std::filesystem::path& temporary) {
  for (int attempt = 1; attempt <= MaxSerial; ++attempt) {
    temporary = folder / NameOf(StoreFileKind::Temporary, moment, attempt);
    FileHandle file = -1;
    const std::error_code created = files.CreateNew(temporary, file);
    if (created == std::errc::file_exists) continue;
    if (created) return created;
    const std::error_code error = WriteWholeFile(files, file, content);
    if (error) files.Remove(temporary);
    return error;
  }
  return std::make_error_code(std::errc::file_exists);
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

// Gives `temporary` the first free result name of `moment` in `folder`. With Recognise, a taken
// name that holds `content` already is taken as this result, and the temporary file goes; one
// that holds only its beginning is the cut-short copy of this result and is replaced by it.
ReportStoreResult NameResult(FileStore& files, const std::filesystem::path& folder, const std::string& moment,
                             const std::filesystem::path& temporary, std::string_view content,
                             OnFailure onFailure, WhenStored whenStored) {
  auto fail = [&](const std::filesystem::path& path, std::error_code error) -> ReportStoreResult {
    if (onFailure == OnFailure::RemoveTemporary) files.Remove(temporary);
    return ReportStoreError{path, error};
  };
  NamingWay way = NamingWay::Link;
  bool retried = false;
  for (int serial = 1; serial <= MaxSerial; ++serial) {
    const std::filesystem::path final = folder / NameOf(StoreFileKind::Result, moment, serial);
    // A temporary file left beside the stored result holds the same letters: the next start
    // finds them stored and removes it.
    const std::error_code error = NameWithoutReplacing(files, way, temporary, final, content).Error;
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
  return fail(folder / NameOf(StoreFileKind::Result, moment, 1), std::make_error_code(std::errc::file_exists));
}

}  // namespace

std::filesystem::path OutputFolder(const std::filesystem::path& programFolder) {
  return programFolder / "Output";
}

ReportStoreResult StoreReport(const std::filesystem::path& outputFolder, Moment finish, std::string_view letters,
                              FileStore& files) {
  const std::string moment = StoreMomentText(finish);
  const std::filesystem::path wanted = outputFolder / NameOf(StoreFileKind::Result, moment, 1);
  if (const std::error_code folderError = MakeOutputFolder(outputFolder)) return ReportStoreError{wanted, folderError};

  std::string content(letters);
  content += "\r\n";
  std::filesystem::path temporary;
  if (const std::error_code error = WriteTemporary(files, outputFolder, moment, content, temporary)) {
    return ReportStoreError{wanted, error};
  }
  return NameResult(files, outputFolder, moment, temporary, content, OnFailure::RemoveTemporary,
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
    const auto name = RecogniseStoreFileName(entry->path().filename().string());
    std::error_code typeError;
    if (name && name->Kind == StoreFileKind::Temporary && entry->is_regular_file(typeError)) {
      temporaries.emplace_back(entry->path(), name->Moment);
    }
  }
  std::sort(temporaries.begin(), temporaries.end());

  for (const auto& [temporary, moment] : temporaries) {
    // What cannot be read, or is too large to be a result, is left as incomplete.
    const std::string content = platform::ReadSmallRegularFile(temporary, MaxStoredFileBytes).Bytes;
    if (!IsWholeResult(content)) {
      found.Incomplete.push_back(temporary);
      continue;
    }
    const ReportStoreResult named =
        NameResult(files, outputFolder, moment, temporary, content, OnFailure::KeepTemporary, WhenStored::Recognise);
    if (const auto* path = std::get_if<std::filesystem::path>(&named)) {
      found.Named.push_back(*path);
    } else {
      found.Failed.push_back(std::get<ReportStoreError>(named));
    }
  }
  return found;
}

}  // namespace zorq
