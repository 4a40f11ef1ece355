// Game::PathGraph and Game::PathWalker over synthetic areas: border and
// corner links, clusters, separate stretches of floor, positions on area
// edges, and the walker's straight lines, region steps and walled-off
// corners.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/area_path.h"
#include "game/path_graph.h"
#include "game/path_walker.h"

using namespace MV;
using namespace MV::Game;

namespace path_graph_test {
// Areas of 8 x 8 cells of one metre; each grid painted from rows ('#'
// blocked), row y first.
struct Areas {
  std::map<std::pair<Int, Int>, std::unique_ptr<AreaPath>> grids;
  std::vector<VecI2> without; // areas without a grid
  PathGraph graph;
  Areas() { graph.areaSize = 8, graph.res = 8; }
  AreaPath& add(Int x, Int y, const std::vector<std::string>& rows = {}) {
    auto& g = grids[{x, y}];
    g = std::make_unique<AreaPath>();
    g->create(8);
    for (Int j = 0; j < Int(rows.size()); j++)
      for (Int i = 0; i < 8; i++) g->walkable(i, j, rows[size_t(j)][size_t(i)] != '#');
    g->build();
    return *g;
  }
  bool build() {
    std::vector<PathGraphArea> list;
    for (auto& [xy, g] : grids) list.push_back({VecI2(xy.first, xy.second), g.get(), -1});
    for (const VecI2& xy : without) list.push_back({xy, nullptr, -1});
    return graph.build(list.data(), Int(list.size()));
  }
  Int node(Flt x, Flt z) {
    VecI2 cell;
    return graph.nodeAt(Vec(x, 0, z), cell);
  }
  bool linked(Int a, Int b, Byte cost) {
    const PathNode& n = graph.nodes[a];
    for (Int l = 0; l < n.linkCount; l++)
      if (graph.links[n.firstLink + l].node == b) return graph.links[n.firstLink + l].cost == cost;
    return false;
  }
};

TEST(PathGraphTest, BorderAndCornerLinks) {
  Areas a;
  a.add(0, 0), a.add(1, 0), a.add(1, 1);
  ASSERT_TRUE(a.build());
  // Side by side across x = 8, and across the corner (8, 8) past the open
  // cell of area (1, 0).
  const Int left = a.node(7.5f, 3.5f), right = a.node(8.5f, 3.5f), corner = a.node(7.5f, 7.5f), up = a.node(8.5f, 8.5f);
  ASSERT_GE(left, 0);
  EXPECT_TRUE(a.linked(left, right, 5));
  EXPECT_TRUE(a.linked(right, left, 5));
  EXPECT_TRUE(a.linked(corner, up, 7));
  EXPECT_TRUE(a.linked(up, corner, 7));

  // Without the area between, the corner alone joins nothing.
  Areas b;
  b.add(0, 0), b.add(1, 1);
  ASSERT_TRUE(b.build());
  Memc<Int> nodes;
  const Int from = b.node(1, 1), to = b.node(9, 9);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  EXPECT_FALSE(b.linked(b.node(7.5f, 7.5f), b.node(8.5f, 8.5f), 7));
  EXPECT_FALSE(b.graph.findNodes(from, to, nodes));
  for (Int i = 0; i < b.graph.nodes.elms(); i++) EXPECT_EQ(b.graph.nodes[i].stamp, 0u) << "no search ran";
}

TEST(PathGraphTest, ClustersAndSearch) {
  Areas a;
  for (Int x = 0; x < 4; x++) a.add(x, 0);
  a.add(0, 2); // apart from the others
  ASSERT_TRUE(a.build());
  // Every region node of the row has a cluster; the chains meet.
  const Int from = a.node(0.5f, 0.5f), to = a.node(31.5f, 7.5f), alone = a.node(3, 19);
  ASSERT_GE(from, 0);
  ASSERT_GE(alone, 0);
  Int top = from;
  while (a.graph.nodes[top].parent >= 0) top = a.graph.nodes[top].parent;
  Int other = to;
  while (a.graph.nodes[other].parent >= 0) other = a.graph.nodes[other].parent;
  EXPECT_EQ(top, other);
  EXPECT_EQ(a.graph.nodes[top].leaf, 0);
  // Clusters ring their members: the ring of the top cluster's first member returns to it.
  const Int first = a.graph.nodes[top].areaX;
  Int members = 1;
  for (Int m = a.graph.nodes[first].next; m != first; m = a.graph.nodes[m].next) members++;
  EXPECT_GE(members, 2);

  Memc<Int> nodes;
  ASSERT_TRUE(a.graph.findNodes(from, to, nodes));
  ASSERT_GE(nodes.elms(), 3);
  EXPECT_EQ(nodes.first(), to);
  EXPECT_TRUE(a.linked(from, nodes.last(), a.graph.links[0].cost) || a.linked(from, nodes.last(), 5) ||
              a.linked(from, nodes.last(), 7))
      << "the last is next to from";
  for (Int i = 0; i < nodes.elms(); i++) EXPECT_NE(nodes[i], from);
  EXPECT_TRUE(a.graph.findNodes(from, from, nodes));
  EXPECT_EQ(nodes.elms(), 0);
  EXPECT_FALSE(a.graph.findNodes(from, alone, nodes));
  EXPECT_FALSE(a.graph.findNodes(from, a.graph.nodes.elms(), nodes));
  EXPECT_FALSE(a.graph.findNodes(-1, to, nodes));
  EXPECT_FALSE(a.graph.findNodes(from, top, nodes)) << "a cluster is no region";
}

TEST(PathGraphTest, PositionsAndCells) {
  Areas a;
  a.add(0, 0, {"........", ".#......"});
  a.add(1, 0);
  a.without.push_back(VecI2(2, 0));
  ASSERT_TRUE(a.build());
  VecI2 cell;
  struct Row {
    const char* what;
    Vec         pos;
    bool        node, walkable;
    VecI2       cell;
  } rows[] = {
      {"inside", {2.5f, 0, 3.5f}, true, true, {2, 3}},
      {"on a blocked cell", {1.5f, 5, 1.5f}, false, false, {1, 1}},
      {"the high edge falls into the next area", {8, 0, 1}, true, true, {0, 1}},
      {"no area there", {-0.5f, 0, 1}, false, false, {9, 9}},
      {"an area without a grid", {20, 0, 1}, false, false, {9, 9}},
  };
  for (const Row& r : rows) {
    cell.set(9, 9);
    const Int n = a.graph.nodeAt(r.pos, cell);
    EXPECT_EQ(n >= 0, r.node) << r.what;
    EXPECT_EQ(a.graph.walkable(r.pos), r.walkable) << r.what;
    EXPECT_EQ(cell, r.cell) << r.what;
  }
  EXPECT_NE(a.graph.get(VecI2(1, 0)), nullptr);
  EXPECT_EQ(a.graph.get(VecI2(2, 0)), nullptr);
}

TEST(PathGraphTest, EditedGridIsBuiltAgain) {
  Areas a;
  AreaPath& g = a.add(0, 0);
  g.walkable(3, 3, false);
  EXPECT_TRUE(g.changed);
  ASSERT_TRUE(a.build());
  EXPECT_FALSE(g.changed);
  EXPECT_EQ(a.node(3.5f, 3.5f), -1);
}

TEST(PathWalkerTest, EdgeCases) {
  Areas a;
  a.add(0, 0, {"........", "........", "..####..", "........"});
  a.add(1, 0), a.add(2, 0), a.add(3, 0);
  ASSERT_TRUE(a.build());
  PathWalker w;
  w.graph = &a.graph;

  EXPECT_TRUE(w.find(Vec(1, 0, 1), Vec(1.05f, 30, 1.05f)));
  EXPECT_EQ(w.path.elms(), 0) << "within 0.1 m, whatever the height";
  EXPECT_EQ(w.target, Vec(1.05f, 30, 1.05f));

  ASSERT_TRUE(w.find(Vec(1, 0, 1), Vec(6.5f, 0, 0.5f)));
  ASSERT_EQ(w.path.elms(), 1) << "a straight walkable line";
  EXPECT_EQ(w.path[0], Vec2(6.5f, 0.5f));

  // Across the blocked cells: no straight line; the grid search goes round
  // over walkable cells only, its first point next to the start.
  ASSERT_TRUE(w.find(Vec(3.5f, 0, 1.5f), Vec(3.5f, 0, 3.5f)));
  ASSERT_GE(w.path.elms(), 2);
  for (Int i = 0; i < w.path.elms(); i++)
    EXPECT_TRUE(a.grids[std::make_pair(0, 0)]->walkable(Floor(w.path[i].x), Floor(w.path[i].y))) << i;
  EXPECT_LE(Dist(w.path.last(), Vec2(3.5f, 1.5f)), 1.5f);

  // On a blocked cell: only with a walkable alternative.
  EXPECT_FALSE(w.find(Vec(3.5f, 0, 2.5f), Vec(6.5f, 0, 6.5f)));
  const Vec alt(1.5f, 0, 1.5f);
  EXPECT_TRUE(w.find(Vec(3.5f, 0, 2.5f), Vec(6.5f, 0, 6.5f), &alt));
  EXPECT_FALSE(w.find(Vec(1, 0, 1), Vec(3.5f, 0, 2.5f))) << "a blocked target";
  EXPECT_FALSE(w.find(Vec(1, 0, 1), Vec(40, 0, 1))) << "no area there";

  // Three areas away: the path ends in the next region, short of the target.
  ASSERT_TRUE(w.find(Vec(1, 0, 6.5f), Vec(30, 0, 6.5f)));
  ASSERT_GE(w.path.elms(), 1);
  Memc<Int> nodes;
  VecI2 s, e;
  const Int from = a.graph.nodeAt(Vec(1, 0, 6.5f), s), to = a.graph.nodeAt(Vec(30, 0, 6.5f), e);
  ASSERT_TRUE(a.graph.findNodes(from, to, nodes));
  ASSERT_GT(nodes.elms(), 1);
  VecI2 c;
  EXPECT_EQ(a.graph.nodeAt(Vec(w.path[0].x, 0, w.path[0].y), c), nodes.last());
  EXPECT_LT(w.path[0].x, 16);
}

TEST(PathWalkerTest, MissingCornerAreaIsWalledOff) {
  // A 2 x 2 patch at the corner of area (0, 0), another at the corner of
  // (1, 1), the open area (0, 1) beside them and (1, 0) missing.
  Areas a;
  std::vector<std::string> low(8, std::string(8, '#')), high(8, std::string(8, '#'));
  low[6] = low[7] = "######..";
  high[0] = high[1] = "..######";
  a.add(0, 0, low), a.add(1, 1, high), a.add(0, 1);
  ASSERT_TRUE(a.build());
  PathWalker w;
  w.graph = &a.graph;
  // The straight line crosses the missing area; the search may not either,
  // nor cut the corner past it.
  ASSERT_TRUE(w.find(Vec(7.5f, 0, 6.2f), Vec(9.5f, 0, 9.5f)));
  ASSERT_GE(w.path.elms(), 3);
  EXPECT_EQ(w.path[0], Vec2(9.5f, 9.5f));
  for (Int i = 0; i < w.path.elms(); i++) {
    EXPECT_FALSE(w.path[i].x >= 8 && w.path[i].y < 8) << i << ": in the missing area";
    // The step before this point (the next element) is no diagonal out of (0, 0) into (1, 1).
    if (i + 1 < w.path.elms()) {
      EXPECT_FALSE(w.path[i + 1].x < 8 && w.path[i + 1].y < 8 && w.path[i].x >= 8) << i << ": cut the corner";
    }
  }
}

TEST(PathWalkerTest, BlockedTargetCellIsStillAGoal) {
  Areas a;
  AreaPath& g = a.add(0, 0);
  g.walkable(5, 5, false);
  ASSERT_TRUE(a.build());
  PathWalker w;
  w.graph = &a.graph;
  VecI2 s;
  const Int n = a.graph.nodeAt(Vec(1.5f, 0, 1.5f), s);
  ASSERT_TRUE(w.localSearch(n, n, s, VecI2(5, 5)));
  ASSERT_GE(w.path.elms(), 1);
  EXPECT_LE(Dist(w.path[0], Vec2(5.5f, 5.5f)), 1.5f);
  EXPECT_NE(w.path[0], Vec2(5.5f, 5.5f));
}
} // namespace path_graph_test
