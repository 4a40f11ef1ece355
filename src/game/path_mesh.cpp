// PathMesh: building the tile from geometry (create) and again with
// obstacles marked out of the kept heightfield (rebuild).
//
// Section index: the record · Recast configuration · create · obstacle
// marking · rebuild
#include <DetourNavMeshBuilder.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/exit.h"
#include "base/log.h"
#include "base/memc.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "game/path_settings.h"
#include "game/path_world.h"
#include "math/box.h"
#include "math/polygon.h"
#include "math/scalar.h"
#include "math/shape.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"

namespace MV {
// --- the record -------------------------------------------------------------------------------

PathMesh::PathMesh() : _data(new PathMeshData) { _data->owner = this; }
// del comes first because it detaches through _data, which has to exist until the world has let go
// of it.
PathMesh::~PathMesh() {
  del();
  delete _data;
}

void PathMesh::detach() {
  if (_data->world) _data->world->_removeMesh(*_data);
}

// Back to the empty state. The world is told first, while the tile data it may be showing still
// exists.
void PathMesh::del() {
  detach();
  PathMeshData& d = *_data;
  d.area.set(0, 0);
  d.tileData.del(), d.tileDataObstacles.del(), d.heightfieldPacked.del();
  d.obstaclesApplied = false;
  d.fileUserId = 0;
  d.delHeightfield();
}

// Judged by the tile without obstacles. A create that finds nothing walkable succeeds and still
// leaves this false.
Bool  PathMesh::is() const { return _data->tileData.elms() > 0; }
VecI2 PathMesh::area() const { return _data->area; }

// --- Recast configuration ---------------------------------------------------------------------
namespace {
// Largest side of a tile's voxel grid: larger ones are refused before
// anything is allocated.
constexpr Int PATH_GRID_MAX = 4096;

// Passing false switches off Recast's logging and timers.
struct PathRecastContext : rcContext {
  PathRecastContext() : rcContext(false) {}
};

// v within lo..hi; NaN gives lo.
Flt PathClamp(Flt v, Flt lo, Flt hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }
// Voxel counts kept where Recast's 16-bit heights and its border loops
// stay sound, whatever the tile header or the file held.
Int PathVoxels(Int v) { return Mid(v, 0, 0xFFFF); }

// The rules shared by create and rebuild: the controller in voxels, the
// limits of regions, contours and polygons.
void PathConfig(rcConfig& c, Flt cs, Flt ch, Flt radius, Flt height, Flt climb) {
  // Fields not set here stay zero; create fills in the grid's size and bounds, while rebuild needs
  // just the limits below.
  std::memset(&c, 0, sizeof(c));
  c.cs = cs, c.ch = ch;
  // Each rounding takes the cautious side: height and radius go up, climb goes down. With ch and
  // cs at 0.25, a height of 1.8 gives 7.2, so 8 voxels, a climb of 0.6 gives 2.4, so 2, and a
  // radius of 0.4 gives 1.6, so 2.
  c.walkableHeight = PathVoxels(Ceil(height / ch));
  c.walkableClimb = PathVoxels(Floor(climb / ch));
  c.walkableRadius = PathVoxels(Ceil(radius / cs));
  // Twelve world units counted in voxels, 48 at a cs of 0.25.
  c.maxEdgeLen = PathVoxels(Trunc(Dbl(12 / cs)));
  c.maxSimplificationError = 1.3f;
  c.minRegionArea = 64;
  c.mergeRegionArea = 400;
  c.maxVertsPerPoly = 6;
  c.detailSampleDist = 6 * cs;
  c.detailSampleMaxError = ch;
  // The margin of neighbouring ground built around the tile, so that erosion and regions at its
  // edge see what lies beyond. A radius of 2 voxels gives 5.
  c.borderSize = c.walkableRadius + 3;
}
} // namespace

// Finds the span of the neighbour column in direction dir that can be walked to from s, as an
// index counted from that column's first span. The first match wins; off the grid or without a
// match the result is RC_NOT_CONNECTED.
Int PathSpanLink(const rcCompactHeightfield& hf, Int x, Int y, const rcCompactSpan& s, Int dir) {
  const Int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
  if (nx < 0 || ny < 0 || nx >= hf.width || ny >= hf.height) return RC_NOT_CONNECTED;
  const rcCompactCell& nc = hf.cells[nx + ny * hf.width];
  for (UInt k = nc.index, ke = nc.index + nc.count; k < ke; k++) {
    const rcCompactSpan& ns = hf.spans[k];
    // The open heights of both spans have to overlap enough. Floors 10 and 12 with openings 20 and
    // 5 share 12 to 17, which is 5 voxels and fails a walkableHeight of 8; with an opening of 15
    // they share 12 to 27 and pass.
    const Int bot = Max(Int(s.y), Int(ns.y)), top = Min(Int(s.y) + Int(s.h), Int(ns.y) + Int(ns.h));
    if (top - bot >= hf.walkableHeight && Abs(Int(ns.y) - Int(s.y)) <= hf.walkableClimb) {
      // Recast stores a link in six bits and RC_NOT_CONNECTED is the highest value, so a span too
      // far up its column counts as unconnected.
      const Int link = Int(k - nc.index);
      return link < RC_NOT_CONNECTED ? link : RC_NOT_CONNECTED;
    }
  }
  return RC_NOT_CONNECTED;
}

namespace {
// Spans of area 0 (eroded away or never walkable) removed, the others
// renumbered column by column with their links to the neighbour columns
// found again.
void PathCompact(rcCompactHeightfield& hf) {
  const Int w = hf.width, h = hf.height;
  // Old span index to new one, -1 for a dropped span. Numbers are given in the old order, so each
  // column's survivors stay contiguous and a first index with a count still describes them.
  std::vector<Int> map(size_t(hf.spanCount), -1);
  Int kept = 0;
  for (Int i = 0; i < hf.spanCount; i++)
    if (hf.areas[i] != RC_NULL_AREA) map[size_t(i)] = kept++;
  // At least one element is requested, so a null result can be read as lack of memory even when no
  // span survives. The memory comes from rcAlloc because the heightfield releases its arrays with
  // rcFree.
  rcCompactSpan* spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * size_t(kept ? kept : 1), RC_ALLOC_PERM));
  Byte* areas = static_cast<Byte*>(rcAlloc(size_t(kept ? kept : 1), RC_ALLOC_PERM));
  UShort* dist = hf.dist ? static_cast<UShort*>(rcAlloc(sizeof(UShort) * size_t(kept ? kept : 1), RC_ALLOC_PERM)) : null;
  if (!spans || !areas || (hf.dist && !dist)) Exit("Out of memory");
  for (Int c = 0; c < w * h; c++) {
    rcCompactCell& cell = hf.cells[c];
    UInt first = UInt(-1), count = 0;
    // A column whose three spans map to 4, -1 and 5 ends with index 4 and count 2; one that loses
    // every span gets 0 and 0.
    for (UInt i = cell.index, e = cell.index + cell.count; i < e; i++) {
      Int n = map[i];
      if (n < 0) continue;
      if (!count) first = UInt(n);
      count++;
      spans[n] = hf.spans[i];
      areas[n] = hf.areas[i];
      if (dist) dist[n] = hf.dist[i];
    }
    cell.index = count ? first : 0;
    cell.count = count;
  }
  rcFree(hf.spans), rcFree(hf.areas), rcFree(hf.dist);
  hf.spans = spans, hf.areas = areas, hf.dist = dist, hf.spanCount = kept;
  // Links are positions within a neighbour column, so dropping one span shifts those above it.
  // This needs a second pass, since PathSpanLink reads neighbour columns that must already be
  // renumbered.
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      const rcCompactCell& c = hf.cells[x + y * w];
      for (UInt i = c.index, e = c.index + c.count; i < e; i++)
        for (Int dir = 0; dir < 4; dir++) rcSetCon(hf.spans[i], dir, PathSpanLink(hf, x, y, hf.spans[i], dir));
    }
}
} // namespace

