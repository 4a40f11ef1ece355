// Pixel access and sampling on soft images: every type's conversions, the
// guards outside the level, and linear and cubic reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/color.h"
#include "graphics/color_print.h"
#include "graphics/image.h"

using namespace MV;

namespace {
struct PixelTypeRow {
  IMAGE_TYPE type;
  Color      read; // what (200, 100, 50, 150) written with color() reads back
};

TEST(ImagePixelTest, ByteColoursThroughEveryType) {
  const Color         written(200, 100, 50, 150);
  const PixelTypeRow rows[] = {
      {IMAGE_B8G8R8A8, Color(200, 100, 50, 150)}, {IMAGE_R8G8B8A8, Color(200, 100, 50, 150)},
      {IMAGE_R8G8B8, Color(200, 100, 50, 255)},   {IMAGE_R8G8, Color(200, 100, 0, 255)},
      {IMAGE_R8, Color(200, 0, 0, 255)},          {IMAGE_A8, Color(0, 0, 0, 150)},
      {IMAGE_L8, Color(200, 200, 200, 255)},      {IMAGE_L8A8, Color(200, 200, 200, 150)},
      {IMAGE_I8, Color(200, 200, 200, 255)},      {IMAGE_I16, Color(200, 200, 200, 255)},
      {IMAGE_I24, Color(200, 200, 200, 255)},     {IMAGE_I32, Color(200, 200, 200, 255)},
      {IMAGE_F16, Color(200, 0, 0, 255)},         {IMAGE_F32, Color(200, 0, 0, 255)},
      {IMAGE_F16_2, Color(200, 100, 0, 255)},     {IMAGE_F32_2, Color(200, 100, 0, 255)},
      {IMAGE_F16_3, Color(200, 100, 50, 255)},    {IMAGE_F32_3, Color(200, 100, 50, 255)},
      {IMAGE_F16_4, Color(200, 100, 50, 150)},    {IMAGE_F32_4, Color(200, 100, 50, 150)},
      {IMAGE_B4G4R4X4, Color(192, 96, 48, 255)},  {IMAGE_B4G4R4A4, Color(192, 96, 48, 144)},
      {IMAGE_B5G5R5X1, Color(200, 96, 48, 255)},  {IMAGE_B5G5R5A1, Color(200, 96, 48, 255)},
      {IMAGE_B5G6R5, Color(200, 100, 48, 255)},   {IMAGE_B8G8R8, Color(200, 100, 50, 255)},
      {IMAGE_B8G8R8X8, Color(200, 100, 50, 255)}, {IMAGE_R10G10B10A2, Color(0, 0, 0, 0)},
      {IMAGE_D24S8, Color(0, 0, 0, 0)},           {IMAGE_DXT1, Color(0, 0, 0, 255)}, // an all-zero block: black
      {IMAGE_ETC1, Color(0, 0, 0, 0)},            {IMAGE_PVRTC4, Color(0, 0, 0, 0)},
  };
  for (const PixelTypeRow& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << Int(r.type));
    Image image;
    ASSERT_TRUE(image.createSoftTry(5, 3, 2, r.type));
    image.color3D(4, 2, 1, written);
    EXPECT_EQ(image.color3D(4, 2, 1), r.read);
    EXPECT_EQ(image.color3D(3, 2, 1), image.color(0, 0)); // its neighbour untouched
    Vec4 f = image.color3DF(4, 2, 1);
    EXPECT_EQ(Color(f), ImageTI[r.type].highPrecision || ImageTypeCompressed(r.type) ? r.read : Color(f));
  }
}

