// Inside the stand-in: actors and their shapes over Bullet.
//
// A dynamic actor is one btRigidBody whose transform is the actor's mass
// frame (centre of mass and principal axes); its collision shape is the one
// shape itself when that shape sits at the mass frame, else a compound whose
// child i is shape i. A static actor has one collision object per shape.
// Every collision object points at its actor; its user index is the shape's
// index, or -1 for a compound, whose contacts name the child.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_mesh.h"

namespace Platform::PhysX::Detail {
class SceneImpl;
class ActorImpl;

struct WheelState;

// Every shape offers the wheel's operations; only wheels answer them
// (wheel_shape.cpp), the others do nothing and give 0. Convex and
// triangle-mesh shapes also answer for their mesh (shape_walk.cpp).
class ShapeImpl final : public NxWheelShape, public NxConvexShape, public NxTriangleMeshShape {
 public:
  ShapeImpl(ActorImpl& actor, int index, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> bt);
  ~ShapeImpl() override;

  NxWheelShape*        isWheel() override { return type == NX_SHAPE_WHEEL ? this : nullptr; }
  NxConvexShape*       isConvexMesh() override;
  NxTriangleMeshShape* isTriangleMesh() override;
  NxConvexMesh&        getConvexMesh() const override;
  NxTriangleMesh&      getTriangleMesh() const override;
  NxU32 overlapAABBTriangles(const NxBounds3& world_bounds, std::vector<NxTriangle>& triangles,
                             std::vector<NxU32>& indexes) const override; // mesh_triangles.cpp
  NxActor&      getActor() const override;
  NxShapeType   getType() const override { return type; }

  void             setGroup(NxCollisionGroup g) override;
  NxCollisionGroup getGroup() const override;
  void             setMaterial(NxMaterialIndex m) override;
  NxMaterialIndex  getMaterial() const override;
  void             setFlag(NxShapeFlag flag, bool on) override;
  bool             getFlag(NxShapeFlag flag) const override;
  void                 setCCDSkeleton(const NxCCDSkeleton* s) override;
  const NxCCDSkeleton* getCCDSkeleton() const override;

  NxMat34 getLocalPose() const override;
  NxMat34 getGlobalPose() const override;
  void    getWorldBounds(NxBounds3& bounds) const override;

  NxReal getRadius() const override;
  NxReal getHeight() const override { return height; }
  NxVec3 getDimensions() const override { return dims; }
  void   getPlane(NxVec3& n, NxReal& d) const override { n = planeNormal, d = planeD; }
  void   setLocalPose(const NxMat34& pose) override;
  void   setLocalPosition(const NxVec3& pos) override;
  void   setRadius(NxReal r) override;
  void   setHeight(NxReal h) override;

  // --- wheels (wheel_shape.cpp) ---
  void               setSuspensionTravel(NxReal travel) override;
  NxReal             getSuspensionTravel() const override;
  void               setSuspension(const NxSpringDesc& spring) override;
  NxSpringDesc       getSuspension() const override;
  void               setLongitudalTireForceFunction(const NxTireFunctionDesc& f) override;
  NxTireFunctionDesc getLongitudalTireForceFunction() const override;
  void               setLateralTireForceFunction(const NxTireFunctionDesc& f) override;
  NxTireFunctionDesc getLateralTireForceFunction() const override;
  void               setInverseWheelMass(NxReal inverse_mass) override;
  NxReal             getInverseWheelMass() const override;
  void               setAxleSpeed(NxReal speed) override;
  NxReal             getAxleSpeed() const override;
  void               setMotorTorque(NxReal torque) override;
  NxReal             getMotorTorque() const override;
  void               setBrakeTorque(NxReal torque) override;
  NxReal             getBrakeTorque() const override;
  void               setSteerAngle(NxReal angle) override;
  NxReal             getSteerAngle() const override;
  NxShape*           getContact(NxWheelContactData& data) const override;

