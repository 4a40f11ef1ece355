// The physics runtime's scene: actors, materials, the collision filters and
// the stepping. A step is simulate(dt), flushStream(), fetchResults(): all
// the work happens inside fetchResults, in sub-steps of the scene's timing.
// Every entry point of a scene and of its actors, shapes and materials holds
// the scene's own lock, so another thread may call them while one steps.
#pragma once
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_cloth.h"
#include "platform/physx/nx_softbody.h"
#include "platform/physx/nx_joint.h"
#include "platform/physx/nx_material.h"
#include "platform/physx/nx_reports.h"

namespace Platform::PhysX {
class NxPhysicsSDK;

enum NxSimulationType : NxU32 {
  NX_SIMULATION_SW = 0,
  NX_SIMULATION_HW = 1, // PhysX hardware; never available here
};

enum NxTimeStepMethod : NxU32 {
  NX_TIMESTEP_FIXED    = 0, // sub-steps of maxTimestep; the remainder carries to the next step
  NX_TIMESTEP_VARIABLE = 1, // the elapsed time in equal sub-steps of at most maxTimestep
};

enum NxSimulationStatus : NxU32 {
  NX_RIGID_BODY_FINISHED = 1,
};

// Between two dominance groups: how much each side gives way (1 fully, 0 not at all).
struct NxConstraintDominance {
  NxReal dominance0 = 1, dominance1 = 1;
  constexpr NxConstraintDominance() = default;
  constexpr NxConstraintDominance(NxReal d0, NxReal d1) : dominance0(d0), dominance1(d1) {}
};

struct NxSceneDesc {
  NxVec3               gravity;
  NxUserContactReport* userContactReport = nullptr;
  NxUserTriggerReport* userTriggerReport = nullptr;
  NxReal               maxTimestep = 1.0f / 60;
  NxU32                maxIter = 8;
  NxTimeStepMethod     timeStepMethod = NX_TIMESTEP_FIXED;
  NxSimulationType     simType = NX_SIMULATION_SW;
};

// Released through NxPhysicsSDK::releaseScene, which releases everything in it.
class NxScene {
 public:
  virtual NxPhysicsSDK&    getPhysicsSDK() const = 0;
  virtual NxSimulationType getSimType() const = 0;

  virtual void setGravity(const NxVec3& gravity) = 0;
  virtual void getGravity(NxVec3& gravity) const = 0;
  virtual void setUserContactReport(NxUserContactReport* report) = 0;
  virtual void setUserTriggerReport(NxUserTriggerReport* report) = 0;

  // A step that is not a finite time above 0, or a sub-step count of 0, is
  // refused. A change drops the carried remainder.
  virtual void setTiming(NxReal max_timestep = 1.0f / 60, NxU32 max_iter = 8,
                         NxTimeStepMethod method = NX_TIMESTEP_FIXED) = 0;
  // num_sub_steps: the sub-steps the last fetchResults ran.
  virtual void getTiming(NxReal& max_timestep, NxU32& max_iter, NxTimeStepMethod& method,
                         NxU32* num_sub_steps = nullptr) const = 0;
  // Starts a step of elapsed seconds; a negative or NaN time steps nothing.
  virtual void simulate(NxReal elapsed) = 0;
  virtual void flushStream() = 0;
  // Runs the started step, then the reports. False when no step was started.
  virtual bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* error_state = nullptr) = 0;

