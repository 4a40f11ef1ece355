// Making and deleting actors. Every createTry takes the physics lock and
// deletes the current actor first; the plain forms end the program with a
// text naming the call, its arguments and the world's shape count.
#include "base/crit_sect.h"
#include "base/exit.h"
#include "base/text_copy.h"
#include "physics/actor.h"
#include "physics/actor_shapes_data.h"
#include "physics/kcontroller/capsule_controller.h"
#include "physics/nx_convert.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/wheels.h"
#include "platform/physx/nx_mesh.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// A pose without rotation: a shape's own turn stays in its description, and the actor's axes start
// along the world's.
Matrix At(const Vec& pos) { return Matrix().setPos(pos); }

// The world's shape count, which ends every failure text.
Str ShapeCount() { return Str(u"\nActor Shapes: ") + Physics.actorShapes() + u" / 65536"; }

// A missing scene is checked first and gets its own text, since every createTry that has something
// to build fails without one and the caller's message would blame the arguments.
[[noreturn]] void CreateFailed(const Str& message) {
  if (!PhysX.scene) Exit(u"Attempting to create an actor without creating Physics first.");
  Exit(message + ShapeCount());
}

// What is known of a convex or triangle-mesh part's mesh, and where its
// body came from: named by the body cache, or most likely a heightmap's.
Str MeshReport(const PhysPart& part, CChar* body_file) {
  // May be null for a part without a mesh, so each test below checks m before reading through it.
  const PhysMesh* m = part.physMesh;
  auto yes = [](Bool b) { return b ? u"Yes\n" : u"No\n"; };
  Str  r = Str(u"Can't create actor from ") + (part.type() == PHYS_CONVEX ? u"PHYS_CONVEX" : u"PHYS_MESH") +
          u" physical body.\nPhysics Library Used: PhysX\nUniversal Mesh Available: " + yes(m && m->universal) +
          u"PhysX Mesh Available: " + yes(m && m->physxData.elms()) + u"Bullet Mesh Available: " +
          yes(m && m->bulletData) + u"PhysBody file: \"" + body_file + u"\"";
  if (!Is(body_file))
    r += u"\nPhysBody file is unknown, perhaps it belongs to world heightmap, in that case make sure you have "
         u"selected the right storage for your heightmaps before building the world.";
  return r;
}
Bool IsMeshPart(const PhysPart& part) { return part.type() == PHYS_CONVEX || part.type() == PHYS_MESH; }

// The tail of the single-shape texts.
Str ShapeArgs(Flt density, Bool kinematic) { return Str(u"\ndensity = ") + density + u"\nkinematic = " + kinematic; }
} // namespace

// Decides between static and dynamic: density above 0 gives a body, kinematic gives one whatever
// the density, and density 0 without kinematic leaves the body null, so the actor is static. The
// caller must have checked that PhysX.scene exists, as it is used here without a test. Meshes are
// not touched; the caller takes their references after success.
Bool Actor::createDesc(NX::NxActorDesc& desc, Flt density, Bool kinematic, const Matrix& pose) {
  // Lives only until the return while desc.body keeps pointing at it, so a caller must not use
  // desc for a second actor afterwards.
  NX::NxBodyDesc body;
  // Shape densities of 0 count as 1 for a kinematic actor, for this call only.
  Memc<NX::NxShapeDesc*> weightless;
  desc.body = null;
  desc.density = 0;
  if (density > 0 || kinematic) {
    desc.body = &body;
    desc.density = density;
    if (kinematic) {
      body.flags |= NX::NX_BF_KINEMATIC;
      // Written as a negation so that a negative density or a NaN becomes 1 as well as 0. A
      // kinematic actor asked for with density 0 thus goes to the runtime with density 1.
      if (!(desc.density > 0)) desc.density = 1;
      for (const NX::NxShapeDesc* s : desc.shapes)
        if (s->density == 0) weightless.New() = const_cast<NX::NxShapeDesc*>(s);
    }
  }
  // These descriptions belong to the caller's shape list, as desc holds only pointers to them. The
  // change must therefore be undone after createActor, on failure too, or a later static or
  // dynamic actor made from the same list would see density 1 where 0 was given.
  for (Int i = 0; i < weightless.elms(); i++) weightless[i]->density = 1;
  desc.globalPose = NxMat34FromMatrix(pose);
  actor = PhysX.scene->createActor(desc);
  for (Int i = 0; i < weightless.elms(); i++) weightless[i]->density = 0;
  return actor != null;
}

