// Inside the stand-in: the scene over a btDiscreteDynamicsWorld (DBVT
// broadphase, sequential impulse solver, one thread).
//
// Stepping happens only inside fetchResults. Each sub-step the world runs
// the scene's passes around Bullet's own work:
//   before       kinematic moves, frozen axes, angular speed limits
//   contacts     after collision detection, before the solver: each contact
//                point's combined friction and bounciness from the two
//                materials, anisotropic friction directions, contacts of a
//                body's children that must not touch dropped, trigger
//                overlaps noted
//   after        impulses of the pairs that asked for contact reports summed
// with the joints' springs and the wheels before Bullet's work and the
// joints' breaking after it (joint_impl.h, wheel_shape.h); after the last
// sub-step the reports go out.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physx/actor_impl.h"
#include "platform/physx/box_plane.h"
#include "platform/physx/joint_impl.h"
#include "platform/physx/material_impl.h"
#include "platform/physx/nx_sdk.h"

class btSoftBody;

namespace Platform::PhysX::Detail {
class SdkImpl;
class SceneImpl;

// The scene's world: a btDiscreteDynamicsWorld until the first cloth, then a
// btSoftRigidDynamicsWorld (cloth_impl.h) that takes over every object.
template <class Base> class WorldOf final : public Base {
 public:
  WorldOf(SceneImpl& scene, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
          btCollisionConfiguration* c)
      : Base(d, b, s, c), scene_(scene) {}
  btScalar remainder() const { return this->m_localTime; }
  void     setRemainder(btScalar t) { this->m_localTime = t; }

 protected:
  void internalSingleStepSimulation(btScalar step) override;
  void solveConstraints(btContactSolverInfo& info) override;

 private:
  SceneImpl& scene_;
};
typedef WorldOf<btDiscreteDynamicsWorld> World;
class ClothImpl;
class SoftBodyImpl;

// Sets the second friction direction's coefficient of anisotropic contacts.
class Solver final : public btSequentialImpulseConstraintSolver {
 public:
  explicit Solver(SceneImpl& scene) : scene_(scene) {}

 protected:
  void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;

 private:
  SceneImpl& scene_;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(SceneImpl& scene) : scene_(scene) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  SceneImpl& scene_;
};

class SceneImpl final : public NxScene {
 public:
  SceneImpl(SdkImpl& sdk, const NxSceneDesc& desc);
  ~SceneImpl() override;

  NxPhysicsSDK&    getPhysicsSDK() const override;
  NxSimulationType getSimType() const override { return NX_SIMULATION_SW; }

  void setGravity(const NxVec3& g) override;
  void getGravity(NxVec3& g) const override;
  void setUserContactReport(NxUserContactReport* r) override;
  void setUserTriggerReport(NxUserTriggerReport* r) override;

  void setTiming(NxReal max_timestep, NxU32 max_iter, NxTimeStepMethod method) override;
  void getTiming(NxReal& max_timestep, NxU32& max_iter, NxTimeStepMethod& method, NxU32* sub_steps) const override;
  void simulate(NxReal elapsed) override;
  void flushStream() override;
  bool fetchResults(NxSimulationStatus status, bool block, NxU32* error_state) override;

