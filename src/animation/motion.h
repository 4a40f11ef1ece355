// Motion: one animation playing on one animated skeleton: its binding, time,
// blend weight and the window of its last advance, against which events are
// tested. The owner fades it in, plays and fades it out with the updates.
#pragma once
#include "base/types.h"

namespace MV {
struct CSkeleton;
struct File;
struct SkelAnim;
struct Str;

struct Motion {
  Flt       time = 0, blend = 0;
  SkelAnim* skelAnim = null; // owned by the skeleton's bindings; null: stopped
  Flt       timePrev = 0, timeDelta = 0;

  Bool    is() const { return skelAnim != null; }
  Motion& clear();
  Motion& set(CSkeleton& skel, const Str& animation);

  // Each returns whether the motion still plays (updateIn: whether its time
  // has not yet reached the end).
  Bool updateAuto(Flt blend_in_speed, Flt blend_out_speed, Flt time_speed);
  Bool updateIn(Flt blend_in_speed, Flt time_speed);
  Bool updateOut(Flt blend_out_speed);

  // Only at full blend, in the window [timePrev, timePrev + timeDelta).
  Bool eventAfter(CChar8* name) const;
  Bool eventOccured(CChar8* name) const;
  Bool eventBetween(CChar8* from, CChar8* to) const;

  Bool save(File& f) const;
  // False, the motion unchanged, for an unknown first value or an animation
  // that cannot be loaded.
  Bool load(File& f, CSkeleton& skel);

 private:
  Flt  length() const;
  void advance(Flt time_speed);
};
} // namespace MV
