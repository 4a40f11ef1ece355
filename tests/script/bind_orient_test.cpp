// Orientation bindings: the cross axis, the multiplications by a matrix as
// transforms without the normalized promise, moves of an OrientP's position
// alone, its constructor from three vectors, and the one wrapper that
// scales AxisRoll, Edge2, Rect and Vec4.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "bind_machine.h"
#include "math/cone.h"
#include "math/edge.h"
#include "math/orient.h"
#include "math/rect.h"
#include "math/tri.h"
#include "math/vec4.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// The comparison is of raw bytes, so 0 and -0 count as different although == takes them as equal.
// T must have no padding, whose bytes would be compared too.
template <typename T> Bool OrientBindSameBits(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }

// Not unit, not perpendicular: fixing and normalising change it.
Orient OrientBindSkewed() { return Orient(Vec(0.3f, 1.2f, -2.0f), Vec(0.5f, 0.25f, 1.5f)); }

// A matrix whose axes are scaled: a transform that promises normalised axes
// gives another orientation than one that does not.
Matrix OrientBindMatrix() {
  // The scales 2, 0.5 and 3 differ from axis to axis, and the position is not zero, so a product
  // with the whole Matrix can be told from one with its orn() alone.
  Matrix m;
  m.setRotateXY(0.7f, -0.2f).scaleOrn(Vec(2, 0.5f, 3));
  m.pos.set(1, -2, 0.5f);
  return m;
}
} // namespace

TEST(BindOrientTest, CrossIsPerpCrossDir) {
  BindMachine m;
  m.make<Orient>(16).identity();
  // A Vec takes 12 bytes, 64 to 75. The fill runs on to 79, so 0xEE still standing at 76 shows
  // that the wrapper stores three floats and no fourth.
  m.fill(64, 16, 0xEE);
  // The values expected of perform in this file are 8 plus 12 per operand: 32 for two operands, 44
  // for three, 56 for four.
  EXPECT_EQ(m.perform("MV.Vec MV.Orient.cross()const", {BStack(64), BStack(16)}), 32);
  EXPECT_EQ(m.obj<Vec>(64), Vec(1, 0, 0)) << "(0, 1, 0) x (0, 0, 1); the other order gives -1";
  EXPECT_EQ(m.get<Byte>(76), 0xEE);
  // The product of these two vectors is not of unit length, so a wrapper that normalised its
  // result would fail here, which the identity above could not show.
  const Orient o = OrientBindSkewed();
  m.make<Orient>(16, o);
  m.perform("MV.Vec MV.Orient.cross()const", {BStack(64), BStack(16)});
  EXPECT_EQ(m.obj<Vec>(64), Cross(o.perp, o.dir));
  // Without result storage nothing is read.
  m.env().result = nullptr;
  // Slot 48 holds a null address, so a wrapper that reached for its operands before testing the
  // result address would read through null. The return values stay the same as with a result.
  m.put<Ptr>(48, nullptr);
  EXPECT_EQ(m.perform("MV.Vec MV.Orient.cross()const", {BResult(), BStackRef(48)}), 32);
  EXPECT_EQ(m.perform("MV.OrientP MV.OrientP.OrientP(const MV.Vec&,const MV.Vec&,const MV.Vec&)",
                      {BResult(), BStackRef(48), BStackRef(48), BStackRef(48)}),
            56);
  EXPECT_EQ(m.perform("MV.Orient operator*(const MV.Orient&,const MV.Matrix3&)", {BResult(), BStackRef(48), BStackRef(48)}), 44);
}

