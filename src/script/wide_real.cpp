// The exact path of the wide operators: both values as sign, integer
// magnitude and binary exponent, the operation done exactly on 128-bit
// integers (a quotient keeps a sticky bit for its remainder), and one
// rounding to double at the end, subnormals and overflow included.
#include "script/wide_real.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace MV {
namespace {
typedef unsigned __int128 U128;

// A finite non-zero double as m * 2^e, m below 2^53.
struct Parts {
  Bool  negative;
  ULong m;
  Int   e;
};
Parts Split(Dbl v) {
  ULong bits;
  std::memcpy(&bits, &v, 8);
  Parts p;
  p.negative = bits >> 63;
  Int biased = Int((bits >> 52) & 0x7FF);
  p.m = bits & ((1ull << 52) - 1);
  if (biased) {
    p.m |= 1ull << 52;
    p.e = biased - 1075;
  } else {
    p.e = -1074;
  }
  return p;
}
Bool Special(Dbl v) { return v == 0 || !(v - v == 0); } // zero, infinite or NaN

ULong Magnitude(Long a) { return a < 0 ? 0 - ULong(a) : ULong(a); }

Int HighBit(U128 v) {
  ULong high = ULong(v >> 64);
  return high ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(ULong(v));
}

Dbl FromBits(Bool negative, ULong bits) {
  bits |= ULong(negative) << 63;
  Dbl v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// (mag + f) * 2^exp with the sign, f in (0, 1) when sticky and 0 otherwise,
// rounded to the nearest double, ties to even. A sticky value has its
// rounding point above bit 0 of mag (mag at least 2^54).
Dbl Round(Bool negative, U128 mag, Int exp, Bool sticky) {
  if (!mag) return FromBits(negative, 0);
  Int high = HighBit(mag);
  Int shift = high - 52;
  if (shift < -1074 - exp) shift = -1074 - exp; // below the smallest normal: the subnormal quantum
  ULong kept;
  if (shift <= 0) {
    assert(!sticky);
    kept = ULong(mag) << -shift;
  } else {
    if (shift > high + 1) return FromBits(negative, 0); // below half the smallest subnormal
    U128 rest = shift >= 128 ? mag : mag & ((U128(1) << shift) - 1);
    U128 half = U128(1) << (shift - 1);
    kept = shift >= 128 ? 0 : ULong(mag >> shift);
    if (rest > half || (rest == half && (sticky || (kept & 1)))) kept++;
  }
  Int e2 = exp + shift; // the exponent of kept's unit
  if (kept == 1ull << 53) {
    kept >>= 1;
    e2++;
  }
  if (kept < 1ull << 52) return FromBits(negative, kept); // subnormal (or zero): e2 is -1074
  Int biased = e2 + 1075; // kept * 2^e2 is 1.f * 2^(e2 + 52)
  if (biased >= 2047) return FromBits(negative, 0x7FFull << 52);
  return FromBits(negative, (ULong(biased) << 52) | (kept & ((1ull << 52) - 1)));
}

// (-1)^na * ma + (-1)^nb * mb * 2^eb, ma below 2^64 and not zero, mb below 2^53
// and not zero, exactly, rounded once.
Dbl ExactSum(Bool na, ULong ma, Bool nb, ULong mb, Int eb) {
  // Both magnitudes with their top bit at bit 125: at least 62 zero bits
  // below each, so an alignment shift under 63 loses nothing, and a larger
  // one leaves the larger value above 2^124.
  Int  sa = 125 - HighBit(ma), sb = 125 - HighBit(mb);
  U128 x = U128(ma) << sa, y = U128(mb) << sb;
  Int  ex = -sa, ey = eb - sb;
  Bool nx = na, ny = nb;
  if (ex < ey) {
    std::swap(x, y);
    std::swap(ex, ey);
    std::swap(nx, ny);
  }
  Int  d = ex - ey;
  Bool sticky = false;
  if (d >= 128) {
    sticky = true;
    y = 0;
  } else if (d) {
    sticky = (y & ((U128(1) << d) - 1)) != 0;
    y >>= d;
  }
  if (nx == ny) return Round(nx, x + y, ex, sticky);
  if (sticky) return Round(nx, x - y - 1, ex, true); // x is far above y here
  if (x == y) return 0.0;                            // an exact zero sum is +0
  return x > y ? Round(nx, x - y, ex, false) : Round(ny, y - x, ex, false);
}
} // namespace

// The x87 unit computes with 64-bit significands: its result is the exact
// one rounded to 64 bits, and rounding that to double gives the exact
// result rounded once unless the 64-bit value lies exactly halfway between
// two doubles (the first rounding may have made that tie) or below the
// smallest normal double (a coarser grid). Those rare results, and every
// result where there is no x87 unit, take the exact integer path. With the
// unit set to 53 bits the value is already rounded once and passes too.
#if defined(__x86_64__) || defined(__i386__)
#define MV_WIDE_EXTENDED 1
Bool FromExtended(long double x, Dbl& out) {
  ULong significand;
  std::memcpy(&significand, &x, 8); // the 64-bit significand comes first
  if ((significand & 0x7FF) == 0x400) return false;
  Dbl d = Dbl(x);
  if (!(d > 0x1p-1022 || d < -0x1p-1022)) return false;
  out = d;
  return true;
}
#endif

namespace WideDetail {
Dbl Sum(Long a, Dbl b) {
  if (Special(b)) return Dbl(a) + b;
#ifdef MV_WIDE_EXTENDED
  if (Dbl r; FromExtended((long double)a + b, r)) return r;
#endif
  Parts p = Split(b);
  return ExactSum(a < 0, Magnitude(a), p.negative, p.m, p.e);
}

Dbl Difference(Long a, Dbl b) {
  if (Special(b)) return Dbl(a) - b;
#ifdef MV_WIDE_EXTENDED
  if (Dbl r; FromExtended((long double)a - b, r)) return r;
#endif
  Parts p = Split(b);
  return ExactSum(a < 0, Magnitude(a), !p.negative, p.m, p.e);
}

Dbl Difference(Dbl a, Long b) {
  if (Special(a)) return a - Dbl(b);
#ifdef MV_WIDE_EXTENDED
  if (Dbl r; FromExtended(a - (long double)b, r)) return r;
#endif
  Parts p = Split(a);
  return ExactSum(b >= 0, Magnitude(b), p.negative, p.m, p.e);
}

Dbl Product(Long a, Dbl b) {
  if (Special(b)) return Dbl(a) * b;
#ifdef MV_WIDE_EXTENDED
  if (Dbl r; FromExtended((long double)a * b, r)) return r;
#endif
  Parts p = Split(b);
  return Round((a < 0) != p.negative, U128(Magnitude(a)) * p.m, p.e, false);
}

Dbl Quotient(Long a, Dbl b) {
  if (Special(b)) return Dbl(a) / b;
#ifdef MV_WIDE_EXTENDED
  if (Dbl r; FromExtended((long double)a / b, r)) return r;
#endif
  Parts p = Split(b);
  // |a| is above 2^53 here: the quotient keeps at least 64 bits.
  U128 n = U128(Magnitude(a)) << 64;
  U128 q = n / p.m;
  return Round((a < 0) != p.negative, q, -64 - p.e, n - q * p.m != 0);
}

Dbl QuotientOf(Dbl a, Long b) {
  if (Special(a)) return a / Dbl(b);
#ifdef MV_WIDE_EXTENDED
  if (Dbl r; FromExtended(a / (long double)b, r)) return r;
#endif
  Parts p = Split(a);
  Int   s = 127 - HighBit(p.m);
  U128  n = U128(p.m) << s;
  ULong d = Magnitude(b);
  U128  q = n / d; // at least 2^63
  return Round(p.negative != (b < 0), q, p.e - s, n - q * d != 0);
}

Int Compare(Long a, Dbl b) {
  if (b != b) return 2;
  if (b >= 9223372036854775808.0) return -1;
  if (b < -9223372036854775808.0) return 1;
  // b is within the range of Long: its integer part converts exactly.
  Long whole = Long(b);
  if (a != whole) return a < whole ? -1 : 1;
  Dbl fraction = b - Dbl(whole);
  return fraction > 0 ? -1 : fraction < 0 ? 1 : 0;
}
} // namespace WideDetail
} // namespace MV
