// Triangles, quads and pyramids: construction, normals, measures, validity,
// blend weights and the fan split.
#include <gtest/gtest.h>

#include <random>

#include "math/pyramid.h"
#include "math/quad.h"
#include "math/rect.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Near;

namespace {
// The generator starts from a fixed seed and each test builds its own instance, so adding draws to
// one test leaves the numbers of the others alone.
struct TriRng {
  std::mt19937 rng{2024};
  std::uniform_real_distribution<Flt> c{-5, 5};
  Flt f() { return c(rng); }
  // The order in which constructor arguments are evaluated is unspecified, so which coordinate
  // gets which draw may differ between compilers. Checks on random shapes must hold for any draw.
  Vec2 v2() { return Vec2(f(), f()); }
  Vec v() { return Vec(f(), f(), f()); }
};

TEST(Tri, ConstructionNormalAreaCenter) {
  // With a null normal pointer the constructor works out the normal from the corners; a non-null
  // one is stored as given, even when it is not unit length, as (1, 2, 3) shows below.
  Tri t(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), null);
  EXPECT_TRUE(Near(t.n, Vec(0, 0, 1), 0));
  EXPECT_EQ(t.area(), 0.5f);
  EXPECT_EQ(t.center(), Vec(0.33333334f, 0.33333334f, 0));
  const Vec given(1, 2, 3);
  EXPECT_EQ(Tri(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), &given).n, given);
  // Swapping corners 1 and 2 reverses the normal: Cross((0, 1, 0), (1, 0, 0)) = (0, 0, -1).
  EXPECT_TRUE(Near(Tri().set(Vec(0, 0, 0), Vec(0, 1, 0), Vec(1, 0, 0)).n, Vec(0, 0, -1), 0));

  TriRng r;
  for (Int i = 0; i < 20; i++) {
    Vec a = r.v(), b = r.v(), c = r.v();
    Vec expect = !Cross(b - a, c - a);
    EXPECT_TRUE(Near(GetNormal(a, b, c), expect));
    // The unnormalised normal is as long as twice the area. With corners in a box 10 wide, a
    // component can reach 100, so its rounding error is far larger than that of a unit vector.
    EXPECT_TRUE(Near(GetNormalU(a, b, c), Cross(b - a, c - a), 1e-4f));
    EXPECT_TRUE(Near(Tri(a, b, c).n, expect));
    EXPECT_TRUE(Near(GetNormal(VecD(a), VecD(b), VecD(c)), VecD(expect), 1e-6));
    EXPECT_NEAR(Tri(a, b, c).area(), Cross(b - a, c - a).length() * 0.5f, 1e-4f);
  }
  // Collinear corners: zero normal, zero area.
  Tri line(Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2));
  // The sides (1, 1, 1) and (2, 2, 2) have a cross product of exactly zero. Normalising it has to
  // give zero and not NaN, which would fail this comparison.
  EXPECT_EQ(line.n, Vec(0, 0, 0));
  EXPECT_EQ(line.area(), 0);
  EXPECT_FALSE(line.valid());
  EXPECT_EQ(TriBlend(Vec(1, 1, 1), line), Vec(0, 0, 1));
}

