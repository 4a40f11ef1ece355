/*
 * Draws random bytes from getrandom and shapes sixteen of them into a UUID.
 */
#include "platform/uuid.h"

#include <cerrno>
#include <sys/random.h>

namespace Platform {
void RandomBytes(void* out, uint64_t size) {
  auto* p = static_cast<uint8_t*>(out);
  while (size) {
    ssize_t n = getrandom(p, size, 0);
    if (n < 0) { if (errno == EINTR) continue; break; }
    // getrandom may return fewer bytes than asked for, so the loop requests the remainder.
    p += n;
    size -= uint64_t(n);
  }
}

void CreateUuid(uint8_t out[16]) {
  RandomBytes(out, 16);
  out[6] = uint8_t((out[6] & 0x0F) | 0x40); // version 4
  out[8] = uint8_t((out[8] & 0x3F) | 0x80); // RFC 4122 variant
}
} // namespace Platform
