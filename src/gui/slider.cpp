// Sections: life · value · frame · drawing · stored form.
#include "gui/slider.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/gui_image.h"
#include "gui/style_file.h"

namespace MV {
// Added to the value directly, so ten notches cross the whole range whatever the slider's size on
// screen.
static constexpr Flt WHEEL_STEP = 0.1f; // of the value per wheel notch
static constexpr Flt KEY_SPEED = 0.2f;  // of the value a second while an arrow key is held
static constexpr Flt LIT_SPEED = 10;
// The track covers 0.2 of the cross size in total: a slider 0.05 high gets a track 0.01 high.
static constexpr Flt TRACK_THICKNESS = 0.1f; // of the cross size, on each side of the centre

// --- life -------------------------------------------------------------------------------------------
GuiObj& Slider::del() {
  keep = 0;
  _vertical = false;
  _value = _lit = 0;
  _user = null;
  _func = null;
  return GuiObj::del(); // the images keep their references until replaced
}

// The rectangle is written directly, not through setRect; it is wider than tall, which agrees with
// the _vertical = false that del() leaves.
Slider& Slider::create() {
  del();
  _type = GO_SLIDER;
  keep = 0;
  image = Gui.image_slider[0];
  sliderImage = Gui.image_slider[1];
  rect = Rect(0, -0.05f, 0.3f, 0);
  return *this;
}

// No call is queued for the starting value, although set() is not quiet here: create() has just
// cleared _func.
Slider& Slider::create(const Rect& r, Flt value) {
  create();
  set(value, false);
  setRect(r);
  return *this;
}

// The copyWanted test has to come before create(), which wipes this object. The _lit level is not
// copied and starts again at 0.
Slider& Slider::create(const Slider& src) {
  if (!copyWanted(src)) return *this;
  create();
  copyBase(src);
  keep = src.keep, image = src.image, sliderImage = src.sliderImage, _vertical = src._vertical, _value = src._value;
  _user = src._user, _func = src._func;
  return *this;
}

Slider& Slider::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

// Equal sides count as horizontal. Code that writes rect without coming through here must set
// _vertical itself, as LoadSlider does.
GuiObj& Slider::setRect(const Rect& r) {
  GuiObj::setRect(r);
  _vertical = r.h() > r.w();
  return *this;
}

// --- value ------------------------------------------------------------------------------------------
Slider& Slider::set(Flt v, Bool quiet) {
  // The clamp comes before the comparison, so pushing against an end queues nothing: at 1, a notch
  // up asks for 1.1, becomes 1 again and counts as no change.
  v = v >= 1 ? 1 : v > 0 ? v : 0; // a NaN (a zero-size slider pointed at) as 0
  if (v != _value) {
    _value = v;
    if (!quiet && _func) Gui.addFuncCall(_func, _user);
  }
  return *this;
}

// The knob's width over its height (0 without a knob image).
static Flt KnobAspect(const ImagePtr& knob) { return knob && knob->y() ? knob->aspect() : 0; }

Rect Slider::hitRect() const {
  Rect       r = rect;
  const Flt  a = KnobAspect(sliderImage);
  if (_vertical) {
    const Flt k = rect.min.y + rect.h() * _value, half = a * rect.w() * 0.5f;
    r.min.y = Min(r.min.y, k - half), r.max.y = Max(r.max.y, k + half);
  } else {
    const Flt k = rect.min.x + rect.w() * _value, half = a * rect.h() * 0.5f;
    r.min.x = Min(r.min.x, k - half), r.max.x = Max(r.max.x, k + half);
  }
  return r;
}

// --- frame ------------------------------------------------------------------------------------------
void Slider::update(const GuiPC& gpc) {
  const Bool owner = Gui.ms() == this;
  if (!disabled() && !gpc.disabled) {
    if (Gui.wheel() == this && Ms.wheel()) set(_value + Ms.wheel() * WHEEL_STEP, false);
    if (Gui.kb() == this) {
      // Scaled by the frame time, so a held key crosses the full range in five seconds at any
      // frame rate. Opposite keys held together cancel out, except at 0, where the step down is
      // clamped and the step up still counts.
      const Flt d = KEY_SPEED * Time.d();
      if (Kb.b(_vertical ? KB_DOWN : KB_LEFT)) set(_value - d, false);
      if (Kb.b(_vertical ? KB_UP : KB_RIGHT)) set(_value + d, false);
    }
    // The pointer: the mouse holding the slider, else the first touch on it.
    const Vec2* p = null;
    if (owner && Ms.b(0)) {
      p = &Ms.pos();
    } else {
      for (Int i = 0; i < Touches.elms(); i++)
        if (Touches[i].on() && Touches[i].guiObj() == this) {
          p = &Touches[i].pos();
          break;
        }
    }
    // The pointer comes after the wheel and keys, so its position decides the value. With the left
    // edge at 0.1 and a width of 0.3, x = 0.25 gives 0.5; positions past an end are clamped by
    // set().
    if (p)
      set(_vertical ? (p->y - (gpc.offset.y + rect.min.y)) / rect.h() : (p->x - (gpc.offset.x + rect.min.x)) / rect.w(),
          false);
  }
  // Outside the disabled test, so the level still settles on a disabled slider. Touches do not
  // count as owner.
  AdjustValBool(_lit, owner, Time.ad() * LIT_SPEED);
}

void Slider::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Vec2 m = Ms.pos();
  // Tests hitRect() instead of rect so that the overhanging half of the knob can be grabbed too.
  // The wheel claim made here is what update() checks.
  if (Cuts(m, hitRect() + gpc.offset) && Cuts(m, gpc.clip)) {
    Gui.wheel(this);
    Gui.msLit(this);
  }
}

