// A fault of the running script that a handler or an engine function
// detects itself (an integer division by zero, a call with no room on the
// stack). Thrown as an exception; a run catches it and returns false.
#pragma once
#include <limits>

#include "base/types.h"

namespace MV {
struct ScriptFault {
  CChar8* what; // a short description for debugging; no user-facing text
};

[[noreturn]] void ThrowScriptFault(CChar8* what);

// Integer division and remainder as the machine computes them, truncating
// toward zero, with a zero divisor a ScriptFault. The most negative value
// divided by -1 wraps to itself (remainder 0) instead of trapping; the
// operators that must fault there test for it themselves.
template <typename T> inline T ScriptDiv(T a, T b) {
  if (!b) ThrowScriptFault("integer division by zero");
  if constexpr (T(-1) < T(0))
    if (b == T(-1)) return a == std::numeric_limits<T>::min() ? a : T(-a); // -MIN is MIN: no trap
  return a / b;
}
// An element index as the script gives it: outside 0 .. elms - 1 a
// ScriptFault, before any element is reached.
inline Int ScriptIndex(Int i, Int elms) {
  if (UInt(i) >= UInt(elms)) ThrowScriptFault("element index out of range");
  return i;
}
template <typename T> inline T ScriptMod(T a, T b) {
  if (!b) ThrowScriptFault("integer division by zero");
  if constexpr (T(-1) < T(0))
    if (b == T(-1)) return 0;
  return a % b;
}
} // namespace MV
