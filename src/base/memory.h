// Heap blocks of the engine: every block comes from Alloc and goes back
// through Free, which keep App's count of live blocks.
#pragma once
#include "base/types.h"

namespace MV {
// Size 0 gives null. An exhausted heap ends the program with
// "Can't allocate N bytes of memory." (never returns null otherwise).
Ptr  Alloc(UIntPtr size);
Ptr  AllocZero(UIntPtr size);
void Free(Ptr& data); // null: nothing; sets the pointer to null

// count * elm_size, saturated: a size that does not fit is one no heap can
// give, so Alloc reports it instead of getting a short block.
inline UIntPtr MulSize(UIntPtr count, UIntPtr elm_size) {
  UIntPtr r;
  return __builtin_mul_overflow(count, elm_size, &r) ? ~UIntPtr(0) : r;
}

// The end of an exhausted heap: "Can't allocate N bytes of memory." (no
// allocation on the way), then the program ends.
[[noreturn]] void _AllocFailed(UIntPtr size);

// A container's element count after growth. Counts are Ints, so one past
// INT_MAX is refused like a block no heap can give instead of wrapping.
inline Int _GrownCount(I64 n, UIntPtr elm_size) {
  if (n > 0x7FFFFFFF) _AllocFailed(MulSize(UIntPtr(n), elm_size));
  return Int(n);
}

// Resize as realloc does (in place where the heap can, else a copy); the
// first min(size_new, size_old) bytes are kept, the live-block count stays.
// Equal non-zero sizes do nothing, equal zero sizes free the block.
void _Realloc(Ptr& data, UIntPtr size_new, UIntPtr size_old);
// As _Realloc, with the bytes past size_old zeroed.
void _ReallocZero(Ptr& data, UIntPtr size_new, UIntPtr size_old);

// A new block for `elms` elements of T (a negative count is refused by the
// heap like any impossible size); the old value of `data` is not freed.
template <typename T> T*& Alloc(T*& data, Int elms) {
  data = static_cast<T*>(Alloc(MulSize(UIntPtr(IntPtr(elms)), sizeof(T))));
  return data;
}
template <typename T> T*& AllocZero(T*& data, Int elms) {
  data = static_cast<T*>(AllocZero(MulSize(UIntPtr(IntPtr(elms)), sizeof(T))));
  return data;
}
template <typename T> void Free(T*& data) { Ptr p = const_cast<Ptr>(static_cast<CPtr>(data)); Free(p); data = null; }
} // namespace MV
