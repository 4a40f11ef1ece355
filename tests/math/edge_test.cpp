#include <gtest/gtest.h>

#include <string>

#include "base/str.h"
#include "math/edge.h"
#include "testing/engine_text.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Txt;
using MVTest::Near;

namespace {
TEST(Edge, AccessorsAndArithmetic) {
  Edge2 e(1, 2, 4, 6);
  EXPECT_EQ(e.delta(), Vec2(3, 4));
  EXPECT_EQ(e.dir(), Vec2(0.6f, 0.8f));
  EXPECT_EQ(e.length(), 5);
  EXPECT_EQ(e.center(), Vec2(2.5f, 4));
  EXPECT_EQ(e.centerX(), 2.5f);
  EXPECT_EQ(e.lerp(0.5f), Vec2(2.5f, 4));
  EXPECT_EQ(e.perp(), Vec2(4, -3));
  EXPECT_EQ(e.perpN(), Vec2(0.8f, -0.6f));
  Edge2 r = e;
  r.reverse();
  EXPECT_EQ(r.p[0], Vec2(4, 6));
  EXPECT_EQ(r.p[1], Vec2(1, 2));
  EXPECT_EQ(Edge2(Vec2(3, 3)).length(), 0);
  EXPECT_EQ(Edge2(Vec2(3, 3)).dir(), Vec2(0, 0));

  Edge2 m = e + Vec2(1, 1);
  EXPECT_EQ(m.p[0], Vec2(2, 3));
  m = e * 2;
  EXPECT_EQ(m.p[1], Vec2(8, 12));
  m = e / 2;
  EXPECT_EQ(m.p[1], Vec2(2, 3));
  m = e;
  m *= Vec2(2, 3);
  EXPECT_EQ(m.p[1], Vec2(8, 18));
  m /= Vec2(2, 3);
  EXPECT_EQ(m.p[1], Vec2(4, 6));
  m -= Vec2(4, 6);
  EXPECT_EQ(m.p[1], Vec2(0, 0));

  Edge d(Edge2(1, 2, 3, 4), 5);
  EXPECT_EQ(d.p[0], Vec(1, 2, 5));
  EXPECT_EQ(d.p[1], Vec(3, 4, 5));
  EXPECT_EQ(d.edge2().p[1], Vec2(3, 4));
  EXPECT_EQ(d.centerZ(), 5);
  d.set(Vec2(0, 0), Vec2(1, 1), -1);
  EXPECT_EQ(d.p[1], Vec(1, 1, -1));
  EXPECT_EQ(Edge(Vec(0, 0, 0), Vec(2, 0, 0)).center(), Vec(1, 0, 0));

  // Precision conversions.
  EdgeD2 dd(Edge2(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(dd.p[0].x, Dbl(0.1f));
  EXPECT_EQ(Edge2(EdgeD2(0.1, 0.2, 0.3, 0.4)).p[1].y, 0.4f);
  EdgeD ed(Edge(Vec(1, 2, 3), Vec(4, 5, 6)));
  EXPECT_EQ(ed.p[1], VecD(4, 5, 6));
  EXPECT_EQ(Edge(EdgeD(VecD(1, 2, 3), VecD(4, 5, 6))).p[0], Vec(1, 2, 3));
  EdgeD e3;
  e3.set(VecD2(1, 2), VecD2(3, 4), 7);
  EXPECT_EQ(e3.p[1], VecD(3, 4, 7));
  EXPECT_EQ(EdgeD2(0, 0, 3, 4).length(), 5);
  EXPECT_EQ(EdgeD2(0, 0, 3, 4).perp(), VecD2(4, -3));
}

TEST(Edge, Text) {
  EXPECT_EQ(Txt(Edge(Vec(1, 2, 3), Vec(-4, 0.5f, 0)).asText()), "Point0: 1.000, 2.000, 3.000, Point1: -4.000, 0.500, 0.000");
}

TEST(Edge, MatrixTransforms) {
  Matrix m;
  m.setRotateZ(0.7f).scaleOrn(2);
  m.pos.set(1, -2, 3);
  Edge e(Vec(1, 2, 3), Vec(-1, 0.5f, 2));
  Edge t = e * m;
  EXPECT_EQ(t.p[0], e.p[0] * m);
  EXPECT_EQ(t.p[1], e.p[1] * m);
  // Dividing undoes the scaled rotation (each coordinate by its axis's squared length).
  Edge back = t / m;
  EXPECT_TRUE(Near(back.p[0], e.p[0]) && Near(back.p[1], e.p[1]));
  Edge n = t;
  n.div(m, true); // taken as orthonormal: off by the squared scale
  EXPECT_TRUE(Near(n.p[0], e.p[0] * 4, 1e-4f));
  Edge o = e * m.orn();
  o /= m.orn();
  EXPECT_TRUE(Near(o.p[1], e.p[1]));

  // 2D edges use the x and y of the transformed points.
  Edge2 f(1, 2, 3, 4);
  Edge2 g = f * m;
  EXPECT_EQ(g.p[1], Vec2(3, 4) * m);
  EXPECT_EQ((f * m.orn()).p[0], Vec2(1, 2) * m.orn());

  MatrixD md;
  md.x.set(0, 1, 0);
  md.y.set(-1, 0, 0);
  md.z.set(0, 0, 1);
  md.pos.set(10, 20, 30);
  EdgeD ed(VecD(1, 0, 0), VecD(0, 2, 1));
  EXPECT_EQ((ed * md).p[0], VecD(10, 21, 30));
  EXPECT_EQ((EdgeD2(1, 0, 0, 2) * md).p[1], VecD2(8, 20));
  // Both ends into the plane of the x and y axes.
  EdgeD2 c = md.convert(ed * md, true);
  EXPECT_EQ(c.p[0], VecD2(1, 0));
  EXPECT_EQ(c.p[1], VecD2(0, 2));
}

TEST(Edge, PrecomputedEdges) {
  Edge2_I e(Vec2(1, 1), Vec2(4, 5));
  EXPECT_EQ(e.len, 5);
  EXPECT_EQ(e.dir, Vec2(0.6f, 0.8f));
  EXPECT_EQ(e.nrm, Perp(e.dir));
  EXPECT_TRUE(Near(e.p[0] + e.dir * e.len, e.p[1]));
  // With an explicit normal: used unchanged; dir follows it and len is the extent along dir.
  Vec2 n(0, -2);
  Edge2_I k(Vec2(0, 0), Vec2(-3, 1), &n);
  EXPECT_EQ(k.nrm, Vec2(0, -2));
  EXPECT_EQ(k.dir, Vec2(2, 0));
  EXPECT_EQ(k.len, -6);
  Edge2_I z(Edge2(Vec2(2, 2)));
  EXPECT_EQ(z.len, 0);
  EXPECT_EQ(z.dir, Vec2(0, 0));

  EdgeD2_I d(VecD2(0, 0), VecD2(0, 2));
  EXPECT_EQ(d.dir, VecD2(0, 1));
  EXPECT_TRUE(Equal(d.nrm, VecD2(1, 0), 0.0)); // (1, -0)
  EXPECT_EQ(d.len, 2);
  Edge_I e3(Edge(Vec(1, 0, 0), Vec(1, 0, 3)));
  EXPECT_EQ(e3.dir, Vec(0, 0, 1));
  EXPECT_EQ(e3.len, 3);
  EdgeD_I d3(VecD(0, 0, 0), VecD(0, 0, 0));
  EXPECT_EQ(d3.len, 0);
}

TEST(Edge, PointToLineAndSegment) {
  EXPECT_EQ(DistPointStr(Vec2(3, -2), Vec2(0, 0), Vec2(1, 0)), 2);
  EXPECT_EQ(DistPointStr(VecD2(3, 5), VecD2(0, 1), VecD2(1, 0)), 4);
  EXPECT_EQ(DistPointStr(Vec(5, 3, 4), Vec(0, 0, 0), Vec(1, 0, 0)), 5);
  EXPECT_EQ(DistPointStr(VecD(-5, 3, 4), VecD(0, 0, 0), VecD(1, 0, 0)), 5);
  EXPECT_EQ(NearestPointOnStr(Vec(5, 3, 4), Vec(1, 0, 0), Vec(1, 0, 0)), Vec(5, 0, 0));

  struct Row {
    Vec2 point;
    Flt dist;
    DIST_TYPE type;
    Vec2 nearest;
  } rows[] = {
      {Vec2(0, 3), 3, DIST_VERTEX0, Vec2(0, 0)}, // projects exactly onto a
      {Vec2(-3, 4), 5, DIST_VERTEX0, Vec2(0, 0)},
      {Vec2(4, 3), 3, DIST_VERTEX1, Vec2(4, 0)}, // exactly onto b
      {Vec2(7, -4), 5, DIST_VERTEX1, Vec2(4, 0)},
      {Vec2(1, -2), 2, DIST_SIDE0, Vec2(1, 0)},
      {Vec2(2, 0), 0, DIST_SIDE0, Vec2(2, 0)},
  };
  for (const Row& r : rows) {
    DIST_TYPE t = DIST_FACE;
    EXPECT_EQ(DistPointEdge(r.point, Vec2(0, 0), Vec2(4, 0), &t), r.dist);
    EXPECT_EQ(t, r.type);
    EXPECT_EQ(NearestPointOnEdge(r.point, Edge2(0, 0, 4, 0)), r.nearest);
    // The same in 3D and in double precision, and with the ends given as an edge.
    DIST_TYPE t3 = DIST_FACE, td = DIST_FACE;
    EXPECT_EQ(Dist(Vec(r.point, 7), Edge(Vec(0, 0, 7), Vec(4, 0, 7)), &t3), r.dist);
    EXPECT_EQ(t3, r.type);
    EXPECT_EQ(NearestPointOnEdge(Vec(r.point, 7), Vec(0, 0, 7), Vec(4, 0, 7)), Vec(r.nearest, 7));
    EXPECT_EQ(Dist(VecD2(r.point), EdgeD2(0, 0, 4, 0), &td), r.dist);
    EXPECT_EQ(td, r.type);
    EXPECT_EQ(DistPointEdge(VecD(r.point.x, 0, r.point.y), VecD(0, 0, 0), VecD(4, 0, 0)), r.dist);
  }
  // A zero-length segment is always its first corner.
  DIST_TYPE t = DIST_FACE;
  EXPECT_EQ(DistPointEdge(Vec2(3, 4), Vec2(0, 0), Vec2(0, 0), &t), 5);
  EXPECT_EQ(t, DIST_VERTEX0);
  EXPECT_EQ(DistPointEdge(Vec2(3, 4), Vec2(0, 0), Vec2(0, 0)), 5); // no type wanted
}

TEST(Edge, LineToLine) {
  // The x axis and a line along y through (3, 0, 2).
  EXPECT_EQ(DistStrStr(Vec(0, 0, 0), Vec(1, 0, 0), Vec(3, 0, 2), Vec(0, 1, 0)), 2);
  Edge out;
  ASSERT_TRUE(NearestPointOnStr(Vec(0, 0, 0), Vec(1, 0, 0), Vec(3, 5, 2), Vec(0, 1, 0), out));
  EXPECT_TRUE(Near(out.p[0], Vec(3, 0, 0)));
  EXPECT_TRUE(Near(out.p[1], Vec(3, 0, 2)));
  // Parallel lines: the distance between them, and no pair of nearest points.
  EXPECT_EQ(DistStrStr(Vec(0, 0, 0), Vec(1, 0, 0), Vec(5, 3, 4), Vec(-1, 0, 0)), 5);
  Edge untouched(Vec(9, 9, 9), Vec(9, 9, 9));
  EXPECT_FALSE(NearestPointOnStr(Vec(0, 0, 0), Vec(1, 0, 0), Vec(5, 3, 4), Vec(1, 0, 0), untouched));
  EXPECT_EQ(untouched.p[0], Vec(9, 9, 9));
}

TEST(Edge, SegmentToSegment) {
  EXPECT_EQ(Dist(Edge2(0, 0, 2, 2), Edge2(0, 2, 2, 0)), 0); // crossing
  EXPECT_EQ(Dist(Edge2(0, 0, 2, 0), Edge2(1, 1, 1, 3)), 1); // T, apart
  EXPECT_EQ(Dist(Edge2(0, 0, 2, 0), Edge2(5, 4, 6, 4)), 5);
  EXPECT_EQ(Dist(Edge2(0, 0, 2, 0), Edge2(3, 1, 3, -1)), 1); // b's line crosses a's line beyond a
  EXPECT_EQ(Dist(Edge2(0, 0, 0, 0), Edge2(3, 4, 3, 4)), 5); // two points
  // 3D: skew segments whose nearest points lie inside both.
  EXPECT_NEAR(Dist(Edge(Vec(-1, 0, 0), Vec(1, 0, 0)), Edge(Vec(0, -1, 2), Vec(0, 1, 2))), 2, 1e-6);
  // The nearest points of the lines lie outside a segment: the end distances decide.
  EXPECT_NEAR(Dist(Edge(Vec(-1, 0, 0), Vec(1, 0, 0)), Edge(Vec(4, -1, 2), Vec(4, 1, 2))), Sqrt(13.0f), 1e-5);
  EXPECT_NEAR(Dist(Edge(Vec(0, 0, 0), Vec(1, 0, 0)), Edge(Vec(0, 2, 0), Vec(1, 2, 0))), 2, 1e-6); // parallel
  // Parallel, point and crossing segments, each pair both ways round.
  struct Case {
    Edge a, b;
    Flt dist;
  };
  const Case cases[] = {
      {Edge(Vec(0, 0, 0), Vec(1, 0, 0)), Edge(Vec(3, 1, 0), Vec(5, 1, 0)), Sqrt(5.0f)}, // parallel, apart along
      {Edge(Vec(0, 0, 0), Vec(4, 0, 0)), Edge(Vec(3, 0, 1), Vec(1, 0, 1)), 1},          // opposite, overlapping
      {Edge(Vec(0, 0, 0), Vec(4, 0, 0)), Edge(Vec(6, 0, 0), Vec(9, 0, 0)), 2},          // one line
      {Edge(Vec(0, 0, 0), Vec(4, 0, 0)), Edge(Vec(1, 0, 0), Vec(3, 0, 0)), 0},          // one line, inside
      {Edge(Vec(2, 3, 0), Vec(2, 3, 0)), Edge(Vec(0, 0, 0), Vec(4, 0, 0)), 3},          // a point over the middle
      {Edge(Vec(4, 4, 0), Vec(4, 4, 0)), Edge(Vec(0, 0, 0), Vec(1, 0, 0)), 5},          // a point past the end
      {Edge(Vec(3, 4, 1), Vec(3, 4, 1)), Edge(Vec(0, 0, 1), Vec(0, 0, 1)), 5},          // two points
      {Edge(Vec(-1, -1, 0), Vec(1, 1, 0)), Edge(Vec(1, -1, 0), Vec(-1, 1, 0)), 0},      // crossing
      {Edge(Vec(0, 0, 0), Vec(2, 0, 0)), Edge(Vec(2, 1, 5), Vec(2, 1, -5)), 1},         // across a's end
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Dist(c.a, c.b), c.dist, 1e-5f) << Txt(c.a.asText() + " / " + c.b.asText());
    EXPECT_NEAR(Dist(c.b, c.a), c.dist, 1e-5f) << Txt(c.a.asText() + " / " + c.b.asText());
  }

  Plane floor(Vec(0, 0, 0), Vec(0, 0, 1));
  EXPECT_EQ(Dist(Edge(Vec(0, 0, 2), Vec(0, 0, 5)), floor), 2);
  EXPECT_EQ(Dist(Edge(Vec(0, 0, 2), Vec(1, 0, -3)), floor), -3); // crossing: the end behind, not 0
}

TEST(Edge, PointOnPrecomputedEdge) {
  Edge2_I e(Vec2(0, 0), Vec2(1, 0));
  struct Row {
    Vec2 point;
    Bool on;
    Vec2 snapped;
  } rows[] = {
      {Vec2(1.00003f, 0), true, Vec2(1, 0)}, // within EPS beyond p[1]: snapped to it
      {Vec2(1.0001f, 0), false, Vec2(0, 0)},
      {Vec2(-0.00003f, 0.00002f), true, Vec2(0, 0)},
      {Vec2(-0.0001f, 0), false, Vec2(0, 0)},
      {Vec2(0.5f, 0.00003f), true, Vec2(0.5f, 0.00003f)}, // inside: the point itself
      {Vec2(0.5f, 0.0001f), false, Vec2(0, 0)},
  };
  for (const Row& r : rows) {
    Vec2 s(-9, -9);
    EXPECT_EQ(CutsPointEdge(r.point, e, &s), r.on) << r.point.x << "," << r.point.y;
    EXPECT_EQ(s, r.on ? r.snapped : Vec2(-9, -9)); // nothing written on failure
    EXPECT_EQ(CutsPointEdge(r.point, e), r.on);
    // The 3D form along z.
    Edge_I e3(Vec(0, 0, 0), Vec(0, 0, 1));
    Vec s3(-9);
    EXPECT_EQ(CutsPointEdge(Vec(r.point.y, 0, r.point.x), e3, &s3), r.on);
    if (r.on) {
      EXPECT_EQ(s3, Vec(r.snapped.y, 0, r.snapped.x));
    }
  }
  // A zero-length edge: only points within the tolerance of its p[0] lie on it.
  Edge2_I z(Vec2(1, 1), Vec2(1, 1));
  Vec2 zs;
  EXPECT_FALSE(CutsPointEdge(Vec2(5, 5), z));
  EXPECT_TRUE(CutsPointEdge(Vec2(1.00002f, 1), z, &zs));
  EXPECT_EQ(zs, Vec2(1, 1));
  EXPECT_FALSE(CutsPointEdge(VecD2(3, 1), EdgeD2_I(VecD2(1, 1), VecD2(1, 1))));
  EXPECT_FALSE(CutsPointEdge(Vec(3, 1, 0), Edge_I(Vec(1, 1, 0), Vec(1, 1, 0))));
  EXPECT_EQ(CutsEdgeEdge(z, Edge2_I(Vec2(4, 0), Vec2(4, 9))), 0);
  EXPECT_EQ(CutsEdgeEdge(z, Edge2_I(Vec2(0, 0), Vec2(2, 2))), 1);
  // The double forms use EPSD.
  EdgeD2_I d(VecD2(0, 0), VecD2(1, 0));
  EXPECT_TRUE(CutsPointEdge(VecD2(1.0000004, 0), d));
  EXPECT_FALSE(CutsPointEdge(VecD2(1.000001, 0), d));
  EXPECT_FALSE(CutsPointEdge(VecD2(0.5, 0.000001), d));
  EdgeD_I d3(VecD(0, 0, 0), VecD(2, 0, 0));
  VecD ds;
  EXPECT_TRUE(CutsPointEdge(VecD(1, 0.0000004, 0), d3, &ds));
  EXPECT_EQ(ds, VecD(1, 0.0000004, 0));
  EXPECT_FALSE(CutsPointEdge(VecD(1, 0.000001, 0), d3));
}

struct EdgeEdgeRow {
  Edge2 a, b;
  Int result;
  Edge2 out; // out.p[1] only for 2
};
const EdgeEdgeRow kEdgeEdgeRows[] = {
    {Edge2(0, 0, 2, 0), Edge2(1, 0, 3, 0), 2, Edge2(1, 0, 2, 0)}, // collinear overlap
    {Edge2(0, 0, 1, 0), Edge2(1, 0, 1, 1), 1, Edge2(1, 0, 0, 0)}, // common end
    {Edge2(0, 0, 2, 2), Edge2(0, 2, 2, 0), 1, Edge2(1, 1, 0, 0)}, // crossing
    {Edge2(0, 0, 2, 0), Edge2(0, 1, 2, 1), 0, Edge2()},           // parallel, apart
    {Edge2(0, 0, 4, 0), Edge2(1, 0, 3, 0), 2, Edge2(1, 0, 3, 0)}, // b inside a
    {Edge2(1, 0, 3, 0), Edge2(0, 0, 4, 0), 2, Edge2(1, 0, 3, 0)}, // a inside b
    {Edge2(0, 0, 2, 0), Edge2(1, -1, 1, 0), 1, Edge2(1, 0, 0, 0)}, // T: b's end on a
    {Edge2(0, 0, 2, 0), Edge2(1, 0.5f, 1, 3), 0, Edge2()},        // b ends above a
    {Edge2(0, 0, 2, 0), Edge2(3, -1, 3, 1), 0, Edge2()},          // crosses a's line beyond a
    {Edge2(0, 0, 2, 0), Edge2(2, 0, 4, 0), 1, Edge2(2, 0, 0, 0)}, // collinear, one common end
};

TEST(Edge, CutsEdgeEdge2D) {
  for (const EdgeEdgeRow& r : kEdgeEdgeRows) {
    Edge2_I a(r.a), b(r.b);
    Edge2 out(Vec2(-9, -9));
    SCOPED_TRACE(testing::Message() << "a " << r.a.p[0].x << "," << r.a.p[0].y << " " << r.a.p[1].x << ","
                                    << r.a.p[1].y << " b " << r.b.p[0].x << "," << r.b.p[0].y << " " << r.b.p[1].x
                                    << "," << r.b.p[1].y);
    EXPECT_EQ(CutsEdgeEdge(a, b, &out), r.result);
    EXPECT_EQ(CutsEdgeEdge(a, b), r.result == 0 ? 0 : 1);
    if (r.result) {
      EXPECT_TRUE(Near(out.p[0], r.out.p[0]));
    }
    if (r.result == 2) {
      EXPECT_TRUE(Near(out.p[1], r.out.p[1]));
    }
    if (r.result < 2) {
      EXPECT_EQ(out.p[1], Vec2(-9, -9));
    }

    // The same in double precision, and in 3D in the plane z = 1.
    EdgeD2_I ad(VecD2(r.a.p[0]), VecD2(r.a.p[1])), bd(VecD2(r.b.p[0]), VecD2(r.b.p[1]));
    EdgeD2 outd;
    EXPECT_EQ(CutsEdgeEdge(ad, bd, &outd), r.result);
    if (r.result) {
      EXPECT_TRUE(Equal(outd.p[0], VecD2(r.out.p[0]), 1e-9));
    }
    Edge_I a3(Edge(r.a, 1)), b3(Edge(r.b, 1));
    Edge out3;
    EXPECT_EQ(CutsEdgeEdge(a3, b3, &out3), r.result);
    EXPECT_EQ(CutsEdgeEdge(a3, b3), r.result == 0 ? 0 : 1);
    if (r.result) {
      EXPECT_TRUE(Near(out3.p[0], Vec(r.out.p[0], 1)));
    }
    if (r.result == 2) {
      EXPECT_TRUE(Near(out3.p[1], Vec(r.out.p[1], 1)));
    }
    EdgeD_I ad3(EdgeD(Edge(r.a, 1))), bd3(EdgeD(Edge(r.b, 1)));
    EXPECT_EQ(CutsEdgeEdge(ad3, bd3), r.result == 0 ? 0 : 1);
  }
}

TEST(Edge, CutsEdgeEdge3D) {
  // Lines that pass each other do not cross; lines within EPS of each other do.
  Edge_I a(Vec(-1, 0, 0), Vec(1, 0, 0));
  EXPECT_EQ(CutsEdgeEdge(a, Edge_I(Vec(0, -1, 0.001f), Vec(0, 1, 0.001f))), 0);
  Edge out;
  EXPECT_EQ(CutsEdgeEdge(a, Edge_I(Vec(0.5f, -1, 0.00001f), Vec(0.5f, 1, 0.00001f)), &out), 1);
  EXPECT_TRUE(Near(out.p[0], Vec(0.5f, 0, 0)));
  // Parallel apart.
  EXPECT_EQ(CutsEdgeEdge(a, Edge_I(Vec(-1, 1, 0), Vec(1, 1, 0))), 0);
  // The lines cross outside b.
  EXPECT_EQ(CutsEdgeEdge(a, Edge_I(Vec(0, 1, 0), Vec(0, 3, 0))), 0);
}

TEST(Edge, EdgeAgainstPlane) {
  Plane floor(Vec(0, 0, 1), Vec(0, 0, 1));
  struct Row {
    Edge e;
    Bool cuts;
    Vec contact;
  } rows[] = {
      {Edge(Vec(0, 0, 1), Vec(3, 0, 1)), true, Vec(0, 0, 1)},      // in the plane: p[0]
      {Edge(Vec(0, 0, 2), Vec(0, 0, 0)), true, Vec(0, 0, 1)},      // crossing
      {Edge(Vec(0, 0, 2), Vec(4, 0, -2)), true, Vec(1, 0, 1)},
      {Edge(Vec(0, 0, 2), Vec(0, 0, 3)), false, Vec()},
      {Edge(Vec(0, 0, 3), Vec(1, 0, 1.00002f)), true, Vec(1, 0, 1.00002f)}, // p[1] within EPS
      {Edge(Vec(0, 0, 0.99998f), Vec(1, 0, 0)), true, Vec(0, 0, 0.99998f)},
      {Edge(Vec(0, 0, 1), Vec(0, 0, 4)), true, Vec(0, 0, 1)},      // signs 0 and 1 differ
  };
  for (const Row& r : rows) {
    Vec c(-9);
    EXPECT_EQ(Cuts(r.e, floor, &c), r.cuts);
    EXPECT_EQ(Cuts(r.e, floor), r.cuts);
    if (r.cuts) {
      EXPECT_TRUE(Near(c, r.contact));
    } else {
      EXPECT_EQ(c, Vec(-9));
    }
  }
}

// Sign rows of clipping against the plane x = 0 (normal +x): the ends' x.
struct ClipRow {
  Flt x0, x1;
  Bool kept, eps_kept;
  Flt new_x0, new_x1;         // after Clip
  Flt eps_new_x0, eps_new_x1; // after ClipEps
};
const ClipRow kClipRows[] = {
    {-2, -1, true, true, -2, -1, -2, -1},              // behind
    {-2, 0, true, true, -2, 0, -2, 0},                 // behind to exactly on: whole
    {0, 2, false, false, 0, 2, 0, 2},                  // on to in front: nothing left
    {-2, 2, true, true, -2, 0, -2, 0},                 // cut at the plane
    {2, -2, true, true, 0, -2, 0, -2},
    {1, 2, false, false, 1, 2, 1, 2},                  // in front
    {0, 0, true, true, 0, 0, 0, 0},                    // in the plane
    {-2, 0.00001f, true, true, -2, 0, -2, 0.00001f},   // ClipEps takes the end as on the plane
    {0.00001f, 2, false, false, 0.00001f, 2, 0.00001f, 2},
    {-0.00001f, 2, true, false, -0.00001f, 0, -0.00001f, 2},
};

TEST(Edge, ClipSignTable) {
  Plane p(Vec(0, 0, 0), Vec(1, 0, 0));
  Plane2 p2(Vec2(0, 0), Vec2(1, 0));
  PlaneD pd(VecD(0, 0, 0), VecD(1, 0, 0));
  PlaneD2 pd2(VecD2(0, 0), VecD2(1, 0));
  for (const ClipRow& r : kClipRows) {
    SCOPED_TRACE(testing::Message() << r.x0 << " .. " << r.x1);
    Edge e(Vec(r.x0, 1, 2), Vec(r.x1, 3, 2));
    EXPECT_EQ(Clip(e, p), r.kept);
    EXPECT_NEAR(e.p[0].x, r.new_x0, 1e-6);
    EXPECT_NEAR(e.p[1].x, r.new_x1, 1e-6);
    Edge2 e2(Vec2(r.x0, 1), Vec2(r.x1, 3));
    EXPECT_EQ(Clip(e2, p2), r.kept);
    EXPECT_NEAR(e2.p[1].x, r.new_x1, 1e-6);
    EdgeD ed(VecD(r.x0, 1, 2), VecD(r.x1, 3, 2));
    EXPECT_EQ(Clip(ed, pd), r.kept);
    EXPECT_NEAR(ed.p[0].x, r.new_x0, 1e-9);
    EdgeD2 ed2(VecD2(r.x0, 1), VecD2(r.x1, 3));
    EXPECT_EQ(Clip(ed2, pd2), r.kept);

    Edge f(Vec(r.x0, 1, 2), Vec(r.x1, 3, 2));
    EXPECT_EQ(ClipEps(f, p), r.eps_kept);
    EXPECT_NEAR(f.p[0].x, r.eps_new_x0, 1e-6);
    EXPECT_NEAR(f.p[1].x, r.eps_new_x1, 1e-6);
    Edge2 f2(Vec2(r.x0, 1), Vec2(r.x1, 3));
    EXPECT_EQ(ClipEps(f2, p2), r.eps_kept);
    EXPECT_NEAR(f2.p[0].x, r.eps_new_x0, 1e-6);
  }
  // A cut end lies on the plane, with the other coordinates interpolated.
  Edge e(Vec(-1, 0, 0), Vec(3, 4, 8));
  ASSERT_TRUE(Clip(e, p));
  EXPECT_TRUE(Near(e.p[1], Vec(0, 1, 2)));
  // The double ClipEps dead zone is EPSD.
  EdgeD d(VecD(-2, 0, 0), VecD(0.0000001, 0, 0));
  ASSERT_TRUE(ClipEps(d, pd));
  EXPECT_EQ(d.p[1].x, 0.0000001);
  EdgeD2 d2(VecD2(-2, 0), VecD2(0.000001, 0));
  ASSERT_TRUE(ClipEps(d2, pd2));
  EXPECT_NEAR(d2.p[1].x, 0, 1e-15);
}

TEST(Edge, SweepPointAgainstEdge) {
  // A floor from x = 0 to 4 whose normal points up: the edge runs right to left.
  Edge2_I floor(Vec2(4, 0), Vec2(0, 0));
  ASSERT_EQ(floor.nrm, Vec2(0, 1));
  Flt frac = -1;
  Vec2 hit(-1, -1);
  EXPECT_TRUE(SweepPointEdge(Vec2(1, 2), Vec2(2, -4), floor, &frac, &hit));
  EXPECT_EQ(frac, 0.5f);
  EXPECT_EQ(hit, Vec2(2, 0));
  EXPECT_TRUE(SweepPointEdge(Vec2(1, 2), Vec2(2, -4), floor));
  EXPECT_FALSE(SweepPointEdge(Vec2(5, 2), Vec2(0, -4), floor));   // beside the segment
  EXPECT_FALSE(SweepPointEdge(Vec2(1, -2), Vec2(0, 4), floor));   // from behind
  EXPECT_FALSE(SweepPointEdge(Vec2(1, 2), Vec2(0, -1), floor));   // stops short
  EXPECT_TRUE(SweepPointEdge(Vec2(4, 1), Vec2(0, -2), floor));    // onto the end
  hit.set(-1, -1);
  EXPECT_TRUE(SweepPointEdge(Vec2(1, -0.0001f), Vec2(0, -1), floor, &frac, &hit)); // within the allowance
  EXPECT_EQ(frac, 0);
  EXPECT_EQ(hit, Vec2(1, -0.0001f));

  EdgeD2_I fd(VecD2(4, 0), VecD2(0, 0));
  Dbl fr = -1;
  VecD2 hd;
  EXPECT_TRUE(SweepPointEdge(VecD2(1, 2), VecD2(2, -4), fd, &fr, &hd));
  EXPECT_EQ(fr, 0.5);
  EXPECT_EQ(hd, VecD2(2, 0));
  EXPECT_FALSE(SweepPointEdge(VecD2(-1, 2), VecD2(0, -4), fd));
}
} // namespace
