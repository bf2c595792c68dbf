// The system's message for an error, through FormatMessageW in the system's language and
// converted to Windows-1251. The file operations give their reasons as Win32 error numbers, or
// as errno values where the C runtime made them or the storing rules tell them apart; those
// stand for the Win32 error they come from.
#include "SystemText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>

namespace zorq::platform {
namespace {

// The Win32 error an errno value stands for; 0 for one without.
DWORD Win32ErrorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EFBIG: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOTDIR: return ERROR_DIRECTORY;
    case ENODEV:
    case ENXIO: return ERROR_NOT_READY;
    case EIO: return ERROR_GEN_FAILURE;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSYS:
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_BUSY;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    default: return 0;
  }
}

}  // namespace

std::optional<std::string> SystemErrorText(std::error_code error) {
  // A reason of the program's own has its own text.
  if (error.category() != std::system_category() && error.category() != std::generic_category()) return std::nullopt;
  const DWORD code = error.category() == std::system_category() ? static_cast<DWORD>(error.value())
                                                                : Win32ErrorOf(error.value());
  if (code == 0) return std::string();
  wchar_t* message = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring wide(message != nullptr ? message : L"", length);
  if (message != nullptr) LocalFree(message);
  // The message stands in brackets within a sentence: without its line end and its full stop.
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' || wide.back() == L'.')) {
    wide.pop_back();
  }
  if (wide.empty()) return std::string();
  BOOL lost = FALSE;
  const int bytes = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, &lost);
  std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), text.data(), bytes,
                        nullptr, &lost);
  }
  // A character Windows-1251 lacks would stand as a question mark: the number says more.
  if (lost || bytes <= 0) return std::string();
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) return std::string();
  }
  return text;
}

}  // namespace zorq::platform
