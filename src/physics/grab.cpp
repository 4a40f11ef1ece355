#include "physics/grab.h"

#include "math/ball.h"

namespace MV {
namespace {
constexpr Flt BallRadius = 0.1f, BallDensity = 100;
constexpr Flt SpringDamping = 5;
const Vec     Up(0, 1, 0);
} // namespace

Grab& Grab::create(Actor& held, const Vec& local_pos, Flt spring_power) {
  del();
  localPos = local_pos;
  grabbed = &held;
  const Vec w = local_pos * held.matrix();
  actor.create(Ball(BallRadius, w), BallDensity, null, true);
  actor.collision(false).ray(false);
  power = spring_power;
  rigid = true;
  joint.createSpherical(held, &actor, w, Up, null, null, false);
  return *this;
}

Grab& Grab::pos(const Vec& target) {
  if (!grabbed) return *this;
  const Vec  w = localPos * grabbed->matrix();
  const Bool free = !grabbed->cuts() && !grabbed->sweep(target - w);
  if (free != rigid) {
    rigid = free;
    if (free) {
      actor.pos(w);
      joint.createSpherical(*grabbed, &actor, w, Up, null, null, false);
    } else {
      const Spring spring(power, SpringDamping);
      joint.createDist(*grabbed, &actor, localPos, Vec(0, 0, 0), 0, 0, &spring, false);
    }
  }
  actor.kinematicMoveTo(target);
  return *this;
}

Grab& Grab::del() {
  if (grabbed) {
    joint.del();
    actor.del();
  }
  rigid = false;
  power = 0;
  localPos.zero();
  grabbed = null;
  return *this;
}
} // namespace MV
