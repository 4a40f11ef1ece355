// Skinned mesh drawing: the same decisions as static drawing, without early
// Z or velocities, queued under the skeleton, then the material, then the
// technique. The blended parts and fur of one skeleton share its single
// blend record.
#include "graphics/display.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
void SkelBlendFallback(const MeshPart& p, const DrawSkelKey& key, Material& material) {
  if (ShaderTech* t = p.shader[RM_BLEND]) DrawAddSkelBlend(key, DRAW_PART_BLEND, p, material, t);
  else if (p.shader_blend_light) DrawAddSkelBlend(key, DRAW_PART_BLEND_LIGHT, p, material, p.shader_blend_light);
}
} // namespace

void MeshPart::draw(const DrawSkelKey& key) const {
  if (flag & MSHP_HIDDEN) return;
  RendererClass& r = Renderer;
  Material&      material = DrawMaterial(*this);
  switch (r.curType) {
    case RT_DEFERRED:
      if (ShaderTech* t = shader[RM_AMBIENT]) DrawAddSkel(AmbientSkelList, key, key.slot[1], material, t, render);
      if (ShaderTech* t = shader[r.solidMode()]) DrawAddSkel(SolidSkelList, key, key.slot[0], material, t, render);
      else SkelBlendFallback(*this, key, material);
      if (ShaderTech* t = shader[RM_FUR]) DrawAddSkelBlend(key, DRAW_PART_FUR, *this, material, t);
      return;
    case RT_FORWARD:
      if (shader_forward) {
        if (!(r.lightGather && shader_forward->single))
          DrawAddSkel(SolidSkelList, key, key.slot[0], material, shader_forward, render);
      } else if (!r.lightGather) {
        SkelBlendFallback(*this, key, material);
      }
      return;
    case RT_SIMPLE:
      if (ShaderTech* t = shader[RM_SIMPLE]) DrawAddSkel(SolidSkelList, key, key.slot[0], material, t, render);
      else SkelBlendFallback(*this, key, material);
      return;
  }
}

void MeshPart::drawShadow(const DrawSkelKey& key) const {
  if (flag & MSHP_HIDDEN) return;
  ShaderTech* t = shader[RM_SHADOW];
  if (!t) return;
  Material* material = &DrawMaterial(*this);
  // The generic technique needs no material: such parts group by cull mode only.
  if (t == Renderer.techShadowAlpha) material = material->cull ? &MaterialDefault : &MaterialDefaultNoCull;
  DrawAddShadowSkel(key, *material, *t, render);
}

void MeshLod::draw(const DrawSkelKey& key) const {
  for (Int i = 0; i < parts.elms(); i++) parts[i].draw(key);
}

void MeshLod::drawShadow(const DrawSkelKey& key) const {
  for (Int i = 0; i < parts.elms(); i++) parts[i].drawShadow(key);
}
} // namespace MV
