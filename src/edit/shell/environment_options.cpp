// The environment options window: creation, the switches and panel
// buttons, applying everything to the engine, the per-frame update, hiding
// and levels, and where panels show.
//
// Sections: callbacks · creation · applying · update, hide, level · placing.
#include "edit/shell/environment_options.h"

#include "base/memc.h"
#include "base/mlt.h"
#include "file/data_path.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"

namespace MV::Edit {
// --- callbacks ---------------------------------------------------------------------------------
namespace {
// The callbacks get back the pointer create() registered, so it must have been passed as an
// EnvironmentOptions pointer for this cast to hold.
EnvironmentOptions& Owner(Ptr user) { return *static_cast<EnvironmentOptions*>(user); }

// A callback carries one user pointer and no index, so the panel number is compiled in as I. The
// table below must stay in panel order, because create() picks the entry by button number.
template <Int I> void PanelButtonCall(Ptr user) {
  EnvironmentOptions::PropWin& p = Owner(user).panel(I);
  if (p.hidden()) p.activate();
  else p.hide();
}
void (*const PanelButtonCalls[EnvironmentOptions::PANELS])(Ptr) = {
    PanelButtonCall<0>, PanelButtonCall<1>, PanelButtonCall<2>, PanelButtonCall<3>,
    PanelButtonCall<4>, PanelButtonCall<5>, PanelButtonCall<6>, PanelButtonCall<7>};

void SaveButtonCall(Ptr user) { Owner(user).io.save(); }
void LoadButtonCall(Ptr user) { Owner(user).io.load(); }
void SaveChosenCall(Str name, Ptr user) { Owner(user).saveTxt(name); }
void LoadChosenCall(Str name, Ptr user) { Owner(user).loadTxt(name); }
} // namespace

// The Sun panel's tab bar: the sun is drawn from the panel only in the Custom mode.
void EnvironmentSunModeChanged(Ptr user) {
  EnvironmentOptions& o = Owner(user);
  if (o.use[EnvironmentOptions::SUN]() && o.sunMode() == 2) {
    // Applied at once, so the sun already has the panel's values when drawing is turned on.
    o.sun.fromGui();
    MV::Sun.draw = true;
  } else {
    MV::Sun.draw = false;
  }
}

// --- creation ------------------------------------------------------------------------------------
EnvironmentOptions::PropWin& EnvironmentOptions::panel(Int i) {
  switch (i) {
    case HDR: return hdr;
    case BLOOM: return bloom;
    case AMBIENT: return ambient;
    case SUN: return sun;
    case SKY: return sky;
    case CLOUD: return cloud;
    case FOG: return fog;
    default: return ocean;
  }
}

// A call left in the queue would reach Owner with a pointer to a destroyed window.
EnvironmentOptions::~EnvironmentOptions() { Gui.removeFuncCalls(this); }

EnvironmentOptions& EnvironmentOptions::create() {
  const Flt top = D.h(); // the editor's main menu, which would end the free space above, is not made here
  Window::create(Rect(D.w() - 0.33f, top - 0.52f, D.w(), top), MLT(u"Environment", LANG_POLISH, u"Otoczenie"));
  Window::level(1);
  barHeight(0.045f);
  // The base version is named because this class's own hide() also walks the panels and the file
  // dialog, which have not been created yet.
  GuiObj::hide();
  Gui += *this;
  button[2].show();
  flag |= WIN_NO_AUTO_ACTIVATE;

  io.create(u"environment.txt", DataPath(), S, LoadChosenCall, SaveChosenCall, this);

  const Flt c = clientSize().x / 2;
  save.create(Rect(c - 0.15f, -0.0725f, c, -0.0275f), MLT(u"Save", LANG_POLISH, u"Zapisz")).func(SaveButtonCall, this);
  load.create(Rect(c, -0.0725f, c + 0.15f, -0.0275f), MLT(u"Load", LANG_POLISH, u"Wczytaj")).func(LoadButtonCall, this);
  save.keep = load.keep = 0;
  *this += save;
  *this += load;

  static CChar* const names[PANELS] = {u"Hdr", u"Bloom", u"Ambient", u"Sun", u"Sky", u"Clouds", u"Fog", u"Ocean"};
  for (Int i = 0; i < PANELS; i++) {
    // Rows are 0.045 apart going down: for Ambient, i = 2, d is 0.09 and the box spans y -0.23 to
    // -0.19.
    const Flt d = 0.045f * i;
    // True for the first six switches, Hdr to Clouds, and false for Fog and Ocean.
    use[i].create(Rect(0.03f, -0.14f - d, 0.07f, -0.1f - d), i < FOG);
    Button& b = panel_button[i];
    b.create(Rect(0.09f, -0.1425f - d, 0.29f, -0.0975f - d), names[i]).func(PanelButtonCalls[i], this);
    b.mode = BUTTON_TOGGLE;
    b.keep = 0;
    *this += use[i];
    *this += b;
  }

  // Must be filled before the panels are created, since their layout passes this style to the
  // rows.
  text_style = Gui.textStyles[7]; // the style rows get when given none
  text_style.align.set(1, 0);
  text_style.scale.set(0.035f, 0.035f);

  hdr.create(*this);
  bloom.create(*this);
  ambient.create(*this);
  sun.create(*this);
  sky.create(*this);
  cloud.create(*this);
  fog.create(*this);
  ocean.create(*this);
  // Loads the engine's current values into the rows, so the first fromGui does not overwrite the
  // engine with blank widgets.
  toGui();
  return *this;
}

// --- applying ------------------------------------------------------------------------------------
void EnvironmentOptions::toGui() {
  for (Int i = 0; i < PANELS; i++) panel(i).toGui();
}

void EnvironmentOptions::fromGui() {
  Renderer.allowHdr = use[HDR]();
  if (use[HDR]()) hdr.fromGui();

  // Original, Scale and Contrast are rows of the Bloom panel, so these off values are overwritten
  // again by the first pass with the switch on.
  if (use[BLOOM]()) bloom.fromGui();
  else D.bloomOriginal(1).bloomScale(0).bloomContrast(1);

  if (use[AMBIENT]()) ambient.fromGui();
  else D.ambientPower(0);

  if (use[SUN]() && sunMode() == 2) {
    sun.fromGui();
    MV::Sun.draw = true;
  } else {
    MV::Sun.draw = false;
  }

  if (use[SKY]()) {
    sky.fromGui();
  } else {
    // Horizon and sky share one grey and the stars image is empty, so the sky shows no gradient
    // and no stars.
    const Vec4 grey(0.42f, 0.42f, 0.42f, 0.42f);
    MV::Sky.atmospheric().atmosphericHorizonColor(grey).atmosphericSkyColor(grey).atmosphericStars(ImagePtr()).frac(1);
  }

  if (use[CLOUD]()) cloud.fromGui();
  else Clouds.layered.set(0, ImagePtr());

  MV::Fog.draw = use[FOG]();
  if (use[FOG]()) fog.fromGui();

  Water.draw_ocean = use[OCEAN]();
  // Runs with the switch off too, unlike the other panels: the water settings follow the rows even
  // while the ocean is not drawn.
  ocean.fromGui();
}

// --- update, hide, level -----------------------------------------------------------------------
void EnvironmentOptions::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (disabled()) return;
  fromGui();
  // A panel can also be opened or closed without its button, so the toggle state is copied from
  // the panel on each pass.
  for (Int i = 0; i < PANELS; i++) panel_button[i].set(panel(i).visible(), true);
  // Has to follow fromGui, which writes most ocean rows straight into Water's fields.
  Water.validate();
}

