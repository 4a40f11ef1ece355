// The world build's path passes: each area's walkable and blocking geometry
// gathered from its game file (path source), then its navigation mesh built
// from its own and its eight neighbours' geometry (path mesh), written as
// the area's "PathMesh" chunk.
#include "edit/world/build_paths.h"

#include "edit/world/area.h"
#include "edit/world/build_area_file.h"
#include "edit/world/build_passes.h"
#include "edit/world/build_reread.h"
#include "edit/world/build_state.h"
#include "edit/world/world_editor.h"
#include "game/path_mesh.h"
#include "mesh/water.h"

namespace MV::Edit {
namespace {
// Both face kinds carry a flag, so joined meshes can mix triangles and quads without losing the
// path kind.
constexpr UInt PATH_FACE_FLAGS = TRI_FLAG | QUAD_FLAG;

// Every face of m gets the flag byte.
void FlagFaces(MeshBase& m, Byte flag) {
  // Requested before the loops, because they write one flag per triangle and quad and the source
  // part may carry none yet.
  m.include(PATH_FACE_FLAGS);
  for (Int i = 0; i < m.tris(); i++) m.tri.flag(i) = flag;
  for (Int i = 0; i < m.quads(); i++) m.quad.flag(i) = flag;
}

// Everything but OBJ_PATH_BLOCK comes out as ground, so callers must drop OBJ_PATH_IGNORE objects
// first, or those would become walkable.
Byte ObjFlag(Game::OBJ_PATH path) { return path == Game::OBJ_PATH_BLOCK ? PATH_FLAG_BLOCK : PATH_FLAG_GROUND; }

// One mesh per part of the body, placed by the matrix when given.
void AddBody(const PhysBody& body, const Matrix* matrix, Byte flag, Memc<MeshBase>& out) {
  for (Int p = 0; p < body.parts.elms(); p++) {
    MeshBase& m = out.New();
    m.create(body.parts[p]);
    if (matrix) m.transform(*matrix);
    FlagFaces(m, flag);
  }
}

void AddObjs(const Memc<Game::AreaObj>& objs, Memc<MeshBase>& out) {
  for (Int i = 0; i < objs.elms(); i++) {
    const Game::AreaObj& o = objs[i];
    const PhysBody* body = o.phys()();
    if (!body || o.path() == Game::OBJ_PATH_IGNORE) continue;
    const Matrix m = o.matrixFinal();
    AddBody(*body, &m, ObjFlag(o.path()), out);
  }
}
} // namespace

void PathSource(BuiltArea& area, const VecI2& xz, Flt area_size, const Flt* water_plane, MeshBase& out) {
  Memc<MeshBase> meshes;
  // Placed without a matrix: the terrain pass has already moved the terrain into world
  // coordinates, the space the water plane's corners are computed in.
  AddBody(area.phys, null, PATH_FLAG_GROUND, meshes);
  for (Int i = 0; i < area.embeds.elms(); i++) {
    const Game::Area::Data::EmbedObj& e = area.embeds[i];
    if (const PhysBody* body = e.phys())
      if (e.path != Game::OBJ_PATH_IGNORE) AddBody(*body, &e.matrix, ObjFlag(e.path), meshes);
  }
  AddObjs(area.constObjs, meshes);
  AddObjs(area.objs, meshes);
  for (Int i = 0; i < area.water.elms(); i++) {
    MeshBase& m = meshes.New();
    m.create(area.water[i].mesh, MESH_BASE_IND);
    FlagFaces(m, PATH_FLAG_WATER);
  }
  if (water_plane) {
    // xz counts areas and its y runs along world z: with area_size 64, area (2, -1) spans x 128 to
    // 192 and z -64 to 0.
    const Flt x0 = Flt(xz.x) * area_size, z0 = Flt(xz.y) * area_size, x1 = x0 + area_size, z1 = z0 + area_size;
    MeshBase& m = meshes.New();
    m.create(4, 0, 0, 1, 0);
    m.vtx.pos(0).set(x0, *water_plane, z0);
    m.vtx.pos(1).set(x0, *water_plane, z1);
    m.vtx.pos(2).set(x1, *water_plane, z1);
    m.vtx.pos(3).set(x1, *water_plane, z0);
    m.quad.ind(0).set(0, 1, 2, 3);
    FlagFaces(m, PATH_FLAG_WATER);
  }
  out.create(meshes.data(), meshes.elms(), ~0u, false);
}

void JoinPathSources(const MeshBase* const* sources, Int count, MeshBase& out) {
  // Copied because the sources stay shared: neighbouring areas read the same meshes, so missing
  // flags must not be filled in there.
  Memc<MeshBase> copies;
  for (Int i = 0; i < count; i++) {
    MeshBase& c = copies.New();
    c.create(*sources[i], ~0u);
    // Taken before include, after which the flags would be present and those needing the ground
    // value could no longer be told.
    const UInt had = c.flag();
    c.include(PATH_FACE_FLAGS);
    if (!(had & TRI_FLAG))
      for (Int t = 0; t < c.tris(); t++) c.tri.flag(t) = PATH_FLAG_GROUND;
    if (!(had & QUAD_FLAG))
      for (Int q = 0; q < c.quads(); q++) c.quad.flag(q) = PATH_FLAG_GROUND;
  }
  out.create(copies.data(), copies.elms(), ~0u, false);
}

void BuildPathSourcePass(BuildState& b, Area& area) {
  if (b.stopped()) return;
  BuiltArea built;
  if (!built.read(b.areaFile(area.xz()), BUILT_PHYS | BUILT_EMBED | BUILT_OBJS | BUILT_WATER)) {
    b.damaged.fetch_add(1);
    return;
  }
  const Flt water = Water.plane.pos.y;
  MeshBase  source;
  PathSource(built, area.xz(), b.world->areaSize(), Water.draw_ocean ? &water : null, source);
  // An area without geometry leaves its work list empty, and the mesh pass then takes nothing from
  // it.
  if (!source.is()) return;
  CritSectLock l(b.lock);
  // Index and append share one lock, so no other worker can slip in between: with 3 sources
  // listed, this one gets index 3.
  const Int index = b.pathSources.elms();
  b.pathSources.New().swap(source);
  area.buildIds().New() = index;
}

void BuildPathMeshPass(BuildState& b, Area& area) {
  if (b.stopped() || !area.syncRequested) return; // only the areas the build found
  Area* const around[9] = {&area,     area.l(),  area.r(),  area.b(), area.f(),
                           area.lb(), area.lf(), area.rb(), area.rf()};
  const MeshBase* sources[9];
  Int             count = 0;
  {
    // The list does not change during this pass; the lock only orders the
    // reads after the source pass's writes.
    CritSectLock l(b.lock);
    // A neighbour may be null, and one not marked syncRequested still contributes if it has a
    // source.
    for (Area* a : around)
      if (a && a->buildIds().elms()) {
        // The source pass adds one index per area, so only the first counts; as unsigned, a
        // negative index fails the range test too.
        const Int i = a->buildIds().first();
        if (UInt(i) < UInt(b.pathSources.elms())) sources[count++] = &b.pathSources[i];
      }
  }
  if (count) {
    MeshBase joined;
    JoinPathSources(sources, count, joined);
    PathMesh mesh;
    if (mesh.create(joined, area.xz(), b.world->settings.path) && mesh.is()) {
      AreaFileAppend out;
      if (out.open(b.areaFile(area.xz()))) {
        mesh.save(*out.chunk(u"PathMesh", 0));
        out.close();
      }
    }
  }
  // Also reached when there were no sources or no mesh came out, so the progress still counts this
  // area.
  b.step();
}
} // namespace MV::Edit
