// Triangulation of polygons into meshes, and clipping and splitting of
// polygons of full vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "math/polygon.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"
#include "mesh/vtx_full.h"

using namespace MV;

namespace {
Memc<Vec> Poly3(std::initializer_list<Vec> corners) {
  Memc<Vec> m;
  for (const Vec& v : corners) m.New() = v;
  return m;
}
std::vector<VecI> Tris(const MeshBase& m) { return std::vector<VecI>(m.tri.ind(), m.tri.ind() + m.tris()); }

Flt ShoelaceXY(const Vec* p, Int n) {
  Flt s = 0;
  for (Int i = 0; i < n; i++) s += Cross(p[i].xy(), p[(i + 1) % n].xy());
  return s * 0.5f;
}
// Even-odd rule.
Bool InsidePolygon(const Vec2& q, const Vec* p, Int n) {
  Bool in = false;
  for (Int i = 0, j = n - 1; i < n; j = i++)
    if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  return in;
}
// The triangle slots made but not used hold no stale indices.
void ExpectUnusedSlotsCleared(const MeshBase& m, Int made) {
  for (Int i = m.tris(); i < made; i++) EXPECT_EQ(m.tri.ind(i), VecI(0, 0, 0)) << i;
}

TEST(Triangulate, SquareByEarsAndByFan) {
  Memc<Vec> square = Poly3({Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)});
  MeshBase m;
  TriangulateSimple(square, m, false);
  EXPECT_EQ(m.vtxs(), 4);
  for (Int i = 0; i < 4; i++) EXPECT_EQ(m.vtx.pos(i), square[i]);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(1, 2, 3), VecI(0, 1, 3)}));
  TriangulateSimple(square, m, true);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(0, 1, 3), VecI(1, 2, 3)}));
  EXPECT_EQ(m.flag(), UInt(VTX_POS | TRI_IND));

  Memc<Vec> tri = Poly3({Vec(0, 0, 0), Vec(0, 1, 0), Vec(1, 0, 0)}); // either winding
  TriangulateSimple(tri, m, false);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(0, 1, 2)}));
  // Fewer than three corners empty the mesh.
  Memc<Vec> two = Poly3({Vec(0, 0, 0), Vec(1, 0, 0)});
  TriangulateSimple(two, m, false);
  EXPECT_FALSE(m.is());
}

TEST(Triangulate, LShapeLeavesTheNotchOpen) {
  Memc<Vec> l = Poly3({Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 1, 0), Vec(1, 1, 0), Vec(1, 2, 0), Vec(0, 2, 0)});
  MeshBase m;
  TriangulateSimple(l, m, false);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(3, 4, 5), VecI(1, 2, 3), VecI(0, 1, 3), VecI(0, 3, 5)}));
  // Listed the other way round (clockwise) the orientation N follows.
  Memc<Vec> r;
  for (Int i = l.elms() - 1; i >= 0; i--) r.New() = l[i];
  TriangulateSimple(r, m, false);
  ASSERT_EQ(m.tris(), 4);
  Flt area = 0;
  for (const VecI& t : Tris(m)) area += Tri(r[t.x], r[t.y], r[t.z]).area();
  EXPECT_NEAR(area, 3, 1e-6f);
}

TEST(Triangulate, CollinearPolygonGetsNoTriangle) {
  Memc<Vec> line = Poly3({Vec(0, 0, 0), Vec(1, 1, 0), Vec(2, 2, 0), Vec(3, 3, 0), Vec(4, 4, 0)});
  MeshBase m;
  TriangulateSimple(line, m, false);
  EXPECT_EQ(m.vtxs(), 5);
  EXPECT_EQ(m.tris(), 0);
  ExpectUnusedSlotsCleared(m, 3);
}

