// Distances, containment, plane cuts, clipping and sweeps of triangles and
// quads, checked against sampling and independent barycentric tests.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "math/quad.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Near;

namespace {
struct TriQueryRng {
  std::mt19937 rng;
  std::uniform_real_distribution<Flt> c{-3, 3};
  explicit TriQueryRng(UInt seed) : rng(seed) {}
  Flt f() { return c(rng); }
  Vec2 v2() { return Vec2(f(), f()); }
  Vec v() { return Vec(f(), f(), f()); }
};

// Points spread over a triangle (a barycentric grid of n steps a side) and
// the largest distance from any point of it to the nearest sample.
template <typename V> std::vector<V> Samples(const V& a, const V& b, const V& c, Int n, Flt& spacing) {
  std::vector<V> out;
  for (Int i = 0; i <= n; i++)
    for (Int j = 0; i + j <= n; j++) out.push_back(a + (b - a) * (Flt(i) / n) + (c - a) * (Flt(j) / n));
  spacing = Max(Dist(a, b), Dist(b, c), Dist(c, a)) / n;
  return out;
}
template <typename V> Flt NearestSample(const V& p, const std::vector<V>& samples) {
  Flt best = 1e30f;
  for (const V& s : samples) best = Min(best, Dist(p, s));
  return best;
}
template <typename S> Flt SignedArea(const S& a, const S& b, const S& c) { return Cross(b - a, c - a) * 0.5f; }

// The type must agree with where the distance was measured.
void CheckType(const Vec2& point, const Vec2* p, Int corners, Flt d, DIST_TYPE type) {
  if (type == DIST_FACE) {
    EXPECT_EQ(d, 0);
  } else if (type <= DIST_VERTEX3) {
    EXPECT_NEAR(d, Dist(point, p[type - DIST_VERTEX0]), 1e-5f);
  } else {
    Int i = type - DIST_SIDE0;
    ASSERT_LT(i, corners);
    EXPECT_NEAR(d, DistPointStr(point, p[i], !(p[(i + 1) % corners] - p[i])), 1e-4f);
  }
}

TEST(TriQuery, Dist2DAgainstSampling) {
  TriQueryRng r(11);
  for (Int k = 0; k < 40; k++) {
    Tri2 t(r.v2(), r.v2(), r.v2());
    if (SignedArea(t.p[0], t.p[1], t.p[2]) > 0) std::swap(t.p[1], t.p[2]); // clockwise
    if (t.area() < 0.3f) continue;
    Flt h;
    std::vector<Vec2> s = Samples(t.p[0], t.p[1], t.p[2], 80, h);
    for (Int i = 0; i < 6; i++) {
      Vec2 p = r.v2() * 1.5f;
      DIST_TYPE type;
      Flt d = Dist(p, t, &type), brute = NearestSample(p, s);
      EXPECT_LE(d, brute + 1e-4f);
      EXPECT_GE(d, brute - h - 1e-4f);
      CheckType(p, t.p, 3, d, type);
      EXPECT_EQ(Dist(p, t), d);
    }
  }
}

TEST(TriQuery, Dist3DAgainstSampling) {
  TriQueryRng r(12);
  for (Int k = 0; k < 40; k++) {
    Tri t(r.v(), r.v(), r.v());
    if (t.area() < 0.3f) continue;
    Flt h;
    std::vector<Vec> s = Samples(t.p[0], t.p[1], t.p[2], 80, h);
    for (Int i = 0; i < 6; i++) {
      Vec p = r.v() * 1.5f;
      DIST_TYPE type;
      Flt d = Dist(p, t, &type), brute = NearestSample(p, s);
      EXPECT_LE(d, brute + 1e-4f);
      EXPECT_GE(d, brute - h - 1e-4f);
      if (type == DIST_FACE) {
        EXPECT_TRUE(Cuts(p, t));
        EXPECT_NEAR(d, Abs(DistPointPlane(p, t)), 1e-5f);
      } else if (type <= DIST_VERTEX2) {
        EXPECT_NEAR(d, Dist(p, t.p[type - DIST_VERTEX0]), 1e-5f);
      } else {
        Int e = type - DIST_SIDE0;
        EXPECT_NEAR(d, Dist(p, t.edge(e)), 1e-5f);
      }
    }
  }
}

TEST(TriQuery, QuadDistAgainstSampling) {
  TriQueryRng r(13);
  for (Int k = 0; k < 30; k++) {
    // A convex quad: corners at growing angles around a centre, clockwise in 2D.
    Vec2 c = r.v2();
    Flt a0 = r.f();
    Vec2 p[4];
    for (Int i = 0; i < 4; i++) {
      Flt a = a0 - i * Flt(PI_2) + r.f() * 0.2f;
      p[i] = c + Vec2(Cos(a), Sin(a)) * (1 + Abs(r.f()) * 0.3f);
    }
    Quad2 q(p[0], p[1], p[2], p[3]);
    Flt h1, h2;
    std::vector<Vec2> s = Samples(p[0], p[1], p[3], 60, h1), s2 = Samples(p[1], p[2], p[3], 60, h2);
    s.insert(s.end(), s2.begin(), s2.end());
    // The same quad standing in 3D, turned.
    Matrix3 m;
    m.setRotate(!r.v(), r.f());
    Quad q3(Vec(p[0], 0) * m, Vec(p[1], 0) * m, Vec(p[2], 0) * m, Vec(p[3], 0) * m);
    for (Int i = 0; i < 6; i++) {
      Vec2 pt = c + r.v2();
      DIST_TYPE type;
      Flt d = Dist(pt, q, &type), brute = NearestSample(pt, s);
      EXPECT_LE(d, brute + 1e-4f);
      EXPECT_GE(d, brute - Max(h1, h2) - 1e-4f);
      CheckType(pt, q.p, 4, d, type);
      // In 3D, from above the plane: the distance grows by the height.
      Flt height = 0.7f;
      Vec pt3 = Vec(pt, 0) * m + q3.n * height;
      DIST_TYPE t3, t3pair;
      Flt d3 = Dist(pt3, q3, &t3, false), d3pair = Dist(pt3, q3, &t3pair, true);
      EXPECT_NEAR(d3, Sqrt(d * d + height * height), 1e-4f);
      EXPECT_NEAR(d3pair, d3, 1e-4f);
      EXPECT_EQ(t3, type);
      EXPECT_EQ(t3pair, type);
    }
  }
}

TEST(TriQuery, DistEdgeCases) {
  Tri2 t(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)); // clockwise
  DIST_TYPE type = DIST_SIDE3;
  EXPECT_EQ(Dist(Vec2(0.2f, 0.2f), t, &type), 0);
  EXPECT_EQ(type, DIST_FACE);
  // Beyond corner 2, outside sides 1 and 2.
  EXPECT_NEAR(Dist(Vec2(2, -1), t, &type), Dist(Vec2(2, -1), Vec2(1, 0)), 1e-6f);
  EXPECT_EQ(type, DIST_VERTEX2);
  EXPECT_NEAR(Dist(Vec2(-1, 0.5f), t, &type), 1, 1e-6f);
  EXPECT_EQ(type, DIST_SIDE0);
  EXPECT_NEAR(Dist(Vec2(-1, 2), t, &type), Sqrt(2.0f), 1e-6f);
  EXPECT_EQ(type, DIST_VERTEX1);

