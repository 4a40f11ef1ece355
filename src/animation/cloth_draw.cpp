// Cloth drawing of the mesh's skinned part with an animated skeleton: queued
// by the renderer's type into the skinned lists, the shadow list, or drawn
// at once as an outline.
#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "animation/cskeleton.h"
#include "graphics/display_state.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"

namespace MV {
namespace {
DrawSkelKey ClothSkelKey(const CSkeleton& skel) { return DrawSkelKey{&skel, skel.drawIndex, &skel.matrix()}; }
} // namespace

Material& ClothMaterial(const ClothMesh& mesh) { return DrawMaterial(mesh.material()()); }

void Cloth::drawSkinned(CSkeleton& skel) const {
  if (!_mesh || !_mesh->render.is()) return;
  const ClothMesh& m = *_mesh;
  RendererClass&   r = Renderer;
  Material&        material = ClothMaterial(m);
  const DrawSkelKey key = ClothSkelKey(skel);
  switch (r.curType) {
    case RT_DEFERRED:
      if (ShaderTech* t = m.skinShader[r.solidMode()]) DrawAddSkel(SolidSkelList, key, key.slot[0], material, t, m.render);
      if (ShaderTech* t = m.skinShader[RM_AMBIENT]) DrawAddSkel(AmbientSkelList, key, key.slot[1], material, t, m.render);
      return;
    case RT_FORWARD:
      if (ForwardTechSet* t = m.skinShaderForward)
        if (!(r.lightGather && t->single)) DrawAddSkel(SolidSkelList, key, key.slot[0], material, t, m.render);
      return;
    case RT_SIMPLE:
      if (ShaderTech* t = m.skinShader[RM_SIMPLE]) DrawAddSkel(SolidSkelList, key, key.slot[0], material, t, m.render);
      return;
  }
}

void Cloth::drawSkinnedShadow(CSkeleton& skel) const {
  if (!_mesh || !_mesh->render.is()) return;
  ShaderTech* t = _mesh->skinShader[RM_SHADOW];
  if (!t) return;
  Material* material = &ClothMaterial(*_mesh);
  // The generic technique needs no material of its own: it groups by cull mode only.
  if (t == Renderer.techShadowAlpha) material = material->cull ? &MaterialDefault : &MaterialDefaultNoCull;
  DrawAddShadowSkel(ClothSkelKey(skel), *material, *t, _mesh->render);
}

void Cloth::drawSkinnedOutline(CSkeleton& skel, const Color& color) const {
  if (!_mesh || !_mesh->render.is()) return;
  ShaderTech* t = _mesh->skinShader[RM_OUTLINE];
  if (!t) return;
  const Material& m = ClothMaterial(*_mesh);
  skel.setMatrix();
  Renderer.beginOutline(color);
  DisplayState::depth(true);
  DisplayState::cull(m.cull);
  m.setOutline();
  t->begin();
  _mesh->render.set();
  _mesh->render.draw();
  ShaderSampler::restoreAll();
}
} // namespace MV