// --- create -----------------------------------------------------------------------------------

Bool PathMesh::create(MeshBase& mesh, const VecI2& area, const PathSettings& settings) {
  // Whatever follows, the old tile is gone and the mesh has left its world; a failed create leaves
  // it empty.
  del();
  PathMeshData& d = *_data;
  // Triangles with their area ids; faces naming missing vertices are left out.
  const Int nv = mesh.vtxs();
  std::vector<Int> ind;
  std::vector<Byte> ids;
  auto add = [&](Int a, Int b, Int c, Byte id) {
    // The unsigned comparison rejects negative indices too.
    if (UInt(a) >= UInt(nv) || UInt(b) >= UInt(nv) || UInt(c) >= UInt(nv)) return;
    ind.insert(ind.end(), {a, b, c});
    ids.push_back(id);
  };
  for (Int i = 0; i < mesh.tris(); i++) {
    const VecI& t = mesh.tri.ind(i);
    // Faces without flags get area 1. An id of 0 is RC_NULL_AREA: the face still fills space but
    // cannot be walked on.
    add(t.x, t.y, t.z, mesh.tri.flag() ? mesh.tri.flag(i) : Byte(1));
  }
  for (Int i = 0; i < mesh.quads(); i++) {
    const VecI4& q = mesh.quad.ind(i);
    const Byte id = mesh.quad.flag() ? mesh.quad.flag(i) : Byte(1);
    // Split along the y-w diagonal with the winding kept in both halves, because the direction of
    // the normal decides below whether a face can be walked on.
    add(q.x, q.y, q.w, id);
    add(q.w, q.y, q.z, id);
  }

  const Flt size = settings.areaSize();
  // Settings read from a file are taken as they are: values no build can
  // use are refused here.
  if (!std::isfinite(size) || !(size > 0) || !std::isfinite(settings.cellSize()) || !(settings.cellSize() > 0) ||
      !std::isfinite(settings.cellHeight()) || !(settings.cellHeight() > 0) || size / settings.cellSize() > PATH_GRID_MAX)
    return false;
  // The cell size is adjusted so that a whole number of cells spans the area. A size of 32 with
  // cells of 0.3 gives 106.67, so 107 cells of about 0.299.
  const Int n = Max(1, Round(size / settings.cellSize()));
  const Flt cs = size / n, ch = settings.cellHeight();
  rcConfig cfg;
  PathConfig(cfg, cs, ch, settings.ctrlRadius(), settings.ctrlHeight(), settings.maxClimb());
  cfg.walkableSlopeAngle = Flt(settings.maxSlope() * 57.29577951308232);
  cfg.tileSize = n;
  cfg.width = cfg.height = n + 2 * cfg.borderSize;
  // The border depends on the controller's radius, so the full width can pass the limit even when
  // n does not.
  if (n > PATH_GRID_MAX || cfg.width > PATH_GRID_MAX) {
    LogN(S + "PathMesh: a grid of " + cfg.width + " cells per side is too large");
    return false;
  }
  Box box(Vec(0, 0, 0), Vec(0, 0, 0));
  mesh.getBox(box);
  // The second coordinate of area runs along world z. For area.x = 2, size 32, cs 0.25 and a
  // border of 5, x runs from 62.75 to 97.25.
  cfg.bmin[0] = area.x * size - cfg.borderSize * cs, cfg.bmax[0] = (area.x + 1) * size + cfg.borderSize * cs;
  cfg.bmin[1] = box.min.y, cfg.bmax[1] = box.max.y;
  cfg.bmin[2] = area.y * size - cfg.borderSize * cs, cfg.bmax[2] = (area.y + 1) * size + cfg.borderSize * cs;

  // Faces steeper than the slope limit (or facing down) are not walkable.
  const Flt minY = Flt(std::cos(Dbl(settings.maxSlope())));
  const Vec* pos = mesh.vtx.pos();
  // The y of a unit normal is the cosine of the face's tilt, so a limit of 45 degrees asks for
  // about 0.707. Steep faces are still rasterized and go on blocking the space they fill.
  for (size_t t = 0; t < ids.size(); t++)
    if (GetNormal(pos[ind[t * 3]], pos[ind[t * 3 + 1]], pos[ind[t * 3 + 2]]).y < minY) ids[t] = RC_NULL_AREA;

  PathRecastContext ctx;
  rcHeightfield* solid = rcAllocHeightfield();
  if (!solid) Exit("Out of memory");
  Bool ok = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch);
  if (ok && !ids.empty())
    ok = rcRasterizeTriangles(&ctx, reinterpret_cast<const Flt*>(pos), nv, ind.data(), ids.data(), Int(ids.size()),
                              *solid, cfg.walkableClimb);
  if (ok) {
    // This filter can make low steps walkable again while the next two take walkability away, so
    // it has to run before them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, d.heightfield);
  }
  rcFreeHeightField(solid);
  // The kept heightfield is eroded here once and rebuild does not erode again, which is why
  // PathMarker widens obstacles by the radius itself.
  if (ok && cfg.walkableRadius) {
    ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, d.heightfield);
    if (ok) PathCompact(d.heightfield);
  }
  if (!ok) {
    d.delHeightfield();
    return false;
  }
  // Set before rebuild, which writes it into the tile as its grid position.
  d.area = area;
  // With no obstacles and tileData emptied by del, this builds the plain tile. The heightfield
  // stays behind for later rebuilds with obstacles.
  return rebuild(null, 0, settings.ctrlRadius(), settings.ctrlHeight(), settings.maxClimb());
}

