// The expression calculator: evaluates a text such as "Sin(DegToRad(30)) * 2",
// "0xFF | 1 << 8" or "Lerp(a, b, 0.25)" into a CalcValue, with optional named
// variables. The text is read into tokens, which are then reduced in passes
// until nothing changes; there is no syntax tree.
//
// Calc returns false for an unknown name or character, or when an operation
// was given kinds it does not accept; CalcError then holds the reason. Text
// that does not reduce to one value (empty, "1 +", "Sin(1, 2)") returns true
// with the value left CVAL_NONE: callers that need a number must check the
// kind, not only the result.
#pragma once
#include "base/calc_value.h"

namespace MV {
// `var` points to `vars` variables (null and 0 for none); of two variables
// with the same name the later one is used.
Bool Calc(CalcValue& value, const Str& expression, CalcVar* var = null, Int vars = 0);

// Evaluate and convert in one call; a failure, a text without a value and a
// matrix give 0.
Int   CalcI(const Str& expression, CalcVar* var = null, Int vars = 0);  // reals round half away from zero
Dbl   CalcR(const Str& expression, CalcVar* var = null, Int vars = 0);
VecD2 CalcV2(const Str& expression, CalcVar* var = null, Int vars = 0);
VecD  CalcV(const Str& expression, CalcVar* var = null, Int vars = 0);
VecD4 CalcV4(const Str& expression, CalcVar* var = null, Int vars = 0);
} // namespace MV
