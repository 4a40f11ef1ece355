// The environment options' eight panels: their windows, their rows (label,
// control, engine setting, limits, drag) and how rows reach the engine.
// A row is bound either through a pair of text functions that call the
// engine's getter and setter, or to a member of the panel's engine object.
// Values that are not finite numbers never reach the engine: the text
// setters ignore them and a member row keeps its old value.
//
// Sections: helpers · the panel base · Hdr · Bloom · Ambient · Sun · Sky ·
// Cloud · Fog · Ocean.
#include <cmath>
#include <cstring>

#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/water_image_rows.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "math/matrix3.h"
#include "math/scalar.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
using Getter = Str (*)(CPtr);
using Setter = void (*)(Ptr, const Str&);

// Turns a null character pointer into an empty string, so the text scanners below get a real
// pointer.
CChar* Chars(const Str& s) { return s() ? s() : u""; }

Bool Finite(Flt v) { return std::isfinite(v); }
Bool Finite(const Vec4& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z) && Finite(v.w); }
// The number in t, when it is one the engine may take.
Bool ReadFlt(const Str& t, Flt& v) {
  // v is overwritten even when the result is false, so a caller must test the result before using
  // it.
  v = TextFlt(Chars(t));
  return Finite(v);
}
Bool ReadVec4(const Str& t, Vec4& v) {
  v = TextVec4(Chars(t));
  return Finite(v);
}
// Clamped before narrowing: 300 becomes 255 and -5 becomes 0, while a bare cast would wrap 300 to
// 44.
Byte ReadByte(const Str& t) { return Byte(Mid(TextInt(Chars(t)), 0, 255)); }
Str  BoolText(Bool b) { return b ? u"1" : u"0"; }
// Adds an alpha of 1 so that a three-part colour has the four numbers ReadVec4 scans. The colour
// setters drop the fourth again.
Str  ColorText(const Vec& c) { return S + Vec4(c, 1); }

// A row through text functions: offset 0, size 0 unless given.
Property& TextRow(Memx<Property>& rows, CChar* label, DATA_TYPE type, Getter get, Setter set, Int size = 0) {
  // Offset 0 serves here because the two functions do the access themselves. Their presence also
  // makes Apply skip its finite check, so a setter for real numbers has to test its own input.
  MemberDesc md(type, 0, size);
  md.asTextFunc = get;
  md.fromTextFunc = set;
  return rows.New().create(md, label);
}
// A row bound to a member of the engine object `record`.
template <typename T> Property& MemberRow(Memx<Property>& rows, CChar* label, const void* record, const T& member) {
  // The offset is later added to whatever the panel's object() returns, so `record` must be that
  // same object and `member` must lie inside it. Nested fields work too, such as a cloud layer's
  // colour measured from Clouds.
  const UInt offset = UInt(reinterpret_cast<const Byte*>(&member) - static_cast<const Byte*>(record));
  return rows.New().create<T>(offset, label);
}

// Whether the bytes at p hold only finite floats (n of them).
Bool FiniteFloats(const Byte* p, Int n) {
  for (Int i = 0; i < n; i++) {
    Flt f;
    // Copied out byte by byte, because p is a plain byte pointer and need not be read as a Flt
    // directly.
    std::memcpy(&f, p + i * 4, 4);
    if (!Finite(f)) return false;
  }
  return true;
}
// One row written into its object. A member of real components keeps its
// old value when the row's text is not finite; a colour is written only
// when the picker holds a finite one.
void Apply(Property& p, Ptr object) {
  // Colours are tested at the picker, before anything is written, so the old colour stays in the
  // object.
  if (p.kind == GO_CUSTOM && p.color_picker && !Finite((*p.color_picker)())) return;
  Int floats = 0;
  // Counts the floats the row will write. It stays 0 for rows with text functions, for other types
  // and for sizes that are not plain floats, such as an 8-byte real.
  if (!p.md.asTextFunc && !p.md.fromTextFunc) switch (p.md.type) {
      case DATA_REAL: floats = p.md.size == 4 ? 1 : 0; break;
      case DATA_VEC2: floats = p.md.size == 8 ? 2 : 0; break;
      case DATA_VEC: floats = p.md.size == 12 ? 3 : 0; break;
      default: break;
    }
  // With nothing to guard, the row writes directly. The null test also keeps the offset arithmetic
  // below from running without an object.
  if (!floats || !object) {
    p.fromGui(object);
    return;
  }
  Byte* at = static_cast<Byte*>(object) + p.md.offset;
  // Twelve bytes hold the largest guarded case, three floats of four bytes.
  Byte  old[12];
  std::memcpy(old, at, floats * 4);
  // Parsing and storing happen in one call, so the value can be judged only after it is written.
  // If the Sun's Size row yields a NaN, FiniteFloats returns false and the four saved bytes are
  // put back.
  p.fromGui(object);
  if (!FiniteFloats(at, floats)) std::memcpy(at, old, floats * 4);
}
void ToGui(Memx<Property>& rows, EnvironmentOptions::PropWin& w) {
  // The object is asked for row by row, since the Sun and Sky panels hold some values themselves.
  for (Int i = rows.elms(); i--;) rows[i].toGui(w.object(rows[i]));
}
// Writes every row it is given, unlike PropWin::fromGui, which skips rows with autoData. The Sky
// panel uses it for its three lists, where no row has autoData.
void FromGui(Memx<Property>& rows, EnvironmentOptions::PropWin& w) {
  for (Int i = rows.elms(); i--;) Apply(rows[i], w.object(rows[i]));
}