// Random star-shaped polygons: every triangle turns with the polygon, the
// areas add up to the shoelace area and every centroid lies inside.
TEST(Triangulate, StarShapedPolygons) {
  std::mt19937 rng(6);
  std::uniform_real_distribution<Flt> u(0, 1);
  Int tested = 0;
  for (Int k = 0; k < 400; k++) {
    const Int n = 3 + k % 30;
    std::vector<Flt> angles;
    for (Int i = 0; i < n; i++) angles.push_back(u(rng) * PI2);
    std::sort(angles.begin(), angles.end());
    // Gaps up to half a turn keep each side in its own wedge: a simple polygon.
    Flt gap = angles[0] + PI2 - angles[n - 1];
    for (Int i = 1; i < n; i++) gap = Max(gap, angles[i] - angles[i - 1]);
    if (gap > 3) continue;
    Memc<Vec> poly;
    Bool clockwise = k % 2;
    for (Int i = 0; i < n; i++) {
      Flt a = angles[clockwise ? n - 1 - i : i], r = 0.3f + u(rng) * 2;
      poly.New().set(Cos(a) * r, Sin(a) * r, 0.5f);
    }
    Flt shoelace = ShoelaceXY(poly.data(), n);
    if (Abs(shoelace) < 0.05f) continue;
    MeshBase m;
    TriangulateSimple(poly, m, false);
    ASSERT_EQ(m.tris(), n - 2) << k;
    tested++;
    Flt sum = 0;
    for (const VecI& t : Tris(m)) {
      Tri tri(m.vtx.pos(t.x), m.vtx.pos(t.y), m.vtx.pos(t.z));
      EXPECT_GT(tri.n.z * shoelace, 0) << k; // same turn as the polygon
      sum += tri.area();
      EXPECT_TRUE(InsidePolygon(tri.center().xy(), poly.data(), n)) << k;
    }
    EXPECT_NEAR(sum, Abs(shoelace), 1e-3f * Abs(shoelace)) << k;
  }
  EXPECT_GT(tested, 200);
}

// A plus sign with long arms: its inner corners turn the other way with long
// sides, so the summed corner turns point against the outline; the outline's
// area decides, and no triangle falls outside.
TEST(Triangulate, PlusSignIsFilledInside) {
  Memc<Vec> plus = Poly3({Vec(-0.5f, -3.5f, 0), Vec(0.5f, -3.5f, 0), Vec(0.5f, -0.5f, 0), Vec(3.5f, -0.5f, 0),
                          Vec(3.5f, 0.5f, 0), Vec(0.5f, 0.5f, 0), Vec(0.5f, 3.5f, 0), Vec(-0.5f, 3.5f, 0),
                          Vec(-0.5f, 0.5f, 0), Vec(-3.5f, 0.5f, 0), Vec(-3.5f, -0.5f, 0), Vec(-0.5f, -0.5f, 0)});
  Vec turns(0);
  for (Int i = 0; i < 12; i++) turns += GetNormalU(plus[i], plus[(i + 1) % 12], plus[(i + 2) % 12]);
  ASSERT_LT(turns.z, 0); // while the outline runs counter-clockwise
  MeshBase m;
  TriangulateSimple(plus, m, false);
  ASSERT_EQ(m.tris(), 10);
  Flt area = 0;
  for (const VecI& t : Tris(m)) {
    Tri tri(plus[t.x], plus[t.y], plus[t.z]);
    EXPECT_GT(tri.n.z, 0);
    EXPECT_TRUE(InsidePolygon(tri.center().xy(), plus.data(), 12));
    area += tri.area();
  }
  EXPECT_NEAR(area, 13, 1e-5f);
}

// Ear clipping may stop early (self-crossing input): the triangle count is
// then the number found and no unused slot holds stale indices.
TEST(Triangulate, EarlyStopKeepsAConsistentMesh) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<Flt> u(-1, 1);
  Int partial = 0;
  for (Int k = 0; k < 300; k++) {
    const Int n = 4 + k % 9;
    Memc<Vec> poly;
    for (Int i = 0; i < n; i++) poly.New().set(u(rng), u(rng), 0);
    MeshBase m;
    TriangulateSimple(poly, m, false);
    EXPECT_EQ(m.vtxs(), n);
    ASSERT_LE(m.tris(), n - 2);
    for (const VecI& t : Tris(m)) EXPECT_TRUE(t.x >= 0 && t.x < n && t.y >= 0 && t.y < n && t.z >= 0 && t.z < n);
    ExpectUnusedSlotsCleared(m, n - 2);
    if (m.tris() > 0 && m.tris() < n - 2) partial++;
  }
  EXPECT_GT(partial, 0);
}

