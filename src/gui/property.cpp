// Editable properties: controls by data type, values in and out, clamping,
// the drag handle, the colour swatch and the file button, and the row
// layout. Numbers cross between Dbl bounds and integer members through
// saturating conversions only.
//
// Sections: conversions · creation · kinds · values · member · dragging ·
// swatch · file button · layout.
#include "gui/property.h"

#include <cmath>
#include <cstdint>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/path.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "gui/window_io.h"
#include "math/scalar.h"

namespace MV {
// A control is 0.004 lower than its row, which leaves the gap between neighbouring rows.
// CONTROL_HALF_H has to stay half of CONTROL_H for controls to be centred.
static constexpr Flt ROW_H = 0.045f, CONTROL_H = 0.041f, CONTROL_HALF_H = 0.0205f, SMALL_W = 0.041f;
static const ::MV::Color OUTLINE(0, 0, 0, 112);

// --- conversions -----------------------------------------------------------------------------
static I64 SatI64(Dbl d) {
  // NaN is tested first because it fails both comparisons below, and converting it to an integer
  // is undefined.
  if (std::isnan(d)) return 0;
  // The limit is 2^63, which a Dbl holds exactly while INT64_MAX it does not. A value equal to it
  // no longer fits, hence >=; the lower limit -2^63 does fit, hence < there.
  if (d >= 9223372036854775808.0) return INT64_MAX;
  if (d < -9223372036854775808.0) return INT64_MIN;
  return I64(d);
}
static U64 SatU64(Dbl d) {
  // Negative values end at 0 instead of wrapping: -3 gives 0.
  if (std::isnan(d) || d <= 0) return 0;
  if (d >= 18446744073709551616.0) return UINT64_MAX;
  return U64(d);
}

// A bound counts only while its use flag is set. NaN fails both comparisons and comes back
// unchanged, which is why the integer conversions handle it themselves.
Dbl Property::clamp(Dbl v) const {
  if (min_use && v < _min) v = _min;
  if (max_use && v > _max) v = _max;
  return v;
}
// The value is converted to Dbl only for the comparison. Inside the range the original integer is
// returned, so 9007199254740993, which a Dbl cannot hold, keeps its last digit.
I64 Property::clampI(I64 v) const {
  if (min_use && Dbl(v) < _min) v = SatI64(_min);
  if (max_use && Dbl(v) > _max) v = SatI64(_max);
  return v;
}
U64 Property::clampU(U64 v) const {
  if (min_use && Dbl(v) < _min) v = SatU64(_min);
  if (max_use && Dbl(v) > _max) v = SatU64(_max);
  return v;
}

// Integers are rounded to the nearest, halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
// The second number is used only when vec is set and the type is not one of the scalar ones.
Str Property::numberText(Dbl x, Dbl y, Bool vec) const {
  switch (md.type) {
    case DATA_BOOL:
    case DATA_INT: return (S + SatI64(std::round(x)));
    case DATA_UINT: return (S + SatU64(std::round(x)));
    case DATA_REAL:
      // A smaller real is written from a Flt, so the text does not show digits that the member
      // cannot store.
      if (md.size == 8) return (S + x);
      return (S + Flt(x));
    default:
      if (vec) return (S + Vec2(Flt(x), Flt(y)));
      return (S + Flt(x));
  }
}

// Typed text by the member's type. The number is judged against the range
// first (so "-1" for an unsigned member gives its minimum, never a wrapped
// value), and read exactly when it lies inside.
Str Property::parsed(const Str& text) const {
  CChar* t = text() ? text() : u"";
  switch (md.type) {
    case DATA_BOOL: return S + TextBool(t);
    case DATA_INT: {
      const Dbl d = TextDbl(t);
      // For a one-byte signed member, "300" is read as 300, exceeds 127 and gives "127". Clamping
      // comes before the conversion, and clampI then guards the integer result.
      if ((min_use && d < _min) || (max_use && d > _max)) return (S + clampI(SatI64(clamp(d))));
      // An 8-byte member is read as a whole integer and not through d, which would lose digits
      // above 2^53.
      return (S + clampI(md.size == 8 ? TextLong(t) : I64(TextInt(t))));
    }
    case DATA_UINT: {
      const Dbl d = TextDbl(t);
      // The test for d < 0 stands apart from the range, so a negative number is caught even when
      // no minimum is in use.
      if ((min_use && d < _min) || (max_use && d > _max) || d < 0) return (S + clampU(SatU64(clamp(d))));
      return (S + clampU(md.size == 8 ? TextULong(t) : U64(TextUInt(t))));
    }
    case DATA_REAL: return (S + clamp(TextDbl(t)));
    default: return text;
  }
}

// --- creation ----------------------------------------------------------------------------------
static void ChangedCall(Ptr user) { static_cast<Property*>(user)->changedByUser(); }
// The controls report through plain functions, and the pointer handed back is the property that
// registered itself. A property therefore has to stay at its address while its controls exist.
static void DragCall(Ptr user) { static_cast<Property*>(user)->dragUpdate(); }
static void FileButtonCall(Ptr user);
static void FileChosenCall(Str name, Ptr user);

Property::~Property() {
  deleteWindows(true, true);
  Gui.removeFuncCalls(this); // the controls' reports name this property
}

void Property::deleteWindows(Bool picker, Bool dialog) {
  if (picker && color_picker) {
    delete color_picker;
    color_picker = null;
  }
  if (dialog && file_dialog) {
    delete file_dialog;
    file_dialog = null;
  }
}

void Property::emptyControls(Bool keep_text_line) {
  checkbox.del();
  combobox.del();
  color.del();
  if (!keep_text_line) {
    textline.del();
    button.del();
  }
}

// Can be called again on a used property: windows, controls, range, drag settings and extension
// are reset before the type picks the new control. A range or drag speed set by the caller must
// therefore come after this call.
Property& Property::create(const MemberDesc& member, const Str& text) {
  deleteWindows(true, true);
  emptyControls(false);
  md = member;
  kind = GO_NONE;
  min_use = max_use = false;
  _min = _max = 0;
  mouse_edit_speed = 1;
  mouse_edit_mode = PROP_MOUSE_EDIT_LINEAR;
  file_ext.clear();
  name.create(text);
  switch (md.type) {
    case DATA_NONE: break; // an enumeration: setEnum adds the names
    case DATA_BOOL:
      checkbox.create(false).func(ChangedCall, this);
      kind = GO_CHECKBOX;
      break;
    case DATA_INT:
    case DATA_UINT:
    case DATA_REAL:
    case DATA_VEC2:
      textline.create().func(ChangedCall, this);
      button.create(u"^").func(DragCall, this);
      // The handle has to report repeatedly while held, since dragUpdate handles the movement of
      // one frame per call.
      button.mode = BUTTON_CONTINUOUS;
      button.keep = 0;
      kind = GO_TEXTLINE;
      break;
    case DATA_IMAGE_PTR:
    case DATA_IMAGEPTR: setFile(S); break;
    default:
      textline.create().func(ChangedCall, this);
      kind = GO_TEXTLINE;
      break;
  }
  if (md.type == DATA_INT || md.type == DATA_UINT) {
    // Integers need a faster drag than reals: a movement of 0.1 changes them by 4, where a real
    // changes by 0.1.
    mouse_edit_speed = 40;
    const Bool s = md.type == DATA_INT;
    // The member's size gives the default range, so that a typed or dragged number fits the
    // member. Other sizes get no range.
    switch (md.size) {
      case 1: s ? range(-128, 127) : range(0, 255); break;
      case 2: s ? range(-32768, 32767) : range(0, 65535); break;
      case 4: s ? range(-2147483648.0, 2147483647.0) : range(0, 4294967295.0); break;
      // As Dbl the upper bounds round up to 2^63 and 2^64, one more than the types can hold.
      // SatI64 and SatU64 bring them back to the largest integer.
      case 8: s ? range(-9223372036854775808.0, 9223372036854775807.0) : range(0, 18446744073709551615.0); break;
    }
  }
  return *this;
}

// The member rows: each kind's data type and the size of its member.
template <> Property& Property::create<Bool>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_BOOL, offset, Int(sizeof(Bool))), n);
}
// Being one byte and unsigned, the member gets the range 0 to 255 from create.
template <> Property& Property::create<Byte>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_UINT, offset, Int(sizeof(Byte))), n);
}
template <> Property& Property::create<Flt>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_REAL, offset, Int(sizeof(Flt))), n);
}
// This type is routed to setFile, so the row has a file button in place of the drag handle.
template <> Property& Property::create<ImagePtr>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_IMAGEPTR, offset, Int(sizeof(ImagePtr))), n);
}
// Starts with a plain text line; setColor replaces it with the swatch and its picker.
template <> Property& Property::create<::MV::Color>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_COLOR, offset, Int(sizeof(::MV::Color))), n);
}
template <> Property& Property::create<Vec>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_VEC, offset, Int(sizeof(Vec))), n);
}
template <> Property& Property::create<Vec2>(UInt offset, const Str& n) {
  return create(MemberDesc(DATA_VEC2, offset, Int(sizeof(Vec2))), n);
}

