// Navigation against what a user would otherwise write:
//  - PathWorld::find against raw Detour (findNearestPoly, findPath,
//    findStraightPath) on the same navigation mesh: an 8 x 8-tile floor plan
//    with walls, the same filters and extents, 1000 start and end pairs;
//  - one tile's rebuild with one obstacle against a direct Recast build of
//    the same tile from the same compact heightfield and configuration;
//  - PathFind::find on 128 x 128 grids (open, 20 % and 35 % blocked, a maze)
//    against Boost Graph's A* and Dijkstra on the same 8-connected graph of
//    costs 5 and 7, with the path costs side by side ("cost" counters).
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "game/path_find.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "game/path_settings.h"
#include "game/path_world.h"
#include "math/shape.h"
#include "mesh/mesh_base.h"
#include "bench_util.h"

using namespace MV;

namespace {
// --- the floor plan -------------------------------------------------------------------------------
constexpr Int PLAN = 8;     // tiles per side
constexpr Flt AREA = 32;    // metres per tile

// Each area: a floor with a wall across it (a gap in the floor) open at a
// doorway, alternating in direction and place.
void PlanArea(MeshBase& m, Int ax, Int az) {
  // Floor rectangles below are in tile-local metres; x0 and z0 shift them into world space. Tile
  // (2, 1), for example, starts at x 64, z 32.
  const Flt x0 = ax * AREA, z0 = az * AREA;
  // The remainder is 0 to 4, so the doorway starts at 4, 9, 14, 19 or 24 and, being 3 wide, ends
  // by 27, inside the 32 m tile. Tile (2, 1) gives 17 % 5 = 2, so 14.
  const Flt door = 4 + Flt((ax * 7 + az * 3) % 5) * 5;
  // One floor rectangle: a and b are its lowest x and z, c and d its highest.
  struct R {
    Flt a, b, c, d;
  };
  std::vector<R> rects;
  // The wall is simply absent floor, 2 m wide from 15 to 17. The third rectangle bridges it at the
  // doorway and is the only link between the tile's two halves.
  if ((ax + az) % 2) { // a wall along z at x 16, door at z door..door+3
    rects = {{0, 0, 15, 32}, {17, 0, 32, 32}, {15, door, 17, door + 3}};
  } else {              // a wall along x at z 16
    rects = {{0, 0, 32, 15}, {0, 17, 32, 32}, {door, 15, door + 3, 17}};
  }
  // Four vertices per quad, none shared, so rectangles that touch at the doorway are joined only
  // by the navigation build, not by the mesh.
  m.create(Int(rects.size()) * 4, 0, 0, Int(rects.size()), 0);
  for (Int q = 0; q < Int(rects.size()); q++) {
    const R& r = rects[size_t(q)];
    // The corners run along +z and then +x, so the cross product of the first two edges points up
    // (+y). Reversing the order would turn the floor's faces downwards.
    m.vtx.pos(q * 4) = Vec(x0 + r.a, 0, z0 + r.b), m.vtx.pos(q * 4 + 1) = Vec(x0 + r.a, 0, z0 + r.d);
    m.vtx.pos(q * 4 + 2) = Vec(x0 + r.c, 0, z0 + r.d), m.vtx.pos(q * 4 + 3) = Vec(x0 + r.c, 0, z0 + r.b);
    m.quad.ind(q) = VecI4(q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3);
  }
}

struct Plan {
  // The world is handed raw pointers to these. Holding each mesh by unique_ptr keeps its address
  // fixed while the vector grows, and declaring the vector before the world means the world is
  // destroyed first.
  std::vector<std::unique_ptr<PathMesh>> meshes;
  PathWorld world;
  std::vector<std::pair<Vec, Vec>> pairs;
  Plan() {
    world.create(AREA);
    for (Int z = 0; z < PLAN; z++)
      for (Int x = 0; x < PLAN; x++) {
        MeshBase m;
        PlanArea(m, x, z);
        meshes.push_back(std::make_unique<PathMesh>());
        meshes.back()->create(m, VecI2(x, z), PathSettings());
        world.set(meshes.back().get(), VecI2(x, z));
      }
    // The fixed seed makes the pairs repeat from run to run, and both path benchmarks read this
    // one list, so they answer the same queries.
    std::mt19937 g(7);
    std::uniform_real_distribution<float> d(1, PLAN * AREA - 1);
    while (pairs.size() < 1000) {
      Vec a(d(g), 0, d(g)), b(d(g), 0, d(g));
      // Each point is moved in place onto the nearest surface, and a pair counts only when both
      // ends found one. Points that fall too far from walkable floor are drawn again, so the list
      // always ends up with 1000 usable pairs.
      if (world.nearestSurface(a, Vec(2, 16, 2), a) && world.nearestSurface(b, Vec(2, 16, 2), b)) pairs.push_back({a, b});
    }
  }
};
// Built on the first call, which both benchmarks make before their timed loops, so building the 64
// tiles is never measured and both search the same mesh.
Plan& ThePlan() {
  static Plan p;
  return p;
}

void BM_PathWorldFind(benchmark::State& state) {
  Plan& p = ThePlan();
  Memc<Vec> path;
  Long points = 0;
  for (auto _ : state)
    for (const auto& q : p.pairs) {
      p.world.find(q.first, q.second, path, 0, 3);
      // Summing the path lengths gives DoNotOptimize a value that depends on every query.
      points += path.elms();
    }
  benchmark::DoNotOptimize(points);
  state.SetItemsProcessed(int64_t(state.iterations()) * Int(p.pairs.size()));
}
MV_BENCHMARK(BM_PathWorldFind)->Unit(benchmark::kMillisecond);

void BM_DetourFind(benchmark::State& state) {
  Plan& p = ThePlan();
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  q->init(p.world.navMesh(), 4096);
  dtQueryFilter filter;
  // A polygon passes when its flags share a bit with the include mask and none with the exclude
  // mask, so 3 admits flag 1 or flag 2 and rejects a polygon whose flags are 0.
  filter.setIncludeFlags(3);
  filter.setExcludeFlags(0);
  const Flt ext[3] = {2, 16, 2};
  std::vector<dtPolyRef> corridor(2048);
  // Three floats per point, for up to 2048 points, the same limit that is passed to
  // findStraightPath.
  std::vector<Flt> straight(2048 * 3);
  Long points = 0;
  for (auto _ : state)
    for (const auto& pr : p.pairs) {
      dtPolyRef s = 0, e = 0;
      Flt near[3];
      // Passing &x as a float[3] relies on Vec holding x, y and z next to each other. The snapped
      // point is discarded, since the pairs were already moved onto the surface.
      q->findNearestPoly(&pr.first.x, ext, &filter, &s, near);
      q->findNearestPoly(&pr.second.x, ext, &filter, &e, near);
      if (!s || !e) continue;
      Int n = 0;
      q->findPath(s, e, &pr.first.x, &pr.second.x, &filter, corridor.data(), &n, 2048);
      if (!n) continue;
      Vec goal = pr.second;
      // When the goal can't be reached, findPath returns a corridor to the polygon nearest to it.
      // The goal is then pulled onto that last polygon, so that the straight path ends inside the
      // corridor.
      if (corridor[size_t(n - 1)] != e) q->closestPointOnPoly(corridor[size_t(n - 1)], &pr.second.x, &goal.x, nullptr);
      Int count = 0;
      q->findStraightPath(&pr.first.x, &goal.x, corridor.data(), n, straight.data(), nullptr, nullptr, &count, 2048);
      points += count;
    }
  benchmark::DoNotOptimize(points);
  dtFreeNavMeshQuery(q);
  state.SetItemsProcessed(int64_t(state.iterations()) * Int(p.pairs.size()));
}
MV_BENCHMARK(BM_DetourFind)->Unit(benchmark::kMillisecond);

// --- one tile's rebuild ---------------------------------------------------------------------------
const Shape Obstacle(Box(Vec(40, -1, 40), Vec(43, 2, 42)));

// Tile (1, 1) spans 32 to 64 in x and z, with its doorway at x 36 to 39, z 47 to 49. The obstacle,
// at x 40 to 43, z 40 to 42, stands on open floor and leaves the doorway clear.
void BM_PathMeshRebuildObstacle(benchmark::State& state) {
  MeshBase m;
  PlanArea(m, 1, 1);
  PathMesh mesh;
  mesh.create(m, VecI2(1, 1), PathSettings());
  for (auto _ : state) benchmark::DoNotOptimize(mesh.rebuild(&Obstacle, 1, 0.33f, 2, 0.7f));
}
MV_BENCHMARK(BM_PathMeshRebuildObstacle)->Unit(benchmark::kMillisecond);

// The same steps written straight against Recast and Detour.
void BM_RecastTileBuild(benchmark::State& state) {
  MeshBase m;
  PlanArea(m, 1, 1);
  PathMesh mesh;
  mesh.create(m, VecI2(1, 1), PathSettings());
  // Voxelising the floor happens once, in create, outside the timing. The loop measures only what
  // follows from the compact heightfield, which must stay unchanged for the next iteration.
  const rcCompactHeightfield& src = mesh.data()->heightfield;
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = src.cs, cfg.ch = src.ch;
  // Recast counts these lengths in cells, hence the division of 12 metres by the cell size. The
  // region areas below are cell counts too: 64 is an 8 x 8 patch, 400 a 20 x 20 one.
  cfg.walkableHeight = 20, cfg.walkableClimb = 6, cfg.walkableRadius = 1, cfg.maxEdgeLen = Int(12 / src.cs);
  cfg.maxSimplificationError = 1.3f, cfg.minRegionArea = 64, cfg.mergeRegionArea = 400, cfg.maxVertsPerPoly = 6;
  cfg.borderSize = 4;
  rcContext ctx(false);
  for (auto _ : state) {
    rcCompactHeightfield hf;
    // A shallow copy, after which the arrays that the build writes to, spans and areas, get their
    // own memory. The cells are only read and stay shared. dist is cleared because
    // rcBuildDistanceField frees whatever it finds there, which would be the source's.
    std::memcpy(static_cast<void*>(&hf), static_cast<const void*>(&src), sizeof(hf));
    hf.dist = nullptr;
    hf.spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * size_t(src.spanCount), RC_ALLOC_PERM));
    hf.areas = static_cast<unsigned char*>(rcAlloc(size_t(src.spanCount), RC_ALLOC_PERM));
    std::memcpy(hf.spans, src.spans, sizeof(rcCompactSpan) * size_t(src.spanCount));
    std::memcpy(hf.areas, src.areas, size_t(src.spanCount));
    const Box& b = Obstacle.box;
    // The box grows sideways by the agent's radius and downwards by its height, so that it covers
    // every floor position where the agent would touch the obstacle: x 39.67 to 43.33, y -3 to 2,
    // z 39.67 to 42.33. The floor at y 0 lies within it.
    const Flt bmin[3] = {b.min.x - 0.33f, b.min.y - 2, b.min.z - 0.33f}, bmax[3] = {b.max.x + 0.33f, b.max.y, b.max.z + 0.33f};
    rcMarkBoxArea(&ctx, bmin, bmax, 63, hf);
    // The areas must be marked before this, as distances are measured to area borders too, and
    // rcBuildRegions grows its regions from this field.
    rcBuildDistanceField(&ctx, hf);
    rcBuildRegions(&ctx, hf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, hf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset, RC_CONTOUR_TESS_WALL_EDGES);
    rcPolyMesh* pm = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
    // Recast leaves the flags to the caller. The obstacle's area 63 is neither 1 nor 2, so its
    // polygons get 0 and no filter's include mask can match them.
    for (Int i = 0; i < pm->npolys; i++) pm->flags[i] = pm->areas[i] == 1 ? 1 : pm->areas[i] == 2 ? 2 : 0;
    dtNavMeshCreateParams p;
    // Zeroing leaves the detail mesh and off-mesh connections empty; Detour then triangulates the
    // polygons themselves.
    std::memset(&p, 0, sizeof(p));
    p.verts = pm->verts, p.vertCount = pm->nverts, p.polys = pm->polys, p.polyFlags = pm->flags;
    p.polyAreas = pm->areas, p.polyCount = pm->npolys, p.nvp = pm->nvp;
    p.walkableHeight = 2, p.walkableRadius = 0.33f, p.walkableClimb = 0.7f, p.tileX = 1, p.tileY = 1;
    std::memcpy(p.bmin, pm->bmin, 12), std::memcpy(p.bmax, pm->bmax, 12);
    p.cs = src.cs, p.ch = src.ch, p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&p, &data, &size);
    benchmark::DoNotOptimize(data);
    dtFree(data);
    rcFreePolyMesh(pm), rcFreeContourSet(cset);
    // Cleared so that hf's destructor frees only the spans, areas and distances made in this
    // iteration.
    hf.cells = nullptr; // the kept heightfield's
  }
}
MV_BENCHMARK(BM_RecastTileBuild)->Unit(benchmark::kMillisecond);

