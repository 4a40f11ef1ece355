// The Animation mode's per-frame input: the lit bone and lit event, bone
// selection, the time cursor by mouse, keys and touches, dragging keys and
// events in time on the timeline, and making and changing keys by dragging
// a bone in a view.
//
// Section index: lit bone and event; keys in time; keys by dragging;
// per frame; hooks.
#include "edit/asset/anim_mode.h"

#include "animation/anim_keys.h"
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/time.h"
#include "application/touch.h"
#include "edit/asset/anim_edit.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/edge.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
Bool IsIndex(Int i, Int n) { return UInt(i) < UInt(n); }

constexpr Int VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_RIGHT = 0x27;

Bool OverDesktop() { return Gui.ms() == Gui.desktop(); }
// Inverse of the full-width timeline: -D.w() is time 0 and D.w() the length, so with D.w() 1.6 and
// length 4, x 0.8 gives 3. Nothing is clamped here; setAnimTime brings the result into range.
Flt  TimeAtX(Flt x) { return (x + D.w()) / (2 * D.w()) * ME.anim.length(); }

// The selected bone's track, made when missing (bound again then); null for the root.
AnimBone* TrackOf(Int bone) {
  if (!IsIndex(bone, ME.skel.bones.elms())) return null;
  const Int t = ME.skelAnim.findAnimBoneI(bone);
  if (IsIndex(t, ME.anim.bones.elms())) return &ME.anim.bones[t];
  // The new track is unknown to the current binding, so the skeleton is bound and posed again
  // before the index is looked up. The returned pointer holds only until tracks are added or
  // removed.
  ME.anim.getBone(ME.skel.bones[bone].name);
  ME.skelAnim.create(ME.skel, ME.anim);
  ME.poseSkel();
  return &ME.anim.bones[ME.skelAnim.findAnimBoneI(bone)];
}
} // namespace

// --- lit bone and event --------------------------------------------------------------------------
void AnimLitBone() {
  ME.litBone = -1;
  // No bone is lit while button 1 is held, the button that drags keys.
  if (Ms.b(1)) return;
  Viewport4::View* v = ME.lit();
  if (!v || !MainMenu(Str(u"ME View/Skeleton Bones"))) return;
  v->setViewportCamera();
  // Farthest distance, in screen units, at which a bone is lit. It shrinks to each closer hit, so
  // the nearest bone wins.
  Flt best = 0.025f;
  for (Int i = 0; i < ME.skel.bones.elms() && i < ME.cskel.bones(); i++) {
    const SkelBone& b = ME.skel.bones[i];
    const Matrix&   m = ME.cskel.bone(i).matrix();
    Vec2            a, z;
    // A bone with an end that can't be projected to the screen is skipped.
    if (!PosToScreen(b.pos * m, a) || !PosToScreen(b.to() * m, z)) continue;
    const Flt d = DistPointEdge(Ms.pos(), a, z);
    if (d < best) best = d, ME.litBone = i;
  }
}

void AnimLitEvent() {
  ME.selectedEvent = -1;
  if (!OverDesktop()) return;
  const Rect& r = ME.animStrip;
  const Flt   y = r.min.y + r.h() / 6;
  for (Int e = ME.anim.events.elms() - 1; e >= 0; e--) {
    const Vec2 c(AnimTimeToX(ME.anim.events[e].time), y);
    // No distances are compared: the loop runs down, so where marks overlap the event with the
    // lowest index is kept.
    if (Abs(Ms.pos().x - c.x) <= 0.01f && Abs(Ms.pos().y - c.y) <= 0.01f) ME.selectedEvent = e;
  }
}

// --- keys in time --------------------------------------------------------------------------------
void AnimDragKeysInTime(Flt dx, Bool shift, Bool ctrl) {
  Animation& a = ME.anim;
  // The shift depends on the mouse movement alone, not on the length: a drag of 0.5 moves keys by
  // 0.1.
  const Flt  length = a.length(), e = dx * 0.2f;
  // Times are wrapped by the length below, so a length of 0 can't be handled.
  if (length == 0 || e == 0) return;
  if (shift) {
    a.keys.offsetTime(e, length);
    for (Int t = 0; t < a.bones.elms(); t++) a.bones[t].offsetTime(e, length);
    // Wraps round the ends: with length 2, an event at 1.9 moved by 0.2 lands at 0.1.
    for (Int i = 0; i < a.events.elms(); i++) a.events[i].time = Frac((a.events[i].time + e) / length) * length;
  } else if (IsIndex(ME.selectedEvent, a.events.elms())) {
    // An event under the mouse takes precedence over the keys.
    a.events[ME.selectedEvent].time = Frac(a.events[ME.selectedEvent].time + e, length);
  } else {
    AnimKeys& k = AnimSelectedKeys();
    if (ctrl) {
      // Ctrl slides the whole track while the cursor stays, hence the return before the cursor is
      // moved.
      k.offsetTime(e, length);
      a.sortFrames();
      return;
    }
    const Int i = AnimKeyAtCursor(k, ME.animKeyMode);
    if (i >= 0) switch (ME.animKeyMode) {
        case 0: k.orns[i].time = Frac(k.orns[i].time + e, length); break;
        case 1: k.rots[i].time = Frac(k.rots[i].time + e, length); break;
        case 2: k.poss[i].time = Frac(k.poss[i].time + e, length); break;
        case 3: k.scales[i].time = Frac(k.scales[i].time + e, length); break;
        default: break;
      }
  }
  // The cursor moves along with the dragged key, so that the next frame's search finds the same
  // key again.
  ME.setAnimTime(ME.animTime + e);
  // Wrapping can put a key out of order. Sorting comes first because tangents depend on the
  // neighbouring keys.
  a.sortFrames();
  a.setTangents();
}

