// The area file: a chunk list, one chunk per kind of an area's content.
//
//   chunk           version  payload
//   "Heightmap"     0        height Image, material map Image, UInt32 n, n
//                            material names from index n - 1 down to 0
//   "Mesh"          0        the MeshGroup file (no path)
//   "Phys"          0        the PhysBody file
//   "Terrain"       (read)   a MeshGroup file, then a PhysBody file
//   "Object"        1        until the chunk ends: each AreaObj (variable-
//                            length 0, UID, template body); version 0: bare
//                            template bodies, each given a new UID
//   "Const Object"  1        the same, for constant objects
//   "Embed Object"  1        UInt32 count, each EmbedObj, the Box; version
//                            0: Int32 count, old entries (path 0), the Box
//                            (SaveEmbedObjs, LoadEmbedObjs)
//   "Grass Object"  0        UInt32 count, each GrassObj, the Box
//   "Decal"         0        UInt32 count, each Decal
//   "Mesh Overlay"  0        UInt32 count, each MeshOverlay
//   "PathMesh"      0        the PathMesh form
//   "AreaPath"      0        the walkability grid's form
//   "Water"         0        UInt32 count, each WaterArea
//
// Chunks are written in this order, each only with content, then the
// data's own (customSave). Known names of other versions are skipped; other
// names go to customLoad. Every count is checked against the bytes left in
// its chunk before anything is allocated.
#include "base/text_compare.h"
#include "file/chunk.h"
#include "file/file_str_whole.h"
#include "game/area_path.h"
#include "game/game_area.h"
#include "game/path_mesh.h"

