// Integer and byte vectors: VecI2, VecI, VecI4 (grid coordinates, edge,
// triangle and quad vertex indices) and VecB4 (packed bytes: normals, colours,
// bone indices and weights).
#pragma once
#include "math/scalar.h"

namespace MV {
// The integer vectors name File only by reference, so its definition is not needed here.
struct File;
struct VecI2 {
  Int x, y;

  // Leaves x and y unset in "VecI2 v;"; they need a value before the first read.
  VecI2() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  // Reads 8 bytes over both components and returns what the file's get returns.
  Bool load(File& f);
  // Explicit, so an index or a count is not taken for a vector by accident.
  constexpr explicit VecI2(Int i) : x(i), y(i) {}
  constexpr VecI2(Int x, Int y) : x(x), y(y) {}

  VecI2& zero() { x = y = 0; return *this; }
  VecI2& set(Int i) { x = y = i; return *this; }
  VecI2& set(Int x, Int y) { this->x = x; this->y = y; return *this; }
  // i must be 0 or 1 and is not checked; y has to follow x directly in memory.
  Int& operator[](Int i) { return (&x)[i]; }
  const Int& operator[](Int i) const { return (&x)[i]; }

  // Int is signed, so sums, differences and products have to stay within its range; they do not
  // wrap in a defined way as those of VecB4 do.
  VecI2& operator+=(const VecI2& v) { x += v.x; y += v.y; return *this; }
  VecI2& operator-=(const VecI2& v) { x -= v.x; y -= v.y; return *this; }
  VecI2& operator*=(const VecI2& v) { x *= v.x; y *= v.y; return *this; }
  // Integer division drops the fraction towards zero, so -7 / 2 is -3. No component of v may be 0.
  VecI2& operator/=(const VecI2& v) { x /= v.x; y /= v.y; return *this; }
  VecI2& operator+=(Int i) { x += i; y += i; return *this; }
  VecI2& operator-=(Int i) { x -= i; y -= i; return *this; }
  VecI2& operator*=(Int i) { x *= i; y *= i; return *this; }
  VecI2& operator/=(Int i) { x /= i; y /= i; return *this; }
  VecI2& operator<<=(Int i) { x <<= i; y <<= i; return *this; }
  // Keeps the sign and rounds down, so it is not the same as dividing by a power of two for
  // negative values: -7 >> 1 is -4, while -7 / 2 is -3. The count must be 0 to 31.
  VecI2& operator>>=(Int i) { x >>= i; y >>= i; return *this; }
  VecI2& operator++() { ++x; ++y; return *this; }
  VecI2& operator--() { --x; --y; return *this; }
  // The old value is copied before the prefix form changes this object, and the copy is returned.
  VecI2 operator++(int) { VecI2 v = *this; ++*this; return v; }
  VecI2 operator--(int) { VecI2 v = *this; --*this; return v; }

  VecI2& abs() { x = MV::Abs(x); y = MV::Abs(y); return *this; }
  // The lowest Int has no positive counterpart, so it must not occur here, nor in abs.
  VecI2& chs() { x = -x; y = -y; return *this; }
  // Turns each component into 1 if it is positive and 0 otherwise: (5, -3) becomes (1, 0).
  VecI2& sat() { x = (x > 0); y = (y > 0); return *this; }
  VecI2& reverse() { Int t = x; x = y; y = t; return *this; }
  Int min() const { return Min(x, y); }
  Int max() const { return Max(x, y); }
  Int minI() const { return MinI(x, y); }
  Int maxI() const { return MaxI(x, y); }
  Int sum() const { return x + y; }
  Bool all() const { return x && y; }
  Bool any() const { return x || y; }
  Bool allDifferent() const { return x != y; }
  // Returns the position of the first component equal to i, or -1 if there is none; with equal
  // components the lower position wins. Position 0 is a valid hit, so test the result against -1
  // or with >= 0.
  Int find(Int i) const { return x == i ? 0 : y == i ? 1 : -1; }
};

struct VecI {
  Int x, y, z;

  VecI() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  // Reads 12 bytes, the three components without padding.
  Bool load(File& f);
  constexpr explicit VecI(Int i) : x(i), y(i), z(i) {}
  constexpr VecI(Int x, Int y, Int z) : x(x), y(y), z(z) {}
  // Extends a pair by a third component; VecI4 has the same kind of constructor for pairs and
  // triples.
  constexpr VecI(const VecI2& v, Int z) : x(v.x), y(v.y), z(z) {}

