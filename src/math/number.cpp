#include "math/number.h"

#include <bit>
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

// q = a / b and a = a % b on magnitudes; b must not be zero. Quotient digits
// come from 32-bit word pairs corrected by at most two steps (the classic
// long division with a normalised divisor), which finds the same digits as
// repeated subtraction would.
void NumDivideWords(U16* a, const U16* b, U16* q) {
  Int m = NumUsed(a), n = NumUsed(b);
  std::memset(q, 0, NUM_WORDS * sizeof(U16));
  if (m < n) return;
  if (m <= 4) { // both fit 64 bits: hardware division
    U64 x = NumLow64(a), y = NumLow64(b);
    NumSetLow64(q, x / y);
    NumSetLow64(a, x % y);
    return;
  }
  if (n == 1) {
    U32 r = 0, v = b[0];
    for (Int i = m - 1; i >= 0; i--) {
      U32 cur = r << 16 | a[i];
      q[i] = U16(cur / v);
      r = cur % v;
    }
    std::memset(a, 0, NUM_WORDS * sizeof(U16));
    a[0] = U16(r);
    return;
  }
  // Normalise so that the divisor's top word has its high bit set.
  Int s = std::countl_zero(b[n - 1]);
  U16 vn[NUM_WORDS], un[NUM_WORDS + 1];
  for (Int i = n - 1; i > 0; i--) vn[i] = U16((U32(b[i]) << s) | (s ? b[i - 1] >> (16 - s) : 0));
  vn[0] = U16(U32(b[0]) << s);
  un[m] = U16(s ? a[m - 1] >> (16 - s) : 0);
  for (Int i = m - 1; i > 0; i--) un[i] = U16((U32(a[i]) << s) | (s ? a[i - 1] >> (16 - s) : 0));
  un[0] = U16(U32(a[0]) << s);

  for (Int j = m - n; j >= 0; j--) {
    U32 num = U32(un[j + n]) << 16 | un[j + n - 1];
    U32 qhat = num / vn[n - 1], rhat = num % vn[n - 1];
    while (qhat >= 0x10000 || U64(qhat) * vn[n - 2] > (U64(rhat) << 16 | un[j + n - 2])) {
      qhat--;
      rhat += vn[n - 1];
      if (rhat >= 0x10000) break;
    }
    I64 k = 0, t;
    for (Int i = 0; i < n; i++) {
      U64 p = U64(qhat) * vn[i];
      t = I64(un[i + j]) - k - I64(p & 0xFFFF);
      un[i + j] = U16(t);
      k = I64(p >> 16) - (t >> 16);
    }
    t = I64(un[j + n]) - k;
    un[j + n] = U16(t);
    if (t < 0) { // one too many: add the divisor back
      qhat--;
      U32 c = 0;
      for (Int i = 0; i < n; i++) {
        c += U32(un[i + j]) + vn[i];
        un[i + j] = U16(c);
        c >>= 16;
      }
      un[j + n] = U16(un[j + n] + c);
    }
    q[j] = U16(qhat);
  }
  std::memset(a, 0, NUM_WORDS * sizeof(U16));
  for (Int i = 0; i < n; i++) a[i] = U16((un[i] >> s) | (s ? U32(un[i + 1]) << (16 - s) : 0));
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
  // The result is the sum of one row per word of this, each row being that
  // word times the other number. Between two reals a row lands 16 words
  // lower and loses its words below the result row by row; only the carry
  // out of that lost part reaches word 0. So: those carries first, then the
  // kept products column by column (every product is below 2^32 and a column
  // holds at most 32 of them, so a 64-bit sum cannot overflow).
  const U16* a = d;
  const U16* b = n.d;
  Int na = NumUsed(a), nb = NumUsed(b);
  Int low = (real && n.real) ? NUM_HALF : 0; // products of words i + j < low fall below the result
  U64 carry = 0;
  for (Int i = 0; i < low && i < na; i++) {
    // Past the other's top word the carry only shrinks: below 2^16, it dies
    // within one word.
    if (low - i > nb) continue;
    U32 c = 0;
    for (Int j = 0; j < low - i; j++) c = (U32(a[i]) * b[j] + c) >> 16;
    carry += c;
  }
  U16 r[32];
  for (Int k = low; k < low + NUM_WORDS; k++) {
    U64 sum = carry;
    Int from = k - nb + 1 > 0 ? k - nb + 1 : 0, to = k < na - 1 ? k : na - 1;
    for (Int i = from; i <= to; i++) sum += U32(a[i]) * b[k - i];
    r[k - low] = U16(sum);
    carry = sum >> 16;
  }
  std::memcpy(d, r, sizeof(d));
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
    top += s;
  }
  // Bit by bit, from the largest power of 4 not above the top word. The
  // root so far only has bits above the current one, so root + bit is the
  // root with that bit set; nothing reaches above the top word.
  Int n = top + 1;
  U16 res[32] = {}, trial[32];
  for (Int bp = top * 16 + ((15 - std::countl_zero(d[top])) & ~1); bp >= 0; bp -= 2) {
    U16 bit = U16(1u << (bp & 15));
    std::memcpy(trial, res, n * sizeof(U16));
    trial[bp >> 4] |= bit;
    for (Int i = 0; i < n; i++) res[i] = U16((res[i] >> 1) | (i + 1 < n ? U32(res[i + 1]) << 15 : 0));
    if (NumCompareWords(d, trial, n) >= 0) {
      NumSubWords(d, d, trial, n);
      res[bp >> 4] |= bit;
    }
  }
  std::memcpy(d, res, sizeof(d));
  if (real) NumShiftWords(d, 8 - s / 2);
  return *this;
}
} // namespace MV
