// The terrain pass: one area's game file begun, from its heightmap, its
// objects and its data. Index: the area file; records; the terrain; the
// objects; the pass.
#include "edit/world/build_terrain.h"

#include "base/sort.h"
#include "base/text_compare.h"
#include "edit/world/area.h"
#include "edit/world/build_area_file.h"
#include "edit/world/build_state.h"
#include "edit/world/build_steps.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/obj.h"
#include "edit/world/obj_decal.h"
#include "edit/world/world_editor.h"
#include "game/area_path.h"
#include "math/random.h"
#include "physics/phys_part.h"

namespace MV::Edit {
namespace {
// --- the area file -------------------------------------------------------------------------------
// Opened at its first chunk, so that an area with nothing to write gets no file.
struct BuildAreaFile {
  explicit BuildAreaFile(Str name) : _name(static_cast<Str&&>(name)) {}
  ~BuildAreaFile() { close(); }
  BuildAreaFile(const BuildAreaFile&) = delete;
  BuildAreaFile& operator=(const BuildAreaFile&) = delete;

  File* chunk(CChar* name, UInt version) {
    ChunkWriter* cw = writer();
    return cw ? cw->beginChunk(name, version) : null;
  }
  ChunkWriter* writer() {
    // A failed open is remembered, so later chunks return null at once instead of trying the file
    // again; callers test for null and skip their data.
    if (!_open && !_failed) {
      _open = _out.open(_name);
      _failed = !_open;
    }
    return _open ? &_out.cw : null;
  }
  void close() {
    // Clearing _open afterwards lets the destructor run this again after an explicit close without
    // closing twice.
    if (_open) _out.close();
    _open = false;
  }

