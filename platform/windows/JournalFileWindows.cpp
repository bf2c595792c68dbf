#include "JournalFile.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

namespace zorq::platform {
namespace {

// The byte a journal's lock covers: far beyond any journal's end, since Windows keeps other
// programs from reading a locked range.
constexpr DWORD LockOffsetHigh = 0x40000000;

// Tries for a lock this many times, a millisecond apart: another program that only looks
// whether a journal is locked holds its shared lock for a moment.
constexpr int LockTries = 50;

// LockFileEx without waiting long: busy when another open file holds the lock; nothing where the
// volume offers no locks.
std::error_code TryLock(int file, DWORD flags, int tries = LockTries) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
  for (int attempt = 1;; ++attempt) {
    OVERLAPPED at{};
    at.OffsetHigh = LockOffsetHigh;
    if (::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return {};
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return {};
    if (attempt >= tries) return std::make_error_code(std::errc::device_or_resource_busy);
    ::Sleep(1);
  }
}

// The system's lock and reopening of a journal, over its operations of storing a result.
class WindowsJournalFileStore final : public JournalFileStoreOver {
 public:
  WindowsJournalFileStore() : JournalFileStoreOver(SystemFileStore()) {}

  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size, FileHandle& file) override {
    file = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (file < 0) return {errno, std::generic_category()};
    std::error_code error = TryLock(file, LOCKFILE_EXCLUSIVE_LOCK);
    if (!error) {
      const long long length = ::_filelengthi64(file);
      if (length < 0) {
        error = {errno, std::generic_category()};
      } else if (static_cast<std::uint64_t>(length) != size) {
        if (const errno_t cut = ::_chsize_s(file, static_cast<long long>(size))) error = {cut, std::generic_category()};
      }
    }
    if (!error && ::_lseeki64(file, 0, SEEK_SET) < 0) error = {errno, std::generic_category()};
    if (error) {
      ::_close(file);
      file = -1;
    }
    return error;
  }

  std::error_code Lock(FileHandle file) override { return TryLock(file, LOCKFILE_EXCLUSIVE_LOCK); }

  bool InUse(const std::filesystem::path& path) override {
    const int file = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (file < 0) return false;
    // A shared lock conflicts with a journal's, and not with another program looking.
    const bool held = TryLock(file, 0, 1) == std::errc::device_or_resource_busy;
    if (!held) {
      const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
      OVERLAPPED at{};
      at.OffsetHigh = LockOffsetHigh;
      ::UnlockFileEx(handle, 0, 1, 0, &at);
    }
    ::_close(file);
    return held;
  }
};

}  // namespace

JournalFileStore& SystemJournalFileStore() {
  static WindowsJournalFileStore store;
  return store;
}

}  // namespace zorq::platform