// Getter and setter of a real, Bool or Byte setting of the display.
#define D_REAL(name)                                             \
  [](CPtr) -> Str { return S + D.name(); }, [](Ptr, const Str& t) { \
    Flt v;                                                        \
    if (ReadFlt(t, v)) D.name(v);                                 \
  }
// Like D_REAL, expands to two arguments, the getter and the setter of TextRow. The lambdas capture
// nothing, which lets them convert to plain function pointers.
#define D_BOOL(name) \
  [](CPtr) -> Str { return BoolText(D.name()); }, [](Ptr, const Str& t) { D.name(TextBool(Chars(t))); }
// The getter widens to Int so that the byte is written as a number and not as a character.
#define D_BYTE(name) \
  [](CPtr) -> Str { return S + Int(D.name()); }, [](Ptr, const Str& t) { D.name(ReadByte(t)); }
} // namespace

// "Half Res" becomes "HalfRes", and "Reflection Power (fake)" becomes "ReflectionPower(fake)". The
// labels are therefore part of the file format: rewording one changes its key, and existing files
// no longer match it.
Str EnvironmentKey(const Str& label) {
  Str key;
  for (Int i = 0; i < label.length(); i++)
    if (label[i] != u' ') key += label[i];
  return key;
}

// --- the panel base ------------------------------------------------------------------------------
void EnvironmentOptions::PropWin::createWindow(EnvironmentOptions& o, const Str& title) {
  // Set before anything else because layout and show reach the text style and findPlace through
  // it.
  owner = &o;
  Window::create(title);
  Window::level(1);
  barHeight(0.045f);
  GuiObj::hide();
  // The panel becomes a window of its own in Gui, not a child of the options window. That is why
  // the options window passes its hide and level on to the panels explicitly.
  Gui += *this;
  button[2].show();
}

Rect EnvironmentOptions::PropWin::layout(Memx<Property>& rows, GuiObj& parent, const Vec2& left_up, Flt value_width) {
  // Needs createWindow first, for the owner's text style. The result is the area the rows take up,
  // which fit turns into the window's size.
  return AddProperties(rows, parent, left_up, &owner->text_style, null, value_width);
}

void EnvironmentOptions::PropWin::fit(const Rect& used) {
  // Rows run downward from the top of the client area, so used.min.y is negative. With used.max.x
  // = 0.6 and used.min.y = -0.5, w is 0.62 and h is 0.045 + 0.5 + 0.02 = 0.565.
  const Flt w = used.max.x + 0.02f, h = barHeight() - used.min.y + 0.02f;
  // The upper right corner is a provisional place. The size is what counts, since show moves a
  // hidden panel through findPlace.
  setRect(Rect(D.w() - w, D.h() - h, D.w(), D.h()));
}

GuiObj& EnvironmentOptions::PropWin::show() {
  // A panel that is already open stays where the user put it. The owner test covers a panel shown
  // before its creation.
  if (hidden() && owner) setRect(owner->findPlace(rect));
  return GuiObj::show();
}

void EnvironmentOptions::PropWin::toGui() { ToGui(props, *this); }

// A row with autoData, such as Ambient's Mode, is passed over. Otherwise each update would write
// the row's value over a mode that had been changed elsewhere.
void EnvironmentOptions::PropWin::fromGui() {
  for (Int i = props.elms(); i--;)
    if (!props[i].autoData()) Apply(props[i], object(props[i]));
}

