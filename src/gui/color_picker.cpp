// The colour picker: its layout, the number rows (text in and out through
// the rows' member functions), the RGB/HSB setters, the square, the hue bar
// and the swatch.
#include "gui/color_picker.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV {
static const Color    OUTLINE(0, 0, 0, 112);
// Shared by every picker: made at the first create, refreshed by each.
static TextDS& PickerStyle() {
  static TextDS ds;
  return ds;
}

// --- rows ------------------------------------------------------------------------------------
static ColorPicker&       Picker(Ptr p) { return *static_cast<ColorPicker*>(p); }
static const ColorPicker& Picker(CPtr p) { return *static_cast<const ColorPicker*>(p); }

// Values are stored as 0..1 in both modes and only the text differs: 0.2 reads as 51 in integer
// mode, since 0.2 * 255 = 51.
static Str ValueText(const ColorPicker& cp, Flt v) {
  if (cp.mode()) return TextReal(v, 3);
  return TextInt(Round(Dbl(v) * 255));
}
// The inverse of ValueText(): in integer mode "51" becomes about 0.2. A null text pointer is
// replaced by an empty literal before parsing, and the result is not clamped here.
static Flt ValueOf(const ColorPicker& cp, const Str& text) {
  Dbl v = TextDbl(text() ? text() : u"");
  if (!cp.mode()) v *= 0.003921569; // 1/255
  return Flt(v);
}

// The channel index is a template argument because a row's callbacks are plain function pointers
// that receive only the picker, with no room for an index.
template <Int C> static Str RgbGet(CPtr p) { return ValueText(Picker(p), Picker(p).rgba[C]); }
// Replaces one channel in a copy and hands the whole colour to setRGB(), which recomputes hsb,
// refreshes the rows and queues the callback. Writing rgba directly would leave hsb stale.
template <Int C> static void RgbSet(Ptr p, const Str& t) {
  ColorPicker& cp = Picker(p);
  Vec          rgb(cp.rgba.x, cp.rgba.y, cp.rgba.z);
  rgb[C] = ValueOf(cp, t);
  cp.setRGB(rgb, false);
}
static Str  AlphaGet(CPtr p) { return ValueText(Picker(p), Picker(p).rgba.w); }
static void AlphaSet(Ptr p, const Str& t) { Picker(p).setAlpha(ValueOf(Picker(p), t), false); }
template <Int C> static Str HsbGet(CPtr p) { return ValueText(Picker(p), Picker(p).hsb[C]); }
// Starts from the stored hsb rather than converting rgba back, so editing one component leaves the
// other two exactly as they were.
template <Int C> static void HsbSet(Ptr p, const Str& t) {
  ColorPicker& cp = Picker(p);
  Vec          h = cp.hsb;
  h[C] = ValueOf(cp, t);
  cp.setHSB(h, false);
}

static void ModeToggle(Ptr p) { Picker(p).mode(!Picker(p).mode()); }

