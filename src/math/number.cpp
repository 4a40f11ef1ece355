#include "math/number.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/str.h"

namespace MV {
namespace {
// Magnitudes: 32 little-endian 16-bit words.
constexpr Int NUM_WORDS = 32, NUM_BITS = 512, NUM_HALF = 16; // NUM_HALF: the fraction words of real mode

Int NumUsed(const U16* d) {
  for (Int i = NUM_WORDS - 1; i >= 0; i--)
    if (d[i]) return i + 1;
  return 0;
}

Int NumTopBit(const U16* d) {
  Int n = NumUsed(d);
  return n ? (n - 1) * 16 + (15 - std::countl_zero(d[n - 1])) : -1;
}

// The low n words of each.
Int NumCompareWords(const U16* a, const U16* b, Int n = NUM_WORDS) {
  for (Int i = n - 1; i >= 0; i--)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void NumAddWords(U16* a, const U16* b) { // carry out of the top word is lost
  U32 c = 0;
  for (Int i = 0; i < NUM_WORDS; i++) {
    c += U32(a[i]) + b[i];
    a[i] = U16(c);
    c >>= 16;
  }
}

// r = a - b over the low n words, the borrow out of the top lost; r may be a or b.
void NumSubWords(U16* r, const U16* a, const U16* b, Int n = NUM_WORDS) {
  Int borrow = 0;
  for (Int i = 0; i < n; i++) {
    Int t = Int(a[i]) - b[i] - borrow;
    r[i] = U16(t);
    borrow = t < 0;
  }
}

// By whole words; negative counts shift right.
void NumShiftWords(U16* d, Int words) {
  if (words >= NUM_WORDS || words <= -NUM_WORDS) {
    std::memset(d, 0, NUM_WORDS * sizeof(U16));
  } else if (words > 0) {
    std::memmove(d + words, d, (NUM_WORDS - words) * sizeof(U16));
    std::memset(d, 0, words * sizeof(U16));
  } else if (words < 0) {
    words = -words;
    std::memmove(d, d + words, (NUM_WORDS - words) * sizeof(U16));
    std::memset(d + NUM_WORDS - words, 0, words * sizeof(U16));
  }
}

void NumShiftLeft(U16* d, I64 bits) {
  if (bits < 0) {
    if (bits <= -NUM_BITS) return NumShiftWords(d, -NUM_WORDS);
    Int w = Int(-bits) / 16, b = Int(-bits) % 16;
    NumShiftWords(d, -w);
    if (b)
      for (Int i = 0; i < NUM_WORDS; i++) d[i] = U16((d[i] >> b) | (i + 1 < NUM_WORDS ? U32(d[i + 1]) << (16 - b) : 0));
    return;
  }
  if (bits >= NUM_BITS) return NumShiftWords(d, NUM_WORDS);
  Int w = Int(bits) / 16, b = Int(bits) % 16;
  NumShiftWords(d, w);
  if (b)
    for (Int i = NUM_WORDS - 1; i >= 0; i--) d[i] = U16((U32(d[i]) << b) | (i ? d[i - 1] >> (16 - b) : 0));
}

Bool NumGetBit(const U16* d, Int pos) { return pos >= 0 && pos < NUM_BITS && (d[pos >> 4] >> (pos & 15) & 1); }

// ORs the bits of v in at positions pos, pos+1, ...; those outside 0..511 are dropped.
void NumPlaceBits(U16* d, U64 v, Int pos) {
  for (Int k = 0; v; k++, v >>= 1) {
    Int p = pos + k;
    if ((v & 1) && p >= 0 && p < NUM_BITS) d[p >> 4] |= U16(1u << (p & 15));
  }
}

// `count` bits from position pos up (positions outside 0..511 read as 0).
U64 NumGetBits(const U16* d, Int pos, Int count) {
  U64 v = 0;
  for (Int k = count - 1; k >= 0; k--) v = (v << 1) | NumGetBit(d, pos + k);
  return v;
}

U64 NumLow64(const U16* d) { return U64(d[0]) | U64(d[1]) << 16 | U64(d[2]) << 32 | U64(d[3]) << 48; }
void NumSetLow64(U16* d, U64 v) {
  for (Int i = 0; i < 4; i++, v >>= 16) d[i] = U16(v);
}

// --- 64-bit limbs --------------------------------------------------------------------------------------------
// The arithmetic works on the magnitude as 8 little-endian 64-bit limbs (the
// same bytes as the 32 words) with 128-bit intermediates; the words stay the
// storage and the results are the words' exact results.
using U128 = unsigned __int128;
constexpr Int NUM_LIMBS = 8;

void NumToLimbs(const U16* d, U64* l) { std::memcpy(l, d, NUM_WORDS * sizeof(U16)); }
void NumFromLimbs(const U64* l, U16* d) { std::memcpy(d, l, NUM_WORDS * sizeof(U16)); }
Int  LimbsUsed(const U64* l, Int n) {
  while (n && !l[n - 1]) n--;
  return n;
}

// (hi:lo) / d with hi < d, so that the quotient fits 64 bits.
inline U64 LimbDiv(U64 hi, U64 lo, U64 d, U64& r) {
#if defined(__x86_64__)
  U64 q;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
  return q;
#else
  U128 n = U128(hi) << 64 | lo;
  r = U64(n % d);
  return U64(n / d);
#endif
}

// q = u / v and r = u % v for u of m limbs and v of n limbs (v[n-1] != 0,
// q of m limbs, r of n limbs): long division with a normalised divisor whose
// estimated digits are corrected by at most two steps (Knuth's algorithm D).
void LimbsDivide(const U64* u, Int m, const U64* v, Int n, U64* q, U64* r) {
  for (Int i = 0; i < m; i++) q[i] = 0;
  if (m < n) {
    for (Int i = 0; i < n; i++) r[i] = i < m ? u[i] : 0;
    return;
  }
  if (n == 1) {
    U64 rem = 0;
    for (Int i = m - 1; i >= 0; i--) q[i] = LimbDiv(rem, u[i], v[0], rem);
    r[0] = rem;
    return;
  }
  Int s = std::countl_zero(v[n - 1]);
  U64 vn[NUM_LIMBS], un[NUM_LIMBS + 1];
  for (Int i = n - 1; i > 0; i--) vn[i] = (v[i] << s) | (s ? v[i - 1] >> (64 - s) : 0);
  vn[0] = v[0] << s;
  un[m] = s ? u[m - 1] >> (64 - s) : 0;
  for (Int i = m - 1; i > 0; i--) un[i] = (u[i] << s) | (s ? u[i - 1] >> (64 - s) : 0);
  un[0] = u[0] << s;

  for (Int j = m - n; j >= 0; j--) {
    U64  qhat, rhat;
    Bool rhat_big = false; // rhat is 2^64 or more: the estimate needs no check
    if (un[j + n] >= vn[n - 1]) { // only equal is possible: the digit is at most 2^64 - 1
      qhat = ~U64(0);
      rhat = un[j + n - 1] + vn[n - 1];
      rhat_big = rhat < vn[n - 1];
    } else {
      qhat = LimbDiv(un[j + n], un[j + n - 1], vn[n - 1], rhat);
    }
    while (!rhat_big && U128(qhat) * vn[n - 2] > (U128(rhat) << 64 | un[j + n - 2])) {
      qhat--;
      rhat += vn[n - 1];
      rhat_big = rhat < vn[n - 1];
    }
    // un[j .. j+n] -= qhat * vn.
    U64 mul_carry = 0, borrow = 0;
    for (Int i = 0; i < n; i++) {
      U128 p = U128(qhat) * vn[i] + mul_carry;
      mul_carry = U64(p >> 64);
      U64 lo = U64(p), t = un[i + j] - lo;
      U64 b1 = un[i + j] < lo;
      un[i + j] = t - borrow;
      borrow = b1 + (t < borrow);
    }
    U64 t = un[j + n] - mul_carry;
    U64 b1 = un[j + n] < mul_carry;
    un[j + n] = t - borrow;
    if (b1 + (t < borrow)) { // one too many: add the divisor back
      qhat--;
      U64 c = 0;
      for (Int i = 0; i < n; i++) {
        U128 sum = U128(un[i + j]) + vn[i] + c;
        un[i + j] = U64(sum);
        c = U64(sum >> 64);
      }
      un[j + n] += c;
    }
    q[j] = qhat;
  }
  for (Int i = 0; i < n; i++) r[i] = (un[i] >> s) | (s ? un[i + 1] << (64 - s) : 0);
}

// q = a / b and a = a % b on magnitudes; b must not be zero. Integer
// division has one answer, so the limbs find the words' digits exactly.
void NumDivideWords(U16* a, const U16* b, U16* q) {
  U64 u[NUM_LIMBS], v[NUM_LIMBS], ql[NUM_LIMBS] = {}, rl[NUM_LIMBS] = {};
  NumToLimbs(a, u);
  NumToLimbs(b, v);
  Int m = LimbsUsed(u, NUM_LIMBS), n = LimbsUsed(v, NUM_LIMBS);
  std::memset(q, 0, NUM_WORDS * sizeof(U16));
  if (m < n) return;
  LimbsDivide(u, m, v, n, ql, rl);
  NumFromLimbs(ql, q);
  NumFromLimbs(rl, a);
}

// floor(sqrt(u)) of u's `m` limbs into r (m + 1 >> 1 limbs, the rest of
// NUM_LIMBS zeroed): Newton's steps x' = (x + u / x) / 2 from a start at or
// above the root, from a double estimate of the top bits, until they stop
// falling; the last x is the integer root.
void LimbsSqrt(const U64* u, Int m, U64* r) {
  for (Int i = 0; i < NUM_LIMBS; i++) r[i] = 0;
  if (!m) return;
  Int bits = m * 64 - std::countl_zero(u[m - 1]);
  // The top 64 bits or fewer, from an even bit: T = u >> t, u < (T + 1) 2^t.
  Int t = bits > 64 ? (bits - 64 + 1) & ~1 : 0;
  U64 top = 0;
  for (Int k = 0; k < 64 && t + k < m * 64; k += 16) {
    Int p = t + k, li = p >> 6, sh = p & 63;
    U64 w = u[li] >> sh;
    if (sh && li + 1 < m) w |= u[li + 1] << (64 - sh);
    top |= (w & 0xFFFF) << k;
  }
  // sqrt(T + 1) rounded up past the double's error: x0 = est 2^(t/2) is at
  // least sqrt(u), a start Newton's steps fall from.
  Dbl est = std::sqrt(Dbl(top) + 1) * (1 + 0x1p-40) + 1;
  U64 x0 = U64(est);
  U64 x[NUM_LIMBS] = {}, y[NUM_LIMBS], qt[NUM_LIMBS], rt[NUM_LIMBS];
  {
    Int half = t / 2, li = half >> 6, sh = half & 63;
    x[li] = x0 << sh;
    if (sh && li + 1 < NUM_LIMBS) x[li + 1] = x0 >> (64 - sh);
  }
  for (;;) {
    Int n = LimbsUsed(x, NUM_LIMBS);
    LimbsDivide(u, m, x, n, qt, rt);
    // y = (x + u / x) / 2, in m + 1 limbs of room.
    U64 c = 0;
    for (Int i = 0; i < NUM_LIMBS; i++) {
      U128 sum = U128(i < n ? x[i] : 0) + (i < m ? qt[i] : 0) + c;
      y[i] = U64(sum);
      c = U64(sum >> 64);
    }
    for (Int i = 0; i < NUM_LIMBS; i++) y[i] = (y[i] >> 1) | (i + 1 < NUM_LIMBS ? y[i + 1] << 63 : c << 63);
    // Stop once y >= x: x is then the root.
    Int cmp = 0;
    for (Int i = NUM_LIMBS - 1; i >= 0 && !cmp; i--)
      if (y[i] != x[i]) cmp = y[i] < x[i] ? -1 : 1;
    if (cmp >= 0) break;
    std::memcpy(x, y, sizeof(x));
  }
  std::memcpy(r, x, sizeof(x));
}
} // namespace

// --- construction and conversion -----------------------------------------------------------------------------
Number& Number::zero() {
  sign = false;
  std::memset(d, 0, sizeof(d));
  real = false;
  return *this;
}

Number::Number(Int i) : Number(U64(i < 0 ? 0u - UInt(i) : UInt(i))) { sign = i < 0; }
Number::Number(UInt u) : Number(U64(u)) {}
Number::Number(I64 i) : Number(U64(i < 0 ? 0 - U64(i) : U64(i))) { sign = i < 0; }
Number::Number(U64 u) : Number() { NumSetLow64(d, u); }

Number::Number(Flt f) : Number() {
  UInt bits = std::bit_cast<UInt>(f), e = bits >> 23 & 0xFF, m = bits & 0x7FFFFF;
  sign = bits >> 31;
  real = true;
  // 1.0 (exponent field 127) puts its leading one on bit 256. A subnormal has
  // no leading one and the scale of exponent field 1.
  if (e) NumPlaceBits(d, U64(m) | 1u << 23, Int(e) + 129 - 23);
  else NumPlaceBits(d, m, 1 + 129 - 23);
}

Number::Number(Dbl x) : Number() {
  U64 bits = std::bit_cast<U64>(x), m = bits & 0xFFFFFFFFFFFFFull;
  Int e = Int(bits >> 52 & 0x7FF);
  sign = bits >> 63;
  real = true;
  // The leading one belongs on bit e - 767 (1.0 on bit 256); only a value
  // in 2^-256 .. 2^256 has it inside the 512 bits.
  if (e >= 767 && e <= 1278) NumPlaceBits(d, m | 1ull << 52, e - 767 - 52);
  else NumPlaceBits(d, m, e - 767 - 52);
}

Int  Number::asInt() const { UInt u = asUInt(); return Int(sign ? 0u - u : u); }
UInt Number::asUInt() const { return UInt(asU64()); }
I64  Number::asI64() const { U64 u = asU64(); return I64(sign ? 0 - u : u); }
U64  Number::asU64() const { return NumLow64(real ? d + NUM_HALF : d); }

Flt Number::asFlt() const {
  if (!real) return Flt(asInt());
  Int p = NumTopBit(d);
  if (p < 0) return 0;
  Int  e = p - 256;
  UInt bits;
  if (e < -126) { // below the normal floats: a subnormal, truncated
    bits = UInt(NumGetBits(d, 256 - 149, 23));
  } else {
    if (e > 127) e = 127;
    bits = UInt(e + 127) << 23 | UInt(NumGetBits(d, p - 23, 23));
  }
  if (sign) bits |= 0x80000000u;
  return std::bit_cast<Flt>(bits);
}

Dbl Number::asDbl() const {
  if (!real) return Dbl(asI64());
  Int p = NumTopBit(d);
  if (p < 0) return 0;
  Int e = p - 256; // -256 .. 255: always a normal double
  U64 bits = U64(e + 1023) << 52 | NumGetBits(d, p - 52, 52);
  if (sign) bits |= 0x8000000000000000ull;
  return std::bit_cast<Dbl>(bits);
}

Number& Number::toInt() {
  if (real) {
    NumShiftWords(d, -NUM_HALF);
    real = false;
  }
  return *this;
}

Number& Number::toReal() {
  if (!real) {
    NumShiftWords(d, NUM_HALF);
    real = true;
  }
  return *this;
}

namespace {
Int NumDigitOf(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

Number& Number::operator=(const Str& text) {
  zero();
  CChar* t = text();
  if (!t) return *this;
  Bool negative = (*t == '-');
  if (negative) t++;
  Int base = 10;
  if (t[0] == '0' && (t[1] == 'b' || t[1] == 'B')) { base = 2; t += 2; }
  else if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) { base = 16; t += 2; }
  Number factor;
  Bool   point = false;
  for (;; t++) {
    if (*t == '.') {
      if (!point) {
        toReal();
        factor = 1.0;
        point = true;
      }
      continue;
    }
    Int digit = NumDigitOf(*t);
    if (digit < 0 || digit >= base) break;
    if (!point) {
      *this *= Number(base);
      *this += Number(digit);
    } else {
      factor /= Number(base);
      *this += factor * Number(digit);
    }
  }
  sign = negative;
  return *this;
}

// --- comparison ----------------------------------------------------------------------------------------------
namespace {
Int NumCompareMag(const Number& a, const Number& b) {
  if (a.real == b.real) return NumCompareWords(a.d, b.d);
  const Number& r = a.real ? a : b;
  const Number& i = a.real ? b : a;
  Int sign_of_real = a.real ? 1 : -1; // what "the real one is larger" means for a against b
  for (Int k = NUM_HALF; k < 32; k++)
    if (i.d[k]) return -sign_of_real;
  for (Int k = NUM_HALF - 1; k >= 0; k--)
    if (r.d[k + NUM_HALF] != i.d[k]) return r.d[k + NUM_HALF] > i.d[k] ? sign_of_real : -sign_of_real;
  for (Int k = 0; k < NUM_HALF; k++)
    if (r.d[k]) return sign_of_real;
  return 0;
}
} // namespace

Int Compare(const Number& a, const Number& b) {
  if (a.sign != b.sign) return a.sign ? -1 : 1;
  Int r = NumCompareMag(a, b);
  return a.sign ? -r : r;
}

// --- addition and subtraction --------------------------------------------------------------------------------
namespace {
// n's magnitude at the scale of a, which turns real first when n is.
void NumAligned(Number& a, const Number& n, U16* w) {
  if (!a.real && n.real) a.toReal();
  std::memcpy(w, n.d, sizeof(n.d));
  if (a.real && !n.real) NumShiftWords(w, NUM_HALF); // the integer's low 256 bits go on the integer words
}
} // namespace

void Number::addMag(const Number& n) {
  U16 w[32];
  NumAligned(*this, n, w);
  NumAddWords(d, w);
}

void Number::subMag(const Number& n) {
  U16 w[32];
  NumAligned(*this, n, w);
  if (NumCompareMag(*this, n) >= 0) {
    NumSubWords(d, d, w);
  } else {
    NumSubWords(d, w, d);
    sign = !sign;
  }
}

Number& Number::operator+=(const Number& n) {
  Number o = n; // n may be this number
  if (sign == o.sign) addMag(o);
  else subMag(o);
  return *this;
}

Number& Number::operator-=(const Number& n) {
  Number o = n;
  if (sign != o.sign) addMag(o);
  else subMag(o);
  return *this;
}

// --- multiplication ------------------------------------------------------------------------------------------
Number& Number::operator*=(const Number& n) {
  // The 512-bit product on 64-bit limbs, wrapping at 2^512. Between two reals
  // the result is the word rows summed 16 words lower, each row (one word of
  // this times the other number) losing the words that fall below the result
  // on its own: the full product over 2^256 gives the rows summed whole, less
  // the carry the lost part had as a sum, plus the carries it had row by row.
  U64 a[NUM_LIMBS], b[NUM_LIMBS];
  NumToLimbs(d, a);
  NumToLimbs(n.d, b);
  Int  na = LimbsUsed(a, NUM_LIMBS), nb = LimbsUsed(b, NUM_LIMBS);
  Bool both_real = real && n.real;
  Int  skip = both_real ? 4 : 0, limit = skip + NUM_LIMBS; // the product limbs that make the result
  U64  p[2 * NUM_LIMBS] = {};
  for (Int i = 0; i < na; i++) {
    U64 c = 0;
    Int j = 0;
    for (; j < nb && i + j < limit; j++) {
      U128 t = U128(a[i]) * b[j] + p[i + j] + c;
      p[i + j] = U64(t);
      c = U64(t >> 64);
    }
    if (i + j < limit) p[i + j] = c;
  }
  U64* r = p + skip;
  if (both_real) {
    // The lost part's columns (word i + j below 16) as a sum and row by row.
    const U16* aw = d;
    const U16* bw = n.d;
    Int        naw = NumUsed(aw), nbw = NumUsed(bw);
    U64        column[NUM_HALF] = {}, rows = 0;
    for (Int i = 0; i < NUM_HALF && i < naw; i++) {
      if (NUM_HALF - i > nbw) continue; // the row's lost carry is 0
      U32 c = 0;
      for (Int j = 0; j < NUM_HALF - i; j++) {
        U32 prod = U32(aw[i]) * bw[j];
        column[i + j] += prod;
        c = U32((U64(prod) + c) >> 16);
      }
      rows += c;
    }
    for (Int i = 0; i < NUM_HALF && i < naw; i++) // rows skipped above still add to the sum
      if (NUM_HALF - i > nbw)
        for (Int j = 0; j < nbw; j++) column[i + j] += U32(aw[i]) * bw[j];
    U64 whole = 0;
    for (Int k = 0; k < NUM_HALF; k++) whole = (column[k] + whole) >> 16;
    // r += rows - whole, wrapping at 2^512.
    U64 add = rows - whole; // as a signed 64-bit amount
    U64 ext = (rows < whole) ? ~U64(0) : 0;
    U64 c = 0;
    for (Int i = 0; i < NUM_LIMBS; i++) {
      U128 sum = U128(r[i]) + (i ? ext : add) + c;
      r[i] = U64(sum);
      c = U64(sum >> 64);
    }
  }
  NumFromLimbs(r, d);
  sign = sign != n.sign;
  real = real || n.real;
  return *this;
}

Number& Number::sqr() { return *this *= Number(*this); }

// --- division ------------------------------------------------------------------------------------------------
void Number::divMod(const Number& divisor, Number& q) {
  Number v = divisor; // may be this number or q
  q.zero();
  q.sign = sign != v.sign;
  if (v.real) {
    toReal();
    q.real = true;
    // Shift this up by s words and the divisor by s - 16 so that the word
    // quotient is the fixed-point quotient, keeping both inside 512 bits.
    Int n = NumUsed(d), m = NumUsed(v.d);
    Int s = NUM_WORDS - (n > m - NUM_HALF ? n : m - NUM_HALF);
    if (!m || s + m - NUM_HALF <= 0) return; // a zero divisor, or a quotient below 2^-256
    NumShiftWords(d, s);
    NumShiftWords(v.d, s - NUM_HALF);
    NumDivideWords(d, v.d, q.d);
    // The remainder back at this number's scale.
    NumShiftWords(d, -s);
    return;
  }
  q.real = real;
  if (!NumUsed(v.d)) return;
  NumDivideWords(d, v.d, q.d);
}

Number& Number::operator/=(const Number& n) {
  Number q;
  divMod(n, q);
  return *this = q;
}

Number& Number::operator%=(const Number& n) {
  Number q;
  divMod(n, q);
  return *this;
}

// --- shifts --------------------------------------------------------------------------------------------------
Number& Number::operator<<=(Int bits) {
  NumShiftLeft(d, bits);
  return *this;
}

Number& Number::operator>>=(Int bits) {
  NumShiftLeft(d, -I64(bits));
  return *this;
}

Number& Number::rol(Int bits) {
  Int k = Int(((I64(bits) % NUM_BITS) + NUM_BITS) % NUM_BITS);
  if (k) {
    U16 low[32];
    std::memcpy(low, d, sizeof(d));
    NumShiftLeft(d, k);
    NumShiftLeft(low, k - NUM_BITS);
    for (Int i = 0; i < NUM_WORDS; i++) d[i] |= low[i];
  }
  return *this;
}

Number& Number::ror(Int bits) { return rol(Int(-(I64(bits) % NUM_BITS))); }

// --- square root ---------------------------------------------------------------------------------------------
Number& Number::sqrt() {
  sign = false;
  Int top = NumUsed(d) - 1;
  if (top < 0) return *this;
  Int s = 0;
  if (real) {
    // Up by an even number of words, the root back by half as many less
    // eight: sqrt(M * 2^(16s)) * 2^(16(8 - s/2)) = sqrt(M / 2^256) * 2^256.
    s = (31 - top) & ~1;
    NumShiftWords(d, s);
  }
  // The integer root: below 2^256, so nothing reaches above the top word.
  U64 u[NUM_LIMBS], r[NUM_LIMBS];
  NumToLimbs(d, u);
  LimbsSqrt(u, LimbsUsed(u, NUM_LIMBS), r);
  NumFromLimbs(r, d);
  if (real) NumShiftWords(d, 8 - s / 2);
  return *this;
}
} // namespace MV
