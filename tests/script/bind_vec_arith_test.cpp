// Second-series vector arithmetic through the bindings, bit for bit against
// plain C++ computed the stated way over random values with NaN, both zeros,
// infinities and the integer limits: scalar division by one reciprocal, a
// scalar over a vector by true division, negation giving -0, integer
// division toward zero with its fault, arithmetic shifts by the low 5 bits,
// byte vectors modulo 256, averages summed in order times the rounded
// constant, and the xzy and x0z swizzles.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bind_machine.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// --- values ---------------------------------------------------------------------------
template <typename T> std::vector<T> Specials() {
  // The branch is chosen at compile time, so numeric limits such as infinity are used just for the
  // floating types.
  if constexpr (std::is_floating_point_v<T>) {
    using L = std::numeric_limits<T>;
    // These values reach the edges of the arithmetic: a reciprocal of zero or of the smallest
    // denormal is infinite, max() + max() overflows, and a third is inexact in binary.
    return {T(0), -T(0), T(1), T(-2.5), T(3), L::infinity(), -L::infinity(), L::quiet_NaN(), L::denorm_min(),
            L::max(), L::lowest(), T(1) / T(3)};
  } else {
    // 31, 32 and 33 straddle the width of an Int for the shifts, 0 provokes the division fault,
    // and INT_MIN with -1 is the one quotient that does not fit.
    return {0, 1, -1, 7, -7, 2, -2, 31, 32, 33, INT_MAX, INT_MIN, INT_MIN + 1};
  }
}
// About one draw in three comes from Specials, so that edge cases meet each other and ordinary
// values often. The others lie between -1000 and 1000 for floating types and span the whole 32-bit
// range for Int.
template <typename T> T RandomValue(std::mt19937& rng) {
  std::vector<T> s = Specials<T>();
  if (rng() % 3 == 0) return s[rng() % s.size()];
  if constexpr (std::is_floating_point_v<T>) return T(std::uniform_real_distribution<double>(-1000, 1000)(rng));
  else return Int(rng());
}
// Counts components by size, which holds as long as V consists of nothing but components of the
// type of x, without padding.
template <typename V> constexpr Int Comps() { return Int(sizeof(V) / sizeof(V().x)); }
template <typename V> using Comp = std::remove_cvref_t<decltype(V().x)>;
// Fills the components by stepping on from the address of x, so they must lie one after another in
// memory. The same stepping is used by Shown and Each.
template <typename V> V RandomVec(std::mt19937& rng) {
  V v;
  for (Int i = 0; i < Comps<V>(); i++) (&v.x)[i] = RandomValue<Comp<V>>(rng);
  return v;
}
// Comparing bytes lets a NaN match an identical NaN and tells -0 from 0, neither of which
// operator== on floats would do.
template <typename V> Bool SameBits(const V& a, const V& b) { return !std::memcmp(&a, &b, sizeof(V)); }
template <typename V> std::string Shown(const V& v) {
  std::string s;
  for (Int i = 0; i < Comps<V>(); i++) s += std::to_string((&v.x)[i]) + " ";
  return s;
}

// --- the bound operations: result at 200, operands at 16 and 96 ----------------------------
template <typename V, typename A, typename B> V Binary(const std::string& text, const A& a, const B& b) {
  BindMachine m;
  m.put(16, a);
  m.put(96, b);
  m.fill(200, sizeof(V), 0xEE);
  EXPECT_EQ(m.perform(text, {BStack(200), BStack(16), BStack(96)}), 44) << text;
  return m.get<V>(200);
}
// The same for one operand, which may be an argument or the object of a const method such as
// xzy(). The advance is 8 + 12 * 2 = 32.
template <typename V> V Unary(const std::string& text, const V& a) {
  BindMachine m;
  m.put(16, a);
  EXPECT_EQ(m.perform(text, {BStack(200), BStack(16)}), 32) << text;
  return m.get<V>(200);
}

// --- the stated computations ------------------------------------------------------------
template <typename V, typename F> V Each(const V& a, F f) {
  V r;
  for (Int i = 0; i < Comps<V>(); i++) (&r.x)[i] = f((&a.x)[i], i);
  return r;
}
// Goes through UInt because signed overflow is undefined in C++, while unsigned arithmetic wraps
// modulo 2 to the 32nd: INT_MAX + 1 becomes INT_MIN. Any op other than '+' and '-' multiplies.
Int WrapI(Int a, Int b, char op) {
  UInt x = UInt(a), y = UInt(b);
  switch (op) {
    case '+': return Int(x + y);
    case '-': return Int(x - y);
    default: return Int(x * y);
  }
}
// INT_MIN / -1 would be 2147483648, which no Int can hold, and evaluating it is undefined, so that
// pair is answered before the division. The caller must rule out b == 0.
Int DivI(Int a, Int b) { return a == INT_MIN && b == -1 ? INT_MIN : a / b; }

