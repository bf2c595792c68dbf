#include "SystemRandom.h"

#include <cerrno>

#include <sys/random.h>

namespace zorq::platform {

std::error_code SystemRandomBytes(void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size != 0) {
    // The kernel's pool, blocking only until it is first seeded at boot.
    const ssize_t got = ::getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {errno, std::generic_category()};
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace zorq::platform