  Tri t3(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
  EXPECT_NEAR(Dist(Vec(0.2f, 0.2f, 3), t3, &type), 3, 1e-6f);
  EXPECT_EQ(type, DIST_FACE);
  EXPECT_NEAR(Dist(Vec(0.2f, 0.2f, -2), t3, &type), 2, 1e-6f);
  EXPECT_EQ(type, DIST_FACE);
  EXPECT_NEAR(Dist(Vec(0.5f, -1, 0), t3, &type), 1, 1e-6f);
  EXPECT_EQ(type, DIST_SIDE0);

  // The quad as two triangles reports its diagonal as the face, and numbers
  // the corners and sides of either half as the quad's.
  Quad q(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0));
  struct Case {
    Vec p;
    DIST_TYPE type;
  };
  const Case cases[] = {
      {Vec(0.5f, 0.5f, 1), DIST_FACE},  {Vec(0.3f, 0.6f, 1), DIST_FACE},  {Vec(0.7f, 0.4f, 0), DIST_FACE},
      {Vec(-1, -1, 0), DIST_VERTEX0},   {Vec(2, -1, 1), DIST_VERTEX1},    {Vec(2, 2, 0), DIST_VERTEX2},
      {Vec(-1, 2, 0), DIST_VERTEX3},    {Vec(0.5f, -1, 0), DIST_SIDE0},   {Vec(2, 0.5f, 1), DIST_SIDE1},
      {Vec(0.5f, 2, 0), DIST_SIDE2},    {Vec(-1, 0.5f, 0), DIST_SIDE3},
  };
  for (const Case& k : cases) {
    DIST_TYPE one, pair;
    Flt d1 = Dist(k.p, q, &one, false), d2 = Dist(k.p, q, &pair, true);
    EXPECT_EQ(one, k.type) << k.p.x << " " << k.p.y;
    EXPECT_EQ(pair, k.type) << k.p.x << " " << k.p.y;
    EXPECT_NEAR(d1, d2, 1e-6f);
  }
  // A folded quad: the nearer half decides.
  Quad folded(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 1), Vec(0, 1, 0));
  Vec above(0.9f, 0.8f, 2);
  DIST_TYPE ft;
  EXPECT_NEAR(Dist(above, folded, &ft, true), Min(Dist(above, folded.tri013()), Dist(above, folded.tri123())), 1e-6f);
  EXPECT_EQ(Dist(Vec(0.5f, 0.5f, 0.5f), q, null, true), 0.5f); // null type
  EXPECT_EQ(Dist(Vec2(0.5f, 0.5f), Quad2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0))), 0);
}

