// Scalar math: constants, rounding, min/max, roots, trigonometry, angles,
// interpolation curves, per-frame adjusters, blend weights, tolerance tests.
// Pure functions; the longer ones (equation solvers, half floats) live in
// scalar.cpp.
#pragma once
#include <bit>
#include <climits>
#include <cmath>

#include "base/types.h"

namespace MV {
// --- constants ----------------------------------------------------------------
constexpr Flt PI   = 3.14159265358979323846f; // bits 0x40490FDB
constexpr Flt PI2  = 6.28318530717958647692f;
constexpr Dbl PID  = 3.141592653589793;
constexpr Dbl PI2D = 6.283185307179586;
constexpr Dbl PI_2 = 1.5707963267948966;      // quarter turn
constexpr Flt EPS  = 3.5e-5f;                  // bits 0x3812CCF7
constexpr Dbl EPSD = Dbl(5e-7f);               // the float 5e-7 widened

// --- float to integer -----------------------------------------------------------
// Every float-to-Int conversion of the math goes through Trunc: C++ leaves the
// conversion of NaN and of values outside the Int range undefined, so those
// saturate here (NaN gives 0, too large INT_MAX, too small INT_MIN).
inline Int Trunc(Flt x) {
  if (x >= -2147483648.0f && x < 2147483648.0f) return Int(x);
  return x != x ? 0 : x > 0 ? INT_MAX : INT_MIN;
}
inline Int Trunc(Dbl x) {
  if (x > -2147483649.0 && x < 2147483648.0) return Int(x);
  return x != x ? 0 : x > 0 ? INT_MAX : INT_MIN;
}

// --- rounding -------------------------------------------------------------------
// Adding and subtracting 2^23 (2^52) rounds to an integer; values of that size
// are integers already (and the addition would lose their last bit).
inline Int Floor(Flt x) {
  if (!(Flt(std::fabs(x)) < 8388608.0f)) return Trunc(x);
  Flt c = (x < 0 ? -8388608.0f : 8388608.0f), r = (x + c) - c;
  if (r > x) r -= 1;
  return Int(r);
}
inline Int Floor(Dbl x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return Trunc(x);
  Dbl c = (x < 0 ? -4503599627370496.0 : 4503599627370496.0), r = (x + c) - c;
  if (r > x) r -= 1;
  return Trunc(r);
}
inline Int Ceil(Flt x) {
  if (!(Flt(std::fabs(x)) < 8388608.0f)) return Trunc(x);
  Flt c = (x < 0 ? -8388608.0f : 8388608.0f), r = (x + c) - c;
  if (r < x) r += 1;
  return Int(r);
}
inline Int Ceil(Dbl x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return Trunc(x);
  Dbl c = (x < 0 ? -4503599627370496.0 : 4503599627370496.0), r = (x + c) - c;
  if (r < x) r += 1;
  return Trunc(r);
}
// Halves away from zero. Adding 0.5 in the argument's precision would round
// too (0.49999997f + 0.5f is 1, 8388609.0f + 0.5f is 8388610), so the
// fraction left by truncation, which is exact, decides.
// The step is chosen without a branch: text and sprite snapping round
// positions whose fractions a branch predictor cannot guess.
inline Int Round(Dbl x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) [[unlikely]] return Trunc(x);
  Int i = Int(x);
  Dbl f = x - i;
  return i + Int((f >= 0.5) & (i != INT_MAX)) - Int((f <= -0.5) & (i != INT_MIN));
}
// The same in float: a float below 2^31 truncates exactly to an Int and the
// fraction it leaves is exact in float too (at and above 2^23 it is 0), so
// the result is Round(Dbl(x)) without leaving the float registers. Forced
// in line: as a call (which the optimiser chose for its many callers) it
// made the glyph and sprite loops around it spill their floats.
[[gnu::always_inline]] inline Int Round(Flt x) {
  if (!(x >= -2147483648.0f && x < 2147483648.0f)) [[unlikely]] return Trunc(x);
  Int i = Int(x);
  Flt f = x - Flt(i);
  return i + Int(f >= 0.5f) - Int(f <= -0.5f);
}
inline Dbl IntPart(Dbl x) { return std::trunc(x); }
inline Dbl Frac(Dbl x) { return x - std::floor(x); }
// The same as x - Floor(x) wherever Floor fits an Int, and right beyond.
inline Flt Frac(Flt x) { return x - std::floor(x); }
inline Flt Frac(Flt x, Flt range) { return Frac(x / range) * range; }
inline Dbl Frac(Dbl x, Dbl range) { return Frac(x / range) * range; }
inline Flt AlignFloor(Flt x, Flt align) { return Floor(x / align) * align; }
inline Dbl AlignFloor(Dbl x, Dbl align) { return Floor(x / align) * align; }
inline Flt AlignCeil(Flt x, Flt align) { return Ceil(x / align) * align; }
inline Dbl AlignCeil(Dbl x, Dbl align) { return Ceil(x / align) * align; }
inline Flt AlignTrunc(Flt x, Flt align) { return Trunc(x / align) * align; }
inline Dbl AlignTrunc(Dbl x, Dbl align) { return Trunc(x / align) * align; }
inline Flt AlignRound(Flt x, Flt align) { return Round(x / align) * align; }
inline Dbl AlignRound(Dbl x, Dbl align) { return Round(x / align) * align; }

