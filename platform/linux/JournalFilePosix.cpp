#include "JournalFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorq::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// flock of `operation` without waiting: busy when another open file holds a lock that conflicts;
// nothing where the volume offers no locks.
std::error_code TryLock(int file, int operation) {
  int locked;
  do {
    locked = ::flock(file, operation | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return {};
  if (errno == EWOULDBLOCK) return std::make_error_code(std::errc::device_or_resource_busy);
  return {};
}

// The system's lock and reopening of a journal, over its operations of storing a result.
class PosixJournalFileStore final : public JournalFileStoreOver {
 public:
  PosixJournalFileStore() : JournalFileStoreOver(SystemFileStore()) {}

  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size, FileHandle& file) override {
    file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return LastError();
    std::error_code error = TryLock(file, LOCK_EX);
    // Some volumes (fusefat) refuse to set a file to the size it has: a file of that size stays.
    struct stat status {};
    if (!error && ::fstat(file, &status) != 0) error = LastError();
    if (!error && static_cast<std::uint64_t>(status.st_size) != size) {
      int cut;
      do {
        cut = ::ftruncate(file, static_cast<off_t>(size));
      } while (cut != 0 && errno == EINTR);
      if (cut != 0) error = LastError();
    }
    if (!error && ::lseek(file, 0, SEEK_SET) < 0) error = LastError();
    if (error) {
      ::close(file);
      file = -1;
    }
    return error;
  }

  std::error_code Lock(FileHandle file) override { return TryLock(file, LOCK_EX); }

  bool InUse(const std::filesystem::path& path) override {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0) return false;
    // A shared lock conflicts with a journal's, and not with another program looking.
    const bool held = TryLock(file, LOCK_SH) == std::errc::device_or_resource_busy;
    ::close(file);
    return held;
  }
};

}  // namespace

JournalFileStore& SystemJournalFileStore() {
  static PosixJournalFileStore store;
  return store;
}

}  // namespace zorq::platform