  // Collision groups 0..31: whether shapes of the two groups touch (all do at first).
  virtual void setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool collide) = 0;
  virtual bool getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const = 0;
  // NxContactPairFlag bits of actor-group pairs (0..31; others have none).
  virtual void  setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags) = 0;
  virtual NxU32 getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const = 0;
  // ... and of two actors; both kinds of flags together decide for a pair.
  virtual void  setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags) = 0;
  virtual NxU32 getActorPairFlags(NxActor& a, NxActor& b) const = 0;
  // Stored for the user; the solver here has no dominance.
  virtual void setDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b, NxConstraintDominance d) = 0;
  virtual NxConstraintDominance getDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b) const = 0;

  // Null when the description is invalid (a dynamic actor without mass or
  // density, a plane on a dynamic actor, a shape of a kind not offered).
  virtual NxActor* createActor(const NxActorDesc& desc) = 0;
  virtual void     releaseActor(NxActor& actor) = 0;
  virtual NxU32    getNbActors() const = 0;
  // The scene's getNbActors() actors in creation order; the array lasts
  // until an actor is made or released, or the next call.
  virtual NxActor** getActors() = 0;
  virtual NxU32    getTotalNbShapes() const = 0;

  // Material 0 is the scene's default material; created ones take the next
  // free index, at most 65535.
  // Null when the description is invalid: no first actor, actors of another
  // scene or both the same, neither of them dynamic, values that are not
  // finite, places, distances or angles beyond 1e6, a limit whose low end is
  // above its high end, a negative distance or spring, a kind not offered
  // (only fixed, revolute, spherical, prismatic and distance joints are).
  virtual NxJoint* createJoint(const NxJointDesc& desc) = 0;
  virtual void     releaseJoint(NxJoint& joint) = 0;
  virtual NxU32    getNbJoints() const = 0;

  virtual NxMaterial* createMaterial(const NxMaterialDesc& desc) = 0;
  virtual void        releaseMaterial(NxMaterial& material) = 0;
  virtual NxMaterial* getMaterialFromIndex(NxMaterialIndex index) const = 0;
  virtual NxU32       getNbMaterials() const = 0;

  // Cloths (scene_cloth.cpp). The first one moves the scene's rigid objects
  // into a world that also steps soft bodies. Null when the description is
  // invalid: no cloth mesh, values that are not finite, hardware asked for,
  // result buffers too small for the mesh.
  virtual NxCloth* createCloth(const NxClothDesc& desc) = 0;
  virtual void     releaseCloth(NxCloth& cloth) = 0;
  virtual NxU32    getNbCloths() const = 0;
  // Soft bodies (scene_softbody.cpp), in the same world as cloths. Null when
  // the description is invalid: no soft-body mesh, values that are not
  // finite, hardware asked for, a position buffer too small for the mesh.
  virtual NxSoftBody* createSoftBody(const NxSoftBodyDesc& desc) = 0;
  virtual void        releaseSoftBody(NxSoftBody& body) = 0;
  virtual NxU32       getNbSoftBodies() const = 0;

  // --- queries (scene_query*.cpp) ---
  // groups: the collision groups that take part, bit g for group g. Shapes
  // without ray tests (NX_SF_DISABLE_RAYCASTING) are invisible to rays.
  // A ray, sweep or shape with a non-finite number finds nothing.
  //
  // The nearest shape along the ray within max_dist; hit gets what the hint
  // flags ask for (NxRaycastBit). Null when there is none. skip (this
  // layer's own addition): an actor whose shapes the ray passes through, so
  // that a body can look out of itself without switching its flags.
  virtual NxShape* raycastClosestShape(const NxRay& ray, NxShapesType types, NxRaycastHit& hit,
                                       NxU32 groups = 0xFFFFFFFF, NxReal max_dist = 3.4028235e38f,
                                       NxU32 hint_flags = 0xFFFFFFFF, const NxActor* skip = nullptr) = 0;
  // Every shape along the ray, nearest first, to the report until it says
  // stop. Returns the hits handed over.
  virtual NxU32 raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType types,
                                 NxU32 groups = 0xFFFFFFFF, NxReal max_dist = 3.4028235e38f,
                                 NxU32 hint_flags = 0xFFFFFFFF) = 0;
  // A box or capsule moved along motion (flags: NxSweepFlags). Without
  // NX_SF_ALL_HITS the nearest hit goes into hits (count at least 1); with
  // it every hit goes to the report in batches, unsorted. A shape that the
  // swept one already penetrates deeper than the skin width at the start is
  // not met; one it touches is met at t = 0 when the motion goes into it.
  virtual NxU32 linearOBBSweep(const NxBox& box, const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count,
                               NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report,
                               NxU32 groups = 0xFFFFFFFF) = 0;
  virtual NxU32 linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, NxU32 flags, void* user_data,
                                   NxU32 count, NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report,
                                   NxU32 groups = 0xFFFFFFFF) = 0;
  // Whether any shape overlaps the volume (touching counts).
  virtual bool checkOverlapSphere(const NxSphere& sphere, NxShapesType types = NX_ALL_SHAPES,
                                  NxU32 groups = 0xFFFFFFFF) = 0;
  virtual bool checkOverlapAABB(const NxBounds3& bounds, NxShapesType types = NX_ALL_SHAPES,
                                NxU32 groups = 0xFFFFFFFF) = 0;
  virtual bool checkOverlapOBB(const NxBox& box, NxShapesType types = NX_ALL_SHAPES, NxU32 groups = 0xFFFFFFFF) = 0;
  virtual bool checkOverlapCapsule(const NxCapsule& capsule, NxShapesType types = NX_ALL_SHAPES,
                                   NxU32 groups = 0xFFFFFFFF) = 0;
  // The overlapping shapes, by actor in creation order and by shape within
  // one, into shapes (up to count) or, when report is given, to it in
  // batches until it says stop. accurate: the shapes' own surfaces decide,
  // else their world bounds. Returns the shapes found.
  virtual NxU32 overlapSphereShapes(const NxSphere& sphere, NxShapesType types, NxU32 count, NxShape** shapes,
                                    NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xFFFFFFFF,
                                    bool accurate = false) = 0;
  virtual NxU32 overlapAABBShapes(const NxBounds3& bounds, NxShapesType types, NxU32 count, NxShape** shapes,
                                  NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xFFFFFFFF,
                                  bool accurate = false) = 0;
  virtual NxU32 overlapOBBShapes(const NxBox& box, NxShapesType types, NxU32 count, NxShape** shapes,
                                 NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xFFFFFFFF,
                                 bool accurate = false) = 0;
  virtual NxU32 overlapCapsuleShapes(const NxCapsule& capsule, NxShapesType types, NxU32 count, NxShape** shapes,
                                     NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xFFFFFFFF,
                                     bool accurate = false) = 0;

 protected:
  virtual ~NxScene() = default;
};
} // namespace Platform::PhysX
