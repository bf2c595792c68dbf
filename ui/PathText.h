#pragma once
// Between the system's paths and the window's text, the one place for either direction. Where
// the system spells paths in wide characters (Windows) they pass as UTF-16; elsewhere as the
// file system's bytes, which Qt decodes as it does for its own file names.

#include <QString>

#include <filesystem>

namespace zorq::ui {

QString PathToText(const std::filesystem::path& path);
std::filesystem::path TextToPath(const QString& text);
// The path as a message shows it: the system's own separators.
QString ShownPath(const std::filesystem::path& path);

}  // namespace zorq::ui