namespace MV::Game {
namespace {
// Smallest stored entries, for the count checks.
constexpr I64 EMBED_MIN = 1 + 1 + 48 + 3 * 4, EMBED_OLD_MIN = 48 + 3 * 4, GRASS_MIN = 1 + 3 * 4 + 4;

Bool Count(File& f, I64 min_size, Int& n) {
  UInt u;
  if (!f.get(&u, 4) || I64(u) * min_size > f.left()) return false;
  n = Int(u);
  return true;
}

template <typename T> Bool ReadList(File& f, Memc<T>& list) {
  Int n;
  if (!Count(f, 1, n)) return false;
  list.clear().setNum(n);
  for (Int i = 0; i < n; i++)
    if (!list[i].load(f)) return false;
  return true;
}
template <typename T> void WriteList(ChunkWriter& cw, CChar* name, const Memc<T>& list) {
  if (!list.elms()) return;
  File* f = cw.beginChunk(name, 0);
  f->putUInt(UInt(list.elms()));
  for (Int i = 0; i < list.elms(); i++) list[i].save(*f);
}

Bool ReadHeightmap(File& f, Area::Data& d) {
  if (!d._height.load(f) || !d.materialMap.load(f)) return false;
  Int n;
  if (!Count(f, 4, n)) return false;
  d.materials.setNum(n); // dropped entries release their references
  for (Int i = n - 1; i >= 0; i--) {
    Str name;
    if (!GetWholeStr(f, name)) return false;
    if (name.is()) d.materials[i].require(name());
    else d.materials[i].clear();
  }
  return true;
}
} // namespace

Bool LoadAreaObjs(File& f, UInt ver, Memc<AreaObj>& list, OBJ_NAMES names) {
  if (ver > 1) return false;
  while (!f.end()) {
    AreaObj& o = list.New();
    if (!(ver == 1 ? o.load(f, names) : o.loadNew(f, names))) return false; // stays, as far as it was read
  }
  return true;
}

Bool LoadWaterAreas(File& f, Memc<WaterArea>& list) { return ReadList(f, list); }

Bool SaveEmbedObjs(File& f, const Memc<Area::Data::EmbedObj>& objs, const Box& box) {
  f.putUInt(UInt(objs.elms()));
  for (Int i = 0; i < objs.elms(); i++) objs[i].save(f);
  f << box;
  return f.writeOK();
}

Bool LoadEmbedObjs(File& f, UInt ver, Memc<Area::Data::EmbedObj>& objs, Box& box, OBJ_NAMES names) {
  if (ver > 1) return false;
  Int n;
  if (!Count(f, ver == 1 ? EMBED_MIN : EMBED_OLD_MIN, n)) return false;
  objs.clear().setNum(n);
  Bool ok = true;
  if (ver == 1) {
    for (Int i = 0; ok && i < n; i++) ok = objs[i].load(f, names);
    return ok && f.get(&box, sizeof(Box));
  }
  for (Int i = 0; ok && i < n; i++) ok = objs[i].loadOld(f, names);
  // The old form's box is read after a failing entry too, as it always was.
  return f.get(&box, sizeof(Box)) && ok;
}

Bool Area::Data::load(File& f) {
  ChunkReader cr;
  if (!cr.read(f)) return true;
  while (File* c = cr()) {
    const Str& name = cr.name();
    const UInt ver = cr.ver();
    if (Equal(name(), u"Heightmap")) {
      if (ver == 0) ReadHeightmap(*c, *this);
    } else if (Equal(name(), u"Mesh")) {
      if (ver == 0) mesh.loadAdd(*c);
    } else if (Equal(name(), u"Phys")) {
      if (ver == 0) _phys.loadAdd(*c);
    } else if (Equal(name(), u"Terrain")) {
      if (ver == 0 && mesh.loadAdd(*c)) _phys.loadAdd(*c);
    } else if (Equal(name(), u"Object")) {
      LoadAreaObjs(*c, ver, objs);
    } else if (Equal(name(), u"Const Object")) {
      LoadAreaObjs(*c, ver, constObjs);
    } else if (Equal(name(), u"Embed Object")) {
      LoadEmbedObjs(*c, ver, embedObjs, embedBox); // a damaged list keeps what it read
    } else if (Equal(name(), u"Grass Object")) {
      if (ver != 0) continue;
      Int n;
      if (!Count(*c, GRASS_MIN, n)) continue;
      grassObjs.clear().setNum(n);
      Bool ok = true;
      for (Int i = 0; ok && i < n; i++) ok = grassObjs[i].load(*c);
      if (ok) c->get(&grassBox, sizeof(Box));
    } else if (Equal(name(), u"Decal")) {
      if (ver == 0) ReadList(*c, _decals);
    } else if (Equal(name(), u"Mesh Overlay")) {
      if (ver == 0) ReadList(*c, _meshOverlays);
    } else if (Equal(name(), u"Water")) {
      if (ver == 0) LoadWaterAreas(*c, water);
    } else if (Equal(name(), u"PathMesh")) {
      if (ver != 0) continue;
      delete _pathMesh;
      _pathMesh = new PathMesh;
      // A mesh that did not read whole is not kept: the path world would
      // take its tile.
      if (!_pathMesh->load(*c)) delete _pathMesh, _pathMesh = null;
    } else if (Equal(name(), u"AreaPath")) {
      if (ver != 0) continue;
      delete _path;
      _path = new AreaPath;
      _path->loadData(*c); // a grid that fails is left empty
    } else {
      customLoad(*c, name(), ver);
    }
  }
  return true;
}

Bool Area::Data::save(File& f) {
  ChunkWriter cw(f);
  if (_height.is() || materialMap.is() || materials.elms()) {
    File* c = cw.beginChunk(u"Heightmap", 0);
    _height.save(*c);
    materialMap.save(*c);
    c->putUInt(UInt(materials.elms()));
    for (Int i = materials.elms() - 1; i >= 0; i--) {
      CChar* n = materials[i]() ? _Materials.name(materials[i]()) : null;
      c->putStr(n ? n : u"");
    }
  }
  if (mesh.meshes.elms()) mesh.save(*cw.beginChunk(u"Mesh", 0));
  if (_phys.parts.elms()) _phys.save(*cw.beginChunk(u"Phys", 0));
  if (objs.elms()) {
    File* c = cw.beginChunk(u"Object", 1);
    for (Int i = 0; i < objs.elms(); i++) objs[i].save(*c);
  }
  if (constObjs.elms()) {
    File* c = cw.beginChunk(u"Const Object", 1);
    for (Int i = 0; i < constObjs.elms(); i++) constObjs[i].save(*c);
  }
  if (embedObjs.elms()) SaveEmbedObjs(*cw.beginChunk(u"Embed Object", 1), embedObjs, embedBox);
  if (grassObjs.elms()) {
    File* c = cw.beginChunk(u"Grass Object", 0);
    c->putUInt(UInt(grassObjs.elms()));
    for (Int i = 0; i < grassObjs.elms(); i++) grassObjs[i].save(*c);
    *c << grassBox;
  }
  WriteList(cw, u"Decal", _decals);
  WriteList(cw, u"Mesh Overlay", _meshOverlays);
  if (_pathMesh) _pathMesh->save(*cw.beginChunk(u"PathMesh", 0));
  if (_path) _path->saveData(*cw.beginChunk(u"AreaPath", 0));
  WriteList(cw, u"Water", water);
  customSave(cw);
  return cw.endChunkList() && f.writeOK();
}
} // namespace MV::Game
