/*
 * Moves a vertex between a mesh's separate arrays and one struct, so that it can be blended or
 * transformed as a unit. Reading takes the arrays the mesh has and leaves the other fields zero.
 * Blending and transforming touch the struct alone, and writing fills only arrays the target mesh
 * already has, dropping the rest.
 */
#include "mesh/vtx_full.h"

#include <cstring>

#include "math/matrix.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
Color AsColor(const VecB4& v) { return Color(v.x, v.y, v.z, v.w); }
VecB4 AsBytes(const Color& c) { return VecB4(c.r, c.g, c.b, c.a); }
} // namespace

VtxFull& VtxFull::from(const MeshBase& mesh, Int i) {
  // Clearing comes before the index check, so a bad index yields an all-zero vertex instead of
  // stale values.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  // The unsigned cast lets one comparison reject negative indices too, since -1 becomes a huge
  // value.
  if (UInt(i) >= UInt(mesh.vtxs())) return *this;
  const MeshVtxs& v = mesh.vtx;
  if (v.pos()) pos = v.pos(i);
  if (v.nrm()) nrm = v.nrm(i);
  if (v.tan()) tan = v.tan(i);
  if (v.bin()) bin = v.bin(i);
  if (v.hlp()) hlp = v.hlp(i);
  if (v.tex0()) tex0 = v.tex0(i);
  if (v.tex1()) tex1 = v.tex1(i);
  if (v.tex2()) tex2 = v.tex2(i);
  if (v.color()) color = v.color(i);
  if (v.material()) material = v.material(i);
  if (v.matrix()) matrix = v.matrix(i);
  if (v.blend()) blend = v.blend(i);
  if (v.size()) size = v.size(i);
  return *this;
}

void VtxFull::to(MeshBase& mesh, Int i) const {
  if (UInt(i) >= UInt(mesh.vtxs())) return;
  const MeshVtxs& v = mesh.vtx;
  if (v.pos()) v.pos(i) = pos;
  if (v.nrm()) v.nrm(i) = nrm;
  if (v.tan()) v.tan(i) = tan;
  if (v.bin()) v.bin(i) = bin;
  if (v.hlp()) v.hlp(i) = hlp;
  if (v.tex0()) v.tex0(i) = tex0;
  if (v.tex1()) v.tex1(i) = tex1;
  if (v.tex2()) v.tex2(i) = tex2;
  if (v.color()) v.color(i) = color;
  if (v.material()) v.material(i) = material;
  if (v.matrix()) v.matrix(i) = matrix;
  if (v.blend()) v.blend(i) = blend;
  if (v.size()) v.size(i) = size;
  if (v.dup()) v.dup(i) = i;
}

// Each source field is read only by its own assignment, so the result may overwrite a or b.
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
  material = AsBytes(Lerp(AsColor(a.material), AsColor(b.material), s));
  // An averaged index would name an unrelated bone: 3 and 7 would give 5, while the larger gives
  // 7.
  matrix = Max(a.matrix, b.matrix);
  blend = a.blend + (b.blend - a.blend) * s;
  size = a.size + (b.size - a.size) * s;
  return *this;
}

// The weights are used as given and need to sum to 1: (0.5, 0.25, 0.25) over sizes 4, 8 and 0
// gives 2 + 2 + 0 = 4.
VtxFull& VtxFull::lerp(const VtxFull& a, const VtxFull& b, const VtxFull& c, const Vec& w) {
  pos = a.pos * w.x + b.pos * w.y + c.pos * w.z;
  hlp = a.hlp * w.x + b.hlp * w.y + c.hlp * w.z;
  nrm = !(a.nrm * w.x + b.nrm * w.y + c.nrm * w.z);
  tan = !(a.tan * w.x + b.tan * w.y + c.tan * w.z);
  bin = !(a.bin * w.x + b.bin * w.y + c.bin * w.z);
  tex0 = a.tex0 * w.x + b.tex0 * w.y + c.tex0 * w.z;
  tex1 = a.tex1 * w.x + b.tex1 * w.y + c.tex1 * w.z;
  tex2 = a.tex2 * w.x + b.tex2 * w.y + c.tex2 * w.z;
  color = Lerp(a.color, b.color, c.color, w);
  material = AsBytes(Lerp(AsColor(a.material), AsColor(b.material), AsColor(c.material), w));
  matrix = Max(a.matrix, b.matrix, c.matrix);
  blend = a.blend * w.x + b.blend * w.y + c.blend * w.z;
  size = a.size * w.x + b.size * w.y + c.size * w.z;
  return *this;
}

// Directions take o, so a translation in m does not reach them.
VtxFull& VtxFull::mul(const Matrix& m, const Matrix3& o) {
  pos *= m;
  hlp *= m;
  nrm *= o;
  tan *= o;
  bin *= o;
  return *this;
}
} // namespace MV
