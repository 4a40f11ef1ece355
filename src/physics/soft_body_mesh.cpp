// Soft-body meshes: the volume from the tetrahedra interface, the skins
// bound to it, technique choice, the cache and the renderer's hooks.
#include <cassert>
#include <cstring>

#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "math/scalar.h"
#include "math/tri.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"
#include "physics/cooked_at_scale.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/soft_body.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace NX = Platform::PhysX;
namespace D9 = Platform::D3D9;

// --- parts -----------------------------------------------------------------------------------------
void SoftBodyPart::draw(const VtxBuf& instance) const {
  if (!D3D || tris <= 0) return;
  D3D->SetStreamSource(0, vb.buffer(), 0, D9::UINT(vb.vtxSize()));
  D3D->SetStreamSource(1, instance.buffer(), 0, D9::UINT(instance.vtxSize()));
  D3D->SetIndices(ib.buffer());
  D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, D9::UINT(vb.vtxs()), 0, D9::UINT(tris));
}

void SoftBodyPart::del() {
  vtxs.del();
  tris = 0;
  vb.del();
  ib.del();
  material.clear();
  for (Int i = 0; i < SOFT_BODY_SHADERS; i++) shader[i] = null;
  shaderForward = null;
}

// --- the volume ------------------------------------------------------------------------------------
Int FindTetra(const SoftBodyMesh& m, const Vec& p, Vec4& weights) {
  Int  best = -1;
  Flt  bestOut = 0;
  Vec4 bestWeights(0, 0, 0, 0);
  for (Int t = m.tetraNum; t-- > 0;) {
    const VecI4& ind = m.tetra[t];
    const Vec4   w = TetraBlend(p, m.vtx[ind.x], m.vtx[ind.y], m.vtx[ind.z], m.vtx[ind.w]);
    if (w.x >= 0 && w.y >= 0 && w.z >= 0 && w.w >= 0) {
      weights = w;
      return t;
    }
    // How far outside: the largest magnitude among the negative weights.
    const Flt out = Max(Max(-w.x, -w.y), Max(-w.z, -w.w));
    if (best < 0 || out < bestOut) {
      best = t;
      bestOut = out;
      bestWeights = w;
    }
  }
  weights = bestWeights;
  return best;
}

SoftBodyMesh& SoftBodyMesh::create(Mesh& mesh, Flt factor) {
  del();
  MeshBase base(static_cast<const MeshLod&>(mesh), 0x208001, false);
  base.quadToTri(2);
  base.weldVtx(0, 0.0002f, true);
  NX::NxTetraMesh surface, step, volume;
  NX::NxTetraInterface* t = PhysX.tetra();
  t->createTetraMesh(surface, NX::NxU32(base.vtxs()), base.vtxs() ? &base.vtx.pos(0).x : null, NX::NxU32(base.tris()),
                     base.tris() ? reinterpret_cast<const NX::NxU32*>(&base.tri.ind(0).x) : null, 0);
  t->simplifySurface(Sat(factor), surface, step);
  t->createTetraMeshFromSurface(step, volume);
  if (volume.mIsTetra) {
    vtxNum = Int(volume.mVcount);
    tetraNum = Int(volume.mTcount);
    vtx.setNum(vtxNum);
    tetra.setNum(tetraNum);
    for (Int i = 0; i < vtxNum; i++)
      vtx[i] = Vec(volume.mVertices[3 * i], volume.mVertices[3 * i + 1], volume.mVertices[3 * i + 2]);
    if (tetraNum) std::memcpy(tetra.data(), volume.mIndices, size_t(tetraNum) * sizeof(VecI4));
    createLevels(mesh);
  }
  t->releaseTetraMesh(surface);
  t->releaseTetraMesh(step);
  t->releaseTetraMesh(volume);
  return *this;
}

