/*
 * Enciphers and deciphers bytes with two repeating 16-byte keys. secure and unsecure both run
 * Walk, which handles 16 bytes at a time with the keys turned to the stream offset and finishes
 * byte by byte, both routes giving the same result. The two keys are the object's data: the const
 * calls read them and randomize replaces them. The default object's key text is checked while
 * compiling.
 */
#include "base/secure.h"

#include <cstring>

#include "base/char.h"
#include "platform/uuid.h"

#ifndef MV_SECURE_DEFAULT_KEY
#error "MV_SECURE_DEFAULT_KEY (64 hexadecimal digits) comes from the build"
#endif

namespace MV {
Secure::Secure() {
  std::memset(addKey, 0, sizeof(addKey));
  std::memset(xorKey, 0, sizeof(xorKey));
}

Secure::Secure(Byte a0, Byte a1, Byte a2, Byte a3, Byte a4, Byte a5, Byte a6, Byte a7, Byte a8, Byte a9, Byte a10,
               Byte a11, Byte a12, Byte a13, Byte a14, Byte a15, Byte x0, Byte x1, Byte x2, Byte x3, Byte x4, Byte x5,
               Byte x6, Byte x7, Byte x8, Byte x9, Byte x10, Byte x11, Byte x12, Byte x13, Byte x14, Byte x15)
    : addKey{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15},
      xorKey{x0, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, x13, x14, x15} {}

Secure::~Secure() {}

// Both keys are overwritten, so data enciphered before needs a copy of the old keys to be read
// again.
void Secure::randomize() {
  Byte key[32];
  Platform::CreateUuid(key + 16);
  Platform::CreateUuid(key);
  std::memcpy(addKey, key, 16);
  std::memcpy(xorKey, key + 16, 16);
}

namespace {
// Adding and subtracting wrap within each byte lane, as the casts to Byte do in the single-byte
// loop.
typedef Byte V16 __attribute__((vector_size(16)));

// The key turned so that lane j serves stream position offset + j.
struct Turned {
  V16 add, x;
  Turned(const Secure& s, Int offset) {
    Byte a[16], b[16];
    for (UInt j = 0; j < 16; j++) {
      // With offset 5, lane 0 takes key byte 5 and lane 11 key byte 0. A step is as long as the
      // key, so one turned key serves every step. The unsigned cast keeps the index in 0..15 for a
      // negative offset too.
      UInt k = (UInt(offset) + j) & 15;
      a[j] = s.addKey[k];
      b[j] = s.xorKey[k];
    }
    std::memcpy(&add, a, 16);
    std::memcpy(&x, b, 16);
  }
};

// Whole 16-byte steps read a step before writing it, which matches the
// byte-by-byte walk unless dest starts less than 16 bytes after src.
inline Bool Chunks(const Byte* d, const Byte* s) {
  UIntPtr dp = UIntPtr(d), sp = UIntPtr(s);
  // With dest at src + 4, the byte walk changes source byte 4 before reading it, which a 16-byte
  // load would miss.
  return !s || dp <= sp || dp >= sp + 16;
}

template <Bool ENCIPHER> void Walk(const Secure& key, Ptr dest, CPtr src, UInt size, Int offset) {
  if (!dest || Int(size) <= 0) return;
  Byte* d = static_cast<Byte*>(dest);
  const Byte* s = static_cast<const Byte*>(src);
  UInt i = 0;
  if (Chunks(d, s)) {
    Turned t(key, offset);
    // Size is below 2^31 here, so i + 16 cannot wrap. A size of 40 takes two steps and leaves
    // bytes 32 to 39 to the loop below.
    for (; i + 16 <= size; i += 16) {
      V16 v = {};
      if (s) std::memcpy(&v, s + i, 16);
      if constexpr (ENCIPHER) v = (v + t.add) ^ t.x;
      else v = (v ^ t.x) - t.add;
      std::memcpy(d + i, &v, 16);
    }
  }
  for (; i < size; i++) {
    UInt k = (UInt(offset) + i) & 15;
    Byte b = s ? s[i] : 0;
    // Deciphering undoes the two operations in reverse order. With add key 100 and xor key 15, 200
    // becomes 300, wraps to 44 and ends as 35; back, 35 xor 15 is 44, and 44 - 100 wraps to 200.
    d[i] = ENCIPHER ? Byte((b + key.addKey[k]) ^ key.xorKey[k]) : Byte((b ^ key.xorKey[k]) - key.addKey[k]);
  }
}

constexpr Bool ValidKeyText(const char* t) {
  Int n = 0;
  for (; t[n]; n++)
    if (HexDigitValue(Char(t[n])) < 0) return false;
  return n == 64;
}
static_assert(ValidKeyText(MV_SECURE_DEFAULT_KEY), "MV_SECURE_DEFAULT_KEY must be 64 hexadecimal digits");

// Two digits, the high one first: "3f" gives 63. The assertion above ensures that no digit value
// is negative and that i from 0 to 31 stays inside the text.
constexpr Byte KeyByte(Int i) {
  const char* k = &MV_SECURE_DEFAULT_KEY[2 * i];
  return Byte(HexDigitValue(Char(k[0])) << 4 | HexDigitValue(Char(k[1])));
}
} // namespace

void Secure::secure(Ptr dest, CPtr src, UInt size, Int offset) const { Walk<true>(*this, dest, src, size, offset); }
void Secure::unsecure(Ptr dest, CPtr src, UInt size, Int offset) const { Walk<false>(*this, dest, src, size, offset); }

// Bytes 0..15 of the setting are the add key, 16..31 the xor key.
Secure SecureDefault(KeyByte(0), KeyByte(1), KeyByte(2), KeyByte(3), KeyByte(4), KeyByte(5), KeyByte(6), KeyByte(7),
                     KeyByte(8), KeyByte(9), KeyByte(10), KeyByte(11), KeyByte(12), KeyByte(13), KeyByte(14),
                     KeyByte(15), KeyByte(16), KeyByte(17), KeyByte(18), KeyByte(19), KeyByte(20), KeyByte(21),
                     KeyByte(22), KeyByte(23), KeyByte(24), KeyByte(25), KeyByte(26), KeyByte(27), KeyByte(28),
                     KeyByte(29), KeyByte(30), KeyByte(31));
} // namespace MV
