#include "base/memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/app.h"
#include "base/exit.h"
#include "base/mem_count.h"

namespace MV {
namespace {
std::atomic<bool> Counting{false};
std::atomic<Long> LiveBytes{0}, PeakBytes{0}, Allocs{0};
// Out of line: Alloc and Free then keep nothing across the heap's call
// but what they need themselves (most programs never count bytes).
[[gnu::noinline]] void CountBytes(CPtr block, Long sign) {
  if (sign > 0) Allocs.fetch_add(1, std::memory_order_relaxed);
  const Long d = sign * Long(malloc_usable_size(const_cast<Ptr>(block)));
  const Long now = LiveBytes.fetch_add(d, std::memory_order_relaxed) + d;
  Long peak = PeakBytes.load(std::memory_order_relaxed);
  while (now > peak && !PeakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
// A new block counted, given back: Alloc's last call, which keeps nothing
// for after it.
[[gnu::noinline]] Ptr Counted(Ptr block) {
  CountBytes(block, 1);
  return block;
}
} // namespace

void MemCountBytes(Bool on) {
  LiveBytes.store(0, std::memory_order_relaxed);
  PeakBytes.store(0, std::memory_order_relaxed);
  Allocs.store(0, std::memory_order_relaxed);
  Counting.store(on, std::memory_order_relaxed);
}
Long MemLiveBytes() { return LiveBytes.load(std::memory_order_relaxed); }
Long MemPeakBytes() { return PeakBytes.load(std::memory_order_relaxed); }
Long MemAllocs() { return Allocs.load(std::memory_order_relaxed); }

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
  if (Counting.load(std::memory_order_relaxed)) return Counted(p);
  return p;
}

Ptr AllocZero(UIntPtr size) {
  Ptr p = Alloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}

namespace {
// Forgotten and uncounted first, so that the heap's call comes last.
void Release(Ptr& data, Ptr p) {
  data = null;
  App.memBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
[[gnu::noinline]] void ReleaseCounted(Ptr& data, Ptr p) {
  CountBytes(p, -1);
  Release(data, p);
}
} // namespace

void Free(Ptr& data) {
  Ptr p = data;
  if (!p) return;
  if (Counting.load(std::memory_order_relaxed)) return ReleaseCounted(data, p);
  Release(data, p);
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
  const bool counting = Counting.load(std::memory_order_relaxed);
  const Long old_bytes = counting ? Long(malloc_usable_size(data)) : 0;
  Ptr p = size_new <= UIntPtr(PTRDIFF_MAX) ? std::realloc(data, size_new) : null;
  if (!p) _AllocFailed(size_new);
  data = p;
  if (counting) {
    LiveBytes.fetch_sub(old_bytes, std::memory_order_relaxed);
    CountBytes(p, 1);
  }
}

void _ReallocZero(Ptr& data, UIntPtr size_new, UIntPtr size_old) {
  // Bytes kept from the old block stay; the rest of the new block (all of it
  // when there was none) is zeroed.
  UIntPtr kept = !data ? 0 : size_new < size_old ? size_new : size_old;
  _Realloc(data, size_new, size_old);
  if (data && size_new > kept) std::memset(static_cast<Byte*>(data) + kept, 0, size_new - kept);
}
} // namespace MV
