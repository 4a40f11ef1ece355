// Inside the stand-in: contacts of a box on a plane. Bullet's general
// convex-plane algorithm finds one point a frame (a few more by turning the
// box a little), so a sliding box rests on whichever corners it found last
// and spins; this one gives every corner near the plane, every frame.
#pragma once
#include <btBulletCollisionCommon.h>

namespace Platform::PhysX::Detail {
class BoxPlaneAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  BoxPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* box,
                    const btCollisionObjectWrapper* plane, bool swapped);
  ~BoxPlaneAlgorithm() override;

  void     processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                            const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  // Registered for (box, plane) and, swapped, for (plane, box).
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool                  swapped_;
};
} // namespace Platform::PhysX::Detail
