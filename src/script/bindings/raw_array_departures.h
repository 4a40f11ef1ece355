// Reallocation of a raw element block for scripts: the sizes are the
// script's Ints; a negative one is the script's fault (the engine takes
// sizes without sign). The lists name these with via=.
#pragma once
#include "base/memory.h"
#include "script/script_fault.h"

namespace MV::Departure {
inline UIntPtr ScriptSize(Int size) {
  if (size < 0) ThrowScriptFault("negative size");
  return UIntPtr(size);
}
inline void Realloc(Ptr& data, Int size_new, Int size_old) { _Realloc(data, ScriptSize(size_new), ScriptSize(size_old)); }
inline void ReallocZero(Ptr& data, Int size_new, Int size_old) {
  _ReallocZero(data, ScriptSize(size_new), ScriptSize(size_old));
}
} // namespace MV::Departure
