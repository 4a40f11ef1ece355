#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/meml.h"
#include "math/polygon.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"

using namespace MV;

namespace mesh_edge_to_face_test {
using Loop = std::vector<Vec2>;

// Each loop's corners joined in order (the last back to the first) by edges
// carrying flag and ids (id, id + 100).
void Outline(MeshBase& m, const std::vector<Loop>& loops, Byte flag = 2, Int id = -1) {
  Int v = 0, e = 0;
  for (const Loop& l : loops) v += Int(l.size()), e += Int(l.size());
  m.create(v, e, 0, 0, EDGE_FLAG | (id >= 0 ? UInt(EDGE_ID) : 0u));
  Int at = 0, ei = 0;
  for (const Loop& l : loops) {
    Int n = Int(l.size());
    for (Int i = 0; i < n; i++) {
      m.vtx.pos(at + i).set(l[i], 0);
      m.edge.ind(ei).set(at + i, at + (i + 1) % n);
      m.edge.flag(ei) = flag;
      if (id >= 0) m.edge.id(ei).set(id, id + 100);
      ei++;
    }
    at += n;
  }
}
// Corners clockwise with y up (the side edgeToTri fills) or counter-clockwise (a hole).
Loop Square(Flt x, Flt y, Flt side, Bool clockwise) {
  Loop l{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
  if (!clockwise) std::swap(l[1], l[3]);
  return l;
}
Flt Shoelace(const Loop& l) { // positive counter-clockwise
  Flt a = 0;
  for (size_t i = 0; i < l.size(); i++) a += Cross(l[i], l[(i + 1) % l.size()]);
  return a * 0.5f;
}
// Area of the triangles, positive for those wound as filled.
Flt FilledArea(const MeshBase& m, Flt* smallest = nullptr) {
  Flt sum = 0, low = 1e30f;
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& t = m.tri.ind(i);
    Flt a = -GetNormalU(m.vtx.pos(t.x), m.vtx.pos(t.y), m.vtx.pos(t.z)).z * 0.5f;
    sum += a;
    low = Min(low, a);
  }
  if (smallest) *smallest = low;
  return sum;
}
Int PolyCount(const MeshBase& m, Int* corners = nullptr) {
  Meml<Poly> polys;
  m.edgeToPoly(polys);
  if (corners && polys.elms()) *corners = polys[0]->corners.elms();
  return polys.elms();
}
} // namespace mesh_edge_to_face_test
using namespace mesh_edge_to_face_test;

TEST(MeshEdgeToTri, OutlinesHolesAndWindings) {
  struct Row {
    const char*       what;
    std::vector<Loop> loops;
    Byte              flag;
    Int               polys, tris;
    Flt               area;
  } rows[] = {
      {"clockwise square", {Square(0, 0, 4, true)}, 2, 1, 2, 16},
      {"counter-clockwise square is a hole", {Square(0, 0, 4, false)}, 2, 1, 0, 0},
      {"walked the other way by bit 1", {Square(0, 0, 4, false)}, 1, 1, 2, 16},
      {"both sides flagged", {Square(0, 0, 4, true)}, 3, 2, 2, 16},
      {"square with a hole", {Square(0, 0, 4, true), Square(1, 1, 2, false)}, 2, 2, 8, 12},
      {"a hole alone", {Square(1, 1, 2, false)}, 2, 1, 0, 0},
      {"a single edge", {Loop{{0, 0}, {1, 0}}}, 2, 0, 0, 0},
  };
  for (const Row& r : rows) {
    MeshBase m;
    Outline(m, r.loops, r.flag);
    Int corners = 0;
    EXPECT_EQ(PolyCount(m, &corners), r.polys) << r.what;
    if (r.polys) {
      EXPECT_EQ(corners, Int(r.loops[0].size())) << r.what;
    }
    const Int vtxs = m.vtxs(), edges = m.edges();
    m.edgeToTri(false);
    EXPECT_EQ(m.tris(), r.tris) << r.what;
    Flt smallest = 0;
    EXPECT_NEAR(FilledArea(m, &smallest), r.area, 1e-4f) << r.what;
    if (m.tris()) {
      EXPECT_GT(smallest, 0) << r.what;
    }
    EXPECT_EQ(m.vtxs(), vtxs); // vertices and edges stay
    EXPECT_EQ(m.edges(), edges);
    EXPECT_EQ(m.flag() & (TRI_ID | QUAD_ALL | EDGE_ADJ_FACE), 0u);
  }
}

