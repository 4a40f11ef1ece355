// PhysMesh: cooking, the runtime meshes (base and scaled), deletion,
// copying, and the registry of meshes in use. The storage forms are in
// phys_mesh_storage.cpp, box and drawing in phys_mesh_draw.cpp.
#include "physics/phys_mesh.h"

#include <cstring>
#include <type_traits>

#include "base/app.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "base/memory.h"
#include "base/reorder.h"
#include "math/scalar.h"
#include "mesh/mesh_base.h"
#include "physics/cooked_at_scale.h"
#include "physics/cooking_stream.h"
#include "physics/phys_part.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace MV {
namespace NX = Platform::PhysX;

// After the bodies, so gone before them at exit: bodies released then find
// PhysMeshes empty and only clear their pointers.
MV_GLOBAL_ORDER(GlobalOrder::PHYS_MESHES_LOCK) CritSect PhysMeshesLock;
MV_GLOBAL_ORDER(GlobalOrder::PHYS_MESHES) Memx<PhysMesh> PhysMeshes;

void FacesToTriangles(const MeshBase& mesh, Mems<Int>& ind) {
  ind.setNum(3 * (mesh.tris() + 2 * mesh.quads()));
  Int* t = ind.data();
  for (Int i = 0; i < mesh.tris(); i++) {
    const VecI& f = mesh.tri.ind(i);
    *t++ = f.x, *t++ = f.y, *t++ = f.z;
  }
  for (Int i = 0; i < mesh.quads(); i++) {
    const VecI4& q = mesh.quad.ind(i);
    *t++ = q.x, *t++ = q.y, *t++ = q.w;
    *t++ = q.y, *t++ = q.z, *t++ = q.w;
  }
}

namespace {
void Take(Mems<Byte>& dest, const MemoryWriteBuffer& buf) {
  dest.setNum(Int(buf.currentSize));
  if (buf.currentSize) std::memcpy(dest.data(), buf.data, buf.currentSize);
}

// Cooks a convex description into buf; the program ends without cooking.
Bool CookConvexDesc(const NX::NxConvexMeshDesc& desc, MemoryWriteBuffer& buf) {
  if (!PhysX.cooking) Exit("PhysPart::createConvex\nPhysics hasn't been created");
  PhysX.cooking->NxCookConvexMesh(desc, buf);
  return buf.currentSize > 0;
}
Bool CookMeshDesc(const NX::NxTriangleMeshDesc& desc, MemoryWriteBuffer& buf) {
  if (!PhysX.cooking) Exit("PhysPart::createMesh\nPhysics hasn't been created");
  PhysX.cooking->NxCookTriangleMesh(desc, buf);
  return buf.currentSize > 0;
}

// Cooks a mesh into buf (nothing for a mesh that cannot be cooked).
void CookConvexInto(const MeshBase& mesh, Bool hull_given, MemoryWriteBuffer& buf) {
  NX::NxConvexMeshDesc desc;
  desc.numVertices = UInt(mesh.vtxs());
  desc.pointStrideBytes = 12;
  desc.points = mesh.vtx.pos();
  Mems<Int> tris;
  if (hull_given && (mesh.tris() || mesh.quads())) {
    FacesToTriangles(mesh, tris);
    desc.numTriangles = UInt(tris.elms() / 3);
    desc.triangleStrideBytes = 12;
    desc.triangles = tris.data();
    desc.flags = 0;
  } else desc.flags = NX::NX_CF_COMPUTE_CONVEX;
  CookConvexDesc(desc, buf);
}
void CookMeshInto(const MeshBase& mesh, MemoryWriteBuffer& buf) {
  NX::NxTriangleMeshDesc desc;
  desc.setToDefault();
  Mems<Int> tris;
  FacesToTriangles(mesh, tris);
  desc.numVertices = UInt(mesh.vtxs());
  desc.numTriangles = UInt(mesh.tris() + 2 * mesh.quads());
  desc.pointStrideBytes = 12;
  desc.triangleStrideBytes = 12;
  desc.points = mesh.vtx.pos();
  desc.triangles = tris.data();
  CookMeshDesc(desc, buf);
}

// A runtime mesh from cooked bytes (under the physics lock, with the SDK).
template <typename Mesh> Mesh* FromCooked(const void* data, UInt size) {
  MemoryReadBuffer in(data, size);
  if constexpr (std::is_same_v<Mesh, NX::NxConvexMesh>) return PhysX.sdk->createConvexMesh(in);
  else return PhysX.sdk->createTriangleMesh(in);
}
// The same, as the mesh's kind.
void RuntimeFrom(PhysMesh& m, const void* data, UInt size) {
  if (m.type == PHYS_CONVEX) m.convex = FromCooked<NX::NxConvexMesh>(data, size);
  else m.triangleMesh = FromCooked<NX::NxTriangleMesh>(data, size);
  m.sdk = PhysX.sdkCount;
}
// Forgets base runtime meshes that went with a physics since shut down.
void DropStalePhysMeshRuntime(PhysMesh& m) {
  if (!m.runtimeCurrent()) m.convex = null, m.triangleMesh = null;
}
// A convex or triangle-mesh record still without its runtime mesh.
Bool LacksRuntime(const PhysMesh& m) {
  return m.type == PHYS_CONVEX ? !m.convex : m.type == PHYS_MESH && !m.triangleMesh;
}
} // namespace