// --- Hdr -------------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Hdr::object() { return &D; }

void EnvironmentOptions::Hdr::create(EnvironmentOptions& o) {
  createWindow(o, u"Hdr");
  // Lets create run again without doubling the rows.
  props.clear();
  TextRow(props, u"Weight Color", DATA_BOOL, D_BOOL(hdrWeighted));
  TextRow(props, u"Exposure", DATA_REAL, D_REAL(hdrExposure)).min(0);
  TextRow(props, u"Contrast", DATA_REAL, D_REAL(hdrContrast)).min(0);
  TextRow(props, u"Max Darkening", DATA_REAL, D_REAL(hdrMaxDark)).min(0);
  TextRow(props, u"Max Brighten", DATA_REAL, D_REAL(hdrMaxBright)).min(0);
  TextRow(props, u"Speed", DATA_REAL, D_REAL(hdrSpeed)).min(1);
  // Rows first, size second: fit needs the area layout returns. The call starts the rows 0.02 in
  // from the upper left corner and gives the value column a width of 0.15.
  fit(layout(props, *this, Vec2(0.02f, -0.02f), 0.15f));
}

// --- Bloom -----------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Bloom::object() { return &D; }

// The rows for Original, Scale and Contrast cover the three settings that the options window
// overwrites while Use Bloom is off.
void EnvironmentOptions::Bloom::create(EnvironmentOptions& o) {
  createWindow(o, u"Bloom");
  props.clear();
  TextRow(props, u"Original", DATA_REAL, D_REAL(bloomOriginal)).range(0, 2).mouseEditSpeed(0.5f);
  TextRow(props, u"Scale", DATA_REAL, D_REAL(bloomScale)).range(0, 2).mouseEditSpeed(0.5f);
  TextRow(props, u"Cut", DATA_REAL, D_REAL(bloomCut)).range(0, 1).mouseEditSpeed(0.4f);
  TextRow(props, u"Contrast", DATA_REAL, D_REAL(bloomContrast)).range(0, 2).mouseEditSpeed(0.5f);
  TextRow(props, u"Overbright", DATA_BOOL, D_BOOL(bloomOverbright));
  TextRow(props, u"Half Res", DATA_BOOL, D_BOOL(bloomHalf));
  // The setting is a byte, but the row is an integer row. The 1 to 4 limit belongs to the row; the
  // setter itself clamps to 0 to 255.
  TextRow(props, u"Blurs", DATA_INT, D_BYTE(bloomBlurs)).range(1, 4).mouseEditSpeed(3);
  fit(layout(props, *this, Vec2(0.02f, -0.02f), 0.15f));
}

// --- Ambient ---------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Ambient::object() { return &D; }

GuiObj& EnvironmentOptions::Ambient::show() {
  // Placed and shown first, then refreshed from the engine below.
  PropWin::show();
  // The video options may have changed the mode meanwhile.
  if (owner && owner->use[AMBIENT]()) toGui();
  return *this;
}

void EnvironmentOptions::Ambient::create(EnvironmentOptions& o) {
  createWindow(o, u"Ambient");
  props.clear();
  // The order matters: the row's text is the mode's number, which the setter casts to
  // AMBIENT_MODE. The \xF6 escape ends at the z because z is no hex digit; a letter from a to f in
  // that place would be read as part of it.
  static CChar8* const modes[] = {"Flat", "Alacsony ", "K\xF6zepes", "Magas", "Ultra"};
  // The setter clamps to AMBIENT_FLAT..AMBIENT_ULTRA, so a number outside the enumeration never
  // reaches the cast. autoData makes PropWin::fromGui leave this row out.
  TextRow(
      props, u"Mode", DATA_NONE, [](CPtr) -> Str { return S + Int(D.ambientMode()); },
      [](Ptr, const Str& t) { D.ambientMode(AMBIENT_MODE(Mid(TextInt(Chars(t)), Int(AMBIENT_FLAT), Int(AMBIENT_ULTRA)))); })
      .setEnum(modes, Elms(modes))
      .autoData(&D);
  TextRow(props, u"Soft", DATA_INT, D_BYTE(ambientSoft)).range(0, 3).mouseEditSpeed(3);
  TextRow(props, u"Jitter", DATA_BOOL, D_BOOL(ambientJitter));
  TextRow(props, u"Normal", DATA_BOOL, D_BOOL(ambientNormal));
  TextRow(props, u"Half Res", DATA_BOOL, D_BOOL(ambientHalfRes));
  TextRow(
      props, u"Color", DATA_VEC, [](CPtr) -> Str { return ColorText(D.ambientColor()); },
      [](Ptr, const Str& t) {
        // Four numbers are read to match ColorText, and the alpha is dropped. One non-finite
        // component, alpha included, rejects the whole colour.
        Vec4 c;
        if (ReadVec4(t, c)) D.ambientColor(Vec(c.x, c.y, c.z));
      })
      .setColor();
  TextRow(props, u"Contrast", DATA_REAL, D_REAL(ambientContrast)).min(0);
  TextRow(props, u"Range", DATA_REAL, D_REAL(ambientRange)).min(0);
  TextRow(props, u"Scale", DATA_REAL, D_REAL(ambientScale)).min(0);
  TextRow(props, u"Bias", DATA_REAL, D_REAL(ambientBias)).range(0, 1);
  fit(layout(props, *this, Vec2(0.02f, -0.02f), 0.18f));
}

