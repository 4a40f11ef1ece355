// Clipping and splitting polygons, the convex outline of 2D points and the
// index loops of Poly.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "math/polygon.h"

using namespace MV;

namespace {
Memc<Vec> Poly3(std::initializer_list<Vec> corners) {
  Memc<Vec> m;
  for (const Vec& v : corners) m.New() = v;
  return m;
}
std::vector<Vec> All(const Memc<Vec>& m) { return std::vector<Vec>(m.data(), m.data() + m.elms()); }
Bool Near(const Vec& a, const Vec& b, Flt eps = 1e-5f) { return Equal(a, b, eps); }
void ExpectCorners(const Memc<Vec>& got, std::initializer_list<Vec> want) {
  ASSERT_EQ(got.elms(), Int(want.size()));
  Int i = 0;
  for (const Vec& w : want) {
    EXPECT_TRUE(Near(got[i], w)) << i << ": " << got[i].x << ", " << got[i].y << ", " << got[i].z;
    i++;
  }
}
Flt AreaXY(const Memc<Vec>& p) {
  Flt s = 0;
  for (Int i = 0; i < p.elms(); i++) s += Cross(p[i].xy(), p[(i + 1) % p.elms()].xy());
  return Abs(s) * 0.5f;
}

Memc<Vec> UnitSquare() { return Poly3({Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)}); }

TEST(Polygon, ClipKeepsThePartBehind) {
  const Memc<Vec> Square = UnitSquare();
  Memc<Vec> out;
  out.New() = Vec(7, 7, 7); // cleared first
  ClipPoly(Square, Plane(Vec(0.5f, 0, 0), Vec(1, 0, 0)), out);
  ExpectCorners(out, {Vec(0, 1, 0), Vec(0, 0, 0), Vec(0.5f, 0, 0), Vec(0.5f, 1, 0)});
  ClipPoly(Square, Plane(Vec(-1, 0, 0), Vec(1, 0, 0)), out); // wholly in front
  EXPECT_EQ(out.elms(), 0);
  ClipPoly(Square, Plane(Vec(2, 0, 0), Vec(1, 0, 0)), out); // wholly behind: from the last corner
  ExpectCorners(out, {Vec(0, 1, 0), Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0)});
  // A corner exactly on the plane is not behind it; it comes back as a crossing.
  ClipPoly(Square, Plane(Vec(1, 0, 0), Vec(1, 0, 0)), out);
  ExpectCorners(out, {Vec(0, 1, 0), Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0)});
  ClipPoly(Square, Plane(Vec(0, 0, 0), Vec(1, 0, 0)), out);
  EXPECT_EQ(out.elms(), 0);

  Memc<Vec> none, one = Poly3({Vec(0, 0, -1)});
  ClipPoly(none, Plane(Vec(0, 0, 0), Vec(0, 0, 1)), out);
  EXPECT_EQ(out.elms(), 0);
  ClipPoly(one, Plane(Vec(0, 0, 0), Vec(0, 0, 1)), out);
  ExpectCorners(out, {Vec(0, 0, -1)});
  ClipPoly(one, Plane(Vec(0, 0, -1), Vec(0, 0, 1)), out); // on the plane: not behind
  EXPECT_EQ(out.elms(), 0);
  EXPECT_EQ(Square.elms(), 4); // the input stays
}

TEST(Polygon, SplitGivesBothParts) {
  const Memc<Vec> Square = UnitSquare();
  Memc<Vec> front, back;
  SplitPoly(Square, Plane(Vec(0.5f, 0, 0), Vec(1, 0, 0)), front, back);
  ExpectCorners(front, {Vec(0.5f, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0.5f, 1, 0)});
  ExpectCorners(back, {Vec(0, 1, 0), Vec(0, 0, 0), Vec(0.5f, 0, 0), Vec(0.5f, 1, 0)});
  EXPECT_EQ(front[0], back[2]); // the crossings are shared bit for bit
  EXPECT_EQ(front[3], back[3]);

  // Lying in the plane: both empty.
  SplitPoly(Square, Plane(Vec(0, 0, 0), Vec(0, 0, 1)), front, back);
  EXPECT_EQ(front.elms(), 0);
  EXPECT_EQ(back.elms(), 0);
  // Corners on the plane reach both sides through crossings.
  Memc<Vec> diamond = Poly3({Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(-1, 0, 0)});
  SplitPoly(diamond, Plane(Vec(0, 0, 0), Vec(0, 1, 0)), front, back);
  ExpectCorners(front, {Vec(1, 0, 0), Vec(0, 1, 0), Vec(-1, 0, 0)});
  ExpectCorners(back, {Vec(-1, 0, 0), Vec(0, -1, 0), Vec(1, 0, 0)});
  Memc<Vec> one = Poly3({Vec(0, 2, 0)}), none;
  SplitPoly(one, Plane(Vec(0, 0, 0), Vec(0, 1, 0)), front, back);
  ExpectCorners(front, {Vec(0, 2, 0)});
  EXPECT_EQ(back.elms(), 0);
  SplitPoly(one, Plane(Vec(0, 3, 0), Vec(0, 1, 0)), front, back);
  EXPECT_EQ(front.elms(), 0);
  ExpectCorners(back, {Vec(0, 2, 0)});
  SplitPoly(none, Plane(Vec(0, 3, 0), Vec(0, 1, 0)), front, back);
  EXPECT_EQ(front.elms() + back.elms(), 0);
  // NaN distances split nothing and crash nothing.
  Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  SplitPoly(Square, Plane(Vec(0, 0, 0), Vec(nan, 0, 0)), front, back);
  EXPECT_EQ(front.elms() + back.elms(), 0);
}

