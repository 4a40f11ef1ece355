/*
 * Checks the 512-bit sign-and-magnitude arithmetic of Number against results worked out with GMP
 * integers. An operand's words are imported into a Z, the Ref functions form the expected
 * magnitude from the definitions, and Is compares it, reduced to 512 bits, with the words, sign
 * and mode that Number produced. Real mode is fixed point scaled by 2^256, so 1.0 is expected as
 * the integer 2^256. Hand-written edge cases come first, then random operands run through the Ref
 * functions. The random generators have fixed seeds, so a failing round comes up again on the next
 * run.
 */
#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "base/str.h"
#include "math/number.h"

using namespace MV;

namespace {
// GMP holds the reference magnitudes; these move them in and out of Number.
struct Z {
  // Owned by the struct: each constructor initialises it and the destructor clears it. An mpz_t
  // points to its own storage, so copies must go through mpz_init_set or mpz_set; a memberwise
  // copy would free that storage twice.
  mpz_t v;
  Z() { mpz_init(v); }
  explicit Z(const Number& n) {
    mpz_init(v);
    // Reads 32 words, least significant first, in native byte order. This takes the magnitude
    // alone; the sign and mode have to be checked separately.
    mpz_import(v, 32, -1, sizeof(U16), 0, 0, n.d);
  }
  explicit Z(const char* text, Int base = 10) { mpz_init_set_str(v, text, base); }
  Z(const Z& o) { mpz_init_set(v, o.v); }
  Z& operator=(const Z& o) { mpz_set(v, o.v); return *this; }
  ~Z() { mpz_clear(v); }
  // These conversions let a Z be passed straight to GMP functions. mpz_sgn is a macro that reaches
  // into the struct, which is why its callers pass z.v instead.
  operator mpz_ptr() { return v; }
  operator mpz_srcptr() const { return v; }
  std::string hex() const {
    // With a null buffer GMP allocates the text itself, so it must go back through GMP's own free
    // function, with its size including the final zero byte.
    char* s = mpz_get_str(null, 16, v);
    std::string r(s);
    void (*free_fn)(void*, size_t);
    mp_get_memory_functions(null, null, &free_fn);
    free_fn(s, r.size() + 1);
    return r;
  }
};

void Mod512(Z& z) { mpz_tdiv_r_2exp(z, z, 512); }
void ShiftZ(Z& z, Int bits) { // left for positive, truncating right for negative
  if (bits >= 0) mpz_mul_2exp(z, z, bits);
  else mpz_tdiv_q_2exp(z, z, -bits);
}

// Number against the expected magnitude, sign and mode.
::testing::AssertionResult Is(const Number& n, const Z& magnitude, Bool sign, Bool real) {
  // Reducing a copy lets callers pass a magnitude that has not wrapped yet: an expected 2^512
  // matches a result of 0. The sign is compared for zero as well, so minus zero and plain zero are
  // different results.
  Z want = magnitude;
  Mod512(want);
  Z got(n);
  if (mpz_cmp(got, want) || n.sign != sign || n.real != real)
    return ::testing::AssertionFailure() << "got " << (n.sign ? "-" : "+") << got.hex() << (n.real ? " real" : " int")
                                         << ", want " << (sign ? "-" : "+") << want.hex() << (real ? " real" : " int");
  return ::testing::AssertionSuccess();
}

Z Pow2(Int bits) {
  Z z;
  mpz_set_ui(z, 1);
  mpz_mul_2exp(z, z, bits);
  return z;
}
// v * 2^shift, handy for real values with few bits: 2.75 is 11 / 4, so its magnitude is Ui(11,
// 254).
Z Ui(unsigned long v, Int shift = 0) {
  Z z;
  mpz_set_ui(z, v);
  ShiftZ(z, shift);
  return z;
}

// Random numbers with every length of magnitude, both signs and both modes.
struct Gen {
  std::mt19937_64 rng{20240611};
  Number operator()(Int max_words = 32) {
    Number n;
    // The count runs from 0 to max_words, so zero turns up too, and may carry a minus sign.
    Int words = Int(rng() % (max_words + 1));
    for (Int i = 0; i < words; i++) {
      U64 r = rng();
      // Some words at the extremes, where carries and corrections happen.
      n.d[i] = (r & 7) == 0 ? 0xFFFF : (r & 7) == 1 ? 0 : U16(r >> 8);
    }
    n.sign = rng() & 1;
    n.real = rng() & 2;
    return n;
  }
};

// --- reference rules, written from the definitions with GMP -------------------------------------------------
// The magnitude of a brought to real mode when b is real (toReal: << 256 words, wrapping).
Z Aligned(const Number& a, const Number& b) {
  // The shift is by 256 bits, so integer bits from 2^256 up are lost: 2^256 + 3 becomes 3 * 2^256.
  Z z(a);
  if (!a.real && b.real) {
    ShiftZ(z, 256);
    Mod512(z);
  }
  return z;
}

void RefAddSub(const Number& a, const Number& b, Bool subtract, Z& mag, Bool& sign, Bool& real) {
  Z A = Aligned(a, b);
  real = a.real || b.real;
  // Bfull keeps the bits that Bmod loses, because the larger operand is chosen before wrapping.
  // For the real 1.0 minus the integer 2^256, Bfull is 2^512 and Bmod is 0, so the sign flips and
  // the magnitude becomes 2^512 - 2^256.
  Z Bfull(b);
  if (real && !b.real) ShiftZ(Bfull, 256);
  Z Bmod = Bfull;
  Mod512(Bmod);
  // True when the magnitudes add up: equal signs in an addition or different signs in a
  // subtraction.
  Bool same = (a.sign == b.sign) != subtract;
  sign = a.sign;
  if (same) {
    mpz_add(mag, A, Bmod);
  } else if (mpz_cmp(A, Bfull) >= 0) {
    mpz_sub(mag, A, Bmod);
  } else {
    mpz_sub(mag, Bmod, A);
    // The difference can be negative after wrapping. The floor remainder brings it into 0 to 2^512
    // - 1, where a truncating one would keep the minus.
    mpz_fdiv_r_2exp(mag, mag, 512);
    sign = !sign;
  }
}

Z RefMul(const Number& a, const Number& b) {
  Z r, B(b), row;
  if (a.real && b.real) {
    for (Int i = 0; i < 32; i++) {
      // Row i weighs 2^(16 * i), and dropping 256 fraction bits turns that into 16 * (i - 16).
      // Fractions lost by separate rows never add up to a unit, so the sum can be below the
      // truncated full product.
      mpz_mul_ui(row, B, a.d[i]);
      ShiftZ(row, 16 * (i - 16)); // each row truncated on its own
      mpz_add(r, r, row);
    }
  } else {
    Z A(a);
    mpz_mul(r, A, B);
  }
  Mod512(r);
  return r;
}

// Rounds the bit length up to words, so 17 bits take 2. Zero is tested first because
// mpz_sizeinbase reports 1 for it.
Int UsedWords(const Z& z) { return mpz_sgn(z.v) ? Int((mpz_sizeinbase(z, 2) + 15) / 16) : 0; }

// Quotient and remainder magnitudes; modes and signs follow the operands.
void RefDiv(const Number& a, const Number& b, Z& q, Z& r) {
  Z A = Aligned(a, b), B(b);
  mpz_set_ui(q, 0);
  // Set before the early returns: a zero divisor, or one that would be shifted out, leaves
  // quotient 0 and the aligned dividend as remainder.
  r = A;
  if (!mpz_sgn(B.v)) return;
  // An integer divisor does not change the scale, so the dividend's words are divided as they are.
  if (!b.real) {
    mpz_tdiv_qr(q, r, A, B);
    return;
  }
  Int n = UsedWords(A), m = UsedWords(B);
  Int s = 32 - std::max(n, m - 16);
  // Past this test at least the divisor's top word survives the shift, so GMP is not asked to
  // divide by zero.
  if (s + m - 16 <= 0) return;
  ShiftZ(A, 16 * s);
  // With s below 16 this shifts right and cuts low divisor words: a dividend of 20 words gives s =
  // 12 and drops 4 of them, so the quotient can differ from the exact one.
  ShiftZ(B, 16 * (s - 16));
  mpz_tdiv_qr(q, r, A, B);
  ShiftZ(r, -16 * s);
}

Z RefSqrt(const Number& a) {
  Z M(a), r;
  if (!mpz_sgn(M.v)) return r;
  if (!a.real) {
    mpz_sqrt(r, M);
    return r;
  }
  // For 25.0 top is 16 and s is 14, so M becomes 25 * 2^480 with root 5 * 2^240; the last shift of
  // 16 bits gives 5 * 2^256. An odd s would leave half a word to shift.
  Int top = UsedWords(M) - 1, s = (31 - top) & ~1;
  ShiftZ(M, 16 * s);
  mpz_sqrt(r, M);
  ShiftZ(r, 16 * (8 - s / 2));
  return r;
}

Int RefCompare(const Number& a, const Number& b) {
  if (a.sign != b.sign) return a.sign ? -1 : 1;
  Z A(a), B(b);
  // Unlike Aligned, nothing wraps here, so an integer of 2^256 or more stays larger than a
  // positive real.
  if (a.real && !b.real) ShiftZ(B, 256);
  if (!a.real && b.real) ShiftZ(A, 256);
  Int c = mpz_cmp(A, B);
  c = c < 0 ? -1 : c > 0 ? 1 : 0;
  return a.sign ? -c : c;
}

Number Real(Dbl x) { return Number(x); }
Number Parse(const char* text) {
  Number n;
  n = Str(text);
  return n;
}

// --- the documented edge cases -------------------------------------------------------------------------------
TEST(Number, Construction) {
  EXPECT_TRUE(Is(Number(1.0f), Pow2(256), false, true));
  EXPECT_TRUE(Is(Number(0.0f), Z(), false, true));
  EXPECT_TRUE(Is(Number(0.0), Z(), false, true));
  EXPECT_TRUE(Is(Number(-1), Ui(1), true, false));
  // The magnitude 2^31 does not fit a signed 32-bit integer, so it is expected from an unsigned
  // one.
  EXPECT_TRUE(Is(Number(INT_MIN), Ui(0x80000000u), true, false));
  EXPECT_TRUE(Is(Number(0xFFFFFFFFu), Ui(0xFFFFFFFFu), false, false));
  EXPECT_TRUE(Is(Number(I64(INT64_MIN)), Pow2(63), true, false));
  EXPECT_TRUE(Is(Number(U64(~0ull)), Z("ffffffffffffffff", 16), false, false));
  EXPECT_TRUE(Is(Number(-2.75), Ui(11, 254), true, true));
  EXPECT_TRUE(Is(Number(-2.75f), Ui(11, 254), true, true));
  Number n;
  EXPECT_TRUE(Is(n, Z(), false, false)); // starts as plain zero
  n = 7;
  EXPECT_TRUE(Is(n, Ui(7), false, false));
  n = 0.5;
  EXPECT_TRUE(Is(n, Pow2(255), false, true));
  EXPECT_TRUE(Is(n.zero(), Z(), false, false));
}

TEST(Number, FloatRanges) {
  // Doubles: 2^-256 is the lowest bit; below it nothing is left, and from
  // 2^256 on the leading one falls out (the magnitude wraps).
  EXPECT_TRUE(Is(Number(std::ldexp(1.0, -256)), Ui(1), false, true));
  EXPECT_TRUE(Is(Number(std::ldexp(1.0, -257)), Z(), false, true));
  EXPECT_TRUE(Is(Number(std::ldexp(1.5, 255)), Ui(3, 510), false, true));
  EXPECT_TRUE(Is(Number(std::ldexp(1.0, 256)), Z(), false, true));
  // The scaled value is 2^512 + 2^511, and 2^511 is what remains.
  EXPECT_TRUE(Is(Number(std::ldexp(1.5, 256)), Pow2(511), false, true));
  EXPECT_TRUE(Is(Number(5e-324), Z(), false, true)); // a subnormal double is far below 2^-256
  // Float subnormals are inside the range and keep their value.
  Flt sub = std::ldexp(1.0f, -149);
  EXPECT_TRUE(Is(Number(sub), Pow2(107), false, true));
  EXPECT_EQ(Number(sub).asFlt(), sub);
  EXPECT_EQ(Number(-std::ldexp(3.0f, -140)).asFlt(), -std::ldexp(3.0f, -140));

  // Round trips of every normal exponent in range, with random mantissas.
  std::mt19937_64 rng(7);
  // At e = -200 the lowest of the 52 mantissa bits weighs 2^-252, still above 2^-256, so the round
  // trip loses nothing.
  for (Int e = -200; e < 256; e++) {
    Dbl x = std::ldexp(1 + Dbl(rng() >> 12) / 4503599627370496.0, e) * ((rng() & 1) ? -1 : 1);
    EXPECT_EQ(Number(x).asDbl(), x) << x;
    Z want;
    mpz_set_d(want, std::ldexp(std::fabs(x), 256));
    EXPECT_TRUE(Is(Number(x), want, x < 0, true));
    if (e >= -149 && e < 128) {
      Flt f = Flt(x);
      // Just below 2^128 the conversion to Flt can round up to infinity, which has no round trip.
      if (std::isfinite(f)) {
        EXPECT_EQ(Number(f).asFlt(), f) << f;
      }
    }
  }
}

TEST(Number, ToFloatTruncates) {
  Gen gen;
  for (Int round = 0; round < 2000; round++) {
    Number n = gen();
    n.real = true;
    Z M(n);
    // The reference: GMP truncates to 53 bits; a further truncation to 24.
    Dbl want = std::ldexp(mpz_get_d(M), -256) * (n.sign ? -1 : 1);
    EXPECT_EQ(n.asDbl(), want);
    if (std::fabs(want) >= std::ldexp(1.0, -126) && std::fabs(want) < std::ldexp(1.0, 128)) {
      Flt f = Flt(want);
      // The cast rounds to nearest. If that moved away from zero, one step back gives the
      // truncated value.
      if (std::fabs(Dbl(f)) > std::fabs(want)) f = std::nextafter(f, 0.0f);
      EXPECT_EQ(n.asFlt(), f);
    }
  }
  // From 2^128 on the exponent stays at its largest.
  Number big = Real(std::ldexp(1.5, 200));
  EXPECT_EQ(big.asFlt(), std::ldexp(1.5f, 127));
  // Integer mode converts the low bits as a signed number.
  EXPECT_EQ(Number(-5).asFlt(), -5.0f);
  // The low 32 bits, read as signed, are -2^31 although the number is positive.
  EXPECT_EQ(Number(0x80000000u).asFlt(), -2147483648.0f);
  EXPECT_EQ(Number(-3).asDbl(), -3.0);
  EXPECT_EQ(Number(U64(0x8000000000000001ull)).asDbl(), -9223372036854775807.0);
}

TEST(Number, IntegerParts) {
  EXPECT_EQ(Real(-2.75).asInt(), -2);
  // The unsigned conversions return the magnitude and ignore the sign.
  EXPECT_EQ(Real(-2.75).asUInt(), 2u);
  EXPECT_EQ(Number(-7).asUInt(), 7u);
  EXPECT_EQ(Number(-7).asI64(), -7);
  Number big = Number(1) << 40;
  big += 5;
  EXPECT_EQ(big.asInt(), 5); // low 32 bits
  EXPECT_EQ(big.asI64(), (1ll << 40) + 5);
  EXPECT_EQ(big.asU64(), (1ull << 40) + 5);
  Number r = big;
  EXPECT_EQ(r.toReal().asI64(), (1ll << 40) + 5);
  EXPECT_TRUE(r.isReal());

  EXPECT_TRUE(Is(Real(1.5).toInt(), Ui(1), false, false));
  EXPECT_TRUE(Is(Real(-1.5).toInt(), Ui(1), true, false));
  // toReal loses integer bits from 2^256 on.
  Number wide = Number(3) << 255;
  EXPECT_TRUE(Is(wide.toReal(), Pow2(511), false, true));
  // Each conversion does nothing in the other mode.
  EXPECT_TRUE(Is(Number(9).toInt(), Ui(9), false, false));
  EXPECT_TRUE(Is(Real(0.5).toReal(), Pow2(255), false, true));
}

TEST(Number, EdgeArithmetic) {
  EXPECT_TRUE(Is(Number(3) * Real(0.5), Ui(3, 255), false, true));
  EXPECT_TRUE(Is(Number(7) / Number(2), Ui(3), false, false));
  EXPECT_TRUE(Is(Number(7) % Number(2), Ui(1), false, false));
  // Quotients truncate towards zero and the remainder takes the dividend's sign: -7 = -3 * 2 - 1.
  EXPECT_TRUE(Is(Number(-7) / 2, Ui(3), true, false));
  EXPECT_TRUE(Is(Number(-7) % 2, Ui(1), true, false));
  EXPECT_TRUE(Is(Number(7) % -2, Ui(1), false, false));
  EXPECT_TRUE(Is(Number(5) / 0, Z(), false, false));
  EXPECT_TRUE(Is(Number(5) % 0, Ui(5), false, false));
  // A real zero divisor still switches the result to real mode, so the remainder below is 5 *
  // 2^256.
  EXPECT_TRUE(Is(Number(5) / 0.0, Z(), false, true));
  EXPECT_TRUE(Is(Number(5) % 0.0, Ui(5, 256), false, true));
  EXPECT_TRUE(Is(Real(0.5) / 0.0, Z(), false, true));
  EXPECT_TRUE(Is(Real(-0.5) % Number(0.0), Pow2(255), true, true));
  // An operand that is the number itself.
  Number self = Real(1.5);
  // Each line works on the result of the one before: 3, then 9, then 1, then 0.
  EXPECT_TRUE(Is(self += self, Ui(3, 256), false, true));
  EXPECT_TRUE(Is(self *= self, Ui(9, 256), false, true));
  EXPECT_TRUE(Is(self /= self, Ui(1, 256), false, true));
  EXPECT_TRUE(Is(self -= self, Z(), false, true));
  // Real division is fixed-point division: what remains is below 2^-256, at
  // the dividend's scale.
  Z third = Pow2(256);
  mpz_tdiv_q_ui(third, third, 3);
  EXPECT_TRUE(Is(Real(1.0) / 3, third, false, true));
  EXPECT_TRUE(Is(Real(1.0) / Real(3.0), third, false, true));
  EXPECT_TRUE(Is(Real(-1.0) / Real(3.0), third, true, true));
  // The remainder is in units of 2^-256: 2^256 leaves 1 when divided by 3.
  EXPECT_TRUE(Is(Real(1.0) % 3, Ui(1), false, true));
  EXPECT_TRUE(Is(Real(1.0) % Real(3.0), Ui(1), false, true));
  EXPECT_TRUE(Is(Real(7.5) / Real(2.0), Ui(15, 254), false, true));
  EXPECT_TRUE(Is(Real(7.5) % Real(2.0), Z(), false, true));
  EXPECT_TRUE(Is(Number(1) / Real(4.0), Pow2(254), false, true)); // an integer dividend turns real
  // A quotient below 2^-256 is 0 and leaves the dividend.
  EXPECT_TRUE(Is(Real(std::ldexp(1.0, -250)) / Real(std::ldexp(1.0, 200)), Z(), false, true));
  EXPECT_TRUE(Is(Real(std::ldexp(1.0, -250)) % Real(std::ldexp(1.0, 200)), Pow2(6), false, true));

  Number z = Number(-5) + Number(5);
  // Minus zero sorts below plain zero and is not equal to it, because signs are compared before
  // magnitudes.
  EXPECT_TRUE(Is(z, Z(), true, false));
  EXPECT_TRUE(z < Number(0));
  EXPECT_FALSE(z == Number(0));
  EXPECT_TRUE(z == z);

  Number c(10);
  EXPECT_TRUE(Is(c++, Ui(10), false, false));
  EXPECT_TRUE(Is(++c, Ui(12), false, false));
  EXPECT_TRUE(Is(--c, Ui(11), false, false));
  Number zero(0);
  EXPECT_TRUE(Is(--zero, Ui(1), true, false));
  Number half = 0.5;
  EXPECT_TRUE(Is(--half, Pow2(255), true, true)); // 0.5 - 1
  EXPECT_TRUE(Is(Real(0.25) + 1, Ui(5, 254), false, true));
  EXPECT_TRUE(Is(1 - Real(0.25), Ui(3, 254), false, true));
  EXPECT_TRUE(Is(2.5 * Number(2), Ui(5, 256), false, true));
  // Wrapping at 2^512.
  Number top = Number(1) << 511;
  EXPECT_TRUE(Is(top + top, Z(), false, false));
  EXPECT_TRUE(Is(top * 2, Z(), false, false));
}

TEST(Number, SquareRoots) {
  // sqrt(2) truncated to 240 fraction bits: the lowest fraction word stays 0.
  Number r2 = Real(2.0);
  r2.sqrt();
  Z want;
  mpz_set_ui(want, 2);
  // 2 * 2^480 has the root sqrt(2) * 2^240, and 16 more bits bring it to the real scale.
  mpz_mul_2exp(want, want, 480);
  mpz_sqrt(want, want);
  mpz_mul_2exp(want, want, 16);
  EXPECT_TRUE(Is(r2, want, false, true));
  EXPECT_EQ(r2.d[0], 0);
  EXPECT_NE(r2.d[1], 0);

  EXPECT_TRUE(Is(Number(16).sqrt(), Ui(4), false, false));
  EXPECT_TRUE(Is(Number(15).sqrt(), Ui(3), false, false));
  EXPECT_TRUE(Is(Real(25.0).sqrt(), Ui(5, 256), false, true));
  EXPECT_TRUE(Is(Number(-16).sqrt(), Ui(4), false, false)); // of the magnitude
  EXPECT_TRUE(Is(Number(0).sqrt(), Z(), false, false));
  // Here the root is shifted down instead: magnitude 1 is raised 30 words to 2^480, its root is
  // 2^240, and 7 words less make 2^128.
  EXPECT_TRUE(Is(Real(std::ldexp(1.0, -256)).sqrt(), Pow2(128), false, true)); // 2^-128
  Number big = Number(1) << 510;
  EXPECT_TRUE(Is(big.sqrt(), Pow2(255), false, false));
}

TEST(Number, ShiftsAndRotations) {
  Number one(1);
  EXPECT_TRUE(Is(one << 511, Pow2(511), false, false));
  EXPECT_TRUE(Is((one << 511) << 1, Z(), false, false));
  EXPECT_TRUE(Is(one << 512, Z(), false, false));
  // INT_MIN cannot be negated in an Int, so a shift that flips a negative count has to handle it;
  // the expected result is 0.
  EXPECT_TRUE(Is(one << INT_MIN, Z(), false, false));
  EXPECT_TRUE(Is(one >> -3, Ui(8), false, false));
  EXPECT_TRUE(Is((one << 100) >> 99, Ui(2), false, false));
  EXPECT_TRUE(Is(Number(1).rol(512), Ui(1), false, false));
  EXPECT_TRUE(Is(Number(1).ror(1), Pow2(511), false, false));
  EXPECT_TRUE(Is(Number(1).rol(-1), Pow2(511), false, false));
  EXPECT_TRUE(Is(Number(3).ror(INT_MIN), Ui(3), false, false)); // -2^31 is a multiple of 512
  // 1025 is two full turns and one bit, so 3 becomes 6 while the sign stays out of the rotation.
  EXPECT_TRUE(Is(Number(-3).rol(1025), Ui(6), true, false));
  Number r = Real(1.5);
  EXPECT_TRUE(Is(r <<= 1, Ui(3, 256), false, true)); // doubles in real mode
}

TEST(Number, Comparisons) {
  EXPECT_TRUE(Number(3) < Number(4));
  EXPECT_TRUE(Number(-4) < Number(-3));
  EXPECT_TRUE(Number(3) == Real(3.0));
  EXPECT_TRUE(Real(3.5) > Number(3));
  EXPECT_TRUE(Number(3) < Real(3.5));
  EXPECT_TRUE(Real(3.0) <= 3);
  EXPECT_TRUE(Real(-3.5) < -3);
  EXPECT_TRUE(Number(2) != 3);
  EXPECT_TRUE((Number(1) << 300) > Real(1e70)); // integer words above 2^256 make the integer larger
  EXPECT_EQ(Compare(Number(5), Number(5)), 0);
  // -5 + 5 is minus zero, so plain zero compares greater.
  EXPECT_EQ(Compare(Number(0), Number(-5) + 5), 1);
}

TEST(Number, Parsing) {
  EXPECT_TRUE(Is(Parse("0x1F"), Ui(31), false, false));
  EXPECT_TRUE(Is(Parse("0b101"), Ui(5), false, false));
  EXPECT_TRUE(Is(Parse("-12"), Ui(12), true, false));
  EXPECT_TRUE(Is(Parse("0x1.8"), Ui(3, 255), false, true));
  EXPECT_TRUE(Is(Parse("0b1.01"), Ui(5, 254), false, true));
  // Reading stops at the first character that is not a digit of the base and keeps what came
  // before.
  EXPECT_TRUE(Is(Parse("12z4"), Ui(12), false, false));
  EXPECT_TRUE(Is(Parse(""), Z(), false, false));
  EXPECT_TRUE(Is(Parse("0129"), Ui(129), false, false)); // a leading 0 is a digit
  // A second point is skipped, not treated as the end.
  EXPECT_TRUE(Is(Parse("1.2.5"), Z(Parse("1.25")), false, true));
  EXPECT_TRUE(Is(Parse("0b12"), Ui(1), false, false));
  EXPECT_TRUE(Is(Parse("0x"), Z(), false, false));
  EXPECT_TRUE(Is(Parse(" 5"), Z(), false, false));
  // The sign is taken even when no digit follows, which gives minus zero.
  EXPECT_TRUE(Is(Parse("-"), Z(), true, false));
  EXPECT_TRUE(Is(Parse("5."), Ui(5, 256), false, true));
  // A null text leaves the number zero.
  Number n = 5;
  n = Str();
  EXPECT_TRUE(Is(n, Z(), false, false));

  // Long integers against GMP, wrapping past 2^512.
  for (const char* text : {"340282366920938463463374607431768211457", "1234567890123456789012345678901234567890",
                           "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                           "99999999999999999999999999999999999999999999999999999999999999999999999999999999"}) {
    EXPECT_TRUE(Is(Parse(text), Z(text), false, false)) << text;
  }
  EXPECT_TRUE(Is(Parse("0xfedcba9876543210FEDCBA9876543210"), Z("fedcba9876543210FEDCBA9876543210", 16), false, false));

  // Fractions: a factor divided by the base each digit (truncated each time),
  // times the digit.
  for (const char* text : {"0.1", "3.14159265358979", "0.999", "-0.5", "7.0625"}) {
    SCOPED_TRACE(text);
    std::string s = text;
    Bool neg = s[0] == '-';
    if (neg) s = s.substr(1);
    size_t dot = s.find('.');
    // The whole part is scaled to real by the shift, and f starts as 1.0. For 0.25 the loop adds 2
    // * f with f a tenth, then 5 * f with f a hundredth.
    Z mag(s.substr(0, dot).c_str()), f = Pow2(256), term;
    ShiftZ(mag, 256);
    for (size_t i = dot + 1; i < s.size(); i++) {
      mpz_tdiv_q_ui(f, f, 10);
      mpz_mul_ui(term, f, s[i] - '0');
      mpz_add(mag, mag, term);
    }
    EXPECT_TRUE(Is(Parse(text), mag, neg, true));
  }
  Z tenth = Pow2(256);
  mpz_tdiv_q_ui(tenth, tenth, 10);
  EXPECT_TRUE(Is(Parse("0.1"), tenth, false, true));
}

TEST(Number, Vectors) {
  // Plain literals make real components, while Number arguments, as for a and b below, keep their
  // integer mode.
  Number2 v(3, 4);
  EXPECT_TRUE(v.x.isReal());
  EXPECT_TRUE(Is(v.length(), Ui(5, 256), false, true));
  EXPECT_TRUE(Is(v.length2(), Ui(25, 256), false, true));
  // normalize returns the length from before the scaling; the components are then 3 / 5 and 4 / 5,
  // truncated at 2^-256.
  Number l = v.normalize();
  EXPECT_TRUE(Is(l, Ui(5, 256), false, true));
  Z x = Pow2(256), y = Pow2(256);
  mpz_mul_ui(x, x, 3);
  mpz_tdiv_q_ui(x, x, 5);
  mpz_mul_ui(y, y, 4);
  mpz_tdiv_q_ui(y, y, 5);
  EXPECT_TRUE(Is(v.x, x, false, true));
  EXPECT_TRUE(Is(v.y, y, false, true));

  Number2 a(Number(1), Number(2)), b(Number(3), Number(5));
  EXPECT_TRUE(Is(Dot(a, b), Ui(13), false, false));
  EXPECT_TRUE(Is((a + b).y, Ui(7), false, false));
  EXPECT_TRUE(Is((b - a).x, Ui(2), false, false));
  EXPECT_TRUE(Is((a * b).y, Ui(10), false, false));
  // Integer components divide as integers: 5 / 2 is 2.
  EXPECT_TRUE(Is((b / a).y, Ui(2), false, false));
  EXPECT_TRUE(Is((a * 2).y, Ui(4), false, false));
  EXPECT_TRUE(Is((10 - a).y, Ui(8), false, false));
  EXPECT_TRUE(Is((a * 0.5).x, Pow2(255), false, true));
  EXPECT_TRUE(Is((12 / b).x, Ui(4), false, false));
  EXPECT_TRUE(Is(Number2(2.5).y, Ui(5, 255), false, true));
  EXPECT_TRUE(Is(a.zero().y, Z(), false, false));

  Number3 p(Number2(Number(1), Number(2)), Number(2));
  // The root of 1 + 4 + 4, exact in integer mode.
  EXPECT_TRUE(Is(p.length(), Ui(3), false, false));
  EXPECT_TRUE(Is(p.length2(), Ui(9), false, false));
  EXPECT_TRUE(Is(Dot(p, Number3(Number(1), Number(1), Number(1))), Ui(5), false, false));
  EXPECT_TRUE(Is(p.n2().y, Ui(2), false, false));
  Number3 q(2, 3, 6);
  EXPECT_TRUE(Is(q.normalize(), Ui(7, 256), false, true));
  Z z6 = Ui(6, 256);
  mpz_tdiv_q_ui(z6, z6, 7);
  EXPECT_TRUE(Is(q.z, z6, false, true));
  EXPECT_TRUE(Is((Number3(1.0) + 1).x, Ui(2, 256), false, true));
  EXPECT_TRUE(Is((3 * Number3(1, 2, 3)).z, Ui(9, 256), false, true));
}

// --- every operation against GMP on random operands ----------------------------------------------------------
TEST(Number, RandomAgainstGmp) {
  Gen gen;
  for (Int round = 0; round < 4000; round++) {
    // A quarter of the rounds limit b to 2 words and another quarter to 5, so that short divisors
    // and long quotients come up often.
    Number a = gen(), b = gen(round % 4 == 0 ? 2 : round % 4 == 1 ? 5 : 32);
    SCOPED_TRACE(round);
    Bool real = a.real || b.real;
    {
      Z mag;
      Bool sign, mode;
      RefAddSub(a, b, false, mag, sign, mode);
      ASSERT_TRUE(Is(a + b, mag, sign, mode)) << "+";
      RefAddSub(a, b, true, mag, sign, mode);
      ASSERT_TRUE(Is(a - b, mag, sign, mode)) << "-";
    }
    ASSERT_TRUE(Is(a * b, RefMul(a, b), a.sign != b.sign, real)) << "*";
    {
      Z q, r;
      RefDiv(a, b, q, r);
      Bool mode = b.real ? true : a.real;
      ASSERT_TRUE(Is(a / b, q, a.sign != b.sign, mode)) << "/";
      ASSERT_TRUE(Is(a % b, r, a.sign, mode)) << "%";
    }
    {
      Number s = a;
      ASSERT_TRUE(Is(s.sqrt(), RefSqrt(a), false, a.real)) << "sqrt";
      Number q = a;
      ASSERT_TRUE(Is(q.sqr(), RefMul(a, a), false, a.real)) << "sqr";
    }
    ASSERT_EQ(Compare(a, b), RefCompare(a, b));
    ASSERT_EQ(Compare(a, a), 0);

    // From -550 to 549, which includes counts past 512 in both directions, where a shift must
    // leave zero and a rotation must wrap.
    Int k = Int(gen.rng() % 1100) - 550;
    Z sh(a);
    ShiftZ(sh, k);
    ASSERT_TRUE(Is(a << k, sh, a.sign, a.real)) << "<< " << k;
    Z rot(a), low(a);
    // Brings negative counts into 0 to 511, so -1 becomes 511. rot then holds the bits that stay
    // and low those that leave at the top and return at the bottom; for rk = 0 low is 0.
    Int rk = ((k % 512) + 512) % 512;
    ShiftZ(rot, rk);
    ShiftZ(low, rk - 512);
    Mod512(rot);
    mpz_ior(rot, rot, low);
    Number ra = a;
    ASSERT_TRUE(Is(ra.rol(k), rot, a.sign, a.real)) << "rol " << k;
    // ra was already rotated left, so turning it back by the same count must restore a.
    ASSERT_TRUE(Is(ra.ror(k), Z(a), a.sign, a.real)) << "ror " << k;
  }
}

// Real-mode division with a divisor that fits (no words of it shifted out) is
// the fixed-point quotient truncated.
TEST(Number, RealDivisionIsFixedPointQuotient) {
  Gen gen;
  for (Int round = 0; round < 2000; round++) {
    // With at most 16 words each, s in RefDiv is at least 16, so the divisor never shifts right
    // and the scaled dividend stays below 2^512.
    Number a = gen(16), b = gen(16);
    a.real = b.real = true;
    Z A(a), B(b), q;
    if (!mpz_sgn(B.v)) continue;
    mpz_mul_2exp(A, A, 256);
    mpz_tdiv_q(q, A, B);
    ASSERT_TRUE(Is(a / b, q, a.sign != b.sign, true)) << round;
  }
}
} // namespace
