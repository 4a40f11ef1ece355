// Mesh drawing during the gathering passes: for every visible part, the
// technique it chose for the pass decides which draw list gets a record,
// per renderer type. Parts whose technique is the one the early-Z or shadow
// pass has begun need no material and are drawn at once.
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
const Vec ZERO(0, 0, 0);

Bool Hidden(const MeshPart& p) { return p.flag & MSHP_HIDDEN; }

// Drawn at once with the begun technique; the matrix is set and committed
// once (`matrix_set` shared by the parts of one level).
void DrawNow(const MeshPart& p, ShaderTech& t, const Matrix& m, Bool& matrix_set, const Material& material) {
  if (!matrix_set) {
    SetObjMatrixOnly(m);
    t.commit();
    matrix_set = true;
  }
  DisplayState::cull(material.cull);
  p.render.set();
  p.render.drawRaw();
}

// A solid instance under the part's multi-material record, else its material.
void SolidInstance(const MeshPart& p, Material& material, Ptr tech, const Matrix& m, const Vec& vel,
                   const Vec& ang_vel) {
  if (p.multi) DrawAddInstance(SolidMultiList, p.multi->draw_multi, p.multi, tech, p, m, vel, ang_vel);
  else DrawAddInstance(SolidList, material.draw_solid, &material, tech, p, m, vel, ang_vel);
}

// Kind 0 with a blend technique, else kind 1 with a blend-light record, else nothing.
void BlendFallback(const MeshPart& p, Material& material, const Matrix& m) {
  if (ShaderTech* t = p.shader[RM_BLEND]) DrawAddBlend(DRAW_BLEND_PART, p, material, t, m, ZERO);
  else if (p.shader_blend_light) DrawAddBlend(DRAW_BLEND_LIGHT, p, material, p.shader_blend_light, m, ZERO);
}

// One part; w is the angular velocity already in the matrix's space.
void Submit(const MeshPart& p, const Matrix& m, const Vec& vel, const Vec& w, Bool early_z, Bool& matrix_set) {
  if (Hidden(p)) return;
  RendererClass& r = Renderer;
  Material&      material = DrawMaterial(p);
  switch (r.curType) {
    case RT_DEFERRED:
    case RT_FORWARD: {
      const Bool gather = r.curType == RT_FORWARD && r.lightGather;
      if (early_z && !r.mirror() && !gather && p.shader[RM_EARLY_Z] && p.shader[RM_EARLY_Z] == r.techEarlyZ)
        DrawNow(p, *r.techEarlyZ, m, matrix_set, material);
      if (r.curType == RT_FORWARD) {
        if (p.shader_forward) {
          if (!(gather && p.shader_forward->single)) SolidInstance(p, material, p.shader_forward, m, ZERO, ZERO);
        } else if (!gather) {
          BlendFallback(p, material, m);
        }
        return;
      }
      if (ShaderTech* t = p.shader[RM_AMBIENT])
        DrawAddInstance(AmbientList, material.draw_ambient, &material, t, p, m, ZERO, ZERO);
      if (ShaderTech* t = p.shader[r.solidMode()]) SolidInstance(p, material, t, m, vel, w);
      else BlendFallback(p, material, m);
      if (ShaderTech* t = p.shader[RM_FUR]) DrawAddBlend(DRAW_BLEND_FUR, p, material, t, m, vel);
      return;
    }
    case RT_SIMPLE:
      if (ShaderTech* t = p.shader[RM_SIMPLE]) SolidInstance(p, material, t, m, ZERO, ZERO);
      else BlendFallback(p, material, m);
      return;
  }
}

// The angular velocity in the matrix's own axes, its scale taken out.
Vec ObjectAngVel(const Matrix& m, const Vec& ang_vel) {
  Vec w = ang_vel;
  w.div(static_cast<const Matrix3&>(m), true);
  const Flt scale = m.x.length();
  if (scale) w /= scale;
  return w;
}

void SubmitShadow(const MeshPart& p, const Matrix& m, Bool& matrix_set) {
  if (Hidden(p)) return;
  ShaderTech* t = p.shader[RM_SHADOW];
  if (!t) return;
  Material& material = DrawMaterial(p);
  if (t == Renderer.techShadow) DrawNow(p, *t, m, matrix_set, material);
  else DrawAddShadow(material, *t, p, m);
}

void SubmitInstanced(const MeshPart& p, const Matrix& m) {
  if (Hidden(p)) return;
  RendererClass& r = Renderer;
  Material&      material = DrawMaterial(p);
  if (r.curType == RT_FORWARD) {
    if (p.shader_forward) {
      if (!(r.lightGather && p.shader_forward->single)) DrawAddInstanced(material, p.shader_forward, p, m);
    } else if (!r.lightGather) {
      BlendFallback(p, material, m);
    }
    return;
  }
  if (ShaderTech* t = p.shader[r.solidMode()]) DrawAddInstanced(material, t, p, m);
  else BlendFallback(p, material, m);
}
} // namespace

// --- parts ----------------------------------------------------------------------------------------------------------
void MeshPart::draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z) const {
  Bool matrix_set = false;
  Submit(*this, m, vel, ObjectAngVel(m, ang_vel), early_z, matrix_set);
}

void MeshPart::drawShadow(const Matrix& m) const {
  Bool matrix_set = false;
  SubmitShadow(*this, m, matrix_set);
}

// --- levels ---------------------------------------------------------------------------------------------------------
void MeshLod::draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z) const {
  const Vec w = ObjectAngVel(m, ang_vel);
  Bool      matrix_set = false;
  for (Int i = 0; i < parts.elms(); i++) Submit(parts[i], m, vel, w, early_z, matrix_set);
}

void MeshLod::drawShadow(const Matrix& m) const {
  Bool matrix_set = false;
  for (Int i = parts.elms() - 1; i >= 0; i--) SubmitShadow(parts[i], m, matrix_set);
}

void MeshLod::drawInstanced(const Matrix& m) const {
  for (Int i = 0; i < parts.elms(); i++) SubmitInstanced(parts[i], m);
}

// --- meshes ---------------------------------------------------------------------------------------------------------
void Mesh::draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z) {
  getDrawLod(m).draw(m, vel, ang_vel, early_z);
}
void Mesh::drawShadow(const Matrix& m) { getDrawLod(m).drawShadow(m); }
void Mesh::drawInstanced(const Matrix& m) { getDrawLod(m).drawInstanced(m); }
} // namespace MV
