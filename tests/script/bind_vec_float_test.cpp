// Float vector bindings (two, three and four components, single and double
// precision): division by a scalar through its reciprocal, the free
// operators that work on a copy, bitwise equality, swizzles, NaNs and zeros
// in all/any/min, conversions, and the circle, plane, rectangle and edge
// texts served by vector wrappers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "bind_machine.h"
#include "math/box.h"
#include "math/circle.h"
#include "math/edge.h"
#include "math/matrix.h"
#include "math/matrix3.h"
#include "math/plane.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
const Flt kVecNaN = std::numeric_limits<Flt>::quiet_NaN();
const Flt kVecInf = std::numeric_limits<Flt>::infinity();

// Needed instead of operator== because expected values here contain NaN and -0, and because the
// same test then serves vectors, rectangles and planes.
template <typename T> Bool VecSameBits(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }

// A quarter turn about z combined with a doubling. It is not symmetric and its inverse differs
// from it, so multiplying, dividing and using the transpose give different results.
Matrix3 VecTurnedMatrix3() {
  Matrix3 m;
  m.x.set(0, 2, 0);
  m.y.set(-2, 0, 0);
  m.z.set(0, 0, 2);
  return m;
}
} // namespace

TEST(BindVecFloatTest, DivisionByAScalarMultipliesByItsReciprocal) {
  BindMachine m;
  m.put(16, Vec2(5, 5));
  m.put<Flt>(32, 3);
  // The compound operator changes the vector at 16 in place and returns a reference, so the slot
  // at 96 ends up holding the address of that vector.
  EXPECT_EQ(m.perform("MV.Vec2& MV.Vec2.operator`=(Flt)", {BStackRef(96), BStack(16), BStack(32)}), 44);
  // 5 * (1 / 3) rounds to 1.6666667461 while 5 / 3 rounds to 1.6666666269, the neighbouring Flt.
  // Comparing the bits shows which way was taken.
  EXPECT_EQ(std::bit_cast<UInt>(m.get<Vec2>(16).x), std::bit_cast<UInt>(1.6666667461f));
  EXPECT_EQ(std::bit_cast<UInt>(m.get<Vec2>(16).y), std::bit_cast<UInt>(1.6666667461f));
  EXPECT_EQ(m.get<Byte*>(96), m.at(16));

  m.put(16, Vec2(5, 5));
  m.put(32, Vec2(3, 3));
  // Dividing by a vector has a separate divisor for each component and uses true division, hence
  // the other neighbour.
  m.perform("MV.Vec2& MV.Vec2.operator`=(const MV.Vec2&)", {BStackRef(96), BStack(16), BStack(32)});
  EXPECT_EQ(std::bit_cast<UInt>(m.get<Vec2>(16).x), std::bit_cast<UInt>(1.6666666269f));

  m.put(16, VecD(5, 5, 5));
  m.put<Dbl>(48, 3);
  m.perform("MV.VecD& MV.VecD.operator`=(Dbl)", {BStackRef(96), BStack(16), BStack(48)});
  EXPECT_EQ(m.get<VecD>(16).z, 5 * (1 / 3.0));
  // Makes sure the example can tell the two methods apart in double precision too.
  EXPECT_NE(m.get<VecD>(16).z, 5 / 3.0);
  m.put(16, VecD(5, 5, 5));
  m.put(48, VecD(3, 3, 3));
  m.perform("MV.VecD& MV.VecD.operator`=(const MV.VecD&)", {BStackRef(96), BStack(16), BStack(48)});
  EXPECT_EQ(m.get<VecD>(16).z, 5 / 3.0);

  // By zero, IEEE: 0 times infinity is NaN, signs carry through.
  m.put(16, Vec2(0, 0));
  m.put<Flt>(32, 0);
  m.perform("MV.Vec2& MV.Vec2.operator`=(Flt)", {BStackRef(96), BStack(16), BStack(32)});
  EXPECT_TRUE(std::isnan(m.get<Vec2>(16).x) && std::isnan(m.get<Vec2>(16).y));
  // The zero divisor is still at 32: 1 * infinity and -1 * infinity keep their signs.
  m.put(16, Vec2(1, -1));
  m.perform("MV.Vec2& MV.Vec2.operator`=(Flt)", {BStackRef(96), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Vec2>(16).x, kVecInf);
  EXPECT_EQ(m.get<Vec2>(16).y, -kVecInf);
}

// Each row runs one free operator, then checks that the argument's bytes are unchanged and, for
// five of the ten rows, that the result equals the expected value.
TEST(BindVecFloatTest, FreeOperatorsWorkOnACopyAndLeaveTheirArgument) {
  struct Row {
    const char* text;
    Int         size; // of the vector
  } rows[] = {
      {"MV.Vec2 operator*(const MV.Vec2&,const MV.Matrix3&)", 8},  {"MV.Vec2 operator`(const MV.Vec2&,const MV.Matrix3&)", 8},
      {"MV.Vec operator*(const MV.Vec&,const MV.Matrix3&)", 12},   {"MV.Vec operator`(const MV.Vec&,const MV.Matrix3&)", 12},
      {"MV.Vec2 operator&(const MV.Vec2&,const MV.Rect&)", 8},     {"MV.Vec operator&(const MV.Vec&,const MV.Box&)", 12},
      {"MV.Vec2 operator!(const MV.Vec2&)", 8},                    {"MV.Vec operator!(const MV.Vec&)", 12},
      {"MV.Vec4 operator!(const MV.Vec4&)", 16},                   {"MV.VecD operator!(const MV.VecD&)", 24},
  };
  // The lengths come out as 5 for the first two components, 13 for three and the square root of
  // 194 for four, since 9 + 16 + 144 + 25 = 194.
  const Vec4 start(3, -4, 12, 5);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // A size of 24 stands for VecD, which needs its own doubles. The Flt vectors are prefixes of
    // start and can be copied as bytes.
    if (r.size == 24) m.put(16, VecD(3, -4, 12));
    else std::memcpy(m.at(16), &start, size_t(r.size));
    std::string text = r.text;
    // The second operand is chosen by the type named in the text and goes to 64, clear of the
    // largest vector, which ends at 40.
    if (text.find("Matrix3") != std::string::npos) m.put(64, VecTurnedMatrix3());
    if (text.find("Rect") != std::string::npos) m.put(64, Rect(0, 0, 1, 1));
    if (text.find("Box") != std::string::npos) m.put(64, Box(Vec(0), Vec(1)));
    // Covers the largest vector. For the shorter ones it also watches the bytes that follow them.
    Byte before[24];
    std::memcpy(before, m.at(16), sizeof(before));
    m.fill(160, 24, 0xCD);
    // In this table an exclamation mark occurs just in the operators with one operand, so it
    // decides how many operands the call gets.
    Bool unary = text.find('!') != std::string::npos;
    if (unary) m.perform(text, {BStack(160), BStack(16)});
    else m.perform(text, {BStack(160), BStack(16), BStack(64)});
    EXPECT_EQ(std::memcmp(before, m.at(16), sizeof(before)), 0) << "the argument stays";
    // What the engine operation gives on a copy.
    if (text == "MV.Vec2 operator*(const MV.Vec2&,const MV.Matrix3&)") {
      EXPECT_TRUE(VecSameBits(m.get<Vec2>(160), Vec2(3, -4).mul(VecTurnedMatrix3())));
    } else if (text == "MV.Vec operator`(const MV.Vec&,const MV.Matrix3&)") {
      EXPECT_TRUE(VecSameBits(m.get<Vec>(160), Vec(3, -4, 12).div(VecTurnedMatrix3(), false)));
    } else if (text == "MV.Vec2 operator&(const MV.Vec2&,const MV.Rect&)") {
      // The point (3, -4) is clamped to the unit rectangle: 3 comes down to 1 and -4 up to 0.
      EXPECT_TRUE(VecSameBits(m.get<Vec2>(160), Vec2(1, 0)));
    } else if (text == "MV.Vec4 operator!(const MV.Vec4&)") {
      // Normalising multiplies by the reciprocal of the length, so the expected value is built the
      // same way to agree in its last bits.
      EXPECT_TRUE(VecSameBits(m.get<Vec4>(160), Vec4(3, -4, 12, 5) * (1 / std::sqrt(194.0f))));
    } else if (text == "MV.VecD operator!(const MV.VecD&)") {
      EXPECT_EQ(m.get<VecD>(160).z, 12 * (1 / 13.0));
    }
  }
}

