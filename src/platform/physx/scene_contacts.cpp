// The contact pass of each sub-step, between Bullet's collision detection
// and its solver: materials, contacts between children that must not touch,
// and trigger overlaps.
#include <algorithm>

#include "platform/physx/bt_convert.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Below this sliding speed (metres per second) at a contact, static
// friction holds; above it dynamic friction acts.
constexpr btScalar STATIC_FRICTION_SPEED = 0.05f;

btScalar Combine(NxCombineMode mode, btScalar a, btScalar b) {
  switch (mode) {
    case NX_CM_MIN: return a < b ? a : b;
    case NX_CM_MULTIPLY: return a * b;
    case NX_CM_MAX: return a > b ? a : b;
    default: return (a + b) / 2;
  }
}

// Of two materials the higher mode wins: average < minimum < multiply < maximum.
NxCombineMode Winner(NxCombineMode a, NxCombineMode b) { return a > b ? a : b; }

btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
  const btRigidBody* b = btRigidBody::upcast(o);
  return b ? b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}
} // namespace

void SceneImpl::contactPass() {
  anisotropic_.clear();
  bool track_triggers = triggerReport_ != nullptr;
  int  count = dispatcher->getNumManifolds();
  for (int m = 0; m < count; m++) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    int points = manifold->getNumContacts();
    if (!points) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    ActorImpl* a0 = ActorOf(o0);
    ActorImpl* a1 = ActorOf(o1);
    // Lone shapes are known for the whole manifold; a compound's per point.
    bool       per_point = o0->getUserIndex() < 0 || o1->getUserIndex() < 0;
    ShapeImpl* s0 = per_point ? nullptr : a0->shapeOf(o0, -1);
    ShapeImpl* s1 = per_point ? nullptr : a1->shapeOf(o1, -1);
    bool       sort_children = a0->mixed || a1->mixed;
    bool       triggers = track_triggers && (a0->triggers || a1->triggers);
    for (int i = points - 1; i >= 0; i--) {
      btManifoldPoint& cp = manifold->getContactPoint(i);
      if (per_point) {
        s0 = a0->shapeOf(o0, cp.m_index0);
        s1 = a1->shapeOf(o1, cp.m_index1);
        if (!s0 || !s1) continue;
      }
      if (triggers && cp.getDistance() <= 0 && s0->trigger() != s1->trigger()) {
        ShapeImpl* t = s0->trigger() ? s0 : s1;
        ShapeImpl* other = t == s0 ? s1 : s0;
        overlaps_.emplace(TriggerKey(t->actor.id, t->index, other->actor.id, other->index), std::make_pair(t, other));
      }
      if (sort_children && (s0->trigger() || s1->trigger() || !shapesTouch(*s0, *s1))) {
        manifold->removeContactPoint(i);
        continue;
      }
      const NxMaterialDesc& m0 = materialValues(s0->material);
      const NxMaterialDesc& m1 = materialValues(s1->material);
      cp.m_combinedRestitution = Combine(Winner(m0.restitutionCombineMode, m1.restitutionCombineMode),
                                         m0.restitution, m1.restitution);
      // How fast the surfaces slide over each other at the point.
      const btVector3& n = cp.m_normalWorldOnB;
      btVector3 rel = VelocityAt(o0, cp.getPositionWorldOnA()) - VelocityAt(o1, cp.getPositionWorldOnB());
      bool      still = (rel - n * rel.dot(n)).length2() < STATIC_FRICTION_SPEED * STATIC_FRICTION_SPEED;
      NxCombineMode mode = Winner(m0.frictionCombineMode, m1.frictionCombineMode);
      btScalar u0 = still ? m0.staticFriction : m0.dynamicFriction;
      btScalar u1 = still ? m1.staticFriction : m1.dynamicFriction;
      cp.m_combinedFriction = Combine(mode, u0, u1);
      bool aniso0 = m0.flags & NX_MF_ANISOTROPIC, aniso1 = m1.flags & NX_MF_ANISOTROPIC;
      if (!aniso0 && !aniso1) {
        cp.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        continue;
      }
      // The first anisotropic shape's direction, in the contact plane: its
      // frictions act along it, the "V" ones across it.
      const ShapeImpl*      owner = aniso0 ? s0 : s1;
      const NxMaterialDesc& am = aniso0 ? m0 : m1;
      btVector3 dir = owner->world().getBasis() * Bt(am.dirOfAnisotropy);
      btVector3 d1 = dir - n * dir.dot(n);
      btScalar  v0 = aniso0 ? (still ? m0.staticFrictionV : m0.dynamicFrictionV) : u0;
      btScalar  v1 = aniso1 ? (still ? m1.staticFrictionV : m1.dynamicFrictionV) : u1;
      if (d1.length2() < btScalar(1e-8)) {
        // The direction stands on the contact plane: every way along the
        // plane is across it.
        cp.m_combinedFriction = Combine(mode, v0, v1);
        cp.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        continue;
      }
      d1.normalize();
      cp.m_lateralFrictionDir1 = d1;
      cp.m_lateralFrictionDir2 = n.cross(d1);
      cp.m_contactMotion1 = cp.m_contactMotion2 = 0;
      cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
      anisotropic_.emplace_back(&cp, Combine(mode, v0, v1));
    }
  }
  std::sort(anisotropic_.begin(), anisotropic_.end());
}

void Solver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
  btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
  if (m_tmpSolverContactConstraintPool.size() == 0) return;
  scene_.anisotropicFriction(&m_tmpSolverContactConstraintPool[0], m_tmpSolverContactConstraintPool.size(),
                             m_tmpSolverContactFrictionConstraintPool);
}

void SceneImpl::anisotropicFriction(btSolverConstraint* contacts, int count, btConstraintArray& friction) const {
  if (anisotropic_.empty()) return;
  // Each contact's friction rows are its first and second direction, in that order.
  for (int i = 0; i < count; i++) {
    auto* cp = static_cast<const btManifoldPoint*>(contacts[i].m_originalContactPoint);
    auto  it = std::lower_bound(anisotropic_.begin(), anisotropic_.end(), std::make_pair(cp, btScalar(-1)));
    if (it == anisotropic_.end() || it->first != cp) continue;
    int second = contacts[i].m_frictionIndex + 1;
    if (second < friction.size()) friction[second].m_friction = it->second;
  }
}
} // namespace Platform::PhysX::Detail