// --- obstacle marking -------------------------------------------------------------------------
namespace {
// Marks the spans where the controller would touch an obstacle. Shapes grow sideways by its radius
// and most also downward by its height, since a floor less than that height below an obstacle
// leaves no room to stand.
struct PathMarker {
  rcContext*            ctx;
  rcCompactHeightfield& hf;
  Flt                   radius, height; // the controller's

  // Far-away coordinates are brought near the grid first: Recast turns them
  // into cell numbers without range checks.
  Flt clampX(Flt x) const { return PathClamp(x, hf.bmin[0] - hf.cs, hf.bmax[0] + hf.cs); }
  Flt clampZ(Flt z) const { return PathClamp(z, hf.bmin[2] - hf.cs, hf.bmax[2] + hf.cs); }
  // Span heights are 16-bit, so 70000 voxels lies above any of them and two voxels under the grid
  // lies below them: clamping does not change which spans are covered.
  Flt clampY(Flt y) const { return PathClamp(y, hf.bmin[1] - 2 * hf.ch, hf.bmin[1] + 70000 * hf.ch); }

  void box(Vec min, Vec max) const {
    const Flt a[3] = {clampX(min.x), clampY(min.y), clampZ(min.z)}, b[3] = {clampX(max.x), clampY(max.y), clampZ(max.z)};
    rcMarkBoxArea(ctx, a, b, PATH_AREA_OBSTACLE, hf);
  }
  void cylinder(const Vec& bottom, Flt r, Flt h) const {
    const Flt p[3] = {clampX(bottom.x), clampY(bottom.y), clampZ(bottom.z)};
    // A radius as long as the grid's two sides together already covers the whole grid.
    const Flt rr = PathClamp(r, 0, (hf.bmax[0] - hf.bmin[0]) + (hf.bmax[2] - hf.bmin[2]));
    rcMarkCylinderArea(ctx, p, rr, PathClamp(h, 0, 70000 * hf.ch), PATH_AREA_OBSTACLE, hf);
  }
  // The points' outline in x and z pushed out by offset, each corner
  // bevelled (it becomes two points, moved along its two sides' normals).
  void convex(const Vec* points, Int count, Flt offset) const {
    // Needs between 1 and 8 points: the first is read at once, and flat has room for eight.
    Flt low = points[0].y, high = points[0].y;
    Vec flat[8];
    for (Int i = 0; i < count; i++) {
      low = Min(low, points[i].y), high = Max(high, points[i].y);
      // The flattened points hold world z in their y.
      flat[i].set(clampX(points[i].x), clampZ(points[i].z), 0);
    }
    Memc<Vec> hull;
    CreateConvex2D(hull, flat, count);
    std::vector<Flt> verts;
    const Int n = hull.elms();
    if (n < 3) { // a line or a point: the outline of its bounds
      Flt x0 = flat[0].x, x1 = x0, z0 = flat[0].y, z1 = z0;
      for (Int i = 1; i < count; i++)
        x0 = Min(x0, flat[i].x), x1 = Max(x1, flat[i].x), z0 = Min(z0, flat[i].y), z1 = Max(z1, flat[i].y);
      x0 -= offset, x1 += offset, z0 -= offset, z1 += offset;
      // The y values stay 0 because Recast tests the outline in x and z and takes the height range
      // as separate arguments.
      verts = {x0, 0, z0, x1, 0, z0, x1, 0, z1, x0, 0, z1};
    } else {
      // Twice the signed area, whose sign gives the hull's winding. The square (0,0), (2,0),
      // (2,2), (0,2) sums to 8, so side is 1 and the edge from (0,0) to (2,0) gets the outward
      // normal (0,-1).
      Flt area2 = 0;
      for (Int i = 0; i < n; i++) {
        const Vec &a = hull[i], &b = hull[(i + 1) % n];
        area2 += a.x * b.y - b.x * a.y;
      }
      const Flt side = area2 > 0 ? 1.0f : -1.0f; // the outward normal of an edge is side * (dy, -dx)
      auto normal = [&](Int i) {
        const Vec &a = hull[(i + n) % n], &b = hull[(i + 1 + n) % n];
        Vec2 e(b.x - a.x, b.y - a.y);
        Flt l = e.length();
        // A zero-length edge gets a zero normal, which avoids dividing by zero and leaves its
        // points unmoved.
        return l > 0 ? Vec2(e.y, -e.x) * (side / l) : Vec2(0, 0);
      };
      for (Int i = 0; i < n; i++) {
        // With that square and an offset of 0.5, the corner (0,0) becomes (-0.5,0) and (0,-0.5).
        // Two points keep a sharp corner from shooting far out, as a single mitred one would.
        const Vec2 before = normal(i - 1), after = normal(i);
        verts.insert(verts.end(), {hull[i].x + before.x * offset, 0, hull[i].y + before.y * offset});
        verts.insert(verts.end(), {hull[i].x + after.x * offset, 0, hull[i].y + after.y * offset});
      }
    }
    rcMarkConvexPolyArea(ctx, verts.data(), Int(verts.size() / 3), clampY(low - height), clampY(high),
                         PATH_AREA_OBSTACLE, hf);
  }