TEST(ImagePixelTest, RawAndFloatValues) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  image.color(1, 1, Color(200, 100, 50, 150));
  EXPECT_EQ(image.pixel(1, 1), 0x96C86432u);
  image.pixelF(0, 1, 0.5f); // every byte, alpha included
  EXPECT_EQ(image.pixel(0, 1), 0x80808080u);
  EXPECT_FLOAT_EQ(image.pixelF(1, 1), 200 * 0.003921569f);

  // I32: 1.0 is the largest value, 0.5 half of 2^32.
  ASSERT_TRUE(image.createSoftTry(2, 1, 1, IMAGE_I32));
  image.pixelF(0, 0, 1.0f);
  image.pixelF(1, 0, 0.5f);
  EXPECT_EQ(image.pixel(0, 0), 4294967295u);
  EXPECT_EQ(image.pixel(1, 0), 2147483648u);
  image.pixelF(1, 0, NAN);
  EXPECT_EQ(image.pixel(1, 0), 0u);

  // I24 keeps three bytes: the word and the third byte.
  ASSERT_TRUE(image.createSoftTry(2, 1, 1, IMAGE_I24));
  image.pixel(0, 0, 0xAB123456u);
  EXPECT_EQ(image.pixel(0, 0), 0x123456u);
  EXPECT_EQ(image.pixel(1, 0), 0u);

  // L8A8 ignores pixelF writes; L8 takes the largest channel, not a luminance.
  ASSERT_TRUE(image.createSoftTry(1, 1, 1, IMAGE_L8A8));
  image.pixel(0, 0, 0x1234u);
  image.pixelF(0, 0, 0.5f);
  EXPECT_EQ(image.pixel(0, 0), 0x1234u);
  ASSERT_TRUE(image.createSoftTry(1, 1, 1, IMAGE_L8));
  image.colorF(0, 0, Vec4(0.1f, 0.6f, 0.2f, 0));
  EXPECT_EQ(image.pixel(0, 0), 153u);

  // Packed types read by their bit fields; R10G10B10A2 reads its red channel only through pixelF.
  ASSERT_TRUE(image.createSoftTry(1, 1, 1, IMAGE_B5G6R5));
  image.pixel(0, 0, 0xFFFF);
  EXPECT_EQ(image.color(0, 0), Color(248, 252, 248, 255));
  EXPECT_FLOAT_EQ(image.pixelF(0, 0), 31 * 0.032258064f);
  ASSERT_TRUE(image.createSoftTry(1, 1, 1, IMAGE_R10G10B10A2));
  image.pixel(0, 0, 0x3FF | (0x200u << 10));
  EXPECT_EQ(image.color(0, 0), Color(0, 0, 0, 0));
  image.color(0, 0, WHITE);
  EXPECT_EQ(image.pixel(0, 0), 0x3FF | (0x200u << 10));
  EXPECT_FLOAT_EQ(image.pixelF(0, 0), 255 * 0.003921569f);

  // Halves through the engine's conversions.
  ASSERT_TRUE(image.createSoftTry(1, 1, 1, IMAGE_F16_4));
  image.pixelF(0, 0, 2.5f);
  EXPECT_EQ(image.colorF(0, 0), Vec4(2.5f, 2.5f, 2.5f, 2.5f)); // floats are not limited to 0..1
}

TEST(ImagePixelTest, OutsideTheLevelReadsZeroAndWritesNothing) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(3, 2, 2, IMAGE_L8));
  std::memset(image.data(), 7, image.pitch2() * 2);
  struct Where { Int x, y, z; } outside[] = {{-1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, -1}, {INT_MIN, 0, 0}};
  for (const Where& w : outside) {
    EXPECT_EQ(image.pixel3D(w.x, w.y, w.z), 0u);
    EXPECT_EQ(image.color3D(w.x, w.y, w.z), Color(0, 0, 0, 255)); // the raw 0 of a type without alpha
    image.color3D(w.x, w.y, w.z, WHITE);
    image.pixel3DF(w.x, w.y, w.z, 1);
  }
  for (UInt i = 0; i < image.pitch2() * 2; i++) EXPECT_EQ(image.data()[i], 7) << i;
  // The 2D forms address the first slice.
  EXPECT_EQ(image.pixel(2, 1), 7u);
  image.pixel(2, 1, 9);
  EXPECT_EQ(image.pixel3D(2, 1, 0), 9u);
  EXPECT_EQ(image.pixel3D(2, 1, 1), 7u);

  ASSERT_TRUE(image.createSoftTry(3, 2, 1, IMAGE_I16));
  EXPECT_EQ(image.color(-1, 0), Color(0, 0, 0, 0)); // high precision: through the float read
  ASSERT_TRUE(image.createSoftTry(3, 2, 1, IMAGE_B8G8R8A8));
  EXPECT_EQ(image.color(0, -1), TRANSPARENT);

  Image empty; // nothing locked: every read zero
  EXPECT_EQ(empty.pixel(0, 0), 0u);
  EXPECT_EQ(empty.colorF(0, 0), Vec4(0, 0, 0, 0));
  EXPECT_EQ(empty.pixelFI(0.5f, 0.5f), 0.0f);
  EXPECT_EQ(empty.colorFIC(0.5f, 0.5f), Vec4(0, 0, 0, 0));
  EXPECT_EQ(empty.pixel3DFIC(0, 0, 0), 0.0f);
}

