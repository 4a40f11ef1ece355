// Four-component floating-point vectors: Vec4 (Flt) and VecD4 (Dbl).
#pragma once
#include "math/vec.h"

namespace MV {
// Named by reference alone in save and load, so this declaration is enough; the bodies in
// vec_file.cpp include the full type.
struct File;
// Declared ahead because a Vec4 constructor takes a VecD4, while VecD4 itself is defined further
// down and in turn converts from Vec4.
struct VecD4;

// Arithmetic is per component, products and quotients included; Dot is the scalar product. Members
// that change the vector return *this, so calls can be chained. VecD4 repeats this interface in
// Dbl, so a change to one usually belongs in the other too.
struct Vec4 {
  Flt x, y, z, w;

  // "Vec4 v;" leaves the components unset, so they must be written before they are read; "Vec4
  // v{}" gives zeros.
  Vec4() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  // Asks the file for sizeof(Vec4) = 16 bytes straight into this object and returns the result of
  // that read.
  Bool load(File& f);
  // Explicit, so that a lone number does not silently turn into a vector, for instance as an
  // argument of Dot.
  constexpr explicit Vec4(Flt s) : x(s), y(s), z(s), w(s) {}
  constexpr Vec4(Flt x, Flt y, Flt z, Flt w) : x(x), y(y), z(z), w(w) {}
  constexpr Vec4(const Vec2& v, Flt z, Flt w) : x(v.x), y(v.y), z(z), w(w) {}
  constexpr Vec4(const Vec& v, Flt w) : x(v.x), y(v.y), z(v.z), w(w) {}
  // Explicit because it can lose digits: a Flt holds 24 significant bits, so 16777217 becomes
  // 16777216.
  constexpr explicit Vec4(const VecI4& v) : x(Flt(v.x)), y(Flt(v.y)), z(Flt(v.z)), w(Flt(v.w)) {}
  // Only declared here, since VecD4 is still incomplete and its members cannot be read; the body
  // follows the definition of VecD4.
  constexpr explicit Vec4(const VecD4& v);

  Vec4& zero() { x = y = z = w = 0; return *this; }
  Vec4& set(Flt s) { x = y = z = w = s; return *this; }
  // The parameters hide the members of the same name, hence this->; without it each parameter
  // would be assigned to itself.
  Vec4& set(Flt x, Flt y, Flt z, Flt w) { this->x = x; this->y = y; this->z = z; this->w = w; return *this; }
  Vec4& set(const Vec& v, Flt w) { x = v.x; y = v.y; z = v.z; this->w = w; return *this; }
  // Counts on x, y, z, w lying next to each other in this order, so the members must not be
  // reordered or separated. i must be 0 to 3; it is not checked.
  Flt& operator[](Int i) { return (&x)[i]; }
  const Flt& operator[](Int i) const { return (&x)[i]; }