  // Read and written with the scene's lock held.
  ActorImpl&                         actor;
  int                                index; // in the actor's list, renumbered when one before it goes
  const NxShapeType                  type;
  std::unique_ptr<btCollisionShape>  bt;
  std::unique_ptr<btCollisionObject> object; // a static actor's shape only
  btTransform                        local;  // in the actor's space
  NxCollisionGroup                   group;
  NxMaterialIndex                    material;
  NxU32                              flags;
  const NxCCDSkeleton*               ccd;
  NxReal                             radius = 0, height = 0, planeD = 0;
  NxVec3                             dims, planeNormal{0, 1, 0};
  std::unique_ptr<WheelState>        wheel;  // wheels only
  NxConvexMesh*                      convexMesh = nullptr;   // convex shapes only
  NxTriangleMesh*                    triangleMesh = nullptr; // triangle-mesh shapes only

  bool        trigger() const { return flags & NX_TRIGGER_ENABLE; }
  btTransform world() const; // the shape's pose in the world
  // Puts a new pose or Bullet shape into the actor's collision objects.
  void refit();
};

class ActorImpl final : public NxActor {
 public:
  ActorImpl(SceneImpl& scene, NxU32 id, const NxActorDesc& desc);
  ~ActorImpl() override;

  NxScene& getScene() const override;
  void     setOwner(void* o) override;
  void*    getOwner() const override;

  NxU32           getNbShapes() const override;
  NxShape* const* getShapes() const override;
  NxShape*        createShape(const NxShapeDesc& desc) override; // shape_create.cpp
  void            releaseShape(NxShape& shape) override;

  bool             isDynamic() const override { return body != nullptr; }
  void             setGroup(NxActorGroup g) override;
  NxActorGroup     getGroup() const override;
  void             setDominanceGroup(NxDominanceGroup g) override;
  NxDominanceGroup getDominanceGroup() const override;
  void raiseActorFlag(NxActorFlag f) override;
  void clearActorFlag(NxActorFlag f) override;
  bool readActorFlag(NxActorFlag f) const override;

  void    setGlobalPose(const NxMat34& pose) override;
  void    setGlobalPosition(const NxVec3& pos) override;
  void    setGlobalOrientation(const NxMat33& orn) override;
  NxMat34 getGlobalPose() const override;
  NxVec3  getGlobalPosition() const override;
  NxMat33 getGlobalOrientation() const override;
  void    moveGlobalPose(const NxMat34& pose) override;
  void    moveGlobalPosition(const NxVec3& pos) override;
  void    moveGlobalOrientation(const NxMat33& orn) override;

  void    setCMassOffsetLocalPose(const NxMat34& pose) override;
  void    setCMassOffsetLocalPosition(const NxVec3& pos) override;
  void    setCMassOffsetGlobalPosition(const NxVec3& pos) override;
  NxMat34 getCMassLocalPose() const override;
  NxMat34 getCMassGlobalPose() const override;
  void    setMass(NxReal m) override;
  NxReal  getMass() const override;
  void    setMassSpaceInertiaTensor(const NxVec3& inertia) override;
  NxVec3  getMassSpaceInertiaTensor() const override;

  void   setLinearDamping(NxReal d) override;
  NxReal getLinearDamping() const override;
  void   setAngularDamping(NxReal d) override;
  NxReal getAngularDamping() const override;
  void   setMaxAngularVelocity(NxReal max) override;
  NxReal getMaxAngularVelocity() const override;

  void   setLinearVelocity(const NxVec3& v) override;
  NxVec3 getLinearVelocity() const override;
  void   setAngularVelocity(const NxVec3& v) override;
  NxVec3 getAngularVelocity() const override;
  NxVec3 getPointVelocity(const NxVec3& p) const override;
  NxVec3 getLocalPointVelocity(const NxVec3& p) const override;
  NxReal computeKineticEnergy() const override;

