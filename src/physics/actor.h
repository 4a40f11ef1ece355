// Actor: one rigid body of the physics world, a runtime actor with one or
// more shapes; static when made without density, dynamic otherwise.
// ActorShapes gathers several shapes with their densities for one actor.
//
// Every setter returns the actor so that calls chain, and does nothing on an
// empty actor; getters of an empty actor answer 0, false, the zero vector or
// the identity, except gravity(), collision() and ray(), which are true.
// Creation and deletion take the physics lock; so do ignore and ignored.
//
// Sections of the implementation: actor.cpp (properties, flags, forces),
// actor_shape_query.cpp (box, shape), actor_query.cpp (sweep,
// cuts), actor_state.cpp (saveState,
// loadState), actor_shapes.cpp (ActorShapes), actor_create.cpp (createTry,
// create, del and their failure texts), physics_draw.cpp (draw).
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "math/matrix.h"
#include "math/shape.h"

namespace Platform::PhysX {
class NxActor;
struct NxActorDesc;
} // namespace Platform::PhysX

namespace MV {
struct Color;
struct File;
struct PhysHit;
struct PhysHitCallback;
struct PhysCutsCallback;
struct PhysBody;
struct PhysMesh;
struct PhysPart;
struct ActorShapesData;
namespace Game {
struct Obj;
}

struct ActorShapes {
  ActorShapes();
  ~ActorShapes();
  ActorShapes(const ActorShapes&) = delete;
  ActorShapes& operator=(const ActorShapes&) = delete;

  ActorShapes& add(const Plane& plane);
  ActorShapes& add(const Box& box, Flt density = 1);
  ActorShapes& add(const OBox& obox, Flt density = 1);
  ActorShapes& add(const Ball& ball, Flt density = 1);
  ActorShapes& add(const Capsule& capsule, Flt density = 1);
  ActorShapes& add(const Tube& tube, Flt density = 1); // four turned boxes of a quarter density each
  // By the shape's type; kinds other than box, oriented box, ball, capsule,
  // tube and plane add nothing (a plane ignores the density).
  ActorShapes& add(const Shape& shape, Flt density = 1);
  // With the part's density: its shape (scaled), or its runtime mesh at the
  // scale, whose PhysMesh the list then holds a reference on; an empty part
  // or one without a runtime mesh adds nothing.
  ActorShapes& add(const PhysPart& part, Flt scale = 1);
  ActorShapes& add(const PhysBody& body, Flt scale = 1); // every part in order

  Int shapes() const; // shape descriptions held

  ActorShapesData* data() const { return _data; }

 private:
  ActorShapesData* _data; // the actor description, the shape descriptions, the meshes
};

struct Actor {
  Platform::PhysX::NxActor* actor = null; // null while the actor is empty
  Mems<PhysMesh*>           meshes;       // of the convex and triangle-mesh shapes, one reference each

  Actor() = default;
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  ~Actor() { del(); }

  Bool is() const { return actor != null; }

