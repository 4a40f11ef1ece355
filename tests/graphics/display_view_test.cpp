// The screen space on a device: conversions between screen units, pixels
// and texture coordinates, pixel alignment, the aspect of the screen, the
// views and what follows a change of the screen.
#include <cmath>
#include <vector>

#include "display_fixture.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

class DisplayViewTest : public MVTest::DisplayFixture {};

std::vector<Vec2> ViewScreenChanges;

TEST_F(DisplayViewTest, ScreenPixelsAndTextureCoordinates) {
  Create(800, 600); // 4:3 on the 16:9 desktop, windowed: w = 4/3, h = 1
  ASSERT_FLOAT_EQ(D.w(), 4.0f / 3);
  ASSERT_FLOAT_EQ(D.h(), 1);
  EXPECT_EQ(D.screenToPixel(Vec2(0, 0)), VecI2(400, 300));
  EXPECT_EQ(D.screenToUV(Vec2(-D.w(), D.h())), Vec2(0, 0));
  EXPECT_EQ(D.screenToUV(Vec2(D.w(), -D.h())), Vec2(1, 1));
  Vec2 s = D.UVToScreen(Vec2(0.25f, 0.5f));
  EXPECT_FLOAT_EQ(s.x, -D.w() / 2);
  EXPECT_FLOAT_EQ(s.y, 0);
  Vec2 p = D.pixelToScreen(VecI2(400, 150));
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0.5f);
  EXPECT_EQ(D.screenToPixel(p), VecI2(400, 150));
  Vec2 size = D.pixelToScreenSize(VecI2(300, 150));
  EXPECT_FLOAT_EQ(size.x, 1);
  EXPECT_FLOAT_EQ(size.y, 0.5f);
  EXPECT_FLOAT_EQ(D.screenToPixelSize(size).x, 300);
  // Rectangles round outwards: left and top down, right and bottom up.
  RectI r = D.screenToPixel(Rect(-0.501f, -0.499f, 0.499f, 0.501f));
  EXPECT_EQ(r, RectI(249, 149, 550, 450));
  Rect back = D.pixelToScreen(RectI(100, 0, 400, 300));
  EXPECT_FLOAT_EQ(back.min.x, -1);
  EXPECT_FLOAT_EQ(back.max.x, 0);
  EXPECT_FLOAT_EQ(back.min.y, 0);
  EXPECT_FLOAT_EQ(back.max.y, 1);
}

TEST_F(DisplayViewTest, AlignmentGoesToTheNearestPixelCornerAndHalfwayToTheSmallerIndex) {
  Create(800, 600);
  const Flt px = 1.0f / 300; // one pixel in screen units
  struct Row { Flt x, aligned; Int index; } rows[] = {
      {0, 0, 400},                       // on a corner: stays
      {0.4f * px, 0, 400},               // nearer the corner
      {0.6f * px, px, 401},              // nearer the next one
      {0.5f * px, 0, 400},               // halfway: the smaller index
      {-0.5f * px, -px, 399},
      {-D.w(), -D.w(), 0},
  };
  for (const Row& r : rows) {
    Flt x = r.x;
    EXPECT_EQ(D.screenAlignToPixelX(x), r.index) << r.x;
    EXPECT_NEAR(x, r.aligned, 1e-5) << r.x;
  }
  Vec2 v(0.5f * px, -0.5f * px); // halfway on both axes: pixel y grows downwards
  D.screenAlignToPixel(v);
  EXPECT_NEAR(v.x, 0, 1e-5);
  EXPECT_NEAR(v.y, 0, 1e-5);
  Rect rect(0.3f * px, -1, 0.3f * px + 0.5f, 0.2f * px);
  D.screenAlignToPixel(rect);
  EXPECT_NEAR(rect.min.x, 0, 1e-5);
  EXPECT_NEAR(rect.max.y, 0, 1e-5);
  EXPECT_NEAR(rect.max.x - rect.min.x, 0.5f, 1e-5); // the size is kept
  EXPECT_NEAR(rect.min.y, -1 - 0.2f * px, 1e-5);
}

