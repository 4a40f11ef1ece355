// The model editor's animation time cursor, the keys at it and the
// "Animation" menu's commands.
//
// Section index: time; keys at the cursor; commands.
#include "edit/asset/anim_edit.h"

#include "animation/anim_keys.h"
#include "base/text_number.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/rename_window.h"
#include "graphics/display.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
// A negative index becomes a large unsigned number, so the one comparison rejects -1 as well.
Bool InRange(Int i, Int n) { return UInt(i) < UInt(n); }

// The selected bone's animation track; -1 when none is selected or the bone has none.
Int SelectedTrack() {
  const Int t = InRange(ME.selectedBone, ME.skel.bones.elms()) ? ME.skelAnim.findAnimBoneI(ME.selectedBone) : -1;
  return InRange(t, ME.anim.bones.elms()) ? t : -1;
}

// The key arrays by kind, visited with the array of `kind` only.
template <typename F> void WithKind(AnimKeys& k, Int kind, F&& f) {
  switch (kind) {
    case 0: f(k.orns); break;
    case 1: f(k.rots); break;
    case 2: f(k.poss); break;
    case 3: f(k.scales); break;
    default: break;
  }
}

// Nearest to `time` within `tol`; ties keep the later key.
template <typename K> Int Nearest(const Mems<K>& keys, Flt time, Flt tol) {
  Int best = -1;
  Flt best_d = 0;
  for (Int i = keys.elms() - 1; i >= 0; i--) {
    const Flt d = Abs(keys[i].time - time);
    if (d <= tol && (best < 0 || d < best_d)) best = i, best_d = d;
  }
  return best;
}

// Screen x covers 2 * D.w() for the whole length, so this is 0.04 screen units told as time:
// length 10 and D.w() 1.6 give 0.125. With length 0 only a key exactly at the cursor is found.
Flt PickTolerance() { return ME.anim.length() / D.w() * 0.02f; }

// Before a change: the snapshot, the flag.
void Changing() {
  MEUndo.set();
  ME.animChanged = true;
}

// After the bones' tracks changed: bound again, the pose refreshed.
void Rebind() {
  // SelectedTrack gets its track index from this binding, so it has to be rebuilt before the next
  // lookup and before the pose is refreshed.
  ME.skelAnim.create(ME.skel, ME.anim);
  ME.updateTarget();
}

// A track left without keys is removed (the root track stays).
void DropIfEmpty(Int track) {
  if (InRange(track, ME.anim.bones.elms()) && !ME.anim.bones[track].is()) ME.anim.bones.remove(track);
}

// Puts the key at the cursor back to rest; with no key in reach only the snapshot and the flag are
// left. roll_only matters for orientations and rotations alone, positions and scales are zeroed
// either way.
void ResetKeyAt(Bool roll_only) {
  Changing();
  AnimKeys& k = AnimSelectedKeys();
  const Int kind = ME.animKeyMode, i = AnimKeyAtCursor(k, kind);
  if (i >= 0) {
    switch (kind) {
      case 0: {
        const Orient rest = SelectedTrack() >= 0 ? AnimRestOrient(ME.selectedBone) : Orient().identity();
        Orient&      o = k.orns[i].orn;
        if (roll_only) {
          o.perp = rest.perp;
          // The rest perp need not be perpendicular to the dir this key keeps, so the pair is made
          // consistent again.
          o.fixPerp();
        } else {
          o = rest;
        }
      } break;
      case 1:
        k.rots[i].rot.roll = 0;
        if (!roll_only) k.rots[i].rot.axis.zero();
        break;
      case 2: k.poss[i].pos.zero(); break;
      case 3: k.scales[i].scale.zero(); break;
      default: break;
    }
    // Tangents follow from the key values, so the whole track's are worked out again.
    k.setTangents(ME.anim.loop());
  }
  ME.updateTarget();
}

// Converts the selected bone's track alone, or the whole animation when there is no such track,
// which includes a selected bone that has none.
void Convert(Bool to_orn) {
  Changing();
  const Int t = SelectedTrack();
  if (t >= 0) {
    AnimKeys& k = ME.anim.bones[t];
    if (to_orn) k.convertRotToOrn(ME.skel, ME.selectedBone, ME.anim.loop());
    else k.convertOrnToRot(ME.skel, ME.selectedBone, ME.anim.loop());
  } else if (to_orn) {
    ME.anim.convertRotToOrn(ME.skel);
  } else {
    ME.anim.convertOrnToRot(ME.skel);
  }
  ME.updateTarget();
}

// Every key time of a track into [first, last].
void KeySpan(const AnimKeys& k, Flt& first, Flt& last, Bool& any) {
  // The first key found sets both ends and later ones only widen them. The caller keeps `any` over
  // several calls, so one span can grow across many tracks.
  auto span = [&](const auto& keys) {
    for (Int i = 0; i < keys.elms(); i++) {
      first = any ? Min(first, keys[i].time) : keys[i].time;
      last = any ? Max(last, keys[i].time) : keys[i].time;
      any = true;
    }
  };
  span(k.orns), span(k.rots), span(k.poss), span(k.scales), span(k.vec4s);
}
} // namespace

