/*
 * Computes eased interpolation, bounded per-call value steps, real roots of equations up to the
 * third degree, 2x2 linear systems and half-float conversion. No state is kept: results leave
 * through return values and reference arguments. The Flt and Dbl solver overloads share one
 * template per degree, and a zero leading coefficient hands the equation down from cubic to
 * quadratic. Callers must look at the returned count before reading roots, since unused outputs
 * are left unwritten.
 */
#include "math/scalar.h"

namespace MV {
// --- interpolation curves ---------------------------------------------------------
Flt LerpSmoothSin(Flt from, Flt to, Flt s) {
  if (s < 0) return from;
  if (s > 1) return to;
  return from + (0.5f - Cos(s * PI) * 0.5f) * (to - from);
}
// Two mirrored power curves meet at the midpoint, and the end tests keep both Pow bases within
// 0..1. From 0 to 10 with exp 2, s = 0.25 gives 1.25 and s = 0.75 gives 8.75.
Flt LerpSmoothPow(Flt from, Flt to, Flt s, Flt exp) {
  if (s < 0) return from;
  if (s > 1) return to;
  if (s <= 0.5f) return from + Pow(2 * s, exp) * (to - from) * 0.5f;
  return from + (to - from) * (1 - Pow(2 - 2 * s, exp) * 0.5f);
}
Flt LerpSmoothPinch(Flt from, Flt to, Flt s, Flt pinch) {
  if (s < 0) return from;
  if (s > 1) return to;
  if (s <= 0.5f) return from + Pinch(2 * s, pinch) * (to - from) * 0.5f;
  return from + (to - from) * (1 - Pinch(2 - 2 * s, pinch) * 0.5f);
}

// --- adjusters ----------------------------------------------------------------------
void AdjustValTarget(Flt& v, Flt target, Flt inc, Flt dec) {
  if (target < v) {
    v -= dec;
    // Stops an overshoot, so v lands exactly on the target instead of oscillating around it.
    if (v < target) v = target;
  } else if (target > v) {
    v += inc;
    if (v > target) v = target;
  }
}
void AdjustValTarget(Flt& v, Flt target, Flt step) { AdjustValTarget(v, target, step, step); }

void AdjustValDir(Flt& v, Int dir, Flt inc, Flt dec) {
  if (dir) {
    // dir is a multiplier, not just a sign: 2 moves twice as far per call.
    v += dir * inc;
    if (v > 1) v = 1; else if (v < -1) v = -1;
  } else if (v) {
    // The sign is taken before the step so a crossing shows: 0.05 less 0.1 turns negative and
    // becomes 0.
    Int sign = Sign(v);
    v -= sign * dec;
    if (Sign(v) != sign) v = 0; // crossed or reached 0
  }
}
void AdjustValDir(Flt& v, Int dir, Flt step) { AdjustValDir(v, dir, step, step); }

void AdjustValBool(Flt& v, Bool on, Flt inc, Flt dec) {
  if (on) v += inc; else v -= dec;
  if (v >= 1) v = 1; else if (v <= 0) v = 0;
}
void AdjustValBool(Flt& v, Bool on, Flt step) { AdjustValBool(v, on, step, step); }
void AdjustValBoolSet(Flt& v, Bool on, Bool set, Flt inc, Flt dec) {
  if (set) v = on ? 1 : 0; else AdjustValBool(v, on, inc, dec);
}
void AdjustValBoolSet(Flt& v, Bool on, Bool set, Flt step) { AdjustValBoolSet(v, on, set, step, step); }

// --- equation solvers ---------------------------------------------------------------
template <typename T> static Int Poly1(T a, T b, T& x) {
  if (a == 0) return b == 0 ? -1 : 0;
  x = -(b / a);
  return 1;
}
Int Polynominal1(Flt a, Flt b, Flt& x) { return Poly1(a, b, x); }
Int Polynominal1(Dbl a, Dbl b, Dbl& x) { return Poly1(a, b, x); }

// x1 is written only when 2 is returned. The roots ascend for positive a and descend for negative
// a: x^2 - 3x + 2 gives 1, 2, its negation 2, 1.
template <typename T> static Int Poly2(T a, T b, T c, T& x0, T& x1) {
  if (a == 0) {
    if (b != 0) { x0 = -(c / b); return 1; }
    return c != 0 ? 0 : -1;
  }
  T d = b * b - a * c * 4;
  if (d < 0) return 0;
  if (d == 0) { x0 = -(b / (a * 2)); return 1; }
  T s = Sqrt(d), r = 1 / (a * 2);
  x0 = (-b - s) * r;
  x1 = (s - b) * r;
  return 2;
}
Int Polynominal2(Flt a, Flt b, Flt c, Flt& x0, Flt& x1) { return Poly2(a, b, c, x0, x1); }
Int Polynominal2(Dbl a, Dbl b, Dbl c, Dbl& x0, Dbl& x1) { return Poly2(a, b, c, x0, x1); }

// Cardano on the normalised cubic; the roots go through the double power
// function with the exponents of the argument's precision (as Cbrt does).
template <typename T> static Int Poly3(T a, T b, T c, T d, T& x0, T& x1, T& x2, Dbl sixth, T inv27) {
  if (a == 0) return Poly2(b, c, d, x0, x1);
  T r = 1 / a;
  T a2 = a * a, a3 = a2 * a;
  T p = r * c - b * b / (3 * a2);
  T q = 2 * b * b * b / (27 * a3) - b * c / (3 * a2) + r * d;
  T h = q * q * T(0.25);
  T D = p * p * p * inv27 + h;
  if (D > 0) {
    T s = Sqrt(D);
    x0 = Cbrt(s - q / 2) + Cbrt(-q / 2 - s) - b / (3 * a);
    return 1;
  }
  // A triple root must be caught here, because g below would be 0 and k would be 0/0.
  if (p == 0 && q == 0 && D == 0) {
    x0 = x1 = x2 = -Cbrt(r * d);
    return 3;
  }
  if (!(D <= 0)) return 0; // a NaN reached this point
  T g = h - D;             // -p^3/27
  T k = (-q / 2) / Sqrt(g);
  // Acos clamps a k that rounding pushed past 1 or -1. theta lies in 0..PI/3, so x0 is the largest
  // root and x1 the smallest: x^3 - x gives 1, -1, 0.
  T theta = Acos(k) * (T(1) / 3);
  T m = T(std::pow(Dbl(g), sixth));
  T o = -b / (3 * a);
  T ct = std::cos(theta), st = std::sin(theta);
  x0 = o + 2 * m * ct;
  x1 = o - m * (ct + T(1.7320508075688772) * st);
  x2 = o - m * (ct - T(1.7320508075688772) * st);
  return 3;
}
Int Polynominal3(Flt a, Flt b, Flt c, Flt d, Flt& x0, Flt& x1, Flt& x2) {
  return Poly3(a, b, c, d, x0, x1, x2, 0.1666666716337204, 0.037037037f);
}
Int Polynominal3(Dbl a, Dbl b, Dbl c, Dbl d, Dbl& x0, Dbl& x1, Dbl& x2) {
  return Poly3(a, b, c, d, x0, x1, x2, 0.16666666666666666, 0.037037037037037035);
}

// Cramer's rule; a zero det returns before x and y are written. (1, 2), (3, 4) and (5, 6) give det
// -2, x = -1, y = 2.
template <typename T> static Int Solve2(T a, T b, T c, T d, T e, T f, T& x, T& y) {
  T det = a * d - b * c;
  if (det == 0) return 0;
  T nx = d * e - c * f, ny = a * f - b * e;
  if (nx == 0 && ny == 0) return -1;
  T r = 1 / det;
  x = r * nx;
  y = r * ny;
  return 1;
}
Int Solve(Flt a, Flt b, Flt c, Flt d, Flt e, Flt f, Flt& x, Flt& y) { return Solve2(a, b, c, d, e, f, x, y); }
Int Solve(Dbl a, Dbl b, Dbl c, Dbl d, Dbl e, Dbl f, Dbl& x, Dbl& y) { return Solve2(a, b, c, d, e, f, x, y); }

// --- half floats ----------------------------------------------------------------------
Flt F16To32(UInt h) {
  // Either zero becomes +0; without this test exponent field 0 would decode as 2^-15.
  if (!(h & 0x7FFF)) return 0;
  // Adding 112 moves the exponent bias from 15 to 127: 0x3C00 has field 15, becomes 127 and reads
  // as 1.
  UInt bits = ((h & 0x8000) << 16) | ((((h >> 10) & 0x1F) + 112) << 23) | ((h & 0x3FF) << 13);
  return std::bit_cast<Flt>(bits);
}

U16 F32To16(Flt f) {
  UInt bits = std::bit_cast<UInt>(f), mag = bits & 0x7FFFFFFF;
  if (!mag) return 0;
  UInt sign = (bits >> 16) & 0x8000;
  Int exp = Int(mag >> 23) - 112;
  if (exp < 0) return U16(sign);            // below the range: +-0
  if (exp > 31) return U16(sign | 0x7FFF);  // beyond it (infinities and NaNs too): the largest half
  // The low 13 mantissa bits are dropped, which rounds towards zero; 1.5 becomes 0x3E00.
  return U16(sign | (UInt(exp) << 10) | ((mag >> 13) & 0x3FF));
}
} // namespace MV