Bool PhysMesh::cookConvex(const MeshBase* mesh, Bool hull_given) {
  if (!physxData.elms() && mesh && mesh->vtxs()) {
    MemoryWriteBuffer buf;
    CookConvexInto(*mesh, hull_given, buf);
    Take(physxData, buf);
  }
  return physxData.elms() > 0;
}

Bool PhysMesh::cookMesh(const MeshBase* mesh) {
  if (!physxData.elms() && mesh && mesh->vtxs() && (mesh->tris() || mesh->quads())) {
    MemoryWriteBuffer buf;
    CookMeshInto(*mesh, buf);
    Take(physxData, buf);
  }
  return physxData.elms() > 0;
}

Bool PhysMesh::runtimeCurrent() const { return !(convex || triangleMesh) || CookedByCurrentSdk(sdk); }

void PhysMesh::createRuntimeMesh() {
  DropStalePhysMeshRuntime(*this);
  if (LacksRuntime(*this)) {
    CritSectLock lock(Physics.lock);
    if (LacksRuntime(*this) && PhysX.sdk) {
      Bool hull = type == PHYS_CONVEX;
      if (!physxData.elms()) {
        if (hull) cookConvex(universal, true);
        else cookMesh(universal);
      }
      if (physxData.elms()) RuntimeFrom(*this, physxData.data(), UInt(physxData.elms()));
      // Bytes this runtime cannot read (cooked elsewhere) stay as they are
      // for saving; the runtime mesh is cooked from the universal mesh.
      if (LacksRuntime(*this) && physxData.elms() && universal && PhysX.cooking) {
        MemoryWriteBuffer buf;
        if (hull) CookConvexInto(*universal, true, buf);
        else CookMeshInto(*universal, buf);
        if (buf.currentSize) RuntimeFrom(*this, buf.data, buf.currentSize);
      }
    }
  }
  if (App.flag & APP_FREE_PHYS_HELPER) freeHelperData();
}

Bool PhysMesh::createConvex(const MeshBase& mesh, Bool hull_given) {
  del();
  if (!mesh.vtxs()) return true;
  if (!cookConvex(&mesh, hull_given)) return false;
  type = PHYS_CONVEX;
  createRuntimeMesh();
  // With the free-helper flag only the runtime mesh stays, as it promises.
  if (!universal && !(App.flag & APP_FREE_PHYS_HELPER)) universalFromRuntime();
  return true;
}

Bool PhysMesh::createMesh(const MeshBase& mesh) {
  del();
  if (!mesh.vtxs() || !(mesh.tris() || mesh.quads())) return true;
  if (!cookMesh(&mesh)) return false;
  type = PHYS_MESH;
  createRuntimeMesh();
  // With the free-helper flag only the runtime mesh stays, as it promises.
  if (!universal && !(App.flag & APP_FREE_PHYS_HELPER)) universalFromRuntime();
  return true;
}

Bool PhysMesh::universalFromRuntime() {
  if ((!convex && !triangleMesh) || !runtimeCurrent()) return false;
  MeshBase* m = new MeshBase;
  if (!(convex ? m->create(*convex) : m->create(*triangleMesh))) {
    delete m;
    return false;
  }
  m->quadToTri(2);
  universal = m;
  return true;
}