// --- time ----------------------------------------------------------------------------------------
void ModelEditor::setAnimTime(Flt t) {
  const Flt length = anim.length();
  // The margin keeps a time equal to the length at the end instead of wrapping to 0: with length
  // 2, 2 stays 2 while 2.5 becomes about 0.5. Negative times stop at 0 and don't wrap.
  animTime = t < 0 || length == 0 ? 0 : Frac(t, length + AnimTimeEps);
  updateTarget();
}

Flt AnimTimeToX(Flt t) {
  const Rect& r = ME.animStrip;
  const Flt   length = ME.anim.length();
  return r.min.x + (r.max.x - r.min.x) * (length > AnimTimeEps ? t / length : 0);
}

void AnimPrevKey(Bool shift) {
  AnimKeys& k = AnimSelectedKeys();
  WithKind(k, ME.animKeyMode, [&](auto& keys) {
    const Int n = keys.elms();
    if (!n) return;
    // Relies on keys sorted by time: the last one before the cursor wins, and -1 means there is
    // none.
    Int i = -1;
    for (Int j = 0; j < n; j++)
      if (keys[j].time < ME.animTime - AnimTimeEps) i = j;
    if (shift) i--;
    // Wraps to the end of the track: with keys at 0, 1 and 2 and the cursor at 0, i is -1 and
    // becomes 2; with Shift it is -2 and becomes 1.
    i = Mod(i, n);
    ME.setAnimTime(Min(keys[i].time, ME.anim.length() - AnimTimeEps));
  });
}

void AnimNextKey(Bool shift) {
  AnimKeys& k = AnimSelectedKeys();
  WithKind(k, ME.animKeyMode, [&](auto& keys) {
    const Int n = keys.elms();
    if (!n) return;
    // Starting at n means no later key, which the Mod below turns into key 0, or into key 1 with
    // Shift when there are at least two keys.
    Int i = n;
    for (Int j = n - 1; j >= 0; j--)
      if (keys[j].time > ME.animTime + AnimTimeEps) i = j;
    if (shift) i++;
    i = Mod(i, n);
    ME.setAnimTime(Min(keys[i].time, ME.anim.length() - AnimTimeEps));
  });
}

// --- keys at the cursor --------------------------------------------------------------------------
AnimKeys& AnimSelectedKeys() {
  const Int t = SelectedTrack();
  // The reference points into ME.anim, so don't use it after tracks were added or removed.
  return t >= 0 ? static_cast<AnimKeys&>(ME.anim.bones[t]) : ME.anim.keys;
}

Int AnimKeyAtCursor(const AnimKeys& keys, Int kind) {
  Int i = -1;
  // The cast only satisfies WithKind's signature; Nearest takes the keys as const.
  WithKind(const_cast<AnimKeys&>(keys), kind, [&](auto& k) { i = Nearest(k, ME.animTime, PickTolerance()); });
  return i;
}

Int AnimEventAtCursor() { return Nearest(ME.anim.events, ME.animTime, PickTolerance()); }

Orient AnimRestOrient(Int bone) {
  const Skeleton& s = ME.skel;
  if (!InRange(bone, s.bones.elms())) return Orient().identity();
  const SkelBone& b = s.bones[bone];
  return InRange(b.parent, s.bones.elms()) ? b.orient() / s.bones[b.parent].orient() : b.orient();
}

