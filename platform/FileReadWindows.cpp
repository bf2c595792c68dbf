// Reading a small file on Windows: _wsopen_s with the wide path, denying others the right to
// write while it is read, then _fstat64 on the open descriptor decides what was opened: a
// console, a pipe or a printer port is not a regular file and is not read. A failed open is
// named by what stands at the path.
#include "FileRead.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>

namespace zorq::platform {
namespace {

std::error_code ErrorOf(int error) { return std::error_code(error, std::generic_category()); }

// Why an open failed, as the path shows it: Windows refuses to open a folder as "access denied"
// and a path through a file as "not found", where the reason to give is what stands there.
std::error_code OpenErrorOf(const std::filesystem::path& path, int error) {
  if (error == EACCES) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return std::make_error_code(std::errc::is_a_directory);
    }
  }
  if (error == ENOENT) {
    // The nearest part of the path that exists: a file there stands in place of a folder.
    for (std::filesystem::path part = path.parent_path(); part.has_relative_path(); part = part.parent_path()) {
      const DWORD attributes = GetFileAttributesW(part.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) continue;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::make_error_code(std::errc::not_a_directory);
      break;
    }
  }
  return ErrorOf(error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) _close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

SmallFile ReadSmallRegularFile(const std::filesystem::path& path, std::uintmax_t limit) {
  SmallFile file;
  int raw = -1;
  const errno_t opened =
      _wsopen_s(&raw, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0);
  const Descriptor fd(opened == 0 ? raw : -1);
  if (fd.get() < 0) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = OpenErrorOf(path, opened != 0 ? opened : EBADF);
    return file;
  }
  struct _stat64 status {};
  if (_fstat64(fd.get(), &status) != 0) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = ErrorOf(errno);
    return file;
  }
  if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = std::make_error_code(std::errc::is_a_directory);
    return file;
  }
  if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    file.What = SmallFile::Outcome::NotAFile;
    return file;
  }
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > limit) {
    file.What = SmallFile::Outcome::TooLarge;
    file.Size = size;
    return file;
  }

  // Read to the end, and stop once past the limit: the file grew meanwhile.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char chunk[64 * 1024];
  for (;;) {
    const int n = _read(fd.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      file.What = SmallFile::Outcome::CannotRead;
      file.Error = ErrorOf(errno);
      return file;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > limit) {
      file.What = SmallFile::Outcome::TooLarge;
      file.Size = bytes.size();
      return file;
    }
  }
  file.Bytes = std::move(bytes);
  return file;
}

}  // namespace zorq::platform
