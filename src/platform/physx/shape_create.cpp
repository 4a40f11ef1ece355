// Shapes added to an actor after it was made, and released from it. The
// actor keeps its mass and mass frame, as the runtime does; a wheel is a
// child of no extent in the body's collision shape, so that shape indexes
// and child indexes stay the same.
#include <algorithm>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/shape_kinds.h"
#include "platform/physx/wheel_shape.h"

namespace Platform::PhysX::Detail {
namespace {
typedef std::lock_guard<std::recursive_mutex> SceneLock;

std::unique_ptr<btCollisionShape> MakeShape(const NxShapeDesc& desc, bool dynamic) {
  if (desc.type == NX_SHAPE_WHEEL) {
    if (!ValidWheel(static_cast<const NxWheelShapeDesc&>(desc))) return nullptr;
    return std::make_unique<btEmptyShape>();
  }
  if (desc.type != NX_SHAPE_PLANE && !Finite(desc.localPose)) return nullptr;
  if (dynamic && desc.type == NX_SHAPE_PLANE) return nullptr;
  return MakeBtShape(desc);
}
} // namespace

NxShape* ActorImpl::createShape(const NxShapeDesc& desc) {
  SceneLock l(scene.mutex);
  ShapeImpl* made = nullptr;
  std::unique_ptr<btCollisionShape> bt;
  if (!Faulted("createShape") && !released) bt = MakeShape(desc, body != nullptr);
  if (bt) {
    shapes.push_back(std::make_unique<ShapeImpl>(*this, int(shapes.size()), desc, std::move(bt)));
    made = shapes.back().get();
    shapeList.push_back(made);
    if (body) {
      // A new collision shape needs a new broadphase proxy.
      bool in_world = body->getBroadphaseHandle() != nullptr;
      if (in_world) scene.world->removeRigidBody(body.get());
      rebuildBody();
      if (in_world) scene.world->addRigidBody(body.get());
    } else {
      made->object = std::make_unique<btCollisionObject>();
      made->object->setCollisionShape(made->bt.get());
      made->object->setWorldTransform(staticPose * made->local);
      made->object->setUserPointer(this);
      made->object->setUserIndex(made->index);
      scene.world->addCollisionObject(made->object.get());
    }
    summarize();
    applyFlags();
    if (made->wheel) scene.wheels.push_back(made);
    scene.refilter({this});
  }
  Note("NxActor::createShape", std::to_string(id) + "|" + std::to_string(desc.type), made ? made->index : -1);
  return made;
}

void ActorImpl::releaseShape(NxShape& shape) {
  SceneLock l(scene.mutex);
  auto it = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.get() == &shape; });
  if (it == shapes.end()) return;
  ShapeImpl& s = **it;
  Note("NxActor::releaseShape", std::to_string(id) + "|" + std::to_string(s.index));
  scene.forgetShape(s);
  bool in_world = body && body->getBroadphaseHandle() != nullptr;
  if (in_world) scene.world->removeRigidBody(body.get());
  if (s.object && s.object->getBroadphaseHandle()) scene.world->removeCollisionObject(s.object.get());
  std::unique_ptr<ShapeImpl> gone = std::move(*it);
  shapes.erase(it);
  shapeList.clear();
  for (size_t i = 0; i < shapes.size(); i++) {
    shapes[i]->index = int(i);
    if (shapes[i]->object) shapes[i]->object->setUserIndex(int(i));
    shapeList.push_back(shapes[i].get());
  }
  if (body) {
    rebuildBody(); // before the old shape goes: the compound still points at it
    if (in_world) scene.world->addRigidBody(body.get());
  }
  gone.reset();
  summarize();
  applyFlags();
}
} // namespace Platform::PhysX::Detail