// --- keys by dragging ----------------------------------------------------------------------------
void AnimManipulate(const Vec2& d, Bool shift, Bool ctrl, Bool alt) {
  ModelEditor& me = ME;
  const Int    bone = IsIndex(me.selectedBone, me.skel.bones.elms()) ? me.selectedBone : -1;
  // 1.
  const Vec w = ScreenToPosD(d, Cam.dist) * 0.5f;
  // Has to come before cb is taken, since TrackOf may bind and pose the skeleton again.
  AnimBone* track = TrackOf(bone);
  AnimKeys& k = track ? static_cast<AnimKeys&>(*track) : me.anim.keys;
  const CSkelBone& cb = me.cskel.boneRoot(Byte(bone < 0 ? 255 : bone));
  // 2.
  const Int kind = me.animKeyMode;
  Int       i = AnimKeyAtCursor(k, kind);
  // A new key starts from the pose now shown, so the bone doesn't jump when the drag begins. Ctrl
  // changes existing keys only and makes none.
  if (i < 0 && !ctrl) {
    const Flt t = me.animTime;
    switch (kind) {
      case 0: {
        AnimKeys::Orn& n = k.orns.New();
        n.time = t;
        n.orn = cb.orn;
        // If the posed orientation can't be repaired, the rest orientation is used, which is
        // identity for the root.
        if (!n.orn.fix()) n.orn = AnimRestOrient(bone);
        n.tan.zero();
        // New keys are appended, and this index stays right because sorting waits until the edit
        // is done.
        i = k.orns.elms() - 1;
      } break;
      case 1: {
        AnimKeys::Rot& n = k.rots.New();
        n.time = t, n.rot = cb.rot, n.tan.zero();
        i = k.rots.elms() - 1;
      } break;
      case 2: {
        AnimKeys::Pos& n = k.poss.New();
        n.time = t, n.pos = cb.pos, n.tan.zero();
        i = k.poss.elms() - 1;
      } break;
      case 3: {
        AnimKeys::Scale& n = k.scales.New();
        n.time = t, n.scale = cb.scale, n.tan.zero();
        i = k.scales.elms() - 1;
      } break;
      default: break;
    }
  }
  // 3.
  Ms.freeze();
  // Roll and scale need a single number, so both mouse directions are added up.
  const Flt a = d.x + d.y;
  auto      each = [&](auto& keys, auto&& f) {
    if (ctrl) {
      for (Int j = 0; j < keys.elms(); j++) f(keys[j]);
    } else if (IsIndex(i, keys.elms())) {
      f(keys[i]);
    }
  };
  if (alt) {
    switch (kind) {
      case 0: each(k.orns, [&](AnimKeys::Orn& o) { o.orn.rotateDir(a * 0.75f); }); break;
      case 1: each(k.rots, [&](AnimKeys::Rot& r) { r.rot.roll = AngleFull(r.rot.roll + a * 0.75f); }); break;
      // Alt scales x and y only; without Alt, Shift scales z only and a plain drag all three.
      // Position keys have no Alt drag.
      case 3: each(k.scales, [&](AnimKeys::Scale& s) { s.scale.x += a, s.scale.y += a; }); break;
      default: break;
    }
  } else {
    // 4. In the parent bone's animated frame.
    // The parent's posed frame: its rest orientation turned by its animated matrix
    // (the root's matrix for a bone without a parent, whose keys are in model space).
    const Int     parent = bone >= 0 ? me.skel.bones[bone].parent : 255;
    const Bool    has_parent = IsIndex(parent, me.skel.bones.elms());
    const Matrix3 prest = has_parent ? Matrix3(me.skel.bones[parent].orient()) : Matrix3(1.0f);
    Matrix3       pm = prest;
    pm *= (has_parent ? me.cskel.bone(parent).matrix() : me.cskel.root.matrix()).orn();
    // Read before the target moves, as the Ctrl turn below needs the direction from before the
    // drag.
    const Vec       old_target = me.target / pm;
    me.target += w;
    const Vec lw = w / pm, lt = me.target / pm;
    switch (kind) {
      case 0:
        if (ctrl) {
          Matrix3 turn;
          // The turn from the old direction to the new one is applied to each key, so the keys
          // keep their differences; without Ctrl the key simply points at the target.
          turn.setRotation(!old_target, !lt, 1, 0);
          each(k.orns, [&](AnimKeys::Orn& o) { o.orn *= turn; o.orn.fixPerp(); });
        } else {
          each(k.orns, [&](AnimKeys::Orn& o) { o.orn.dir = !lt; o.orn.fixPerp(); });
        }
        break;
      case 1:
        if (!ctrl) {
          // Both in the parent's frame, so the axis is in its rest space.
          const Vec rest = bone >= 0 ? me.skel.bones[bone].dir / prest : Vec(0, 0, 1);
          Vec       axis = Cross(rest, lt);
          // The axis' length holds the angle: rest (0, 0, 1) and target (1, 0, 0) give (0, 1, 0)
          // times 1.571. Parallel directions have a zero cross product, which stays zero and means
          // no turn.
          if (axis.normalize() > 0) axis *= AbsAngleBetween(rest, lt);
          each(k.rots, [&](AnimKeys::Rot& r) { r.rot.axis = axis; });
        }
        break;
      case 2:
        // Ctrl moves every key by the drag; otherwise the key takes the target's position.
        if (ctrl) each(k.poss, [&](AnimKeys::Pos& p) { p.pos += lw; });
        else each(k.poss, [&](AnimKeys::Pos& p) { p.pos = me.target / prest; });
        break;
      case 3:
        each(k.scales, [&](AnimKeys::Scale& s) {
          if (shift) s.scale.z += a;
          else s.scale += Vec(a, a, a);
        });
        break;
      default: break;
    }
  }
  // 5.
  k.sortFrames();
  k.setTangents(me.anim.loop());
  me.updateTarget();
}

