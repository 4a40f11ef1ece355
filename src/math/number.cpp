#include "math/number.h"

#include <bit>
#include <cstring>

#include "base/str.h"

namespace MV {
namespace number_words {
namespace {
// Magnitudes: 32 little-endian 16-bit words.
constexpr Int WORDS = 32, BITS = 512, HALF = 16; // HALF: the fraction words of real mode

Int Used(const U16* d) {
  for (Int i = WORDS - 1; i >= 0; i--)
    if (d[i]) return i + 1;
  return 0;
}

Int TopBit(const U16* d) {
  Int n = Used(d);
  return n ? (n - 1) * 16 + (15 - std::countl_zero(d[n - 1])) : -1;
}

Int CompareWords(const U16* a, const U16* b) {
  for (Int i = WORDS - 1; i >= 0; i--)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void AddWords(U16* a, const U16* b) { // carry out of the top word is lost
  U32 c = 0;
  for (Int i = 0; i < WORDS; i++) {
    c += U32(a[i]) + b[i];
    a[i] = U16(c);
    c >>= 16;
  }
}

void SubWords(U16* a, const U16* b) { // a -= b modulo 2^512
  Int borrow = 0;
  for (Int i = 0; i < WORDS; i++) {
    Int t = Int(a[i]) - b[i] - borrow;
    a[i] = U16(t);
    borrow = t < 0;
  }
}

void ReverseSubWords(U16* a, const U16* b) { // a = b - a modulo 2^512
  Int borrow = 0;
  for (Int i = 0; i < WORDS; i++) {
    Int t = Int(b[i]) - a[i] - borrow;
    a[i] = U16(t);
    borrow = t < 0;
  }
}

// By whole words; negative counts shift right.
void ShiftWords(U16* d, Int words) {
  if (words >= WORDS || words <= -WORDS) {
    std::memset(d, 0, WORDS * sizeof(U16));
  } else if (words > 0) {
    std::memmove(d + words, d, (WORDS - words) * sizeof(U16));
    std::memset(d, 0, words * sizeof(U16));
  } else if (words < 0) {
    words = -words;
    std::memmove(d, d + words, (WORDS - words) * sizeof(U16));
    std::memset(d + WORDS - words, 0, words * sizeof(U16));
  }
}

void ShiftLeft(U16* d, I64 bits) {
  if (bits < 0) {
    if (bits <= -BITS) return ShiftWords(d, -WORDS);
    Int w = Int(-bits) / 16, b = Int(-bits) % 16;
    ShiftWords(d, -w);
    if (b)
      for (Int i = 0; i < WORDS; i++) d[i] = U16((d[i] >> b) | (i + 1 < WORDS ? U32(d[i + 1]) << (16 - b) : 0));
    return;
  }
  if (bits >= BITS) return ShiftWords(d, WORDS);
  Int w = Int(bits) / 16, b = Int(bits) % 16;
  ShiftWords(d, w);
  if (b)
    for (Int i = WORDS - 1; i >= 0; i--) d[i] = U16((U32(d[i]) << b) | (i ? d[i - 1] >> (16 - b) : 0));
}

Bool GetBit(const U16* d, Int pos) { return pos >= 0 && pos < BITS && (d[pos >> 4] >> (pos & 15) & 1); }

// ORs the bits of v in at positions pos, pos+1, ...; those outside 0..511 are dropped.
void PlaceBits(U16* d, U64 v, Int pos) {
  for (Int k = 0; v; k++, v >>= 1) {
    Int p = pos + k;
    if ((v & 1) && p >= 0 && p < BITS) d[p >> 4] |= U16(1u << (p & 15));
  }
}

// `count` bits from position pos up (positions outside 0..511 read as 0).
U64 GetBits(const U16* d, Int pos, Int count) {
  U64 v = 0;
  for (Int k = count - 1; k >= 0; k--) v = (v << 1) | GetBit(d, pos + k);
  return v;
}

U64 Low64(const U16* d) { return U64(d[0]) | U64(d[1]) << 16 | U64(d[2]) << 32 | U64(d[3]) << 48; }
void SetLow64(U16* d, U64 v) {
  for (Int i = 0; i < 4; i++, v >>= 16) d[i] = U16(v);
}

// q = a / b and a = a % b on magnitudes; b must not be zero. Quotient digits
// come from 32-bit word pairs corrected by at most two steps (the classic
// long division with a normalised divisor), which finds the same digits as
// repeated subtraction would.
void DivideWords(U16* a, const U16* b, U16* q) {
  Int m = Used(a), n = Used(b);
  std::memset(q, 0, WORDS * sizeof(U16));
  if (m < n) return;
  if (m <= 4) { // both fit 64 bits: hardware division
    U64 x = Low64(a), y = Low64(b);
    SetLow64(q, x / y);
    SetLow64(a, x % y);
    return;
  }
  if (n == 1) {
    U32 r = 0, v = b[0];
    for (Int i = m - 1; i >= 0; i--) {
      U32 cur = r << 16 | a[i];
      q[i] = U16(cur / v);
      r = cur % v;
    }
    std::memset(a, 0, WORDS * sizeof(U16));
    a[0] = U16(r);
    return;
  }
  // Normalise so that the divisor's top word has its high bit set.
  Int s = std::countl_zero(b[n - 1]);
  U16 vn[WORDS], un[WORDS + 1];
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
  std::memset(a, 0, WORDS * sizeof(U16));
  for (Int i = 0; i < n; i++) a[i] = U16((un[i] >> s) | (s ? U32(un[i + 1]) << (16 - s) : 0));
}
} // namespace
} // namespace number_words

using namespace number_words;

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
Number::Number(U64 u) : Number() { SetLow64(d, u); }

Number::Number(Flt f) : Number() {
  UInt bits = std::bit_cast<UInt>(f), e = bits >> 23 & 0xFF, m = bits & 0x7FFFFF;
  sign = bits >> 31;
  real = true;
  // 1.0 (exponent field 127) puts its leading one on bit 256. A subnormal has
  // no leading one and the scale of exponent field 1.
  if (e) PlaceBits(d, U64(m) | 1u << 23, Int(e) + 129 - 23);
  else PlaceBits(d, m, 1 + 129 - 23);
}

Number::Number(Dbl x) : Number() {
  U64 bits = std::bit_cast<U64>(x), m = bits & 0xFFFFFFFFFFFFFull;
  Int e = Int(bits >> 52 & 0x7FF);
  sign = bits >> 63;
  real = true;
  // The leading one belongs on bit e - 767 (1.0 on bit 256); only a value
  // in 2^-256 .. 2^256 has it inside the 512 bits.
  if (e >= 767 && e <= 1278) PlaceBits(d, m | 1ull << 52, e - 767 - 52);
  else PlaceBits(d, m, e - 767 - 52);
}

Int  Number::asInt() const { UInt u = asUInt(); return Int(sign ? 0u - u : u); }
UInt Number::asUInt() const { return UInt(asU64()); }
I64  Number::asI64() const { U64 u = asU64(); return I64(sign ? 0 - u : u); }
U64  Number::asU64() const { return Low64(real ? d + HALF : d); }

Flt Number::asFlt() const {
  if (!real) return Flt(asInt());
  Int p = TopBit(d);
  if (p < 0) return 0;
  Int  e = p - 256;
  UInt bits;
  if (e < -126) { // below the normal floats: a subnormal, truncated
    bits = UInt(GetBits(d, 256 - 149, 23));
  } else {
    if (e > 127) e = 127;
    bits = UInt(e + 127) << 23 | UInt(GetBits(d, p - 23, 23));
  }
  if (sign) bits |= 0x80000000u;
  return std::bit_cast<Flt>(bits);
}

Dbl Number::asDbl() const {
  if (!real) return Dbl(asI64());
  Int p = TopBit(d);
  if (p < 0) return 0;
  Int e = p - 256; // -256 .. 255: always a normal double
  U64 bits = U64(e + 1023) << 52 | GetBits(d, p - 52, 52);
  if (sign) bits |= 0x8000000000000000ull;
  return std::bit_cast<Dbl>(bits);
}

Number& Number::toInt() {
  if (real) {
    ShiftWords(d, -HALF);
    real = false;
  }
  return *this;
}

Number& Number::toReal() {
  if (!real) {
    ShiftWords(d, HALF);
    real = true;
  }
  return *this;
}

static Int DigitOf(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
    Int digit = DigitOf(*t);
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
static Int CompareMag(const Number& a, const Number& b) {
  if (a.real == b.real) return CompareWords(a.d, b.d);
  const Number& r = a.real ? a : b;
  const Number& i = a.real ? b : a;
  Int sign_of_real = a.real ? 1 : -1; // what "the real one is larger" means for a against b
  for (Int k = HALF; k < 32; k++)
    if (i.d[k]) return -sign_of_real;
  for (Int k = HALF - 1; k >= 0; k--)
    if (r.d[k + HALF] != i.d[k]) return r.d[k + HALF] > i.d[k] ? sign_of_real : -sign_of_real;
  for (Int k = 0; k < HALF; k++)
    if (r.d[k]) return sign_of_real;
  return 0;
}

Int Compare(const Number& a, const Number& b) {
  if (a.sign != b.sign) return a.sign ? -1 : 1;
  Int r = CompareMag(a, b);
  return a.sign ? -r : r;
}

// --- addition and subtraction --------------------------------------------------------------------------------
void Number::addMag(const Number& n) {
  if (!real && n.real) toReal();
  if (real && !n.real) { // the integer's low 256 bits go on the integer words
    U16 w[32];
    std::memcpy(w, n.d, sizeof(w));
    ShiftWords(w, HALF);
    AddWords(d, w);
  } else {
    AddWords(d, n.d);
  }
}

void Number::subMag(const Number& n) {
  if (!real && n.real) toReal();
  Bool larger = CompareMag(*this, n) >= 0;
  U16  w[32];
  std::memcpy(w, n.d, sizeof(w));
  if (real && !n.real) ShiftWords(w, HALF);
  if (larger) {
    SubWords(d, w);
  } else {
    ReverseSubWords(d, w);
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
  U16  r[32] = {};
  Bool both_real = real && n.real;
  // One row per word of this: the row's own carries run along it while it
  // is added into the result. Between two reals a row lands 16 words lower
  // and its words below the result are dropped row by row.
  Int shift = both_real ? -HALF : 0;
  for (Int i = 0; i < WORDS; i++) {
    U32 a = d[i];
    if (!a) continue;
    U32 mc = 0, ac = 0; // product carry, addition carry
    Int pos = i + shift;
    for (Int j = 0; j < WORDS && pos < WORDS; j++, pos++) {
      U32 p = a * n.d[j] + mc;
      mc = p >> 16;
      if (pos < 0) continue;
      ac += U32(r[pos]) + (p & 0xFFFF);
      r[pos] = U16(ac);
      ac >>= 16;
    }
    // The row's last carry word, then the addition's carry, up to the top.
    if (pos < WORDS && pos >= 0) {
      ac += U32(r[pos]) + mc;
      r[pos] = U16(ac);
      ac >>= 16;
      for (pos++; ac && pos < WORDS; pos++) {
        ac += r[pos];
        r[pos] = U16(ac);
        ac >>= 16;
      }
    }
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
    Int n = Used(d), m = Used(v.d);
    Int s = WORDS - (n > m - HALF ? n : m - HALF);
    if (!m || s + m - HALF <= 0) return; // a zero divisor, or a quotient below 2^-256
    ShiftWords(d, s);
    ShiftWords(v.d, s - HALF);
    DivideWords(d, v.d, q.d);
    // The remainder back at this number's scale.
    ShiftWords(d, -s);
    return;
  }
  q.real = real;
  if (!Used(v.d)) return;
  DivideWords(d, v.d, q.d);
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
  ShiftLeft(d, bits);
  return *this;
}

Number& Number::operator>>=(Int bits) {
  ShiftLeft(d, -I64(bits));
  return *this;
}

Number& Number::rol(Int bits) {
  Int k = Int(((I64(bits) % BITS) + BITS) % BITS);
  if (k) {
    U16 low[32];
    std::memcpy(low, d, sizeof(d));
    ShiftLeft(d, k);
    ShiftLeft(low, k - BITS);
    for (Int i = 0; i < WORDS; i++) d[i] |= low[i];
  }
  return *this;
}

Number& Number::ror(Int bits) { return rol(Int(-(I64(bits) % BITS))); }

// --- square root ---------------------------------------------------------------------------------------------
Number& Number::sqrt() {
  sign = false;
  Int top = Used(d) - 1;
  if (top < 0) return *this;
  Int s = 0;
  if (real) {
    // Up by an even number of words, the root back by half as many less
    // eight: sqrt(M * 2^(16s)) * 2^(16(8 - s/2)) = sqrt(M / 2^256) * 2^256.
    s = (31 - top) & ~1;
    ShiftWords(d, s);
    top += s;
  }
  // Bit by bit, from the largest power of 4 not above the top word.
  U16 res[32] = {}, bit[32] = {}, trial[32];
  bit[top] = U16(1u << ((15 - std::countl_zero(d[top])) & ~1));
  while (Used(bit)) {
    std::memcpy(trial, res, sizeof(trial));
    AddWords(trial, bit);
    ShiftLeft(res, -1);
    if (CompareWords(d, trial) >= 0) {
      SubWords(d, trial);
      AddWords(res, bit);
    }
    ShiftLeft(bit, -2);
  }
  std::memcpy(d, res, sizeof(d));
  if (real) ShiftWords(d, 8 - s / 2);
  return *this;
}
} // namespace MV
