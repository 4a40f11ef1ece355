// Animation: flags, track edits, whole-animation transforms and event tests.
// The file form is in animation_file.cpp.
#include "animation/animation.h"

#include <algorithm>

#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "base/global_order.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "base/time.h"
#include "math/matrix3.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::ANIMATIONS) Cache<Animation> Animations;
// The variable exists only so that its initializer registers the "anim" reload handler at program
// start; its value is not read.
[[maybe_unused]] static const Bool AnimationReloadRegistered = SetReloadHandler("anim", ReloadCached<Animation, Animations>);

AnimEvent& AnimEvent::set(const Str8& name, Flt time) {
  // 32 is the size of the name field; the member is reached through this because the parameter has
  // the same name.
  Set(this->name, name(), 32);
  this->time = time;
  return *this;
}

Animation& Animation::del() {
  bones.del(), events.del(), keys.del();
  flags = 0, _length = 0;
  return *this;
}

// Calls f for the root track, then for each bone track seen as plain AnimKeys, so an edit written
// once covers the whole animation.
template <typename F> static void EachTrack(Animation& a, F f) {
  f(a.keys);
  for (Int i = 0; i < a.bones.elms(); i++) f(static_cast<AnimKeys&>(a.bones[i]));
}

Animation& Animation::loop(Bool on) {
  // Past this test the flag is known to differ, so the XOR sets it to the wanted value. The
  // tangents follow because the first and last keys have each other as neighbours only in a loop.
  if (on == loop()) return *this;
  flags ^= ANIM_LOOP;
  return setTangents();
}

Animation& Animation::linear(Bool on) {
  // The flag is read at evaluation and the tangents do not depend on it, so none are rebuilt.
  flags = on ? Byte(flags | ANIM_LINEAR) : Byte(flags & ~ANIM_LINEAR);
  return *this;
}

Animation& Animation::length(Flt length, Bool rescale) {
  if (rescale) {
    // Going from length 2 to 3 gives s = 1.5 and moves a key at 1 to 1.5. An old length of almost
    // zero gives factor 0 instead of a huge quotient, which puts all keys and events at time 0.
    const Flt s = _length > 0.000035f ? length / _length : 0;
    EachTrack(*this, [s](AnimKeys& k) { k.scaleTime(s); });
    for (Int i = 0; i < events.elms(); i++) events[i].time *= s;
  }
  _length = length;
  return *this;
}

Animation& Animation::sortFrames() {
  EachTrack(*this, [](AnimKeys& k) { k.sortFrames(); });
  return *this;
}
Animation& Animation::setTangents() {
  const Bool l = loop();
  EachTrack(*this, [l](AnimKeys& k) { k.setTangents(l); });
  return *this;
}
Animation& Animation::scale(Flt factor) {
  EachTrack(*this, [factor](AnimKeys& k) { k.scale(factor); });
  return *this;
}
Animation& Animation::mirrorX() {
  EachTrack(*this, [](AnimKeys& k) { k.mirrorX(); });
  return *this;
}

Animation& Animation::mirror(Int axis) {
  EachTrack(*this, [axis](AnimKeys& k) { k.mirror(axis); });
  return *this;
}

Animation& Animation::clip(Flt start, Flt end, Bool remove_unused) {
  // AnimKeys::clip orders its own copies of the bounds; they are ordered here as well so that the
  // new length below is not negative.
  if (start > end) std::swap(start, end);
  const Bool l = loop(), lin = linear();
  EachTrack(*this, [&](AnimKeys& k) { k.clip(start, end, l, lin); });
  // Clipping also reduces the keys, which can empty a track, so the unused ones are looked for
  // afterwards.
  if (remove_unused) removeUnused();
  _length = end - start;
  return *this;
}

Animation& Animation::optimize(Flt orn, Flt pos, Flt scale, Flt vec4, Bool remove_unused) {
  EachTrack(*this, [&](AnimKeys& k) { k.optimize(orn, pos, scale, vec4); });
  if (remove_unused) removeUnused();
  return *this;
}

Animation& Animation::removeUnused() {
  // Going backwards, a removal does not shift the tracks still to be visited.
  for (Int i = bones.elms() - 1; i >= 0; i--)
    if (!bones[i].is()) bones.remove(i);
  return *this;
}

Animation& Animation::removeDuplicateBones() {
  for (Int i = bones.elms() - 1; i >= 0; i--)
    for (Int j = 0; j < i; j++)
      if (Equal(bones[j].name, bones[i].name)) {
        // The later track goes: for names A, B, A index 2 is removed and index 0 stays. The break
        // is needed because index i now holds another track or none.
        bones.remove(i);
        break;
      }
  return *this;
}

// Searches from the end, so among equally named tracks the last one is found, unlike
// removeDuplicateBones, which keeps the first.
Int Animation::findBoneI(CChar8* name) const {
  for (Int i = bones.elms() - 1; i >= 0; i--)
    if (Equal(bones[i].name, name)) return i;
  return -1;
}

AnimBone& Animation::getBone(CChar8* name) {
  Int i = findBoneI(name);
  if (i >= 0) return bones[i];
  // Indexing one past the end with the call operator appends the new track. A null name is stored
  // as an empty one.
  AnimBone& b = bones(bones.elms());
  Set(b.name, name ? name : "", 32);
  return b;
}

