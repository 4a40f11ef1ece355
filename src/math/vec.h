// Three-component floating-point vectors: Vec (Flt) and VecD (Dbl).
#pragma once
#include "math/vec2.h"

namespace MV {
// Provides three-component points and directions in single and double precision, with the
// arithmetic, products, distances and interpolation built on them. Members such as normalize or
// abs change the object in place, while the free functions work on copies or const references and
// return new values, AdjustValTime being the exception that writes to its first argument.
// Conversion between the two precisions is explicit in both directions, so mixed expressions need
// a visible cast. The components must stay adjacent and in x, y, z order, because indexing steps
// from x and the size check at the end depends on it. Files, matrices and colours appear only by
// reference, so forward declarations are enough.
struct File;
struct VecD;

struct Vec {
  Flt x, y, z;

  // A plain local "Vec v;" is left uninitialised, while "Vec()" with parentheses gives zeros,
  // since the defaulted constructor is not user-provided.
  Vec() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  // Explicit, so that a lone number never silently becomes a vector with three equal components.
  constexpr explicit Vec(Flt s) : x(s), y(s), z(s) {}
  constexpr Vec(Flt x, Flt y, Flt z) : x(x), y(y), z(z) {}
  constexpr Vec(const Vec2& v, Flt z) : x(v.x), y(v.y), z(z) {}
  constexpr explicit Vec(const VecI& v) : x(Flt(v.x)), y(Flt(v.y)), z(Flt(v.z)) {}
  // Only declared at this point because VecD is still incomplete; the definition follows once its
  // members are known.
  constexpr explicit Vec(const VecD& v);

  Vec& zero() { x = y = z = 0; return *this; }
  Vec& set(Flt s) { x = y = z = s; return *this; }
  Vec& set(Flt x, Flt y, Flt z) { this->x = x; this->y = y; this->z = z; return *this; }
  Vec& set(const Vec2& v, Flt z) { x = v.x; y = v.y; this->z = z; return *this; }
  // Steps from the address of x, so i must be 0, 1 or 2. Nothing checks it.
  Flt& operator[](Int i) { return (&x)[i]; }
  const Flt& operator[](Int i) const { return (&x)[i]; }

