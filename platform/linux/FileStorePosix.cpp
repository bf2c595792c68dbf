/*
 * Carries out the steps of storing a file as single POSIX calls, each answering with the errno of
 * its failure or an empty error code. Data goes through the descriptor that CreateNew hands out;
 * Link and RenameNoReplace then work on paths and fail when the new name is taken. The store keeps
 * no state, so one object serves all callers.
 */
#include "FileStore.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zorq::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

class PosixFileStore final : public FileStore {
 public:
  std::error_code CreateNew(const std::filesystem::path& path, FileHandle& file) override {
    file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return file < 0 ? LastError() : std::error_code();
  }

  // May take only part of `data`: of 10 bytes, `written` can come back as 4, and the caller must
  // offer the other 6 again. On an error `written` is left untouched.
  std::error_code Write(FileHandle file, std::string_view data, std::size_t& written) override {
    ssize_t n;
    do {
      n = ::write(file, data.data(), data.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return LastError();
    // A write of nothing into a file that still wants bytes means the device took no more.
    if (n == 0 && !data.empty()) return std::make_error_code(std::errc::io_error);
    written = static_cast<std::size_t>(n);
    return {};
  }

  std::error_code Sync(FileHandle file) override { return ::fsync(file) != 0 ? LastError() : std::error_code(); }

  // Not repeated on EINTR, unlike write: Linux has already freed the descriptor, and a second
  // close could hit another file given the same number.
  std::error_code Close(FileHandle file) override { return ::close(file) != 0 ? LastError() : std::error_code(); }

  std::error_code Link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
    return ::link(existing.c_str(), name.c_str()) != 0 ? LastError() : std::error_code();
  }

  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0 ? LastError()
                                                                                         : std::error_code();
  }

  std::error_code Remove(const std::filesystem::path& path) override {
    return ::unlink(path.c_str()) != 0 ? LastError() : std::error_code();
  }

  void SyncFolder(const std::filesystem::path& folder) override {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
  }
};

}  // namespace

FileStore& SystemFileStore() {
  static PosixFileStore store;
  return store;
}

}  // namespace zorq::platform
