#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "base/str.h"
#include "math/edge.h"
#include "math/obox.h"
#include "math/plane.h"
#include "testing/box_rng.h"
#include "testing/engine_text.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Txt;
using MVTest::VecNear;

namespace {
struct OBoxRng : MVTest::BoxRng {
  using BoxRng::BoxRng;
  // A rotation and a position.
  Matrix placement(Flt reach) {
    Matrix m;
    m.setRotate(!v(-1, 1), f(-3.2f, 3.2f));
    m.pos = v(-reach, reach);
    return m;
  }
  OBox obox(Flt reach) { return OBox(box(-2, 2), placement(reach)); }
};

TEST(OBox, CornersCentreAndEnclosingBox) {
  Matrix m;
  m.setRotateY(0.7f).pos.set(1, 2, 3);
  OBox o(Box(Vec(-1, 0, 2), Vec(3, 1, 4)), m);
  Vec c[8], local[8];
  o.toCorners(c);
  o.box.toCorners(local);
  for (Int i = 0; i < 8; i++) EXPECT_TRUE(VecNear(c[i], local[i] * m));
  EXPECT_TRUE(VecNear(o.center(), o.box.center() * m));
  EXPECT_EQ(o.area(), o.box.area());
  EXPECT_EQ(o.volume(), o.box.volume());
  OBox e = o;
  e.extend(1);
  EXPECT_EQ(e.box.min, Vec(-2, -1, 1));
  EXPECT_EQ(e.matrix.pos, m.pos);

  // Rotated 45 degrees about y, the enclosing box is larger on x and z.
  Matrix r;
  r.setRotateY(Flt(PID / 4));
  Box turned(OBox(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), r));
  Flt s = std::sqrt(2.0f);
  EXPECT_TRUE(VecNear(turned.min, Vec(-s, -1, -s)));
  EXPECT_TRUE(VecNear(turned.max, Vec(s, 1, s)));
  // Exactly the box of the eight corners.
  OBoxRng rng(1);
  for (Int k = 0; k < 100; k++) {
    OBox q = rng.obox(5);
    q.matrix.scale(Vec(rng.f(0.5f, 2), 1, rng.f(0.5f, 2))); // axes need not be unit for this
    q.toCorners(c);
    Vec lo = c[0], hi = c[0];
    for (const Vec& p : c) { lo = Min(lo, p); hi = Max(hi, p); }
    Box b(q);
    EXPECT_TRUE(VecNear(b.min, lo, 1e-4f));
    EXPECT_TRUE(VecNear(b.max, hi, 1e-4f));
  }
}

TEST(OBox, MovingAndScaling) {
  OBox o(Box(Vec(-1, -2, -3), Vec(1, 2, 3)), Matrix(Vec(1, 1, 1)));
  EXPECT_EQ((o + Vec(1, 0, 0)).matrix.pos, Vec(2, 1, 1));
  EXPECT_EQ((o - Vec(1, 0, 0)).matrix.pos, Vec(0, 1, 1));
  OBox s = o * 2;
  EXPECT_EQ(s.box.min, Vec(-2, -4, -6));
  EXPECT_EQ(s.matrix.pos, Vec(2, 2, 2));
  EXPECT_EQ(s.matrix.x, Vec(1, 0, 0)); // the axes stay
  EXPECT_EQ((o / 2).box.max, Vec(0.5f, 1, 1.5f));
}

