// Two-component floating-point vectors: Vec2 (Flt) and VecD2 (Dbl).
#pragma once
#include "math/scalar.h"
#include "math/vec_int.h"

namespace MV {
// Provides two-component points and directions in single and double precision, together with
// angles, ordering and curve interpolation in the plane. Members change the object and mostly
// return it for chaining, though normalize and setLength return the former length; the free
// functions return new values and leave their arguments alone. Precision changes only through
// explicit constructors. The forward declarations and the scalar comparison helper here also serve
// the three-component header, which includes this one. Both structs must remain tightly packed
// pairs, since indexing steps from x to y.
struct File;
struct Matrix3;
struct Matrix;
struct MatrixD3;
struct MatrixD;
struct VecD2;
struct Color;

struct Vec2 {
  Flt x, y;

  // Leaves x and y uninitialised in a declaration like "Vec2 v;", so set them before reading.
  Vec2() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  // Explicit, to keep a scalar argument from turning into a vector by accident.
  constexpr explicit Vec2(Flt s) : x(s), y(s) {}
  constexpr Vec2(Flt x, Flt y) : x(x), y(y) {}
  constexpr explicit Vec2(const VecI2& v) : x(Flt(v.x)), y(Flt(v.y)) {}
  // Needs the members of VecD2, which is incomplete here, so the body comes after that struct.
  constexpr explicit Vec2(const VecD2& v);

  Vec2& zero() { x = y = 0; return *this; }
  Vec2& set(Flt s) { x = y = s; return *this; }
  Vec2& set(Flt x, Flt y) { this->x = x; this->y = y; return *this; }
  // i must be 0 or 1; it is used as an offset from x without a check.
  Flt& operator[](Int i) { return (&x)[i]; }
  const Flt& operator[](Int i) const { return (&x)[i]; }

  Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
  Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
  Vec2& operator*=(const Vec2& v) { x *= v.x; y *= v.y; return *this; }
  Vec2& operator/=(const Vec2& v) { x /= v.x; y /= v.y; return *this; }
  Vec2& operator+=(Flt s) { x += s; y += s; return *this; }
  Vec2& operator-=(Flt s) { x -= s; y -= s; return *this; }
  Vec2& operator*=(Flt s) { x *= s; y *= s; return *this; }
  // Multiplies by one shared reciprocal, which can differ from a true division in the last bit.
  // For s = 0 it is infinite, and a zero component then becomes NaN.
  Vec2& operator/=(Flt s) { Flt r = 1 / s; x *= r; y *= r; return *this; }

  Flt length() const { return std::sqrt(x * x + y * y); }
  // An exactly zero vector is left alone (0 is returned); any other is scaled
  // to unit length and its former length returned.
  Flt normalize() {
    Flt q = x * x + y * y;
    // Keeps 1 / l from dividing by zero. Because the squared length is tested, a vector whose
    // squares underflow to 0 is left unscaled as well.
    if (q == 0) return 0;
    Flt l = std::sqrt(q), r = 1 / l;
    x *= r; y *= r;
    return l;
  }
  // Stretches or shrinks to length l and returns the length it had. (3, 4) with l = 10 has len 5
  // and r 2, so it becomes (6, 8) and 5 is returned; a negative l reverses it.
  Flt setLength(Flt l) {
    Flt q = x * x + y * y;
    // With no direction to follow, zero stays zero, and the returned 0 tells the caller so.
    if (q == 0) return 0;
    Flt len = std::sqrt(q), r = l / len;
    x *= r; y *= r;
    return len;
  }
  // Brings the length into min to max and keeps the direction: (3, 4) with max 2 is scaled by 2 /
  // 5 to (1.2, 1.6).
  Vec2& clampLength(Flt min, Flt max) {
    Flt q = x * x + y * y;
    // Skips zero, which has no direction and would divide by zero below, so the result can be
    // shorter than min in this one case.
    if (q != 0) {
      Flt l = std::sqrt(q);
      if (l > max) *this *= max / l; else if (l < min) *this *= min / l;
    }
    return *this;
  }
  Vec2& satLength() {
    Flt q = x * x + y * y;
    // Comparing the square with 1 saves the root for vectors that are already short enough; those
    // are not changed.
    if (q > 1) *this *= 1 / std::sqrt(q);
    return *this;
  }
  Vec2& abs() { x = std::fabs(x); y = std::fabs(y); return *this; }
  Vec2& chs() { x = -x; y = -y; return *this; }
  Vec2& sat() { x = Sat(x); y = Sat(y); return *this; }
  Flt min() const { return Min(x, y); }
  Flt max() const { return Max(x, y); }
  Int minI() const { return MinI(x, y); }
  Int maxI() const { return MaxI(x, y); }
  Flt sum() const { return x + y; }
  Flt avg() const { return (x + y) * Flt(0.5); }
  Bool all() const { return x != 0 && y != 0; } // -0 counts as 0
  // NaN counts as non-zero here and in all(), since NaN != 0 is true.
  Bool any() const { return x != 0 || y != 0; }

