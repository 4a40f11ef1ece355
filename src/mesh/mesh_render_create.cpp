// Building render buffers from editable meshes: the vertices written in the
// layout's order (normals and tangents packed when compressed), quads as two
// triangles, and skinned parts split so that no draw uses more than 60 bone
// matrices.
#include <cstring>

#include "base/memc.h"
#include "graphics/vtx_pack.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "mesh/split_part.h"

namespace MV {
namespace {
// One component copied as it is: `size` bytes per vertex from src to the
// vertex's byte `ofs`.
struct PlainCopy {
  // A tightly packed source array: vertex i starts at i * size, whatever the stride of the output.
  const Byte* src;
  Int         size, ofs;
};

// The size is a template argument so that memcpy sees a constant and can become a few plain moves
// in the per-vertex loop.
template <Int SIZE> inline void CopyBytes(Byte* dest, const Byte* src) { std::memcpy(dest, src, SIZE); }

// Needs a render whose buffers were already created, since the offsets, the packing and the stride
// are read from it; out must hold base.vtxs() * stride bytes. The components to copy are collected
// once, so the vertex loop tests no flags.
void WriteVertices(const MeshBase& base, const MeshRender& r, Byte* out) {
  const MeshVtxs& v = base.vtx;
  const Bool      packed = r.storage & 1;
  const UInt      f = r.vtx_flag;
  // Room for the 13 add calls below, the most an uncompressed vertex can use.
  PlainCopy       plain[13];
  Int             plains = 0;
  auto add = [&](UInt flag, const void* src, Int size) {
    if ((f & flag) && src) plain[plains++] = {static_cast<const Byte*>(src), size, r.vtxOfs(flag)};
  };
  add(VTX_POS, v.pos(), 12);
  if (!packed) {
    add(VTX_NRM, v.nrm(), 12);
    add(VTX_TAN, v.tan(), 12);
    add(VTX_BIN, v.bin(), 12);
  }
  add(VTX_HLP, v.hlp(), 12);
  add(VTX_TEX0, v.tex0(), 8);
  add(VTX_TEX1, v.tex1(), 8);
  add(VTX_TEX2, v.tex2(), 8);
  add(VTX_MATRIX, v.matrix(), 4);
  add(VTX_BLEND, v.blend(), 4);
  add(VTX_SIZE, v.size(), 4);
  add(VTX_MATERIAL, v.material(), 4);
  add(VTX_COLOR, v.color(), 4);
  // Either tangent flag finds the one packed tangent, so a layout with only binormals still gets
  // it written; -1 switches the packed writes off.
  const Int nrm_ofs = packed ? r.vtxOfs(VTX_NRM) : -1, tan_ofs = packed ? r.vtxOfs(VTX_TAN | VTX_BIN) : -1;
  // Null for a component outside the layout, so packing draws only on what was requested.
  const Vec *nrm = (f & VTX_NRM) ? v.nrm() : null, *tan = (f & VTX_TAN) ? v.tan() : null,
            *bin = (f & VTX_BIN) ? v.bin() : null;

  const Int stride = r.vb.vtxSize(), n = base.vtxs();
  for (Int i = 0; i < n; i++, out += stride) {
    for (Int c = 0; c < plains; c++) {
      const PlainCopy& p = plain[c];
      switch (p.size) {
        case 4: CopyBytes<4>(out + p.ofs, p.src + UIntPtr(i) * 4); break;
        case 8: CopyBytes<8>(out + p.ofs, p.src + UIntPtr(i) * 8); break;
        default: CopyBytes<12>(out + p.ofs, p.src + UIntPtr(i) * 12); break;
      }
    }
    if (nrm_ofs >= 0) {
      VecB4 b = NrmToUByte4(nrm[i]);
      std::memcpy(out + nrm_ofs, &b, 4);
    }
    if (tan_ofs >= 0) {
      VecB4 b = PackTangent(tan ? tan + i : null, bin ? bin + i : null, nrm ? nrm + i : null);
      std::memcpy(out + tan_ofs, &b, 4);
    }
  }
}

// Triangles, then each quad (a, b, c, d) as (a, b, d) and (d, b, c); a
// group without corners gives degenerate triangles of vertex 0.
template <typename I> void WriteIndices(const MeshBase& base, I* out) {
  if (const VecI* t = base.tri.ind())
    for (Int i = 0; i < base.tris(); i++, out += 3) {
      out[0] = I(t[i].x);
      out[1] = I(t[i].y);
      out[2] = I(t[i].z);
    }
  else {
    std::memset(out, 0, UIntPtr(base.tris()) * 3 * sizeof(I));
    // Quads follow the triangles in the buffer, so the position advances past the zeroed triangles
    // too.
    out += base.tris() * 3;
  }
  if (const VecI4* q = base.quad.ind())
    for (Int i = 0; i < base.quads(); i++, out += 6) {
      // Both halves share the diagonal y-w and keep the quad's winding: corners (4, 5, 6, 7) give
      // 4, 5, 7 and 7, 5, 6.
      out[0] = I(q[i].x);
      out[1] = I(q[i].y);
      out[2] = I(q[i].w);
      out[3] = I(q[i].w);
      out[4] = I(q[i].y);
      out[5] = I(q[i].z);
    }
  else std::memset(out, 0, UIntPtr(base.quads()) * 6 * sizeof(I));
}

// The bone words (byte 0 first bone, byte 1 second) of a face's corners.
Int FaceBones(const VecB4* matrix, const Int* corners, Int n, UInt (&words)[4]) {
  for (Int k = 0; k < n; k++) std::memcpy(&words[k], &matrix[corners[k]], 4);
  // Handing back n lets the call sit in the argument list of place: the words are filled before
  // place runs.
  return n;
}
} // namespace

Bool MeshRender::createRaw(const MeshBase& base, UInt flag, Bool optimize, Bool compress) {
  const Long tris = Long(base.tris()) + 2 * Long(base.quads());
  // The limit is 715827882 triangles, the most whose three indices each still count within an Int.
  if (tris > INT32_MAX / 3) {
    del();
    return false;
  }
  // Only components that are requested, present in base and known to the layout remain, so the
  // writers find their source arrays. A failed create has already deleted the render.
  if (!create(base.vtxs(), Int(tris), flag & base.flag() & VTX_FLAG_MASK, compress)) return false;
  if (vtxs()) {
    Byte* v = static_cast<Byte*>(vb.lock(LOCK_WRITE));
    if (!v) {
      del();
      return false;
    }
    WriteVertices(base, *this, v);
    vb.unlock();
  }
  if (tri_count) {
    Ptr ind = ib.lock(LOCK_WRITE);
    if (!ind) {
      del();
      return false;
    }
    if (ib.bit16()) WriteIndices(base, static_cast<UShort*>(ind));
    else WriteIndices(base, static_cast<UInt*>(ind));
    ib.unlock();
  }
  if (optimize) this->optimize();
  return true;
}

Bool MeshRender::create(const MeshBase& base, UInt flag, Bool optimize, Bool compress) {
  // Without VTX_MATRIX in flag the bone indices are not written, so nothing calls for a split.
  const VecB4* matrix = (flag & VTX_MATRIX) ? base.vtx.matrix() : null;
  Bool         split = false;
  if (matrix)
    for (Int i = base.vtxs(); --i >= 0;)
      if (matrix[i].x > MAX_UNSPLIT_BONE || matrix[i].y > MAX_UNSPLIT_BONE) {
        split = true;
        break;
      }
  if (!split) return createRaw(base, flag, optimize, compress);

  // Each face joins the first split its bones still fit in, else a new one.
  const Int       tris = base.tris(), quads = base.quads();
  Memc<SplitPart> parts;
  Mems<Int>       face_split;
  // Triangles and quads share one numbering, quads after triangles: with 10 triangles, quad 2 is
  // face 12.
  face_split.setNum(tris + quads);
  UInt words[4];
  auto place = [&](Int face, Int n) {
    for (Int s = 0; s < parts.elms(); s++)
      if (parts[s].addTemp(words, n)) {
        parts[s].add(words, n);
        face_split[face] = s;
        return;
      }
    // Read before New makes the list longer, so it is the index of the part about to be added.
    face_split[face] = parts.elms();
    // No fit test is needed here: a face names at most 8 bones, two for each of four corners.
    parts.New().add(words, n);
  };
  if (const VecI* t = base.tri.ind())
    for (Int i = 0; i < tris; i++) place(i, FaceBones(matrix, &t[i].x, 3, words));
  if (const VecI4* q = base.quad.ind())
    for (Int i = 0; i < quads; i++) place(tris + i, FaceBones(matrix, &q[i].x, 4, words));

  // Each split's faces with their vertices, as triangles, bone indices local.
  const Int        n = parts.elms();
  Mems<MeshBase>   meshes;
  Mems<BoneSplit>  new_splits;
  Mems<Bool>       tri_is, quad_is;
  meshes.setNum(n);
  new_splits.setNum(n);
  tri_is.setNum(tris);
  quad_is.setNum(quads);
  for (Int s = 0; s < n; s++) {
    for (Int i = 0; i < tris; i++) tri_is[i] = face_split[i] == s;
    for (Int i = 0; i < quads; i++) quad_is[i] = face_split[tris + i] == s;
    MeshBase& m = meshes[s];
    // A vertex used by faces of several splits is copied into each, because its bones may have
    // different local numbers there.
    base.copySelected(m, null, tri_is.data(), quad_is.data(), flag);
    // Done before the counting below, so b.tris covers the former quads as well.
    m.quadToTri(2);
    BoneSplit& b = new_splits[s];
    std::memset(&b, 0, sizeof(b));
    Byte local[256] = {};
    for (Int bone = 0; bone < 256; bone++)
      if (parts[s].used[bone]) {
        // Local numbers rise with the skeleton index: used bones 3, 17 and 70 become 0, 1 and 2,
        // so local[70] is 2 and bone[2] is 70.
        local[bone] = Byte(b.bones);
        b.bone[b.bones++] = Byte(bone);
      }
    // Drawing adds these counts up to find where the next split starts, so they must match the
    // order in which the meshes are joined.
    b.vtxs = m.vtxs();
    b.tris = m.tris();
    for (Int i = 0; i < m.vtxs(); i++) {
      VecB4& w = m.vtx.matrix(i);
      w.x = local[w.x];
      w.y = local[w.y];
    }
  }
  MeshBase joined;
  joined.create(meshes.data(), n, flag, false);
  // Optimising waits: the splits are not stored yet, and without them faces would be reordered
  // across split borders.
  if (!createRaw(joined, flag, false, compress)) return false;
  // Must precede optimize, which takes each face's split from here and writes the new counts back.
  splits = new_splits;
  if (optimize) this->optimize();
  return true;
}
} // namespace MV