TEST(Tri, DoubleFormsAndConversions) {
  // Tri from TriD keeps the stored normal; TriD from Tri computes it again.
  const Vec wrong(5, 5, 5);
  Tri t(Vec(0, 0, 0), Vec(2, 0, 0), Vec(0, 2, 0), &wrong);
  // The stored (5, 5, 5) contradicts the corners on purpose: a copied normal would still read (5,
  // 5, 5), while a recomputed one is (0, 0, 1).
  TriD d(t);
  EXPECT_TRUE(Near(d.n, VecD(0, 0, 1), 0));
  EXPECT_TRUE(Near(Tri(d).n, Vec(0, 0, 1), 0));
  const VecD given(7, 8, 9);
  // The check on Tri(d) above can't tell a copy from a recomputation, since both give (0, 0, 1). A
  // stored (7, 8, 9) can.
  EXPECT_EQ(Tri(TriD(VecD(0, 0, 0), VecD(1, 0, 0), VecD(0, 1, 0), &given)).n, Vec(7, 8, 9));
  EXPECT_EQ(d.area(), 2.0);
  EXPECT_TRUE(Near(d.center(), VecD(2.0 / 3, 2.0 / 3, 0)));
  EXPECT_EQ(d.plane().pos, VecD(0, 0, 0));
  EXPECT_EQ(d.edge2().p[0], VecD(0, 2, 0));

  Tri2 t2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0));
  TriD2 d2(t2);
  EXPECT_EQ(d2.p[2], VecD2(1, 0));
  EXPECT_EQ(Tri2(d2).p[1], Vec2(0, 1));
  EXPECT_EQ(d2.area(), 0.5);
  EXPECT_EQ(d2.center(), VecD2(1.0 / 3, 1.0 / 3));
  EXPECT_EQ(d2.edge1().p[1], VecD2(1, 0));

  Quad q(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), &wrong);
  QuadD qd(q);
  EXPECT_TRUE(Near(qd.n, VecD(0, 0, 1), 0));
  EXPECT_TRUE(Near(Quad(qd).n, Vec(0, 0, 1), 0));
  EXPECT_EQ(qd.area(), 1.0);
  EXPECT_EQ(qd.center(), VecD(0.5, 0.5, 0));
  EXPECT_TRUE(Near(qd.tri123().n, VecD(0, 0, 1), 0));
  QuadD2 q2(VecD2(0, 0), VecD2(0, 2), VecD2(2, 2), VecD2(2, 0));
  EXPECT_EQ(q2.area(), 4.0);
  // The third corner of tri013 is the quad's corner 3, not its corner 2, hence (2, 0).
  EXPECT_EQ(q2.tri013().p[2], VecD2(2, 0));
  EXPECT_EQ(q2.center(), VecD2(1, 1));
}

TEST(Tri, MovesAndScalesKeepTheNormal) {
  const Vec n(0, 0, 1);
  // This is not the real normal of the corners, whose cross product is (8, 4, 2), so an operator
  // that recomputed the normal would be caught.
  Tri t(Vec(1, 0, 0), Vec(0, 2, 0), Vec(0, 0, 4), &n);
  Tri moved = t + Vec(1, 1, 1);
  EXPECT_EQ(moved.p[2], Vec(1, 1, 5));
  EXPECT_EQ(moved.n, n);
  EXPECT_EQ((t - Vec(1, 0, 0)).p[0], Vec(0, 0, 0));
  EXPECT_EQ((t * 2).p[1], Vec(0, 4, 0));
  EXPECT_EQ((t * 2).n, n);
  // Division multiplies by the reciprocal.
  EXPECT_EQ((t / 3).p[2], Vec(0, 0, 4 * (1 / 3.0f)));
  // Corner 0 goes (1, 0, 0), (0.5, 0, 0), (0.5, 0, 1), (0.5, 0, 0.5), (1, 0, 1). These values are
  // exact in binary, which allows the exact comparison.
  t *= 0.5f;
  t += Vec(0, 0, 1);
  t -= Vec(0, 0, 0.5f);
  t /= 0.5f;
  EXPECT_EQ(t.p[0], Vec(1, 0, 1));
  EXPECT_EQ(t.n, n);

  Tri2 a(Vec2(1, 2), Vec2(3, 4), Vec2(5, 6));
  EXPECT_EQ((a + Vec2(1, 1)).p[0], Vec2(2, 3));
  EXPECT_EQ((a - Vec2(1, 1)).p[2], Vec2(4, 5));
  EXPECT_EQ((a * 2).p[1], Vec2(6, 8));
  EXPECT_EQ((a / 2).p[1], Vec2(1.5f, 2));
  TriD2 ad(a);
  // Corner 0 goes (1, 2), (2, 4), (3, 5), (3, 4). The chained checks below work the same way, each
  // operator returning a new shape.
  EXPECT_EQ((ad * 2.0 + VecD2(1, 1) - VecD2(0, 1)).p[0], VecD2(3, 4));
  EXPECT_EQ((ad / 4.0).p[2], VecD2(1.25, 1.5));
  TriD td(VecD(1, 0, 0), VecD(0, 1, 0), VecD(0, 0, 1));
  EXPECT_EQ(((td * 2.0 - VecD(1, 0, 0)) / 2.0 + VecD(0, 0, 1)).p[0], VecD(0.5, 0, 1));
  EXPECT_EQ((td * 2.0).n, td.n);

  Quad2 q(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0));
  EXPECT_EQ((q * 2 + Vec2(1, 0) - Vec2(0, 1)).p[2], Vec2(3, 1));
  EXPECT_EQ((q / 2).p[2], Vec2(0.5f, 0.5f));
  Quad q3(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0));
  EXPECT_EQ(((q3 * 2 + Vec(0, 0, 1) - Vec(1, 0, 0)) / 2).p[2], Vec(0.5f, 1, 0.5f));
  EXPECT_TRUE(Near((q3 * 2).n, Vec(0, 0, 1), 0));
  QuadD qd(q3);
  EXPECT_EQ(((qd * 2.0 + VecD(0, 0, 1) - VecD(1, 0, 0)) / 2.0).p[2], VecD(0.5, 1, 0.5));
  QuadD2 qd2(VecD2(0, 0), VecD2(0, 1), VecD2(1, 1), VecD2(1, 0));
  EXPECT_EQ(((qd2 * 2.0 + VecD2(1, 0) - VecD2(0, 1)) / 2.0).p[2], VecD2(1.5, 0.5));
}

