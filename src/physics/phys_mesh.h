// PhysMesh: the heavy data of a convex or triangle-mesh physical part, in up
// to three stored forms ("Universal": a MeshBase; "PhysX": the cooked
// stream; "Bullet": a serialised bounding-volume hierarchy) plus the runtime
// mesh made from it and runtime meshes cooked at other scales. Shared by
// reference count between the part that made it and the actors built from
// that part; every mesh in use lives in PhysMeshes.
#pragma once
#include <atomic>

#include "base/crit_sect.h"
#include "base/memc.h"
#include "base/mems.h"
#include "base/memx.h"

namespace Platform::PhysX {
class NxConvexMesh;
class NxTriangleMesh;
} // namespace Platform::PhysX

namespace MV {
struct Box;
struct Color;
struct MeshBase;

struct PhysMesh {
  struct Scaled {
    Flt   scale;
    void* mesh; // an NxConvexMesh or NxTriangleMesh, as the base mesh is
    UInt  sdk;  // the physics SDK that made it (its count when made)
  };

  Memc<Scaled>                     scaled;       // runtime meshes at scales other than 1
  Int                              type = 0;     // PHYS_CONVEX or PHYS_MESH; 0 when empty
  MeshBase*                        universal = null;
  Int                              refs = 0;     // interlocked once registered
  Mems<Byte>                       physxData;    // the cooked stream
  Byte*                            bulletData = null; // bulletSize + 16 bytes; the hierarchy at bulletAligned()
  Int                              bulletSize = 0;
  Platform::PhysX::NxConvexMesh*   convex = null;
  Platform::PhysX::NxTriangleMesh* triangleMesh = null;
  UInt                             sdk = 0; // the physics SDK that made convex or triangleMesh

  PhysMesh() = default;
  PhysMesh(const PhysMesh&) = delete;
  ~PhysMesh();
  // Deep copy with a new runtime mesh; the scaled meshes are not copied.
  PhysMesh& operator=(const PhysMesh& src);

  // Make an empty local record a convex (triangle) mesh; a mesh without
  // vertices (or faces) leaves it empty and succeeds.
  Bool createConvex(const MeshBase& mesh, Bool hull_given);
  Bool createMesh(const MeshBase& mesh);
  // Fill physxData from the mesh when it is empty; true when it is filled.
  Bool cookConvex(const MeshBase* mesh, Bool hull_given);
  Bool cookMesh(const MeshBase* mesh);
  // Makes sure the runtime mesh exists (under the physics lock); one left
  // by a physics since shut down is made again.
  void createRuntimeMesh();
  // False when convex or triangleMesh was made by a physics since shut down
  // (it went with that runtime); true otherwise.
  Bool runtimeCurrent() const;
  // Sets universal (left empty before) to the runtime mesh's faces, quads
  // split; false without a runtime mesh or when it cannot be read.
  Bool universalFromRuntime();
  // The runtime mesh at a scale; the base one at 1, on failure and without
  // a base mesh (null then).
  Platform::PhysX::NxConvexMesh*   convexAtScale(Flt scale);
  Platform::PhysX::NxTriangleMesh* triangleMeshAtScale(Flt scale);

  void del();            // releases the runtime meshes, frees every form, zeroes every field
  void freeHelperData(); // frees the stored forms; the runtime meshes stay
  // Adds and frees stored forms to match the request; true when the
  // storage now matches it.
  Bool adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed = null);

  Bool getBox(Box& box) const;
  void draw(const Color& color) const;

  void addRef() { std::atomic_ref<Int>(refs).fetch_add(1); }

  Byte* bulletAligned() const; // the first 16-byte-aligned address of bulletData, null without
  // Takes a copy of size serialised bytes (a 16-byte-aligned copy inside
  // a buffer of size + 16); size <= 0 or null data frees the form.
  void setBullet(const void* data, Int size);
  void delBullet();
};
// holder->addRef() that accepts null.
inline void AddRef(PhysMesh* mesh) {
  if (mesh) mesh->addRef();
}

extern Memx<PhysMesh> PhysMeshes;
extern CritSect       PhysMeshesLock;

// Moves the prepared local record into a new slot of PhysMeshes with one
// reference; holder points at it.
void RegisterPhysMesh(PhysMesh& local, PhysMesh*& holder);
// One reference less (the mesh is deleted at zero); holder is cleared.
void ReleasePhysMesh(PhysMesh*& holder);

// Faces handed to cooking: the triangles, then each quad (a, b, c, d) as
// (a, b, d) and (b, c, d); three 32-bit indexes each.
void FacesToTriangles(const MeshBase& mesh, Mems<Int>& indexes);
} // namespace MV
