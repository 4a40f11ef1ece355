// Viewports: the rectangle clamped to the bound target, the field of view
// of each mode, the device viewport and constants applying one sends, the
// projection, and the "Viewport" constant against values in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace display_viewport_test {
namespace D9 = Platform::D3D9;

// Each test turns a rectangle, depth range and field of view into a DisplayViewport, then reads
// back what it produced from the device, the global ProjMatrix or the raw memory of a shader
// parameter. The fixture loads a shader, creates the render targets and binds the back buffer
// first, because clamping and scaling depend on the bound target. Renderer, D and MainShader are
// shared globals, so tests that change super-sampling or the shadow mode put them back. The last
// test goes through the display's own view call instead of a local viewport.
class DisplayViewportTest : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    RendererHooksSet(); // other fixtures' displays go without the renderer
    ASSERT_TRUE(Renderer.rtCreate());
    Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, false);
    D.viewRect(null);
  }
  void TearDown() override {
    // The shader goes before the maps and the maps before the base fixture, the reverse of SetUp.
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // Gives the parameter's memory as plain floats, so an index counts floats: [4] is the first
  // value of the second group of four.
  static const Flt* Values(ShaderParam* p) { return reinterpret_cast<const Flt*>(p->data); }
};

TEST_F(DisplayViewportTest, TheRectangleIsClampedToTheTarget) {
  struct Row {
    const char* what;
    Int         resW, resH;
    RectI       in, out;
    // True when the clamped rectangle does not cover the target. The zero-sized target is covered
    // by its empty rectangle, hence false.
    Bool        partial;
  } rows[] = {
      {"larger than the target", 800, 600, RectI(-10, -5, 900, 700), RectI(0, 0, 800, 600), false},
      {"inside", 800, 600, RectI(10, 100, 400, 600), RectI(10, 100, 400, 600), true},
      {"max x below min x", 800, 600, RectI(300, 10, 200, 50), RectI(300, 10, 300, 50), true},
      {"min beyond the target", 800, 600, RectI(900, 650, 950, 700), RectI(799, 599, 800, 600), true},
      {"a zero-sized target", 0, 0, RectI(-5, 3, 10, 20), RectI(0, 0, 0, 0), false},
  };
  for (const Row& r : rows) {
    // The size is written straight into the renderer, so no target has to be made per row. With
    // 800 x 600, a minimum of (900, 650) stops at (799, 599), which leaves one pixel; a maximum x
    // of 200 below a minimum of 300 is raised to 300, which leaves no width.
    Renderer.resW = r.resW;
    Renderer.resH = r.resH;
    DisplayViewport v;
    // A marker that setRect must leave alone. It is checked before the full set below, which
    // stores 0.1 there.
    v.from = 7;
    v.setRect(r.in);
    EXPECT_EQ(v.recti, r.out) << r.what;
    EXPECT_EQ(v.from, 7) << r.what; // the rest kept
    v.set(r.in, 0.1f, 50, Vec2(1, 1), FOV_Y);
    EXPECT_EQ(v.recti, r.out) << r.what;
    EXPECT_EQ(v.partial, r.partial) << r.what;
  }
}

TEST_F(DisplayViewportTest, EachModeGivesTheMissingAngleOrSize) {
  // With square pixels the ratio is that of the rectangle, 400 / 200 = 2, and the expected values
  // in the table rest on it.
  D.viewForceSquarePixel(true);
  const RectI two_to_one(0, 0, 400, 200);
  const Flt   a90 = Flt(PI_2);
  struct Row {
    FOV_MODE mode;
    // A zero in "given" is the part the mode has to work out. For FOV_Y at 90 degrees the
    // half-angle tangent is 1, times 2 gives 2, so x is 2 * atan(2); for FOV_ORTHO_Y the size 3
    // simply becomes 6.
    Vec2     given, fov;
  } rows[] = {
      {FOV_Y, Vec2(0, a90), Vec2(2 * std::atan(2.0f), a90)}, // about 126.87 degrees
      {FOV_X, Vec2(a90, 0), Vec2(a90, 2 * std::atan(0.5f))},
      {FOV_XY, Vec2(1, 0.5f), Vec2(1, 0.5f)},
      {FOV_ORTHO_Y, Vec2(0, 3), Vec2(6, 3)},
      {FOV_ORTHO_X, Vec2(4, 0), Vec2(4, 2)},
      {FOV_ORTHO_XY, Vec2(4, 5), Vec2(4, 5)},
      {FOV_MODE(9), Vec2(4, 5), Vec2(4, 5)}, // above 5: taken as the last mode
  };
  for (const Row& r : rows) {
    DisplayViewport v;
    v.set(two_to_one, 0.1f, 50, r.given, r.mode);
    EXPECT_NEAR(v.fov.x, r.fov.x, 1e-5) << r.mode;
    EXPECT_NEAR(v.fov.y, r.fov.y, 1e-5) << r.mode;
    if (v.perspective()) {
      EXPECT_NEAR(v.fov_tan.x, std::tan(r.fov.x / 2), 1e-5) << r.mode;
      EXPECT_NEAR(v.fov_sin.y, std::sin(r.fov.y / 2), 1e-5) << r.mode;
    } else {
      // Orthographic modes keep the sizes themselves in fov_tan, so the projection can divide by
      // the same field in both kinds of mode.
      EXPECT_EQ(v.fov_tan, v.fov) << r.mode;
    }
  }
  EXPECT_EQ(DisplayViewport().set(two_to_one, 0, 1, Vec2(1), FOV_MODE(9)).fov_mode, FOV_ORTHO_XY);
  // Checks the figure quoted in the table above, without using the engine.
  EXPECT_NEAR(2 * std::atan(2.0) * 180 / 3.14159265358979, 126.87, 0.01);
}