TEST(Tri, EdgesAndPlanes) {
  Tri t(Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1));
  EXPECT_EQ(t.edge0().p[1], Vec(1, 0, 1));
  EXPECT_EQ(t.edge1().p[0], Vec(1, 0, 1));
  EXPECT_EQ(t.edge2().p[1], Vec(0, 0, 1));
  EXPECT_EQ(t.edge(-1).p[0], t.p[2]); // -1 is side 2
  // Side i runs from corner i to the next, and the index wraps modulo 3: 3 is side 0 again, and 4
  // is side 1, which ends at corner 2.
  EXPECT_EQ(t.edge(3).p[0], t.p[0]);
  EXPECT_EQ(t.edge(4).p[1], t.p[2]);
  EXPECT_EQ(t.plane().pos, t.p[0]);
  EXPECT_EQ(t.plane().normal, t.n);
  // The distance is signed along the normal and ignores the triangle's outline: (5, 5) is far
  // outside the corners, yet z = 3 against the plane z = 1 gives 2, and z = -1 gives -2.
  EXPECT_EQ(DistPointPlane(Vec(5, 5, 3), t), 2);
  EXPECT_EQ(DistPointPlane(Vec(5, 5, -1), t), -2);
  EXPECT_EQ(DistPointPlane(VecD(5, 5, 3), TriD(t)), 2);
  Quad q(Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 1, 5), Vec(0, 1, 1)); // corner 2 off the plane of 0, 1, 3
  EXPECT_TRUE(Near(q.n, Vec(0, 0, 1), 0));
  // The raised corner 2 has no say in the plane, which stays at z = 1, so a point at z = 0 is at
  // -1.
  EXPECT_EQ(DistPointPlane(Vec(0, 0, 0), q), -1);
  EXPECT_EQ(DistPointPlane(VecD(0, 0, 4), QuadD(q)), 3);
  Tri2 t2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0));
  EXPECT_EQ(t2.edge2().p[0], Vec2(1, 0));
  EXPECT_EQ(t2.edge0().p[1], Vec2(0, 1));
  EXPECT_EQ(t2.edge1().p[1], Vec2(1, 0));
}

// In 2D the halves of a quad are summed with their signs and the sign is dropped last. For the
// crossed quad below, corners 0, 1, 3 give -0.5 and corners 1, 2, 3 give +0.5, so the sum is 0.
TEST(Tri, AreasWhateverTheWinding) {
  EXPECT_EQ(Tri2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)).area(), 0.5f);
  EXPECT_EQ(Tri2(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)).area(), 0.5f);
  EXPECT_EQ(Tri2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)).center(), Vec2(0.33333334f, 0.33333334f));
  EXPECT_EQ(Quad2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)).area(), 1);
  EXPECT_EQ(Quad2(Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)).area(), 1);
  // Self-crossing: the two signed halves cancel before the absolute value.
  EXPECT_EQ(Quad2(Vec2(0, 0), Vec2(1, 1), Vec2(0, 1), Vec2(1, 0)).area(), 0);
  EXPECT_EQ(Quad2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)).center(), Vec2(0.5f, 0.5f));
  // 3D quads add the two halves' unsigned areas.
  Quad folded(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 1), Vec(0, 1, 0));
  // The flat half has area 0.5. The tilted half has the cross product (-1, -1, 1) of length
  // sqrt(3), so it adds about 0.866 and the total is about 1.366.
  EXPECT_NEAR(folded.area(), 0.5f + Cross(Vec(0, 1, 1), Vec(-1, 1, 0)).length() * 0.5f, 1e-6f);
  // The centre is the mean of the four corners, so the single raised corner contributes z = 1 / 4.
  EXPECT_EQ(folded.center(), Vec(0.5f, 0.5f, 0.25f));
  // The halves get normals from their own corners.
  EXPECT_TRUE(Near(folded.tri013().n, Vec(0, 0, 1), 0));
  EXPECT_TRUE(Near(folded.tri123().n, !Cross(Vec(0, 1, 1), Vec(-1, 1, 0))));
  EXPECT_EQ(folded.tri123().p[0], Vec(1, 0, 0));
  Quad2 q2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0));
  EXPECT_EQ(q2.tri013().p[2], Vec2(1, 0));
  EXPECT_EQ(q2.tri123().p[0], Vec2(0, 1));
}

