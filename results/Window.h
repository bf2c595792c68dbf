#pragma once
// The few windows of zorq-results, for a folder dropped on it where no console is read: its
// errors in a message box, and the key file asked for. Qt Widgets; the command line never
// opens them.

#include <filesystem>
#include <optional>
#include <string>

namespace zorq::results {

// Shows `text` (UTF-8 lines) as an error and waits until it is closed.
void ShowErrors(const std::string& text);

// Asks for the analyst's key file, saying why (UTF-8); nothing when the user cancels.
std::optional<std::filesystem::path> AskForKeyFile(const std::string& why);

}  // namespace zorq::results
