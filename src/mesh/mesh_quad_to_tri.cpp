// quadToTri: quads split along their b-d diagonal into (a, b, d) and (d, b, c).
#include "base/mems.h"
#include "math/tri.h"
#include "mesh/mesh_arrays.h"

namespace MV {
MeshBase& MeshBase::quadToTri(Flt cos) {
  if (!quads()) return *this;
  UInt f = flag();
  // Triangles and quads that disagree on indices or normals cannot share one group.
  if (tris() && (!(f & TRI_IND) != !(f & QUAD_IND) || !(f & TRI_NRM) != !(f & QUAD_NRM))) return *this;
  exclude(ADJ_ALL);
  if (!(f & QUAD_IND)) return *this; // no corners to split by
  f = flag();

  const Vec* pos = vtx.pos();
  Mems<Bool> split;
  split.setNum(quads());
  Int splits = 0;
  for (Int i = 0; i < quads(); i++) {
    Bool s = cos > 1;
    if (!s && pos) {
      const VecI4& q = quad.ind(i);
      s = Dot(GetNormal(pos[q.y], pos[q.z], pos[q.w]), GetNormal(pos[q.x], pos[q.y], pos[q.w])) < cos;
    }
    splits += (split[i] = s);
  }
  if (!splits) return *this;

  UInt tri_flag = (f & TRI_ALL) | TRI_IND;
  if (f & QUAD_NRM) tri_flag |= TRI_NRM;
  if (f & QUAD_FLAG) tri_flag |= TRI_FLAG;
  if (f & QUAD_ID) tri_flag |= TRI_ID;
  const Int old = tris();
  MeshBase  faces(0, 0, old + 2 * splits, 0, tri_flag);
  MeshTris& t = faces.tri;
  for (Int i = 0; i < old; i++) {
    t.ind(i) = tri.ind(i);
    if (t.nrm()) t.nrm(i) = tri.nrm(i); // both kinds have normals or the triangles are made here alone
    if (t.flag()) t.flag(i) = (f & TRI_FLAG) ? tri.flag(i) : 0;
    if (t.id()) t.id(i) = (f & TRI_ID) ? tri.id(i) : VecI2(0, 0);
  }
  for (Int i = 0, k = old; i < quads(); i++) {
    if (!split[i]) continue;
    const VecI4& q = quad.ind(i);
    t.ind(k).set(q.x, q.y, q.w);
    t.ind(k + 1).set(q.w, q.y, q.z);
    for (Int h = k; h < k + 2; h++) {
      if (t.nrm()) t.nrm(h) = quad.nrm(i);
      if (t.flag()) t.flag(h) = (f & QUAD_FLAG) ? quad.flag(i) : 0;
      if (t.id()) t.id(h) = (f & QUAD_ID) ? quad.id(i) : VecI2(-1, -1);
    }
    k += 2;
  }
  std::swap(tri, t);
  for (Int i = 0; i < quads(); i++) split[i] = !split[i];
  KeepGroupElms(MeshGroupOf(*this, 3), split.data());
  return *this;
}
} // namespace MV
