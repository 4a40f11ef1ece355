// Triangle and quad bindings: centres by the nearest third, edges, planes
// and plane distances by the stored normal, the quad's normal without p2,
// the halves of a quad with derived normals, the free operators on copies,
// and null result addresses against primitive results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bind_machine.h"
#include "math/quad.h"
#include "math/tri.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindTriTest {
// Compares the object representation, which is stricter than operator==: 0 and -0 differ, and a
// NaN equals its own copy. Padding bytes would count too, so T must have none that can vary.
template <typename T> Bool SameBytes(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }
} // namespace BindTriTest

using namespace BindTriTest;

TEST(BindTriTest, CentresMultiplyByTheNearestThird) {
  BindMachine m;
  // Three equal corners would give exactly p as their centre, so the rounding of the sum and of
  // the factor is what the comparison sees. Passing &p as the fourth argument stores a normal
  // instead of deriving one from corners that span no area.
  Vec p(0.1f, 0.2f, 0.3f);
  m.put(16, Tri(p, p, p, &p));
  m.perform("MV.Vec MV.Tri.center()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Vec>(112), (p + p + p) * 0.33333334f));
  // The corners sum to (3, 15), and the centre is that sum times the Flt constant. The double case
  // below takes the same corners with 1.0 / 3.
  m.put(16, Tri2(Vec2(1, 2), Vec2(3, 5), Vec2(-1, 8)));
  m.perform("MV.Vec2 MV.Tri2.center()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Vec2>(112), Vec2(3 * 0.33333334f, 15 * 0.33333334f)));
  m.put(16, TriD2(VecD2(1, 2), VecD2(3, 5), VecD2(-1, 8)));
  m.perform("MV.VecD2 MV.TriD2.center()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<VecD2>(112), VecD2(3 * (1.0 / 3), 15 * (1.0 / 3))));
  m.put(16, Quad2(Vec2(0.1f, 0), Vec2(0.2f, 0), Vec2(0.3f, 0), Vec2(0.4f, 0)));
  m.perform("MV.Vec2 MV.Quad2.center()const", {BStack(112), BStack(16)});
  // A quarter is exact, so the rounding comes from the additions and their order from p0 to p3
  // decides the last bit.
  EXPECT_EQ(m.get<Vec2>(112).x, (((0.1f + 0.2f) + 0.3f) + 0.4f) * 0.25f);
}

TEST(BindTriTest, EdgesAndThePlaneOfTheStoredNormal) {
  BindMachine m;
  Vec a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), stale(0, 0, -1);
  Tri t(a, b, c, &stale); // a normal that is not the corners'
  m.put(16, t);
  const char* edges[] = {"MV.Edge MV.Tri.edge0()const", "MV.Edge MV.Tri.edge1()const", "MV.Edge MV.Tri.edge2()const"};
  // The edges run round the triangle, so the third goes from c back to a.
  const Edge  expected[] = {Edge(a, b), Edge(b, c), Edge(c, a)};
  for (Int i = 0; i < 3; i++) {
    m.perform(edges[i], {BStack(112), BStack(16)});
    EXPECT_TRUE(SameBytes(m.get<Edge>(112), expected[i])) << edges[i];
  }
  m.perform("MV.Plane MV.Tri.plane()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Plane>(112), Plane(a, stale)));
  // The offset from a is (0, 0, 2), and its dot product with the stored (0, 0, -1) is -2.
  m.put(200, Vec(0, 0, 2));
  m.fill(8, 8, 0);
  m.perform("Flt MV.DistPointPlane(const MV.Vec&,const MV.Tri&)", {BStack(8), BStack(200), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), -2) << "against the stored normal, not the corners'";
  // setNormal works in place and returns a reference, so the slot at 240 receives the address of
  // the triangle at 16. The distance asked for next must then follow the new normal.
  m.perform("MV.Tri& MV.Tri.setNormal()", {BStackRef(240), BStack(16)});
  EXPECT_EQ(m.get<Byte*>(240), m.at(16));
  EXPECT_TRUE(SameBytes(m.get<Tri>(16).n, GetNormal(a, b, c)));
  m.perform("Flt MV.DistPointPlane(const MV.Vec&,const MV.Tri&)", {BStack(8), BStack(200), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), DistPointPlane(Vec(0, 0, 2), a, GetNormal(a, b, c)));

  VecD da(1, 1, 1), dn(0, 2, 0);
  // The normal has length 2 and is used as it is: (5, 4, 5) - (1, 1, 1) = (4, 3, 4), whose dot
  // product with (0, 2, 0) is 6, where a unit normal would give 3.
  m.put(16, QuadD(da, VecD(2, 1, 1), VecD(2, 1, 2), VecD(1, 1, 2), &dn));
  m.put(304, VecD(5, 4, 5));
  m.perform("Dbl MV.DistPointPlane(const MV.VecD&,const MV.QuadD&)", {BStack(8), BStack(304), BStack(16)});
  EXPECT_EQ(m.get<Dbl>(8), 6);
}

TEST(BindTriTest, TheQuadsNormalIgnoresItsThirdCorner) {
  BindMachine m;
  Vec p0(0, 0, 0), p1(1, 0, 0), p3(0, 1, 0);
  // The third corner lies in the plane of the others, then off it, then somewhere else again. The
  // expected normal stays the same each time.
  for (Vec p2 : {Vec(1, 1, 0), Vec(1, 1, 5), Vec(-3, 7, -2)}) {
    // The quad starts with a zero normal, so a call that stored nothing could not pass.
    Vec zero(0, 0, 0);
    m.put(16, Quad(p0, p1, p2, p3, &zero));
    m.perform("MV.Quad& MV.Quad.setNormal()", {BStackRef(8), BStack(16)});
    EXPECT_TRUE(SameBytes(m.get<Quad>(16).n, GetNormal(p0, p1, p3)));
  }
  VecD d0(0, 0, 0), d1(1, 0, 0), d2(1, 1, 9), d3(0, 1, 0), dz(0, 0, 0);
  m.put(16, QuadD(d0, d1, d2, d3, &dz));
  m.perform("MV.QuadD& MV.QuadD.setNormal()", {BStackRef(8), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<QuadD>(16).n, GetNormal(d0, d1, d3)));
}

TEST(BindTriTest, TheHalvesOfAQuad) {
  BindMachine m;
  // The corner p[2] is raised to z = 1, so the quad is not flat and its halves face different
  // ways. The stored (9, 9, 9) is a normal that neither half may take over.
  Vec p[4] = {Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 1), Vec(0, 2, 0)}, n(9, 9, 9);
  m.put(16, Quad(p[0], p[1], p[2], p[3], &n));
  m.perform("MV.Tri MV.Quad.tri013()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Tri>(112), Tri(p[0], p[1], p[3], nullptr))) << "the normal derived, not the quad's";
  m.perform("MV.Tri MV.Quad.tri123()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Tri>(112), Tri(p[1], p[2], p[3], nullptr)));
  Vec2 q[4] = {Vec2(0, 0), Vec2(2, 0), Vec2(2, 2), Vec2(0, 2)};
  m.put(16, Quad2(q[0], q[1], q[2], q[3]));
  m.perform("MV.Tri2 MV.Quad2.tri123()const", {BStack(112), BStack(16)});
  EXPECT_TRUE(SameBytes(m.get<Tri2>(112), Tri2(q[1], q[2], q[3])));
}

TEST(BindTriTest, FreeOperatorsBuildNewTrianglesAndLeaveTheirOperands) {
  BindMachine m;
  Vec n(0, 0, 1);
  Tri t(Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 9), &n);
  m.put(16, t);
  m.put(200, Vec(1, 1, 1));
  // Moving adds (1, 1, 1) to the corners and must leave the normal alone, since a direction has no
  // position.
  m.perform("MV.Tri operator+(const MV.Tri&,const MV.Vec&)", {BStack(112), BStack(16), BStack(200)});
  EXPECT_TRUE(SameBytes(m.get<Tri>(112), Tri(Vec(2, 3, 4), Vec(5, 6, 7), Vec(8, 9, 10), &n)));
  // This overwrites the x of the vector at 200 with the divisor. Its reciprocal 0.25 is exact, so
  // the last z becomes 9 * 0.25 = 2.25.
  m.put<Flt>(200, 4);
  m.perform("MV.Tri operator`(const MV.Tri&,Flt)", {BStack(112), BStack(16), BStack(200)});
  EXPECT_EQ(m.get<Tri>(112).p[2].z, 9 * (1 / 4.0f));
  EXPECT_TRUE(SameBytes(m.get<Tri>(112).n, n)) << "scaling keeps the normal";
  EXPECT_TRUE(SameBytes(m.get<Tri>(16), t));
  m.put(16, TriD2(VecD2(1, 2), VecD2(3, 4), VecD2(5, 6)));
  m.put<Dbl>(200, 2);
  m.perform("MV.TriD2 operator*(const MV.TriD2&,Dbl)", {BStack(112), BStack(16), BStack(200)});
  EXPECT_TRUE(SameBytes(m.get<TriD2>(112), TriD2(VecD2(2, 4), VecD2(6, 8), VecD2(10, 12))));
}

TEST(BindTriTest, NullResultAddressesSkipByValueResultsButNotPrimitives) {
  BindMachine m;
  m.put(16, Tri2(Vec2(0, 0), Vec2(0, 2), Vec2(2, 0))); // clockwise, y up
  // With this address null the BResult() operand leaves the wrappers nowhere to write. They must
  // still report the full length of the call, 8 + 12 * 2 = 32, or execution would go on at the
  // wrong place.
  m.env().result = nullptr;
  const char* byValue[] = {"MV.Vec2 MV.Tri2.center()const", "MV.Edge2 MV.Tri2.edge0()const"};
  for (const char* text : byValue) EXPECT_EQ(m.perform(text, {BResult(), BStack(16)}), 32) << text;
  EXPECT_TRUE(SameBytes(m.get<Tri2>(16), Tri2(Vec2(0, 0), Vec2(0, 2), Vec2(2, 0))));
  m.fill(8, 8, 0);
  // The corners run clockwise, for which the usual signed formula gives -2; the area expected is
  // the positive 2.
  m.perform("Flt MV.Tri2.area()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), 2);
  m.put(200, Vec2(0.5f, 0.5f));
  // The point is inside, as x and y are positive and x + y = 1 stays below 2. The Bool is read
  // back as one byte.
  m.perform("Bool MV.Cuts(const MV.Vec2&,const MV.Tri2&)", {BStack(8), BStack(200), BStack(16)});
  EXPECT_EQ(m.get<Byte>(8), 1);
}