TEST(OBox, MatrixProductsKeepUnitAxes) {
  OBox o(Box(Vec(-1, -2, -3), Vec(1, 2, 3)), MatrixIdentity);
  // A uniform scale moves into the box by |s|; the axes stay unit.
  for (Flt s : {2.0f, -2.0f}) {
    OBox m = o;
    m.mul(Matrix3(s), false);
    EXPECT_EQ(m.box.min, Vec(-2, -4, -6));
    EXPECT_EQ(m.box.max, Vec(2, 4, 6));
    EXPECT_FLOAT_EQ(m.matrix.x.length(), 1);
    EXPECT_FLOAT_EQ(m.matrix.y.length(), 1);
    EXPECT_FLOAT_EQ(m.matrix.z.length(), 1);
  }
  // normalized: the axes keep the scale, the box is unchanged.
  OBox n = o;
  n.mul(Matrix3(2), true);
  EXPECT_EQ(n.box.min, o.box.min);
  EXPECT_EQ(n.matrix.x, Vec(2, 0, 0));

  // The world shape is kept: corners before and after agree.
  OBoxRng rng(2);
  for (Int k = 0; k < 50; k++) {
    OBox a = rng.obox(3);
    // A rotation followed by a scale along the world axes: perpendicular
    // columns, which the inverse undoes exactly.
    Matrix m = rng.placement(3);
    m.scale(Vec(rng.f(0.5f, 2), rng.f(0.5f, 2), rng.f(0.5f, 2)));
    Matrix3 uniform(rng.f(0.3f, 3));
    OBox b = a;
    b *= uniform;
    Vec c0[8], c1[8];
    a.toCorners(c0);
    b.toCorners(c1);
    for (Int i = 0; i < 8; i++) EXPECT_TRUE(VecNear(c1[i], c0[i] * uniform, 1e-4f));
    OBox c = a * m;
    c.toCorners(c1);
    for (Int i = 0; i < 8; i++) EXPECT_TRUE(VecNear(c1[i], c0[i] * m, 1e-3f));
    // Division undoes a product.
    OBox d = c;
    d /= m;
    d.toCorners(c1);
    for (Int i = 0; i < 8; i++) EXPECT_TRUE(VecNear(c1[i], c0[i], 1e-3f));
    EXPECT_NEAR(d.matrix.y.length(), 1, 1e-5f);
    OBox e = a;
    e.div(uniform, false);
    e.toCorners(c1);
    for (Int i = 0; i < 8; i++) EXPECT_TRUE(VecNear(c1[i], c0[i] / uniform, 1e-4f));
    // normalized division by a rotation leaves the axes unit.
    OBox f = a;
    Matrix rot = rng.placement(2);
    f.div(rot, true);
    f.toCorners(c1);
    for (Int i = 0; i < 8; i++) EXPECT_TRUE(VecNear(c1[i], c0[i] / rot, 1e-4f));
  }
  // A scaling matrix turns into a larger box under a unit matrix.
  OBox g = o;
  g *= Matrix(Vec(2, 3, 4), Vec(0, 0, 0));
  EXPECT_EQ(g.box.max, Vec(2, 6, 12));
  EXPECT_EQ(g.matrix.orn().x, Vec(1, 0, 0));
  // A zero axis stays zero and flattens the box.
  OBox z = o;
  z.mul(Matrix3(Vec(1, 0, 1)), false);
  EXPECT_EQ(z.matrix.y, Vec(0, 0, 0));
  EXPECT_EQ(z.box.max.y, 0);
}

TEST(OBox, Mirrors) {
  OBoxRng rng(3);
  for (Int k = 0; k < 30; k++) {
    OBox o = rng.obox(4);
    for (Int axis = 0; axis < 3; axis++) {
      OBox m = o;
      if (axis == 0) m.mirrorX(); else if (axis == 1) m.mirrorY(); else m.mirrorZ();
      // Every world corner has that component negated, and the axes stay right-handed.
      Vec a[8], b[8];
      o.toCorners(a);
      m.toCorners(b);
      for (Int i = 0; i < 8; i++) {
        Vec w = a[i];
        w[axis] = -w[axis];
        Flt best = FLT_MAX;
        for (const Vec& v : b) best = Min(best, Dist(v, w));
        EXPECT_LT(best, 1e-4f);
      }
      EXPECT_TRUE(m.matrix.rightHanded());
      EXPECT_TRUE(m.box.valid());
      // Twice gives the same box again.
      if (axis == 0) m.mirrorX(); else if (axis == 1) m.mirrorY(); else m.mirrorZ();
      EXPECT_EQ(m.box.min, o.box.min);
      EXPECT_EQ(m.box.max, o.box.max);
      EXPECT_EQ(m.matrix.x, o.matrix.x);
      EXPECT_EQ(m.matrix.y, o.matrix.y);
      EXPECT_EQ(m.matrix.z, o.matrix.z);
      EXPECT_EQ(m.matrix.pos, o.matrix.pos);
    }
  }
}

TEST(OBox, TextIgnoresTheTransform) {
  Matrix m;
  m.setRotateX(1).pos.set(5, 6, 7);
  EXPECT_EQ(Txt(OBox(Box(Vec(1, 2, 3), Vec(4, 5, 6)), m).asText()), "Min: 1.000, 2.000, 3.000, Max: 4.000, 5.000, 6.000");
}

TEST(OBox, IdentityBehavesAsItsBox) {
  OBoxRng rng(4);
  for (Int k = 0; k < 300; k++) {
    Box b = rng.box(-2, 2);
    OBox o(b, MatrixIdentity);
    Vec p = rng.v(-3, 3), m = rng.v(-4, 4);
    Edge e(rng.v(-3, 3), rng.v(-3, 3));
    Box other = rng.box(-3, 3);
    Plane pl(rng.v(-2, 2), !rng.v(-1, 1));
    EXPECT_EQ(Cuts(p, o), Cuts(p, b));
    EXPECT_EQ(Cuts(e, o), Cuts(e, b));
    EXPECT_EQ(Cuts(other, o), Cuts(other, b));
    EXPECT_EQ(Cuts(OBox(other, MatrixIdentity), o), Cuts(other, b));
    EXPECT_EQ(Dist(p, o), Dist(p, b));
    EXPECT_EQ(Dist2(p, o), Dist2(p, b));
    EXPECT_EQ(Dist(e, o), Dist(e, b));
    EXPECT_NEAR(Dist(o, pl), Dist(b, pl), 1e-5f);
    Flt f0 = -1, f1 = -1;
    Vec h0, h1;
    Bool s0 = SweepPointBox(p, m, o, &f0, &h0), s1 = SweepPointBox(p, m, b, &f1, &h1);
    EXPECT_EQ(s0, s1);
    if (s0 && s1) {
      EXPECT_EQ(f0, f1);
      EXPECT_TRUE(VecNear(h0, h1));
    }
  }
}

