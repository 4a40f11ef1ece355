// Edge bindings: reversal of every edge type, interpolation and direction,
// the moves and scaling into new edges, the precomputed forms without a
// normal, point cuts through a temporary precomputed edge, the walker's
// default construction that only stops it, and null result addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "bind_machine.h"
#include "math/box.h"
#include "math/edge.h"
#include "math/edge_walker.h"
#include "math/rect.h"
#include "math/vec4.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindEdgeTest {
// Compares the stored bytes, not the values: 0 and -0 differ, while two NaNs with the same bits
// match. Any padding in T would take part too, so this only suits types whose bytes are all set.
template <typename T> Bool SameBytes(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }
} // namespace BindEdgeTest

using namespace BindEdgeTest;

TEST(BindEdgeTest, ReverseExchangesThePointsAndTwiceRestoresTheEdge) {
  struct Row {
    const char* text;
    Int         point; // bytes of one point
  } rows[] = {{"MV.Edge2& MV.Edge2.reverse()", 8},
              {"MV.EdgeD2& MV.EdgeD2.reverse()", 16},
              {"MV.Edge& MV.Edge.reverse()", 12},
              {"MV.EdgeD& MV.EdgeD.reverse()", 24}};
  // Each row runs on a new machine, so no bytes carry over from one edge type to the next.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // The fill covers offsets 16 to 79. The largest edge, two points of 24 bytes, ends at 64, so
    // the guard byte read after it still lies inside the fill for every row.
    m.fill(16, 64, 0xEE);
    // Numbers the edge's bytes from 1 up to at most 48, so no two are alike and none equals the
    // 0xEE guard. A swap that moved only part of a point would show.
    for (Int i = 0; i < 2 * r.point; i++) m.put<Byte>(16 + i, Byte(i + 1));
    // Sized for the largest edge. For the smaller ones the tail holds guard bytes, so the last
    // comparison of the row also covers memory after the edge.
    Byte before[48];
    std::memcpy(before, m.at(16), sizeof(before));
    EXPECT_EQ(m.perform(r.text, {BStackRef(8), BStack(16)}), 32);
    // The returned reference must be the address of the edge on the stack, not that of a copy.
    EXPECT_EQ(m.get<Byte*>(8), m.at(16));
    EXPECT_EQ(std::memcmp(m.at(16), before + r.point, size_t(r.point)), 0);
    EXPECT_EQ(std::memcmp(m.at(16 + r.point), before, size_t(r.point)), 0);
    EXPECT_EQ(m.get<Byte>(16 + 2 * r.point), 0xEE) << "nothing past the edge";
    m.perform(r.text, {BStackRef(8), BStack(16)});
    EXPECT_EQ(std::memcmp(m.at(16), before, sizeof(before)), 0);
  }
}