// Random convex polygons in the xy plane cut by random planes: the parts'
// areas add up to the whole and the crossing points are shared.
TEST(Polygon, SplitConservesAreaOfRandomPolygons) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<Flt> u(-1, 1);
  Int both = 0;
  for (Int k = 0; k < 200; k++) {
    const Int n = 3 + k % 8;
    std::vector<Flt> angles;
    for (Int i = 0; i < n; i++) angles.push_back(u(rng) * Flt(PI));
    std::sort(angles.begin(), angles.end());
    Memc<Vec> poly;
    for (Flt a : angles) poly.New().set(Cos(a) * 2, Sin(a) * 2, 0);
    Plane plane(Vec(u(rng), u(rng), 0), !Vec(u(rng), u(rng), u(rng)));
    Memc<Vec> front, back, clipped;
    SplitPoly(poly, plane, front, back);
    ClipPoly(poly, plane, clipped);
    EXPECT_EQ(All(clipped), All(back));
    EXPECT_NEAR(AreaXY(front) + AreaXY(back), AreaXY(poly), 1e-4f);
    for (Int i = 0; i < front.elms(); i++) EXPECT_GE(Dist(front[i], plane), -1e-5f);
    for (Int i = 0; i < back.elms(); i++) EXPECT_LE(Dist(back[i], plane), 1e-5f);
    // Points that are not corners of the input are the crossings, in both parts.
    auto crossings = [&](const Memc<Vec>& part) {
      std::vector<Vec> c;
      const Vec *begin = poly.data(), *end = begin + poly.elms();
      for (Int i = 0; i < part.elms(); i++)
        if (std::find(begin, end, part[i]) == end) c.push_back(part[i]);
      std::sort(c.begin(), c.end(), [](const Vec& a, const Vec& b) { return Compare(a, b) < 0; });
      return c;
    };
    if (front.elms() && back.elms()) {
      both++;
      EXPECT_EQ(crossings(front), crossings(back));
      EXPECT_EQ(crossings(front).size(), 2u);
    }
  }
  EXPECT_GT(both, 50);
}

// The textbook monotone chain, turned to run clockwise from the lowest-x
// (then lowest-y) point, without collinear points.
std::vector<Vec2> MonotoneChain(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }),
          p.end());
  if (p.size() < 3) return p;
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  auto turn = [](const Vec2& o, const Vec2& a, const Vec2& b) { return Cross(a - o, b - o); };
  for (size_t i = 0; i < p.size(); i++) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) k--;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; i--) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) k--;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1); // counter-clockwise
  std::reverse(h.begin() + 1, h.end());
  return h;
}