// --- Sun -------------------------------------------------------------------------------------------
namespace {
// The sun rays' mode is a 4-byte enumeration in the file's rows.
enum SUN_RAYS_MODE : Int { SUN_RAYS_OFF, SUN_RAYS_LOW, SUN_RAYS_HIGH };
// Recognises the two angle rows by address: indices 13 and 14, the last two that create adds.
// Inserting a row before them shifts the indices, and their text functions would then be given the
// engine's sun instead of this panel. The count test keeps the lookups inside the list while it is
// still short.
Bool IsAngleRow(const EnvironmentOptions::Sun& s, const Property& row) {
  return s.props.elms() >= 15 && (&row == &s.props[13] || &row == &s.props[14]);
}
} // namespace

Ptr EnvironmentOptions::Sun::object() { return &MV::Sun; }
// The angle functions cast the pointer back to this panel type, while the other rows add their
// offsets to the engine's sun. Giving a row the wrong one of the two would make it access
// unrelated memory.
Ptr EnvironmentOptions::Sun::object(const Property& row) { return IsAngleRow(*this, row) ? Ptr(this) : Ptr(&MV::Sun); }

// Turns the unit vector along z by both angles, so the result keeps length 1. With both angles 0
// it stays (0, 0, 1).
void EnvironmentOptions::Sun::setPos() {
  Matrix3 m;
  m.setRotateXY(-DegToRad(angle_y), DegToRad(angle_x));
  MV::Sun.pos = Vec(0, 0, 1) * m;
}

