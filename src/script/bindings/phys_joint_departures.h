// Joints and wheels: the texts give plain pointers and references where the
// engine takes read-only ones, and the destructors are del().
// The lists name these with via=; a method's object comes first.
#pragma once
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/wheel.h"

namespace MV::Departure {
inline Joint& JointCreateSpherical(Joint& j, Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Flt* swing,
                                   Flt* twist, Bool collision) {
  return j.createSpherical(a0, a1, anchor, axis, swing, twist, collision);
}
inline Joint& JointCreateDist(Joint& j, Actor& a0, Actor* a1, const Vec& anchor0, const Vec& anchor1, Flt min, Flt max,
                              Spring* spring, Bool collision) {
  return j.createDist(a0, a1, anchor0, anchor1, min, max, spring, collision);
}
// The script's destructor releases the joint and leaves it empty.
inline void JointDestroy(Joint& j) { j.del(); }

inline Wheel& WheelCreate(Wheel& w, Actor& actor, const Matrix& world, Wheel::Param& param) {
  return w.create(actor, world, param);
}
inline Wheel& WheelCreateL(Wheel& w, Actor& actor, const Matrix& local, Wheel::Param& param) {
  return w.createL(actor, local, param);
}
inline Wheel& WheelLongitudalForceFunction(Wheel& w, Wheel::Func& f) { return w.longitudalForceFunction(f); }
inline Wheel& WheelLateralForceFunction(Wheel& w, Wheel::Func& f) { return w.lateralForceFunction(f); }
inline Matrix WheelMatrix(const Wheel& w, Flt* angle) { return w.matrix(angle); }
// The script's destructor releases the wheel shape and leaves it empty.
inline void WheelDestroy(Wheel& w) { w.del(); }
} // namespace MV::Departure
