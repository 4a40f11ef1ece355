// Raw memory helpers: a null pointer or a size of 0 makes each do nothing.
#pragma once
#include <cstring>

#include "base/types.h"

namespace MV {
inline void Zero(Ptr data, UIntPtr size) { if (data && size) std::memset(data, 0, size); }
inline void SetMem(Ptr data, Byte value, UIntPtr size) { if (data && size) std::memset(data, value, size); }
// Correct when the two areas overlap.
inline void Copy(Ptr dest, CPtr src, UIntPtr size) { if (dest && src && size) std::memmove(dest, src, size); }
// Copies from src, or zeroes dest when src is null.
inline void CopyZero(Ptr dest, CPtr src, UIntPtr size) { if (src) Copy(dest, src, size); else Zero(dest, size); }
// True for size 0 too.
inline Bool EqualMem(CPtr a, CPtr b, UIntPtr size) {
  if (!size) return true;
  if (!a || !b) return a == b;
  return std::memcmp(a, b, size) == 0;
}

// A T read from memory that need not be aligned for it.
template <typename T> T LoadUnaligned(CPtr p) {
  T t;
  std::memcpy(&t, p, sizeof(T));
  return t;
}
// Writes t to memory that need not be aligned for it.
template <typename T> void StoreUnaligned(Ptr p, const T& t) { std::memcpy(p, &t, sizeof(T)); }

// Writes the 32-bit pattern, little-endian, into every whole 4-byte word of
// the block; a tail of size mod 4 bytes gets the pattern's first bytes.
void FillMemPattern(Ptr data, Int size, UInt pattern);

// Copies the elements whose flag is set, packed at the start of dest; a null
// `is` copies all of them.
void CopyIs(Ptr dest, CPtr src, const Bool* is, UInt elms, UInt elm_size);

// Index arrays of 8, 16, 24 or 32 bits per value, little-endian. The 24-bit
// forms touch exactly 3 bytes per element.
void Copy8To32(Int* dest, CPtr src, Int elms);
void Copy16To32(Int* dest, CPtr src, Int elms);
void Copy24To32(Int* dest, CPtr src, Int elms);
void Copy32To8(Ptr dest, const Int* src, Int elms);
void Copy32To16(Ptr dest, const Int* src, Int elms);
void Copy32To24(Ptr dest, const Int* src, Int elms);
} // namespace MV
