// 512-bit sign-magnitude numbers for work beyond the range or precision of
// Dbl. Integer mode holds whole numbers below 2^512; real mode is fixed point
// with 256 integer and 256 fraction bits. Everything is done in place on 16-bit
// words; results wrap modulo 2^512 and real-mode bits below the last fraction
// word are dropped (truncation toward zero). Nothing allocates.
//
// Both zeros exist: -5 + 5 leaves a zero with the sign set, which compares
// below (and unequal to) a plain zero.
#pragma once
#include "base/types.h"

namespace MV {
struct Str;

struct Number {
  Bool sign;  // true = negative
  U16  d[32]; // magnitude, least significant word first
  Bool real;  // real mode: d[0..15] are the fraction, d[16..31] the integer part

  Number() : sign(false), d{}, real(false) {} // plain zero
  Number(Int i);
  Number(UInt u);
  Number(I64 i);
  Number(U64 u);
  Number(Flt f); // real mode, exact
  Number(Dbl x); // real mode; |x| below 2^-256 gives 0, at or above 2^256 wraps

  // Assignment of the same values (exact overloads: Str converts from
  // characters, so a conversion would be ambiguous).
  Number& operator=(Int i) { return *this = Number(i); }
  Number& operator=(UInt u) { return *this = Number(u); }
  Number& operator=(I64 i) { return *this = Number(i); }
  Number& operator=(U64 u) { return *this = Number(u); }
  Number& operator=(Flt f) { return *this = Number(f); }
  Number& operator=(Dbl x) { return *this = Number(x); }
  // Parses "-", "0b"/"0x", digits and one "." (real mode); stops at the first
  // other character ("12z4" is 12). The fraction digits are weighted by a
  // factor divided by the base each time, so "0x1.8" is exactly 1.5 while
  // "0.1" is 1/10 truncated.
  Number& operator=(const Str& text);

  Bool    isInt() const { return !real; }
  Bool    isReal() const { return real; }
  Number& zero(); // positive integer zero
  // Digit word i, counted from the least significant: dig gives 0 past the
  // last digit, digMod takes any index modulo 32.
  U16 dig(UInt i) const { return i < 32 ? d[i] : U16(0); }
  U16 digMod(UInt i) const { return d[i & 31]; }

  // The low 32 or 64 bits of the integer part; the signed forms negate them
  // when the sign is set.
  Int  asInt() const;
  UInt asUInt() const;
  I64  asI64() const;
  U64  asU64() const;
  // Integer mode converts the low 32 (64) bits; real mode truncates the
  // mantissa. asFlt gives values from 2^128 on the largest exponent.
  Flt asFlt() const;
  Dbl asDbl() const;

  Number& toInt();  // real mode: drops the fraction (toward zero)
  Number& toReal(); // integer mode: integer bits from 2^256 on are lost

  // An Int or Dbl operand is converted by the constructors first (a Dbl is
  // a real-mode value); the result is real when either operand is.
  Number& operator+=(const Number& n);
  Number& operator-=(const Number& n);
  Number& operator*=(const Number& n);
  Number& operator/=(const Number& n); // truncated toward zero; a zero divisor gives 0
  Number& operator%=(const Number& n); // sign of the dividend; a zero divisor leaves the number
  // The same with an Int or a Dbl, converted by the constructors first.
  Number& operator+=(Int i) { return *this += Number(i); }
  Number& operator-=(Int i) { return *this -= Number(i); }
  Number& operator*=(Int i) { return *this *= Number(i); }
  Number& operator/=(Int i) { return *this /= Number(i); }
  Number& operator%=(Int i) { return *this %= Number(i); }
  Number& operator+=(Dbl x) { return *this += Number(x); }
  Number& operator-=(Dbl x) { return *this -= Number(x); }
  Number& operator*=(Dbl x) { return *this *= Number(x); }
  Number& operator/=(Dbl x) { return *this /= Number(x); }
  Number& operator++() { return *this += Number(1); }
  Number& operator--() { return *this -= Number(1); }
  Number  operator++(int) { Number old = *this; ++*this; return old; }
  Number  operator--(int) { Number old = *this; --*this; return old; }

  // Logical shifts and rotations of the 512-bit magnitude; sign and mode stay
  // (so in real mode << 1 doubles). Negative counts go the other way.
  Number& operator<<=(Int bits);
  Number& operator>>=(Int bits);
  Number& rol(Int bits);
  Number& ror(Int bits);

  Number& sqr();  // keeps the mode
  Number& sqrt(); // of the magnitude; integer mode truncates, real mode keeps 2^-256 steps as far as they fit

