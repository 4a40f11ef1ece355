/*
 * Finds the next stretch of a walk between two points and leaves it in path as world x and z.
 * find() turns both ends into graph nodes and cells, then tries directLine(), which accepts a
 * short straight way over walkable cells, and only after that asks the graph for the regions
 * between. localSearch() lays the start's area and the next region's area side by side in the
 * graph's shared PathFind grid, searches it and turns the cells back into world points. That grid
 * is created anew for each local search, so copyArea() and blockArea() must follow its creation.
 */
#include "game/path_walker.h"

#include "game/area_path.h"
#include "game/path_graph.h"
#include "game/world_manager.h"
#include "math/edge_walker.h"
#include "math/scalar.h"

namespace MV::Game {
PathGraph& PathWalker::g() const { return graph ? *graph : World.path_graph; }

PathWalker::~PathWalker() = default;

PathWalker& PathWalker::clear() {
  path.clear();
  return *this;
}

Bool PathWalker::find(const Vec& from, const Vec& to, const Vec* fromAlternative) {
  path.clear();
  target = to;
  const Flt dx = to.x - from.x, dz = to.z - from.z;
  if (dx * dx + dz * dz <= 0.01f) return true;
  PathGraph& graph = g();
  VecI2 s, e;
  Int a = graph.nodeAt(from, s);
  // The alternative replaces the start's node and cell only; directLine() still sets out from the
  // original point.
  if (a < 0 && fromAlternative) a = graph.nodeAt(*fromAlternative, s);
  if (a < 0) return false;
  const Int b = graph.nodeAt(to, e);
  if (b < 0) return false;
  if (directLine(from, to) || (a == b && s == e)) return true;
  Memc<Int> nodes;
  if (!graph.findNodes(a, b, nodes)) return false;
  // The cell (-1, -1) lies outside the grid, which makes localSearch() take every cell of the next
  // region as a goal. Otherwise the exact cell e is the goal.
  if (nodes.elms() > 1) return localSearch(a, nodes.last(), s, VecI2(-1, -1));
  return localSearch(a, b, s, e);
}

Bool PathWalker::directLine(const Vec& from, const Vec& to) {
  PathGraph& graph = g();
  const Flt size = graph.areaSize, dx = to.x - from.x, dz = to.z - from.z;
  if (!(size > 0) || dx * dx + dz * dz > size * size) return false;
  const Int  res = graph.res;
  const VecI2 area(Floor(from.x / size), Floor(from.z / size));
  auto local = [&](const Vec& p) { return Vec2((p.x / size - area.x) * res, (p.z / size - area.y) * res); };
  const Bool clear = EdgeWalker::Walk(local(from), local(to), [&](const VecI2& c) -> Bool {
    // Cells are counted from the corner of from's area and may leave it: with res 32, cell -1 is
    // cell 31 of the area before.
    const VecI2 in(area.x + Floor(Flt(c.x) / res), area.y + Floor(Flt(c.y) / res));
    const AreaPath* grid = graph.get(in);
    return grid && grid->res() > 0 && grid->walkable(Mod(c.x, res), Mod(c.y, res));
  });
  if (!clear) return false;
  path.New().set(to.x, to.z);
  return true;
}

void PathWalker::copyArea(const AreaPath& grid, const VecI2& origin) {
  PathFind& f = g().search;
  const Int res = g().res;
  for (Int y = 0; y < res; y++)
    for (Int x = 0; x < res; x++) f.pixelFlag(origin.x + x, origin.y + y, grid.walkable(x, y) ? PATH_WALKABLE : 0);
}

void PathWalker::blockArea(const VecI2& origin) {
  PathFind& f = g().search;
  const Int res = g().res;
  // Closing the outer ring is enough, since the search can't reach the inside without crossing it.
  for (Int i = 0; i < res; i++) {
    f.pixelFlag(origin.x + i, origin.y, 0).pixelFlag(origin.x + i, origin.y + res - 1, 0);
    f.pixelFlag(origin.x, origin.y + i, 0).pixelFlag(origin.x + res - 1, origin.y + i, 0);
  }
}

Bool PathWalker::localSearch(Int a, Int c, const VecI2& startCell, const VecI2& targetCell) {
  PathGraph& graph = g();
  if (UInt(a) >= UInt(graph.nodes.elms()) || UInt(c) >= UInt(graph.nodes.elms())) return false;
  const PathNode &na = graph.nodes[a], &nc = graph.nodes[c];
  if (!na.leaf || !nc.leaf) return false;
  const VecI2 A(na.areaX, na.areaY), C(nc.areaX, nc.areaY);
  const AreaPath *gridA = graph.get(A), *gridC = graph.get(C);
  if (!gridA || !gridC || gridA->res() <= 0 || gridC->res() <= 0 || Abs(C.x - A.x) > 1 || Abs(C.y - A.y) > 1)
    return false;
  const Int res = graph.res;
  PathFind& f = graph.search;
  f.create(2 * res, 2 * res);
  f.border(0, 0, A.x == C.x ? res : 2 * res, A.y == C.y ? res : 2 * res);
  // The area with the lower coordinate goes first: for A.x 3 and C.x 2, A starts at column res and
  // C at column 0.
  const VecI2 oa(C.x < A.x ? res : 0, C.y < A.y ? res : 0), oc(A.x < C.x ? res : 0, A.y < C.y ? res : 0);
  copyArea(*gridA, oa);
  if (C != A) copyArea(*gridC, oc);
  if (A.x != C.x && A.y != C.y) {
    // The two other areas of the 2 x 2 block; a missing one is walled off.
    const VecI2 other[2] = {VecI2(C.x, A.y), VecI2(A.x, C.y)}, origin[2] = {VecI2(oc.x, oa.y), VecI2(oa.x, oc.y)};
    for (Int i = 0; i < 2; i++) {
      const AreaPath* grid = graph.get(other[i]);
      if (grid && grid->res() > 0) copyArea(*grid, origin[i]);
      else blockArea(origin[i]);
    }
  }
  if (UInt(targetCell.x) < UInt(res) && UInt(targetCell.y) < UInt(res))
    f.pixelTarget(oc.x + targetCell.x, oc.y + targetCell.y, true);
  else
    for (Int y = 0; y < res; y++)
      for (Int x = 0; x < res; x++)
        if (gridC->cell(x, y) == nc.region) f.pixelTarget(oc.x + x, oc.y + y, true);
  Memc<VecI2> cells;
  if (!f.find(startCell + oa, cells, -1)) return false;
  const Flt p = graph.areaSize / res;
  // Taking oa off makes cells relative to A, so C's may be negative: with areaSize 32, res 32, A.x
  // 3 and oa.x 32, column 31 gives 96 - 0.5 = 95.5, inside area 2.
  for (Int i = 0; i < cells.elms(); i++)
    path.New().set(A.x * graph.areaSize + (cells[i].x - oa.x + 0.5f) * p, A.y * graph.areaSize + (cells[i].y - oa.y + 0.5f) * p);
  return true;
}
} // namespace MV::Game
