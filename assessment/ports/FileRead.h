#pragma once
// Reading a small file whole, safely for a window that waits on it: the file is opened without
// blocking, only what the open descriptor shows to be a regular file is read, and a file over the
// limit is refused before it is read. Plain C++; the system calls sit in one file per system.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace zorq::platform {

struct SmallFile {
  enum class Outcome {
    Read,        // Bytes holds the whole file
    CannotOpen,  // Error says why; a folder comes back as is_a_directory
    NotAFile,    // a pipe, a device or a socket stands at the path
    TooLarge,    // Size is over the limit; nothing was read
    CannotRead,  // Error says why
  };
  Outcome What = Outcome::Read;
  std::string Bytes;
  std::error_code Error;
  std::uintmax_t Size = 0;  // the size found, for TooLarge
  // The file's permission bits as the open file shows them (POSIX: rwx for owner, group and
  // others); 0 where the system has none. Set once the file is known to be a regular file.
  unsigned Permissions = 0;
};

// Reads `path` whole if it is a regular file of at most `limit` bytes. A file that grows past the
// limit while it is read is refused too.
SmallFile ReadSmallRegularFile(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace zorq::platform
