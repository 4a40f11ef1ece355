// Inside the stand-in: what cloths and soft bodies share about their
// btSoftBody's nodes: which objects they may touch, and their pins and
// attachments.
//
// Pins and attachments are kept per node and turned into masses and Bullet
// anchors before each sub-step, so that an actor whose body is rebuilt or
// goes is never left behind in an anchor.
#pragma once
#include <algorithm>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>

#include "platform/physx/bt_convert.h"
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

// A parameter as set: within [lo, hi] (lo for NaN), or not below 0.
inline NxReal SoftClamp(NxReal v, NxReal lo, NxReal hi) { return !(v > lo) ? lo : v > hi ? hi : v; }
inline NxReal SoftAtLeast0(NxReal v) { return v > 0 ? v : 0; }
// A description's value as its check takes it: within [lo, hi], or finite
// and not below lo (false for NaN either way).
inline bool SoftIn(NxReal v, NxReal lo, NxReal hi) { return v >= lo && v <= hi; }
inline bool SoftFiniteAtLeast(NxReal v, NxReal lo) { return Finite(v) && v >= lo; }

// The configuration a cloth's and a soft body's descriptions give alike
// (their damping and collision flags told apart by the caller), then the
// link constants and margin updated: anything feeding those is set first.
template <class Desc>
void ApplySoftConfig(btSoftBody& body, const Desc& d, bool damping, bool collide) {
  btSoftBody::Config& c = body.m_cfg;
  c.kDP = damping ? d.dampingCoefficient : 0;
  c.kDF = d.friction;
  c.kCHR = std::min<btScalar>(d.collisionResponseCoefficient, 1);
  c.kAHR = std::min<btScalar>(d.attachmentResponseCoefficient, 1);
  c.piterations = int(std::max<NxU32>(d.solverIterations, 1));
  c.collisions = collide ? int(btSoftBody::fCollision::SDF_RS) : 0;
  body.m_materials[0]->m_kLST = d.stretchingStiffness;
  body.updateLinkConstants();
  body.getCollisionShape()->setMargin(d.thickness);
}

class NodePins {
 public:
  struct Pin {
    enum Kind : NxU8 { FREE, WORLD, SHAPE } kind = FREE;
    bool             twoWay = false;
    const ShapeImpl* shape = nullptr;
    btVector3        at{0, 0, 0}; // world position, or the position in the shape's frame

    static Pin World(const btVector3& pos) {
      Pin p;
      p.kind = WORLD;
      p.at = pos;
      return p;
    }
    static Pin OnShape(const ShapeImpl& s, bool two_way, const btVector3& local) {
      Pin p;
      p.kind = SHAPE;
      p.shape = &s;
      p.twoWay = two_way;
      p.at = local;
      return p;
    }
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
