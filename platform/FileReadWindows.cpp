// Reading a small file on Windows: _wsopen_s with the wide path, denying others the right to
// write while it is read, then _fstat64 on the open descriptor decides what was opened: a
// console, a pipe or a printer port is not a regular file and is not read.
#include "FileReadSystem.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>

namespace zorq::platform::file_read {
namespace {

std::error_code ErrorOf(int error) { return std::error_code(error, std::generic_category()); }

}  // namespace

OpenFile::OpenFile(const std::filesystem::path& path) {
  int raw = -1;
  const errno_t opened = _wsopen_s(&raw, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0);
  if (opened == 0 && raw >= 0) {
    handle_ = raw;
  } else {
    error_ = ErrorOf(opened != 0 ? opened : EBADF);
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