// Compares the bound operators of one floating vector class with the same arithmetic written out
// here. The name goes into the binding texts and the scalar argument is the script's name for the
// component type, so both must match V.
template <typename V> void CheckFloatVector(const std::string& name, const std::string& scalar, Int rounds) {
  using T = Comp<V>;
  // Seeding from the name gives each class its own sequence, which a rerun of the same build
  // repeats.
  std::mt19937 rng(std::hash<std::string>()(name));
  std::string  Vt = "MV." + name, cr = "const " + Vt + "&";
  for (Int round = 0; round < rounds; round++) {
    V a = RandomVec<V>(rng), b = RandomVec<V>(rng);
    T s = RandomValue<T>(rng);
    // Division by a scalar is expected as a product with this one rounded reciprocal, which can
    // differ in the last bit from x / s. For s = 0 it is infinite, so a zero component becomes
    // NaN.
    T r = T(1) / s;
    // Building the array already runs the fourteen bound calls; the loop after it just compares.
    // The expressions keep the operand order of their text, s + x for s+v, because the bits of a
    // NaN made from two NaNs may depend on it. Negation is -x and not 0 - x, which would turn 0
    // into 0 instead of -0.
    struct Form {
      std::string text;
      V           got, expected;
    } forms[] = {
        {Vt + " operator+(" + cr + "," + scalar + ")", Binary<V>(Vt + " operator+(" + cr + "," + scalar + ")", a, s),
         Each(a, [&](T x, Int) { return x + s; })},
        {"v-s", Binary<V>(Vt + " operator-(" + cr + "," + scalar + ")", a, s), Each(a, [&](T x, Int) { return x - s; })},
        {"v*s", Binary<V>(Vt + " operator*(" + cr + "," + scalar + ")", a, s), Each(a, [&](T x, Int) { return x * s; })},
        {"v/s", Binary<V>(Vt + " operator`(" + cr + "," + scalar + ")", a, s), Each(a, [&](T x, Int) { return x * r; })},
        {"s+v", Binary<V>(Vt + " operator+(" + scalar + "," + cr + ")", s, a), Each(a, [&](T x, Int) { return s + x; })},
        {"s-v", Binary<V>(Vt + " operator-(" + scalar + "," + cr + ")", s, a), Each(a, [&](T x, Int) { return s - x; })},
        {"s*v", Binary<V>(Vt + " operator*(" + scalar + "," + cr + ")", s, a), Each(a, [&](T x, Int) { return s * x; })},
        {"s/v", Binary<V>(Vt + " operator`(" + scalar + "," + cr + ")", s, a), Each(a, [&](T x, Int) { return s / x; })},
        {"v+w", Binary<V>(Vt + " operator+(" + cr + "," + cr + ")", a, b),
         Each(a, [&](T x, Int i) { return x + (&b.x)[i]; })},
        {"v-w", Binary<V>(Vt + " operator-(" + cr + "," + cr + ")", a, b),
         Each(a, [&](T x, Int i) { return x - (&b.x)[i]; })},
        {"v*w", Binary<V>(Vt + " operator*(" + cr + "," + cr + ")", a, b),
         Each(a, [&](T x, Int i) { return x * (&b.x)[i]; })},
        {"v/w", Binary<V>(Vt + " operator`(" + cr + "," + cr + ")", a, b),
         Each(a, [&](T x, Int i) { return x / (&b.x)[i]; })},
        {"-v", Unary<V>(Vt + " operator-(" + cr + ")", a), Each(a, [&](T x, Int) { return -x; })},
        {"avg2", Binary<V>(Vt + " MV.Avg(" + cr + "," + cr + ")", a, b),
         Each(a, [&](T x, Int i) { return (x + (&b.x)[i]) * T(0.5); })},
    };
    for (const Form& f : forms)
      EXPECT_TRUE(SameBits(f.got, f.expected)) << name << " " << f.text << ": " << Shown(f.got) << "/ " << Shown(f.expected);
  }
}