// Reaches only controls that exist now. Call it after setEnum, setColor or setFile, because the
// controls these create do not receive an earlier description.
Property& Property::desc(const Str& text) {
  if (checkbox.type()) checkbox.desc(text);
  if (textline.type()) textline.desc(text);
  if (combobox.type()) combobox.desc(text);
  if (color.type()) color.desc(text);
  return *this;
}

// --- kinds -------------------------------------------------------------------------------------
Property& Property::setEnum() {
  // An enumeration arrives without a data type; it is treated as an integer from here on, with the
  // position in the list as its value.
  if (md.type == DATA_NONE) md.type = DATA_INT;
  kind = GO_COMBOBOX;
  deleteWindows(true, true);
  checkbox.del();
  textline.del();
  button.del();
  color.del();
  // An existing combo box is kept, so a later call with names just replaces its list.
  if (!combobox.type()) combobox.create().func(ChangedCall, this);
  return *this;
}
Property& Property::setEnum(CChar8* const names[], Int n) {
  setEnum();
  combobox.setData(names, n);
  return *this;
}
Property& Property::setEnum(CChar* const names[], Int n) {
  setEnum();
  combobox.setData(names, n);
  return *this;
}

static void PickerChangedCall(Ptr user) { static_cast<Property*>(user)->changedByUser(); }

