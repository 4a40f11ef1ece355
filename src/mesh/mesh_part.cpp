// MeshPart: counts, boxes, copies and the operations that need editable data
// (a base rebuilt from the render for the time when the part has none).
#include <cstring>

#include "math/box.h"
#include "mesh/mesh.h"

namespace MV {
// Keeps the two forms of a part's geometry, the editable base and the drawable render, in step.
// Counts and boxes ask the base first and, where the render can answer, fall back to it; texture
// and position edits are applied to both. Edits to vertex components run on the base through
// WithBase, which then rebuilds an existing render. Techniques depend on the render's components,
// so setShader(0) follows rebuilds that may change them.
MeshPart::MeshPart() {
  std::memset(name, 0, sizeof(name));
  flag = 0;
  tex_scale = 0;
  for (ShaderTech*& s : shader) s = null;
  multi = null;
  shader_forward = null;
  shader_blend_light = null;
}

Int MeshPart::vtxs() const { return base.vtxs() ? base.vtxs() : render.vtxs(); }
// No fallback here or in quads(): a part with only a render reports 0 for both.
Int MeshPart::edges() const { return base.edges(); }
Int MeshPart::tris() const { return base.tris() ? base.tris() : render.tris(); }
Int MeshPart::quads() const { return base.quads(); }
// The render knows triangles only, so the answer may change for the same surface once the base is
// dropped.
Int MeshPart::faces() const { Int n = base.faces(); return n ? n : render.tris(); }
Int MeshPart::trisTotal() const { Int n = base.trisTotal(); return n ? n : render.tris(); }

Bool MeshPart::getBox(Box& box) const { return base.getBox(box) || render.getBox(box); }

MeshPart& MeshPart::del() {
  base.del();
  render.del();
  for (MaterialPtr& m : _material) m.clear();
  std::memset(name, 0, sizeof(name));
  flag = 0;
  tex_scale = 0;
  for (ShaderTech*& s : shader) s = null;
  multi = null;
  shader_forward = null;
  shader_blend_light = null;
  return *this;
}

// Copies settings, not geometry. Without copyShaders the per-mode techniques become null and need
// a setShader call before use; multi and the other two techniques are copied either way.
void MeshPart::copyParams(MeshPart& dest, Bool copyShaders) const {
  if (&dest == this) return;
  std::memcpy(dest.name, name, sizeof(name));
  dest.flag = flag;
  dest.tex_scale = tex_scale;
  dest.multi = multi;
  dest.shader_forward = shader_forward;
  dest.shader_blend_light = shader_blend_light;
  for (Int i = 0; i < 4; i++)
    if (dest._material[i]() != _material[i]()) dest._material[i] = _material[i];
  for (Int i = 0; i < MESH_PART_SHADERS; i++) dest.shader[i] = copyShaders ? shader[i] : null;
}

MeshPart& MeshPart::create(MeshPart& src, UInt flag) {
  // del() below would wipe the source if it were this same part.
  if (&src == this) {
    base.keepOnly(flag);
    return *this;
  }
  del();
  src.copyParams(*this, true);
  base.create(src.base, flag);
  // The render carries over only when none of its components was dropped.
  UInt components = (src.render.vtx_flag & MeshRender::VTX_FLAG_MASK) & ~UInt(VTX_POS);
  // If the source render has tangents and flag does not, the masked value is not zero and the
  // render is rebuilt from the base. The assignment is part of the test, so a copy that yields
  // false also falls through to the rebuild. After a good copy the techniques taken by copyParams
  // still fit.
  if ((components & ~flag) == 0 && (render = src.render)) return *this;
  render.create(base, ~0u, true, true);
  setShader(0);
  return *this;
}

namespace {
// Runs op on editable data, rebuilding a temporary base from the render when
// the part has none, then the render from the base.
template <typename Op> void WithBase(MeshPart& part, Op op, Bool optimize, Bool reshade) {
  Bool temp = false;
  if (!part.base.is() && part.render.is()) {
    part.base.create(part.render, ~0u);
    temp = true;
  }
  op(part.base);
  // Only an existing render is rebuilt; a part with just a base gets no render from an edit.
  if (part.render.is()) {
    part.render.create(part.base, ~0u, optimize, true);
    if (reshade) part.setShader(0);
  }
  // Must come after the render is rebuilt from this base. The part then holds the same forms of
  // data as before the call.
  if (temp) part.base.del();
}
} // namespace

MeshPart& MeshPart::exclude(UInt flag) {
  WithBase(*this, [flag](MeshBase& b) { b.exclude(flag); }, false, true);
  return *this;
}
MeshPart& MeshPart::keepOnly(UInt flag) {
  WithBase(*this, [flag](MeshBase& b) { b.keepOnly(flag); }, false, true);
  return *this;
}
MeshPart& MeshPart::boneRemap(const Memc<Byte>& remap) {
  // No new techniques are chosen: the remap changes bone numbers, not which components the
  // vertices have.
  WithBase(*this, [&remap](MeshBase& b) { b.boneRemap(remap); }, true, false);
  return *this;
}

MeshPart& MeshPart::setBase(Bool onlyIfEmpty) {
  if (onlyIfEmpty && base.is()) return *this;
  base.create(render, ~0u);
  return *this;
}
MeshPart& MeshPart::setRender(Bool optimize) { return setRender(optimize, true); }
MeshPart& MeshPart::setRender(Bool optimize, Bool compress) {
  render.create(base, ~0u, optimize, compress);
  return setShader(0);
}

MeshPart& MeshPart::divTexScale(Flt s) {
  // A zero scale is ignored, which avoids a division by zero.
  if (s) tex_scale /= s;
  return *this;
}

MeshPart& MeshPart::texMove(const Vec2& move, Byte set) {
  base.texMove(move, set);
  render.texMove(move, set);
  return *this;
}
MeshPart& MeshPart::texScale(const Vec2& scale, Byte set) {
  base.texScale(scale, set);
  render.texScale(scale, set);
  return *this;
}
MeshPart& MeshPart::texRotate(Flt angle, Byte set) {
  base.texRotate(angle, set);
  render.texRotate(angle, set);
  return *this;
}
MeshPart& MeshPart::move(const Vec& v) {
  base.move(v);
  render.scaleMove(Vec(1, 1, 1), v);
  return *this;
}
MeshPart& MeshPart::scale(const Vec& s) { return scaleMove(s, Vec(0, 0, 0)); }
MeshPart& MeshPart::scaleMove(const Vec& s, const Vec& m) {
  base.scaleMove(s, m);
  render.scaleMove(s, m);
  // The largest absolute axis counts: a scale of (2, -3, 1) gives 3, so a tex_scale of 6 becomes
  // 2.
  Flt largest = Max(Abs(s.x), Max(Abs(s.y), Abs(s.z)));
  divTexScale(largest);
  return *this;
}
} // namespace MV
