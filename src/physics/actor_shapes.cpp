// ActorShapes: engine shapes as the runtime's shape descriptions. Sizes are
// kept at least 4 skin widths, the smallest shape the runtime handles well.
#include <cmath>

#include "physics/actor.h"
#include "physics/actor_shapes_data.h"
#include "physics/nx_convert.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// Fills the runtime's shape descriptions from engine shapes. An add for a single shape takes a new
// description from the array of its kind in _data, fills it and pushes its address onto the actor
// description's list. The overloads for Shape, PhysPart and PhysBody sort their input down to
// those, except that mesh parts are described on the spot and hold a reference until the
// destructor runs.
Flt MinSize() { return Physics.skin() * 4; }

Vec HalfExtents(const Box& b) {
  // The runtime takes half sizes, and the minimum applies to these halves: with a skin of 0.01, a
  // box of 2 x 0 x 2 gives 1, 0.04, 1.
  Flt m = MinSize();
  Vec e = b.size() * 0.5f;
  return Vec(Max(e.x, m), Max(e.y, m), Max(e.z, m));
}

void SetPose(NX::NxShapeDesc& s, const Matrix3& orn, const Vec& pos) {
  s.localPose.M = NxMat33FromMatrix3(orn);
  s.localPose.t = NxVec3FromVec(pos);
}
} // namespace

ActorShapes::ActorShapes() : _data(new ActorShapesData) {}

ActorShapes::~ActorShapes() {
  // A mesh added twice is listed twice, so each reference taken is given back once.
  for (Int i = 0; i < _data->meshes.elms(); i++) ReleasePhysMesh(_data->meshes[i]);
  delete _data;
}

Int ActorShapes::shapes() const { return Int(_data->desc.shapes.size()); }

ActorShapes& ActorShapes::add(const Plane& plane) {
  NX::NxPlaneShapeDesc& s = _data->planes.New();
  s.normal = NxVec3FromVec(plane.normal);
  // The plane is the set of points whose dot with the normal is d: normal (0, 1, 0) through (5, 2,
  // 0) gives d = 2.
  s.d = Dot(plane.normal, plane.pos);
  _data->desc.shapes.push_back(&s);
  return *this;
}

ActorShapes& ActorShapes::add(const Box& box, Flt density) {
  NX::NxBoxShapeDesc& s = _data->boxes.New();
  s.dimensions = NxVec3FromVec(HalfExtents(box));
  s.localPose.t = NxVec3FromVec(box.center());
  s.density = density;
  _data->desc.shapes.push_back(&s);
  return *this;
}

ActorShapes& ActorShapes::add(const OBox& obox, Flt density) {
  NX::NxBoxShapeDesc& s = _data->boxes.New();
  s.dimensions = NxVec3FromVec(HalfExtents(obox.box));
  SetPose(s, obox.matrix, obox.center());
  s.density = density;
  _data->desc.shapes.push_back(&s);
  return *this;
}

ActorShapes& ActorShapes::add(const Ball& ball, Flt density) {
  NX::NxSphereShapeDesc& s = _data->spheres.New();
  s.radius = Max(ball.r, MinSize());
  s.localPose.t = NxVec3FromVec(ball.pos);
  s.density = density;
  _data->desc.shapes.push_back(&s);
  return *this;
}

ActorShapes& ActorShapes::add(const Capsule& capsule, Flt density) {
  NX::NxCapsuleShapeDesc& s = _data->capsules.New();
  // The runtime's height is the cylinder between the two half balls.
  Flt r = Min(capsule.r, (capsule.h - 0.01f) / 2);
  // The minimum comes last and so wins over the cut that leaves room for a cylinder.
  r = Max(r, MinSize());
  Flt h = capsule.h - 2 * r;
  s.radius = r;
  // A radius raised to the minimum can make h negative, so the cylinder keeps 0.01 and the capsule
  // comes out longer than asked.
  s.height = h <= 0.01f ? 0.01f : h;
  Matrix3 orn = MatrixIdentity3;
  if (capsule.up.y != 1) orn.setUp(capsule.up);
  SetPose(s, orn, capsule.pos);
  s.density = density;
  _data->desc.shapes.push_back(&s);
  return *this;
}

ActorShapes& ActorShapes::add(const Tube& tube, Flt density) {
  // Four square boxes whose corners touch the round side, each turned by a
  // further 22.5 degrees about the axis: together a 16-sided prism.
  Flt     b = tube.r * std::sqrt(2.0f) / 2;
  Matrix3 base;
  base.setUp(tube.up);
  for (Int i = 0; i < 4; i++) {
    NX::NxBoxShapeDesc& s = _data->boxes.New();
    // b is half the side of the square inscribed in the circle: radius 1 gives about 0.707, which
    // puts the corners at distance 1.
    s.dimensions = NX::NxVec3(b, tube.h / 2, b);
    Matrix3 orn;
    // The turn about Y comes first, then base tilts Y onto the tube's axis, so the boxes fan out
    // around that axis.
    orn.setRotateY(i * PI / 8).mul(base);
    SetPose(s, orn, tube.pos);
    // The boxes largely overlap, so each takes a quarter of the density; together they weigh as
    // much as one box at full density.
    s.density = density / 4;
    _data->desc.shapes.push_back(&s);
  }
  return *this;
}

ActorShapes& ActorShapes::add(const Shape& shape, Flt density) {
  switch (shape.type) {
    case SHAPE_BOX: return add(shape.box, density);
    case SHAPE_OBOX: return add(shape.obox, density);
    case SHAPE_BALL: return add(shape.ball, density);
    case SHAPE_CAPSULE: return add(shape.capsule, density);
    case SHAPE_TUBE: return add(shape.tube, density);
    case SHAPE_PLANE: return add(shape.plane);
    default: return *this;
  }
}

ActorShapes& ActorShapes::add(const PhysPart& part, Flt scale) {
  switch (part.type()) {
    case PHYS_SHAPE: return add(Equal(scale, 1) ? part.shape : part.shape * scale, part.density);
    case PHYS_CONVEX:
    case PHYS_MESH: {
      PhysMesh* mesh = part.physMesh;
      if (!mesh) return *this;
      mesh->createRuntimeMesh();
      NX::NxShapeDesc* s = null;
      if (part.type() == PHYS_CONVEX) {
        if (NX::NxConvexMesh* m = mesh->convexAtScale(scale)) {
          NX::NxConvexShapeDesc& d = _data->convexes.New();
          d.meshData = m;
          s = &d;
        }
      } else if (NX::NxTriangleMesh* m = mesh->triangleMeshAtScale(scale)) {
        NX::NxTriangleMeshShapeDesc& d = _data->triangleMeshes.New();
        d.meshData = m;
        s = &d;
      }
      // Descriptions are taken only once a mesh is found, so a part that fails leaves the arrays,
      // the list and the references unchanged.
      if (!s) return *this;
      s->density = part.density;
      _data->desc.shapes.push_back(s);
      mesh->addRef();
      _data->meshes.New() = mesh;
      return *this;
    }
    default: return *this;
  }
}

ActorShapes& ActorShapes::add(const PhysBody& body, Flt scale) {
  for (Int i = 0; i < body.parts.elms(); i++) add(body.parts[i], scale);
  return *this;
}
} // namespace MV
