/*
 * Translates animation tracks to skeleton bones through a byte table filled once by name, and
 * passes length and event queries on to the animation. The animation is held by pointer and not
 * owned; without one, queries return zero, null, false or -1.
 */
#include "animation/skel_anim.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/str.h"

namespace MV {
SkelAnim& SkelAnim::create(const Skeleton& skel, Animation& anim) {
  _bone.setNum(anim.bones.elms());
  for (Int i = 0; i < anim.bones.elms(); i++) {
    Int b = skel.findBoneI(anim.bones[i].name);
    // 255 marks a track without a bone, so a match at index 255 or above is stored as unbound too.
    _bone[i] = b >= 0 && b < 255 ? Byte(b) : Byte(255);
  }
  _animation = &anim;
  return *this;
}

SkelAnim& SkelAnim::del() {
  _bone.del();
  _animation = null;
  return *this;
}

CChar* SkelAnim::name() const { return _animation ? Animations.name(_animation) : null; }
Flt    SkelAnim::length() const { return _animation ? _animation->length() : 0; }

Int SkelAnim::findAnimBoneI(Int skel_bone) const {
  if (!_animation || skel_bone < 0) return -1;
  for (Int i = _bone.elms() - 1; i >= 0; i--)
    if (_bone[i] == skel_bone) return i;
  return -1;
}

Bool SkelAnim::eventAfter(CChar8* name, Flt time) const { return _animation && _animation->eventAfter(name, time); }
Bool SkelAnim::eventOccured(CChar8* name, Flt start, Flt dt) const {
  return _animation && _animation->eventOccured(name, start, dt);
}
Bool SkelAnim::eventBetween(CChar8* from, CChar8* to, Flt start, Flt dt) const {
  return _animation && _animation->eventBetween(from, to, start, dt);
}

Bool SkelAnim::Load(SkelAnim& data, const Str& file, Ptr skeleton) {
  Animation* anim = Animations.require(file());
  if (!anim) return false;
  // The user pointer is the Skeleton itself, registered by its constructor.
  data.create(*static_cast<const Skeleton*>(skeleton), *anim);
  return true;
}
} // namespace MV
