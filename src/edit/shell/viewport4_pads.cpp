// The viewport's pads: the digital pad with its eight directions, the
// analog pad anchored where it was pushed, and their vertical companions.
// Section index: the pointer; DPad; DPadY; APad; APadY.
#include <cmath>

#include "application/mouse.h"
#include "application/touch.h"
#include "edit/shell/viewport4.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "math/circle.h"
#include "math/edge.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- the pointer ---------------------------------------------------------------------------------
Bool Viewport4::Control::pointer(Pointer& p, Bool touches) const {
  // Touches are asked before the mouse, from the end of the list, so of several touches held on
  // this control the last one listed steers it. The pointer is filled in only when the result is
  // true, which is why callers leave at once on false.
  if (touches)
    for (Int i = Touches.elms() - 1; i >= 0; i--) {
      const Touch& t = Touches[i];
      if (t.guiObj() == this && t.on()) {
        p.pos = t.pos();
        p.pushed = t.pd();
        return true;
      }
    }
  if (Gui.ms() == this && Ms.b(0)) {
    p.pos = Ms.pos();
    p.pushed = Ms.bp(0);
    return true;
  }
  return false;
}

// The rectangle test runs first, then the circle of half the height around the centre, rim
// included. On a 0.2 by 0.2 pad the radius is 0.1, so a corner, 0.141 from the centre, misses.
GuiObj* Viewport4::Control::testCircle(const GuiPC& gpc, const Vec2& pos) {
  if (!GuiObj::test(gpc, pos)) return null;
  const Rect r = rect + gpc.offset;
  return Dist2(pos, r.center()) <= Sqr(r.h() / 2) ? this : null;
}

// --- DPad ------------------------------------------------------------------------------------------
GuiObj* Viewport4::DPad::test(const GuiPC& gpc, const Vec2& pos) { return testCircle(gpc, pos); }

void Viewport4::DPad::update(const GuiPC& gpc) {
  // Cleared before the early return, so a released pad or a pointer in the dead zone leaves no
  // sector lit; the old angle stays but draw ignores it.
  pressed = false;
  Pointer p;
  if (!live(gpc) || !pointer(p, true)) return;
  const Rect r = rect + gpc.offset;
  const Vec2 d = p.pos - r.center();
  // 0.165 of the height is 0.33 of the radius, the same inner disc that draw paints. It also keeps
  // a zero offset, which has no direction, away from the angle.
  if (d.length() <= 0.165f * r.h()) return; // dead zone
  pressed = true;
  // The fast angle puts the boundary between two directions where the
  // offsets are 1 : 3, which is what the pad's feel is tuned to.
  angle = AlignRound(Angle(d, true), Flt(PI / 4));
  // The direction has unit length, so diagonals are no faster: at PI / 4 it is (0.707, 0.707).
  // Distance from the centre does not change the speed.
  const Vec2 v = Vec2(Cos(angle), Sin(angle)) * owner->moveSpeed(view, true);
  owner->moveCameras(*view, owner->planeOffset(*view, v));
}

void Viewport4::DPad::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  const Vec2 c = r.center();
  const Flt  R = r.h() / 2, in = 0.33f * R;
  Circle(R, c).drawPie(Color(0, 192, 255, 64), in, 0, PI2);
  // Starting half a sector before the angle centres the highlight on it: angle 0 lights -22.5 to
  // 22.5 degrees.
  if (pressed) Circle(R, c).drawPie(Color(0, 192, 255, 192), in, angle - PI / 8, PI / 4);
  for (Int k = 0; k < 8; k++) {
    const Flt  a = PI / 8 + k * PI / 4;
    const Vec2 dir(Cos(a), Sin(a));
    Edge2(c + dir * in, c + dir * R).draw(Color(0, 0, 0, 64));
  }
  DisplayDraw::circle(Color(0, 0, 0, 64), in, c, true);
}

// --- DPadY -------------------------------------------------------------------------------------------
void Viewport4::DPadY::update(const GuiPC& gpc) {
  dir = 0;
  Pointer p;
  if (!live(gpc) || !pointer(p, true)) return;
  const Flt dy = p.pos.y - (rect + gpc.offset).center().y;
  // Only the side of the centre line counts, not the distance; exactly on the line gives 0 and no
  // movement.
  dir = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  if (dir) owner->moveCameras(*view, owner->verticalAxis(*view) * (Flt(dir) * owner->moveSpeed(view, true)));
}