TEST(TriQuery, CutsAgainstBarycentricSigns) {
  TriQueryRng r(21);
  Int inside = 0;
  for (Int k = 0; k < 200; k++) {
    Vec2 a = r.v2(), b = r.v2(), c = r.v2();
    Flt s = SignedArea(a, b, c);
    if (Abs(s) < 0.2f) continue;
    Vec2 p = r.v2();
    Flt w0 = SignedArea(p, b, c) / s, w1 = SignedArea(a, p, c) / s, w2 = SignedArea(a, b, p) / s;
    if (Min(Abs(w0), Abs(w1), Abs(w2)) < 1e-3f) continue;
    Bool in = w0 > 0 && w1 > 0 && w2 > 0;
    inside += in;
    Tri2 cw = s < 0 ? Tri2(a, b, c) : Tri2(a, c, b), ccw = s < 0 ? Tri2(a, c, b) : Tri2(a, b, c);
    EXPECT_EQ(Cuts(p, cw), in);
    EXPECT_EQ(CutsEps(p, cw), in);
    EXPECT_EQ(Cuts(VecD2(p), TriD2(cw)), in);
    EXPECT_EQ(CutsEps(VecD2(p), TriD2(cw)), in);
    EXPECT_FALSE(Cuts(p, ccw)); // the sides face inwards: nothing is outside none of them
    // 3D: the corners counter-clockwise about the computed normal; the
    // height above the plane does not count.
    Tri t(Vec(a, 1), Vec(b, 1), Vec(c, 1));
    EXPECT_EQ(Cuts(Vec(p, 5), t), in);
    EXPECT_EQ(CutsEps(Vec(p, -5), t), in);
    EXPECT_EQ(Cuts(VecD(Vec(p, 2)), TriD(t)), in);
    EXPECT_EQ(CutsEps(VecD(Vec(p, 2)), TriD(t)), in);
    Tri flipped = t;
    flipped.n = -t.n;
    EXPECT_FALSE(Cuts(Vec(p, 1), flipped));
  }
  EXPECT_GT(inside, 10);
}

