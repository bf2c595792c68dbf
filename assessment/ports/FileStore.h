#pragma once
// The file operations that storing a result needs, one implementation per operating system.
// Every operation that can fail returns the reason; the reasons the storing rules tell apart
// (a name taken, an operation the volume does not offer) are errors of the generic category
// (errno values) on every system. Tests pass an implementation that fails where they choose.
// Plain C++, no Qt.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zorq::platform {

// An open file of the system, as the implementation hands it out.
using FileHandle = int;

class FileStore {
 public:
  virtual ~FileStore() = default;

  // Creates `path` and opens it for writing; fails with file_exists when the name is taken.
  virtual std::error_code CreateNew(const std::filesystem::path& path, FileHandle& file) = 0;
  // Writes a part of `data`, at least one byte; `written` says how much.
  virtual std::error_code Write(FileHandle file, std::string_view data, std::size_t& written) = 0;
  // Waits until what was written is on the disk.
  virtual std::error_code Sync(FileHandle file) = 0;
  virtual std::error_code Close(FileHandle file) = 0;
  // Gives `existing` the second name `name`; fails with file_exists when `name` is taken.
  virtual std::error_code Link(const std::filesystem::path& existing, const std::filesystem::path& name) = 0;
  // Moves `from` to `to`; fails with file_exists when `to` is taken, never replacing it.
  virtual std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual std::error_code Remove(const std::filesystem::path& path) = 0;
  // Puts the folder's list of names on the disk, where the system needs that apart from the
  // files; a failure changes nothing that was stored.
  virtual void SyncFolder(const std::filesystem::path& folder) = 0;
};

// Writes `data` into `file` part after part until all of it is written or a part fails; the
// first error, with `done` the bytes that were written.
inline std::error_code WriteAll(FileStore& files, FileHandle file, std::string_view data, std::size_t& done) {
  done = 0;
  while (done < data.size()) {
    std::size_t written = 0;
    if (const std::error_code error = files.Write(file, data.substr(done), written)) return error;
    done += written < data.size() - done ? written : data.size() - done;
  }
  return {};
}

// The running system's own file operations.
FileStore& SystemFileStore();

}  // namespace zorq::platform
