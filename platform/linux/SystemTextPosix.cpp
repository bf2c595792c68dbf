/*
 * Has no system wording for errors: every code gets nullopt.
 */
#include "SystemText.h"

namespace zorq::platform {

std::optional<std::string> SystemErrorText(std::error_code) { return std::nullopt; }

}  // namespace zorq::platform
