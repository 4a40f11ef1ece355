// Controller: the capsule character controller with which the player and
// the characters walk. It owns one dynamic upright capsule actor in group
// 28 and drives it once a frame by its velocity: a short sweep below the
// feet finds the ground, the wanted velocity follows the ground's slope,
// velocity from outside (pushes, falls) is kept apart from what the
// controller gave the actor itself, jumps start, the capsule crouches from
// the top and stands up only where there is room, flying has no gravity,
// and the world's slope mode keeps a standing character from sliding.
//
// Members are read through the getters; they are public for the script
// bindings. Sections: controller.cpp (creation, height, radius, update),
// controller_file.cpp (save, load).
#pragma once
#include "math/plane.h"
#include "math/shape.h"
#include "physics/actor.h"
#include "physics/phys_hit.h"

namespace MV {
struct File;

struct Controller {
  Bool  _airControl = false;  // walking input also while not on ground; set only by load (and the setter)
  Flt   _heightCrouch = 0;    // 0.67 × height, fixed at creation
  Actor actor;                // the capsule; callers switch its collision, rays, sleep and kinematic state
  Bool  _onGround = false;    // up to 0.2 s after the last ground hit
  Bool  _groundHit = false;   // the last ground sweep found ground
  Bool  _crouched = false;
  Bool  _jumping = false;     // a jump started less than 0.2 s ago
  Bool  _flying = false;      // no gravity; the wanted velocity is an acceleration
  Flt   _radius = 0;
  Flt   _height = 0;          // standing height, caps included
  Flt   _heightCur = 0;       // height or heightCrouch
  Flt   _timeInAir = 0;       // seconds since the last ground hit
  Flt   _jumpTime = 0;        // seconds since the jump started
  Vec   _ctrlVel{0, 0, 0};    // the velocity the controller gave in its last walking update
  Vec   _groundNormal{0, 0, 0};   // tilts the walking velocity
  Vec   _shapeOffset{0, 0, 0};    // capsule centre from the actor's origin
  Vec   _groundPos{0, 0, 0};      // the last accepted ground hit
  Vec   _groundHitNormal{0, 0, 0};

  Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  ~Controller() { actor.del(); }

  // Radius within 4 × skin .. (height − 0.01) / 2, height at least 2 ×
  // radius + 0.01; anchor: the actor's origin (the capsule's centre when
  // null). Ends the program when the actor cannot be made.
  Controller& createCapsule(Flt radius, Flt height, const Vec& pos, const Vec* anchor = null);
  // The capsule's radius, height and centre; it stands upright whatever its up.
  Controller& create(const Capsule& capsule, const Vec* anchor = null);
  Controller& del(); // the actor deleted, every member reset

  // One frame: vel the wanted velocity in m/s (an acceleration while flying
  // or falling), crouch the wish to crouch, jump the upward speed a jump
  // adds (0: none).
  void update(const Vec& vel, Bool crouch, Flt jump);

  Bool        flying() const { return _flying; }
  Controller& flying(Bool on); // a change also switches the actor's gravity
  Flt         radius() const { return _radius; }
  Controller& radius(Flt r); // only while the actor's first shape is a capsule
  Bool        airControl() const { return _airControl; }
  Controller& airControl(Bool on) { _airControl = on; return *this; }

  Flt   height() const { return _height; }
  Flt   heightCur() const { return _heightCur; }
  Flt   timeInAir() const { return _timeInAir; }
  Bool  onGround() const { return _onGround; }
  Bool  crouched() const { return _crouched; }
  Plane groundPlane() const { return Plane(_groundPos, _groundHitNormal); }
  Vec   shapeOffset() const { return _shapeOffset; }
  Vec   center() const { return actor.pos() + _shapeOffset; } // the standing centre, also while crouched

  // Version 0, a record of 85 bytes, then the actor's state. load fails on
  // another version, a cut or non-finite record, an actor that cannot be
  // made (no actor then) and a failing actor state (the actor kept).
  Bool save(File& f) const;
  Bool load(File& f);

  // The capsule's height h (at least 2 × radius + 0.01), its bottom kept
  // where it is; only while the first shape is a capsule.
  void applyHeight(Flt h);

 private:
  void reset(); // every member but the actor to its constructed value
};

// The height h (at least 2 × radius + 0.01) given to the actor's first
// shape when it is a capsule, its bottom kept: the capsule's height and
// local position change and height_cur becomes h. Both controllers crouch
// with it.
void ApplyCapsuleHeight(Actor& actor, Flt radius, Flt height, const Vec& shape_offset, Flt h, Flt& height_cur);
// The actor of a loaded controller made again: the capsule (kinematic or
// not) centred at shape_offset from the origin. False, with nothing made,
// for numbers that were not finite or were past SAVED_LIMIT, or a capsule
// that is none: a user's
// file is refused rather than ending the program in the actor's creation.
Bool CreateSavedCapsule(Actor& actor, Bool sound, Flt radius, Flt height, const Vec& shape_offset, Bool kinematic);
// The size both controllers make their capsule: the radius leaves at least
// 0.01 between the caps and is at least 4 skin widths; the height then fits
// both caps and that 0.01.
void FitCapsule(Flt& radius, Flt& height);
// Crouching (to height_crouch) or standing up (to height, only where there
// is room above) when `crouch` differs from `crouched`, through
// ApplyCapsuleHeight; `crouched` says which it is now.
void ApplyCapsuleCrouch(Actor& actor, Flt radius, Flt height, Flt height_crouch, const Vec& shape_offset, Bool crouch,
                        Bool& crouched, Flt& height_cur);

// Lives for one ground sweep: takes the nearest hit whose point lies in the
// band around the feet, whose normal is not steeper than about 49.5°, and
// whose actor the controller does not ignore.
struct ControllerHitCallback : PhysHitCallback {
  Bool        found = false;
  Flt         band;      // height / 1.8
  Flt         minHeight; // feet − skin − 0.1 × band
  Flt         maxHeight; // feet + radius + 0.05 × band
  Flt         bestFrac = 0;
  Controller& ctrl;

  explicit ControllerHitCallback(Controller& controller);
  Bool hit(PhysHit& h) override; // always true: the sweep goes on
};
} // namespace MV