// Three and four operands at 16, 64, 112, 160; the result at 200.
template <typename V> void CheckAverages(const std::string& name, Int rounds) {
  using T = Comp<V>;
  std::mt19937 rng(99);
  std::string  Vt = "MV." + name, cr = "const " + Vt + "&";
  // For Flt the third is the double quotient rounded once to single precision; for Dbl it stays
  // the double quotient.
  const T      third = std::is_same_v<T, Flt> ? T(Flt(1.0 / 3.0)) : T(1.0 / 3.0);
  for (Int round = 0; round < rounds; round++) {
    V        v[4] = {RandomVec<V>(rng), RandomVec<V>(rng), RandomVec<V>(rng), RandomVec<V>(rng)};
    // One machine serves both averages. The operands start 48 bytes apart, room enough for a VecD
    // of 24 bytes, and the result is placed at 256, past the end of the fourth.
    BindMachine m;
    for (Int i = 0; i < 4; i++) m.put(16 + 48 * i, v[i]);
    m.perform(Vt + " MV.Avg(" + cr + "," + cr + "," + cr + ")", {BStack(256), BStack(16), BStack(64), BStack(112)});
    // The grouping matters: with max, max and lowest, (max + max) + lowest is infinite, while max
    // + (max + lowest) is max.
    V three = Each(v[0], [&](T x, Int i) { return ((x + (&v[1].x)[i]) + (&v[2].x)[i]) * third; });
    EXPECT_TRUE(SameBits(m.get<V>(256), three)) << name;
    m.perform(Vt + " MV.Avg(" + cr + "," + cr + "," + cr + "," + cr + ")",
              {BStack(256), BStack(16), BStack(64), BStack(112), BStack(160)});
    // Four operands are added strictly from the left as well, not in pairs, and the factor comes
    // after the last addition.
    V four = Each(v[0], [&](T x, Int i) { return (((x + (&v[1].x)[i]) + (&v[2].x)[i]) + (&v[3].x)[i]) * T(0.25); });
    EXPECT_TRUE(SameBits(m.get<V>(256), four)) << name;
  }
}

// Checks the wrapping operators and the shifts in one table and handles division apart from it,
// because a zero divisor makes the call throw instead of giving a vector to compare.
template <typename V> void CheckIntVector(const std::string& name, Int rounds) {
  std::mt19937 rng(std::hash<std::string>()(name));
  std::string  Vt = "MV." + name, cr = "const " + Vt + "&";
  for (Int round = 0; round < rounds; round++) {
    V   a = RandomVec<V>(rng), b = RandomVec<V>(rng);
    // This one scalar is addend, factor, shift count and divisor in turn. As a count it is cut to
    // its low 5 bits: 33 shifts by 1, 32 by nothing and -1 by 31.
    Int s = RandomValue<Int>(rng);
    struct Form {
      const char* what;
      V           got, expected;
    } forms[] = {
        {"v+s", Binary<V>(Vt + " operator+(" + cr + ",Int)", a, s), Each(a, [&](Int x, Int) { return WrapI(x, s, '+'); })},
        {"v-s", Binary<V>(Vt + " operator-(" + cr + ",Int)", a, s), Each(a, [&](Int x, Int) { return WrapI(x, s, '-'); })},
        {"v*s", Binary<V>(Vt + " operator*(" + cr + ",Int)", a, s), Each(a, [&](Int x, Int) { return WrapI(x, s, '*'); })},
        {"v+w", Binary<V>(Vt + " operator+(" + cr + "," + cr + ")", a, b),
         Each(a, [&](Int x, Int i) { return WrapI(x, (&b.x)[i], '+'); })},
        {"v-w", Binary<V>(Vt + " operator-(" + cr + "," + cr + ")", a, b),
         Each(a, [&](Int x, Int i) { return WrapI(x, (&b.x)[i], '-'); })},
        {"v*w", Binary<V>(Vt + " operator*(" + cr + "," + cr + ")", a, b),
         Each(a, [&](Int x, Int i) { return WrapI(x, (&b.x)[i], '*'); })},
        {"v<<n", Binary<V>(Vt + " operator<<(" + cr + ",Int)", a, s),
         Each(a, [&](Int x, Int) { return Int(UInt(x) << (s & 31)); })},
        {"v>>n", Binary<V>(Vt + " operator>>(" + cr + ",Int)", a, s), Each(a, [&](Int x, Int) { return x >> (s & 31); })},
    };
    // The left shift expected here was computed on UInt, so bits pushed past the top are dropped,
    // and the right shift on Int, so the sign is copied in from the left.
    for (const Form& f : forms)
      EXPECT_TRUE(SameBits(f.got, f.expected)) << name << " " << f.what << ": " << Shown(f.got) << "/ " << Shown(f.expected);

    // Division: toward zero; the most negative value by -1 stays itself; a
    // zero divisor anywhere faults before the result is written.
    Bool zero = s == 0;
    // A zero comes up in about one draw in 39, a third of the draws times one special in thirteen,
    // so roughly ten of 400 rounds are expected to take this branch.
    if (zero) {
      BindMachine m;
      m.put(16, a);
      m.put(96, s);
      m.fill(200, sizeof(V), 0xEE);
      EXPECT_THROW(m.perform(Vt + " operator`(" + cr + ",Int)", {BStack(200), BStack(16), BStack(96)}), ScriptFault);
      // The 0xEE still being there shows that the fault came before the store.
      EXPECT_EQ(m.get<Byte>(200), 0xEE);
    } else {
      // Integers are divided directly, without the reciprocal used for the floating classes.
      EXPECT_TRUE(SameBits(Binary<V>(Vt + " operator`(" + cr + ",Int)", a, s), Each(a, [&](Int x, Int) { return DivI(x, s); })))
          << name;
    }
    // One zero component is enough to fault the whole operation: dividing by (5, 0) gives no
    // partial result.
    Bool anyZero = false;
    for (Int i = 0; i < Comps<V>(); i++) anyZero |= (&b.x)[i] == 0;
    if (anyZero) {
      BindMachine m;
      m.put(16, a);
      m.put(96, b);
      EXPECT_THROW(m.perform(Vt + " operator`(" + cr + "," + cr + ")", {BStack(200), BStack(16), BStack(96)}), ScriptFault);
    } else {
      EXPECT_TRUE(SameBits(Binary<V>(Vt + " operator`(" + cr + "," + cr + ")", a, b),
                           Each(a, [&](Int x, Int i) { return DivI(x, (&b.x)[i]); })))
          << name;
    }
  }
}
} // namespace

