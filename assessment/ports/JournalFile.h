#pragma once
// The file operations of the assessment journal: those of storing a result, the lock an open
// journal holds, and opening a journal again to go on writing it after an interruption. One
// implementation per operating system; tests pass one that fails, or records, where they choose.
// Plain C++, no Qt.
//
// The lock (flock on Linux, LockFileEx on Windows) is held by the open file and goes when it is
// closed or the program ends, however it ends. It tells a second program in the same folder
// that a journal is live. Where a volume offers no locks, journals go unlocked.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "FileStore.h"

namespace zorq::platform {

class JournalFileStore : public FileStore {
 public:
  // Opens the existing `path` for writing and locks it, cuts it to its first `size` bytes (what
  // follows is a letter pair cut short; a file of that size already is left as it is) and puts
  // the writing position at its start: the caller writes those bytes again with what follows
  // them, since some volumes (fusefat) garble what is added to a file opened again in any other
  // way, and may leave zero bytes beyond the size they do not cut. Fails with
  // device_or_resource_busy, changing nothing, when another open journal holds the lock.
  virtual std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size,
                                         FileHandle& file) = 0;
  // Locks the open journal `file`; device_or_resource_busy when another open journal holds it.
  virtual std::error_code Lock(FileHandle file) = 0;
  // True when another open journal, in this program or another, holds the lock of `path`.
  virtual bool InUse(const std::filesystem::path& path) = 0;
};

// The running system's own operations: those of SystemFileStore(), and the reopening of the
// system's file (JournalFilePosix.cpp, JournalFileWindows.cpp).
JournalFileStore& SystemJournalFileStore();

// The storing operations of `files`, for a journal store that adds only the reopening.
class JournalFileStoreOver : public JournalFileStore {
 public:
  explicit JournalFileStoreOver(FileStore& files) : files_(files) {}

  std::error_code CreateNew(const std::filesystem::path& path, FileHandle& file) override {
    return files_.CreateNew(path, file);
  }
  std::error_code Write(FileHandle file, std::string_view data, std::size_t& written) override {
    return files_.Write(file, data, written);
  }
  std::error_code Sync(FileHandle file) override { return files_.Sync(file); }
  std::error_code Close(FileHandle file) override { return files_.Close(file); }
  std::error_code Link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
    return files_.Link(existing, name);
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return files_.RenameNoReplace(from, to);
  }
  std::error_code Remove(const std::filesystem::path& path) override { return files_.Remove(path); }
  void SyncFolder(const std::filesystem::path& folder) override { files_.SyncFolder(folder); }

 private:
  FileStore& files_;
};

}  // namespace zorq::platform