void EnvironmentOptions::Sun::create(EnvironmentOptions& o) {
  createWindow(o, u"Sun");
  // The tab's index is the sun mode that is compared with 2 elsewhere, so Custom must stay third.
  static CChar8* modes[] = {"Front", "Diagonal", "Custom"};
  tabs.create(modes, Elms(modes));
  *this += tabs;
  tabs.valid(true);
  // The callback casts its argument to EnvironmentOptions, so it gets the owner and not this
  // panel.
  tabs.func(EnvironmentSunModeChanged, &o);
  // Starts in Custom, the mode in which the panel drives the sun and whose tab holds the rows.
  tabs.set(2, true);

  props.clear();
  // Used for measuring offsets. It is the same object that object() returns, as MemberRow
  // requires.
  const SunClass& s = MV::Sun;
  MemberRow(props, u"Blend", &s, s.blend);
  MemberRow(props, u"Glow", &s, s.glow);
  MemberRow(props, u"Size", &s, s.size).range(0, 1);
  MemberRow(props, u"Image", &s, s.image);
  MemberRow(props, u"Image Color", &s, s.image_color).setColor();
  MemberRow(props, u"Light Color", &s, s.light_color).setColor();
  MemberRow(props, u"Volumetric", &s, s.light_vol).range(0, 1);
  MemberRow(props, u"Highlight Front", &s, s.highlight_front).range(0, 1);
  MemberRow(props, u"Highlight Back", &s, s.highlight_back).range(0, 1);
  static CChar* const rays[] = {u"Off", u"Low", u"High"};
  // Written out by hand because MemberRow would take the row's type from the field, while this row
  // is to use the enumeration above. The offset is worked out the same way as there.
  props.New().create<SUN_RAYS_MODE>(UInt(reinterpret_cast<const Byte*>(&s.rays_mode) - reinterpret_cast<const Byte*>(&s)),
                                    u"Rays Mode")
      .setEnum(rays, Elms(rays));
  MemberRow(props, u"Rays Soft", &s, s.rays_soft);
  MemberRow(props, u"Rays Resolution", &s, s.rays_res).range(0, 2).mouseEditSpeed(2);
  MemberRow(props, u"Rays Color", &s, s.rays_color).setColor();
  // The editor's own angles: their object is this panel.
  TextRow(
      props, u"Angle X", DATA_REAL, [](CPtr p) -> Str { return S + static_cast<const Sun*>(p)->angle_x; },
      [](Ptr p, const Str& t) {
        Flt v;
        // Text that gives no finite number leaves both the angle and the sun's position as they
        // were.
        if (!ReadFlt(t, v)) return;
        Sun& sun = *static_cast<Sun*>(p);
        sun.angle_x = v;
        // Rows are applied last to first, so Angle Y is stored before Angle X. Each setter
        // recomputes the position, and the second call sees both new angles.
        sun.setPos();
      })
      .mouseEditSpeed(20);
  // Works on the panel like Angle X; it relies on being the fifteenth row, which IsAngleRow looks
  // for.
  TextRow(
      props, u"Angle Y", DATA_REAL, [](CPtr p) -> Str { return S + static_cast<const Sun*>(p)->angle_y; },
      [](Ptr p, const Str& t) {
        Flt v;
        if (!ReadFlt(t, v)) return;
        Sun& sun = *static_cast<Sun*>(p);
        sun.angle_y = v;
        sun.setPos();
      })
      .mouseEditSpeed(20);

  // The rows go into the Custom tab and not into the window itself. They start at -0.1 to leave
  // room for the tab bar, which ends at -0.072.
  fit(layout(props, tabs.tab(2), Vec2(0.02f, -0.1f), 0.25f));
  // Read after fit, because the client width depends on the size set there. For a width of 0.7, c
  // is 0.35 and the bar runs from 0.15 to 0.55.
  const Flt c = clientSize().x / 2;
  tabs.setRect(Rect(c - 0.2f, -0.072f, c + 0.2f, -0.03f));
}

// --- Sky -------------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Sky::object() { return &MV::Sky; }
// Has to agree with the row order in create: the first two skybox rows cast their object to this
// panel. The count test guards the lookups while the list is being filled.
Ptr EnvironmentOptions::Sky::object(const Property& row) {
  // The two skybox image rows hold their images in this panel.
  if (skybox.elms() >= 2 && (&row == &skybox[0] || &row == &skybox[1])) return this;
  return &MV::Sky;
}

namespace {
template <Int I> Str SkyboxName(CPtr p) {
  return _Images.name(static_cast<const EnvironmentOptions::Sky*>(p)->skybox_image[I]());
}
// An image that cannot be loaded leaves the holder empty.
template <Int I> void SkyboxSet(Ptr p, const Str& t) {
  // Fills the panel's holder and nothing else. The engine gets the image from Sky::fromGui, which
  // needs to know about both holders before it can choose a call.
  static_cast<EnvironmentOptions::Sky*>(p)->skybox_image[I].get(Chars(t));
}
} // namespace

