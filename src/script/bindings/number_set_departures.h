// Number pair forms whose texts take their operand as a plain (not const)
// reference, which the engine's const-reference operators serve: the same
// compound operator per component, x then y. The lists name these with via=.
#pragma once
#include "math/number.h"

namespace MV::Departure {
inline Number2& Number2AddInNumber(Number2& a, Number& n) { return a += n; }
inline Number2& Number2SubInNumber(Number2& a, Number& n) { return a -= n; }
inline Number2& Number2MulInNumber(Number2& a, Number& n) { return a *= n; }
inline Number2& Number2DivInNumber(Number2& a, Number& n) { return a /= n; }
inline Number2& Number2AddInNumber2(Number2& a, Number2& b) { return a += b; }
inline Number2& Number2SubInNumber2(Number2& a, Number2& b) { return a -= b; }
inline Number2& Number2MulInNumber2(Number2& a, Number2& b) { return a *= b; }
inline Number2& Number2DivInNumber2(Number2& a, Number2& b) { return a /= b; }
} // namespace MV::Departure