TEST(BindEdgeTest, InterpolationDirectionAndCentres) {
  BindMachine m;
  m.put(16, Edge2(Vec2(0.1f, 0.7f), Vec2(0.3f, -1.9f)));
  m.put<Flt>(64, 0);
  m.perform("MV.Vec2 MV.Edge2.lerp(Flt)const", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameBytes(m.get<Vec2>(112), Vec2(0.1f, 0.7f))) << "lerp(0) is a exactly";
  // lerp(1) is a + (b - a), which may differ from b in the last bit: it is
  // compared with that sum, not with b.
  m.put<Flt>(64, 1);
  m.perform("MV.Vec2 MV.Edge2.lerp(Flt)const", {BStack(112), BStack(16), BStack(64)});
  // The same points as in the stored edge, so the expected values below come from the engine's own
  // operators and can be compared bit for bit.
  Vec2 a(0.1f, 0.7f), b(0.3f, -1.9f);
  EXPECT_TRUE(SameBytes(m.get<Vec2>(112), a + (b - a) * 1.0f));

  m.perform("MV.Vec2 MV.Edge2.dir()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Vec2>(112), !(b - a)));
  m.perform("MV.Vec2 MV.Edge2.delta()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Vec2>(112), b - a));
  m.perform("MV.Vec2 MV.Edge2.perpN()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Vec2>(112), PerpN(b - a)));
  // Clears the slot first, so that the number read back must come from the call.
  m.fill(8, 8, 0);
  m.perform("Flt MV.Edge2.length()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), Dist(a, b));
  m.perform("Flt MV.Edge2.centerY()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), (0.7f + -1.9f) * 0.5f);

  // A zero edge's direction is what normalize makes of the zero vector.
  m.put(16, Edge(Vec(1, 2, 3), Vec(1, 2, 3)));
  // Nonzero bytes go in first, so a zero result proves that all 12 bytes of the vector were
  // written.
  m.fill(112, 12, 0x55);
  m.perform("MV.Vec MV.Edge.dir()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Vec>(112), Vec(0, 0, 0)));

  m.put(16, EdgeD(VecD(0, 0, 1), VecD(2, 4, 3)));
  m.perform("MV.VecD MV.EdgeD.center()const", {BStack(112), BStack(16)});
  // The means (0+2)/2, (0+4)/2 and (1+3)/2 are exact in binary, which makes a byte comparison fair
  // here.
  EXPECT_TRUE(SameBytes(m.get<VecD>(112), VecD(1, 2, 2)));
  m.perform("Dbl MV.EdgeD.centerZ()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Dbl>(8), 2);
}

TEST(BindEdgeTest, SettingFromPlanarPointsPutsOneHeightOnBoth) {
  BindMachine m;
  m.put(64, Vec2(1, 2));
  m.put(72, Vec2(3, 4));
  m.put<Flt>(80, 7);
  m.perform("MV.Edge& MV.Edge.set(const MV.Vec2&,const MV.Vec2&,Flt)",
            {BStackRef(8), BStack(16), BStack(64), BStack(72), BStack(80)});
  EXPECT_TRUE(SameBytes(m.get<Edge>(16), Edge(Vec(1, 2, 7), Vec(3, 4, 7))));
  // Goes back to the plane: the height 7 is dropped and x and y of both points stay.
  m.perform("MV.Edge2 MV.Edge.edge2()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Edge2>(112), Edge2(1, 2, 3, 4)));
  m.put(64, VecD2(1, 2));
  m.put(80, VecD2(3, 4));
  m.put<Dbl>(96, -1);
  // The target is at 112 here because the double operands fill 64 to 103, with the height directly
  // after the second point.
  m.perform("MV.EdgeD& MV.EdgeD.set(const MV.VecD2&,const MV.VecD2&,Dbl)",
            {BStackRef(8), BStack(112), BStack(64), BStack(80), BStack(96)});
  EXPECT_TRUE(SameBytes(m.get<EdgeD>(112), EdgeD(VecD(1, 2, -1), VecD(3, 4, -1))));
}

TEST(BindEdgeTest, DoubleDivisionByZeroMultipliesByAnInfiniteReciprocal) {
  BindMachine m;
  m.put(16, EdgeD2(VecD2(1, 0), VecD2(-2, 0)));
  // With a divisor of 0 the reciprocal is +infinity, so x becomes 1 * inf = inf and -2 * inf =
  // -inf, and each y becomes 0 * inf.
  m.put<Dbl>(64, 0);
  m.perform("MV.EdgeD2& MV.EdgeD2.operator`=(Dbl)", {BStackRef(8), BStack(16), BStack(64)});
  EdgeD2 e = m.get<EdgeD2>(16);
  EXPECT_EQ(e.p[0].x, std::numeric_limits<Dbl>::infinity());
  EXPECT_EQ(e.p[1].x, -std::numeric_limits<Dbl>::infinity());
  // A value compares unequal to itself only when it is NaN.
  EXPECT_NE(e.p[0].y, e.p[0].y) << "0 times infinity is NaN";
  m.put(16, VecD4(3, 6, 9, 12));
  m.put<Dbl>(64, 3);
  m.perform("MV.VecD4& MV.VecD4.operator`=(Dbl)", {BStackRef(8), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<VecD4>(16).x, 3 * (1 / 3.0));
}

TEST(BindEdgeTest, NewEdgesByAVectorLeaveTheirOperand) {
  BindMachine m;
  m.put(16, Edge2(1, 2, 3, 4));
  m.put(64, Vec2(2, 4));
  m.perform("MV.Edge2 operator*(const MV.Edge2&,const MV.Vec2&)", {BStack(112), BStack(16), BStack(64)});
  // Both points are scaled per axis by (2, 4): (1, 2) gives (2, 8) and (3, 4) gives (6, 16). The
  // division below gives (0.5, 0.5) and (1.5, 1), all exact.
  EXPECT_TRUE(SameBytes(m.get<Edge2>(112), Edge2(2, 8, 6, 16)));
  m.perform("MV.Edge2 operator`(const MV.Edge2&,const MV.Vec2&)", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameBytes(m.get<Edge2>(112), Edge2(0.5f, 0.5f, 1.5f, 1)));
  EXPECT_TRUE(SameBytes(m.get<Edge2>(16), Edge2(1, 2, 3, 4)));
  m.env().result = nullptr;
  // A marker where the earlier calls stored their results. It must survive the three calls below,
  // which are given a null result address.
  m.put(112, Edge2(9, 9, 9, 9));
  // The value returned is the same as with a real result address. In this file it is 20, 32 or 44
  // for one, two or three operands, so it depends on the operand count and not on whether anything
  // was stored.
  EXPECT_EQ(m.perform("MV.Edge2 operator*(const MV.Edge2&,const MV.Vec2&)", {BResult(), BStack(16), BStack(64)}), 44);
  EXPECT_EQ(m.perform("MV.Vec2 MV.Edge2.dir()const", {BResult(), BStack(16)}), 32);
  EXPECT_EQ(m.perform("MV.Edge MV.Edge.Edge(const MV.Vec&)", {BResult(), BStack(64)}), 32);
  EXPECT_TRUE(SameBytes(m.get<Edge2>(112), Edge2(9, 9, 9, 9)));
}

TEST(BindEdgeTest, PrecomputedFormsFromAnEdgeHaveNoNormal) {
  BindMachine m;
  Edge2 e(Vec2(1, 1), Vec2(4, 5));
  m.put(16, e);
  // The whole struct is compared afterwards, so any byte the call left unwritten would show as
  // 0x11. The constructor form below gets another pattern at another place.
  m.fill(64, 48, 0x11);
  m.perform("void MV.Edge2_I.set(const MV.Edge2&)", {BStack(64), BStack(16)});
  Edge2_I expected(e.p[0], e.p[1], nullptr);
  EXPECT_TRUE(SameBytes(m.get<Edge2_I>(64), expected));
  m.fill(128, 48, 0x22);
  m.perform("MV.Edge2_I MV.Edge2_I.Edge2_I(const MV.Edge2&)", {BStack(128), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Edge2_I>(128), expected));

  EdgeD2 d(VecD2(1, 1), VecD2(1, 5));
  m.put(16, d);
  m.perform("void MV.EdgeD2_I.set(const MV.EdgeD2&)", {BStack(64), BStack(16)});
  EdgeD2_I expectedD(d.p[0], d.p[1], nullptr);
  EXPECT_EQ(std::memcmp(m.at(64), &expectedD, sizeof(EdgeD2_I)), 0);

  // With a normal given, the normal is used as given.
  m.put(16, Vec2(0, 0));
  m.put(24, Vec2(2, 0));
  m.put(32, Vec2(0, 3));
  // The last parameter is a pointer, so its slot holds the address of the normal at 32 rather than
  // the vector itself.
  m.put<Byte*>(40, m.at(32));
  m.perform("void MV.Edge2_I.set(const MV.Vec2&,const MV.Vec2&,const MV.Vec2*)", {BStack(64), BStack(16), BStack(24), BStack(40)});
  // The length of 3 is kept: the normal is not scaled to unit length.
  EXPECT_TRUE(SameBytes(m.get<Edge2_I>(64).nrm, Vec2(0, 3)));
}

TEST(BindEdgeTest, PointCutsGoThroughATemporaryPrecomputedEdge) {
  // The points are the middle of the diagonal, its start, a point 0.1 off the line, and one on the
  // line but past the end at (4, 4). An end point counts as a cut.
  struct Row {
    Vec2 point;
    Bool cuts;
  } rows[] = {{Vec2(2, 2), true}, {Vec2(0, 0), true}, {Vec2(2, 2.1f), false}, {Vec2(5, 5), false}};
  for (const Row& r : rows) {
    BindMachine m;
    Edge2 e(Vec2(0, 0), Vec2(4, 4));
    m.put(16, r.point);
    m.put(32, e);
    m.put<Byte*>(56, m.at(64));
    // The same marker as in the local copy below, so the two outputs agree both when the cut
    // writes a point and when it leaves the output alone.
    m.put(64, Vec2(-7, -7));
    m.fill(8, 8, 0);
    m.perform("Bool MV.Cuts(const MV.Vec2&,const MV.Edge2&,MV.Vec2*)", {BStack(8), BStack(16), BStack(32), BStack(56)});
    Vec2          snapped(-7, -7);
    Edge2_I       i(e.p[0], e.p[1], nullptr);
    Bool          expected = CutsPointEdge(r.point, i, &snapped);
    // Ties the engine's direct answer to the hand-written one, so the script call is not merely
    // compared with a result that could be wrong in the same way.
    EXPECT_EQ(expected, r.cuts);
    EXPECT_EQ(m.get<Byte>(8), expected ? 1 : 0);
    EXPECT_TRUE(SameBytes(m.get<Vec2>(64), snapped));
    // A null output pointer is passed on.
    m.put<Byte*>(56, nullptr);
    m.perform("Bool MV.Cuts(const MV.Vec2&,const MV.Edge2&,MV.Vec2*)", {BStack(8), BStack(16), BStack(32), BStack(56)});
    EXPECT_EQ(m.get<Byte>(8), expected ? 1 : 0);
  }
  BindMachine m;
  m.put(16, VecD(1, 1, 1));
  m.put(48, EdgeD(VecD(0, 0, 0), VecD(2, 2, 2)));
  m.put<Byte*>(96, nullptr);
  m.perform("Bool MV.Cuts(const MV.VecD&,const MV.EdgeD&,MV.VecD*)", {BStack(8), BStack(16), BStack(48), BStack(96)});
  EXPECT_EQ(m.get<Byte>(8), 1);
}

TEST(BindEdgeTest, TheWalkersDefaultConstructionOnlyStopsIt) {
  BindMachine m;
  m.fill(16, Int(sizeof(EdgeWalker)), 0x5A);
  // Starts the walker as active, so the construction has a flag to clear. It is the first byte,
  // and the 0x5A bytes behind it reveal any other write.
  m.put<Bool>(16, true);
  EXPECT_EQ(m.perform("MV.EdgeWalker MV.EdgeWalker.EdgeWalker()", {BStack(16)}), 20);
  EXPECT_EQ(m.get<Byte>(16), 0);
  // ASSERT ends the test at the first changed byte instead of reporting each one.
  for (Int i = 1; i < Int(sizeof(EdgeWalker)); i++) ASSERT_EQ(m.get<Byte>(16 + i), 0x5A) << i;
  // step() then changes nothing.
  EXPECT_EQ(m.perform("void MV.EdgeWalker.step()", {BStack(16)}), 20);
  EXPECT_EQ(m.get<Byte>(16), 0);
  for (Int i = 1; i < Int(sizeof(EdgeWalker)); i++) ASSERT_EQ(m.get<Byte>(16 + i), 0x5A) << i;
  // With null storage nothing is written.
  m.env().result = nullptr;
  EXPECT_EQ(m.perform("MV.EdgeWalker MV.EdgeWalker.EdgeWalker()", {BResult()}), 20);

  // The walk from two cells: the engine's walker from the same cells.
  m.put(160, VecI2(0, 0));
  m.put(168, VecI2(3, 1));
  m.perform("MV.EdgeWalker MV.EdgeWalker.EdgeWalker(const MV.VecI2&,const MV.VecI2&)", {BStack(16), BStack(160), BStack(168)});
  EdgeWalker w(VecI2(0, 0), VecI2(3, 1));
  // The engine's walker sets the length of the loop. The assertion inside catches a script walker
  // that stops early, and the check after the loop one that runs on.
  for (Int n = 0; w.active(); n++) {
    ASSERT_TRUE(m.obj<EdgeWalker>(16).active()) << n;
    EXPECT_EQ(m.obj<EdgeWalker>(16).pos(), w.pos()) << n;
    w.step();
    m.perform("void MV.EdgeWalker.step()", {BStack(16)});
  }
  EXPECT_FALSE(m.obj<EdgeWalker>(16).active());
}

TEST(BindEdgeTest, ShapesServedWithTheEdges) {
  BindMachine m;
  m.put(16, VecI2(1, 2));
  m.put(24, VecI2(3, 4));
  m.perform("MV.VecI4 MV.VecI4.VecI4(const MV.VecI2&,const MV.VecI2&)", {BStack(64), BStack(16), BStack(24)});
  EXPECT_EQ(m.get<VecI4>(64), VecI4(1, 2, 3, 4));
  m.put(16, Box(Vec(0, 2, 4), Vec(2, 4, 8)));
  m.perform("MV.Vec MV.Box.center()const", {BStack(64), BStack(16)});
  // Halfway between the corners on each axis: (0+2)/2, (2+4)/2 and (4+8)/2.
  EXPECT_TRUE(SameBytes(m.get<Vec>(64), Vec(1, 3, 6)));
  m.put(16, Rect(0, 2, 4, 8));
  m.perform("MV.Vec2 MV.Rect.size()const", {BStack(64), BStack(16)});
  // The rectangle is given as its minimum (0, 2) and then its maximum (4, 8), so the size is (4-0,
  // 8-2).
  EXPECT_TRUE(SameBytes(m.get<Vec2>(64), Vec2(4, 6)));
}