Property& Property::setColor() {
  // The picker doubles as the mark that this kind is already set up, which makes a second call
  // harmless.
  if (color_picker) return *this;
  kind = GO_CUSTOM;
  deleteWindows(false, true);
  emptyControls(false);
  color.create(this);
  color_picker = new ColorPicker;
  // The picker takes the name only: it has no member description to keep,
  // and nothing would read one.
  color_picker->create(name());
  // The picker stays hidden until a press on the swatch activates it, but it holds the property's
  // colour from the start.
  color_picker->hide();
  color_picker->func(PickerChangedCall, this);
  return *this;
}

Property& Property::setFile(const Str& ext) {
  // The dialog is made at the first press of the file button. Until then a repeated call rebuilds
  // the controls with the new extension; afterwards it changes nothing.
  if (file_dialog) return *this;
  kind = GO_TEXTLINE;
  deleteWindows(true, false);
  emptyControls(true);
  file_ext = ext;
  textline.create().func(ChangedCall, this);
  button.create(u"...").func(FileButtonCall, this);
  button.keep = 0;
  return *this;
}

// --- values ------------------------------------------------------------------------------------
Property& Property::set(Bool v, Bool quiet) {
  switch (kind) {
    case GO_CHECKBOX: checkbox.set(clamp(v) != 0, quiet); break;
    case GO_COMBOBOX: combobox.set(Int(SatI64(std::round(clamp(v)))), quiet); break;
    case GO_TEXTLINE: textline.set(S + v, quiet); break;
    default: break;
  }
  return *this;
}
Property& Property::set(Int v, Bool quiet) {
  switch (kind) {
    case GO_CHECKBOX: checkbox.set(clamp(v) != 0, quiet); break;
    case GO_COMBOBOX: combobox.set(Round(clamp(v)), quiet); break;
    case GO_TEXTLINE: textline.set(numberText(clamp(v), 0, false), quiet); break;
    default: break;
  }
  return *this;
}
// The bounds are applied in Dbl and the result is narrowed afterwards. An integer member still
// shows a whole number, as numberText rounds: 2.6 appears as 3.
Property& Property::set(Flt v, Bool quiet) {
  const Flt c = Flt(clamp(v));
  switch (kind) {
    case GO_CHECKBOX: checkbox.set(c != 0, quiet); break;
    case GO_COMBOBOX: combobox.set(Round(c), quiet); break;
    case GO_TEXTLINE: textline.set(numberText(c, 0, false), quiet); break;
    default: break;
  }
  return *this;
}
// Also serves single numbers: for integer and real members numberText uses x alone, which lets
// dragUpdate pass a pair whatever the type.
Property& Property::set(const Vec2& v, Bool quiet) {
  const Flt x = Flt(clamp(v.x)), y = Flt(clamp(v.y));
  switch (kind) {
    case GO_CHECKBOX: checkbox.set(x != 0 || y != 0, quiet); break; // -0 counts as 0
    case GO_COMBOBOX: combobox.set(Round(x), quiet); break;
    case GO_TEXTLINE: textline.set(numberText(x, y, true), quiet); break;
    default: break;
  }
  return *this;
}
Property& Property::set(const Str& v, Bool quiet) {
  CChar* t = v() ? v() : u"";
  switch (kind) {
    case GO_CHECKBOX: checkbox.set(TextBool(t), quiet); break;
    case GO_COMBOBOX: combobox.set(Int(clampI(TextInt(t))), quiet); break;
    case GO_TEXTLINE:
      // Read and written as Flt, so the line shows the value at the precision of the member.
      if (md.type == DATA_REAL && md.size != 8) textline.set((S + Flt(clamp(TextFlt(t)))), quiet);
      else textline.set(parsed(v), quiet);
      break;
    case GO_CUSTOM:
      if (color_picker) color_picker->set(TextVec4(t), false); // always reported
      break;
    default: break;
  }
  return *this;
}