  // Computes the sine and cosine once and hands them on. To turn many vectors by one angle,
  // compute the pair outside and call the other overload.
  Vec2& rotate(Flt angle) { Flt s, c; SinAndCos(s, c, angle); return rotate(s, c); }
  // The sine comes first in the argument list. tx holds the new x because y still needs the old
  // one. With sin 1 and cos 0, (1, 0) becomes (0, 1), counter-clockwise with y up. The pair must
  // satisfy sin² + cos² = 1, or the length changes too.
  Vec2& rotate(Flt sin, Flt cos) { Flt tx = x * cos - y * sin; y = x * sin + y * cos; x = tx; return *this; }
  // Transforms by a matrix (x and y only) and back by its inverse
  // (normalized promises orthonormal axes).
  Vec2& mul(const Matrix3& m);
  Vec2& mul(const Matrix& m);
  Vec2& operator*=(const Matrix3& m) { return mul(m); }
  Vec2& operator*=(const Matrix& m) { return mul(m); }
  Vec2& div(const Matrix3& m, Bool normalized);
  Vec2& div(const Matrix& m, Bool normalized);
  // Makes no promise about the axes; div with true is for matrices known to be orthonormal.
  Vec2& operator/=(const Matrix3& m) { return div(m, false); }
  Vec2& operator/=(const Matrix& m) { return div(m, false); }
  // A unit-length copy, or zero for a zero vector; despite the operator it is no truth test.
  Vec2 operator!() const { Vec2 v = *this; v.normalize(); return v; }

  // A square dot of half size r at the point (screen space); drawn by the
  // graphics library.
  void draw(const Color& color, Flt r) const;
};

inline Vec2 operator+(const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); }
inline Vec2 operator-(const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); }
inline Vec2 operator*(const Vec2& a, const Vec2& b) { return Vec2(a.x * b.x, a.y * b.y); }
inline Vec2 operator/(const Vec2& a, const Vec2& b) { return Vec2(a.x / b.x, a.y / b.y); }
inline Vec2 operator+(const Vec2& a, Flt s) { return Vec2(a.x + s, a.y + s); }
inline Vec2 operator-(const Vec2& a, Flt s) { return Vec2(a.x - s, a.y - s); }
inline Vec2 operator*(const Vec2& a, Flt s) { return Vec2(a.x * s, a.y * s); }
inline Vec2 operator/(const Vec2& a, Flt s) { Flt r = 1 / s; return Vec2(a.x * r, a.y * r); }
inline Vec2 operator+(Flt s, const Vec2& a) { return Vec2(s + a.x, s + a.y); }
inline Vec2 operator-(Flt s, const Vec2& a) { return Vec2(s - a.x, s - a.y); }
inline Vec2 operator*(Flt s, const Vec2& a) { return Vec2(s * a.x, s * a.y); }
inline Vec2 operator-(const Vec2& a) { return Vec2(-a.x, -a.y); }
// Bit for bit: 0 and -0 differ, an identical NaN is equal.
inline Bool operator==(const Vec2& a, const Vec2& b) {
  return std::bit_cast<UInt>(a.x) == std::bit_cast<UInt>(b.x) && std::bit_cast<UInt>(a.y) == std::bit_cast<UInt>(b.y);
}
// The opposite of the bitwise ==, so 0 and -0 count as different, while a NaN with identical bits
// does not.
inline Bool operator!=(const Vec2& a, const Vec2& b) { return !(a == b); }

