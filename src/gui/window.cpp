// Window: life, setters, fades, hiding and the rectangle with its limits.
//
// Sections: life · setters · fades · hiding · rectangle.
#include "gui/window.h"

#include <cmath>

#include "graphics/display.h"
#include "gui/gui.h"

namespace MV {
static constexpr Flt BAR_HEIGHT = 0.055f;
static constexpr Flt FLASH_PHASE = 6 * PI; // three pulses of the bar
static constexpr Flt MIN_SIZE = 0.045f;
static constexpr Flt BAR_MARGIN = 0.005f;   // between the bar's edge and its buttons

// --- life -------------------------------------------------------------------------------------------
Window::~Window() { Window::del(); }

GuiObj& Window::del() {
  _children.del();
  for (Int i = 2; i >= 0; i--) button[i].del();
  flag = 0;
  _level = 0;
  resizeEdges = 0;
  title.del();
  clientRect.zero();
  style = null;
  ripple = null;
  _barVisible = wasLit = false;
  fadeState = 0;
  _barHeight = fadeAlpha = _barHighlight = _titleHighlight = flashPhase = 0;
  return GuiObj::del();
}

// Bar buttons tell their window when they are hidden or shown; the hook is
// (re)set whenever a window gets its buttons.
// Only objects of this class have bar buttons (other kinds may call
// themselves windows).
static Bool IsBarButton(const GuiObj& window, const Button& b) {
  const Window* w = dynamic_cast<const Window*>(&window);
  return w && w->hasBarButton(b);
}
void        WindowBarButtonsHook() { WindowHasBarButton = IsBarButton; }

// The close button hides its window through the virtual slot, so that a
// derived window's own hide runs.
void WindowHideCall(Ptr window) { static_cast<Window*>(window)->hide(); }

Window& Window::create(const Str& t) {
  del();
  _type = GO_WINDOW;
  WindowBarButtonsHook();
  const ImagePtr* images[3] = {&Gui.image_win_minimize, &Gui.image_win_maximize, &Gui.image_win_close};
  for (Int i = 0; i < 3; i++) {
    Button& b = button[i];
    b.create(Str());
    b._parent = this;
    b.keep = 0;
    b.imageMode = 1;
    b.image = *images[i];
  }
  button[2].func(WindowHideCall, this);
  fadeAlpha = 1;
  flag = WIN_MOVABLE;
  _barVisible = true;
  _barHeight = BAR_HEIGHT;
  style = &Gui.windowStyle;
  // Hidden until the owner shows them (showing one lays the bar out); the
  // rectangle stays as it is until setRect.
  for (Int i = 0; i < 3; i++) button[i].GuiObj::hide();
  title = t;
  return *this;
}

Window& Window::create(const Rect& r, const Str& t) {
  create(t);
  setRect(r);
  return *this;
}

Window& Window::create(const Window& src) {
  if (!copyWanted(src)) return *this;
  create(Str());
  copyBase(src);
  flag = src.flag;
  title = src.title;
  clientRect = src.clientRect;
  for (Int i = 2; i >= 0; i--) {
    button[i].create(src.button[i]);
    button[i]._parent = this;
  }
  // A close button that hid the source hides the copy instead.
  if (src.button[2].calls(WindowHideCall, const_cast<Window*>(&src))) button[2].func(WindowHideCall, this);
  style = src.style;
  ripple = src.ripple;
  _barVisible = src._barVisible;
  fadeState = src.fadeState;
  _level = src._level;
  _barHeight = src._barHeight;
  fadeAlpha = src.fadeAlpha;
  return *this;
}

// --- setters ----------------------------------------------------------------------------------------
Window& Window::set(const Str& t) {
  title = t;
  return *this;
}

Window& Window::level(Int l) {
  if (l != _level) {
    _level = l;
    if (GuiObj* p = parent())
      if (GuiObjChildren* c = p->children()) c->sortOne(*this);
  }
  return *this;
}

Window& Window::barVisible(Bool on) {
  if (on != _barVisible) {
    _barVisible = on;
    setRect(rect);
  }
  return *this;
}

Window& Window::barHeight(Flt h) {
  if (!(h == _barHeight)) { // a NaN always counts as a change
    _barHeight = h;
    setRect(rect);
  }
  return *this;
}

// --- fades ------------------------------------------------------------------------------------------
Window& Window::flash() {
  flashPhase = FLASH_PHASE;
  return *this;
}

Window& Window::fadeIn() {
  fadeState = 1;
  if (hidden()) fadeAlpha = 0;
  activate();
  return *this;
}

Window& Window::fadeOut() {
  fadeState = 2;
  if (GuiObj* m = Gui.cmenu())
    if (contains(m)) m->hide();
  return *this;
}

Window& Window::fadeToggle() { return hiding() ? fadeIn() : fadeOut(); }

Window& Window::fade(Bool in) { return in ? fadeIn() : fadeOut(); }

// --- hiding -----------------------------------------------------------------------------------------
GuiObj& Window::hide() {
  if (hidden()) return *this;
  const Bool was_active = Gui.window() == this;
  GuiObj::hide();
  GuiObj* p = parent();
  if (!was_active || !p) return *this;
  // The topmost other visible window that does not leave on its own.
  for (Int i = p->childNum() - 1; i >= 0; i--) {
    GuiObj* c = p->child(i);
    if (c == this || !Is(c, GO_WINDOW) || c->hidden()) continue;
    const Window* w = dynamic_cast<const Window*>(c);
    if (w && (w->flag & (WIN_DEACTIVATE_ON_LEAVE | WIN_NO_AUTO_ACTIVATE))) continue;
    c->activate();
    break;
  }
  return *this;
}

// --- rectangle --------------------------------------------------------------------------------------
Rect Window::sizeLimit() const { return Rect(MIN_SIZE, MIN_SIZE, 2 * D.w(), 2 * D.h()); }

// Brings one axis of the requested rectangle (lo .. hi) within the limits
// (lo_limit .. hi_limit). The change from the old extent keeps its fixed
// point in place; without one (no old extent, or no change of size, or a
// change too small to locate the point) the edge `keep_lo` names stays.
// In double: the fixed point lies far away when the scale is near 1.
static void LimitAxis(Flt& lo, Flt& hi, Flt old_lo, Flt old_hi, Flt lo_limit, Flt hi_limit, Bool keep_lo) {
  const Flt w = hi - lo;
  if (w >= lo_limit && w <= hi_limit) return;
  // With crossed limits a size at or above the largest gets the largest,
  // any smaller one the smallest (a NaN too).
  const Flt    allowed = w >= hi_limit ? hi_limit : w > lo_limit ? w : lo_limit;
  const double old_w = double(old_hi) - old_lo;
  const double s = old_w > 0 ? double(w) / old_w : 1;
  if (old_w > 0 && std::fabs(1 - s) >= 1e-6) {
    const double p = (double(lo) - double(old_lo) * s) / (1 - s), k = allowed / old_w;
    lo = Flt(p + (old_lo - p) * k);
    hi = Flt(p + (old_hi - p) * k);
  } else if (keep_lo) {
    hi = lo + allowed;
  } else {
    lo = hi - allowed;
  }
}

GuiObj& Window::setRect(const Rect& req) {
  const Rect limit = sizeLimit();
  Rect       r = req;
  LimitAxis(r.min.x, r.max.x, rect.min.x, rect.max.x, limit.min.x, limit.max.x, true);
  LimitAxis(r.min.y, r.max.y, rect.min.y, rect.max.y, limit.min.y, limit.max.y, false); // the top stays
  // The client area and the bar are laid out before the children hear of
  // the change, so that they see the new client area.
  rect = r;
  clientRect = r;
  if (_barVisible) clientRect.max.y -= _barHeight;
  layoutBar();
  return GuiObj::setRect(r);
}

// From the bar's right end to the left; hidden buttons leave no gap.
void Window::layoutBar() {
  Flt       x = rect.max.x - BAR_MARGIN;
  const Flt bottom = rect.max.y - _barHeight + BAR_MARGIN, top = rect.max.y - BAR_MARGIN;
  for (Int i = 2; i >= 0; i--) {
    Button& b = button[i];
    if (b.hidden()) continue;
    b.setRect(Rect(x - _barHeight + 2 * BAR_MARGIN, bottom, x, top));
    x -= _barHeight - BAR_MARGIN;
  }
}

GuiObj& Window::move(const Vec2& delta) {
  GuiObj::move(delta);
  clientRect += delta;
  for (Int i = 0; i < 3; i++) button[i].move(delta);
  return *this;
}
} // namespace MV