  VecI& zero() { x = y = z = 0; return *this; }
  VecI& set(Int i) { x = y = z = i; return *this; }
  VecI& set(Int x, Int y, Int z) { this->x = x; this->y = y; this->z = z; return *this; }
  VecI& set(const VecI2& v, Int z) { x = v.x; y = v.y; this->z = z; return *this; }
  // i runs from 0 to 2, unchecked, over the three adjacent members.
  Int& operator[](Int i) { return (&x)[i]; }
  const Int& operator[](Int i) const { return (&x)[i]; }

  VecI& operator+=(const VecI& v) { x += v.x; y += v.y; z += v.z; return *this; }
  VecI& operator-=(const VecI& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  VecI& operator*=(const VecI& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }
  // Each divisor must be nonzero; quotients are cut towards zero.
  VecI& operator/=(const VecI& v) { x /= v.x; y /= v.y; z /= v.z; return *this; }
  VecI& operator+=(Int i) { x += i; y += i; z += i; return *this; }
  VecI& operator-=(Int i) { x -= i; y -= i; z -= i; return *this; }
  VecI& operator*=(Int i) { x *= i; y *= i; z *= i; return *this; }
  VecI& operator/=(Int i) { x /= i; y /= i; z /= i; return *this; }
  VecI& operator<<=(Int i) { x <<= i; y <<= i; z <<= i; return *this; }
  VecI& operator>>=(Int i) { x >>= i; y >>= i; z >>= i; return *this; }
  VecI& operator++() { ++x; ++y; ++z; return *this; }
  VecI& operator--() { --x; --y; --z; return *this; }
  VecI operator++(int) { VecI v = *this; ++*this; return v; }
  VecI operator--(int) { VecI v = *this; --*this; return v; }

  VecI& abs() { x = MV::Abs(x); y = MV::Abs(y); z = MV::Abs(z); return *this; }
  VecI& chs() { x = -x; y = -y; z = -z; return *this; }
  VecI& sat() { x = (x > 0); y = (y > 0); z = (z > 0); return *this; }
  // Swapping the ends is enough to turn the winding, and y stays: (4, 7, 9) becomes (9, 7, 4). A
  // second call restores the original order.
  VecI& reverse() { Int t = x; x = z; z = t; return *this; }
  Int min() const { return Min(x, y, z); }
  Int max() const { return Max(x, y, z); }
  Int minI() const { return MinI(x, y, z); }
  Int maxI() const { return MaxI(x, y, z); }
  Int sum() const { return x + y + z; }
  Bool all() const { return x && y && z; }
  Bool any() const { return x || y || z; }
  // Compares all three pairs. For the vertex indices of a triangle, false means that a vertex is
  // repeated.
  Bool allDifferent() const { return x != y && x != z && y != z; }
  // Tested in the order x, y, z, so a repeated value reports its first position.
  Int find(Int i) const { return x == i ? 0 : y == i ? 1 : z == i ? 2 : -1; }

  // This and the following selections return copies in the order of their names; changing the
  // result does not change this vector.
  VecI2 xy() const { return VecI2(x, y); }
  VecI2 xz() const { return VecI2(x, z); }
  VecI2 yz() const { return VecI2(y, z); }
  VecI2 zy() const { return VecI2(z, y); }
  // Exchanges y and z; applying it twice gives the original vector.
  VecI xzy() const { return VecI(x, z, y); }
};

struct VecI4 {
  Int x, y, z, w;

  VecI4() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  // Reads 16 bytes, in the order x, y, z, w.
  Bool load(File& f);
  constexpr explicit VecI4(Int i) : x(i), y(i), z(i), w(i) {}
  constexpr VecI4(Int x, Int y, Int z, Int w) : x(x), y(y), z(z), w(w) {}
  constexpr VecI4(const VecI2& v, Int z, Int w) : x(v.x), y(v.y), z(z), w(w) {}
  // Appends a fourth component to a triple.
  constexpr VecI4(const VecI& v, Int w) : x(v.x), y(v.y), z(v.z), w(w) {}

  VecI4& zero() { x = y = z = w = 0; return *this; }
  VecI4& set(Int i) { x = y = z = w = i; return *this; }
  VecI4& set(Int x, Int y, Int z, Int w) { this->x = x; this->y = y; this->z = z; this->w = w; return *this; }
  // Valid for i from 0 to 3 only, with no check.
  Int& operator[](Int i) { return (&x)[i]; }
  const Int& operator[](Int i) const { return (&x)[i]; }

