// Cloth meshes cooked for the physics runtime: one runtime cloth mesh per
// scale, made on first use and released with the mesh (see cooked_at_scale.h
// for meshes outliving their SDK).
#include "physics/cloth_mesh_cook.h"

#include "animation/cloth_mesh.h"
#include "base/exit.h"
#include "math/scalar.h"
#include "physics/cooked_at_scale.h"
#include "physics/cooking_stream.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace MV {
namespace NX = Platform::PhysX;

NX::NxClothMesh* ClothMeshCook(ClothMesh& m, Flt scale) {
  if (ClothMesh::Cooked* kept = CookedAtScale(m.clothMeshes, scale)) return kept->mesh;
  if (!PhysX.sdk || !m.base.vtxs() || !m.base.tris()) return null;
  Memc<Vec> scaled;
  const Vec* points = m.base.vtx.pos();
  if (!Equal(scale, 1)) {
    for (Int i = 0; i < m.base.vtxs(); i++) scaled.New() = m.base.vtx.pos(i) * scale;
    points = &scaled[0];
  }
  NX::NxClothMeshDesc d;
  d.numVertices = NX::NxU32(m.base.vtxs());
  d.numTriangles = NX::NxU32(m.base.tris());
  d.pointStrideBytes = 12;
  d.points = points;
  d.triangles = m.base.tri.ind(); // three 32-bit indexes each
  d.triangleStrideBytes = 12;
  d.flags = NX::NX_CLOTH_MESH_WELD_VERTICES;
  d.vertexMassStrideBytes = 4;
  d.vertexFlagStrideBytes = 4;
  d.numHierarchyLevels = 3;
  d.weldingDistance = 0.0002f;
  if (!PhysX.cooking) Exit("ClothMesh::create\nPhysics hasn't been created");
  return CookAndKeepAtScale(
      m.clothMeshes, scale, [&](MemoryWriteBuffer& buf) { PhysX.cooking->NxCookClothMesh(d, buf); },
      [](const MemoryReadBuffer& in) { return PhysX.sdk->createClothMesh(in); });
}

namespace {

void ReleaseClothMeshes(ClothMesh& m) {
  CritSectLock cs(Physics.lock);
  ReleaseCookedAtScale(m.clothMeshes, [](NX::NxClothMesh* cooked) { PhysX.sdk->releaseClothMesh(*cooked); });
}

[[maybe_unused]] const Bool Registered = [] {
  ClothMeshHooks.cook = ClothMeshCook;
  ClothMeshHooks.release = ReleaseClothMeshes;
  return true;
}();
} // namespace
} // namespace MV
