// Hand-written functions behind path, integer and system bindings whose
// wrapper computes its result itself or adapts the engine function's form
// (the lists name them with via=).
#pragma once
#include "base/os.h"
#include "base/path.h"
#include "base/str.h"
#include "script/script_fault.h"

namespace MV::Departure {
inline Bool IsDriveStr(const Str& t) { return IsDrive(t()); }
inline Str  OSNameStr() { return Str(OSName()); }

// Rounded integer divisions; a zero divisor is the script's fault, and the
// sums wrap as the script's Int arithmetic does.
inline Int DivFloor(Int x, Int y) {
  if (!y) ThrowScriptFault("integer division by zero");
  return x >= 0 ? ScriptDiv(x, y) : ScriptDiv(Int(UInt(x) - UInt(y) + 1u), y);
}
inline Int DivCeil(Int x, Int y) {
  if (!y) ThrowScriptFault("integer division by zero");
  return x <= 0 ? ScriptDiv(x, y) : ScriptDiv(Int(UInt(x) + UInt(y) - 1u), y);
}
// 0 for a zero divisor; otherwise the remainder moved up by y when negative.
inline Int Mod(Int x, Int y) {
  if (!y) return 0;
  Int r = ScriptMod(x, y);
  return r < 0 ? Int(UInt(r) + UInt(y)) : r;
}
// Only bit x set; no bit for an index outside 0 .. 31 (never a shift by it).
inline UInt IndexToFlag(Int x) { return UInt(x) < 32u ? 1u << x : 0u; }
} // namespace MV::Departure
