// The world build's path-mesh pass against what a user would otherwise
// write: Recast's own tile pipeline (rcRasterizeTriangles ...
// rcBuildPolyMeshDetail, then dtCreateNavMeshData) on the same triangles.
// The geometry is what the pass sees for one area: the path sources of a
// 3 x 3 block of 32 m areas, each a rolling 33 x 33 terrain grid with a few
// blocking boxes, joined. Both build the middle area's tile with the same
// voxel, controller and region settings. The pass's own file write
// (BM_BuildPathMeshPassSave) packs the kept heightfield as well.
#include <benchmark/benchmark.h>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "edit/world/build_paths.h"
#include "file/file.h"
#include "game/path_mesh.h"
#include "game/path_settings.h"
#include "math/box.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"
#include "bench_util.h"

using namespace MV;

namespace {
constexpr Flt AREA = 32;
constexpr Int GRID = 33; // vertices per area side

// One area's path source: the terrain (ground) and four blocking boxes.
void AreaSource(MeshBase& out, Int ax, Int az) {
  MeshBase terrain;
  terrain.create(GRID * GRID, 0, 0, (GRID - 1) * (GRID - 1), QUAD_FLAG);
  for (Int z = 0; z < GRID; z++)
    for (Int x = 0; x < GRID; x++) {
      const Flt wx = ax * AREA + x * AREA / (GRID - 1), wz = az * AREA + z * AREA / (GRID - 1);
      terrain.vtx.pos(x + z * GRID).set(wx, 1.5f * std::sin(wx * 0.19f) * std::cos(wz * 0.23f), wz);
    }
  for (Int z = 0, q = 0; z + 1 < GRID; z++)
    for (Int x = 0; x + 1 < GRID; x++, q++) {
      const Int i = x + z * GRID;
      terrain.quad.ind(q).set(i, i + GRID, i + GRID + 1, i + 1);
      terrain.quad.flag(q) = Edit::PATH_FLAG_GROUND;
    }
  MeshBase parts[5];
  parts[0].swap(terrain);
  for (Int b = 0; b < 4; b++) {
    const Flt x = ax * AREA + 5 + b * 7, z = az * AREA + 6 + ((b * 11 + ax * 3 + az * 5) % 20);
    parts[b + 1].create(Box(Vec(x, -2, z), Vec(x + 2.5f, 3, z + 1.5f)));
    parts[b + 1].include(QUAD_FLAG);
    for (Int q = 0; q < parts[b + 1].quads(); q++) parts[b + 1].quad.flag(q) = Edit::PATH_FLAG_BLOCK;
  }
  out.create(parts, 5, ~0u, false);
}

struct Block {
  MeshBase  sources[9];
  MeshBase  joined; // for the Recast side: the same copy the pass makes
  Block() {
    for (Int z = 0; z < 3; z++)
      for (Int x = 0; x < 3; x++) AreaSource(sources[x + z * 3], x, z);
    const MeshBase* s[9];
    for (Int i = 0; i < 9; i++) s[i] = &sources[i];
    Edit::JoinPathSources(s, 9, joined);
  }
};
Block& TheBlock() {
  static Block b;
  return b;
}

// The pass's work for the middle area: copies of the nine sources joined,
// then its tile.
Bool PassTile(Block& b, PathMesh& mesh) {
  const MeshBase* s[9];
  for (Int i = 0; i < 9; i++) s[i] = &b.sources[i];
  MeshBase joined;
  Edit::JoinPathSources(s, 9, joined);
  return mesh.create(joined, VecI2(1, 1), PathSettings()) && mesh.is();
}

void BM_BuildPathMeshPass(benchmark::State& state) {
  Block& b = TheBlock();
  for (auto _ : state) {
    PathMesh mesh;
    if (!PassTile(b, mesh)) {
      state.SkipWithError("no tile");
      break;
    }
    benchmark::DoNotOptimize(mesh.data());
  }
  state.counters["tris"] = b.joined.trisTotal();
}
MV_BENCHMARK(BM_BuildPathMeshPass)->Unit(benchmark::kMillisecond);

void BM_BuildPathMeshPassSave(benchmark::State& state) {
  Block& b = TheBlock();
  for (auto _ : state) {
    PathMesh mesh;
    PassTile(b, mesh);
    File f;
    f.writeMem();
    benchmark::DoNotOptimize(mesh.save(f));
  }
}
MV_BENCHMARK(BM_BuildPathMeshPassSave)->Unit(benchmark::kMillisecond);

// The standard Recast tile build, with the engine's settings: cell size
// 32/96, height 0.1, controller radius 0.33, height 2, climb 0.7, slope
// 45 degrees, the same region, contour and polygon limits.
void BM_RecastTilePipeline(benchmark::State& state) {
  Block& b = TheBlock();
  const MeshBase& m = b.joined;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& t = m.tri.ind(i);
    tris.insert(tris.end(), {t.x, t.y, t.z});
    areas.push_back(m.tri.flag(i));
  }
  for (Int i = 0; i < m.quads(); i++) {
    const VecI4& q = m.quad.ind(i);
    tris.insert(tris.end(), {q.x, q.y, q.w, q.w, q.y, q.z});
    areas.push_back(m.quad.flag(i)), areas.push_back(m.quad.flag(i));
  }
  const Int ntris = Int(areas.size());
  const PathSettings settings;
  const Int n = Int(std::lround(AREA / settings.cellSize()));
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = AREA / Flt(n), cfg.ch = settings.cellHeight();
  cfg.walkableSlopeAngle = 45;
  cfg.walkableHeight = Int(std::ceil(settings.ctrlHeight() / cfg.ch));
  cfg.walkableClimb = Int(std::floor(settings.maxClimb() / cfg.ch));
  cfg.walkableRadius = Int(std::ceil(settings.ctrlRadius() / cfg.cs));
  cfg.maxEdgeLen = Int(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f, cfg.minRegionArea = 64, cfg.mergeRegionArea = 400, cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs, cfg.detailSampleMaxError = cfg.ch;
  cfg.borderSize = cfg.walkableRadius + 3, cfg.tileSize = n;
  cfg.width = cfg.height = n + 2 * cfg.borderSize;
  Box box;
  m.getBox(box);
  cfg.bmin[0] = AREA - cfg.borderSize * cfg.cs, cfg.bmax[0] = 2 * AREA + cfg.borderSize * cfg.cs;
  cfg.bmin[1] = box.min.y, cfg.bmax[1] = box.max.y;
  cfg.bmin[2] = AREA - cfg.borderSize * cfg.cs, cfg.bmax[2] = 2 * AREA + cfg.borderSize * cfg.cs;
  const Flt* verts = &m.vtx.pos(0).x;
  rcContext ctx(false);
  for (auto _ : state) {
    std::vector<unsigned char> ids = areas;
    // Faces steeper than the slope limit are not walkable (the areas of the
    // rest stay, as the pass's flags do).
    const Flt minY = std::cos(settings.maxSlope());
    for (Int t = 0; t < ntris; t++) {
      const Vec* p = m.vtx.pos();
      if (GetNormal(p[tris[size_t(t * 3)]], p[tris[size_t(t * 3 + 1)]], p[tris[size_t(t * 3 + 2)]]).y < minY)
        ids[size_t(t)] = RC_NULL_AREA;
    }
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcRasterizeTriangles(&ctx, verts, m.vtxs(), tris.data(), ids.data(), ntris, *solid, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset, RC_CONTOUR_TESS_WALL_EDGES);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    for (Int i = 0; i < pmesh->npolys; i++) pmesh->flags[i] = pmesh->areas[i] == 1 ? 1 : pmesh->areas[i] == 2 ? 2 : 0;
    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof(p));
    p.verts = pmesh->verts, p.vertCount = pmesh->nverts, p.polys = pmesh->polys, p.polyFlags = pmesh->flags;
    p.polyAreas = pmesh->areas, p.polyCount = pmesh->npolys, p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes, p.detailVerts = dmesh->verts, p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris, p.detailTriCount = dmesh->ntris;
    p.walkableHeight = settings.ctrlHeight(), p.walkableRadius = settings.ctrlRadius();
    p.walkableClimb = settings.maxClimb(), p.tileX = 1, p.tileY = 1;
    std::memcpy(p.bmin, pmesh->bmin, 12), std::memcpy(p.bmax, pmesh->bmax, 12);
    p.cs = cfg.cs, p.ch = cfg.ch, p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
      state.SkipWithError("no tile");
      break;
    }
    benchmark::DoNotOptimize(data);
    dtFree(data);
    rcFreePolyMeshDetail(dmesh), rcFreePolyMesh(pmesh), rcFreeContourSet(cset), rcFreeCompactHeightfield(chf);
  }
  state.counters["tris"] = ntris;
}
MV_BENCHMARK(BM_RecastTilePipeline)->Unit(benchmark::kMillisecond);
} // namespace
