// Static geometry for the controller core and the kinematic controller:
// boxes and triangle meshes made on the world's scene (the core walks on
// neither planes nor wheels).
#pragma once
#include <vector>

#include "physics/cooking_stream.h"
#include "physics/world_fixture.h"
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_scene.h"

namespace PhysicsTest {
// A box of half extents e at c; dynamic (1 kg per m³) when asked.
inline NX::NxActor* SceneBox(const Vec& c, const Vec& e, bool dynamic = false, NX::NxU32 shape_flags = 0,
                             NX::NxCollisionGroup group = 0) {
  NX::NxBoxShapeDesc b;
  b.dimensions = NX::NxVec3(e.x, e.y, e.z);
  b.shapeFlags |= shape_flags;
  b.group = group;
  NX::NxBodyDesc    body;
  NX::NxActorDesc a;
  a.globalPose.t = NX::NxVec3(c.x, c.y, c.z);
  a.shapes.push_back(&b);
  a.group = group;
  if (dynamic) {
    a.body = &body;
    a.density = 1;
  }
  return PhysX.scene->createActor(a);
}

// A static triangle mesh of the given corners (three per triangle); its
// runtime mesh goes with the SDK.
inline NX::NxActor* SceneMesh(const std::vector<Vec>& corners) {
  std::vector<NX::NxU32> idx;
  for (size_t i = 0; i < corners.size(); i++) idx.push_back(NX::NxU32(i));
  NX::NxTriangleMeshDesc d;
  d.numVertices = NX::NxU32(corners.size());
  d.numTriangles = NX::NxU32(corners.size() / 3);
  d.pointStrideBytes = d.triangleStrideBytes = 12;
  d.points = corners.data();
  d.triangles = idx.data();
  MemoryWriteBuffer w;
  if (!PhysX.cooking->NxCookTriangleMesh(d, w)) return nullptr;
  NX::NxTriangleMesh* m = PhysX.sdk->createTriangleMesh(MemoryReadBuffer(w.data, w.currentSize));
  if (!m) return nullptr;
  NX::NxTriangleMeshShapeDesc s;
  s.meshData = m;
  NX::NxActorDesc a;
  a.shapes.push_back(&s);
  return PhysX.scene->createActor(a);
}

// A static convex hull of the given points, at `at` turned by `turn`.
inline NX::NxActor* SceneConvex(const std::vector<Vec>& points, const Vec& at, const NX::NxMat33& turn) {
  NX::NxConvexMeshDesc d;
  d.numVertices = NX::NxU32(points.size());
  d.pointStrideBytes = 12;
  d.points = points.data();
  d.flags = NX::NX_CF_COMPUTE_CONVEX;
  MemoryWriteBuffer w;
  if (!PhysX.cooking->NxCookConvexMesh(d, w)) return nullptr;
  NX::NxConvexMesh* m = PhysX.sdk->createConvexMesh(MemoryReadBuffer(w.data, w.currentSize));
  if (!m) return nullptr;
  NX::NxConvexShapeDesc s;
  s.meshData = m;
  NX::NxActorDesc a;
  a.globalPose.M = turn;
  a.globalPose.t = NX::NxVec3(at.x, at.y, at.z);
  a.shapes.push_back(&s);
  return PhysX.scene->createActor(a);
}

// Two triangles facing up (by their winding) spanning the quad a, b, c, d
// (in the order +x, then towards +z, as (0,0,0), (1,0,0), (1,0,1), (0,0,1)).
inline void AddQuad(std::vector<Vec>& v, const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  v.insert(v.end(), {a, c, b, a, d, c});
}
} // namespace PhysicsTest
