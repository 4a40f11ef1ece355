// The standard CRC-32 (IEEE 802.3, as zlib and PNG compute it).
#pragma once
#include "base/types.h"

namespace MV {
// Builds the table; start-up runs it once before any checksum is taken.
void InitCRC32();
// The least-significant-bit-first table of 0xEDB88320, filled by InitCRC32.
extern UInt CRC32Table[256];

struct CRC32 {
  CRC32() { reset(); }
  CRC32& reset() { _value = 0xFFFFFFFF; return *this; }
  // A null `data` feeds `size` zero bytes; size <= 0 feeds nothing.
  CRC32& update(CPtr data, Int size);
  // The checksum so far; feeding may go on.
  UInt operator()() const { return ~_value; }

 private:
  UInt _value;
};

// Checksum of one block.
UInt CRC32Mem(CPtr data, Int size);
} // namespace MV
