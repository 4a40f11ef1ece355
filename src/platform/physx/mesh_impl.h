// Inside the stand-in: runtime convex and triangle meshes, the cooked byte
// format they are read from, and the Bullet shapes actors make of them.
//
// Cooked format (little-endian): "MVCM", version 1, kind (1 convex, 2
// triangle mesh), the point array, the triangle array, "MVCM" again. An
// array is its element count, then its elements in chunks of up to 4096,
// each chunk followed by the chunk mark "CHNK"; a reader stops at the
// first missing mark, so a short stream never makes it allocate more than
// one chunk beyond the bytes there are.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physx/nx_mesh.h"
#include "platform/physx/nx_stream.h"

namespace Platform::PhysX::Detail {
constexpr NxU32 COOKED_MAGIC = 0x4D43564D; // "MVCM"
constexpr NxU32 COOKED_VERSION = 1;
constexpr NxU32 COOKED_CHUNK_MARK = 0x4B4E4843; // "CHNK"
constexpr NxU32 COOKED_CHUNK = 4096;
enum CookedKind : NxU8 { COOKED_CONVEX = 1, COOKED_TRIANGLES = 2 };

struct Tri {
  NxU32 v[3];
};

// What a cooked stream holds; false for a stream of another kind, version
// or maker, one that ends early, or triangles naming missing points.
bool ReadCooked(const NxStream& stream, CookedKind kind, std::vector<NxVec3>& points, std::vector<Tri>& tris);
void WriteCooked(NxStream& stream, CookedKind kind, const std::vector<NxVec3>& points, const std::vector<Tri>& tris);

// A description's points and triangles as cooking takes them, each array
// through its stride (0: packed). False for an empty or missing array, a
// point that is not finite, or a triangle naming a point past `points`.
bool ReadDescPoints(NxU32 count, const void* data, NxU32 stride, std::vector<NxVec3>& out);
bool ReadDescTriangles(NxU32 count, const void* data, NxU32 stride, bool small, NxU32 points, std::vector<Tri>& out);

// The cooking library's two cookers; false (nothing written) for an
// unusable description.
bool CookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
bool CookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);

class ConvexMeshImpl final : public NxConvexMesh {
 public:
  ConvexMeshImpl(std::vector<NxVec3> points, std::vector<Tri> tris);
  ~ConvexMeshImpl() override = default;
  bool  saveToDesc(NxConvexMeshDesc& desc) const override;
  NxU32 getReferenceCount() const override { return refs; }

  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  btScalar            volume = 0;        // of the closed hull
  btVector3           centre{0, 0, 0};   // of its volume, in the mesh's space
  btMatrix3x3         unitInertia;       // per unit mass, about the centre, along the mesh's axes
  std::atomic<NxU32>  refs{0};           // shapes using it
};

class TriangleMeshImpl final : public NxTriangleMesh {
 public:
  TriangleMeshImpl(std::vector<NxVec3> points, std::vector<Tri> tris);
  ~TriangleMeshImpl() override;
  bool  saveToDesc(NxTriangleMeshDesc& desc) const override;
  NxU32 getReferenceCount() const override { return refs; }
  // The hierarchy over the triangles, shared by the mesh's shapes: built on
  // first use, as a mesh only cooked or read back (never put in a scene)
  // does not need one.
  btBvhTriangleMeshShape& tree() const;

  std::vector<NxVec3>                         points;
  std::vector<Tri>                            tris;
  std::atomic<NxU32>                          refs{0};

 private:
  mutable std::once_flag                              built_;
  mutable std::unique_ptr<btTriangleIndexVertexArray> array_;
  mutable std::unique_ptr<btBvhTriangleMeshShape>     bvh_;
};

// The Bullet shape of a convex or triangle-mesh shape description (each
// holds a reference on its mesh while it lives); null for other kinds or a
// description without a mesh.
std::unique_ptr<btCollisionShape> MakeMeshBtShape(const NxShapeDesc& desc);
} // namespace Platform::PhysX::Detail