TEST_F(DisplayViewportTest, ApplyingScalesTheDeviceViewportWithTheTargetsSuperSampling) {
  D.superSample(5); // the targets are made again, twice the size
  ASSERT_EQ(Renderer.col.hwX(), 1600);
  // The target carries its super-sampling mark, so the renderer reports 800 logical pixels
  // although the surface is 1600 wide.
  Renderer.set(&Renderer.col, &Renderer.ds, false);
  ASSERT_TRUE(Renderer.rtSuperSampled);
  EXPECT_EQ(Renderer.resW, 800);
  DisplayViewport v;
  // The logical rectangle is 100 x 200 at (10, 20); doubled it must reach the device as 200 x 400
  // at (20, 40).
  v.set(RectI(10, 20, 110, 220), 0.1f, 50, Vec2(1, 1), FOV_Y);
  v.apply();
  D9::D3DVIEWPORT9 vp;
  D3D->GetViewport(&vp);
  EXPECT_EQ(vp.X, 20u);
  EXPECT_EQ(vp.Y, 40u);
  EXPECT_EQ(vp.Width, 200u);
  EXPECT_EQ(vp.Height, 400u);
  // Half a device pixel in clip space: the range -1..1 is 2 wide, so half of 2 / 200 is 1 / 200.
  // The doubled size counts here, not the logical one, and y has the opposite sign.
  EXPECT_FLOAT_EQ(Values(MainShader.PixelOffset)[0], -1.0f / 200);
  EXPECT_FLOAT_EQ(Values(MainShader.PixelOffset)[1], 1.0f / 400);
  EXPECT_TRUE(Renderer.drawPartial);
  EXPECT_EQ(CurrentViewport.recti, v.recti);
  // Binding a target marks full-target drawing as current again.
  Renderer.set(&Renderer.final, nullptr, false);
  EXPECT_FALSE(Renderer.drawPartial);
  D.superSample(0);
}

TEST_F(DisplayViewportTest, TheProjectionAndItsHalfPixelShift) {
  DisplayViewport v;
  v.set(RectI(0, 0, 800, 600), 0.5f, 100, Vec2(0, 1), FOV_Y);
  v.setShader(false);
  // A reference to the global matrix, so the later checks through m see what the latest setShader
  // call stored.
  const Matrix4& m = ProjMatrix;
  EXPECT_FLOAT_EQ(m.x.x, 1 / v.fov_tan.x);
  EXPECT_FLOAT_EQ(m.y.y, 1 / v.fov_tan.y);
  // With from 0.5 and range 100, z.z is 100 / 99.5 and pos.z is -0.5 times that. View depth 0.5
  // then maps to 0 and depth 100 to 1 after the division by w, which is the view depth because z.w
  // is 1.
  EXPECT_FLOAT_EQ(m.z.z, 100 / 99.5f);
  EXPECT_FLOAT_EQ(m.pos.z, -100 / 99.5f * 0.5f);
  EXPECT_EQ(m.z.w, 1);
  EXPECT_EQ(m.pos.w, 0);
  // The parameter is a packed form of the matrix: the diagonal starts at p[0] and the position row
  // at p[4]. The pointer is kept, so the orthographic checks below read the newly sent values.
  const Flt* p = Values(MainShader.MatrixProj);
  EXPECT_FLOAT_EQ(p[0], m.x.x);
  EXPECT_FLOAT_EQ(p[2], m.z.z);
  EXPECT_FLOAT_EQ(p[6], m.pos.z);
  // Stencil shadows reach 16 times further.
  D.shadowMode(SHADOW_MODE(2));
  ASSERT_EQ(Int(D.shadowMode()), 2);
  // The longer range is applied when the constants are built, so the same viewport has to be sent
  // again: 100 * 16 = 1600.
  v.setShader(false);
  EXPECT_FLOAT_EQ(m.z.z, 1600 / 1599.5f);
  D.shadowMode(SHADOW_MAP);
  // Orthographic: the pixel offset rides in m30, m31 only while sent.
  v.set(RectI(0, 0, 800, 600), 0.5f, 100, Vec2(4, 3), FOV_ORTHO_XY);
  v.apply(); // "PixelOffset" (-1/800, 1/600)
  v.setShader(false);
  EXPECT_FLOAT_EQ(m.x.x, 0.25f);
  // Depth is plain z / range here, 1 / 100, with no shift by the near distance.
  EXPECT_FLOAT_EQ(m.z.z, 0.01f);
  EXPECT_EQ(m.pos.z, 0);
  EXPECT_EQ(m.pos.w, 1);
  EXPECT_FLOAT_EQ(p[4], -1.0f / 800);
  EXPECT_FLOAT_EQ(p[5], 1.0f / 600);
  // The global matrix stays free of the offset that the sent copy holds in p[4] and p[5].
  EXPECT_EQ(m.pos.x, 0);
  EXPECT_EQ(m.pos.y, 0);
}

