/*
 * Reads a whole file into memory, provided it is a regular file within the caller's limit.
 * OpenFile does the system calls; the order of checks and the choice of outcome are here, the same
 * for each system.
 */
#include "FileRead.h"

#include "FileReadSystem.h"

namespace zorq::platform {

SmallFile ReadSmallRegularFile(const std::filesystem::path& path, std::uintmax_t limit) {
  using file_read::OpenFile;
  SmallFile file;
  OpenFile opened(path);
  OpenFile::Description description;
  // Describe runs only on an open file; either failure leaves its reason in Error().
  if (!opened.IsOpen() || !opened.Describe(description)) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = opened.Error();
    return file;
  }
  if (description.What == OpenFile::Kind::Folder) {
    file.What = SmallFile::Outcome::CannotOpen;
    file.Error = std::make_error_code(std::errc::is_a_directory);
    return file;
  }
  if (description.What != OpenFile::Kind::Regular) {
    file.What = SmallFile::Outcome::NotAFile;
    return file;
  }
  // Set before the size check, so a TooLarge result carries the permissions too.
  file.Permissions = description.Permissions;
  if (description.Size > limit) {
    file.What = SmallFile::Outcome::TooLarge;
    file.Size = description.Size;
    return file;
  }

  // Read to the end, and stop once past the limit: the file grew meanwhile.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(description.Size));
  char chunk[64 * 1024];
  for (;;) {
    const long long n = opened.Read(chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      file.What = SmallFile::Outcome::CannotRead;
      file.Error = opened.Error();
      return file;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > limit) {
      file.What = SmallFile::Outcome::TooLarge;
      // The count read so far, not the file's full length: with a limit of 100000, reads of 65536
      // and 34465 bytes stop at 100001.
      file.Size = bytes.size();
      return file;
    }
  }
  file.Bytes = std::move(bytes);
  return file;
}

}  // namespace zorq::platform