namespace {
// The skin of one source part; an empty part keeps its place when the
// source lacks positions, normals, texture coordinates or triangles.
void SoftBodySkin(SoftBodyMesh& m, const MeshPart& src, SoftBodyPart& part) {
  MeshBase copy;
  if (src.render.is()) copy.create(src.render, ~0u);
  else {
    MeshRender render;
    render.create(src.base, ~0u, false, false);
    copy.create(render, ~0u);
  }
  if (!copy.vtx.nrm()) copy.setNormals();
  part.material = src.material(0);
  if (!copy.vtx.pos() || !copy.vtx.nrm() || !copy.vtx.tex0() || !copy.tris()) return;
  const Int vtxs = copy.vtxs(), tris = copy.tris();
  part.vtxs.setNum(vtxs);
  for (Int i = 0; i < vtxs; i++) {
    SoftBodyVtx& v = part.vtxs[i];
    const Vec    p = copy.vtx.pos(i);
    v.tetra = FindTetra(m, p, v.pos);
    const VecI4& t = m.tetra[v.tetra];
    v.nrm = TetraBlend(p + copy.vtx.nrm(i), m.vtx[t.x], m.vtx[t.y], m.vtx[t.z], m.vtx[t.w]);
  }
  if (part.vb.create(vtxs, VTX_TEX0, false, false))
    if (Ptr data = part.vb.lock(LOCK_WRITE)) {
      std::memcpy(data, copy.vtx.tex0(), size_t(vtxs) * sizeof(Vec2));
      part.vb.unlock();
    }
  part.tris = tris;
  const Bool bit16 = vtxs <= 65536;
  if (part.ib.create(tris * 3, bit16, false))
    if (Ptr data = part.ib.lock(LOCK_WRITE)) {
      for (Int i = 0; i < tris; i++) {
        const VecI& ind = copy.tri.ind(i);
        const Int   c[3] = {ind.x, ind.y, ind.z};
        for (Int k = 0; k < 3; k++)
          if (bit16) static_cast<U16*>(data)[i * 3 + k] = U16(c[k]);
          else static_cast<UInt*>(data)[i * 3 + k] = UInt(c[k]);
      }
      part.ib.unlock();
    }
}
} // namespace

void SoftBodyMesh::createLevels(Mesh& mesh) {
  if (!vtxNum || !tetraNum) return;
  levelNum = mesh.lods();
  levels.setNum(levelNum);
  for (Int l = 0; l < levelNum; l++) {
    const MeshLod& src = mesh.lod(l);
    SoftBodyLevel& level = levels[l];
    level.dist2 = src.dist2;
    level.parts.setNum(src.parts.elms());
    for (Int p = 0; p < src.parts.elms(); p++) SoftBodySkin(*this, src.parts[p], level.parts[p]);
  }
  setShader();
}

SoftBodyMesh& SoftBodyMesh::del() {
  // A soft body keeps a pointer to its mesh: the mesh must outlive it.
  assert(_users == 0);
  {
    CritSectLock cs(Physics.lock);
    ReleaseCookedAtScale(softMeshes, [](NX::NxSoftBodyMesh* m) { PhysX.sdk->releaseSoftBodyMesh(*m); });
  }
  for (Int l = 0; l < levels.elms(); l++)
    for (Int p = 0; p < levels[l].parts.elms(); p++) levels[l].parts[p].del();
  levels.del();
  levelNum = 0;
  vtx.del();
  tetra.del();
  vtxNum = tetraNum = 0;
  return *this;
}

// --- techniques --------------------------------------------------------------------------------------
SoftBodyMesh& SoftBodyMesh::setShader() {
  // While the display re-chooses for one material, only parts using it change.
  const Material* only = D.shaderResetMaterial();
  for (Int l = 0; l < levels.elms(); l++)
    for (Int p = 0; p < levels[l].parts.elms(); p++) {
      SoftBodyPart& part = levels[l].parts[p];
      Material*     m = part.material() ? part.material() : &MaterialDefault;
      if (only && m != only) continue;
      for (Int mode = 0; mode < SOFT_BODY_SHADERS; mode++)
        part.shader[mode] = GetShader(RENDER_MODE(mode), m, SOFT_BODY_VTX_FLAG, l, true);
      part.shaderForward = GetShaderForward(m, SOFT_BODY_VTX_FLAG, l, true);
    }
  return *this;
}

// --- the cache and the renderer's hooks --------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::SOFT_BODY_MESHES) Cache<SoftBodyMesh> SoftBodyMeshes;

namespace {
// A mesh that live bodies use keeps its data: they hold positions and skin
// buffers sized to its vertices, levels and parts. It reloads once they are
// gone. The look-up is counted, so that reloading leaves the mesh free to go.
void SoftBodyMeshReload(const Str& file) {
  CachePtr<SoftBodyMesh, SoftBodyMeshes> m;
  if (m.find(file) && !m->users()) m->load(file);
}
[[maybe_unused]] const Bool SoftBodyMeshReloadRegistered = SetReloadHandler("softbody", SoftBodyMeshReload);

// Every loaded mesh chooses again, last first, under the cache's lock.
void SoftBodyMeshesSetShader() {
  SoftBodyMeshes.lock();
  for (Int i = SoftBodyMeshes.elms(); i-- > 0;) SoftBodyMeshes.lockedData(i).setShader();
  SoftBodyMeshes.unlock();
}
[[maybe_unused]] const Bool SoftBodyHooksSet = [] {
  GraphicsDisplayHooks.softBodiesSetShader = SoftBodyMeshesSetShader;
  DrawHooks.softBodyDraw = [](const SoftBodyPart& part, const VtxBuf& instance) { part.draw(instance); };
  return true;
}();
} // namespace
} // namespace MV
