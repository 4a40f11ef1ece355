// Editable meshes rebuilt from render buffers: what was packed for drawing
// (compressed normals and tangent frames, split-local bone numbers, 16-bit
// indices) is turned back into the editable form.
#include <cstring>

#include "base/bytes.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"

namespace MV {
namespace {

// A normal packed in the first three bytes, unsigned or signed.
Vec Unpack(const Byte* p, Bool signed_bytes) {
  // Both forms end on one scale: a signed byte is raised by 128 first, so signed -128 and unsigned
  // 0 give -1, and signed 127 and unsigned 255 give 1.
  auto c = [&](Byte b) {
    const Flt v = signed_bytes ? Flt(Int(static_cast<signed char>(b)) + 128) : Flt(b);
    return v * (2.0f / 255) - 1;
  };
  Vec v(c(p[0]), c(p[1]), c(p[2]));
  v.normalize();
  return v;
}
// The two tests agree once the signed form is shifted by 128: signed 0 corresponds to unsigned
// 128, and both count as positive.
Flt PackedSign(Byte b, Bool signed_bytes) {
  if (signed_bytes) return static_cast<signed char>(b) < 0 ? -1.0f : 1.0f;
  return b >= 128 ? 1.0f : -1.0f;
}
} // namespace

// A failed vertex lock leaves the mesh empty; a failed index lock still leaves the vertices that
// were read.
MeshBase& MeshBase::create(const MeshRender& src, UInt flag) {
  del();
  MeshRender& render = const_cast<MeshRender&>(src); // locking only reads here
  const UInt  R = render.vtx_flag;
  const Bool  packed = render.storage & 1, signed_bytes = render.storage & 2;
  if (render.vtxs()) {
    const Byte* data = static_cast<const Byte*>(render.vb.lock(LOCK_READ));
    if (!data) return *this;
    vtx._elms = render.vtxs();
    vtx._room = render.vtxs();
    // Only components that are both stored and asked for get an array. The counts are set first,
    // as the arrays must hold every vertex.
    include(flag & R & VTX_ALL);
    const Int size = render.vb.vtxSize();
    for (Int i = 0; i < vtxs(); i++) {
      const Byte* p = data + I64(i) * size;
      auto read_vec = [&](UInt bit, Vec* dest) {
        // A stored component the caller did not ask for has no array, yet p must still step over
        // it, or every later component would be read at the wrong offset.
        if (!(R & bit)) return;
        if (dest) dest[i] = LoadUnaligned<Vec>(p);
        p += 12;
      };
      auto read_raw = [&](UInt bit, Int bytes, Ptr dest) {
        if (!(R & bit)) return;
        if (dest) std::memcpy(static_cast<Byte*>(dest) + I64(i) * bytes, p, size_t(bytes));
        p += bytes;
      };
      // The order of these reads is the byte order of Layout in mesh_render.cpp; the two must
      // change together.
      read_vec(VTX_POS, vtx.pos());
      if (!packed) {
        read_vec(VTX_NRM, vtx.nrm());
        read_vec(VTX_TAN, vtx.tan());
        read_vec(VTX_BIN, vtx.bin());
      } else {
        if (R & VTX_NRM) {
          if (vtx.nrm()) vtx.nrm(i) = Unpack(p, signed_bytes);
          p += 4;
        }
        if (R & (VTX_TAN | VTX_BIN)) {
          // Tangent and binormal share one 4-byte slot. The binormal is rebuilt as normal x
          // tangent times the sign in the fourth byte; without a normal array, any perpendicular
          // of the tangent has to do.
          if (vtx.tan() || vtx.bin()) {
            const Vec tan = Unpack(p, signed_bytes);
            if (vtx.tan()) vtx.tan(i) = tan;
            if (vtx.bin())
              vtx.bin(i) = vtx.nrm() ? Cross(vtx.nrm(i), tan) * PackedSign(p[3], signed_bytes) : PerpN(tan);
          }
          p += 4;
        }
      }
      read_vec(VTX_HLP, vtx.hlp());
      read_raw(VTX_TEX0, 8, vtx.tex0());
      read_raw(VTX_TEX1, 8, vtx.tex1());
      read_raw(VTX_TEX2, 8, vtx.tex2());
      read_raw(VTX_MATRIX, 4, vtx.matrix());
      read_raw(VTX_BLEND, 4, vtx.blend());
      read_raw(VTX_SIZE, 4, vtx.size());
      read_raw(VTX_MATERIAL, 4, vtx.material());
      read_raw(VTX_COLOR, 4, vtx.color());
    }
    render.vb.unlock();

    // Split-local bone numbers back to the mesh's matrix indices.
    if ((render.storage & 4) && render.splits.elms() && vtx.matrix()) {
      // i runs on across the splits, as their vertices lie one after another: with counts 100 and
      // 50, vertices 100 to 149 use the second split's table.
      Int i = 0;
      for (Int si = 0; si < render.splits.elms(); si++)
        for (Int n = 0, sv = render.splits[si].vtxs; n < sv && i < vtxs(); n++, i++) {
          const BoneSplit& split = render.splits[si];
          VecB4& m = vtx.matrix(i);
          // Only the first two numbers are translated; the other two bytes stay as stored.
          m.x = split.bone[m.x];
          m.y = split.bone[m.y];
        }
    }
  }

  exclude(TRI_ALL | QUAD_ALL);
  const Int tris = render.ib.inds() / 3;
  if (!tris) return *this;
  const Ptr ind = render.ib.lock(LOCK_READ);
  if (!ind) return *this;
  tri._elms = tri._room = tris;
  include(TRI_IND);
  Int* dest = &tri.ind(0).x;
  if (render.ib.bit16()) {
    // 16-bit indices are widened one by one; 32-bit ones already have the layout of the
    // destination.
    const UShort* s = static_cast<const UShort*>(ind);
    for (Int k = 0; k < tris * 3; k++) dest[k] = s[k];
  } else {
    std::memcpy(dest, ind, size_t(tris) * 3 * sizeof(Int));
  }
  render.ib.unlock();
  return *this;
}
} // namespace MV
