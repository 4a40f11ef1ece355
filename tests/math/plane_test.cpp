#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "base/str.h"
#include "math/matrix.h"
#include "math/plane.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::Txt;

namespace {
TEST(Plane, SignedDistancesAndProjections) {
  Plane p(Vec(0, 0, 2), Vec(0, 0, 1));
  EXPECT_EQ(Dist(Vec(5, 6, 3), p), 1);
  EXPECT_EQ(Dist(Vec(5, 6, -1), p), -3);
  EXPECT_EQ(DistPointPlane(Vec(1, 1, 5), Vec(0, 0, 1)), 5);
  EXPECT_EQ(DistPointPlane(Vec2(3, 4), Vec2(1, 0), Vec2(0, -1)), -4);
  // A non-unit normal scales every distance.
  EXPECT_EQ(Dist(Vec(0, 0, 3), Plane(Vec(0, 0, 2), Vec(0, 0, 2))), 2);
  EXPECT_EQ(Dist(Vec2(0, 0), Plane2(Vec2(1, 1), Vec2(1, 0))), -1);
  // The double forms return their distance as Flt.
  static_assert(std::is_same_v<decltype(Dist(VecD(), PlaneD())), Flt>);
  static_assert(std::is_same_v<decltype(DistPointPlane(VecD(), VecD(), VecD())), Dbl>);
  EXPECT_EQ(Dist(VecD(1, 2, 1.5), PlaneD(VecD(0, 0, 1), VecD(0, 0, 1))), 0.5f);
  EXPECT_EQ(Dist(VecD2(2, 0), PlaneD2(VecD2(0, 0), VecD2(1, 0))), 2.0f);

  EXPECT_EQ(PointOnPlane(Vec(1, 2, 3), Vec(0, 0, 1)), Vec(1, 2, 0));
  EXPECT_EQ(PointOnPlane(Vec(1, 2, 3), Vec(0, 0, 2), Vec(0, 0, 1)), Vec(1, 2, 2));
  EXPECT_EQ(PointOnPlane(VecD2(4, 5), VecD2(1, 0)), VecD2(0, 5));
  // A ray from (0, 0, 4) along (0, 1, -2) meets z = 2 after one ray length.
  EXPECT_EQ(DistPointPlaneRay(Vec(0, 0, 4), Vec(0, 0, 2), Vec(0, 0, 1), Vec(0, 1, -2)), 1);
  EXPECT_EQ(PointOnPlaneRay(Vec(0, 0, 4), Vec(0, 0, 2), Vec(0, 0, 1), Vec(0, 1, -2)), Vec(0, 1, 2));
  EXPECT_EQ(DistPointPlaneRay(Vec(0, 0, 4), Vec(0, 0, 1), Vec(0, 0, -2)), 2);
  EXPECT_EQ(PointOnPlaneRay(VecD2(3, 1), VecD2(0, 1), VecD2(1, -1)), VecD2(4, 0));
  EXPECT_EQ(PointOnPlaneRay(VecD(3, 1, 0), VecD(0, 0, 0), VecD(0, 1, 0), VecD(0, -0.5, 0)), VecD(3, 0, 0));
}

TEST(Plane, InterpolationByDistances) {
  // A quarter of the way: 1 / (1 - -3).
  EXPECT_EQ(PointOnPlane(Vec(0, 0, 0), Vec(4, 8, -4), 1.0f, -3.0f), Vec(1, 2, -1));
  EXPECT_EQ(PointOnPlane(Vec2(0, 4), Vec2(4, 0), 1.0f, -3.0f), Vec2(1, 3));
  EXPECT_EQ(PointOnPlane(VecD(0, 0, 0), VecD(4, 8, -4), 1.0, -3.0), VecD(1, 2, -1));
  EXPECT_EQ(PointOnPlane(VecD2(2, 2), VecD2(6, 2), -2.0, 2.0), VecD2(4, 2));
  EXPECT_EQ(PointOnPlane(10.0f, 14.0f, 1.0f, -3.0f), 11.0f);
  EXPECT_EQ(PointOnPlane(10.0, 14.0, 3.0, -1.0), 13.0);
}

TEST(Plane, Text) {
  EXPECT_EQ(Txt(Plane(Vec(1, 2, 3), Vec(0, 0, 1)).asText()), "Pos: 1.000, 2.000, 3.000, Normal: 0.000, 0.000, 1.000");
}

TEST(Plane, MovesByVectors) {
  Plane p(Vec(1, 2, 3), Vec(0, 1, 0));
  EXPECT_EQ((p + Vec(1, 1, 1)).pos, Vec(2, 3, 4));
  EXPECT_EQ((p - Vec(1, 1, 1)).pos, Vec(0, 1, 2));
  p += Vec(0, 0, 1);
  EXPECT_EQ(p.pos, Vec(1, 2, 4));
  p -= Vec(1, 2, 4);
  EXPECT_EQ(p.pos, Vec(0, 0, 0));
  EXPECT_EQ(p.normal, Vec(0, 1, 0));
  Plane2 q;
  q.set(Vec2(1, 1), Vec2(1, 0));
  EXPECT_EQ(q.normal, Vec2(1, 0));
}

// Sweep rows against the plane z = 0 with normal +z (or y = 0 in 2D).
struct PlaneSweepRow {
  Flt start; // signed distance of the start
  Flt move;  // along the normal
  Bool hit;
  Flt frac;
};
const PlaneSweepRow kSweepRows[] = {
    {1, -2, true, 0.5f},      {1, -0.5f, false, 0}, {1, 2, false, 0},   {1, 0, false, 0},
    {-0.0001f, -1, true, 0},  {-0.001f, -1, false, 0}, {0, -1, true, 0}, {1, -1, true, 1},
};

template <typename V, typename P, typename S> void CheckSweeps(Int axis) {
  for (const PlaneSweepRow& r : kSweepRows) {
    V point, move, normal;
    point.zero(); move.zero(); normal.zero();
    point.x = 3;
    move.x = 1;
    point[axis] = r.start;
    move[axis] = r.move;
    normal[axis] = 1;
    P plane(V(0), normal);
    S frac = -7;
    V pos(-7);
    SCOPED_TRACE(testing::Message() << "start " << r.start << " move " << r.move);
    ASSERT_EQ(SweepPointPlane(point, move, plane, &frac, &pos), r.hit);
    if (r.hit) {
      EXPECT_NEAR(frac, r.frac, 1e-6);
      EXPECT_NEAR(pos.x, 3 + frac, 1e-6);
      EXPECT_NEAR(pos[axis], r.frac == 0 ? r.start : 0, 1e-6);
    } else {
      EXPECT_EQ(frac, -7); // nothing written without a hit
      EXPECT_EQ(pos, V(-7));
    }
    EXPECT_EQ(SweepPointPlane(point, move, plane), r.hit);
    // The plane moving towards the point is the point moving the other way.
    S frac2 = -7;
    EXPECT_EQ(SweepPlanePoint(plane, point, -move, &frac2), r.hit);
    if (r.hit) {
      EXPECT_EQ(frac2, frac);
    }
  }
}

TEST(Plane, SweepPointPlaneAllForms) {
  CheckSweeps<Vec, Plane, Flt>(2);
  CheckSweeps<Vec2, Plane2, Flt>(1);
  CheckSweeps<VecD, PlaneD, Dbl>(2);
  CheckSweeps<VecD2, PlaneD2, Dbl>(1);
}

TEST(Plane, SweepAllowanceOfTheDoubleForms) {
  // The single-precision -0.0002 widened, and the start's distance taken in Flt.
  PlaneD plane(VecD(0, 0, 0), VecD(0, 0, 1));
  Dbl frac = -1;
  EXPECT_TRUE(SweepPointPlane(VecD(0, 0, -0.00019999999494757503), VecD(0, 0, -1), plane, &frac));
  EXPECT_EQ(frac, 0);
  EXPECT_FALSE(SweepPointPlane(VecD(0, 0, -0.0002001), VecD(0, 0, -1), plane));
  EXPECT_TRUE(SweepPointPlane(Vec(0, 0, -0.0002f), Vec(0, 0, -1), Plane(Vec(0, 0, 0), Vec(0, 0, 1))));
}

TEST(Plane, SlideMovement2D) {
  const Flt e = -1.0f - (-1.0f - EPS); // the EPS push as single precision leaves it
  EXPECT_NEAR(e, 0.000035047531f, 1e-12f);
  Vec2 floor(0, 1), wall(-1, 0);
  Vec2 m(1, -1);
  SlideMovement(m, &floor, 1);
  EXPECT_EQ(m, Vec2(1, e));
  Vec2 both[] = {floor, wall};
  m.set(1, -1);
  SlideMovement(m, both, 2);
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 0);
  // Moves that enter no plane, and no planes at all, stay.
  m.set(-1, 1);
  SlideMovement(m, both, 2);
  EXPECT_EQ(m, Vec2(-1, 1));
  m.set(1, -1);
  SlideMovement(m, both, 0);
  EXPECT_EQ(m, Vec2(1, -1));
  SlideMovement(m, nullptr, 3);
  EXPECT_EQ(m, Vec2(1, -1));
  // The most blocking plane wins; on a tie the highest index.
  Vec2 tilted[] = {!Vec2(0.005f, 1), !Vec2(-0.005f, 1)};
  m.set(0, -1);
  SlideMovement(m, tilted, 2);
  EXPECT_LT(m.x, 0); // slid along plane 1
  std::swap(tilted[0], tilted[1]);
  m.set(0, -1);
  SlideMovement(m, tilted, 2);
  EXPECT_GT(m.x, 0);
  // Practically the same wall twice is no corner.
  Vec2 same[] = {floor, !Vec2(0.001f, 1)};
  m.set(1, -1);
  SlideMovement(m, same, 2);
  EXPECT_GT(m.x, 0.9f);
}

