#include "base/memory.h"

#include <cstdlib>
#include <cstring>

#include "base/app.h"
#include "base/exit.h"

namespace MV {
[[noreturn]] void _AllocFailed(UIntPtr size) {
  // No allocation here: the text goes straight into App's error buffer.
  static const char head[] = "Can't allocate ", tail[] = " bytes of memory.";
  char digits[40];
  Int n = 0, group = 0;
  do {
    if (group == 3) { digits[n++] = ' '; group = 0; }
    digits[n++] = char('0' + size % 10);
    size /= 10;
    group++;
  } while (size);
  Int o = 0;
  const Int cap = Elms(App.errorText) - 1;
  for (const char* c = head; *c && o < cap; c++) App.errorText[o++] = Char(*c);
  while (n && o < cap) App.errorText[o++] = Char(digits[--n]);
  for (const char* c = tail; *c && o < cap; c++) App.errorText[o++] = Char(*c);
  App.errorText[o] = 0;
  ExitNow();
}

Ptr Alloc(UIntPtr size) {
  if (!size) return null;
  // Beyond the largest object size the heap cannot succeed; asking it anyway
  // only gives sanitizers something to complain about.
  Ptr p = size <= UIntPtr(PTRDIFF_MAX) ? std::malloc(size) : null;
  if (!p) _AllocFailed(size);
  App.memBlocks.fetch_add(1, std::memory_order_relaxed);
  App.memAllocs.fetch_add(1, std::memory_order_relaxed);
  return p;
}

Ptr AllocZero(UIntPtr size) {
  Ptr p = Alloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}

void Free(Ptr& data) {
  if (!data) return;
  std::free(data);
  data = null;
  App.memBlocks.fetch_sub(1, std::memory_order_relaxed);
}

void _Realloc(Ptr& data, UIntPtr size_new, UIntPtr size_old) {
  if (size_new == size_old) {
    if (!size_new) Free(data);
    return;
  }
  if (!data || !size_new || !size_old) { // a block only made or only released
    Ptr p = Alloc(size_new);
    Free(data);
    data = p;
    return;
  }
  // One block for another: the heap may grow it in place instead of copying,
  // and the count of live blocks stays.
  Ptr p = size_new <= UIntPtr(PTRDIFF_MAX) ? std::realloc(data, size_new) : null;
  if (!p) _AllocFailed(size_new);
  App.memAllocs.fetch_add(1, std::memory_order_relaxed);
  data = p;
}

void _ReallocZero(Ptr& data, UIntPtr size_new, UIntPtr size_old) {
  // Bytes kept from the old block stay; the rest of the new block (all of it
  // when there was none) is zeroed.
  UIntPtr kept = !data ? 0 : size_new < size_old ? size_new : size_old;
  _Realloc(data, size_new, size_old);
  if (data && size_new > kept) std::memset(static_cast<Byte*>(data) + kept, 0, size_new - kept);
}
} // namespace MV