// --- drawing ----------------------------------------------------------------------------------------
void Slider::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  const Flt  w = r.w(), h = r.h(), a = KnobAspect(sliderImage);
  const Vec2 c = r.center();
  Rect       track, knob;
  if (_vertical) {
    // Value 0 is at min.y and 1 at max.y, the same direction that update() uses for the pointer.
    const Flt k = r.min.y + h * _value;
    track = Rect(c.x - TRACK_THICKNESS * w, r.min.y, c.x + TRACK_THICKNESS * w, r.max.y);
    knob = Rect(r.min.x, k - a * w / 2, r.max.x, k + a * w / 2);
  } else {
    const Flt k = r.min.x + w * _value;
    track = Rect(r.min.x, c.y - TRACK_THICKNESS * h, r.max.x, c.y + TRACK_THICKNESS * h);
    knob = Rect(k - a * h / 2, r.min.y, k + a * h / 2, r.max.y);
  }
  D.screenAlignToPixel(track);
  D.screenAlignToPixel(knob);
  // The track goes first so that the knob covers it; a missing image skips only its own part.
  for (const auto& [img, where] : {std::pair<const Image*, Rect>{image(), track}, {sliderImage(), knob}}) {
    if (!img) continue;
    if (_vertical) img->drawVertical(WHITE, TRANSPARENT, where);
    else img->draw(where);
  }
}

// --- stored form ------------------------------------------------------------------------------------
static constexpr UInt SLIDER_VERSION = 1;

// The order must match LoadSlider. The direction is not stored, since loading derives it from the
// rectangle; the callback and its user pointer are not stored either.
Bool Slider::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(SLIDER_VERSION);
  f.putByte(keep);
  f.putFlt(_value).putFlt(_lit);
  f.putStr(GuiImageName(image));
  f.putStr(GuiImageName(sliderImage));
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadSlider(Slider& s, File& f) {
  UInt version;
  if (!s.GuiObj::load(f) || !StyleGetVersion(f, version) || version > SLIDER_VERSION) return false;
  // Fixed part after the version: 13 bytes in version 0 (keep, four skipped bytes, two floats), 9
  // in version 1. Checked once, so the reads below need no tests of their own.
  if (f.left() < (version == 0 ? 1 + 4 + 8 : 1 + 8)) return false;
  s.keep = f.getByte();
  if (version == 0) f.skip(4); // a colour no longer used
  s._value = f.getFlt();
  s._lit = f.getFlt();
  s._vertical = s.rect.h() > s.rect.w();
  Str track, knob;
  // Version 0 holds a single name, the knob's, in the old 8-bit form; track then stays as
  // constructed.
  if (version == 0) {
    if (!StyleGetStr8(f, knob)) return false;
  } else if (!StyleGetStr(f, track) || !StyleGetStr(f, knob)) {
    return false;
  }
  if (!GuiImageGet(s.image, track) || !GuiImageGet(s.sliderImage, knob)) return false;
  if (!s.image) s.image = Gui.image_slider[0];
  if (!s.sliderImage) s.sliderImage = Gui.image_slider[1];
  return true;
}

// On failure the second del() clears the value and the other fields read so far, but images
// already found keep their references.
Bool Slider::load(File& f) {
  del();
  _type = GO_SLIDER;
  if (LoadSlider(*this, f)) return true;
  del();
  return false;
}
} // namespace MV
