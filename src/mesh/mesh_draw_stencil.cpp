// Stencil shadow volumes drawn at once from stencil-shadow meshes: the face
// triangles (the caps) come first in the index buffer, one vertex triple
// each, then the side walls. When the light cannot be inside a volume its
// caps are left out and only the walls are drawn.
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "math/ball.h"
#include "math/obox.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
ShaderTech* StencilTech(Bool skinned) {
  MainShaderClass& s = MainShader;
  if (CurrentLight.kind == LIGHT_DIR) return skinned ? s.ShdStencilDirS : s.ShdStencilDir;
  return skinned ? s.ShdStencilPntS : s.ShdStencilPnt;
}

// The walls: every triangle after the first v/3 (v = the vertex count). Only
// a render laid out as a stencil-shadow mesh has that many caps; for any
// other the range may be empty or run past the indices, and nothing is drawn.
void DrawWalls(const MeshRender& r) {
  const Int v = r.vtxs(), t = r.tris();
  const Int walls = t - v / 3;
  if (!D3D || v % 3 || walls <= 0 || 3 * t > r.ib.inds()) return;
  D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, D9::UINT(v), D9::UINT(v), D9::UINT(walls));
}

// The volume of a box under m: its frustum test, then the matrix, then the
// level for that matrix with its caps only when the light may be inside.
void DrawBoxVolume(Mesh& mesh, const Matrix& m, Bool set_matrix) {
  const OBox obox(mesh.box, m);
  if (!Frustum.stencilShadow(obox)) return;
  if (set_matrix) SetMatrix(m);
  const Bool walls_only = StencilShadowTest(Ball(obox));
  mesh.getDrawLod(m).drawStencilShadow(walls_only);
}
} // namespace

void MeshPart::drawStencilShadow(Bool walls_only) const {
  if ((flag & MSHP_HIDDEN) || render.tris() <= 0) return;
  // Skinned volumes always get their caps: posed vertices may put the light inside.
  const Bool skinned = render.vtx_flag & (VTX_MATRIX | VTX_BLEND);
  const Bool whole = skinned || !walls_only;
  DisplayState::stencil(whole ? STENCIL_SHADOW_ZFAIL : STENCIL_SHADOW_ZPASS);
  ShaderTech* t = StencilTech(skinned);
  if (!t) return;
  t->begin();
  render.set();
  if (whole) render.draw();
  else DrawWalls(render);
  ShaderSampler::restoreAll();
}

void MeshLod::drawStencilShadow(Bool walls_only) const {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].drawStencilShadow(walls_only);
}

void Mesh::drawStencilShadow(const Matrix& m) { DrawBoxVolume(*this, m, true); }

void Mesh::drawStencilShadow() {
  if (MatrixCount > 1) { // a skeleton's matrices are set: whole volumes
    Ball ball;
    ball.set(box, ObjMatrix);
    if (!Frustum.stencilShadow(ball)) return;
    getDrawLod(ObjMatrix).drawStencilShadow(false);
    return;
  }
  DrawBoxVolume(*this, ObjMatrix, false);
}

void MeshGroup::drawStencilShadow() {
  if (!Frustum.stencilShadow(OBox(box, ObjMatrix))) return;
  for (Int i = meshes.elms() - 1; i >= 0; i--) meshes[i].drawStencilShadow();
}

void MeshGroup::drawStencilShadow(const Matrix& m) {
  if (!Frustum.stencilShadow(OBox(box, m))) return;
  SetMatrix(m);
  for (Int i = meshes.elms() - 1; i >= 0; i--) meshes[i].drawStencilShadow();
}
} // namespace MV
