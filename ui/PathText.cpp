/*
 * Converts paths to text and back, choosing the route at compile time by the character type that
 * std::filesystem::path stores, so that both directions use the same encoding.
 */
#include "PathText.h"

#include <QDir>
#include <QFile>

#include <type_traits>

namespace zorq::ui {
namespace {

constexpr bool WidePaths = std::is_same_v<std::filesystem::path::value_type, wchar_t>;

}  // namespace

QString PathToText(const std::filesystem::path& path) {
  // Neither function is a template, so the branch not taken must compile as well.
  if constexpr (WidePaths) {
    return QString::fromStdU16String(path.u16string());
  } else {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
  }
}

std::filesystem::path TextToPath(const QString& text) {
  if constexpr (WidePaths) {
    return std::filesystem::path(text.toStdU16String());
  } else {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
  }
}

QString ShownPath(const std::filesystem::path& path) { return QDir::toNativeSeparators(PathToText(path)); }

}  // namespace zorq::ui