TEST(Triangulate, ListOfPolygonsWelded) {
  Memb<Memc<Vec>> list;
  list.New() = Poly3({Vec(5, 5, 5), Vec(6, 6, 6)}); // skipped
  list.New() = Poly3({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
  MeshBase m;
  TriangulateSimple(list, m, 0.001f, false);
  EXPECT_EQ(m.vtxs(), 3);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(0, 1, 2)}));

  // Two squares sharing a side: the shared corners weld.
  Memb<Memc<Vec>> two;
  two.New() = Poly3({Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)});
  two.New() = Poly3({Vec(1, 0, 0), Vec(2, 0, 0), Vec(2, 1, 0), Vec(1.0001f, 1, 0)});
  TriangulateSimple(two, m, 0.001f, false);
  EXPECT_EQ(m.vtxs(), 6);
  EXPECT_EQ(m.tris(), 4);
  TriangulateSimple(two, m, 0.00001f, false); // too tight to weld the nudged corner
  EXPECT_EQ(m.vtxs(), 7);

  // The fan of each polygon runs from its last triangle to its first, offset
  // by the vertices before it.
  Memb<Memc<Vec>> fans;
  fans.New() = Poly3({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
  fans.New() = Poly3({Vec(10, 0, 0), Vec(11, 0, 0), Vec(12, 1, 0), Vec(11, 2, 0), Vec(10, 1, 0)});
  TriangulateSimple(fans, m, -1, true); // a negative tolerance welds nothing
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(0, 1, 2), VecI(5, 6, 7), VecI(4, 5, 7), VecI(3, 4, 7)}));
  TriangulateSimple(fans, m, -1, false);
  EXPECT_EQ(m.tris(), 4);

  // A collinear polygon in the list contributes nothing, and its slots are cleared.
  Memb<Memc<Vec>> mixed;
  mixed.New() = Poly3({Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 0, 0), Vec(3, 0, 0)});
  mixed.New() = Poly3({Vec(0, 5, 0), Vec(1, 5, 0), Vec(1, 6, 0), Vec(0, 6, 0)});
  TriangulateSimple(mixed, m, -1, false);
  EXPECT_EQ(m.vtxs(), 8);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(5, 6, 7), VecI(4, 5, 7)}));
  ExpectUnusedSlotsCleared(m, 4);

  Memb<Memc<Vec>> empty;
  TriangulateSimple(empty, m, 0.1f, false);
  EXPECT_EQ(m.vtxs(), 0);
  EXPECT_EQ(m.tris(), 0);
}

VtxFull Full(const Vec& p, Byte bone, Flt blend) {
  VtxFull v{};
  v.pos = p;
  v.nrm.set(0, 0, 1);
  v.tan.set(1, 0, 0);
  v.bin.set(0, 1, 0);
  v.tex0 = p.xy();
  v.matrix.set(bone, 0, 0, 0);
  v.blend = blend;
  return v;
}

