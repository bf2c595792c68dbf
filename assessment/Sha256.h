#pragma once
// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104), for matching a journal to the roster it was
// made over without naming anyone in it, and to the result it was stored as. Plain C++.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorq {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view data);

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

// HMAC-SHA-256 of `data` under `key` (any length; a key longer than a block is hashed first).
// The padded key and the inner digest are wiped once used.
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

// The keyed digest as 64 lower-case hexadecimal digits.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

}  // namespace zorq