  VecI4& operator+=(const VecI4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
  VecI4& operator-=(const VecI4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
  VecI4& operator*=(const VecI4& v) { x *= v.x; y *= v.y; z *= v.z; w *= v.w; return *this; }
  // As in the smaller vectors, a zero divisor is not caught.
  VecI4& operator/=(const VecI4& v) { x /= v.x; y /= v.y; z /= v.z; w /= v.w; return *this; }
  VecI4& operator+=(Int i) { x += i; y += i; z += i; w += i; return *this; }
  VecI4& operator-=(Int i) { x -= i; y -= i; z -= i; w -= i; return *this; }
  VecI4& operator*=(Int i) { x *= i; y *= i; z *= i; w *= i; return *this; }
  VecI4& operator/=(Int i) { x /= i; y /= i; z /= i; w /= i; return *this; }
  VecI4& operator<<=(Int i) { x <<= i; y <<= i; z <<= i; w <<= i; return *this; }
  // Rounds down for negative components, unlike operator/=, which rounds towards zero.
  VecI4& operator>>=(Int i) { x >>= i; y >>= i; z >>= i; w >>= i; return *this; }
  VecI4& operator++() { ++x; ++y; ++z; ++w; return *this; }
  VecI4& operator--() { --x; --y; --z; --w; return *this; }
  VecI4 operator++(int) { VecI4 v = *this; ++*this; return v; }
  VecI4 operator--(int) { VecI4 v = *this; --*this; return v; }

  VecI4& abs() { x = MV::Abs(x); y = MV::Abs(y); z = MV::Abs(z); w = MV::Abs(w); return *this; }
  VecI4& chs() { x = -x; y = -y; z = -z; w = -w; return *this; }
  VecI4& sat() { x = (x > 0); y = (y > 0); z = (z > 0); w = (w > 0); return *this; }
  // One temporary serves two swaps in turn, first x with w, then y with z: (1, 2, 3, 4) becomes
  // (4, 3, 2, 1). For a quad this walks the same outline in the opposite direction.
  VecI4& reverse() { Int t = x; x = w; w = t; t = y; y = z; z = t; return *this; }
  Int min() const { return Min(x, y, z, w); }
  Int max() const { return Max(x, y, z, w); }
  Int minI() const { return MinI(x, y, z, w); }
  Int maxI() const { return MaxI(x, y, z, w); }
  Int sum() const { return x + y + z + w; }
  Bool all() const { return x && y && z && w; }
  Bool any() const { return x || y || z || w; }
  // Four components form six pairs and each is tested; false means at least one value occurs
  // twice.
  Bool allDifferent() const { return x != y && x != z && x != w && y != z && y != w && z != w; }
  Int find(Int i) const { return x == i ? 0 : y == i ? 1 : z == i ? 2 : w == i ? 3 : -1; }
};

// Four unsigned bytes; arithmetic wraps like the bytes do.
struct VecB4 {
  // The order is also the order in memory and in the file, x first.
  Byte x, y, z, w;

  VecB4() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  // Reads 4 bytes, one for each component.
  Bool load(File& f);
  // The argument becomes a Byte before it is stored, so a larger number is reduced modulo 256.
  constexpr explicit VecB4(Byte b) : x(b), y(b), z(b), w(b) {}
  constexpr VecB4(Byte x, Byte y, Byte z, Byte w) : x(x), y(y), z(z), w(w) {}

  VecB4& zero() { x = y = z = w = 0; return *this; }
  VecB4& set(Byte b) { x = y = z = w = b; return *this; }
  VecB4& set(Byte x, Byte y, Byte z, Byte w) { this->x = x; this->y = y; this->z = z; this->w = w; return *this; }
  Byte& operator[](Int i) { return (&x)[i]; }
  const Byte& operator[](Int i) const { return (&x)[i]; }

  // The sum is computed as an int and cut back to a byte: 250 + 10 gives 4. Nothing saturates, so
  // a caller who needs clamping has to do it before adding.
  VecB4& operator+=(const VecB4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
  // Wraps below zero: 3 - 5 gives 254.
  VecB4& operator-=(const VecB4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
  VecB4& operator*=(const VecB4& v) { x *= v.x; y *= v.y; z *= v.z; w *= v.w; return *this; }
  // Whole-number division; each component of v must be nonzero.
  VecB4& operator/=(const VecB4& v) { x /= v.x; y /= v.y; z /= v.z; w /= v.w; return *this; }
  VecB4& operator+=(Byte b) { x += b; y += b; z += b; w += b; return *this; }
  VecB4& operator-=(Byte b) { x -= b; y -= b; z -= b; w -= b; return *this; }
  // Keeps the low eight bits of the product: 20 * 20 = 400 gives 144. It does not scale by a
  // fraction of 255.
  VecB4& operator*=(Byte b) { x *= b; y *= b; z *= b; w *= b; return *this; }
  VecB4& operator++() { ++x; ++y; ++z; ++w; return *this; }
  // A component of 0 becomes 255.
  VecB4& operator--() { --x; --y; --z; --w; return *this; }
  VecB4 operator++(int) { VecB4 v = *this; ++*this; return v; }
  VecB4 operator--(int) { VecB4 v = *this; --*this; return v; }

  // Reverses the order of the components with two swaps, as VecI4 does; the bits inside each byte
  // stay as they are.
  VecB4& reverse() { Byte t = x; x = w; w = t; t = y; y = z; z = t; return *this; }
  // The comparison runs in Int, and the result is one of the four bytes, so the cast back loses
  // nothing.
  Byte min() const { return Byte(Min(Int(x), Int(y), Int(z), Int(w))); }
  Byte max() const { return Byte(Max(Int(x), Int(y), Int(z), Int(w))); }
  Int minI() const { return MinI(Int(x), Int(y), Int(z), Int(w)); }
  Int maxI() const { return MaxI(Int(x), Int(y), Int(z), Int(w)); }
  // Added as Int, so the total does not wrap: the largest is 4 * 255 = 1020.
  Int sum() const { return Int(x) + y + z + w; }
  Bool all() const { return x && y && z && w; }
  Bool any() const { return x || y || z || w; }
  Bool allDifferent() const { return x != y && x != z && x != w && y != z && y != w && z != w; }
  // Takes an Int, not a Byte, so a value outside 0 to 255 matches nothing: 256 gives -1 instead of
  // being cut to 0 and found.
  Int find(Int b) const { return x == b ? 0 : y == b ? 1 : z == b ? 2 : w == b ? 3 : -1; }
};

// --- operators ----------------------------------------------------------------------
#define MV_VEC_INT_OPS(V, S)                                                                       \
  inline V operator+(const V& a, const V& b) { V r = a; return r += b; }                           \
  inline V operator-(const V& a, const V& b) { V r = a; return r -= b; }                           \
  inline V operator*(const V& a, const V& b) { V r = a; return r *= b; }                           \
  inline V operator/(const V& a, const V& b) { V r = a; return r /= b; }                           \
  inline V operator+(const V& a, S s) { V r = a; return r += s; }                                  \
  inline V operator-(const V& a, S s) { V r = a; return r -= s; }                                  \
  inline V operator*(const V& a, S s) { V r = a; return r *= s; }                                  \
  inline V operator+(S s, const V& a) { V r = a; return r += s; }                                  \
  inline V operator-(S s, const V& a) { V r(s); return r -= a; }                                   \
  inline V operator*(S s, const V& a) { V r = a; return r *= s; }
// Each generated operator copies a vector and applies the compound form, so the arithmetic rules
// stand in one place and VecB4 wraps here too. Scalar minus vector first fills a vector with s,
// since the operands cannot be exchanged. Division by a scalar is written out below instead,
// because VecB4 has no such compound operator to build on.
MV_VEC_INT_OPS(VecI2, Int)
MV_VEC_INT_OPS(VecI, Int)
MV_VEC_INT_OPS(VecI4, Int)
MV_VEC_INT_OPS(VecB4, Byte)
#undef MV_VEC_INT_OPS

inline VecI2 operator/(const VecI2& a, Int i) { return VecI2(a.x / i, a.y / i); }
inline VecI operator/(const VecI& a, Int i) { return VecI(a.x / i, a.y / i, a.z / i); }
inline VecI4 operator/(const VecI4& a, Int i) { return VecI4(a.x / i, a.y / i, a.z / i, a.w / i); }
inline VecI2 operator<<(const VecI2& a, Int i) { return VecI2(a.x << i, a.y << i); }
inline VecI operator<<(const VecI& a, Int i) { return VecI(a.x << i, a.y << i, a.z << i); }
inline VecI4 operator<<(const VecI4& a, Int i) { return VecI4(a.x << i, a.y << i, a.z << i, a.w << i); }
// For negative components this rounds down: (-7, 7) >> 1 is (-4, 3).
inline VecI2 operator>>(const VecI2& a, Int i) { return VecI2(a.x >> i, a.y >> i); }
inline VecI operator>>(const VecI& a, Int i) { return VecI(a.x >> i, a.y >> i, a.z >> i); }
inline VecI4 operator>>(const VecI4& a, Int i) { return VecI4(a.x >> i, a.y >> i, a.z >> i, a.w >> i); }
inline VecI2 operator-(const VecI2& a) { return VecI2(-a.x, -a.y); }
inline VecI operator-(const VecI& a) { return VecI(-a.x, -a.y, -a.z); }
inline VecI4 operator-(const VecI4& a) { return VecI4(-a.x, -a.y, -a.z, -a.w); }
// Negation happens in int and the cast brings it back modulo 256: 1 becomes 255 and 0 stays 0, so
// v + -v is zero in each component.
inline VecB4 operator-(const VecB4& a) { return VecB4(Byte(-a.x), Byte(-a.y), Byte(-a.z), Byte(-a.w)); }

inline Bool operator==(const VecI2& a, const VecI2& b) { return a.x == b.x && a.y == b.y; }
inline Bool operator==(const VecI& a, const VecI& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline Bool operator==(const VecI4& a, const VecI4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline Bool operator==(const VecB4& a, const VecB4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline Bool operator!=(const VecI2& a, const VecI2& b) { return !(a == b); }
inline Bool operator!=(const VecI& a, const VecI& b) { return !(a == b); }
inline Bool operator!=(const VecI4& a, const VecI4& b) { return !(a == b); }
inline Bool operator!=(const VecB4& a, const VecB4& b) { return !(a == b); }

// --- free functions -------------------------------------------------------------------
inline Int Dist2(const VecI2& a, const VecI2& b) { return Sqr(a.x - b.x) + Sqr(a.y - b.y); }
// With a third square in the sum the room is smaller: differences up to 26754 on all three axes
// still fit.
inline Int Dist2(const VecI& a, const VecI& b) { return Sqr(a.x - b.x) + Sqr(a.y - b.y) + Sqr(a.z - b.z); }
// Takes the root of the Int result, so the range limit of Dist2 applies here as well. To compare
// distances, Dist2 alone gives the same order without the root.
inline Flt Dist(const VecI2& a, const VecI2& b) { return Sqrt(Dist2(a, b)); }
inline Flt Dist(const VecI& a, const VecI& b) { return Sqrt(Dist2(a, b)); }

// A quarter turn, clockwise if y points up: (1, 0) becomes (0, -1). The result has the same length
// and is perpendicular to v; turning twice gives -v.
inline VecI2 Perp(const VecI2& v) { return VecI2(v.y, -v.x); }

// Chosen per component, so the result can mix both arguments: (1, 5) and (3, 2) give (1, 2).
inline VecI2 Min(const VecI2& a, const VecI2& b) { return VecI2(Min(a.x, b.x), Min(a.y, b.y)); }
inline VecI2 Max(const VecI2& a, const VecI2& b) { return VecI2(Max(a.x, b.x), Max(a.y, b.y)); }
inline VecI Min(const VecI& a, const VecI& b) { return VecI(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)); }
inline VecI Max(const VecI& a, const VecI& b) { return VecI(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)); }
inline VecI4 Min(const VecI4& a, const VecI4& b) {
  return VecI4(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z), Min(a.w, b.w));
}
inline VecI4 Max(const VecI4& a, const VecI4& b) {
  return VecI4(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z), Max(a.w, b.w));
}
// Takes and returns bytes, so the VecB4 overloads below need no casts.
inline Byte _MinB(Byte a, Byte b) { return a < b ? a : b; }
inline Byte _MaxB(Byte a, Byte b) { return a > b ? a : b; }
inline VecB4 Min(const VecB4& a, const VecB4& b) {
  return VecB4(_MinB(a.x, b.x), _MinB(a.y, b.y), _MinB(a.z, b.z), _MinB(a.w, b.w));
}
inline VecB4 Max(const VecB4& a, const VecB4& b) {
  return VecB4(_MaxB(a.x, b.x), _MaxB(a.y, b.y), _MaxB(a.z, b.z), _MaxB(a.w, b.w));
}
// Built from the two-argument form; grouping does not affect a minimum.
inline VecB4 Min(const VecB4& a, const VecB4& b, const VecB4& c) { return Min(Min(a, b), c); }
inline VecB4 Max(const VecB4& a, const VecB4& b, const VecB4& c) { return Max(Max(a, b), c); }
inline VecB4 Min(const VecB4& a, const VecB4& b, const VecB4& c, const VecB4& d) { return Min(Min(a, b), Min(c, d)); }
inline VecB4 Max(const VecB4& a, const VecB4& b, const VecB4& c, const VecB4& d) { return Max(Max(a, b), Max(c, d)); }

// Byte averages, rounded.
inline VecB4 Avg(const VecB4& a, const VecB4& b) {
  // The sum is formed in int, so even 255 + 255 + 1 = 511 does not wrap and gives 255. Adding 1
  // rounds halves up: 1 and 2 give 4 >> 1 = 2.
  return VecB4(Byte((a.x + b.x + 1) >> 1), Byte((a.y + b.y + 1) >> 1), Byte((a.z + b.z + 1) >> 1),
               Byte((a.w + b.w + 1) >> 1));
}
inline VecB4 Avg(const VecB4& a, const VecB4& b, const VecB4& c) {
  // A sum of integers divided by 3 is never exactly halfway, so adding 1 rounds to the nearest: a
  // sum of 4 gives 5 / 3 = 1 and a sum of 5 gives 6 / 3 = 2. The highest case, 766 / 3, is still
  // 255.
  return VecB4(Byte((a.x + b.x + c.x + 1) / 3), Byte((a.y + b.y + c.y + 1) / 3), Byte((a.z + b.z + c.z + 1) / 3),
               Byte((a.w + b.w + c.w + 1) / 3));
}
inline VecB4 Avg(const VecB4& a, const VecB4& b, const VecB4& c, const VecB4& d) {
  // Adding 2, half the divisor, rounds to the nearest with halves going up: a sum of 5 gives 7 >>
  // 2 = 1 and a sum of 6 gives 8 >> 2 = 2. Averaging two pair averages instead could round up
  // twice.
  return VecB4(Byte((a.x + b.x + c.x + d.x + 2) >> 2), Byte((a.y + b.y + c.y + d.y + 2) >> 2),
               Byte((a.z + b.z + c.z + d.z + 2) >> 2), Byte((a.w + b.w + c.w + d.w + 2) >> 2));
}

// The member changes its object, so the free form works on a copy and leaves v alone.
inline VecI2 Abs(const VecI2& v) { VecI2 r = v; return r.abs(); }
inline VecI Abs(const VecI& v) { VecI r = v; return r.abs(); }
inline VecI4 Abs(const VecI4& v) { VecI4 r = v; return r.abs(); }
inline VecI2 Sat(const VecI2& v) { VecI2 r = v; return r.sat(); }
inline VecI Sat(const VecI& v) { VecI r = v; return r.sat(); }
inline VecI4 Sat(const VecI4& v) { VecI4 r = v; return r.sat(); }

// Lexicographic from x, for sorting.
inline Int Compare(const VecI2& a, const VecI2& b) {
  // A nonzero result ends the comparison at once; y is consulted only when x ties.
  if (Int c = Compare(a.x, b.x)) return c;
  return Compare(a.y, b.y);
}
inline Int Compare(const VecI& a, const VecI& b) {
  if (Int c = Compare(a.x, b.x)) return c;
  if (Int c = Compare(a.y, b.y)) return c;
  return Compare(a.z, b.z);
}
inline Int Compare(const VecI4& a, const VecI4& b) {
  if (Int c = Compare(a.x, b.x)) return c;
  if (Int c = Compare(a.y, b.y)) return c;
  if (Int c = Compare(a.z, b.z)) return c;
  return Compare(a.w, b.w);
}
inline Int Compare(const VecB4& a, const VecB4& b) {
  // x weighs most and w least. Reading the four bytes as one little-endian integer would sort
  // differently, since w would then weigh most.
  if (Int c = Compare(a.x, b.x)) return c;
  if (Int c = Compare(a.y, b.y)) return c;
  if (Int c = Compare(a.z, b.z)) return c;
  return Compare(a.w, b.w);
}

// Together with operator[], these overloads let templates handle vectors of different sizes; the
// argument's value is not used.
constexpr Int Elms(const VecI2&) { return 2; }
constexpr Int Elms(const VecI&) { return 3; }
constexpr Int Elms(const VecI4&) { return 4; }
constexpr Int Elms(const VecB4&) { return 4; }

// The file form writes exactly these bytes, so padding or a different width of Int would change
// the format; this stops the build instead.
static_assert(sizeof(VecI2) == 8 && sizeof(VecI) == 12 && sizeof(VecI4) == 16 && sizeof(VecB4) == 4);
} // namespace MV