// Separation by projecting all corners on the fifteen axes, skipping the
// axes that vanish (parallel edges).
Bool ProjectedCuts(const Box& a, const OBox& b) {
  Vec ca[8], cb[8];
  a.toCorners(ca);
  b.toCorners(cb);
  const Vec world[3] = {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
  const Vec own[3] = {b.matrix.x, b.matrix.y, b.matrix.z};
  Vec axes[15];
  Int n = 0;
  for (const Vec& w : world) axes[n++] = w;
  for (const Vec& o : own) axes[n++] = o;
  for (const Vec& w : world)
    for (const Vec& o : own) axes[n++] = Cross(w, o);
  for (const Vec& ax : axes) {
    if (Dot(ax, ax) < 1e-10f) continue;
    Flt lo_a = FLT_MAX, hi_a = -FLT_MAX, lo_b = FLT_MAX, hi_b = -FLT_MAX;
    for (Int i = 0; i < 8; i++) {
      lo_a = Min(lo_a, Dot(ca[i], ax)); hi_a = Max(hi_a, Dot(ca[i], ax));
      lo_b = Min(lo_b, Dot(cb[i], ax)); hi_b = Max(hi_b, Dot(cb[i], ax));
    }
    if (lo_a > hi_b || lo_b > hi_a) return false;
  }
  return true;
}

TEST(OBox, BoxCuts) {
  Box a(Vec(0, 0, 0), Vec(1, 1, 1));
  // Sharing a face: a copy turned a quarter about x (exact axes) moved next to it.
  Matrix m(Vec(1, 1, 0), Matrix3(1));
  m.y.set(0, 0, 1);
  m.z.set(0, -1, 0);
  OBox face(Box(Vec(0, 0, 0), Vec(1, 1, 1)), m); // x 1..2, y 0..1, z 0..1
  EXPECT_TRUE(Cuts(a, face));
  EXPECT_TRUE(Cuts(a, OBox(Box(Vec(1, 0, 0), Vec(2, 1, 1)), MatrixIdentity)));
  EXPECT_FALSE(Cuts(a, OBox(Box(Vec(1.001f, 0, 0), Vec(2, 1, 1)), MatrixIdentity)));
  m.pos.x += 0.001f;
  EXPECT_FALSE(Cuts(a, OBox(face.box, m)));

  // Edge to edge, twisted: boxes whose projections overlap on all six face
  // axes but not on a cross-product axis.
  Box unit(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f));
  Int cross_only = 0;
  OBoxRng rng(5);
  for (Int k = 0; k < 50000 && cross_only < 5; k++) {
    Matrix r;
    r.setRotate(!rng.v(-1, 1), rng.f(-3.2f, 3.2f));
    r.pos = rng.v(-1.6f, 1.6f);
    OBox o(unit, r);
    Bool world_overlap = Cuts(unit, Box(o)), own_overlap = true;
    Vec c[8];
    unit.toCorners(c);
    for (const Vec* ax : {&r.x, &r.y, &r.z}) {
      Flt lo = FLT_MAX, hi = -FLT_MAX;
      for (const Vec& p : c) { lo = Min(lo, Dot(p - r.pos, *ax)); hi = Max(hi, Dot(p - r.pos, *ax)); }
      if (lo > 0.5f || hi < -0.5f) own_overlap = false;
    }
    if (world_overlap && own_overlap && !ProjectedCuts(unit, o)) {
      EXPECT_FALSE(Cuts(unit, o)) << k;
      cross_only++;
    }
  }
  EXPECT_GE(cross_only, 5);
  // Against the corner projections generally.
  for (Int k = 0; k < 3000; k++) {
    Box b = rng.box(-2, 2);
    OBox o = rng.obox(3);
    EXPECT_EQ(Cuts(b, o), ProjectedCuts(b, o)) << k;
  }
}

