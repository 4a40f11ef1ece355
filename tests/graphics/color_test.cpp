// The named colours and the colour functions.
#include <gtest/gtest.h>

#include "graphics/color.h"
#include "graphics/color_print.h"

using namespace MV;

namespace {
// Channels are limited and then rounded to the nearest byte: 0.5 * 255 = 127.5 gives 128, while
// 1.2 gives 255 and -0.1 gives 0. In the average of four, red is (0 + 255 + 255 + 1) / 4 = 127.75,
// so 128, and alpha is (3 * 255 + 1) / 4 = 191.5, so 192. ColorI(-1) and ColorI(-10) are nine
// apart and must agree. A hue of 1/12 lies halfway from red to yellow, hence green 128.
TEST(ColorFunctionsTest, ConversionsMixesAndHues) {
  struct Row { const char* what; Color got, want; } rows[] = {
      {"Vec rounds and limits", Color(Vec(0.5f, 1.2f, -0.1f)), Color(128, 255, 0, 255)},
      {"Vec4 alpha 0.002", Color(Vec4(0, 0, 0, 0.002f)), Color(0, 0, 0, 1)},
      {"Vec NaN", Color(Vec(NAN, 0, 0)), Color(0, 0, 0, 255)},
      {"VecB4", Color(VecB4(1, 2, 3, 4)), Color(1, 2, 3, 4)},
      {"ColorI 9", ColorI(9), RED},
      {"ColorI -1", ColorI(-1), BROWN},
      {"ColorI 7", ColorI(7), TURQ},
      {"ColorI -10", ColorI(-10), BROWN},
      {"inverse", ColorInverse(Color(0, 100, 255, 7)), Color(255, 155, 0, 7)},
      {"alpha", ColorAlpha(0.5f), Color(255, 255, 255, 128)},
      {"alpha of a colour", ColorAlpha(Color(1, 2, 3, 200), 2), Color(1, 2, 3, 255)},
      {"brightness", ColorBrightness(0.25f), Color(64, 64, 64, 255)},
      {"brightness of a colour", ColorBrightness(Color(100, 200, 50, 9), 1.5f), Color(150, 255, 75, 9)},
      {"mul scales alpha too", ColorMul(0.5f), Color(128, 128, 128, 128)},
      {"mul of a colour", ColorMul(Color(100, 200, 50, 10), -1), Color(0, 0, 0, 0)},
      {"mul of two", ColorMul(RED, GREY), Color(128, 0, 0, 255)},
      {"add", ColorAdd(Color(200, 1, 2, 3), Color(100, 1, 2, 3)), Color(255, 2, 4, 6)},
      {"avg", ColorAvg(BLACK, WHITE), Color(128, 128, 128, 255)},
      {"avg of four", ColorAvg(BLACK, WHITE, WHITE, Color(1, 1, 1, 1)), Color(128, 128, 128, 192)},
      {"lerp", ColorLerp(BLACK, WHITE, 0.25f), Color(64, 64, 64, 255)},
      {"lerp of three", ColorLerp(RED, GREEN, BLUE, Vec(0.5f, 0.25f, 0.25f)), Color(128, 64, 64, 255)},
      {"hue 0", ColorHue(0), RED},
      {"hue 1", ColorHue(1.0f), RED},
      {"hue 1/6", ColorHue(1 / 6.0f), YELLOW},
      {"hue -1/3", ColorHue(-1 / 3.0f), BLUE},
      {"hue 1/12", ColorHue(1 / 12.0f), Color(255, 128, 0, 255)},
      {"hue just below 0", ColorHue(-1e-9f), RED},
      {"hsb cyan", ColorHSB(0.5f, 1, 1), CYAN},
      {"hsb grey", ColorHSB(0.3f, 0, 0.5f), Color(128, 128, 128, 255)},
      {"hue shift", ColorHue(Color(0, 255, 0, 17), 1 / 3.0f), Color(0, 0, 255, 17)},
      {"hue shift keeps grey", ColorHue(GREY, 0.4f), GREY},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(ColorFunctionsTest, HueSaturationAndBrightness) {
  // For (1, 0, 0.5) the hue is (0 - 0.5) / 6 = -1/12, which wraps to 11/12. Black has no hue or
  // saturation of its own and must still give fixed values, 0 and 1.
  struct Row { Vec rgb, hsb; } rows[] = {
      {Vec(0, 0, 0), Vec(0, 1, 0)},
      {Vec(1, 1, 1), Vec(0, 0, 1)},
      {Vec(0, 0, 1), Vec(2 / 3.0f, 1, 1)},
      {Vec(1, 0, 0.5f), Vec(11 / 12.0f, 1, 1)}, // red the largest, green below blue
      {Vec(0.5f, 1, 0.5f), Vec(1 / 3.0f, 0.5f, 1)},
  };
  for (const Row& r : rows) {
    Vec hsb = RgbToHsb(r.rgb);
    EXPECT_NEAR(hsb.x, r.hsb.x, 1e-6f);
    EXPECT_NEAR(hsb.y, r.hsb.y, 1e-6f);
    EXPECT_NEAR(hsb.z, r.hsb.z, 1e-6f);
    // Black has brightness 0 and white has saturation 0, so only the three rows with a real hue
    // make the round trip.
    if (r.hsb.y > 0 && r.hsb.z > 0) { // and back
      Vec rgb = HsbToRgb(hsb);
      EXPECT_NEAR(rgb.x, r.rgb.x, 1e-5f);
      EXPECT_NEAR(rgb.y, r.rgb.y, 1e-5f);
      EXPECT_NEAR(rgb.z, r.rgb.z, 1e-5f);
    }
  }
  // CYAN is an expected value in the table of the other test; fixing its bytes here keeps a wrong
  // constant from agreeing with a wrong conversion.
  EXPECT_EQ(Color(0, 255, 255, 255), CYAN);
  EXPECT_EQ(Color(255, 128, 255, 255), PINK);
  EXPECT_EQ(Color(255, 0, 255, 255), PURPLE);
  EXPECT_EQ(Color(0, 0, 0, 0), TRANSPARENT);
}
} // namespace