// --- per frame -----------------------------------------------------------------------------------
void UpdateAnimationMode() {
  // Both run before the early return, so the lit bone and event are kept current even while a
  // window takes the input.
  AnimLitBone();
  AnimLitEvent();
  ModelEditor& me = ME;
  if (Gui.window() || !me.cskel.bones()) return;
  // 1.
  if (me.lit()) {
    // A click on no bone passes -1.
    if (Ms.bp(0)) me.selBone(me.litBone);
    if (Ms.b(1)) {
      // Only on the frame of the press, so one snapshot covers the whole drag.
      if (Ms.bp(1)) MEUndo.set();
      // The drag is turned into a movement in space through the camera, so it must be this view's.
      me.lit()->setViewportCamera();
      AnimManipulate(Ms.d(), Kb.shift(), Kb.ctrl(), Kb.alt());
      me.animChanged = true;
    }
  }
  // 2.
  if (OverDesktop() && Ms.pos().y < 0) {
    if (Ms.b(0)) me.setAnimTime(TimeAtX(Ms.pos().x));
    if (Ms.b(1)) {
      if (Ms.bp(1)) MEUndo.set();
      const Flt dx = Ms.d().x;
      Ms.freeze();
      AnimDragKeysInTime(dx, Kb.shift(), Kb.ctrl());
      me.animChanged = true;
    }
  }
  // 3.
  if (Kb.ctrl()) {
    if (Kb.f(VK_LEFT)) AnimPrevKey(Kb.shift());
    if (Kb.f(VK_RIGHT)) AnimNextKey(Kb.shift());
  } else {
    // Scaled by frame time: the cursor runs at a tenth of game time's pace, or at its full pace
    // with Shift. Stepping right wraps past the end, stepping left stops at 0.
    const Flt step = (Kb.shift() ? 1.0f : 0.1f) * Time.d();
    if (Kb.b(KB_TAB) || Kb.b(KB_RIGHT)) me.setAnimTime(me.animTime + step);
    if (Kb.b(KB_LEFT)) me.setAnimTime(me.animTime - step);
  }
  if (Kb.f(VK_HOME)) me.setAnimTime(0);
  // For length 0 this is negative, which setAnimTime turns into 0.
  if (Kb.f(VK_END)) me.setAnimTime(me.anim.length() - AnimTimeEps);
  // 4.
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].on() && Touches[i].guiObj() == Gui.desktop() && Touches[i].pos().y < 0)
      me.setAnimTime(TimeAtX(Touches[i].pos().x));
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallAnimationMode() { MEHooks.modeUpdate[ModelEditor::ANIMATION] = UpdateAnimationMode; }
} // namespace MV::Edit
