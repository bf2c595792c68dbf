// Reading a small file on POSIX systems: open(2) with O_NONBLOCK, so that a FIFO put at the path
// (even after any earlier check) cannot make the open wait for a writer, then fstat(2) on the
// open descriptor decides what was opened.
#include "FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorq::platform {
namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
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
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = LastError();
    return file;
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = LastError();
    return file;
  }
  if (S_ISDIR(status.st_mode)) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = std::make_error_code(std::errc::is_a_directory);
    return file;
  }
  if (!S_ISREG(status.st_mode)) {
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
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      file.What = SmallFile::Outcome::CannotRead;
      file.Error = LastError();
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
