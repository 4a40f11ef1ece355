// The physics debug drawing: every runtime shape as the engine's own shape,
// placed where the runtime has it, skipped when the view cannot see it.
#include "base/crit_sect.h"
#include "graphics/color.h"
#include "graphics/frustum.h"
#include "graphics/obj_matrix.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/plane.h"
#include "math/tube.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/nx_shape_geometry.h"
#include "physics/phys_mesh_draw.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/nx_mesh.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// Where a wheel's centre stands along its shape's y: the radius above the
// ground it touches, else hanging a full travel below full compression. The
// runtime gives the contact in the world; it is measured in the shape's frame.
Flt WheelCentreY(NX::NxWheelShape& w, const Matrix& pose) {
  NX::NxWheelContactData c;
  if (w.getContact(c)) return Dot(VecFromNxVec3(c.contactPoint) - pose.pos, pose.y) + w.getRadius();
  return -w.getSuspensionTravel();
}

void DrawShape(NX::NxShape& s, const Color& color, Bool fill) {
  NX::NxBounds3 b;
  s.getWorldBounds(b);
  if (!Frustum(Box(VecFromNxVec3(b.min), VecFromNxVec3(b.max)))) return;
  const Matrix pose = MatrixFromNxMat34(s.getGlobalPose());
  SetMatrix(pose);
  switch (s.getType()) {
    case NX::NX_SHAPE_PLANE: PlaneOfNxShape(s).drawInfiniteByResolution(color, -1); break;
    case NX::NX_SHAPE_SPHERE: Ball(s.getRadius(), Vec(0, 0, 0)).draw(color, fill); break;
    case NX::NX_SHAPE_BOX: BoxOfNxShape(s).draw(color, fill); break;
    case NX::NX_SHAPE_CAPSULE: CapsuleOfNxShape(s).draw(color, fill); break;
    case NX::NX_SHAPE_WHEEL: {
      NX::NxWheelShape& w = *s.isWheel();
      Flt r = w.getRadius(), steer = w.getSteerAngle();
      Tube(r, r / 2, Vec(0, WheelCentreY(w, pose), 0), Vec(Cos(steer), 0, -Sin(steer))).draw(color, fill);
    } break;
    case NX::NX_SHAPE_CONVEX:
      if (NX::NxConvexShape* c = s.isConvexMesh()) {
        NX::NxConvexMeshDesc d;
        if (c->getConvexMesh().saveToDesc(d)) DrawTriangles(d, color, fill);
      }
      break;
    case NX::NX_SHAPE_MESH:
      if (NX::NxTriangleMeshShape* m = s.isTriangleMesh()) {
        NX::NxTriangleMeshDesc d;
        d.setToDefault();
        if (m->getTriangleMesh().saveToDesc(d)) DrawTriangles(d, color, fill);
      }
      break;
    default: break;
  }
}

void DrawActor(const NX::NxActor& a, const Color& color, Bool fill) {
  NX::NxShape* const* shapes = a.getShapes();
  for (Int i = Int(a.getNbShapes()) - 1; i >= 0; i--) DrawShape(*shapes[i], color, fill);
}
} // namespace

void Actor::draw(const Color& color, Bool fill) const {
  if (actor) DrawActor(*actor, color, fill);
}

PhysicsClass& PhysicsClass::draw() {
  {
    CritSectLock cs(lock);
    if (NX::NxScene* scene = PhysX.scene) {
      NX::NxActor** actors = scene->getActors();
      for (UInt i = 0, n = scene->getNbActors(); i < n; i++) DrawActor(*actors[i], WHITE, false);
    }
  }
  SetMatrix(MatrixIdentity);
  return *this;
}
} // namespace MV