// --- grid search ----------------------------------------------------------------------------------
constexpr Int GRID = 128;

// 0 open, 1 20 % blocked, 2 35 % blocked, 3 a maze of walls with gaps.
std::vector<char> Grid(Int kind) {
  std::vector<char> open(size_t(GRID * GRID), 1);
  // Fixed seed: every call with the same kind returns the same grid, so PathFind and both Boost
  // searches solve the same problem.
  std::mt19937 g(11);
  if (kind == 1 || kind == 2) {
    std::uniform_int_distribution<int> d(0, 99);
    // d gives 0 to 99, so a cell is blocked with a chance of 20 or 35 in 100; the exact share
    // varies a little.
    for (char& c : open) c = d(g) >= (kind == 1 ? 20 : 35);
  } else if (kind == 3) {
    for (Int y = 4; y < GRID - 1; y += 4)
      for (Int x = 0; x < GRID; x++) open[size_t(x + y * GRID)] = 0;
    // One gap per wall, in a column from 1 to 126: y 4 gives 148 % 126 + 1 = 23, y 8 gives 45. A
    // path down the grid has to pass all 31 of them.
    for (Int y = 4; y < GRID - 1; y += 4) open[size_t(((y * 37) % (GRID - 2)) + 1 + y * GRID)] = 1;
  }
  // The corners are the start and goal of every search, and the random fill may have blocked them.
  open[0] = open[size_t(GRID * GRID - 1)] = 1;
  return open;
}

