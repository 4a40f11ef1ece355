// Scalar minimum, maximum and average forms that scripts have and the
// engine does not: mixed signedness, an Int against an I64, and the average
// of plain numbers. The lists name them with via= (one name per form: a
// via= names exactly one function).
#pragma once
#include "math/scalar.h"

namespace MV::Departure {
// Both arguments as unsigned 32-bit numbers, so -1 is the largest; the
// chosen argument's 32 bits are the result whatever the text calls its type.
inline Int  MinIntUInt(Int a, UInt b) { return UInt(a) < b ? a : Int(b); }
inline Int  MinUIntInt(UInt a, Int b) { return a < UInt(b) ? Int(a) : b; }
inline UInt MinUInt(UInt a, UInt b) { return a < b ? a : b; }
inline UInt MaxIntUInt(Int a, UInt b) { return UInt(a) > b ? UInt(a) : b; }
inline UInt MaxUIntInt(UInt a, Int b) { return a > UInt(b) ? a : UInt(b); }
inline UInt MaxUInt(UInt a, UInt b) { return a > b ? a : b; }

// The Int widened with its sign, compared as 64-bit numbers.
inline I64 MinIntI64(Int a, I64 b) { return I64(a) < b ? I64(a) : b; }
inline I64 MaxIntI64(Int a, I64 b) { return I64(a) > b ? I64(a) : b; }

// Sum and product in the argument type; a third is the constant of that
// type, so there is no division.
inline Flt AvgFlt2(Flt a, Flt b) { return (a + b) * 0.5f; }
inline Dbl AvgDbl2(Dbl a, Dbl b) { return (a + b) * 0.5; }
inline Flt AvgFlt3(Flt a, Flt b, Flt c) { return (a + b + c) * 0.33333334f; }
inline Dbl AvgDbl3(Dbl a, Dbl b, Dbl c) { return (a + b + c) * 0.3333333333333333; }
inline Flt AvgFlt4(Flt a, Flt b, Flt c, Flt d) { return (a + b + c + d) * 0.25f; }
inline Dbl AvgDbl4(Dbl a, Dbl b, Dbl c, Dbl d) { return (a + b + c + d) * 0.25; }
} // namespace MV::Departure
