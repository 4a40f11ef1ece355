// The byte cipher that File applies to what it reads and writes: each byte
// gets addKey added and is then xored with xorKey, both chosen by the byte's
// position in the stream modulo 16.
#pragma once
#include "base/types.h"

namespace MV {
struct Secure {
  Byte addKey[16], xorKey[16];

  Secure(); // all key bytes 0: data passes unchanged
  Secure(Byte a0, Byte a1, Byte a2, Byte a3, Byte a4, Byte a5, Byte a6, Byte a7, Byte a8, Byte a9, Byte a10,
         Byte a11, Byte a12, Byte a13, Byte a14, Byte a15, Byte x0, Byte x1, Byte x2, Byte x3, Byte x4, Byte x5,
         Byte x6, Byte x7, Byte x8, Byte x9, Byte x10, Byte x11, Byte x12, Byte x13, Byte x14, Byte x15);
  // Derived classes supply other ciphers through the three slots below.
  virtual ~Secure();

  // A new random key from the system's generator. Not while another thread
  // uses this object.
  virtual void randomize();
  // Byte i of `size` uses key index (offset + i) & 15. A null src enciphers
  // zeros (gives the key stream); dest may equal src. A null dest or a size
  // of 0 (or 2^31 and more) does nothing.
  virtual void secure(Ptr dest, CPtr src, UInt size, Int offset) const;
  // Undoes `secure` at the same offset.
  virtual void unsecure(Ptr dest, CPtr src, UInt size, Int offset) const;
};

// Offered to scripts; its key is the build setting MV_SECURE_DEFAULT_KEY.
extern Secure SecureDefault;
} // namespace MV