// Runs 300 rounds for each of the six floating classes. The averages of three and four operands
// are checked for the classes with two and three components.
TEST(BindVecArithTest, FloatVectorsAgreeBitForBitWithTheStatedComputation) {
  CheckFloatVector<Vec2>("Vec2", "Flt", 300);
  CheckFloatVector<Vec>("Vec", "Flt", 300);
  CheckFloatVector<Vec4>("Vec4", "Flt", 300);
  CheckFloatVector<VecD2>("VecD2", "Dbl", 300);
  CheckFloatVector<VecD>("VecD", "Dbl", 300);
  CheckFloatVector<VecD4>("VecD4", "Dbl", 300);
  CheckAverages<Vec2>("Vec2", 200);
  CheckAverages<Vec>("Vec", 200);
  CheckAverages<VecD2>("VecD2", 200);
  CheckAverages<VecD>("VecD", 200);
}

// The rounds are many enough for the rare pairings, such as a zero divisor or INT_MIN with -1, to
// have a fair chance of turning up.
TEST(BindVecArithTest, IntegerVectorsWrapDivideTowardZeroAndFaultOnZero) {
  CheckIntVector<VecI2>("VecI2", 400);
  CheckIntVector<VecI>("VecI", 400);
  CheckIntVector<VecI4>("VecI4", 400);
}

