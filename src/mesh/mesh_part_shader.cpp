// MeshPart: technique choice, material slots and tangent upkeep.
#include "graphics/display.h"
#include "mesh/default_shader.h"
#include "mesh/mesh.h"

namespace MV {
// Chooses the techniques a part is drawn with and keeps its material slots, blend weights and
// tangents consistent with that choice. The material setters fill the slots first, then refresh
// multi and then the techniques, as both are derived from the slots. setShader combines the slots
// with the render's vertex components, so it has to run again after either changes. Reordering
// slots also reorders the weights in both base and render.
MeshPart& MeshPart::setShader(Int lodIndex) {
  // While the display re-chooses for one material, only parts using it change.
  if (const Material* only = D.shaderResetMaterial()) {
    Bool uses = false;
    for (const MaterialPtr& m : _material) uses |= m() == only;
    if (!uses) return *this;
  }
  UInt flags = render.vtx_flag;
  if (tex_scale) flags |= VTX_TAN | VTX_TEX0;
  // The display's setting matters only to parts with a tex_scale; the others pass true.
  Bool tessellate = tex_scale ? D.tesselationHeightmap() : true;
  Material* mats[4] = {_material[0](), _material[1](), _material[2](), _material[3]()};
  for (Int mode = MESH_PART_SHADERS - 1; mode >= 0; mode--)
    shader[mode] = GetShader(RENDER_MODE(mode), mats, flags, lodIndex, tessellate);
  shader_forward = GetShaderForward(mats, flags, lodIndex, tessellate);
  shader_blend_light = GetShaderBlendLight(mats, flags, lodIndex, tessellate);
  return *this;
}

MeshPart& MeshPart::setMultiMaterial() {
  // Slot 1 alone decides: with it empty, multi is null even if slots 2 or 3 are filled.
  if (_material[1]) {
    Material* mats[4] = {_material[0](), _material[1](), _material[2](), _material[3]()};
    multi = GetMaterialMulti(mats);
  } else {
    multi = null;
  }
  return *this;
}

MeshPart& MeshPart::setMaterial(const MaterialPtr& material, Int lodIndex) {
  if (_material[0]() != material()) _material[0] = material;
  // Cleared after slot 0 is assigned, so material may refer to one of this part's own later slots.
  for (Int i = 1; i < 4; i++) _material[i].clear();
  setMultiMaterial();
  return setShader(lodIndex);
}

// Taken by value, so a caller can pass this part's own slots in another order without an early
// assignment changing a later argument.
MeshPart& MeshPart::setMaterial(MaterialPtr m0, MaterialPtr m1, MaterialPtr m2, MaterialPtr m3, Int lodIndex) {
  const MaterialPtr* src[4] = {&m0, &m1, &m2, &m3};
  for (Int i = 0; i < 4; i++)
    if (_material[i]() != (*src[i])()) _material[i] = *src[i];
  setMultiMaterial();
  return setShader(lodIndex);
}

// order[i] is the old slot that moves to slot i. With {1, 0, 2, 3}, weights of (200, 55, 0, 0)
// become (55, 200, 0, 0), so each vertex still blends the same materials.
MeshPart& MeshPart::remapMaterials(const Int order[4]) {
  if (order[0] == 0 && order[1] == 1 && order[2] == 2 && order[3] == 3) return *this;
  // Checked before anything is written, so a refused order leaves the part untouched. The unsigned
  // cast turns negative values into large ones and refuses them too.
  for (Int i = 0; i < 4; i++)
    if (UInt(order[i]) > 3) return *this; // a slot outside the four names nothing to take
  MaterialPtr old[4] = {_material[0], _material[1], _material[2], _material[3]};
  for (Int i = 0; i < 4; i++) _material[i] = old[order[i]];
  auto permute = [order](Byte* w) {
    Byte o[4] = {w[0], w[1], w[2], w[3]};
    for (Int i = 0; i < 4; i++) w[i] = o[order[i]];
  };
  if (VecB4* w = base.vtx.material())
    for (Int i = 0; i < base.vtxs(); i++) permute(&w[i].x);
  Int ofs = render.vtxOfs(VTX_MATERIAL);
  if (ofs >= 0 && render.vtxs()) {
    if (Byte* v = static_cast<Byte*>(render.vb.lock(LOCK_READ_WRITE))) {
      Int stride = render.vb.vtxSize();
      for (Int i = 0; i < render.vtxs(); i++) permute(v + i * stride + ofs);
      render.vb.unlock();
    }
  }
  return setMultiMaterial();
}

// Works on the base only; an existing render keeps its components until it is built again.
MeshPart& MeshPart::setAutoTanBin() {
  Bool want = false;
  if (const Material* m = _material[0]())
    want = (m->base_1 && (m->rough > 0.0002f || m->bump > 0.0002f)) || (m->detail_map && m->det_power > 0.0002f);
  if (!want) {
    base.exclude(VTX_TAN | VTX_BIN);
    return *this;
  }
  base.setTangents();
  if (!base.vtx.tan()) return *this;
  base.setBinormals();
  if (!base.vtx.bin()) return *this;
  // Binormals that cross(normal, tangent) gives back within 10 degrees are dropped.
  Bool keep = false;
  // One vertex over the limit is enough to keep them all. A mirrored binormal, opposite to the
  // cross product, is 180 degrees off and is kept; without normals there is nothing to compare, so
  // they stay.
  if (base.vtx.nrm())
    for (Int i = 0; i < base.vtxs() && !keep; i++)
      keep = AbsAngleBetween(Cross(base.vtx.nrm(i), base.vtx.tan(i)), base.vtx.bin(i)) > 0.1745329f;
  else
    keep = true;
  if (!keep) base.exclude(VTX_BIN);
  return *this;
}
} // namespace MV
