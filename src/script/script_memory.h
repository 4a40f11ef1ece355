// Reads and writes of script values at addresses a script computed. They
// may be stray (null among them): a fault there is the script's, and the
// debug run's guard catches it, so the sanitizers' own null checks stay out
// of these few accesses.
#pragma once
#include <cstring>

#include "base/types.h"

#define MV_SCRIPT_ACCESS __attribute__((no_sanitize("null", "nonnull-attribute")))

namespace MV {
template <typename T> MV_SCRIPT_ACCESS inline T ScriptRead(CPtr address) {
  T value;
  std::memcpy(&value, address, sizeof(T));
  return value;
}
template <typename T> MV_SCRIPT_ACCESS inline void ScriptWrite(Ptr address, T value) {
  std::memcpy(address, &value, sizeof(T));
}
MV_SCRIPT_ACCESS inline void ScriptCopy(Ptr dest, CPtr src, UIntPtr size) { std::memcpy(dest, src, size); }
// The index at `index` times the element size, in the machine's address
// width; wraps like the address arithmetic it feeds.
template <typename Index> inline IntPtr ScaledIndex(CPtr index, Int elmSize) {
  IntPtr i = IntPtr(ScriptRead<Index>(index));
  return IntPtr(UIntPtr(i) * UIntPtr(IntPtr(elmSize)));
}
} // namespace MV
