// Sections: life · offset · scrolling · layout · frame · drawing · stored form.
#include "gui/slide_bar.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/gui_image.h"
#include "gui/style_file.h"

namespace MV {
// Keeps an offset into content longer than the visible length and lets buttons, track presses, the
// wheel, keys and callers change it. Scrolling ends in changeOffset, which limits the offset to
// the range, queues the callback when the value changed and places the thumb. For a glide, scroll
// and scrollFit set _offsetDesired and raise _smoothing, and update then moves _offset towards
// that target frame by frame. The thumb and the end buttons are objects of their own, so the bar
// itself is hit only on the bare track.
static constexpr Flt SCROLL_EPS = 0.0002f;  // less than this beyond the visible length: nothing to scroll
static constexpr Flt GLIDE_EXP = 0.0001f;   // the part of the distance a glide leaves after a second
static constexpr Flt GLIDE_STOP = 0.001f;   // closer than this, a glide ends on its target
static constexpr Flt BUTTON_SPEED = 2;      // units a second while an end button is held
static constexpr Flt GHOST_ALPHA = 0.375f;  // the glide's target thumb

// --- life -------------------------------------------------------------------------------------------
GuiObj& SlideBar::del() {
  for (Int i = 2; i >= 0; i--) button[i].del();
  keep = 0;
  color = Color(0, 0, 0, 0);
  _immediate = _smoothing = _vertical = _scrollable = false;
  _offsetDesired = _offset = _length = _lengthTotal = _scrollMul = _scrollAdd = _buttonSize = 0;
  _user = null;
  _func = null;
  return GuiObj::del(); // the image keeps its reference until the destructor
}

SlideBar& SlideBar::create() {
  del();
  _type = GO_SLIDEBAR;
  for (Button& b : button) {
    b.create(Str());
    b._parent = this;
    b.keep = 0;
    b.mode = BUTTON_CONTINUOUS;
    b.image = Gui.image_button;
  }
  _scrollMul = 1;
  keep = 1;
  color = WHITE;
  image = Gui.image_slidebar;
  _length = 1;
  _scrollable = true;
  _lengthTotal = 11;
  return *this;
}

SlideBar& SlideBar::create(const Rect& r) {
  create();
  setRect(r);
  return *this;
}

SlideBar& SlideBar::create(const SlideBar& src) {
  if (!copyWanted(src)) return *this;
  create();
  copyBase(src);
  keep = src.keep, color = src.color, image = src.image;
  for (Int i = 0; i < 3; i++) {
    button[i].create(src.button[i]);
    button[i]._parent = this;
  }
  _immediate = src._immediate, _smoothing = src._smoothing, _vertical = src._vertical, _scrollable = src._scrollable;
  _offsetDesired = src._offsetDesired, _offset = src._offset, _length = src._length, _lengthTotal = src._lengthTotal;
  _scrollMul = src._scrollMul, _scrollAdd = src._scrollAdd, _buttonSize = src._buttonSize;
  _user = src._user, _func = src._func;
  return *this;
}

SlideBar& SlideBar::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

GuiObj& SlideBar::desc(const Str& text) {
  GuiObj::desc(text);
  for (Button& b : button) b.desc(text);
  return *this;
}

// --- offset -----------------------------------------------------------------------------------------
// At most the range's end, then at least 0 (a NaN lands on 0).
static Flt ClampOffset(Flt v, Flt max) {
  // The order of the two limits matters when the content is shorter than the view. With a total of
  // 0.4 and a length of 1 the end is -0.6: an offset of 0.2 first becomes -0.6 and then 0.
  if (v > max) v = max;
  return v >= 0 ? v : 0;
}

// The comparison comes after the limit, so pushing against an end queues no callback. Layout runs
// even when the offset is unchanged, since setLengths relies on this call to resize the thumb.
void SlideBar::changeOffset(Flt v, Bool quiet) {
  v = ClampOffset(v, _lengthTotal - _length);
  if (v != _offset) {
    _offset = v;
    if (!quiet && _func) Gui.addFuncCall(_func, _user);
  }
  layout();
}

SlideBar& SlideBar::setLengths(Flt length, Flt lengthTotal) {
  _length = length;
  _lengthTotal = lengthTotal;
  _scrollable = lengthTotal > length + SCROLL_EPS;
  _hidden = !_scrollable; // the flag only: hiding has no other effect here
  // Brings the old offset into the new range, so a mere change of size may queue the callback. A
  // glide goes on, and update limits its target.
  changeOffset(_offset, false);
  return *this;
}

SlideBar& SlideBar::set(Flt fraction, Bool quiet) {
  // NaN fails both comparisons and becomes 0. With a total of 11 and a length of 1, a fraction of
  // 0.25 gives an offset of 2.5, which operator() turns back into 0.25.
  fraction = fraction >= 1 ? 1 : fraction > 0 ? fraction : 0;
  _smoothing = false;
  changeOffset((_lengthTotal - _length) * fraction, quiet);
  return *this;
}

SlideBar& SlideBar::offset(Flt v, Bool quiet) {
  _smoothing = false;
  changeOffset(v, quiet);
  return *this;
}

SlideBar& SlideBar::setOffset(Flt v, Bool stopGlide, Bool quiet) {
  if (stopGlide) _smoothing = false;
  changeOffset(v, quiet);
  return *this;
}

Flt SlideBar::operator()() const {
  const Flt range = _lengthTotal - _length;
  return range ? _offset / range : 0;
}

// --- scrolling --------------------------------------------------------------------------------------
SlideBar& SlideBar::scroll(Flt delta, Bool immediate) {
  // Steps in the direction of a running glide add to its target, so quick repeated steps are not
  // lost; a step the other way starts from the current offset. At offset 1 gliding to 3 in a range
  // of 10, a delta of 2 aims at 5 and a delta of -2 at 0. Without a glide the target is stale,
  // which is why _smoothing is tested too.
  const Flt left = _offsetDesired - _offset;
  const Bool same_way = (left > 0 && delta > 0) || (left < 0 && delta < 0);
  _offsetDesired = (_smoothing && same_way ? _offsetDesired : _offset) + delta;
  _offsetDesired = ClampOffset(_offsetDesired, _lengthTotal - _length);
  _smoothing = true;
  if (immediate) {
    _smoothing = false;
    changeOffset(_offsetDesired, false);
  }
  return *this;
}

// lo: where the view must start at most; hi: where it must end at least.
static void Fit(SlideBar& s, Flt lo, Flt hi, Bool immediate) {
  // Moves no further than needed. With the view at 2 to 3, a span of 4 to 4.5 gives a target of
  // 3.5, so that its end just shows, and a span of 1.5 to 1.8 gives 1.5.
  if (lo < s._offset) {
    s._offsetDesired = lo;
    s._smoothing = true;
  } else if (hi > s._offset + s._length) {
    s._offsetDesired = hi - s._length;
    s._smoothing = true;
  } else { // already in view: a glide in progress stops
    s._offsetDesired = s._offset;
    s._smoothing = false;
  }
  if (immediate) s.setOffset(s._offsetDesired, true, false);
}

SlideBar& SlideBar::scrollTo(Flt pos, Bool immediate) { return scrollFit(pos, pos, immediate); }

SlideBar& SlideBar::scrollFit(Flt min, Flt max, Bool immediate) {
  // The start is limited to the last possible offset but the end to the content's end. With a
  // total of 11 and a length of 1, scrollTo(11) becomes 10 and 11, which leads to offset 10.
  Fit(*this, ClampOffset(min, _lengthTotal - _length), ClampOffset(max, _lengthTotal), immediate);
  return *this;
}

SlideBar& SlideBar::scrollOptions(Flt mul, Flt add, Bool immediate) {
  // Negative values and NaN become 0. With `immediate` set, update also finishes glides begun by
  // scroll or scrollTo at once.
  _scrollMul = mul > 0 ? mul : 0;
  _scrollAdd = add > 0 ? add : 0;
  _immediate = immediate;
  return *this;
}

// --- layout -----------------------------------------------------------------------------------------
Flt SlideBar::trackLength() const { return (_vertical ? rect.h() : rect.w()) - 2 * _buttonSize; }

void SlideBar::layout() {
  const Flt axis = _vertical ? rect.h() : rect.w();
  const Flt b = Min(_buttonSize, axis / 2);
  // Screen length per unit of content. A horizontal bar 1.1 long with ends of 0.05 has a track of
  // 1; a total of 2 makes the scale 0.5, so a length of 0.5 at offset 1 puts the thumb from 0.55
  // to 0.8. A total of 0 collapses the thumb instead of dividing by zero.
  const Flt s = _lengthTotal ? (axis - 2 * b) / _lengthTotal : 0;
  const Rect& r = rect;
  if (_vertical) { // the offset counts from the top
    const Flt w = r.w();
    button[THUMB].setRect(Rect(r.min.x, r.max.y - b - (_offset + _length) * s, r.max.x, r.max.y - b - _offset * s));
    button[LOW].setRect(Rect(r.min.x, r.max.y - b, r.min.x + w, r.max.y));
    button[HIGH].setRect(Rect(r.max.x - w, r.min.y, r.max.x, r.min.y + b));
  } else {
    button[THUMB].setRect(Rect(r.min.x + b + _offset * s, r.min.y, r.min.x + b + (_offset + _length) * s, r.max.y));
    button[LOW].setRect(Rect(r.min.x, r.min.y, r.min.x + b, r.max.y));
    button[HIGH].setRect(Rect(r.max.x - b, r.min.y, r.max.x, r.max.y));
  }
  for (Button& bt : button) bt.vertical = _vertical;
}

GuiObj& SlideBar::setRect(const Rect& r) {
  GuiObj::setRect(r);
  // The longer side sets the direction, a square counting as horizontal, and the shorter side
  // becomes the size of the end buttons.
  _vertical = r.h() > r.w();
  _buttonSize = _vertical ? r.w() : r.h();
  layout();
  return *this;
}

GuiObj& SlideBar::move(const Vec2& delta) {
  GuiObj::move(delta);
  for (Button& b : button) b.move(delta);
  return *this;
}

// --- frame ------------------------------------------------------------------------------------------
// -1 for a press on the track before the thumb, +1 after it, 0 elsewhere.
static Int TrackSide(const SlideBar& s, const GuiPC& gpc, const Vec2& p) {
  if (!Cuts(p, gpc.clip) || !Cuts(p, s.rect + gpc.offset)) return 0;
  const Rect thumb = s.button[SlideBar::THUMB].rect + gpc.offset, low = s.button[SlideBar::LOW].rect + gpc.offset,
             high = s.button[SlideBar::HIGH].rect + gpc.offset;
  // y grows upwards, so on a vertical bar the track before the thumb lies above it.
  if (s.vertical()) {
    if (p.y < low.min.y && p.y > thumb.max.y) return -1;
    if (p.y < thumb.min.y && p.y > high.max.y) return 1;
  } else {
    if (p.x > low.max.x && p.x < thumb.min.x) return -1;
    if (p.x > thumb.max.x && p.x < high.min.x) return 1;
  }
  return 0;
}

void SlideBar::update(const GuiPC& gpc) {
  Int n = 0;
  if (!disabled() && !gpc.disabled) {
    // A press on the track: the mouse's, else the first touch's.
    if (Gui.ms() == this && Ms.bp(0)) {
      n = TrackSide(*this, gpc, Ms.pos());
    } else {
      for (Int i = 0; i < Touches.elms(); i++)
        if (Touches[i].pd() && Touches[i].guiObj() == this) {
          n = TrackSide(*this, gpc, Touches[i].pos());
          break;
        }
    }
    if (Gui.wheel() == this) n -= Ms.wheel();
    if (Gui.kb() == this) {
      // Arrow keys push the end buttons before these are updated below, so that a held key scrolls
      // the way a held button does.
      if (Kb.b(_vertical ? KB_UP : KB_LEFT)) button[LOW].push();
      if (Kb.b(_vertical ? KB_DOWN : KB_RIGHT)) button[HIGH].push();
      switch (Kb.f()) {
        case KBF_PGDN: n++; break;
        case KBF_PGUP: n--; break;
        // Home and End set a target of their own, so the steps counted so far in this frame are
        // dropped. The glide they start still ends within this update when _immediate is set.
        case KBF_HOME: scrollTo(0, false), n = 0; break;
        case KBF_END: scrollTo(_lengthTotal, false), n = 0; break;
        default: break;
      }
    }
  }

  const GuiPC p(gpc, hidden(), disabled());
  for (Button& b : button) b.update(p);

  if ((button[THUMB]() || button[LOW]() || button[HIGH]()) && _scrollable) {
    Flt d = 0;
    // May be negative, as the end buttons are not limited to half the bar here the way layout
    // limits them: a bar 0.08 long and 0.05 thick gives -0.02.
    const Flt track = trackLength();
    if (button[THUMB]() && track > 0) { // a bar too short for a track cannot be dragged
      // Up a vertical bar lowers the offset.
      auto along = [&](const Vec2& m) { return _lengthTotal * (_vertical ? -m.y : m.x) / track; };
      // The factor is the inverse of layout's scale, which keeps the thumb under the pointer: with
      // a total of 11 and a track of 1, moving 0.1 changes the offset by 1.1.
      if (Gui.ms() == &button[THUMB]) d += along(Ms.dc());
      for (Int i = 0; i < Touches.elms(); i++)
        if (Touches[i].guiObj() == &button[THUMB]) d += along(Touches[i].d());
    }
    if (button[LOW]()) d -= BUTTON_SPEED * Time.ad();
    if (button[HIGH]()) d += BUTTON_SPEED * Time.ad();
    _smoothing = false;
    changeOffset(_offset + d, false);
  }

  // The test matters: scroll with 0 would set the target to the current offset and so break off a
  // glide.
  if (n) scroll(step() * n, _immediate);

  if (_smoothing) {
    // The range may have shrunk since the glide began: aim inside it, so the
    // glide still ends.
    _offsetDesired = ClampOffset(_offsetDesired, _lengthTotal - _length);
    // A glide leaves a part of the distance each time and would not arrive by itself, so the last
    // 0.001 is jumped.
    if (_immediate || Abs(_offsetDesired - _offset) < GLIDE_STOP) {
      changeOffset(_offsetDesired, false);
      _smoothing = false;
    } else {
      Flt v = _offset;
      AdjustValTime(v, _offsetDesired, GLIDE_EXP, Time.d());
      changeOffset(v, false);
    }
  }
}

void SlideBar::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Vec2 m = Ms.pos();
  if (!Cuts(m, rect + gpc.offset) || !Cuts(m, gpc.clip)) return;
  Gui.msLit(this);
  // A bar with nothing to scroll does not claim the wheel, so the region around it can give the
  // wheel to its other bar.
  if (_scrollable) Gui.wheel(this);
  button[THUMB].testMouse(gpc);
  button[LOW].testMouse(gpc);
  button[HIGH].testMouse(gpc);
}