TEST(Polygon, ConvexOutlineEdgeCases) {
  Memc<Vec> out;
  const Vec square[] = {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5), Vec(0, 1, 5), Vec(0.5f, 0.5f, 5)};
  CreateConvex2D(out, square, 5);
  ExpectCorners(out, {Vec(0, 0, 0), Vec(0, 1, 0), Vec(1, 1, 0), Vec(1, 0, 0)});
  const Vec line[] = {Vec(0, 0, 0), Vec(1, 1, 0), Vec(2, 2, 0)};
  CreateConvex2D(out, line, 3);
  ExpectCorners(out, {Vec(0, 0, 0), Vec(2, 2, 0)});
  // Falling collinear points keep both far ends (the far end is not dropped
  // for the nearer one).
  const Vec falling[] = {Vec(0, 0, 0), Vec(1, -1, 0), Vec(2, -2, 0)};
  CreateConvex2D(out, falling, 3);
  ExpectCorners(out, {Vec(0, 0, 0), Vec(2, -2, 0)});
  // A point on the closing side does not stay as a corner.
  const Vec closing[] = {Vec(0, 0, 0), Vec(1, -1, 0), Vec(2, -2, 0), Vec(0, 1, 0)};
  CreateConvex2D(out, closing, 4);
  ExpectCorners(out, {Vec(0, 0, 0), Vec(0, 1, 0), Vec(2, -2, 0)});
  const Vec flat[] = {Vec(2, 0, 0), Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)};
  CreateConvex2D(out, flat, 4);
  ExpectCorners(out, {Vec(0, 0, 0), Vec(0, 1, 0), Vec(2, 0, 0)});

  CreateConvex2D(out, square, 0);
  EXPECT_EQ(out.elms(), 0);
  CreateConvex2D(out, square + 2, 1);
  ExpectCorners(out, {Vec(1, 1, 0)});
  const Vec two[] = {Vec(3, 1, 9), Vec(1, 2, 9)};
  CreateConvex2D(out, two, 2);
  ExpectCorners(out, {Vec(1, 2, 0), Vec(3, 1, 0)});
  // NaN coordinates give some outline without breaking the sort.
  Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  Vec odd[40];
  for (Int i = 0; i < 40; i++) odd[i] = i % 3 ? Vec(Flt(i % 7), Flt(i % 5), 0) : Vec(nan, Flt(i), 0);
  CreateConvex2D(out, odd, 40);
  EXPECT_LE(out.elms(), 40);
}

TEST(Polygon, ConvexOutlineMatchesMonotoneChain) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<Flt> u(-5, 5);
  std::uniform_int_distribution<Int> grid(-3, 3);
  for (Int k = 0; k < 300; k++) {
    const Int n = 3 + k % 40;
    std::vector<Vec> points;
    for (Int i = 0; i < n; i++) {
      // Half the sets on a small grid: duplicates and collinear points abound.
      if (k % 2) points.emplace_back(Flt(grid(rng)), Flt(grid(rng)), u(rng));
      else points.emplace_back(u(rng), u(rng), 0);
    }
    std::vector<Vec2> flat;
    for (const Vec& p : points) flat.push_back(p.xy());
    std::vector<Vec2> want = MonotoneChain(flat);
    if (want.size() < 2) continue; // one point given twice comes back twice
    Memc<Vec> out;
    CreateConvex2D(out, points.data(), n);
    ASSERT_EQ(out.elms(), Int(want.size())) << k;
    for (Int i = 0; i < out.elms(); i++) {
      EXPECT_EQ(out[i].xy(), want[i]) << k << " " << i;
      EXPECT_EQ(out[i].z, 0);
    }
  }
}

// A loop over positions; vertex indices into them.
struct LoopFixture {
  Vec pos[8] = {Vec(0, 0, 0), Vec(4, 0, 0), Vec(4, 4, 0), Vec(0, 4, 0),  // outer square
                Vec(1, 1, 0), Vec(1, 2, 0), Vec(2, 2, 0), Vec(2, 1, 0)}; // hole, the other way round
  // Poly is not copyable: the loop is filled in place.
  Poly& make(Poly& p, std::initializer_list<Int> indexes, Int tag = 0) {
    p.pos = pos;
    p.tag = tag;
    for (Int i : indexes) p.corners.New() = Poly::Corner{i, 0, 0};
    return p;
  }
  static std::vector<Int> Indexes(const Poly& p) {
    std::vector<Int> v;
    for (const MemlNode* n = p.corners.first(); n; n = n->next()) v.push_back(Poly::Of(n).index);
    return v;
  }
};