  // --- creation (false, or for the plain forms the end of the program, on failure) ---
  // center: the actor's origin, the shape's centre when null.
  Bool   createTry(const ActorShapes& shapes, Flt density = 1, Bool kinematic = false);
  Bool   createTry(const Plane& plane);
  Bool   createTry(const Box& box, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Bool   createTry(const OBox& obox, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Bool   createTry(const Ball& ball, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Bool   createTry(const Capsule& capsule, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Bool   createTry(const Tube& tube, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Bool   createTry(const Shape& shape, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  // density × the part's (body's) density; meshes are shared, not copied.
  Bool   createTry(const PhysPart& part, Flt density = 1, Flt scale = 1, Bool kinematic = false);
  Bool   createTry(const PhysBody& body, Flt density = 1, Flt scale = 1, Bool kinematic = false);
  Actor& create(const ActorShapes& shapes, Flt density = 1, Bool kinematic = false);
  Actor& create(const Plane& plane);
  Actor& create(const Box& box, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Actor& create(const OBox& obox, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Actor& create(const Ball& ball, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Actor& create(const Capsule& capsule, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Actor& create(const Tube& tube, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Actor& create(const Shape& shape, Flt density = 1, const Vec* center = null, Bool kinematic = false);
  Actor& create(const PhysPart& part, Flt density = 1, Flt scale = 1, Bool kinematic = false);
  Actor& create(const PhysBody& body, Flt density = 1, Flt scale = 1, Bool kinematic = false);
  // Releases the runtime actor (detaching wheels that use its shapes) and
  // the mesh references.
  Actor& del();
  // Exchanges the actors (the user objects stay as they were set).
  void   swap(Actor& other) { std::swap(actor, other.actor), meshes.swap(other.meshes); }

  // --- body ---
  Flt    mass() const;
  Actor& mass(Flt mass);
  Flt    energy() const; // kinetic energy
  Flt    damping() const;
  Actor& damping(Flt damping);
  Flt    adamping() const;
  Actor& adamping(Flt damping);
  Flt    maxAngVel() const;
  Actor& maxAngVel(Flt max);
  Vec    massCenterL() const; // in the actor's own space
  Actor& massCenterL(const Vec& center);
  Vec    massCenterW() const; // in the world
  Actor& massCenterW(const Vec& center);

  // --- pose and motion ---
  Vec     pos() const;
  Actor&  pos(const Vec& pos); // teleports
  Matrix3 orn() const;
  Actor&  orn(const Matrix3& orn);
  Matrix  matrix() const;
  Actor&  matrix(const Matrix& matrix);
  Vec     vel() const;
  Actor&  vel(const Vec& vel);
  Vec     angVel() const;
  Actor&  angVel(const Vec& vel);
  Vec     pointVelL(const Vec& local_point) const;
  Vec     pointVelW(const Vec& world_point) const;
  Bool    sleep() const;
  Actor&  sleep(Bool sleep); // false wakes the actor for at least 1 s
  Flt     sleepEnergy() const;
  Actor&  sleepEnergy(Flt energy);

  // --- flags ---
  Bool   freezePosX() const;
  Actor& freezePosX(Bool on);
  Bool   freezePosY() const;
  Actor& freezePosY(Bool on);
  Bool   freezePosZ() const;
  Actor& freezePosZ(Bool on);
  Bool   freezePos() const; // all three axes
  Actor& freezePos(Bool on);
  Bool   freezeRot() const;
  Actor& freezeRot(Bool on);
  Bool   kinematic() const;
  Actor& kinematic(Bool on); // clearing the flag wakes the actor
  Bool   gravity() const;
  Actor& gravity(Bool on);
  Bool   collision() const;
  Actor& collision(Bool on); // collision, contact response and fluid collision together
  Bool   ray() const;        // ray tests see the first shape
  Actor& ray(Bool on);
  Bool   trigger() const;    // the first shape is a trigger
  Actor& trigger(Bool on);
  Bool   ccd() const;        // the first shape collides continuously
  Actor& ccd(Bool on);       // leaves the actor awake

  // --- groups, material, owners ---
  Byte       group() const;
  Actor&     group(Byte group); // the actor's and its shapes', limited to 31
  Byte       dominance() const;
  Actor&     dominance(Byte group);
  Byte       material() const; // the first shape's
  Actor&     material(Byte material);
  Ptr        user() const;
  Actor&     user(Ptr user);
  Game::Obj* obj() const;
  Actor&     obj(Game::Obj* obj);

  // Whether the pair of actors touches at all; both must exist and differ.
  Actor& ignore(const Actor& other, Bool ignore = true);
  Bool   ignored(const Actor& other) const;
  Bool   ignored(const PhysHit& hit) const; // with the hit's actor; false for a hit without one
  // On: collision, ray tests, not kinematic, awake and at rest; off: the opposite flags.
  Actor& active(Bool on);

  // --- movement of a kinematic actor over the next step ---
  Actor& kinematicMoveTo(const Vec& pos);
  Actor& kinematicMoveTo(const Matrix3& orn);
  Actor& kinematicMoveTo(const Matrix& matrix);

  // --- forces (each wakes the actor); p is a world point ---
  Actor& addForce(const Vec& force);
  Actor& addForce(const Vec& force, const Vec& p);
  Actor& addImpulse(const Vec& impulse);
  Actor& addImpulse(const Vec& impulse, const Vec& p);
  Actor& addVel(const Vec& vel);
  Actor& addVel(const Vec& vel, const Vec& p);
  Actor& addAccel(const Vec& accel);
  Actor& addAccel(const Vec& accel, const Vec& p);
  Actor& addTorque(const Vec& torque);

  // The world box of every shape; zero without actor or shapes.
  Box box() const;
  // The first shape as an engine shape in the actor's space (local) or the
  // world; none for convex and triangle-mesh shapes, or without a shape.
  Shape shape(Bool local) const;

  // Every shape, the last first, wire or filled, where the runtime has it
  // (shapes the view frustum cannot see are skipped). Takes no lock.
  void draw(const Color& color, Bool fill = false) const;

  // --- queries (actor_query.cpp); an empty actor answers false or nothing ---
  // Every shape of the actor swept along move against every group: the
  // nearest hit, or every hit with frac ≤ 1 (unsorted).
  Bool sweep(const Vec& move, PhysHit* hit = null) const;
  void sweep(const Vec& move, PhysHitCallback& callback) const;
  // Whether another actor overlaps one of this actor's spheres, boxes and
  // capsules (other shapes are not tested); the callback form tells each
  // such actor once.
  Bool cuts(UInt groups = ~0u) const;
  void cuts(PhysCutsCallback& callback, UInt groups = ~0u) const;

  // Version 0 and a record of 99 bytes. loadState keeps the actor's own
  // user pointer, and fails on another version or a short record.
  Bool saveState(File& f) const;
  Bool loadState(File& f);

 private:
  // The common steps: body and densities by density and kinematic, then the
  // runtime actor at pose; the physics lock held and the old actor deleted.
  Bool createDesc(Platform::PhysX::NxActorDesc& desc, Flt density, Bool kinematic, const Matrix& pose);
  Bool createTry(const ActorShapes& shapes, Flt density, Bool kinematic, const Matrix& pose);
  void holdMeshes(const Memc<PhysMesh*>& list); // one reference more on each
};
} // namespace MV
