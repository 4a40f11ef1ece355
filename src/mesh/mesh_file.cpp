// "MESH", "MSHG" and "MSHL" files: mesh bodies (written as version 4, read
// in versions 0 to 4), level and part records, group bodies, and the tag
// dispatch of the loaders. Resources are stored by name relative to the
// file's folder; a name that its cache cannot load fails the load (with the
// cache's message in the log) instead of ending the program.
// Section index: resources; parts; levels; meshes; groups; by name.
#include <cstring>

#include "base/cache_loader.h"
#include "base/exit.h"
#include "base/lang.h"
#include "base/log.h"
#include "base/mlt.h"
#include "base/path.h"
#include "file/file.h"
#include "mesh/mesh.h"
#include "mesh/mesh_file.h"
#include "mesh/mesh_group.h"

namespace MV {
Bool (*MeshSkeletonLoad)(Mesh& mesh, const Str& name, CChar* path) = nullptr;
Str (*MeshSkeletonName)(const Mesh& mesh, CChar* path) = nullptr;

namespace {
constexpr UInt MESH_VERSION = 4, LOD_VERSION = 0, PART_VERSION = 3;
// The fewest bytes any part record takes (the old ones of mesh body version
// 1: name, flags, four empty names, an empty element and render body) and
// any mesh body (version 0: its header), so that a count is checked against
// the bytes left before room is made for it.
constexpr Int MIN_PART_BYTES = 64, MIN_MESH_BYTES = 24;

// --- resources --------------------------------------------------------------------------------
void LogCantLoad(const Str& file) {
  LogN(MLT("Can't load \"", LANG_POLISH, u"Nie można wczytać \"") + file + "\"");
}
} // namespace

Bool LoadMaterial(MaterialPtr& m, const Str& name, CChar* path) {
  m.clear();
  if (!name.is()) return true;
  m.get(name(), path);
  if (m()) return true;
  LogCantLoad(name);
  return false;
}
Str MaterialName(const MaterialPtr& m, CChar* path) {
  CChar* n = _Materials.name(m(), path);
  return n ? Str(n) : Str();
}

namespace {
// --- parts ------------------------------------------------------------------------------------
// The bodies and what follows them in every part form.
Bool PartTail(MeshPart& p, File& f) {
  if (!p.base.loadData(f) || !p.render.loadData(f)) return false;
  p.setMultiMaterial();
  p.setShader(0);
  return true;
}
void CopyName(MeshPart& p, const Char8* src, Int n) {
  std::memset(p.name, 0, sizeof p.name);
  for (Int i = 0; i < n && src[i]; i++) p.name[i] = src[i];
  p.name[31] = 0;
}
// The part records of older mesh bodies, which carry no version: version 1
// (four old-string names) and version 0 (one 80-character name).
Bool LoadOldPart(MeshPart& p, File& f, Bool mesh_v0, CChar* path) {
  p.del();
  Char8 name[16];
  if (f.left() < 18 || !f.get(name, 16)) return false;
  CopyName(p, name, 16);
  f.skip(1);
  p.flag = f.getByte();
  if (mesh_v0) {
    Char8 mtrl[81] = {};
    if (!f.get(mtrl, 80)) return false;
    if (!LoadMaterial(p._material[0], Str(mtrl), nullptr)) return false;
  } else {
    for (MaterialPtr& m : p._material) {
      Str n;
      if (!GetOldStr8Whole(f, n) || !LoadMaterial(m, n, path)) return false;
    }
  }
  return PartTail(p, f);
}
} // namespace

Bool MeshPart::saveData(File& f, CChar* path) const {
  f.cmpUIntV(PART_VERSION);
  f.put(name, 32);
  f.putByte(0).putByte(flag).putFlt(tex_scale);
  for (const MaterialPtr& m : _material) f.putStr(MaterialName(m, path));
  const Bool ok = base.saveData(f);
  return render.saveData(f) && ok && f.writeOK();
}

Bool MeshPart::loadData(File& f, CChar* path) {
  del();
  if (f.left() < 1) return false;
  const UInt ver = f.decUIntV();
  if (ver > PART_VERSION) return false;
  Char8 n[32];
  const Int name_bytes = ver == 0 ? 16 : 32;
  if (f.left() < name_bytes + 2 || !f.get(n, name_bytes)) return false;
  CopyName(*this, n, name_bytes);
  f.skip(1);
  flag = f.getByte();
  tex_scale = 0;
  if (ver == 3) {
    if (f.left() < 4) return false;
    tex_scale = f.getFlt();
  } else if (ver == 2) {
    if (f.left() < 25) return false;
    f.skip(1);
    tex_scale = f.getFlt();
    f.skip(20);
  } else if (!f.skip(20) || f.left() < 0) {
    return false;
  }
  for (MaterialPtr& m : _material) {
    Str s;
    if (!(ver == 0 ? GetOldStr8Whole(f, s) : GetStrWhole(f, s)) || !LoadMaterial(m, s, path)) return false;
  }
  return PartTail(*this, f);
}

// --- levels -----------------------------------------------------------------------------------
Bool MeshLod::saveData(File& f, CChar* path) const {
  f.cmpUIntV(LOD_VERSION);
  f.putInt(parts.elms()).putFlt(dist2);
  Bool ok = true;
  for (Int i = 0; i < parts.elms(); i++) ok &= parts[i].saveData(f, path);
  return ok && f.writeOK();
}

Bool MeshLod::loadData(File& f, CChar* path) {
  del();
  if (f.left() < 1 || f.decUIntV() != LOD_VERSION || f.left() < 8) return del(), false;
  const Int n = f.getInt();
  dist2 = f.getFlt();
  if (n < 0 || I64(n) * MIN_PART_BYTES > f.left()) return del(), false;
  parts.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!parts[i].loadData(f, path)) return del(), false;
  return true;
}

