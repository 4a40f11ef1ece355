// PhysMesh storage forms: adding and dropping "Universal", "PhysX" and
// "Bullet" data to match a request.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "mesh/mesh_base.h"
#include "physics/phys_mesh.h"
#include "physics/phys_part.h"

namespace MV {
namespace {
// The serialised hierarchy of the universal mesh's triangles (quads left
// out) into the mesh's Bullet form; nothing when it cannot be made.
void BuildBullet(PhysMesh& m) {
  const MeshBase& u = *m.universal;
  if (!u.tris() || !u.vtxs()) return;
  // The array only refers to the mesh's own indexes and positions, 12 bytes per triangle and per
  // vertex, so the universal mesh must outlive it.
  btTriangleIndexVertexArray array(u.tris(), const_cast<int*>(&u.tri.ind(0).x), 12, u.vtxs(),
                                   const_cast<btScalar*>(&u.vtx.pos(0).x), 12);
  // The shape owns the hierarchy it builds and frees it on return, so the hierarchy has to be
  // serialised within this function.
  btBvhTriangleMeshShape shape(&array, true, true);
  btOptimizedBvh*        bvh = shape.getOptimizedBvh();
  if (!bvh) return;
  UInt size = bvh->calculateSerializeBufferSize();
  // The upper bound keeps size + 16 within a signed 32-bit Int.
  if (!size || size > 0x7FFFFFFF - 16) return;
  Alloc(m.bulletData, Int(size) + 16);
  m.bulletSize = Int(size);
  if (!bvh->serialize(m.bulletAligned(), size, false)) m.delBullet();
}
} // namespace

// Missing forms are added before unwanted ones are dropped, since one form may be the source of
// another. At most one of the universal and cooked forms is dropped, and only while the other
// exists, so a failed conversion loses no data and shows up as a false result.
Bool PhysMesh::adjustStorage(Bool want_universal, Bool physx, Bool bullet, Bool* changed) {
  if (changed) *changed = false;
  if (type != PHYS_CONVEX && type != PHYS_MESH) return true;
  auto change = [&] {
    if (changed) *changed = true;
  };
  if (bullet) want_universal = true;
  Bool skip_universal = false;
  // With only the cooked form requested, no universal mesh is built for it. With nothing
  // requested, the universal form is kept so that the mesh still has a source.
  if (!bullet && !want_universal) {
    if (physx) skip_universal = true;
    else want_universal = true;
  }

  if (!skip_universal && !universal) {
    createRuntimeMesh();
    if (universalFromRuntime()) change();
  }
  if (physx && !physxData.elms() && universal) {
    if (type == PHYS_CONVEX ? cookConvex(universal, true) : cookMesh(universal)) change();
  }
  if (bullet && type == PHYS_MESH && !bulletData && universal) {
    BuildBullet(*this);
    if (bulletData) change();
  }

  if (!want_universal && physxData.elms() && universal) {
    delete universal;
    universal = null;
    change();
  }
  if (!physx && universal && physxData.elms()) {
    physxData.del();
    change();
  }
  if (!bullet && bulletData) {
    delBullet();
    change();
  }
  // For a convex mesh the Bullet request is not compared, as no hierarchy is built for that type.
  return (universal != null) == want_universal && (physxData.elms() > 0) == physx &&
         (type != PHYS_MESH || (bulletData != null) == bullet);
}
} // namespace MV