void EnvironmentOptions::Sky::create(EnvironmentOptions& o) {
  createWindow(o, u"Sky");
  // The tab's index is the sky mode: fromGui tests for 1, so Skybox must stay second.
  static CChar8* modes[] = {"Atmospheric", "Skybox"};
  tabs.create(modes, Elms(modes));
  *this += tabs;
  tabs.valid(true);
  tabs.set(0, true);

  // Three lists, one for the rows outside the tabs and one for each tab. They are cleared together
  // so that a repeated create starts empty.
  props.clear();
  atmospheric.clear();
  skybox.clear();
  TextRow(
      props, u"Fraction", DATA_REAL, [](CPtr) -> Str { return S + MV::Sky.frac(); },
      [](Ptr, const Str& t) {
        Flt v;
        if (ReadFlt(t, v)) MV::Sky.frac(v);
      })
      .range(0, 1)
      .mouseEditSpeed(0.4f);

  TextRow(
      atmospheric, u"Density Exponent", DATA_REAL,
      [](CPtr) -> Str { return S + Dbl(MV::Sky.atmosphericDensityExponent()); },
      [](Ptr, const Str& t) {
        Flt v;
        if (ReadFlt(t, v)) MV::Sky.atmosphericDensityExponent(v);
      },
      8)
      .range(0, 1)
      .mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  TextRow(
      atmospheric, u"Horizon Exponent", DATA_REAL, [](CPtr) -> Str { return S + MV::Sky.atmosphericHorizonExponent(); },
      [](Ptr, const Str& t) {
        Flt v;
        if (ReadFlt(t, v)) MV::Sky.atmosphericHorizonExponent(v);
      })
      .min(0)
      .mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  TextRow(
      atmospheric, u"Horizon Color", DATA_VEC4, [](CPtr) -> Str { return S + MV::Sky.atmosphericHorizonColor(); },
      [](Ptr, const Str& t) {
        Vec4 c;
        if (ReadVec4(t, c)) MV::Sky.atmosphericHorizonColor(c);
      })
      .setColor();
  TextRow(
      atmospheric, u"Sky Color", DATA_VEC4, [](CPtr) -> Str { return S + MV::Sky.atmosphericSkyColor(); },
      [](Ptr, const Str& t) {
        Vec4 c;
        if (ReadVec4(t, c)) MV::Sky.atmosphericSkyColor(c);
      })
      .setColor();
  TextRow(
      atmospheric, u"Stars", DATA_IMAGEPTR, [](CPtr) -> Str { return _Images.name(MV::Sky.atmosphericStars()()); },
      [](Ptr, const Str& t) {
        ImagePtr stars;
        stars.get(Chars(t)); // none when it cannot be loaded
        // The image is handed over even when it is empty, so clearing the row's text removes the
        // stars.
        MV::Sky.atmosphericStars(stars);
      });

  // These two must stay first in the list, because object(row) tells them apart from the rest by
  // position.
  TextRow(skybox, u"Skybox 1", DATA_IMAGEPTR, SkyboxName<0>, SkyboxSet<0>);
  TextRow(skybox, u"Skybox 2", DATA_IMAGEPTR, SkyboxName<1>, SkyboxSet<1>);
  TextRow(
      skybox, u"Skybox Blend", DATA_REAL, [](CPtr) -> Str { return S + MV::Sky.skyboxBlend(); },
      [](Ptr, const Str& t) {
        Flt v;
        if (ReadFlt(t, v)) MV::Sky.skyboxBlend(v);
      })
      .range(0, 1)
      .mouseEditSpeed(0.4f);

  // The general rows sit above the tab bar and both tabs' rows below it, starting at the same
  // height. The areas are joined so that the window is large enough for either tab.
  Rect used = layout(props, *this, Vec2(0.02f, -0.02f), 0.15f);
  used |= layout(atmospheric, tabs.tab(0), Vec2(0.02f, -0.15f), 0.21f);
  used |= layout(skybox, tabs.tab(1), Vec2(0.02f, -0.15f), 0.25f);
  fit(used);
  const Flt c = clientSize().x / 2;
  tabs.setRect(Rect(c - 0.2f, -0.132f, c + 0.2f, -0.09f));
}

void EnvironmentOptions::Sky::toGui() {
  ToGui(props, *this);
  ToGui(atmospheric, *this);
  ToGui(skybox, *this);
}

// The skybox rows are applied before the mode is looked at, so that the image holders are current
// when the choice below is made.
void EnvironmentOptions::Sky::fromGui() {
  FromGui(props, *this);
  FromGui(skybox, *this);
  if (tabs() == 1) {
    const ImagePtr &a = skybox_image[0], &b = skybox_image[1];
    // Two images give a blended pair, one gives a single skybox, and none falls through to the
    // atmospheric sky. With the Skybox tab chosen and just the second image loaded, the third call
    // runs. The void cast drops the call's result so that it can be returned here.
    if (a && b) return void(MV::Sky.skybox(a, b));
    if (a) return void(MV::Sky.skybox(a));
    if (b) return void(MV::Sky.skybox(b));
  }
  // Reached in the atmospheric mode or without a skybox image. The atmospheric rows are written
  // here alone, so while a skybox shows, edits to them wait in the widgets.
  MV::Sky.atmospheric();
  FromGui(atmospheric, *this);
}

// --- Cloud -----------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Cloud::object() { return &Clouds; }