  Vec& operator+=(const Vec& v) { x += v.x; y += v.y; z += v.z; return *this; }
  Vec& operator-=(const Vec& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  Vec& operator*=(const Vec& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }
  // Divides component by component. A zero in v does not stop the program: under IEEE rules that
  // component becomes infinite, or NaN for 0 / 0.
  Vec& operator/=(const Vec& v) { x /= v.x; y /= v.y; z /= v.z; return *this; }
  Vec& operator+=(Flt s) { x += s; y += s; z += s; return *this; }
  Vec& operator-=(Flt s) { x -= s; y -= s; z -= s; return *this; }
  Vec& operator*=(Flt s) { x *= s; y *= s; z *= s; return *this; }
  // One division and three multiplications, so the last bit may differ from dividing each
  // component directly. With s = 0 the reciprocal is infinite and a zero component turns into NaN.
  Vec& operator/=(Flt s) { Flt r = 1 / s; x *= r; y *= r; z *= r; return *this; }

  // The squares are summed in Flt, so a component of about 1.9e19 or more overflows and the length
  // comes out infinite.
  Flt length() const { return std::sqrt(x * x + y * y + z * z); }
  // An exactly zero vector is left alone (0 is returned); any other is scaled
  // to unit length and its former length returned.
  Flt normalize() {
    Flt q = x * x + y * y + z * z;
    // The test is on the squared length and also guards the reciprocal below. Components so tiny
    // that their squares underflow to 0 in Flt, such as 1e-30, therefore count as zero too.
    if (q == 0) return 0;
    Flt l = std::sqrt(q), r = 1 / l;
    x *= r; y *= r; z *= r;
    return l;
  }
  // Keeps the direction and returns the former length, as normalize does. For (3, 0, 4) and l =
  // 10, q is 25, len 5 and r 2, which leaves (6, 0, 8) and returns 5. A negative l turns the
  // vector round.
  Flt setLength(Flt l) {
    Flt q = x * x + y * y + z * z;
    // A zero vector has no direction to stretch, so it stays zero whatever length was asked for.
    if (q == 0) return 0;
    Flt len = std::sqrt(q), r = l / len;
    x *= r; y *= r; z *= r;
    return len;
  }
  // Rescales only when the length is outside min to max. For (3, 0, 4) with limits 1 and 2 the
  // length 5 exceeds max, so the factor is 0.4 and the result (1.2, 0, 1.6).
  Vec& clampLength(Flt min, Flt max) {
    Flt q = x * x + y * y + z * z;
    // Without this test a zero vector with a positive min would be multiplied by min / 0. It stays
    // zero instead, so callers can't rely on min being reached.
    if (q != 0) {
      Flt l = std::sqrt(q);
      if (l > max) *this *= max / l; else if (l < min) *this *= min / l;
    }
    return *this;
  }
  // Caps the length at 1 and leaves shorter vectors as they are. Comparing the square with 1 gives
  // the same answer as comparing the length, so the root is taken only when scaling is needed.
  Vec& satLength() {
    Flt q = x * x + y * y + z * z;
    if (q > 1) *this *= 1 / std::sqrt(q);
    return *this;
  }
  Vec& abs() { x = std::fabs(x); y = std::fabs(y); z = std::fabs(z); return *this; }
  Vec& chs() { x = -x; y = -y; z = -z; return *this; }
  Vec& sat() { x = Sat(x); y = Sat(y); z = Sat(z); return *this; }
  Flt min() const { return Min(x, y, z); }
  Flt max() const { return Max(x, y, z); }
  Int minI() const { return MinI(x, y, z); }
  Int maxI() const { return MaxI(x, y, z); }
  Flt sum() const { return x + y + z; }
  // Multiplies by a third rounded to Flt, so the average of three equal values may be off in the
  // last bit.
  Flt avg() const { return (x + y + z) * 0.33333334f; }
  Bool all() const { return x != 0 && y != 0 && z != 0; } // -0 counts as 0
  // True for a NaN component as well, because NaN != 0 holds; the same goes for each test in
  // all().
  Bool any() const { return x != 0 || y != 0 || z != 0; }

  Vec2 xy() const { return Vec2(x, y); }
  Vec2 xz() const { return Vec2(x, z); }
  Vec2 yz() const { return Vec2(y, z); }
  Vec2 zy() const { return Vec2(z, y); }
  Vec xzy() const { return Vec(x, z, y); }
  // (x, y, z) of right-handed Z-up coordinates becomes (-x, z, -y).
  Vec& fromZUpRightHanded() { Flt ty = y; x = -x; y = z; z = -ty; return *this; }

  // Transforms by a matrix and back by its inverse (normalized promises
  // orthonormal axes).
  Vec& mul(const Matrix3& m);
  Vec& mul(const Matrix& m);
  Vec& operator*=(const Matrix3& m) { return mul(m); }
  Vec& operator*=(const Matrix& m) { return mul(m); }
  Vec& div(const Matrix3& m, Bool normalized);
  Vec& div(const Matrix& m, Bool normalized);
  // Passes false because nothing is known here about the axes of m. Call div with true only when
  // they are orthonormal.
  Vec& operator/=(const Matrix3& m) { return div(m, false); }
  Vec& operator/=(const Matrix& m) { return div(m, false); }
  // Gives a normalised copy, not a logical negation; the zero vector comes back as zero.
  // CosBetween is built on this.
  Vec operator!() const { Vec v = *this; v.normalize(); return v; }

  // A square dot of half size r at the point's screen position, nothing when
  // it lies behind the near plane; drawP divides r by the point's depth so
  // that far dots are smaller. Drawn by the graphics library.
  void draw(const Color& color, Flt r) const;
  void drawP(const Color& color, Flt r) const;
};

inline Vec operator+(const Vec& a, const Vec& b) { return Vec(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec operator-(const Vec& a, const Vec& b) { return Vec(a.x - b.x, a.y - b.y, a.z - b.z); }
// Component-wise product; use Dot or Cross for the geometric ones.
inline Vec operator*(const Vec& a, const Vec& b) { return Vec(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vec operator/(const Vec& a, const Vec& b) { return Vec(a.x / b.x, a.y / b.y, a.z / b.z); }
inline Vec operator+(const Vec& a, Flt s) { return Vec(a.x + s, a.y + s, a.z + s); }
inline Vec operator-(const Vec& a, Flt s) { return Vec(a.x - s, a.y - s, a.z - s); }
inline Vec operator*(const Vec& a, Flt s) { return Vec(a.x * s, a.y * s, a.z * s); }
inline Vec operator/(const Vec& a, Flt s) { Flt r = 1 / s; return Vec(a.x * r, a.y * r, a.z * r); }
inline Vec operator+(Flt s, const Vec& a) { return Vec(s + a.x, s + a.y, s + a.z); }
inline Vec operator-(Flt s, const Vec& a) { return Vec(s - a.x, s - a.y, s - a.z); }
inline Vec operator*(Flt s, const Vec& a) { return Vec(s * a.x, s * a.y, s * a.z); }
inline Vec operator-(const Vec& a) { return Vec(-a.x, -a.y, -a.z); }
// Bit for bit: 0 and -0 differ, an identical NaN is equal.
inline Bool operator==(const Vec& a, const Vec& b) {
  return std::bit_cast<UInt>(a.x) == std::bit_cast<UInt>(b.x) && std::bit_cast<UInt>(a.y) == std::bit_cast<UInt>(b.y) &&
         std::bit_cast<UInt>(a.z) == std::bit_cast<UInt>(b.z);
}
// Follows the bitwise ==, so it is true for 0 against -0 and false for a NaN against the same NaN
// bits, the reverse of what != gives on plain floats.
inline Bool operator!=(const Vec& a, const Vec& b) { return !(a == b); }

inline Flt Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Perpendicular to both inputs, and swapping them flips its sign: (1, 0, 0) with (0, 1, 0) gives
// (0, 0, 1). Its length shrinks to 0 as the inputs become parallel.
inline Vec Cross(const Vec& a, const Vec& b) {
  return Vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The cross product normalised; parallel vectors give the zero vector.
inline Vec CrossN(const Vec& a, const Vec& b) { Vec c = Cross(a, b); c.normalize(); return c; }
// A vector perpendicular to v (not normalised).
inline Vec Perp(const Vec& v) { return v.y * v.y + v.z * v.z > v.x * v.x ? Vec(0, v.z, -v.y) : Vec(-v.y, v.x, 0); }
// Perp builds its result from y and z when those outweigh x, and from x and y otherwise, so a
// non-zero v doesn't collapse to zero. For (0, 0, 2) it gives (0, 2, 0), here normalised to (0, 1,
// 0). A zero v stays zero.
inline Vec PerpN(const Vec& v) { Vec p = Perp(v); p.normalize(); return p; }
// The squared distance orders points just as the distance does, which lets NearestI do without a
// square root.
inline Flt Dist2(const Vec& a, const Vec& b) { return Sqr(a.x - b.x) + Sqr(a.y - b.y) + Sqr(a.z - b.z); }
inline Flt Dist(const Vec& a, const Vec& b) { return Sqrt(Dist2(a, b)); }
inline Vec Min(const Vec& a, const Vec& b) { return Vec(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)); }
inline Vec Max(const Vec& a, const Vec& b) { return Vec(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)); }
inline Vec Avg(const Vec& a, const Vec& b) { return (a + b) * Flt(0.5); }
inline Vec Avg(const Vec& a, const Vec& b, const Vec& c) { return (a + b + c) * 0.33333334f; }
inline Vec Avg(const Vec& a, const Vec& b, const Vec& c, const Vec& d) { return (a + b + c + d) * Flt(0.25); }
// Works on a copy, since the member abs would change its object.
inline Vec Abs(const Vec& v) { Vec r = v; return r.abs(); }
inline Vec Sat(const Vec& v) { Vec r = v; return r.sat(); }
inline VecI Floor(const Vec& v) { return VecI(Floor(v.x), Floor(v.y), Floor(v.z)); }
inline VecI Ceil(const Vec& v) { return VecI(Ceil(v.x), Ceil(v.y), Ceil(v.z)); }
inline VecI Round(const Vec& v) { return VecI(Round(v.x), Round(v.y), Round(v.z)); }
inline VecI Trunc(const Vec& v) { return VecI(Trunc(v.x), Trunc(v.y), Trunc(v.z)); }
// s is not clamped, so values outside 0 to 1 extrapolate along the line. At s = 1 rounding in b -
// a can leave the result slightly off b.
inline Vec Lerp(const Vec& a, const Vec& b, Flt s) { return a + (b - a) * s; }
inline Bool Equal(const Vec& a, const Vec& b) { return Equal(a.x, b.x) && Equal(a.y, b.y) && Equal(a.z, b.z); }
inline Bool Equal(const Vec& a, const Vec& b, Flt eps) {
  return Equal(a.x, b.x, eps) && Equal(a.y, b.y, eps) && Equal(a.z, b.z, eps);
}
// 1 when b is nearer to p than a (ties pick a).
inline Int NearestI(const Vec& p, const Vec& a, const Vec& b) { return Dist2(a, p) > Dist2(b, p) ? 1 : 0; }
// The argument's value is ignored; its type alone selects the overload.
constexpr Int Elms(const Vec&) { return 3; }
// The cosine of the angle between a and b (0 when either is zero).
inline Flt CosBetween(const Vec& a, const Vec& b) { return Dot(!a, !b); }
// Unsigned, so swapping a and b changes nothing. If either is zero the cosine is 0, which reads as
// a right angle.
inline Flt AbsAngleBetween(const Vec& a, const Vec& b) { return Acos(CosBetween(a, b)); }
// Along the axis of the largest difference |to - from| (the lowest on ties).
inline Flt LerpR(const Vec& from, const Vec& to, const Vec& value) {
  Vec d = to - from;
  // The widest axis gives the steadiest quotient and skips axes on which from and to agree. From
  // (0, 0, 0) to (2, 10, 0), a value of (9, 5, 7) uses y alone and gives 5 / 10 = 0.5.
  Int i = Abs(d).maxI();
  // from and to must differ: if they are equal, d is zero on this axis too and the quotient is
  // infinite or NaN. The result is not limited, so a value beyond to gives more than 1.
  return (value[i] - from[i]) / d[i];
}
inline Flt LerpRS(const Vec& from, const Vec& to, const Vec& value) { return Sat(LerpR(from, to, value)); }


// The double-precision counterpart of Vec, with the same meaning for the operations they share. A
// fix or change of behaviour in one usually belongs in the other as well.
struct VecD {
  Dbl x, y, z;

  VecD() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  constexpr explicit VecD(Dbl s) : x(s), y(s), z(s) {}
  constexpr VecD(Dbl x, Dbl y, Dbl z) : x(x), y(y), z(z) {}
  constexpr VecD(const VecD2& v, Dbl z) : x(v.x), y(v.y), z(z) {}
  constexpr explicit VecD(const VecI& v) : x(Dbl(v.x)), y(Dbl(v.y)), z(Dbl(v.z)) {}
  // Widening loses nothing, yet it is explicit so that an expression can't change precision
  // unnoticed.
  constexpr explicit VecD(const Vec& v) : x(v.x), y(v.y), z(v.z) {}

  VecD& zero() { x = y = z = 0; return *this; }
  VecD& set(Dbl s) { x = y = z = s; return *this; }
  VecD& set(Dbl x, Dbl y, Dbl z) { this->x = x; this->y = y; this->z = z; return *this; }
  VecD& set(const VecD2& v, Dbl z) { x = v.x; y = v.y; this->z = z; return *this; }
  // The same bounds as in Vec apply: i from 0 to 2, unchecked.
  Dbl& operator[](Int i) { return (&x)[i]; }
  const Dbl& operator[](Int i) const { return (&x)[i]; }

  VecD& operator+=(const VecD& v) { x += v.x; y += v.y; z += v.z; return *this; }
  VecD& operator-=(const VecD& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  VecD& operator*=(const VecD& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }
  VecD& operator/=(const VecD& v) { x /= v.x; y /= v.y; z /= v.z; return *this; }
  VecD& operator+=(Dbl s) { x += s; y += s; z += s; return *this; }
  VecD& operator-=(Dbl s) { x -= s; y -= s; z -= s; return *this; }
  VecD& operator*=(Dbl s) { x *= s; y *= s; z *= s; return *this; }
  // The reciprocal is taken in Dbl; dividing by zero behaves as in Vec.
  VecD& operator/=(Dbl s) { Dbl r = 1 / s; x *= r; y *= r; z *= r; return *this; }

  Dbl length() const { return std::sqrt(x * x + y * y + z * z); }
  // An exactly zero vector is left alone (0 is returned); any other is scaled
  // to unit length and its former length returned.
  Dbl normalize() {
    // Doubles leave far more room for the squares: a component of 1e20 squares to 1e40, which fits
    // here but overflows in Vec.
    Dbl q = x * x + y * y + z * z;
    if (q == 0) return 0;
    Dbl l = std::sqrt(q), r = 1 / l;
    x *= r; y *= r; z *= r;
    return l;
  }
  // Returns the old length, not l, so a caller can restore it later. The zero vector is the
  // exception: it returns 0 and stays zero.
  Dbl setLength(Dbl l) {
    Dbl q = x * x + y * y + z * z;
    if (q == 0) return 0;
    Dbl len = std::sqrt(q), r = l / len;
    x *= r; y *= r; z *= r;
    return len;
  }
  VecD& clampLength(Dbl min, Dbl max) {
    Dbl q = x * x + y * y + z * z;
    if (q != 0) {
      Dbl l = std::sqrt(q);
      // max is tested first, so it wins if the limits are crossed. On the min side, (0, 0.5, 0)
      // with min 2 is scaled by 4 to (0, 2, 0).
      if (l > max) *this *= max / l; else if (l < min) *this *= min / l;
    }
    return *this;
  }
  VecD& satLength() {
    Dbl q = x * x + y * y + z * z;
    if (q > 1) *this *= 1 / std::sqrt(q);
    return *this;
  }
  VecD& abs() { x = std::fabs(x); y = std::fabs(y); z = std::fabs(z); return *this; }
  VecD& chs() { x = -x; y = -y; z = -z; return *this; }
  VecD& sat() { x = Sat(x); y = Sat(y); z = Sat(z); return *this; }
  Dbl min() const { return Min(x, y, z); }
  Dbl max() const { return Max(x, y, z); }
  Int minI() const { return MinI(x, y, z); }
  Int maxI() const { return MaxI(x, y, z); }
  Dbl sum() const { return x + y + z; }
  Dbl avg() const { return (x + y + z) * 0.3333333333333333; }
  Bool all() const { return x != 0 && y != 0 && z != 0; } // -0 counts as 0
  Bool any() const { return x != 0 || y != 0 || z != 0; }

  VecD2 xy() const { return VecD2(x, y); }
  VecD2 xz() const { return VecD2(x, z); }
  VecD2 yz() const { return VecD2(y, z); }
  
  // Transforms by a matrix and back by its inverse (normalized promises
  // orthonormal axes).
  VecD& mul(const MatrixD3& m);
  VecD& mul(const MatrixD& m);
  VecD& operator*=(const MatrixD3& m) { return mul(m); }
  VecD& operator*=(const MatrixD& m) { return mul(m); }
  VecD& div(const MatrixD3& m, Bool normalized);
  VecD& div(const MatrixD& m, Bool normalized);
  VecD& operator/=(const MatrixD3& m) { return div(m, false); }
  VecD& operator/=(const MatrixD& m) { return div(m, false); }
  // A normalised copy, as in Vec, and not a truth test; any() answers whether a component is
  // non-zero.
  VecD operator!() const { VecD v = *this; v.normalize(); return v; }

  void draw(const Color& color, Flt r) const; // as Vec
  void drawP(const Color& color, Flt r) const;
};

inline VecD operator+(const VecD& a, const VecD& b) { return VecD(a.x + b.x, a.y + b.y, a.z + b.z); }
inline VecD operator-(const VecD& a, const VecD& b) { return VecD(a.x - b.x, a.y - b.y, a.z - b.z); }
inline VecD operator*(const VecD& a, const VecD& b) { return VecD(a.x * b.x, a.y * b.y, a.z * b.z); }
inline VecD operator/(const VecD& a, const VecD& b) { return VecD(a.x / b.x, a.y / b.y, a.z / b.z); }
inline VecD operator+(const VecD& a, Dbl s) { return VecD(a.x + s, a.y + s, a.z + s); }
inline VecD operator-(const VecD& a, Dbl s) { return VecD(a.x - s, a.y - s, a.z - s); }
inline VecD operator*(const VecD& a, Dbl s) { return VecD(a.x * s, a.y * s, a.z * s); }
inline VecD operator/(const VecD& a, Dbl s) { Dbl r = 1 / s; return VecD(a.x * r, a.y * r, a.z * r); }
inline VecD operator+(Dbl s, const VecD& a) { return VecD(s + a.x, s + a.y, s + a.z); }
inline VecD operator-(Dbl s, const VecD& a) { return VecD(s - a.x, s - a.y, s - a.z); }
inline VecD operator*(Dbl s, const VecD& a) { return VecD(s * a.x, s * a.y, s * a.z); }
inline VecD operator-(const VecD& a) { return VecD(-a.x, -a.y, -a.z); }
// Bit for bit: 0 and -0 differ, an identical NaN is equal.
inline Bool operator==(const VecD& a, const VecD& b) {
  return std::bit_cast<U64>(a.x) == std::bit_cast<U64>(b.x) && std::bit_cast<U64>(a.y) == std::bit_cast<U64>(b.y) &&
         std::bit_cast<U64>(a.z) == std::bit_cast<U64>(b.z);
}
inline Bool operator!=(const VecD& a, const VecD& b) { return !(a == b); }

inline Dbl Dot(const VecD& a, const VecD& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments fixes the sign: Cross(b, a) is the negative of Cross(a, b).
inline VecD Cross(const VecD& a, const VecD& b) {
  return VecD(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The cross product normalised; parallel vectors give the zero vector.
inline VecD CrossN(const VecD& a, const VecD& b) { VecD c = Cross(a, b); c.normalize(); return c; }
// A vector perpendicular to v (not normalised).
inline VecD Perp(const VecD& v) { return v.y * v.y + v.z * v.z > v.x * v.x ? VecD(0, v.z, -v.y) : VecD(-v.y, v.x, 0); }
// The sign and choice of the perpendicular come from Perp, which switches formula where y² + z²
// passes x², so the result can jump as v turns smoothly.
inline VecD PerpN(const VecD& v) { VecD p = Perp(v); p.normalize(); return p; }
inline Dbl Dist2(const VecD& a, const VecD& b) { return Sqr(a.x - b.x) + Sqr(a.y - b.y) + Sqr(a.z - b.z); }
inline Dbl Dist(const VecD& a, const VecD& b) { return Sqrt(Dist2(a, b)); }
inline VecD Min(const VecD& a, const VecD& b) { return VecD(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)); }
inline VecD Max(const VecD& a, const VecD& b) { return VecD(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)); }
inline VecD Avg(const VecD& a, const VecD& b) { return (a + b) * Dbl(0.5); }
inline VecD Avg(const VecD& a, const VecD& b, const VecD& c) { return (a + b + c) * 0.3333333333333333; }
inline VecD Avg(const VecD& a, const VecD& b, const VecD& c, const VecD& d) { return (a + b + c + d) * Dbl(0.25); }
inline VecD Abs(const VecD& v) { VecD r = v; return r.abs(); }
inline VecD Sat(const VecD& v) { VecD r = v; return r.sat(); }
inline VecI Floor(const VecD& v) { return VecI(Floor(v.x), Floor(v.y), Floor(v.z)); }
inline VecI Ceil(const VecD& v) { return VecI(Ceil(v.x), Ceil(v.y), Ceil(v.z)); }
inline VecI Round(const VecD& v) { return VecI(Round(v.x), Round(v.y), Round(v.z)); }
inline VecI Trunc(const VecD& v) { return VecI(Trunc(v.x), Trunc(v.y), Trunc(v.z)); }
inline VecD Lerp(const VecD& a, const VecD& b, Dbl s) { return a + (b - a) * s; }
inline Bool Equal(const VecD& a, const VecD& b) { return Equal(a.x, b.x) && Equal(a.y, b.y) && Equal(a.z, b.z); }
inline Bool Equal(const VecD& a, const VecD& b, Dbl eps) {
  return Equal(a.x, b.x, eps) && Equal(a.y, b.y, eps) && Equal(a.z, b.z, eps);
}
// 1 when b is nearer to p than a (ties pick a).
inline Int NearestI(const VecD& p, const VecD& a, const VecD& b) { return Dist2(a, p) > Dist2(b, p) ? 1 : 0; }
constexpr Int Elms(const VecD&) { return 3; }
// The cosine of the angle between a and b (0 when either is zero).
inline Dbl CosBetween(const VecD& a, const VecD& b) { return Dot(!a, !b); }
inline Dbl AbsAngleBetween(const VecD& a, const VecD& b) { return Acos(CosBetween(a, b)); }
// Along the axis of the largest difference |to - from| (the lowest on ties).
inline Dbl LerpR(const VecD& from, const VecD& to, const VecD& value) {
  VecD d = to - from;
  Int i = Abs(d).maxI();
  // As for Vec, from and to must not coincide, and only the chosen axis of value is read.
  return (value[i] - from[i]) / d[i];
}
inline Dbl LerpRS(const VecD& from, const VecD& to, const VecD& value) { return Sat(LerpR(from, to, value)); }

// Placed after VecD because it reads its members. Each component is rounded to Flt, so going to
// Vec and back may not return the same VecD.
constexpr Vec::Vec(const VecD& v) : x(Flt(v.x)), y(Flt(v.y)), z(Flt(v.z)) {}

// v turned half a turn around the axis n; Mirror mirrors it in the plane of n.
inline Vec Reflect(const Vec& v, const Vec& n) { return n * (2 * Dot(v, n)) - v; }
inline Vec Reflect(const Vec& p, const Vec& plane_pos, const Vec& plane_nrm) {
  return plane_nrm * (2 * Dot(p - plane_pos, plane_nrm)) - p;
}
// n must have unit length, as the projection is not divided by its square. (1, -1, 0) with n = (0,
// 1, 0) has the dot product -1 and becomes (1, 1, 0).
inline Vec Mirror(const Vec& v, const Vec& n) { return v - n * (2 * Dot(v, n)); }
inline Vec Mirror(const Vec& p, const Vec& plane_pos, const Vec& plane_nrm) {
  // The dot product is the signed distance from the plane; removing it twice lands as far on the
  // other side. A point at y = 3 and a plane at y = 1 facing up give 3 - 2 * 2 = -1.
  return p - plane_nrm * (2 * Dot(p - plane_pos, plane_nrm));
}
inline Vec Frac(const Vec& v) { return Vec(Frac(v.x), Frac(v.y), Frac(v.z)); }
// Lexicographic from x, for sorting.
inline Int Compare(const Vec& a, const Vec& b) {
  // Later components matter only while the earlier ones tie. Unlike ==, this treats 0 and -0 as
  // equal; a NaN ties with anything, so a sort needs data without NaN.
  if (Int r = _CompareF(a.x, b.x)) return r;
  if (Int r = _CompareF(a.y, b.y)) return r;
  return _CompareF(a.z, b.z);
}

// --- interpolation ----------------------------------------------------------------------
// Catmull-Rom segment from p1 (s = 0) to p2 (s = 1).
inline Vec Lerp4(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& p3, Flt s) {
  Flt s2 = s * s, s3 = s2 * s;
  // The four weights sum to 1. At s = 0 only w1 is left and at s = 1 only w2, so the curve passes
  // through p1 and p2. At s = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
  Flt w0 = -(0.5f * s3 - s2 + 0.5f * s), w1 = 1.5f * s3 - 2.5f * s2 + 1, w2 = -(1.5f * s3 - 2 * s2 - 0.5f * s),
      w3 = 0.5f * (s3 - s2);
  return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}
// Cubic Hermite.
inline Vec LerpTan(const Vec& from, const Vec& to, Flt s, const Vec& from_tan, const Vec& to_tan) {
  Flt s2 = s * s, s3 = s2 * s;
  // The tangent weights vanish at both ends, so the curve starts at from and arrives at to.
  // Halfway it is the midpoint plus an eighth of from_tan minus an eighth of to_tan.
  return from + (from - to) * (2 * s3 - 3 * s2) + from_tan * (s3 - 2 * s2 + s) + to_tan * (s3 - s2);
}
// Half the step between the two neighbours of a point. Using these tangents at both ends makes
// LerpTan trace the same curve as Lerp4.
inline Vec GetTangent(const Vec& prev, const Vec& next) { return (next - prev) * 0.5f; }
// The Catmull-Rom tangent lengthened with the angle between prev and next.
inline Vec GetTangentDir(const Vec& prev, const Vec& next) {
  // Multiplying by 1 / pi maps the angle to 0 for equal directions and 1 for opposite ones.
  Flt t = Acos(CosBetween(prev, next)) * 0.31830987f;
  // The factor starts at GetTangent's 0.5, is about 0.579 at a right angle (t = 0.5) and reaches
  // about 0.818 for opposite directions.
  return (next - prev) * (0.5f + 0.31753802f * t * t);
}
// exp is the base: the fraction of the gap left after one unit of dt, between 0 and 1 to approach
// target. With 0.25 and dt 0.5 half the gap remains. Powers multiply, so two short steps match one
// long step apart from rounding.
inline void AdjustValTime(Vec& v, const Vec& target, Flt exp, Flt dt) { v = target + (v - target) * Pow(exp, dt); }

// Three packed components without padding, which operator[] relies on; a new field or a virtual
// method would break this.
static_assert(sizeof(Vec) == 12 && sizeof(VecD) == 24);
} // namespace MV
