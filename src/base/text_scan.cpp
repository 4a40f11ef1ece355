#include "base/text_scan.h"

#include <cmath>

#include "base/calc_value.h"
#include "base/char.h"

namespace MV {
namespace {
// Past the spaces, the "-" and the "0b"/"0x" that may start a number.
template <typename C> const C* NumberStart(const C* t, Bool& negative, UInt& base) {
  while (*t == C(' ')) t++;
  negative = *t == C('-');
  if (negative) t++;
  base = 10;
  if (t[0] == C('0')) {
    if (t[1] == C('b') || t[1] == C('B')) { base = 2; return t + 2; }
    if (t[1] == C('x') || t[1] == C('X')) { base = 16; return t + 2; }
  }
  return t;
}

// Past the character that ended the number; at the terminator when the text did.
template <typename C> const C* PastEnd(const C* t) { return *t ? t + 1 : t; }

// 1/10, 1/10/10, ...: the scale of each decimal fraction digit exactly as
// dividing by 10 digit after digit gives it.
constexpr Int TENTHS = 24;
struct TenthsTable {
  Dbl s[TENTHS] = {};
  constexpr TenthsTable() {
    Dbl scale = 1;
    for (Int i = 0; i < TENTHS; i++) s[i] = scale /= 10;
  }
};
constexpr TenthsTable Tenths;

// The digits from t on in a base known when compiled, so that the common
// decimal scan carries none of the other bases' tests.
template <typename C, Bool WIDE, UInt BASE> const C* ScanDigits(const C* t, Bool negative, CalcValue& out) {
  constexpr UInt base = BASE;
  U64  u = 0;           // integer accumulation
  Dbl  d = 0;           // real accumulation
  Dbl  scale = 1;       // of the next fraction digit
  Bool real = false, fraction = false, digits = false, exponent = false;
  Int  tenth = 0;        // decimal fraction digits taken from the table
  if (base == 10) {
    // The leading digits while the integer surely stays one (what the
    // loop below would do for them, without its other tests).
    constexpr U64 KEEP = WIDE ? 42949672u : 0x8000000u; // below it, u * 10 + 9 is kept
    for (UInt dec; (dec = UInt(*t) - UInt('0')) <= 9 && u < KEEP; t++) {
      u = u * 10 + dec;
      digits = true;
    }
  }
  for (;; t++) {
    C    c = *t;
    UInt dec = UInt(c) - UInt('0');
    Int  v;
    if (dec <= 9) { // the common case first
      v = Int(dec);
    } else {
      if (c == C('.')) {
        if (!real) d = Dbl(u);
        real = fraction = true;
        if (base == 10) // the fraction's digits from the table, as below
          for (UInt f; tenth < TENTHS && (f = UInt(t[1]) - UInt('0')) <= 9; t++) {
            scale = Tenths.s[tenth++];
            d += Int(f) * scale;
            digits = true;
          }
        continue;
      }
      if (base == 10 && (c == C('e') || c == C('E')) && (WIDE || fraction)) {
        exponent = true;
        break;
      }
      v = HexDigitValue(c);
      if (v < 0) break;
    }
    if (UInt(v) >= base) break;
    digits = true;
    if (fraction) {
      if (base == 10 && tenth < TENTHS) scale = Tenths.s[tenth++]; // the same values without the division
      else scale /= base;
      d += v * scale;
    } else if (!real) {
      U64 next = u * base + UInt(v);
      Bool keep = WIDE ? (next < 0x80000000u && next * base <= 0xFFFFFFFFu) : (u < 0x8000000u);
      if (keep) {
        u = next;
      } else {
        real = true;
        d = Dbl(u) * base + v;
      }
    } else {
      d = d * base + v;
    }
  }

  if (exponent) {
    t++;
    if (!real) d = Dbl(u);
    real = true;
    Bool down = false;
    if (*t == C('-')) { down = true; t++; }
    else if (*t == C('+')) t++;
    Int e = 0;
    for (Int v; (v = HexDigitValue(*t)) >= 0 && v < 10; t++)
      if (e < 100000) e = e * 10 + v; // far beyond any double: the result is already 0 or infinite
    if (e) d = down ? d / std::pow(10.0, e) : d * std::pow(10.0, e);
  }

  if (!digits) return PastEnd(t);
  if (real) out.set(negative ? -d : d);
  else out.set(Int(UInt(negative ? 0 - u : u)));
  return PastEnd(t);
}

template <typename C, Bool WIDE> const C* ScanNumber(const C* t, CalcValue& out) {
  out.type = CVAL_NONE;
  if (!t) return null;
  Bool negative;
  UInt base;
  t = NumberStart(t, negative, base);
  if (base == 10) return ScanDigits<C, WIDE, 10>(t, negative, out);
  if (base == 16) return ScanDigits<C, WIDE, 16>(t, negative, out);
  return ScanDigits<C, WIDE, 2>(t, negative, out);
}

template <typename C> Int   ReadInt(const C* t) { CalcValue v; _TextNumber(t, v); return v.asInt(); }
template <typename C> UInt  ReadUInt(const C* t) { CalcValue v; _TextNumber(t, v); return v.asUInt(); }
template <typename C> Dbl   ReadDbl(const C* t) { CalcValue v; _TextNumber(t, v); return v.asDbl(); }

// n numbers, one after another; missing ones read as 0.
template <typename C> void ReadDbls(const C* t, Dbl* out, Int n) {
  for (Int k = 0; k < n; k++) {
    CalcValue v;
    t = _TextNumber(t, v);
    out[k] = v.asDbl();
  }
}
template <typename C> void ReadInts(const C* t, Int* out, Int n) {
  for (Int k = 0; k < n; k++) {
    CalcValue v;
    t = _TextNumber(t, v);
    out[k] = v.asInt();
  }
}

template <typename C> Vec2 ReadVec2(const C* t) { Dbl d[2]; ReadDbls(t, d, 2); return Vec2(Flt(d[0]), Flt(d[1])); }
template <typename C> Vec ReadVec(const C* t) { Dbl d[3]; ReadDbls(t, d, 3); return Vec(Flt(d[0]), Flt(d[1]), Flt(d[2])); }
template <typename C> Vec4 ReadVec4(const C* t) {
  Dbl d[4];
  ReadDbls(t, d, 4);
  return Vec4(Flt(d[0]), Flt(d[1]), Flt(d[2]), Flt(d[3]));
}
template <typename C> VecI2 ReadVecI2(const C* t) { Int i[2]; ReadInts(t, i, 2); return VecI2(i[0], i[1]); }
template <typename C> VecI ReadVecI(const C* t) { Int i[3]; ReadInts(t, i, 3); return VecI(i[0], i[1], i[2]); }
template <typename C> VecI4 ReadVecI4(const C* t) { Int i[4]; ReadInts(t, i, 4); return VecI4(i[0], i[1], i[2], i[3]); }
template <typename C> VecB4 ReadVecB4(const C* t) {
  Int i[4];
  ReadInts(t, i, 4);
  return VecB4(Byte(i[0]), Byte(i[1]), Byte(i[2]), Byte(i[3]));
}
} // namespace

CChar8* _TextNumber(CChar8* t, CalcValue& out) { return ScanNumber<Char8, false>(t, out); }
CChar*  _TextNumber(CChar* t, CalcValue& out) { return ScanNumber<Char, true>(t, out); }
CChar8* _TextNumberWide(CChar8* t, CalcValue& out) { return ScanNumber<Char8, true>(t, out); }

Int   TextInt(CChar8* t) { return ReadInt(t); }
Int   TextInt(CChar* t) { return ReadInt(t); }
UInt  TextUInt(CChar8* t) { return ReadUInt(t); }
UInt  TextUInt(CChar* t) { return ReadUInt(t); }
Dbl   TextDbl(CChar8* t) { return ReadDbl(t); }
Dbl   TextDbl(CChar* t) { return ReadDbl(t); }
Flt   TextFlt(CChar8* t) { return Flt(ReadDbl(t)); }
Flt   TextFlt(CChar* t) { return Flt(ReadDbl(t)); }
Bool  TextBool(CChar8* t) { return ReadInt(t) != 0; }
Bool  TextBool(CChar* t) { return ReadInt(t) != 0; }
Vec2  TextVec2(CChar8* t) { return ReadVec2(t); }
Vec2  TextVec2(CChar* t) { return ReadVec2(t); }
Vec   TextVec(CChar8* t) { return ReadVec(t); }
Vec   TextVec(CChar* t) { return ReadVec(t); }
Vec4  TextVec4(CChar8* t) { return ReadVec4(t); }
Vec4  TextVec4(CChar* t) { return ReadVec4(t); }
VecI2 TextVecI2(CChar8* t) { return ReadVecI2(t); }
VecI2 TextVecI2(CChar* t) { return ReadVecI2(t); }
VecI  TextVecI(CChar8* t) { return ReadVecI(t); }
VecI  TextVecI(CChar* t) { return ReadVecI(t); }
VecI4 TextVecI4(CChar8* t) { return ReadVecI4(t); }
VecI4 TextVecI4(CChar* t) { return ReadVecI4(t); }
VecB4 TextVecB4(CChar8* t) { return ReadVecB4(t); }
VecB4 TextVecB4(CChar* t) { return ReadVecB4(t); }

U64 TextULong(CChar* t) {
  if (!t) return 0;
  Bool negative;
  UInt base;
  t = NumberStart(t, negative, base);
  U64  u = 0;
  Dbl  frac = 0, scale = 1;
  Bool dot = false;
  for (;; t++) {
    if (*t == u'.') {
      dot = true;
      continue;
    }
    Int v = HexDigitValue(*t);
    if (v < 0 || UInt(v) >= base) break;
    if (dot) {
      scale /= base;
      frac += v * scale;
    } else {
      u = u * base + UInt(v); // wraps like the 64-bit register it models
    }
  }
  if (dot && frac >= 0.5) u++;
  return negative ? 0 - u : u;
}
I64 TextLong(CChar* t) { return I64(TextULong(t)); }
} // namespace MV