inline Flt Dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
// A single number in two dimensions: positive when b lies counter-clockwise of a with y up, 0 when
// they are parallel. (1, 0) and (0, 1) give 1. Swapping the arguments flips the sign.
inline Flt Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }
// A quarter turn clockwise.
inline Vec2 Perp(const Vec2& v) { return Vec2(v.y, -v.x); }
// Keeps the clockwise sense of Perp: (0, 2) turns to (2, 0) and is scaled to (1, 0). Zero stays
// zero.
inline Vec2 PerpN(const Vec2& v) { Vec2 p = Perp(v); p.normalize(); return p; }
// Keeps the part of v along n and reverses the part across it; n must be a unit vector. (1, 1)
// with n = (0, 1) gives (0, 2) - (1, 1) = (-1, 1).
inline Vec2 Reflect(const Vec2& v, const Vec2& n) { return n * (2 * Dot(v, n)) - v; }
inline Vec2 Reflect(const Vec2& p, const Vec2& plane_pos, const Vec2& plane_nrm) {
  return plane_nrm * (2 * Dot(p - plane_pos, plane_nrm)) - p;
}
// The negative of Reflect: the part along n is reversed and the rest kept. n must be a unit vector
// here too; (1, -1) with n = (0, 1) becomes (1, 1).
inline Vec2 Mirror(const Vec2& v, const Vec2& n) { return v - n * (2 * Dot(v, n)); }
inline Vec2 Mirror(const Vec2& p, const Vec2& plane_pos, const Vec2& plane_nrm) {
  // Goes back twice the signed distance from the line through plane_pos. With p at y = 3, the line
  // at y = 1 and an upward normal, the distance is 2 and y ends at -1.
  return p - plane_nrm * (2 * Dot(p - plane_pos, plane_nrm));
}
// Enough for comparing distances, as in NearestI, without the cost of a root.
inline Flt Dist2(const Vec2& a, const Vec2& b) { return Sqr(a.x - b.x) + Sqr(a.y - b.y); }
inline Flt Dist(const Vec2& a, const Vec2& b) { return Sqrt(Dist2(a, b)); }
inline Vec2 Min(const Vec2& a, const Vec2& b) { return Vec2(Min(a.x, b.x), Min(a.y, b.y)); }
inline Vec2 Max(const Vec2& a, const Vec2& b) { return Vec2(Max(a.x, b.x), Max(a.y, b.y)); }
inline Vec2 Avg(const Vec2& a, const Vec2& b) { return (a + b) * Flt(0.5); }
// The factor is a third rounded to Flt, so the mean of three equal points may differ from them in
// the last bit.
inline Vec2 Avg(const Vec2& a, const Vec2& b, const Vec2& c) { return (a + b + c) * 0.33333334f; }
inline Vec2 Avg(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) { return (a + b + c + d) * Flt(0.25); }
// Copies first because the member abs overwrites its object.
inline Vec2 Abs(const Vec2& v) { Vec2 r = v; return r.abs(); }
inline Vec2 Sat(const Vec2& v) { Vec2 r = v; return r.sat(); }
inline VecI2 Floor(const Vec2& v) { return VecI2(Floor(v.x), Floor(v.y)); }
inline VecI2 Ceil(const Vec2& v) { return VecI2(Ceil(v.x), Ceil(v.y)); }
inline VecI2 Round(const Vec2& v) { return VecI2(Round(v.x), Round(v.y)); }
inline VecI2 Trunc(const Vec2& v) { return VecI2(Trunc(v.x), Trunc(v.y)); }
// Accepts s outside 0 to 1 and then extrapolates; clamp it beforehand if that is not wanted.
inline Vec2 Lerp(const Vec2& a, const Vec2& b, Flt s) { return a + (b - a) * s; }
inline Bool Equal(const Vec2& a, const Vec2& b) { return Equal(a.x, b.x) && Equal(a.y, b.y); }
inline Bool Equal(const Vec2& a, const Vec2& b, Flt eps) { return Equal(a.x, b.x, eps) && Equal(a.y, b.y, eps); }
// 1 when b is nearer to p than a (ties pick a).
inline Int NearestI(const Vec2& p, const Vec2& a, const Vec2& b) { return Dist2(a, p) > Dist2(b, p) ? 1 : 0; }
// Only the type of the argument matters, so this can be used in constant expressions.
constexpr Int Elms(const Vec2&) { return 2; }


