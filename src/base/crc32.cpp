#include "base/crc32.h"

#include <cstring>

namespace MV {
UInt CRC32Table[256];
// Slicing by 8: Slice[k][b] is the register after byte b followed by k zero
// bytes, so eight bytes take eight independent look-ups.
static UInt Slice[8][256];

static UInt Reflect(UInt x, Int bits) {
  UInt r = 0;
  for (Int i = 0; i < bits; i++, x >>= 1) r = (r << 1) | (x & 1);
  return r;
}

void InitCRC32() {
  for (UInt i = 0; i < 256; i++) {
    UInt reg = Reflect(i, 8) << 24;
    for (Int step = 0; step < 8; step++) reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    CRC32Table[i] = Reflect(reg, 32);
  }
  for (UInt i = 0; i < 256; i++) Slice[0][i] = CRC32Table[i];
  for (Int k = 1; k < 8; k++)
    for (UInt i = 0; i < 256; i++) Slice[k][i] = (Slice[k - 1][i] >> 8) ^ CRC32Table[Slice[k - 1][i] & 0xFF];
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the 8-byte step reads words little-endian");

static UInt Feed(UInt crc, const Byte* p, UIntPtr n) {
  for (; n >= 8; n -= 8, p += 8) {
    UInt lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= crc;
    crc = Slice[7][lo & 0xFF] ^ Slice[6][(lo >> 8) & 0xFF] ^ Slice[5][(lo >> 16) & 0xFF] ^ Slice[4][lo >> 24] ^
          Slice[3][hi & 0xFF] ^ Slice[2][(hi >> 8) & 0xFF] ^ Slice[1][(hi >> 16) & 0xFF] ^ Slice[0][hi >> 24];
  }
  for (; n; n--, p++) crc = (crc >> 8) ^ CRC32Table[(crc ^ *p) & 0xFF];
  return crc;
}

CRC32& CRC32::update(CPtr data, Int size) {
  if (size <= 0) return *this;
  if (data) {
    _value = Feed(_value, static_cast<const Byte*>(data), UIntPtr(size));
  } else {
    static const Byte zeros[4096] = {};
    for (Int left = size; left > 0; left -= Int(sizeof(zeros)))
      _value = Feed(_value, zeros, left < Int(sizeof(zeros)) ? UIntPtr(left) : sizeof(zeros));
  }
  return *this;
}

UInt CRC32Mem(CPtr data, Int size) { return CRC32().update(data, size)(); }
} // namespace MV
