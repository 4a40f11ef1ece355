/*
 * Turns integers, doubles and raw bytes into text in both character widths, each algorithm being
 * one template over the character type. Integer digits come out lowest first, so they are written
 * backwards from the end of the caller's 256-character buffer, and a sign or prefix is put in
 * front last. Reals grow both ways from the middle of the buffer. The returned pointer therefore
 * usually lies inside the buffer and is valid only as long as the buffer is. The Str forms run the
 * same code on a local buffer, while TextHexMem, whose length has no fixed bound, writes straight
 * into the string's own storage.
 */
#include "base/text_number.h"

#include <cmath>

#include "base/str_ops.h"

namespace MV {
Int TextFltPrecision = 3;
Int TextDblPrecision = 9;

static const char HEX_DIGITS[] = "0123456789ABCDEF";

// Digits of m in `base`, written backwards so that they end just before p;
// returns the first one. Nothing is written below `limit`, so a huge
// `digits` loses its highest (padding) digits rather than the buffer.
template <typename C> static C* GroupedDigits(C* p, C* limit, U64 m, UInt base, Int digits, Int separate) {
  Int k = 0; // digits written so far
  auto put = [&](UInt d) -> Bool {
    // k counts digits only, so the space falls before every `separate`-th one: 1234567 with 3
    // becomes "1 234 567". Space and digit need two free places together, so a text cut at `limit`
    // never starts with a space.
    if (separate > 0 && k > 0 && k % separate == 0) {
      if (p - 2 < limit) return false;
      *--p = C(' ');
    } else if (p - 1 < limit) {
      return false;
    }
    *--p = C(HEX_DIGITS[d]);
    k++;
    return true;
  };
  // The test comes after the first digit, so that 0 still gives "0".
  if (digits < 0) {
    do {
      if (!put(UInt(m % base))) break;
      m /= base;
    } while (m);
  } else {
    for (Int i = 0; i < digits; i++) {
      if (!put(UInt(m % base))) break;
      m /= base;
    }
  }
  return p;
}

// The common plain decimal form, two digits at a time.
template <typename C> static C* PlainDecimal(C* p, U64 m) {
  static const char PAIRS[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";
  // Each pair v sits at PAIRS + v * 2: 12345 writes "45", then "23", and leaves 1 for the single
  // digit below. No limit is checked, as a U64 has at most 20 digits.
  while (m >= 100) {
    const char* d = PAIRS + (m % 100) * 2;
    m /= 100;
    *--p = C(d[1]);
    *--p = C(d[0]);
  }
  if (m >= 10) {
    const char* d = PAIRS + m * 2;
    *--p = C(d[1]);
    *--p = C(d[0]);
  } else {
    *--p = C('0' + m);
  }
  return p;
}

template <typename C> static C* PutPrefix(C* p, char a, char b) {
  *--p = C(b);
  *--p = C(a);
  return p;
}

// Integer texts end at the buffer's last element; the first 3 stay free for
// a sign or a prefix.
template <typename C> static C* IntText(C (&buf)[256], Bool negative, U64 m, UInt base, Int digits, Int separate,
                                        Bool prefix) {
  C* end = buf + 255;
  *end = 0;
  // The fast path knows neither padding nor grouping, so it takes only base 10 with both turned
  // off.
  C* p = (base == 10 && digits < 0 && separate <= 0) ? PlainDecimal(end, m) : GroupedDigits(end, buf + 3, m, base, digits, separate);
  if (prefix) p = PutPrefix(p, '0', base == 2 ? 'b' : 'x');
  if (negative) *--p = C('-');
  return p;
}

// Negating after the cast to unsigned also works for the lowest I64, whose magnitude 2^63 has no
// signed form.
static U64 Magnitude(I64 v) { return v < 0 ? 0 - U64(v) : U64(v); }

CChar* TextInt(I64 v, Char (&buf)[256], Int digits, Int separate) {
  return IntText(buf, v < 0, Magnitude(v), 10, digits, separate, false);
}
CChar8* TextInt(I64 v, Char8 (&buf)[256], Int digits, Int separate) {
  return IntText(buf, v < 0, Magnitude(v), 10, digits, separate, false);
}
CChar* TextUInt(U64 v, Char (&buf)[256], Int digits, Int separate) {
  return IntText(buf, false, v, 10, digits, separate, false);
}
CChar8* TextUInt(U64 v, Char8 (&buf)[256], Int digits, Int separate) {
  return IntText(buf, false, v, 10, digits, separate, false);
}
CChar* TextBin(U64 v, Char (&buf)[256], Int digits, Int separate, Bool prefix) {
  return IntText(buf, false, v, 2, digits, separate, prefix);
}
CChar8* TextBin(U64 v, Char8 (&buf)[256], Int digits, Int separate, Bool prefix) {
  return IntText(buf, false, v, 2, digits, separate, prefix);
}
CChar* TextHex(U64 v, Char (&buf)[256], Int digits, Int separate, Bool prefix) {
  return IntText(buf, false, v, 16, digits, separate, prefix);
}
CChar8* TextHex(U64 v, Char8 (&buf)[256], Int digits, Int separate, Bool prefix) {
  return IntText(buf, false, v, 16, digits, separate, prefix);
}

static Dbl FracPart(Dbl x) { return x - std::floor(x); }

template <typename C> static C* PutAscii(C* p, const char* t) {
  while (*t) *p++ = C(*t++);
  *p = 0;
  return p;
}

// The decimal point sits in the middle of the buffer: the integer part grows
// to the left of it, the fraction to the right.
template <typename C> static C* RealText(C (&buf)[256], Dbl v, Int precision, Int separate) {
  // NaN and infinities must leave here, since the digit code below converts to integers and they
  // have no integer value.
  if (std::isnan(v)) {
    PutAscii(buf, "NaN");
    return buf;
  }
  if (std::isinf(v)) {
    PutAscii(buf, v < 0 ? "-Inf" : "Inf");
    return buf;
  }
  static const Dbl HALF[16] = {0.5,   0.05,  0.005, 5e-4,  5e-5,  5e-6,  5e-7,  5e-8,
                               5e-9,  5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};
  static const UInt POW10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

  Bool at_most = precision < 0;
  // Comparing with -9 before negating keeps the lowest Int from overflowing. At most 9 decimals in
  // this mode also means that the trimming branch below handles all of it.
  Int  n = at_most ? (precision <= -9 ? 9 : -precision) : (precision >= 15 ? 15 : precision);
  Dbl  c = std::fabs(v), h = HALF[n];
  // h is half a unit of the last decimal. It is added here and again in w, so a carry reaches both
  // parts: 2.9996 with precision 3 gives g near 0.0001 and w near 3.0001, hence "3.000".
  Dbl  g = FracPart(FracPart(c) + h);

  C* mid = buf + 128;
  C* end = mid;
  if (n > 0) {
    if (n <= 9) {
      UInt u = UInt(g * POW10[n]);
      if (u >= POW10[n]) u = POW10[n] - 1; // g just below 1 must not round into the integer part
      // A zero fraction in "at most" mode writes no point at all. Otherwise u has a nonzero digit,
      // which stops the trimming of zeros before it reaches the point.
      if (!at_most || u) {
        *end++ = C('.');
        for (Int i = n - 1; i >= 0; i--) {
          // Fraction digits are grouped from the point rightwards: 5 decimals with `separate` 3
          // give ".123 45".
          if (!at_most && separate > 0 && i < n - 1 && (n - 1 - i) % separate == 0) *end++ = C(' ');
          *end++ = C('0' + u / POW10[i] % 10);
        }
        if (at_most)
          while (end[-1] == C('0')) end--;
      }
    } else {
      *end++ = C('.');
      // Ten or more decimals would not fit a UInt, so each pass drops the digit already written
      // and scales the rest by 10.
      for (Int i = 0; i < n; i++) {
        if (separate > 0 && i > 0 && i % separate == 0) *end++ = C(' ');
        g = FracPart(g) * 10;
        *end++ = C('0' + Int(g) % 10);
      }
    }
  }
  *end = 0;
  Bool fraction = end > mid;

  Dbl  w = c + h;
  C*   p = mid;
  Bool zero = false;
  // Up to this bound the cast to UInt is in range. The limit buf + 1 keeps one place for the minus
  // sign.
  if (w <= 4294967295.0) {
    UInt i = UInt(w);
    zero = !i;
    p = GroupedDigits(p, buf + 1, i, 10, -1, separate);
  } else {
    // Digit by digit from the right; only the lowest 126 characters fit.
    Dbl t = std::trunc(w);
    Int k = 0, chars = 0;
    do {
      t *= 0.1;
      // Multiplying by 0.1 is inexact, so the digit is rounded to the nearest instead of cut.
      // Rounding can reach 10, which the next line holds at 9.
      Int d = Int(FracPart(t) * 10 + 0.5);
      if (d > 9) d = 9;
      t = std::trunc(t);
      if (separate > 0 && k > 0 && k % separate == 0) {
        // The 126 characters left of `mid` end at buf + 2, leaving buf + 1 for the sign.
        if (chars + 2 > 126) break;
        *--p = C(' ');
        chars++;
      }
      *--p = C('0' + d);
      chars++;
      k++;
    } while (t != 0 && chars < 126);
  }
  // The sign is dropped when only "0" was written: -0.0001 with precision -3 gives "0".
  if (v < 0 && !(zero && !fraction)) *--p = C('-');
  return p;
}

CChar*  TextReal(Dbl v, Char (&buf)[256], Int precision, Int separate) { return RealText(buf, v, precision, separate); }
CChar8* TextReal(Dbl v, Char8 (&buf)[256], Int precision, Int separate) { return RealText(buf, v, precision, separate); }

Str TextInt(I32 v, Int digits, Int separate) { Char b[256]; return Str(TextInt(I64(v), b, digits, separate)); }
Str TextInt(I64 v, Int digits, Int separate) { Char b[256]; return Str(TextInt(v, b, digits, separate)); }
Str TextUInt(U32 v, Int digits, Int separate) { Char b[256]; return Str(TextUInt(U64(v), b, digits, separate)); }
Str TextUInt(U64 v, Int digits, Int separate) { Char b[256]; return Str(TextUInt(v, b, digits, separate)); }
Str TextBin(U32 v, Int digits, Int separate, Bool prefix) {
  Char b[256];
  return Str(TextBin(U64(v), b, digits, separate, prefix));
}
Str TextBin(U64 v, Int digits, Int separate, Bool prefix) {
  Char b[256];
  return Str(TextBin(v, b, digits, separate, prefix));
}
// Widening from U32 adds zero bits, so -1 passed as an I32 gives "FFFFFFFF", not sixteen digits.
Str TextHex(U32 v, Int digits, Int separate, Bool prefix) {
  Char b[256];
  return Str(TextHex(U64(v), b, digits, separate, prefix));
}
Str TextHex(U64 v, Int digits, Int separate, Bool prefix) {
  Char b[256];
  return Str(TextHex(v, b, digits, separate, prefix));
}
Str TextReal(Dbl v, Int precision, Int separate) { Char b[256]; return Str(TextReal(v, b, precision, separate)); }

Str TextHexMem(CPtr data, Int size, Bool prefix) {
  Str s;
  if (size < 0) size = 0;
  // The length is worked out in 64 bits, because doubling a size of 2^30 or more would overflow
  // Int.
  Int n = _StrOps::Checked(I64(size) * 2 + (prefix ? 2 : 0));
  _StrOps::SetRaw(s, n);
  Char* d = _StrOps::Data(s);
  if (prefix) {
    *d++ = u'0';
    *d++ = u'x';
  }
  const Byte* b = static_cast<const Byte*>(data);
  for (Int i = 0; i < size; i++) {
    Byte v = b ? b[i] : 0;
    *d++ = Char(HEX_DIGITS[v >> 4]);
    *d++ = Char(HEX_DIGITS[v & 15]);
  }
  return s;
}
} // namespace MV
