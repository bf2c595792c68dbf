#pragma once
// The system calls under ReadSmallRegularFile, one implementation per system
// (FileReadPosix.cpp, FileReadWindows.cpp); the rule built on them is FileRead.cpp's.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace zorq::platform::file_read {

// An open file, closed when it goes.
class OpenFile {
 public:
  // Opens `path` for reading without waiting on what stands there; error() says why it failed.
  explicit OpenFile(const std::filesystem::path& path);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool IsOpen() const { return handle_ >= 0; }
  const std::error_code& Error() const { return error_; }

  enum class Kind { Regular, Folder, Other };
  struct Description {
    Kind What = Kind::Other;
    std::uintmax_t Size = 0;
    unsigned Permissions = 0;  // POSIX permission bits; 0 where the system has none
  };
  // What was opened, from the open file itself; false and Error() when the system cannot say.
  bool Describe(Description& description);
  // Reads up to `size` bytes into `buffer`: the count, 0 at the end, or -1 and Error().
  long long Read(char* buffer, std::size_t size);

 private:
  int handle_ = -1;
  std::error_code error_;
};

}  // namespace zorq::platform::file_read
