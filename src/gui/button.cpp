#include "gui/button.h"

#include <cstring>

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
Bool (*WindowHasBarButton)(const GuiObj& window, const Button& button) = null;

// --- life -------------------------------------------------------------------------------------------
GuiObj& Button::del() {
  text.del();
  mode = imageMode = 0;
  keep = shadow = 0;
  color = Color(0, 0, 0, 0);
  textAlign = shadowSize = 0;
  pushed = on = vertical = false;
  _lit = 0;
  _user = null;
  _func = null;
  return GuiObj::del(); // the image keeps its reference until the destructor
}

Button& Button::create(const Str& t) {
  del();
  _type = GO_BUTTON;
  text = t;
  keep = 1;
  color = Color(255, 255, 255, 255);
  shadowSize = 0.03f;
  image = Gui.image_button;
  rect = Rect(0, -0.06f, 0.3f, 0);
  return *this;
}

Button& Button::create(const Rect& r, const Str& t) {
  create(t);
  setRect(r);
  return *this;
}

Button& Button::create(const Button& src) {
  if (!copyWanted(src)) return *this;
  create(Str());
  copyBase(src);
  keep = src.keep, mode = src.mode, imageMode = src.imageMode, shadow = src.shadow, color = src.color;
  textAlign = src.textAlign, shadowSize = src.shadowSize, text = src.text, image = src.image;
  _user = src._user, _func = src._func, on = src.on;
  return *this;
}

Button& Button::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

void Button::fire() const {
  if (_func) Gui.addFuncCall(_func, _user);
}

Button& Button::set(Bool state, Bool quiet) {
  if (mode == BUTTON_TOGGLE && state != on) {
    on = state;
    if (!quiet) fire();
  }
  return *this;
}

Button& Button::push() {
  if (!disabled()) pushed = true;
  return *this;
}

Bool Button::focusable() const { return !hidden() && !disabled() && keep; }

// A bar button of a window: the window lays its bar out again.
static void BarButtonChanged(Button& b) {
  GuiObj* w = b.parent();
  if (WindowHasBarButton && GuiObj::is(w, GO_WINDOW) && WindowHasBarButton(*w, b)) w->setRect(w->rect);
}

GuiObj& Button::hide() {
  const Bool was = hidden();
  GuiObj::hide();
  if (!was && hidden()) BarButtonChanged(*this);
  return *this;
}

GuiObj& Button::show() {
  const Bool was = hidden();
  GuiObj::show();
  if (was && !hidden()) BarButtonChanged(*this);
  return *this;
}

// --- frame ------------------------------------------------------------------------------------------
void Button::update(const GuiPC& gpc) {
  const Bool was_pushed = pushed;
  pushed = false;
  const Bool enabled = !disabled() && !gpc.disabled, owner = Gui.ms() == this;
  if (enabled) {
    // Bit 0 held, bit 1 pressed this frame, bit 2 released over the button.
    UInt bits = 0;
    if (owner) {
      if (Ms.bp(0)) bits |= 2;
      if (Ms.br(0) && Gui.msLit() == this) bits |= 4;
    }
    if (Gui.kb() == this) {
      if (mode == BUTTON_CONTINUOUS && Kb.b(KB_ENTER)) bits |= 1;
      if (Kb.bp(KB_ENTER)) {
        Kb.eat(KB_ENTER); // Enter is this button's: later consumers do not see it
        bits |= 7;
      }
    }
    for (Int i = Touches.elms() - 1; i >= 0; i--) {
      const Touch& t = Touches[i];
      if (t.guiObj() != this) continue;
      if (t.on()) bits |= 1;
      if (t.pd()) bits |= 2;
      if (t.rs() && Gui.objAtPos(t.pos()) == this) bits |= 4;
    }
    switch (mode) {
      case BUTTON_DEFAULT:
        if (owner && Gui.msLit() == this && Ms.b(0)) bits |= 1;
        on = bits & 1;
        if ((bits & 4) || was_pushed) fire();
        break;
      case BUTTON_CONTINUOUS:
        if (owner && Ms.b(0)) bits |= 1;
        on = (bits & 3) || was_pushed;
        if (on) fire();
        break;
      case BUTTON_TOGGLE:
        if ((bits & 2) || was_pushed) {
          on = !on;
          fire();
        }
        break;
      default: break;
    }
  }
  AdjustValBool(_lit, owner && enabled, Time.ad() * 10);
}

