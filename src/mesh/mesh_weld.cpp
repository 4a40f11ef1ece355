// Welding: merging duplicate vertices (weldVtx) and equalising the values
// of coincident ones within a mesh and across the meshes of a level.
#include "mesh/mesh_weld.h"

#include <cstring>
#include <type_traits>

#include "base/index_group.h"
#include "base/mems.h"
#include "math/box.h"
#include "mesh/mesh_arrays.h"
#include "mesh/vtx_dup_pos.h"

namespace MV {
// --- weldVtx ----------------------------------------------------------------------------------

MeshBase& MeshBase::weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  if (!(pos_eps >= 0)) return *this;
  setVtxDup(flag, pos_eps);
  const Int  n = vtxs();
  const Int* dup = vtx.dup();
  Mems<Bool> survives;
  survives.setNum(n);
  for (Int i = 0; i < n; i++) survives[i] = dup[i] == i;
  const Int kept = CountIs(survives.data(), n);
  if (kept == n) return exclude(DUP_ADJ_ALL);

  Mems<Int> remap;
  remap.setNum(n);
  SetRemap(remap.data(), survives.data(), n);
  for (Int i = 0; i < n; i++) remap[i] = remap[dup[i]];
  exclude(DUP_ADJ_ALL);
  // Every index renumbered in place, once; an index outside the vertices
  // cannot be renumbered and becomes -1, which drops its element.
  for (Int gi = 1; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(*this, gi);
    if (Int* ind = static_cast<Int*>(g.array[0]))
      for (Int i = 0, c = *g.elms * (g.sizes[0] / 4); i < c; i++) ind[i] = UInt(ind[i]) < UInt(n) ? remap[ind[i]] : -1;
  }

  // Quads: kept, turned into their first triangle with three corners left, or dropped.
  Mems<Bool>  quad_keep;
  Memc<VecI>  made;
  Memc<Int>   made_from;
  quad_keep.setNum(quads());
  for (Int i = 0; i < quads(); i++) {
    const VecI4& r = quad.ind(i);
    quad_keep[i] = r.allDifferent() && r.min() >= 0;
    if (quad_keep[i] || r.min() < 0) continue;
    const VecI tries[4] = {VecI(r.x, r.y, r.w), VecI(r.x, r.y, r.z), VecI(r.y, r.z, r.w), VecI(r.z, r.w, r.x)};
    for (const VecI& t : tries)
      if (t.allDifferent()) {
        made.New() = t;
        made_from.New() = i;
        break;
      }
  }
  Mems<Bool> tri_keep, edge_keep;
  tri_keep.setNum(tris());
  for (Int i = 0; i < tris(); i++) {
    const VecI& r = tri.ind(i);
    tri_keep[i] = r.allDifferent() && r.min() >= 0;
  }
  edge_keep.setNum(edges());
  for (Int i = 0; i < edges(); i++) {
    const VecI2& r = edge.ind(i);
    edge_keep[i] = r.x != r.y && r.x >= 0 && r.y >= 0;
  }