// One triangle given in 2D, which the test also places in two different 3D planes; validity must
// not depend on where it stands.
struct ValidCase {
  Vec2 a, b, c;
  Bool valid;
};
TEST(Tri, Validity) {
  const ValidCase cases[] = {
      {Vec2(0, 0), Vec2(1, 0), Vec2(2, 0.00001f), false}, // nearly collinear
      {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), true},
      {Vec2(0, 0), Vec2(1, 0), Vec2(1, 0), false},        // two corners the same
      {Vec2(0, 0), Vec2(0, 0), Vec2(5, 3), false},
      {Vec2(0, 0), Vec2(10, 0), Vec2(5, 0.00003f), false}, // corner 2 within EPS of side 0's line
      {Vec2(0, 0), Vec2(10, 0), Vec2(5, 0.0001f), true},
  };
  for (const ValidCase& k : cases) {
    EXPECT_EQ(Tri2(k.a, k.b, k.c).valid(), k.valid) << k.c.y;
    EXPECT_EQ(Tri(Vec(k.a, 1), Vec(k.b, 1), Vec(k.c, 1)).valid(), k.valid) << k.c.y;
    // Here the 2D y becomes z in the plane y = 2, so the 3D form can't pass by looking at x and y
    // alone.
    EXPECT_EQ(Tri(Vec(k.a.x, 2, k.a.y), Vec(k.b.x, 2, k.b.y), Vec(k.c.x, 2, k.c.y)).valid(), k.valid);
  }
  // Quads: each corner against the diagonal joining its neighbours.
  EXPECT_TRUE(Quad2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)).valid());
  // Corners 0, 1 and 3 still form a proper triangle here. The half made of corners 1, 2 and 3 has
  // no area, which is why testing one half would not be enough.
  EXPECT_FALSE(Quad2(Vec2(0, 0), Vec2(0, 1), Vec2(0.5f, 0.5f), Vec2(1, 0)).valid()); // corner 2 on diagonal 1-3
  // Corners 2 and 3 coincide, so corner 2 sits on an end of the diagonal 1-3 and its distance from
  // it is 0.
  EXPECT_FALSE(Quad2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 1)).valid());
  EXPECT_FALSE(Quad2(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)).valid());
  EXPECT_TRUE(Quad(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)).valid());
  EXPECT_FALSE(Quad(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0.5f, 0.5f, 0), Vec(0, 1, 0)).valid()); // 2 on diagonal 3-1
  EXPECT_FALSE(Quad(Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 0, 0), Vec(3, 0, 0)).valid());
}

TEST(Tri, Coplanar) {
  // This triangle's corners against the other's plane.
  Tri base(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
  // The triangles need not overlap or touch. Offsets of 0.00002 and -0.00003 pass on either side
  // of the plane, while 0.0001 at a single corner is enough to fail.
  EXPECT_TRUE(Tri(Vec(5, 5, 0.00002f), Vec(6, 5, -0.00003f), Vec(5, 7, 0)).coplanar(base));
  EXPECT_FALSE(Tri(Vec(5, 5, 0.0001f), Vec(6, 5, 0), Vec(5, 7, 0)).coplanar(base));
  const Vec side(1, 0, 0); // only the other triangle's stored normal counts
  Tri sideways(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), &side);
  // The stored normal (1, 0, 0) makes the plane x = 0, which holds these three corners. The
  // relation is not symmetric here: corner 1 of sideways is a distance of 1 from this triangle's
  // own plane.
  EXPECT_TRUE(Tri(Vec(0, 5, 5), Vec(0, 6, 5), Vec(0, 5, 7)).coplanar(sideways));
  TriD bd(base);
  // The double form is much stricter than the float one: it accepts 4e-7 and rejects 6e-7.
  EXPECT_TRUE(TriD(VecD(5, 5, 4e-7), VecD(6, 5, 0), VecD(5, 7, 0)).coplanar(bd));
  EXPECT_FALSE(TriD(VecD(5, 5, 6e-7), VecD(6, 5, 0), VecD(5, 7, 0)).coplanar(bd));
  Quad q(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0));
  EXPECT_TRUE(Quad(Vec(3, 0, 0), Vec(4, 0, 0), Vec(4, 1, 0.00003f), Vec(3, 1, 0)).coplanar(q));
  EXPECT_FALSE(Quad(Vec(3, 0, 0), Vec(4, 0, 0), Vec(4, 1, 0.0001f), Vec(3, 1, 0)).coplanar(q));
}

