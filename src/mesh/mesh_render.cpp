// The render's layout, empty buffers, copies and in-place edits.
#include "mesh/mesh_render.h"

#include <cstring>

#include "base/bytes.h"
#include "graphics/vtx_format.h"
#include "math/box.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
struct Component {
  UInt flags; // any of them makes it present, and asking vtxOfs for any finds it
  Int  size;
};
// The vertex layout of a component set.
Int Layout(UInt vtx_flag, Bool compressed, Component (&out)[13]) {
  // The order of this table is the byte order within a vertex. MeshBase::create reads the
  // components in the same order, so a change here needs one there.
  static constexpr Component PLAIN[13] = {
      {VTX_POS, 12},  {VTX_NRM, 12},  {VTX_TAN, 12},    {VTX_BIN, 12},   {VTX_HLP, 12},
      {VTX_TEX0, 8},  {VTX_TEX1, 8},  {VTX_TEX2, 8},    {VTX_MATRIX, 4}, {VTX_BLEND, 4},
      {VTX_SIZE, 4},  {VTX_MATERIAL, 4}, {VTX_COLOR, 4}};
  Int n = 0;
  for (const Component& c : PLAIN) {
    Component k = c;
    if (compressed) {
      // Normals take 4 bytes; the tangent (4 bytes) carries the binormal's sign.
      if (c.flags == VTX_NRM) k.size = 4;
      // The shared slot is present when either flag is set, and the binormal gets none of its own.
      // Position, normal, tangent, binormal and one texture set take 56 bytes plain and 28
      // compressed.
      if (c.flags == VTX_TAN) k = {VTX_TAN | VTX_BIN, 4};
      if (c.flags == VTX_BIN) continue;
    }
    if (vtx_flag & k.flags) out[n++] = k;
  }
  return n;
}

// Runs edit(vertex bytes + ofs) on every vertex of a readable and writable
// lock; nothing when the component is absent or the lock fails.
template <typename Edit> void EachVertex(MeshRender& r, Int ofs, Edit edit) {
  // vtxOfs gives -1 for an absent component, which ends the edit before the buffer is locked.
  if (ofs < 0) return;
  Byte* v = static_cast<Byte*>(r.vb.lock(LOCK_READ_WRITE));
  if (!v) return;
  for (Int i = 0, size = r.vb.vtxSize(); i < r.vtxs(); i++, v += size) edit(v + ofs);
  r.vb.unlock();
}

void TexEdit(MeshRender& r, Byte index, Vec2 (*edit)(const Vec2&, const Vec2&), const Vec2& arg) {
  static constexpr UInt SETS[3] = {VTX_TEX0, VTX_TEX1, VTX_TEX2};
  // Only sets 0 to 2 exist; a higher index does nothing and must not reach SETS.
  if (index > 2) return;
  EachVertex(r, r.vtxOfs(SETS[index]), [&](Byte* p) { StoreUnaligned(p, edit(LoadUnaligned<Vec2>(p), arg)); });
}
} // namespace

// Adds up the sizes of the components in front of the one asked for. With position, normal and
// first texture set, the texture set lies at 24, or at 16 when compressed; an absent component
// gives -1.
Int MeshRender::vtxOfs(UInt flag) const {
  Component layout[13];
  Int n = Layout(vtx_flag, storage & 1, layout), ofs = 0;
  for (Int i = 0; i < n; i++) {
    if (flag & layout[i].flags) return ofs;
    ofs += layout[i].size;
  }
  return -1;
}

Bool MeshRender::create(Int vtxs, Int tris, UInt flag, Bool compress) {
  del();
  // The index count must fit an Int, which allows at most 715827882 triangles.
  if (vtxs < 0 || tris < 0 || Long(tris) * 3 > INT32_MAX) return false;
  flag &= VTX_FLAG_MASK;
  Component layout[13];
  Int n = Layout(flag, compress, layout), size = 0;
  for (Int i = 0; i < n; i++) size += layout[i].size;
  vtx_decl = VtxDeclMap(flag, compress);
  // 16-bit indices reach up to 65535 and so serve 65536 vertices; one more needs 32 bits.
  if (!vtx_decl || !vb.create(size, vtxs, false) || !ib.create(3 * tris, vtxs <= 65536, false)) {
    del();
    return false;
  }
  tri_count = tris;
  vtx_flag = flag;
  // Bit 1 marks compressed normals and tangents, bit 4 split-local bone numbers. Bit 2, for signed
  // packing, stays clear because new buffers use unsigned bytes.
  storage = compress ? 5 : 4;
  return true;
}

Bool MeshRender::operator=(const MeshRender& src) {
  // Without this test, del would destroy the very buffers to be copied. In a real copy the old
  // contents go first, so a failure leaves this render empty.
  if (&src == this) return true;
  del();
  if (!vb.create(src.vb, false) || !ib.create(src.ib, false)) {
    del();
    return false;
  }
  storage = src.storage;
  tri_count = src.tri_count;
  vtx_flag = src.vtx_flag;
  vtx_decl = src.vtx_decl;
  splits = src.splits;
  return true;
}