void BM_PathFindGrid(benchmark::State& state) {
  const std::vector<char> open = Grid(Int(state.range(0)));
  PathFind f;
  f.create(GRID, GRID);
  for (Int y = 0; y < GRID; y++)
    for (Int x = 0; x < GRID; x++) f.pixelWalkable(x, y, open[size_t(x + y * GRID)]);
  Memc<VecI2> path;
  bool found = false;
  for (auto _ : state) found = f.find(VecI2(0, 0), VecI2(GRID - 1, GRID - 1), path, -1);
  // The path's cost: 5 a side step, 7 a diagonal one.
  Long cost = 0;
  VecI2 prev(0, 0);
  // Walked from the last entry to the first, starting at the start cell, so the list is taken to
  // run from the goal back.
  for (Int i = path.elms() - 1; i >= 0; i--) {
    cost += (path[i].x != prev.x && path[i].y != prev.y) ? 7 : 5;
    prev = path[i];
  }
  state.counters["cost"] = found ? double(cost) : -1;
}
MV_BENCHMARK(BM_PathFindGrid)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same graph for Boost: 8-connected, a diagonal only past two open
// cells beside it (the grid search's rule from walkable cells).
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, int>>
    BoostGrid;
BoostGrid MakeBoostGrid(const std::vector<char>& open) {
  BoostGrid g(size_t(GRID * GRID));
  // The bounds are tested before the lookup, so cells off the grid count as blocked and the
  // neighbour loops need no edge cases.
  auto at = [&](Int x, Int y) { return x >= 0 && y >= 0 && x < GRID && y < GRID && open[size_t(x + y * GRID)]; };
  for (Int y = 0; y < GRID; y++)
    for (Int x = 0; x < GRID; x++) {
      if (!at(x, y)) continue;
      for (Int dy = -1; dy <= 1; dy++)
        for (Int dx = -1; dx <= 1; dx++) {
          if ((!dx && !dy) || !at(x + dx, y + dy)) continue;
          if (dx && dy && !(at(x + dx, y) && at(x, y + dy))) continue;
          // The edges are directed, but the rule is symmetric, so the neighbour adds the opposite
          // edge on its own turn.
          boost::add_edge(size_t(x + y * GRID), size_t(x + dx + (y + dy) * GRID), dx && dy ? 7 : 5, g);
        }
    }
  return g;
}

