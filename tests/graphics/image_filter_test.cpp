// Image filters with their exact arithmetic: clearing, alpha from a key and
// from brightness, un-premultiplying, noise's draws, the linear transform
// and normalize, normal maps from heights, box and bell blurs, sharpening,
// the diagonal minimum and maximum, light through a density volume, and
// glyph shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/color.h"
#include "graphics/color_print.h"
#include "graphics/image.h"
#include "math/random.h"

using namespace MV;

namespace image_filter_test {
void Line(Image& image, IMAGE_TYPE type, std::initializer_list<Color> colours) {
  EXPECT_TRUE(image.createSoftTry(Int(colours.size()), 1, 1, type));
  Int x = 0;
  for (const Color& c : colours) image.color(x++, 0, c);
}
Color Grey(Int v, Int a = 255) { return Color(Byte(v), Byte(v), Byte(v), Byte(a)); }
std::vector<Byte> Reds(const Image& image) {
  std::vector<Byte> out;
  for (Int x = 0; x < image.x(); x++) out.push_back(image.color(x, 0).r);
  return out;
}

TEST(ImageFilterTest, ClearZeroesEveryByte) {
  Image image;
  Line(image, IMAGE_B8G8R8A8, {Grey(9), Grey(200)});
  image.clear();
  EXPECT_EQ(image.color(1, 0), Color(0, 0, 0, 0));
}

TEST(ImageFilterTest, AlphaFromKeyAndBrightness) {
  Image rgb;
  Line(rgb, IMAGE_R8G8B8, {Color(255, 0, 255, 255), Color(255, 0, 254, 255), Color(0, 0, 0, 255)});
  rgb.alphaFromKey(Color(255, 0, 255, 255));
  EXPECT_EQ(rgb.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(rgb.color(0, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(rgb.color(1, 0), Color(255, 0, 254, 255));
  EXPECT_EQ(rgb.color(2, 0), Color(0, 0, 0, 255));
  // The key's alpha takes part.
  Image bgra;
  Line(bgra, IMAGE_B8G8R8A8, {Color(1, 2, 3, 4), Color(1, 2, 3, 5)});
  bgra.alphaFromKey(Color(1, 2, 3, 4));
  EXPECT_EQ(bgra.color(0, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(bgra.color(1, 0), Color(1, 2, 3, 255));
  Image bright;
  Line(bright, IMAGE_R8G8B8, {Color(10, 200, 30, 255)});
  bright.alphaFromBrightness();
  EXPECT_EQ(bright.color(0, 0), Color(10, 200, 30, 200));
}

TEST(ImageFilterTest, RgbDividedByAlpha) {
  Image image;
  Line(image, IMAGE_B8G8R8A8, {Color(100, 50, 0, 128), Color(200, 10, 10, 100), Color(7, 8, 9, 0)});
  image.divRgbByAlpha();
  EXPECT_EQ(image.color(0, 0), Color(199, 99, 0, 128));
  EXPECT_EQ(image.color(1, 0), Color(255, 25, 25, 100));
  EXPECT_EQ(image.color(2, 0), Color(7, 8, 9, 0));
  Image rgb;
  Line(rgb, IMAGE_R8G8B8, {Color(100, 50, 0, 255)});
  rgb.divRgbByAlpha(); // no alpha: nothing
  EXPECT_EQ(rgb.color(0, 0), Color(100, 50, 0, 255));
}

TEST(ImageFilterTest, NoiseDrawsPerVoxelFromTheLastDown) {
  Image image;
  Line(image, IMAGE_B8G8R8A8, {Grey(100), Grey(0)});
  Random = Randomizer(1, 2, 3);
  Randomizer r = Random;
  image.noise(10, 0, 5, 0);
  // Pixel 1 first: r, g, b, a.
  Int want[2][4];
  for (Int x = 1; x >= 0; x--) {
    want[x][0] = r(-10, 10), want[x][1] = r(0, 0), want[x][2] = r(-5, 5), want[x][3] = r(0, 0);
  }
  auto lim = [](Int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  EXPECT_EQ(image.color(0, 0), Color(Byte(lim(100 + want[0][0])), 100, Byte(lim(100 + want[0][2])), 255));
  EXPECT_EQ(image.color(1, 0), Color(Byte(lim(want[1][0])), 0, Byte(lim(want[1][2])), 255));
  // "L8": one offset from the largest colour amplitude, then alpha's.
  Image l8;
  Line(l8, IMAGE_L8, {Grey(50)});
  Random = Randomizer(4, 5, 6);
  r = Random;
  l8.noise(1, 7, 3, 2);
  const Int n = r(-7, 7);
  EXPECT_EQ(l8.pixel(0, 0), UInt(50 + n));
  // All amplitudes 0: no draw.
  r = Random;
  l8.noise(0, 0, 0, 0);
  EXPECT_EQ(Random(), r());
}

TEST(ImageFilterTest, MulAddAndNormalize) {
  Image image;
  Line(image, IMAGE_B8G8R8A8, {Color(64, 10, 10, 30), Color(192, 10, 20, 40), Color(160, 10, 30, 50)});
  image.normalize(true, true, true, false);
  EXPECT_EQ(Reds(image), (std::vector<Byte>{0, 255, 191}));
  EXPECT_EQ(image.color(0, 0).g, 10); // min = max: unchanged
  EXPECT_EQ(image.color(2, 0).b, 255);
  EXPECT_EQ(image.color(2, 0).a, 50);
  Vec4 lo, hi;
  ASSERT_TRUE(image.getMinMax(lo, hi));
  EXPECT_NEAR(hi.x, 1, 1e-6);
  EXPECT_FALSE(Image().getMinMax(lo, hi));
  EXPECT_EQ(lo.x, 0);
  Image f;
  ASSERT_TRUE(f.createSoftTry(1, 1, 1, IMAGE_F32_4));
  f.colorF(0, 0, Vec4(1, 2, 3, 4));
  f.mulAdd(Vec4(2, 2, 2, 2), Vec4(-1, 0, 1, 2)); // floats are not saturated
  EXPECT_EQ(f.colorF(0, 0).x, 1);
  EXPECT_EQ(f.colorF(0, 0).w, 10);
}

TEST(ImageFilterTest, NormalMapsFromHeights) {
  Image flat;
  ASSERT_TRUE(flat.createSoftTry(3, 3, 1, IMAGE_L8));
  for (Int i = 0; i < 9; i++) flat.pixel(i % 3, i / 3, 90);
  Image n;
  for (Flt scale : {1.0f, 0.0f}) {
    flat.bumpToNormal(n, scale);
    EXPECT_EQ(n.type(), IMAGE_B8G8R8A8);
    EXPECT_EQ(n.color(1, 1), Color(128, 128, 255, 90));
  }
  // "I32": heights scaled by 1 / 4294967295; a slope along x with wrapping neighbours.
  Image h;
  ASSERT_TRUE(h.createSoftTry(3, 1, 1, IMAGE_I32));
  h.pixel(0, 0, 0), h.pixel(1, 0, 0xFFFFFFFFu), h.pixel(2, 0, 0);
  h.bumpToNormal(n, 2);
  // At x = 0: (2 * (h(2) - h(1)), 0, 2) = (-2, 0, 2) normalised, encoded round(n * 127) + 128.
  EXPECT_EQ(n.color(0, 0), Color(38, 128, 218, 0));
  EXPECT_EQ(n.color(1, 0), Color(128, 128, 255, 255));
}

TEST(ImageFilterTest, AverageAndBlurRows) {
  struct Row {
    Image& (Image::*op)(Byte, Bool);
    Bool              clamp;
    std::vector<Int>  in, out;
  } rows[] = {
      {&Image::averageX, true, {0, 90, 0}, {45, 30, 45}},  {&Image::averageX, false, {0, 90, 0}, {30, 30, 30}},
      {&Image::blurX, true, {0, 255, 0}, {85, 127, 85}},   {&Image::blurX, false, {0, 255, 0}, {64, 127, 64}},
      {&Image::average, true, {0, 90, 0}, {45, 30, 45}},   {&Image::blur, true, {0, 255, 0}, {85, 127, 85}},
  };
  for (const Row& r : rows) {
    Image image;
    ASSERT_TRUE(image.createSoftTry(Int(r.in.size()), 1, 1, IMAGE_B8G8R8A8));
    for (Int x = 0; x < image.x(); x++) image.color(x, 0, Grey(r.in[size_t(x)]));
    (image.*r.op)(1, r.clamp);
    for (Int x = 0; x < image.x(); x++) EXPECT_EQ(image.color(x, 0), Grey(r.out[size_t(x)])) << x;
  }
  // Along y and z the same windows apply.
  Image v;
  ASSERT_TRUE(v.createSoftTry(1, 1, 3, IMAGE_B8G8R8A8));
  for (Int z = 0; z < 3; z++) v.color3D(0, 0, z, Grey(z == 1 ? 90 : 0));
  v.averageZ(1, true);
  EXPECT_EQ(v.color3D(0, 0, 0), Color(45, 45, 45, 255));
  Image col;
  ASSERT_TRUE(col.createSoftTry(1, 3, 1, IMAGE_F32_4));
  col.colorF(0, 1, Vec4(1, 1, 1, 1));
  col.blurY(1, true);
  EXPECT_NEAR(col.colorF(0, 0).x, 0.5f / 1.5f, 1e-6); // floats: weights 0.5, 1, 0.5
}

TEST(ImageFilterTest, SharpenMinimumMaximum) {
  Image image;
  Line(image, IMAGE_B8G8R8A8, {Grey(0), Grey(90), Grey(0)});
  image.sharpen(1, 1, true, false);
  EXPECT_EQ(Reds(image), (std::vector<Byte>{0, 150, 0}));
  EXPECT_EQ(image.color(1, 0).a, 255);
  // One pixel has no diagonal neighbour.
  Image one;
  Line(one, IMAGE_B8G8R8A8, {Grey(70)});
  one.minimum(0.5f);
  EXPECT_EQ(one.color(0, 0), Grey(70));
  Image sq;
  ASSERT_TRUE(sq.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  sq.color(0, 0, Grey(10)), sq.color(1, 0, Grey(200)), sq.color(0, 1, Grey(200)), sq.color(1, 1, Grey(60));
  Image mx;
  ASSERT_TRUE(sq.copyTry(mx));
  // 2 x 2: each pixel meets its one diagonal neighbour, sampled at length 1
  // along the diagonal (0.707, 0.707) with linear interpolation.
  sq.minimum(5);
  EXPECT_EQ(sq.color(0, 0), Grey(10));
  EXPECT_EQ(sq.color(1, 1), Grey(60));
  EXPECT_EQ(sq.color(1, 0), Grey(132)); // 0.207 * 10 + 0.086 * 200 + 0.5 * 200 + 0.207 * 60
  mx.maximum(1);
  EXPECT_EQ(mx.color(0, 0), Grey(114));
  EXPECT_EQ(mx.color(0, 1), Grey(200));
}

TEST(ImageFilterTest, LightThroughDensity) {
  auto row = [](Image& image, std::initializer_list<Int> alphas) {
    EXPECT_TRUE(image.createSoftTry(Int(alphas.size()), 1, 1, IMAGE_L8A8));
    Int x = 0;
    for (Int a : alphas) image.pixel(x++, 0, UInt(a) << 8);
  };
  auto lums = [](const Image& image) {
    std::vector<Int> out;
    for (Int x = 0; x < image.x(); x++) out.push_back(Int(image.pixel(x, 0) & 255));
    return out;
  };
  Image a;
  row(a, {0, 128, 255, 0});
  a.lumFromAlphaAndLight(1, 1);
  EXPECT_EQ(lums(a), (std::vector<Int>{255, 255, 127, 0}));
  Image b;
  row(b, {0, 128, 255, 0});
  b.lumFromAlphaAndLight(1, 255);
  EXPECT_EQ(lums(b), (std::vector<Int>{255, 255, 0, 0}));
  Image c;
  row(c, {0, 128, 255, 0});
  c.lumFromAlphaAndLight(2, 1); // from the right
  EXPECT_EQ(lums(c), (std::vector<Int>{0, 0, 255, 255}));
  Image d;
  row(d, {0, 128, 255, 0});
  d.lumFromAlphaAndLight(3, 1); // both x directions: nothing
  EXPECT_EQ(lums(d), (std::vector<Int>{0, 0, 0, 0}));
  d.lumFromAlphaAndLight(63, 1);
  EXPECT_EQ(lums(d), (std::vector<Int>{255, 255, 255, 255}));
  // Another type becomes "L8A8" with its alpha.
  Image e;
  Line(e, IMAGE_B8G8R8A8, {Grey(9, 255), Grey(9, 0)});
  e.lumFromAlphaAndLight(2, 1);
  EXPECT_EQ(e.type(), IMAGE_L8A8);
  EXPECT_EQ(e.pixel(0, 0), 0xFFFFu); // lit through the transparent pixel 1
  EXPECT_EQ(e.pixel(1, 0), 0x00FFu);
  // Volumes along z from slice 0 up, diagonal sets wrapping; sizes of powers of two
  // (masks) and others (modulo) give the same bytes on the part they share.
  for (Int size : {4, 5}) {
    Image v;
    ASSERT_TRUE(v.createSoftTry(size, 4, 4, IMAGE_L8A8));
    for (Int z = 0; z < 4; z++)
      for (Int y = 0; y < 4; y++)
        for (Int x = 0; x < size; x++) v.pixel3D(x, y, z, UInt((x * 37 + y * 11 + z * 53) & 255) << 8);
    Image w;
    ASSERT_TRUE(v.copyTry(w));
    v.lumFromAlphaAndLight(16, 0.5f);
    // March along z for (1, 2): slice 0 gets 255, slice 1 the light through slice 0.
    const Int a0 = (37 + 22) & 255;
    EXPECT_EQ(Int(v.pixel3D(1, 2, 0) & 255), 255);
    EXPECT_EQ(Int(v.pixel3D(1, 2, 1) & 255), Int(255 * (1 - a0 * 0.5f * 0.003921569f) + 0.5f));
    w.lumFromAlphaAndLight(4 | 1, 1); // +y main, +x moving: a diagonal march
    // The march starting at x = 3 visits (3, 0), (4 mod size, 1), ...
    const Int a30 = (3 * 37) & 255;
    const Int x1 = 4 % size;
    EXPECT_EQ(Int(w.pixel3D(x1, 1, 0) & 255), Int(255 * (1 - a30 * 0.003921569f) + 0.5f)) << size;
  }
}

TEST(ImageFilterTest, LightMarchesMatchAPlainSimulation) {
  // Every direction set of one bit per axis, on sizes of powers of two (wrapped
  // with masks) and others (modulo): each march as the rules tell it.
  struct Size { Int x, y, z; } sizes[] = {{4, 4, 4}, {5, 4, 3}, {2, 8, 1}};
  for (const Size& sz : sizes)
    for (UInt dirs : {1u, 2u, 4u, 8u, 16u, 32u, 1u | 4u, 2u | 8u | 16u, 1u | 32u, 8u | 32u, 1u | 4u | 16u}) {
      Image v;
      ASSERT_TRUE(v.createSoftTry(sz.x, sz.y, sz.z, IMAGE_L8A8));
      auto alpha = [](Int x, Int y, Int z) { return (x * 37 + y * 11 + z * 53 + 9) & 255; };
      for (Int z = 0; z < sz.z; z++)
        for (Int y = 0; y < sz.y; y++)
          for (Int x = 0; x < sz.x; x++) v.pixel3D(x, y, z, UInt(alpha(x, y, z)) << 8);
      v.lumFromAlphaAndLight(dirs, 0.75f);
      const Int size[3] = {sz.x, sz.y, sz.z};
      const Int dir[3] = {dirs & 1 ? 1 : dirs & 2 ? -1 : 0, dirs & 4 ? 1 : dirs & 8 ? -1 : 0, dirs & 16 ? 1 : dirs & 32 ? -1 : 0};
      const Int main = dir[1] ? 1 : dir[0] ? 0 : 2;
      std::vector<Int> want(size_t(sz.x * sz.y * sz.z), -1);
      for (Int a = 0; a < size[0]; a++)
        for (Int b = 0; b < size[1]; b++)
          for (Int c = 0; c < size[2]; c++) {
            const Int start[3] = {a, b, c};
            if (start[main]) continue; // one march per position across the main axis
            Flt light = 255;
            for (Int step = 0; step < size[main]; step++) {
              Int p[3];
              for (Int k = 0; k < 3; k++)
                p[k] = k == main ? (dir[k] > 0 ? step : size[k] - 1 - step)
                                 : ((start[k] + dir[k] * step) % size[k] + size[k]) % size[k];
              want[size_t((p[2] * sz.y + p[1]) * sz.x + p[0])] = Int(std::lround(light));
              light *= 1 - std::min(1.0f, alpha(p[0], p[1], p[2]) * (0.75f * 0.003921569f));
            }
          }
      for (Int z = 0; z < sz.z; z++)
        for (Int y = 0; y < sz.y; y++)
          for (Int x = 0; x < sz.x; x++)
            ASSERT_EQ(Int(v.pixel3D(x, y, z) & 255), want[size_t((z * sz.y + y) * sz.x + x)])
                << sz.x << "x" << sz.y << "x" << sz.z << " dirs " << dirs << " at " << x << "," << y << "," << z;
    }
}

TEST(ImageFilterTest, GlyphShadows) {
  Image glyph;
  ASSERT_TRUE(glyph.createSoftTry(1, 1, 1, IMAGE_A8));
  glyph.pixel(0, 0, 200);
  Image shadow;
  shadow.createShadow(glyph, 1, 128);
  EXPECT_EQ(shadow.type(), IMAGE_A8);
  EXPECT_EQ(shadow.x(), 3);
  EXPECT_EQ(shadow.pixel(1, 1), 128u); // the peak scaled to the opacity
  EXPECT_LT(shadow.pixel(0, 0), 128u);
  // Applied with offset 0 it is centred; an "A8" glyph becomes "L8A8".
  Image g;
  ASSERT_TRUE(glyph.copyTry(g));
  g.applyShadow(shadow, 0);
  EXPECT_EQ(g.type(), IMAGE_L8A8);
  EXPECT_EQ(g.x(), 3);
  EXPECT_EQ(g.pixel(1, 1) >> 8, 128u);
  // A positive offset moves the shadow right and down: the result grows on those sides only.
  Image h;
  ASSERT_TRUE(glyph.copyTry(h));
  h.applyShadow(shadow, 1);
  EXPECT_EQ(h.x(), 3);
  EXPECT_EQ(h.pixel(1, 1) >> 8, 128u); // the glyph stays at (0, 0)
  EXPECT_EQ(h.pixel(2, 2) >> 8, shadow.pixel(2, 2));
  // addShadow does both; a colour glyph becomes "B8G8R8A8".
  Image c;
  Line(c, IMAGE_R8G8B8, {Color(255, 0, 0, 255)});
  c.addShadow(2, 255, 0);
  EXPECT_EQ(c.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(c.x(), 5);
  EXPECT_EQ(c.color(2, 2), Color(255, 0, 0, 255));
}
} // namespace image_filter_test