  void mark(const Shape& s) const {
    const Flt cs = hf.cs, ch = hf.ch;
    switch (s.type) {
      case SHAPE_POINT:
        // A point has no thickness, so one voxel is added above and below.
        box(Vec(s.point.x - radius, s.point.y - ch - height, s.point.z - radius),
            Vec(s.point.x + radius, s.point.y + ch, s.point.z + radius));
        break;
      case SHAPE_BOX:
        box(Vec(s.box.min.x - radius, s.box.min.y - height, s.box.min.z - radius),
            Vec(s.box.max.x + radius, s.box.max.y, s.box.max.z + radius));
        break;
      case SHAPE_EDGE: {
        const Vec &a = s.edge.p[0], &b = s.edge.p[1];
        Vec2 along(b.x - a.x, b.z - a.z);
        Flt l = along.length();
        // A vertical edge has no direction in x and z; any unit vector serves, and the outline
        // becomes a square of side 2 * o.
        along = l > 0 ? along / l : Vec2(1, 0);
        const Vec2 across(-along.y, along.x);
        const Flt o = radius + cs / 4;
        const Vec2 a2 = Vec2(a.x, a.z) - along * o, b2 = Vec2(b.x, b.z) + along * o;
        const Vec2 q[4] = {a2 - across * o, b2 - across * o, b2 + across * o, a2 + across * o};
        Flt verts[12];
        for (Int i = 0; i < 4; i++) verts[i * 3] = clampX(q[i].x), verts[i * 3 + 1] = 0, verts[i * 3 + 2] = clampZ(q[i].y);
        rcMarkConvexPolyArea(ctx, verts, 4, clampY(Min(a.y, b.y) - ch), clampY(Max(a.y, b.y) + ch), PATH_AREA_OBSTACLE,
                             hf);
        break;
      }
      case SHAPE_OBOX: {
        Vec c[8];
        s.obox.toCorners(c);
        convex(c, 8, radius + cs / 4);
        break;
      }
      case SHAPE_PYRAMID: {
        Vec c[5];
        s.pyramid.toCorners(c);
        Vec all[8] = {c[0], c[1], c[2], c[3], c[4]};
        convex(all, 5, radius + cs / 4);
        break;
      }
      case SHAPE_BALL: {
        const Ball& b = s.ball;
        // For a ball of radius 1 at y = 5 and a height of 2, the cylinder starts at 2 and is 4
        // tall, ending at 6, the top of the ball.
        cylinder(Vec(b.pos.x, b.pos.y - (height + b.r), b.pos.z), b.r + cs / 2 + radius, 2 * b.r + height);
        break;
      }
      // The shape's own axis is taken as upright.
      case SHAPE_CAPSULE:
        // Same rule as for the ball: the base lies the controller's height below the shape's lower
        // end, and the top meets its upper end.
        cylinder(Vec(s.capsule.pos.x, s.capsule.pos.y - (height + s.capsule.h / 2), s.capsule.pos.z),
                 radius + (cs / 2 + s.capsule.r), height + s.capsule.h);
        break;
      case SHAPE_TUBE:
        cylinder(Vec(s.tube.pos.x, s.tube.pos.y - (height + s.tube.h / 2), s.tube.pos.z), radius + (cs / 2 + s.tube.r),
                 height + s.tube.h);
        break;
      default: break; // rectangles, circles, tori, cones and planes mark nothing
    }
  }
};
} // namespace

