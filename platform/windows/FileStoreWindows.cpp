#include "FileStore.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace zorq::platform {
namespace {

std::error_code LastCrtError() { return {errno, std::generic_category()}; }

// The Win32 reasons the storing rules tell apart, as errno values; the rest as the system says.
std::error_code LastWin32Error() {
  const DWORD error = ::GetLastError();
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::make_error_code(std::errc::file_exists);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT: return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return std::make_error_code(std::errc::no_such_device);
    case ERROR_NOT_SAME_DEVICE: return std::make_error_code(std::errc::cross_device_link);
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED: return std::make_error_code(std::errc::function_not_supported);
    default: return {static_cast<int>(error), std::system_category()};
  }
}

// The files whose names begin with a dot (a journal, an abandoned journal, a result's
// temporary file) are the program's own and hidden, as such names are elsewhere; the attribute
// follows the name, so a temporary file renamed as the result shows. The file is whole either
// way, so a failure to set it is let go.
void HideByName(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const bool hidden = path.filename().native().starts_with(L'.');
  const DWORD wanted = hidden ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
  if (wanted != attributes) ::SetFileAttributesW(path.c_str(), wanted);
}

class WindowsFileStore final : public FileStore {
 public:
  std::error_code CreateNew(const std::filesystem::path& path, FileHandle& file) override {
    file = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (file < 0) return LastCrtError();
    HideByName(path);
    return {};
  }

  std::error_code Write(FileHandle file, std::string_view data, std::size_t& written) override {
    const int n = ::_write(file, data.data(), static_cast<unsigned>(std::min<std::size_t>(data.size(), 1u << 30)));
    if (n < 0) return LastCrtError();
    if (n == 0 && !data.empty()) return std::make_error_code(std::errc::io_error);
    written = static_cast<std::size_t>(n);
    return {};
  }

  std::error_code Sync(FileHandle file) override { return ::_commit(file) != 0 ? LastCrtError() : std::error_code(); }

  std::error_code Close(FileHandle file) override { return ::_close(file) != 0 ? LastCrtError() : std::error_code(); }

  // A move that never replaces is all Windows needs: MoveFileExW without
  // MOVEFILE_REPLACE_EXISTING refuses a taken name on every volume, FAT included.
  std::error_code Link(const std::filesystem::path&, const std::filesystem::path&) override {
    return std::make_error_code(std::errc::function_not_supported);
  }

  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return LastWin32Error();
    HideByName(to);
    return {};
  }

  std::error_code Remove(const std::filesystem::path& path) override {
    return ::_wunlink(path.c_str()) != 0 ? LastCrtError() : std::error_code();
  }

  // MOVEFILE_WRITE_THROUGH has already put the new name on the disk.
  void SyncFolder(const std::filesystem::path&) override {}
};

}  // namespace

FileStore& SystemFileStore() {
  static WindowsFileStore store;
  return store;
}

}  // namespace zorq::platform
