// Reading a small file on Windows: _wsopen_s with the wide path, denying others the right to
// write while it is read, then _fstat64 on the open descriptor decides what was opened: a
// console, a pipe or a printer port is not a regular file and is not read. A failed open is
// named by what stands at the path.
#include "FileReadSystem.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>

namespace zorq::platform::file_read {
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

}  // namespace

OpenFile::OpenFile(const std::filesystem::path& path) {
  int raw = -1;
  const errno_t opened = _wsopen_s(&raw, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0);
  if (opened == 0 && raw >= 0) {
    handle_ = raw;
  } else {
    error_ = OpenErrorOf(path, opened != 0 ? opened : EBADF);
  }
}

OpenFile::~OpenFile() {
  if (handle_ >= 0) _close(handle_);
}

bool OpenFile::Describe(Description& description) {
  struct _stat64 status {};
  if (_fstat64(handle_, &status) != 0) {
    error_ = ErrorOf(errno);
    return false;
  }
  const int kind = status.st_mode & _S_IFMT;
  description.What = kind == _S_IFREG ? Kind::Regular : kind == _S_IFDIR ? Kind::Folder : Kind::Other;
  description.Size = static_cast<std::uintmax_t>(status.st_size);
  return true;
}

long long OpenFile::Read(char* buffer, std::size_t size) {
  const unsigned chunk = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<unsigned>(size);
  const int n = _read(handle_, buffer, chunk);
  if (n < 0) error_ = ErrorOf(errno);
  return n;
}

}  // namespace zorq::platform::file_read