// The double-precision counterpart of Vec2. The operations they share follow the same rules, so
// change them together; rotate exists only on Vec2.
struct VecD2 {
  Dbl x, y;

  VecD2() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  constexpr explicit VecD2(Dbl s) : x(s), y(s) {}
  constexpr VecD2(Dbl x, Dbl y) : x(x), y(y) {}
  constexpr explicit VecD2(const VecI2& v) : x(Dbl(v.x)), y(Dbl(v.y)) {}
  // Exact, as a double holds any float value, but still explicit so that precision doesn't change
  // unseen.
  constexpr explicit VecD2(const Vec2& v) : x(v.x), y(v.y) {}

  VecD2& zero() { x = y = 0; return *this; }
  VecD2& set(Dbl s) { x = y = s; return *this; }
  VecD2& set(Dbl x, Dbl y) { this->x = x; this->y = y; return *this; }
  // Valid for i = 0 and i = 1 only, as in Vec2.
  Dbl& operator[](Int i) { return (&x)[i]; }
  const Dbl& operator[](Int i) const { return (&x)[i]; }

  VecD2& operator+=(const VecD2& v) { x += v.x; y += v.y; return *this; }
  VecD2& operator-=(const VecD2& v) { x -= v.x; y -= v.y; return *this; }
  VecD2& operator*=(const VecD2& v) { x *= v.x; y *= v.y; return *this; }
  VecD2& operator/=(const VecD2& v) { x /= v.x; y /= v.y; return *this; }
  VecD2& operator+=(Dbl s) { x += s; y += s; return *this; }
  VecD2& operator-=(Dbl s) { x -= s; y -= s; return *this; }
  VecD2& operator*=(Dbl s) { x *= s; y *= s; return *this; }
  VecD2& operator/=(Dbl s) { Dbl r = 1 / s; x *= r; y *= r; return *this; }

