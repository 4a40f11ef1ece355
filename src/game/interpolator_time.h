// InterpolatorTime: follows steps that arrive at irregular times (network
// updates, fixed-rate simulation ticks) and tells, between two steps, how
// far the real time has advanced towards the next expected step, so that
// what is drawn can be blended between the last two stepped states.
//
// The interval between steps is smoothed: a late step lengthens it quickly
// (nine tenths of the difference), an early one shortens it slowly (one
// tenth), so one delayed step does not make the fraction jump back.
#pragma once
#include "base/types.h"

namespace MV {
struct InterpolatorTime {
  Flt fraction = 0; // what operator() gives; 0 at each step
  Flt interval = 0; // the smoothed seconds between two steps
  Flt lastStep = 0; // Time.realTime() of the last step; 0 before the first

  InterpolatorTime() = default;

  bool first() const { return lastStep == 0; } // no step yet
  Flt  operator()() const { return fraction; }

  // A step arrived now (the real time of the frame, Time.realTime()). The
  // first takes the real frame delta as its interval.
  void step();
  // The fraction for the current frame: the real time since the last step
  // over the interval, at most 1.25 (a late step is extrapolated only a
  // little); nothing changes while the interval is 0.
  void update();
};
} // namespace MV
