// The text forms of the vectors for the Str and Str8 operators: components
// formatted like the scalars of their type and joined by ", ".
#include "base/str_ops.h"
#include "base/text_number.h"
#include "math/matrix.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
namespace {
// Each constructor feeds its vector's components in order through a formatter for their type into
// put(), which gathers them in one buffer with a running length n. The macro below builds such an
// object for each string operator and hands its buffer and length to the shared string helpers.
// Four texts of up to 255 characters, three separators and the terminator need 1027 elements, so
// the 1032 in buf suffice.
template <typename C> struct VecForm {
  C   buf[4 * 256 + 8];
  Int n = 0;

  // A non-zero n means that a component is already there, so the separator goes in front. VecI2(3,
  // -4) gives "3" with n = 1, then ", " with n = 3, then "-4" with n = 5.
  void put(const C* t) {
    if (n) {
      buf[n++] = C(',');
      buf[n++] = C(' ');
    }
    while (*t) buf[n++] = *t++;
    // The terminator is not counted in n, so the next component's comma overwrites it.
    buf[n] = 0;
  }
  void flt(Flt v) { C b[256]; put(TextReal(v, b, TextFltPrecision)); }
  void dbl(Dbl v) { C b[256]; put(TextReal(v, b, TextDblPrecision)); }
  void sint(Int v) { C b[256]; put(TextInt(I64(v), b)); }
  void uint(UInt v) { C b[256]; put(TextUInt(U64(v), b)); }

  explicit VecForm(const Vec2& v) { flt(v.x); flt(v.y); }
  explicit VecForm(const Vec& v) { flt(v.x); flt(v.y); flt(v.z); }
  explicit VecForm(const Vec4& v) { flt(v.x); flt(v.y); flt(v.z); flt(v.w); }
  explicit VecForm(const VecD2& v) { dbl(v.x); dbl(v.y); }
  explicit VecForm(const VecD& v) { dbl(v.x); dbl(v.y); dbl(v.z); }
  explicit VecForm(const VecD4& v) { dbl(v.x); dbl(v.y); dbl(v.z); dbl(v.w); }
  explicit VecForm(const VecI2& v) { sint(v.x); sint(v.y); }
  explicit VecForm(const VecI& v) { sint(v.x); sint(v.y); sint(v.z); }
  explicit VecForm(const VecI4& v) { sint(v.x); sint(v.y); sint(v.z); sint(v.w); }
  explicit VecForm(const VecB4& v) { uint(v.x); uint(v.y); uint(v.z); uint(v.w); }
};
} // namespace

using O = _StrOps;

// The text is complete in f before the helper touches the string.
#define MV_VEC_TEXT(T)                                                                                          \
  Str& Str::operator=(const T& v) { VecForm<Char> f(v); return O::Assign(*this, f.buf, f.n); }                \
  Str& Str::operator+=(const T& v) { VecForm<Char> f(v); return O::Append(*this, f.buf, f.n); }               \
  Str Str::operator+(const T& v) const { VecForm<Char> f(v); return O::Concat<Str>(*this, f.buf, f.n); }      \
  Str8& Str8::operator=(const T& v) { VecForm<Char8> f(v); return O::Assign(*this, f.buf, f.n); }             \
  Str8& Str8::operator+=(const T& v) { VecForm<Char8> f(v); return O::Append(*this, f.buf, f.n); }            \
  Str8 Str8::operator+(const T& v) const { VecForm<Char8> f(v); return O::Concat<Str8>(*this, f.buf, f.n); }

MV_VEC_TEXT(Vec2)
MV_VEC_TEXT(Vec)
MV_VEC_TEXT(Vec4)
MV_VEC_TEXT(VecD2)
MV_VEC_TEXT(VecD)
MV_VEC_TEXT(VecD4)
MV_VEC_TEXT(VecI2)
MV_VEC_TEXT(VecI)
MV_VEC_TEXT(VecI4)
MV_VEC_TEXT(VecB4)
#undef MV_VEC_TEXT

Str Matrix3::asText() const { return S + "X: " + x + ", Y: " + y + ", Z:" + z; }
// The qualifier matters: a plain asText() here would call itself without end.
Str Matrix::asText() const { return Matrix3::asText() + ", Pos: " + pos; }
} // namespace MV
