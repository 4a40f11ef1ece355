/*
 * Makes, prints, parses and orders 128-bit identifiers. The text form and Compare agree: both take
 * byte 15 as the most significant, so sorting by either gives the same order. fromText reads back
 * what asText writes.
 */
#include "base/uid.h"

#include <bit>

#include "base/char.h"
#include "base/str.h"
#include "platform/uuid.h"

namespace MV {
static_assert(std::endian::native == std::endian::little, "UID halves are read as little-endian words");

UID& UID::randomize() {
  Platform::CreateUuid(b);
  return *this;
}

Str UID::asText() const {
  static const char digits[] = "0123456789ABCDEF";
  Char text[33];
  for (Int k = 0; k < 16; k++) {
    Byte v = b[15 - k];
    text[k * 2] = Char(digits[v >> 4]);
    text[k * 2 + 1] = Char(digits[v & 15]);
  }
  text[32] = 0;
  return Str(text);
}

Bool UID::fromText(const Str& text) {
  if (text.length() >= 32) {
    UID u;
    Int k = 0;
    for (; k < 16; k++) {
      Int hi = HexDigitValue(text[k * 2]), lo = HexDigitValue(text[k * 2 + 1]);
      if (hi < 0 || lo < 0) break;
      // Digit pair k fills byte 15 - k: "1F" at k = 0 gives hi 1, lo 15 and byte 15 = 0x1F.
      u.b[15 - k] = Byte(hi << 4 | lo);
    }
    if (k == 16) {
      *this = u;
      return true;
    }
  }
  zero();
  return false;
}

Int Compare(const UID& a, const UID& b) {
  if (a.l[1] != b.l[1]) return a.l[1] < b.l[1] ? -1 : 1;
  if (a.l[0] != b.l[0]) return a.l[0] < b.l[0] ? -1 : 1;
  return 0;
}
} // namespace MV
