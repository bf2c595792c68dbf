#include "Cp1251Text.h"

#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace zorq::ui {

#ifdef Q_OS_WIN
// Qt converts between code pages only through ICU, which the Windows build goes without; the
// system's own conversion tables hold Windows-1251.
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

QString FromCp1251(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CodePage, 0, bytes.data(), length, nullptr, 0);
  QString text(size, Qt::Uninitialized);
  MultiByteToWideChar(CodePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), size);
  return text;
}

std::string ToCp1251(const QString& text) { return Encode(text, nullptr); }

bool Cp1251CanHold(const QString& text) {
  bool lacking = false;
  Encode(text, &lacking);
  return !lacking;
}
#else
namespace {
constexpr const char* CodePage = "windows-1251";
}

QString FromCp1251(std::string_view bytes) {
  QStringDecoder decoder(CodePage);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToCp1251(const QString& text) {
  QStringEncoder encoder(CodePage);
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool Cp1251CanHold(const QString& text) {
  QStringEncoder encoder(CodePage, QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  return !encoder.hasError();
}
#endif

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
  return Cp1251CanHold(input) ? Acceptable : Invalid;
}

}  // namespace zorq::ui
