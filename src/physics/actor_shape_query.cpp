// An actor's world box and its first shape as an engine shape.
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/nx_shape_geometry.h"
#include "platform/physx/nx_actor.h"

namespace MV {
namespace NX = Platform::PhysX;

// Both queries read the actor's runtime shapes: the box joins the world bounds of every shape,
// while the engine shape is built from the first one alone and then placed by its pose. Without a
// runtime actor they give a box at the origin and a default Shape.
Box Actor::box() const {
  Box b(Vec(0, 0, 0));
  if (!actor) return b;
  NX::NxShape* const* s = actor->getShapes();
  for (Int i = 0, n = Int(actor->getNbShapes()); i < n; i++) {
    NX::NxBounds3 w;
    s[i]->getWorldBounds(w);
    Box sb(VecFromNxVec3(w.min), VecFromNxVec3(w.max));
    // The first bounds replace the starting box; joined to it, they would stretch the result to
    // the origin.
    if (i) b |= sb;
    else b = sb;
  }
  return b;
}

Shape Actor::shape(Bool local) const {
  Shape r;
  if (!actor || !actor->getNbShapes()) return r;
  const NX::NxShape& s = *actor->getShapes()[0];
  switch (s.getType()) {
    case NX::NX_SHAPE_PLANE: r = Shape(PlaneOfNxShape(s)); break;
    case NX::NX_SHAPE_SPHERE: r = Shape(Ball(s.getRadius(), Vec(0, 0, 0))); break;
    case NX::NX_SHAPE_BOX: r = Shape(OBox(BoxOfNxShape(s), MatrixIdentity)); break;
    case NX::NX_SHAPE_CAPSULE: r = Shape(CapsuleOfNxShape(s)); break;
    case NX::NX_SHAPE_WHEEL: {
      Flt radius = s.getRadius();
      r = Shape(Tube(radius, radius / 2, Vec(0, 0, 0), Vec(1, 0, 0)));
    } break;
    default: return r; // convex and triangle meshes have no engine shape
  }
  // Local is relative to the actor, global is in the world.
  r *= MatrixFromNxMat34(local ? s.getLocalPose() : s.getGlobalPose());
  return r;
}
} // namespace MV