TEST_F(DisplayViewportTest, TheViewportConstantAgainstDoublePrecision) {
  Image big; // a super-sampled target: 10/8 of the display
  ASSERT_TRUE(big.createTry(1000, 750, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1, false));
  big.superSample(2);
  struct Row {
    Image*   target;
    Byte     setting;
    RectI    rect;
    FOV_MODE mode;
  } rows[] = {
      {&Renderer.backBuffer, 0, RectI(0, 0, 800, 600), FOV_Y},
      {&Renderer.backBuffer, 0, RectI(100, 50, 500, 450), FOV_X},
      {&big, 2, RectI(40, 30, 760, 590), FOV_Y},
      {&Renderer.backBuffer, 0, RectI(10, 10, 410, 310), FOV_ORTHO_Y},
  };
  for (const Row& r : rows) {
    // Must come before setCoords, since the target's size and mark enter the constant.
    Renderer.set(r.target, nullptr, false); // the target's mark scales the rectangle
    DisplayViewport v;
    v.set(r.rect, 0.25f, 300, Vec2(1.1f, 0.9f), r.mode);
    v.setCoords();
    const double W = Renderer.rtW, H = Renderer.rtH, k = r.setting == 2 ? 10.0 / 8 : 1;
    // Scaled edges are cut to whole pixels. In the big target, top 30 * 1.25 = 37.5 becomes 37 and
    // bottom 590 * 1.25 = 737.5 becomes 737.
    const double x0 = std::trunc(r.rect.min.x * k), y0 = std::trunc(r.rect.min.y * k), x1 = std::trunc(r.rect.max.x * k),
                 y1 = std::trunc(r.rect.max.y * k);
    const double wf = (x1 - x0) / W, hf = (y1 - y0) / H, g = x0 / W, h = y0 / H, tx = v.fov_tan.x, ty = v.fov_tan.y;
    // Six groups of four. The fifth maps a screen coordinate to view space at depth 1: x at the
    // left edge g gives -tx, and at g + wf it gives +tx. The sixth maps clip space to the screen,
    // with half a pixel added.
    const double want[24] = {0.25, 300, (x0 + 0.5) / W, (y0 + 0.5) / H,
                             (x1 - 0.5) / W, (y1 - 0.5) / H, (x0 + x1) / 2 / W, (y0 + y1) / 2 / H,
                             wf, hf, wf / tx, hf / ty,
                             2 * tx, -2 * ty, -tx, ty,
                             2 * tx / wf, -2 * ty / hf, -2 * tx * (g / wf + 0.5), 2 * ty * (h / hf + 0.5),
                             wf / 2, -hf / 2, wf / 2 + g + 0.5 / W, hf / 2 + h + 0.5 / H};
    const Flt* got = Values(MainShader.Viewport);
    // The tolerance grows with the value, so the range of 300 and fractions near zero are both
    // held to float precision.
    for (int i = 0; i < 24; i++) EXPECT_NEAR(got[i], want[i], 2e-6 * (1 + std::abs(want[i]))) << "value " << i << " of row " << r.mode;
  }
  // Leaves the back buffer bound, so the renderer does not refer to the local image once the test
  // returns.
  Renderer.set(&Renderer.backBuffer, nullptr, false);
}

TEST_F(DisplayViewportTest, TheDisplaysViewRunsTheWholeViewport) {
  RectI left(0, 100, 400, 600);
  D.view(left, 0.2f, 80, Vec2(1, 1), FOV_Y);
  EXPECT_EQ(CurrentViewport.recti, left);
  EXPECT_TRUE(MainViewport.partial);
  EXPECT_FLOAT_EQ(Values(MainShader.Viewport)[1], 80);
  // A partial view: screen coordinates keep addressing the same place of the target.
  Vec4 c;
  std::memcpy(&c, MainShader.Coords->data, 16);
  // The view is half the target's width, so the scale doubles. A point at the view's centre lands
  // at clip x -1 / 400, the half-pixel shift for a width of 400.
  Flt kx = 800.0f / 400, cx = MainViewport.center.x, sx = D.scale() / D.unscaledW();
  EXPECT_FLOAT_EQ(c.x, kx * sx);
  EXPECT_FLOAT_EQ(c.z, -kx * cx * sx - 1.0f / 400);
  D.viewRect(null);
  EXPECT_FALSE(MainViewport.partial);
}
} // namespace display_viewport_test