void Button::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  Rect r = rect + gpc.offset, reach = r;
  if (shadow) reach.extend(shadowSize);
  if (!Cuts(reach, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  D.screenAlignToPixel(r);
  if (shadow) {
    if (Gui.imageShadows) DisplayDraw::shadowRect(shadow, r, shadowSize);
    else DisplayDraw::shadow(shadow, r, shadowSize, 0);
  }
  if (const Image* img = image()) {
    const Byte  c = on ? 0 : Byte(Round(_lit * 20));
    const Color add(c, c, c, 0);
    const Color col = on ? ColorBrightness(color, 0.75f) : color;
    if (imageMode == 0) {
      // Pressed: the image turned by half a turn (both edges swapped).
      const Rect rr = on ? Rect(r.max.x, r.max.y, r.min.x, r.min.y) : r;
      if (vertical) img->drawButtonVertical(col, add, rr, 0.008f, 0.25f);
      else img->drawButton(col, add, rr, 0.008f, 0.25f);
    } else if (imageMode == 1) {
      img->draw(col, add, r);
    }
  }
  if (Gui.kb() == this) Gui.drawKbLit(r);
  if (text.is()) {
    Rect clip = r;
    clip &= gpc.clip;
    DisplayState::clip(clip);
    TextDS&    ds = Gui.textStyles[0];
    const Flt  w = r.w(), h = r.h(), a = textAlign;
    const Vec2 scale = ds.scale;
    ds.align.x = a; // the style keeps it
    ds.scale *= h;
    DisplayDraw::text(ds, r.min.x + w * (1 - a) * 0.5f + a * h * 0.15f, r.min.y + h * 0.5f, text());
    ds.scale = scale;
  }
}

// --- stored form ------------------------------------------------------------------------------------
static CChar* ImageName(const ImagePtr& image) {
  CChar* n = image ? _Images.name(image()) : null;
  return n ? n : u"";
}

Bool Button::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(2);
  f.putByte(Byte(mode)).putByte(Byte(imageMode)).putByte(keep).putByte(shadow);
  f << color;
  f.putFlt(textAlign).putFlt(shadowSize);
  f.putByte(on);
  f.putStr(text());
  f.putStr(ImageName(image));
  return f.writeOK();
}

// The fields of a stored button after the base block; false on anything
// missing or unknown.
static Bool LoadButton(Button& b, File& f) {
  UInt version;
  if (!b.GuiObj::load(f) || !StyleGetVersion(f, version) || version > 2) return false;
  Str  name;
  Byte x[17]; // mode, imageMode, keep, shadow, colour, textAlign, shadowSize, on
  if (version == 0) {
    Char8 t[33] = {};
    if (!f.get(t, 32)) return false; // the text up to its first zero, within the field
    b.text = Str(Str8(t));
  }
  if (!f.get(x, 17)) return false;
  if (version == 2 && !(StyleGetStr(f, b.text) && StyleGetStr(f, name))) return false;
  if (version == 1 && !(StyleGetOldStr(f, b.text) && StyleGetOldStr(f, name))) return false;
  if (version == 0 && !StyleGetStr8(f, name)) return false;
  b.text = Str(b.text()); // up to a stored zero, as it is written
  b.mode = x[0], b.imageMode = x[1], b.keep = x[2], b.shadow = x[3];
  // Versions before 2 stored the colour as b, g, r, a.
  b.color = version == 2 ? Color(x[4], x[5], x[6], x[7]) : Color(x[6], x[5], x[4], x[7]);
  std::memcpy(&b.textAlign, x + 8, 4);
  std::memcpy(&b.shadowSize, x + 12, 4);
  b.on = x[16] != 0;
  // The name comes from a user's file: one that does not load fails the
  // load instead of ending the program.
  b.image.clear();
  if (name.is() && !b.image.get(name())) return false;
  if (!b.image) b.image = Gui.image_button;
  return true;
}

Bool Button::load(File& f) {
  del();
  _type = GO_BUTTON;
  if (LoadButton(*this, f)) return true;
  del();
  return false;
}
} // namespace MV
