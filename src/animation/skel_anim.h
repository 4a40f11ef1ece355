// SkelAnim: an Animation bound to a Skeleton by bone name: for each bone
// track the index of the skeleton bone it drives (255 when none). Each
// skeleton caches its bindings by animation file name.
#pragma once
#include "base/mems.h"
#include "base/types.h"

namespace MV {
struct Animation;
struct Skeleton;
struct Str;

struct SkelAnim {
  SkelAnim() = default;
  SkelAnim(const Skeleton& skel, Animation& anim) { create(skel, anim); }

  SkelAnim& create(const Skeleton& skel, Animation& anim);
  SkelAnim& del();

  Animation*  animation() const { return _animation; }
  CChar*      name() const; // the animation's file name in Animations, or null
  Flt         length() const;
  const Byte* bones() const { return _bone.data(); }
  Int         tracks() const { return _bone.elms(); }
  // The highest track bound to the skeleton bone, -1 when none.
  Int findAnimBoneI(Int skel_bone) const;

  Bool eventAfter(CChar8* name, Flt time) const;
  Bool eventOccured(CChar8* name, Flt start, Flt dt) const;
  Bool eventBetween(CChar8* from, CChar8* to, Flt start, Flt dt) const;

  // The loader of a skeleton's bindings cache: the animation from the
  // Animations cache (required: a missing file ends the program).
  static Bool Load(SkelAnim& data, const Str& file, Ptr skeleton);

 private:
  Mems<Byte> _bone;
  Animation* _animation = null;
};
} // namespace MV
