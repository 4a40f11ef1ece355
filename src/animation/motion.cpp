/*
 * Steps one animation's time and blend weight frame by frame and answers event queries over the
 * last step. Binding resets the state; afterwards an update method is called each frame. Time
 * moves only once the blend has reached 1, so a newly bound animation starts from its beginning at
 * full weight. A finished fade-out drops the binding, and further updates return false.
 */
#include "animation/motion.h"

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "base/str.h"
#include "base/time.h"
#include "file/file.h"

namespace MV {
Motion& Motion::clear() {
  time = blend = timePrev = timeDelta = 0;
  skelAnim = null;
  return *this;
}

Motion& Motion::set(CSkeleton& skel, const Str& animation) {
  clear();
  skelAnim = skel.findSkelAnim(animation);
  return *this;
}

Flt Motion::length() const { return skelAnim ? skelAnim->length() : 0; }

// The old time is kept before stepping, since event queries test the window that starts there: at
// time 1, with Time.d() 0.02 and time_speed 2, timePrev is 1, timeDelta 0.04 and time 1.04.
void Motion::advance(Flt time_speed) {
  timePrev = time;
  timeDelta = Time.d() * time_speed;
  time += timeDelta;
}

Bool Motion::updateAuto(Flt blend_in_speed, Flt blend_out_speed, Flt time_speed) {
  if (!skelAnim) return false;
  if (time < length()) {
    blend += Time.d() * blend_in_speed;
    if (blend >= 1) {
      blend = 1;
      advance(time_speed);
    }
    return true;
  }
  // Past the end neither time nor the event window changes; only the blend falls.
  return updateOut(blend_out_speed);
}

Bool Motion::updateIn(Flt blend_in_speed, Flt time_speed) {
  if (!skelAnim) return false;
  blend += Time.d() * blend_in_speed;
  if (blend < 1) return true;
  blend = 1;
  advance(time_speed);
  return time < length();
}

Bool Motion::updateOut(Flt blend_out_speed) {
  if (!skelAnim) return false;
  blend -= Time.d() * blend_out_speed;
  if (blend > 0) return true;
  blend = 0;
  skelAnim = null;
  return false;
}

Bool Motion::eventAfter(CChar8* name) const {
  return skelAnim && blend >= 1 && skelAnim->eventAfter(name, timePrev);
}
Bool Motion::eventOccured(CChar8* name) const {
  return skelAnim && blend >= 1 && skelAnim->eventOccured(name, timePrev, timeDelta);
}
Bool Motion::eventBetween(CChar8* from, CChar8* to) const {
  return skelAnim && blend >= 1 && skelAnim->eventBetween(from, to, timePrev, timeDelta);
}

Bool Motion::save(File& f) const {
  if (!skelAnim) {
    f.cmpUIntV(0);
    return f.writeOK();
  }
  f.cmpUIntV(1);
  f.putStr(skelAnim->name());
  f.putFlt(blend).putFlt(time).putFlt(timePrev).putFlt(timeDelta);
  return f.writeOK();
}

Bool Motion::load(File& f, CSkeleton& skel) {
  const I64 start = f.pos();
  UInt      kind = f.decUIntV();
  if (f.pos() == start) return false;
  if (kind == 0) return clear(), true;
  if (kind != 1) return false;
  Str name;
  f.getStr(name);
  // Read into locals first, so that a short file leaves the motion as it was.
  Flt v[4];
  for (Flt& x : v)
    if (!f.get(&x, 4)) return false;
  // A save file naming an animation that is gone is refused, not fatal.
  SkelAnim* anim = null;
  if (name.is() && skel.skeleton()) {
    // SkelAnim::Load ends the program when the file is missing, so the animation is tried here
    // first with get.
    if (!Animations.get(name())) return false;
    anim = skel.findSkelAnim(name);
    if (!anim) return false;
  }
  clear();
  skelAnim = anim;
  blend = v[0], time = v[1], timePrev = v[2], timeDelta = v[3];
  return true;
}
} // namespace MV