// --- life ------------------------------------------------------------------------------------
ColorPicker& ColorPicker::create(const Str& name) {
  TextDS& ds = PickerStyle();
  // The style is static because the texts and the rows are given its address, which must outlive
  // this call. Each create overwrites it with the current GUI style, then sets its own alignment
  // and scale.
  ds = Gui.textStyles[7];
  ds.align.set(1, 0);
  ds.scale.set(0.04f, 0.04f);

  Str t = u"Color Picker";
  if (name.is()) t += Str(u" - \"") + name + u"\"";
  Window::create(Rect(-0.505f, -0.35f, 0.505f, 0.35f), t);
  Gui += *this;
  button[2].show();

  // The layout is chained: the hue bar is placed from this square, the swatch from the hue bar and
  // the labels from the swatch, so moving the square moves them all. Each part is given this,
  // which it reads back through tag as a ColorPicker pointer.
  sat_lum.create(Rect(0.05f, -0.59f, 0.59f, -0.05f), this);
  *this += sat_lum;
  const Rect& sq = sat_lum.rect;
  hue.create(Rect(sq.max.x + 0.04f, sq.min.y, sq.max.x + 0.09f, sq.max.y), this);
  *this += hue;
  const Rect& hb = hue.rect;
  colors.create(Rect(hb.max.x + 0.04f, hb.max.y - 0.15f, hb.max.x + 0.19f, hb.max.y), this);
  *this += colors;
  const Rect& sw = colors.rect;
  // The labels sit at 3/4 and 1/4 of the swatch height, the centres of the halves in which
  // Colors::draw() paints the new and the old colour.
  text_new.create(Vec2(sw.max.x + 0.02f, sw.min.y + 0.75f * sw.h()), u"new", &ds);
  text_old.create(Vec2(sw.max.x + 0.02f, sw.min.y + 0.25f * sw.h()), u"old", &ds);
  *this += text_new;
  *this += text_old;

  // Emptied first so that a repeated create does not append a second set of rows.
  props.clear();
  struct Row { CChar* name; Str (*get)(CPtr); void (*set)(Ptr, const Str&); };
  const Row rows[] = {
      {u"Red", RgbGet<0>, RgbSet<0>},   {u"Green", RgbGet<1>, RgbSet<1>}, {u"Blue", RgbGet<2>, RgbSet<2>},
      {u"Alpha", AlphaGet, AlphaSet},   {null, null, null},               {u"Hue", HsbGet<0>, HsbSet<0>},
      {u"Sat", HsbGet<1>, HsbSet<1>},   {u"Lum", HsbGet<2>, HsbSet<2>},
  };
  for (const Row& r : rows) {
    Property& p = props.New();
    // The empty property stays in props to hold its place in the layout, so loops over props meet
    // it too and indices after Alpha are shifted by one.
    if (!r.name) continue; // the gap row
    // The descriptor names no real member: the two text functions do the reading and writing, on
    // the object passed to autoData().
    MemberDesc md(DATA_INT, 0, 0);
    md.asTextFunc = r.get;
    md.fromTextFunc = r.set;
    p.create(md, r.name);
    p.autoData(this);
  }
  const Rect R = AddProperties(props, *this, Vec2(sw.min.x, sw.min.y - 0.03f), &ds, null, 0.15f);

  // The factor is 3/7. With eight entries numbered 0 to 7 from the top, entry 4 lies 3/7 of the
  // way up from the last, which puts the mode button at the gap between Alpha and Hue.
  const Flt y = R.min.y + (R.max.y - R.min.y) * 0.42857143f + 0.004f;
  button_mode.create(Rect(R.min.x, y - 0.019f, R.min.x + 0.1f, y + 0.019f), u"mode").func(ModeToggle, this);
  button_mode.keep = 0;
  *this += button_mode;

  // mode(Bool) returns at once when the mode is unchanged, so the flag is first set to the
  // opposite value. That forces the call to set every row's range, speed and type and to fill in
  // the texts.
  _mode = true;
  mode(false);
  return *this;
}

ColorPicker::~ColorPicker() {
  del();
  Gui.removeFuncCalls(this);
}

ColorPicker& ColorPicker::func(void (*f)(Ptr), Ptr u) {
  _func = f;
  user = u;
  return *this;
}

GuiObj& ColorPicker::show() {
  // Must come before the base call, after which hidden() would no longer tell whether the picker
  // was just opened. Showing a picker that is already visible keeps its old colour.
  if (hidden()) old = rgba;
  return GuiObj::show();
}

void ColorPicker::changed() {
  if (_func) Gui.addFuncCall(_func, user);
}

void ColorPicker::toGui() {
  for (Int i = props.elms(); i--;) props[i].toGui(this);
}

// --- values ----------------------------------------------------------------------------------
ColorPicker& ColorPicker::mode(Bool real) {
  // Only the presentation of the rows changes below; rgba and hsb keep their values, so no
  // callback is queued.
  if (real == _mode) return *this;
  _mode = real;
  for (Int i = 0; i < props.elms(); i++) {
    Property& p = props[i];
    p.range(0, real ? 1 : 255);
    p.mouse_edit_speed = real ? 0.4f : 40;
    p.md.type = real ? DATA_REAL : DATA_INT;
  }
  toGui();
  return *this;
}

ColorPicker& ColorPicker::set(const Vec4& c, Bool quiet) {
  // The comparison is exact. Setting the present colour again does nothing, so a caller that
  // repeats a value every frame queues no further callbacks.
  if (c.x == rgba.x && c.y == rgba.y && c.z == rgba.z && c.w == rgba.w) return *this;
  rgba = c;
  hsb = RgbToHsb(Vec(c.x, c.y, c.z));
  toGui();
  if (!quiet) changed();
  return *this;
}