GuiObj* SlideBar::test(const GuiPC& gpc, const Vec2& pos) {
  if (hidden() || gpc.hidden) return null;
  if (!Cuts(pos, (rect + gpc.offset) & gpc.clip)) return null;
  if (GuiObj* o = button[HIGH].test(gpc, pos)) return o;
  if (GuiObj* o = button[LOW].test(gpc, pos)) return o;
  if (GuiObj* o = button[THUMB].test(gpc, pos)) return o;
  return this;
}

// --- drawing ----------------------------------------------------------------------------------------
void SlideBar::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  if (color.a) {
    if (const Image* img = image()) {
      if (_vertical) img->drawVertical(color, TRANSPARENT, r);
      else img->draw(color, TRANSPARENT, r);
    } else if (_vertical) {
      DisplayDraw::rectShadedX(color, ColorBrightness(color, 0.9f), r);
    } else {
      DisplayDraw::rectShadedY(color, ColorBrightness(color, 0.9f), r);
    }
  }
  Button& thumb = button[THUMB];
  if (_smoothing && _scrollable && _lengthTotal) {
    // A faint thumb where the glide will end.
    const Rect  keep_rect = thumb.rect;
    const Color keep_color = thumb.color;
    // From offset 1 to a target of 3, with a total of 10 and a track of 1, the faint thumb stands
    // 0.2 further along, which is downwards on a vertical bar. The real thumb is borrowed to draw
    // it, so its rectangle and colour must be put back: hit tests use that rectangle.
    const Flt   d = (_offsetDesired - _offset) / _lengthTotal * trackLength();
    thumb.move(_vertical ? Vec2(0, -d) : Vec2(d, 0));
    thumb.color.a = Byte(Round(thumb.color.a * GHOST_ALPHA));
    thumb.draw(gpc);
    thumb.rect = keep_rect;
    thumb.color = keep_color;
  }
  thumb.draw(gpc);
  const Flt size = _buttonSize;
  button[LOW].draw(gpc);
  if (button[LOW].visible())
    Gui.drawShape(_vertical ? GUI_SHAPE_ARROW_UP : GUI_SHAPE_ARROW_LEFT, (button[LOW].rect + gpc.offset).center(), size, WHITE);
  button[HIGH].draw(gpc);
  if (button[HIGH].visible())
    Gui.drawShape(_vertical ? GUI_SHAPE_ARROW_DOWN : GUI_SHAPE_ARROW_RIGHT, (button[HIGH].rect + gpc.offset).center(), size,
                  WHITE);
  if (Gui.kb() == this) {
    DisplayState::clip(gpc.clip);
    Gui.drawKbLit(r);
  }
}