 private:
  void addMag(const Number& n);
  void subMag(const Number& n);
  void divMod(const Number& divisor, Number& quotient); // quotient out, remainder left here
};

// -1, 0 or 1; the negative one of two different signs is smaller (zeros too).
Int Compare(const Number& a, const Number& b);

inline Number operator+(const Number& a, const Number& b) { Number r = a; return r += b; }
inline Number operator-(const Number& a, const Number& b) { Number r = a; return r -= b; }
inline Number operator*(const Number& a, const Number& b) { Number r = a; return r *= b; }
inline Number operator/(const Number& a, const Number& b) { Number r = a; return r /= b; }
inline Number operator%(const Number& a, const Number& b) { Number r = a; return r %= b; }
inline Number operator<<(const Number& a, Int bits) { Number r = a; return r <<= bits; }
inline Number operator>>(const Number& a, Int bits) { Number r = a; return r >>= bits; }
inline Bool   operator==(const Number& a, const Number& b) { return Compare(a, b) == 0; }
inline Bool   operator!=(const Number& a, const Number& b) { return Compare(a, b) != 0; }
inline Bool   operator<(const Number& a, const Number& b) { return Compare(a, b) < 0; }
inline Bool   operator<=(const Number& a, const Number& b) { return Compare(a, b) <= 0; }
inline Bool   operator>(const Number& a, const Number& b) { return Compare(a, b) > 0; }
inline Bool   operator>=(const Number& a, const Number& b) { return Compare(a, b) >= 0; }
// Against an integer, as against the Number made from it.
inline Int  Compare(const Number& a, const Int& b) { return Compare(a, Number(b)); }
inline Bool operator==(const Number& a, Int b) { return Compare(a, b) == 0; }
inline Bool operator!=(const Number& a, Int b) { return Compare(a, b) != 0; }
inline Bool operator<(const Number& a, Int b) { return Compare(a, b) < 0; }
inline Bool operator<=(const Number& a, Int b) { return Compare(a, b) <= 0; }
inline Bool operator>(const Number& a, Int b) { return Compare(a, b) > 0; }
inline Bool operator>=(const Number& a, Int b) { return Compare(a, b) >= 0; }
// With an Int or a Dbl on either side: the Number made from it.
inline Number operator+(const Number& a, Int b) { return a + Number(b); }
inline Number operator+(Int a, const Number& b) { return Number(a) + b; }
inline Number operator+(const Number& a, Dbl b) { return a + Number(b); }
inline Number operator+(Dbl a, const Number& b) { return Number(a) + b; }
inline Number operator-(const Number& a, Int b) { return a - Number(b); }
inline Number operator-(Int a, const Number& b) { return Number(a) - b; }
inline Number operator-(const Number& a, Dbl b) { return a - Number(b); }
inline Number operator-(Dbl a, const Number& b) { return Number(a) - b; }
inline Number operator*(const Number& a, Int b) { return a * Number(b); }
inline Number operator*(Int a, const Number& b) { return Number(a) * b; }
inline Number operator*(const Number& a, Dbl b) { return a * Number(b); }
inline Number operator*(Dbl a, const Number& b) { return Number(a) * b; }
inline Number operator/(const Number& a, Int b) { return a / Number(b); }
inline Number operator/(Int a, const Number& b) { return Number(a) / b; }
inline Number operator/(const Number& a, Dbl b) { return a / Number(b); }
inline Number operator/(Dbl a, const Number& b) { return Number(a) / b; }

struct Number2 {
  Number x, y;

  Number2() {}
  explicit Number2(Dbl r) { set(r); }
  Number2(Dbl x, Dbl y) { set(x, y); }
  Number2(const Number& x, const Number& y) { set(x, y); }

  Number2& set(Dbl r) { x = r; y = r; return *this; }
  Number2& set(Dbl x, Dbl y) { this->x = x; this->y = y; return *this; }
  Number2& set(const Number& x, const Number& y) { this->x = x; this->y = y; return *this; }
  Number2& zero() { x.zero(); y.zero(); return *this; }

  Number2& operator+=(const Number2& v) { x += v.x; y += v.y; return *this; }
  Number2& operator-=(const Number2& v) { x -= v.x; y -= v.y; return *this; }
  Number2& operator*=(const Number2& v) { x *= v.x; y *= v.y; return *this; }
  Number2& operator/=(const Number2& v) { x /= v.x; y /= v.y; return *this; }
  Number2& operator+=(const Number& n) { x += n; y += n; return *this; }
  Number2& operator-=(const Number& n) { x -= n; y -= n; return *this; }
  Number2& operator*=(const Number& n) { x *= n; y *= n; return *this; }
  Number2& operator/=(const Number& n) { x /= n; y /= n; return *this; }
  Number2& operator+=(Dbl r) { x += r; y += r; return *this; }
  Number2& operator-=(Dbl r) { x -= r; y -= r; return *this; }
  Number2& operator*=(Dbl r) { x *= r; y *= r; return *this; }
  Number2& operator/=(Dbl r) { x /= r; y /= r; return *this; }

  Number length2() const { return x * x + y * y; }
  Number length() const { return length2().sqrt(); }
  Number normalize() { Number l = length(); *this /= l; return l; } // returns the former length
};

struct Number3 {
  Number x, y, z;

