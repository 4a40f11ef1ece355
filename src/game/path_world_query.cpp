// PathWorld's queries and its debug drawing; each first applies the
// obstacles that moved since the last one.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>

#include "game/path_mesh.h"
#include "game/path_world.h"
#include "game/path_world_state.h"
#include "graphics/obj_matrix.h"
#include "graphics/vtx_ind_buf.h"
#include "math/color.h"
#include "math/matrix.h"

namespace MV {
namespace {
// Half sizes of the box searched around a point: a start 10 above the ground still finds it, one 3
// to the side of it does not.
const Flt PathExtents[3] = {2, 16, 2};
// Detour takes three floats in a row, so this relies on x, y and z lying next to each other in
// Vec.
const Flt* PathXYZ(const Vec& v) { return &v.x; }
} // namespace

Bool PathWorld::queryReady() {
  // The query object exists only after a successful create(), and then _state and _navMesh do too;
  // the queries use both without checking again.
  if (!_query) return false;
  updateObstacles();
  return true;
}

// Works in two steps: findPath() gives the corridor of polygons from start to end, then
// findStraightPath() pulls it tight into corner points. The path is cleared first, so a failure
// leaves it empty.
Bool PathWorld::find(const Vec& start, const Vec& end, Memc<Vec>& path, Int maxPoints, UInt walkable) {
  path.clear();
  if (!queryReady()) return false;
  // Only the two low bits count: 6 selects filter 2, and 4 selects filter 0, which finds nothing.
  const dtQueryFilter& filter = _state->filters[walkable & 3];
  dtPolyRef from = 0, to = 0;
  Flt       near[3];
  _query->findNearestPoly(PathXYZ(start), PathExtents, &filter, &from, near);
  // The end is looked for on either kind of ground: a goal on the other
  // kind still draws the path as near as the walkable kind goes.
  _query->findNearestPoly(PathXYZ(end), PathExtents, &_state->filters[3], &to, near);
  if (!from || !to) return false;
  dtPolyRef* corridor = _state->corridor;
  Int        n = 0;
  // When the end can't be reached, Detour still succeeds with a corridor to the polygon nearest to
  // it, so the count is tested rather than the status. 2048 is the size of the corridor array.
  _query->findPath(from, to, PathXYZ(start), PathXYZ(end), &filter, corridor, &n, 2048);
  if (n <= 0) return false;
  Vec goal = end;
  // A corridor that stops short ends on another polygon than the goal's; the goal is moved onto
  // that polygon.
  if (corridor[n - 1] != to) _query->closestPointOnPoly(corridor[n - 1], PathXYZ(end), &goal.x, null);
  if (maxPoints <= 0 || maxPoints >= 2048) maxPoints = 2048;
  Int points = 0;
  // A way with more corners than maxPoints is cut off there and still counts as found; only a real
  // failure returns false.
  if (dtStatusFailed(_query->findStraightPath(PathXYZ(start), &goal.x, corridor, n, _state->straight, null, null,
                                              &points, maxPoints)))
    return false;
  for (Int i = 0; i < points; i++) path.New().set(_state->straight[i * 3], _state->straight[i * 3 + 1], _state->straight[i * 3 + 2]);
  return true;
}

Bool PathWorld::nearestSurface(const Vec& pos, const Vec& extents, Vec& out, UInt walkable) {
  if (!queryReady()) return false;
  dtPolyRef ref = 0;
  Flt       near[3];
  _query->findNearestPoly(PathXYZ(pos), PathXYZ(extents), &_state->filters[walkable & 3], &ref, near);
  // The result goes to a local first, so out keeps its value when the last step fails.
  Vec p;
  if (!ref || dtStatusFailed(_query->closestPointOnPoly(ref, PathXYZ(pos), &p.x, null))) return false;
  out = p;
  return true;
}

Bool PathWorld::nearestWall(const Vec& pos, Flt maxDistance, Flt* distance, Vec* hitPos, Vec* hitNormal,
                            UInt walkable) {
  if (queryReady()) {
    const dtQueryFilter& filter = _state->filters[walkable & 3];
    const Flt ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Flt       near[3];
    _query->findNearestPoly(PathXYZ(pos), ext, &filter, &ref, near);
    Flt d = 0;
    Vec p, n;
    // Detour returns the search distance itself when it meets no wall, so with maxDistance 5 a
    // distance of 5 means none was found, and p and n are not used.
    if (ref && dtStatusSucceed(_query->findDistanceToWall(ref, PathXYZ(pos), maxDistance, &filter, &d, &p.x, &n.x)) &&
        d < maxDistance) {
      if (distance) *distance = d;
      if (hitPos) *hitPos = p;
      if (hitNormal) *hitNormal = n;
      return true;
    }
  }
  if (distance) *distance = 0;
  if (hitPos) hitPos->zero();
  if (hitNormal) hitNormal->zero();
  return false;
}

Bool PathWorld::ray(const Vec& start, const Vec& end, Flt* hitFrac, Vec* hitPos, Vec* hitNormal, UInt walkable) {
  if (queryReady()) {
    const dtQueryFilter& filter = _state->filters[walkable & 3];
    dtPolyRef ref = 0;
    Flt       near[3];
    _query->findNearestPoly(PathXYZ(start), PathExtents, &filter, &ref, near);
    Flt t = FLT_MAX;
    Vec n(0, 0, 0);
    Int count = 0;
    // Detour sets t to FLT_MAX when the ray reaches the end freely and to 0..1 at a wall, so t <=
    // 1 tells a hit. The corridor serves only as room for the polygons passed.
    if (ref && dtStatusSucceed(_query->raycast(ref, PathXYZ(start), PathXYZ(end), &filter, &t, &n.x, _state->corridor,
                                               &count, 2048)) &&
        t <= 1) {
      if (hitFrac) *hitFrac = t;
      // The point lies on the straight line between the ends, its height included: from x 0 to x
      // 10 with t 0.4 it is at x 4.
      if (hitPos) *hitPos = start + (end - start) * t;
      if (hitNormal) *hitNormal = n;
      return true;
    }
  }
  // A start with no ground near it ends here too, with the same values as a free way.
  if (hitFrac) *hitFrac = 1;
  if (hitPos) *hitPos = end;
  if (hitNormal) hitNormal->zero();
  return false;
}

void PathWorld::draw(Byte alpha, Flt yOffset, const Color& wallColor, const Color& innerColor) {
  if (!queryReady()) return;
  SetMatrix(Matrix(Vec(0, yOffset, 0)));
  const dtNavMesh* nav = _navMesh;
  for (Int t = nav->getMaxTiles() - 1; t >= 0; t--) {
    const dtMeshTile* tile = nav->getTile(t);
    if (!tile->header) continue;
    auto vtx = [&](Int i) { return Vec(tile->verts[i * 3], tile->verts[i * 3 + 1], tile->verts[i * 3 + 2]); };
    if (alpha) {
      for (Int i = 0; i < tile->header->polyCount; i++) {
        const dtPoly& p = tile->polys[i];
        if (p.getType() != DT_POLYTYPE_GROUND) continue;
        const Byte area = p.getArea();
        if (area != 1 && area != 2) continue;
        const Color c = area == 1 ? Color(0, 255, 0, alpha) : Color(0, 192, 255, alpha);
        // A fan around vertex 0: four vertices give the triangles 0 1 2 and 0 2 3.
        for (Int k = 2; k < p.vertCount; k++) VI.tri(c, vtx(p.verts[0]), vtx(p.verts[k - 1]), vtx(p.verts[k]));
      }
      VI.end();
    }
    // Each edge in the colour of what lies beyond it: another polygon (of
    // this tile or, through a link, of the next) or nothing (a wall).
    for (Int i = 0; i < tile->header->polyCount; i++) {
      const dtPoly& p = tile->polys[i];
      if (p.getType() != DT_POLYTYPE_GROUND) continue;
      for (Int k = 0; k < p.vertCount; k++) {
        Bool inner = p.neis[k] && !(p.neis[k] & DT_EXT_LINK);
        // The flag only says that the edge lies on the tile's border. Whether a neighbour joins it
        // there shows in the links, so without a link for edge k it stays a wall.
        if (p.neis[k] & DT_EXT_LINK)
          for (UInt l = p.firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
            if (tile->links[l].edge == k) inner = true;
        VI.line(inner ? innerColor : wallColor, vtx(p.verts[k]), vtx(p.verts[(k + 1) % p.vertCount]));
      }
    }
    VI.end();
  }
  // The matrix is shared drawing state, so the lift by yOffset must not stay behind for later
  // drawing.
  SetMatrix(MatrixIdentity);
}
} // namespace MV
