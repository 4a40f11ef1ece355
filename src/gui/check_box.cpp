/*
 * Holds an on/off value with an extra mixed look, flips it from input in update and draws it from
 * the same fields. User input goes through toggle, so it reports exactly as a direct call does.
 * The new state is stored before the callback is queued, so the callback finds it in place.
 */
#include "gui/check_box.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "gui/gui.h"
#include "gui/style_file.h"

namespace MV {
GuiObj& CheckBox::del() {
  keep = 0;
  on = multi = false;
  _lit = 0;
  _user = null;
  _func = null;
  return GuiObj::del();
}

CheckBox& CheckBox::create(Bool state) {
  del();
  _type = GO_CHECKBOX;
  on = state;
  keep = 0;
  rect = Rect(0, -0.04f, 0.04f, 0);
  return *this;
}

CheckBox& CheckBox::create(const Rect& r, Bool state) {
  create(state);
  setRect(r);
  return *this;
}

CheckBox& CheckBox::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

CheckBox& CheckBox::set(Bool state, Bool quiet) {
  // A mixed box accepts even the state it already holds: with on and multi both true, set(true)
  // clears the mixed look and queues the callback.
  if (on == state && !multi) return *this;
  on = state;
  multi = false;
  if (!quiet && _func) Gui.addFuncCall(_func, _user);
  return *this;
}

CheckBox& CheckBox::toggle(Bool quiet) {
  on = !on;
  multi = false;
  if (!quiet && _func) Gui.addFuncCall(_func, _user);
  return *this;
}

CheckBox& CheckBox::setMulti() {
  multi = true;
  return *this;
}

Bool CheckBox::focusable() const { return !hidden() && !disabled() && keep; }

void CheckBox::update(const GuiPC& gpc) {
  const Bool owner = Gui.ms() == this;
  if (!disabled() && !gpc.disabled) {
    // Each source toggles on its own: two in one frame toggle twice.
    if (Gui.kb() == this && Kb.c() == u' ') toggle();
    if (owner && Ms.bp(0)) toggle();
    for (Int i = Touches.elms() - 1; i >= 0; i--)
      if (Touches[i].guiObj() == this && Touches[i].pd()) toggle();
  }
  AdjustValBool(_lit, owner, Time.ad() * 10);
}

void CheckBox::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  D.screenAlignToPixel(r);
  // Mixed wins over on: image 2 is drawn whichever state lies beneath.
  if (const Image* img = Gui.image_checkbox[multi ? 2 : on ? 1 : 0]()) img->draw(r);
  if (Gui.kb() == this) Gui.drawKbLit(r);
  else r.draw(ColorLerp(Color(0, 0, 0, 112), Color(255, 255, 255, 255), _lit), false);
}

Bool CheckBox::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(0);
  // The mixed look is not written, so a mixed box loads as plain on or off.
  f.putByte(keep).putByte(on);
  return f.writeOK();
}

Bool CheckBox::load(File& f) {
  del();
  _type = GO_CHECKBOX;
  UInt version;
  Byte b[2];
  // The tests run in stored order, base block, version, then two bytes; a failure at any of them
  // ends in del() below, leaving no half-read box.
  if (GuiObj::load(f) && StyleGetVersion(f, version) && version == 0 && f.get(b, 2)) {
    keep = b[0];
    on = b[1] != 0;
    return true;
  }
  del();
  return false;
}
} // namespace MV