TEST(TriQuery, CutsEdgeCases) {
  EXPECT_TRUE(Cuts(Vec2(0.25f, 0.25f), Tri2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0))));
  EXPECT_FALSE(Cuts(Vec2(0.25f, 0.25f), Tri2(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1))));
  EXPECT_TRUE(Cuts(Vec2(0.5f, 0.5f), Tri2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)))); // on side 1
  // Quads: four sides, or either half each with its own normal.
  Quad2 q2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0));
  EXPECT_TRUE(Cuts(Vec2(0.9f, 0.9f), q2));
  EXPECT_FALSE(Cuts(Vec2(1.1f, 0.9f), q2));
  Quad folded(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 1), Vec(0, 1, 0));
  EXPECT_TRUE(Cuts(Vec(0.2f, 0.2f, 0), folded, false));
  EXPECT_TRUE(Cuts(Vec(0.8f, 0.7f, 0.5f), folded, true));
  // Side 1 runs to (1, 1, 1): the stored normal (0, 0, 1) sees it at x = 1 only.
  EXPECT_FALSE(Cuts(Vec(1.05f, 0.5f, 0), folded, false));
  // A dart: the dent is outside side 1 but inside tri013.
  Quad dart(Vec(0, 0, 0), Vec(2, 0, 0), Vec(0.5f, 0.5f, 0), Vec(0, 2, 0));
  EXPECT_FALSE(Cuts(Vec(0.7f, 0.6f, 0), dart, false));
  EXPECT_TRUE(Cuts(Vec(0.7f, 0.6f, 0), dart, true));
  EXPECT_TRUE(Cuts(Vec(0.3f, 0.3f, 0), dart, false));
  EXPECT_TRUE(Cuts(Vec(0.3f, 0.3f, 0), dart, true));
}

TEST(TriQuery, CutsEpsGrowsByTheTolerance) {
  Tri2 t(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)); // right angle at corner 0
  Vec2 bisector = !Vec2(-1, -1);
  struct Case {
    Vec2 p;
    Bool eps, exact;
  };
  const Case cases[] = {
      {Vec2(-0.00002f, 0.5f), true, false},            // 0.00002 out of side 0's middle
      {Vec2(-0.00004f, 0.5f), false, false},
      {Vec2(0.5f, 0.5f) + !Vec2(1, 1) * 0.00002f, true, false},
      {bisector * 0.00003f, true, false},              // beyond the corner, along its bisector
      {bisector * 0.00004f, false, false},             // although only 0.0000283 from both side lines
      {Vec2(0.3f, 0.3f), true, true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CutsEps(k.p, t), k.eps) << k.p.x << " " << k.p.y;
    EXPECT_EQ(Cuts(k.p, t), k.exact) << k.p.x << " " << k.p.y;
    // The same in 3D, and for the quad's corner 0 of the same shape.
    Tri t3(Vec(t.p[0], 2), Vec(t.p[1], 2), Vec(t.p[2], 2));
    t3.n.set(0, 0, -1);
    EXPECT_EQ(CutsEps(Vec(k.p, 7), t3), k.eps);
    Quad2 q(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0));
    if (k.p.x < 0.4f) {
      EXPECT_EQ(CutsEps(k.p, q), k.eps); // the square's corner 0 is the same right angle
    }
  }
  // The double forms use EPSD.
  TriD2 td(t);
  EXPECT_TRUE(CutsEps(VecD2(-3e-7, 0.5), td));
  EXPECT_FALSE(CutsEps(VecD2(-7e-7, 0.5), td));
  EXPECT_TRUE(CutsEps(VecD2(bisector) * 4e-7, td));
  EXPECT_FALSE(CutsEps(VecD2(bisector) * 6e-7, td));
  TriD td3(VecD(0, 0, 0), VecD(1, 0, 0), VecD(0, 1, 0));
  EXPECT_TRUE(CutsEps(VecD(-4e-7, 0.5, 3), td3));
  EXPECT_FALSE(CutsEps(VecD(-6e-7, 0.5, 3), td3));
  // The pair form: either half grown.
  Quad q(Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0));
  EXPECT_TRUE(CutsEps(Vec(1.00002f, 0.5f, 0), q, true));
  EXPECT_TRUE(CutsEps(Vec(1.00002f, 0.5f, 0), q, false));
  EXPECT_FALSE(CutsEps(Vec(1.0001f, 0.5f, 0), q, true));
}

