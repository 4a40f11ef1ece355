// Soft-body drawing as the draw lists call it.
#include "physics/soft_body.h"

#include "graphics/display.h"
#include "mesh/draw_lists.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

SoftBodyMesh::SoftBodyMesh() {}

void SoftBodyMesh::draw(const VtxBuf& instance) const {
  if (!D3D || tris <= 0) return;
  D3D->SetStreamSource(0, vb.buffer(), 0, D9::UINT(vb.vtxSize()));
  D3D->SetStreamSource(1, instance.buffer(), 0, D9::UINT(instance.vtxSize()));
  D3D->SetIndices(ib.buffer());
  D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, D9::UINT(vb.vtxs()), 0, D9::UINT(tris));
}

namespace {
[[maybe_unused]] const Bool SoftBodyHookSet =
    (DrawHooks.softBodyDraw = [](const SoftBodyMesh& m, const VtxBuf& i) { m.draw(i); }, true);
} // namespace
} // namespace MV
