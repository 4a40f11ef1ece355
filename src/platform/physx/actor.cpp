// Actors: shapes, pose, groups and flags, and their collision objects in
// the world. The body's mass, motion and sleep are in actor_body.cpp.
#include <cmath>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/shape_kinds.h"

namespace Platform::PhysX::Detail {
namespace {
// Builds an actor from its descriptor and keeps its Bullet objects in step with it. An actor
// without a body is static and has one collision object per shape; one with a body has a single
// btRigidBody whose origin is the centre of mass, so poses are converted through massLocal in both
// directions. The constructor settles the shapes and mass frame first, then applies flags, mass
// and wakefulness; entering the world is a separate step. Interface methods that change an actor
// hold the scene's recursive mutex, so they can call one another.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

} // namespace

ActorImpl::ActorImpl(SceneImpl& s, NxU32 actor_id, const NxActorDesc& desc) : scene(s), id(actor_id) {
  userData = desc.userData;
  owner = desc.owner;
  group = desc.group;
  // Dominance groups run from 0 to 31; larger values are stored as 31.
  dominance = desc.dominanceGroup > 31 ? 31 : desc.dominanceGroup;
  actorFlags = desc.flags;
  for (size_t i = 0; i < desc.shapes.size(); i++) {
    // The index given to each shape is its position in `shapes`, which shapeOf relies on to find
    // it again. shapeList holds the same shapes as plain pointers, in the same order, for
    // getShapes.
    shapes.push_back(std::make_unique<ShapeImpl>(*this, int(i), *desc.shapes[i], MakeBtShape(*desc.shapes[i])));
    shapeList.push_back(shapes.back().get());
  }
  // Must precede applyFlags, which reads `triggers` and `mixed`.
  summarize();
  if (!desc.body) {
    staticPose = Bt(desc.globalPose);
    for (auto& sh : shapes) {
      sh->object = std::make_unique<btCollisionObject>();
      sh->object->setCollisionShape(sh->bt.get());
      sh->object->setWorldTransform(staticPose * sh->local);
      // The user pointer and index lead from a Bullet object back to the actor and shape.
      sh->object->setUserPointer(this);
      sh->object->setUserIndex(sh->index);
    }
  } else {
    const NxBodyDesc& b = *desc.body;
    bodyFlags = b.flags;
    linearDamping = b.linearDamping;
    angularDamping = b.angularDamping;
    maxAngularVelocity = b.maxAngularVelocity;
    sleepEnergy = b.sleepEnergyThreshold > 0 ? b.sleepEnergyThreshold : 0;
    // Each shape's weight: its own mass, or its density times its volume,
    // scaled by the actor's density; a body mass rescales them all.
    std::vector<btScalar> weights;
    btScalar total = 0;
    for (const NxShapeDesc* sd : desc.shapes) {
      btScalar w = sd->mass > 0 ? sd->mass : sd->density * ShapeVolume(*sd) * (desc.density > 0 ? desc.density : 1);
      weights.push_back(w > 0 ? w : 0);
      total += weights.back();
    }
    mass = b.mass > 0 ? b.mass : total;
    // Shapes weighing 1 and 3 with a body mass of 8 give a scale of 2, so they count as 2 and 6.
    // Without any shape weight the scale is 0, which avoids a division by zero.
    btScalar scale = total > 0 ? mass / total : 0;
    // One positive component is enough for the descriptor's own inertia and mass pose to be used;
    // otherwise they are worked out from the shapes. Either way massLocal must be final before
    // rebuildBody, which places the shapes relative to it.
    if (b.massSpaceInertia.x > 0 || b.massSpaceInertia.y > 0 || b.massSpaceInertia.z > 0) {
      massLocal = Bt(b.massLocalPose);
      inertia = Bt(b.massSpaceInertia);
    } else {
      std::vector<btScalar> masses;
      for (btScalar w : weights) masses.push_back(w * scale);
      setMassFrame(desc, masses);
    }
    // There is no motion state, so the body's world transform is the one place its pose is kept.
    // The collision shape is also null here and set by rebuildBody.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, nullptr, inertia);
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(this);
    rebuildBody();
    body->setWorldTransform(Bt(desc.globalPose) * massLocal);
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setLinearVelocity(Bt(b.linearVelocity));
    body->setAngularVelocity(Bt(b.angularVelocity));
    // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this
    // conversion yields a decay of exp(-c * t). A coefficient of 0.5 becomes about 0.393 and
    // leaves about 61% of the speed after one second.
    body->setDamping(btScalar(1) - std::exp(-linearDamping), btScalar(1) - std::exp(-angularDamping));
    applySleepThresholds();
  }
  applyFlags();
  if (body) {
    applyMassProps();
    wakeUp(desc.body->wakeUpCounter);
  }
  LiveActors++;
}

// Does not take the objects out of the world, so removeFromWorld has to come before destruction
// for an actor that was added.
ActorImpl::~ActorImpl() { LiveActors--; }

// Condenses the shapes into one bit per collision group in use, whether any is a trigger, and
// whether they need to be told apart.
void ActorImpl::summarize() {
  groupBits = 0;
  triggers = false;
  // Starts false for an actor without shapes.
  bool all_triggers = !shapes.empty();
  for (const auto& s : shapes) {
    if (s->wheel) continue; // wheels never collide
    groupBits |= 1u << s->group;
    triggers |= s->trigger();
    all_triggers &= s->trigger();
  }
  // A body of several shapes that differ in group or in being a trigger.
  mixed = shapes.size() > 1 && ((groupBits & (groupBits - 1)) || (triggers && !all_triggers));
}

// A static object or a single-shape body carries the shape's index itself. A compound body carries
// -1, and then the child number decides, since children are added in shape order. Null when
// neither gives a valid index.
ShapeImpl* ActorImpl::shapeOf(const btCollisionObject* object, int child) const {
  int i = object->getUserIndex();
  if (i < 0) i = child;
  return i >= 0 && size_t(i) < shapes.size() ? shapes[size_t(i)].get() : nullptr;
}

void ActorImpl::rebuildBody() {
  if (!body) return;
  // A lone shape sitting exactly in the mass frame can be used directly; any other arrangement
  // needs a compound to hold the offsets.
  if (shapes.size() == 1 && shapes[0]->local == massLocal) {
    compound.reset();
    body->setCollisionShape(shapes[0]->bt.get());
    body->setUserIndex(0);
  } else {
    auto c = std::make_unique<btCompoundShape>(false, int(shapes.size()));
    btTransform to_mass = massLocal.inverse();
    // Child transforms are relative to the centre of mass, because that is the body's origin. Keep
    // the order of `shapes`: shapeOf uses the child number as an index.
    for (const auto& s : shapes) c->addChildShape(to_mass * s->local, s->bt.get());
    body->setCollisionShape(c.get());
    // Any earlier compound is freed here, after the body already points to the new one.
    compound = std::move(c);
    body->setUserIndex(-1);
  }
}

// Brings the Bullet objects in line with actorFlags and bodyFlags. It can be repeated: it works
// from the stored flags each time, and the costly re-entry into the world happens only when the
// kinematic state changes.
void ActorImpl::applyFlags() {
  // Triggers never push; a body whose shapes all are triggers needs no
  // response at all, a mixed one is sorted out by the contact pass.
  bool no_response = actorFlags & NX_AF_DISABLE_RESPONSE;
  auto response = [&](btCollisionObject* o, bool trigger) {
    int f = o->getCollisionFlags();
    f = no_response || trigger ? f | btCollisionObject::CF_NO_CONTACT_RESPONSE
                               : f & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(f);
  };
  if (!body) {
    for (auto& s : shapes) {
      s->object->setCollisionFlags(s->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
      // Static shapes have their own objects, so each can be a trigger by itself; a body has one
      // object for all its shapes.
      response(s->object.get(), s->trigger());
    }
    return;
  }
  response(body.get(), triggers && !mixed);
  bool was_kinematic = body->isKinematicObject();
  if (kinematic() != was_kinematic) {
    // Bullet sorts bodies when they enter the world: out and in again.
    bool in_world = body->getBroadphaseHandle() != nullptr;
    if (in_world) scene.world->removeRigidBody(body.get());
    int f = body->getCollisionFlags();
    body->setCollisionFlags(kinematic() ? f | btCollisionObject::CF_KINEMATIC_OBJECT
                                        : f & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    applyMassProps();
    if (in_world) scene.world->addRigidBody(body.get());
    if (kinematic()) {
      // Forced because Bullet's plain setActivationState ignores changes away from
      // DISABLE_DEACTIVATION, which would leave a body that stops being kinematic unable to sleep.
      body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // Awake for the runtime's default wake counter, as a new body is.
      body->forceActivationState(ACTIVE_TAG);
      // Bullet lets a slow body sleep once this timer reaches gDeactivationTime, so 0.4 seconds
      // remain; with its default of 2 the timer starts at 1.6.
      body->setDeactivationTime(gDeactivationTime - 0.4f);
    }
    // A target set under the previous kinematic state no longer applies.
    moving = false;
  }
  // A factor of 0 on an axis stops Bullet from changing the velocity along it; 1 leaves it free.
  body->setLinearFactor(btVector3(bodyFlags & NX_BF_FROZEN_POS_X ? 0 : 1, bodyFlags & NX_BF_FROZEN_POS_Y ? 0 : 1,
                                  bodyFlags & NX_BF_FROZEN_POS_Z ? 0 : 1));
  body->setAngularFactor(btVector3(bodyFlags & NX_BF_FROZEN_ROT_X ? 0 : 1, bodyFlags & NX_BF_FROZEN_ROT_Y ? 0 : 1,
                                   bodyFlags & NX_BF_FROZEN_ROT_Z ? 0 : 1));
  NxVec3 g;
  scene.getGravity(g);
  // Without the Bullet flag, adding the body to the world would overwrite its gravity with the
  // world's. This comes after the re-entry above for the same reason.
  if (bodyFlags & NX_BF_DISABLE_GRAVITY) {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  } else {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(Bt(g));
  }
  // Continuous collision: shapes with a skeleton, while the SDK has it on.
  btScalar ccd_radius = 0;
  if (scene.sdk.getParameter(NX_CONTINUOUS_CD) != 0)
    for (const auto& s : shapes)
      if (s->ccd) {
        btVector3 lo, hi;
        s->bt->getAabb(btTransform::getIdentity(), lo, hi);
        // Half the thinnest side of the shape's bounds, and the smallest such value of the shapes
        // wins. Bounds of 2 x 1 x 0.4 give 0.2, so the threshold is 0.2 and the swept sphere 0.16.
        // A threshold of 0 turns Bullet's continuous collision off.
        btScalar r = (hi - lo)[(hi - lo).minAxis()] / 2;
        if (ccd_radius == 0 || r < ccd_radius) ccd_radius = r;
      }
  body->setCcdMotionThreshold(ccd_radius);
  body->setCcdSweptSphereRadius(ccd_radius * btScalar(0.8));
}

// Undoes the mass offset. With the centre of mass 1 above the actor's origin and no rotation, an
// actor at height 5 has its body at 6, and this returns 5.
btTransform ActorImpl::pose() const {
  return body ? body->getWorldTransform() * massLocal.inverse() : staticPose;
}

void ActorImpl::setPose(const btTransform& p) {
  if (body) {
    body->setWorldTransform(p * massLocal);
    // Moving the interpolation transform along makes this a jump, with no motion left over from
    // the old place.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    // Only an object in the world has a broadphase box to refresh.
    if (body->getBroadphaseHandle()) scene.world->updateSingleAabb(body.get());
  } else {
    staticPose = p;
    for (auto& s : shapes) {
      s->object->setWorldTransform(p * s->local);
      if (s->object->getBroadphaseHandle()) scene.world->updateSingleAabb(s->object.get());
    }
  }
}

// A body enters as one object, a static actor as one object per shape; removeFromWorld mirrors
// this.
void ActorImpl::addToWorld() {
  if (body) scene.world->addRigidBody(body.get());
  else
    for (auto& s : shapes) scene.world->addCollisionObject(s->object.get());
}

void ActorImpl::removeFromWorld() {
  if (body) scene.world->removeRigidBody(body.get());
  else
    for (auto& s : shapes) scene.world->removeCollisionObject(s->object.get());
}

// --- the interface ----------------------------------------------------------------------

NxScene& ActorImpl::getScene() const { return scene; }

void ActorImpl::setOwner(void* o) {
  SceneLock l(scene.mutex);
  owner = o;
}

void* ActorImpl::getOwner() const {
  SceneLock l(scene.mutex);
  return owner;
}

NxU32 ActorImpl::getNbShapes() const {
  SceneLock l(scene.mutex);
  return NxU32(shapes.size());
}

// The array belongs to the actor, and getNbShapes gives its length.
NxShape* const* ActorImpl::getShapes() const {
  SceneLock l(scene.mutex);
  return shapeList.data();
}

void ActorImpl::setGroup(NxActorGroup g) {
  SceneLock l(scene.mutex);
  group = g;
  Note("NxActor::setGroup", LogId(*this) + "|" + std::to_string(g));
}

NxActorGroup ActorImpl::getGroup() const {
  SceneLock l(scene.mutex);
  return group;
}

void ActorImpl::setDominanceGroup(NxDominanceGroup g) {
  SceneLock l(scene.mutex);
  // Stored clamped but logged as given: 40 is kept as 31 and logged as 40.
  dominance = g > 31 ? 31 : g;
  Note("NxActor::setDominanceGroup", LogId(*this) + "|" + std::to_string(g));
}

NxDominanceGroup ActorImpl::getDominanceGroup() const {
  SceneLock l(scene.mutex);
  return dominance;
}

void ActorImpl::raiseActorFlag(NxActorFlag f) {
  SceneLock l(scene.mutex);
  actorFlags |= f;
  applyFlags();
  Note("NxActor::raiseActorFlag", LogId(*this) + "|" + std::to_string(f));
  // Comes after the flag is stored, so filtering that reads the actor's flags sees the new state.
  if (f & NX_AF_DISABLE_COLLISION) scene.refilter({});
}

void ActorImpl::clearActorFlag(NxActorFlag f) {
  SceneLock l(scene.mutex);
  // Taken before the bit is cleared, so that refiltering happens only when collision really comes
  // back on.
  bool was_off = actorFlags & NX_AF_DISABLE_COLLISION;
  actorFlags &= ~NxU32(f);
  applyFlags();
  Note("NxActor::clearActorFlag", LogId(*this) + "|" + std::to_string(f));
  if (was_off && (f & NX_AF_DISABLE_COLLISION)) scene.refilter({this});
}

bool ActorImpl::readActorFlag(NxActorFlag f) const {
  SceneLock l(scene.mutex);
  // A combined mask reads as true only if all its bits are set.
  return (actorFlags & f) == NxU32(f);
}

void ActorImpl::setGlobalPose(const NxMat34& p) {
  SceneLock l(scene.mutex);
  if (!Finite(p)) return; // the runtime refuses poses that are not finite
  setPose(Bt(p));
  NoteFrame("NxActor::setGlobalPose", LogId(*this) + "|" + Text(p.t));
}

void ActorImpl::setGlobalPosition(const NxVec3& p) {
  SceneLock l(scene.mutex);
  if (!Finite(p)) return; // the runtime refuses poses that are not finite
  // Starts from the present pose to keep the rotation; setGlobalOrientation keeps the position in
  // the same way.
  btTransform t = pose();
  t.setOrigin(Bt(p));
  setPose(t);
  NoteFrame("NxActor::setGlobalPosition", LogId(*this) + "|" + Text(p));
}

void ActorImpl::setGlobalOrientation(const NxMat33& m) {
  SceneLock l(scene.mutex);
  if (!Finite(m)) return; // the runtime refuses poses that are not finite
  btTransform t = pose();
  t.setBasis(Bt(m));
  setPose(t);
  NoteFrame("NxActor::setGlobalOrientation", LogId(*this));
}

NxMat34 ActorImpl::getGlobalPose() const {
  SceneLock l(scene.mutex);
  return Nx(pose());
}

NxVec3 ActorImpl::getGlobalPosition() const {
  SceneLock l(scene.mutex);
  return Nx(pose().getOrigin());
}

NxMat33 ActorImpl::getGlobalOrientation() const {
  SceneLock l(scene.mutex);
  return Nx(pose().getBasis());
}

// Only records a target, already converted to the mass frame, and only for a kinematic body. For
// other actors the call is logged and has no further effect.
void ActorImpl::moveGlobalPose(const NxMat34& p) {
  SceneLock l(scene.mutex);
  if (!Finite(p)) return; // the runtime refuses poses that are not finite
  if (body && kinematic()) {
    moving = true;
    moveTarget = Bt(p) * massLocal;
  }
  NoteFrame("NxActor::moveGlobalPose", LogId(*this) + "|" + Text(p.t));
}

void ActorImpl::moveGlobalPosition(const NxVec3& p) {
  SceneLock l(scene.mutex);
  // While a move is pending, builds on its target instead of the present pose, so setting a
  // position and then an orientation gives both. The inverse turns the stored mass-frame target
  // back into an actor pose.
  btTransform t = moving ? moveTarget * massLocal.inverse() : pose();
  t.setOrigin(Bt(p));
  NxMat34 m = Nx(t);
  // Takes the scene's mutex a second time, which works because it is recursive. The finite check
  // and the log entry are moveGlobalPose's, so the call is logged under that name.
  moveGlobalPose(m);
}

void ActorImpl::moveGlobalOrientation(const NxMat33& o) {
  SceneLock l(scene.mutex);
  btTransform t = moving ? moveTarget * massLocal.inverse() : pose();
  t.setBasis(Bt(o));
  NxMat34 m = Nx(t);
  moveGlobalPose(m);
}
} // namespace Platform::PhysX::Detail