TEST(MeshEdgeToTri, IdsOfTheFilledSide) {
  MeshBase m;
  Outline(m, {Square(0, 0, 1, true)}, 2, 7);
  m.edgeToTri(true);
  ASSERT_EQ(m.tris(), 2);
  for (Int i = 0; i < 2; i++) EXPECT_EQ(m.tri.id(i), VecI2(7, -1));
  MeshBase back;
  Outline(back, {Square(0, 0, 1, false)}, 1, 7); // filled through the edges' second side
  back.edgeToTri(true);
  ASSERT_EQ(back.tris(), 2);
  EXPECT_EQ(back.tri.id(0), VecI2(107, -1));
}

TEST(MeshEdgeToTri, RandomStarOutlinesWithHoles) {
  std::mt19937                          rng(35);
  std::uniform_real_distribution<float> unit(0, 1);
  for (Int round = 0; round < 20; round++) {
    const Int         n = 8 + Int(rng() % 120);
    std::vector<Loop> loops(1);
    for (Int i = 0; i < n; i++) { // clockwise: falling angle
      Flt a = -PI2 * (i + 0.8f * unit(rng)) / n, r = 8 + 2 * unit(rng);
      loops[0].push_back(Vec2(Cos(a), Sin(a)) * r);
    }
    // Holes on distinct cells of a grid well inside the star, counter-clockwise.
    std::vector<Int> cells;
    for (Int c = 0; c < 49; c++) cells.push_back(c);
    std::shuffle(cells.begin(), cells.end(), rng);
    const Int holes = Int(rng() % 12);
    Int       total = n;
    Flt       area = -Shoelace(loops[0]);
    for (Int h = 0; h < holes; h++) {
      Vec2 c(Flt(cells[h] % 7) - 3, Flt(cells[h] / 7) - 3);
      Int  k = 3 + Int(rng() % 5);
      Loop l;
      for (Int i = 0; i < k; i++) {
        Flt a = PI2 * (i + 0.3f * unit(rng)) / k + round;
        l.push_back(c + Vec2(Cos(a), Sin(a)) * (0.2f + 0.2f * unit(rng)));
      }
      area -= Shoelace(l);
      total += k;
      loops.push_back(l);
    }
    MeshBase m;
    Outline(m, loops);
    m.edgeToTri(false);
    EXPECT_EQ(m.tris(), total + 2 * holes - 2) << round;
    Flt smallest = 0;
    EXPECT_NEAR(FilledArea(m, &smallest), area, area * 1e-4f) << round;
    EXPECT_GT(smallest, 0) << round;
  }
}

TEST(MeshEdgeToTri, AnyFlagsOnATangleEnd) {
  // Random edges between random points with random side flags: the walk and
  // the fill end, and every triangle uses vertices of the mesh.
  std::mt19937 rng(8);
  for (Int round = 0; round < 50; round++) {
    const Int vtxs = 3 + Int(rng() % 30), edges = Int(rng() % 60);
    MeshBase  m(vtxs, edges, 0, 0, EDGE_FLAG | EDGE_ID);
    for (Int i = 0; i < vtxs; i++) m.vtx.pos(i).set(Flt(rng() % 7), Flt(rng() % 7), 0); // repeats and lines too
    for (Int i = 0; i < edges; i++) {
      m.edge.ind(i).set(Int(rng() % vtxs), Int(rng() % vtxs));
      m.edge.flag(i) = Byte(rng() % 8);
      m.edge.id(i).set(i, -i);
    }
    MeshBase depth = m;
    depth.edgeToDepth(true);
    for (Int q = 0; q < depth.quads(); q++)
      for (Int c = 0; c < 4; c++) EXPECT_LT(UInt(depth.quad.ind(q)[c]), UInt(depth.vtxs()));
    m.edgeToTri(true);
    for (Int t = 0; t < m.tris(); t++)
      for (Int c = 0; c < 3; c++) EXPECT_LT(UInt(m.tri.ind(t)[c]), UInt(vtxs)) << round;
  }
}