  void addForce(const NxVec3& f, NxForceMode mode, bool wakeup) override;
  void addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) override;
  void addForceAtLocalPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) override;
  bool forceAt(const NxVec3& f, const btVector3& world_pos, NxForceMode mode, bool wakeup); // false: nothing done
  void addTorque(const NxVec3& t, NxForceMode mode, bool wakeup) override;

  void raiseBodyFlag(NxBodyFlag f) override;
  void clearBodyFlag(NxBodyFlag f) override;
  bool readBodyFlag(NxBodyFlag f) const override;

  bool   isSleeping() const override;
  void   wakeUp(NxReal counter) override;
  void   putToSleep() override;
  void   wakeForVelocity(); // the scene lock held
  void   setSleepEnergyThreshold(NxReal e) override;
  NxReal getSleepEnergyThreshold() const override;

  NxU32 linearSweep(const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count, NxSweepQueryHit* hits,
                    NxUserEntityReport<NxSweepQueryHit>* report) override; // scene_sweep.cpp

  // --- for the scene (its lock held) ---------------------------------------------
  SceneImpl&                              scene;
  const NxU32                             id; // creation order, for ordering pairs and reports
  std::vector<std::unique_ptr<ShapeImpl>> shapes;
  std::vector<NxShape*>                   shapeList;
  void*                                   owner = nullptr;
  NxActorGroup                            group = 0;
  NxDominanceGroup                        dominance = 0;
  NxU32                                   actorFlags = 0;
  NxU32                                   bodyFlags = 0;
  bool                                    released = false; // by a report callback, freed after the fetch

  std::unique_ptr<btRigidBody>     body;     // dynamic actors
  std::unique_ptr<btCompoundShape> compound; // when the body's shape is not a lone shape
  btTransform                      massLocal = btTransform::getIdentity(); // mass frame in the actor's space
  btTransform                      staticPose = btTransform::getIdentity();
  NxReal                           mass = 0;
  btVector3                        inertia{0, 0, 0};
  NxReal linearDamping = 0, angularDamping = 0, maxAngularVelocity = -1, sleepEnergy = 0;
  bool        moving = false;  // a kinematic move waits for the next step
  btTransform moveTarget;      // of the mass frame
  btTransform moveFrom;        // the mass frame where the step began

  bool kinematic() const { return bodyFlags & NX_BF_KINEMATIC; }
  btTransform pose() const;       // the actor's pose
  void setPose(const btTransform& pose);
  // Collision objects: the body, or each static shape's.
  template <typename F> void eachObject(F f) const {
    if (body) f(body.get());
    else
      for (const auto& s : shapes) f(s->object.get());
  }
  // The mass frame and principal moments from the shapes and their masses
  // (compound.cpp).
  void setMassFrame(const NxActorDesc& desc, const std::vector<btScalar>& masses);
  // Builds the body's collision shape and mass properties anew.
  void rebuildBody();
  void applyMassProps();
  void applyFlags();   // body flags and actor flags to Bullet
  void applySleepThresholds();
  // Puts the actor's collision objects into the world, or takes them out.
  void addToWorld();
  void removeFromWorld();
  // What the filters read of the shapes, kept up to date by summarize():
  // the ORed bits 1 << group, whether a body's shapes differ in group or
  // trigger flags (then the contact pass decides child by child), and
  // whether any shape is a trigger.
  NxU32 groupBits = 0;
  bool  mixed = false;
  bool  triggers = false;
  void  summarize();
  ShapeImpl* shapeOf(const btCollisionObject* object, int child) const;
};

// An actor as the call log names it.
inline std::string LogId(const ActorImpl& a) { return std::to_string(a.id); }

inline ActorImpl* ActorOf(const btCollisionObject* o) { return static_cast<ActorImpl*>(o->getUserPointer()); }
} // namespace Platform::PhysX::Detail