// The form that the list, plane, box, ball, capsule and tube calls end in. The lock is held from
// the deletion to the last mesh reference; del takes it again inside, so it has to be one that its
// owning thread can re-enter. The old actor is gone even when this returns false.
Bool Actor::createTry(const ActorShapes& shapes, Flt density, Bool kinematic, const Matrix& pose) {
  CritSectLock cs(Physics.lock);
  del();
  // An empty list counts as success and leaves the actor empty, even without a scene, because this
  // test comes before the scene's.
  if (!shapes.shapes()) return true;
  if (!PhysX.scene) return false;
  // A copy, so that body, density and pose are set without changing the list's own actor
  // description; the shape descriptions behind its pointers stay shared.
  NX::NxActorDesc desc = shapes.data()->desc;
  if (!createDesc(desc, density, kinematic, pose)) return false;
  // Only after success, so that a failed creation leaves meshes empty, as del made it.
  holdMeshes(shapes.data()->meshes);
  return true;
}

// Appends one entry per reference. A mesh listed twice is held twice, and del releases it twice.
void Actor::holdMeshes(const Memc<PhysMesh*>& list) {
  for (Int i = 0; i < list.elms(); i++) {
    AddRef(list[i]);
    meshes(meshes.elms()) = list[i];
  }
}

Bool Actor::createTry(const ActorShapes& shapes, Flt density, Bool kinematic) {
  return createTry(shapes, density, kinematic, MatrixIdentity);
}

// Density 0 without kinematic makes the plane static; its position is in the shape, so the pose
// stays the identity.
Bool Actor::createTry(const Plane& plane) {
  ActorShapes shapes;
  shapes.add(plane);
  return createTry(shapes, 0, false, MatrixIdentity);
}

// The box is shifted by -o and the actor placed at o, so the box stays where it was in the world
// and center only chooses the actor's origin. A box centred at (4,0,0) with center (1,0,0) lies at
// (3,0,0) in the actor, whose position is (1,0,0). The shape gets density 1 and the caller's goes
// to the actor, where 0 can still mean static.
Bool Actor::createTry(const Box& box, Flt density, const Vec* center, Bool kinematic) {
  Vec o = center ? *center : box.center();
  ActorShapes shapes;
  shapes.add(box - o, 1);
  return createTry(shapes, density, kinematic, At(o));
}

Bool Actor::createTry(const OBox& obox, Flt density, const Vec* center, Bool kinematic) {
  Vec o = center ? *center : obox.center();
  ActorShapes shapes;
  shapes.add(obox - o, 1);
  return createTry(shapes, density, kinematic, At(o));
}

Bool Actor::createTry(const Ball& ball, Flt density, const Vec* center, Bool kinematic) {
  Vec o = center ? *center : ball.pos;
  ActorShapes shapes;
  shapes.add(Ball(ball.r, ball.pos - o), 1);
  return createTry(shapes, density, kinematic, At(o));
}

Bool Actor::createTry(const Capsule& capsule, Flt density, const Vec* center, Bool kinematic) {
  Vec o = center ? *center : capsule.pos;
  ActorShapes shapes;
  shapes.add(Capsule(capsule.r, capsule.h, capsule.pos - o, capsule.up), 1);
  return createTry(shapes, density, kinematic, At(o));
}

// Unlike the other single shapes, the tube is first made at the world's origin and then moved to o
// by pos, after the creation has succeeded.
Bool Actor::createTry(const Tube& tube, Flt density, const Vec* center, Bool kinematic) {
  Vec o = center ? *center : tube.pos;
  ActorShapes shapes;
  shapes.add(Tube(tube.r, tube.h, tube.pos - o, tube.up), 1);
  if (!createTry(shapes, density, kinematic)) return false;
  pos(o);
  return true;
}

