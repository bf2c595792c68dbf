// Reading a small file on POSIX systems: open(2) with O_NONBLOCK, so that a FIFO put at the path
// (even after any earlier check) cannot make the open wait for a writer, then fstat(2) on the
// open descriptor decides what was opened.
#include "FileReadSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorq::platform::file_read {
namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

OpenFile::OpenFile(const std::filesystem::path& path)
    : handle_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
  if (handle_ < 0) error_ = LastError();
}

OpenFile::~OpenFile() {
  if (handle_ >= 0) ::close(handle_);
}

bool OpenFile::Describe(Description& description) {
  struct stat status {};
  if (::fstat(handle_, &status) != 0) {
    error_ = LastError();
    return false;
  }
  description.What = S_ISREG(status.st_mode) ? Kind::Regular : S_ISDIR(status.st_mode) ? Kind::Folder : Kind::Other;
  description.Size = static_cast<std::uintmax_t>(status.st_size);
  description.Permissions = static_cast<unsigned>(status.st_mode & 0777);
  return true;
}

long long OpenFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(handle_, buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    error_ = LastError();
    return -1;
  }
}

}  // namespace zorq::platform::file_read
