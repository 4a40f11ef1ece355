// The environment options window: what creation builds, applying the
// switches with their fall-backs, the sun mode's tab, the panels' limits
// and their engine objects, the per-frame update, hiding and levels, and
// where shown panels are placed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/shell/environment_options.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "graphics/renderer.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"
#include "shell_frame.h"
#include "testing/math_near.h"

using namespace MV;
using Env = MV::Edit::EnvironmentOptions;
using MVTest::Row;
using MVTest::Utf8;

namespace environment_options_test {
class EnvironmentFrame : public MVTest::ShellFrame {};

TEST_F(EnvironmentFrame, CreationBuildsHiddenPanelsOfTheirRowsAndTheDefaultSwitches) {
  Env o;
  o.create();
  EXPECT_TRUE(o.hidden());
  EXPECT_EQ(o.level(), 1);
  EXPECT_TRUE(o.flag & WIN_NO_AUTO_ACTIVATE);
  EXPECT_FALSE(o.button[2].hidden());
  // The y axis points up, so this places the window in the screen's top-right corner, 0.33 wide
  // and 0.52 high.
  EXPECT_FLOAT_EQ(o.rect.min.x, D.w() - 0.33f);
  EXPECT_FLOAT_EQ(o.rect.min.y, D.h() - 0.52f);
  EXPECT_FLOAT_EQ(o.rect.max.x, D.w());
  EXPECT_FLOAT_EQ(o.rect.max.y, D.h());
  // Indexed by the panel numbers. The sky counts one row here because its other eight are in the
  // atmospheric and skybox groups, counted after the loop.
  struct Panel {
    const char* title;
    Int         rows;
    bool        on;
  } panels[Env::PANELS] = {{"Hdr", 6, true},    {"Bloom", 7, true},   {"Ambient", 10, true}, {"Sun", 15, true},
                           {"Sky", 1, true},    {"Clouds", 20, true}, {"Fog", 3, false},     {"Ocean", 28, false}};
  for (Int i = 0; i < Env::PANELS; i++) {
    const Env::PropWin& p = o.panel(i);
    EXPECT_EQ(Utf8(p.title), panels[i].title);
    EXPECT_EQ(p.props.elms(), panels[i].rows) << panels[i].title;
    EXPECT_TRUE(p.hidden()) << panels[i].title;
    EXPECT_EQ(p.owner, &o);
    EXPECT_EQ(o.use[i](), panels[i].on) << panels[i].title;
    EXPECT_EQ(o.panel_button[i].mode, BUTTON_TOGGLE);
    EXPECT_EQ(Utf8(o.panel_button[i].text), panels[i].title);
    // Each panel's top-right corner starts at the screen's.
    EXPECT_FLOAT_EQ(p.rect.max.x, D.w()) << panels[i].title;
    // This is where a panel waits while hidden; showing it moves it to a free place, as the last
    // test checks.
    EXPECT_FLOAT_EQ(p.rect.max.y, D.h()) << panels[i].title;
  }
  EXPECT_EQ(o.sky.atmospheric.elms(), 5);
  EXPECT_EQ(o.sky.skybox.elms(), 3);
  // Mode 2 is the Custom tab, the one in which the sun is drawn.
  EXPECT_EQ(o.sunMode(), 2);
  EXPECT_EQ(o.skyMode(), 0);
  EXPECT_EQ(Utf8(o.io.ext()), "environment.txt");
  EXPECT_FLOAT_EQ(o.text_style.scale.x, 0.035f);
  EXPECT_EQ(o.text_style.align, Vec2(1, 0));
  EXPECT_FLOAT_EQ(o.sun.angle_x, -120);
  EXPECT_FLOAT_EQ(o.sun.angle_y, 45);
  // The rows show the engine's values: the engine's settings are the defaults.
  EXPECT_FLOAT_EQ(Row(o.hdr.props, "Exposure").asFlt(), D.hdrExposure());
  EXPECT_FLOAT_EQ(Row(o.ocean.props, "Scale Bump").asFlt(), Water.scale_bump);
}

// Eight passes, each with a new window and one switch off, so that a panel's fall-back is seen
// while the other seven apply normally.
TEST_F(EnvironmentFrame, EachSwitchOffAppliesItsFallBack) {
  for (Int off = 0; off < Env::PANELS; off++) {
    Env o;
    o.create();
    for (Int i = 0; i < Env::PANELS; i++) o.use[i].set(i != off);
    // The sun is drawn only with its switch on and the Custom tab chosen; fixing the tab here lets
    // the expectation follow the switch alone.
    o.sun.tabs.set(2, true);
    // Rows that differ from the engine, so that applying a panel shows.
    Row(o.hdr.props, "Exposure").set(Str(u"1.5"), true);
    Row(o.bloom.props, "Scale").set(Str(u"0.7"), true);
    Row(o.ambient.props, "Contrast").set(Str(u"2"), true);
    Row(o.sky.props, "Fraction").set(Str(u"0.5"), true);
    Row(o.cloud.props, "Layers").set(Str(u"3"), true);
    Row(o.fog.props, "Density").set(Str(u"0.25"), true);
    Row(o.ocean.props, "Density").set(Str(u"0.75"), true);
    // The engine gets values unlike the rows', and after create(), which would otherwise copy them
    // into the rows. Exposure then tells the cases apart: 1.5 means the panel applied, 0.3 means
    // it did not. This also clears what the previous pass left in the engine.
    D.hdrExposure(0.3f).bloomScale(0.4f).bloomCut(0.6f).ambientContrast(1).ambientColor(Vec(0.4f, 0.4f, 0.4f));
    MV::Fog.density = 0;
    Water.density = 0;
    o.fromGui();
    const bool on[Env::PANELS] = {off != 0, off != 1, off != 2, off != 3, off != 4, off != 5, off != 6, off != 7};
    const std::string what = "switch " + std::to_string(off) + " off";
    EXPECT_EQ(Renderer.allowHdr, on[Env::HDR]) << what;
    // Switching Hdr off just forbids it in the renderer; the display keeps its settings, unlike
    // the Bloom fall-back, which writes neutral values.
    EXPECT_FLOAT_EQ(D.hdrExposure(), on[Env::HDR] ? 1.5f : 0.3f) << what;
    if (on[Env::BLOOM]) {
      EXPECT_FLOAT_EQ(D.bloomScale(), 0.7f) << what;
    } else {
      // Original 1, scale 0 and contrast 1 are written in place of the rows. The cut set before
      // the pass must come through untouched.
      EXPECT_FLOAT_EQ(D.bloomOriginal(), 1) << what;
      EXPECT_FLOAT_EQ(D.bloomScale(), 0) << what;
      EXPECT_FLOAT_EQ(D.bloomContrast(), 1) << what;
      EXPECT_FLOAT_EQ(D.bloomCut(), 0.6f) << what << ": the other bloom settings stay";
    }
    if (on[Env::AMBIENT]) { EXPECT_FLOAT_EQ(D.ambientContrast(), 2) << what; }
    else EXPECT_FLOAT_EQ(D.ambientPower(), 0) << what;
    EXPECT_EQ(MV::Sun.draw, on[Env::SUN]) << what;
    if (on[Env::SKY]) {
      EXPECT_FLOAT_EQ(MV::Sky.frac(), 0.5f) << what;
    } else {
      EXPECT_FLOAT_EQ(MV::Sky.frac(), 1) << what;
      // Without the sky its fraction is 1, the horizon and the sky share one even grey, and the
      // stars are taken away.
      EXPECT_EQ(MV::Sky.atmosphericHorizonColor(), Vec4(0.42f, 0.42f, 0.42f, 0.42f)) << what;
      EXPECT_EQ(MV::Sky.atmosphericSkyColor(), Vec4(0.42f, 0.42f, 0.42f, 0.42f)) << what;
      EXPECT_EQ(MV::Sky.atmosphericStars()(), nullptr) << what;
    }
    EXPECT_EQ(Clouds.layered.layers(), on[Env::CLOUD] ? 3 : 0) << what;
    EXPECT_EQ(MV::Fog.draw, on[Env::FOG]) << what;
    // With Fog off the density keeps the 0 set before applying, so the row's 0.25 was not passed
    // on.
    EXPECT_FLOAT_EQ(MV::Fog.density, on[Env::FOG] ? 0.25f : 0) << what;
    EXPECT_EQ(Water.draw_ocean, on[Env::OCEAN]) << what;
    EXPECT_FLOAT_EQ(Water.density, 0.75f) << what << ": the ocean's rows apply whatever the switch";
  }
}

TEST_F(EnvironmentFrame, TheSunIsDrawnOnlyInTheCustomModeWithUseSun) {
  Env o;
  o.create();
  Row(o.sun.props, "Size").set(Str(u"0.5"), true);
  // The engine's size is moved away from the row's 0.5, so that the check after the loop can
  // succeed only if the panel was applied on the way.
  MV::Sun.size = 0.1f;
  struct Case {
    bool use;
    Int  mode;
    bool drawn;
  } cases[] = {{true, 0, false}, {true, 1, false}, {true, 2, true}, {false, 2, false}};
  for (const Case& c : cases) {
    o.use[Env::SUN].set(c.use);
    // Goes to a different tab first, so that the next call is a real change: mode 0 is reached
    // from tab 1, the others from tab 0.
    o.sun.tabs.set(c.mode == 0 ? 1 : 0, true);
    o.sun.tabs.set(c.mode); // the tab's callback runs with the GUI's queued calls
    Gui.runFuncCalls();
    EXPECT_EQ(MV::Sun.draw, c.drawn) << c.use << " " << c.mode;
  }
  EXPECT_FLOAT_EQ(MV::Sun.size, 0.5f) << "the panel applied with the Custom mode";
}

TEST_F(EnvironmentFrame, SunAnglesSetTheDirectionWhenThePanelApplies) {
  Env o;
  o.create();
  // A direction unlike the one expected, so that the first check cannot pass on a leftover value.
  MV::Sun.pos.set(1, 0, 0);
  o.sun.fromGui();
  Matrix3 m;
  // Angle Y goes in first and negated, Angle X second, both in radians: the defaults -120 and 45
  // become turns of -45 and -120 degrees. The sun's direction is the forward axis (0, 0, 1) turned
  // by this matrix.
  m.setRotateXY(DegToRad(-45.f), DegToRad(-120.f));
  EXPECT_TRUE(MVTest::Near(MV::Sun.pos, Vec(0, 0, 1) * m)) << "from -120 and 45";
  Row(o.sun.props, "Angle X").set(Str(u"30"), true);
  Row(o.sun.props, "Angle Y").set(Str(u"10"), true);
  // Still compared with the old matrix: new angles stay in the panel until fromGui() turns them
  // into a direction.
  EXPECT_TRUE(MVTest::Near(MV::Sun.pos, Vec(0, 0, 1) * m)) << "not before the panel applies";
  o.sun.fromGui();
  m.setRotateXY(DegToRad(-10.f), DegToRad(30.f));
  EXPECT_TRUE(MVTest::Near(MV::Sun.pos, Vec(0, 0, 1) * m));
  EXPECT_FLOAT_EQ(o.sun.angle_x, 30);
}

TEST_F(EnvironmentFrame, RowsClampToTheirLimitsAndNonFiniteValuesNeverReachTheEngine) {
  Env o;
  o.create();
  // The cases run in order on one window and their values stay, so Blurs ends at the 1 of its
  // second case, and that is what the engine gets below. A value beyond either end takes the
  // nearest limit.
  struct Case {
    Env::PANEL  panel;
    const char* row;
    const char* text;
    Flt         shown;
  } cases[] = {
      {Env::BLOOM, "Blurs", "9", 4},        {Env::BLOOM, "Blurs", "0", 1},
      {Env::HDR, "Speed", "-1", 1},         {Env::OCEAN, "Scale Bump", "2", 5},
      {Env::CLOUD, "Layers", "6", 4},       {Env::SUN, "Size", "3", 1},
      {Env::OCEAN, "Refraction of Underwater", "1", 0.04f},
  };
  for (const Case& c : cases) {
    Property& p = Row(o.panel(c.panel).props, c.row);
    p.set(Str(c.text), true);
    EXPECT_FLOAT_EQ(p.asFlt(), c.shown) << c.row << " " << c.text;
  }
  o.fromGui();
  EXPECT_EQ(D.bloomBlurs(), 1);
  EXPECT_FLOAT_EQ(D.hdrSpeed(), 1);
  EXPECT_FLOAT_EQ(Water.scale_bump, 5);

  // Typed into the text lines directly (as a user could), infinities stop at the rows.
  D.hdrExposure(0.5f);
  Water.plane.pos.y = 0.25f;
  Clouds.layered.layer[1].velocity.set(1, 2);
  // Writing to the text line goes past the row's own set(), where the cases above were clamped.
  // 1e39 is too large for a float and reads as infinity, so the row must hold it back when
  // applied.
  Row(o.hdr.props, "Exposure").textline.set(u"1e39", true);
  Row(o.ocean.props, "Level").textline.set(u"1e39", true); // a member row without limits
  Row(o.sun.props, "Rays Color").color_picker->set(Vec4(std::numeric_limits<Flt>::infinity(), 0, 0, 1), true);
  // One infinite component is enough to refuse the whole vector: the velocity stays (1, 2), and
  // the finite 1 typed for y is not taken either.
  Row(o.cloud.props, "L1 Velocity").textline.set(u"1e39,1", true);
  o.fromGui();
  EXPECT_FLOAT_EQ(D.hdrExposure(), 0.5f);
  EXPECT_FLOAT_EQ(Water.plane.pos.y, 0.25f);
  // For the colour the test asks just for a finite result and does not fix which one.
  EXPECT_TRUE(std::isfinite(MV::Sun.rays_color.x));
  EXPECT_EQ(Clouds.layered.layer[1].velocity, Vec2(1, 2));
}

TEST_F(EnvironmentFrame, AmbientModeAppliesAtOnceAndIsLeftOutOfApplying) {
  Env o;
  o.create();
  // With the switch off, a mode that still arrives in the display must have come from the row
  // itself and not from applying the panel.
  o.use[Env::AMBIENT].set(false);
  Property& mode = Row(o.ambient.props, "Mode");
  // This row is bound to the display directly, so choosing a mode writes it there through the
  // GUI's queued call, without fromGui().
  EXPECT_EQ(mode.autoData(), Ptr(&D));
  mode.combobox.set(3); // as the user chooses it
  Gui.runFuncCalls();
  EXPECT_EQ(D.ambientMode(), AMBIENT_HIGH) << "even with Use Ambient off";
  // Changed elsewhere (by the video options): applying keeps it, showing the panel reads it.
  D.ambientMode(AMBIENT_LOW);
  o.use[Env::AMBIENT].set(true);
  o.fromGui();
  EXPECT_EQ(D.ambientMode(), AMBIENT_LOW);
  // The row is now out of date: it shows 3 while the display is at low. Applying must not push the
  // old choice back; show() reads the display again and brings the row to 1.
  EXPECT_EQ(mode.combobox(), 3);
  o.ambient.show();
  EXPECT_EQ(mode.combobox(), 1);
}

TEST_F(EnvironmentFrame, SkyboxModeUsesTheSetImagesElseTheAtmosphericSky) {
  Env o;
  o.create();
  Image img;
  ASSERT_TRUE(img.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
  ASSERT_TRUE(img.save(path("box.gfx")));
  o.sky.tabs.set(1, true);
  Row(o.sky.atmospheric, "Horizon Color").set(Str(u"0.1,0.2,0.3,0.4"), true);
  o.sky.fromGui();
  // The Skybox tab alone is not enough: with no image loaded the atmospheric rows apply, as the
  // horizon colour shows.
  EXPECT_EQ(MV::Sky.skybox(0)(), nullptr) << "no image: atmospheric";
  EXPECT_EQ(MV::Sky.atmosphericHorizonColor(), Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  Row(o.sky.skybox, "Skybox 2").set(Str(u"box.gfx"), true);
  // The first image cannot be loaded and the second can, so the second moves up: the sky gets it
  // in slot 0 and nothing in slot 1.
  Row(o.sky.skybox, "Skybox 1").set(Str(u"missing.gfx"), true);
  o.sky.fromGui();
  EXPECT_EQ(o.sky.skybox_image[0](), nullptr) << "a missing image leaves the holder empty";
  ASSERT_NE(o.sky.skybox_image[1](), nullptr);
  EXPECT_EQ(MV::Sky.skybox(0)(), o.sky.skybox_image[1]());
  EXPECT_EQ(MV::Sky.skybox(1)(), nullptr);
  Row(o.sky.skybox, "Skybox 1").set(Str(u"box.gfx"), true);
  // Now the first image is the valid one. Clearing the second row's text must also empty its
  // holder, or the old image would stay in use.
  Row(o.sky.skybox, "Skybox 2").set(Str(u""), true);
  o.sky.fromGui();
  EXPECT_EQ(MV::Sky.skybox(0)(), o.sky.skybox_image[0]());
  EXPECT_EQ(o.sky.skybox_image[1](), nullptr);
}

TEST_F(EnvironmentFrame, UpdateAppliesUnlessDisabledAndMirrorsThePanelsQuietly) {
  Env o;
  o.create();
  o.show();
  o.activate();
  // The value waits in the row; only the window's update during a frame carries it to the display,
  // and a disabled window skips that step.
  Row(o.hdr.props, "Exposure").set(Str(u"1.25"), true);
  o.disabled(true);
  frame();
  EXPECT_NE(D.hdrExposure(), 1.25f);
  o.disabled(false);
  o.fog.show();
  frame();
  EXPECT_FLOAT_EQ(D.hdrExposure(), 1.25f);
  // Fog was opened by its own show() and no button was pushed, so its button can be on only
  // because the update copies the panels' visibility to the buttons.
  for (Int i = 0; i < Env::PANELS; i++) EXPECT_EQ(o.panel_button[i].on, i == Env::FOG) << i;
  // A panel button shows its panel, and again hides it.
  o.panel_button[Env::SKY].push();
  frames(2);
  EXPECT_FALSE(o.sky.hidden());
  o.panel_button[Env::SKY].push();
  frames(2);
  EXPECT_TRUE(o.sky.hidden());
}

TEST_F(EnvironmentFrame, HideAndLevelReachThePanelsAndTheFileDialog) {
  Env o;
  o.create();
  o.show();
  o.hdr.show();
  o.ocean.show();
  o.io.show();
  // Hiding through a reference to the base class checks that the call still reaches the options
  // window's own hide(), which takes the panels and the file dialog along.
  MV::Window& w = o;
  w.hide();
  EXPECT_TRUE(o.hidden());
  for (Int i = 0; i < Env::PANELS; i++) EXPECT_TRUE(o.panel(i).hidden()) << i;
  EXPECT_TRUE(o.io.hidden());
  // A value far from the starting level of 1, so finding it on the panels and the dialog shows
  // that it was passed on.
  o.level(202);
  EXPECT_EQ(o.Window::level(), 202);
  for (Int i = 0; i < Env::PANELS; i++) EXPECT_EQ(o.panel(i).Window::level(), 202) << i;
  EXPECT_EQ(o.io.Window::level(), 202);
}

TEST_F(EnvironmentFrame, PanelsFillTheRightColumnBelowTheWindowThenMoveLeft) {
  Env o;
  o.create();
  o.show();
  // Each keeps 0.05 from the others (within the placing's tolerance).
  const Rect win = Rect(o.rect).extend(0.0495f);
  o.hdr.show();
  EXPECT_FLOAT_EQ(o.hdr.rect.max.x, D.w());
  EXPECT_NEAR(o.hdr.rect.max.y, o.rect.min.y - 0.0502f, 1e-5f) << "right under the window's margin";
  Int left_column = 0;
  // Panels are shown one after another and each is checked against all the earlier ones, so every
  // pair is covered. A panel whose right edge is short of the screen's has left the first column.
  for (Int i = 1; i < Env::PANELS; i++) {
    Env::PropWin& p = o.panel(i);
    p.show();
    // No shown panel reaches into the window's or another panel's margin.
    EXPECT_FALSE(Cuts(p.rect, win)) << i;
    for (Int j = 0; j < i; j++) EXPECT_FALSE(Cuts(p.rect, Rect(o.panel(j).rect).extend(0.0495f))) << i << " " << j;
    if (p.rect.max.x < D.w()) left_column++;
  }
  EXPECT_GT(left_column, 0) << "the right-hand column filled up";

  // A panel taller than the screen lands at the top of the last column reached.
  const Rect tall = o.findPlace(Rect(0, 0, 0.3f, 3 * D.h()));
  EXPECT_FLOAT_EQ(tall.max.y, D.h());
  for (Int i = 0; i < Env::PANELS; i++) EXPECT_LE(tall.max.x, o.panel(i).rect.min.x - 0.05f + 0.0003f) << i;
}
} // namespace environment_options_test
