// MeshRender drawing: binding the buffers and drawing them as indexed
// triangle lists, a split render one split at a time with its own bones.
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_format.h"
#include "mesh/mesh_render.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

const MeshRender& MeshRender::set() const {
  if (D3D) {
    D3D->SetStreamSource(0, vb.buffer(), 0, D9::UINT(vb.vtxSize()));
    D3D->SetIndices(ib.buffer());
  }
  DisplayState::vtxDecl(vtx_decl ? vtx_decl->decl() : null);
  return *this;
}

void MeshRender::drawRaw() const {
  if (D3D && tri_count > 0) D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, D9::UINT(vtxs()), 0, D9::UINT(tri_count));
}

namespace {
// Each split with its own bones (`highlight`, when there is one, set to the
// split's value for `bone` first), then the skeleton's own bone order again
// for whatever draws next.
void DrawSplits(const MeshRender& r, ShaderParam* highlight, Int bone) {
  Int vtx = 0, tri = 0;
  for (Int i = 0; i < r.splits.elms(); i++) {
    const BoneSplit& s = r.splits[i];
    if (highlight) highlight->set(Flt(r.boneHighlight(i, bone)));
    SetBoneMatrices(s.bone, s.bones);
    if (ActiveTech) ActiveTech->commit();
    if (s.tris > 0)
      D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, D9::UINT(vtx), D9::UINT(s.vtxs), D9::UINT(3 * tri),
                                D9::UINT(s.tris));
    vtx += s.vtxs;
    tri += s.tris;
  }
  SetBoneMatrices();
  if (ActiveTech) ActiveTech->commit();
}
} // namespace

void MeshRender::draw() const {
  if (!splits.elms()) return drawRaw();
  if (D3D) DrawSplits(*this, null, 0);
}

Int MeshRender::boneHighlight(Int split, Int bone) const {
  if (UInt(split) >= UInt(splits.elms())) return bone + 1;
  const BoneSplit& s = splits[split];
  for (Int b = 0; b < s.bones && b < Int(sizeof(s.bone)); b++)
    if (s.bone[b] == bone) return b + 1;
  return 0; // the split does not use the bone
}

void MeshRender::drawBoneHighlight(Int bone) const {
  ShaderParam* highlight = FindShaderParam("BoneHighlight");
  if (!splits.elms()) {
    if (highlight) highlight->set(Flt(bone + 1));
    if (ActiveTech) ActiveTech->commit();
    return drawRaw();
  }
  if (D3D) DrawSplits(*this, highlight, bone);
}
} // namespace MV
