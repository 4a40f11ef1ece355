#include "base/reorder.h"

#include <cstring>

#include "base/memory.h"
#include "math/random.h"

namespace MV {
void Swap(Ptr a, Ptr b, UInt size) {
  if (a == b) return;
  Byte *x = static_cast<Byte*>(a), *y = static_cast<Byte*>(b);
  // In blocks of 32 bytes through a buffer: the compiler turns each block
  // into a few vector moves (the script compiler swaps whole tree nodes of
  // a few hundred bytes many times a statement).
  for (; size >= 32; size -= 32, x += 32, y += 32) {
    Byte t[32];
    std::memcpy(t, x, 32);
    std::memcpy(x, y, 32);
    std::memcpy(y, t, 32);
  }
  for (; size >= 8; size -= 8, x += 8, y += 8) {
    U64 t, u;
    std::memcpy(&t, x, 8);
    std::memcpy(&u, y, 8);
    std::memcpy(x, &u, 8);
    std::memcpy(y, &t, 8);
  }
  for (; size; size--, x++, y++) {
    Byte t = *x;
    *x = *y;
    *y = t;
  }
}

// Whole values, loaded through memcpy since callers' arrays need not be aligned.
template <typename T> static void ReverseWhole(Ptr data, Int elms) {
  Byte* e = static_cast<Byte*>(data);
  for (IntPtr k = 0, l = elms - 1; k < l; k++, l--) {
    T x, y;
    std::memcpy(&x, e + k * sizeof(T), sizeof(T));
    std::memcpy(&y, e + l * sizeof(T), sizeof(T));
    std::memcpy(e + k * sizeof(T), &y, sizeof(T));
    std::memcpy(e + l * sizeof(T), &x, sizeof(T));
  }
}

void _ReverseOrder(Ptr data, Int elms, UInt elm_size) {
  if (elms < 2) return;
  switch (elm_size) {
    case 1: ReverseWhole<U8>(data, elms); return;
    case 4: ReverseWhole<U32>(data, elms); return;
    case 8: ReverseWhole<U64>(data, elms); return;
  }
  Byte* e = static_cast<Byte*>(data);
  for (IntPtr k = 0, l = elms - 1; k < l; k++, l--) Swap(e + k * elm_size, e + l * elm_size, elm_size);
}

void _RandomizeOrder(Ptr data, Int elms, UInt elm_size) {
  Byte* e = static_cast<Byte*>(data);
  for (Int i = 0; i < elms - 1; i++) {
    Int j = Random(i, elms - 1);
    if (j != i) Swap(e + IntPtr(i) * elm_size, e + IntPtr(j) * elm_size, elm_size);
  }
}

void _RotateOrder(Ptr data, Int elms, UInt elm_size, Int offset) {
  if (elms < 2) return;
  Int r = offset % elms;
  if (!r) return;
  if (r < 0) r += elms;
  Int a = elms - r;
  Byte* e = static_cast<Byte*>(data);
  UIntPtr size = elm_size, keep = size * UIntPtr(a < r ? a : r);
  Byte stack[2048];
  Ptr heap = null;
  Byte* buf = keep <= sizeof(stack) ? stack : static_cast<Byte*>(heap = Alloc(keep));
  if (a < r) {
    std::memcpy(buf, e, keep);                       // [0, a)
    std::memmove(e, e + a * size, r * size);         // [a, elms) down to 0
    std::memcpy(e + r * size, buf, keep);            // saved part to r
  } else {
    std::memcpy(buf, e + a * size, keep);            // [a, elms): r elements
    std::memmove(e + r * size, e, a * size);         // [0, a) up to r
    std::memcpy(e, buf, keep);                       // saved part to 0
  }
  Free(heap);
}
} // namespace MV