ColorPicker& ColorPicker::setRGB(const Vec& rgb, Bool quiet) {
  // Returning early also protects hsb: grey or black has no hue of its own, so converting an
  // unchanged colour again could lose the hue the user had chosen.
  if (rgb == Vec(rgba.x, rgba.y, rgba.z)) return *this;
  rgba.set(rgb, rgba.w);
  hsb = RgbToHsb(rgb);
  toGui();
  if (!quiet) changed();
  return *this;
}

ColorPicker& ColorPicker::setHSB(const Vec& h, Bool quiet) {
  // Compares hsb, not the resulting colour. At brightness 0 every hue gives black, yet a new hue
  // must still be stored and shown; the callback is then queued even though rgba stays the same.
  if (h == hsb) return *this;
  // The given hsb is kept as is and never derived back from rgba, so the hue survives a drag
  // through zero saturation or brightness.
  hsb = h;
  rgba.set(HsbToRgb(h), rgba.w);
  toGui();
  if (!quiet) changed();
  return *this;
}

ColorPicker& ColorPicker::setAlpha(Flt a, Bool quiet) {
  if (a == rgba.w) return *this;
  rgba.w = a;
  toGui();
  if (!quiet) changed();
  return *this;
}

void ColorPicker::update(const GuiPC& gpc) {
  Window::update(gpc);
  // Closes only while this is the GUI's current window. All the triggers are eaten whichever one
  // fired, so the same press is not acted on again elsewhere.
  if (Gui.window() == this && (Kb.bp(KB_ESC) || Kb.bp(SCAN_NAV_BACK) || Ms.bp(2))) {
    Kb.eat(KB_ESC);
    Kb.eat(SCAN_NAV_BACK);
    Ms.eat(2);
    hide();
  }
}

// --- the three custom parts ---------------------------------------------------------------------
// The pointer held on a part: the mouse when the part has it with button 0
// held, else the first held touch on it.
static Bool PointerOn(const GuiObj& part, const GuiPC& gpc, Vec2& pos) {
  // Checks the part's own state and the state inherited through gpc. pos is written only when the
  // function returns true.
  if (part.hidden() || part.disabled() || gpc.hidden || gpc.disabled) return false;
  if (Gui.ms() == &part && Ms.b(0)) {
    pos = Ms.pos();
    return true;
  }
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].guiObj() == &part && Touches[i].on()) {
      pos = Touches[i].pos();
      return true;
    }
  return false;
}

void ColorPicker::SatLum::update(const GuiPC& gpc) {
  Vec2 p;
  if (!PointerOn(*this, gpc, p)) return;
  const Rect   r = rect + gpc.offset;
  ColorPicker& cp = Picker(tag);
  // Sat() limits both to 0..1, so a pointer dragged past an edge sticks to it. In a square 0.54
  // wide, a pointer 0.135 from the left gives saturation 0.25; brightness grows upwards.
  const Flt    s = Sat((p.x - r.min.x) / r.w()), b = Sat((p.y - r.min.y) / r.h());
  cp.setHSB(Vec(cp.hsb.x, s, b), false);
}

void ColorPicker::Hue::update(const GuiPC& gpc) {
  Vec2 p;
  if (!PointerOn(*this, gpc, p)) return;
  const Rect   r = rect + gpc.offset;
  ColorPicker& cp = Picker(tag);
  // The bottom of the bar is hue 0 and the top is hue 1; saturation and brightness are passed
  // through unchanged.
  cp.setHSB(Vec(Sat((p.y - r.min.y) / r.h()), cp.hsb.y, cp.hsb.z), false);
}

void ColorPicker::Colors::update(const GuiPC& gpc) {
  Vec2 p;
  if (!PointerOn(*this, gpc, p)) return;
  const Rect r = rect + gpc.offset;
  // The lower half is the old colour, matching draw(). While the press is held this runs each
  // update, but after the first set() the colours are equal and it returns early, so one press
  // queues one callback.
  if (p.y < r.min.y + r.h() * 0.5f) {
    ColorPicker& cp = Picker(tag);
    cp.set(cp.old, false);
  }
}

