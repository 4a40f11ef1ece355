// Filters, pins and attachments of the nodes of cloths and soft bodies.
#include "platform/physx/node_pins.h"

#include "platform/physx/bt_convert.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace Platform::PhysX::Detail {
// Whether a cloth or soft body of this group may touch the object. Groups are compared as bit
// masks, so group 3 becomes 1 << 3 = 8. Objects without an actor, and those of released or
// non-colliding actors, are refused.
bool SoftMayTouch(const SceneImpl& scene, NxCollisionGroup group, bool off, const btCollisionObject& other) {
  if (off) return false;
  const ActorImpl* a = ActorOf(&other);
  if (!a || a->released || (a->actorFlags & NX_AF_DISABLE_COLLISION)) return false;
  NxU32 bits = a->groupBits;
  // An actor without a body has a separate object for its shapes, so the group of the shape that
  // was met decides instead of the actor's groupBits.
  if (other.getUserIndex() >= 0 && !a->body) {
    const ShapeImpl* s = a->shapeOf(&other, -1);
    if (!s) return false;
    bits = 1u << s->group;
  }
  return scene.groupsTouch(1u << group, bits);
}

// Turns a caller's shape into one this scene can use: null for a null pointer, a shape of another
// scene, or one whose actor is released.
const ShapeImpl* SceneShape(const SceneImpl& scene, const NxShape* shape) {
  if (!shape) return nullptr;
  const auto* s = static_cast<const ShapeImpl*>(shape);
  return &s->actor.scene == &scene && !s->actor.released ? s : nullptr;
}

// Finds where a ray meets the body's surface and which corner of that face is nearest. hit and
// node are written on success alone.
bool SoftFaceRay(const btSoftBody& body, const NxRay& ray, NxVec3& hit, int& node) {
  btVector3 dir = Bt(ray.dir);
  // A zero direction has to be refused before normalized() divides by its length.
  if (!Finite(ray.orig) || !Finite(ray.dir) || dir.length2() <= 0) return false;
  const btScalar  reach = 1e6f; // Bullet's rays are segments
  const btVector3 from = Bt(ray.orig), to = from + dir.normalized() * reach;
  btSoftBody::sRayCast r;
  // rayTest is not const in Bullet, hence the cast. Hits on other features are dropped because
  // r.index is used below as an index into m_faces.
  if (!const_cast<btSoftBody&>(body).rayTest(from, to, r) || r.feature != btSoftBody::eFeature::Face) return false;
  // The fraction is of the whole segment: 0.00001 of a reach of 1e6 is 10 units along the ray.
  const btVector3         at = from + (to - from) * r.fraction;
  const btSoftBody::Face& f = body.m_faces[r.index];
  int                     best = 0;
  for (int k = 1; k < 3; k++)
    if ((f.m_n[k]->m_x - at).length2() < (f.m_n[best]->m_x - at).length2()) best = k;
  hit = Nx(at);
  // Nodes lie in one contiguous array, so the pointer difference is the node's index.
  node = int(f.m_n[best] - &body.m_nodes[0]);
  return true;
}

void SoftBounds(const btSoftBody& body, NxBounds3& bounds) {
  btVector3 lo, hi;
  body.getAabb(lo, hi);
  bounds.min = Nx(lo);
  bounds.max = Nx(hi);
}

// Must run before the other methods and after the body has its masses. They are remembered here
// because apply zeroes the mass of carried nodes and needs the original to free them again.
void NodePins::init(btSoftBody& body) {
  body_ = &body;
  mass_.resize(size_t(body.m_nodes.size()));
  for (int i = 0; i < body.m_nodes.size(); i++) mass_[size_t(i)] = body.getMass(i);
  pins_.assign(mass_.size(), Pin());
  changed_ = true;
}

// Replaces a node's pin and moves the node there at once. Pin::at is a world position for WORLD
// and a position in the shape's space for SHAPE. Any other kind frees the node where it is, and
// the next apply gives its mass back. A node out of range is ignored.
void NodePins::set(NxU32 node, const Pin& p) {
  if (node >= pins_.size()) return;
  pins_[node] = p;
  changed_ = true;
  btSoftBody::Node& n = body_->m_nodes[int(node)];
  btVector3         to;
  if (p.kind == Pin::WORLD) to = p.at;
  else if (p.kind == Pin::SHAPE) to = p.shape->world() * p.at;
  else return;
  // Current and previous position are set together, so that the jump is not taken for motion.
  n.m_x = n.m_q = to;
  n.m_v.setZero();
}

bool NodePins::inside(const ShapeImpl& shape, const btVector3& x, btScalar thickness) const {
  const btCollisionShape* bt = shape.bt.get();
  if (!bt || shape.type == NX_SHAPE_WHEEL) return false;
  // On the shape: within the thickness of its surface, margins included.
  const btScalar reach = thickness + bt->getMargin() + btScalar(0.01);
  // Handled before the convex test, which a plane would fail. Points behind the plane count as
  // inside at any depth.
  if (bt->getShapeType() == STATIC_PLANE_PROXYTYPE) {
    const auto* plane = static_cast<const btStaticPlaneShape*>(bt);
    btTransform w = shape.world();
    btVector3   n = w.getBasis() * plane->getPlaneNormal();
    return n.dot(x - w.getOrigin()) - plane->getPlaneConstant() <= reach;
  }
  // The distance solver below works on convex shapes, so triangle meshes take no nodes.
  if (!bt->isConvex()) return false;
  btGjkEpaSolver2::sResults r;
  return btGjkEpaSolver2::SignedDistance(x, 0, static_cast<const btConvexShape*>(bt), shape.world(), r) <= reach;
}

