// The preview's camera fit, the icon's viewing angles, the rendered icons
// (their size, the settings they leave as they were, the frame's budget) and
// what a device reset does to them in both browsers.
#include <gtest/gtest.h>

#include <cmath>

#include "browser_frame.h"
#include "edit/browser/mini_data_browser.h"
#include "edit/browser/preview_render.h"
#include "edit/shell/editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/shader_fixture.h"
#include "graphics/scene_hooks.h"
#include "math/box.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/mesh.h"
#include "platform/clock.h"
#include "verify_data.h"

using namespace MV;

namespace browser_preview_render_test {
// Checks the preview's framing arithmetic with tables, then renders real icons through the
// browsers. The first two tests call plain functions and need no device. The others use the
// PreviewRender fixture, which brings up a browser with a complete shader and removes that shader
// before the device goes. One test measures the frame's time budget by hooking drawListsReset:
// each render adds to a static counter and moves the manual clock forward, so real rendering speed
// has no influence.
TEST(FitDistance, TheFrontFaceFillsTheViewAndHalfTheDepthIsAdded) {
  struct Case {
    Box  box;
    Flt  tx, ty, dist;
  };
  // The distance is the larger of width / (2 * tx) and height / (2 * ty), plus half the depth. In
  // the second row the width gives 4 / 2 = 2 and the height 1 / 1 = 1, so the width decides.
  const Case cases[] = {
      {Box(Vec(-1, -1, -1), Vec(1, 1, 1)), 1, 1, 2},       // 2 / 2 + 1
      {Box(Vec(0, 0, 0), Vec(4, 1, 0)), 1, 0.5f, 2},       // width decides: 4 / 2
      {Box(Vec(0, 0, 0), Vec(1, 3, 0)), 0.5f, 0.5f, 3},    // height decides: 3 / 1
      {Box(Vec(5, 5, 5), Vec(5, 5, 9)), 1, 1, 2},          // a line along z: half its depth
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Edit::FitDistance(c.box, c.tx, c.ty), c.dist);
}

TEST(IconAngles, FlatObjectsFromAboveDeepOnesAfterAQuarterTurn) {
  struct Case {
    Vec         size;
    Flt         yaw, pitch;
    const char* what;
  };
  // The rows show two independent rules. A depth greater than the width turns the view by PI / 2,
  // and width and depth both above twice the height tilt it by -PI / 4. Both comparisons are
  // strict: a size of (2, 1, 2) gets neither.
  const Case cases[] = {
      {Vec(4, 1, 4), 0, -PI / 4, "flat"},
      {Vec(1, 1, 3), PI / 2, 0, "deep"},
      {Vec(3, 1, 4), PI / 2, -PI / 4, "deep and flat"},
      {Vec(2, 1, 2), 0, 0, "width and depth exactly twice the height"},
      {Vec(1, 3, 1), 0, 0, "tall"},
      {Vec(2, 1, 2.5f), PI / 2, 0, "deep, depth not above twice the height on both sides"},
  };
  for (const Case& c : cases) {
    // No row expects -1, so an angle that IconAngles leaves unwritten fails the comparison.
    Flt yaw = -1, pitch = -1;
    Edit::IconAngles(Box(Vec(0, 0, 0), c.size), yaw, pitch);
    EXPECT_FLOAT_EQ(yaw, c.yaw) << c.what;
    EXPECT_FLOAT_EQ(pitch, c.pitch) << c.what;
  }
}

class PreviewRender : public MVTest::BrowserFrame {
 protected:
  void hooks() override {
    BrowserFrame::hooks();
    Edit::RegisterMiniDataBrowser();
  }
  // Static because SlowFrame is installed as a plain function pointer and has no object to reach.
  // The value outlives a test, so a test sets it to 0 before counting.
  static inline Int renders = 0;
  static inline void (*chained)() = nullptr;
  // Each rendered frame takes 60 ms of the manual clock.
  static void SlowFrame() {
    renders++;
    Platform::ClockAdvance(60'000'000);
    if (chained) chained();
  }
  // Call this at most once per test: a second call would store SlowFrame itself in chained, and
  // SlowFrame would then call itself without end.
  void slowRenders() {
    chained = GraphicsSceneHooks.drawListsReset;
    GraphicsSceneHooks.drawListsReset = SlowFrame;
  }
  // The models are rendered with a complete "Main" shader.
  void SetUp() override {
    BrowserFrame::SetUp();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Edit::CanRenderFrame());
  }
  void TearDown() override {
    // The check keeps a test that never called slowRenders from installing a chained pointer left
    // over from an earlier test.
    if (GraphicsSceneHooks.drawListsReset == SlowFrame) GraphicsSceneHooks.drawListsReset = chained;
    MainShader.del(); // its programs go before the device
    MVTest::ClearShaderMaps();
    BrowserFrame::TearDown();
  }
};

