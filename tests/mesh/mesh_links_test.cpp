/*
 * Checks the tables MeshBase builds to go from a vertex to its neighbouring vertices, faces or
 * edges. Each GroupIndex has one group per vertex, read through LinkGroup where order matters and
 * through LinkSet where it does not. LinkSet still keeps repeats, so a neighbour listed twice
 * fails the test.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/index_group.h"
#include "mesh/mesh_base.h"

using namespace MV;

namespace {
std::vector<Int> LinkGroup(const GroupIndex& g, Int v) {
  return std::vector<Int>(g.group[v].list, g.group[v].list + g.group[v].count);
}
std::multiset<Int> LinkSet(const GroupIndex& g, Int v) {
  auto l = LinkGroup(g, v);
  return std::multiset<Int>(l.begin(), l.end());
}

// Triangles (0, 1, 2) and (2, 1, 3) share the side 1-2; quad (3, 4, 5, 6); vertex 7 unused.
void LinkFixture(MeshBase& m) {
  m.create(8, 0, 2, 1, 0);
  for (Int i = 0; i < 8; i++) m.vtx.pos(i).set(Flt(i), Flt(i * i % 5), 0);
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(2, 1, 3);
  m.quad.ind(0).set(3, 4, 5, 6);
}

TEST(MeshLinks, VertexToVertexAndFace) {
  MeshBase m;
  LinkFixture(m);
  GroupIndex vv, vf;
  m.linkVtxVtxs(vv);
  m.linkVtxFaces(vf);
  ASSERT_EQ(vv.groups, 8);
  EXPECT_EQ(LinkSet(vv, 1), (std::multiset<Int>{0, 2, 3})); // the shared neighbour 2 once
  EXPECT_EQ(LinkSet(vv, 3), (std::multiset<Int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(LinkSet(vv, 4), (std::multiset<Int>{3, 5, 6})); // the diagonal too
  EXPECT_EQ(vv.group[7].count, 0);
  // Quad numbers carry the sign bit to set them apart from triangle numbers, so this is quad 0.
  const Int q0 = Int(SIGN_BIT);
  EXPECT_EQ(LinkGroup(vf, 3), (std::vector<Int>{1, q0})); // triangles before quads
  EXPECT_EQ(LinkGroup(vf, 2), (std::vector<Int>{0, 1}));
  EXPECT_EQ(vf.group[7].count, 0);
}

TEST(MeshLinks, DuplicatesShareTheirRepresentativesGroup) {
  MeshBase m;
  LinkFixture(m);
  m.include(VTX_DUP);
  for (Int i = 0; i < 8; i++) m.vtx.dup(i) = i;
  m.vtx.dup(6) = 0; // 6 duplicates 0
  GroupIndex vv, vf;
  m.linkVtxVtxs(vv);
  m.linkVtxFaces(vf);
  EXPECT_EQ(vf.group[6].count, 0);
  EXPECT_EQ(LinkGroup(vf, 0), (std::vector<Int>{0, Int(SIGN_BIT)}));
  EXPECT_EQ(vv.group[6].count, 0);
  EXPECT_EQ(LinkSet(vv, 0), (std::multiset<Int>{1, 2, 3, 4, 5}));
  // Vertex 3 meets 6 through the quad, but the link names its representative 0.
  EXPECT_EQ(LinkSet(vv, 3), (std::multiset<Int>{0, 1, 2, 4, 5}));
}

TEST(MeshLinks, EdgeLinksSortedByDirection) {
  // A star around vertex 0: neighbours at angles 90, 0, 180, -90 degrees (entered in that order).
  MeshBase m(5, 4, 0, 0, 0);
  m.vtx.pos(0).set(0, 0, 5);
  m.vtx.pos(1).set(0, 1, 0), m.vtx.pos(2).set(2, 0, 0), m.vtx.pos(3).set(-1, 0, 0), m.vtx.pos(4).set(0, -3, 0);
  m.edge.ind(0).set(0, 1), m.edge.ind(1).set(2, 0), m.edge.ind(2).set(0, 3), m.edge.ind(3).set(4, 0);
  GroupIndex by_vtx, by_edge;
  m.linkVtxVtxsByEdge(by_vtx, false);
  EXPECT_EQ(LinkGroup(by_vtx, 0), (std::vector<Int>{1, 2, 3, 4}));
  m.linkVtxVtxsByEdge(by_vtx, true);
  // Sorted by angle from -90 to 180 degrees: vertices 4, 2, 1, 3. The edges leading to them are 3,
  // 1, 0, 2, whichever end vertex 0 is on.
  EXPECT_EQ(LinkGroup(by_vtx, 0), (std::vector<Int>{4, 2, 1, 3}));
  EXPECT_EQ(LinkGroup(by_vtx, 2), (std::vector<Int>{0}));
  m.linkVtxEdges(by_edge, true);
  EXPECT_EQ(LinkGroup(by_edge, 0), (std::vector<Int>{3, 1, 0, 2}));
  EXPECT_EQ(LinkGroup(by_edge, 4), (std::vector<Int>{3}));
}
} // namespace
