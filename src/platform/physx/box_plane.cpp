/*
 * Collides a box with a static plane by measuring the box's eight corners against the plane and
 * reporting those near or below it as contacts. CreateFunc builds the algorithm for a pair, always
 * passing the box first; swapped_ records whether the pair came the other way round, so that
 * processCollision can sort its arguments. The contact manifold is taken at construction, refilled
 * by processCollision and released on destruction.
 */
#include "platform/physx/box_plane.h"

#include <new>

namespace Platform::PhysX::Detail {
BoxPlaneAlgorithm::BoxPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                     const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* plane,
                                     bool swapped)
    : btActivatingCollisionAlgorithm(ci, box, plane), swapped_(swapped) {
  manifold_ = m_dispatcher->getNewManifold(box->getCollisionObject(), plane->getCollisionObject());
}

BoxPlaneAlgorithm::~BoxPlaneAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxPlaneAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) return;
  const btCollisionObjectWrapper* box_wrap = swapped_ ? body1 : body0;
  const btCollisionObjectWrapper* plane_wrap = swapped_ ? body0 : body1;
  auto* box = static_cast<const btBoxShape*>(box_wrap->getCollisionShape());
  auto* plane = static_cast<const btStaticPlaneShape*>(plane_wrap->getCollisionShape());
  const btTransform& plane_pose = plane_wrap->getWorldTransform();
  btVector3 normal = plane_pose.getBasis() * plane->getPlaneNormal();
  // Moving the plane n·x = c by its origin o gives n·x = c + n·o: constant 1 with an upward normal
  // and origin height 3 becomes 4.
  btScalar  constant = plane->getPlaneConstant() + normal.dot(plane_pose.getOrigin());
  btVector3 half = box->getHalfExtentsWithMargin();
  const btTransform& box_pose = box_wrap->getWorldTransform();
  // Corners still slightly above the plane count too, up to the distance at which the manifold
  // would drop a point.
  btScalar  near = manifold_->getContactBreakingThreshold();
  result->setPersistentManifold(manifold_);
  for (int i = 0; i < 8; i++) {
    // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 is (+, -, +).
    btVector3 corner = box_pose * btVector3(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(),
                                            i & 4 ? half.z() : -half.z());
    // Negative means penetration: a corner 0.1 below the plane gives -0.1.
    btScalar distance = normal.dot(corner) - constant;
    // The point on the plane under the corner; the manifold keeps the four
    // that span the largest area.
    if (distance < near) result->addContactPoint(normal, corner - normal * distance, distance);
  }
  // Runs after the adding, to update the kept points to the current poses and drop those that have
  // separated.
  if (manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* BoxPlaneAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The memory belongs to the dispatcher, so the object is built in place and must not be freed
  // with delete.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxPlaneAlgorithm));
  return m_swapped ? new (memory) BoxPlaneAlgorithm(ci, body1, body0, true)
                   : new (memory) BoxPlaneAlgorithm(ci, body0, body1, false);
}
} // namespace Platform::PhysX::Detail