MeshRender& MeshRender::del() {
  vb.del();
  ib.del();
  splits.del();
  storage = 0;
  tri_count = 0;
  vtx_flag = 0;
  vtx_decl = null;
  return *this;
}

// --- in-place edits ---------------------------------------------------------------------------
Bool MeshRender::getBox(Box& box) const {
  Int ofs = vtxOfs(VTX_POS);
  if (ofs < 0 || !vtxs()) return false;
  MeshRender& self = const_cast<MeshRender&>(*this); // locking changes only the lock fields
  const Byte* v = static_cast<const Byte*>(self.vb.lock(LOCK_READ));
  if (!v) return false;
  const Int size = vb.vtxSize();
  Vec       p = LoadUnaligned<Vec>(v + ofs);
  // The box starts as the first vertex, so it never takes in the origin by accident; the loop goes
  // on from vertex 1. When false is returned, box is unchanged.
  box.from(p, p);
  for (Int i = 1; i < vtxs(); i++) box.include(LoadUnaligned<Vec>(v + i * size + ofs));
  self.vb.unlock();
  return true;
}

void MeshRender::texMove(const Vec2& move, Byte index) {
  TexEdit(*this, index, [](const Vec2& t, const Vec2& m) { return t + m; }, move);
}
void MeshRender::texScale(const Vec2& scale, Byte index) {
  TexEdit(*this, index, [](const Vec2& t, const Vec2& s) { return t * s; }, scale);
}
void MeshRender::texRotate(Flt angle, Byte index) {
  // The sine and cosine travel as the argument.
  TexEdit(*this, index, [](const Vec2& t, const Vec2& sc) { return Vec2(t).rotate(sc.x, sc.y); },
          Vec2(Sin(angle), Cos(angle)));
}

void MeshRender::scaleMove(const Vec& scale, const Vec& move) {
  // Positions and helper vectors get the same transform under one lock; whichever is absent has
  // offset -1 and is skipped.
  Int pos = vtxOfs(VTX_POS), hlp = vtxOfs(VTX_HLP);
  if (pos < 0 && hlp < 0) return;
  Byte* v = static_cast<Byte*>(vb.lock(LOCK_READ_WRITE));
  if (!v) return;
  for (Int i = 0, size = vb.vtxSize(); i < vtxs(); i++, v += size)
    for (Int ofs : {pos, hlp})
      if (ofs >= 0) StoreUnaligned(v + ofs, LoadUnaligned<Vec>(v + ofs) * scale + move);
  vb.unlock();
}

// Converts signed packed vectors to unsigned and mesh-wide bone numbers to split-local ones, each
// only where the storage bits say it is still needed.
void MeshRender::fixLegacy() {
  const Bool signed_packing = (storage & 1) && (storage & 2) && (vtx_flag & (VTX_NRM | VTX_TAN | VTX_BIN)),
             global_bones = splits.elms() && !(storage & 4) && (vtx_flag & VTX_MATRIX);
  if (signed_packing || global_bones) {
    Byte* v = static_cast<Byte*>(vb.lock(LOCK_READ_WRITE));
    if (!v) return; // left as stored, and marked so
    const Int size = vb.vtxSize(), nrm = vtxOfs(VTX_NRM), tan = vtxOfs(VTX_TAN | VTX_BIN);
    if (signed_packing)
      for (Int i = 0; i < vtxs(); i++)
        for (Int ofs : {nrm, tan})
          if (ofs >= 0)
            for (Int k = 0; k < 4; k++) v[i * size + ofs + k] = Byte(v[i * size + ofs + k] - 128);
    if (global_bones) {
      const Int bones = vtxOfs(VTX_MATRIX);
      Int       i = 0;
      for (Int s = 0; s < splits.elms(); s++) {
        const BoneSplit& split = splits[s];
        // Limits a stored bone count to 0 .. 256 so that the search stays within what a byte can
        // number.
        const Int        used = split.bones < 0 ? 0 : split.bones > 256 ? 256 : split.bones;
        for (Int n = 0; n < split.vtxs && i < vtxs(); n++, i++) // a stored count past the vertices stops there
          for (Int k = 0; k < 2; k++) {
            Byte& b = v[i * size + bones + k];
            // Finds the slot of the bone in the split's table, from the end: with table 0, 7, 9,
            // bone 9 becomes 2. A bone not in the table becomes 0.
            Int   local = used - 1;
            while (local >= 0 && split.bone[local] != b) local--;
            b = Byte(local < 0 ? 0 : local);
          }
      }
    }
    vb.unlock();
  }
  // Also runs when nothing had to be rewritten. The bits stop a second call from shifting bytes
  // again or taking local numbers for mesh-wide ones; storage 3 becomes 5.
  storage = Byte((storage & ~2) | 4);
}
} // namespace MV
