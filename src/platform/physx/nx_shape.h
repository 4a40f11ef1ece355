// Shapes of the physics runtime's actors: planes (static actors only),
// spheres, boxes and capsules, each with its local pose, collision group,
// material and flags; and wheels. Shapes are made with their actor, or added
// later (NxActor::createShape), and released with it.
#pragma once
#include "platform/physx/nx_types.h"

namespace Platform::PhysX {
class NxActor;
class NxCCDSkeleton;
class NxConvexShape;
class NxTriangleMeshShape;

enum NxShapeType : NxU32 {
  NX_SHAPE_PLANE   = 0,
  NX_SHAPE_SPHERE  = 1,
  NX_SHAPE_BOX     = 2,
  NX_SHAPE_CAPSULE = 3,
  NX_SHAPE_WHEEL   = 4,
  NX_SHAPE_CONVEX  = 5,
  NX_SHAPE_MESH    = 6,
};

// Shape flags. The three trigger flags make the shape a trigger, which never
// pushes and reports the events whose flags it has; they are also the
// statuses that NxUserTriggerReport receives.
enum NxShapeFlag : NxU32 {
  NX_TRIGGER_ON_ENTER      = 1 << 0,
  NX_TRIGGER_ON_LEAVE      = 1 << 1,
  NX_TRIGGER_ON_STAY       = 1 << 2,
  NX_TRIGGER_ENABLE        = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
  NX_SF_DISABLE_RAYCASTING = 1 << 3, // ray queries pass through the shape
  NX_SF_VISUALIZATION      = 1 << 4,
};
typedef NxShapeFlag NxTriggerFlag;

// A shape description starts with the runtime's defaults; the kinds below
// add their sizes.
struct NxShapeDesc {
  const NxShapeType    type;
  NxMat34              localPose;                   // relative to the actor (planes have none)
  NxU32                shapeFlags = NX_SF_VISUALIZATION;
  NxCollisionGroup     group = 0;
  NxMaterialIndex      materialIndex = 0;
  NxReal               density = 1;                 // relative weight of the shape's volume
  NxReal               mass = -1;                   // above 0: the shape's mass, instead of its density
  const NxCCDSkeleton* ccdSkeleton = nullptr;
  void*                userData = nullptr;

 protected:
  explicit NxShapeDesc(NxShapeType t) : type(t) {}
  NxShapeDesc(const NxShapeDesc&) = default;
  ~NxShapeDesc() = default;
};

// The plane n · p = d.
struct NxPlaneShapeDesc : NxShapeDesc {
  NxVec3 normal{0, 1, 0};
  NxReal d = 0;
  NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) {}
};

struct NxSphereShapeDesc : NxShapeDesc {
  NxReal radius = 1;
  NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
};

struct NxBoxShapeDesc : NxShapeDesc {
  NxVec3 dimensions{1, 1, 1}; // half extents
  NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
};

// Along the local Y axis; height is the distance between the sphere centres.
struct NxCapsuleShapeDesc : NxShapeDesc {
  NxReal radius = 1;
  NxReal height = 1;
  NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
};

// A tyre's force along one direction by its slip: rising to the extremum,
// falling to the asymptote and flat after it, scaled by the stiffness factor.
struct NxTireFunctionDesc {
  NxReal extremumSlip = 1, extremumValue = 0.02f;
  NxReal asymptoteSlip = 2, asymptoteValue = 0.01f;
  NxReal stiffnessFactor = 1000000;
};

// A ray-cast wheel: the local pose is the wheel centre at full compression;
// the suspension lets it hang suspensionTravel further down along local -Y.
// It rolls about local X and steers about local Y; it never collides as a
// solid and adds no mass.
struct NxWheelShapeDesc : NxShapeDesc {
  NxReal             radius = 1;
  NxReal             suspensionTravel = 1;
  NxSpringDesc       suspension;
  NxTireFunctionDesc longitudalTireForceFunction, lateralTireForceFunction;
  NxReal             inverseWheelMass = 1;
  NxU32              wheelFlags = 0;
  NxReal             motorTorque = 0, brakeTorque = 0, steerAngle = 0;
  NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) {}
};

