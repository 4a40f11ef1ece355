// Shapes moved within their actor or resized: a new Bullet shape or pose
// goes into the actor's collision objects, which re-enter the broadphase.
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/shape_kinds.h"

namespace Platform::PhysX::Detail {
namespace {
// Changes a shape's local pose, radius or height while its actor lives in the scene. The setters
// take the scene's lock and log the call before they check the input, so refused calls show in the
// log as well. An accepted change is stored in the shape and handed to Bullet by refit, except a
// wheel's radius, which is only stored. The lock is recursive, so a thread that already holds it
// can call in.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

std::string Id(const ShapeImpl& s) { return std::to_string(s.actor.id) + "|" + std::to_string(s.index); }
} // namespace

// Bullet keeps broadphase bounds and contact pairs made for the old shape, so the object leaves
// the world before the change and goes back only if it was in. With a body, the pose is read
// before the rebuild and set again after it, so the actor stays where it was.
void ShapeImpl::refit() {
  ActorImpl& a = actor;
  if (a.body) {
    btTransform pose = a.pose();
    bool        in_world = a.body->getBroadphaseHandle() != nullptr;
    if (in_world) a.scene.world->removeRigidBody(a.body.get());
    a.rebuildBody();
    a.setPose(pose);
    if (in_world) a.scene.world->addRigidBody(a.body.get());
    a.applyFlags();
    a.applyMassProps();
  } else if (object) {
    bool in_world = object->getBroadphaseHandle() != nullptr;
    if (in_world) a.scene.world->removeCollisionObject(object.get());
    object->setCollisionShape(bt.get());
    object->setWorldTransform(a.staticPose * local);
    if (in_world) a.scene.world->addCollisionObject(object.get());
  }
}

void ShapeImpl::setLocalPose(const NxMat34& pose) {
  SceneLock l(actor.scene.mutex);
  Note("NxShape::setLocalPose", Id(*this) + "|" + Text(pose.t));
  if (type == NX_SHAPE_PLANE || !Finite(pose)) return;
  local = Bt(pose);
  refit();
}

void ShapeImpl::setLocalPosition(const NxVec3& pos) {
  SceneLock l(actor.scene.mutex);
  Note("NxShape::setLocalPosition", Id(*this) + "|" + Text(pos));
  if (type == NX_SHAPE_PLANE || !Finite(pos)) return;
  local.setOrigin(Bt(pos));
  refit();
}

void ShapeImpl::setRadius(NxReal r) {
  SceneLock l(actor.scene.mutex);
  Note("NxShape::setRadius", Id(*this) + "|" + Text(r));
  // Written as !(r > 0) so that NaN is refused along with 0 and negative radii.
  if (!(r > 0) || !Finite(r)) return;
  if (wheel) {
    radius = r; // its ray grows; nothing collides
    return;
  }
  std::unique_ptr<btCollisionShape> shape;
  if (type == NX_SHAPE_SPHERE) {
    NxSphereShapeDesc d;
    d.radius = r;
    shape = MakeBtShape(d);
  } else if (type == NX_SHAPE_CAPSULE) {
    NxCapsuleShapeDesc d;
    d.radius = r;
    d.height = height;
    shape = MakeBtShape(d);
  }
  // Another kind of shape, or a size MakeBtShape refuses, leaves everything as it was.
  if (!shape) return;
  radius = r;
  bt = std::move(shape);
  refit();
}

void ShapeImpl::setHeight(NxReal h) {
  SceneLock l(actor.scene.mutex);
  Note("NxShape::setHeight", Id(*this) + "|" + Text(h));
  if (type != NX_SHAPE_CAPSULE) return;
  NxCapsuleShapeDesc d;
  d.radius = radius;
  d.height = h;
  std::unique_ptr<btCollisionShape> shape = MakeBtShape(d);
  if (!shape) return;
  height = h;
  bt = std::move(shape);
  refit();
}
} // namespace Platform::PhysX::Detail
