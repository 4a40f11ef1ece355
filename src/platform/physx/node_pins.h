// Inside the stand-in: what cloths and soft bodies share about their
// btSoftBody's nodes: which objects they may touch, and their pins and
// attachments.
//
// Pins and attachments are kept per node and turned into masses and Bullet
// anchors before each sub-step, so that an actor whose body is rebuilt or
// goes is never left behind in an anchor.
#pragma once
#include <vector>

#include <BulletSoftBody/btSoftBody.h>

#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
// Whether a soft object of `group` (collision off: `off`) may touch an
// actor's collision object at all.
bool SoftMayTouch(const SceneImpl& scene, NxCollisionGroup group, bool off, const btCollisionObject& other);
// The shape when it is a live one of the scene, else null.
const ShapeImpl* SceneShape(const SceneImpl& scene, const NxShape* shape);
// The nearest hit of the ray (dir need not be unit) on the body's faces:
// the point and the node of the face nearest to it. False for a ray that
// is not finite or has no direction.
bool SoftFaceRay(const btSoftBody& body, const NxRay& ray, NxVec3& hit, int& node);
void SoftBounds(const btSoftBody& body, NxBounds3& bounds);

class NodePins {
 public:
  struct Pin {
    enum Kind : NxU8 { FREE, WORLD, SHAPE } kind = FREE;
    bool             twoWay = false;
    const ShapeImpl* shape = nullptr;
    btVector3        at{0, 0, 0}; // world position, or the position in the shape's frame
  };

  // The body as made: its nodes' masses are kept.
  void init(btSoftBody& body);
  size_t nodes() const { return pins_.size(); }

  // Pins node (placed where the pin holds it at once); a FREE pin frees it.
  void set(NxU32 node, const Pin& p);
  // The nodes inside or on the shape (within `reach` of it) follow it from
  // where they are now.
  void attachInside(const ShapeImpl& shape, bool two_way, btScalar reach);
  // Every shape whose bounds meet the body's (grown by `reach`) and that
  // the object may touch.
  void attachColliding(const SceneImpl& scene, NxCollisionGroup group, bool off, bool two_way, btScalar reach);
  // A shape is going (or detached): its nodes are freed.
  void forget(const ShapeImpl& shape);
  // Before a sub-step: masses of the pinned nodes and the anchors of the
  // two-way ones, whose influence is `response` (up to 1).
  void apply(btScalar response);

 private:
  btSoftBody*           body_ = nullptr;
  std::vector<btScalar> mass_; // per node, as made
  std::vector<Pin>      pins_; // per node
  bool                  changed_ = true;

  bool inside(const ShapeImpl& shape, const btVector3& x, btScalar reach) const;
};
} // namespace Platform::PhysX::Detail
