// Game::PathGraph: nodes and links (build), clusters, position lookups and
// the wave search over the region nodes.
#include "game/path_graph.h"

#include <unordered_map>
#include <vector>

#include "game/area_path.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
U64 PathGraphKey(const VecI2& xy) { return (U64(UInt(xy.x)) << 32) | UInt(xy.y); }
Int PathGraphKeyOrder(const PathGraph::AreaKey& a, const PathGraph::AreaKey& b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; }
Int PathGraphKeyFind(const PathGraph::AreaKey& a, const U64& k) { return a.key < k ? -1 : a.key > k ? 1 : 0; }

// The links gathered for the nodes of one area (or one cluster level): per
// owner, each target once at its lowest cost, in the order first met.
struct PathLinkCollector {
  std::vector<std::vector<PathLink>>    lists;
  std::unordered_map<U64, Int>          where; // (owner, target) -> index in the owner's list
  void reset(Int owners) {
    lists.assign(size_t(owners), {});
    where.clear();
  }
  void add(Int owner, Int target, Byte cost) {
    auto [it, added] = where.try_emplace((U64(UInt(owner)) << 32) | UInt(target), Int(lists[size_t(owner)].size()));
    if (added) lists[size_t(owner)].push_back({target, cost});
    else if (cost < lists[size_t(owner)][size_t(it->second)].cost) lists[size_t(owner)][size_t(it->second)].cost = cost;
  }
};
} // namespace

void PathGraph::del() {
  nodes.del();
  links.del();
  areas.del();
  _byXY.del();
  _wave.del();
}

const PathGraphArea* PathGraph::area(const VecI2& xy) const {
  const U64 key = PathGraphKey(xy);
  Int       i;
  if (!_byXY.binarySearch(key, i, PathGraphKeyFind)) return null;
  return &areas[_byXY[i].index];
}

AreaPath* PathGraph::get(const VecI2& xy) const {
  const PathGraphArea* a = area(xy);
  return a ? a->path : null;
}

Bool PathGraph::build(const PathGraphArea* list, Int count) {
  nodes.clear();
  links.clear();
  areas.clear();
  _byXY.clear();
  for (Int i = 0; i < count; i++) {
    areas.New() = list[i];
    _byXY.New() = {PathGraphKey(list[i].xy), i};
  }
  _byXY.sort(PathGraphKeyOrder);
  // Nodes: one per region, the areas last first.
  Bool fits = true;
  for (Int i = areas.elms() - 1; i >= 0; i--) {
    PathGraphArea& a = areas[i];
    a.firstNode = -1;
    if (!a.path || a.path->res() <= 0) continue;
    if (a.path->changed && !a.path->build()) fits = false;
    a.firstNode = nodes.elms();
    for (Int r = 0; r < a.path->count; r++) {
      PathNode& n = nodes.New();
      n = PathNode();
      n.index = n.next = nodes.elms() - 1;
      n.areaX = a.xy.x, n.areaY = a.xy.y, n.region = r;
    }
  }
  // Links: across the area's edges into the neighbour areas, and the grid's own.
  PathLinkCollector collect;
  for (Int i = areas.elms() - 1; i >= 0; i--) {
    const PathGraphArea& a = areas[i];
    if (a.firstNode < 0) continue;
    const AreaPath& grid = *a.path;
    const Int res = grid.res();
    collect.reset(grid.count);
    // The value and the area of a cell given in this area's numbering,
    // possibly one cell beyond its edges (in a neighbour then).
    auto outside = [&](Int x, Int y, const PathGraphArea*& in, Byte& value) {
      const Int ax = x < 0 ? -1 : x >= res ? 1 : 0, ay = y < 0 ? -1 : y >= res ? 1 : 0;
      in = ax || ay ? area(VecI2(a.xy.x + ax, a.xy.y + ay)) : &a;
      if (!in || in->firstNode < 0) return (in = null), (value = AREA_PATH_BLOCKED), false;
      const Int nres = in->path->res();
      const Int cx = ax < 0 ? nres - 1 : ax > 0 ? 0 : x, cy = ay < 0 ? nres - 1 : ay > 0 ? 0 : y;
      value = in->path->cell(cx, cy);
      return true;
    };
    auto walkableAt = [&](Int x, Int y) {
      const PathGraphArea* in;
      Byte v;
      return outside(x, y, in, v) && v != AREA_PATH_BLOCKED;
    };
    // The cells of the edge ring: each looks at its neighbours in other
    // areas, a corner neighbour only past a walkable cell between.
    for (Int y = 0; y < res; y++)
      for (Int x = 0; x < res; x++) {
        if (x && y && x < res - 1 && y < res - 1) x = res - 1; // inner cells: skip to the right edge
        const Byte r = grid.cell(x, y);
        if (r >= grid.count) continue;
        for (Int dy = -1; dy <= 1; dy++)
          for (Int dx = -1; dx <= 1; dx++) {
            const Int nx = x + dx, ny = y + dy;
            if ((!dx && !dy) || (nx >= 0 && ny >= 0 && nx < res && ny < res)) continue;
            const PathGraphArea* in;
            Byte v;
            if (!outside(nx, ny, in, v) || v >= in->path->count) continue;
            const Bool diagonal = dx && dy;
            if (diagonal && !walkableAt(nx, y) && !walkableAt(x, ny)) continue;
            collect.add(r, in->firstNode + v, diagonal ? 7 : 5);
          }
      }
    for (Int l = 0; l < grid.links.elms(); l++) {
      const AreaPathLink& k = grid.links[l];
      collect.add(k.a, a.firstNode + k.b, k.cost);
      collect.add(k.b, a.firstNode + k.a, k.cost);
    }
    for (Int r = grid.count - 1; r >= 0; r--) {
      PathNode& n = nodes[a.firstNode + r];
      n.firstLink = links.elms();
      n.linkCount = Int(collect.lists[size_t(r)].size());
      for (const PathLink& l : collect.lists[size_t(r)]) links.New() = l;
    }
  }
  cluster();
  return fits;
}

