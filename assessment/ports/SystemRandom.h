#pragma once
// Unpredictable bytes from the operating system's own random source, for the random start of a
// journal's enciphered text. One implementation per operating system. Plain C++, no Qt.

#include <cstddef>
#include <system_error>

namespace zorq::platform {

// Fills `size` bytes at `data`; an error when the system could not give them.
std::error_code SystemRandomBytes(void* data, std::size_t size);

}  // namespace zorq::platform