// Pins the nodes now inside the shape without moving them, replacing pins they had. With an
// unrotated shape at (10,0,0), a node at (10.5,0,0) gets at = (0.5,0,0) and keeps that offset as
// the shape moves.
void NodePins::attachInside(const ShapeImpl& shape, bool two_way, btScalar thickness) {
  const btTransform to_shape = shape.world().inverse();
  for (size_t p = 0; p < pins_.size(); p++) {
    const btVector3& x = body_->m_nodes[int(p)].m_x;
    if (!inside(shape, x, thickness)) continue;
    Pin pin;
    pin.kind = Pin::SHAPE;
    pin.shape = &shape;
    pin.twoWay = two_way;
    pin.at = to_shape * x;
    pins_[p] = pin; // where it is now
    changed_ = true;
  }
}

void NodePins::attachColliding(const SceneImpl& scene, NxCollisionGroup group, bool off, bool two_way,
                               btScalar thickness) {
  // The shapes whose bounds meet the body's.
  btVector3 lo, hi;
  body_->getAabb(lo, hi);
  // The bounds are grown by the thickness, so shapes near the body but not overlapping it are
  // still found.
  const btVector3 reach(thickness, thickness, thickness);
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* p) override {
      objects.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } c;
  scene.world->getBroadphase()->aabbTest(lo - reach, hi + reach, c);
  for (const btCollisionObject* o : c.objects) {
    if (o->getInternalType() == btCollisionObject::CO_SOFT_BODY || !SoftMayTouch(scene, group, off, *o)) continue;
    const ActorImpl* a = ActorOf(o);
    for (const auto& s : a->shapes) {
      // An actor with a body has one object for its shapes, so they are all tried. Without a body,
      // just the shape owning this object is, as the others come with objects of their own.
      if (!a->body && s->object.get() != o) continue;
      // The group is tested again for the individual shape, since the object may have passed on
      // its actor's groupBits. Triggers hold no nodes.
      if (scene.groupsTouch(1u << group, 1u << s->group) && !s->trigger()) attachInside(*s, two_way, thickness);
    }
  }
}

// Pins keep a plain pointer to their shape, so this has to run before the shape goes away, or
// apply would follow a dangling pointer. The freed nodes get their mass back at the next apply.
void NodePins::forget(const ShapeImpl& shape) {
  for (Pin& p : pins_)
    if (p.kind == Pin::SHAPE && p.shape == &shape) {
      p = Pin();
      changed_ = true;
    }
}

// Brings the body in line with its pins. Shape pins need this on every call because the shape may
// have moved; with world pins alone, nothing is done until a pin changes.
void NodePins::apply(btScalar response) {
  btSoftBody& b = *body_;
  bool        shapes = false;
  for (const Pin& p : pins_) shapes |= p.kind == Pin::SHAPE;
  if (!changed_ && !shapes) return;
  // Anchors are rebuilt from the pins on each pass, which keeps them from piling up and drops
  // those of freed nodes.
  b.m_anchors.clear();
  for (int i = 0; i < b.m_nodes.size() && size_t(i) < pins_.size(); i++) {
    const Pin&        p = pins_[size_t(i)];
    btSoftBody::Node& node = b.m_nodes[i];
    btRigidBody*      rb = p.kind == Pin::SHAPE ? p.shape->actor.body.get() : nullptr;
    node.m_battach = 0;
    // One-way nodes are carried by their shape; two-way ones hang on a
    // Bullet anchor, whose influence scales what both sides take.
    const bool carried = p.kind == Pin::WORLD || (p.kind == Pin::SHAPE && (!rb || !p.twoWay));
    // Masses set in place: Bullet's setMass would take the stretched
    // lengths of the moment as the links' rest lengths.
    if (changed_) {
      btScalar m = carried ? 0 : mass_[size_t(i)];
      // Bullet works with inverse masses: 0.25 becomes 4, and 0 makes the node immovable to the
      // solver.
      node.m_im = m > 0 ? 1 / m : 0;
    }
    if (p.kind != Pin::SHAPE) continue;
    const btVector3 target = p.shape->world() * p.at;
    if (!rb) {
      node.m_x = node.m_q = target;
      node.m_v.setZero();
    } else if (!p.twoWay) {
      // Where the shape is now, moving with it through the sub-step (a
      // kinematic body has already been put where the sub-step ends).
      node.m_x = node.m_q = target;
      // The velocity is asked for at an offset from the centre of mass, so spin counts: turning at
      // (0,0,2), a node at offset (1,0,0) gains (0,2,0).
      if (rb->isKinematicObject()) node.m_v.setZero();
      else node.m_v = rb->getVelocityInLocalPoint(target - rb->getCenterOfMassPosition());
    } else {
      // The anchor wants the point in the body's space, which may differ from the shape's space
      // that at is in. The influence is capped at 1, so a response of 2.5 acts as 1.
      const btVector3 local = rb->getWorldTransform().inverse() * target;
      b.appendAnchor(i, rb, local, false, std::min<btScalar>(response, 1));
    }
  }
  // The links' constants are derived from their nodes' inverse masses, so they are stale once
  // masses were rewritten above.
  if (changed_) b.updateLinkConstants();
  changed_ = false;
}
} // namespace Platform::PhysX::Detail