// Level by level: a node with links and no cluster starts one with the
// linked nodes that have none; a node whose linked nodes all have one joins
// the smallest of their clusters. A cluster links to the clusters its
// members link to.
void PathGraph::cluster() {
  Int begin = 0, end = nodes.elms();
  PathLinkCollector collect;
  std::vector<Int> aside;
  for (;;) {
    aside.clear();
    const Int first = nodes.elms();
    for (Int i = begin; i < end; i++) {
      if (!nodes[i].linkCount || nodes[i].parent >= 0) continue;
      Bool free = false;
      for (Int l = 0; l < nodes[i].linkCount && !free; l++) free = nodes[links[nodes[i].firstLink + l].node].parent < 0;
      if (!free) {
        aside.push_back(i);
        continue;
      }
      const Int c = nodes.elms();
      PathNode& cl = nodes.New();
      cl = PathNode();
      cl.index = cl.next = c, cl.leaf = 0, cl.areaX = i;
      nodes[i].parent = c, nodes[i].next = i;
      for (Int l = 0; l < nodes[i].linkCount; l++) {
        PathNode& m = nodes[links[nodes[i].firstLink + l].node];
        if (m.parent >= 0) continue;
        m.parent = c;
        m.next = nodes[i].next, nodes[i].next = m.index;
      }
    }
    for (Int k = Int(aside.size()) - 1; k >= 0; k--) {
      PathNode& n = nodes[aside[size_t(k)]];
      if (n.parent >= 0) continue;
      Int best = -1, bestCount = 0;
      for (Int l = n.linkCount - 1; l >= 0; l--) {
        const PathNode& m = nodes[links[n.firstLink + l].node];
        if (m.parent < 0) continue;
        Int members = 1;
        for (Int j = m.next; j != m.index; j = nodes[j].next) members++;
        if (best < 0 || members < bestCount) best = m.index, bestCount = members;
      }
      if (best < 0) continue;
      n.parent = nodes[best].parent;
      n.next = nodes[best].next, nodes[best].next = n.index;
    }
    if (nodes.elms() == first) break;
    // The new clusters' links, through their members' links.
    collect.reset(nodes.elms() - first);
    for (Int c = first; c < nodes.elms(); c++) {
      const Int start = nodes[c].areaX;
      Int m = start;
      do {
        for (Int l = 0; l < nodes[m].linkCount; l++) {
          const PathLink& k = links[nodes[m].firstLink + l];
          const Int p = nodes[k.node].parent;
          if (p >= 0 && p != c) collect.add(c - first, p, k.cost);
        }
        m = nodes[m].next;
      } while (m != start);
    }
    for (Int c = first; c < nodes.elms(); c++) {
      nodes[c].firstLink = links.elms();
      nodes[c].linkCount = Int(collect.lists[size_t(c - first)].size());
      for (const PathLink& l : collect.lists[size_t(c - first)]) links.New() = l;
    }
    begin = first, end = nodes.elms();
  }
}