TEST(MeshEdgeToDepth, WallsOfAnOutline) {
  MeshBase m;
  Outline(m, {Square(0, 0, 2, true)}, 2, 3);
  m.edge.id(1).set(9, 4);
  m.edgeToDepth(false);
  ASSERT_EQ(m.vtxs(), 10);
  ASSERT_EQ(m.quads(), 4);
  EXPECT_EQ(m.tris(), 0);
  EXPECT_EQ(m.edges(), 0);
  // Pairs (top, bottom) from the last corner round to it again; u grows by the sides.
  for (Int k = 0; k < 5; k++) {
    EXPECT_EQ(m.vtx.tex0(2 * k), Vec2(2.0f * k, 0)) << k;
    EXPECT_EQ(m.vtx.tex0(2 * k + 1), Vec2(2.0f * k, 1)) << k;
    EXPECT_EQ(m.vtx.pos(2 * k), m.vtx.pos(2 * k + 1) + Vec(0, 0, 1)) << k;
  }
  EXPECT_EQ(m.vtx.pos(1), m.vtx.pos(9));
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 2, 3, 1));
  Int max_id = -1;
  for (Int q = 0; q < 4; q++) max_id = Max(max_id, m.quad.id(q).x);
  EXPECT_EQ(max_id, 103); // the larger of an edge's two ids
  EXPECT_EQ(m.quad.id(0).y, -1);
}

TEST(MeshEdgeToDepth, HeightsGapsAndTiling) {
  struct Row {
    Loop loop;
    Bool tile, gap;
    Flt  lastU;
    Int  quads;
  } rows[] = {
      {Square(0, 0, 2, true), false, false, 8, 4},
      {Square(0, 0, 2, true), false, true, 8, 3},
      {Loop{{0, 0}, {0, 0.5f}, {1.2f, 0.5f}, {1.2f, 0}}, true, false, 3, 4}, // perimeter 3.4: 3 repeats
      {Square(0, 0, 0.1f, true), true, false, 1, 4},                         // under 0.5: one whole repeat
  };
  for (const Row& r : rows) {
    MeshBase m;
    Outline(m, {r.loop});
    if (r.gap) m.edge.flag(2) |= 4;
    m.include(VTX_SIZE);
    for (Int i = 0; i < m.vtxs(); i++) m.vtx.size(i) = 0.5f;
    m.edgeToDepth(r.tile);
    EXPECT_EQ(m.quads(), r.quads);
    EXPECT_NEAR(m.vtx.tex0(m.vtxs() - 1).x, r.lastU, 1e-5f);
    EXPECT_EQ(m.vtx.tex0(1).y, 0.5f); // the bottom's v is the height
    EXPECT_EQ(m.vtx.pos(0).z, 0.5f);
  }
}

