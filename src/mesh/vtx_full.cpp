#include "mesh/vtx_full.h"

#include "mesh/mesh_base.h"

namespace MV {
VtxFull& VtxFull::lerp(const VtxFull& a, const VtxFull& b, Flt s) {
  pos = Lerp(a.pos, b.pos, s);
  hlp = Lerp(a.hlp, b.hlp, s);
  nrm = !Lerp(a.nrm, b.nrm, s);
  tan = !Lerp(a.tan, b.tan, s);
  bin = !Lerp(a.bin, b.bin, s);
  tex0 = Lerp(a.tex0, b.tex0, s);
  tex1 = Lerp(a.tex1, b.tex1, s);
  tex2 = Lerp(a.tex2, b.tex2, s);
  color = Lerp(a.color, b.color, s);
  Color m = Lerp(Color(a.material.x, a.material.y, a.material.z, a.material.w),
                 Color(b.material.x, b.material.y, b.material.z, b.material.w), s);
  material.set(m.r, m.g, m.b, m.a);
  matrix = Max(a.matrix, b.matrix);
  blend = Lerp(a.blend, b.blend, s);
  size = Lerp(a.size, b.size, s);
  return *this;
}

void VtxFull::to(MeshBase& mesh, Int i) const {
  if (UInt(i) >= UInt(mesh.vtxs())) return;
  if (mesh.vtx.pos()) mesh.vtx.pos(i) = pos;
  if (mesh.vtx.matrix()) mesh.vtx.matrix(i) = matrix;
  if (mesh.vtx.blend()) mesh.vtx.blend(i) = blend;
}
} // namespace MV
