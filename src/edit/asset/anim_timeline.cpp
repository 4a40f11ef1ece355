// The Animation mode's timeline strip: the cursor and clip marker, one row
// per key kind and one for events, the lit bone's keys behind the selected
// bone's (or the root's), and the lit event's name.
#include "edit/asset/anim_timeline.h"

#include "animation/anim_keys.h"
#include "edit/asset/anim_edit.h"
#include "edit/asset/model_editor.h"
#include "graphics/color.h"
#include "graphics/display.h"

namespace MV::Edit {
namespace {
// Key kinds are numbered as in ME.animKeyMode: 0 orns, 1 rots, 2 poss, 3 scales. The colour and
// row arrays use the same numbers, and the rows have one more entry, index 4, for events.
constexpr Int KINDS = 4;

// A kind that is not current keeps three quarters of its alpha: 255 becomes 191, the fraction cut
// off.
Color Faded(Color c, Bool current) {
  if (!current) c.a = Byte(c.a * 0.75f);
  return c;
}

template <typename K> void Dots(const Mems<K>& keys, const Color& c, Flt y, Flt r) {
  for (Int i = 0; i < keys.elms(); i++) D.dot(c, Vec2(AnimTimeToX(keys[i].time), y), r);
}

void KeyDots(const AnimKeys& k, const Color (&colors)[KINDS], const Flt (&rows)[KINDS + 1], Flt r) {
  const Int cur = ME.animKeyMode;
  Dots(k.orns, Faded(colors[0], cur == 0), rows[0], r);
  Dots(k.rots, Faded(colors[1], cur == 1), rows[1], r);
  Dots(k.poss, Faded(colors[2], cur == 2), rows[2], r);
  Dots(k.scales, Faded(colors[3], cur == 3), rows[3], r);
}
} // namespace

void DrawTimeline() {
  ModelEditor& me = ME;
  if (me.mode() != ModelEditor::ANIMATION) return;
  const Rect& r = me.animStrip;
  const Flt   h = r.max.y - r.min.y;
  D.rect(ColorBrightness(0.6f), r);
  auto bar = [&](Flt t, const Color& c) {
    const Flt x = AnimTimeToX(t);
    D.rect(c, Rect(x - 0.0035f, r.min.y, x + 0.0035f, r.max.y));
  };
  bar(me.animTime, GREEN);
  // A negative mark time means that no marker is set.
  if (me.animMarkTime >= 0) bar(me.animMarkTime, YELLOW);
  Flt rows[KINDS + 1];
  for (Int i = 0; i <= KINDS; i++) {
    // The strip is cut into sixths so that no row lies on its border: row 0 sits at 5/6 of the
    // height above min.y, the event row at 1/6.
    rows[i] = r.min.y + h * Flt(5 - i) / 6;
    D.lineX(i == me.animKeyMode ? Color(0, 0, 0, 74) : Color(0, 0, 0, 30), rows[i], -D.w(), D.w());
  }
  const Animation& a = me.anim;
  // The unsigned compare rejects a negative index and one past the end in a single test. The
  // selected bone is left out because its keys are drawn below anyway.
  if (UInt(me.litBone) < UInt(me.skel.bones.elms()) && me.litBone != me.selectedBone) {
    // Skeleton bones and animation bones are indexed separately, so the result needs its own range
    // check before it is used.
    const Int t = me.skelAnim.findAnimBoneI(me.litBone);
    if (UInt(t) < UInt(a.bones.elms())) {
      const Color lit[KINDS] = {Color(255, 144, 144, 255), Color(144, 255, 144, 255), Color(144, 144, 255, 255), Color(255, 255, 144, 255)};
      // Drawn first and larger (0.011 against 0.006), so a lit key still shows as a rim around a
      // selected key at the same time.
      KeyDots(a.bones[t], lit, rows, 0.011f);
    }
  }
  const Color sel[KINDS] = {RED, GREEN, Color(64, 96, 255, 255), Color(255, 128, 0, 255)};
  KeyDots(AnimSelectedKeys(), sel, rows, 0.006f);
  for (Int e = 0; e < a.events.elms(); e++) D.dot(PURPLE, Vec2(AnimTimeToX(a.events[e].time), rows[KINDS]), 0.007f);
  if (UInt(me.selectedEvent) < UInt(a.events.elms())) {
    const AnimEvent& e = a.events[me.selectedEvent];
    D.text(AnimTimeToX(e.time), rows[KINDS], Str(e.name)());
  }
}

void InstallAnimationTimeline() { MEHooks.drawTimeline = DrawTimeline; }
} // namespace MV::Edit
