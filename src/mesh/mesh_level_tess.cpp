// MeshLod: marking creases and seams for heightmap tessellation. A vertex
// whose position another vertex shares with a different normal gets alpha 0
// in its colour, so the tessellator does not pull the two apart.
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/vtx_dup_pos.h"

namespace MV {
MeshLod& MeshLod::setVtxColorAlphaAsTesselationIntensity(Bool) {
  Box box;
  if (!getBox(box)) return *this;
  Int total = 0;
  for (Int p = 0; p < parts.elms(); p++) total += parts[p].base.vtx.pos() ? parts[p].base.vtxs() : 0;
  if (!total) return *this;
  Mems<VtxDupPos> rec;
  rec.setNum(total);
  Int n = 0;
  for (Int p = parts.elms() - 1; p >= 0; p--) {
    const MeshBase& b = parts[p].base;
    if (!b.vtx.pos()) continue;
    for (Int v = b.vtxs() - 1; v >= 0; v--) rec[n++] = VtxDupPos{b.vtx.pos(v), v, p, 0, 0};
  }
  SetVtxDupPos(rec.data(), n, box, 0.001f);

  Mems<Bool> marked;
  marked.setNumZero(n);
  for (Int i = 0; i < n; i++) {
    const VtxDupPos &r = rec[i], &d = rec[r.dup];
    if (r.dup == i) continue;
    const Vec *rn = parts[r.part].base.vtx.nrm(), *dn = parts[d.part].base.vtx.nrm();
    if (!rn || !dn || Dot(rn[r.vtx], dn[d.vtx]) < 0.995f) marked[r.dup] = true;
  }
  for (Int i = 0; i < n; i++) {
    if (!marked[rec[i].dup]) continue;
    MeshBase& b = parts[rec[i].part].base;
    if (!b.vtx.nrm()) continue;
    if (!b.vtx.color()) {
      b.include(VTX_COLOR);
      for (Int v = 0; v < b.vtxs(); v++) b.vtx.color(v) = Color(255, 255, 255, 255);
    }
    b.vtx.color(rec[i].vtx).a = 0;
  }
  return *this;
}
} // namespace MV