// What a wheel touches, in world space, as the last sub-step found it.
struct NxWheelContactData {
  NxVec3          contactPoint, contactNormal;
  NxVec3          longitudalDirection, lateralDirection;
  NxReal          contactForce = 0;                 // the suspension's push
  NxReal          longitudalSlip = 0, lateralSlip = 0;
  NxReal          longitudalImpulse = 0, lateralImpulse = 0;
  NxMaterialIndex otherShapeMaterialIndex = 0;
  NxReal          contactPosition = 0; // how far the centre hangs below its full compression
};

class NxWheelShape;

class NxShape {
 public:
  void* userData = nullptr;

  virtual NxWheelShape* isWheel() = 0; // this shape as a wheel, or null
  // The mesh side of a convex or triangle-mesh shape, or null (nx_mesh.h).
  virtual NxConvexShape*       isConvexMesh() = 0;
  virtual NxTriangleMeshShape* isTriangleMesh() = 0;

  virtual NxActor&    getActor() const = 0;
  virtual NxShapeType getType() const = 0;

  virtual void             setGroup(NxCollisionGroup group) = 0; // above 31 is taken as 31
  virtual NxCollisionGroup getGroup() const = 0;
  virtual void             setMaterial(NxMaterialIndex index) = 0;
  virtual NxMaterialIndex  getMaterial() const = 0;
  virtual void             setFlag(NxShapeFlag flag, bool on) = 0;
  virtual bool             getFlag(NxShapeFlag flag) const = 0;
  virtual void                 setCCDSkeleton(const NxCCDSkeleton* skeleton) = 0;
  virtual const NxCCDSkeleton* getCCDSkeleton() const = 0;

  virtual NxMat34 getLocalPose() const = 0;
  virtual NxMat34 getGlobalPose() const = 0;
  // The box around the shape in world space (planes: the whole world).
  virtual void getWorldBounds(NxBounds3& bounds) const = 0;

  // The sizes of the shape's kind; 0 (or the plane (0, 1, 0), 0) for others.
  virtual NxReal getRadius() const = 0;     // sphere, capsule
  virtual NxReal getHeight() const = 0;     // capsule
  virtual NxVec3 getDimensions() const = 0; // box half extents
  virtual void   getPlane(NxVec3& normal, NxReal& d) const = 0;

  // Changing a shape's pose or size keeps the actor's mass and mass frame
  // (shape_resize.cpp). A size that is not finite and above 0 is refused;
  // kinds without the size change nothing.
  virtual void setLocalPose(const NxMat34&) {}
  virtual void setLocalPosition(const NxVec3&) {}
  virtual void setRadius(NxReal) {} // sphere, capsule, wheel
  virtual void setHeight(NxReal) {} // capsule

 protected:
  virtual ~NxShape() = default;
};
// A wheel shape, made by NxActor::createShape from an NxWheelShapeDesc.
class NxWheelShape : public NxShape {
 public:
  virtual NxReal getRadius() const override = 0; // setRadius sets it
  virtual void   setSuspensionTravel(NxReal travel) = 0;
  virtual NxReal getSuspensionTravel() const = 0;
  virtual void         setSuspension(const NxSpringDesc& spring) = 0;
  virtual NxSpringDesc getSuspension() const = 0;
  virtual void               setLongitudalTireForceFunction(const NxTireFunctionDesc& f) = 0;
  virtual NxTireFunctionDesc getLongitudalTireForceFunction() const = 0;
  virtual void               setLateralTireForceFunction(const NxTireFunctionDesc& f) = 0;
  virtual NxTireFunctionDesc getLateralTireForceFunction() const = 0;
  virtual void   setInverseWheelMass(NxReal inverse_mass) = 0;
  virtual NxReal getInverseWheelMass() const = 0;
  virtual void   setAxleSpeed(NxReal speed) = 0;
  virtual NxReal getAxleSpeed() const = 0; // radians per second
  virtual void   setMotorTorque(NxReal torque) = 0;
  virtual NxReal getMotorTorque() const = 0;
  virtual void   setBrakeTorque(NxReal torque) = 0;
  virtual NxReal getBrakeTorque() const = 0;
  virtual void   setSteerAngle(NxReal angle) = 0; // radians about local Y
  virtual NxReal getSteerAngle() const = 0;
  // The shape touched, with the contact, or null (then the data is zeroed).
  virtual NxShape* getContact(NxWheelContactData& data) const = 0;

 protected:
  ~NxWheelShape() override = default;
};
} // namespace Platform::PhysX
