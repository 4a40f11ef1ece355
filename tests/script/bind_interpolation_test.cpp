// Interpolation and equation bindings: Lerp and its reverse (no limiting,
// an infinity or NaN for an empty range, LerpRS saturating but passing a
// NaN), the vector forms of LerpRS, Polynominal0, and the solvers with the
// most operands, whose roots go where the script's references point (the
// engine functions take references: a null one is the script's fault).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "bind_machine.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// A Flt function of three operands of type T at 16, 24 and 32.
template <typename T, typename R = Flt> R LerpBindThree(const char* text, T a, T b, T c) {
  BindMachine m;
  m.put<T>(16, a);
  m.put<T>(24, b);
  m.put<T>(32, c);
  EXPECT_EQ(m.perform(text, {BStack(48), BStack(16), BStack(24), BStack(32)}), 56) << text;
  return m.get<R>(48);
}
} // namespace

TEST(BindInterpolationTest, LerpAndItsReverse) {
  EXPECT_EQ((LerpBindThree<Int>("Flt MV.Lerp(Int,Int,Flt)", 2, 4, std::bit_cast<Int>(0.5f))), 3.0f);
  EXPECT_EQ(LerpBindThree<Flt>("Flt MV.Lerp(Flt,Flt,Flt)", 2, 4, 1.5f), 5.0f) << "no limiting";
  EXPECT_EQ((LerpBindThree<Dbl, Dbl>("Dbl MV.Lerp(Dbl,Dbl,Dbl)", 2, 4, -1)), 0.0);
  EXPECT_EQ(LerpBindThree<Flt>("Flt MV.LerpR(Flt,Flt,Flt)", 2, 4, 3), 0.5f);
  EXPECT_EQ(LerpBindThree<Int>("Flt MV.LerpR(Int,Int,Int)", 2, 4, 7), 2.5f);
  // An empty range: an infinity, or a NaN when the value is in it too.
  EXPECT_EQ(LerpBindThree<Flt>("Flt MV.LerpR(Flt,Flt,Flt)", 2, 2, 3), std::numeric_limits<Flt>::infinity());
  EXPECT_TRUE(std::isnan(LerpBindThree<Flt>("Flt MV.LerpR(Flt,Flt,Flt)", 2, 2, 2)));
  // LerpRS limits to 0..1 and passes a NaN.
  EXPECT_EQ(LerpBindThree<Flt>("Flt MV.LerpRS(Flt,Flt,Flt)", 0, 10, 15), 1.0f);
  EXPECT_EQ(LerpBindThree<Flt>("Flt MV.LerpRS(Flt,Flt,Flt)", 0, 10, -5), 0.0f);
  EXPECT_EQ(LerpBindThree<Flt>("Flt MV.LerpRS(Flt,Flt,Flt)", 0, 10, 2.5f), 0.25f);
  EXPECT_TRUE(std::isnan(LerpBindThree<Flt>("Flt MV.LerpRS(Flt,Flt,Flt)", 2, 2, 2)));
  EXPECT_TRUE(std::isnan((LerpBindThree<Dbl, Dbl>("Dbl MV.LerpRS(Dbl,Dbl,Dbl)", 1, 1, 1))));
  EXPECT_EQ(LerpBindThree<Int>("Flt MV.LerpRS(Int,Int,Int)", 0, 10, 15), 1.0f);
  // The Int differences wrap instead of overflowing.
  EXPECT_EQ(LerpBindThree<Int>("Flt MV.LerpR(Int,Int,Int)", INT_MIN, INT_MAX, INT_MAX), 1.0f);
}

TEST(BindInterpolationTest, LerpRSOfVectorsLimitsTheEngineLerpR) {
  // The engine's LerpR of vectors takes the axis of the largest difference.
  struct Row {
    Vec4 from, to, value;
    Flt  expect;
  } rows[] = {
      {Vec4(0, 0, 0, 0), Vec4(1, 10, 0, 0), Vec4(0, 15, 0, 0), 1},
      {Vec4(0, 0, 0, 0), Vec4(1, 10, 0, 0), Vec4(9, -5, 0, 0), 0},
      {Vec4(0, 0, 0, 0), Vec4(1, 10, 0, 0), Vec4(0, 4, 0, 0), 0.4f},
  };
  for (const Row& r : rows) {
    BindMachine m;
    m.make<Vec4>(16, r.from);
    m.make<Vec4>(32, r.to);
    m.make<Vec4>(48, r.value);
    m.perform("Flt MV.LerpRS(const MV.Vec2&,const MV.Vec2&,const MV.Vec2&)", {BStack(64), BStack(16), BStack(32), BStack(48)});
    m.perform("Flt MV.LerpRS(const MV.Vec&,const MV.Vec&,const MV.Vec&)", {BStack(68), BStack(16), BStack(32), BStack(48)});
    m.perform("Flt MV.LerpRS(const MV.Vec4&,const MV.Vec4&,const MV.Vec4&)", {BStack(72), BStack(16), BStack(32), BStack(48)});
    m.perform("Flt MV.LerpR(const MV.Vec4&,const MV.Vec4&,const MV.Vec4&)", {BStack(76), BStack(16), BStack(32), BStack(48)});
    for (Int at : {64, 68, 72}) EXPECT_FLOAT_EQ(m.get<Flt>(at), r.expect) << at;
    EXPECT_EQ(m.get<Flt>(76), LerpR(r.from, r.to, r.value));
  }
  // The double forms likewise.
  BindMachine m;
  m.make<VecD4>(16, 0.0, 0.0, 0.0, 0.0);
  m.make<VecD4>(48, 0.0, 0.0, 10.0, 0.0);
  m.make<VecD4>(80, 0.0, 0.0, 15.0, 0.0);
  m.perform("Dbl MV.LerpRS(const MV.VecD&,const MV.VecD&,const MV.VecD&)", {BStack(112), BStack(16), BStack(48), BStack(80)});
  m.perform("Dbl MV.LerpR(const MV.VecD4&,const MV.VecD4&,const MV.VecD4&)", {BStack(120), BStack(16), BStack(48), BStack(80)});
  EXPECT_EQ(m.get<Dbl>(112), 1.0);
  EXPECT_EQ(m.get<Dbl>(120), 1.5);
}

