// Cloth records: construction, deletion (the runtime cloth goes through the
// physics library's hook), and the vertex drawing the draw lists call.
#include "animation/cloth.h"

#include <cstring>

#include "animation/cloth_mesh.h"
#include "base/memory.h"
#include "graphics/display.h"
#include "mesh/draw_lists.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

void (*ClothRelease)(Cloth& cloth) = null;

Cloth::Cloth() {}

void ClothReleaseBuffers(Cloth& c) {
  if (c._mesh) {
    c._mesh->removeUser();
    ClothMeshes.decRef(c._mesh); // a cached mesh was held while the cloth used it
  }
  delete[] c._vtx;
  delete[] c._ind;
  delete[] c._parent;
  c._vtx = null;
  c._ind = c._parent = null;
  c._vb.del();
  c._ib.del();
  c._uploaded = false;
  c._vtxCount = 0;
  c._lastStep = 0;
  c._scale = 0;
  c._mesh = null;
  c._numVtx = c._numInd = c._numParent = 0;
}

Cloth& Cloth::del() {
  if (_cloth && ClothRelease) ClothRelease(*this);
  _cloth = null;
  ClothReleaseBuffers(*this);
  return *this;
}

Int Cloth::vtxs() const { return _mesh ? Int(_numVtx) : 0; }

// The vertices and indices go through the cloth's own buffers: the device
// has no drawing from memory.
void Cloth::drawUP() const {
  _drawUPCalls++;
  const Int v = vtxs(), tris = Int(_numInd / 3);
  if (!D3D || !_vtx || !_ind || v <= 0 || tris <= 0) return;
  Bool fresh = false;
  if (_vb.vtxs() < v) {
    if (!_vb.create(Int(sizeof(Vtx)), v, false)) return;
    fresh = true;
  }
  if (_ib.inds() < tris * 3) {
    if (!_ib.create(tris * 3, false, false)) return;
    fresh = true;
  }
  if (fresh || !_uploaded || _uploadStep != _lastStep) {
    Ptr pv = _vb.lock(LOCK_WRITE);
    if (!pv) return;
    std::memcpy(pv, _vtx, size_t(v) * sizeof(Vtx));
    _vb.unlock();
    Ptr pi = _ib.lock(LOCK_WRITE);
    if (!pi) return;
    std::memcpy(pi, _ind, size_t(tris) * 3 * sizeof(UInt));
    _ib.unlock();
    _uploaded = true;
    _uploadStep = _lastStep;
    _uploads++;
  }
  D3D->SetStreamSource(0, _vb.buffer(), 0, D9::UINT(sizeof(Vtx)));
  D3D->SetIndices(_ib.buffer());
  D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, D9::UINT(v), 0, D9::UINT(tris));
}

namespace {
[[maybe_unused]] const Bool ClothHookSet = (DrawHooks.clothDraw = [](const Cloth& c) { c.drawUP(); }, true);
} // namespace
} // namespace MV