// --- stored form ------------------------------------------------------------------------------------
static constexpr UInt SLIDE_BAR_VERSION = 2;

Bool SlideBar::save(File& f) const {
  // The glide, its target and the callback are not stored. LoadSlideBar reads the fields in this
  // same order, so a change here needs a new version and a branch there.
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(SLIDE_BAR_VERSION);
  f.putByte(keep);
  f << color;
  f.putByte(_immediate).putByte(_vertical).putByte(_scrollable);
  f.putFlt(_offset).putFlt(_length).putFlt(_lengthTotal).putFlt(_scrollMul).putFlt(_scrollAdd).putFlt(_buttonSize);
  f.putStr(GuiImageName(image));
  for (const Button& b : button)
    if (!b.save(f)) return false;
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadSlideBar(SlideBar& s, File& f) {
  UInt version;
  if (!s.GuiObj::load(f) || !StyleGetVersion(f, version) || version > SLIDE_BAR_VERSION) return false;
  if (f.left() < 1) return false;
  s.keep = f.getByte();
  // Versions before 2 stored the colour as b, g, r, a.
  if (!GuiGetColor(f, s.color, version < 2) || f.left() < 3 + 6 * 4) return false;
  s._immediate = f.getByte() != 0;
  s._vertical = f.getByte() != 0;
  s._scrollable = f.getByte() != 0;
  s._offset = f.getFlt();
  s._length = f.getFlt();
  s._lengthTotal = f.getFlt();
  s._scrollMul = f.getFlt();
  s._scrollAdd = f.getFlt();
  s._buttonSize = f.getFlt();
  if (version >= 1) {
    Str name;
    if (!StyleGetStr(f, name) || !GuiImageGet(s.image, name)) return false;
  } else {
    s.image = Gui.image_slidebar;
  }
  for (Button& b : s.button) {
    if (!b.load(f)) return false;
    b._parent = &s;
    // Passed on here because layout, which otherwise does it, is not run during a load.
    b.vertical = s._vertical;
  }
  return true;
}

Bool SlideBar::load(File& f) {
  // Clears the callback as well, so func has to be called again after a load.
  del();
  _type = GO_SLIDEBAR;
  if (LoadSlideBar(*this, f)) return true;
  del();
  return false;
}
} // namespace MV