namespace {
// The points of a runtime mesh's description times the scale, cooked.
template <typename Desc> void CookScaled(Desc desc, Flt scale, MemoryWriteBuffer& buf) {
  Mems<Vec> points;
  points.setNum(Int(desc.numVertices));
  const Byte* p = static_cast<const Byte*>(desc.points);
  for (Int i = 0; i < points.elms(); i++) {
    std::memcpy(&points[i], p + UIntPtr(i) * desc.pointStrideBytes, 12);
    points[i] *= scale;
  }
  desc.points = points.data();
  desc.pointStrideBytes = 12;
  if constexpr (std::is_same_v<Desc, NX::NxConvexMeshDesc>) CookConvexDesc(desc, buf);
  else CookMeshDesc(desc, buf);
}

// The base runtime mesh at a scale: kept from before, or cooked from the
// base's points times the scale; the base itself at 1 and on failure.
template <typename Desc, typename Mesh> Mesh* AtScale(PhysMesh& pm, Mesh* PhysMesh::*base_of, Flt scale) {
  DropStalePhysMeshRuntime(pm);
  Memc<PhysMesh::Scaled>& scaled = pm.scaled;
  Mesh* base = pm.*base_of;
  if (!base || Equal(scale, 1.0f)) return base;
  if (PhysMesh::Scaled* kept = CookedAtScale(scaled, scale)) return static_cast<Mesh*>(kept->mesh);
  Desc desc;
  if (base->saveToDesc(desc)) {
    MemoryWriteBuffer buf;
    CookScaled(desc, scale, buf);
    if (buf.currentSize) {
      CritSectLock lock(Physics.lock);
      if (PhysX.sdk)
        if (Mesh* m = FromCooked<Mesh>(buf.data, buf.currentSize)) {
          scaled.New() = {scale, m, PhysX.sdkCount};
          return m;
        }
    }
  }
  return base;
}
} // namespace

NX::NxConvexMesh* PhysMesh::convexAtScale(Flt scale) { return AtScale<NX::NxConvexMeshDesc>(*this, &PhysMesh::convex, scale); }
NX::NxTriangleMesh* PhysMesh::triangleMeshAtScale(Flt scale) {
  return AtScale<NX::NxTriangleMeshDesc>(*this, &PhysMesh::triangleMesh, scale);
}

void PhysMesh::del() {
  // Without the SDK (also at exit, once the world is gone) the runtime
  // meshes went with it, as did those of an SDK since shut down.
  if ((convex || triangleMesh) && PhysX.sdk) {
    CritSectLock lock(Physics.lock);
    if (CookedByCurrentSdk(sdk)) {
      if (convex) PhysX.sdk->releaseConvexMesh(*convex);
      else if (triangleMesh) PhysX.sdk->releaseTriangleMesh(*triangleMesh);
    }
    if (convex) ReleaseCookedAtScale(scaled, [](void* m) { PhysX.sdk->releaseConvexMesh(*static_cast<NX::NxConvexMesh*>(m)); });
    else ReleaseCookedAtScale(scaled, [](void* m) { PhysX.sdk->releaseTriangleMesh(*static_cast<NX::NxTriangleMesh*>(m)); });
  }
  scaled.clear();
  delete universal;
  universal = null;
  physxData.del();
  delBullet();
  type = 0;
  refs = 0;
  convex = null;
  triangleMesh = null;
  sdk = 0;
}

PhysMesh::~PhysMesh() {
  del();
  scaled.del();
}

void PhysMesh::freeHelperData() {
  delete universal;
  universal = null;
  physxData.del();
  delBullet();
}

PhysMesh& PhysMesh::operator=(const PhysMesh& src) {
  if (this == &src) return *this;
  del();
  type = src.type;
  if (src.universal) universal = new MeshBase(*src.universal, ~0u);
  physxData = src.physxData;
  setBullet(src.bulletAligned(), src.bulletSize);
  createRuntimeMesh();
  return *this;
}

Byte* PhysMesh::bulletAligned() const {
  return bulletData ? reinterpret_cast<Byte*>((UIntPtr(bulletData) + 15) & ~UIntPtr(15)) : null;
}

void PhysMesh::delBullet() {
  Free(bulletData);
  bulletSize = 0;
}

void PhysMesh::setBullet(const void* data, Int size) {
  delBullet();
  if (!data || size <= 0 || size > 0x7FFFFFFF - 16) return;
  Alloc(bulletData, size + 16);
  bulletSize = size;
  std::memcpy(bulletAligned(), data, UIntPtr(size));
}

// --- registry --------------------------------------------------------------------------------

void RegisterPhysMesh(PhysMesh& local, PhysMesh*& holder) {
  local.refs = 1;
  PhysMesh* slot;
  {
    CritSectLock lock(PhysMeshesLock);
    slot = &PhysMeshes.New();
  }
  // A reused slot holds an emptied record: the two exchange.
  Swap(slot, &local, sizeof(PhysMesh));
  holder = slot;
}

void ReleasePhysMesh(PhysMesh*& holder) {
  PhysMesh* mesh = holder;
  holder = null;
  if (!mesh || !PhysMeshes.elms()) return;
  Int left = std::atomic_ref<Int>(mesh->refs).fetch_sub(1) - 1;
  if (left < 0) Exit("PhysMesh has <0 references");
  if (left == 0) {
    mesh->del();
    CritSectLock lock(PhysMeshesLock);
    PhysMeshes.removeData(mesh);
  }
}
} // namespace MV