TEST(BindVecFloatTest, ANullResultAddressCallsNothing) {
  // Every operand null: a wrapper that read an argument would fault.
  for (const char* text : {"MV.Vec2 operator*(const MV.Vec2&,const MV.Matrix&)", "MV.Vec operator!(const MV.Vec&)",
                           "MV.Vec4 MV.Vec4.Vec4(const MV.Vec2&,const MV.Vec2&)", "MV.Vec4 MV.Vec4.Vec4(const MV.VecB4&)",
                           "MV.Vec MV.Vec2.xy0()const", "MV.VecD4 MV.VecD4.VecD4(const MV.VecD2&,const MV.VecD2&)"}) {
    SCOPED_TRACE(text);
    BindMachine m;
    // These texts have at most one comma, so a comma means two parameters. For a const method the
    // single one is the object itself.
    Int         params = 1 + Int(std::string(text).find(',') != std::string::npos);
    Long        advance = params == 1 ? m.perform(text, {BResult(), BResult()})
                                      : m.perform(text, {BResult(), BResult(), BResult()});
    // The advance counts the result as an operand too: 32 with one parameter and 44 with two.
    EXPECT_EQ(advance, 8 + 12 * (1 + params));
  }
}

// Covers the predicates first, then min, max and avg, and last equality. The second half reuses
// one machine, rewriting the operand at 16 before each new case.
TEST(BindVecFloatTest, AllAnyMinAndEqualityTreatNaNsAndZerosAsTheEngineDoes) {
  const Flt nan = kVecNaN;
  // The Vec4 serves as storage for the longest case. The size says how many of its bytes go to the
  // machine, so unused components never reach the wrapper.
  struct Row {
    const char* text;
    Vec4        v;    // the first components as the text's vector
    Int         size; // 8, 12, 16
    Byte        result;
  } rows[] = {
      {"Bool MV.Vec2.all()const", Vec4(nan, 1, 0, 0), 8, 1},
      {"Bool MV.Vec2.all()const", Vec4(-0.0f, 1, 0, 0), 8, 0},
      {"Bool MV.Vec.all()const", Vec4(1, nan, -1, 0), 12, 1},
      {"Bool MV.Vec4.all()const", Vec4(1, 1, 1, -0.0f), 16, 0},
  };
  // A component counts as set when it compares unequal to zero. That holds for NaN, while -0
  // equals 0 and makes all() false.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    std::memcpy(m.at(16), &r.v, size_t(r.size));
    m.fill(64, 8, 0x77);
    m.perform(r.text, {BStack(64), BStack(16)});
    EXPECT_EQ(m.get<Byte>(64), r.result);
    EXPECT_EQ(m.get<Byte>(65), 0x77) << "one byte stored";
  }
  BindMachine m;
  // The same rule for any(): 0 and -0 together give false, and a single NaN in the last place
  // gives true.
  m.put(16, VecD2(0, -0.0));
  m.perform("Bool MV.VecD2.any()const", {BStack(64), BStack(16)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  m.put(16, VecD4(0, 0, 0, nan));
  m.perform("Bool MV.VecD4.any()const", {BStack(64), BStack(16)});
  EXPECT_EQ(m.get<Byte>(64), 1);

  // min() on a failed comparison takes the second component; more nest from the right.
  struct MinRow {
    const char* text;
    Vec4        v;
    Int         size;
    Flt         result;
  } mins[] = {
      {"Flt MV.Vec2.min()const", Vec4(nan, 1, 0, 0), 8, 1},     {"Flt MV.Vec2.min()const", Vec4(1, nan, 0, 0), 8, nan},
      {"Flt MV.Vec.min()const", Vec4(1, nan, 0, 0), 12, 0},     {"Flt MV.Vec.min()const", Vec4(1, 0, nan, 0), 12, nan},
      {"Flt MV.Vec4.min()const", Vec4(3, 2, nan, 1), 16, 1},    {"Flt MV.Vec4.max()const", Vec4(3, nan, 1, 2), 16, 3},
      {"Flt MV.Vec.avg()const", Vec4(1, 1, 1, 0), 12, 1},       {"Flt MV.Vec4.avg()const", Vec4(1, 2, 3, 6), 16, 3},
  };
  for (const MinRow& r : mins) {
    SCOPED_TRACE(r.text);
    std::memcpy(m.at(16), &r.v, size_t(r.size));
    m.perform(r.text, {BStack(64), BStack(16)});
    // NaN is unequal to itself, so the expected NaN has to be tested with isnan.
    if (std::isnan(r.result)) { EXPECT_TRUE(std::isnan(m.get<Flt>(64))); }
    else EXPECT_EQ(m.get<Flt>(64), r.result);
  }

  // Equality is bitwise: -0 differs from 0, an identical NaN is equal.
  m.put(16, Vec2(0, 0));
  // Numerically the two vectors are equal; just the sign bit of x differs.
  m.put(32, Vec2(-0.0f, 0));
  m.perform("Bool MV.Vec2.operator==(const MV.Vec2&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  m.perform("Bool MV.Vec2.operator!=(const MV.Vec2&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 1);
  // Both operands take their NaN from the same constant, so their bits agree, although operator==
  // on the floats would say no.
  m.put(16, Vec(nan, 1, 2));
  m.put(32, Vec(nan, 1, 2));
  m.perform("Bool MV.Vec.operator==(const MV.Vec&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 1);
}

// Works through one machine in sequence, so later cases reuse operands put down by earlier ones;
// moving a case means checking what lies at 16, 32 and 48.
TEST(BindVecFloatTest, SwizzlesConversionsAndSettingFromParts) {
  BindMachine m;
  m.put(16, Vec2(1, 2));
  struct Row {
    const char* text;
    Vec         result;
  } swizzles[] = {{"MV.Vec MV.Vec2.xy0()const", Vec(1, 2, 0)},
                  {"MV.Vec MV.Vec2.x0y()const", Vec(1, 0, 2)},
                  {"MV.Vec MV.Vec2._0yx()const", Vec(0, 2, 1)}};
  for (const Row& r : swizzles) {
    // The fill of 0xFF makes sure that the zero component is really written and not left over.
    m.fill(64, 12, 0xFF);
    m.perform(r.text, {BStack(64), BStack(16)});
    EXPECT_TRUE(VecSameBits(m.get<Vec>(64), r.result)) << r.text;
  }
  m.put(16, Vec(1, 2, 3));
  // The three-component source is (1, 2, 3), so dropping y leaves (1, 3) and dropping x leaves (2,
  // 3).
  m.perform("MV.Vec2 MV.Vec.xz()const", {BStack(64), BStack(16)});
  EXPECT_TRUE(VecSameBits(m.get<Vec2>(64), Vec2(1, 3)));
  m.perform("MV.Vec2 MV.Vec.yz()const", {BStack(64), BStack(16)});
  EXPECT_TRUE(VecSameBits(m.get<Vec2>(64), Vec2(2, 3)));

  // Rounded to the nearest Flt, overflowing to infinity.
  m.put(16, VecD2(0.1, 1e300));
  m.perform("MV.Vec2 MV.Vec2.Vec2(const MV.VecD2&)", {BStack(64), BStack(16)});
  // The Dbl nearest to 0.1 becomes the Flt nearest to 0.1, and 1e300 lies far beyond the largest
  // Flt.
  EXPECT_EQ(m.get<Vec2>(64).x, 0.1f);
  EXPECT_EQ(m.get<Vec2>(64).y, kVecInf);

  // Bytes as their unsigned values, unscaled.
  m.put(16, VecB4(255, 128, 0, 1));
  m.perform("MV.Vec4 MV.Vec4.Vec4(const MV.VecB4&)", {BStack(64), BStack(16)});
  EXPECT_TRUE(VecSameBits(m.get<Vec4>(64), Vec4(255, 128, 0, 1)));

  m.put(16, Vec2(1, 2));
  m.put(32, Vec2(3, 4));
  m.perform("MV.Vec4 MV.Vec4.Vec4(const MV.Vec2&,const MV.Vec2&)", {BStack(64), BStack(16), BStack(32)});
  EXPECT_TRUE(VecSameBits(m.get<Vec4>(64), Vec4(1, 2, 3, 4)));
  // The nines show that set() replaces the four components. Unlike the constructor text, set()
  // takes the object as an operand of its own and returns its address.
  m.put(96, Vec4(9, 9, 9, 9));
  m.perform("MV.Vec4& MV.Vec4.set(const MV.Vec2&,const MV.Vec2&)", {BStackRef(128), BStack(96), BStack(16), BStack(32)});
  EXPECT_TRUE(VecSameBits(m.get<Vec4>(96), Vec4(1, 2, 3, 4)));
  EXPECT_EQ(m.get<Byte*>(128), m.at(96));
  m.put<Flt>(48, 7);
  m.put<Flt>(56, 8);
  // The pair now comes from 32, which still holds (3, 4), followed by the two scalars.
  m.perform("MV.Vec4& MV.Vec4.set(const MV.Vec2&,Flt,Flt)",
            {BStackRef(128), BStack(96), BStack(32), BStack(48), BStack(56)});
  EXPECT_TRUE(VecSameBits(m.get<Vec4>(96), Vec4(3, 4, 7, 8)));

  m.put(16, VecD2(1, 2));
  m.put(32, VecD2(3, 4));
  m.perform("MV.VecD4 MV.VecD4.VecD4(const MV.VecD2&,const MV.VecD2&)", {BStack(64), BStack(16), BStack(32)});
  EXPECT_TRUE(VecSameBits(m.get<VecD4>(64), VecD4(1, 2, 3, 4)));
  m.put(96, VecD4(9, 9, 9, 9));
  // The pairs are passed in reverse order compared with the constructor, so the result (3, 4, 1,
  // 2) shows that the first argument fills x and y. The returned address goes to 160 because a
  // VecD4 at 96 reaches up to 128.
  m.perform("MV.VecD4& MV.VecD4.set(const MV.VecD2&,const MV.VecD2&)",
            {BStackRef(160), BStack(96), BStack(32), BStack(16)});
  EXPECT_TRUE(VecSameBits(m.get<VecD4>(96), VecD4(3, 4, 1, 2)));
  // A VecD2 at 32 ends at 48, so these two doubles follow it without overlapping.
  m.put<Dbl>(48, 7);
  m.put<Dbl>(56, 8);
  m.perform("MV.VecD4& MV.VecD4.set(const MV.VecD2&,Dbl,Dbl)",
            {BStackRef(160), BStack(96), BStack(16), BStack(48), BStack(56)});
  EXPECT_TRUE(VecSameBits(m.get<VecD4>(96), VecD4(1, 2, 7, 8)));

  // The squared length from x on.
  m.put(16, Vec4(1, 2, 3, 4));
  // 1 + 4 + 9 + 16 = 30, so w counts as well.
  m.perform("Flt MV.Vec4.length2()const", {BStack(64), BStack(16)});
  EXPECT_EQ(m.get<Flt>(64), 30.0f);
}

TEST(BindVecFloatTest, CircleRectangleAndEdgeTextsRunOnTheVectorWrappers) {
  BindMachine m;
  // Marks 32 bytes, more than a circle needs, so that a write past its end would show.
  m.fill(16, 32, 0xEE);
  m.put<Flt>(64, 2);
  m.put<Flt>(68, 3);
  m.put<Flt>(72, 4);
  // The two texts lead to one and the same handler, which stores three Flt in order. This works
  // because a circle is laid out as its radius followed by the two coordinates of its centre.
  EXPECT_EQ(Bound("MV.Circle& MV.Circle.set(Flt,Flt,Flt)"), Bound("MV.Vec& MV.Vec.set(Flt,Flt,Flt)"));
  m.perform("MV.Circle& MV.Circle.set(Flt,Flt,Flt)", {BStackRef(96), BStack(16), BStack(64), BStack(68), BStack(72)});
  Circle c = m.get<Circle>(16);
  EXPECT_EQ(c.r, 2);
  EXPECT_TRUE(VecSameBits(c.pos, Vec2(3, 4)));
  // A circle of three Flt starting at 16 ends at 28.
  EXPECT_EQ(m.get<Byte>(28), 0xEE) << "nothing beyond the circle";
  m.put<Flt>(64, 0.5f);
  // As the handler scales three numbers alike, the centre moves as well as the radius shrinking:
  // (3, 4) becomes (1.5, 2).
  m.perform("MV.Circle& MV.Circle.operator*=(Flt)", {BStackRef(96), BStack(16), BStack(64)});
  c = m.get<Circle>(16);
  EXPECT_EQ(c.r, 1);
  EXPECT_TRUE(VecSameBits(c.pos, Vec2(1.5f, 2)));
  m.put<Flt>(64, 7);
  // The radius is the 7 just stored at 64, while 68 and 72 still hold 3 and 4 from the start.
  m.perform("MV.Circle MV.Circle.Circle(Flt,Flt,Flt)", {BStack(32), BStack(64), BStack(68), BStack(72)});
  EXPECT_EQ(m.get<Circle>(32).r, 7);
  EXPECT_EQ(m.get<Circle>(32).pos.y, 4);

  // The doubles need 8 bytes each, so the operands move from steps of 4 to steps of 8 and
  // overwrite the earlier Flt values.
  m.put<Dbl>(64, 2);
  m.put<Dbl>(72, 3);
  m.put<Dbl>(80, 4);
  m.perform("MV.CircleD& MV.CircleD.set(Dbl,Dbl,Dbl)", {BStackRef(96), BStack(16), BStack(64), BStack(72), BStack(80)});
  EXPECT_EQ(m.get<CircleD>(16).r, 2);
  EXPECT_EQ(m.get<CircleD>(16).pos.y, 4);

  // The plane moves without turning.
  m.put(16, Plane(Vec(1, 2, 3), Vec(0, 1, 0)));
  m.put(64, Vec(1, 1, 1));
  m.perform("MV.Plane& MV.Plane.operator-=(const MV.Vec&)", {BStackRef(96), BStack(16), BStack(64)});
  // (1, 2, 3) - (1, 1, 1) = (0, 1, 2).
  EXPECT_TRUE(VecSameBits(m.get<Plane>(16).pos, Vec(0, 1, 2)));
  EXPECT_TRUE(VecSameBits(m.get<Plane>(16).normal, Vec(0, 1, 0)));

  // Four numbers stored in order, the corners not reordered.
  for (Int i = 0; i < 4; i++) m.put<Flt>(64 + 4 * i, Flt(4 - i));
  // The operands are 4, 3, 2, 1, which gives a rectangle whose min is greater than its max. It has
  // to be stored that way.
  m.perform("MV.Rect MV.Rect.Rect(Flt,Flt,Flt,Flt)", {BStack(16), BStack(64), BStack(68), BStack(72), BStack(76)});
  EXPECT_TRUE(VecSameBits(m.get<Rect>(16).min, Vec2(4, 3)));
  EXPECT_TRUE(VecSameBits(m.get<Rect>(16).max, Vec2(2, 1)));
  m.perform("MV.Edge2& MV.Edge2.set(Flt,Flt,Flt,Flt)",
            {BStackRef(96), BStack(32), BStack(64), BStack(68), BStack(72), BStack(76)});
  EXPECT_TRUE(VecSameBits(m.get<Edge2>(32).p[1], Vec2(2, 1)));
  // The operand offsets are given backwards here, so the handler sees 1, 2, 3, 4 and max becomes
  // (3, 4).
  m.perform("MV.Rect& MV.Rect.set(Flt,Flt,Flt,Flt)",
            {BStackRef(96), BStack(48), BStack(76), BStack(72), BStack(68), BStack(64)});
  EXPECT_TRUE(VecSameBits(m.get<Rect>(48).max, Vec2(3, 4)));
}

// Sharing one handler between classes is sound only while their sizes agree, so the test ties the
// two facts together, then checks that the shared comparisons read right to the end of the value.
TEST(BindVecFloatTest, SharedHandlersServeClassesOfOneSizeAndSeeTheLastComponent) {
  // The classes are named apart from the texts because their layouts are looked up by class name.
  // Vec4 and VecD2 can share equality, though one holds four Flt and the other two Dbl, because it
  // compares 16 bytes and not numbers.
  struct Group {
    const char* first;
    const char* other;
    const char* firstClass;
    const char* otherClass;
  } groups[] = {
      {"MV.Vec& MV.Vec.set(Flt,Flt,Flt)", "MV.Circle& MV.Circle.set(Flt,Flt,Flt)", "MV.Vec", "MV.Circle"},
      {"MV.Vec& MV.Vec.operator*=(Flt)", "MV.Circle& MV.Circle.operator*=(Flt)", "MV.Vec", "MV.Circle"},
      {"MV.Vec MV.Vec.Vec(Flt,Flt,Flt)", "MV.Circle MV.Circle.Circle(Flt,Flt,Flt)", "MV.Vec", "MV.Circle"},
      {"MV.VecD& MV.VecD.set(Dbl,Dbl,Dbl)", "MV.CircleD& MV.CircleD.set(Dbl,Dbl,Dbl)", "MV.VecD", "MV.CircleD"},
      {"MV.Vec4& MV.Vec4.set(Flt,Flt,Flt,Flt)", "MV.Rect& MV.Rect.set(Flt,Flt,Flt,Flt)", "MV.Vec4", "MV.Rect"},
      {"MV.Vec4& MV.Vec4.set(Flt,Flt,Flt,Flt)", "MV.Edge2& MV.Edge2.set(Flt,Flt,Flt,Flt)", "MV.Vec4", "MV.Edge2"},
      {"MV.Vec4 MV.Vec4.Vec4(Flt,Flt,Flt,Flt)", "MV.Rect MV.Rect.Rect(Flt,Flt,Flt,Flt)", "MV.Vec4", "MV.Rect"},
      {"Bool MV.Vec4.operator==(const MV.Vec4&)const", "Bool MV.VecD2.operator==(const MV.VecD2&)const", "MV.Vec4",
       "MV.VecD2"},
      {"Bool MV.Vec4.operator!=(const MV.Vec4&)const", "Bool MV.VecD2.operator!=(const MV.VecD2&)const", "MV.Vec4",
       "MV.VecD2"},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.other);
    EXPECT_EQ(Bound(g.first), Bound(g.other));
    const ScriptLayout *a = FindScriptLayout(g.firstClass), *b = FindScriptLayout(g.otherClass);
    // Stops the test on an unknown class before the sizes are read through a null pointer.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size, b->size);
  }
  EXPECT_NE(Bound("MV.Plane& MV.Plane.operator-=(const MV.Vec&)"), Bound("MV.Vec& MV.Vec.operator-=(const MV.Vec&)"))
      << "a plane is twice a vector's size";

  // Two values that differ only in their last 32 bits.
  BindMachine m;
  m.put(16, VecD2(1, 2));
  // Flipping bit 63 turns 2.0 into -2.0. On a little-endian machine that changes the last of the
  // 16 bytes, which a comparison of three Flt would miss.
  m.put(32, VecD2(1, std::bit_cast<Dbl>(std::bit_cast<U64>(2.0) ^ (1ull << 63))));
  m.perform("Bool MV.VecD2.operator==(const MV.VecD2&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  m.perform("Bool MV.VecD2.operator!=(const MV.VecD2&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 1);
  m.put(16, Vec4(1, 2, 3, 4));
  // Adding 1 to the bits of 4.0 gives the next larger Flt, the smallest possible difference in w.
  m.put(32, Vec4(1, 2, 3, std::bit_cast<Flt>(std::bit_cast<UInt>(4.0f) + 1)));
  m.perform("Bool MV.Vec4.operator==(const MV.Vec4&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  m.put(16, VecD4(1, 2, 3, 4));
  // The same smallest step in the last Dbl of a 32-byte vector: a comparison that stopped after 16
  // or 24 bytes would report the two as equal.
  m.put(48, VecD4(1, 2, 3, std::bit_cast<Dbl>(std::bit_cast<U64>(4.0) + 1)));
  m.perform("Bool MV.VecD4.operator==(const MV.VecD4&)const", {BStack(96), BStack(16), BStack(48)});
  EXPECT_EQ(m.get<Byte>(96), 0);
}
