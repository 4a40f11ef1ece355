// PhysPart: creation, copying, measures, transforms, storage forms and the
// runtime meshes for actors. The part file body is in phys_part_file.cpp.
#include "physics/phys_part.h"

#include "base/exit.h"
#include "math/box.h"
#include "math/matrix.h"
#include "mesh/mesh_base.h"
#include "physics/phys_mesh.h"

namespace MV {
namespace NX = Platform::PhysX;

void PhysPart::release() { ReleasePhysMesh(physMesh); }

PhysPart& PhysPart::del() {
  release();
  density = 0;
  shape = Shape();
  _type = PHYS_NONE;
  return *this;
}

PhysPart& PhysPart::create(const Box& box, Flt d) { return create(Shape(box), d); }
PhysPart& PhysPart::create(const OBox& obox, Flt d) { return create(Shape(obox), d); }
PhysPart& PhysPart::create(const Ball& ball, Flt d) { return create(Shape(ball), d); }
PhysPart& PhysPart::create(const Capsule& capsule, Flt d) { return create(Shape(capsule), d); }
PhysPart& PhysPart::create(const Tube& tube, Flt d) { return create(Shape(tube), d); }
// The other create overloads end here after wrapping their argument in a Shape. Only the mesh
// reference has to be dropped first, as every other field is overwritten.
PhysPart& PhysPart::create(const Shape& s, Flt d) {
  release();
  shape = s;
  _type = PHYS_SHAPE;
  density = d;
  return *this;
}

// The old content goes first, so a failure leaves an empty part, not the previous one. The hull is
// built in a local record and registered only on success, and _type is set after that, which keeps
// _type and physMesh in agreement.
Bool PhysPart::createConvexTry(const MeshBase& mesh, Flt d, Bool hull_given) {
  del();
  if (!mesh.vtxs()) return true;
  PhysMesh local;
  if (!local.createConvex(mesh, hull_given)) return false;
  RegisterPhysMesh(local, physMesh);
  _type = PHYS_CONVEX;
  density = d;
  return true;
}

// Follows the same order as createConvexTry, but also needs a triangle or a quad: a mesh of
// vertices alone gives true and an empty part.
Bool PhysPart::createMeshTry(const MeshBase& mesh) {
  del();
  if (!mesh.vtxs() || !(mesh.tris() || mesh.quads())) return true;
  PhysMesh local;
  if (!local.createMesh(mesh)) return false;
  RegisterPhysMesh(local, physMesh);
  _type = PHYS_MESH;
  density = 0;
  return true;
}

namespace {
// The mesh physics uses of a level, with coplanar faces joined.
MeshBase PhysMeshOf(const MeshLod& lod) {
  MeshBase m;
  m.createPhys(lod);
  m.triToQuad(0.999f);
  m.weldCoplanarFaces(0.999f, -1, false);
  return m;
}
} // namespace

Bool PhysPart::createConvexTry(const MeshLod& lod, Flt d, Bool hull_given) {
  return createConvexTry(PhysMeshOf(lod), d, hull_given);
}
Bool PhysPart::createMeshTry(const MeshLod& lod) { return createMeshTry(PhysMeshOf(lod)); }

PhysPart& PhysPart::createConvex(const MeshBase& mesh, Flt d, Bool hull_given) {
  if (!createConvexTry(mesh, d, hull_given)) Exit("PhysPart::createConvex");
  return *this;
}
PhysPart& PhysPart::createConvex(const MeshLod& lod, Flt d, Bool hull_given) {
  if (!createConvexTry(lod, d, hull_given)) Exit("PhysPart::createConvex");
  return *this;
}
PhysPart& PhysPart::createMesh(const MeshBase& mesh) {
  if (!createMeshTry(mesh)) Exit("PhysPart::createMesh");
  return *this;
}
PhysPart& PhysPart::createMesh(const MeshLod& lod) {
  if (!createMeshTry(lod)) Exit("PhysPart::createMesh");
  return *this;
}

PhysPart& PhysPart::operator=(const PhysPart& src) {
  // Without this test, self-assignment would release the very mesh that is about to be copied.
  if (this == &src) return *this;
  release();
  density = src.density;
  shape = src.shape;
  _type = src._type;
  if (src.physMesh) {
    PhysMesh local;
    // The copy gets its own registered record with one reference, so later changes to either
    // part's mesh do not reach the other.
    local = *src.physMesh;
    RegisterPhysMesh(local, physMesh);
  }
  return *this;
}

// Only analytic shapes are measured. Convex and mesh parts give 0 here and in volume(), and so in
// mass() too.
Flt PhysPart::area() const { return _type == PHYS_SHAPE ? shape.area() : 0; }
Flt PhysPart::volume() const { return _type == PHYS_SHAPE ? shape.volume() : 0; }

Bool PhysPart::getBox(Box& box) const {
  switch (_type) {
    case PHYS_SHAPE: box = Box(shape); return true;
    case PHYS_CONVEX:
    case PHYS_MESH: return physMesh && physMesh->getBox(box);
    default: return false;
  }
}

void PhysPart::draw(const Color& color) const {
  if (_type == PHYS_SHAPE) shape.draw(color, false);
  else if (physMesh) physMesh->draw(color);
}

namespace {
// Makes the part again from its mesh after an edit; false when that fails.
template <typename Edit> Bool Remake(PhysPart& part, Edit edit) {
  // The faces must be taken out before the part is made again, because both create functions empty
  // it first. The density survives that since it is passed by value. The hull is passed as given
  // because the faces come from an existing hull.
  MeshBase m;
  m.create(part);
  edit(m);
  return part.type() == PHYS_CONVEX ? part.createConvexTry(m, part.density, true) : part.createMeshTry(m);
}
} // namespace

PhysPart& PhysPart::transform(const Matrix& matrix) {
  if (_type == PHYS_SHAPE) shape *= matrix;
  else if (_type == PHYS_CONVEX || _type == PHYS_MESH) {
    // The type is kept aside because a failed remake leaves the part as PHYS_NONE, and the message
    // still has to name the right function.
    PHYS_TYPE t = _type;
    if (!Remake(*this, [&](MeshBase& m) { m.transform(matrix); }))
      Exit(t == PHYS_CONVEX ? "PhysPart::createConvex" : "PhysPart::createMesh");
  }
  return *this;
}

// Shapes are mirrored in place, while mesh parts are rebuilt through Remake. If the rebuild fails
// the part is left empty and the program goes on, where transform would end it. The other two axes
// work the same way.
PhysPart& PhysPart::mirrorX() {
  if (_type == PHYS_SHAPE) shape.mirrorX();
  else if (_type == PHYS_CONVEX || _type == PHYS_MESH) Remake(*this, [](MeshBase& m) { m.mirrorX(); });
  return *this;
}
PhysPart& PhysPart::mirrorY() {
  if (_type == PHYS_SHAPE) shape.mirrorY();
  else if (_type == PHYS_CONVEX || _type == PHYS_MESH) Remake(*this, [](MeshBase& m) { m.mirrorY(); });
  return *this;
}
PhysPart& PhysPart::mirrorZ() {
  if (_type == PHYS_SHAPE) shape.mirrorZ();
  else if (_type == PHYS_CONVEX || _type == PHYS_MESH) Remake(*this, [](MeshBase& m) { m.mirrorZ(); });
  return *this;
}

// Works on the held mesh itself, not on a copy as adjustStorage does, so everyone sharing that
// mesh loses the stored forms too.
PhysPart& PhysPart::freeHelperData() {
  if (physMesh) physMesh->freeHelperData();
  return *this;
}

Bool PhysPart::adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed) {
  if (!physMesh) {
    if (changed) *changed = false;
    return true;
  }
  // The deep copy is adjusted and then swapped in, even when the result is false, so the part may
  // end up with a partly adjusted mesh. The old mesh loses one reference when the copy is
  // destroyed: one held by this part and two actors drops from 3 to 2 and lives on for the actors.
  PhysPart copy(*this);
  Bool ok = copy.physMesh->adjustStorage(universal, physx, bullet, changed);
  std::swap(physMesh, copy.physMesh); // the old mesh goes with the copy
  return ok;
}

// Makes the runtime mesh in the shared record, so other holders of the mesh get it as well.
PhysPart& PhysPart::createRuntimeMesh() {
  if (physMesh) physMesh->createRuntimeMesh();
  return *this;
}
NX::NxConvexMesh* PhysPart::runtimeConvex(Flt scale) { return physMesh ? physMesh->convexAtScale(scale) : null; }
NX::NxTriangleMesh* PhysPart::runtimeTriangleMesh(Flt scale) {
  return physMesh ? physMesh->triangleMeshAtScale(scale) : null;
}
} // namespace MV