TEST_F(PreviewRender, FitCameraAimsAtTheMovedCentreFromTheFittedDistance) {
  const Box    box(Vec(0, 0, 0), Vec(2, 2, 2));
  // The box's own centre is (1, 1, 1), so the move by 10 along x puts the camera's target at (11,
  // 1, 1).
  const Matrix moved(Matrix3(1.0f), Vec(10, 0, 0));
  Edit::FitCamera(box, moved, 0.5f, 0.25f, 1);
  const Flt fitted = Cam.dist;
  EXPECT_NEAR(Cam.at.x, 11, 1e-4f);
  EXPECT_NEAR(Cam.at.y, 1, 1e-4f);
  EXPECT_NEAR(Cam.at.z, 1, 1e-4f);
  EXPECT_NEAR(Cam.yaw, 0.5f + PI, 1e-5f);
  EXPECT_NEAR(Cam.pitch, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(fitted, Edit::FitDistance(box, MainViewport.fov_tan.x, MainViewport.fov_tan.y));
  // Half the box's depth is 1, so a larger distance shows that the size of the front face was
  // added too.
  EXPECT_GT(fitted, 1.0f);
  Edit::FitCamera(box, moved, 0.5f, 0.25f, 2);
  EXPECT_NEAR(Cam.dist, 2 * fitted, 1e-4f) << "the zoom scales the distance";
  // Compares the eye position in the matrix with the target, which proves that FitCamera applied
  // the camera and did not merely fill in its fields.
  EXPECT_NEAR((CamMatrix.pos - Cam.at).length(), Cam.dist, 1e-3f);
}

TEST_F(PreviewRender, IconIsA128RenderTargetAndTheSettingsAreRestored) {
  Mesh mesh;
  mesh.create(1);
  mesh.box = Box(Vec(-1, 0, -1), Vec(1, 0.5f, 1));
  Camera cam = Cam;
  // Gives the current camera an unusual target and a distance of 7, so that a camera left behind
  // by the icon's render would be noticed below.
  cam.setSpherical(Vec(1, 2, 3), 0.3f, 0.2f, 0, 7).set();
  const Byte  blurs = D.bloomBlurs(), layers = Clouds.layered.layers();
  const Vec   ambient = D.ambientColor();
  const RectI view = D.viewRectI();
  const Flt   range = D.viewRange();
  Image icon;
  Edit::RenderIcon(mesh, MaterialPtr(), icon);
  EXPECT_EQ(icon.x(), 128);
  EXPECT_EQ(icon.y(), 128);
  EXPECT_EQ(icon.mode(), IMAGE_RT_TEXTURE);
  EXPECT_NEAR(Cam.at.x, 1, 1e-5f);
  EXPECT_NEAR(Cam.dist, 7, 1e-5f);
  EXPECT_EQ(D.bloomBlurs(), blurs);
  EXPECT_EQ(Clouds.layered.layers(), layers);
  EXPECT_NEAR(D.ambientColor().x, ambient.x, 1e-6f);
  EXPECT_EQ(D.viewRectI().max.x, view.max.x);
  EXPECT_EQ(D.viewRange(), range);
  EXPECT_EQ(MaterialLock, nullptr);
}

TEST_F(PreviewRender, ModelRowsAreRenderedWithinTheBudgetAndAgainAfterADeviceReset) {
  ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  ASSERT_TRUE(MVEditData::WriteCleanTree(data.path()));
  B().setPath(dataStr());
  // With this button on, files from subfolders such as Verify/two.mesh appear in the listing of
  // the data folder itself.
  B().listAllButton.set(true);
  ASSERT_TRUE(framesUntil([] {
    return Row(B().listingList, "two.mesh") && Row(B().listingList, "broken.mesh") && Row(B().listingList, "one.mesh");
  }));
  Edit::DataBrowser::File* two = Row(B().listingList, "two.mesh");
  Edit::DataBrowser::File* broken = Row(B().listingList, "broken.mesh");
  // The mesh that loads is rendered; the one that does not gets the file icon.
  framesUntil([&] { return two->thumbDone && broken->thumbDone; });
  // The result of the wait above is not tested, so this is what stops the test when the icons
  // never finish.
  ASSERT_TRUE(two->thumbDone && broken->thumbDone);
  EXPECT_EQ(two->image.mode(), IMAGE_RT_TEXTURE);
  EXPECT_EQ(two->image.x(), 128);
  EXPECT_EQ(two->shown, &two->image);
  EXPECT_EQ(two->alphaMode, ALPHA_OFF);
  EXPECT_FALSE(broken->image.is());
  EXPECT_TRUE(broken->icon);

  // A lost device drops the rendered icon; the next icon work renders it again.
  Edit::DeviceLost();
  EXPECT_FALSE(two->image.is());
  EXPECT_FALSE(two->thumbDone);
  EXPECT_TRUE(broken->thumbDone) << "a cache icon survives";
  B().updateIcons();
  EXPECT_TRUE(two->thumbDone);
  EXPECT_EQ(two->image.mode(), IMAGE_RT_TEXTURE);

  // With every render taking 60 ms, a frame renders two models and leaves
  // the rest for the next frames.
  for (Int i = 0; i < B().listing.elms(); i++)
    if (B().listing[i].image.mode() == IMAGE_RT_TEXTURE) B().listing[i].image.del(), B().listing[i].thumbDone = false;
  // Counts the rows that can be rendered. broken.mesh is left out because it shows a file icon,
  // and with fewer than two models the expected count of renders could not be reached.
  Int models = 0;
  for (Int i = 0; i < B().listingList.elms(); i++)
    if (Utf8(B().listingList(i)->ext) == "mesh" && Utf8(B().listingList(i)->name) != "broken.mesh") models++;
  ASSERT_GE(models, 2);
  slowRenders();
  renders = 0;
  B().updateIcons();
  // Measured from the start of the pass, the first model begins at 0 ms and the second at 60 ms. A
  // third would begin at 120 ms, when the budget is used up.
  EXPECT_EQ(renders, 2);
}

TEST_F(PreviewRender, TheMiniBrowserRendersModelsAndReleasesThemOnAReset) {
  ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  Edit::MiniDataBrowser& m = Edit::MiniBrowser;
  m.show();
  m.setPath(dataStr("Verify"));
  m.filterTabs.set(Edit::MiniDataBrowser::TAB_MESHES, true);
  // Looks the element up anew on each call and gives null until it is listed, so no pointer is
  // kept across frames in which the list may be filled again.
  auto two = [&]() -> Edit::MiniDataBrowser::Elm* {
    for (Int i = 0; i < m.elmList.elms(); i++)
      if (Utf8(m.elmList(i)->name) == "two.mesh") return m.elmList(i);
    return nullptr;
  };
  ASSERT_TRUE(framesUntil([&] { return two() && two()->iconDone; }));
  EXPECT_EQ(two()->image.mode(), IMAGE_RT_TEXTURE);
  EXPECT_EQ(two()->shown, &two()->image);
  EXPECT_FALSE(two()->alpha);
  Edit::DeviceLost();
  EXPECT_FALSE(two()->image.is());
  EXPECT_FALSE(two()->iconDone);
  m.updateIcons();
  EXPECT_TRUE(two()->iconDone);
  EXPECT_EQ(two()->image.mode(), IMAGE_RT_TEXTURE);
}
} // namespace browser_preview_render_test
