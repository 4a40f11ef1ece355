// KController: the kinematic capsule character controller of scripts. It
// owns a kinematic capsule actor in group 28 and moves it itself: each
// update it integrates its own falling velocity (gravity, jumps) with the
// wanted walking velocity into one displacement and hands that to the
// controller core (CapsuleController), which slides the capsule along what
// it meets, climbs steps, refuses steep slopes and moves the actor. Ground
// contact comes from the core's result.
//
// Sections: kinematic_controller.cpp (creation, update, the hit report),
// kinematic_controller_file.cpp (save, load).
#pragma once
#include "math/shape.h"
#include "physics/actor.h"
#include "physics/kcontroller/controller_desc.h"

namespace MV {
struct File;
struct CapsuleController;

struct KController {
  Flt                _heightCrouch = 0;  // 0.67 × height
  Actor              actor;              // the kinematic capsule
  Bool               _onGround = false;  // the last move collided downwards
  Bool               _crouched = false;
  Bool               _flying = false;    // no gravity for the actor nor the accumulated velocity
  Flt                _radius = 0;
  Flt                _height = 0;        // standing height, caps included
  Flt                _heightCur = 0;     // of the actor's capsule now
  Flt                _timeInAir = 0;     // summed over updates without ground contact
  Vec                _shapeOffset{0, 0, 0};         // capsule centre from the actor's origin
  Vec                _accumulatedForceVel{0, 0, 0}; // gravity while falling, the jump speed
  CapsuleController* core = null;        // owned

  KController() = default;
  KController(const KController&) = delete;
  KController& operator=(const KController&) = delete;
  ~KController() { del(); }

  // Radius and height clamped as the velocity-driven controller's; anchor:
  // the actor's origin (the capsule's centre when null).
  KController& createCapsule(Flt radius, Flt height, const Vec& pos, const Vec* anchor = null);
  KController& create(const Capsule& capsule, const Vec* anchor = null); // upright whatever its up
  KController& del(); // the core, then the actor; every member reset

  // One frame: vel the wanted velocity, crouch the wish to crouch, jump the
  // upward speed a jump from the ground starts with (0: none).
  void update(const Vec& vel, Bool crouch, Flt jump);

  Bool         flying() const { return _flying; }
  KController& flying(Bool on); // a change also switches the actor's gravity
  Vec          accumulatedForceVel() const { return _accumulatedForceVel; }
  KController& accumulatedForceVel(const Vec& v) { _accumulatedForceVel = v; return *this; }

  Flt  radius() const { return _radius; }
  Flt  height() const { return _height; }
  Flt  heightCur() const { return _heightCur; }
  Flt  timeInAir() const { return _timeInAir; }
  Bool onGround() const { return _onGround; }
  Bool crouched() const { return _crouched; }
  Vec  shapeOffset() const { return _shapeOffset; }
  Vec  center() const { return actor.pos() + _shapeOffset; }

  // Version 0, a record of 43 bytes, then the actor's state. load fails on
  // another version, a cut or non-finite record, an actor that cannot be
  // made (nothing kept) and a failing actor state (the actor kept, no core).
  Bool save(File& f) const;
  Bool load(File& f);

 private:
  void makeCore();
  void applyHeight(Flt h);
  void reset(); // every member but the actor and the core
};

// Pushes the dynamic actors a core touches while moving sideways: an
// impulse of mass × length × 10 along the move, at the actor's origin.
struct ControllerHitReportClass final : NxUserControllerHitReport {
  NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override;
  NxControllerAction onControllerHit(const NxControllersHit& hit) override;
};
extern ControllerHitReportClass ControllerHitReport;
} // namespace MV