TEST(Plane, SlideMovement3D) {
  const Flt e = -1.0f - (-1.0f - EPS);
  Vec floor(0, 0, 1), wall(-1, 0, 0), diagonal = !Vec(-1, -1, 0);
  Vec m(1, 0, -1);
  SlideMovement(m, &floor, 1);
  EXPECT_EQ(m, Vec(1, 0, e));
  // Floor and wall: the crease runs along y, where the move has nothing.
  Vec fw[] = {floor, wall};
  m.set(1, 0, -1);
  SlideMovement(m, fw, 2);
  EXPECT_TRUE(Equal(m, Vec(0, 0, 0), 0));
  // Floor and a slanted wall: the move projected on the crease.
  Vec fd[] = {floor, diagonal};
  m.set(1, 0, -1);
  SlideMovement(m, fd, 2);
  EXPECT_TRUE(Equal(m, Vec(0.5f, -0.5f, 0), 1e-6f)) << m.x << " " << m.y << " " << m.z;
  Vec df[] = {diagonal, floor};
  m.set(1, 0, -1);
  SlideMovement(m, df, 2);
  EXPECT_TRUE(Equal(m, Vec(0.5f, -0.5f, 0), 1e-6f));
  // A corner of three walls leaves no way.
  Vec corner[] = {floor, Vec(-1, 0, 0), Vec(0, -1, 0)};
  m.set(1, 1, -1);
  SlideMovement(m, corner, 3);
  EXPECT_TRUE(Equal(m, Vec(0, 0, 0), 0));
  // Two walls and a move along their crease keeps the crease movement.
  Vec walls[] = {Vec(-1, 0, 0), Vec(0, -1, 0)};
  m.set(1, 1, 3);
  SlideMovement(m, walls, 2);
  EXPECT_TRUE(Equal(m, Vec(0, 0, 3), 0));
  // Unchanged when nothing blocks.
  m.set(-1, 0, 1);
  SlideMovement(m, fw, 2);
  EXPECT_EQ(m, Vec(-1, 0, 1));
  m.set(1, 0, -1);
  SlideMovement(m, fw, 0);
  EXPECT_EQ(m, Vec(1, 0, -1));
}

TEST(Plane, MatrixMirror) {
  Matrix m = Matrix(MatrixIdentity3, Vec(1, 2, 3));
  m.rotateY(0.4f);
  Matrix orig = m;
  Plane p(Vec(0, 0, 1), Vec(0, 0, 1));
  m.mirror(p);
  EXPECT_FALSE(m.rightHanded());
  EXPECT_TRUE(Equal(m.pos, Vec(orig.pos.x, orig.pos.y, 2 - orig.pos.z), 1e-5f));
  EXPECT_TRUE(Equal(m.x, Vec(orig.x.x, orig.x.y, -orig.x.z), 1e-6f));
  // A point transformed by the mirrored matrix is the mirrored image of the original's.
  Vec v(0.3f, -1, 2);
  EXPECT_TRUE(Equal(v * m, Mirror(v * orig, p.pos, p.normal), 1e-5f));
  m.mirror(p);
  EXPECT_TRUE(Equal(m.pos, orig.pos, 1e-5f));
  EXPECT_TRUE(Equal(m.z, orig.z, 1e-6f));
}
} // namespace