TEST(Tri, BlendWeights) {
  Tri2 t(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1));
  // The weights come in corner order and sum to 1: 0.5 * (0, 0) + 0.25 * (1, 0) + 0.25 * (0, 1) =
  // (0.25, 0.25).
  EXPECT_TRUE(Near(TriBlend(Vec2(0.25f, 0.25f), t), Vec(0.5f, 0.25f, 0.25f)));
  EXPECT_TRUE(Near(TriBlend(Vec2(0, 0), t), Vec(1, 0, 0)));
  EXPECT_TRUE(Near(TriBlend(Vec2(1, 0), t), Vec(0, 1, 0)));
  EXPECT_EQ(TriBlend(Vec2(0, 1), t), Vec(0, 0, 1)); // exactly at p[2]
  EXPECT_TRUE(Near(TriBlend(Vec2(2, 0), t), Vec(-1, 2, 0))); // not clamped
  // Without an area there are no weights to solve for, so corner 2 gets the full weight. The
  // result alone can't be told from that of a point lying exactly at corner 2.
  EXPECT_EQ(TriBlend(Vec2(3, 3), Tri2(Vec2(0, 0), Vec2(1, 1), Vec2(2, 2))), Vec(0, 0, 1)); // degenerate
  EXPECT_TRUE(Near(TriBlend(VecD2(0.25, 0.25), TriD2(t)), VecD(0.5, 0.25, 0.25)));

  TriRng r;
  for (Int i = 0; i < 30; i++) {
    Tri2 a(r.v2(), r.v2(), r.v2());
    // Solving for the weights divides by the area, so slivers would magnify rounding beyond the
    // tolerances. Skipping here also skips this round's 3D check.
    if (a.area() < 0.5f) continue;
    Vec2 p = r.v2();
    Vec w = TriBlend(p, a);
    EXPECT_NEAR(w.sum(), 1, 1e-5f);
    EXPECT_TRUE(Near(a.p[0] * w.x + a.p[1] * w.y + a.p[2] * w.z, p, 1e-3f));
    Tri b(r.v(), r.v(), r.v());
    if (b.area() < 0.5f) continue;
    // The weights are chosen first and sum to 1, which puts the point in the triangle's plane;
    // TriBlend has to recover them.
    Vec on = b.p[0] * 0.2f + b.p[1] * 0.5f + b.p[2] * 0.3f;
    EXPECT_TRUE(Near(TriBlend(on, b), Vec(0.2f, 0.5f, 0.3f), 1e-3f));
    // The point was rounded to float before being widened, so the double form can't match the
    // weights to double precision.
    EXPECT_TRUE(Near(TriBlend(VecD(on), TriD(b)), VecD(0.2, 0.5, 0.3), 1e-5));
  }
}

