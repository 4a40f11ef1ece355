// "CLMS" files: written as version 1, read in versions 0 and 1. The material
// and skeleton are stored by name relative to the file's folder; a name that
// its cache cannot load fails the load (with "Can't load" in the log)
// instead of ending the program.
#include <cstring>

#include "animation/cloth_mesh.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/lang.h"
#include "base/log.h"
#include "base/mlt.h"
#include "base/path.h"
#include "file/file.h"
#include "mesh/mesh_file.h"

namespace MV {
namespace {
constexpr UInt CLMS_VERSION = 1;

void LogCantLoadCloth(const Str& file) {
  LogN(MLT("Can't load \"", LANG_POLISH, u"Nie można wczytać \"") + file + "\"");
}
} // namespace

Bool ClothMesh::save(File& f, CChar* path) const {
  f.putUInt(CLMS_TAG);
  f.cmpUIntV(CLMS_VERSION);
  f.putStr(MaterialName(_material, path));
  Bool ok = base.saveData(f);
  ok &= render.saveData(f);
  f.putInt(_boneCount);
  if (_boneCount > 0) {
    const Int pool = _boneTable.elms() - _boneCount * 5;
    f.putInt(pool);
    f.put(_boneTable.data(), _boneTable.elms()); // the entries, then the names
  }
  CChar* skel = _skeleton ? Skeletons.name(_skeleton, path) : null;
  f.putStr(skel ? skel : u"");
  return ok && f.writeOK();
}

Bool ClothMesh::load(File& f, CChar* path) {
  del();
  UInt ver;
  if (f.left() < 4 || f.getUInt() != CLMS_TAG || !f.getUIntV(ver) || ver > CLMS_VERSION) return del(), false;
  Str material;
  if (!GetStrWhole(f, material) || !base.loadData(f) || !render.loadData(f)) return del(), false;
  Str skel;
  if (ver >= 1) {
    if (f.left() < 4) return del(), false;
    const Int n = f.getInt();
    if (n < 0) return del(), false;
    if (n > 0) {
      if (f.left() < 4) return del(), false;
      const Int pool = f.getInt();
      if (pool < 0 || I64(n) * 5 + pool > f.left()) return del(), false;
      Mems<Byte> block;
      block.setNum(n * 5 + pool);
      if (!f.get(block.data(), block.elms())) return del(), false;
      const Byte*   names = block.data() + n * 5;
      Mems<Byte>    parents;
      Mems<CChar8*> list;
      parents.setNum(n);
      list.setNum(n);
      for (Int i = 0; i < n; i++) {
        Int ofs;
        std::memcpy(&ofs, block.data() + i * 5 + 1, 4);
        parents[i] = block[i * 5];
        // Every name starts and ends inside the names, and every parent is a bone or none.
        if (ofs < 0 || ofs >= pool || !std::memchr(names + ofs, 0, size_t(pool - ofs))) return del(), false;
        if (parents[i] != 255 && parents[i] >= n) return del(), false;
        list[i] = reinterpret_cast<CChar8*>(names + ofs);
      }
      setBoneTable(parents.data(), list.data(), n);
    }
    if (!GetStrWhole(f, skel)) return del(), false;
  }
  if (!LoadMaterial(_material, material, path)) return del(), false;
  if (skel.is()) {
    Skeleton* s = Skeletons.get(skel(), path);
    if (!s) {
      LogCantLoadCloth(skel);
      return del(), false;
    }
    skeleton(s);
  }
  setShader();
  return true;
}

Bool ClothMesh::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  const Bool ok = save(f, GetPath(name));
  return f.close() && ok;
}

Bool ClothMesh::load(const Str& name) {
  if (ResourceLoader<ClothMesh>) return ResourceLoader<ClothMesh>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f, GetPath(name));
}
} // namespace MV