namespace {
Bool LoadOldLod(MeshLod& lod, File& f, Bool mesh_v0, Int n, CChar* path) {
  lod.del();
  if (n < 0 || I64(n) * MIN_PART_BYTES > f.left()) return false;
  lod.parts.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!LoadOldPart(lod.parts[i], f, mesh_v0, path)) return lod.del(), false;
  return true;
}
} // namespace

// --- meshes -----------------------------------------------------------------------------------
Bool Mesh::saveData(File& f, CChar* path) const {
  // The count is stored in a byte: more extra levels would not load back.
  if (extra_lods.elms() > 255) return false;
  f.cmpUIntV(MESH_VERSION);
  f.put(&box, 24);
  f.put(&lod_center, 12);
  f.putByte(Byte(extra_lods.elms()));
  Bool ok = true;
  for (Int i = 0; i < lods(); i++) ok &= lod(i).saveData(f, path);
  f.putInt(bone_map_elms);
  if (bone_map_elms > 0) {
    // Names one after another in entry order; the pool ends after the last.
    Mems<Int> ofs;
    ofs.setNum(bone_map_elms);
    Int pool = 0;
    for (Int i = 0; i < bone_map_elms; i++) {
      ofs[i] = pool;
      pool += Int(std::strlen(boneMapName(i))) + 1;
    }
    f.putInt(pool);
    for (Int i = 0; i < bone_map_elms; i++) f.putByte(boneMapParent(i)).putInt(ofs[i]);
    for (Int i = 0; i < bone_map_elms; i++) f.put(boneMapName(i), Int(std::strlen(boneMapName(i))) + 1);
  }
  f.putStr(MeshSkeletonName && _skeleton ? MeshSkeletonName(*this, path) : Str());
  return ok && f.writeOK();
}

Bool Mesh::loadData(File& f, CChar* path) {
  del();
  if (f.left() < 1) return false;
  const UInt ver = f.decUIntV();
  if (ver > MESH_VERSION) return false;
  Bool ok = true;
  if (ver == 0) {
    if (f.left() < 1 + 4 + 24) return false;
    f.skip(1);
    const Int n = f.getInt();
    f.get(&box, 24);
    ok = LoadOldLod(*this, f, true, n, nullptr);
    lod_center = box.center();
  } else {
    if (ver <= 2) f.skip(1);
    if (f.left() < 24 + (ver >= 3 ? 12 : 0) + 1) return false;
    f.get(&box, 24);
    if (ver >= 3) f.get(&lod_center, 12);
    else lod_center = box.center();
    const Int extra = f.getByte();
    extra_lods.setNum(extra);
    for (Int i = 0; i < lods() && ok; i++) {
      if (ver == 1) {
        if (f.left() < 4) ok = false;
        else ok = LoadOldLod(lod(i), f, false, f.getInt(), path);
      } else {
        ok = lod(i).loadData(f, path);
      }
    }
    if (ok && ver == 4) {
      if (f.left() < 4) ok = false;
      else {
        const Int c = f.getInt();
        if (c < 0 || I64(c) * 5 + (c ? 4 : 0) > f.left()) ok = false;
        else if (c > 0) {
          const Int pool = f.getInt();
          if (pool < 0 || I64(c) * 5 + pool > f.left()) ok = false;
          else {
            // Read into a plain block, checked, then installed through the
            // map's own builder so the block's form stays its business.
            Mems<Byte> block;
            block.setNum(c * 5 + pool);
            f.get(block.data(), c * 5 + pool);
            const Byte* names = block.data() + c * 5;
            Mems<Byte>   parents;
            Mems<CChar8*> list;
            parents.setNum(c);
            list.setNum(c);
            if (pool > 0) block[c * 5 + pool - 1] = 0; // the pool ends with a zero whatever was stored
            for (Int i = 0; i < c && ok; i++) {
              Int ofs;
              std::memcpy(&ofs, block.data() + i * 5 + 1, 4);
              parents[i] = block[i * 5];
              if (ofs < 0 || ofs >= pool) ok = false;
              else list[i] = reinterpret_cast<CChar8*>(names + ofs);
            }
            if (ok) setBoneMap(parents.data(), list.data(), c);
          }
        }
        Str skel;
        if (ok) ok = GetStrWhole(f, skel);
        if (ok && skel.is()) {
          if (!MeshSkeletonLoad || !MeshSkeletonLoad(*this, skel, path)) {
            LogCantLoad(skel);
            ok = false;
          }
        }
      }
    }
  }
  if (!ok) return del(), false;
  if (extra_lods.elms()) setShader();
  return true;
}