// The 3D weights use the two axes of the larger extents, without
// projecting the point: a point off the plane gets the weights of its
// shadow along the dropped axis.
TEST(Tri, BlendWeightsAxisChoice) {
  struct Case {
    Tri t;
    Int drop; // the axis left out
  };
  // The first row has extents 4, 4, 2, so z is dropped. The last has 4, 1, 1: neither y nor z is
  // strictly smallest, so x is dropped although its extent is the largest.
  const Case cases[] = {
      {Tri(Vec(0, 0, 0), Vec(4, 0, 1), Vec(0, 4, 2)), 2},   // z smallest: x and y
      {Tri(Vec(0, 0, 0), Vec(4, 1, 0), Vec(0, 2, 4)), 1},   // y smallest: x and z
      {Tri(Vec(0, 0, 0), Vec(1, 4, 0), Vec(2, 0, 4)), 0},   // x smallest: y and z
      {Tri(Vec(0, 0, 0), Vec(4, 4, 0), Vec(0, 4, 4)), 0},   // all equal: y and z
      {Tri(Vec(0, 0, 0), Vec(4, 1, 0), Vec(0, 1, 4)), 1},   // y strictly smallest
      {Tri(Vec(0, 0, 0), Vec(4, 1, 0), Vec(0, 0, 1)), 0},   // tie of y and z: y and z
  };
  for (const Case& k : cases) {
    // In the first row the triangle's plane passes through z = 1 at x = 1, y = 1.5, so this point
    // with z = 0.5 lies off it and tests the shadow rule.
    Vec point(1, 1.5f, 0.5f);
    auto pick = [&](const Vec& v) {
      return k.drop == 2 ? v.xy() : k.drop == 1 ? v.xz() : v.yz();
    };
    // The comparison below is exact, so the 3D form has to do the same arithmetic on the kept axes
    // as the 2D form does.
    Vec expect = TriBlend(pick(point), Tri2(pick(k.t.p[0]), pick(k.t.p[1]), pick(k.t.p[2])));
    EXPECT_EQ(TriBlend(point, k.t), expect) << k.drop;
  }
}

TEST(Tri, TetraBlend) {
  Vec a(0, 0, 0), b(2, 0, 0), c(0, 3, 0), d(0, 0, 4);
  EXPECT_TRUE(Near(TetraBlend(d, a, b, c, d), Vec4(0, 0, 0, 1)));
  EXPECT_TRUE(Near(TetraBlend(b, a, b, c, d), Vec4(0, 1, 0, 0)));
  EXPECT_TRUE(Near(TetraBlend((a + b + c + d) * 0.25f, a, b, c, d), Vec4(0.25f, 0.25f, 0.25f, 0.25f)));
  TriRng r;
  for (Int i = 0; i < 20; i++) {
    Vec p = r.v();
    Vec4 w = TetraBlend(p, a, b, c, d);
    // Random points mostly fall outside this small tetrahedron. The weighted sum must still
    // rebuild them, with some weights negative.
    EXPECT_TRUE(Near(a * w.x + b * w.y + c * w.z + d * w.w, p, 1e-4f));
  }
  // Flat: the determinants stay undivided.
  Vec4 flat = TetraBlend(Vec(1, 1, 1), a, b, c, Vec(1, 1, 0));
  // Relative to the fourth corner, A, B and C all have z = 0, so the volume determinant Dot(A,
  // Cross(B, C)) is 0. The result is (1, 3, 2, -5): it sums to 1, yet blends the corners to (1, 1,
  // 0) and not to the point (1, 1, 1).
  Vec A = a - Vec(1, 1, 0), B = b - Vec(1, 1, 0), C = c - Vec(1, 1, 0), P = Vec(0, 0, 1);
  EXPECT_EQ(flat.x, Dot(P, Cross(B, C)));
  EXPECT_EQ(flat.y, Dot(A, Cross(P, C)));
  EXPECT_EQ(flat.z, Dot(A, Cross(B, P)));
  EXPECT_EQ(flat.w, 1 - flat.x - flat.y - flat.z);
}

TEST(Tri, SetArrow) {
  Tri2 t;
  t.setArrow(0.3f);
  EXPECT_EQ(t.p[0], Vec2(Cos(0.3f), Sin(0.3f)));
  // 2.0943952 is a third of a full turn in radians. The corners therefore lie on the unit circle
  // with sides of sqrt(3), and taking the minus angle second makes them clockwise, as the 2D Cuts
  // needs.
  EXPECT_EQ(t.p[1], Vec2(Cos(0.3f - 2.0943952f), Sin(0.3f - 2.0943952f)));
  EXPECT_EQ(t.p[2], Vec2(Cos(0.3f + 2.0943952f), Sin(0.3f + 2.0943952f)));
  EXPECT_NEAR(Dist(t.p[0], t.p[1]), Sqrt(3.0f), 1e-5f);
  EXPECT_NEAR(Dist(t.p[1], t.p[2]), Sqrt(3.0f), 1e-5f);
  EXPECT_TRUE(Cuts(Vec2(0, 0), t)); // clockwise with y up
}