// Each call picks the overload of the member's own type. A plane drops density, center and
// kinematic. SHAPE_NONE succeeds with an empty actor, while an unsupported kind fails; both delete
// the old actor.
Bool Actor::createTry(const Shape& shape, Flt density, const Vec* center, Bool kinematic) {
  switch (shape.type) {
    case SHAPE_BOX: return createTry(shape.box, density, center, kinematic);
    case SHAPE_OBOX: return createTry(shape.obox, density, center, kinematic);
    case SHAPE_BALL: return createTry(shape.ball, density, center, kinematic);
    case SHAPE_CAPSULE: return createTry(shape.capsule, density, center, kinematic);
    case SHAPE_TUBE: return createTry(shape.tube, density, center, kinematic);
    case SHAPE_PLANE: return createTry(shape.plane);
    case SHAPE_NONE: del(); return true;
    default: del(); return false; // no runtime shape for the flat and the other round kinds
  }
}

Bool Actor::createTry(const PhysPart& part, Flt density, Flt scale, Bool kinematic) {
  switch (part.type()) {
    case PHYS_SHAPE: {
      // At the actor's origin, so the shape keeps its offset from it.
      const Vec origin(0, 0, 0);
      // The densities multiply: 2 for the call and 0.5 for the part give 1. A 0 in either makes
      // the actor static unless it is kinematic.
      return createTry(Equal(scale, 1) ? part.shape : part.shape * scale, density * part.density, &origin, kinematic);
    }
    case PHYS_CONVEX:
    case PHYS_MESH: {
      // This branch calls createDesc directly, so it must take the lock and delete the old actor
      // itself.
      CritSectLock cs(Physics.lock);
      del();
      PhysMesh* mesh = part.physMesh;
      if (!mesh) return false;
      mesh->createRuntimeMesh();
      // Both descriptions are declared out here because desc.shapes stores a pointer to the chosen
      // one, which must still exist when createDesc runs.
      NX::NxConvexShapeDesc       convex;
      NX::NxTriangleMeshShapeDesc triangles;
      NX::NxShapeDesc*            shape = null;
      // The assignments inside the conditions are intended: shape stays null when no runtime mesh
      // comes back for this scale, and the next test then fails the call.
      if (part.type() == PHYS_CONVEX) shape = (convex.meshData = mesh->convexAtScale(scale)) ? &convex : null;
      else shape = (triangles.meshData = mesh->triangleMeshAtScale(scale)) ? &triangles : null;
      if (!PhysX.scene || !shape) return false;
      NX::NxActorDesc desc;
      desc.shapes.push_back(shape);
      if (!createDesc(desc, density * part.density, kinematic, MatrixIdentity)) return false;
      // The reference that del gives back; taken only once the actor exists, so the failing
      // returns above have nothing to undo.
      mesh->addRef();
      meshes(meshes.elms()) = mesh;
      return true;
    }
    default: del(); return true;
  }
}

// The body's density always goes into the actor's. With one part, the part's density is multiplied
// in as well: 2 for the call, 3 for the body and 0.5 for the part give 6, then 3. With several
// parts the actor gets 6 and each shape carries its own part's density.
Bool Actor::createTry(const PhysBody& body, Flt density, Flt scale, Bool kinematic) {
  switch (body.parts.elms()) {
    case 0: del(); return true;
    case 1: return createTry(body.parts[0], density * body.density, scale, kinematic);
    default: {
      ActorShapes shapes;
      shapes.add(body, scale);
      return createTry(shapes, density * body.density, kinematic);
    }
  }
}