  Dbl length() const { return std::sqrt(x * x + y * y); }
  // An exactly zero vector is left alone (0 is returned); any other is scaled
  // to unit length and its former length returned.
  Dbl normalize() {
    // The squares are formed in Dbl, so lengths that overflow or underflow in Vec2 can still be
    // normalised here.
    Dbl q = x * x + y * y;
    if (q == 0) return 0;
    Dbl l = std::sqrt(q), r = 1 / l;
    x *= r; y *= r;
    return l;
  }
  // The return value is the length before the call; the new one is l, apart from rounding, unless
  // the vector was zero.
  Dbl setLength(Dbl l) {
    Dbl q = x * x + y * y;
    if (q == 0) return 0;
    Dbl len = std::sqrt(q), r = l / len;
    x *= r; y *= r;
    return len;
  }
  VecD2& clampLength(Dbl min, Dbl max) {
    Dbl q = x * x + y * y;
    if (q != 0) {
      Dbl l = std::sqrt(q);
      // The upper limit is checked first and wins if min exceeds max. Below the lower limit, (0,
      // 0.5) with min 2 is scaled by 4 to (0, 2).
      if (l > max) *this *= max / l; else if (l < min) *this *= min / l;
    }
    return *this;
  }
  VecD2& satLength() {
    Dbl q = x * x + y * y;
    if (q > 1) *this *= 1 / std::sqrt(q);
    return *this;
  }
  VecD2& abs() { x = std::fabs(x); y = std::fabs(y); return *this; }
  VecD2& chs() { x = -x; y = -y; return *this; }
  VecD2& sat() { x = Sat(x); y = Sat(y); return *this; }
  Dbl min() const { return Min(x, y); }
  Dbl max() const { return Max(x, y); }
  Int minI() const { return MinI(x, y); }
  Int maxI() const { return MaxI(x, y); }
  Dbl sum() const { return x + y; }
  Dbl avg() const { return (x + y) * Dbl(0.5); }
  Bool all() const { return x != 0 && y != 0; } // -0 counts as 0
  Bool any() const { return x != 0 || y != 0; }

  
  // Transforms by a matrix (x and y only) and back by its inverse
  // (normalized promises orthonormal axes).
  VecD2& mul(const MatrixD3& m);
  VecD2& mul(const MatrixD& m);
  VecD2& operator*=(const MatrixD3& m) { return mul(m); }
  VecD2& operator*=(const MatrixD& m) { return mul(m); }
  VecD2& div(const MatrixD3& m, Bool normalized);
  VecD2& div(const MatrixD& m, Bool normalized);
  VecD2& operator/=(const MatrixD3& m) { return div(m, false); }
  VecD2& operator/=(const MatrixD& m) { return div(m, false); }
  VecD2 operator!() const { VecD2 v = *this; v.normalize(); return v; }

  void draw(const Color& color, Flt r) const; // as Vec2
};

inline VecD2 operator+(const VecD2& a, const VecD2& b) { return VecD2(a.x + b.x, a.y + b.y); }
inline VecD2 operator-(const VecD2& a, const VecD2& b) { return VecD2(a.x - b.x, a.y - b.y); }
inline VecD2 operator*(const VecD2& a, const VecD2& b) { return VecD2(a.x * b.x, a.y * b.y); }
inline VecD2 operator/(const VecD2& a, const VecD2& b) { return VecD2(a.x / b.x, a.y / b.y); }
inline VecD2 operator+(const VecD2& a, Dbl s) { return VecD2(a.x + s, a.y + s); }
inline VecD2 operator-(const VecD2& a, Dbl s) { return VecD2(a.x - s, a.y - s); }
inline VecD2 operator*(const VecD2& a, Dbl s) { return VecD2(a.x * s, a.y * s); }
inline VecD2 operator/(const VecD2& a, Dbl s) { Dbl r = 1 / s; return VecD2(a.x * r, a.y * r); }
inline VecD2 operator+(Dbl s, const VecD2& a) { return VecD2(s + a.x, s + a.y); }
inline VecD2 operator-(Dbl s, const VecD2& a) { return VecD2(s - a.x, s - a.y); }
inline VecD2 operator*(Dbl s, const VecD2& a) { return VecD2(s * a.x, s * a.y); }
inline VecD2 operator-(const VecD2& a) { return VecD2(-a.x, -a.y); }
// Bit for bit: 0 and -0 differ, an identical NaN is equal.
inline Bool operator==(const VecD2& a, const VecD2& b) {
  return std::bit_cast<U64>(a.x) == std::bit_cast<U64>(b.x) && std::bit_cast<U64>(a.y) == std::bit_cast<U64>(b.y);
}
inline Bool operator!=(const VecD2& a, const VecD2& b) { return !(a == b); }