static void Convert(Animation& a, const Skeleton& skel, Bool to_orn) {
  const Bool loop = a.loop();
  SkelAnim   bind(skel, a);
  // Index -1 stands for the root track, so root and bones share one loop; the root is passed on as
  // bone -1.
  for (Int i = -1; i < a.bones.elms(); i++) {
    AnimKeys& k = i < 0 ? a.keys : a.bones[i];
    Int       bone = i < 0 ? -1 : bind.bones()[i];
    if (bone == 255) continue; // a track the skeleton does not drive
    if (to_orn) k.convertRotToOrn(skel, bone, loop);
    else k.convertOrnToRot(skel, bone, loop);
  }
}
Animation& Animation::convertRotToOrn(const Skeleton& skel) { Convert(*this, skel, true); return *this; }
Animation& Animation::convertOrnToRot(const Skeleton& skel) { Convert(*this, skel, false); return *this; }

// --- whole-animation transforms ---
Animation& Animation::transform(const Matrix3& m, const Skeleton& skel, Bool via_root) {
  // The matrix is split into its average scale s and a rotation n: orientations take only the
  // turn, and positions inside a parent's space only the scale.
  const Flt s = m.avgScale();
  Matrix3   n = m;
  n.normalize();
  // The turn can go into the root track or into the skeleton's top bones. Without root orientation
  // keys, via_root is dropped when there is no top bone or exactly one of them has orientation
  // keys; that bone can then carry the turn itself.
  if (!keys.orns.elms() && via_root) {
    Int top = 0, animated = 0;
    for (Int i = 0; i < skel.bones.elms(); i++)
      if (skel.bones[i].parent == 255) {
        top++;
        Int t = findBoneI(skel.bones[i].name);
        if (t >= 0 && bones[t].orns.elms()) animated++;
      }
    if (!top || animated == 1) via_root = false;
  }
  for (Int i = 0; i < keys.poss.elms(); i++) keys.poss[i].pos *= m;
  if (keys.orns.elms() || via_root) {
    if (!keys.orns.elms()) {
      // With no orientation key there would be nothing to turn, so an identity key at time 0 is
      // made first and then turned like the rest.
      AnimKeys::Orn& o = keys.orns(0);
      o.time = 0;
      o.orn.identity();
      o.tan.zero();
    }
    for (Int i = 0; i < keys.orns.elms(); i++) keys.orns[i].orn.transform(n, false);
    // The root already carries the turn, so bone positions are only scaled; turning them too would
    // apply it twice.
    for (Int b = 0; b < bones.elms(); b++)
      for (Int i = 0; i < bones[b].poss.elms(); i++) bones[b].poss[i].pos *= s;
  } else {
    for (Int b = 0; b < bones.elms(); b++) {
      AnimBone&       t = bones[b];
      const SkelBone* sb = skel.findBone(t.name);
      // Only bones without a parent (255) take the turn, and their children inherit it. Child
      // tracks and tracks with no bone in the skeleton are only scaled.
      if (sb && sb->parent == 255) {
        for (Int i = 0; i < t.orns.elms(); i++) t.orns[i].orn.transform(n, false);
        for (Int i = 0; i < t.rots.elms(); i++) t.rots[i].rot.transform(n);
        for (Int i = 0; i < t.poss.elms(); i++) t.poss[i].pos *= m;
      } else {
        for (Int i = 0; i < t.poss.elms(); i++) t.poss[i].pos *= s;
      }
    }
  }
  // Only key values were changed above, so their tangents are rebuilt to match.
  return setTangents();
}

Animation& Animation::fromZUpRightHanded(const Skeleton& skel, Bool via_root) {
  Matrix3 m;
  m.setRotateX(Flt(-PI_2));
  transform(m, skel, via_root);
  // A rotation cannot change handedness, so the quarter turn about x is followed by a mirroring.
  return mirrorX();
}

// --- events ---
Bool Animation::eventAfter(CChar8* name, Flt time) const {
  // True from the moment of the event on: an event at 1.0 gives false at 0.9 and true at 1.0. The
  // loop flag plays no part.
  for (Int i = events.elms() - 1; i >= 0; i--)
    if (events[i].time <= time && Equal(events[i].name, name)) return true;
  return false;
}

Bool Animation::eventOccured(CChar8* name, Flt start, Flt dt) const {
  // A looping window that runs over the end finds events at the beginning.
  const Bool wrap = loop() && _length > 0;
  const Flt  s = wrap ? Frac(start, _length) : start;
  for (Int i = events.elms() - 1; i >= 0; i--)
    if (Equal(events[i].name, name)) {
      // An event earlier than the window's start is tested against the window moved back one
      // length. With length 2, start 1.9, dt 0.2 and an event at 0.05, the window starts at -0.1
      // and reaches 0.1, so the event is found.
      Flt from = wrap && events[i].time < s ? s - _length : s;
      if (EventOccured(events[i].time, from, dt)) return true;
    }
  return false;
}

Bool Animation::eventBetween(CChar8* from, CChar8* to, Flt start, Flt dt) const {
  const AnimEvent *a = null, *b = null;
  // Of several events with one name the last in the array is used. If either name is missing the
  // answer is false.
  for (Int i = events.elms() - 1; i >= 0 && !(a && b); i--) {
    if (!a && Equal(events[i].name, from)) a = &events[i];
    if (!b && Equal(events[i].name, to)) b = &events[i];
  }
  if (!a || !b) return false;
  Flt s = start;
  if (loop() && _length > 0) {
    s = Frac(start, _length);
    // A start past the closing event belongs to the next round: with length 2, events at 0.5 and 1
    // and a start of 1.9, s becomes -0.1, ahead of both.
    if (s > b->time) s -= _length;
  }
  return EventBetween(a->time, b->time, s, dt);
}
} // namespace MV