  Number3() {}
  explicit Number3(Dbl r) { set(r); }
  Number3(Dbl x, Dbl y, Dbl z) { set(x, y, z); }
  Number3(const Number& x, const Number& y, const Number& z) { set(x, y, z); }
  Number3(const Number2& xy, const Number& z) { set(xy.x, xy.y, z); }

  Number3& set(Dbl r) { x = r; y = r; z = r; return *this; }
  Number3& set(Dbl x, Dbl y, Dbl z) { this->x = x; this->y = y; this->z = z; return *this; }
  Number3& set(const Number& x, const Number& y, const Number& z) {
    this->x = x; this->y = y; this->z = z;
    return *this;
  }
  Number3& set(const Number2& xy, const Number& z) { return set(xy.x, xy.y, z); }
  Number3& zero() { x.zero(); y.zero(); z.zero(); return *this; }
  Number2  n2() const { return Number2(x, y); }

  Number3& operator+=(const Number3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  Number3& operator-=(const Number3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  Number3& operator*=(const Number3& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }
  Number3& operator/=(const Number3& v) { x /= v.x; y /= v.y; z /= v.z; return *this; }
  Number3& operator+=(const Number& n) { x += n; y += n; z += n; return *this; }
  Number3& operator-=(const Number& n) { x -= n; y -= n; z -= n; return *this; }
  Number3& operator*=(const Number& n) { x *= n; y *= n; z *= n; return *this; }
  Number3& operator/=(const Number& n) { x /= n; y /= n; z /= n; return *this; }
  Number3& operator+=(Dbl r) { x += r; y += r; z += r; return *this; }
  Number3& operator-=(Dbl r) { x -= r; y -= r; z -= r; return *this; }
  Number3& operator*=(Dbl r) { x *= r; y *= r; z *= r; return *this; }
  Number3& operator/=(Dbl r) { x /= r; y /= r; z /= r; return *this; }

  Number length2() const { return x * x + y * y + z * z; }
  Number length() const { return length2().sqrt(); }
  Number normalize() { Number l = length(); *this /= l; return l; }
};

inline Number Dot(const Number2& a, const Number2& b) { return a.x * b.x + a.y * b.y; }
inline Number Dot(const Number3& a, const Number3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Number2 operator+(const Number2& a, const Number2& b) { Number2 r = a; return r += b; }
inline Number2 operator-(const Number2& a, const Number2& b) { Number2 r = a; return r -= b; }
inline Number2 operator*(const Number2& a, const Number2& b) { Number2 r = a; return r *= b; }
inline Number2 operator/(const Number2& a, const Number2& b) { Number2 r = a; return r /= b; }
inline Number2 operator+(const Number2& a, const Number& n) { Number2 r = a; return r += n; }
inline Number2 operator-(const Number2& a, const Number& n) { Number2 r = a; return r -= n; }
inline Number2 operator*(const Number2& a, const Number& n) { Number2 r = a; return r *= n; }
inline Number2 operator/(const Number2& a, const Number& n) { Number2 r = a; return r /= n; }
inline Number2 operator+(const Number& n, const Number2& a) { return Number2(n + a.x, n + a.y); }
inline Number2 operator-(const Number& n, const Number2& a) { return Number2(n - a.x, n - a.y); }
inline Number2 operator*(const Number& n, const Number2& a) { return Number2(n * a.x, n * a.y); }
inline Number2 operator/(const Number& n, const Number2& a) { return Number2(n / a.x, n / a.y); }

inline Number3 operator+(const Number3& a, const Number3& b) { Number3 r = a; return r += b; }
inline Number3 operator-(const Number3& a, const Number3& b) { Number3 r = a; return r -= b; }
inline Number3 operator*(const Number3& a, const Number3& b) { Number3 r = a; return r *= b; }
inline Number3 operator/(const Number3& a, const Number3& b) { Number3 r = a; return r /= b; }
inline Number3 operator+(const Number3& a, const Number& n) { Number3 r = a; return r += n; }
inline Number3 operator-(const Number3& a, const Number& n) { Number3 r = a; return r -= n; }
inline Number3 operator*(const Number3& a, const Number& n) { Number3 r = a; return r *= n; }
inline Number3 operator/(const Number3& a, const Number& n) { Number3 r = a; return r /= n; }
inline Number3 operator+(const Number& n, const Number3& a) { return Number3(n + a.x, n + a.y, n + a.z); }
inline Number3 operator-(const Number& n, const Number3& a) { return Number3(n - a.x, n - a.y, n - a.z); }
inline Number3 operator*(const Number& n, const Number3& a) { return Number3(n * a.x, n * a.y, n * a.z); }
inline Number3 operator/(const Number& n, const Number3& a) { return Number3(n / a.x, n / a.y, n / a.z); }
} // namespace MV