void EnvironmentOptions::Cloud::create(EnvironmentOptions& o) {
  createWindow(o, u"Clouds");
  props.clear();
  // Being the first row, this is applied last, after the members of all four layers have been
  // written. The setter clamps to 0 to 4, the number of layers that have rows below.
  TextRow(
      props, u"Layers", DATA_INT, [](CPtr) -> Str { return S + Int(Clouds.layered.layers()); },
      [](Ptr, const Str& t) { Clouds.layered.set(Byte(Mid(TextInt(Chars(t)), 0, 4)), ImagePtr()); })
      .range(0, 4)
      .mouseEditSpeed(3);
  TextRow(
      props, u"Smooth Blend", DATA_BOOL, [](CPtr) -> Str { return BoolText(Clouds.layered.blend()); },
      [](Ptr, const Str& t) { Clouds.layered.blend(TextBool(Chars(t))); });
  TextRow(
      props, u"ScaleY", DATA_REAL, [](CPtr) -> Str { return S + Clouds.layered.scaleY(); },
      [](Ptr, const Str& t) {
        Flt v;
        if (ReadFlt(t, v)) Clouds.layered.scaleY(v);
      })
      .range(1, 2);
  TextRow(
      props, u"Ray Mask Contrast", DATA_REAL, [](CPtr) -> Str { return S + Clouds.layered.rayMaskContrast(); },
      [](Ptr, const Str& t) {
        Flt v;
        if (ReadFlt(t, v)) Clouds.layered.rayMaskContrast(v);
      })
      .min(1);
  // Spelled out because each label also yields a file key: "L2 Color" becomes "L2Color".
  static CChar* const labels[4][4] = {{u"L0 Color", u"L0 Scale", u"L0 Velocity", u"L0 Image"},
                                      {u"L1 Color", u"L1 Scale", u"L1 Velocity", u"L1 Image"},
                                      {u"L2 Color", u"L2 Scale", u"L2 Velocity", u"L2 Image"},
                                      {u"L3 Color", u"L3 Scale", u"L3 Velocity", u"L3 Image"}};
  for (Int n = 0; n < 4; n++) {
    // Offsets are measured from Clouds and not from the layer, because Clouds is the object these
    // rows are applied to. The layer's place in the array is thus already part of each offset.
    const LayeredClouds::Layer& l = Clouds.layered.layer[n];
    MemberRow(props, labels[n][0], &Clouds, l.color).setColor();
    MemberRow(props, labels[n][1], &Clouds, l.scale);
    MemberRow(props, labels[n][2], &Clouds, l.velocity);
    MemberRow(props, labels[n][3], &Clouds, l.image);
  }
  fit(layout(props, *this, Vec2(0.02f, -0.02f), 0.25f));
}

// --- Fog -------------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Fog::object() { return &MV::Fog; }

// Whether fog is drawn at all has no row here; the Use Fog switch sets it.
void EnvironmentOptions::Fog::create(EnvironmentOptions& o) {
  createWindow(o, u"Fog");
  props.clear();
  TextRow(
      props, u"Affect Sky", DATA_BOOL, [](CPtr) -> Str { return BoolText(MV::Fog.affect_sky); },
      [](Ptr, const Str& t) { MV::Fog.affect_sky = TextBool(Chars(t)); });
  TextRow(
      props, u"Density", DATA_REAL, [](CPtr) -> Str { return S + Dbl(MV::Fog.density); },
      [](Ptr, const Str& t) {
        // Tested here because Apply does not check rows that have text functions.
        Flt v;
        if (ReadFlt(t, v)) MV::Fog.density = v;
      },
      8)
      .range(0, 1)
      .mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  TextRow(
      props, u"Color", DATA_VEC, [](CPtr) -> Str { return ColorText(MV::Fog.color); },
      [](Ptr, const Str& t) {
        // The fourth number is the alpha ColorText added, and it is not stored.
        Vec4 c;
        if (ReadVec4(t, c)) MV::Fog.color = Vec(c.x, c.y, c.z);
      })
      .setColor();
  fit(layout(props, *this, Vec2(0.02f, -0.02f), 0.21f));
}

// --- Ocean -----------------------------------------------------------------------------------------
Ptr EnvironmentOptions::Ocean::object() { return &Water; }

