/*
 * Converts in two steps through UTF-16, each first measuring its output and then filling a buffer
 * of that size; bad input throws.
 */
#include "Cp1251.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>

namespace zorq::test {

// Windows has no iconv; its own tables convert, from UTF-8 through UTF-16.
std::string Cp1251(std::string_view utf8) {
  // The API rejects a zero length, which would look like invalid UTF-8 below.
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int wideSize = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (wideSize == 0) throw std::runtime_error("text is not UTF-8");
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), wideSize);
  const int size = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  BOOL lacking = FALSE;
  // The no-best-fit flag makes lookalike substitutions count as lacking too.
  WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, out.data(), size, nullptr, &lacking);
  if (lacking) throw std::runtime_error("text not in Windows-1251");
  return out;
}

}  // namespace zorq::test