TEST(OBox, OBoxCuts) {
  OBoxRng rng(6);
  for (Int k = 0; k < 2000; k++) {
    OBox a = rng.obox(2), b = rng.obox(2);
    // The same test in a's frame: b's corners against a's box by projection.
    OBox local(b.box, b.matrix);
    local.matrix.div(a.matrix, true);
    Bool expect = ProjectedCuts(a.box, local);
    EXPECT_EQ(Cuts(a, b), expect) << k;
    EXPECT_EQ(Cuts(b, a), expect) << k;
  }
}

TEST(OBox, PointAndEdgeTestsInLocalSpace) {
  OBoxRng rng(7);
  for (Int k = 0; k < 500; k++) {
    OBox o = rng.obox(3);
    Vec p = rng.v(-4, 4);
    Edge e(rng.v(-4, 4), rng.v(-4, 4));
    Vec lp = p;
    lp.div(o.matrix, true);
    Edge le = e;
    le.div(o.matrix, true);
    EXPECT_EQ(Cuts(p, o), Cuts(lp, o.box));
    EXPECT_NEAR(Dist(p, o), Dist(lp, o.box), 1e-5f);
    EXPECT_NEAR(Dist2(p, o), Dist2(lp, o.box), 1e-4f);
    EXPECT_NEAR(Dist(e, o), Dist(le, o.box), 1e-5f);
    EXPECT_EQ(Cuts(e, o), Cuts(le, o.box));
  }
  Matrix m;
  m.setRotateZ(Flt(PID / 4));
  OBox d(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), m);
  EXPECT_TRUE(Cuts(Vec(1.4f, 0, 0), d));   // the corner turned onto +x reaches sqrt(2)
  EXPECT_FALSE(Cuts(Vec(1.42f, 0, 0), d));
  EXPECT_NEAR(Dist(Vec(0, 0, 3), d), 2, 1e-6f);
}

TEST(OBox, PlaneDistance) {
  Matrix m;
  m.setRotateZ(Flt(PID / 4)).pos.set(0, 5, 0);
  OBox o(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), m);
  // The lowest corner reaches sqrt(2) below the centre.
  EXPECT_NEAR(Dist(o, Plane(Vec(0, 0, 0), Vec(0, 1, 0))), 5 - std::sqrt(2.0f), 1e-5f);
  // Negative when a corner lies behind the plane.
  EXPECT_LT(Dist(o, Plane(Vec(0, 4, 0), Vec(0, 1, 0))), 0);
  EXPECT_NEAR(Dist(o, Plane(Vec(0, 4, 0), Vec(0, 1, 0))), 1 - std::sqrt(2.0f), 1e-5f);
  OBoxRng rng(8);
  for (Int k = 0; k < 300; k++) {
    OBox q = rng.obox(3);
    Plane p(rng.v(-3, 3), !rng.v(-1, 1));
    Vec c[8];
    q.toCorners(c);
    Flt lo = FLT_MAX;
    for (const Vec& v : c) lo = Min(lo, Dist(v, p));
    EXPECT_NEAR(Dist(q, p), lo, 1e-4f);
  }
}

TEST(OBox, PointSweep) {
  Matrix m;
  m.setRotateY(0.6f).pos.set(3, 0, 0);
  OBox o(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), m);
  Flt f = -1;
  Vec at;
  // From inside: fraction 0 and the start, in world space.
  EXPECT_TRUE(SweepPointBox(Vec(3.2f, 0.3f, 0.1f), Vec(10, 0, 0), o, &f, &at));
  EXPECT_EQ(f, 0);
  EXPECT_TRUE(VecNear(at, Vec(3.2f, 0.3f, 0.1f)));
  f = -1;
  EXPECT_FALSE(SweepPointBox(Vec(3, 5, 0), Vec(0, 1, 0), o, &f, &at));
  EXPECT_EQ(f, -1);
  // Against small steps in world space.
  OBoxRng rng(9);
  Int hits = 0;
  for (Int k = 0; k < 300; k++) {
    OBox q = rng.obox(2);
    Vec p = rng.v(-4, 4), mv = (q.center() + rng.v(-0.8f, 0.8f) - p) * rng.f(0.5f, 1.5f);
    Flt sf;
    Vec sp;
    Bool swept = SweepPointBox(p, mv, q, &sf, &sp);
    Flt tf = -1;
    for (Int i = 0; i <= 20000; i++)
      if (Cuts(p + mv * (i / 20000.0f), q)) { tf = i / 20000.0f; break; }
    if (swept != (tf >= 0)) {
      EXPECT_LT(Dist(Edge(p, p + mv), q), 1e-3f) << k; // a graze
      continue;
    }
    if (!swept) continue;
    hits++;
    EXPECT_NEAR(sf, tf, 2e-4f) << k;
    EXPECT_TRUE(VecNear(sp, p + mv * sf, 1e-5f));
    EXPECT_LT(Dist(sp, q), 1e-4f);
  }
  EXPECT_GT(hits, 50);
}
} // namespace
