// DestructMesh: making one part, the storage forms, "DSTR" files and the
// resource cache.
#include "physics/destruct_mesh.h"

#include <cstring>

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "file/file.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
constexpr Int  PART_MIN_BYTES = 8; // the two record tags
constexpr Int  JOINT_BYTES = 8;
constexpr UInt VERSION = 0;
} // namespace

Bool DestructMesh::Part::create(Mesh& source, Int vtx_limit) {
  mesh.create(source, ~0u);
  mesh.triToQuad(0.999f);
  mesh.weldCoplanarFaces(0.999f, -1, false);
  mesh.setAutoTanBin();
  mesh.setRender(true);

  // The shape has to be built before delBase below strips mesh to its render data.
  MeshBase shape;
  shape.createPhys(mesh);
  // With a limit the hull replaces the full shape; without one the cooker gets every vertex of the
  // shape.
  if (vtx_limit > 0) {
    MeshBase hull;
    hull.createConvex(shape.vtx.pos(), shape.vtxs(), vtx_limit);
    shape.swap(hull);
  }
  // A piece the cooker cannot make a hull of is left out: the pieces come
  // from a user's mesh, so this is no reason to end the program.
  if (!phys.createConvexTry(shape, 1, false) || phys.type() != PHYS_CONVEX) {
    // Only phys is emptied here; mesh stays filled, and DestructMesh::create removes the failed
    // part.
    phys.del();
    return false;
  }
  mesh.delBase();
  return true;
}

DestructMesh& DestructMesh::del() {
  _parts.del();
  _joints.del();
  return *this;
}

DestructMesh& DestructMesh::freeHelperData() {
  for (Int i = 0; i < _parts.elms(); i++) _parts[i].phys.freeHelperData();
  return *this;
}

Bool DestructMesh::adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed) {
  Bool ok = true, any = false;
  for (Int i = _parts.elms() - 1; i >= 0; i--) {
    Bool c = false;
    // A failure does not stop the loop, so later parts are still converted and changed can be true
    // although the result is false.
    if (!_parts[i].phys.adjustStorage(universal, physx, bullet, &c)) ok = false;
    any |= c;
  }
  if (changed) *changed = any;
  return ok;
}

DestructMesh& DestructMesh::setShader() {
  for (Int i = 0; i < _parts.elms(); i++) _parts[i].mesh.setShader();
  return *this;
}

Bool DestructMesh::save(File& f) const {
  f.put("DSTR", 4);
  f.cmpUIntV(VERSION);
  f.putInt(_parts.elms());
  Bool ok = true;
  for (Int i = 0; i < _parts.elms(); i++) {
    // &= rather than && keeps writing after a failure; mesh before phys is the order load reads.
    ok &= _parts[i].mesh.save(f, null);
    ok &= _parts[i].phys.save(f);
  }
  f.putInt(_joints.elms());
  for (Int i = 0; i < _joints.elms(); i++) f.putInt(_joints[i].a).putInt(_joints[i].b);
  return ok && f.writeOK();
}

Bool DestructMesh::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  save(f);
  return f.close();
}

Bool DestructMesh::load(File& f) {
  del();
  char tag[4];
  UInt version;
  if (!f.get(tag, 4) || std::memcmp(tag, "DSTR", 4) || !f.getUIntV(version) || version != VERSION) return false;
  Int n;
  // The count is checked before anything is allocated for it: 80 bytes left allow at most 10
  // parts. The 64-bit product keeps a huge count from overflowing.
  if (!f.get(&n, 4) || n < 0 || I64(n) * PART_MIN_BYTES > f.left()) return false;
  _parts.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!_parts[i].mesh.load(f, null) || !_parts[i].phys.load(f)) {
      // Failing at index 3 of 5 keeps parts 0 to 2; the half-read part and the untouched ones go.
      _parts.setNum(i); // the parts read before it stay
      return false;
    }
  Int m;
  if (!f.get(&m, 4) || m < 0 || I64(m) * JOINT_BYTES > f.left()) return false;
  _joints.setNum(m);
  for (Int i = 0; i < m; i++) {
    Joint& j = _joints[i];
    // setNum has already sized the list, so a failed read drops all joints rather than leave
    // unread pairs; the parts stay.
    if (!f.get(&j.a, 4) || !f.get(&j.b, 4)) return _joints.del(), false;
  }
  return true;
}

Bool DestructMesh::load(const Str& name) {
  // When set, the loader answers for the whole call, and neither the del nor the file access below
  // happens.
  if (ResourceLoader<DestructMesh>) return ResourceLoader<DestructMesh>(*this, name); // the tests' stand-in
  File f;
  // A file that cannot be opened also empties the mesh, so old content never survives a failed
  // open.
  if (!f.readTry(name)) return del(), false;
  return load(f);
}

MV_GLOBAL_ORDER(GlobalOrder::DESTRUCT_MESHES) Cache<DestructMesh> DestructMeshes;
// Initialised only for the call, which registers the reload handler during static initialisation;
// the value itself is not read.
[[maybe_unused]] static const Bool DestructMeshReloadRegistered = SetReloadHandler("destruct", ReloadCached<DestructMesh, DestructMeshes>);
} // namespace MV
