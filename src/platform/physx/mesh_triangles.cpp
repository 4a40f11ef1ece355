// The triangles of a triangle-mesh shape near a world box: the box taken
// into the mesh's space, the mesh's hierarchy walked within it
// (processAllTriangles), and each triangle found brought into the world and
// kept when its own box overlaps the world box.
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/mesh_impl.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
namespace {
struct MeshBoxTriangles final : btTriangleCallback {
  btTransform              toWorld;
  btVector3                lo, hi; // the world box
  std::vector<NxTriangle>& tris;
  std::vector<NxU32>&      indexes;
  NxU32                    added = 0;
  MeshBoxTriangles(std::vector<NxTriangle>& t, std::vector<NxU32>& i) : tris(t), indexes(i) {}

  void processTriangle(btVector3* v, int, int index) override {
    NxTriangle t;
    btVector3  tlo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), thi = -tlo;
    for (int k = 0; k < 3; k++) {
      btVector3 w = toWorld * v[k];
      tlo.setMin(w);
      thi.setMax(w);
      t.verts[k] = Nx(w);
    }
    for (int a = 0; a < 3; a++)
      if (tlo[a] > hi[a] || thi[a] < lo[a]) return;
    tris.push_back(t);
    indexes.push_back(NxU32(index));
    added++;
  }
};
} // namespace

NxU32 ShapeImpl::overlapAABBTriangles(const NxBounds3& world_bounds, std::vector<NxTriangle>& triangles,
                                      std::vector<NxU32>& indexes) const {
  if (!triangleMesh || !Finite(world_bounds.min) || !Finite(world_bounds.max)) return 0;
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  const auto&      mesh = static_cast<const TriangleMeshImpl&>(*triangleMesh);
  MeshBoxTriangles cb(triangles, indexes);
  cb.toWorld = world();
  cb.lo = Bt(world_bounds.min);
  cb.hi = Bt(world_bounds.max);
  // The world box's corners in the mesh's space, and the box around them.
  btTransform toMesh = cb.toWorld.inverse();
  btVector3   mlo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mhi = -mlo;
  for (int c = 0; c < 8; c++) {
    btVector3 p((c & 1) ? cb.hi.x() : cb.lo.x(), (c & 2) ? cb.hi.y() : cb.lo.y(), (c & 4) ? cb.hi.z() : cb.lo.z());
    btVector3 m = toMesh * p;
    mlo.setMin(m);
    mhi.setMax(m);
  }
  mesh.tree().processAllTriangles(&cb, mlo, mhi);
  return cb.added;
}
} // namespace Platform::PhysX::Detail