// --- positions --------------------------------------------------------------------------------

Bool PathGraph::areaCell(const Vec& pos, const PathGraphArea*& a, VecI2& cell) const {
  if (!(areaSize > 0)) return false;
  const Flt fx = pos.x / areaSize, fz = pos.z / areaSize;
  const VecI2 xy(Floor(fx), Floor(fz));
  a = area(xy);
  if (!a || !a->path || a->path->res() <= 0) return false;
  const Int res = a->path->res();
  cell.set(Mid(Trunc((fx - xy.x) * res), 0, res - 1), Mid(Trunc((fz - xy.y) * res), 0, res - 1));
  return true;
}

Int PathGraph::nodeAt(const Vec& pos, VecI2& cell) const {
  const PathGraphArea* a;
  if (!areaCell(pos, a, cell) || a->firstNode < 0) return -1;
  const Byte v = a->path->cell(cell.x, cell.y);
  return v < a->path->count ? a->firstNode + v : -1;
}

Bool PathGraph::walkable(const Vec& pos) const {
  const PathGraphArea* a;
  VecI2 cell;
  return areaCell(pos, a, cell) && a->path->walkable(cell.x, cell.y);
}

// --- search -----------------------------------------------------------------------------------

Bool PathGraph::findNodes(Int from, Int to, Memc<Int>& out) {
  out.clear();
  if (UInt(from) >= UInt(nodes.elms()) || UInt(to) >= UInt(nodes.elms())) return false;
  if (from == to) return true;
  // Connected only below a common cluster.
  for (Int a = nodes[from].parent, b = nodes[to].parent;; a = nodes[a].parent, b = nodes[b].parent) {
    if (a < 0 || b < 0) return false;
    if (a == b) break;
  }
  if (++_stamp == 0) {
    for (Int i = 0; i < nodes.elms(); i++) nodes[i].stamp = 0;
    _stamp = 1;
  }
  PathNode& start = nodes[from];
  start.stamp = _stamp, start.cost = 0, start.prev = null, start.wave = -1;
  PathNode* goal = &nodes[to];
  Bool found = false;
  _wave.clear();
  _wave.New() = &start;
  for (Int wave = 0;; wave++) {
    for (Int j = _wave.elms() - 1; j >= 0; j--) {
      PathNode& a = *_wave[j];
      for (Int l = a.linkCount - 1; l >= 0; l--) {
        const PathLink& k = links[a.firstLink + l];
        PathNode& n = nodes[k.node];
        if (n.stamp != _stamp) n.stamp = _stamp, n.wave = -1, n.cost = 0xFFFFFFFF;
        const UInt cost = a.cost + k.cost;
        if (cost >= n.cost) continue;
        n.cost = cost, n.prev = &a;
        if (&n == goal) found = true;
        else if (n.wave != wave) n.wave = wave, _wave.New() = &n;
      }
      _wave.remove(j); // the last entry takes its place
    }
    if (found) break;
    if (!_wave.elms()) return false;
  }
  for (PathNode* n = goal; n && n != &start; n = n->prev) out.New() = n->index;
  return true;
}
} // namespace MV::Game