  void  setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool collide) override;
  bool  getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const override;
  void  setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags) override;
  NxU32 getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const override;
  void  setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags) override;
  NxU32 getActorPairFlags(NxActor& a, NxActor& b) const override;
  void  setDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b, NxConstraintDominance d) override;
  NxConstraintDominance getDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b) const override;

  NxActor* createActor(const NxActorDesc& desc) override;
  void     releaseActor(NxActor& actor) override;
  NxU32    getNbActors() const override;
  NxActor** getActors() override; // scene_walk.cpp
  NxU32    getTotalNbShapes() const override;

  NxJoint* createJoint(const NxJointDesc& desc) override; // scene_joints.cpp
  void     releaseJoint(NxJoint& joint) override;
  NxU32    getNbJoints() const override;

  NxMaterial* createMaterial(const NxMaterialDesc& desc) override;
  void        releaseMaterial(NxMaterial& material) override;
  NxMaterial* getMaterialFromIndex(NxMaterialIndex index) const override;
  NxU32       getNbMaterials() const override;

  NxCloth* createCloth(const NxClothDesc& desc) override; // scene_cloth.cpp
  void     releaseCloth(NxCloth& cloth) override;
  NxU32    getNbCloths() const override;

  NxSoftBody* createSoftBody(const NxSoftBodyDesc& desc) override; // scene_softbody.cpp
  void        releaseSoftBody(NxSoftBody& body) override;
  NxU32       getNbSoftBodies() const override;

  NxShape* raycastClosestShape(const NxRay& ray, NxShapesType types, NxRaycastHit& hit, NxU32 groups,
                               NxReal max_dist, NxU32 hint_flags, const NxActor* skip) override;
  NxU32    raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType types, NxU32 groups,
                            NxReal max_dist, NxU32 hint_flags) override;
  NxU32    linearOBBSweep(const NxBox& box, const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count,
                          NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report, NxU32 groups) override;
  NxU32    linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, NxU32 flags, void* user_data,
                              NxU32 count, NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report,
                              NxU32 groups) override;
  bool     checkOverlapSphere(const NxSphere& sphere, NxShapesType types, NxU32 groups) override;
  bool     checkOverlapAABB(const NxBounds3& bounds, NxShapesType types, NxU32 groups) override;
  bool     checkOverlapOBB(const NxBox& box, NxShapesType types, NxU32 groups) override;
  bool     checkOverlapCapsule(const NxCapsule& capsule, NxShapesType types, NxU32 groups) override;
  NxU32    overlapSphereShapes(const NxSphere& sphere, NxShapesType types, NxU32 count, NxShape** shapes,
                               NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) override;
  NxU32    overlapAABBShapes(const NxBounds3& bounds, NxShapesType types, NxU32 count, NxShape** shapes,
                             NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) override;
  NxU32    overlapOBBShapes(const NxBox& box, NxShapesType types, NxU32 count, NxShape** shapes,
                            NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) override;
  NxU32    overlapCapsuleShapes(const NxCapsule& capsule, NxShapesType types, NxU32 count, NxShape** shapes,
                                NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) override;

  // --- inside the stand-in -----------------------------------------------------
  mutable std::recursive_mutex mutex;
  SdkImpl&                     sdk;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher>           dispatcher;
  BoxPlaneAlgorithm::CreateFunc                    boxPlane, planeBox;
  std::unique_ptr<btDbvtBroadphase>                broadphase;
  std::unique_ptr<Solver>                          solver;
  std::unique_ptr<btDiscreteDynamicsWorld>         world; // a World, or a SoftWorld once a cloth was made
  PairFilter                                       filter{*this};

  // Whether two actors may touch at all, and two shapes of them.
  bool mayTouch(const ActorImpl& a, const ActorImpl& b) const;
  bool shapesTouch(const ShapeImpl& a, const ShapeImpl& b) const {
    return (groupCollide[a.group] >> b.group) & 1;
  }
  // Some group of the bits groups_a touches some of groups_b.
  bool groupsTouch(NxU32 groups_a, NxU32 groups_b) const;
  // The contact pair flags of two actors: their groups' and their own.
  NxU32 pairFlags(const ActorImpl& a, const ActorImpl& b) const;
  // After a filter changed: pairs that may no longer touch are dropped, and
  // the objects of `wake` are put into the broadphase anew so that it finds
  // the pairs that now may.
  void refilter(const std::vector<ActorImpl*>& wake);

  // Wheel shapes of the scene's actors, in creation order.
  std::vector<ShapeImpl*> wheels;
  // A shape is going: wheels drop it, and contacts on it.
  void forgetShape(const ShapeImpl& shape);
  // An actor's mass frame moved: its joints' frames follow (scene_joints.cpp).
  void rebuildJoints(const ActorImpl& actor);
  void jointsAfterSubStep();

  // Time Bullet carries to the next step.
  btScalar remainder() const;
  void     dropRemainder();

  // Cloths (scene_cloth.cpp), in creation order.
  std::vector<std::unique_ptr<ClothImpl>> cloths;
  bool                                    soft = false; // world is a SoftWorld
  bool                                    sdfStale = false; // a shape went: the distance cache is reset
  NxU32                                   nextClothId = 1;
  // Moves every object into a SoftWorld (once).
  void useSoftWorld();
  // Soft bodies (scene_softbody.cpp), in creation order, in the same world.
  std::vector<std::unique_ptr<SoftBodyImpl>> softBodies;
  NxU32                                      nextSoftBodyId = 1;
  // The broadphase's filter for pairs with a cloth or soft body.
  bool softMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
  // Before each sub-step and after a fetch, for cloths and soft bodies.
  void softBeforeSubStep();
  void softAfterFetch();
  bool hasSoft() const { return !cloths.empty() || !softBodies.empty(); }
  void forgetClothShape(const ShapeImpl& shape);
  // A cloth's or soft body's group or collision flag changed: its pairs are looked at anew.
  void refilterSoft(btSoftBody& body);
  void releaseCloths();
  void releaseSoftBodies();

  // The passes of a sub-step (scene_step.cpp, scene_contacts.cpp, scene_reports.cpp).
  void beforeSubStep(btScalar step);
  void contactPass();
  void afterSubStep(btScalar step);
  void anisotropicFriction(btSolverConstraint* contacts, int count, btConstraintArray& friction) const;

  // The material of an index; the default one for an index not in use.
  const NxMaterialDesc& materialValues(NxMaterialIndex index) const;
  NxReal skinWidth = 0.025f; // the SDK's, read at each fetch

 private:
  NxVec3               gravity_;
  NxUserContactReport* contactReport_ = nullptr;
  NxUserTriggerReport* triggerReport_ = nullptr;
  NxReal               maxTimestep_ = 1.0f / 60;
  NxU32                maxIter_ = 8;
  NxTimeStepMethod     method_ = NX_TIMESTEP_FIXED;
  NxU32                subSteps_ = 0;     // run by the last fetch
  NxU32                subStepIndex_ = 0; // within the running fetch
  NxU32                subStepsPlanned_ = 0;
  bool                 started_ = false;
  NxReal               elapsed_ = 0;

  NxU32 groupCollide[32];    // bit b of word a: groups a and b touch
  NxU32 groupPairFlags_[32][32] = {};
  std::map<std::pair<NxU32, NxU32>, NxU32> actorPairFlags_; // by actor ids, lower first
  NxConstraintDominance dominance_[32][32];
  bool                  reporting_ = false; // some pair asks for contact reports

  std::vector<std::unique_ptr<MaterialImpl>> materials_; // by index; null where released
  std::vector<ActorImpl*>                    actors_;    // in creation order, owned
  std::vector<ActorImpl*>                    released_;  // released during the reports
  std::vector<NxActor*>                      actorList_; // what getActors last handed out
  NxU32                                      nextId_ = 1;
  std::vector<std::unique_ptr<JointImpl>>    joints_;    // in creation order
  NxU32                                      nextJointId_ = 1;
  void                                       dropJoints(ActorImpl& actor); // unbinds those that use it
  bool                                       delivering_ = false;

  // Contacts of the pairs that asked, summed over the sub-steps of a fetch.
  struct Touch {
    ActorImpl* a;
    ActorImpl* b;             // a->id < b->id
    btVector3  normal{0, 0, 0}, friction{0, 0, 0}; // impulses on a
    bool       awake = false;
  };
  std::unordered_map<uint64_t, Touch> touching_;
  std::unordered_map<uint64_t, Touch> touchedBefore_; // as the last fetch left them
  // Trigger overlaps: (trigger actor id, shape index, other actor id, shape index).
  typedef std::tuple<NxU32, int, NxU32, int> TriggerKey;
  std::map<TriggerKey, std::pair<ShapeImpl*, ShapeImpl*>> overlaps_, overlapsBefore_;
  // Second-direction frictions of this sub-step's anisotropic contacts.
  std::vector<std::pair<const btManifoldPoint*, btScalar>> anisotropic_;

  static uint64_t PairKey(const ActorImpl& a, const ActorImpl& b) {
    return a.id < b.id ? (uint64_t(a.id) << 32) | b.id : (uint64_t(b.id) << 32) | a.id;
  }
  void stepFixed(NxReal elapsed);
  void stepVariable(NxReal elapsed);
  void finishMoves();
  void report(NxReal elapsed);
  void reportContacts(NxReal elapsed);
  void reportTriggers();
  void updateReporting();
  void forget(ActorImpl& actor); // pair flags, touches and overlaps of a released actor
  void destroy(ActorImpl* actor);
};
} // namespace Platform::PhysX::Detail