TEST(BindVecArithTest, StatedCases) {
  // Here -7 / 2 drops the fraction of -3.5 and gives -3, while the shift by 1 on the next line
  // rounds down and gives -4.
  EXPECT_TRUE(SameBits(Binary<VecI2>("MV.VecI2 operator`(const MV.VecI2&,Int)", VecI2(-7, 7), 2), VecI2(-3, 3)));
  EXPECT_TRUE(SameBits(Binary<VecI2>("MV.VecI2 operator>>(const MV.VecI2&,Int)", VecI2(-7, 7), 1), VecI2(-4, 3)));
  EXPECT_TRUE(SameBits(Binary<VecI>("MV.VecI operator<<(const MV.VecI&,Int)", VecI(1, 2, 3), 2), VecI(4, 8, 12)));
  // Negating INT_MIN overflows back to itself, while its neighbours change sign as usual.
  EXPECT_TRUE(SameBits(Binary<VecI>("MV.VecI operator`(const MV.VecI&,Int)", VecI(INT_MIN, 6, -6), -1),
                       VecI(INT_MIN, -6, 6)));
  // In these rows 250 + 10 = 260 leaves 4, adding 256 changes nothing, 0 - 1 gives 255, and 10 -
  // (-246) = 256 leaves 0. The amount is a full Int and only the stored component is cut to a
  // byte.
  struct ByteRow {
    const char* text;
    VecB4       v;
    Int         n;
    VecB4       expected;
  } bytes[] = {{"MV.VecB4 operator+(MV.VecB4,Int)", VecB4(250, 5, 0, 255), 10, VecB4(4, 15, 10, 9)},
               {"MV.VecB4 operator+(MV.VecB4,Int)", VecB4(1, 2, 3, 4), 256, VecB4(1, 2, 3, 4)},
               {"MV.VecB4 operator-(MV.VecB4,Int)", VecB4(0, 0, 0, 0), 1, VecB4(255, 255, 255, 255)},
               {"MV.VecB4 operator-(MV.VecB4,Int)", VecB4(10, 20, 30, 40), -246, VecB4(0, 10, 20, 30)}};
  for (const ByteRow& r : bytes) {
    BindMachine m;
    m.put(16, r.v);
    m.put(96, r.n);
    m.fill(200, 8, 0xEE);
    m.perform(r.text, {BStack(200), BStack(16), BStack(96)});
    EXPECT_TRUE(SameBits(m.get<VecB4>(200), r.expected)) << r.text << " " << r.n;
    // The result takes four bytes from 200 on, so the byte at 204 must keep its fill.
    EXPECT_EQ(m.get<Byte>(204), 0xEE);
    EXPECT_TRUE(SameBits(m.get<VecB4>(16), r.v)) << "taken by value";
  }
  // The reciprocal of 0 is infinity, so the components become 0 * infinity, which is NaN, and 2 *
  // infinity.
  Vec2 q = Binary<Vec2>("MV.Vec2 operator`(const MV.Vec2&,Flt)", Vec2(0, 2), 0.f);
  EXPECT_TRUE(std::isnan(q.x));
  EXPECT_EQ(q.y, std::numeric_limits<Flt>::infinity());
  EXPECT_TRUE(SameBits(Binary<Vec>("MV.Vec operator-(Flt,const MV.Vec&)", 2.f, Vec(1, 2, 3)), Vec(1, 0, -1)));
  EXPECT_TRUE(SameBits(Binary<Vec2>("MV.Vec2 operator`(Flt,const MV.Vec2&)", 6.f, Vec2(2, 3)), Vec2(3, 2)));
  // Zeros turn into -0, which the byte comparison tells apart from 0.
  EXPECT_TRUE(SameBits(Unary<Vec>("MV.Vec operator-(const MV.Vec&)", Vec(0, 1, 0)), Vec(-0.f, -1, -0.f)));
  EXPECT_TRUE(SameBits(Unary<Vec>("MV.Vec MV.Vec.xzy()const", Vec(1, 2, 3)), Vec(1, 3, 2)));
  EXPECT_TRUE(SameBits(Unary<Vec>("MV.Vec MV.Vec.x0z()const", Vec(1, 2, 3)), Vec(1, 0, 3)));
  EXPECT_TRUE(SameBits(Unary<VecI>("MV.VecI MV.VecI.xzy()const", VecI(1, 2, 3)), VecI(1, 3, 2)));
  EXPECT_TRUE(SameBits(Unary<VecI>("MV.VecI MV.VecI.x0z()const", VecI(1, 2, 3)), VecI(1, 0, 3)));
  EXPECT_TRUE(SameBits(Binary<Vec2>("MV.Vec2 MV.Avg(const MV.Vec2&,const MV.Vec2&)", Vec2(0, 0), Vec2(2, 4)), Vec2(1, 2)));

  // No result storage: nothing happens, a zero divisor included.
  BindMachine m;
  // This is the division that faults with a result address present. Here it must return the normal
  // advance of 44 without throwing, so the null address has to be tested before the divisor.
  m.put(16, VecI(1, 2, 3));
  m.put(96, 0);
  m.env().result = nullptr;
  EXPECT_EQ(m.perform("MV.VecI operator`(const MV.VecI&,Int)", {BResult(), BStack(16), BStack(96)}), 44);
}
