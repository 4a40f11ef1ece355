/*
 * Fills, packs and converts raw memory blocks. The index conversions assemble and split values
 * byte by byte, so they need no alignment in the packed array and give little-endian data on any
 * machine.
 */
#include "base/bytes.h"

namespace MV {
void FillMemPattern(Ptr data, Int size, UInt pattern) {
  if (!data || size <= 0) return;
  // Pattern 0x11223344 over 6 bytes gives 44 33 22 11 44 33.
  Byte bytes[4] = {Byte(pattern), Byte(pattern >> 8), Byte(pattern >> 16), Byte(pattern >> 24)};
  Byte* d = static_cast<Byte*>(data);
  Int   i = 0;
  for (; size - i >= 4; i += 4) std::memcpy(d + i, bytes, 4);
  for (Int t = 0; i < size; i++, t++) d[i] = bytes[t];
}

void CopyIs(Ptr dest, CPtr src, const Bool* is, UInt elms, UInt elm_size) {
  if (!is) {
    // Widened before multiplying, so on a 64-bit system a product beyond 32 bits does not wrap.
    Copy(dest, src, UIntPtr(elms) * elm_size);
    return;
  }
  if (!dest || !src) return;
  Byte* d = static_cast<Byte*>(dest);
  const Byte* s = static_cast<const Byte*>(src);
  // The source advances for each element but the destination only for kept ones, so it never
  // overtakes the source when both are the same array.
  for (UInt i = 0; i < elms; i++, s += elm_size)
    if (is[i]) {
      Copy(d, s, elm_size);
      d += elm_size;
    }
}

void Copy8To32(Int* dest, CPtr src, Int elms) {
  if (!dest || !src) return;
  const Byte* s = static_cast<const Byte*>(src);
  for (Int i = 0; i < elms; i++) dest[i] = s[i];
}

void Copy16To32(Int* dest, CPtr src, Int elms) {
  if (!dest || !src) return;
  const Byte* s = static_cast<const Byte*>(src);
  // Bytes 0x34, 0x12 give 0x1234; the result is never negative.
  for (Int i = 0; i < elms; i++, s += 2) dest[i] = s[0] | (s[1] << 8);
}

void Copy24To32(Int* dest, CPtr src, Int elms) {
  if (!dest || !src) return;
  const Byte* s = static_cast<const Byte*>(src);
  for (Int i = 0; i < elms; i++, s += 3) dest[i] = s[0] | (s[1] << 8) | (s[2] << 16);
}

void Copy32To8(Ptr dest, const Int* src, Int elms) {
  if (!dest || !src) return;
  Byte* d = static_cast<Byte*>(dest);
  // Keeps only the low 8 bits: 300 becomes 44, and -1 becomes 255, which Copy8To32 reads back as
  // 255.
  for (Int i = 0; i < elms; i++) d[i] = Byte(src[i]);
}

void Copy32To16(Ptr dest, const Int* src, Int elms) {
  if (!dest || !src) return;
  Byte* d = static_cast<Byte*>(dest);
  for (Int i = 0; i < elms; i++, d += 2) {
    d[0] = Byte(src[i]);
    d[1] = Byte(src[i] >> 8);
  }
}

void Copy32To24(Ptr dest, const Int* src, Int elms) {
  if (!dest || !src) return;
  Byte* d = static_cast<Byte*>(dest);
  for (Int i = 0; i < elms; i++, d += 3) {
    d[0] = Byte(src[i]);
    d[1] = Byte(src[i] >> 8);
    d[2] = Byte(src[i] >> 16);
  }
}
} // namespace MV