Bool Property::asBool() const {
  switch (kind) {
    case GO_CHECKBOX: return checkbox();
    // The first entry of the list, index 0, counts as false, and so does a negative index.
    case GO_COMBOBOX: return combobox() > 0;
    case GO_TEXTLINE: return TextBool(textline()() ? textline()() : u"");
    default: return false;
  }
}
Int Property::asInt() const {
  switch (kind) {
    case GO_CHECKBOX: return checkbox();
    case GO_COMBOBOX: return combobox();
    case GO_TEXTLINE: return TextInt(textline()() ? textline()() : u"");
    default: return 0;
  }
}
Flt Property::asFlt() const {
  switch (kind) {
    case GO_CHECKBOX: return checkbox();
    case GO_COMBOBOX: return Flt(combobox());
    case GO_TEXTLINE: return TextFlt(textline()() ? textline()() : u"");
    default: return 0;
  }
}
// A check box or combo box gives the same number in both components; a text line is parsed as a
// pair.
Vec2 Property::asVec2() const {
  switch (kind) {
    case GO_CHECKBOX: return Vec2(checkbox() ? 1.f : 0.f);
    case GO_COMBOBOX: return Vec2(Flt(combobox()));
    case GO_TEXTLINE: return TextVec2(textline()() ? textline()() : u"");
    default: return Vec2(0, 0);
  }
}
Str Property::asText() const {
  switch (kind) {
    case GO_CHECKBOX: return TextInt(Int(checkbox()));
    case GO_COMBOBOX: return TextInt(combobox());
    case GO_TEXTLINE: return textline();
    case GO_CUSTOM: return color_picker ? S + (*color_picker)() : Str();
    default: return Str();
  }
}

// --- member ------------------------------------------------------------------------------------
Property& Property::toGui(CPtr data) {
  // The controls are set quietly. A report from here would run changedByUser, which would write
  // the value straight back and call the changed function though the user did nothing.
  switch (kind) {
    case GO_CHECKBOX: checkbox.set(md.asBool(data), true); break;
    case GO_COMBOBOX: combobox.set(md.asInt(data), true); break;
    case GO_CUSTOM:
      if (color_picker) color_picker->set(md.asColor(data), true);
      break;
    case GO_TEXTLINE: textline.set(md.asText(data, -10), true); break;
    default: break;
  }
  return *this;
}