Bool Mesh::save(File& f, CChar* path) const {
  if (extra_lods.elms() > 255) return false; // nothing written
  f.putUInt(MESH_TAG);
  return saveData(f, path);
}

Bool Mesh::save(const Str& name) const {
  if (extra_lods.elms() > 255) return false;
  File f;
  if (!f.writeTry(name)) return false;
  const Bool ok = save(f, GetPath(name));
  return f.close() && ok;
}

Bool Mesh::load(File& f, CChar* path) {
  if (f.left() < 4) return del(), false;
  switch (f.getUInt()) {
    case MESH_TAG: return loadData(f, path);
    case MSHB_TAG: {
      create(1);
      if (!parts[0].base.loadData(f)) return del(), false;
      setBox();
      return true;
    }
    case MSHR_TAG: {
      create(1);
      if (!parts[0].render.loadData(f)) return del(), false;
      setBox();
      return true;
    }
    case MSHG_TAG: {
      MeshGroup group;
      if (!group.loadData(f, path)) return del(), false;
      create(group);
      return true;
    }
    case MSHL_TAG: {
      del();
      if (!MeshLod::loadData(f, path)) return del(), false;
      setBox();
      return true;
    }
    default: return del(), false;
  }
}

Bool Mesh::load(const Str& name) {
  if (ResourceLoader<Mesh>) return ResourceLoader<Mesh>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f, GetPath(name));
}

Mesh& Mesh::operator=(const Str& name) {
  if (!load(name)) Exit(name);
  return *this;
}

// --- groups -----------------------------------------------------------------------------------
Bool MeshGroup::saveData(File& f, CChar* path) const {
  f.putUShort(0).putInt(meshes.elms());
  f.put(&box, 24);
  Bool ok = true;
  for (Int i = 0; i < meshes.elms(); i++) ok &= meshes[i].saveData(f, path);
  return ok && f.writeOK();
}

Bool MeshGroup::loadData(File& f, CChar* path) {
  del();
  if (f.left() < 2 + 4 + 24 || f.getUShort() != 0) return del(), false;
  const Int n = f.getInt();
  f.get(&box, 24);
  if (n < 0 || I64(n) * MIN_MESH_BYTES > f.left()) return del(), false;
  meshes.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!meshes[i].loadData(f, path)) return del(), false;
  return true;
}

Bool MeshGroup::save(File& f, CChar* path) const {
  f.putUInt(MSHG_TAG);
  return saveData(f, path);
}

Bool MeshGroup::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  const Bool ok = save(f, GetPath(name));
  return f.close() && ok;
}

Bool MeshGroup::load(File& f, CChar* path) {
  if (f.left() < 4) return del(), false;
  switch (f.getUInt()) {
    case MSHG_TAG: return loadData(f, path);
    case MESH_TAG: {
      del();
      meshes.setNum(1);
      if (!meshes[0].loadData(f, path)) return del(), false;
      box = meshes[0].box;
      return true;
    }
    default: return del(), false;
  }
}

Bool MeshGroup::loadAdd(File& f, CChar* path) {
  if (!meshes.elms()) return load(f, path);
  MeshGroup read;
  if (!read.load(f, path)) return false;
  if (read.meshes.elms()) box.include(read.box);
  const Int at = meshes.elms();
  meshes.setNum(at + read.meshes.elms());
  for (Int i = 0; i < read.meshes.elms(); i++) meshes[at + i].swap(read.meshes[i]);
  return true;
}

Bool MeshGroup::load(const Str& name) {
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f, GetPath(name));
}

MeshGroup& MeshGroup::operator=(const Str& name) {
  if (!load(name)) Exit(name);
  return *this;
}
} // namespace MV