  // Kept elements keep all their arrays.
  KeepGroupElms(MeshGroupOf(*this, 0), survives.data());
  KeepGroupElms(MeshGroupOf(*this, 1), edge_keep.data());
  if (!made.elms()) {
    KeepGroupElms(MeshGroupOf(*this, 2), tri_keep.data());
  } else {
    // Triangles made from quads take the quad's normal, flag and ids (zero,
    // 0 and (-1, -1) when the quads had none); kept triangles without those
    // arrays get zero, 0 and (0, 0).
    const UInt f = this->flag();
    UInt       tf = (f & TRI_ALL) | TRI_IND;
    if (f & QUAD_NRM) tf |= TRI_NRM;
    if (f & QUAD_FLAG) tf |= TRI_FLAG;
    if (f & QUAD_ID) tf |= TRI_ID;
    MeshBase  faces(0, 0, CountIs(tri_keep.data(), tris()) + made.elms(), 0, tf);
    MeshTris& t = faces.tri;
    Int       k = 0;
    for (Int i = 0; i < tris(); i++) {
      if (!tri_keep[i]) continue;
      t.ind(k) = tri.ind(i);
      if (t.nrm()) t.nrm(k) = (f & TRI_NRM) ? tri.nrm(i) : Vec(0, 0, 0);
      if (t.flag()) t.flag(k) = (f & TRI_FLAG) ? tri.flag(i) : 0;
      if (t.id()) t.id(k) = (f & TRI_ID) ? tri.id(i) : VecI2(0, 0);
      k++;
    }
    for (Int m = 0; m < made.elms(); m++, k++) {
      const Int q = made_from[m];
      t.ind(k) = made[m];
      if (t.nrm()) t.nrm(k) = (f & QUAD_NRM) ? quad.nrm(q) : Vec(0, 0, 0);
      if (t.flag()) t.flag(k) = (f & QUAD_FLAG) ? quad.flag(q) : 0;
      if (t.id()) t.id(k) = (f & QUAD_ID) ? quad.id(q) : VecI2(-1, -1);
    }
    std::swap(tri, t);
  }
  KeepGroupElms(MeshGroupOf(*this, 3), quad_keep.data());
  if (remove_degenerate_faces) removeDegenerateFaces();
  return *this;
}

// --- weldVtxValues ----------------------------------------------------------------------------

namespace {
// The smaller of the first two bone bytes, 255 (no bone) counting as -1:
// the vertex whose two bones are both real wins.
Int BoneRank(const VecB4& m) { return Min(m.x == 255 ? -1 : Int(m.x), m.y == 255 ? -1 : Int(m.y)); }

Vec  Finish(const Vec& sum, Int, Bool direction) { return direction ? !sum : sum; }
Vec2 Finish(const Vec2& sum, Int, Bool) { return sum; }
Flt  Finish(Flt sum, Int, Bool) { return sum; }
template <typename T> T Average(const T& sum, Int count, Bool direction) {
  return direction ? Finish(sum, count, true) : sum / Flt(count);
}

// One kind of vertex value: its flag bit, its array in a mesh, and whether
// it is a direction (normalised) or a value (averaged).
template <typename T> struct Kind {
  UInt bit;
  T* (*array)(const MeshVtxs& v);
  Bool direction;
};
template <typename F> void EachKind(F f) {
  f(Kind<Vec>{VTX_NRM, [](const MeshVtxs& v) { return v.nrm(); }, true});
  f(Kind<Vec>{VTX_TAN, [](const MeshVtxs& v) { return v.tan(); }, true});
  f(Kind<Vec>{VTX_BIN, [](const MeshVtxs& v) { return v.bin(); }, true});
  f(Kind<Vec>{VTX_HLP, [](const MeshVtxs& v) { return v.hlp(); }, false});
  f(Kind<Vec2>{VTX_TEX0, [](const MeshVtxs& v) { return v.tex0(); }, false});
  f(Kind<Vec2>{VTX_TEX1, [](const MeshVtxs& v) { return v.tex1(); }, false});
  f(Kind<Vec2>{VTX_TEX2, [](const MeshVtxs& v) { return v.tex2(); }, false});
  f(Kind<Flt>{VTX_SIZE, [](const MeshVtxs& v) { return v.size(); }, false});
}
} // namespace

