// The value codings: variable-length integers, quantised floats and packed
// unit directions.
#include "file/file.h"
#include "math/scalar.h"
#include "math/vec.h"

namespace MV {
// --- variable-length integers ----------------------------------------------------------------

File& File::cmpUIntV(UInt v) {
  // Each byte carries 7 bits, lowest first, and 0x80 marks that another follows: 300 is written as
  // AC 02. Values below 0x80 take one byte.
  Byte b[5];
  Int  n = 0;
  while (n < 4 && v >= 0x80) {
    b[n++] = Byte(v | 0x80);
    v >>= 7;
  }
  b[n++] = Byte(v); // the fifth byte holds the last 4 bits whole
  put(b, n);
  return *this;
}

File& File::decUIntV(UInt& v) {
  // The bytes are usually at hand: decode straight from the buffer.
  if (const Byte* p = _peek(5)) {
    // Five bytes is the longest form, so the steps below need no bounds checks of their own. Just
    // the n bytes used are consumed; the rest stay for the next read.
    UInt r = p[0] & 0x7F;
    Int  n = 1;
    if (p[0] & 0x80) {
      r |= UInt(p[1] & 0x7F) << 7, n = 2;
      if (p[1] & 0x80) {
        r |= UInt(p[2] & 0x7F) << 14, n = 3;
        if (p[2] & 0x80) {
          r |= UInt(p[3] & 0x7F) << 21, n = 4;
          if (p[3] & 0x80) r |= UInt(p[4]) << 28, n = 5;
        }
      }
    }
    _consume(n);
    v = r;
    return *this;
  }
  // A byte past the end reads as 0 and so ends the value.
  Byte b = getByte();
  v = b & 0x7F;
  for (Int shift = 7; (b & 0x80) && shift < 28; shift += 7) {
    b = getByte();
    v |= UInt(b & 0x7F) << shift;
  }
  if (b & 0x80) v |= UInt(getByte()) << 28;
  return *this;
}

// Unlike decUIntV, this tells a value cut short from a complete one: a failed read returns false,
// with v holding the bits gathered so far.
Bool File::getUIntV(UInt& v) {
  v = 0;
  for (Int shift = 0; shift <= 28; shift += 7) {
    Byte b;
    if (!get(&b, 1)) return false;
    if (shift == 28) return v |= UInt(b) << 28, true;
    v |= UInt(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return true;
}

File& File::cmpIntV(Int v) {
  // 0 and the negatives share the magnitude -v; the positives use v - 1.
  Bool pos = v > 0;
  // Unsigned arithmetic lets the most negative value through without overflow: its magnitude is
  // 0x80000000.
  UInt m = pos ? UInt(v) - 1 : 0u - UInt(v);
  Byte b[5];
  Int  n = 0;
  // The first byte has room for 6 bits of magnitude, with 0x40 for a positive value and 0x80 for
  // more to come: 100 gives m = 99 and the bytes E3 01.
  b[n++] = Byte((m & 0x3F) | (pos ? 0x40 : 0) | (m >= 0x40 ? 0x80 : 0));
  m >>= 6;
  while (m && n < 4) {
    b[n++] = Byte((m & 0x7F) | (m >= 0x80 ? 0x80 : 0));
    m >>= 7;
  }
  // Four bytes hold 6 + 3 * 7 = 27 bits, so at most 5 are left for the fifth, which needs no mark.
  if (m) b[n++] = Byte(m);
  put(b, n);
  return *this;
}

File& File::decIntV(Int& v) {
  Byte first = getByte(), b = first;
  UInt m = first & 0x3F;
  for (Int shift = 6; (b & 0x80) && shift < 27; shift += 7) {
    b = getByte();
    m |= UInt(b & 0x7F) << shift;
  }
  if (b & 0x80) m |= UInt(getByte()) << 27;
  v = (first & 0x40) ? Int(m + 1) : Int(0u - m);
  return *this;
}

// --- quantised floats ------------------------------------------------------------------------

// Half away from zero in single precision, then clamped (NaN gives lo).
static Int RoundClamp(Flt v, Int lo, Int hi) {
  Flt r = v >= 0 ? v + 0.5f : v - 0.5f;
  // The negated test is what catches NaN. Both bounds are tested before the cast because
  // converting an out-of-range float to an integer is undefined.
  if (!(r > Flt(lo))) return lo;
  if (r >= Flt(hi)) return hi;
  Int i = Int(r);
  return i < lo ? lo : i > hi ? hi : i;
}

static void Put16(File& f, UInt v) { Byte b[2] = {Byte(v), Byte(v >> 8)}; f.put(b, 2); }
static void Put24(File& f, UInt v) { Byte b[3] = {Byte(v), Byte(v >> 8), Byte(v >> 16)}; f.put(b, 3); }
static UInt Get24(File& f) {
  Byte b[3];
  f.get(b, 3);
  return b[0] | UInt(b[1]) << 8 | UInt(b[2]) << 16;
}

File& File::cmpFlt3cm(const Flt& x) {
  // Steps of 0.01, shifted by 8388608 to be unsigned in 24 bits: 1.5 becomes 150 and is stored as
  // 8388758. Values beyond about 83886 either way are clamped.
  Put24(*this, UInt(RoundClamp(x * 100.0f, -8388608, 8388607) + 8388608));
  return *this;
}
File& File::decFlt3cm(Flt& x) {
  x = Flt(Int(Get24(*this)) - 8388608) * 0.01f;
  return *this;
}

File& File::cmpSatFlt1(const Flt& x) { return putByte(Byte(RoundClamp(x * 255.0f, 0, 255))); }
File& File::cmpSatFlt2(const Flt& x) { return putUShort(UShort(RoundClamp(x * 65535.0f, 0, 65535))); }
File& File::decSatFlt1(Flt& x) { x = Flt(getByte()) * (1.0f / 255); return *this; }
File& File::decSatFlt2(Flt& x) { x = Flt(getUShort()) * (1.0f / 65535); return *this; }

// Whole turns dropped: t - floor(t) lies in [0, 1).
static Flt Turn(Flt a) { return Frac(a * 0.15915494f); }

File& File::cmpAngle1(const Flt& a) { return cmpSatFlt1(Turn(a)); }
File& File::cmpAngle2(const Flt& a) { return cmpSatFlt2(Turn(a)); }
// Code 255 decodes to a full turn, about 6.2832, which is the same direction as code 0.
File& File::decAngle1(Flt& a) { a = Flt(getByte()) * 0.024639944f; return *this; }
File& File::decAngle2(Flt& a) { a = Flt(getUShort()) * 9.5875264e-05f; return *this; }

// --- unit directions ---------------------------------------------------------------------------

File& File::cmpDir2(const Vec& v) {
  // x takes 8 bits, y 7 and the sign of z the top one. The offsets give 0 an exact code, so the z
  // axis survives unchanged: (0, 0, -1) packs to C080.
  UInt x = UInt(RoundClamp(v.x * 127.0f + 128.0f, 0, 255)), y = UInt(RoundClamp(v.y * 63.0f + 64.0f, 0, 127));
  Put16(*this, x | y << 8 | (v.z < 0 ? 0x8000u : 0u));
  return *this;
}

File& File::cmpDir3(const Vec& v) {
  UInt x = UInt(RoundClamp(v.x * 2047.0f + 2048.0f, 0, 4095)), y = UInt(RoundClamp(v.y * 1023.0f + 1024.0f, 0, 2047));
  Put24(*this, x | y << 12 | (v.z < 0 ? 0x800000u : 0u));
  return *this;
}

static Vec UnitFrom(Flt x, Flt y, Bool negative_z) {
  // The size of z follows from the unit length, so a vector of another length does not come back
  // as the same direction.
  Flt z = Sqrt(1 - x * x - y * y);
  Vec v(x, y, negative_z ? -z : z);
  v.normalize();
  return v;
}

File& File::decDir2(Vec& v) {
  UInt d = getUShort();
  v = UnitFrom(Flt(Int(d & 0xFF) - 128) * (1.0f / 127), Flt(Int((d >> 8) & 0x7F) - 64) * (1.0f / 63), d & 0x8000);
  return *this;
}

File& File::decDir3(Vec& v) {
  UInt d = Get24(*this);
  v = UnitFrom(Flt(Int(d & 0xFFF) - 2048) * (1.0f / 2047), Flt(Int((d >> 12) & 0x7FF) - 1024) * (1.0f / 1023),
               d & 0x800000);
  return *this;
}

Vec File::decDir2() { Vec v; decDir2(v); return v; }
Vec File::decDir3() { Vec v; decDir3(v); return v; }
} // namespace MV
