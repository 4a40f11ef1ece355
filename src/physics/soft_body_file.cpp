// "SFBD" files: version 0 at the file, each level and each part. The
// materials are stored by name relative to the file's folder; a name that
// its cache cannot load fails the load instead of ending the program. Every
// count and index is checked against the bytes left and the arrays it names,
// and a part's triangles against its buffers, so that drawing never reads
// past them.
#include "base/cache_loader.h"
#include "base/path.h"
#include "file/file.h"
#include "mesh/mesh_file.h"
#include "physics/soft_body.h"

namespace MV {
namespace {
constexpr UInt SFBD_VERSION = 0;
static_assert(sizeof(Vec) == 12 && sizeof(VecI4) == 16 && sizeof(SoftBodyVtx) == 36);

// A count read as an Int: at least 0, with `size` bytes each within the bytes left.
Bool SoftBodyCount(File& f, Int size, Int& n) {
  if (f.left() < 4) return false;
  n = f.getInt();
  return n >= 0 && I64(n) * size <= f.left();
}

Bool SoftBodyVersion(File& f) {
  UInt ver;
  return f.getUIntV(ver) && ver == SFBD_VERSION;
}

// The part's triangles name vertices it has, and its buffers hold them.
Bool SoftBodyPartFits(SoftBodyPart& part) {
  const Int n = part.vtxs.elms();
  if (part.tris < 0 || I64(part.tris) * 3 > part.ib.inds()) return false;
  if (n ? part.vb.vtxs() != n || part.vb.vtxSize() != 8 : part.vb.vtxs() != 0) return false;
  if (!part.tris) return true;
  const CPtr data = part.ib.lock(LOCK_READ);
  if (!data) return false;
  Bool ok = true;
  for (Int i = 0; i < part.tris * 3 && ok; i++)
    ok = (part.ib.bit16() ? Int(static_cast<const U16*>(data)[i]) : Int(static_cast<const UInt*>(data)[i])) < n;
  part.ib.unlock();
  return ok;
}
} // namespace

Bool SoftBodyMesh::save(File& f, CChar* path) const {
  f.putUInt(SFBD_TAG);
  f.cmpUIntV(SFBD_VERSION);
  f.putInt(vtxNum);
  f.putInt(tetraNum);
  f.put(vtx.data(), vtxNum * 12);
  f.put(tetra.data(), tetraNum * 16);
  f.putInt(levelNum);
  Bool ok = true;
  for (Int l = 0; l < levelNum; l++) {
    const SoftBodyLevel& level = levels[l];
    f.cmpUIntV(SFBD_VERSION);
    f.putFlt(level.dist2);
    f.putInt(level.parts.elms());
    for (Int p = 0; p < level.parts.elms(); p++) {
      const SoftBodyPart& part = level.parts[p];
      f.cmpUIntV(SFBD_VERSION);
      f.putInt(part.tris);
      f.putInt(part.vtxs.elms());
      f.put(part.vtxs.data(), part.vtxs.elms() * 36);
      ok &= part.vb.save(f);
      ok &= part.ib.save(f);
      f.putStr(MaterialName(part.material, path));
    }
  }
  return ok && f.writeOK();
}

Bool SoftBodyMesh::load(File& f, CChar* path) {
  del();
  if (f.left() < 4 || f.getUInt() != SFBD_TAG || !SoftBodyVersion(f)) return del(), false;
  Int v, t;
  if (!SoftBodyCount(f, 0, v) || !SoftBodyCount(f, 0, t)) return del(), false;
  if (I64(v) * 12 + I64(t) * 16 > f.left()) return del(), false;
  vtx.setNum(v);
  tetra.setNum(t);
  if (!f.get(vtx.data(), v * 12) || !f.get(tetra.data(), t * 16)) return del(), false;
  for (Int i = 0; i < t; i++) {
    const VecI4& q = tetra[i];
    if (UInt(q.x) >= UInt(v) || UInt(q.y) >= UInt(v) || UInt(q.z) >= UInt(v) || UInt(q.w) >= UInt(v))
      return del(), false;
  }
  vtxNum = v;
  tetraNum = t;
  Int l;
  if (!SoftBodyCount(f, 1, l)) return del(), false; // a level takes a byte at least
  levels.setNum(l);
  levelNum = l;
  for (Int li = 0; li < l; li++) {
    SoftBodyLevel& level = levels[li];
    if (!SoftBodyVersion(f) || f.left() < 4) return del(), false;
    level.dist2 = f.getFlt();
    Int parts;
    if (!SoftBodyCount(f, 1, parts)) return del(), false;
    level.parts.setNum(parts);
    for (Int p = 0; p < parts; p++) {
      SoftBodyPart& part = level.parts[p];
      Int           n;
      if (!SoftBodyVersion(f) || f.left() < 4) return del(), false;
      part.tris = f.getInt();
      if (!SoftBodyCount(f, 36, n)) return del(), false;
      part.vtxs.setNum(n);
      if (!f.get(part.vtxs.data(), n * 36)) return del(), false;
      for (Int i = 0; i < n; i++)
        if (UInt(part.vtxs[i].tetra) >= UInt(t)) return del(), false;
      if (!part.vb.load(f) || !part.ib.load(f) || !SoftBodyPartFits(part)) return del(), false;
      Str material;
      if (!GetStrWhole(f, material) || !LoadMaterial(part.material, material, path)) return del(), false;
    }
  }
  setShader();
  return true;
}

Bool SoftBodyMesh::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  const Bool ok = save(f, GetPath(name));
  return f.close() && ok;
}

Bool SoftBodyMesh::load(const Str& name) {
  if (ResourceLoader<SoftBodyMesh>) return ResourceLoader<SoftBodyMesh>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f, GetPath(name));
}
} // namespace MV
