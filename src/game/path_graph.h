// Game::PathGraph: the region graph over the walkability grids of a list of
// areas (the world manager's active ones): one node per region, linked
// across the area borders and inside each grid, grouped level by level into
// clusters that tell whether two nodes are connected at all before any
// search. The path walker (path_walker.h) asks it for the next region on
// the way; it also answers which node and cell a position lies in.
#pragma once
#include "base/memc.h"
#include "game/path_find.h"
#include "math/vec.h"
#include "math/vec_int.h"

namespace MV::Game {
struct AreaPath;

struct PathNode {
  Int       index = 0;   // its own
  Int       wave = -1;   // search scratch: the wave it was queued in
  UInt      stamp = 0;   // search scratch: the search that touched it last
  UInt      cost = 0;    // search scratch: best cost found
  PathNode* prev = null; // search scratch: reached from
  Byte      leaf = 1;    // 1 a region, 0 a cluster
  Int       linkCount = 0; // wider than a byte: a region may border many others
  Int       firstLink = 0;
  Int       parent = -1; // its cluster, -1 none
  Int       next = 0;    // the next member of its cluster's ring (itself when alone)
  Int       areaX = 0;   // a region: its area; a cluster: its first member
  Int       areaY = 0;
  Int       region = 0;  // a region: its number in the area's grid
};

struct PathLink {
  Int  node;
  Byte cost; // 5 or 7: the cheapest step between any two cells of the two nodes
};

// One area of the graph: where it lies, its grid (null for none) and the
// index of its first node (-1 without a grid).
struct PathGraphArea {
  VecI2     xy{0, 0};
  AreaPath* path = null;
  Int       firstNode = -1;
};

struct PathGraph {
  Flt            areaSize = 32; // the world's
  Int            res = 32;      // the world settings' path2DRes: the walker's cells per area side
  PathFind       search;        // the path walker's grid: two areas' width
  Memc<PathNode> nodes;
  Memc<PathLink> links;
  Memc<PathGraphArea> areas; // as given to build, with their first nodes

  // Nodes, links and clusters of the areas' grids (a grid edited since its
  // last build is built first). False when a grid had more regions than it
  // can number (its extra cells join no node).
  Bool build(const PathGraphArea* list, Int count);
  void del();

  const PathGraphArea* area(const VecI2& xy) const;
  // The grid of the area at xy, or null.
  AreaPath* get(const VecI2& xy) const;
  // The node of the region under pos, -1 outside the areas, in an area
  // without a grid or on a cell in no region; cell receives the cell
  // (truncated and kept inside the grid) whenever the area has a grid.
  Int  nodeAt(const Vec& pos, VecI2& cell) const;
  Bool walkable(const Vec& pos) const;
  // The regions from `to` back to the one after `from` (the last element is
  // the first to go to); false when the nodes are invalid, not connected,
  // or no way is found. from = to: true with an empty list.
  Bool findNodes(Int from, Int to, Memc<Int>& out);

  struct AreaKey {
    U64 key;
    Int index; // into areas
  };

 private:
  Memc<AreaKey>  _byXY; // sorted by key
  UInt           _stamp = 0;
  Memc<PathNode*> _wave;

  Bool areaCell(const Vec& pos, const PathGraphArea*& a, VecI2& cell) const;
  void cluster();
};
} // namespace MV::Game