Property& Property::fromGui(Ptr data) {
  switch (kind) {
    case GO_CHECKBOX: md.fromBool(data, checkbox()); break;
    case GO_COMBOBOX: md.fromInt(data, combobox()); break;
    case GO_CUSTOM:
      if (color_picker) md.fromColor(data, (*color_picker)());
      break;
    case GO_TEXTLINE:
      // Numbers pass through parsed, so the member receives a value inside the range. Typing 300
      // for a byte stores 255, while the typed text itself is not altered here. Other types get
      // the text as it is.
      md.fromText(data, md.type == DATA_INT || md.type == DATA_UINT || md.type == DATA_REAL ? parsed(textline())
                                                                                          : textline());
      break;
    default: break;
  }
  return *this;
}

Property& Property::autoData(Ptr data) {
  // Passing the same pointer again does not refresh the controls; toGui does that when the data
  // changed elsewhere. A null pointer ends the link and leaves the controls showing their last
  // values.
  if (data == auto_data) return *this;
  auto_data = data;
  if (data) toGui(data);
  return *this;
}

void Property::changedByUser() {
  // The member is written before the callback runs, so the callback already finds the new value
  // there.
  if (auto_data) fromGui(auto_data);
  if (changed) changed();
}

// --- dragging ----------------------------------------------------------------------------------
Vec2 Property::DragDelta(const Vec2& move, Flt speed, Bool ctrl, Bool shift, Bool both, Bool vec2) {
  // For a movement of (0.02, 0.01) at speed 40, d is (0.8, 0.4) and the sum is 1.2. A pair without
  // keys moves by d; Ctrl gives (1.2, 0), Shift (0, 1.2), and both keys or the second mouse button
  // (1.2, 1.2). A single number without keys takes (1.2, 0), so vertical movement changes it too.
  Vec2 d = move * speed;
  if ((ctrl && shift) || both) return Vec2(d.x + d.y);
  const Flt s = d.x + d.y;
  if (shift) return Vec2(0, s);
  if (ctrl || !vec2) return Vec2(s, 0);
  return d;
}

void Property::dragUpdate() {
  Vec2      m(0, 0);
  Int       began = 0;
  const Bool mouse = Gui.ms() == &button && Ms.b(0);
  if (mouse) {
    m += Ms.d();
    Ms.freeze();
    began += Ms.bp(0);
  }
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].guiObj() == &button) {
      m += Touches[i].d();
      began += Touches[i].pd();
    }
  // A press takes the shown value as the starting point. From then on drag_start keeps the
  // unrounded sum, so slow drags of integers are not lost: from 5 with 0.2 a frame it holds 5.2,
  // 5.4 and 5.6, shown as 5, 5 and 6.
  if (began == 1) drag_start = asVec2();
  // A press without movement stops here and so reports no change.
  if (!m.x && !m.y) return;
  const Bool both = Gui.ms() == &button && Ms.b(1);
  const Vec2 d = DragDelta(m, mouse_edit_speed, Kb.ctrl(), Kb.shift(), both, md.type == DATA_VEC2);
  if (md.type != DATA_INT && md.type != DATA_UINT && md.type != DATA_REAL && md.type != DATA_VEC2) return;
  if (mouse_edit_mode == PROP_MOUSE_EDIT_SCALAR) {
    // Scaling multiplies the value, so a component that is 0 stays 0 in this mode.
    drag_start.x *= ScaleFactor(d.x);
    drag_start.y *= ScaleFactor(d.y);
  } else {
    drag_start += d;
  }
  // The clamped value is kept for the next frame. Movement beyond a limit is not saved up, and
  // turning back takes effect at once.
  drag_start.set(Flt(clamp(drag_start.x)), Flt(clamp(drag_start.y)));
  set(drag_start);
}

// --- swatch ------------------------------------------------------------------------------------
void Property::Color::update(const GuiPC& gpc) {
  if (hidden() || disabled() || gpc.hidden || gpc.disabled) return;
  Bool pushed = Gui.ms() == this && Ms.bp(0);
  for (Int i = 0; i < Touches.elms() && !pushed; i++) pushed = Touches[i].guiObj() == this && Touches[i].pd();
  if (!pushed) return;
  // The swatch is a separate object and reaches its property, and through it the picker, by the
  // tag.
  if (Property* p = static_cast<Property*>(tag))
    if (p->color_picker) p->color_picker->activate();
}