// Thrown to leave astar_search, which has no other way to stop early.
struct FoundGoal {};
struct GoalVisitor : boost::default_astar_visitor {
  size_t goal;
  explicit GoalVisitor(size_t g) : goal(g) {}
  // Called when a vertex leaves the queue. With a consistent heuristic its distance is final by
  // then, so stopping here still gives the cheapest cost.
  template <class G> void examine_vertex(size_t u, const G&) {
    if (u == goal) throw FoundGoal();
  }
};
struct Octile : boost::astar_heuristic<BoostGrid, int> {
  size_t goal;
  explicit Octile(size_t g) : goal(g) {}
  int operator()(size_t v) const {
    const int dx = std::abs(int(v % GRID) - int(goal % GRID)), dy = std::abs(int(v / GRID) - int(goal / GRID));
    // The cost on an empty grid: min diagonal steps at 7 and the remaining max - min at 5. For dx
    // 3, dy 1 that is 15 + 2 = 17, or 7 + 5 + 5. Walls only add to it, so it never overestimates.
    return 5 * std::max(dx, dy) + 2 * std::min(dx, dy);
  }
};

void BM_BoostAStarGrid(benchmark::State& state) {
  const BoostGrid g = MakeBoostGrid(Grid(Int(state.range(0))));
  const size_t goal = size_t(GRID * GRID - 1);
  std::vector<int> dist(boost::num_vertices(g));
  std::vector<size_t> pred(boost::num_vertices(g));
  for (auto _ : state) {
    try {
      boost::astar_search(g, 0, Octile(goal),
                          boost::visitor(GoalVisitor(goal)).distance_map(dist.data()).predecessor_map(pred.data()));
    } catch (FoundGoal&) {
    }
  }
  // Boost sets all distances to the largest int before each search, so an unreachable goal shows
  // that value here, where BM_PathFindGrid reports -1.
  state.counters["cost"] = dist[goal];
}
MV_BENCHMARK(BM_BoostAStarGrid)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Without a goal visitor this settles every reachable cell, so its time is for the whole grid. Its
// cost is the optimum to compare the others with: 127 * 7 = 889 on the open grid.
void BM_BoostDijkstraGrid(benchmark::State& state) {
  const BoostGrid g = MakeBoostGrid(Grid(Int(state.range(0))));
  std::vector<int> dist(boost::num_vertices(g));
  std::vector<size_t> pred(boost::num_vertices(g));
  for (auto _ : state)
    boost::dijkstra_shortest_paths(g, 0, boost::distance_map(dist.data()).predecessor_map(pred.data()));
  state.counters["cost"] = dist[size_t(GRID * GRID - 1)];
}
MV_BENCHMARK(BM_BoostDijkstraGrid)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
} // namespace