void Viewport4::DPadY::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect  r = rect + gpc.offset;
  const Vec2  m(r.min.x + 0.66f * r.w(), r.center().y);
  const Color c(0, 192, 255, 64);
  const Vec2  lu(r.min.x, r.max.y), ru = r.max, rd(r.max.x, r.min.y), ld = r.min;
  // Four triangles sharing the point m cover the rectangle without overlap, so the translucent
  // fill stays even; the quad below adds a second layer over the active half.
  DisplayDraw::tri(c, lu, ru, m);
  DisplayDraw::tri(c, ru, rd, m);
  DisplayDraw::tri(c, rd, ld, m);
  DisplayDraw::tri(c, ld, lu, m);
  if (dir > 0) DisplayDraw::quad(c, lu, ru, Vec2(r.max.x, m.y), Vec2(r.min.x, m.y));
  if (dir < 0) DisplayDraw::quad(c, Vec2(r.min.x, m.y), Vec2(r.max.x, m.y), rd, ld);
  DisplayDraw::lineX(Color(0, 0, 0, 64), m.y, r.min.x, r.max.x);
}

// --- APad --------------------------------------------------------------------------------------------
GuiObj* Viewport4::APad::test(const GuiPC& gpc, const Vec2& pos) { return testCircle(gpc, pos); }

void Viewport4::APad::update(const GuiPC& gpc) {
  pressed = false;
  Pointer p;
  if (!live(gpc) || !pointer(p, true)) return;
  const Rect r = rect + gpc.offset;
  pressed = true;
  current = p.pos - r.center();
  // The anchor is set only on the push, relative to the centre, so that frame moves nothing and
  // later ones measure the drag from there.
  if (p.pushed) origin = current;
  if (!(r.h() > 0)) return;
  // A drag of half the height gives full move speed: with height 0.2, dragging 0.05 gives half
  // speed and 0.15 gives one and a half times, as the length is not capped.
  const Vec2 v = (current - origin) / (0.5f * r.h()) * owner->moveSpeed(view, true);
  owner->moveCameras(*view, owner->planeOffset(*view, v));
}

void Viewport4::APad::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect  r = rect + gpc.offset;
  const Vec2  c = r.center();
  const Flt   R = r.h() / 2;
  const Color fill(192, 192, 192, 64), line(255, 255, 255, 192);
  DisplayDraw::circle(fill, R, c, true);
  DisplayDraw::circle(line, R, c, false);
  // Both offsets are current only while the pad is held.
  if (!pressed) return;
  DisplayDraw::circle(fill, R / 2, c + current, true);
  DisplayDraw::circle(line, R / 2, c + current, false);
  Edge2(c + origin, c + current).draw(line);
}

// --- APadY -------------------------------------------------------------------------------------------
void Viewport4::APadY::update(const GuiPC& gpc) {
  pressed = false;
  Pointer p;
  if (!live(gpc) || !pointer(p, true)) return;
  const Rect r = rect + gpc.offset;
  pressed = true;
  current = p.pos.y - r.center().y;
  if (p.pushed) origin = current;
  if (!(r.h() > 0)) return;
  // Divided by the whole height, unlike APad: a 0.05 drag at height 0.2 gives a quarter of the
  // speed.
  const Flt v = (current - origin) / r.h() * owner->moveSpeed(view, true);
  owner->moveCameras(*view, owner->verticalAxis(*view) * v);
}

void Viewport4::APadY::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect  r = rect + gpc.offset;
  const Vec2  c = r.center();
  const Color fill(192, 192, 192, 64), line(255, 255, 255, 192);
  DisplayDraw::rect(fill, r);
  DisplayDraw::rectL(line, r);
  if (!pressed) return;
  // The knob follows the pointer's height only and stays centred across the strip.
  const Rect knob(c.x - 0.03f, c.y + current - 0.015f, c.x + 0.03f, c.y + current + 0.015f);
  DisplayDraw::rect(fill, knob);
  DisplayDraw::rectL(line, knob);
  DisplayDraw::lineY(line, c.x, c.y + origin, c.y + current);
}
} // namespace MV::Edit
