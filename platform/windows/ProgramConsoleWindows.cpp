#include "ProgramConsole.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <streambuf>

namespace zorq::platform {
namespace {

std::string Utf8Of(const wchar_t* wide) {
  const int length = static_cast<int>(wcslen(wide));
  if (length == 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), bytes, nullptr, nullptr);
  return text;
}

// How many of the `size` bytes at `text` end with a whole UTF-8 character: a character cut at
// the end of the buffer waits for its other bytes.
std::size_t WholeCharacters(const char* text, std::size_t size) {
  std::size_t start = size;
  for (std::size_t back = 0; back < 4 && start > 0; ++back) {
    const unsigned char c = static_cast<unsigned char>(text[start - 1]);
    if ((c & 0xC0) != 0x80) {
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return start - 1 + length <= size ? size : start - 1;
    }
    --start;
  }
  return size;  // no lead byte near the end: nothing to wait for
}

// A standard handle's stream: UTF-8 text to a console as UTF-16 through WriteConsoleW, to
// anything else as the bytes themselves.
class Utf8Output final : public std::streambuf {
 public:
  explicit Utf8Output(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  ~Utf8Output() override { Flush(true); }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush(false)) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush(false) ? 0 : -1; }

 private:
  // Writes what the buffer holds, but for a character cut at its end unless `all`.
  bool Flush(bool all) {
    const std::size_t held = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t whole = console_ && !all ? WholeCharacters(pbase(), held) : held;
    const bool written = console_ ? ToConsole(pbase(), whole) : ToFile(pbase(), whole);
    const std::size_t rest = held - whole;
    for (std::size_t k = 0; k < rest; ++k) buffer_[k] = pbase()[whole + k];
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(rest));
    return written;
  }

  bool ToConsole(const char* text, std::size_t size) {
    if (size == 0) return true;
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide.data(), length);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD count = 0;
      const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(handle_, wide.data() + done, part, &count, nullptr) || count == 0) return false;
      done += count;
    }
    return true;
  }

  bool ToFile(const char* text, std::size_t size) {
    // No standard handle (a program started without one): the text has nowhere to go.
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return true;
    for (std::size_t done = 0; done < size;) {
      DWORD count = 0;
      const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
      if (!WriteFile(handle_, text + done, part, &count, nullptr) || count == 0) return false;
      done += count;
    }
    return true;
  }

  HANDLE handle_;
  bool console_ = false;
  char buffer_[1 << 16];
};

}  // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int k = 1; wide != nullptr && k < count; ++k) arguments.push_back(Utf8Of(wide[k]));
  if (wide != nullptr) LocalFree(wide);
  return arguments;
}

ConsoleStreams Utf8Console() {
  static Utf8Output outBuffer(STD_OUTPUT_HANDLE);
  static Utf8Output errBuffer(STD_ERROR_HANDLE);
  static std::ostream out(&outBuffer);
  static std::ostream err(&errBuffer);
  err.tie(&out);
  err.setf(std::ios::unitbuf);  // each error goes out at once, as std::cerr does
  return {out, err};
}

// The C runtime's descriptor 2 goes to NUL and back; the console streams above hold the system's
// handle they found at the start and write on.
QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved_ = _dup(_fileno(stderr));
  const int null = _open("NUL", _O_WRONLY);
  if (saved_ >= 0 && null >= 0) _dup2(null, _fileno(stderr));
  if (null >= 0) _close(null);
}

QuietStandardError::~QuietStandardError() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    _dup2(saved_, _fileno(stderr));
    _close(saved_);
  }
}

}  // namespace zorq::platform