inline Dbl Dot(const VecD2& a, const VecD2& b) { return a.x * b.x + a.y * b.y; }
// Twice the signed area of the triangle with sides a and b, positive when b is counter-clockwise
// of a with y up.
inline Dbl Cross(const VecD2& a, const VecD2& b) { return a.x * b.y - a.y * b.x; }
// A quarter turn clockwise.
inline VecD2 Perp(const VecD2& v) { return VecD2(v.y, -v.x); }
inline VecD2 PerpN(const VecD2& v) { VecD2 p = Perp(v); p.normalize(); return p; }
inline Dbl Dist2(const VecD2& a, const VecD2& b) { return Sqr(a.x - b.x) + Sqr(a.y - b.y); }
inline Dbl Dist(const VecD2& a, const VecD2& b) { return Sqrt(Dist2(a, b)); }
inline VecD2 Min(const VecD2& a, const VecD2& b) { return VecD2(Min(a.x, b.x), Min(a.y, b.y)); }
inline VecD2 Max(const VecD2& a, const VecD2& b) { return VecD2(Max(a.x, b.x), Max(a.y, b.y)); }
inline VecD2 Avg(const VecD2& a, const VecD2& b) { return (a + b) * Dbl(0.5); }
inline VecD2 Avg(const VecD2& a, const VecD2& b, const VecD2& c) { return (a + b + c) * 0.3333333333333333; }
inline VecD2 Avg(const VecD2& a, const VecD2& b, const VecD2& c, const VecD2& d) { return (a + b + c + d) * Dbl(0.25); }
inline VecD2 Abs(const VecD2& v) { VecD2 r = v; return r.abs(); }
inline VecD2 Sat(const VecD2& v) { VecD2 r = v; return r.sat(); }
inline VecI2 Floor(const VecD2& v) { return VecI2(Floor(v.x), Floor(v.y)); }
inline VecI2 Ceil(const VecD2& v) { return VecI2(Ceil(v.x), Ceil(v.y)); }
inline VecI2 Round(const VecD2& v) { return VecI2(Round(v.x), Round(v.y)); }
inline VecI2 Trunc(const VecD2& v) { return VecI2(Trunc(v.x), Trunc(v.y)); }
inline VecD2 Lerp(const VecD2& a, const VecD2& b, Dbl s) { return a + (b - a) * s; }
inline Bool Equal(const VecD2& a, const VecD2& b) { return Equal(a.x, b.x) && Equal(a.y, b.y); }
inline Bool Equal(const VecD2& a, const VecD2& b, Dbl eps) { return Equal(a.x, b.x, eps) && Equal(a.y, b.y, eps); }
// 1 when b is nearer to p than a (ties pick a).
inline Int NearestI(const VecD2& p, const VecD2& a, const VecD2& b) { return Dist2(a, p) > Dist2(b, p) ? 1 : 0; }
constexpr Int Elms(const VecD2&) { return 2; }

// Defined here, where VecD2 is complete. Rounding to Flt can make two different VecD2 values
// equal.
constexpr Vec2::Vec2(const VecD2& v) : x(Flt(v.x)), y(Flt(v.y)) {}

inline Vec2 Frac(const Vec2& v) { return Vec2(Frac(v.x), Frac(v.y)); }
// Returns -1, 0 or 1. Both tests fail for NaN, so it ties with any number, and 0 ties with -0.
// Compare uses it for two and three components alike.
inline Int _CompareF(Flt a, Flt b) { return a < b ? -1 : a > b ? 1 : 0; }
// Lexicographic from x, for sorting.
inline Int Compare(const Vec2& a, const Vec2& b) {
  // y decides only when x ties: (1, 9) comes before (2, 0), and (1, 2) before (1, 9).
  if (Int r = _CompareF(a.x, b.x)) return r;
  return _CompareF(a.y, b.y);
}

