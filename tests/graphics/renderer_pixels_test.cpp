// Super-sampled sizes and the conversions between screen coordinates and
// pixels of the bound target.
#include <gtest/gtest.h>

#include <random>

#include "graphics/display.h"
#include "graphics/renderer.h"

using namespace MV;

namespace renderer_pixels_test {
TEST(SuperSample, SizesScaleByEighthsTruncating) {
  struct Row {
    Byte factor;
    Int  in, out;
  } rows[] = {
      {0, 1000, 1000}, {1, 1000, 1125}, {2, 1000, 1250}, {3, 1000, 1500}, {4, 1000, 1750}, {5, 1000, 2000},
      {6, 1000, 1000}, {255, 1000, 1000}, {1, 7, 7},     {3, 5, 7},        {4, 1920, 3360}, {1, -9, -10},
  };
  for (const Row& r : rows) {
    Int v = r.in;
    SuperSampleSize(v, r.factor);
    EXPECT_EQ(v, r.out) << Int(r.factor) << " " << r.in;
    // The value sits in one coordinate of each corner, so min and max must both truncate exactly
    // as a single size does.
    RectI rect(r.in, 0, 0, r.in);
    SuperSampleRect(rect, r.factor);
    EXPECT_EQ(rect, RectI(r.out, 0, 0, r.out));
  }
}

TEST(SuperSample, DownCoversWhatTheScaledRectangleCovered) {
  RectI r(0, 0, 3360, 1890);
  SuperSampleRectDown(r, 4);
  EXPECT_EQ(r, RectI(0, 0, 1920, 1080));
  // 9 * 8 / 9 is exactly 8, while 10 * 8 / 9 = 8.89 goes up to 9 because it is a max edge.
  RectI odd(9, 9, 10, 10); // at 9/8: min down, max up
  SuperSampleRectDown(odd, 1);
  EXPECT_EQ(odd, RectI(8, 8, 9, 9));
  // A fixed seed makes a failing rectangle come back on the next run.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<Int> coord(0, 5000);
  for (Byte f = 0; f <= 6; f++)
    for (int i = 0; i < 2000; i++) {
      Int x0 = coord(rng), y0 = coord(rng);
      // Width and height are 0 to 500, so empty rectangles occur but inverted ones do not.
      RectI in(x0, y0, x0 + coord(rng) / 10, y0 + coord(rng) / 10), r2 = in;
      SuperSampleRect(r2, f);
      SuperSampleRectDown(r2, f);
      // Scaling up truncates, so the way back cannot promise equality, only cover: at factor 1 an
      // edge at 7 stays 7, then returns as 6 for a min and 7 for a max.
      ASSERT_LE(r2.min.x, in.min.x) << Int(f);
      ASSERT_LE(r2.min.y, in.min.y) << Int(f);
      ASSERT_GE(r2.max.x, in.max.x) << Int(f);
      ASSERT_GE(r2.max.y, in.max.y) << Int(f);
    }
}

// Sets the resolution the conversions read without binding a target. Renderer is global, so the
// old values are put back even after a failed assertion.
class RendererPixels : public testing::Test {
 protected:
  void SetUp() override {
    saved[0] = Renderer.resW, saved[1] = Renderer.resH;
    Renderer.resW = 800;
    Renderer.resH = 600;
  }
  void TearDown() override { Renderer.resW = saved[0], Renderer.resH = saved[1]; }
  Int saved[2] = {};
};

TEST_F(RendererPixels, PixelRectanglesGoToTheScreenAndBack) {
  const Flt w = D.w(), h = D.h();
  // Screen y grows upward and pixel y downward, so pixel row 0 becomes the rectangle's max.y.
  EXPECT_EQ(Renderer.pixelToScreen(RectI(0, 0, 800, 600)), Rect(-w, -h, w, h));
  EXPECT_EQ(Renderer.pixelToScreen(RectI(0, 0, 400, 300)), Rect(-w, 0, 0, h)); // the top-left quarter
  std::mt19937 rng(99);
  // 333 gives a height of 249, where the size of a pixel is no round fraction of the screen.
  for (Int size : {800, 1280, 333}) {
    Renderer.resW = size;
    Renderer.resH = size * 3 / 4;
    std::uniform_int_distribution<Int> px(0, size), py(0, size * 3 / 4);
    for (int i = 0; i < 3000; i++) {
      Int x0 = px(rng), x1 = px(rng), y0 = py(rng), y1 = py(rng);
      // The corners are drawn independently and sorted here; equal draws leave an empty rectangle,
      // which must survive the round trip too.
      RectI p(Min(x0, x1), Min(y0, y1), Max(x0, x1), Max(y0, y1));
      Rect  s = Renderer.pixelToScreen(p);
      // Inward rounding gives the pixels back; outward rounding covers them,
      // at most one pixel wider where a coordinate lands a hair off its edge.
      ASSERT_EQ(Renderer.screenToPixelIIn(s), p) << size << ": " << p.min.x << "," << p.min.y << " " << p.max.x << "," << p.max.y;
      const RectI out = Renderer.screenToPixelI(s);
      ASSERT_TRUE(out.min.x <= p.min.x && out.min.x >= p.min.x - 1 && out.max.x >= p.max.x && out.max.x <= p.max.x + 1) << size;
      ASSERT_TRUE(out.min.y <= p.min.y && out.min.y >= p.min.y - 1 && out.max.y >= p.max.y && out.max.y <= p.max.y + 1) << size;
    }
  }
}

TEST_F(RendererPixels, OutwardAndInwardRounding) {
  // A rectangle from the middle of pixel 10 to the middle of pixel 20 (both axes).
  const Rect s = Renderer.pixelToScreen(RectI(10, 10, 20, 20));
  const Flt  px = 2 * D.w() / 800, py = 2 * D.h() / 600;
  // In pixels the edges are now 10.5 and 19.5: outward rounding gives 10 and 20, inward rounding
  // 11 and 19.
  const Rect half(s.min.x + px / 2, s.min.y + py / 2, s.max.x - px / 2, s.max.y - py / 2);
  EXPECT_EQ(Renderer.screenToPixelI(half), RectI(10, 10, 20, 20));
  EXPECT_EQ(Renderer.screenToPixelIIn(half), RectI(11, 11, 19, 19));
}
} // namespace renderer_pixels_test
