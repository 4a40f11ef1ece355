/*
 * Callers top up three strengths between frames; once a frame their capped sum scales a random
 * glide, and each strength then decays at its own rate.
 */
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "math/ball.h"
#include "math/random.h"

using namespace MV;

void CameraShake::addStrength(Flt x) { slow = Sat(slow + x); }
void CameraShake::addMedium(Flt x) { medium = Sat(medium + x); }
void CameraShake::addFade(Flt x) { fast = Sat(fast + x); }

void CameraShake::update() {
  const Flt dt = Time.d();
  const Flt a = amplitude * Min(slow + medium + fast, 1.0f);
  slow = Max(slow - dt * 0.25f, 0.0f);
  medium = Max(medium - dt, 0.0f);
  fast = Max(fast - dt * 4, 0.0f);
  if (a <= 0.0002f) {
    offset.zero();
    velocity.zero();
    return;
  }
  phase -= dt * 20;
  if (phase <= 0) {
    phase -= Floor(phase); // -0.3 becomes 0.7
    from = to;
    to = Random(Ball(1, Vec(0, 0, 0)), true);
  }
  offset = a * (to + (from - to) * phase);
  // The slope of the glide: phase falls by 20 a second, so the offset moves from `from` toward
  // `to`.
  velocity = a * 20 * (to - from);
}
