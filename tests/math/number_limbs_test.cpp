// Number's multiplication, division and square root on 64-bit limbs against
// the plain 16-bit word algorithms, kept here as the reference: the same
// result words on random operands of every size and mode, on all-ones words
// (every carry and correction step taken) and on near-perfect squares.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "math/number.h"

using namespace MV;

namespace number_limbs_test {
// A magnitude is 32 words, lowest first. Real mode puts the point above word 15, so 1.0 is a 1 in
// word 16.
constexpr Int WORDS = 32, HALF = 16;

Int Used(const U16* d) {
  for (Int i = WORDS - 1; i >= 0; i--)
    if (d[i]) return i + 1;
  return 0;
}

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

// Column by column on words, each real row truncated on its own.
Number Mul(const Number& x, const Number& n) {
  const U16* a = x.d;
  const U16* b = n.d;
  Int na = Used(a), nb = Used(b);
  // Two reals multiply to 512 fraction bits, so the lowest 16 words are cut to get back to 256.
  // With an integer operand the scale is already right.
  Int low = (x.real && n.real) ? HALF : 0;
  U64 carry = 0;
  for (Int i = 0; i < low && i < na; i++) {
    // The row of a[i] has at most nb + 1 words, so when more than nb are dropped nothing of it
    // reaches the kept part.
    if (low - i > nb) continue;
    U32 c = 0;
    for (Int j = 0; j < low - i; j++) c = (U32(a[i]) * b[j] + c) >> 16;
    carry += c;
  }
  Number r;
  for (Int k = low; k < low + WORDS; k++) {
    U64 sum = carry;
    Int from = k - nb + 1 > 0 ? k - nb + 1 : 0, to = k < na - 1 ? k : na - 1;
    for (Int i = from; i <= to; i++) sum += U32(a[i]) * b[k - i];
    r.d[k - low] = U16(sum);
    carry = sum >> 16;
  }
  r.sign = x.sign != n.sign;
  r.real = x.real || n.real;
  return r;
}

// Word long division: q = a / b, a = a % b (b not zero).
void DivideWords(U16* a, const U16* b, U16* q) {
  Int m = Used(a), n = Used(b);
  std::memset(q, 0, WORDS * sizeof(U16));
  if (m < n) return;
  // The general path reads vn[n - 2], so a one-word divisor needs its own loop. r stays below v,
  // so each quotient digit fits a word.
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
  // Setting the divisor's top bit keeps the digit estimates close: a top word of 3 gives s = 14.
  // The dividend takes the same shift, so the quotient is unchanged; un has an extra word for the
  // bits pushed out.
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
    // The estimate from the leading words can be too large but not too small. The second divisor
    // word corrects it, until rhat outgrows a word and the test could no longer hold.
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
    // A negative top means the estimate was still one too large. Adding the divisor back once
    // repairs the remainder, and the last carry cancels the borrow.
    if (t < 0) {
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

// Quotient and remainder as Number's / and % form them.
void DivMod(const Number& x, const Number& divisor, Number& q, Number& rem) {
  rem = x;
  Number v = divisor;
  q.zero();
  q.sign = x.sign != v.sign;
  if (v.real) {
    rem.toReal();
    q.real = true;
    Int n = Used(rem.d), m = Used(v.d);
    // Raising the dividend 16 words more than the divisor gives the quotient its 256 fraction
    // bits. s is the largest shift that keeps both within 32 words: 1.0 / 3.0 has n = m = 17, so s
    // = 15 and the divisor moves down one word.
    Int s = WORDS - (n > m - HALF ? n : m - HALF);
    // The second test catches a divisor that would be shifted out whole, as with n = 32 and m =
    // 16. The quotient stays 0 and rem keeps the dividend.
    if (!m || s + m - HALF <= 0) return;
    ShiftWords(rem.d, s);
    ShiftWords(v.d, s - HALF);
    DivideWords(rem.d, v.d, q.d);
    ShiftWords(rem.d, -s);
    return;
  }
  q.real = x.real;
  if (!Used(v.d)) return;
  DivideWords(rem.d, v.d, q.d);
}

// Bit by bit.
Number Sqrt(const Number& x) {
  Number r = x;
  r.sign = false;
  Int top = Used(r.d) - 1;
  if (top < 0) return r;
  Int s = 0;
  if (r.real) {
    s = (31 - top) & ~1;
    ShiftWords(r.d, s);
    top += s;
  }
  Int n = top + 1;
  U16 res[32] = {}, trial[32];
  // Starts at the highest even bit not above the top set bit. For 25 the trials are 16, 20 and 9;
  // the first and last fit, and res ends at 5.
  for (Int bp = top * 16 + ((15 - std::countl_zero(r.d[top])) & ~1); bp >= 0; bp -= 2) {
    U16 bit = U16(1u << (bp & 15));
    std::memcpy(trial, res, n * sizeof(U16));
    trial[bp >> 4] |= bit;
    for (Int i = 0; i < n; i++) res[i] = U16((res[i] >> 1) | (i + 1 < n ? U32(res[i + 1]) << 15 : 0));
    Int cmp = 0;
    for (Int i = n - 1; i >= 0 && !cmp; i--)
      if (r.d[i] != trial[i]) cmp = r.d[i] < trial[i] ? -1 : 1;
    if (cmp >= 0) {
      Int borrow = 0;
      for (Int i = 0; i < n; i++) {
        Int t = Int(r.d[i]) - trial[i] - borrow;
        r.d[i] = U16(t);
        borrow = t < 0;
      }
      res[bp >> 4] |= bit;
    }
  }
  std::memcpy(r.d, res, sizeof(r.d));
  // The root carries 128 + 8 * s fraction bits, so 8 - s / 2 words bring it to 256. s is even to
  // make this whole: 2.0 has s = 14 and moves up one word.
  if (r.real) ShiftWords(r.d, 8 - s / 2);
  return r;
}

bool Same(const Number& a, const Number& b) {
  return a.sign == b.sign && a.real == b.real && std::memcmp(a.d, b.d, sizeof(a.d)) == 0;
}

// Random operands: `words` low words, each word random, all ones, or zero.
Number Make(std::mt19937& rng, Int words, Bool real, Int style) {
  Number n;
  for (Int i = 0; i < words; i++) {
    switch (style) {
      case 0: n.d[i] = U16(rng()); break;
      case 1: n.d[i] = 0xFFFF; break;
      case 2: n.d[i] = (rng() & 3) ? 0xFFFF : U16(rng()); break;
      default: n.d[i] = (rng() & 1) ? 0 : U16(rng()); break;
    }
  }
  n.real = real;
  n.sign = rng() & 1;
  return n;
}

TEST(NumberLimbs, SameWordsAsTheWordAlgorithms) {
  std::mt19937 rng(55);
  for (Int round = 0; round < 6000; round++) {
    Int    style = round % 4;
    Number a = Make(rng, 1 + Int(rng() % 32), rng() & 1, style);
    Number b = Make(rng, 1 + Int(rng() % 32), rng() & 1, Int(rng() % 4));
    SCOPED_TRACE(round);
    ASSERT_TRUE(Same(a * b, Mul(a, b))) << "*";
    ASSERT_TRUE(Same(a * a, Mul(a, a))) << "* itself";
    Number q, r;
    DivMod(a, b, q, r);
    ASSERT_TRUE(Same(a / b, q)) << "/";
    ASSERT_TRUE(Same(a % b, r)) << "%";
    Number s = a;
    ASSERT_TRUE(Same(s.sqrt(), Sqrt(a))) << "sqrt";
  }
}

// Squares and their neighbours: the root's last step decides exactly there.
TEST(NumberLimbs, RootsOfSquaresAndNeighbours) {
  std::mt19937 rng(56);
  for (Int round = 0; round < 2000; round++) {
    // At most 16 words keep the square within 512 bits, so its root is x itself, and for a nonzero
    // x the root of the square minus one is x - 1.
    Number x = Make(rng, 1 + Int(rng() % 16), false, Int(rng() % 3));
    x.sign = false;
    Number sq = x * x;
    for (Int delta = -1; delta <= 1; delta++) {
      Number n = sq;
      if (delta < 0) n -= Number(1);
      if (delta > 0) n += Number(1);
      n.sign = false;
      Number r = n;
      ASSERT_TRUE(Same(r.sqrt(), Sqrt(n))) << round << " " << delta;
      n.real = true;
      r = n;
      ASSERT_TRUE(Same(r.sqrt(), Sqrt(n))) << round << " real " << delta;
    }
  }
}
} // namespace number_limbs_test