TEST(TriQuery, EdgeAgainstTriangle) {
  Tri t(Vec(0, 0, 0), Vec(2, 0, 0), Vec(0, 2, 0));
  EXPECT_TRUE(Cuts(Edge(Vec(0.5f, 0.5f, -1), Vec(0.5f, 0.5f, 1)), t));
  EXPECT_FALSE(Cuts(Edge(Vec(3, 3, -1), Vec(3, 3, 1)), t));           // beside
  EXPECT_FALSE(Cuts(Edge(Vec(0.5f, 0.5f, 1), Vec(0.5f, 0.5f, 2)), t)); // short of the plane
  EXPECT_EQ(Dist(Edge(Vec(0.5f, 0.5f, -1), Vec(0.5f, 0.5f, 1)), t), 0);
  EXPECT_NEAR(Dist(Edge(Vec(0.5f, 0.5f, 1), Vec(0.5f, 0.5f, 2)), t), 1, 1e-6f);
  EXPECT_NEAR(Dist(Edge(Vec(-1, 3, 0.5f), Vec(3, -1, 0.5f)), t), 0.5f, 1e-6f); // above side 1

  TriQueryRng r(31);
  for (Int k = 0; k < 30; k++) {
    Tri a(r.v(), r.v(), r.v());
    if (a.area() < 0.3f) continue;
    Edge e(r.v(), r.v());
    Flt brute = 1e30f;
    const Int steps = 2000;
    for (Int i = 0; i <= steps; i++) brute = Min(brute, Dist(e.lerp(Flt(i) / steps), a));
    Flt d = Dist(e, a);
    EXPECT_LE(d, brute + 1e-4f);
    EXPECT_GE(d, brute - e.length() / steps - 1e-4f);

    // Two triangles: the nearest points of a sampled a to b.
    Tri b(r.v(), r.v(), r.v());
    if (b.area() < 0.3f) continue;
    Flt h;
    std::vector<Vec> s = Samples(a.p[0], a.p[1], a.p[2], 60, h);
    Flt tb = 1e30f;
    for (const Vec& p : s) tb = Min(tb, Dist(p, b));
    Flt dt = Dist(a, b);
    EXPECT_LE(dt, tb + 1e-4f);
    EXPECT_GE(dt, tb - h - 1e-4f);
    EXPECT_NEAR(Dist(b, a), dt, 1e-5f);
  }
}

TEST(TriQuery, CutsTriPlane) {
  Plane plane(Vec(0, 0, 0), Vec(0, 0, 1));
  Edge out(Vec(9, 9, 9), Vec(9, 9, 9));
  // In the plane: -1, out untouched.
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)), plane, out), -1);
  EXPECT_EQ(out.p[0], Vec(9, 9, 9));
  // Wholly on one side.
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 1), Vec(1, 0, 2), Vec(0, 1, 3)), plane, out), 0);
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, -1), Vec(1, 0, -2), Vec(0, 1, -3)), plane, out), 0);
  // A side in the plane, for each side.
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0)), plane, out), 2);
  EXPECT_TRUE(out.p[0] == Vec(1, 0, 0) && out.p[1] == Vec(0, 1, 0));
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, -1)), plane, out), 2);
  EXPECT_TRUE(out.p[0] == Vec(0, 0, 0) && out.p[1] == Vec(1, 0, 0));
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 0), Vec(1, 0, 1), Vec(0, 1, 0)), plane, out), 2);
  EXPECT_TRUE(out.p[0] == Vec(0, 1, 0) && out.p[1] == Vec(0, 0, 0));
  // A corner touching.
  out.set(Vec(9, 9, 9), Vec(8, 8, 8));
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 2)), plane, out), 1);
  EXPECT_EQ(out.p[0], Vec(1, 0, 0));
  EXPECT_EQ(out.p[1], Vec(8, 8, 8));
  // Corner 0 on the plane, 1 and 2 on opposite sides: p[0], then the point on side 1.
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 0), Vec(2, 0, 1), Vec(0, 2, -1)), plane, out), 2);
  EXPECT_EQ(out.p[0], Vec(0, 0, 0));
  EXPECT_TRUE(Near(out.p[1], Vec(1, 1, 0)));
  // A proper cut: crossings in the order of sides 0, 1, 2.
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, -1), Vec(2, 0, 1), Vec(0, 2, 1)), plane, out), 2);
  EXPECT_TRUE(Near(out.p[0], Vec(1, 0, 0)));
  EXPECT_TRUE(Near(out.p[1], Vec(0, 1, 0)));
  EXPECT_EQ(CutsTriPlane(Tri(Vec(0, 0, 1), Vec(2, 0, 1), Vec(0, 2, -1)), plane, out), 2);
  EXPECT_TRUE(Near(out.p[0], Vec(1, 1, 0)));
  EXPECT_TRUE(Near(out.p[1], Vec(0, 1, 0)));

  // The tolerant form takes corners within EPS as on the plane; the cut
  // points are interpolated with the true distances.
  Tri near(Vec(0, 0, 0.00002f), Vec(2, 0, 1), Vec(0, 2, 1));
  EXPECT_EQ(CutsTriPlane(near, plane, out), 0);
  EXPECT_EQ(CutsTriPlaneEps(near, plane, out), 1);
  Tri crossing(Vec(0, 0, 0.00002f), Vec(2, 0, 1), Vec(0, 2, -1));
  EXPECT_EQ(CutsTriPlaneEps(crossing, plane, out), 2);
  EXPECT_EQ(out.p[0], crossing.p[0]);
  EXPECT_NEAR(out.p[1].z, 0, 1e-6f);
  EXPECT_EQ(CutsTriPlaneEps(Tri(Vec(0, 0, 0.00002f), Vec(1, 0, -0.00001f), Vec(0, 1, 0)), plane, out), -1);

  EdgeD outd;
  PlaneD pd(VecD(0, 0, 0), VecD(0, 0, 1));
  EXPECT_EQ(CutsTriPlane(TriD(VecD(0, 0, -1), VecD(2, 0, 1), VecD(0, 2, 1)), pd, outd), 2);
  EXPECT_EQ(outd.p[0], VecD(1, 0, 0));
  EXPECT_EQ(outd.p[1], VecD(0, 1, 0));
  EXPECT_EQ(CutsTriPlane(TriD(VecD(0, 0, 1e-7), VecD(2, 0, 1), VecD(0, 2, 1)), pd, outd), 0);
  EXPECT_EQ(CutsTriPlaneEps(TriD(VecD(0, 0, 1e-7), VecD(2, 0, 1), VecD(0, 2, 1)), pd, outd), 1);
  EXPECT_EQ(CutsTriPlaneEps(TriD(VecD(0, 0, 1e-7), VecD(2, 0, -1e-7), VecD(0, 2, 0)), pd, outd), -1);
  // NaN corners decide nothing and crash nothing.
  Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  EXPECT_EQ(CutsTriPlane(Tri(Vec(nan, 0, 0), Vec(nan, nan, nan), Vec(0, 0, nan)), plane, out), -1);
}