TEST(Poly, ConstructionAndWinding) {
  Poly empty;
  EXPECT_FALSE(empty.angled);
  EXPECT_EQ(empty.tag, 0);
  EXPECT_EQ(empty.pos, null);
  EXPECT_EQ(empty.winding, 0);
  EXPECT_FALSE(empty.clockwise());
  EXPECT_EQ(empty.winding, 0); // not cached
  EXPECT_EQ(empty.perimeter(), 0);

  LoopFixture f;
  Poly ccw;
  f.make(ccw, {0, 1, 2, 3}, 7); // counter-clockwise with y up
  EXPECT_EQ(ccw.tag, 7);
  EXPECT_EQ(ccw.pos, f.pos);
  EXPECT_TRUE(ccw.clockwise());
  EXPECT_EQ(ccw.winding, 2);
  EXPECT_TRUE(ccw.angled);
  for (const MemlNode* n = ccw.corners.first(); n; n = n->next()) EXPECT_NEAR(Poly::Of(n).angle, 1.5f * PI, 1e-5f);
  Poly cw;
  f.make(cw, {0, 3, 2, 1});
  EXPECT_FALSE(cw.clockwise());
  EXPECT_EQ(cw.winding, 1);
  for (const MemlNode* n = cw.corners.first(); n; n = n->next()) EXPECT_NEAR(Poly::Of(n).angle, 0.5f * PI, 1e-5f);
  // The cache is kept until the owner resets it.
  cw.winding = 2;
  EXPECT_TRUE(cw.clockwise());
  EXPECT_EQ(ccw.perimeter(), 16);
  Poly single, pair;
  EXPECT_EQ(f.make(single, {4}).perimeter(), 0);
  EXPECT_EQ(f.make(pair, {0, 1}).perimeter(), 8); // there and back
}

TEST(Poly, RemoveVtxKeepsTheAngles) {
  LoopFixture f;
  Poly p;
  f.make(p, {0, 1, 2, 6, 3});
  p.computeAngles();
  p.clockwise();
  Int winding = p.winding;
  p.removeVtx(p.corners.first()->next()->next()->next()); // corner 6
  EXPECT_EQ(LoopFixture::Indexes(p), (std::vector<Int>{0, 1, 2, 3}));
  Poly fresh;
  f.make(fresh, {0, 1, 2, 3});
  fresh.computeAngles();
  for (const MemlNode *a = p.corners.first(), *b = fresh.corners.first(); a; a = a->next(), b = b->next())
    EXPECT_NEAR(Poly::Of(a).angle, Poly::Of(b).angle, 1e-6f);
  EXPECT_EQ(p.winding, winding);
  // Removing the first corner refreshes the last one (its previous) and the new first.
  p.removeVtx(p.corners.first());
  EXPECT_NEAR(Poly::Of(p.corners.last()).angle, AngleFull(AngleBetween(Vec2(4, 0), Vec2(4, -4))), 1e-5f);
  EXPECT_NEAR(Poly::Of(p.corners.first()).angle, AngleFull(AngleBetween(Vec2(-4, 4), Vec2(0, 4))), 1e-5f);
  p.removeVtx(p.corners.first());
  p.removeVtx(p.corners.first());
  p.removeVtx(p.corners.first());
  EXPECT_EQ(p.corners.elms(), 0);
  EXPECT_FALSE(p.angled);
  EXPECT_EQ(p.winding, 0);
  p.removeVtx(null);
}

TEST(Poly, JoinMergesAHole) {
  LoopFixture f;
  Poly outer, hole;
  f.make(outer, {0, 1, 2, 3}, 5);
  f.make(hole, {4, 5, 6, 7});
  outer.winding = 2;
  hole.computeAngles();
  // Bridge from outer corner 0 to hole corner 4 (index 0 of the hole).
  outer.join(hole, outer.corners.first(), hole.corners.first());
  EXPECT_EQ(LoopFixture::Indexes(outer), (std::vector<Int>{0, 4, 5, 6, 7, 4, 0, 1, 2, 3}));
  EXPECT_EQ(outer.tag, 5);
  EXPECT_EQ(outer.pos, f.pos);
  EXPECT_EQ(outer.winding, 0);
  EXPECT_TRUE(outer.angled); // the hole had angles
  EXPECT_EQ(LoopFixture::Indexes(hole), (std::vector<Int>{4, 5, 6, 7}));
  // Bridging at later corners: up to the corner, the other loop from its
  // corner round to it again, then the rest.
  Poly a, b;
  f.make(a, {0, 1, 2, 3});
  f.make(b, {4, 5, 6, 7});
  a.join(b, a.corners.first()->next()->next(), b.corners.last());
  EXPECT_EQ(LoopFixture::Indexes(a), (std::vector<Int>{0, 1, 2, 7, 4, 5, 6, 7, 2, 3}));
  EXPECT_FALSE(a.angled);
  // The joined loop still measures as the ring it is.
  EXPECT_NEAR(outer.perimeter(), 16 + 4 + 2 * Dist(f.pos[0], f.pos[4]), 1e-5f);
}
} // namespace