TEST(MeshEdgeToStrip, BandsAndJoints) {
  auto path = [](std::initializer_list<Vec> points, std::initializer_list<VecI2> edges) {
    MeshBase m;
    m.create(Int(points.size()), Int(edges.size()), 0, 0, 0);
    Int i = 0;
    for (const Vec& p : points) m.vtx.pos(i++) = p;
    i = 0;
    for (const VecI2& e : edges) m.edge.ind(i++) = e;
    return m;
  };
  { // a single edge: one quad
    MeshBase m = path({Vec(0, 0, 0), Vec(2, 0, 0)}, {VecI2(0, 1)});
    m.edgeToStrip(false, false);
    ASSERT_EQ(m.quads(), 1);
    EXPECT_EQ(m.tris(), 0);
    const VecI4& q = m.quad.ind(0);
    EXPECT_EQ(m.vtx.pos(q.x), Vec(0, 1, 0));
    EXPECT_EQ(m.vtx.pos(q.y), Vec(2, 1, 0));
    EXPECT_EQ(m.vtx.pos(q.z), Vec(2, -1, 0));
    EXPECT_EQ(m.vtx.pos(q.w), Vec(0, -1, 0));
  }
  { // straight on through a vertex: plain width, no joint triangles
    MeshBase m = path({Vec(-2, 0, 0), Vec(0, 0, 0), Vec(2, 0, 0)}, {VecI2(0, 1), VecI2(1, 2)});
    m.edgeToStrip(false, false);
    EXPECT_EQ(m.quads(), 2);
    EXPECT_EQ(m.tris(), 0);
    EXPECT_EQ(m.vtxs(), 6); // the bands share their corners at the middle
    for (Int i = 0; i < m.vtxs(); i++) EXPECT_NEAR(Abs(m.vtx.pos(i).y), 1, 1e-5f);
  }
  { // a right angle: the outer corner sqrt(2) widths out, the inner one too
    MeshBase m = path({Vec(0, 2, 0), Vec(0, 0, 0), Vec(2, 0, 0)}, {VecI2(0, 1), VecI2(1, 2)});
    m.include(VTX_SIZE);
    for (Int i = 0; i < 3; i++) m.vtx.size(i) = 0.5f;
    m.edgeToStrip(false, false);
    EXPECT_EQ(m.vtxs(), 6);
    Int mitred = 0;
    for (Int i = 0; i < m.vtxs(); i++) {
      Flt d = m.vtx.pos(i).xy().length();
      if (d > 1.5f) continue; // the far ends
      EXPECT_LE(d, 0.70710677f + 1e-5f);
      mitred += Abs(d - 0.70710677f) < 1e-5f;
    }
    EXPECT_EQ(mitred, 2);
  }
  { // three edges at a vertex: joint triangles fill the gaps
    MeshBase m = path({Vec(0, 0, 0), Vec(2, 0, 0), Vec(-2, 0, 0), Vec(0, 2, 0)},
                      {VecI2(0, 1), VecI2(0, 2), VecI2(0, 3)});
    m.edgeToStrip(false, false);
    EXPECT_EQ(m.quads(), 3);
    EXPECT_EQ(m.tris(), 3);
  }
  { // texture coordinates: across the band, and along the path shortened by slope
    MeshBase m = path({Vec(0, 0, 0), Vec(3, 0, 4)}, {VecI2(0, 1)});
    m.edgeToStrip(false, true);
    ASSERT_EQ(m.quads(), 1);
    const VecI4& q = m.quad.ind(0);
    EXPECT_EQ(m.vtx.tex0(q.x), Vec2(-1, 0));
    EXPECT_NEAR(m.vtx.tex0(q.y).x, -1, 1e-6f);
    EXPECT_NEAR(m.vtx.tex0(q.y).y, 5 * (0.2f + 0.8f * 0.04f), 1e-5f);
    EXPECT_EQ(m.vtx.tex0(q.w).x, 1);
  }
}

TEST(MeshEdgeToStrip, OutlineOfAnOpenPathIsClosedAndFillable) {
  MeshBase m;
  m.create(3, 2, 0, 0, 0);
  m.vtx.pos(0).set(0, 0, 0), m.vtx.pos(1).set(4, 0, 0), m.vtx.pos(2).set(4, 4, 0);
  m.edge.ind(0).set(0, 1), m.edge.ind(1).set(1, 2);
  m.edgeToStrip(true, true);
  EXPECT_EQ(m.tris() + m.quads(), 0);
  EXPECT_EQ(m.edges(), 6); // two long sides per edge and the two end caps
  ASSERT_TRUE(m.edge.flag());
  for (Int i = 0; i < m.edges(); i++) EXPECT_EQ(m.edge.flag(i), 2);
  // Every corner joins two edges: one closed loop around the band.
  std::vector<Int> uses(m.vtxs());
  for (Int i = 0; i < m.edges(); i++) uses[m.edge.ind(i).x]++, uses[m.edge.ind(i).y]++;
  for (Int u : uses) EXPECT_EQ(u, 2);
  EXPECT_EQ(PolyCount(m), 1);
  m.edgeToTri(false);
  EXPECT_EQ(m.tris(), 4);
  EXPECT_NEAR(FilledArea(m), 16, 1e-3f); // two bands of 4 x 2, mitred at the bend
}
