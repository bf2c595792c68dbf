#pragma once
// SHA-256 (FIPS 180-4), for matching a journal to the roster it was made over without naming
// anyone in it. Plain C++.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorq {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view data);

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace zorq
