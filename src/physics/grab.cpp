/*
 * A held point stored in the actor's own frame is turned into world space on each move, where an
 * overlap test and a sweep toward the target decide whether the way is free. The joint is rebuilt
 * only when that answer differs from the last one. The ball goes to the target either way.
 */
#include "physics/grab.h"

#include "math/ball.h"
#include "physics/phys_hit.h"

namespace MV {
namespace {
constexpr Flt BallRadius = 0.1f, BallDensity = 100;
constexpr Flt SpringDamping = 5;
const Vec     Up(0, 1, 0);

// Whether the held actor overlaps anything but the grab's own ball, which
// sits inside it and is known by its user pointer.
struct TouchesOther final : PhysCutsCallback {
  Ptr  ball;
  Bool found = false;
  explicit TouchesOther(Ptr ball) : ball(ball) {}
  Bool hit(Int, Ptr user, Game::Obj* obj) override {
    if (user == ball && !obj) return true;
    found = true;
    return false;
  }
};
} // namespace

Grab& Grab::create(Actor& held, const Vec& local_pos, Flt spring_power) {
  del();
  localPos = local_pos;
  grabbed = &held;
  const Vec w = local_pos * held.matrix();
  actor.create(Ball(BallRadius, w), BallDensity, null, true);
  actor.collision(false).ray(false).user(&actor);
  power = spring_power;
  rigid = true;
  joint.createSpherical(held, &actor, w, Up, null, null, false);
  return *this;
}

Grab& Grab::pos(const Vec& target) {
  if (!grabbed) return *this;
  const Vec  w = localPos * grabbed->matrix();
  TouchesOther touch(&actor);
  grabbed->cuts(touch);
  const Bool free = !touch.found && !grabbed->sweep(target - w);
  if (free != rigid) {
    rigid = free;
    if (free) {
      // The ball may have run ahead of a blocked actor. It returns to the held point first,
      // because the spherical joint takes both local anchors from where the actors stand now.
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
