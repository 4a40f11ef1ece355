// Plane bindings: the two-vector set shared by edges, rectangles, boxes and
// planes, the moves of a plane's point only, the distances stored as Flt,
// the plane sweep as the point's sweep reversed, and null pointers passed on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bind_machine.h"
#include "math/box.h"
#include "math/edge.h"
#include "math/plane.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindPlaneTest {
// Compares object bytes instead of values, so 0.0 and -0.0 count as different and a NaN equals
// only the same bit pattern. It needs types without padding, whose bytes would be arbitrary.
template <typename T> Bool SameBytes(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }
} // namespace BindPlaneTest

using namespace BindPlaneTest;

TEST(BindPlaneTest, TheTwoVectorSetStoresBothVectorsInOrderForEveryType) {
  struct Row {
    const char* text;
    Int         vector; // bytes of one vector
  } rows[] = {
      {"MV.Edge2& MV.Edge2.set(const MV.Vec2&,const MV.Vec2&)", 8},
      {"MV.Plane2& MV.Plane2.set(const MV.Vec2&,const MV.Vec2&)", 8},
      {"MV.Rect& MV.Rect.set(const MV.Vec2&,const MV.Vec2&)", 8},
      {"MV.RectI& MV.RectI.set(const MV.VecI2&,const MV.VecI2&)", 8},
      {"MV.EdgeD2& MV.EdgeD2.set(const MV.VecD2&,const MV.VecD2&)", 16},
      {"MV.PlaneD2& MV.PlaneD2.set(const MV.VecD2&,const MV.VecD2&)", 16},
      {"MV.Box& MV.Box.set(const MV.Vec&,const MV.Vec&)", 12},
      {"MV.BoxI& MV.BoxI.set(const MV.VecI&,const MV.VecI&)", 12},
      {"MV.Edge& MV.Edge.set(const MV.Vec&,const MV.Vec&)", 12},
      {"MV.Plane& MV.Plane.set(const MV.Vec&,const MV.Vec&)", 12},
      {"MV.EdgeD& MV.EdgeD.set(const MV.VecD&,const MV.VecD&)", 24},
      {"MV.PlaneD& MV.PlaneD.set(const MV.VecD&,const MV.VecD&)", 24},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // The guard pattern covers bytes 16 to 79. The largest object here is two 24-byte vectors and
    // ends at byte 63, so at least 16 guard bytes follow the object in every row.
    m.fill(16, 64, 0xEE);
    // The two sources have no byte value in common (1 to 24 against 0x80 to 0x97), so a swapped,
    // shifted or short copy can't compare equal.
    for (Int i = 0; i < r.vector; i++) {
      m.put<Byte>(112 + i, Byte(i + 1));
      m.put<Byte>(160 + i, Byte(0x80 + i));
    }
    // The result is the distance to the next instruction: an 8-byte header plus 12 bytes per
    // operand, so 8 + 12 * 4 = 56.
    EXPECT_EQ(m.perform(r.text, {BStackRef(8), BStack(16), BStack(112), BStack(160)}), 56);
    // A reference result is stored as the address of the object, not as a copy of it.
    EXPECT_EQ(m.get<Byte*>(8), m.at(16));
    EXPECT_EQ(std::memcmp(m.at(16), m.at(112), size_t(r.vector)), 0);
    EXPECT_EQ(std::memcmp(m.at(16 + r.vector), m.at(160), size_t(r.vector)), 0);
    EXPECT_EQ(m.get<Byte>(16 + 2 * r.vector), 0xEE) << "nothing past the object";

    // The object's own second vector as the first argument: the engine's
    // two assignments in order.
    m.perform(r.text, {BStackRef(8), BStack(16), BStack(16 + r.vector), BStack(16)});
    // Before this call the object holds A, B. The first assignment makes it B, B, and the second
    // then reads the first vector, which is already B. A wrapper that copied both arguments
    // beforehand would leave B, A and fail on the second half.
    EXPECT_EQ(std::memcmp(m.at(16), m.at(160), size_t(r.vector)), 0);
    EXPECT_EQ(std::memcmp(m.at(16 + r.vector), m.at(160), size_t(r.vector)), 0);
  }
  // A normal that is not of unit length is stored unchanged.
  BindMachine m;
  m.put(112, Vec(1, 2, 3));
  m.put(160, Vec(0, 5, 0));
  m.perform("MV.Plane& MV.Plane.set(const MV.Vec&,const MV.Vec&)", {BStackRef(8), BStack(16), BStack(112), BStack(160)});
  EXPECT_TRUE(SameBytes(m.get<Plane>(16).normal, Vec(0, 5, 0)));
}

