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

template <typename T> T*& Alloc(T*& data, Int elms) { data = static_cast<T*>(Alloc(UIntPtr(elms) * sizeof(T))); return data; }
template <typename T> T*& AllocZero(T*& data, Int elms) { data = static_cast<T*>(AllocZero(UIntPtr(elms) * sizeof(T))); return data; }
template <typename T> void Free(T*& data) { Ptr p = data; Free(p); data = null; }
} // namespace MV