TEST(TriQuery, CutsTriPlaneAgainstRandomTriangles) {
  TriQueryRng r(41);
  for (Int k = 0; k < 200; k++) {
    Tri t(r.v(), r.v(), r.v());
    Plane plane(r.v() * 0.3f, !r.v());
    Edge out;
    Int res = CutsTriPlane(t, plane, out);
    Flt d[3] = {Dist(t.p[0], plane), Dist(t.p[1], plane), Dist(t.p[2], plane)};
    Bool above = d[0] > 0 && d[1] > 0 && d[2] > 0, below = d[0] < 0 && d[1] < 0 && d[2] < 0;
    if (above || below) {
      EXPECT_EQ(res, 0);
      continue;
    }
    ASSERT_EQ(res, 2);
    for (const Vec& p : out.p) {
      EXPECT_NEAR(Dist(p, plane), 0, 1e-4f);
      EXPECT_LT(Dist(p, t), 1e-4f); // on the triangle
    }
  }
}

TEST(TriQuery, ClipEdgeToTriangle) {
  Tri2 t(Vec2(0, 0), Vec2(0, 2), Vec2(2, 0)); // clockwise
  // Crossing two sides.
  Edge2 e(Vec2(-1, 0.5f), Vec2(3, 0.5f));
  EXPECT_EQ(Clip(e, t), 2);
  EXPECT_TRUE(Near(e.p[0], Vec2(0, 0.5f)));
  EXPECT_TRUE(Near(e.p[1], Vec2(1.5f, 0.5f)));
  // Wholly inside: unchanged.
  Edge2 in(Vec2(0.2f, 0.2f), Vec2(0.5f, 0.8f));
  Edge2 keep = in;
  EXPECT_EQ(Clip(in, t), 2);
  EXPECT_TRUE(in.p[0] == keep.p[0] && in.p[1] == keep.p[1]);
  // Touching only a corner.
  Edge2 touch(Vec2(-1, 1), Vec2(1, -1));
  EXPECT_EQ(Clip(touch, t), 1);
  EXPECT_TRUE(Near(touch.p[0], Vec2(0, 0)));
  Edge2 touch2(Vec2(-1, 2), Vec2(1, 2));
  EXPECT_EQ(Clip(touch2, t), 1);
  EXPECT_TRUE(Near(touch2.p[0], Vec2(0, 2)));
  // Missing: 0, unchanged.
  Edge2 miss(Vec2(3, 3), Vec2(4, 2));
  keep = miss;
  EXPECT_EQ(Clip(miss, t), 0);
  EXPECT_TRUE(miss.p[0] == keep.p[0] && miss.p[1] == keep.p[1]);
  // One end inside.
  Edge2 half(Vec2(0.5f, 0.5f), Vec2(0.5f, 3));
  EXPECT_EQ(Clip(half, t), 2);
  EXPECT_TRUE(Near(half.p[0], Vec2(0.5f, 0.5f)));
  EXPECT_TRUE(Near(half.p[1], Vec2(0.5f, 1.5f)));
  Edge2 half2(Vec2(0.5f, 3), Vec2(0.5f, 0.5f));
  EXPECT_EQ(Clip(half2, t), 2);
  EXPECT_TRUE(Near(half2.p[0], Vec2(0.5f, 1.5f)));
  EXPECT_TRUE(Near(half2.p[1], Vec2(0.5f, 0.5f)));
  // Along a side beyond both its corners: the common piece.
  Edge2 along(Vec2(0, -1), Vec2(0, 3));
  EXPECT_EQ(Clip(along, t), 2);
  EXPECT_TRUE(Near(along.p[0], Vec2(0, 0)));
  EXPECT_TRUE(Near(along.p[1], Vec2(0, 2)));

  EdgeD2 ed(VecD2(-1, 0.5), VecD2(3, 0.5));
  EXPECT_EQ(Clip(ed, TriD2(t)), 2);
  EXPECT_TRUE(Equal(ed.p[0], VecD2(0, 0.5)) && Equal(ed.p[1], VecD2(1.5, 0.5)));

  // Random edges: the clipped piece lies in the triangle and holds every
  // sample of the edge that lies well inside.
  TriQueryRng r(51);
  Int clipped = 0;
  for (Int k = 0; k < 300; k++) {
    Edge2 orig(r.v2(), r.v2()), c = orig;
    Int res = Clip(c, t);
    std::vector<Vec2> deep;
    for (Int i = 0; i <= 100; i++) {
      Vec2 p = orig.lerp(i / 100.0f);
      if (Min(p.x, p.y, 2 - p.x - p.y) > 1e-3f) deep.push_back(p);
    }
    if (res == 2) {
      clipped++;
      EXPECT_TRUE(CutsEps(c.p[0], t) && CutsEps(c.p[1], t)) << k;
      for (const Vec2& p : deep) EXPECT_LT(DistPointEdge(p, c.p[0], c.p[1]), 1e-4f) << k;
    } else {
      EXPECT_TRUE(deep.empty()) << k;
    }
  }
  EXPECT_GT(clipped, 20);
}