TEST_F(DisplayViewTest, TheAspectOfTheScreenFollowsTheDesktopAndTheMode) {
  struct Row { const char* why; Int desktopW, desktopH, x, y; bool full; ASPECT_MODE mode; Flt want, uw, uh, pixel; } rows[] = {
      {"full screen on 5:4, by height", 1280, 1024, 800, 600, true, ASPECT_Y, 0, 1.25f, 1, 1.25f / (4.0f / 3)},
      {"full screen on 5:4, by width", 1280, 1024, 1024, 768, true, ASPECT_X, 0, 1, 0.8f, 1.25f / (4.0f / 3)},
      {"full screen, the smaller", 1280, 1024, 640, 480, true, ASPECT_SMALLER, 0, 1.25f, 1, 1.25f / (4.0f / 3)},
      {"windowed 4:3 on 16:9", 1920, 1080, 800, 600, false, ASPECT_Y, 0, 4.0f / 3, 1, 1},
      {"windowed, a tall window", 1920, 1080, 600, 800, false, ASPECT_SMALLER, 0, 1, 4.0f / 3, 1},
      {"full screen, a wanted aspect", 1920, 1080, 1024, 768, true, ASPECT_Y, 2, 2, 1, 1.5f},
      {"no desktop size: 4:3", 0, 0, 800, 600, false, ASPECT_Y, 0, 4.0f / 3, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TearDown();
    SetUp();
    App._desktopW = r.desktopW;
    App._desktopH = r.desktopH;
    PW::Harness::SetDisplayModes({{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}});
    D.aspectMode(r.mode).aspectDisplay(r.want);
    Create(r.x, r.y, r.full);
    EXPECT_FLOAT_EQ(D.unscaledW(), r.uw);
    EXPECT_FLOAT_EQ(D.unscaledH(), r.uh);
    EXPECT_FLOAT_EQ(D.w(), r.uw);
    EXPECT_FLOAT_EQ(D.screenAspect(), r.uw / r.uh);
    EXPECT_FLOAT_EQ(D.pixelAspect(), r.pixel);
    // The view of the whole screen shows that aspect.
    EXPECT_NEAR(std::tan(D.viewFovX() / 2) / std::tan(D.viewFovY() / 2), r.uw / r.uh, 1e-5);
  }
}

TEST_F(DisplayViewTest, AScreenChangeResetsTheViewAndTellsTheGuiAndTheProgram) {
  ViewScreenChanges.clear();
  GraphicsDisplayHooks.guiScreenChanged = [](Flt w, Flt h) { ViewScreenChanges.push_back(Vec2(w, h)); };
  D.screenChangedFunc = [](Flt w, Flt h) { ViewScreenChanges.push_back(Vec2(-w, -h)); };
  Create(800, 600);
  ViewScreenChanges.clear();
  RectI part(100, 100, 300, 200);
  D.viewRect(&part);
  EXPECT_EQ(D.viewRectI(), part);
  D.aspectMode(ASPECT_X); // w 1, h 0.75
  EXPECT_EQ(D.viewRectI(), RectI(0, 0, 800, 600)); // the whole screen again
  ASSERT_EQ(ViewScreenChanges.size(), 2u);
  EXPECT_FLOAT_EQ(ViewScreenChanges[0].x, 4.0f / 3); // the old half sizes
  EXPECT_FLOAT_EQ(ViewScreenChanges[1].y, -1);
  ViewScreenChanges.clear();
  D.scale(2); // the 2D zoom halves the screen's units
  EXPECT_FLOAT_EQ(D.w(), 0.5f);
  EXPECT_FLOAT_EQ(D.h(), 0.375f);
  EXPECT_FLOAT_EQ(D.unscaledW(), 1);
  EXPECT_EQ(ViewScreenChanges.size(), 2u);
  D.scale(1);
  D.aspectDisplay(D.aspectDisplayWant()); // the same aspect: nothing changes
  EXPECT_EQ(ViewScreenChanges.size(), 4u);
}

TEST_F(DisplayViewTest, ViewsSetTheDeviceTheProjectionFactorsAndTheCoordinates) {
  Constants({"Coords"});
  Create(800, 600);
  D.viewRect(null);
  D9::D3DVIEWPORT9 vp;
  D3D->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 800u);
  EXPECT_EQ(vp.Height, 600u);
  const float* c = Constant("Coords").data;
  EXPECT_FLOAT_EQ(c[0], 0.75f); // scale / unscaledW
  EXPECT_FLOAT_EQ(c[1], 1);
  EXPECT_FLOAT_EQ(c[2], -1.0f / 800);
  EXPECT_FLOAT_EQ(c[3], 1.0f / 600);
  EXPECT_FLOAT_EQ(D.projFactor().x, std::tan(D.viewFovX() / 2) / D.w());

  // The left half of the screen: the factors grow, screen coordinates keep
  // addressing the same place of the whole target.
  RectI left(0, 0, 400, 600);
  D.viewRect(&left);
  D3D->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 400u);
  EXPECT_FLOAT_EQ(D.viewRect().max.x, 0);
  EXPECT_FLOAT_EQ(MainViewport.center.x, -D.w() / 2);
  EXPECT_FLOAT_EQ(D.projFactor().x, MainViewport.fov_tan.x / (D.w() / 2));
  EXPECT_FLOAT_EQ(D.projFactorUnscaled().y, MainViewport.fov_tan.y / D.unscaledH());
  EXPECT_FLOAT_EQ(c[0], 2 * 0.75f);
  EXPECT_FLOAT_EQ(c[2], -2 * (-D.w() / 2) * 0.75f - 1.0f / 400);
  // Half as wide, the same height: the vertical angle stays, the horizontal one follows.
  EXPECT_NEAR(std::tan(D.viewFovX() / 2), std::tan(D.viewFovY() / 2) * 400 / 600, 1e-6);
  // A rectangle outside the target is cut to it.
  RectI out(-50, -50, 1000, 700);
  D.viewRect(&out);
  EXPECT_EQ(D.viewRectI(), RectI(0, 0, 800, 600));
  // Square pixels on request, though the display's are not square.
  TearDown();
  SetUp();
  PW::Harness::SetDisplayModes({{800, 600, 32, 60}});
  Create(800, 600, true); // 4:3 mode on the 16:9 desktop: wide pixels
  EXPECT_NEAR(std::tan(D.viewFovX() / 2) / std::tan(D.viewFovY() / 2), 16.0f / 9, 1e-5);
  D.viewForceSquarePixel(true);
  EXPECT_NEAR(std::tan(D.viewFovX() / 2) / std::tan(D.viewFovY() / 2), 4.0f / 3, 1e-5);
}
} // namespace