// --- angles ---------------------------------------------------------------------------
inline Dbl Angle(const VecD2& v) { return std::atan2(v.y, v.x); }
// The fast form grows with the true angle and agrees with it on the axes.
inline Flt Angle(const Vec2& v, Bool fast = false) {
  if (!fast) return std::atan2(v.y, v.x);
  // Dividing by |x| + |y| brings x into -1 to 1, which stands in for the cosine without a root or
  // a trigonometric call.
  Flt s = Abs(v.x) + Abs(v.y);
  // Avoids 0 / 0; the zero vector gets angle 0.
  if (s == 0) return 0;
  // Upper half: x / s falls from 1 to -1 as the angle rises from 0 to pi. (1, 1) gives 0.5 * pi /
  // 2, exactly an eighth of a turn, but (3, 1) gives about 0.393 where the true angle is 0.322.
  // Use it for ordering rather than measuring.
  if (v.y >= 0) return Flt((1 - v.x / s) * PI_2);
  // Lower half, from -pi up to 0: (0, -1) gives pi / 2 - pi = -pi / 2.
  return Flt((v.x / s + 1) * PI_2 - PID);
}
inline Flt AngleBetween(const Vec2& a, const Vec2& b) {
  // The signed turn from a to b. The plain difference can approach a full turn: from 170 to -170
  // degrees it is -340, the same rotation as 20, so it has to be normalised.
  return AngleNormalize(std::atan2(b.y, b.x) - std::atan2(a.y, a.x));
}
inline Dbl AngleBetween(const VecD2& a, const VecD2& b) {
  return AngleNormalize(std::atan2(b.y, b.x) - std::atan2(a.y, a.x));
}
// Drops the direction of the turn, so the order of a and b no longer matters.
inline Flt AbsAngleBetween(const Vec2& a, const Vec2& b) { return Abs(AngleBetween(a, b)); }
inline Dbl AbsAngleBetween(const VecD2& a, const VecD2& b) { return Abs(AngleBetween(a, b)); }

// --- interpolation ----------------------------------------------------------------------
// Catmull-Rom segment from p1 (s = 0) to p2 (s = 1).
inline Vec2 Lerp4(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, Flt s) {
  Flt s2 = s * s, s3 = s2 * s;
  // The weights add up to 1, and at each end only one is non-zero: w1 at s = 0, w2 at s = 1. p0
  // and p3 shape the curve without lying on the segment; at s = 0.5 each weighs -0.0625.
  Flt w0 = -(0.5f * s3 - s2 + 0.5f * s), w1 = 1.5f * s3 - 2.5f * s2 + 1, w2 = -(1.5f * s3 - 2 * s2 - 0.5f * s),
      w3 = 0.5f * (s3 - s2);
  return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}
// Cubic Hermite.
inline Vec2 LerpTan(const Vec2& from, const Vec2& to, Flt s, const Vec2& from_tan, const Vec2& to_tan) {
  Flt s2 = s * s, s3 = s2 * s;
  // At s = 1 the first factor is -1, which turns from + (from - to) * -1 into to, and both tangent
  // weights are 0. The tangents are measured per whole segment, not per unit of length.
  return from + (from - to) * (2 * s3 - 3 * s2) + from_tan * (s3 - 2 * s2 + s) + to_tan * (s3 - s2);
}
// Passing this for both ends to LerpTan reproduces Lerp4 over the same four points.
inline Vec2 GetTangent(const Vec2& prev, const Vec2& next) { return (next - prev) * 0.5f; }
// Along the axis of the largest difference |to - from| (the lowest on ties).
inline Flt LerpR(const Vec2& from, const Vec2& to, const Vec2& value) {
  Vec2 d = to - from;
  // Choosing the widest axis avoids dividing by a tiny or zero difference. From (0, 0) to (2, 10),
  // the value (9, 5) is judged by y alone and gives 0.5.
  Int i = Abs(d).maxI();
  // Needs from and to to differ, or d is zero on both axes. Values outside the segment give
  // results below 0 or above 1.
  return (value[i] - from[i]) / d[i];
}
inline Dbl LerpR(const VecD2& from, const VecD2& to, const VecD2& value) {
  VecD2 d = to - from;
  Int i = Abs(d).maxI();
  return (value[i] - from[i]) / d[i];
}
// For callers that need a bounded fraction, as LerpR itself doesn't limit its result.
inline Flt LerpRS(const Vec2& from, const Vec2& to, const Vec2& value) { return Sat(LerpR(from, to, value)); }
inline Dbl LerpRS(const VecD2& from, const VecD2& to, const VecD2& value) { return Sat(LerpR(from, to, value)); }

// Guards the unpadded pair layout that operator[] depends on.
static_assert(sizeof(Vec2) == 8 && sizeof(VecD2) == 16);
} // namespace MV