// Degenerate triangles give defined answers: a collinear 3D triangle has a
// zero normal, so no side faces outwards and every point passes the exact
// side tests; its distance is to a plane with a zero normal.
TEST(TriQuery, ZeroNormalTriangleHoldsEveryPoint) {
  Tri line(Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2));
  ASSERT_EQ(line.n, Vec(0, 0, 0));
  for (const Vec& p : {Vec(5, -3, 9), Vec(-100, 0, 0), Vec(1, 1, 1)}) {
    EXPECT_TRUE(Cuts(p, line)) << p.x;
    DIST_TYPE type = DIST_VERTEX0;
    EXPECT_EQ(Dist(p, line, &type), 0) << p.x;
    EXPECT_EQ(type, DIST_FACE);
  }
}

// A triangle thinner than the tolerance with an edge along it: every side
// overlaps the edge within EPS, so the first end would be replaced a third
// time and the clip gives up with 0 instead of going on.
TEST(TriQuery, ClipGivesUpOnAThirdReplacement) {
  Tri2 sliver(Vec2(0, 0), Vec2(1, 0.00001f), Vec2(2, 0)); // clockwise, height below EPS
  Edge2 e(Vec2(-1, 0), Vec2(3, 0));
  EXPECT_EQ(Clip(e, sliver), 0);
  // A little taller, only the long side overlaps the edge: its piece is kept.
  Tri2 thin(Vec2(0, 0), Vec2(1, 0.001f), Vec2(2, 0));
  Edge2 f(Vec2(-1, 0), Vec2(3, 0));
  EXPECT_EQ(Clip(f, thin), 2);
  EXPECT_TRUE(Near(f.p[0], Vec2(0, 0)));
  EXPECT_TRUE(Near(f.p[1], Vec2(2, 0)));
}