// Two triangles of one quad with its four corner colours (lower left,
// lower right, upper right, upper left).
static void ColorQuad(const Rect& r, const Color& ld, const Color& rd, const Color& ru, const Color& lu) {
  Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(6));
  // Without vertex memory the quad is skipped and the rest of the drawing goes on.
  if (!v) return;
  v[0] = {r.min, ld};
  v[1] = {Vec2(r.max.x, r.min.y), rd};
  v[2] = {r.max, ru};
  v[3] = {r.min, ld};
  v[4] = {r.max, ru};
  v[5] = {Vec2(r.min.x, r.max.y), lu};
}

void ColorPicker::SatLum::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  DisplayState::clip(gpc.clip);
  const ColorPicker& cp = Picker(tag);
  const Flt          h = cp.hsb.x;
  // Vertex colours blend linearly within a triangle, but a channel depends on the product of
  // saturation and brightness, so one big quad would show wrong colours. Splitting into 8 by 8
  // cells keeps the error small; column 2 spans saturation 0.25 to 0.375.
  constexpr Int      N = 8;
  VI.setType(VI_2D_COL);
  for (Int y = 0; y < N; y++)
    for (Int x = 0; x < N; x++) {
      const Flt s0 = Flt(x) / N, s1 = Flt(x + 1) / N, b0 = Flt(y) / N, b1 = Flt(y + 1) / N;
      const Rect c(r.min.x + r.w() * s0, r.min.y + r.h() * b0, r.min.x + r.w() * s1, r.min.y + r.h() * b1);
      ColorQuad(c, ColorHSB(h, s0, b0), ColorHSB(h, s1, b0), ColorHSB(h, s1, b1), ColorHSB(h, s0, b1));
    }
  VI.end();
  DisplayDraw::rectL(OUTLINE, r);
  // Inverting what lies beneath keeps the ring visible on both bright and dark colours. The
  // earlier blend mode is put back afterwards so later drawing is unaffected.
  const ALPHA_MODE previous = DisplayState::alpha(ALPHA_INVERT);
  DisplayDraw::circle(Color(255, 255, 255, 255), 0.01f,
                      Vec2(r.min.x + r.w() * cp.hsb.y, r.min.y + r.h() * cp.hsb.z), false);
  DisplayState::alpha(previous);
}

void ColorPicker::Hue::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  DisplayState::clip(gpc.clip);
  VI.setType(VI_2D_COL);
  // Six bands are enough: between neighbouring multiples of 1/6 only one channel changes, and
  // linearly, so blending is exact. Band 0 runs from red to yellow, band 1 from yellow to green.
  for (Int i = 0; i < 6; i++) {
    const Flt   h0 = i / 6.f, h1 = (i + 1) / 6.f;
    const Rect  band(r.min.x, r.min.y + r.h() * h0, r.max.x, r.min.y + r.h() * h1);
    const Color lo = ColorHue(h0), hi = ColorHue(h1);
    ColorQuad(band, lo, lo, hi, hi);
  }
  VI.end();
  DisplayDraw::rectL(OUTLINE, r);
  const ALPHA_MODE previous = DisplayState::alpha(ALPHA_INVERT);
  // The marker is 0.01 wider than the bar on each side, so its ends stay visible outside it.
  const Flt        y = r.min.y + r.h() * Picker(tag).hsb.x, hw = r.w() * 0.5f + 0.01f;
  const Flt        cx = (r.min.x + r.max.x) * 0.5f;
  DisplayDraw::rectL(Color(255, 255, 255, 255), Rect(cx - hw, y - 0.008f, cx + hw, y + 0.008f));
  DisplayState::alpha(previous);
}

void ColorPicker::Colors::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  DisplayState::clip(gpc.clip);
  const ColorPicker& cp = Picker(tag);
  const Flt          mid = r.min.y + r.h() * 0.5f;
  // Only the three colour channels are passed on, so the alpha value does not affect either half
  // of the swatch.
  DisplayDraw::rect(Color(Vec(cp.rgba.x, cp.rgba.y, cp.rgba.z)), Rect(r.min.x, mid, r.max.x, r.max.y));
  DisplayDraw::rect(Color(Vec(cp.old.x, cp.old.y, cp.old.z)), Rect(r.min.x, r.min.y, r.max.x, mid));
  DisplayDraw::rectL(OUTLINE, r);
}
} // namespace MV