// --- rebuild ----------------------------------------------------------------------------------

Bool PathMesh::rebuild(const Shape* obstacles, Int count, Flt radius, Flt height, Flt climb) {
  // Builds a tile from the kept heightfield, into tileData without obstacles and into
  // tileDataObstacles with them. The plain tile survives a build with obstacles, so taking them
  // away later needs no new build.
  PathMeshData& d = *_data;
  PathWorld* world = d.world;
  // The tile is hidden before its buffer is freed or replaced.
  if (world) world->_hideTile(d);
  d.tileDataObstacles.del();
  d.obstaclesApplied = false;
  // Shown again in every case: a mesh stays in its world while it is set.
  struct Show {
    PathWorld* world;
    PathMeshData& d;
    ~Show() {
      if (world) world->_showTile(d);
    }
  } show{world, d};
  if (count <= 0 && d.tileData.elms()) return true;
  // Set before the build, so it stays true even when the obstacles leave no polygon and
  // tileDataObstacles remains empty.
  if (count > 0) d.obstaclesApplied = true;
  if (d.heightfieldPacked.elms()) {
    Bool ok = PathUnpackHeightfield(d);
    d.heightfieldPacked.del();
    if (!ok) {
      // del takes the mesh out of its world, so the guard must not show it there again on return.
      show.world = null;
      del();
      return false;
    }
  }
  rcCompactHeightfield& src = d.heightfield;
  if (!src.cells || !(src.cs > 0) || !(src.ch > 0)) return true; // nothing walkable was kept

  rcConfig cfg;
  PathConfig(cfg, src.cs, src.ch, radius, height, climb);
  // A working copy: the marks, the distances and the regions are this build's.
  rcCompactHeightfield hf;
  Bool ok = true;
  {
    // The destructor of hf frees its arrays, and the shared cells would then be freed twice. This
    // guard lives in the inner scope, so it clears the pointer before hf goes.
    struct Copy {
      rcCompactHeightfield& hf;
      ~Copy() { hf.cells = null; } // the cells are the kept heightfield's
    } keep{hf};
    hf.width = src.width, hf.height = src.height, hf.spanCount = src.spanCount;
    hf.walkableHeight = src.walkableHeight, hf.walkableClimb = src.walkableClimb, hf.borderSize = src.borderSize;
    hf.maxDistance = src.maxDistance, hf.maxRegions = src.maxRegions;
    std::memcpy(hf.bmin, src.bmin, 12), std::memcpy(hf.bmax, src.bmax, 12);
    hf.cs = src.cs, hf.ch = src.ch;
    hf.cells = src.cells;
    // Spans and areas are copied because marking writes the areas and region building writes into
    // the spans; the cells are just read and can be shared.
    const size_t spans = size_t(src.spanCount ? src.spanCount : 1);
    hf.spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * spans, RC_ALLOC_PERM));
    hf.areas = static_cast<Byte*>(rcAlloc(spans, RC_ALLOC_PERM));
    if (!hf.spans || !hf.areas) Exit("Out of memory");
    std::memcpy(hf.spans, src.spans, sizeof(rcCompactSpan) * size_t(src.spanCount));
    std::memcpy(hf.areas, src.areas, size_t(src.spanCount));

    PathRecastContext ctx;
    const PathMarker marker{&ctx, hf, radius, height};
    // Marks have to be in place before the distance field, which measures how far each span lies
    // from the edge of its area and so shapes the regions.
    for (Int i = count - 1; i >= 0; i--) marker.mark(obstacles[i]);

    ok = rcBuildDistanceField(&ctx, hf) &&
         rcBuildRegions(&ctx, hf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = ok ? rcAllocContourSet() : null;
    if (ok && !cset) Exit("Out of memory");
    if (ok) ok = rcBuildContours(&ctx, hf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset, RC_CONTOUR_TESS_WALL_EDGES);
    // Without contours ok stays true and no tile is written: an area with nothing to walk on is
    // not an error.
    if (ok && cset->nconts) {
      // No detail mesh: Detour makes the detail triangles from the polygons.
      rcPolyMesh* pmesh = rcAllocPolyMesh();
      if (!pmesh) Exit("Out of memory");
      ok = rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) && pmesh->nverts < 0xFFFF;
      if (ok && pmesh->npolys > PATH_TILE_POLYS) {
        LogN(S + "PathMesh: area " + d.area + " makes " + pmesh->npolys + " polygons, more than a tile holds (" +
             PATH_TILE_POLYS + ")");
        ok = false;
      }
      if (ok) {
        // Recast leaves the flags for the caller to fill. Areas other than 1 and 2 get 0, which
        // Detour's standard query filter does not let through.
        for (Int i = 0; i < pmesh->npolys; i++)
          pmesh->flags[i] = pmesh->areas[i] == 1 ? 1 : pmesh->areas[i] == 2 ? 2 : 0;
        dtNavMeshCreateParams p;
        // Zeroed so that the parts not supplied, such as off-mesh connections, count as absent.
        std::memset(&p, 0, sizeof(p));
        p.verts = pmesh->verts, p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys, p.polyFlags = pmesh->flags, p.polyAreas = pmesh->areas;
        p.polyCount = pmesh->npolys, p.nvp = pmesh->nvp;
        // These are world units, not the voxel counts held in cfg. The climb is at least one voxel
        // high, the smallest step the heightfield can express.
        p.walkableHeight = height, p.walkableRadius = radius, p.walkableClimb = Max(climb, src.ch);
        p.tileX = d.area.x, p.tileY = d.area.y, p.tileLayer = 0;
        // Recast has already taken the border off these bounds, so the tile covers the area's own
        // square.
        std::memcpy(p.bmin, pmesh->bmin, 12), std::memcpy(p.bmax, pmesh->bmax, 12);
        p.cs = src.cs, p.ch = src.ch;
        p.buildBvTree = true;
        unsigned char* data = null;
        Int size = 0;
        ok = dtCreateNavMeshData(&p, &data, &size);
        if (ok) {
          // Detour allocates the result itself, so the bytes are copied into the record's own
          // buffer and the original goes back through dtFree.
          Mems<Byte>& out = count > 0 ? d.tileDataObstacles : d.tileData;
          out.setNum(size);
          std::memcpy(out.data(), data, size_t(size));
          dtFree(data);
        }
      }
      rcFreePolyMesh(pmesh);
    }
    // Reached with a null set when the regions failed, which rcFreeContourSet accepts.
    rcFreeContourSet(cset);
  }
  return ok;
}
} // namespace MV
