#pragma once
// Why the system refused a file operation, as the operator reads it: the common reasons in
// Russian, with the system's own text after them in brackets.

#include <string>
#include <system_error>

namespace zorq {

// Windows-1251 text, e.g. "нет прав доступа (Permission denied)"; for a reason without a
// Russian wording, the system's text alone.
std::string SystemReason(std::error_code error);

}  // namespace zorq
