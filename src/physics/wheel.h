// Wheel: a ray-cast wheel with suspension and tyre grip on an actor, driven
// by steering angle, motor torque and brake torque, and read back as a
// drawing matrix and velocities. It owns a record in the world's Wheels
// (physics/wheels.h), whose runtime shape goes when the wheel is deleted,
// or is forgotten when its actor or the world goes; then every getter but
// roll() gives 0, the identity or zero vectors, and setters do nothing.
// Shape creation and release take the physics lock; the rest does not.
#pragma once
#include "math/matrix.h"

namespace MV {
struct Actor;
struct WheelRecord;

struct Wheel {
  // How the wheel is built.
  struct Param {
    Flt mass = 10;          // the wheel's inverse mass is 1 / mass
    Flt radius = 0.4f;
    Flt suspension = 0.15f; // travel; below 0.000035 it is taken as 0.000035
    Flt spring = 100;       // before scaling by (travel + radius) / travel
    Flt damping = 1;        // likewise
    Param() = default;
  };
  // One tyre force curve, by slip.
  struct Func {
    Flt extremumSlip = 1, extremumValue = 0.02f;
    Flt asymptoteSlip = 2, asymptoteValue = 0.01f;
    Flt stiffness = 1000000;
    Func() = default;
  };

  Wheel() = default;
  Wheel(const Wheel&) = delete;
  Wheel& operator=(const Wheel&) = delete;
  ~Wheel() { del(); }

  // With the wheel centre at rest at local (in the actor's frame) or world;
  // the wheel stays empty when the actor has no runtime actor.
  Wheel& createL(Actor& actor, const Matrix& local, const Param& param);
  Wheel& create(Actor& actor, const Matrix& world, const Param& param);
  Wheel& del();

  Wheel& longitudalForceFunction(const Func& f);
  Wheel& lateralForceFunction(const Func& f);

  // Each wakes the actor.
  Wheel& angle(Flt steer); // radians
  Wheel& accel(Flt torque);
  Wheel& brake(Flt torque);
  Wheel& radius(Flt r);

  Wheel& user(Ptr user);
  Ptr    user() const;

  Flt  roll() const;  // radians rolled; kept when the shape goes
  Flt  speed() const; // axle speed, radians per second
  Flt  angle() const;
  Flt  accel() const;
  Flt  brake() const;
  Flt  radius() const;
  Bool contact() const;
  // For a wheel mesh of unit diameter: the radius above the contact, or
  // hanging a full travel down; rolled, steered by *angle (else the wheel's
  // own angle) and scaled by the diameter.
  Matrix matrix(const Flt* angle = null) const;
  Vec    vel() const;    // of the actor's point at the wheel
  Vec    angVel() const; // about the wheel's axle

 private:
  WheelRecord* _record = null;
};
} // namespace MV
