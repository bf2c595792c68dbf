/*
 * Implements the journal's store on POSIX. Creating, writing, syncing, linking, renaming and
 * removing pass unchanged to the system's general file store, so a journal obeys the same rules as
 * a stored result. Only reopening is done here, with direct system calls, and the descriptor it
 * yields is then handed to the same Write, Sync and Close.
 */
#include "JournalFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zorq::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The operations of storing a result, and the reopening.
class PosixJournalFileStore final : public JournalFileStore {
 public:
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

  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size, FileHandle& file) override {
    // Without O_CREAT a missing journal is an error, not a new empty file; O_NOFOLLOW refuses a
    // symbolic link as the last part of the path.
    file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return LastError();
    int cut;
    do {
      cut = ::ftruncate(file, static_cast<off_t>(size));
    } while (cut != 0 && errno == EINTR);
    if (cut != 0 || ::lseek(file, 0, SEEK_END) < 0) {
      // Taken before close, which may itself change errno.
      const std::error_code error = LastError();
      ::close(file);
      // The descriptor is closed already, so the caller gets -1 and has nothing to close.
      file = -1;
      return error;
    }
    return {};
  }

 private:
  FileStore& files_ = SystemFileStore();
};

}  // namespace

JournalFileStore& SystemJournalFileStore() {
  static PosixJournalFileStore store;
  return store;
}

}  // namespace zorq::platform
