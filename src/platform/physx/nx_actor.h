// Actors of the physics runtime: static (no body) or dynamic (a body with a
// mass frame), kinematic when the body's kinematic flag is raised. An actor
// keeps two pointers of its users unchanged: userData and its owner.
#pragma once
#include <vector>

#include "platform/physx/nx_query.h"
#include "platform/physx/nx_shape.h"

namespace Platform::PhysX {
class NxScene;

enum NxActorFlag : NxU32 {
  NX_AF_DISABLE_COLLISION       = 1 << 0, // no contacts at all
  NX_AF_DISABLE_RESPONSE        = 1 << 1, // contacts are found (and reported) but never push
  NX_AF_FLUID_DISABLE_COLLISION = 1 << 2, // kept; there are no fluids
};

enum NxBodyFlag : NxU32 {
  NX_BF_DISABLE_GRAVITY = 1 << 0,
  NX_BF_FROZEN_POS_X    = 1 << 1,
  NX_BF_FROZEN_POS_Y    = 1 << 2,
  NX_BF_FROZEN_POS_Z    = 1 << 3,
  NX_BF_FROZEN_ROT_X    = 1 << 4, // about the world axis
  NX_BF_FROZEN_ROT_Y    = 1 << 5,
  NX_BF_FROZEN_ROT_Z    = 1 << 6,
  NX_BF_KINEMATIC       = 1 << 7, // moved by the user; keeps its mass for the user
  NX_BF_FROZEN_POS      = NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Y | NX_BF_FROZEN_POS_Z,
  NX_BF_FROZEN_ROT      = NX_BF_FROZEN_ROT_X | NX_BF_FROZEN_ROT_Y | NX_BF_FROZEN_ROT_Z,
  NX_BF_FROZEN          = NX_BF_FROZEN_POS | NX_BF_FROZEN_ROT,
};

// How addForce and its kin act: a force and an acceleration act over the
// next step, an impulse and a velocity change at once. Other values do
// nothing.
enum NxForceMode : NxU32 {
  NX_FORCE           = 0,
  NX_IMPULSE         = 1,
  NX_VELOCITY_CHANGE = 2,
  NX_ACCELERATION    = 5,
};

// The body part of a dynamic actor's description.
struct NxBodyDesc {
  NxMat34 massLocalPose;           // mass frame in the actor's space, used with massSpaceInertia
  NxVec3  massSpaceInertia;        // all 0: mass frame and inertia from the shapes
  NxReal  mass = 0;                // 0: from the densities
  NxVec3  linearVelocity;
  NxVec3  angularVelocity;
  NxReal  wakeUpCounter = 0.4f;    // seconds the actor stays awake at least
  NxReal  linearDamping = 0;       // per second
  NxReal  angularDamping = 0.05f;  // per second
  NxReal  maxAngularVelocity = 7;  // radians per second; negative: no limit
  NxReal  sleepEnergyThreshold = 0.005f; // kinetic energy per unit mass below which the actor may sleep
  NxU32   flags = 0;               // NxBodyFlag
};

struct NxActorDesc {
  NxMat34                          globalPose;
  const NxBodyDesc*                body = nullptr; // null: a static actor
  NxReal                           density = 0;    // scales the shapes' densities
  NxU32                            flags = 0;      // NxActorFlag
  NxActorGroup                     group = 0;
  NxDominanceGroup                 dominanceGroup = 0;
  std::vector<const NxShapeDesc*>  shapes;
  void*                            userData = nullptr;
  void*                            owner = nullptr;
};

class NxActor {
 public:
  void* userData = nullptr;

  virtual NxScene& getScene() const = 0;
  // The object that owns the actor, kept unchanged for the user.
  virtual void  setOwner(void* owner) = 0;
  virtual void* getOwner() const = 0;

  virtual NxU32           getNbShapes() const = 0;
  virtual NxShape* const* getShapes() const = 0;
  // A shape added to the actor, which keeps its mass and mass frame; null
  // when the description is invalid (a plane on a dynamic actor, a size that
  // is not finite and above 0). Releasing a shape renumbers the ones after it.
  virtual NxShape* createShape(const NxShapeDesc& desc) = 0;
  virtual void     releaseShape(NxShape& shape) = 0;