TEST(Triangulate, FullVerticesCarryTheirData) {
  Memc<VtxFull> poly;
  poly.New() = Full(Vec(0, 0, 0), 1, 0.1f);
  poly.New() = Full(Vec(1, 0, 0), 2, 0.2f);
  poly.New() = Full(Vec(1, 1, 0), 3, 0.3f);
  poly.New() = Full(Vec(0, 1, 0), 4, 0.4f);
  MeshBase m;
  Triangulate(poly, m, VTX_MATRIX | VTX_BLEND, false);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | VTX_MATRIX | VTX_BLEND | TRI_IND));
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(1, 2, 3), VecI(0, 1, 3)}));
  EXPECT_EQ(m.vtx.pos(2), Vec(1, 1, 0));
  EXPECT_EQ(m.vtx.matrix(3), VecB4(4, 0, 0, 0));
  EXPECT_EQ(m.vtx.blend(1), 0.2f);
  Triangulate(poly, m, 0, true);
  EXPECT_EQ(Tris(m), (std::vector<VecI>{VecI(0, 1, 3), VecI(1, 2, 3)}));
  EXPECT_EQ(m.flag(), UInt(VTX_POS | TRI_IND));

  Memb<Memc<VtxFull>> list;
  list.New() = poly;
  Memc<VtxFull>& second = list.New();
  second = poly;
  for (Int i = 0; i < second.elms(); i++) second[i].pos.x += 1; // shares a side with the first
  Triangulate(list, m, VTX_MATRIX, 0.001f, false);
  // Corners 1 and 2 of the first square meet corners 0 and 3 of the second,
  // but their bone indices differ (2 against 1, 3 against 4): no weld there.
  EXPECT_EQ(m.vtxs(), 8);
  second[0].matrix = poly[1].matrix;
  second[3].matrix = poly[2].matrix;
  Triangulate(list, m, VTX_MATRIX, 0.001f, false);
  EXPECT_EQ(m.vtxs(), 6);
  EXPECT_EQ(m.tris(), 4);
  Memc<VtxFull> two;
  two.New() = poly[0];
  Triangulate(two, m, VTX_MATRIX, false);
  EXPECT_FALSE(m.is());
}

TEST(Polygon, ClipAndSplitFullVertices) {
  Memc<VtxFull> poly, front, back, clipped;
  poly.New() = Full(Vec(0, 0, 0), 1, 0);
  poly.New() = Full(Vec(2, 0, 0), 5, 1);
  poly.New() = Full(Vec(2, 2, 0), 2, 1);
  poly.New() = Full(Vec(0, 2, 0), 3, 0);
  Plane plane(Vec(0.5f, 0, 0), Vec(1, 0, 0));
  SplitPoly(poly, plane, front, back);
  ClipPoly(poly, plane, clipped);
  ASSERT_EQ(back.elms(), 4);
  ASSERT_EQ(front.elms(), 4);
  ASSERT_EQ(clipped.elms(), 4);
  // Behind: the last corner, the first, then the two crossings at x = 0.5.
  EXPECT_EQ(back[0].pos, Vec(0, 2, 0));
  EXPECT_EQ(back[1].pos, Vec(0, 0, 0));
  EXPECT_EQ(back[2].pos, Vec(0.5f, 0, 0));
  EXPECT_EQ(back[3].pos, Vec(0.5f, 2, 0));
  for (Int i = 0; i < 4; i++) EXPECT_EQ(clipped[i].pos, back[i].pos);
  // The crossing carries interpolated data, the same in both parts.
  const VtxFull& c = back[2];
  EXPECT_EQ(c.tex0, Vec2(0.5f, 0));
  EXPECT_NEAR(c.blend, 0.25f, 1e-6f);
  EXPECT_EQ(c.matrix, VecB4(5, 0, 0, 0)); // the larger bone index
  EXPECT_EQ(c.nrm, Vec(0, 0, 1));
  EXPECT_EQ(front[0].pos, c.pos);
  EXPECT_EQ(front[0].blend, c.blend);
  EXPECT_EQ(front[1].pos, Vec(2, 0, 0));
  EXPECT_EQ(front[3].pos, back[3].pos);

  Memc<VtxFull> one;
  one.New() = Full(Vec(-1, 0, 0), 0, 0);
  SplitPoly(one, plane, front, back);
  EXPECT_EQ(front.elms(), 0);
  EXPECT_EQ(back.elms(), 1);
  ClipPoly(one, Plane(Vec(-2, 0, 0), Vec(1, 0, 0)), clipped);
  EXPECT_EQ(clipped.elms(), 0);
}
} // namespace