TEST(TriQuery, Sweeps) {
  Tri t(Vec(0, 0, 0), Vec(2, 0, 0), Vec(0, 2, 0));
  Vec c = t.center();
  Flt frac = -1;
  Vec hit(9, 9, 9);
  EXPECT_TRUE(SweepPointTri(c + Vec(0, 0, 1), Vec(0, 0, -2), t, &frac, &hit));
  EXPECT_EQ(frac, 0.5f);
  EXPECT_TRUE(Near(hit, c));
  frac = -1;
  EXPECT_FALSE(SweepPointTri(Vec(3, 3, 1), Vec(0, 0, -2), t, &frac, &hit)); // beside
  EXPECT_EQ(frac, -1);                                                     // outputs untouched
  EXPECT_FALSE(SweepPointTri(c + Vec(0, 0, -1), Vec(0, 0, 2), t));          // from behind
  EXPECT_FALSE(SweepPointTri(c + Vec(0, 0, 1), Vec(0, 0, -0.5f), t));       // short
  EXPECT_FALSE(SweepPointTri(c + Vec(0, 0, 1), Vec(0, 0, 0), t));           // no move
  EXPECT_TRUE(SweepPointTri(c - Vec(0, 0, 0.0001f), Vec(0, 0, -1), t, &frac)); // just behind
  EXPECT_EQ(frac, 0);
  // Just outside side 2 (x = 0): only the tolerant sweep hits.
  Vec edge_start(-0.00002f, 1, 1);
  EXPECT_FALSE(SweepPointTri(edge_start, Vec(0, 0, -2), t));
  EXPECT_TRUE(SweepPointTriEps(edge_start, Vec(0, 0, -2), t, &frac, &hit));
  EXPECT_EQ(frac, 0.5f);

  // A folded quad: one plane (p[0], n) or each half on its own plane.
  Quad q(Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 1), Vec(0, 2, 0));
  Vec start(1.6f, 1.4f, 3);
  Flt f1, f2;
  Vec h1, h2;
  EXPECT_TRUE(SweepPointQuad(start, Vec(0, 0, -6), q, &f1, &h1, true));
  EXPECT_NEAR(h1.z, 0, 1e-6f);
  EXPECT_TRUE(SweepPointQuad(start, Vec(0, 0, -6), q, &f2, &h2, false));
  Tri half = q.tri123();
  EXPECT_NEAR(DistPointPlane(h2, half), 0, 1e-5f);
  EXPECT_GT(h2.z, 0.4f);
  EXPECT_LT(f2, f1);
  EXPECT_TRUE(SweepPointQuad(Vec(0.3f, 0.3f, 1), Vec(0, 0, -2), q, &f2, &h2, false)); // tri013
  EXPECT_EQ(f2, 0.5f);
  EXPECT_FALSE(SweepPointQuad(Vec(3, 3, 3), Vec(0, 0, -6), q, null, null, false));
  EXPECT_FALSE(SweepPointQuad(Vec(3, 3, 3), Vec(0, 0, -6), q, null, null, true));
  Quad flat(Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 0), Vec(0, 2, 0));
  EXPECT_FALSE(SweepPointQuad(Vec(2.00002f, 1, 1), Vec(0, 0, -2), flat, null, null, true));
  EXPECT_TRUE(SweepPointQuadEps(Vec(2.00002f, 1, 1), Vec(0, 0, -2), flat, null, null, true));
  EXPECT_TRUE(SweepPointQuadEps(Vec(2.00002f, 1, 1), Vec(0, 0, -2), flat, &f1, &h1, false));
  EXPECT_EQ(f1, 0.5f);
}
} // namespace
