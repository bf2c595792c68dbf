#pragma once
// The key that results reports are enciphered with: 16 Windows-1251 bytes fixed when the
// program is built (the ZORQ_REPORT_KEY build setting). Never log or show it.

#include <string_view>

namespace zorq {

std::string_view ReportKey();

}  // namespace zorq
