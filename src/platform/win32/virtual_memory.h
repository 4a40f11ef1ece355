// Virtual memory of the Win32 slice on mmap: reservations at a wanted
// address (MAP_FIXED_NOREPLACE) or anywhere below 2 GiB (MAP_32BIT), commit
// and protection as mprotect, decommit as MADV_DONTNEED with PROT_NONE.
// Page protections are logged and applied (PAGE_NOCACHE is logged only).
#pragma once
#include <cstddef>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
// MEM_RESERVE (optionally | MEM_COMMIT) makes a new region at `address`
// exactly, or anywhere for null. MEM_COMMIT alone commits pages of an
// existing region. Null on failure.
void* VirtualAlloc(void* address, size_t size, DWORD type, DWORD protect);
// MEM_RELEASE: the whole region at its base (size 0). MEM_DECOMMIT: the pages
// of the range (size 0 is refused: nothing is decommitted).
BOOL  VirtualFree(void* address, size_t size, DWORD type);
BOOL  VirtualProtect(void* address, size_t size, DWORD protect, DWORD* old_protect);

namespace Harness {
size_t VirtualRegions();          // regions reserved and not yet released
size_t VirtualRegionSize(void* base); // 0 when no region starts there
} // namespace Harness
} // namespace Platform::Win32
