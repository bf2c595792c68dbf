#pragma once
// The system's own text of an error, which the reasons of the core's messages give in brackets
// after their Russian wording. One implementation per system.

#include <optional>
#include <string>
#include <system_error>

namespace zorq::platform {

// Windows: the system's message for an error of the system (or an errno value) in the system's
// language (FormatMessageW), in Windows-1251, empty where the system has none or Windows-1251
// cannot carry it. Linux, and a reason of the program's own: none (std::nullopt), the error's
// message() standing for it.
std::optional<std::string> SystemErrorText(std::error_code error);

}  // namespace zorq::platform
