// Windows-1251 through the system's own conversion tables: Qt converts between code pages only
// through ICU, which the Windows build goes without.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "QtCodePage.h"

namespace zorq::platform {
namespace {

constexpr UINT CodePage = 1251;

// The bytes of `text`, with "?" for what the code page lacks; `lacking` tells whether any.
std::string Encode(const QString& text, bool* lacking) {
  if (text.isEmpty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?", nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  BOOL usedDefault = FALSE;
  WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, "?", &usedDefault);
  if (lacking != nullptr) *lacking = usedDefault != FALSE;
  return bytes;
}

}  // namespace

QString DecodeCp1251(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CodePage, 0, bytes.data(), length, nullptr, 0);
  QString text(size, Qt::Uninitialized);
  MultiByteToWideChar(CodePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), size);
  return text;
}

std::string EncodeCp1251(const QString& text) { return Encode(text, nullptr); }

bool Cp1251CanHold(const QString& text) {
  bool lacking = false;
  Encode(text, &lacking);
  return !lacking;
}

}  // namespace zorq::platform
