/*
 * Turns the left mouse button into an entry of Touches while simulation is on. TouchesUpdate
 * creates, moves and releases the touch; TouchesClear must follow in the same frame, to drop
 * released touches and end the one-update flags. The bits of _state are 1 on, 2 pushed, 4 released
 * and 8 double click.
 */
#include "application/touch.h"

#include "application/frame_hooks.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/time.h"
#include "graphics/display.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::TOUCHES) Memc<Touch> Touches;
static Bool Simulated = false;

Flt  Touch::life() const { return Time.appTime() - _startTime; }
Bool Touch::tapped(Flt t) const { return rs() && (pd() || life() <= t); }

Bool SupportedTouches() { return false; }
Bool SimulateTouches() { return Simulated; }
void SimulateTouches(Bool on) {
  if (on == Simulated) return;
  Simulated = on;
  Touches.clear();
}

static Touch* MouseTouch() {
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i]._source == &Ms) return &Touches[i];
  return null;
}

static Touch& NewMouseTouch(const Vec2& p) {
  Touch& t = Touches.New();
  t = Touch();
  t._startTime = Time.appTime();
  // Equal positions make the first movement zero.
  t._startPos = t._prevPos = t._pos = p;
  t._source = &Ms;
  // Looked up once, at the start: the touch keeps this object when it moves off it.
  t._guiObj = AppHooks.guiObjAtPos ? AppHooks.guiObjAtPos(p) : null;
  return t;
}

void TouchesUpdate() {
  if (!Simulated) return;
  Vec2 p = Ms.pos();
  if (Ms.bp(0)) {
    Touch* t = MouseTouch();
    if (!t) t = &NewMouseTouch(p);
    t->_pos = p;
    t->_state = Byte(1 | 2 | (Ms.bd(0) ? 8 : 0));
  } else if (Ms.b(0)) {
    if (Touch* t = MouseTouch()) t->_pos = p;
    else NewMouseTouch(p)._state = 1 | 2;
  }
  if (Ms.br(0) || !Ms.b(0))
    for (Int i = 0; i < Touches.elms(); i++) {
      Touch& t = Touches[i];
      if (t._source != &Ms) continue;
      // The pushed bit stays, so a press and release within one update give 2 | 4 = 6, which
      // tapped accepts whatever the touch's life.
      t._state = Byte((t._state & ~1) | 4);
      t._pos = p;
    }
  for (Int i = 0; i < Touches.elms(); i++) {
    Touch& t = Touches[i];
    t._d = t._pos - t._prevPos;
    t._prevPos = t._pos;
    t._ad = t._d * D.scale();
  }
}

void TouchesClear() {
  // Backwards, so that a removal does not shift entries still to be visited.
  for (Int i = Touches.elms() - 1; i >= 0; i--) {
    if (Touches[i]._state & 4) Touches.remove(i, true);
    else Touches[i]._state &= ~(2 | 8);
  }
}
} // namespace MV
