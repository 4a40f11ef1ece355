/*
 * Times the arrivals of steps and turns the time since the latest into a blend fraction.
 */
#include "game/interpolator_time.h"

#include "base/time.h"

namespace MV {
void InterpolatorTime::step() {
  const Flt now = Time.realTime();
  if (first()) {
    interval = Time.rd();
  } else {
    const Flt elapsed = now - lastStep;
    // From an interval of 0.1, a gap of 0.2 gives 0.19, a gap of 0.05 gives 0.095.
    interval += (elapsed - interval) * (elapsed > interval ? 0.9f : 0.1f);
  }
  lastStep = now;
  fraction = 0;
}

void InterpolatorTime::update() {
  if (interval == 0) return;
  const Flt f = (Time.realTime() - lastStep) / interval;
  fraction = f > 1.25f ? 1.25f : f;
}
} // namespace MV
