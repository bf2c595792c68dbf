#pragma once
// What zorq-results needs of the desktop when a folder is dropped on it: whether its messages go
// to the console, and the report opened in the default browser. Plain C++; each operating system has
// its own implementation.

#include <filesystem>

namespace zorq::platform {

// Whether the program's messages go to its console rather than to windows: on Linux when the
// standard error is a terminal, or when there is no display for a window; on Windows when another
// process shares the console (Explorer gives a dropped folder's program a console of its own,
// which closes with it).
bool MessagesGoToConsole();

// Opens `page` in the user's default browser without waiting for it; false when no browser
// could be asked to.
bool OpenInBrowser(const std::filesystem::path& page);

}  // namespace zorq::platform