TEST(BindOrientTest, MultiplyingByAMatrixIsTheTransformWithoutTheNormalizedPromise) {
  const Matrix  mat = OrientBindMatrix();
  const Orient  o = OrientBindSkewed();
  const OrientP op(Vec(4, 5, 6), o.dir, o.perp);
  Orient        oFalse = o, oTrue = o;
  oFalse.transform(mat.orn(), false);
  oTrue.transform(mat.orn(), true);
  // An ASSERT, since the comparisons below could not tell the two flags apart if both gave the
  // same bits.
  ASSERT_FALSE(OrientBindSameBits(oFalse, oTrue)) << "the flag must make a difference here";
  OrientP pm3 = op, pm = op;
  pm3.transform(mat.orn(), false);
  pm.transform(mat, false);
  struct Row {
    const char* text;
    Bool        placed;   // an OrientP
    Bool        byMatrix; // a Matrix operand, else a Matrix3
  } rows[] = {
      {"MV.Orient& MV.Orient.operator*=(const MV.Matrix3&)", false, false},
      {"MV.OrientP& MV.OrientP.operator*=(const MV.Matrix3&)", true, false},
      {"MV.OrientP& MV.OrientP.operator*=(const MV.Matrix&)", true, true},
  };
  // The operators change their object in place, so each row starts from a new machine with the
  // original value.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    if (r.placed) m.make<OrientP>(16, op);
    else m.make<Orient>(16, o);
    if (r.byMatrix) m.make<Matrix>(64, mat);
    else m.make<Matrix3>(64, mat.orn());
    EXPECT_EQ(m.perform(r.text, {BStackRef(120), BStack(16), BStack(64)}), 44);
    if (!r.placed) { EXPECT_TRUE(OrientBindSameBits(m.obj<Orient>(16), oFalse)); }
    else EXPECT_TRUE(OrientBindSameBits(m.obj<OrientP>(16), r.byMatrix ? pm : pm3));
    // The reference result is the address of the object itself, stored in slot 120, so a chained
    // call goes on with the same object and not with a copy.
    EXPECT_EQ(m.get<Ptr>(120), m.at(16));
  }
  // The free operators likewise, into a new object.
  BindMachine m;
  m.make<Orient>(16, o);
  m.make<Matrix3>(64, mat.orn());
  // The result at 128 lies clear of the operand at 16, so the two checks below can tell a new
  // object from a change in place.
  m.perform("MV.Orient operator*(const MV.Orient&,const MV.Matrix3&)", {BStack(128), BStack(16), BStack(64)});
  EXPECT_TRUE(OrientBindSameBits(m.obj<Orient>(128), oFalse));
  EXPECT_TRUE(OrientBindSameBits(m.obj<Orient>(16), o)) << "the operand stays";
  // AxisRoll's multiplication by a Matrix3 is its transform.
  AxisRoll ar{Vec(0.1f, -0.4f, 0.2f), 0.3f}, expected = ar;
  expected.transform(mat.orn());
  m.make<AxisRoll>(160, ar);
  m.perform("MV.AxisRoll& MV.AxisRoll.operator*=(const MV.Matrix3&)", {BStackRef(120), BStack(160), BStack(64)});
  EXPECT_TRUE(OrientBindSameBits(m.obj<AxisRoll>(160), expected));
}

TEST(BindOrientTest, MovingAnOrientPMovesItsPositionOnly) {
  const Orient  o = OrientBindSkewed();
  const OrientP op(Vec(4, 5, 6), o.dir, o.perp);
  // One expression serves both directions: from (4, 5, 6) a sign of 1 gives (4.5, 4, 8) and a sign
  // of -1 gives (3.5, 6, 4).
  for (Int sign : {1, -1}) {
    const char* text = sign > 0 ? "MV.OrientP& MV.OrientP.operator+=(const MV.Vec&)" : "MV.OrientP& MV.OrientP.operator-=(const MV.Vec&)";
    BindMachine m;
    m.make<OrientP>(16, op);
    m.make<Vec>(64, 0.5f, -1.0f, 2.0f);
    EXPECT_EQ(m.perform(text, {BStackRef(120), BStack(16), BStack(64)}), 44);
    const OrientP& moved = m.obj<OrientP>(16);
    EXPECT_EQ(moved.pos, Vec(4 + 0.5f * sign, 5 - 1.0f * sign, 6 + 2.0f * sign)) << text;
    // The cast to the Orient base leaves pos out of the byte comparison.
    EXPECT_TRUE(OrientBindSameBits(static_cast<const Orient&>(moved), o)) << text << ": dir and perp bit for bit";
    EXPECT_EQ(m.get<Ptr>(120), m.at(16));
  }
  // The constructor from three vectors takes them as pos, dir and perp.
  BindMachine m;
  m.make<Vec>(16, 1.0f, 2.0f, 3.0f);
  m.make<Vec>(32, 0.0f, 0.0f, 1.0f);
  m.make<Vec>(48, 0.0f, 1.0f, 0.0f);
  // The 36 bytes are the three vectors of an OrientP. Filled beforehand, a component that the
  // constructor did not write would show.
  m.fill(64, 36, 0xAB);
  EXPECT_EQ(m.perform("MV.OrientP MV.OrientP.OrientP(const MV.Vec&,const MV.Vec&,const MV.Vec&)",
                      {BStack(64), BStack(16), BStack(32), BStack(48)}),
            56);
  const OrientP& built = m.obj<OrientP>(64);
  EXPECT_EQ(built.pos, Vec(1, 2, 3));
  EXPECT_EQ(built.dir, Vec(0, 0, 1));
  EXPECT_EQ(built.perp, Vec(0, 1, 0));
}

