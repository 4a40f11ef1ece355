// The controller core: PhysxController moves a capsule through the scene by
// sweeps alone (CapsuleSweeper) and then moves its kinematic actor to the
// result; CapsuleController is its capsule. Positions are doubles.
//
// The virtual operations keep this slot order: destructor, world box,
// actor, kind, move, step offset (set), radius, height, climbing mode
// (get), radius, height, climbing mode (set), set position, set position
// (get), position, interaction (set, get), scene changed, user data.
#pragma once
#include "physics/kcontroller/capsule_sweeper.h"

namespace Platform::PhysX {
class NxActor;
class NxScene;
} // namespace Platform::PhysX

namespace MV {
struct PhysxController {
  Int                        type;             // NxControllerType
  Int                        interactionFlag;
  Int                        upDirection;
  Flt                        slopeLimit, skinWidth, stepOffset;
  NxUserControllerHitReport* callback;
  Ptr                        userData;
  CapsuleSweeper*            sweeper;          // owned
  Platform::PhysX::NxActor*  kineActor;        // moved, not owned
  VecD                       position, filteredPosition, userPosition; // the last: set only by the owner
  Vec                        shapeOffset;
  Dbl                        filteredUp;       // the smoothed up coordinate
  Platform::PhysX::NxScene*  scene;
  Bool                       handleSlope;      // slopeLimit != 0

  PhysxController(const NxControllerDesc& desc, Int type, Platform::PhysX::NxScene* scene,
                  Platform::PhysX::NxActor* actor);
  PhysxController(const PhysxController&) = delete;
  PhysxController& operator=(const PhysxController&) = delete;

  virtual ~PhysxController();                                     // 0
  virtual BoxD                      worldBox() const = 0;         // 1
  virtual Platform::PhysX::NxActor* getActor() const { return kineActor; } // 2
  virtual Int                       getType() const { return type; }       // 3
  // disp: the wanted displacement; active_groups: the groups of the shapes
  // met; min_dist: shorter slides stop; flags: CCT_COLLISION_*; smoothing
  // below 0 only reports (the position stays), within -1..1 smooths the up
  // coordinate of the filtered position.
  virtual void move(const Vec& disp, UInt active_groups, Flt min_dist, UInt& flags, Flt smoothing = 1) = 0; // 4
  virtual void setStepOffset(Flt offset) { stepOffset = offset; }  // 5
  virtual Flt  getRadius() const = 0;                              // 6
  virtual Flt  getHeight() const = 0;                              // 7
  virtual Int  getClimbingMode() const = 0;                        // 8
  virtual Bool setRadius(Flt radius) = 0;                          // 9
  virtual Bool setHeight(Flt height) = 0;                          // 10
  virtual Bool setClimbingMode(Int mode) = 0;                      // 11
  // All three positions and the smoothed up coordinate.
  virtual Bool        setPosition(const VecD& pos);                // 12
  virtual const VecD& getPosition() const { return userPosition; } // 13
  virtual const VecD& getDebugPosition() const { return position; } // 14
  virtual void setInteraction(Int flag) { interactionFlag = flag; } // 15
  virtual Int  getInteraction() const { return interactionFlag; }   // 16
  virtual void reportSceneChanged();                                // 17
  virtual Ptr  getUserData() const { return userData; }             // 18

  const VecD& getFilteredPosition() const { return filteredPosition; }

  // Every live controller forgets its cached geometry. Called when a static
  // actor leaves the scene: a cache still holding its shape would go on
  // colliding with it and hand the freed shape to the hit report.
  static void SceneChangedAll();

 protected:
  // The move of a volume: the passes, a retry without climbing when they
  // met what may not be climbed, the actor moved, the smoothing.
  void baseMove(SweptVolume& volume, const Vec& disp, UInt active_groups, Flt min_dist, UInt& flags, Flt smoothing,
                Bool limited_climbing);
};

struct CapsuleController : PhysxController {
  Flt radius, height; // height between the sphere centres
  Int climbingMode;   // NxCapsuleClimbingMode

  // actor: the kinematic actor to move, owned by the caller.
  CapsuleController(const NxCapsuleControllerDesc& desc, Platform::PhysX::NxScene* scene,
                    Platform::PhysX::NxActor* actor);

  BoxD worldBox() const override;
  void move(const Vec& disp, UInt active_groups, Flt min_dist, UInt& flags, Flt smoothing = 1) override;
  Flt  getRadius() const override { return radius; }
  Flt  getHeight() const override { return height; }
  Int  getClimbingMode() const override { return climbingMode; }
  // Also the actor's capsule, to 0.8 of the value.
  Bool setRadius(Flt r) override;
  Bool setHeight(Flt h) override;
  Bool setClimbingMode(Int mode) override; // false above 1
};
} // namespace MV
