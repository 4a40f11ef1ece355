// The view record's rectangle, clamped to the bound render target, and the
// 2D coordinates it gives.
#include <gtest/gtest.h>

#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "shader_fixture.h"

using namespace MV;

namespace display_viewport_test {
class DisplayViewportTest : public MVTest::GraphicsState {
 protected:
  void TearDown() override {
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
};

TEST_F(DisplayViewportTest, TheRectangleIsClampedAndGivesTheCoordinates) {
  MVTest::ClearShaderMaps();
  ASSERT_TRUE(MVTest::LoadMainLikeShader());
  DisplayViewport saved = MainViewport;
  MainViewport.setRect(RectI(-10, 100, 400, 900)); // the bound target is 800 x 600
  EXPECT_EQ(MainViewport.recti, RectI(0, 100, 400, 600));
  EXPECT_EQ(MainViewport.rect, D.pixelToScreen(RectI(0, 100, 400, 600)));
  EXPECT_EQ(MainViewport.from, saved.from); // the rest kept
  MainViewport.setCoords();
  // A partial view: screen coordinates keep addressing the same place of the target.
  Vec4 c;
  std::memcpy(&c, MainShader.Coords->data, 16);
  Flt kx = 800.0f / 400, cx = MainViewport.center.x, sx = D.scale() / D.unscaledW();
  EXPECT_FLOAT_EQ(c.x, kx * sx);
  EXPECT_FLOAT_EQ(c.z, -kx * cx * sx - 1.0f / 400);
  MainViewport = saved;
  MainViewport.setCoords();
}
} // namespace display_viewport_test
