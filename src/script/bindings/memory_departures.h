// Hand-written functions behind container, cipher and raw-memory bindings
// whose wrapper computes its result itself or adapts the engine function's
// form (the lists name them with via=). A method's object comes first.
#pragma once
#include "base/bytes.h"
#include "base/meml.h"
#include "base/memory.h"
#include "base/memx.h"
#include "base/secure.h"

namespace MV::Departure {
// The size of one element as the script sees it, not of its stored slot.
inline Int MemxElmSize(const _Memx& m) { return Int(m.elmSize()); }

// Heap blocks (the engine's Alloc and Free have typed forms beside these).
inline Ptr  AllocBlock(UIntPtr size) { return Alloc(size); }
inline Ptr  AllocZeroBlock(UIntPtr size) { return AllocZero(size); }
inline void FreeBlock(Ptr& data) { Free(data); }

inline void MemlCopyTo(_Meml& m, Ptr dest) { m.copyTo(dest); }

// The cipher's virtual operations, so that a derived cipher's own runs.
inline void SecureSecure(Secure& s, Ptr dest, CPtr src, UInt size, Int offset) { s.secure(dest, src, size, offset); }
inline void SecureUnsecure(Secure& s, Ptr dest, CPtr src, UInt size, Int offset) {
  s.unsecure(dest, src, size, offset);
}

// Raw memory with 32-bit sizes.
inline void ZeroU(Ptr data, UInt size) { Zero(data, size); }
inline void SetMemU(Ptr data, Byte value, UInt size) { SetMem(data, value, size); }
inline void CopyU(Ptr dest, CPtr src, UInt size) { Copy(dest, src, size); }
// A null source gives zeros.
inline void CopyZeroU(Ptr dest, CPtr src, UInt size) {
  if (src) Copy(dest, src, size);
  else Zero(dest, size);
}
inline Bool EqualMemU(CPtr a, CPtr b, UInt size) { return EqualMem(a, b, size); }

// Exchanges two values of one width; the texts of one width share a wrapper.
template <typename T> inline void SwapValues(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}
inline void SwapChar8(Char8& a, Char8& b) { SwapValues(a, b); }
inline void SwapI8(I8& a, I8& b) { SwapValues(a, b); }
inline void SwapU8(U8& a, U8& b) { SwapValues(a, b); }
inline void SwapChar(Char& a, Char& b) { SwapValues(a, b); }
inline void SwapI16(I16& a, I16& b) { SwapValues(a, b); }
inline void SwapU16(U16& a, U16& b) { SwapValues(a, b); }
inline void SwapI32(I32& a, I32& b) { SwapValues(a, b); }
inline void SwapU32(U32& a, U32& b) { SwapValues(a, b); }
inline void SwapI64(I64& a, I64& b) { SwapValues(a, b); }
inline void SwapU64(U64& a, U64& b) { SwapValues(a, b); }
inline void SwapPtr(Ptr& a, Ptr& b) { SwapValues(a, b); }
inline void SwapFlt(Flt& a, Flt& b) { SwapValues(a, b); }
inline void SwapDbl(Dbl& a, Dbl& b) { SwapValues(a, b); }
} // namespace MV::Departure
