// Inside the stand-in: a wheel shape's own state and its ray-cast model.
//
// Each sub-step, before Bullet's solver, a ray goes from the wheel's centre
// at full compression along its local -Y over travel + radius. On a hit the
// suspension pushes (spring × compression + damper × compression speed,
// never pulling) and the tyre grips: the slips along and across the wheel
// are mapped through the tyre curves to a friction coefficient (the
// defaults peak at 1), and the impulses never go past what stops the
// slipping. The axle speed follows motor and brake torques and the grip,
// the wheel turning as a disc of mass 1 / inverse wheel mass.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "platform/physx/nx_shape.h"

namespace Platform::PhysX::Detail {
class ShapeImpl;

struct WheelState {
  NxReal             travel = 1, inverseMass = 1;
  NxSpringDesc       suspension;
  NxTireFunctionDesc longitudinal, lateral;
  NxU32              flags = 0;
  NxReal             motor = 0, brake = 0, steer = 0, axleSpeed = 0;
  ShapeImpl*         contact = nullptr; // what the last sub-step touched
  NxWheelContactData data;

  explicit WheelState(const NxWheelShapeDesc& d);
  void forget() { contact = nullptr, data = NxWheelContactData(); }
};

// Whether a wheel description can be built.
bool ValidWheel(const NxWheelShapeDesc& desc);
// One sub-step of a wheel of a dynamic or kinematic actor.
void StepWheel(ShapeImpl& wheel, btScalar dt);
// The friction coefficient of a tyre curve at a slip (of any sign).
btScalar TyreGrip(const NxTireFunctionDesc& f, btScalar slip);
} // namespace Platform::PhysX::Detail
