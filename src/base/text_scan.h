// Text to numbers: one tolerant scanner that reads an integer or a real from
// the start of a text (spaces, "-", "0b"/"0x", fraction, exponent) into a
// CalcValue, and the typed readers built on it. Null, empty or garbage text
// gives 0 (the scanner: CVAL_NONE); nothing is read past the terminator.
//
// The 8-bit scanner reads "e" as an exponent only after a "." ("1e3" is 1),
// the wide one always ("1e3" is 1000). Integers past 2^27 (8-bit) or past
// what the next digit could take in 32 bits (wide) continue as reals.
//
// A vector's numbers are scanned one after another, each from where the
// previous scan ended (just past the character that ended it), so one
// separator of any kind works: "1,2,3", "1 2 3"; "1,,3" gives (1, 0, 3).
#pragma once
#include "base/types.h"

namespace MV {
struct CalcValue;
struct Vec2;
struct Vec;
struct Vec4;
struct VecI2;
struct VecI;
struct VecI4;
struct VecB4;

// Fills `out` (CVAL_NONE, CVAL_INT or CVAL_REAL) and returns the position
// just past the character that ended the number, or the terminator; null for
// a null text.
CChar8* _TextNumber(CChar8* t, CalcValue& out);
CChar*  _TextNumber(CChar* t, CalcValue& out);
// The wide scanner's rules over 8-bit text of characters below 0x80: the
// value a wide text of the same characters gives, for readers that take
// plain words where they lie in their bytes.
CChar8* _TextNumberWide(CChar8* t, CalcValue& out);

Int   TextInt(CChar8* t);  // reals round half away from zero, saturating
Int   TextInt(CChar* t);
UInt  TextUInt(CChar8* t); // reals: trunc(x + 0.5), low 32 bits
UInt  TextUInt(CChar* t);
Dbl   TextDbl(CChar8* t);
Dbl   TextDbl(CChar* t);
Flt   TextFlt(CChar8* t);
Flt   TextFlt(CChar* t);
Bool  TextBool(CChar8* t); // TextInt != 0: only numbers count ("true" is false)
Bool  TextBool(CChar* t);
Vec2  TextVec2(CChar8* t);
Vec2  TextVec2(CChar* t);
Vec   TextVec(CChar8* t);
Vec   TextVec(CChar* t);
Vec4  TextVec4(CChar8* t);
Vec4  TextVec4(CChar* t);
VecI2 TextVecI2(CChar8* t);
VecI2 TextVecI2(CChar* t);
VecI  TextVecI(CChar8* t);
VecI  TextVecI(CChar* t);
VecI4 TextVecI4(CChar8* t);
VecI4 TextVecI4(CChar* t);
VecB4 TextVecB4(CChar8* t); // each number as Int, its low byte
VecB4 TextVecB4(CChar* t);

// 64-bit integers: spaces, "-", "0b"/"0x", digits in 64-bit unsigned
// arithmetic, and a fraction that only rounds (no exponent). The unsigned
// form gives the same bits.
I64 TextLong(CChar* t);
U64 TextULong(CChar* t);
} // namespace MV