TEST(Tri, CircularLerp) {
  Tri2 t(Vec2(0, 0), Vec2(1, 0), Vec2(0, 3));
  Tri2 out[8];
  // A marker value that a wrong write would overwrite. The caller supplies the array, with room
  // for the requested number of pieces.
  out[0].set(Vec2(9, 9), Vec2(9, 9), Vec2(9, 9));
  t.circularLerp(out, 0);
  t.circularLerp(out, -2);
  EXPECT_EQ(out[0].p[0], Vec2(9, 9)); // nothing written below 1
  t.circularLerp(out, 1);
  EXPECT_EQ(out[0].p[1], t.p[1]);
  EXPECT_EQ(out[0].p[2], t.p[2]);
  // Two: the middle point at the mean of the side lengths from p[0].
  t.circularLerp(out, 2);
  EXPECT_EQ(out[0].p[1], t.p[1]);
  EXPECT_EQ(out[1].p[2], t.p[2]);
  // Neighbouring pieces share their corner exactly, so the fan has no cracks.
  EXPECT_EQ(out[0].p[2], out[1].p[1]);
  EXPECT_NEAR(out[0].p[2].length(), 2, 1e-6f);
  // The direction comes from the middle of side 1, (0.5, 1.5). That point is only about 1.58 from
  // p[0], so it is pushed out to the mean length (1 + 3) / 2 = 2.
  EXPECT_TRUE(Near(!out[0].p[2], !Vec2(0.5f, 1.5f)));

  const Int n = 5;
  Tri big(Vec(1, 1, 1), Vec(3, 1, 1), Vec(1, 2, 1));
  Tri fan[n];
  big.circularLerp(fan, n);
  for (Int k = 0; k < n; k++) {
    EXPECT_EQ(fan[k].p[0], big.p[0]);
    EXPECT_EQ(fan[k].n, big.n);
    if (k) {
      EXPECT_EQ(fan[k].p[1], fan[k - 1].p[2]);
    }
    // The outer sides are 2 and 1 long, so the first side of each piece shrinks evenly: 2, 1.8,
    // 1.6, 1.4, 1.2.
    Flt s = Flt(k) / n;
    EXPECT_NEAR(Dist(fan[k].p[1], big.p[0]), 2 + (1 - 2) * s, 1e-5f) << k;
  }
  EXPECT_EQ(fan[n - 1].p[2], big.p[2]);
}

TEST(Tri, RectBounds) {
  Rect r(Tri2(Vec2(1, 5), Vec2(-2, 3), Vec2(4, -1)));
  // Each axis is bounded separately: x = -2 comes from corner 1 and y = -1 from corner 2.
  EXPECT_EQ(r.min, Vec2(-2, -1));
  EXPECT_EQ(r.max, Vec2(4, 5));
  Rect q(Quad2(Vec2(1, 5), Vec2(-2, 3), Vec2(4, -1), Vec2(0, 7)));
  EXPECT_EQ(q.min, Vec2(-2, -1));
  EXPECT_EQ(q.max, Vec2(4, 7));
}

TEST(Pyramid, ConstructionAndMeasures) {
  Pyramid p(0.5f, 2, Vec(1, 2, 3), Vec(0, 0, 1));
  EXPECT_EQ(p.scale, 0.5f);
  EXPECT_EQ(p.h, 2);
  EXPECT_EQ(p.pos, Vec(1, 2, 3));
  EXPECT_EQ(p.dir, Vec(0, 0, 1));
  EXPECT_EQ(p.perp, PerpN(Vec(0, 0, 1)));
  // scale is half the base side per unit of height, so the side is 2 * 0.5 * 2 = 2.
  EXPECT_EQ(p.side(), 2);
  EXPECT_NEAR(p.area(), 2 * (2 * Sqrt(5.0f) + 2), 1e-5f); // 4 sides of slant height sqrt(5), base 4
  EXPECT_NEAR(p.volume(), 8.0f / 3, 1e-6f);

  Vec c[5];
  Pyramid q(0.5f, 2, Vec(0, 0, 0), Vec(0, 0, 1));
  // The base corners depend on perp, so it is fixed by hand to give known positions. With half
  // side 1 at depth 2, the corner at -x and +perp is (-1, 1, 2).
  q.perp.set(0, 1, 0); // x = Cross(perp, dir) = (1, 0, 0)
  q.toCorners(c);
  EXPECT_EQ(c[0], Vec(0, 0, 0));
  EXPECT_EQ(c[1], Vec(-1, 1, 2));
  EXPECT_EQ(c[2], Vec(1, 1, 2));
  EXPECT_EQ(c[3], Vec(1, -1, 2));
  EXPECT_EQ(c[4], Vec(-1, -1, 2));
  for (const Vec& corner : c) EXPECT_TRUE(Cuts(corner, q)); // the boundary counts
}