// --- commands ------------------------------------------------------------------------------------
namespace AnimCmd {
void ToggleLoop() {
  Changing();
  ME.anim.loop(!ME.anim.loop());
  ME.updateTarget();
}

void ToggleLinear() {
  Changing();
  ME.anim.linear(!ME.anim.linear());
  ME.updateTarget();
}

void ResetKey() { ResetKeyAt(false); }
void ResetKeyRoll() { ResetKeyAt(true); }

void DeleteKey() {
  Changing();
  const Int t = SelectedTrack();
  AnimKeys& k = AnimSelectedKeys();
  WithKind(k, ME.animKeyMode, [&](auto& keys) {
    const Int i = Nearest(keys, ME.animTime, PickTolerance());
    if (i >= 0) keys.remove(i);
  });
  // The track is tested before it is removed, as k refers to it. The root track may stay empty, so
  // it needs no new binding.
  if (t >= 0 && !k.is()) {
    DropIfEmpty(t);
    Rebind();
  } else {
    ME.updateTarget();
  }
}

void DeleteBoneKeys() {
  Changing();
  const Int t = SelectedTrack();
  if (t >= 0) {
    ME.anim.bones.remove(t);
    Rebind();
  } else if (!InRange(ME.selectedBone, ME.skel.bones.elms())) {
    // A selected bone without a track gets here with nothing deleted; the root's keys go only when
    // no bone is selected.
    ME.anim.keys.del();
    ME.updateTarget();
  }
}

void DeleteBoneKindKeys() {
  Changing();
  const Int t = SelectedTrack();
  // Here a selected bone without a track does fall back to the root track, unlike in
  // DeleteBoneKeys.
  WithKind(AnimSelectedKeys(), ME.animKeyMode, [](auto& keys) { keys.del(); });
  if (t >= 0 && !ME.anim.bones[t].is()) {
    DropIfEmpty(t);
    Rebind();
  } else {
    ME.updateTarget();
  }
}

void DeleteAllKindKeys() {
  Changing();
  // Backwards, because DropIfEmpty may remove track t and shift the ones after it.
  for (Int t = ME.anim.bones.elms() - 1; t >= 0; t--) {
    WithKind(ME.anim.bones[t], ME.animKeyMode, [](auto& keys) { keys.del(); });
    DropIfEmpty(t);
  }
  WithKind(ME.anim.keys, ME.animKeyMode, [](auto& keys) { keys.del(); });
  Rebind();
}

void AddEmptyOrnKeys() {
  Changing();
  Animation& a = ME.anim;
  if (!a.keys.orns.elms()) {
    AnimKeys::Orn& k = a.keys.orns.New();
    k.time = 0;
    k.orn.identity();
    k.tan.zero();
  }
  for (Int b = 0; b < ME.skel.bones.elms(); b++) {
    // Makes the track if the bone has none, which is why the binding is rebuilt after the loop.
    // Tracks that already have orientation keys are left alone.
    AnimBone& t = a.getBone(ME.skel.bones[b].name);
    if (t.orns.elms()) continue;
    AnimKeys::Orn& k = t.orns.New();
    k.time = 0;
    k.orn = AnimRestOrient(b);
    k.tan.zero();
  }
  Rebind();
}

void AddEvent() {
  Changing();
  // The new event is named after its time, written as text.
  ME.anim.events.New().set(Str8(Str() + ME.animTime), ME.animTime);
}

void RenameEvent() {
  const Int e = AnimEventAtCursor();
  // Stored even when it is -1, so an earlier event's index does not linger; the window opens only
  // for a real event.
  ME.renameEvent = e;
  if (e >= 0) RenameWin.set(Str(ME.anim.events[e].name), u"Rename");
}

void DeleteEvent() {
  Changing();
  const Int e = AnimEventAtCursor();
  if (e >= 0) ME.anim.events.remove(e);
}

void Reverse() {
  Changing();
  Animation& a = ME.anim;
  const Flt  length = a.length();
  a.keys.reverse(length);
  for (Int t = 0; t < a.bones.elms(); t++) a.bones[t].reverse(length);
  // Mirrors the event like the keys: with length 3, time 1 becomes 2.
  for (Int e = 0; e < a.events.elms(); e++) a.events[e].time = length - a.events[e].time;
  a.setTangents();
  ME.updateTarget();
}

void RotToOrn() { Convert(true); }
void OrnToRot() { Convert(false); }

// Marking the same time twice clears the mark. -1 can stand for no mark because setAnimTime keeps
// the cursor at 0 or above.
void ClipMark() { ME.animMarkTime = ME.animMarkTime == ME.animTime ? -1.0f : ME.animTime; }

void ClipToCursor() {
  if (ME.animMarkTime < 0) return;
  Changing();
  ME.anim.clip(ME.animMarkTime, ME.animTime, true);
  // The mark was a time in the unclipped animation, so it is dropped.
  ME.animMarkTime = -1;
  // Bound before setAnimTime, which refreshes the pose through updateTarget.
  ME.skelAnim.create(ME.skel, ME.anim);
  ME.setAnimTime(0);
}

void ClipToKeys() {
  Changing();
  Animation& a = ME.anim;
  Flt        first = 0, last = 0;
  Bool       any = false;
  KeySpan(a.keys, first, last, any);
  for (Int t = 0; t < a.bones.elms(); t++) KeySpan(a.bones[t], first, last, any);
  if (!any) return;
  a.clip(first, last, true);
  ME.skelAnim.create(ME.skel, ME.anim);
  // Keeps the cursor on the same moment: with a first key at 0.5, cursor 1.2 becomes 0.7. A cursor
  // before the first key gives a negative time, which ends at 0.
  ME.setAnimTime(ME.animTime - first);
}

void Optimize() {
  Changing();
  ME.anim.optimize(0.001f, 0.0002f, 0.0002f, 0.01f, true);
  Rebind();
}

// Bakes the current pose into the mesh and skeleton. The order matters: the mesh is deformed by
// the posed skeleton first, then the skeleton takes over that pose, and last the animation is
// emptied so that the pose is not applied a second time.
void TransformByAnim() {
  // Changing is not used because each of the three changed flags is set where its part is done.
  MEUndo.set();
  ModelEditor& me = ME;
  me.poseSkel();
  if (me.mesh.parts.elms()) {
    for (Int p = 0; p < me.mesh.parts.elms(); p++) {
      me.mesh.parts[p].base.animate(me.cskel);
      me.mesh.parts[p].setRender();
    }
    me.mesh.setBox();
    me.meshChanged = true;
  }
  if (me.skel.bones.elms()) {
    me.skel.setFromPose(me.cskel);
    me.skelChanged = true;
  }
  me.anim.del().length(1, false);
  me.animChanged = true;
  me.skelRefresh();
  me.mode(ModelEditor::SKELETON);
}
} // namespace AnimCmd
} // namespace MV::Edit