TEST(BindOrientTest, OneWrapperScalesTheFourFloatTypes) {
  const char* texts[] = {"MV.AxisRoll& MV.AxisRoll.operator*=(Flt)", "MV.Edge2& MV.Edge2.operator*=(Flt)",
                         "MV.Rect& MV.Rect.operator*=(Flt)", "MV.Vec4& MV.Vec4.operator*=(Flt)"};
  // The handler bound to the first text is the reference; the loop expects the other texts to be
  // bound to the very same function.
  InstructionHandler shared = Bound(texts[0]);
  const Flt          start[4] = {1.5f, -2.0f, 0.25f, -0.0f};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Bound(text), shared);
    BindMachine m;
    // The object is written as four plain floats whatever its type, which is how one function can
    // serve all four types.
    std::memcpy(m.at(16), start, sizeof start);
    m.fill(32, 8, 0xEE);
    m.put<Flt>(48, -3);
    EXPECT_EQ(m.perform(text, {BStackRef(56), BStack(16), BStack(48)}), 44);
    // Comparing the bits covers the sign of zero as well: the results are -4.5, 6, -0.75 and +0,
    // the last from -0 times -3.
    for (Int i = 0; i < 4; i++) EXPECT_EQ(m.get<UInt>(16 + 4 * i), std::bit_cast<UInt>(start[i] * -3.0f)) << i;
    EXPECT_EQ(m.get<Byte>(32), 0xEE);
    EXPECT_EQ(m.get<Ptr>(56), m.at(16));
  }
  // Each type's own operation gives the same components.
  Edge2 e(1.5f, -2.0f, 0.25f, -0.0f);
  Rect  r(1.5f, -2.0f, 0.25f, -0.0f);
  Vec4  v(1.5f, -2.0f, 0.25f, -0.0f);
  AxisRoll a{Vec(1.5f, -2.0f, 0.25f), -0.0f};
  e *= -3.0f, r *= -3.0f, v *= -3.0f, a *= -3.0f;
  Flt scaled[4];
  for (Int i = 0; i < 4; i++) scaled[i] = start[i] * -3.0f;
  EXPECT_EQ(std::memcmp(&e, scaled, 16), 0);
  EXPECT_EQ(std::memcmp(&r, scaled, 16), 0);
  EXPECT_EQ(std::memcmp(&v, scaled, 16), 0);
  EXPECT_EQ(std::memcmp(&a, scaled, 16), 0);
  // By 0 an AxisRoll is zero(), up to the signs of the zeros.
  BindMachine m;
  AxisRoll& ar = m.make<AxisRoll>(16, AxisRoll{Vec(-1, 2, 3), -4});
  m.put<Flt>(48, 0);
  m.perform(texts[0], {BStackRef(56), BStack(16), BStack(48)});
  // The sevens make sure that zero() itself writes the values compared below.
  AxisRoll zero{Vec(7, 7, 7), 7};
  zero.zero();
  EXPECT_EQ(ar.axis.x, zero.axis.x);
  // -1 times 0 is -0, which == above takes as equal to 0. That is why the byte comparison has to
  // wait until the script's own zero() has run on ar.
  EXPECT_TRUE(std::signbit(ar.axis.x));
  EXPECT_EQ(ar.axis.y, zero.axis.y);
  EXPECT_EQ(ar.roll, zero.roll);
  m.perform("MV.AxisRoll& MV.AxisRoll.zero()", {BStackRef(56), BStack(16)});
  EXPECT_TRUE(OrientBindSameBits(ar, zero));
}

TEST(BindOrientTest, ConeAndTri2ScaleWhatTheirOwnOperationsScale) {
  BindMachine m;
  Cone& c = m.make<Cone>(16);
  c.r_low = 1, c.r_high = 2, c.h = 3;
  c.pos.set(1, 1, 1);
  c.up.set(0, 1, 0);
  m.put<Flt>(64, 2);
  // The references c and t point into the machine's memory, so they show the scaled values without
  // being fetched again.
  m.perform("MV.Cone& MV.Cone.operator*=(Flt)", {BStackRef(72), BStack(16), BStack(64)});
  EXPECT_EQ(c.h, 6.0f);
  EXPECT_EQ(c.pos, Vec(2, 2, 2));
  EXPECT_EQ(c.up, Vec(0, 1, 0)) << "a direction, not scaled";
  Tri2& t = m.make<Tri2>(80);
  t.p[0].set(1, 2), t.p[1].set(3, 4), t.p[2].set(5, 6);
  m.perform("MV.Tri2& MV.Tri2.operator*=(Flt)", {BStackRef(72), BStack(80), BStack(64)});
  EXPECT_EQ(t.p[2], Vec2(10, 12));
  EXPECT_EQ(m.get<Ptr>(72), m.at(80));
}