GuiObj& EnvironmentOptions::hide() {
  Window::hide();
  for (Int i = 0; i < PANELS; i++) panel(i).hide();
  io.hide();
  return *this;
}

Window& EnvironmentOptions::level(Int l) {
  // The panels are added to Gui and not to this window, so its level has to be handed to them one
  // by one.
  for (Int i = 0; i < PANELS; i++) panel(i).Window::level(l);
  io.level(l);
  return Window::level(l);
}

// --- placing -------------------------------------------------------------------------------------
Rect EnvironmentOptions::findPlace(const Rect& r) const {
  // Collects the areas to avoid, each widened by a 0.05 margin. The panel being placed is still
  // hidden when PropWin::show asks, so it does not block itself.
  Memc<Rect> used;
  used.New() = Rect(rect).extend(0.05f);
  for (Int i = 0; i < PANELS; i++)
    if (!panel(i).hidden()) used.New() = Rect(panel(i).rect).extend(0.05f);
  const Flt w = r.w(), h = r.h(), top = D.h();
  // x and y are the upper right corner of the place being tried. Only the size of r matters.
  Flt       x = D.w(), y = top;
  for (;;) {
    const Rect c(x - w, y - h, x, y);
    // With no obstacle left the place is taken even if it reaches below the screen, which
    // guarantees that the loop ends.
    if (!used.elms()) return c;
    if (c.min.y < -D.h()) {
      // The column is full: the next one starts left of the leftmost window still in the way.
      x = used[0].min.x;
      // Takes the greatest left edge: with windows at 0.9 and 0.5, x becomes 0.9. The window at
      // 0.9 is then dropped, as the new column lies to its left. Each new column drops at least
      // one window.
      for (Int i = 1; i < used.elms(); i++) x = Max(x, used[i].min.x);
      // Counting down keeps the indices still to visit valid after a removal.
      for (Int i = used.elms(); i--;)
        if (used[i].min.x >= x - 0.0002f) used.remove(i, true);
      y = top;
      continue;
    }
    Bool cut = false;
    for (Int i = 0; i < used.elms(); i++)
      if (Cuts(used[i], c)) {
        // Moves below the lowest window that was hit. The 0.0002 gap keeps touching edges from
        // counting as a hit again: a bottom edge at 0.3 gives y = 0.2998.
        y = Min(y, used[i].min.y - 0.0002f);
        cut = true;
      }
    if (!cut) return c;
  }
}
} // namespace MV::Edit
