/*
 * Fills a caller's buffer from the system's preferred random generator; a failed call ends it with
 * io_error.
 */
#include "SystemRandom.h"

#include <windows.h>

#include <bcrypt.h>

namespace zorq::platform {

std::error_code SystemRandomBytes(void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size != 0) {
    // ULONG is narrower than a 64-bit size, hence parts: 0x10001 bytes take two calls.
    const ULONG part = size > 0x10000 ? 0x10000 : static_cast<ULONG>(size);
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return std::make_error_code(std::errc::io_error);
    }
    bytes += part;
    size -= part;
  }
  return {};
}

}  // namespace zorq::platform
