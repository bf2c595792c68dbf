#pragma once
// Why the system refused a file operation, as the operator reads it: the common reasons in
// Russian, with the system's own text after them in brackets.

#include <string>
#include <string_view>
#include <system_error>

namespace zorq {

// Windows-1251 text, e.g. "нет прав доступа (Permission denied)"; for a reason without a
// Russian wording, the system's text alone.
std::string SystemReason(std::error_code error);

// The same with `systemText` standing for the system's own text of the error (error.message(),
// which a non-C locale gives in its own language and encoding).
std::string SystemReason(std::error_code error, std::string_view systemText);

// A folder's name held by a symbolic link to a folder that does not exist, of which the system
// says only that the name is taken ("File exists").
std::error_code LinkToMissingFolder();

}  // namespace zorq