TEST(BindPlaneTest, MovesChangeOnlyThePoint) {
  BindMachine m;
  // The negative zero in the normal is a probe: adding 0.0 to it gives +0.0, which the byte
  // comparison tells apart. The normal therefore has to be copied, not run through a sum with
  // zero.
  m.put(16, Plane(Vec(1, 2, 3), Vec(-0.0f, 0.6f, 0.8f)));
  m.put(64, Vec(10, 20, 30));
  m.perform("MV.Plane operator+(const MV.Plane&,const MV.Vec&)", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameBytes(m.get<Plane>(112).pos, Vec(11, 22, 33)));
  EXPECT_TRUE(SameBytes(m.get<Plane>(112).normal, Vec(-0.0f, 0.6f, 0.8f)));
  // The plane at 16 is still the original, because operator+ wrote its result to 112. That makes
  // the expected point 1 - 10, 2 - 20, 3 - 30.
  m.perform("MV.Plane operator-(const MV.Plane&,const MV.Vec&)", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameBytes(m.get<Plane>(112).pos, Vec(-9, -18, -27)));
  // The compound form changes the plane at 16 itself, so checks placed after this line would see
  // the moved point.
  m.perform("MV.Plane& MV.Plane.operator+=(const MV.Vec&)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_TRUE(SameBytes(m.get<Plane>(16).pos, Vec(11, 22, 33)));
  EXPECT_TRUE(SameBytes(m.get<Plane>(16).normal, Vec(-0.0f, 0.6f, 0.8f)));
  EXPECT_EQ(m.get<Byte*>(200), m.at(16));
  // The same slot is both object and argument, so each component is added to itself: 10 + 10 = 20.
  m.perform("MV.Vec& MV.Vec.operator+=(const MV.Vec&)", {BStackRef(200), BStack(64), BStack(64)});
  EXPECT_TRUE(SameBytes(m.get<Vec>(64), Vec(20, 40, 60)));

  m.put(112, VecD(1, 2, 3));
  m.put(160, VecD(0, 0, 1));
  // A constructor text takes no object operand. The new value goes to the result slot, like any
  // other result by value.
  m.perform("MV.PlaneD MV.PlaneD.PlaneD(const MV.VecD&,const MV.VecD&)", {BStack(16), BStack(112), BStack(160)});
  EXPECT_TRUE(SameBytes(m.get<PlaneD>(16), PlaneD(VecD(1, 2, 3), VecD(0, 0, 1))));
  m.perform("MV.EdgeD MV.EdgeD.EdgeD(const MV.VecD&,const MV.VecD&)", {BStack(16), BStack(112), BStack(160)});
  EXPECT_TRUE(SameBytes(m.get<EdgeD>(16), EdgeD(VecD(1, 2, 3), VecD(0, 0, 1))));
}

TEST(BindPlaneTest, DistancesAndDotProducts) {
  BindMachine m;
  // The double distance from a double plane comes back as the nearest Flt.
  m.put(16, VecD(0, 1e-30, 0));
  m.put(64, PlaneD(VecD(0, 0, 0), VecD(0, 1, 0)));
  // The result fills bytes 8 to 11. Byte 12 keeps the pattern only if the distance is narrowed
  // before it is stored, since a Dbl would cover bytes 8 to 15.
  m.fill(8, 8, 0x33);
  EXPECT_EQ(m.perform("Flt MV.Dist(const MV.VecD&,const MV.PlaneD&)", {BStack(8), BStack(16), BStack(64)}), 44);
  EXPECT_EQ(m.get<Flt>(8), Flt(1e-30));
  EXPECT_EQ(m.get<Byte>(12), 0x33) << "four bytes stored";

  m.put(16, Vec(1, 2, 3));
  m.put(64, Vec(4, -5, 6));
  // Both texts must give 1 * 4 + 2 * -5 + 3 * 6 = 12. With only a normal and no plane point, the
  // distance is the plain dot product.
  for (const char* text : {"Flt MV.Dot(const MV.Vec&,const MV.Vec&)", "Flt MV.DistPointPlane(const MV.Vec&,const MV.Vec&)"}) {
    m.perform(text, {BStack(8), BStack(16), BStack(64)});
    EXPECT_EQ(m.get<Flt>(8), 12) << text;
  }
  m.put(16, VecD2(1, 2));
  m.put(64, VecD2(4, -5));
  // The distance is signed: 1 * 4 + 2 * -5 = -6. This text returns Dbl, so all eight bytes are
  // read.
  m.perform("Dbl MV.DistPointPlane(const MV.VecD2&,const MV.VecD2&)", {BStack(8), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<Dbl>(8), -6);
  m.put(16, Vec2(3, 4));
  // The plane's point counts here: (3, 4) - (1, 1) = (2, 3), and its dot product with (0, 1) is 3.
  m.put(64, Plane2(Vec2(1, 1), Vec2(0, 1)));
  m.perform("Flt MV.Dist(const MV.Vec2&,const MV.Plane2&)", {BStack(8), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<Flt>(8), 3);
}

TEST(BindPlaneTest, APlaneSweepingTowardsAPointIsThePointSweepingBack) {
  // The plane y = 0 facing up, moving by (0, 2) towards the point (0, 1),
  // as the point would move by (0, -2) towards the still plane.
  struct Row {
    const char* text;
    Int         dims;
    Bool        dbl;
  } rows[] = {
      {"Bool MV.SweepPlanePoint(const MV.Plane2&,const MV.Vec2&,const MV.Vec2&,Flt*)", 2, false},
      {"Bool MV.SweepPlanePoint(const MV.PlaneD2&,const MV.VecD2&,const MV.VecD2&,Dbl*)", 2, true},
      {"Bool MV.SweepPlanePoint(const MV.Plane&,const MV.Vec&,const MV.Vec&,Flt*)", 3, false},
      {"Bool MV.SweepPlanePoint(const MV.PlaneD&,const MV.VecD&,const MV.VecD&,Dbl*)", 3, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    Dbl plane[6] = {0, 0, 0, 0, 0, 0}, move[3] = {0, 2, 0}, point[3] = {0, 1, 0};
    // A plane is its point followed by its normal, so the normal's y is element 3 in two
    // dimensions and element 4 in three.
    plane[r.dims + 1] = 1; // the normal's y
    // Writes the values at the row's own width, so one set of Dbl inputs serves all four texts.
    auto put = [&](Int at, const Dbl* v, Int n) {
      for (Int i = 0; i < n; i++)
        if (r.dbl) m.put<Dbl>(at + 8 * i, v[i]);
        else m.put<Flt>(at + 4 * i, Flt(v[i]));
    };
    put(16, plane, 2 * r.dims);
    put(112, move, r.dims);
    put(160, point, r.dims);
    // A pointer operand names the slot that holds the address, so the fraction lands at 240 and
    // slot 208 stays as it is.
    m.put<Byte*>(208, m.at(240)); // the fraction pointer
    m.fill(8, 8, 0);
    m.perform(r.text, {BStack(8), BStack(16), BStack(112), BStack(160), BStack(208)});
    EXPECT_EQ(m.get<Byte>(8), 1);
    // The plane covers the distance of 1 with a move of 2, so it hits at 1 / 2 = 0.5 of the way.
    EXPECT_EQ(r.dbl ? m.get<Dbl>(240) : Dbl(m.get<Flt>(240)), 0.5);

    // Moving away: no hit, the fraction not written.
    move[1] = -2;
    put(112, move, r.dims);
    // Eight bytes are preset, so a stray write of either width would change the value read back.
    m.put<Dbl>(240, 7);
    m.perform(r.text, {BStack(8), BStack(16), BStack(112), BStack(160), BStack(208)});
    EXPECT_EQ(m.get<Byte>(8), 0);
    EXPECT_EQ(m.get<Dbl>(240), 7);

    // A null fraction pointer is passed on as null.
    move[1] = 2;
    put(112, move, r.dims);
    m.put<Byte*>(208, nullptr);
    m.perform(r.text, {BStack(8), BStack(16), BStack(112), BStack(160), BStack(208)});
    // The previous call left 0 in this slot, so the 1 comes from this call.
    EXPECT_EQ(m.get<Byte>(8), 1);
  }
}

TEST(BindPlaneTest, SlidingAndPointSweepsPassTheirPointers) {
  BindMachine m;
  m.put(16, Vec(1, -1, 0));
  m.put(64, Vec(0, 1, 0));
  // The array argument is the address of the normal at 64, with its length in slot 120. A void
  // text has no result operand, so the three operands are the parameters alone and the step is 8 +
  // 12 * 3 = 44.
  m.put<Byte*>(112, m.at(64));
  m.put<Int>(120, 1);
  EXPECT_EQ(m.perform("void MV.SlideMovement(MV.Vec&,const MV.Vec*,Int)", {BStack(16), BStack(112), BStack(120)}), 44);
  Vec expected(1, -1, 0);
  Vec normal(0, 1, 0);
  // The expected vector comes from calling the engine directly, so the test checks how arguments
  // are passed and not the sliding rule itself.
  SlideMovement(expected, &normal, 1);
  EXPECT_TRUE(SameBytes(m.get<Vec>(16), expected));

  m.put(16, Vec(0, 1, 0));
  m.put(40, Vec(0, -2, 0));
  m.put(64, Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
  // Just one of the two output pointers is null. If the wrapper swapped them, the fraction would
  // be written to 160 and the vector output would be lost.
  m.put<Byte*>(112, nullptr);
  m.put<Byte*>(120, m.at(160));
  m.perform("Bool MV.SweepPointPlane(const MV.Vec&,const MV.Vec&,const MV.Plane&,Flt*,MV.Vec*)",
            {BStack(8), BStack(16), BStack(40), BStack(64), BStack(112), BStack(120)});
  Vec hit(9, 9, 9);
  EXPECT_TRUE(SweepPointPlane(Vec(0, 1, 0), Vec(0, -2, 0), Plane(Vec(0, 0, 0), Vec(0, 1, 0)), nullptr, &hit));
  EXPECT_EQ(m.get<Byte>(8), 1);
  EXPECT_TRUE(SameBytes(m.get<Vec>(160), hit));
}
