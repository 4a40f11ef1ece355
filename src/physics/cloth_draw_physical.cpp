// Drawing the simulated part of a cloth: queued into the renderer's cloth
// lists (which draw it with Cloth::drawUP), or its outline at once. Nothing
// is drawn without vertices and triangles, or out of view.
#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/world_hooks.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "physics/physics_world.h"

namespace MV {
Bool Cloth::drawable() const { return _mesh && vtxs() > 0 && _numInd >= 3 && Frustum(box()); }

void Cloth::drawPhysical(const Vec& vel) {
  if (!drawable()) return;
  _lastStep = Physics.stepCount;
  RendererClass& r = Renderer;
  Material&      material = ClothMaterial(*_mesh);
  switch (r.curType) {
    case RT_DEFERRED:
    case RT_SIMPLE:
      if (ShaderTech* t = _mesh->clothShader[r.solidMode()]) DrawAddCloth(ClothSolidList, *this, material, *t, vel);
      return;
    case RT_FORWARD:
      if (ForwardTechSet* s = _mesh->clothShaderForward)
        if (!(r.lightGather && s->single))
          if (ShaderTech* t = ForwardTech(*s)) DrawAddCloth(ClothSolidList, *this, material, *t, vel);
      return;
  }
}

void Cloth::drawPhysicalShadow() {
  if (!drawable()) return;
  _lastStep = Physics.stepCount;
  if (ShaderTech* t = _mesh->clothShader[RM_SHADOW])
    DrawAddCloth(ClothShadowList, *this, ClothMaterial(*_mesh), *t, Vec(0, 0, 0));
}

void Cloth::drawPhysicalOutline(const Color& color) {
  if (!drawable()) return;
  ShaderTech* t = _mesh->clothShader[RM_OUTLINE];
  if (!t) return;
  _lastStep = Physics.stepCount;
  const Material& m = ClothMaterial(*_mesh);
  Renderer.beginOutline(color);
  SetObjMatrixOnly(Matrix(1.0f)); // the vertices are in the world
  SetMatrixCount(1);
  DisplayState::depth(true);
  DisplayState::vtxDecl(DrawHooks.clothDecl);
  DisplayState::cull(m.cull);
  m.setOutline();
  SetVtxNrmMulAdd(false);
  t->begin();
  t->commit();
  drawUP();
  SetVtxNrmMulAdd(true);
  ShaderSampler::restoreAll();
}
} // namespace MV