  Vec4& operator+=(const Vec4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
  Vec4& operator-=(const Vec4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
  Vec4& operator*=(const Vec4& v) { x *= v.x; y *= v.y; z *= v.z; w *= v.w; return *this; }
  // A zero component in v is not caught and gives an infinity or a NaN in that component.
  Vec4& operator/=(const Vec4& v) { x /= v.x; y /= v.y; z /= v.z; w /= v.w; return *this; }
  Vec4& operator+=(Flt s) { x += s; y += s; z += s; w += s; return *this; }
  Vec4& operator-=(Flt s) { x -= s; y -= s; z -= s; w -= s; return *this; }
  Vec4& operator*=(Flt s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  // One division and four multiplications: s = 4 gives r = 0.25, and (8, 4, 2, 0) becomes (2, 1,
  // 0.5, 0). Where 1 / s is not exact, the last bit can differ from a true division.
  Vec4& operator/=(Flt s) { Flt r = 1 / s; x *= r; y *= r; z *= r; w *= r; return *this; }

  Flt length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  // An exactly zero vector is left alone (0 is returned); any other is scaled
  // to unit length and its former length returned.
  Flt normalize() {
    // The squared length is tested before the root is used, so r is not formed from a zero length.
    // Components so small that their squares underflow to 0 take the early return as well.
    Flt q = x * x + y * y + z * z + w * w;
    if (q == 0) return 0;
    Flt l = std::sqrt(q), r = 1 / l;
    x *= r; y *= r; z *= r; w *= r;
    return l;
  }
  Vec4& abs() { x = std::fabs(x); y = std::fabs(y); z = std::fabs(z); w = std::fabs(w); return *this; }
  Vec4& chs() { x = -x; y = -y; z = -z; w = -w; return *this; }
  // Applies the scalar Sat in place; the free Sat(v) below leaves its argument alone and works on
  // a copy.
  Vec4& sat() { x = Sat(x); y = Sat(y); z = Sat(z); w = Sat(w); return *this; }
  Flt min() const { return Min(x, y, z, w); }
  Flt max() const { return Max(x, y, z, w); }
  // This and maxI give the position of the component, 0 for x to 3 for w, ready for operator[];
  // min and max give its value.
  Int minI() const { return MinI(x, y, z, w); }
  Int maxI() const { return MaxI(x, y, z, w); }
  Flt sum() const { return x + y + z + w; }
  // 0.25 is exact in binary, so this equals a division by 4: (1, 2, 3, 6) sums to 12 and gives 3.
  Flt avg() const { return (x + y + z + w) * Flt(0.25); }
  Bool all() const { return x != 0 && y != 0 && z != 0 && w != 0; } // -0 counts as 0
  // Not the exact opposite of all: (1, 0, 0, 0) has any true and all false. A NaN component counts
  // as nonzero in both.
  Bool any() const { return x != 0 || y != 0 || z != 0 || w != 0; }
  // A normalized copy, not a logical test: !v on a zero vector is the zero vector. To ask whether
  // a vector is zero, use any.
  Vec4 operator!() const { Vec4 v = *this; v.normalize(); return v; }
};

inline Vec4 operator+(const Vec4& a, const Vec4& b) { return Vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vec4 operator-(const Vec4& a, const Vec4& b) { return Vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vec4 operator*(const Vec4& a, const Vec4& b) { return Vec4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline Vec4 operator/(const Vec4& a, const Vec4& b) { return Vec4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w); }
inline Vec4 operator+(const Vec4& a, Flt s) { return Vec4(a.x + s, a.y + s, a.z + s, a.w + s); }
inline Vec4 operator-(const Vec4& a, Flt s) { return Vec4(a.x - s, a.y - s, a.z - s, a.w - s); }
inline Vec4 operator*(const Vec4& a, Flt s) { return Vec4(a.x * s, a.y * s, a.z * s, a.w * s); }
// Takes the reciprocal just as operator/= does, so a / s and a /= s follow the same steps.
inline Vec4 operator/(const Vec4& a, Flt s) { Flt r = 1 / s; return Vec4(a.x * r, a.y * r, a.z * r, a.w * r); }
inline Vec4 operator+(Flt s, const Vec4& a) { return Vec4(s + a.x, s + a.y, s + a.z, s + a.w); }
// Subtraction does not commute, so this is not a - s: 1 - (3, 0, 1, 2) is (-2, 1, 0, -1).
inline Vec4 operator-(Flt s, const Vec4& a) { return Vec4(s - a.x, s - a.y, s - a.z, s - a.w); }
inline Vec4 operator*(Flt s, const Vec4& a) { return Vec4(s * a.x, s * a.y, s * a.z, s * a.w); }
// Flips signs instead of subtracting from 0. The difference shows at 0, which becomes -0 here but
// would stay 0 in 0 - a, and operator== tells the two apart.
inline Vec4 operator-(const Vec4& a) { return Vec4(-a.x, -a.y, -a.z, -a.w); }
// Bit for bit: 0 and -0 differ, an identical NaN is equal.
inline Bool operator==(const Vec4& a, const Vec4& b) {
  // bit_cast compiles only between types of equal size, so UInt must stay as wide as Flt. The
  // patterns of 0 and -0 differ in the sign bit, which is why they compare unequal.
  return std::bit_cast<UInt>(a.x) == std::bit_cast<UInt>(b.x) && std::bit_cast<UInt>(a.y) == std::bit_cast<UInt>(b.y) &&
         std::bit_cast<UInt>(a.z) == std::bit_cast<UInt>(b.z) && std::bit_cast<UInt>(a.w) == std::bit_cast<UInt>(b.w);
}
// Follows the bitwise rule too: a vector holding -0 differs from one holding 0, although any is
// false for both.
inline Bool operator!=(const Vec4& a, const Vec4& b) { return !(a == b); }

inline Flt Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Each component is chosen separately, so the result may equal neither argument: x and y of (1, 5)
// and (3, 2) give (1, 2). With Max this yields the corners of a bounding box.
inline Vec4 Min(const Vec4& a, const Vec4& b) { return Vec4(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z), Min(a.w, b.w)); }
inline Vec4 Max(const Vec4& a, const Vec4& b) { return Vec4(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z), Max(a.w, b.w)); }
inline Vec4 Avg(const Vec4& a, const Vec4& b) { return (a + b) * Flt(0.5); }
// The factor is the Flt nearest to a third, not a third itself, so the last bit can differ from
// dividing the sum by 3.
inline Vec4 Avg(const Vec4& a, const Vec4& b, const Vec4& c) { return (a + b + c) * 0.33333334f; }
inline Vec4 Avg(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d) { return (a + b + c + d) * Flt(0.25); }
inline Vec4 Abs(const Vec4& v) { Vec4 r = v; return r.abs(); }
inline Vec4 Sat(const Vec4& v) { Vec4 r = v; return r.sat(); }
// This and the next three convert each component with the scalar function of that name and return
// an integer vector; Frac further down stays in Flt.
inline VecI4 Floor(const Vec4& v) { return VecI4(Floor(v.x), Floor(v.y), Floor(v.z), Floor(v.w)); }
inline VecI4 Ceil(const Vec4& v) { return VecI4(Ceil(v.x), Ceil(v.y), Ceil(v.z), Ceil(v.w)); }
inline VecI4 Round(const Vec4& v) { return VecI4(Round(v.x), Round(v.y), Round(v.z), Round(v.w)); }
inline VecI4 Trunc(const Vec4& v) { return VecI4(Trunc(v.x), Trunc(v.y), Trunc(v.z), Trunc(v.w)); }
// s is not clamped, so values outside 0 to 1 extrapolate. From 2 to 6 with s = 0.25 gives 2 + 4 *
// 0.25 = 3. At s = 1 rounding may keep the result from being exactly b.
inline Vec4 Lerp(const Vec4& a, const Vec4& b, Flt s) { return a + (b - a) * s; }
inline Bool Equal(const Vec4& a, const Vec4& b) {
  return Equal(a.x, b.x) && Equal(a.y, b.y) && Equal(a.z, b.z) && Equal(a.w, b.w);
}
// The same eps goes to each component separately; it is not a limit on the length of a - b.
inline Bool Equal(const Vec4& a, const Vec4& b, Flt eps) {
  return Equal(a.x, b.x, eps) && Equal(a.y, b.y, eps) && Equal(a.z, b.z, eps) && Equal(a.w, b.w, eps);
}
// The argument serves only for its type, letting a template loop over the components of whichever
// vector it was given, as MinMaxT in vec_arrays.cpp does.
constexpr Int Elms(const Vec4&) { return 4; }
// Along the axis of the largest difference |to - from| (the lowest on ties).
inline Flt LerpR(const Vec4& from, const Vec4& to, const Vec4& value) {
  // d keeps its signs for the division; only the choice of axis uses magnitudes. from and to must
  // differ in some component, or the divisor is 0.
  Vec4 d = to - from;
  Int i = Abs(d).maxI();
  // From (0, 0, 0, 0) to (2, -8, 1, 0), y has the largest difference, so i = 1. A value with y =
  // -2 gives -2 / -8 = 0.25, whatever its other components are.
  return (value[i] - from[i]) / d[i];
}
inline Flt LerpRS(const Vec4& from, const Vec4& to, const Vec4& value) { return Sat(LerpR(from, to, value)); }


// The Dbl counterpart of Vec4, with the same rules for zero vectors, indexing and comparison.
// Conversions between the two are explicit in both directions, so a change of precision is always
// spelled out.
struct VecD4 {
  Dbl x, y, z, w;

  VecD4() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  // Reads sizeof(VecD4) = 32 bytes, twice the size of a Vec4, so a file written from one type
  // cannot be read as the other.
  Bool load(File& f);
  constexpr explicit VecD4(Dbl s) : x(s), y(s), z(s), w(s) {}
  constexpr VecD4(Dbl x, Dbl y, Dbl z, Dbl w) : x(x), y(y), z(z), w(w) {}
  constexpr VecD4(const VecD2& v, Dbl z, Dbl w) : x(v.x), y(v.y), z(z), w(w) {}
  constexpr VecD4(const VecD& v, Dbl w) : x(v.x), y(v.y), z(v.z), w(w) {}
  // Exact for any Int, since a Dbl holds 53 significant bits; the Vec4 constructor from VecI4 can
  // round.
  constexpr explicit VecD4(const VecI4& v) : x(Dbl(v.x)), y(Dbl(v.y)), z(Dbl(v.z)), w(Dbl(v.w)) {}
  constexpr explicit VecD4(const Vec4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}

  VecD4& zero() { x = y = z = w = 0; return *this; }
  VecD4& set(Dbl s) { x = y = z = w = s; return *this; }
  VecD4& set(Dbl x, Dbl y, Dbl z, Dbl w) { this->x = x; this->y = y; this->z = z; this->w = w; return *this; }
  VecD4& set(const VecD& v, Dbl w) { x = v.x; y = v.y; z = v.z; this->w = w; return *this; }
  // i must be 0 to 3, unchecked, and the members must stay adjacent and in this order.
  Dbl& operator[](Int i) { return (&x)[i]; }
  const Dbl& operator[](Int i) const { return (&x)[i]; }

  VecD4& operator+=(const VecD4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
  VecD4& operator-=(const VecD4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
  VecD4& operator*=(const VecD4& v) { x *= v.x; y *= v.y; z *= v.z; w *= v.w; return *this; }
  VecD4& operator/=(const VecD4& v) { x /= v.x; y /= v.y; z /= v.z; w /= v.w; return *this; }
  VecD4& operator+=(Dbl s) { x += s; y += s; z += s; w += s; return *this; }
  VecD4& operator-=(Dbl s) { x -= s; y -= s; z -= s; w -= s; return *this; }
  VecD4& operator*=(Dbl s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  // Multiplies by a rounded reciprocal, as Vec4 does, so the last bit can differ from dividing
  // each component.
  VecD4& operator/=(Dbl s) { Dbl r = 1 / s; x *= r; y *= r; z *= r; w *= r; return *this; }

  Dbl length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  // An exactly zero vector is left alone (0 is returned); any other is scaled
  // to unit length and its former length returned.
  Dbl normalize() {
    // Kept as a square so that a zero vector leaves before 1 / l is formed; the root is taken only
    // for the others.
    Dbl q = x * x + y * y + z * z + w * w;
    if (q == 0) return 0;
    Dbl l = std::sqrt(q), r = 1 / l;
    x *= r; y *= r; z *= r; w *= r;
    return l;
  }
  VecD4& abs() { x = std::fabs(x); y = std::fabs(y); z = std::fabs(z); w = std::fabs(w); return *this; }
  VecD4& chs() { x = -x; y = -y; z = -z; w = -w; return *this; }
  VecD4& sat() { x = Sat(x); y = Sat(y); z = Sat(z); w = Sat(w); return *this; }
  Dbl min() const { return Min(x, y, z, w); }
  Dbl max() const { return Max(x, y, z, w); }
  Int minI() const { return MinI(x, y, z, w); }
  Int maxI() const { return MaxI(x, y, z, w); }
  Dbl sum() const { return x + y + z + w; }
  Dbl avg() const { return (x + y + z + w) * Dbl(0.25); }
  Bool all() const { return x != 0 && y != 0 && z != 0 && w != 0; } // -0 counts as 0
  Bool any() const { return x != 0 || y != 0 || z != 0 || w != 0; }
  // Gives a unit-length copy, or the zero vector unchanged; it does not yield a Bool.
  VecD4 operator!() const { VecD4 v = *this; v.normalize(); return v; }
};

inline VecD4 operator+(const VecD4& a, const VecD4& b) { return VecD4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline VecD4 operator-(const VecD4& a, const VecD4& b) { return VecD4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline VecD4 operator*(const VecD4& a, const VecD4& b) { return VecD4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline VecD4 operator/(const VecD4& a, const VecD4& b) { return VecD4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w); }
inline VecD4 operator+(const VecD4& a, Dbl s) { return VecD4(a.x + s, a.y + s, a.z + s, a.w + s); }
inline VecD4 operator-(const VecD4& a, Dbl s) { return VecD4(a.x - s, a.y - s, a.z - s, a.w - s); }
inline VecD4 operator*(const VecD4& a, Dbl s) { return VecD4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline VecD4 operator/(const VecD4& a, Dbl s) { Dbl r = 1 / s; return VecD4(a.x * r, a.y * r, a.z * r, a.w * r); }
inline VecD4 operator+(Dbl s, const VecD4& a) { return VecD4(s + a.x, s + a.y, s + a.z, s + a.w); }
inline VecD4 operator-(Dbl s, const VecD4& a) { return VecD4(s - a.x, s - a.y, s - a.z, s - a.w); }
inline VecD4 operator*(Dbl s, const VecD4& a) { return VecD4(s * a.x, s * a.y, s * a.z, s * a.w); }
inline VecD4 operator-(const VecD4& a) { return VecD4(-a.x, -a.y, -a.z, -a.w); }
// Bit for bit: 0 and -0 differ, an identical NaN is equal.
inline Bool operator==(const VecD4& a, const VecD4& b) {
  // U64 matches the width of Dbl, as bit_cast requires.
  return std::bit_cast<U64>(a.x) == std::bit_cast<U64>(b.x) && std::bit_cast<U64>(a.y) == std::bit_cast<U64>(b.y) &&
         std::bit_cast<U64>(a.z) == std::bit_cast<U64>(b.z) && std::bit_cast<U64>(a.w) == std::bit_cast<U64>(b.w);
}
inline Bool operator!=(const VecD4& a, const VecD4& b) { return !(a == b); }

inline Dbl Dot(const VecD4& a, const VecD4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline VecD4 Min(const VecD4& a, const VecD4& b) { return VecD4(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z), Min(a.w, b.w)); }
inline VecD4 Max(const VecD4& a, const VecD4& b) { return VecD4(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z), Max(a.w, b.w)); }
inline VecD4 Avg(const VecD4& a, const VecD4& b) { return (a + b) * Dbl(0.5); }
inline VecD4 Avg(const VecD4& a, const VecD4& b, const VecD4& c) { return (a + b + c) * 0.3333333333333333; }
inline VecD4 Avg(const VecD4& a, const VecD4& b, const VecD4& c, const VecD4& d) { return (a + b + c + d) * Dbl(0.25); }
inline VecD4 Abs(const VecD4& v) { VecD4 r = v; return r.abs(); }
inline VecD4 Sat(const VecD4& v) { VecD4 r = v; return r.sat(); }
inline VecI4 Floor(const VecD4& v) { return VecI4(Floor(v.x), Floor(v.y), Floor(v.z), Floor(v.w)); }
inline VecI4 Ceil(const VecD4& v) { return VecI4(Ceil(v.x), Ceil(v.y), Ceil(v.z), Ceil(v.w)); }
inline VecI4 Round(const VecD4& v) { return VecI4(Round(v.x), Round(v.y), Round(v.z), Round(v.w)); }
inline VecI4 Trunc(const VecD4& v) { return VecI4(Trunc(v.x), Trunc(v.y), Trunc(v.z), Trunc(v.w)); }
inline VecD4 Lerp(const VecD4& a, const VecD4& b, Dbl s) { return a + (b - a) * s; }
inline Bool Equal(const VecD4& a, const VecD4& b) {
  return Equal(a.x, b.x) && Equal(a.y, b.y) && Equal(a.z, b.z) && Equal(a.w, b.w);
}
inline Bool Equal(const VecD4& a, const VecD4& b, Dbl eps) {
  return Equal(a.x, b.x, eps) && Equal(a.y, b.y, eps) && Equal(a.z, b.z, eps) && Equal(a.w, b.w, eps);
}
constexpr Int Elms(const VecD4&) { return 4; }
// Along the axis of the largest difference |to - from| (the lowest on ties).
inline Dbl LerpR(const VecD4& from, const VecD4& to, const VecD4& value) {
  // The signed differences are kept because value - from has to be divided by the signed one; a
  // negative direction then still gives 0 at from and 1 at to.
  VecD4 d = to - from;
  Int i = Abs(d).maxI();
  return (value[i] - from[i]) / d[i];
}
inline Dbl LerpRS(const VecD4& from, const VecD4& to, const VecD4& value) { return Sat(LerpR(from, to, value)); }

// Placed here because it reads the members of VecD4. Being constexpr it is implicitly inline, so
// the header may be included in several sources. Each component is rounded to Flt.
constexpr Vec4::Vec4(const VecD4& v) : x(Flt(v.x)), y(Flt(v.y)), z(Flt(v.z)), w(Flt(v.w)) {}

inline Vec4 Frac(const Vec4& v) { return Vec4(Frac(v.x), Frac(v.y), Frac(v.z), Frac(v.w)); }
// Lexicographic from x, for sorting.
inline Int Compare(const Vec4& a, const Vec4& b) {
  // The first nonzero result decides and later components are not looked at: for (1, 5, 0, 0) and
  // (1, 3, 9, 9) x ties and y settles the order.
  if (Int r = _CompareF(a.x, b.x)) return r;
  if (Int r = _CompareF(a.y, b.y)) return r;
  if (Int r = _CompareF(a.z, b.z)) return r;
  return _CompareF(a.w, b.w);
}

// Catmull-Rom segment from p1 (s = 0) to p2 (s = 1).
inline Vec4 Lerp4(const Vec4& p0, const Vec4& p1, const Vec4& p2, const Vec4& p3, Flt s) {
  // The four weights add up to 1 for any s, so shifting all points shifts the result equally. At s
  // = 0 only w1 is nonzero and at s = 1 only w2, so the curve passes through p1 and p2. At s = 0.5
  // they are -0.0625, 0.5625, 0.5625, -0.0625.
  Flt s2 = s * s, s3 = s2 * s;
  Flt w0 = -(0.5f * s3 - s2 + 0.5f * s), w1 = 1.5f * s3 - 2.5f * s2 + 1, w2 = -(1.5f * s3 - 2 * s2 - 0.5f * s),
      w3 = 0.5f * (s3 - s2);
  return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}
// Cubic Hermite.
inline Vec4 LerpTan(const Vec4& from, const Vec4& to, Flt s, const Vec4& from_tan, const Vec4& to_tan) {
  Flt s2 = s * s, s3 = s2 * s;
  // The factor of (from - to) runs from 0 at s = 0 to -1 at s = 1, which leads from from to to.
  // Both tangent weights are 0 at the ends; at s = 0.5 they are 0.125 and -0.125.
  return from + (from - to) * (2 * s3 - 3 * s2) + from_tan * (s3 - 2 * s2 + s) + to_tan * (s3 - s2);
}
// Half the distance between the neighbours of a point. Used for both tangents of LerpTan, it gives
// the same curve as Lerp4: GetTangent(p0, p2) at p1 and GetTangent(p1, p3) at p2.
inline Vec4 GetTangent(const Vec4& prev, const Vec4& next) { return (next - prev) * 0.5f; }

// operator[] and the raw file form both need the components packed without padding.
static_assert(sizeof(Vec4) == 16 && sizeof(VecD4) == 32);
} // namespace MV
