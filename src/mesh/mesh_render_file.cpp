// "MSHR" bodies: written as version 4, read in versions 0 to 4. Older bodies
// are converted to the current storage (and versions 0 and 1 rebuilt in the
// current layout). The reader checks everything the drawing code relies on:
// the vertex size of the layout, whole triangles, indices inside the
// vertices, and bone splits that add up and use only their own bones.
// Section index: checks; writing; reading.
#include <cstring>

#include "file/file.h"
#include "graphics/vtx_format.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_file.h"
#include "mesh/mesh_render.h"
#include "mesh/split_part.h"

namespace MV {
namespace {
constexpr UInt MSHR_VERSION = 4;
constexpr Int  SPLIT_BYTES = 268;

// --- checks -----------------------------------------------------------------------------------
// The splits' counts against the totals (before any vertex is touched).
Bool SplitsValid(const MeshRender& r) {
  const Int s = r.splits.elms();
  if (!s) return true;
  if (s > r.tris()) return false;
  I64 vtxs = 0, tris = 0;
  for (Int si = 0; si < s; si++) {
    const BoneSplit& split = r.splits[si];
    if (split.vtxs < 0 || split.tris < 0 || split.bones < 0 || split.bones > SplitPart::MAX_BONES) return false;
    vtxs += split.vtxs;
    tris += split.tris;
  }
  return vtxs == r.vtxs() && tris == r.tris();
}

// Indices inside the vertices, and split-local bones inside their split.
Bool ContentsValid(MeshRender& r) {
  if (r.ib.inds()) {
    const Ptr p = r.ib.lock(LOCK_READ);
    if (!p) return false;
    Bool ok = true;
    const UInt n = UInt(r.vtxs());
    if (r.ib.bit16()) {
      const UShort* i = static_cast<const UShort*>(p);
      for (Int k = 0; k < r.ib.inds() && ok; k++) ok = i[k] < n;
    } else {
      const UInt* i = static_cast<const UInt*>(p);
      for (Int k = 0; k < r.ib.inds() && ok; k++) ok = i[k] < n;
    }
    r.ib.unlock();
    if (!ok) return false;
  }
  const Int bones = r.vtxOfs(VTX_MATRIX);
  if (r.splits.elms() && bones >= 0 && r.vtxs()) {
    const Byte* v = static_cast<const Byte*>(r.vb.lock(LOCK_READ));
    if (!v) return false;
    const Int size = r.vb.vtxSize();
    Bool      ok = true;
    Int       i = 0;
    for (Int si = 0; si < r.splits.elms(); si++) {
      const BoneSplit& split = r.splits[si];
      for (Int n = 0; n < split.vtxs && ok; n++, i++)
        ok = v[i * size + bones] < split.bones && v[i * size + bones + 1] < split.bones;
    }
    r.vb.unlock();
    if (!ok) return false;
  }
  return true;
}

// Older bodies stored colours with red and blue exchanged.
void SwapColors(MeshRender& r) {
  const Int ofs = r.vtxOfs(VTX_COLOR);
  if (ofs < 0 || !r.vtxs()) return;
  Byte* v = static_cast<Byte*>(r.vb.lock(LOCK_READ_WRITE));
  if (!v) return;
  for (Int i = 0, size = r.vb.vtxSize(); i < r.vtxs(); i++) std::swap(v[i * size + ofs], v[i * size + ofs + 2]);
  r.vb.unlock();
}

Bool ReadSplits(File& f, MeshRender& r) {
  const Int s = f.getInt();
  if (s < 0 || I64(s) * SPLIT_BYTES > f.left()) return false;
  r.splits.setNum(s);
  for (Int si = 0; si < s; si++) {
    BoneSplit& split = r.splits[si];
    f.get(split.bone, 256);
    split.vtxs = f.getInt();
    split.tris = f.getInt();
    split.bones = f.getInt();
  }
  return true;
}

Bool ReadBytes(File& f, Ptr dest, I64 bytes) { return f.get(dest, Int(bytes)); }

// Versions 0 and 1: counts first, then the raw vertices and indices.
Bool LoadOld(File& f, MeshRender& r, UInt ver) {
  if (f.left() < (ver == 0 ? 9 : 8)) return false;
  if (ver == 0) f.skip(1);
  const Int vtxs = f.getInt(), tris = f.getInt();
  if (vtxs == 0 || tris == 0) return true; // an empty render
  if (vtxs < 0 || tris < 0 || f.left() < 9) return false;
  const Bool bit32 = f.getByte() != 0;
  const Int  vtx_size = f.getInt(), tri_bytes = f.getInt();
  if (ver == 1 && !ReadSplits(f, r)) return false;
  if (f.left() < 4) return false;
  const UInt flag = f.getUInt();
  if (flag & ~MeshRender::VTX_FLAG_MASK || vtx_size != VtxSize(flag, false) || tri_bytes != (bit32 ? 12 : 6)) return false;
  if (!bit32 && vtxs > 65536) return false;
  if (I64(vtxs) * vtx_size + I64(tris) * tri_bytes > f.left() || I64(tris) * 3 > INT32_MAX) return false;
  if (!r.vb.create(vtx_size, vtxs, false) || !r.ib.create(tris * 3, !bit32, false)) return false;
  Ptr v = r.vb.lock(LOCK_WRITE);
  if (!v) return false;
  Bool ok = ReadBytes(f, v, I64(vtxs) * vtx_size);
  r.vb.unlock();
  Ptr i = ok ? r.ib.lock(LOCK_WRITE) : nullptr;
  if (!i) return false;
  ok = ReadBytes(f, i, I64(tris) * tri_bytes);
  r.ib.unlock();
  if (!ok) return false;
  r.storage = ver == 1 ? 4 : 0;
  r.tri_count = tris;
  r.vtx_flag = flag;
  if (!SplitsValid(r) || !ContentsValid(r)) return false;
  SwapColors(r);
  // Rebuilt in the current layout through the editable form.
  MeshBase base(r, ~0u);
  return r.create(base, flag, false, true);
}
} // namespace

// --- writing ----------------------------------------------------------------------------------
Bool MeshRender::saveData(File& f) const {
  f.cmpUIntV(MSHR_VERSION);
  Bool ok = vb.save(f) && ib.save(f);
  if (vtxs() || ib.inds()) {
    f.putByte(storage).putUInt(vtx_flag).putInt(splits.elms());
    for (Int si = 0; si < splits.elms(); si++) {
      const BoneSplit& split = splits[si];
      f.put(split.bone, 256);
      f.putInt(split.vtxs).putInt(split.tris).putInt(split.bones);
    }
  }
  return ok && f.writeOK();
}

Bool MeshRender::save(File& f) const {
  f.putUInt(MSHR_TAG);
  return saveData(f);
}

// --- reading ----------------------------------------------------------------------------------
Bool MeshRender::loadData(File& f) {
  del();
  if (f.left() < 1) return false;
  const UInt ver = f.decUIntV();
  if (ver > MSHR_VERSION) return false;
  if (ver <= 1) {
    if (!LoadOld(f, *this, ver)) return del(), false;
    return true;
  }
  if (!vb.load(f) || !ib.load(f)) return del(), false;
  if (!vtxs() && !ib.inds()) return true;
  if (f.left() < 1) return del(), false;
  Byte stored = f.getByte();
  if (ver == 3) {
    const Byte b = f.getByte();
    stored = Byte((stored ? 1 : 0) | (b ? 2 : 4));
  } else if (ver == 2) {
    stored = Byte((stored ? 1 : 0) | 4);
  }
  if (f.left() < 8) return del(), false;
  storage = stored;
  vtx_flag = f.getUInt();
  if (!ReadSplits(f, *this)) return del(), false;
  tri_count = ib.inds() / 3;
  if ((vtx_flag & ~VTX_FLAG_MASK) || vb.vtxSize() != VtxSize(vtx_flag, storage & 1) || ib.inds() % 3 ||
      (ib.bit16() && vtxs() > 65536) || !SplitsValid(*this))
    return del(), false;
  fixLegacy();
  if (!ContentsValid(*this)) return del(), false;
  if (ver < 4) SwapColors(*this);
  vtx_decl = VtxDeclMap(vtx_flag, storage & 1);
  if (!vtx_decl) return del(), false;
  return true;
}

Bool MeshRender::load(File& f) {
  if (f.left() < 4 || f.getUInt() != MSHR_TAG) return del(), false;
  return loadData(f);
}
} // namespace MV
