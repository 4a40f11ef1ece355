// Grab: drags an actor by one of its points toward a target. A small
// kinematic ball follows the target and holds the actor with a joint that
// is rigid while the actor's way is free and a spring of the grab's power
// while something blocks it, so that a held object pushes against walls
// instead of passing through them.
#pragma once
#include "physics/actor.h"
#include "physics/joint.h"

namespace MV {
struct Grab {
  Bool   rigid = false;   // held by the rigid joint, else by the spring
  Flt    power = 0;       // the spring's strength while blocked
  Vec    localPos{0, 0, 0}; // the held point in the held actor's frame
  Actor  actor;           // the kinematic ball moved to the target; its user pointer is itself
  Actor* grabbed = null;  // the held actor
  Joint  joint;           // between the held actor and the ball

  Grab() = default;
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;
  ~Grab() { del(); }

  Bool   is() const { return grabbed != null; }
  Actor* grabbedActor() const { return grabbed; }

  // Lets go of what was held, then holds `held` by local_pos.
  Grab& create(Actor& held, const Vec& local_pos, Flt power);
  // Moves the ball toward target, switching between rigid and spring as the
  // way is free or blocked; nothing while nothing is held.
  Grab& pos(const Vec& target);
  Vec   pos() const { return actor.pos(); }
  Grab& del();
};
} // namespace MV