 private:
  Str            _name;
  AreaFileAppend _out;
  Bool           _open = false, _failed = false;
};

// --- records -------------------------------------------------------------------------------------
typedef Game::Area::Data::EmbedObj EmbedObj;
typedef Game::Area::Data::GrassObj GrassObj;

// Stable: the records without the thing first, each group in its order.
template <typename T, typename Has> void NoneFirst(Memc<T>& list, Has has) {
  // Two sweeps keep the order within each group: A with, B without, C with becomes B, A, C.
  Memc<T> sorted;
  for (Int i = 0; i < list.elms(); i++)
    if (!has(list[i])) sorted.New() = list[i];
  for (Int i = 0; i < list.elms(); i++)
    if (has(list[i])) sorted.New() = list[i];
  list.clear();
  for (Int i = 0; i < sorted.elms(); i++) list.New() = sorted[i];
}

Bool BendsLikeGrass(const MaterialPtr& material, const MeshPtr& mesh) {
  // A material set on the object overrides the mesh's, so it alone decides. Without one the mesh
  // is dereferenced, so the caller must make sure there is a mesh.
  if (material) return material->hasGrass();
  for (Int i = 0; i < mesh->parts.elms(); i++)
    for (Int s = 0; s < 4; s++)
      if (const MaterialPtr& m = mesh->parts[i].material(s); m && m->hasGrass()) return true;
  return false;
}

void JoinBox(Box& box, Bool& have, const MeshPtr& mesh, const Matrix& m) {
  if (!mesh || !mesh->is()) return;
  Box b = mesh->box;
  b *= m;
  // The first box replaces the all-zero start value; joining it instead would stretch the result
  // to the world origin.
  if (have) box |= b;
  else box = b, have = true;
}

// The game's placed-object record: the parameters sorted and the id.
void SaveAreaObj(File& f, const Obj& o) {
  Game::AreaObj rec;
  // Only the ObjParams part of the object is copied, which is why the id is set separately.
  static_cast<Game::ObjParams&>(rec) = o;
  rec.id = o.id;
  rec.sortParams();
  rec.save(f);
}

// --- the terrain ---------------------------------------------------------------------------------
// A level is kept when it has parts and fewer faces than the level before
// it; level 1 instead becomes a copy of level 0 that keeps its distance.
void PruneLevels(Mesh& mesh) {
  // Runs from the last level down, so a removal does not shift the levels still to be checked.
  // Faces 100, 60, 60 lose level 2 (60 is not below 60) and keep level 1.
  for (Int i = mesh.lods() - 1; i > 0; i--) {
    MeshLod& l = mesh.lod(i);
    if (l.is() && l.faces() < mesh.lod(i - 1).faces()) continue;
    if (i == 1) {
      // Saved and put back around the copy, so level 1 keeps its own distance and not that of
      // level 0.
      const Flt dist2 = l.dist2;
      l.create(mesh.lod(0));
      l.dist2 = dist2;
    } else {
      mesh.removeLod(i);
    }
  }
}

void BuildTerrain(BuildState& b, Area& a, HeightmapWorkspace& ws, BuildAreaFile& file) {
  Area::Heightmap* hm = a.heightmap();
  if (!hm) return;
  const WorldEditor& w = *b.world;
  a.hmBuild(true, true, true, &ws);
  Mesh& mesh = hm->mesh;
  // Done before anything is saved or derived from the mesh, so both the drawn mesh and the body
  // are written in world coordinates.
  mesh.transform(w.areaMatrix(a.xz()));
  mesh.simplify(0, 0, 0.05f);
  mesh.setBox();
  PruneLevels(mesh);

  // Written even when the mesh came out empty. A quality above 2 means full resolution here: 3
  // becomes 0, where SaveHeightmapData alone would clamp it to 2.
  if (File* c = file.chunk(u"Heightmap", 0)) SaveHeightmapData(*c, *hm, w.areaSize(), w.hmQuality > 2 ? 0 : w.hmQuality);

  PhysPart phys;
  if (mesh.is()) {
    MeshBase base;
    // The body comes from a separate copy of the finest level, so welding and simplifying it leave
    // the drawn mesh alone.
    base.createPhys(mesh.lod(0));
    base.triToQuad(0.999f).weldCoplanarFaces(0.999f, -1, false).simplify(0, 0, 0.05f);
    if (base.faces()) {
      phys.createMesh(base);
      phys.adjustStorage(w.physUniversal, w.physPhysX, w.physBullet);
    }
    // Must follow the making of the body, which needs the level's geometry before delBase runs.
    mesh.setRender(true).delBase();
    if (File* c = file.chunk(u"Mesh", 0)) mesh.save(*c);
  }
  // Still PHYS_NONE when the mesh was empty or simplification left no faces; no chunk is written
  // then.
  if (phys.type() != PHYS_NONE)
    if (File* c = file.chunk(u"Phys", 0)) phys.save(*c);
}

// --- the objects ---------------------------------------------------------------------------------
struct AreaObjs {
  // These pointers are borrowed from the area's objects, so the area must keep them unchanged
  // until the pass has written and noted them.
  Memc<const Obj*>   dynamic, constant, embed;
  Memb<GrassObj>     grass;
  Memc<const Decal*> decals;
  Box                embedBox{Vec(0, 0, 0)}, grassBox{Vec(0, 0, 0)}; // all zero when nothing joined
  Bool               haveEmbedBox = false, haveGrassBox = false;
};

void AddGrass(AreaObjs& out, const Obj& o, const Matrix& m) {
  GrassObj* g = null;
  for (Int i = 0; i < out.grass.elms() && !g; i++) {
    GrassObj& e = out.grass[i];
    // Objects share a group only when mesh, material and body all match; a differing material
    // alone starts a new one.
    if (e.mesh == o.mesh() && e.material == o.material() && e.phys == o.phys()) g = &e;
  }
  if (!g) {
    g = &out.grass.New();
    g->mesh = o.mesh();
    g->material = o.material();
    g->phys = o.phys();
    // The mesh test comes first because BendsLikeGrass may dereference it. Groups whose material
    // bends like grass do not fade.
    g->fade = g->mesh && !BendsLikeGrass(g->material, g->mesh);
  }
  g->instances.New().matrix = m;
  JoinBox(out.grassBox, out.haveGrassBox, o.mesh(), m);
}

// The area's objects, last to first; `inside` false: only the large
// embedded ones, for the areas of the rectangle around.
void CollectObjs(BuildState& b, Area& a, Bool inside, AreaObjs& out, Memc<BuildEmbed>& large) {
  const Flt size = b.world->areaSize();
  for (Int i = a.objsNum() - 1; i >= 0; i--) {
    const Obj& o = *a.obj(i);
    // Decals are sorted out before the access mode is looked at, so that mode has no effect on
    // them.
    if (const ObjDecal* d = dynamic_cast<const ObjDecal*>(o.cls)) {
      if (!inside) continue;
      if (Equal(o.type()(), u"OBJ_MESH_OVERLAY")) {
        // Overlays go straight to the shared list, so each append takes the lock. The area and
        // object index stored here let sortLists restore a fixed order later.
        CritSectLock l(b.lock);
        BuildOverlay& r = b.overlays.New();
        r.material = d->decal.material();
        r.matrix = d->decal.matrix;
        r.area = a.xz();
        r.order = i;
      } else {
        out.decals.New() = &d->decal;
      }
      continue;
    }
    const Matrix m = o.matrixFinal();
    switch (o.access()) {
      case Game::OBJ_ACCESS_DYNAMIC:
        if (inside) out.dynamic.New() = &o;
        break;
      case Game::OBJ_ACCESS_CONST:
        if (inside) out.constant.New() = &o;
        break;
      case Game::OBJ_ACCESS_EMBED: {
        Box box;
        // An object that yields no box is left out of both the embedded and the large list.
        if (!GetObjBox(o.mesh(), o.phys(), box)) break;
        // Tested before `inside`, because a large object standing outside the rectangle can still
        // reach into areas that are built.
        if (LargeEmbed(m, box, a.xz(), size)) {
          BuildEmbed& e = large.New();
          e.mesh = o.mesh();
          e.phys = o.phys();
          e.material = o.material();
          e.matrix = m;
          e.area = a.xz();
          e.order = i;
        } else if (inside) {
          out.embed.New() = &o;
          JoinBox(out.embedBox, out.haveEmbedBox, o.mesh(), m);
        }
      } break;
      case Game::OBJ_ACCESS_GRASS:
        if (inside) AddGrass(out, o, m);
        break;
    }
  }
}

void WriteObjs(Area& a, AreaObjs& objs, BuildAreaFile& file) {
  if (objs.dynamic.elms())
    if (File* c = file.chunk(u"Object", 1))
      for (Int i = 0; i < objs.dynamic.elms(); i++) SaveAreaObj(*c, *objs.dynamic[i]);
  // Constant and embedded objects without a mesh go first, as do decals without a material below;
  // dynamic objects keep the order they were collected in.
  NoneFirst(objs.constant, [](const Obj* o) { return Bool(o->mesh()); });
  if (objs.constant.elms())
    if (File* c = file.chunk(u"Const Object", 1))
      for (Int i = 0; i < objs.constant.elms(); i++) SaveAreaObj(*c, *objs.constant[i]);
  NoneFirst(objs.embed, [](const Obj* o) { return Bool(o->mesh()); });
  if (objs.embed.elms())
    if (File* c = file.chunk(u"Embed Object", 1)) {
      Memc<EmbedObj> embed;
      for (Int i = 0; i < objs.embed.elms(); i++) {
        EmbedObj& e = embed.New();
        e.create(*objs.embed[i]);
        // The record gets the final matrix, the same one the size test and the joined box used.
        e.matrix = objs.embed[i]->matrixFinal();
      }
      Game::SaveEmbedObjs(*c, embed, objs.embedBox);
    }
  if (objs.grass.elms()) {
    // A shuffled order thins a group evenly when the game draws a share of
    // it; seeded by the area, so every build writes the same file.
    Randomizer random(UInt(a.xz().x) * 0x9E3779B1u + 1, UInt(a.xz().y) * 0x85EBCA77u + 2, 0x27D4EB2Fu);
    for (Int g = 0; g < objs.grass.elms(); g++) {
      Memc<GrassObj::Instance>& in = objs.grass[g].instances;
      // Each position swaps with one drawn from itself to the end, so the last needs no turn.
      // Drawing its own position skips the swap.
      for (Int i = 0; i < in.elms() - 1; i++)
        if (Int j = random(i, in.elms() - 1); j != i) Swap(&in[i], &in[j], sizeof(GrassObj::Instance));
    }
    if (File* c = file.chunk(u"Grass Object", 0)) {
      c->putUInt(UInt(objs.grass.elms()));
      for (Int g = 0; g < objs.grass.elms(); g++) objs.grass[g].save(*c);
      *c << objs.grassBox;
    }
  }
  NoneFirst(objs.decals, [](const Decal* d) { return Bool(d->material()); });
  if (objs.decals.elms())
    if (File* c = file.chunk(u"Decal", 0)) {
      c->putUInt(UInt(objs.decals.elms()));
      for (Int i = 0; i < objs.decals.elms(); i++) objs.decals[i]->save(*c);
    }
  if (Area::Data* data = a.data()) {
    if (data->path())
      if (File* c = file.chunk(u"AreaPath", 0)) data->path()->saveData(*c);
    // Asking for the writer opens the area file, so an area with data gets this far even if no
    // chunk was written before.
    if (ChunkWriter* cw = file.writer()) data->customBuild(*cw);
  }
}

// Each id once in the sorted list; one seen before goes to the duplicates once.
void NoteIds(BuildState& b, const Memc<const Obj*>& objs) {
  // Reads and changes the shared id lists, so the caller must hold the build lock.
  for (Int i = 0; i < objs.elms(); i++) {
    const UID& id = objs[i]->id;
    Int        at;
    if (!_BinarySearch(b.uids.data(), b.uids.elms(), Int(sizeof(UID)), &id, at,
                       [](CPtr x, CPtr y) { return Compare(*static_cast<const UID*>(x), *static_cast<const UID*>(y)); })) {
      // The failed search leaves in `at` the place that keeps the list sorted, which the next
      // binary search relies on. An id met three times is inserted here once, listed as a
      // duplicate once, then ignored.
      b.uids.NewAt(at) = id;
    } else if (!b.duplicates.has(id)) {
      b.duplicates.New() = id;
    }
  }
}
} // namespace

// --- the pass ------------------------------------------------------------------------------------
void BuildTerrainPass(BuildState& b, Area& a, HeightmapWorkspace& ws) {
  if (b.stopped() || !a.syncRequested) return;
  // Areas outside the rectangle are visited only for their large embedded objects: they get no
  // file and add no ids, since their object lists stay empty.
  const Bool       inside = b.start.rect.includes(a.xz());
  AreaObjs         objs;
  Memc<BuildEmbed> large;
  CollectObjs(b, a, inside, objs, large);
  if (inside) {
    BuildAreaFile file(b.areaFile(a.xz()));
    BuildTerrain(b, a, ws, file);
    WriteObjs(a, objs, file);
    // Closed before the lock is taken, so other workers do not wait for this area's disk writes.
    file.close();
  }
  // One lock covers the embeds, the ids and the progress, hence stepLocked and not step, which
  // takes the lock itself.
  CritSectLock l(b.lock);
  for (Int i = 0; i < large.elms(); i++) b.embeds.New() = large[i];
  NoteIds(b, objs.dynamic);
  NoteIds(b, objs.constant);
  b.stepLocked();
}
} // namespace MV::Edit
