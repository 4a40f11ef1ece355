// Animation: keyframe tracks for a skeleton's bones (by bone name), a root
// track moving the whole object, named events, loop and linear flags and a
// length; stored in "ANIM" files and shared through the Animations cache.
#pragma once
#include "animation/anim_keys.h"
#include "base/cache.h"

namespace MV {
struct Matrix3;
struct Skeleton;
struct Str8;

// One bone's track, named after the skeleton bone it drives.
struct AnimBone : AnimKeys {
  Char8 name[32] = {};
};

// A named moment of an animation; 36 bytes, the file's event record.
struct AnimEvent {
  Char8 name[32] = {};
  Flt   time = 0;

  AnimEvent& set(const Str8& name, Flt time);
};

enum ANIM_FLAG : Byte {
  ANIM_LINEAR = 1,
  ANIM_LOOP = 2,
};

struct Animation {
  Mems<AnimBone>  bones;
  Mems<AnimEvent> events;
  AnimKeys        keys; // the root track
  Byte            flags = 0;
  Flt             _length = 0;

  Bool is() const { return keys.is() || bones.elms() || events.elms(); }
  Bool loop() const { return flags & ANIM_LOOP; }
  Bool linear() const { return flags & ANIM_LINEAR; }
  Flt  length() const { return _length; } // in seconds

  Animation& del();
  // Recomputes the tangents only when the value changes.
  Animation& loop(Bool loop);
  Animation& linear(Bool linear);
  // With rescale every key and event time follows the new length.
  Animation& length(Flt length, Bool rescale);

  Animation& sortFrames();
  Animation& setTangents();
  Animation& scale(Flt factor);
  Animation& mirrorX();
  // Every track mirrored on axis 0 (x), 1 (y) or 2 (z), as a model mirrored
  // on that axis needs; twice on one axis restores the animation.
  Animation& mirror(Int axis);
  Animation& mirrorY() { return mirror(1); }
  Animation& mirrorZ() { return mirror(2); }
  Animation& clip(Flt start, Flt end, Bool remove_unused);
  Animation& optimize(Flt orn, Flt pos, Flt scale, Flt vec4, Bool remove_unused);
  Animation& removeUnused();
  Animation& removeDuplicateBones(); // the first of equally named tracks stays
  Int        findBoneI(CChar8* name) const;
  AnimBone&  getBone(CChar8* name); // appended when missing (first 31 characters)

  // Each track converted with the skeleton bone of its name (unbound tracks
  // stay as they are), the root track as the root.
  Animation& convertRotToOrn(const Skeleton& skel);
  Animation& convertOrnToRot(const Skeleton& skel);
  // Turns and scales what the animation moves, for a skeleton transformed alike.
  Animation& transform(const Matrix3& m, const Skeleton& skel, Bool via_root);
  Animation& fromZUpRightHanded(const Skeleton& skel, Bool via_root);
  // Retargets an animation made for `source` to `target`, a skeleton with
  // the same bone names in another bind pose (animation/animation_adjust.cpp).
  Animation& adjustToSkeleton(const Skeleton& source, const Skeleton& target);

  Bool eventAfter(CChar8* name, Flt time) const;
  Bool eventOccured(CChar8* name, Flt start, Flt dt) const;
  Bool eventBetween(CChar8* from, CChar8* to, Flt start, Flt dt) const;

  // "ANIM" files: versions 0..5 read, 5 written.
  Bool save(File& f) const;
  Bool load(File& f);
  Bool save(const Str& name) const;
  Bool load(const Str& name);
};
extern Cache<Animation> Animations;
} // namespace MV