// b = 0 gives 0; otherwise the remainder moved to the sign of b when a < 0.
inline Int Mod(Int a, Int b) {
  if (!b || b == -1) return 0; // INT_MIN % -1 would trap; the remainder is 0
  Int r = a % b;
  if (r < 0) r += b;
  return r;
}

inline Int ToBool(Int& x) { return x = (x > 0 ? 1 : 0); }
inline Int Compare(const Byte& a, const Byte& b) { return a < b ? -1 : a > b ? 1 : 0; }
inline Int Compare(const Int& a, const Int& b) { return a < b ? -1 : a > b ? 1 : 0; }
inline Bool NaN(Dbl x) {
  U64 b = std::bit_cast<U64>(x);
  return (b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0x000FFFFFFFFFFFFFull);
}
inline Bool Inf(Dbl x) { return (std::bit_cast<U64>(x) & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull; }

// --- simple forms -----------------------------------------------------------------
// Integer arithmetic wraps in the width of the type: it is done unsigned, so
// that the negation of the most negative value gives that value back and a
// square too large for the type keeps its low bits, without C++ overflow.
inline Int Abs(Int x) { return x < 0 ? Int(0u - UInt(x)) : x; }
inline I64 Abs(I64 x) { return x < 0 ? I64(0ull - U64(x)) : x; }
inline Flt Abs(Flt x) { return x < 0 ? -x : x; } // -0 and NaN stay as they are
inline Dbl Abs(Dbl x) { return x < 0 ? -x : x; }
inline Int Sign(Int x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
inline Int Sign(I64 x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
inline Int Sign(Flt x) { return x > 0 ? 1 : x < 0 ? -1 : 0; } // NaN gives 0
inline Int Sign(Dbl x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
inline Int SignBool(Bool b) { return b ? 1 : -1; }
// 0 within the default tolerance of Equal.
inline Int SignEps(Flt x) { return x > EPS ? 1 : x < -EPS ? -1 : 0; }
inline Int SignEps(Dbl x) { return x > EPSD ? 1 : x < -EPSD ? -1 : 0; }
inline Int Sqr(Int x) { return Int(UInt(x) * UInt(x)); }
inline Flt Sqr(Flt x) { return x * x; }
inline Dbl Sqr(Dbl x) { return x * x; }
inline Int Cube(Int x) { return Int(UInt(x) * UInt(x) * UInt(x)); }
inline Flt Cube(Flt x) { return x * x * x; }
inline Dbl Cube(Dbl x) { return x * x * x; }

// In place: CHS negates (a float's sign bit flips, so 0 becomes -0), ABS
// makes positive (a float's sign bit is cleared, so -0 becomes 0), SAT
// saturates as Sat does.
inline void CHS(Int& x) { x = Int(0u - UInt(x)); }
inline void CHS(I64& x) { x = I64(0ull - U64(x)); }
inline void CHS(Flt& x) { x = std::bit_cast<Flt>(std::bit_cast<UInt>(x) ^ 0x80000000u); }
inline void CHS(Dbl& x) { x = std::bit_cast<Dbl>(std::bit_cast<U64>(x) ^ 0x8000000000000000ull); }
inline void ABS(Int& x) { x = Abs(x); }
inline void ABS(I64& x) { x = Abs(x); }
inline void ABS(Flt& x) { x = std::bit_cast<Flt>(std::bit_cast<UInt>(x) & 0x7FFFFFFFu); }
inline void ABS(Dbl& x) { x = std::bit_cast<Dbl>(std::bit_cast<U64>(x) & 0x7FFFFFFFFFFFFFFFull); }

// On ties and NaN the second argument wins.
inline Int Min(Int a, Int b) { return a < b ? a : b; }
inline Flt Min(Flt a, Flt b) { return a < b ? a : b; }
inline Dbl Min(Dbl a, Dbl b) { return a < b ? a : b; }
inline Int Max(Int a, Int b) { return a > b ? a : b; }
inline Flt Max(Flt a, Flt b) { return a > b ? a : b; }
inline Dbl Max(Dbl a, Dbl b) { return a > b ? a : b; }
inline Flt Min(Flt a, Int b) { return Min(a, Flt(b)); }
inline Flt Min(Int a, Flt b) { return Min(Flt(a), b); }
inline Flt Max(Flt a, Int b) { return Max(a, Flt(b)); }
inline Flt Max(Int a, Flt b) { return Max(Flt(a), b); }
// More arguments nest from the right, Min(a, Min(b, c)): with a NaN or equal
// zeros of both signs the order decides which value comes out.
inline Int Min(Int a, Int b, Int c) { return Min(a, Min(b, c)); }
inline Flt Min(Flt a, Flt b, Flt c) { return Min(a, Min(b, c)); }
inline Dbl Min(Dbl a, Dbl b, Dbl c) { return Min(a, Min(b, c)); }
inline Int Max(Int a, Int b, Int c) { return Max(a, Max(b, c)); }
inline Flt Max(Flt a, Flt b, Flt c) { return Max(a, Max(b, c)); }
inline Dbl Max(Dbl a, Dbl b, Dbl c) { return Max(a, Max(b, c)); }
inline Int Min(Int a, Int b, Int c, Int d) { return Min(a, Min(b, Min(c, d))); }
inline Flt Min(Flt a, Flt b, Flt c, Flt d) { return Min(a, Min(b, Min(c, d))); }
inline Dbl Min(Dbl a, Dbl b, Dbl c, Dbl d) { return Min(a, Min(b, Min(c, d))); }
inline Int Max(Int a, Int b, Int c, Int d) { return Max(a, Max(b, Max(c, d))); }
inline Flt Max(Flt a, Flt b, Flt c, Flt d) { return Max(a, Max(b, Max(c, d))); }
inline Dbl Max(Dbl a, Dbl b, Dbl c, Dbl d) { return Max(a, Max(b, Max(c, d))); }

inline Int Mid(Int x, Int min, Int max) { return x >= max ? max : x <= min ? min : x; }
inline Flt Mid(Flt x, Flt min, Flt max) { return x >= max ? max : x <= min ? min : x; }
inline Dbl Mid(Dbl x, Dbl min, Dbl max) { return x >= max ? max : x <= min ? min : x; }
inline Flt Sat(Flt x) { return x >= 1 ? 1 : x <= 0 ? 0 : x; } // NaN passes
inline Dbl Sat(Dbl x) { return x >= 1 ? 1 : x <= 0 ? 0 : x; }
inline Int Sat(Int x) { return x > 0 ? 1 : 0; }
inline I64 Sat(I64 x) { return x > 0 ? 1 : 0; }
inline void SAT(Int& x) { x = Sat(x); }
inline void SAT(I64& x) { x = Sat(x); }
inline void SAT(Flt& x) { x = Sat(x); }
inline void SAT(Dbl& x) { x = Sat(x); }
inline Flt Lerp(Flt from, Flt to, Flt s) { return (to - from) * s + from; }
inline Dbl Lerp(Dbl from, Dbl to, Dbl s) { return (to - from) * s + from; }
// The integer differences wrap as Int.
inline Flt Lerp(Int from, Int to, Flt s) { return Flt(Int(UInt(to) - UInt(from))) * s + Flt(from); }
inline Flt LerpR(Flt from, Flt to, Flt value) { return (value - from) / (to - from); }
inline Dbl LerpR(Dbl from, Dbl to, Dbl value) { return (value - from) / (to - from); }
inline Flt LerpR(Int from, Int to, Int value) {
  return Flt(Int(UInt(value) - UInt(from))) / Flt(Int(UInt(to) - UInt(from)));
}
inline Flt LerpRS(Flt from, Flt to, Flt value) { return Sat(LerpR(from, to, value)); }
inline Dbl LerpRS(Dbl from, Dbl to, Dbl value) { return Sat(LerpR(from, to, value)); }
inline Flt LerpRS(Int from, Int to, Int value) { return Sat(LerpR(from, to, value)); }

// 0 gives 1, 1 gives 2, -1 gives 0.5; ScaleFactorR undoes it.
inline Flt ScaleFactor(Flt x) { return x >= 0 ? 1 + x : 1 / (1 - x); }
inline Flt ScaleFactorR(Flt x) { return x >= 1 ? x - 1 : 1 - 1 / x; }
// The lower bound is tested first.
inline void Clamp(Int& x, Int min, Int max) {
  if (x < min) x = min; else if (x > max) x = max;
}

// --- roots, powers, logarithms ----------------------------------------------------
inline Flt Sqrt(Flt x) { return x <= 0 ? 0 : std::sqrt(x); }
inline Dbl Sqrt(Dbl x) { return x <= 0 ? 0 : std::sqrt(x); }
inline Flt Sqrt(Int x) { return x > 0 ? std::sqrt(Flt(x)) : 0; }
// Sums of squares (the Int ones wrap), and their roots.
inline Int Dist2(Int x, Int y) { return Int(UInt(x) * UInt(x) + UInt(y) * UInt(y)); }
inline Flt Dist2(Flt x, Flt y) { return x * x + y * y; }
inline Dbl Dist2(Dbl x, Dbl y) { return x * x + y * y; }
inline Int Dist2(Int x, Int y, Int z) { return Int(UInt(x) * UInt(x) + UInt(y) * UInt(y) + UInt(z) * UInt(z)); }
inline Flt Dist2(Flt x, Flt y, Flt z) { return x * x + y * y + z * z; }
inline Dbl Dist2(Dbl x, Dbl y, Dbl z) { return x * x + y * y + z * z; }
inline Flt Dist(Flt x, Flt y) { return Sqrt(Dist2(x, y)); }
inline Dbl Dist(Dbl x, Dbl y) { return Sqrt(Dist2(x, y)); }
inline Flt Dist(Int x, Int y) { return Sqrt(Dist2(x, y)); }
inline Flt Dist(Flt x, Flt y, Flt z) { return Sqrt(Dist2(x, y, z)); }
inline Dbl Dist(Dbl x, Dbl y, Dbl z) { return Sqrt(Dist2(x, y, z)); }
inline Flt Dist(Int x, Int y, Int z) { return Sqrt(Dist2(x, y, z)); }
// The cosine belonging to a sine, and back.
inline Flt SinCos(Flt x) { return Sqrt(1 - x * x); }
inline Dbl SinCos(Dbl x) { return Sqrt(1 - x * x); }
inline Dbl Cbrt(Dbl x) { return x >= 0 ? std::pow(x, 0.3333333333333333) : -std::pow(-x, 0.3333333333333333); }
inline Flt Cbrt(Flt x) {
  return Flt(x >= 0 ? std::pow(Dbl(x), 0.3333333432674408) : -std::pow(-Dbl(x), 0.3333333432674408));
}
inline Flt Pow(Flt x, Flt y) { return std::pow(x, y); }
inline Dbl Pow(Dbl x, Dbl y) { return std::pow(x, y); }
inline Flt PowComplement(Flt x, Flt y) { return Pow(1 - x, y); }
inline Dbl PowComplement(Dbl x, Dbl y) { return Pow(1 - x, y); }
inline Flt Ln(Flt x) { return std::log(x); }
inline Dbl Ln(Dbl x) { return std::log(x); }
inline Flt Log2(Flt x) { return Ln(x) * 1.4426950216293335f; }
inline Dbl Log2(Dbl x) { return Ln(x) * 1.4426950408889634; }
inline Flt Log(Flt x, Flt base) { return Ln(x) / Ln(base); }
inline Dbl Log(Dbl x, Dbl base) { return Ln(x) / Ln(base); }
// Pinch 1 is linear, above 1 rises early, below 1 rises late; 0 and 1 stay.
inline Flt Pinch(Flt x, Flt pinch) { return x * pinch / (x * (pinch - 1) + 1); }

// --- trigonometry and angles --------------------------------------------------------
// Degrees and radians, multiplied in Dbl and rounded to the result type.
inline Flt DegToRad(Int x) { return Flt(x * 0.017453292519943295); }
inline Flt DegToRad(Flt x) { return Flt(x * 0.017453292519943295); }
inline Dbl DegToRad(Dbl x) { return x * 0.017453292519943295; }
inline Flt RadToDeg(Flt x) { return Flt(x * 57.29577951308232); }
inline Dbl RadToDeg(Dbl x) { return x * 57.29577951308232; }
inline Flt Sin(Flt x) { return std::sin(x); }
inline Dbl Sin(Dbl x) { return std::sin(x); }
inline Flt Cos(Flt x) { return std::cos(x); }
inline Dbl Cos(Dbl x) { return std::cos(x); }
inline Flt Tan(Flt x) { return std::tan(x); }
inline Dbl Tan(Dbl x) { return std::tan(x); }
inline Flt Ctg(Flt x) { Flt t = Tan(x); return t == 0 ? 0 : 1 / t; }
inline Dbl Ctg(Dbl x) { Dbl t = Tan(x); return t == 0 ? 0 : 1 / t; }
inline void SinAndCos(Flt& sin, Flt& cos, Flt angle) { sin = std::sin(angle); cos = std::cos(angle); }
inline void SinAndCos(Dbl& sin, Dbl& cos, Dbl angle) { sin = std::sin(angle); cos = std::cos(angle); }
inline Flt Acos(Flt x) { return x >= 1 ? 0 : x <= -1 ? PI : std::acos(x); }
inline Dbl Acos(Dbl x) { return x >= 1 ? 0 : x <= -1 ? PID : std::acos(x); }
inline Flt Atan(Flt x) { return std::atan2(x, 1.0f); }
inline Dbl Atan(Dbl x) { return std::atan2(x, 1.0); }

// Result in (-PI, PI].
inline Flt AngleNormalize(Flt a) {
  a *= 0.15915494f;
  a = (a - std::floor(a)) * PI2;
  return a > PI ? a - PI2 : a;
}
inline Dbl AngleNormalize(Dbl a) {
  a *= 0.15915494309189535;
  a = (a - std::floor(a)) * PI2D;
  return a > PID ? a - PI2D : a;
}
inline Flt AngleDelta(Flt from, Flt to) { return AngleNormalize(to - from); }
inline Dbl AngleDelta(Dbl from, Dbl to) { return AngleNormalize(to - from); }
// Result in [0, PI2).
inline Flt AngleFull(Flt a) { return Frac(a / PI2) * PI2; }
inline Dbl AngleFull(Dbl a) { return Frac(a / PI2D) * PI2D; }
// The shortest way round.
inline Flt LerpAngle(Flt from, Flt to, Flt s) { return from + s * AngleNormalize(to - from); }
inline Dbl LerpAngle(Dbl from, Dbl to, Dbl s) { return from + s * AngleNormalize(to - from); }

// --- interpolation curves (s is the step, normally 0..1) ------------------------------
inline Flt LerpCube(Flt s) { return s < 0 ? 0 : s > 1 ? 1 : s * s * (3 - 2 * s); }
inline Flt LerpCube(Flt from, Flt to, Flt s) {
  return s < 0 ? from : s > 1 ? to : from + s * s * (3 - 2 * s) * (to - from);
}
Flt LerpSmoothSin(Flt from, Flt to, Flt s);
Flt LerpSmoothPow(Flt from, Flt to, Flt s, Flt exp);
Flt LerpSmoothPinch(Flt from, Flt to, Flt s, Flt pinch);
inline Flt LerpPow(Flt from, Flt to, Flt s, Flt exp) { return from + Pow(s, exp) * (to - from); }
inline Flt LerpPinch(Flt from, Flt to, Flt s, Flt pinch) { return from + Pinch(s, pinch) * (to - from); }
// Catmull-Rom segment from p1 (s = 0) to p2 (s = 1).
inline Flt Lerp4(Flt p0, Flt p1, Flt p2, Flt p3, Flt s) {
  return p1 + s * ((p2 - p0) * 0.5f + s * ((p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3) + s * ((p3 - p0) * 0.5f + 1.5f * (p1 - p2))));
}
// Cubic Hermite.
inline Flt LerpTan(Flt from, Flt to, Flt s, Flt from_tan, Flt to_tan) {
  return from + s * from_tan + s * s * (3 * (to - from) - 2 * from_tan - to_tan) +
         s * s * s * (2 * (from - to) + from_tan + to_tan);
}
inline Flt GetTangent(Flt prev, Flt next) { return (next - prev) * 0.5f; }

// --- adjusters (change a value in place; step, inc, dec are amounts per call) ---------
void AdjustValTarget(Flt& v, Flt target, Flt step);
void AdjustValTarget(Flt& v, Flt target, Flt inc, Flt dec);
void AdjustValDir(Flt& v, Int dir, Flt step);
void AdjustValDir(Flt& v, Int dir, Flt inc, Flt dec);
void AdjustValBool(Flt& v, Bool on, Flt step);
void AdjustValBool(Flt& v, Bool on, Flt inc, Flt dec);
void AdjustValBoolSet(Flt& v, Bool on, Bool set, Flt step);
void AdjustValBoolSet(Flt& v, Bool on, Bool set, Flt inc, Flt dec);
// exp is the fraction of the distance left after one time unit.
inline void AdjustValTime(Flt& v, Flt target, Flt exp, Flt dt) { v = target + (v - target) * Pow(exp, dt); }

// --- blend weights of a distance (1 at 0, 0 from |x| >= 1) ----------------------------
inline Flt BlendSqr(Flt x) { x *= x; return x < 1 ? 1 - x : 0; }
inline Flt BlendCube(Flt x) { x = Abs(x); return x < 1 ? 1 - (3 - 2 * x) * x * x : 0; }
inline Flt BlendGaus(Flt x) {
  Flt q = x * x;
  return q < 1 ? (1.8888888f - 0.44444445f * q) * q * q - 2.4444444f * q + 1 : 0;
}

// --- comparisons ----------------------------------------------------------------------
inline Bool Equal(Flt a, Flt b) { return Abs(b - a) <= EPS; }
inline Bool Equal(Dbl a, Dbl b) { return Abs(b - a) <= EPSD; }
inline Bool Equal(Flt a, Flt b, Flt eps) { return eps >= Abs(b - a); }
inline Bool Equal(Dbl a, Dbl b, Dbl eps) { return eps >= Abs(b - a); }

// Index of the smallest (largest) argument; the lowest index on ties.
template <typename T> inline Int _MinI(T a, T b) { return b < a ? 1 : 0; }
template <typename T> inline Int _MinI(T a, T b, T c) {
  Int i = 0; T m = a;
  if (b < m) { i = 1; m = b; }
  if (c < m) i = 2;
  return i;
}
template <typename T> inline Int _MinI(T a, T b, T c, T d) {
  Int i = 0; T m = a;
  if (b < m) { i = 1; m = b; }
  if (c < m) { i = 2; m = c; }
  if (d < m) i = 3;
  return i;
}
template <typename T> inline Int _MaxI(T a, T b) { return b > a ? 1 : 0; }
template <typename T> inline Int _MaxI(T a, T b, T c) {
  Int i = 0; T m = a;
  if (b > m) { i = 1; m = b; }
  if (c > m) i = 2;
  return i;
}
template <typename T> inline Int _MaxI(T a, T b, T c, T d) {
  Int i = 0; T m = a;
  if (b > m) { i = 1; m = b; }
  if (c > m) { i = 2; m = c; }
  if (d > m) i = 3;
  return i;
}
inline Int MinI(Int a, Int b) { return _MinI(a, b); }
inline Int MinI(Flt a, Flt b) { return _MinI(a, b); }
inline Int MinI(Dbl a, Dbl b) { return _MinI(a, b); }
inline Int MinI(Int a, Int b, Int c) { return _MinI(a, b, c); }
inline Int MinI(Flt a, Flt b, Flt c) { return _MinI(a, b, c); }
inline Int MinI(Dbl a, Dbl b, Dbl c) { return _MinI(a, b, c); }
inline Int MinI(Int a, Int b, Int c, Int d) { return _MinI(a, b, c, d); }
inline Int MinI(Flt a, Flt b, Flt c, Flt d) { return _MinI(a, b, c, d); }
inline Int MinI(Dbl a, Dbl b, Dbl c, Dbl d) { return _MinI(a, b, c, d); }
inline Int MaxI(Int a, Int b) { return _MaxI(a, b); }
inline Int MaxI(Flt a, Flt b) { return _MaxI(a, b); }
inline Int MaxI(Dbl a, Dbl b) { return _MaxI(a, b); }
inline Int MaxI(Int a, Int b, Int c) { return _MaxI(a, b, c); }
inline Int MaxI(Flt a, Flt b, Flt c) { return _MaxI(a, b, c); }
inline Int MaxI(Dbl a, Dbl b, Dbl c) { return _MaxI(a, b, c); }
inline Int MaxI(Int a, Int b, Int c, Int d) { return _MaxI(a, b, c, d); }
inline Int MaxI(Flt a, Flt b, Flt c, Flt d) { return _MaxI(a, b, c, d); }
inline Int MaxI(Dbl a, Dbl b, Dbl c, Dbl d) { return _MaxI(a, b, c, d); }

// --- equation solvers (the count of roots is returned; -1 means every x) ---------------
// The equation a = 0, of degree 0: every x solves it when a is 0, none otherwise.
inline Int Polynominal0(Flt a) { return a == 0 ? -1 : 0; }
inline Int Polynominal0(Dbl a) { return a == 0 ? -1 : 0; }
Int Polynominal1(Flt a, Flt b, Flt& x);
Int Polynominal1(Dbl a, Dbl b, Dbl& x);
Int Polynominal2(Flt a, Flt b, Flt c, Flt& x0, Flt& x1);
Int Polynominal2(Dbl a, Dbl b, Dbl c, Dbl& x0, Dbl& x1);
Int Polynominal3(Flt a, Flt b, Flt c, Flt d, Flt& x0, Flt& x1, Flt& x2);
Int Polynominal3(Dbl a, Dbl b, Dbl c, Dbl d, Dbl& x0, Dbl& x1, Dbl& x2);
// x*(a, b) + y*(c, d) = (e, f).
Int Solve(Flt a, Flt b, Flt c, Flt d, Flt e, Flt f, Flt& x, Flt& y);
Int Solve(Dbl a, Dbl b, Dbl c, Dbl d, Dbl e, Dbl f, Dbl& x, Dbl& y);

// --- half floats (16-bit patterns in the low bits) ------------------------------------
// The engine's half format reads every exponent field as a normal exponent
// (no infinities, NaNs or subnormals): 2^-15 .. 131008.
Flt F16To32(UInt h);
// Truncating; values beyond the format's range give the largest half of their
// sign, values below it +-0.
U16 F32To16(Flt f);
} // namespace MV
