// Numbers to text: decimal, binary and hexadecimal integers with a minimum
// digit count and digit grouping, and the engine's real-number form.
//
// `digits` -1 writes as many digits as the value needs ("0" for 0); 0 or more
// writes exactly that many, padding with zeros and dropping higher digits
// (0 writes none). `separate` above 0 puts one space between groups of that
// many digits counted from the right.
//
// Every formatter has a form that writes into a caller's buffer of 256
// characters and returns the first character of the text, allocating
// nothing; the Str forms copy that text.
#pragma once
#include "base/str.h"

namespace MV {
// Decimals used when a Flt (3) or a Dbl (9) is formatted by the Str
// operators, in the precision convention of TextReal.
extern Int TextFltPrecision;
extern Int TextDblPrecision;

CChar*  TextInt(I64 v, Char (&buf)[256], Int digits = -1, Int separate = 0);
CChar8* TextInt(I64 v, Char8 (&buf)[256], Int digits = -1, Int separate = 0);
CChar*  TextUInt(U64 v, Char (&buf)[256], Int digits = -1, Int separate = 0);
CChar8* TextUInt(U64 v, Char8 (&buf)[256], Int digits = -1, Int separate = 0);
CChar*  TextBin(U64 v, Char (&buf)[256], Int digits = -1, Int separate = 0, Bool prefix = false);
CChar8* TextBin(U64 v, Char8 (&buf)[256], Int digits = -1, Int separate = 0, Bool prefix = false);
CChar*  TextHex(U64 v, Char (&buf)[256], Int digits = -1, Int separate = 0, Bool prefix = false);
CChar8* TextHex(U64 v, Char8 (&buf)[256], Int digits = -1, Int separate = 0, Bool prefix = false);
// Positive precision: exactly that many decimals (at most 15); negative: at
// most -precision (at most 9), trailing zeros dropped. "Inf", "-Inf", "NaN";
// never "-0". Magnitudes beyond 2^32 keep only their lowest 126 characters.
CChar*  TextReal(Dbl v, Char (&buf)[256], Int precision, Int separate = 0);
CChar8* TextReal(Dbl v, Char8 (&buf)[256], Int precision, Int separate = 0);

Str TextInt(I32 v, Int digits = -1, Int separate = 0);
Str TextInt(I64 v, Int digits = -1, Int separate = 0);
Str TextUInt(U32 v, Int digits = -1, Int separate = 0);
Str TextUInt(U64 v, Int digits = -1, Int separate = 0);
Str TextBin(U32 v, Int digits = -1, Int separate = 0, Bool prefix = false); // "0b" with prefix
Str TextBin(U64 v, Int digits = -1, Int separate = 0, Bool prefix = false);
Str TextHex(U32 v, Int digits = -1, Int separate = 0, Bool prefix = false); // upper case, "0x" with prefix
Str TextHex(U64 v, Int digits = -1, Int separate = 0, Bool prefix = false);
// Signed values given to the unsigned forms are written as their bits.
inline Str TextUInt(I32 v, Int digits = -1, Int separate = 0) { return TextUInt(U32(v), digits, separate); }
inline Str TextUInt(I64 v, Int digits = -1, Int separate = 0) { return TextUInt(U64(v), digits, separate); }
inline Str TextBin(I32 v, Int digits = -1, Int separate = 0, Bool prefix = false) { return TextBin(U32(v), digits, separate, prefix); }
inline Str TextBin(I64 v, Int digits = -1, Int separate = 0, Bool prefix = false) { return TextBin(U64(v), digits, separate, prefix); }
inline Str TextHex(I32 v, Int digits = -1, Int separate = 0, Bool prefix = false) { return TextHex(U32(v), digits, separate, prefix); }
inline Str TextHex(I64 v, Int digits = -1, Int separate = 0, Bool prefix = false) { return TextHex(U64(v), digits, separate, prefix); }
Str TextReal(Dbl v, Int precision, Int separate = 0);
// Two upper-case hexadecimal digits per byte in memory order; a null `data`
// reads as zero bytes.
Str TextHexMem(CPtr data, Int size, Bool prefix = false);
} // namespace MV