// Returning does not prove that there is an actor: an empty list is a success, so is() can still
// be false. The same holds for the shape, part and body forms when given nothing to build.
Actor& Actor::create(const ActorShapes& shapes, Flt density, Bool kinematic) {
  if (!createTry(shapes, density, kinematic))
    CreateFailed(Str(u"Can't create actor:\nActor::create(ActorShapes &shapes, Flt density, Bool kinematic);") +
                 ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const Plane& plane) {
  if (!createTry(plane)) CreateFailed(Str(u"Can't create actor:\nActor::create(Plane &plane);\nplane = ") + plane.asText());
  return *this;
}

Actor& Actor::create(const Box& box, Flt density, const Vec* center, Bool kinematic) {
  if (!createTry(box, density, center, kinematic))
    CreateFailed(Str(u"Can't create actor:\nActor::create(Box &box, Flt density, Vec *center, Bool kinematic);\nbox = ") +
                 box.asText() + ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const OBox& obox, Flt density, const Vec* center, Bool kinematic) {
  if (!createTry(obox, density, center, kinematic))
    CreateFailed(
        Str(u"Can't create actor:\nActor::create(OBox &obox, Flt density, Vec *center, Bool kinematic);\nobox = ") +
        obox.asText() + ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const Ball& ball, Flt density, const Vec* center, Bool kinematic) {
  if (!createTry(ball, density, center, kinematic))
    CreateFailed(
        Str(u"Can't create actor:\nActor::create(Ball &ball, Flt density, Vec *center, Bool kinematic);\nball = ") +
        ball.asText() + ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const Capsule& capsule, Flt density, const Vec* center, Bool kinematic) {
  if (!createTry(capsule, density, center, kinematic))
    CreateFailed(Str(u"Can't create actor:\nActor::create(Capsule &capsule, Flt density, Vec *center, Bool "
                     u"kinematic);\ncapsule = ") +
                 capsule.asText() + ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const Tube& tube, Flt density, const Vec* center, Bool kinematic) {
  if (!createTry(tube, density, center, kinematic))
    CreateFailed(
        Str(u"Can't create actor:\nActor::create(Tube &tube, Flt density, Vec *center, Bool kinematic);\ntube = ") +
        tube.asText() + ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const Shape& shape, Flt density, const Vec* center, Bool kinematic) {
  if (!createTry(shape, density, center, kinematic))
    CreateFailed(
        Str(u"Can't create actor:\nActor::create(Shape &shape, Flt density, Vec *center, Bool kinematic);\nshape = ") +
        shape.asText(true) + ShapeArgs(density, kinematic));
  return *this;
}

Actor& Actor::create(const PhysPart& part, Flt density, Flt scale, Bool kinematic) {
  if (!createTry(part, density, scale, kinematic)) {
    // CreateFailed does not return, so the general text below is reached only for other parts, or
    // without a scene, where CreateFailed replaces it anyway.
    if (PhysX.scene && IsMeshPart(part)) CreateFailed(MeshReport(part, null));
    CreateFailed(Str(u"Can't create actor:\nActor::create(PhysPart &part, Flt density, Flt scale, Vec *center,Bool "
                     u"kinematic);\ndensity = ") +
                 density + u"\nscale = " + scale + u"\nkinematic = " + kinematic);
  }
  return *this;
}

Actor& Actor::create(const PhysBody& body, Flt density, Flt scale, Bool kinematic) {
  if (!createTry(body, density, scale, kinematic)) {
    CChar* file = _PhysBodies.name(&body);
    // Reports the last convex or triangle-mesh part, as the first call ends the program; that part
    // need not be the one that failed.
    if (PhysX.scene)
      for (Int i = body.parts.elms() - 1; i >= 0; i--)
        if (IsMeshPart(body.parts[i])) CreateFailed(MeshReport(body.parts[i], file));
    CreateFailed(Str(u"Can't create actor:\nActor::create(PhysBody &phys, Flt density, Flt scale, Bool "
                     u"kinematic);\ndensity = ") +
                 density + u"\nscale = " + scale + u"\nkinematic = " + kinematic + u"\nphys = \"" + file + u"\"");
  }
  return *this;
}

// Can be called on an empty actor and repeatedly, which the createTry forms and the destructor
// rely on. Without a scene the pointer is only dropped, with no release call.
Actor& Actor::del() {
  CritSectLock cs(Physics.lock);
  if (actor) {
    if (PhysX.scene) {
      // Wheels that roll on the actor's wheel shapes forget them before they go.
      NX::NxShape* const* s = actor->getShapes();
      for (Int i = Int(actor->getNbShapes()) - 1; i >= 0; i--)
        if (s[i]->getType() == NX::NX_SHAPE_WHEEL)
          for (Int w = 0; w < Wheels.elms(); w++)
            if (Wheels[w].shape == s[i]) Wheels[w].shape = null;
      // Controller cores keep static shapes between moves; dynamic ones they gather anew each move.
      if (!actor->isDynamic()) PhysxController::SceneChangedAll();
      PhysX.scene->releaseActor(*actor);
    }
    actor = null;
  }
  // After the runtime actor's release, since its shapes use these meshes until then.
  for (Int i = 0; i < meshes.elms(); i++) ReleasePhysMesh(meshes[i]);
  meshes.del();
  return *this;
}
} // namespace MV
