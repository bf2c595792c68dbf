#pragma once
// What zorq-results needs of the desktop when a folder is dropped on it: whether anyone reads its
// console, and the report opened in the default browser. Plain C++; each operating system has
// its own implementation.

#include <filesystem>

namespace zorq::platform {

// Whether the program's errors reach a reader: a terminal on Linux; on Windows a console that
// another process shares (Explorer gives a dropped folder's program a console of its own, which
// closes with it).
bool HasConsoleReader();

// Opens `page` in the user's default browser without waiting for it; false when no browser
// could be asked to.
bool OpenInBrowser(const std::filesystem::path& page);

}  // namespace zorq::platform
