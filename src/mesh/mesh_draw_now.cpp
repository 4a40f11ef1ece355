// Mesh parts drawn at once inside a pass instead of through the draw lists:
// blended meshes in the order the scene sorts them, mesh overlay textures,
// outlines and meshes seen behind other geometry. Each binds the part's
// material for the pass, begins the part's technique of that pass and draws
// the render.
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"

namespace MV {
namespace {

void DrawRender(const MeshPart& p, ShaderTech& t) {
  t.begin();
  p.render.set();
  p.render.draw();
  ShaderSampler::restoreAll();
}
} // namespace

// --- parts ----------------------------------------------------------------------------------------------------------
void MeshPart::drawBlend(const Vec4* color) const {
  if (flag & MSHP_HIDDEN) return;
  ShaderTech* t = shader[RM_BLEND];
  if (!t && shader_blend_light) t = BlendLightTech(*shader_blend_light);
  if (!t) return;
  const Material& m = DrawMaterial(*this);
  DisplayState::cull(m.cull);
  DisplayState::depth(true);
  DisplayState::depthWrite(m.depth_write);
  DisplayState::alpha(ALPHA_BLEND_FACTOR); // as the blend list draws
  m.setBlend();
  if (color || !m.hasBlend()) {
    Vec4 c = m.color;
    if (!m.hasBlend()) c.w = 1;
    if (color) c *= *color;
    if (MainShader.Material) MainShader.Material->set(c);
    MaterialClear(); // "Material" no longer holds m's block
  }
  DrawRender(*this, *t);
}

void MeshPart::drawOverlay(const Image& image, const Color& color) const {
  if ((flag & MSHP_HIDDEN) || render.tris() <= 0 || Renderer() != RM_OVERLAY) return;
  ShaderTech* t = shader[RM_OVERLAY];
  if (!t) return;
  DisplayState::blendFactor(Color(0, 0, 0, 0));
  DisplayState::depth(true);
  DisplayState::cull(true);
  if (MainShader.Color0) MainShader.Color0->set(color);
  if (MainShader.Col) MainShader.Col->set(&image);
  DrawRender(*this, *t);
  MaterialClear();
}

void MeshPart::drawOutline(const Color& color) const {
  if (flag & MSHP_HIDDEN) return;
  ShaderTech* t = shader[RM_OUTLINE];
  if (!t) return;
  const Material& m = DrawMaterial(*this);
  Renderer.beginOutline(color);
  DisplayState::depth(true);
  DisplayState::cull(m.cull);
  m.setOutline();
  DrawRender(*this, *t);
}

void MeshPart::drawBehind(const Color& c0, const Color& c1) const {
  if (flag & MSHP_HIDDEN) return;
  ShaderTech* t = shader[RM_BEHIND];
  if (!t) return;
  const Material& m = DrawMaterial(*this);
  DisplayState::cull(m.cull);
  m.setBehind();
  if (MainShader.Color0) MainShader.Color0->set(c0);
  if (MainShader.Color1) MainShader.Color1->set(c1);
  DrawRender(*this, *t);
}

// --- levels: blend and behind first to last, outlines last to first ------------------------------------------------
void MeshLod::drawBlend(const Vec4* color) const {
  for (Int i = 0; i < parts.elms(); i++) parts[i].drawBlend(color);
}
void MeshLod::drawOutline(const Color& color) const {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].drawOutline(color);
}
void MeshLod::drawBehind(const Color& c0, const Color& c1) const {
  for (Int i = 0; i < parts.elms(); i++) parts[i].drawBehind(c0, c1);
}

// --- meshes: the level for the current object matrix, or the matrix given (set first) ------------------------------
void Mesh::drawBlend(const Vec4* color) { getDrawLod(ObjMatrix).drawBlend(color); }
void Mesh::drawBlend(const Matrix& m, const Vec4* color) {
  SetMatrix(m);
  getDrawLod(m).drawBlend(color);
}
void Mesh::drawOutline(const Color& color) { getDrawLod(ObjMatrix).drawOutline(color); }
void Mesh::drawOutline(const Color& color, const Matrix& m) {
  SetMatrix(m);
  getDrawLod(m).drawOutline(color);
}
void Mesh::drawBehind(const Color& c0, const Color& c1) { getDrawLod(ObjMatrix).drawBehind(c0, c1); }
void Mesh::drawBehind(const Color& c0, const Color& c1, const Matrix& m) {
  SetMatrix(m);
  getDrawLod(m).drawBehind(c0, c1);
}
} // namespace MV