TEST(BindInterpolationTest, Polynominal0IsEveryXOrNone) {
  struct Row {
    Flt x;
    Int roots;
  } rows[] = {{0.0f, -1}, {-0.0f, -1}, {2.0f, 0}, {std::numeric_limits<Flt>::quiet_NaN(), 0}, {1e-40f, 0}};
  for (const Row& r : rows) {
    BindMachine m;
    m.put<Flt>(16, r.x);
    m.put<Dbl>(24, Dbl(r.x));
    m.put<Int>(32, 99);
    m.put<Int>(36, 99);
    EXPECT_EQ(m.perform("Int MV.Polynominal0(Flt)", {BStack(32), BStack(16)}), 32);
    m.perform("Int MV.Polynominal0(Dbl)", {BStack(36), BStack(24)});
    EXPECT_EQ(m.get<Int>(32), r.roots) << r.x;
    EXPECT_EQ(m.get<Int>(36), r.roots) << r.x;
  }
}

TEST(BindInterpolationTest, SolversWriteTheRootsWhereTheScriptPoints) {
  // Polynominal3: the result and seven operands; the roots through
  // references whose pointer slots point into another part of the frame.
  BindMachine m;
  const Flt coef[4] = {1, -6, 11, -6}; // (x - 1)(x - 2)(x - 3)
  for (Int i = 0; i < 4; i++) m.put<Flt>(16 + 4 * i, coef[i]);
  for (Int i = 0; i < 3; i++) m.put<Ptr>(64 + 8 * i, m.at(200 + 8 * i));
  m.fill(200, 24, 0xEE);
  EXPECT_EQ(m.perform("Int MV.Polynominal3(Flt,Flt,Flt,Flt,Flt&,Flt&,Flt&)",
                      {BStack(48), BStack(16), BStack(20), BStack(24), BStack(28), BStackRef(64), BStackRef(72), BStackRef(80)}),
            8 + 12 * 8);
  Flt x0, x1, x2;
  EXPECT_EQ(m.get<Int>(48), Polynominal3(coef[0], coef[1], coef[2], coef[3], x0, x1, x2));
  EXPECT_EQ(m.get<Int>(48), 3);
  EXPECT_EQ(m.get<Flt>(200), x0);
  EXPECT_EQ(m.get<Flt>(208), x1);
  EXPECT_EQ(m.get<Flt>(216), x2);
  EXPECT_NEAR(x0, 3, 1e-4f);
  EXPECT_EQ(m.get<Byte>(204), 0xEE) << "a Flt root is 4 bytes";
  // Solve: the result and eight operands. x (1, 0) + y (0, 1) = (3, 4).
  const Dbl s[6] = {1, 0, 0, 1, 3, 4};
  for (Int i = 0; i < 6; i++) m.put<Dbl>(96 + 8 * i, s[i]);
  m.put<Ptr>(64, m.at(232));
  m.put<Ptr>(72, m.at(240));
  EXPECT_EQ(m.perform("Int MV.Solve(Dbl,Dbl,Dbl,Dbl,Dbl,Dbl,Dbl&,Dbl&)",
                      {BStack(48), BStack(96), BStack(104), BStack(112), BStack(120), BStack(128), BStack(136),
                       BStackRef(64), BStackRef(72)}),
            8 + 12 * 9);
  EXPECT_EQ(m.get<Int>(48), 1);
  EXPECT_EQ(m.get<Dbl>(232), 3.0);
  EXPECT_EQ(m.get<Dbl>(240), 4.0);
  // No solution: nothing is written to the roots.
  m.put<Dbl>(96 + 24, 0); // d = 0: the determinant is 0
  m.put<Dbl>(232, -1);
  m.put<Int>(48, 99);
  m.perform("Int MV.Solve(Dbl,Dbl,Dbl,Dbl,Dbl,Dbl,Dbl&,Dbl&)",
            {BStack(48), BStack(96), BStack(104), BStack(112), BStack(120), BStack(128), BStack(136), BStackRef(64),
             BStackRef(72)});
  EXPECT_EQ(m.get<Int>(48), 0);
  EXPECT_EQ(m.get<Dbl>(232), -1.0);
}

TEST(BindInterpolationTest, AdjustValTimeOfAVectorChangesItInPlace) {
  BindMachine m;
  m.make<Vec>(16, 10.0f, -4.0f, 2.0f);
  m.make<Vec>(32, 0.0f, 0.0f, 2.0f);
  m.put<Flt>(48, 0.5f);
  m.put<Flt>(52, 1.0f);
  EXPECT_EQ(m.perform("void MV.AdjustValTime(MV.Vec&,const MV.Vec&,Flt,Flt)", {BStack(16), BStack(32), BStack(48), BStack(52)}), 56);
  EXPECT_EQ(m.obj<Vec>(16), Vec(5, -2, 2));
}