TEST(Pyramid, Cuts) {
  Pyramid p(0.5f, 2, Vec(1, 2, 3), !Vec(1, 1, 0));
  EXPECT_TRUE(Cuts(p.pos, p));                       // the apex
  EXPECT_TRUE(Cuts(p.pos + p.dir * p.h, p));         // the base centre
  EXPECT_FALSE(Cuts(p.pos + p.dir * (p.h + 0.001f), p));
  EXPECT_FALSE(Cuts(p.pos - p.dir * 0.001f, p));
  // Against the point told in the pyramid's own frame.
  Matrix frame(p);
  std::mt19937 rng(3);
  std::uniform_real_distribution<Flt> u(-1.5f, 1.5f), depth(-0.5f, 2.5f);
  Int inside = 0, tested = 0;
  for (Int i = 0; i < 2000; i++) {
    Vec local(u(rng), u(rng), depth(rng));
    Flt lim = p.scale * local.z;
    // Points within 1e-4 of a boundary are left out, since rounding in the transform could put
    // them on either side.
    Bool margin = Abs(Abs(local.x) - lim) > 1e-4f && Abs(Abs(local.y) - lim) > 1e-4f && Abs(local.z) > 1e-4f &&
                  Abs(local.z - p.h) > 1e-4f;
    if (!margin) continue;
    Bool expect = local.z >= 0 && local.z <= p.h && Abs(local.x) <= lim && Abs(local.y) <= lim;
    inside += expect;
    tested++;
    EXPECT_EQ(Cuts(local * frame, p), expect) << i;
  }
  // Both answers must occur often enough for the comparison to mean something. The pyramid fills
  // 8/3 of a sampled volume of 27, so roughly 200 of the 2000 points should be inside.
  EXPECT_GT(inside, 100);
  EXPECT_GT(tested - inside, 100);
}

TEST(Pyramid, ScalingAndTransforms) {
  Pyramid p(0.5f, 2, Vec(1, 2, 3), Vec(0, 0, 1));
  Pyramid d = p * 2;
  // Scaling is about the origin, so the apex moves as well as the height growing. The base side
  // doubles through h alone.
  EXPECT_EQ(d.pos, Vec(2, 4, 6));
  EXPECT_EQ(d.h, 4);
  EXPECT_EQ(d.scale, 0.5f); // the opening angle stays
  EXPECT_EQ(d.side(), 2 * p.side());
  EXPECT_EQ(d.dir, p.dir);
  Pyramid h = p / 2;
  EXPECT_EQ(h.pos, Vec(0.5f, 1, 1.5f));
  EXPECT_EQ(h.h, 1);

  Matrix3 m;
  // The quarter turn takes +z to -y, and the scale of 3 takes the height from 2 to 6. dir must
  // come out at unit length again, so the scale shows in h and not in dir.
  m.setRotateX(Flt(PI_2)).scale(3);
  Pyramid r = p * m;
  EXPECT_TRUE(Near(r.dir, Vec(0, -1, 0)));
  EXPECT_NEAR(r.dir.length(), 1, 1e-6f);
  EXPECT_NEAR(Dot(r.dir, r.perp), 0, 1e-6f);
  EXPECT_NEAR(r.h, 6, 1e-5f);
  EXPECT_EQ(r.scale, 0.5f);
  EXPECT_TRUE(Near(r.pos, Vec(1, 2, 3) * m));
  Matrix mm(m, Vec(10, 0, 0));
  Pyramid rm = p;
  rm *= mm;
  EXPECT_TRUE(Near(rm.pos, Vec(1, 2, 3) * m + Vec(10, 0, 0), 1e-4f));
  // The translation moves the apex but leaves the height as the 3x3 part made it.
  EXPECT_NEAR(rm.h, 6, 1e-5f);
  // A non-uniform scale: the height follows the largest axis scale.
  Pyramid s = p * Matrix3(Vec(1, 4, 2));
  // The largest of 1, 4 and 2 is 4, so the height is 2 * 4 = 8, although dir lies along z, where
  // the scale is 2.
  EXPECT_NEAR(s.h, 8, 1e-5f);
  EXPECT_TRUE(Near(s.dir, Vec(0, 0, 1)));
}
} // namespace
