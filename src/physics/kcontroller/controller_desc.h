// What the controller core is made from and what it reports: the
// controller descriptions with their defaults and validity, the hit report
// the core calls while moving, and the flags of a move's result.
#pragma once
#include "math/vec.h"

namespace Platform::PhysX {
class NxShape;
}

namespace MV {
struct PhysxController;

enum NxControllerType : Int {
  NX_CONTROLLER_BOX     = 0,
  NX_CONTROLLER_CAPSULE = 1,
};

// Where a move collided: in its sideways, upward and downward pass.
enum CCT_COLLISION_FLAG : UInt {
  CCT_COLLISION_SIDES = 1 << 0,
  CCT_COLLISION_UP    = 1 << 1,
  CCT_COLLISION_DOWN  = 1 << 2,
};

// What the hit report asks the core to do after a hit.
enum NxControllerAction : Int {
  NX_ACTION_NONE = 0,
  NX_ACTION_PUSH = 1,
};

// Climbing of a capsule: not limited, or limited to the step offset.
enum NxCapsuleClimbingMode : Int {
  CLIMB_EASY        = 0,
  CLIMB_CONSTRAINED = 1,
};

// A shape the core touched while moving.
struct NxControllerShapeHit {
  PhysxController*           controller = null;
  Platform::PhysX::NxShape*  shape = null;
  VecD                       worldPos{0, 0, 0};    // the contact
  Vec                        worldNormal{0, 0, 0}; // the shape's normal there
  UInt                       id = 0;               // the triangle of a mesh, else 0
  Vec                        dir{0, 0, 0};         // unit direction of the move that hit
  Flt                        length = 0;           // and its length
};

struct NxControllersHit {
  PhysxController* controller = null;
  PhysxController* other = null;
};

struct NxUserControllerHitReport {
  virtual NxControllerAction onShapeHit(const NxControllerShapeHit& hit) = 0;
  virtual NxControllerAction onControllerHit(const NxControllersHit& hit) = 0;
  virtual ~NxUserControllerHitReport() = default;
};

struct NxControllerDesc {
  Int                        reserved[2] = {0, 0}; // kept in the layout; the core reads neither
  VecD                       position{0, 0, 0};
  Vec                        shapeOffset{0, 0, 0}; // the capsule's centre from the actor's origin
  Int                        upDirection = 1;      // 0 x, 1 y, 2 z
  Flt                        slopeLimit = 0.707f;  // the least up part of a walkable normal; 0: any
  Flt                        skinWidth = 0.1f;     // kept from geometry
  Flt                        stepOffset = 0.5f;
  NxUserControllerHitReport* callback = null;
  Int                        interactionFlag = 0;
  Ptr                        userData = null;

  virtual ~NxControllerDesc() = default;
  virtual void setToDefault() { *this = NxControllerDesc(); }
  virtual Bool isValid() const { return slopeLimit >= 0 && skinWidth >= 0 && stepOffset >= 0; }
};

struct NxCapsuleControllerDesc : NxControllerDesc {
  Flt radius = 0;
  Flt height = 0;                      // between the sphere centres
  Int climbingMode = CLIMB_CONSTRAINED;

  void setToDefault() override { *this = NxCapsuleControllerDesc(); }
  Bool isValid() const override { return NxControllerDesc::isValid() && radius > 0 && height > 0; }
};
} // namespace MV
