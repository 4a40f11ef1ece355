// The video options window: the rows' choices and settings, creation,
// showing the current settings and applying every row.
//
// Sections: rows · creation · showing · applying.
#include "edit/shell/video_options.h"

#include <cmath>

#include "base/text_scan.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "gui/list.h"

namespace MV::Edit {
// --- rows ----------------------------------------------------------------------------------------
namespace {
// For most rows the position of a choice is the value VideoOptionsApply sets, so reordering or
// inserting entries changes the setting. Mode, shadow map size and texture filtering are read from
// the chosen text instead.
CChar8* const OffOn[] = {"Off", "On"};
CChar8* const Renderers[] = {"Deferred", "Forward", "Simple"};
CChar8* const SuperSampling[] = {"0", "1", "2", "3", "4", "5"};
CChar8* const EdgeSoftening[] = {"Off", "Thin", "Fat", "FXAA", "MLAA"};
CChar8* const ShadowMapSizes[] = {"512", "768", "1024", "1536", "2048"};
CChar8* const ShadowMapNums[] = {"1", "2", "3", "4", "5", "6"};
CChar8* const ShadowSoft[] = {"0", "1", "2"};
CChar8* const BumpModes[] = {"Flat", "Normal", "Parallax", "Relief"};
// The escape \xF6 ends at the z because z is no hexadecimal digit; a letter from a to f there
// would be taken into the escape.
CChar8* const MotionBlur[] = {"Off", "K\xF6zepes", "Magas"};
CChar8* const MotionLeaks[] = {"Off", "Alacsony ", "K\xF6zepes"};
CChar8* const AmbientModes[] = {"Off", "Alacsony ", "K\xF6zepes", "Magas", "Ultra"};
CChar8* const TexFilters[] = {"1", "2", "4", "8", "16"};
CChar8* const DetailTexture[] = {"Never", "Single Materials", "Multi Materials"};

// When a row is made at all (the rows below take its place otherwise).
enum MADE : Int { ALWAYS, WITH_SHADOW_MAPS, WITH_DEPTH };

// Describes one row of the window. When choices is null, count is not used and the box lists the
// window's own modes array.
struct RowDesc {
  CChar*          label;
  CChar8* const*  choices; // null: the display's modes
  Int             count;
  CChar*          desc;    // null: none
  MADE            made;
};
// Passes an array together with its element count, so the two cannot drift apart. It needs a real
// array, not a pointer.
#define CHOICES(a) a, Elms(a)
// Rows are numbered from 1, so row r is described by Rows[r - 1]. The order must match the row
// constants of VideoOptions, by which VideoOptionsApply and toGui address the boxes.
const RowDesc Rows[VideoOptions::ROWS] = {
    {u"Mode", null, 0, null, ALWAYS},
    {u"Fullscreen", CHOICES(OffOn), u"Enable Fullscreen", ALWAYS},
    {u"Synchronization", CHOICES(OffOn),
     u"Enable Screen Synchronization\nLimits framerate to Screen refresh ratio to increase smoothness", ALWAYS},
    {u"Renderer", CHOICES(Renderers),
     u"Renderer type\nSimple and Forward renderers may work faster, but have limited number of special effects", ALWAYS},
    {u"Super Sampling", CHOICES(SuperSampling), u"Set Super Sampling Anti-Aliasing", ALWAYS},
    {u"Edge Softening", CHOICES(EdgeSoftening), u"Set Edge Softening (fake Anti-Aliasing)", ALWAYS},
    {u"Shadows", CHOICES(OffOn), u"Enable Shadows", WITH_SHADOW_MAPS},
    {u"Shadowmap Size", CHOICES(ShadowMapSizes), u"Shadow map resolution\nhigher resolutions reduce blockiness of shadows",
     WITH_SHADOW_MAPS},
    {u"Shadowmap Number", CHOICES(ShadowMapNums),
     u"Shadow map number,\ndetermines the number of shadow maps used during rendering.", WITH_SHADOW_MAPS},
    {u"Shadows Softing", CHOICES(ShadowSoft), u"Enable shadows softing", WITH_SHADOW_MAPS},
    {u"Shadows Jittering", CHOICES(OffOn), u"Enable jittering on shadows,\nworks best when enabled with shadow softing",
     WITH_SHADOW_MAPS},
    {u"Bump Mapping", CHOICES(BumpModes), u"Simulate bumpy surfaces", ALWAYS},
    {u"Motion Blur", CHOICES(MotionBlur), u"Blur fast moving objects", WITH_DEPTH},
    {u"Motion Leaks Remove", CHOICES(MotionLeaks),
     u"Remove leaking of blurred background objects\ninto not blurred foreground objects", WITH_DEPTH},
    {u"Ambient Occlusion", CHOICES(AmbientModes), u"Darkens occluded areas", WITH_DEPTH},
    {u"Volumetric Lighting", CHOICES(OffOn), u"Enable Volumetric Lighting for Ligts", WITH_DEPTH},
    {u"Hdr", CHOICES(OffOn), u"Enables automatic screen brightness adjustment (Tone Mapping)", ALWAYS},
    {u"High Precision RT's", CHOICES(OffOn), u"Enable 64bit render target rendering\nWhich increaseses number of visible colors",
     ALWAYS},
    {u"Texture Filtering", CHOICES(TexFilters), u"Configure Texture Anisotropic Filtering Quality", ALWAYS},
    {u"Detail Texture", CHOICES(DetailTexture), u"Set Detail Texture Usage", ALWAYS},
    {u"Soft Particles", CHOICES(OffOn), u"Enable Soft Particles", WITH_DEPTH},
};
#undef CHOICES

// The Mode box's one column: the mode size as a VecI2.
const ListColumn& ModeColumn() {
  // Static because the box is given the column's address, which must not point into a finished
  // call.
  static const ListColumn column(DATA_VECI2, 0, Int(sizeof(VecI2)), -2, u"Size");
  return column;
}

// The callback receives only the window pointer, so the row number is built into the function as a
// template argument.
template <Int R> void RowCall(Ptr user) { VideoOptionsApply(*static_cast<VideoOptions*>(user), R); }
// Entry r - 1 belongs to row r. A new row needs an entry here too: an initializer that is too
// short compiles and leaves a null callback at the end.
void (*const RowCalls[VideoOptions::ROWS])(Ptr) = {
    RowCall<1>,  RowCall<2>,  RowCall<3>,  RowCall<4>,  RowCall<5>,  RowCall<6>,  RowCall<7>,
    RowCall<8>,  RowCall<9>,  RowCall<10>, RowCall<11>, RowCall<12>, RowCall<13>, RowCall<14>,
    RowCall<15>, RowCall<16>, RowCall<17>, RowCall<18>, RowCall<19>, RowCall<20>, RowCall<21>};

// Turns a null character pointer into an empty string, so the text scanners are handed a real
// string.
CChar* VideoChars(const Str& s) { return s() ? s() : u""; }
} // namespace

// Sends one row's choice to the display or the renderer. The box is fetched before the switch, so
// row must lie in 1 to ROWS despite the default case. Mid keeps an index inside its setting's
// range before the cast: 7 for the renderer would become 2.
void VideoOptionsApply(VideoOptions& w, Int row) {
  ComboBox&  b = w.box(row);
  const Int  i = b();
  switch (row) {
    case VideoOptions::MODE: {
      // Read from the text because toGui shows the current size there, and that size need not be
      // among the listed modes.
      const VecI2 size = TextVecI2(VideoChars(b.text()));
      D.mode(size.x, size.y, -1);
    } break;
    case VideoOptions::FULLSCREEN: D.full(i != 0, false); break;
    case VideoOptions::SYNC: D.sync(i != 0); break;
    case VideoOptions::RENDERER:
      Renderer.type(RENDER_TYPE(Mid(i, 0, 2)));
      // The renderer decides which boxes are visible and how many bump modes are offered, so the
      // whole window is refreshed.
      w.toGui();
      break;
    case VideoOptions::SUPER_SAMPLING: D.superSample(Byte(Mid(i, 0, 5))); break;
    case VideoOptions::EDGE_SOFTENING: D.edgeSoftenMode(EDGE_SOFTEN_MODE(Mid(i, 0, 4))); break;
    case VideoOptions::SHADOWS:
      D.shadowMode(i != 0 ? SHADOW_MAP : SHADOW_NONE);
      w.toGui();
      break;
    case VideoOptions::SHADOW_MAP_SIZE: D.shadowMapSize(TextInt(VideoChars(b.text()))); break;
    // Choice 0 reads "1", so the index is one less than the number of maps; toGui subtracts the 1
    // again.
    case VideoOptions::SHADOW_MAP_NUM: D.shadowMapNum(Byte(Mid(i + 1, 1, 6))); break;
    case VideoOptions::SHADOW_SOFT: D.shadowSoft(Byte(Mid(i, 0, 2))); break;
    case VideoOptions::SHADOW_JITTER: D.shadowJitter(i != 0); break;
    case VideoOptions::BUMP_MAPPING: D.bumpMode(BUMP_MODE(Mid(i, 0, 3))); break;
    case VideoOptions::MOTION_BLUR:
      // Choices 1 and 2 select the same motion mode and differ only in smoothing: 1 gives false, 2
      // gives true. The refresh afterwards shows or hides the motion leaks box.
      D.motionMode(i != 0 ? MOTION_CAMERA_OBJECT : MOTION_NONE).motionSmooth(i == 2);
      w.toGui();
      break;
    case VideoOptions::MOTION_LEAKS: D.motionLeaks(Byte(Mid(i, 0, 2))); break;
    case VideoOptions::AMBIENT_OCCLUSION: D.ambientMode(AMBIENT_MODE(Mid(i, 0, 4))); break;
    case VideoOptions::VOLUMETRIC_LIGHTING: D.volLight(i != 0); break;
    case VideoOptions::HDR: D.hdr(i != 0); break;
    case VideoOptions::HP_RT: D.hpRt(i != 0); break;
    // The text holds the level itself: the fifth choice has index 4 but sets 16. The limit of 255
    // keeps the number within a Byte.
    case VideoOptions::TEXTURE_FILTERING: D.texFilter(Byte(Mid(TextInt(VideoChars(b.text())), 0, 255))); break;
    case VideoOptions::DETAIL_TEXTURE: D.texDetail(TEXTURE_USAGE(Mid(i, 0, 2))); break;
    case VideoOptions::SOFT_PARTICLES: D.particlesSoft(i != 0); break;
    default: break;
  }
}

// --- creation ------------------------------------------------------------------------------------
VideoOptions& VideoOptions::create() {
  Window::create(u"Video Options");
  GuiObj::hide();
  Gui += *this;
  button[2].show();
  flag |= WIN_NO_AUTO_ACTIVATE;

  // Filled before the row loop, which hands this array to the Mode box as its data.
  modes.clear();
  for (Int i = 0; i < D.modes(); i++) modes.New() = D.modeSize()[i];
  // Asked once, at creation: a later change of these abilities does not lay the rows out again.
  const Bool shadow_maps = Renderer.shadowMap.is(), depth = Renderer.canReadDepth();
  Flt        y = -0.04f;
  for (Int r = 1; r <= ROWS; r++) {
    const RowDesc& d = Rows[r - 1];
    Text&          t = label(r);
    ComboBox&      b = box(r);
    t.create(Vec2(0.234f, y), d.label);
    *this += t;
    const Rect rect(0.486f, y - 0.022f, 0.846f, y + 0.022f);
    if (d.choices) {
      b.create(rect, d.choices, d.count);
    } else {
      b.create(rect);
      b.setColumns(&ModeColumn(), 1);
      b.setData(modes);
    }
    // The box keeps a pointer to this window for its callback, so the window must stay at its
    // address while the box can call.
    b.func(RowCalls[r - 1], this);
    if (d.desc) b.desc(d.desc);
    *this += b;
    // A row that is not made is still created, so every row number has a box, but it is hidden and
    // y stays put for the next one. Six rows bring y from -0.04 to -0.364; without shadow maps the
    // next five are hidden there and Bump Mapping stands at -0.364 instead of -0.634.
    const Bool made = d.made == ALWAYS || (d.made == WITH_SHADOW_MAPS ? shadow_maps : depth);
    if (made) {
      y -= 0.054f;
    } else {
      t.hide();
      b.hide();
    }
  }

  props.clear();
  // The scale is reached through D's functions, not as a member in memory, so both text functions
  // ignore the object pointer they receive.
  MemberDesc scale(DATA_REAL, 0, 0);
  scale.asTextFunc = [](CPtr) -> Str { return S + D.scale(); };
  scale.fromTextFunc = [](Ptr, const Str& t) {
    const Flt v = TextFlt(VideoChars(t));
    // An infinite or not-a-number value is dropped and the current scale stays.
    if (std::isfinite(v)) D.scale(v);
  };
  props.New().create(scale, u"Gui Scale").range(0.6, 1.4).mouseEditSpeed(0.5f).autoData(&D);
  // After the loop y is the centre of the next free row, and adding 0.022, half a box height,
  // gives its top edge.
  AddProperties(props, *this, Vec2(0.306f, y + 0.022f), null, null, 0.15f);

  // The height follows the rows made: with all 21, y ends at -0.04 - 21 * 0.054 = -1.174 and h is
  // 1.272.
  const Flt top = D.h(), h = 0.098f - y; // the editor's main menu, ending the free space above, is not made here
  setRect(Rect(D.w() - 0.9f, top - h, D.w(), top));
  toGui();
  return *this;
}

// --- showing -------------------------------------------------------------------------------------
void VideoOptions::toGui() {
  // While fromGui applies the rows the window is disabled, and this return keeps the choices still
  // waiting from being overwritten.
  if (disabled()) return;
  const Int  t = Renderer.type(), s = D.shadowMode();
  const auto visible = [&](Int row, Bool on) {
    if (on) box(row).show();
    else box(row).hide();
  };
  visible(SHADOWS, t != RT_SIMPLE);
  visible(SHADOW_MAP_SIZE, t != RT_SIMPLE && s == SHADOW_MAP);
  visible(SHADOW_MAP_NUM, t != RT_SIMPLE && s == SHADOW_MAP);
  // Unlike its neighbours, softing needs the deferred renderer and accepts any shadow mode other
  // than none.
  visible(SHADOW_SOFT, t == RT_DEFERRED && s != SHADOW_NONE);
  visible(SHADOW_JITTER, t != RT_SIMPLE && s == SHADOW_MAP);
  visible(BUMP_MAPPING, t != RT_SIMPLE);
  visible(AMBIENT_OCCLUSION, t == RT_DEFERRED);
  visible(MOTION_LEAKS, D.motionMode() != MOTION_NONE);

  // Simpler renderers get a shorter list cut from the front of BumpModes: four entries for
  // deferred, Flat and Normal for forward, Flat alone otherwise. The list is set before the index
  // is chosen below.
  const Int bumps = t == RT_DEFERRED ? 4 : t == RT_FORWARD ? 2 : 1;
  box(BUMP_MAPPING).setData(BumpModes, bumps);

  box(MODE).setText(S + VecI2(D.x(), D.y()), true, true);
  box(SHADOW_MAP_SIZE).setText(S + D.shadowMapSize(), true, true);
  box(TEXTURE_FILTERING).setText(S + Int(D.texFilter()), true, true);
  box(SHADOW_MAP_NUM).set(Int(D.shadowMapNum()) - 1, true);
  // The display's mode can lie beyond the shortened list: with Relief (3) under the forward
  // renderer, Min(3, 1) shows Normal. Only the box is limited here, not the display's setting.
  box(BUMP_MAPPING).set(Min(Int(D.bumpMode()), bumps - 1), true);
  // Reverses the mapping in VideoOptionsApply: 0 for no blur, 1 for blur without smoothing, 2 with
  // it.
  box(MOTION_BLUR).set(D.motionMode() == MOTION_NONE ? 0 : 1 + D.motionSmooth(), true);
  box(SHADOWS).set(D.shadowMode() != SHADOW_NONE, true);
  box(RENDERER).set(t, true);
  box(FULLSCREEN).set(D.full(), true);
  box(SYNC).set(D.sync(), true);
  box(SUPER_SAMPLING).set(D.superSample(), true);
  box(EDGE_SOFTENING).set(D.edgeSoftenMode(), true);
  box(SHADOW_SOFT).set(D.shadowSoft(), true);
  box(SHADOW_JITTER).set(D.shadowJitter(), true);
  box(MOTION_LEAKS).set(D.motionLeaks(), true);
  box(AMBIENT_OCCLUSION).set(D.ambientMode(), true);
  box(VOLUMETRIC_LIGHTING).set(D.volLight(), true);
  box(HDR).set(D.hdr(), true);
  box(HP_RT).set(D.hpRt(), true);
  box(DETAIL_TEXTURE).set(D.texDetail(), true);
  box(SOFT_PARTICLES).set(D.particlesSoft(), true);

  for (Int i = props.elms(); i--;) props[i].toGui(&D);
}

GuiObj& VideoOptions::show() {
  GuiObj::show();
  // Settings may have changed while the window was hidden, so the boxes are read afresh each time
  // it is shown.
  toGui();
  return *this;
}

void VideoOptions::update(const GuiPC& gpc) {
  // The base class updates first; the title is then rebuilt on each update to keep the frame rate
  // current.
  ClosableWindow::update(gpc);
  set(S + u"Video Options - Fps " + Time.fps());
}

// --- applying ------------------------------------------------------------------------------------
void VideoOptions::fromGui() {
  const Bool was_disabled = disabled();
  // Without this, applying the renderer (row 4) would refresh the window and put the display's old
  // values back into rows 5 to 21 before they were applied.
  disabled(true); // the toGui calls of the rows do nothing meanwhile
  for (Int r = 1; r <= ROWS; r++) VideoOptionsApply(*this, r);
  for (Int i = props.elms(); i--;) props[i].fromGui(&D);
  // Restores the earlier state rather than simply enabling, so a window that was disabled before
  // the call stays so and the final toGui does nothing.
  disabled(was_disabled);
  toGui();
}
} // namespace MV::Edit