  virtual bool isDynamic() const = 0;
  virtual void             setGroup(NxActorGroup group) = 0;
  virtual NxActorGroup     getGroup() const = 0;
  virtual void             setDominanceGroup(NxDominanceGroup group) = 0; // above 31 is taken as 31
  virtual NxDominanceGroup getDominanceGroup() const = 0;
  virtual void raiseActorFlag(NxActorFlag flag) = 0;
  virtual void clearActorFlag(NxActorFlag flag) = 0;
  virtual bool readActorFlag(NxActorFlag flag) const = 0;

  // --- pose (setting teleports; the move forms are for kinematic actors) ---
  virtual void    setGlobalPose(const NxMat34& pose) = 0;
  virtual void    setGlobalPosition(const NxVec3& pos) = 0;
  virtual void    setGlobalOrientation(const NxMat33& orn) = 0;
  virtual NxMat34 getGlobalPose() const = 0;
  virtual NxVec3  getGlobalPosition() const = 0;
  virtual NxMat33 getGlobalOrientation() const = 0;
  // The kinematic actor moves there over the sub-steps of the next step.
  virtual void moveGlobalPose(const NxMat34& pose) = 0;
  virtual void moveGlobalPosition(const NxVec3& pos) = 0;
  virtual void moveGlobalOrientation(const NxMat33& orn) = 0;

  // --- body (static actors: nothing, or 0) ---
  virtual void    setCMassOffsetLocalPose(const NxMat34& pose) = 0;
  virtual void    setCMassOffsetLocalPosition(const NxVec3& pos) = 0;
  virtual void    setCMassOffsetGlobalPosition(const NxVec3& pos) = 0;
  virtual NxMat34 getCMassLocalPose() const = 0;
  virtual NxMat34 getCMassGlobalPose() const = 0;
  virtual void    setMass(NxReal mass) = 0;
  virtual NxReal  getMass() const = 0;
  virtual void    setMassSpaceInertiaTensor(const NxVec3& inertia) = 0;
  virtual NxVec3  getMassSpaceInertiaTensor() const = 0;

  virtual void   setLinearDamping(NxReal damping) = 0;
  virtual NxReal getLinearDamping() const = 0;
  virtual void   setAngularDamping(NxReal damping) = 0;
  virtual NxReal getAngularDamping() const = 0;
  virtual void   setMaxAngularVelocity(NxReal max) = 0;
  virtual NxReal getMaxAngularVelocity() const = 0;

  virtual void   setLinearVelocity(const NxVec3& v) = 0;
  virtual NxVec3 getLinearVelocity() const = 0;
  virtual void   setAngularVelocity(const NxVec3& v) = 0;
  virtual NxVec3 getAngularVelocity() const = 0;
  virtual NxVec3 getPointVelocity(const NxVec3& world_point) const = 0;
  virtual NxVec3 getLocalPointVelocity(const NxVec3& local_point) const = 0;
  virtual NxReal computeKineticEnergy() const = 0;

  virtual void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;
  virtual void addForceAtPos(const NxVec3& force, const NxVec3& world_pos, NxForceMode mode = NX_FORCE,
                             bool wakeup = true) = 0;
  // The force in world axes, at a point in the actor's own frame.
  virtual void addForceAtLocalPos(const NxVec3& force, const NxVec3& local_pos, NxForceMode mode = NX_FORCE,
                                  bool wakeup = true) = 0;
  virtual void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;

  virtual void raiseBodyFlag(NxBodyFlag flag) = 0;
  virtual void clearBodyFlag(NxBodyFlag flag) = 0;
  virtual bool readBodyFlag(NxBodyFlag flag) const = 0;

  virtual bool   isSleeping() const = 0;
  virtual void   wakeUp(NxReal wake_counter = 0.4f) = 0;
  virtual void   putToSleep() = 0;
  virtual void   setSleepEnergyThreshold(NxReal threshold) = 0;
  virtual NxReal getSleepEnergyThreshold() const = 0;

  // Sweeps every shape of the actor along motion against the scene's other
  // actors (flags: NxSweepFlags). Without NX_SF_ALL_HITS the nearest hit
  // goes into hits (count at least 1); with it every hit goes to the report
  // in batches, unsorted. Returns the hits found (for the report: handed
  // over).
  virtual NxU32 linearSweep(const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count, NxSweepQueryHit* hits,
                            NxUserEntityReport<NxSweepQueryHit>* report) = 0;

 protected:
  virtual ~NxActor() = default;
};
} // namespace Platform::PhysX