MeshBase& MeshBase::weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  if (!(pos_eps >= 0)) return *this;
  flag &= this->flag();
  setVtxDup(0, pos_eps);
  const Int  n = vtxs();
  const Int* dup = vtx.dup();
  Mems<Int>  size;
  size.setNum(n);
  for (Int i = 0; i < n; i++) size[i] = 0;
  for (Int i = 0; i < n; i++) size[dup[i]]++;
  const Bool bones = (flag & VTX_MATRIX) && (flag & VTX_BLEND);

  for (Int v = n - 1; v >= 0; v--) {
    const Int r = dup[v];
    if (r == v) continue;
    if (flag & VTX_POS) vtx.pos(v) = vtx.pos(r);
    EachKind([&](auto kind) {
      if (flag & kind.bit) kind.array(vtx)[r] += kind.array(vtx)[v];
    });
    if (bones && BoneRank(vtx.matrix(v)) > BoneRank(vtx.matrix(r))) {
      vtx.matrix(r) = vtx.matrix(v);
      vtx.blend(r) = vtx.blend(v);
    }
  }
  EachKind([&](auto kind) {
    if (!(flag & kind.bit)) return;
    auto* a = kind.array(vtx);
    for (Int i = 0; i < n; i++)
      if (dup[i] == i) a[i] = Average(a[i], size[i], kind.direction);
    for (Int i = 0; i < n; i++) a[i] = a[dup[i]];
  });
  if (bones)
    for (Int i = 0; i < n; i++) {
      vtx.matrix(i) = vtx.matrix(dup[i]);
      vtx.blend(i) = vtx.blend(dup[i]);
    }
  if ((flag & VTX_POS) && remove_degenerate_faces) removeDegenerateFaces();
  return *this;
}

// --- across meshes ----------------------------------------------------------------------------

void WeldVtxValues(MeshBase* const* meshes, Int num, UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  if (!(pos_eps >= 0) || !meshes || num <= 0) return;
  Box  box;
  Bool have = false;
  UInt all = 0;
  I64  total = 0;
  for (Int p = 0; p < num; p++) {
    if (!meshes[p]) continue;
    Box b;
    all |= meshes[p]->flag();
    if (!meshes[p]->getBox(b)) continue;
    if (have) box.include(b);
    else box = b, have = true;
    total += meshes[p]->vtxs();
  }
  if (!have) return;
  flag &= all;

  // One record per vertex: the parts from the last to the first, each part's
  // vertices from the last to the first.
  Mems<VtxDupPos> rec;
  rec.setNum(_GrownCount(total, sizeof(VtxDupPos)));
  Int n = 0;
  for (Int p = num - 1; p >= 0; p--)
    if (const MeshBase* m = meshes[p]; m && m->vtx.pos())
      for (Int v = m->vtxs() - 1; v >= 0; v--) rec[n++] = {m->vtx.pos(v), v, p, 0, 0};
  SetVtxDupPos(rec.data(), n, box, pos_eps);
  auto vtx_of = [&](Int r) -> const MeshVtxs& { return meshes[rec[r].part]->vtx; };

  if (flag & VTX_POS)
    for (Int r = n - 1; r >= 0; r--)
      if (Int d = rec[r].dup; d != r) vtx_of(r).pos(rec[r].vtx) = rec[r].pos = rec[d].pos;

  // Each kind is welded among the records whose mesh has its array: sums and
  // counts are kept per representative, so a mesh without the array neither
  // gives nor takes.
  Mems<Int> count;
  count.setNum(n);
  EachKind([&](auto kind) {
    if (!(flag & kind.bit)) return;
    using T = std::remove_pointer_t<decltype(kind.array(vtx_of(0)))>;
    Mems<T> sum;
    sum.setNum(n);
    for (Int r = 0; r < n; r++) {
      count[r] = 0;
      std::memset(static_cast<void*>(&sum[r]), 0, sizeof(T));
    }
    for (Int r = 0; r < n; r++)
      if (Int d = rec[r].dup; d == r)
        if (const T* a = kind.array(vtx_of(r))) sum[r] = a[rec[r].vtx], count[r] = 1;
    for (Int r = n - 1; r >= 0; r--)
      if (Int d = rec[r].dup; d != r)
        if (const T* a = kind.array(vtx_of(r))) sum[d] += a[rec[r].vtx], count[d]++;
    for (Int r = 0; r < n; r++)
      if (rec[r].dup == r && count[r]) sum[r] = Average(sum[r], count[r], kind.direction);
    for (Int r = 0; r < n; r++)
      if (T* a = kind.array(vtx_of(r)); a && count[rec[r].dup]) a[rec[r].vtx] = sum[rec[r].dup];
  });

  if ((flag & VTX_POS) && remove_degenerate_faces)
    for (Int p = num - 1; p >= 0; p--)
      if (meshes[p]) meshes[p]->removeDegenerateFaces();
}
} // namespace MV
