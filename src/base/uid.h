// UID: the engine's 128-bit unique identifier. All zero is the empty one.
#pragma once
#include "base/types.h"

namespace MV {
struct Str;

struct UID {
  // Low half = bytes 0..7, high half = bytes 8..15, each little-endian.
  union {
    Byte b[16];
    UInt i[4];
    U64  l[2];
  };

  UID& randomize(); // a new version-4 identifier from the system's generator
  UID& zero() { l[0] = l[1] = 0; return *this; }
  Bool valid() const { return l[0] || l[1]; }

  Bool operator==(const UID& u) const { return l[0] == u.l[0] && l[1] == u.l[1]; }
  Bool operator!=(const UID& u) const { return !(*this == u); }

  // 32 upper-case hexadecimal digits: the high half, then the low half, so
  // byte 15 comes first.
  Str asText() const;
  // Reads the first 32 characters back (either case; the rest is ignored).
  // Too short a text or a character that is no hexadecimal digit zeroes the
  // UID and returns false.
  Bool fromText(const Str& text);
};
static_assert(sizeof(UID) == 16, "UID is 16 bytes");

// The order of the 128-bit unsigned numbers: high halves first.
Int Compare(const UID& a, const UID& b);
} // namespace MV
