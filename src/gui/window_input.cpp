// Window: the frame update (edge and corner resizing, dragging and pinching,
// activation on enter and leave, Ctrl+wheel scaling, highlights, fades and
// the flash) and the mouse and hit tests.
//
// Sections: children's context · update · mouse test · hit test.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/app.h"
#include "base/time.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/window.h"

namespace MV {
static constexpr Flt EDGE_BAND = 0.009f;   // resize band on each side of an edge; the grown hit area
static constexpr Flt HIGHLIGHT_SPEED = 10; // highlights per second
static constexpr Flt FADE_SPEED = 5;       // a full fade takes 0.2 s
static constexpr Flt FLASH_SPEED = 40;     // flash phase per second
static constexpr Flt WHEEL_SCALE = 0.1f;   // Ctrl+wheel: ScaleFactor(notches x this)

// --- children's context ----------------------------------------------------------------------------
GuiPC Window::childrenPC(const GuiPC& gpc) const {
  GuiPC c(gpc, hidden(), disabled());
  c.client = clientRect + gpc.offset;
  c.clip &= c.client;
  Vec2 o(c.client.min.x, c.client.max.y);
  D.screenAlignToPixel(o);
  c.offset = o;
  return c;
}

// --- update -----------------------------------------------------------------------------------------
// A pointer dragging the window: where it was and how far it moved.
struct WindowPointer {
  Vec2 prev, delta;
};

void Window::updateInput(const GuiPC& gpc) {
  const Bool resizable = flag & WIN_RESIZABLE;
  const Bool mouse_owner = Gui.ms() == this;
  if (mouse_owner) {
    // Edges follow the cursor, in the parent's coordinates.
    if (Ms.b(0) && resizeEdges && (Ms.dc().x || Ms.dc().y)) {
      const Vec2 p = Ms.pos() - gpc.offset;
      Rect       r = rect;
      if (resizeEdges & WIN_EDGE_LEFT) r.min.x = p.x;
      if (resizeEdges & WIN_EDGE_RIGHT) r.max.x = p.x;
      if (resizeEdges & WIN_EDGE_TOP) r.max.y = p.y;
      if (resizeEdges & WIN_EDGE_BOTTOM) r.min.y = p.y;
      setRect(r);
    }
    // The right button drags the bottom-right corner; the cursor stays.
    if (Ms.b(1) && resizable) {
      Ms.freeze();
      const Vec2 d = Ms.d();
      if (d.x || d.y) {
        Rect r = rect;
        r.max.x += d.x;
        r.min.y += d.y;
        setRect(r);
      }
    }
  }
  if (!(flag & (WIN_MOVABLE | WIN_RESIZABLE))) return;
  WindowPointer pointers[16];
  Int           n = 0;
  const Bool    mouse_drags = mouse_owner && Ms.b(0) && !resizeEdges;
  if (mouse_drags) pointers[n++] = {Ms.pos() - Ms.dc(), Ms.dc()};
  for (Int i = Touches.elms() - 1; i >= 0 && n < Int(Elms(pointers)); i--) {
    const Touch& t = Touches[i];
    if (t.guiObj() != this) continue;
    // A touch made from the mouse is the mouse, already counted.
    if (mouse_drags && t._source == &Ms) continue;
    pointers[n++] = {t.pos() - t.d(), t.d()};
  }
  if (!n) return;
  if (n > 1 && resizable) {
    Vec2 center(0, 0);
    for (Int i = 0; i < n; i++) center += pointers[i].prev;
    center /= Flt(n);
    Flt sum[4] = {0, 0, 0, 0}; // left, right, bottom, top
    Int count[4] = {0, 0, 0, 0};
    for (Int i = 0; i < n; i++) {
      const WindowPointer& p = pointers[i];
      if (p.prev.x < center.x) sum[0] += p.delta.x, count[0]++;
      else if (p.prev.x > center.x) sum[1] += p.delta.x, count[1]++;
      if (p.prev.y < center.y) sum[2] += p.delta.y, count[2]++;
      else if (p.prev.y > center.y) sum[3] += p.delta.y, count[3]++;
    }
    Rect r = rect;
    if (count[0]) r.min.x += sum[0] / count[0];
    if (count[1]) r.max.x += sum[1] / count[1];
    if (count[2]) r.min.y += sum[2] / count[2];
    if (count[3]) r.max.y += sum[3] / count[3];
    setRect(r);
  } else if (flag & WIN_MOVABLE) {
    Vec2 sum(0, 0);
    for (Int i = 0; i < n; i++) sum += pointers[i].delta;
    if (sum.x || sum.y) move(sum / Flt(n));
  }
}

void Window::update(const GuiPC& gpc) {
  const GuiPC c(gpc, hidden(), disabled());
  if (!c.hidden) {
    if (!gpc.disabled) updateInput(gpc);

    // Activation as the mouse crosses the border (not while it stays on one side).
    if ((flag & (WIN_ACTIVATE_ON_ENTER | WIN_DEACTIVATE_ON_LEAVE)) && !Gui.cmenu()) {
      const Bool inside = contains(Gui.ms()), active = Gui.window() == this;
      if ((flag & WIN_DEACTIVATE_ON_LEAVE) && active && !inside && wasLit) deactivate();
      else if ((flag & WIN_ACTIVATE_ON_ENTER) && !active && inside && !wasLit) activate();
    }

    // Ctrl+wheel scales about the top-left corner.
    if (Gui.wheel() == this && Kb.ctrl() && Ms.wheel() && (flag & WIN_RESIZABLE)) {
      const Flt f = ScaleFactor(Ms.wheel() * WHEEL_SCALE);
      Rect      r = rect;
      r.max.x = r.min.x + rect.w() * f;
      r.min.y = r.max.y - rect.h() * f;
      setRect(r);
    }

    const Flt  dt = Time.ad();
    const Bool active = Gui.window() == this && App.active();
    AdjustValBool(_titleHighlight, active || Gui.windowLit == this, dt * HIGHLIGHT_SPEED);
    AdjustValBool(_barHighlight, active, dt * HIGHLIGHT_SPEED);

    if (fadeState == 1) {
      fadeAlpha += dt * FADE_SPEED;
      if (fadeAlpha > 1) fadeAlpha = 1, fadeState = 0;
    } else if (fadeState == 2) {
      fadeAlpha -= dt * FADE_SPEED;
      if (fadeAlpha < 0) {
        fadeState = 0;
        fadeAlpha = 1;
        hide();
      }
    }
    flashPhase = Max(0.0f, flashPhase - dt * FLASH_SPEED);
  }
  wasLit = Gui.windowLit == this;
  _children.update(childrenPC(gpc));
  for (Int i = 0; i < 3; i++) button[i].update(c);
}

// --- mouse test -------------------------------------------------------------------------------------
void Window::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden || fadeState == 2) {
    resizeEdges = 0;
    return;
  }
  const Bool resizable = flag & WIN_RESIZABLE;
  const Rect m = rect + gpc.offset;
  Rect       r = m;
  if (resizable) r.extend(EDGE_BAND);
  r &= gpc.clip;
  const Vec2 cur = Ms.pos();
  const Bool inside = Cuts(cur, r);
  if (resizable && Gui.ms() == this) {
    // A resize in progress goes on while the button is held.
    if (!(Ms.b(0) || Ms.br(0))) {
      resizeEdges = 0;
      if (inside) {
        if (cur.x <= m.min.x + EDGE_BAND) resizeEdges = WIN_EDGE_LEFT;
        else if (cur.x >= m.max.x - EDGE_BAND) resizeEdges = WIN_EDGE_RIGHT;
        if (cur.y <= m.min.y + EDGE_BAND) resizeEdges |= WIN_EDGE_BOTTOM;
        else if (cur.y >= m.max.y - EDGE_BAND) resizeEdges |= WIN_EDGE_TOP;
      }
    }
  } else {
    resizeEdges = 0;
  }
  if (!inside) return;
  Gui.msLit(this);
  if (resizable) Gui.wheel(this);
  if (resizeEdges) return;
  const GuiPC bar(gpc, false, disabled());
  for (Int i = 0; i < 3; i++) button[i].testMouse(bar);
  _children.testMouse(childrenPC(gpc));
}

// --- hit test ---------------------------------------------------------------------------------------
GuiObj* Window::test(const GuiPC& gpc, const Vec2& pos) {
  if (hidden() || gpc.hidden || fadeState == 2) return null;
  Rect r = rect + gpc.offset;
  if (flag & WIN_RESIZABLE) r.extend(EDGE_BAND);
  r &= gpc.clip;
  if (!Cuts(pos, r)) return null;
  const GuiPC bar(gpc, false, disabled());
  for (Int i = 2; i >= 0; i--)
    if (GuiObj* o = button[i].test(bar, pos)) return o;
  if (GuiObj* o = _children.test(childrenPC(gpc), pos)) return o;
  return this;
}
} // namespace MV
