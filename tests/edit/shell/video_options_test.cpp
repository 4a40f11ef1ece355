// The video options window: its 21 rows over 22 label and box pairs, the
// boxes shown by renderer type and shadow mode, the Bump Mapping choices by
// renderer (under both shadow modes), choosing a row, applying every row, the GUI scale row and the
// title's frame rate.
#include <gtest/gtest.h>

#include "base/time.h"
#include "edit/shell/video_options.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "shell_frame.h"

using namespace MV;
using Video = MV::Edit::VideoOptions;
using MVTest::Utf8;

namespace video_options_test {
// Each test makes its own Video window on the headless frame, then drives it one of two ways.
// Either it changes the display settings and calls toGui or show, checking the boxes, or it
// changes the boxes and checks the display settings after fromGui or runFuncCalls. Renderer and D
// are shared globals, so a test sets the modes it depends on itself.
class VideoFrame : public MVTest::ShellFrame {};

TEST_F(VideoFrame, CreationMakesTwentyOneRowsAndNeverThe17thPair) {
  Video v;
  v.create();
  EXPECT_TRUE(v.hidden());
  EXPECT_TRUE(v.flag & WIN_NO_AUTO_ACTIVATE);
  EXPECT_FALSE(v.button[2].hidden());
  // Arrays count from 0 while rows count from 1. With 22 pairs for 21 rows, index 16 stays unbuilt
  // and label(r) and box(r) must step over it; a row landing there would fail the type checks
  // below.
  EXPECT_EQ(v.text[16].type(), GO_NONE);
  EXPECT_EQ(v.combo[16].type(), GO_NONE);
  const char* labels[Video::ROWS] = {"Mode", "Fullscreen", "Synchronization", "Renderer", "Super Sampling",
                                     "Edge Softening", "Shadows", "Shadowmap Size", "Shadowmap Number",
                                     "Shadows Softing", "Shadows Jittering", "Bump Mapping", "Motion Blur",
                                     "Motion Leaks Remove", "Ambient Occlusion", "Volumetric Lighting", "Hdr",
                                     "High Precision RT's", "Texture Filtering", "Detail Texture", "Soft Particles"};
  // Which rows are made depends on the device, so the expected layout is worked out from its
  // capabilities instead of being fixed.
  const bool shadow_maps = Renderer.shadowMap.is(), depth = Renderer.canReadDepth();
  Flt        y = -0.04f;
  for (Int r = 1; r <= Video::ROWS; r++) {
    EXPECT_EQ(v.label(r).type(), GO_TEXT) << r;
    EXPECT_EQ(v.box(r).type(), GO_COMBOBOX) << r;
    EXPECT_EQ(Utf8(v.label(r)()), labels[r - 1]);
    EXPECT_NEAR(v.box(r).rect.centerY(), y, 1e-5f) << labels[r - 1];
    // Rows 7 to 11 need shadow maps; rows 13 to 16 and 21 need readable depth. Without shadow
    // maps, rows 7 to 12 all expect y = -0.04 - 6 * 0.054 = -0.364, since hidden rows are placed
    // too but take up no height.
    const bool made = (r >= 7 && r <= 11) ? shadow_maps : (r >= 13 && r <= 16) || r == 21 ? depth : true;
    EXPECT_EQ(v.label(r).hidden(), !made) << labels[r - 1];
    if (made) y -= 0.054f; // rows not made leave their place to the next
  }
  EXPECT_EQ(Utf8(v.box(Video::SYNC).desc()),
            "Enable Screen Synchronization\nLimits framerate to Screen refresh ratio to increase smoothness");
  // Utf8 turns a null text into an empty string, so a row with no description passes as well as
  // one with an empty description.
  EXPECT_EQ(Utf8(v.box(Video::MODE).desc()), "");
  ASSERT_EQ(v.props.elms(), 1);
  EXPECT_EQ(Utf8(v.props[0].name()), "Gui Scale");
  EXPECT_FLOAT_EQ(v.rect.max.x, D.w());
  EXPECT_FLOAT_EQ(v.rect.max.y, D.h());
  // The height follows the rows made: with all 21, y ends at -1.174 and the window is 1.272 high.
  EXPECT_NEAR(v.rect.h(), 0.098f - y, 1e-5f);
}

TEST_F(VideoFrame, BoxesAndBumpChoicesFollowTheRendererAndShadows) {
  Video v;
  v.create();
  // Six passes pair each of the three renderer types with both shadow modes: k = 4 gives type 1
  // with shadows off.
  for (Int k = 0; k < 6; k++) {
    const RENDER_TYPE t = RENDER_TYPE(k % 3);
    Renderer.type(t);
    if (Renderer.type() != t) continue; // the device refused it
    D.shadowMode(k < 3 ? SHADOW_MAP : SHADOW_NONE);
    D.motionMode(MOTION_NONE);
    v.toGui();
    // Read back instead of assumed, so the expectations follow the mode the display really holds.
    const Int s = D.shadowMode();
    const std::string what = "renderer " + std::to_string(t);
    EXPECT_EQ(v.box(Video::SHADOWS).hidden(), t == RT_SIMPLE) << what;
    EXPECT_EQ(v.box(Video::SHADOW_MAP_SIZE).hidden(), !(t != RT_SIMPLE && s == SHADOW_MAP)) << what;
    EXPECT_EQ(v.box(Video::SHADOW_MAP_NUM).hidden(), !(t != RT_SIMPLE && s == SHADOW_MAP)) << what;
    EXPECT_EQ(v.box(Video::SHADOW_SOFT).hidden(), !(t == RT_DEFERRED && s != SHADOW_NONE)) << what;
    EXPECT_EQ(v.box(Video::SHADOW_JITTER).hidden(), !(t != RT_SIMPLE && s == SHADOW_MAP)) << what;
    EXPECT_EQ(v.box(Video::BUMP_MAPPING).hidden(), t == RT_SIMPLE) << what;
    EXPECT_EQ(v.box(Video::AMBIENT_OCCLUSION).hidden(), t != RT_DEFERRED) << what;
    EXPECT_TRUE(v.box(Video::MOTION_LEAKS).hidden()) << what << ": shown only with motion blur";
    EXPECT_EQ(v.box(Video::BUMP_MAPPING).menu.list.elms(), t == RT_DEFERRED ? 4 : t == RT_FORWARD ? 2 : 1) << what;
    EXPECT_FALSE(v.label(Video::BUMP_MAPPING).hidden()) << what << ": labels stay";
  }
  D.motionMode(MOTION_CAMERA_OBJECT);
  v.toGui();
  EXPECT_FALSE(v.box(Video::MOTION_LEAKS).hidden());

  // Choosing shadows off hides their boxes at once.
  Renderer.type(RT_FORWARD);
  // Shadow maps must be on first, otherwise the size box would already be hidden and the choice
  // below would prove nothing.
  D.shadowMode(SHADOW_MAP);
  v.toGui();
  ASSERT_FALSE(v.box(Video::SHADOW_MAP_SIZE).hidden());
  v.box(Video::SHADOWS).set(0);
  // Runs the calls queued by the choice; no fromGui or toGui is involved, so the box alone must
  // update both the setting and the other boxes.
  Gui.runFuncCalls();
  EXPECT_EQ(D.shadowMode(), SHADOW_NONE);
  // Softing is hidden under the forward renderer in either mode, so the other three boxes are the
  // ones that change here.
  for (Int row : {Video::SHADOW_MAP_SIZE, Video::SHADOW_MAP_NUM, Video::SHADOW_SOFT, Video::SHADOW_JITTER})
    EXPECT_TRUE(v.box(row).hidden()) << row;
}

TEST_F(VideoFrame, ChoosingMotionBlurSetsModeAndSmoothing) {
  Video v;
  v.create();
  struct Case {
    Int         choice;
    MOTION_MODE mode;
    bool        smooth;
  } cases[] = {{2, MOTION_CAMERA_OBJECT, true}, {1, MOTION_CAMERA_OBJECT, false}, {0, MOTION_NONE, false}};
  for (const Case& c : cases) {
    v.box(Video::MOTION_BLUR).set(c.choice);
    Gui.runFuncCalls();
    EXPECT_EQ(D.motionMode(), c.mode) << c.choice;
    EXPECT_EQ(D.motionSmooth(), c.smooth) << c.choice;
    EXPECT_EQ(v.box(Video::MOTION_LEAKS).hidden(), c.mode == MOTION_NONE) << "shown again at once";
  }
}

TEST_F(VideoFrame, ApplyingSetsEveryRowFromItsBox) {
  Video v;
  v.create();
  struct Case {
    Int         row;
    // Holds -1 where text is given, as the loop then ignores it.
    Int         choice;
    const char* text; // chosen by text instead
  } cases[] = {
      {Video::SYNC, 1, nullptr},           {Video::SUPER_SAMPLING, 3, nullptr}, {Video::EDGE_SOFTENING, 3, nullptr},
      {Video::SHADOW_MAP_SIZE, -1, "1536"}, {Video::SHADOW_MAP_NUM, 2, nullptr}, {Video::SHADOW_SOFT, 2, nullptr},
      {Video::SHADOW_JITTER, 1, nullptr},  {Video::MOTION_BLUR, 2, nullptr},    {Video::MOTION_LEAKS, 1, nullptr},
      {Video::VOLUMETRIC_LIGHTING, 1, nullptr}, {Video::HDR, 1, nullptr},       {Video::HP_RT, 1, nullptr},
      {Video::TEXTURE_FILTERING, -1, "8"}, {Video::DETAIL_TEXTURE, 2, nullptr}, {Video::SOFT_PARTICLES, 1, nullptr},
      {Video::BUMP_MAPPING, 1, nullptr},
  };
  for (const Case& c : cases) {
    if (c.text) v.box(c.row).setText(c.text, true, true);
    else v.box(c.row).set(c.choice, true);
  }
  // 1.2 lies within the 0.6 to 1.4 limits, so it must come through unchanged.
  v.props[0].set(Str(u"1.2"), true);
  // Disabled beforehand, so that a fromGui which simply left the window enabled would be caught.
  v.disabled(true);
  v.fromGui();
  EXPECT_TRUE(v.disabled()) << "the disabled state is restored";
  v.disabled(false);
  EXPECT_TRUE(D.sync());
  EXPECT_EQ(D.superSample(), 3);
  EXPECT_EQ(D.edgeSoftenMode(), EDGE_SOFTEN_FXAA);
  EXPECT_EQ(D.shadowMapSize(), 1536);
  // The choice is an index from 0, so choice 2 means three maps.
  EXPECT_EQ(D.shadowMapNum(), 3);
  EXPECT_EQ(D.shadowSoft(), 2);
  EXPECT_TRUE(D.shadowJitter());
  EXPECT_EQ(D.motionMode(), MOTION_CAMERA_OBJECT);
  EXPECT_TRUE(D.motionSmooth());
  EXPECT_EQ(D.motionLeaks(), 1);
  EXPECT_TRUE(D.volLight());
  EXPECT_TRUE(D.hdr());
  EXPECT_TRUE(D.hpRt());
  // The device's limit caps the request: a limit of 4 expects 4, and 16 expects 8. A reported
  // limit of 0 counts as 8 here, since Min would otherwise expect 0.
  EXPECT_EQ(D.texFilter(), Min(8, Int(D.maxTexFilter() ? D.maxTexFilter() : 8)));
  EXPECT_EQ(D.texDetail(), TEX_USE_MULTI);
  EXPECT_TRUE(D.particlesSoft());
  EXPECT_EQ(D.bumpMode(), BUMP_NORMAL);
  EXPECT_FLOAT_EQ(D.scale(), 1.2f);
  // And the boxes show the applied settings.
  EXPECT_EQ(v.box(Video::MOTION_BLUR)(), 2);
  EXPECT_EQ(Utf8(v.box(Video::SHADOW_MAP_SIZE).text()), "1536");
}

TEST_F(VideoFrame, GuiScaleIsClampedAndAppliedAtOnce) {
  Video v;
  v.create();
  Property& scale = v.props[0];
  // The row is bound to the display object itself, which is how typed text reaches the scale
  // without fromGui.
  EXPECT_EQ(scale.autoData(), Ptr(&D));
  scale.textline.set(u"2"); // as typed
  Gui.runFuncCalls();
  EXPECT_FLOAT_EQ(D.scale(), 1.4f);
  scale.textline.set(u"0.1");
  Gui.runFuncCalls();
  EXPECT_FLOAT_EQ(D.scale(), 0.6f);
}

TEST_F(VideoFrame, ShowingReadsTheSettingsAndTheTitleShowsTheFrameRate) {
  Video v;
  v.create();
  // Changed after create, so the box can only match if show reads the settings again.
  D.sync(true);
  v.show();
  EXPECT_EQ(v.box(Video::SYNC)(), 1);
  v.activate();
  frames(3);
  EXPECT_EQ(Utf8(v.title), Utf8(S + u"Video Options - Fps " + Time.fps()));
  EXPECT_NE(Utf8(v.title).find("Video Options - Fps "), std::string::npos);
}
} // namespace video_options_test