namespace {
// One overload for setters and one for getters. The pointer must be the water object that
// Ocean::object() returns.
WaterClass& WaterOf(Ptr p) { return *static_cast<WaterClass*>(p); }
const WaterClass& WaterOf(CPtr p) { return *static_cast<const WaterClass*>(p); }
// Each image row replaces one of the three images and keeps the other two.
template <Int I> Str OceanImageName(CPtr p) { return Edit::WaterImageName(WaterOf(p), I); }
template <Int I> void OceanImageSet(Ptr p, const Str& t) { Edit::WaterImageSet(WaterOf(p), I, t); }
} // namespace

void EnvironmentOptions::Ocean::create(EnvironmentOptions& o) {
  createWindow(o, u"Ocean");
  props.clear();
  TextRow(
      props, u"Max 1 Light on Surface", DATA_BOOL, [](CPtr p) -> Str { return BoolText(WaterOf(p).max1Light()); },
      [](Ptr p, const Str& t) {
        const Bool on = TextBool(Chars(t));
        // The options window applies its rows on every update while it is enabled, so an
        // unconditional call would reset the device again and again.
        if (WaterOf(p).max1Light() != on) WaterOf(p).max1Light(on); // a change resets the device
      });
  // The member rows measure their offsets from this reference, which names the same object as
  // Ocean::object().
  const WaterClass& w = Water;
  MemberRow(props, u"Reflection Allow", &w, w.reflection_allow);
  MemberRow(props, u"Reflection Resolution", &w, w.reflection_resolution).range(0, 4).mouseEditSpeed(3);
  // A field two levels down, inside the plane's position, is bound by its distance from Water like
  // any other.
  MemberRow(props, u"Level", &w, w.plane.pos.y);
  MemberRow(props, u"Density", &w, w.density).range(0, 1);
  MemberRow(props, u"Density Add", &w, w.density_add).range(0, 1);
  MemberRow(props, u"Density Underwater", &w, w.density_underwater).range(0, 1);
  MemberRow(props, u"Density Underwater Add", &w, w.density_underwater_add).range(0, 1);
  MemberRow(props, u"Scale Diffuse", &w, w.scale_diffuse).min(0).mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  MemberRow(props, u"Scale Normal", &w, w.scale_normal).min(0).mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  // Unlike the two scales above, which may go down to 0, this one stops at 5.
  MemberRow(props, u"Scale Bump", &w, w.scale_bump).min(5).mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  MemberRow(props, u"Roughness", &w, w.roughness).range(0, 3);
  MemberRow(props, u"Reflection Power (fake)", &w, w.reflect_tex).range(0, 1).mouseEditSpeed(0.5f);
  MemberRow(props, u"Reflection Power", &w, w.reflect_world).range(0, 1);
  // The refraction rows have narrow ranges, so their drag speed shrinks along with them: 0.25 for
  // a range of 0.5, 0.1 for 0.25 and 0.02 for 0.04.
  MemberRow(props, u"Refraction Power", &w, w.refract).range(0, 0.5).mouseEditSpeed(0.25f);
  MemberRow(props, u"Refraction of Reflection", &w, w.refract_reflection).range(0, 0.25).mouseEditSpeed(0.1f);
  MemberRow(props, u"Refraction of Underwater", &w, w.refract_underwater).range(0, 0.04).mouseEditSpeed(0.02f);
  MemberRow(props, u"Specular", &w, w.specular).min(0);
  MemberRow(props, u"Vertical Wave Scale", &w, w.wave_scale).range(0, 1);
  MemberRow(props, u"Fresnel Term Power", &w, w.fresnel_pow).min(0);
  MemberRow(props, u"Fresnel Term Roughness", &w, w.fresnel_rough).min(0);
  MemberRow(props, u"Fresnel Term Color", &w, w.fresnel_color).setColor();
  MemberRow(props, u"Color", &w, w.color).setColor();
  MemberRow(props, u"Color of Underwater Surface", &w, w.color_underwater0).setColor();
  MemberRow(props, u"Color of Underwater Depths", &w, w.color_underwater1).setColor();
  // The images go through text functions instead of member offsets, because replacing one of them
  // has to hand the other two on unchanged.
  TextRow(props, u"Diffuse", DATA_IMAGEPTR, OceanImageName<0>, OceanImageSet<0>);
  TextRow(props, u"Normal", DATA_IMAGEPTR, OceanImageName<1>, OceanImageSet<1>);
  TextRow(props, u"Fake Reflection", DATA_IMAGEPTR, OceanImageName<2>, OceanImageSet<2>);
  fit(layout(props, *this, Vec2(0.02f, -0.02f), 0.2f));
}
} // namespace MV::Edit
