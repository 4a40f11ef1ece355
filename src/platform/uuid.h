#pragma once
#include <cstdint>

namespace Platform {
// A random (version 4) UUID from the kernel's generator.
void CreateUuid(uint8_t out[16]);
// Random bytes from the kernel's generator.
void RandomBytes(void* out, uint64_t size);
} // namespace Platform
