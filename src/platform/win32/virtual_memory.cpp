/*
 * Reserves, commits, protects and frees memory on top of mmap, mprotect and madvise. Each
 * reservation is a Region in a map keyed by its base, and the other calls first find the region
 * that holds their range, so memory not reserved here is refused. The map and the kernel calls
 * that go with it share one lock, which keeps the two in step.
 */
#include "platform/win32/virtual_memory.h"

#include <map>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/win32/api_log.h"

#ifndef MAP_FIXED_NOREPLACE
// For system headers that lack the flag; the value is the one Linux defines.
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Region {
  // In whole pages, as mapped, not as asked for.
  size_t size;
  DWORD  protect; // the last protection given to any of its pages
};
struct Vm {
  std::mutex                  lock;
  std::map<uintptr_t, Region> regions; // by base
};
Vm& V() {
  static Vm v;
  return v;
}

size_t Page() {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return page;
}

int Prot(DWORD protect) {
  // Only the low byte selects the protection, so modifier bits above it are dropped. Unknown
  // values give -1; callers test for >= 0 because PROT_NONE is itself 0.
  switch (protect & 0xFF) {
    case PAGE_NOACCESS: return PROT_NONE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE: return PROT_EXEC;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return -1;
  }
}

// The region holding [a, a + size), lock held; null when the range leaves it.
std::map<uintptr_t, Region>::iterator Holding(uintptr_t a, size_t size) {
  // upper_bound finds the first region past a, so the one before it is the only candidate.
  auto it = V().regions.upper_bound(a);
  if (it == V().regions.begin()) return V().regions.end();
  --it;
  // Written with subtractions so that a + size cannot overflow; the size test comes first to keep
  // the last subtraction from wrapping. In a region at 0x10000 of size 0x3000, 0x1000 bytes at
  // 0x12000 just fit and one more is refused.
  if (a < it->first || size > it->second.size || a - it->first > it->second.size - size) return V().regions.end();
  return it;
}

// The pages covering [a, a + size).
void Pages(uintptr_t a, size_t size, uintptr_t& from, size_t& length) {
  // The start goes down and the end up to a page border: with 4 KiB pages, 0x1000 bytes at 0x12345
  // touch two pages, from 0x12000 with length 0x2000.
  from = a & ~(Page() - 1);
  uintptr_t to = (a + size + Page() - 1) & ~(Page() - 1);
  length = to - from;
}
} // namespace

void Detail::ResetMemory() {
  std::lock_guard<std::mutex> g(V().lock);
  for (auto& [base, r] : V().regions) munmap(reinterpret_cast<void*>(base), r.size);
  V().regions.clear();
}

void* VirtualAlloc(void* address, size_t size, DWORD type, DWORD protect) {
  void* r = nullptr;
  int   prot = Prot(protect);
  if (size > 0 && prot >= 0 && !Faulted("VirtualAlloc")) {
    std::lock_guard<std::mutex> g(V().lock);
    if (type & MEM_RESERVE) {
      size_t    length = (size + Page() - 1) & ~(Page() - 1);
      uintptr_t want = reinterpret_cast<uintptr_t>(address);
      // A given address must lie on a page border, or the reservation fails.
      if (!(want & (Page() - 1))) {
        // With an address, the mapping must land exactly there and may not replace another;
        // without one, MAP_32BIT keeps it low enough for a 32-bit pointer.
        int   flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | (address ? MAP_FIXED_NOREPLACE : MAP_32BIT);
        // Memory only reserved gets no access at all, so touching it faults until it is committed.
        void* p = mmap(address, length, (type & MEM_COMMIT) ? prot : PROT_NONE, flags, -1, 0);
        if (p != MAP_FAILED && address && p != address) { // a kernel that does not know the flag
          munmap(p, length);
          p = MAP_FAILED;
        }
        if (p != MAP_FAILED) {
          V().regions[reinterpret_cast<uintptr_t>(p)] = Region{length, protect};
          r = p;
        }
      }
    } else if (type & MEM_COMMIT) {
      // Committing needs an earlier reservation around the whole range, so a null address fails
      // here. The result is the start of the first page, which may lie below the address given.
      auto it = Holding(reinterpret_cast<uintptr_t>(address), size);
      uintptr_t from;
      size_t    length;
      Pages(reinterpret_cast<uintptr_t>(address), size, from, length);
      if (it != V().regions.end() && mprotect(reinterpret_cast<void*>(from), length, prot) == 0) {
        it->second.protect = protect;
        r = reinterpret_cast<void*>(from);
      }
    }
  }
  Note("VirtualAlloc", Hex(reinterpret_cast<uintptr_t>(address)) + "|" + Hex(size) + "|" + Hex(type) + "|" + Hex(protect),
       int64_t(reinterpret_cast<uintptr_t>(r)));
  return r;
}

BOOL VirtualFree(void* address, size_t size, DWORD type) {
  BOOL ok = FALSE;
  if (!Faulted("VirtualFree")) {
    std::lock_guard<std::mutex> g(V().lock);
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    if (type == MEM_RELEASE) {
      // Release takes the exact base and a size of 0, and gives back the whole region.
      auto it = V().regions.find(a);
      if (size == 0 && it != V().regions.end()) {
        ok = munmap(address, it->second.size) == 0;
        V().regions.erase(it);
      }
    } else if (type == MEM_DECOMMIT && size > 0) {
      auto it = Holding(a, size);
      uintptr_t from;
      size_t    length;
      Pages(a, size, from, length);
      // Dropping the pages discards their contents, so they read as zero once committed again, and
      // removing access makes stray use fault. The region stays reserved.
      if (it != V().regions.end())
        ok = madvise(reinterpret_cast<void*>(from), length, MADV_DONTNEED) == 0 &&
             mprotect(reinterpret_cast<void*>(from), length, PROT_NONE) == 0;
    }
  }
  Note("VirtualFree", Hex(reinterpret_cast<uintptr_t>(address)) + "|" + Hex(size) + "|" + Hex(type), ok);
  return ok;
}

BOOL VirtualProtect(void* address, size_t size, DWORD protect, DWORD* old) {
  BOOL ok = FALSE;
  int  prot = Prot(protect);
  if (size > 0 && prot >= 0 && old && !Faulted("VirtualProtect")) {
    std::lock_guard<std::mutex> g(V().lock);
    auto it = Holding(reinterpret_cast<uintptr_t>(address), size);
    uintptr_t from;
    size_t    length;
    Pages(reinterpret_cast<uintptr_t>(address), size, from, length);
    // *old is written only on success.
    if (it != V().regions.end() && mprotect(reinterpret_cast<void*>(from), length, prot) == 0) {
      *old = it->second.protect;
      it->second.protect = protect;
      ok = TRUE;
    }
  }
  Note("VirtualProtect", Hex(reinterpret_cast<uintptr_t>(address)) + "|" + Hex(size) + "|" + Hex(protect), ok);
  return ok;
}

namespace Harness {
size_t VirtualRegions() {
  std::lock_guard<std::mutex> g(V().lock);
  return V().regions.size();
}
// Only the base itself is recognised; an address inside a region gives 0. Reserving 5000 bytes
// with 4 KiB pages reports 8192.
size_t VirtualRegionSize(void* base) {
  std::lock_guard<std::mutex> g(V().lock);
  auto it = V().regions.find(reinterpret_cast<uintptr_t>(base));
  return it == V().regions.end() ? 0 : it->second.size;
}
} // namespace Harness
} // namespace Platform::Win32