// The inline 2D forms of the two 8-bit RGBA types, read and then written at
// the same place as a per-pixel loop does: their own guards, not color3D's.
TEST(ImagePixelTest, InlineRgbaReadThenWriteKeepsTheGuards) {
  for (IMAGE_TYPE type : {IMAGE_B8G8R8A8, IMAGE_R8G8B8A8}) {
    SCOPED_TRACE(testing::Message() << "type " << Int(type));
    Image image;
    ASSERT_TRUE(image.createSoftTry(3, 2, 1, type));
    std::memset(image.data(), 7, image.pitch2());
    struct Where { Int x, y; } outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, 1}, {1, INT_MAX}};
    for (const Where& w : outside) {
      Color c = image.color(w.x, w.y);
      EXPECT_EQ(c, TRANSPARENT);
      image.color(w.x, w.y, Color(Byte(c.r + 1), 2, 3, 4));
    }
    for (UInt i = 0; i < image.pitch2(); i++) ASSERT_EQ(image.data()[i], 7) << i;
    // Inside: the last pixel read, changed and written back in the type's byte order.
    Color c = image.color(2, 1);
    image.color(2, 1, Color(Byte(c.r + 1), 20, 30, 40));
    const Byte* p = image.data() + image.pitch() + 8;
    const Byte  want[2][4] = {{30, 20, 8, 40}, {8, 20, 30, 40}};
    EXPECT_EQ(0, std::memcmp(p, want[type == IMAGE_R8G8B8A8], 4));
    EXPECT_EQ(image.color(2, 1), Color(8, 20, 30, 40));
    EXPECT_EQ(image.color(1, 1), Color(7, 7, 7, 7)); // its neighbour untouched
  }
  // Not locked: nothing read or written.
  Image empty;
  Color c = empty.color(0, 0);
  EXPECT_EQ(c, TRANSPARENT);
  empty.color(0, 0, WHITE);
}

TEST(ImagePixelTest, LinearAndCubicReadsClampOrWrap) {
  Image row;
  ASSERT_TRUE(row.createSoftTry(4, 1, 1, IMAGE_L8));
  for (Int x = 0; x < 4; x++) row.pixel(x, 0, UInt(x * 60)); // 0, 60, 120, 180
  auto at = [](Flt v) { return Round(v * 255); }; // back to the stored bytes
  EXPECT_EQ(at(row.pixelFI(-0.5f, 0, true)), 0);     // both indices clamp to the first pixel
  EXPECT_EQ(at(row.pixelFI(-0.5f, 0, false)), 90);   // half the last, half the first
  EXPECT_EQ(at(row.pixelFI(1.25f, 0, true)), 75);
  EXPECT_EQ(at(row.pixelFI(3.5f, 0, true)), 180);
  EXPECT_EQ(at(row.pixelFI(3.5f, 0, false)), 90);
  EXPECT_EQ(at(row.pixelFI(NAN, 0, true)), 0);       // no number: 0
  EXPECT_EQ(at(row.pixelFI(INFINITY, 0, true)), 180); // the farthest index
  EXPECT_EQ(at(row.pixelFI(-INFINITY, 0, true)), 0);
  EXPECT_EQ(at(row.pixelFI(3e9f, 0, true)), 180);
  Flt wrapped = row.pixelFI(INFINITY, NAN, false);
  EXPECT_TRUE(wrapped >= 0 && wrapped <= 180 / 255.0f + 1e-6f);
  for (Int x = 0; x < 4; x++) EXPECT_EQ(at(row.pixelFIC(Flt(x), 0, true)), x * 60); // integer coordinates: the pixel
  EXPECT_EQ(at(row.pixelFIC(INFINITY, -INFINITY, true)), 180);

  // Catmull-Rom between 0, 0, 1, 1: 0.5 halfway; near the step it dips below 0.
  ASSERT_TRUE(row.createSoftTry(4, 1, 1, IMAGE_F32));
  row.pixelF(2, 0, 1);
  row.pixelF(3, 0, 1);
  EXPECT_FLOAT_EQ(row.pixelFIC(1.5f, 0, true), 0.5f);
  EXPECT_LT(row.pixelFIC(0.5f, 0, true), 0.0f);
  EXPECT_FLOAT_EQ(row.pixelFIC(1.5f, 0, false), 0.5f);

  // Colours interpolate per channel, alpha too, not weighted by alpha.
  Image square;
  ASSERT_TRUE(square.createSoftTry(2, 2, 1, IMAGE_R8G8B8A8));
  square.color(0, 0, Color(0, 0, 0, 0));
  square.color(1, 0, Color(255, 0, 0, 255));
  square.color(0, 1, Color(0, 255, 0, 255));
  square.color(1, 1, Color(255, 255, 255, 255));
  EXPECT_EQ(Color(square.colorFI(0.5f, 0.5f)), Color(128, 128, 64, 191));
  EXPECT_EQ(Color(square.colorFIC(1, 0)), Color(255, 0, 0, 255));

  // Volumes: trilinear and tricubic.
  Image volume;
  ASSERT_TRUE(volume.createSoftTry(2, 2, 2, IMAGE_F32));
  volume.pixel3DF(1, 1, 1, 8);
  EXPECT_FLOAT_EQ(volume.pixel3DFI(0.5f, 0.5f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(volume.pixel3DFIC(1, 1, 1), 8.0f);
  EXPECT_FLOAT_EQ(volume.color3DFI(1, 1, 0.5f).x, 4.0f);
  EXPECT_FLOAT_EQ(volume.color3DFIC(1, 1, 1, false).x, 8.0f);
}
} // namespace