void Property::Color::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  const Property* p = static_cast<const Property*>(tag);
  // The colour is read from the picker at each draw, so there is no second copy to keep in step.
  if (p && p->color_picker) DisplayDraw::rect(::MV::Color((*p->color_picker)()), r);
  DisplayDraw::rectL(OUTLINE, r);
}

// --- file button -------------------------------------------------------------------------------
static void FileButtonCall(Ptr user) {
  Property& p = *static_cast<Property*>(user);
  if (!p.file_dialog) p.file_dialog = new WindowIO;
  WindowIO& w = *p.file_dialog;
  // The dialog object outlives its window: FileChosenCall empties it, its type becomes none, and
  // the next press builds the window again here.
  if (!w.type()) w.create(p.file_ext, DataPath(), S, FileChosenCall, null, &p);
  const Str s = p.asText();
  if (s.is()) {
    // A name that exists as written opens the dialog in its own folder. Otherwise it is tried
    // below the data path, which is how FileChosenCall stores names; if that fails too, the
    // dialog's folder is left as it was.
    if (FExistStd(s)) w.path(GetPath(s), S);
    else if (*DataPath() && FExistStd(Str(DataPath()) + s)) w.path(DataPath(), GetPath(s));
  }
  // One level above the property's window, so the dialog does not open behind it.
  if (GuiObj* win = p.textline.first(GO_WINDOW)) w.level(win->asWindow().level() + 1);
  w.load();
}

static void FileChosenCall(Str name, Ptr user) {
  Property& p = *static_cast<Property*>(user);
  // The data path is cut from the front where the name starts with it. The set is not quiet, so
  // the choice reaches the linked data and the changed function like typed text.
  p.textline.set(SkipStartPath(name, DataPath()), false);
  // Emptied but not deleted, because the dialog itself is making this call and its object must
  // still exist when the call returns.
  if (p.file_dialog) p.file_dialog->del();
}

// --- layout ------------------------------------------------------------------------------------
Rect AddProperties(Memx<Property>& props, GuiObj& parent, const Vec2& left_up, TextDS* text_style,
                   void (*changed)(), Flt value_width) {
  TextDS* ds = text_style ? text_style : &Gui.textStyles[7];
  Flt     w_name = 0;
  // The widest name sets the column for all rows, so the controls line up on the same left edge.
  for (Int i = 0; i < props.elms(); i++) w_name = Max(w_name, ds->textWidth(props[i].name()()));
  Flt        widest = 0;
  GuiObj*    window = parent.first(GO_WINDOW);
  for (Int i = 0; i < props.elms(); i++) {
    Property& p = props[i];
    // This is the middle of the row: from a top of 0 the first lies at -0.0225 and the second at
    // -0.0675.
    const Flt y = left_up.y - (i + 0.5f) * ROW_H;
    p.name.tds = ds;
    // The name gets a rectangle of no size, an anchor placed by the alignment: the left edge of
    // the column for align.x = 1, its middle for 0 and its right edge for -1. The text then fills
    // the column in each case.
    const Vec2 at(left_up.x + w_name / 2 - (w_name / 2) * ds->align.x, y);
    p.name.setRect(Rect(at, at));
    parent += p.name;
    if (changed) p.changed = changed;
    Flt  x = left_up.x + w_name + 0.01f;
    // Skips controls that were not created and moves x on after each placed one, so a single list
    // of calls below serves every kind of row.
    auto place = [&](GuiObj& c, Flt w) {
      if (!c.type()) return;
      c.setRect(Rect(x, y - CONTROL_HALF_H, x + w, y - CONTROL_HALF_H + CONTROL_H));
      parent += c;
      x += w;
    };
    place(p.checkbox, SMALL_W);
    // The text line leaves room for the small button: with value_width 0.3 it takes 0.259 and the
    // button 0.041.
    place(p.textline, value_width - SMALL_W);
    place(p.button, SMALL_W);
    place(p.combobox, value_width);
    place(p.color, SMALL_W);
    if (p.color.type() && p.color_picker && window) p.color_picker->level(window->asWindow().level() + 1);
    widest = Max(widest, x - left_up.x);
  }
  // The height counts whole rows, 0.135 for three, and the width is that of the widest row
  // including its name. Without properties the result is an empty rectangle at left_up.
  return Rect(left_up.x, left_up.y - props.elms() * ROW_H, left_up.x + widest, left_up.y);
}
} // namespace MV
