#include "JournalFile.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorq::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Tries for a lock this many times, a millisecond apart: another program that only looks
// whether a journal is locked holds its shared lock for a moment.
constexpr int LockTries = 50;

// flock of `operation` without waiting long: busy when another open file holds a lock that
// conflicts; nothing where the volume offers no locks.
std::error_code TryLock(int file, int operation, int tries = LockTries) {
  for (int attempt = 1;; ++attempt) {
    if (::flock(file, operation | LOCK_NB) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return {};
    if (attempt >= tries) return std::make_error_code(std::errc::device_or_resource_busy);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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
    const bool held = TryLock(file, LOCK_SH, 1) == std::errc::device_or_resource_busy;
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
