// Sizes and levels in software: resize's mapping with and without kept
// edges, block images resized through the editing frame, halving with and
// without alpha weighting and bias, normal maps, crop with zeros outside,
// tiling, one level out and back in, fading levels toward grey, and the
// visible size within the stored one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "graphics/color.h"
#include "graphics/color_print.h"
#include "graphics/display_fixture.h"
#include "graphics/image.h"

using namespace MV;

namespace image_resize_test {
// Replaces the image with a soft one a single pixel high and as wide as the list, so a later call
// on the same image starts afresh. The colours go in from x = 0 upward.
void Row(Image& image, IMAGE_TYPE type, std::initializer_list<Color> colours) {
  EXPECT_TRUE(image.createSoftTry(Int(colours.size()), 1, 1, type));
  Int x = 0;
  for (const Color& c : colours) image.color(x++, 0, c);
}
Color Grey(Int v, Int a = 255) { return Color(Byte(v), Byte(v), Byte(v), Byte(a)); }

// Without kept edges the step is 8 / 4 = 2 and the first position (2 - 1) / 2 = 0.5, so positions
// 0.5, 2.5, 4.5, 6.5 round up to 1, 3, 5, 7. With kept edges the step is 7 / 3, and 0, 2.33, 4.67,
// 7 round to 0, 2, 5, 7.
TEST(ImageResizeTest, NearestPositionsWithAndWithoutKeptEdges) {
  Image src;
  ASSERT_TRUE(src.createSoftTry(8, 8, 1, IMAGE_L8));
  // The tens hold the column and the units the row, so one value tells which source pixel was
  // read. The largest, 77, fits the byte.
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 8; x++) src.pixel(x, y, UInt(x * 10 + y));
  struct Case { Bool keep; Int read[4]; } cases[] = {{false, {1, 3, 5, 7}}, {true, {0, 2, 5, 7}}};
  for (const Case& c : cases) {
    Image image;
    ASSERT_TRUE(src.copyTry(image));
    image.resize(4, 4, FILTER_NONE, c.keep);
    ASSERT_EQ(image.x(), 4);
    // On the diagonal both axes read the same index r, so the value is r * 10 + r = r * 11.
    for (Int i = 0; i < 4; i++) EXPECT_EQ(image.pixel(i, i), UInt(c.read[i] * 11)) << c.keep << " " << i;
  }
  // A kept edge with a new size of 1 reads pixel 0; a zero or unchanged size does nothing.
  Image one;
  ASSERT_TRUE(src.copyTry(one));
  one.resize(1, 8, FILTER_NONE, true);
  EXPECT_EQ(one.pixel(0, 5), 5u);
  // One zero side is enough to refuse the whole call: the height stays 8 although 3 was a valid
  // size.
  one.resize(0, 3);
  EXPECT_EQ(one.x(), 1);
  EXPECT_EQ(one.y(), 8);
  // Linear: pixel centres meet, 8 -> 4 averages neighbours.
  Image lin;
  ASSERT_TRUE(src.copyTry(lin));
  // Target x = 0 lies at 0.5, halfway between 0 and 10, which gives 5. Target (3, 2) lies at 6.5
  // in row 2, between 62 and 72, which gives 67.
  lin.resize(4, 8, FILTER_LINEAR);
  EXPECT_EQ(lin.pixel(0, 0), 5u);
  EXPECT_EQ(lin.pixel(3, 2), 67u);
}

TEST(ImageResizeTest, RowSharingGivesEveryPixelItsOwnSample) {
  // Resizing by rows (or by copied bytes) gives what the per-pixel reads give
  // at every target position: colorFI / colorFIC for colours, pixelFI /
  // pixelFIC for one channel, the rounded position's pixel for nearest.
  const Flt values[] = {0.25f, -3.5f, 1e6f, NAN, 0};
  for (IMAGE_TYPE type : {IMAGE_B8G8R8A8, IMAGE_F32, IMAGE_F32_3, IMAGE_L8}) {
    // One-channel types are compared through pixelF and its kin, the others through colorF, so the
    // expected image is built by the matching family of reads.
    const Bool scalar = ImageTI[type].channels < 2;
    Image      src;
    ASSERT_TRUE(src.createSoftTry(13, 9, 1, type));
    for (Int y = 0; y < 9; y++)
      for (Int x = 0; x < 13; x++) {
        src.color(x, y, Color(Byte(x * 19 + y * 7), Byte((x * y * 37) & 255), Byte(y * 28), Byte(255 - x * 9)));
        // The factor 0 or 1 removes the finite extras from most pixels, but NAN times 0 is still
        // NAN. So each F32 pixel with (x + y) % 5 == 3 holds NAN, for example (3, 0), and the
        // filters have to carry it.
        if (type == IMAGE_F32) src.pixelF(x, y, Flt(x * 7 - y * 3) / 5 + values[(x + y) % 5] * ((x * y) % 3 == 1));
      }
    // The sizes mix growing and shrinking per axis, and {13, 20, true} leaves the width as it is.
    // A kept-edge size must be at least 2 on both sides here, as the step below divides by the
    // size less one.
    struct Size { Int w, h; Bool keep; } sizes[] = {{26, 18, false}, {5, 4, false}, {31, 7, true}, {13, 20, true}, {40, 3, false}};
    for (const Size& sz : sizes)
      for (FILTER_TYPE filter : {FILTER_NONE, FILTER_LINEAR, FILTER_CUBIC}) {
        Image image;
        ASSERT_TRUE(src.copyTry(image));
        image.resize(sz.w, sz.h, filter, sz.keep);
        // Kept edges map the last target pixel onto source pixel 12. Otherwise pixel centres are
        // aligned: for a width of 26 the step is 0.5 and the offset -0.25, so positions run from
        // -0.25 to 12.25 and still round to 0 and 12.
        const Flt sx = sz.keep ? 12.0f / Flt(sz.w - 1) : 13.0f / Flt(sz.w), ox = sz.keep ? 0 : (sx - 1) * 0.5f;
        const Flt sy = sz.keep ? 8.0f / Flt(sz.h - 1) : 9.0f / Flt(sz.h), oy = sz.keep ? 0 : (sy - 1) * 0.5f;
        Image want;
        ASSERT_TRUE(want.createSoftTry(sz.w, sz.h, 1, type));
        for (Int y = 0; y < sz.h; y++)
          for (Int x = 0; x < sz.w; x++) {
            const Flt fx = x * sx + ox, fy = y * sy + oy;
            if (scalar)
              want.pixelF(x, y, filter == FILTER_NONE    ? src.pixelF(Round(fx), Round(fy))
                                : filter == FILTER_CUBIC ? src.pixelFIC(fx, fy)
                                                         : src.pixelFI(fx, fy));
            else
              want.colorF(x, y, filter == FILTER_NONE    ? src.colorF(Round(fx), Round(fy))
                                : filter == FILTER_CUBIC ? src.colorFIC(fx, fy)
                                                         : src.colorFI(fx, fy));
          }
        // Bytes are compared because NAN never equals itself. This also holds resize to the exact
        // float results of the single reads, so a reordered sum that rounds differently fails
        // here.
        ASSERT_EQ(std::memcmp(image.data(), want.data(), want.pitch2()), 0)
            << int(type) << " " << sz.w << "x" << sz.h << " " << filter;
      }
  }
}

TEST(ImageResizeTest, ColourResizingAndVolumes) {
  Image image;
  Row(image, IMAGE_B8G8R8A8, {Grey(0), Grey(100), Grey(200), Grey(50)});
  // The first target pixel lies at -0.25. With clamped edges its four samples are 0, 0, 0 and 100,
  // and the last has a small negative Catmull-Rom weight, so the result is about -7 and has to be
  // stored as 0, not wrapped to a bright byte.
  image.resize(8, 1, FILTER_CUBIC);
  EXPECT_EQ(image.x(), 8);
  EXPECT_EQ(image.color(0, 0), Grey(0));
  // resize3D: depth uses the same mapping; a zero size does nothing.
  Image v;
  ASSERT_TRUE(v.createSoftTry(2, 2, 4, IMAGE_B8G8R8A8));
  for (Int z = 0; z < 4; z++)
    for (Int i = 0; i < 4; i++) v.color3D(i & 1, i >> 1, z, Grey(z * 60));
  // Depth 4 -> 2 steps by 2 from 0.5, so the target slices read source slices 1 and 3, grey 60 and
  // 180.
  v.resize3D(2, 2, 2, FILTER_NONE, false);
  EXPECT_EQ(v.z(), 2);
  EXPECT_EQ(v.color3D(1, 1, 0), Grey(60)); // position 0.5 rounds to 1
  EXPECT_EQ(v.color3D(0, 0, 1), Grey(180));
  v.resize3D(2, 0, 2);
  EXPECT_EQ(v.y(), 2);
}

// Tests that make textures or cube images use this fixture and call Create() before anything else;
// the plain tests work on soft images alone.
class ImageResizeDeviceTest : public MVTest::DisplayFixture {};

TEST_F(ImageResizeDeviceTest, BlockImagesResizeInTheirTypeWithAWholeChain) {
  Create();
  Image src, dxt;
  ASSERT_TRUE(src.createSoftTry(16, 16, 1, IMAGE_B8G8R8A8));
  for (Int y = 0; y < 16; y++)
    for (Int x = 0; x < 16; x++) src.color(x, y, x < 8 ? Color(255, 0, 0, 255) : Color(0, 0, 255, 128));
  ASSERT_TRUE(src.copyTry(dxt, -1, -1, -1, IMAGE_DXT5, IMAGE_TEXTURE, 2));
  // The colour border at x = 8 falls between 4 x 4 blocks and moves to x = 16, again between
  // blocks. Each block thus holds one colour, and the exact comparisons below survive the
  // compression.
  dxt.resize(32, 8, FILTER_NONE);
  EXPECT_EQ(dxt.hwType(), IMAGE_DXT5);
  EXPECT_EQ(dxt.mode(), IMAGE_TEXTURE);
  EXPECT_EQ(dxt.x(), 32);
  // 32, 16, 8, 4, 2, 1: the larger side sets the length of the chain.
  EXPECT_EQ(dxt.mipMaps(), 6);
  ASSERT_TRUE(dxt.lock(LOCK_READ));
  EXPECT_EQ(dxt.color(2, 2), Color(255, 0, 0, 255));
  EXPECT_EQ(dxt.color(30, 5), Color(0, 0, 255, 128));
  dxt.unlock();
  // resize3D keeps the block type; its texels start from zeros.
  Image soft;
  // The copy holds real colours before the resize, so zero bytes afterwards show that resize3D did
  // not carry the texels over.
  ASSERT_TRUE(src.copyTry(soft, -1, -1, -1, IMAGE_DXT1, IMAGE_SOFT));
  soft.resize3D(8, 8, 1);
  EXPECT_EQ(soft.hwType(), IMAGE_DXT1);
  EXPECT_EQ(soft.x(), 8);
  for (UInt i = 0; i < soft.pitch2(); i++) ASSERT_EQ(soft.data()[i], 0) << i;
}

TEST(ImageResizeTest, Halving) {
  // A 1 x 1 x 1 image stays; a 3 x 1 image reads (0, 0), (1, 0) and two pixels outside (transparent black).
  Image one;
  Row(one, IMAGE_B8G8R8A8, {Grey(9)});
  one.downSample();
  EXPECT_EQ(one.color(0, 0), Grey(9));
  Image three;
  Row(three, IMAGE_B8G8R8A8, {Grey(100), Grey(200), Grey(40)});
  // Width 3 halves to 1 and the third pixel is dropped. Grey is (100 + 200 + 0 + 0 + 2) / 4 = 75,
  // and alpha is (255 + 255 + 2) / 4 = 128.
  three.downSample();
  EXPECT_EQ(three.x(), 1);
  EXPECT_EQ(three.color(0, 0), Grey(75, 128));
  // A type without alpha reads opaque black outside.
  Image rgb;
  Row(rgb, IMAGE_R8G8B8, {Grey(100), Grey(200)});
  rgb.downSample();
  EXPECT_EQ(rgb.color(0, 0), Grey(75));

  Image square;
  ASSERT_TRUE(square.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  auto set = [&](Color a, Color b, Color c, Color d) {
    // downSample shrinks the image to 1 x 1, so each case needs a new 2 x 2 one before its pixels
    // can be set.
    square.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8);
    square.color(0, 0, a), square.color(1, 0, b), square.color(0, 1, c), square.color(1, 1, d);
  };
  // Alpha weighting: all alphas 0 give the plain average and alpha 0.
  set(Color(10, 20, 30, 0), Color(30, 40, 50, 0), Color(10, 20, 30, 0), Color(30, 40, 50, 0));
  // With an alpha sum of 0 there is nothing to divide by, hence the plain average: red is (10 + 30
  // + 10 + 30 + 2) / 4 = 20.
  square.downSample(true, false);
  EXPECT_EQ(square.color(0, 0), Color(20, 30, 40, 0));
  // Weighted by alpha: (200 * 255 + 0 * 85 + 255) / 340 = 150.
  set(Color(200, 0, 0, 255), Color(0, 0, 0, 85), Color(0, 0, 0, 0), Color(0, 0, 0, 0));
  square.downSample(true, false);
  EXPECT_EQ(square.color(0, 0), Color(150, 0, 0, 85));
  // Alpha bias: 255, 0, 0, 0 gives round(0 + 0.6 * 153) = 92.
  set(Color(0, 0, 0, 255), Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0));
  // Bias works in pairs: 255 and 0 give 0.6 * 255 = 153, the other pair gives 0, and those two
  // give 91.8. The plain average would be 64.
  square.downSample(false, true);
  EXPECT_EQ(square.color(0, 0).a, 92);
  // Volumes: eight pixels, (sum + 4) >> 3.
  Image v;
  ASSERT_TRUE(v.createSoftTry(2, 2, 2, IMAGE_B8G8R8A8));
  // The bits of i are x, y and z. The greys add up to 280, and (280 + 4) >> 3 = 35; all alphas are
  // 255, so the bias flag leaves them there.
  for (Int i = 0; i < 8; i++) v.color3D(i & 1, (i >> 1) & 1, i >> 2, Grey(i * 10, 255));
  v.downSample(false, true);
  EXPECT_EQ(v.z(), 1);
  EXPECT_EQ(v.color3D(0, 0, 0), Grey(35));
}

TEST(ImageResizeTest, HalvingFollowsTheFormulasOnAnyBytes) {
  // Random colours and alphas, every flag: each target pixel by the formulas.
  std::mt19937 g(11);
  for (IMAGE_TYPE type : {IMAGE_B8G8R8A8, IMAGE_R8G8B8A8})
    for (Int flags = 0; flags < 4; flags++) {
      const Bool weight = flags & 1, bias = flags & 2;
      Image      image, src;
      // The odd width leaves a ninth column that no target pixel reads: the last one, x = 3, takes
      // columns 6 and 7.
      ASSERT_TRUE(image.createSoftTry(9, 6, 1, type));
      for (Int y = 0; y < 6; y++)
        for (Int x = 0; x < 9; x++) {
          const UInt v = g();
          // Column 3 has alpha 0, so its colours must not count when weighting. Rows 4 and 5
          // otherwise share alpha 77, where the weighted and the plain average agree.
          image.color(x, y, Color(Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(x == 3 ? 0 : y >= 4 ? 77 : v >> 24)));
        }
      // Halving replaces the image in place, so the source pixels are kept aside for the formulas.
      ASSERT_TRUE(image.copyTry(src));
      image.downSample(weight, bias);
      ASSERT_EQ(image.x(), 4);
      for (Int y = 0; y < 3; y++)
        for (Int x = 0; x < 4; x++) {
          const Color c[4] = {src.color(2 * x, 2 * y), src.color(2 * x + 1, 2 * y), src.color(2 * x, 2 * y + 1),
                              src.color(2 * x + 1, 2 * y + 1)};
          const Int s = c[0].a + c[1].a + c[2].a + c[3].a;
          auto      ch = [&](Int k) {
            Int sum = 0, ws = 0;
            // Indexing from r relies on r, g and b lying next to each other in that order; k runs
            // from 0 to 2.
            for (const Color& p : c) sum += (&p.r)[k], ws += (&p.r)[k] * p.a;
            // Adding half the divisor rounds to nearest in whole numbers. The sum s is tested
            // first, so the division by it never sees 0.
            return weight && s ? (ws + s / 2) / s : (sum + 2) / 4;
          };
          Int a = weight && !s ? 0 : (s + 2) / 4;
          // Bias replaces the averaged alpha whether or not colours are weighted; the weights
          // above stay the unbiased alphas.
          if (bias) {
            auto lean = [](Flt p, Flt q) { return std::min(p, q) + 0.6f * (std::max(p, q) - std::min(p, q)); };
            a = Int(std::lround(lean(lean(c[0].a, c[1].a), lean(c[2].a, c[3].a))));
          }
          EXPECT_EQ(image.color(x, y), Color(Byte(ch(0)), Byte(ch(1)), Byte(ch(2)), Byte(a))) << x << "," << y << " " << flags;
        }
    }
}

TEST(ImageResizeTest, NormalMapsHalveAsDirections) {
  Image n;
  ASSERT_TRUE(n.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  for (Int i = 0; i < 4; i++) n.color(i & 1, i >> 1, Color(255, 128, 128, 255));
  n.downSampleNormal();
  EXPECT_EQ(n.color(0, 0), Color(255, 128, 128, 255));
  ASSERT_TRUE(n.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  // 255 and 1 lie 127 either side of 128, so the two pairs point in opposite directions and
  // cancel. The result has to stay at the middle value, since a zero vector has no length to scale
  // by.
  n.color(0, 0, Color(255, 128, 128, 255)), n.color(1, 0, Color(1, 128, 128, 255));
  n.color(0, 1, Color(255, 128, 128, 255)), n.color(1, 1, Color(1, 128, 128, 255));
  n.downSampleNormal();
  EXPECT_EQ(n.color(0, 0), Color(128, 128, 128, 255));
  // A volume is left alone.
  Image v;
  ASSERT_TRUE(v.createSoftTry(2, 2, 2, IMAGE_B8G8R8A8));
  v.downSampleNormal();
  EXPECT_EQ(v.x(), 2);
}

TEST(ImageResizeTest, CropFillsOutsideWithZeros) {
  Image src;
  ASSERT_TRUE(src.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  for (Int i = 0; i < 4; i++) src.color(i & 1, i >> 1, Color(Byte(10 + i), 1, 2, 255));
  Image dest;
  // The block starts at (-2, -2), so target (x, y) reads source (x - 2, y - 2) and the source
  // fills only the lower right quarter.
  src.crop(dest, -2, -2, 0, 4, 4, 1);
  ASSERT_EQ(dest.x(), 4);
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++)
      EXPECT_EQ(dest.color(x, y), x >= 2 && y >= 2 ? src.color(x - 2, y - 2) : Color(0, 0, 0, 0)) << x << "," << y;
  // Float types crop through float colours; a zero size leaves dest alone; dest may be the image.
  Image f;
  ASSERT_TRUE(f.createSoftTry(3, 1, 1, IMAGE_F32_4));
  f.colorF(2, 0, Vec4(5, 6, 7, 8));
  Image g;
  f.crop(g, 2, 0, 0, 2, 1, 1);
  EXPECT_EQ(g.colorF(0, 0).z, 7);
  EXPECT_EQ(g.colorF(1, 0).z, 0);
  g.crop(g, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(g.x(), 2);
  // Source and target are the same image, so the pixel at (1, 1), red 10 + 3 = 13, must be read
  // before the old data goes.
  src.crop(src, 1, 1, 0, 1, 1, 1);
  EXPECT_EQ(src.x(), 1);
  EXPECT_EQ(src.color(0, 0).r, 13);
}

TEST(ImageResizeTest, CropKeepsEveryPixelOfEveryType) {
  // By rows of bytes or pixel by pixel, the block holds the source's pixels
  // as they read, and zeros outside.
  for (IMAGE_TYPE type : {IMAGE_B8G8R8A8, IMAGE_L8, IMAGE_F32, IMAGE_F32_3, IMAGE_F16_4, IMAGE_I16}) {
    Image src;
    ASSERT_TRUE(src.createSoftTry(9, 7, 1, type));
    for (Int y = 0; y < 7; y++)
      for (Int x = 0; x < 9; x++) src.colorF(x, y, Vec4(Flt(x) / 9, Flt(y) / 7, Flt(x * y) / 63, 0.5f));
    Image zero; // a pixel of zero bytes, as it reads in this type
    ASSERT_TRUE(zero.createSoftTry(1, 1, 1, type));
    // A type without alpha reads opaque even from zero bytes, so pixels outside are compared with
    // this read and not with a zero vector.
    zero.colorF(0, 0, Vec4(0, 0, 0, 0));
    // In order: over the top left corner, over the bottom right one, fully inside, wholly to the
    // right and wholly to the left.
    struct Block { Int x, y, w, h; } blocks[] = {{-3, -2, 7, 6}, {4, 3, 9, 9}, {2, 1, 3, 2}, {10, 0, 2, 2}, {-5, 0, 3, 7}};
    for (const Block& b : blocks) {
      Image dest;
      src.crop(dest, b.x, b.y, 0, b.w, b.h, 1);
      ASSERT_EQ(dest.x(), b.w);
      for (Int y = 0; y < b.h; y++)
        for (Int x = 0; x < b.w; x++) {
          const Int  sx = b.x + x, sy = b.y + y;
          const Bool inside = sx >= 0 && sy >= 0 && sx < 9 && sy < 7;
          EXPECT_EQ(dest.colorF(x, y), inside ? src.colorF(sx, sy) : zero.colorF(0, 0))
              << int(type) << " at " << b.x << "," << b.y << ": " << x << "," << y;
        }
    }
  }
}

TEST(ImageResizeTest, TilingBlendsTheFarBorders) {
  Image row;
  Row(row, IMAGE_B8G8R8A8, {Grey(0, 0), Grey(0, 0), Grey(0, 0), Grey(200, 200)});
  row.tile(1);
  EXPECT_EQ(row.color(3, 0), Grey(100, 100)); // (0 * 1 + 200 * 1 + 1) / 2
  EXPECT_EQ(row.color(0, 0), Grey(0, 0));
  // Along y too, and a range above the smaller side is limited to it.
  Image col;
  ASSERT_TRUE(col.createSoftTry(1, 3, 1, IMAGE_B8G8R8A8));
  // Three different greys show the partner of the last pixel: (90 + 0 + 1) / 2 = 45 comes from the
  // opposite border, while the neighbour 30 would give 15.
  col.color(0, 0, Grey(90)), col.color(0, 1, Grey(30)), col.color(0, 2, Grey(0));
  col.tile(5); // range 1
  EXPECT_EQ(col.color(0, 2), Grey(45));
  EXPECT_EQ(col.color(0, 1), Grey(30));
}

TEST_F(ImageResizeDeviceTest, LevelsOutAndBackIn) {
  Create();
  Image t;
  ASSERT_TRUE(t.createTry(8, 8, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0));
  Image level;
  ASSERT_TRUE(level.createSoftTry(4, 4, 1, IMAGE_B8G8R8A8));
  // The red value is the pixel's index times 15: (3, 2) is index 11 and reads 165, (1, 1) is index
  // 5 and reads 75.
  for (Int i = 0; i < 16; i++) level.color(i & 3, i >> 2, Color(Byte(i * 15), 0, 0, 255));
  ASSERT_TRUE(t.injectMipMap(level, 1));
  Image out;
  ASSERT_TRUE(t.extractMipMap(out, IMAGE_R8G8B8, IMAGE_SOFT, 1));
  EXPECT_EQ(out.type(), IMAGE_R8G8B8);
  EXPECT_EQ(out.x(), 4);
  EXPECT_EQ(out.color(3, 2), Color(165, 0, 0, 255));
  // A level that does not exist: false, dest empty, nothing injected.
  EXPECT_FALSE(t.extractMipMap(out, -1, -1, 4));
  EXPECT_FALSE(out.is());
  // An 8 x 8 chain ends at level 3, sized 1 x 1, so level 4 is the first that does not exist.
  EXPECT_FALSE(t.injectMipMap(level, 4));
  // A cube face comes out soft.
  Image c;
  ASSERT_TRUE(c.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_CUBE, 1));
  ASSERT_TRUE(c.injectMipMap(level, 0, DIR_UP));
  ASSERT_TRUE(c.extractMipMap(out, -1, -1, 0, DIR_UP));
  EXPECT_EQ(out.mode(), IMAGE_SOFT);
  EXPECT_EQ(out.color(1, 1), Color(75, 0, 0, 255));
}

TEST_F(ImageResizeDeviceTest, SmallLevelsFadeToGrey) {
  Create();
  Image t;
  ASSERT_TRUE(t.createTry(512, 512, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0));
  for (Int m = 0; m < t.mipMaps(); m++) {
    ASSERT_TRUE(t.lock(LOCK_WRITE, m));
    for (Int y = 0; y < t.ly(); y++)
      for (Int x = 0; x < t.lx(); x++) t.color(x, y, Color(228, 28, 128, 255));
    t.unlock();
  }
  t.fadeMipMapsToGrey();
  // Levels 0 and 1 keep their colour, level 2 goes about a third of the way to 128, level 3 about
  // two thirds, and the rest arrive there. Alpha fades too: 255, 212, 170, 128.
  const Color want[5] = {Color(228, 28, 128, 255), Color(228, 28, 128, 255), Color(194, 62, 128, 212),
                         Color(161, 95, 128, 170), Color(128, 128, 128, 128)};
  for (Int m = 0; m < t.mipMaps(); m++) {
    ASSERT_TRUE(t.lock(LOCK_READ, m));
    EXPECT_EQ(t.color(0, 0), want[m < 4 ? m : 4]) << m;
    t.unlock();
  }
  // Only textures.
  Image soft;
  ASSERT_TRUE(soft.createSoftTry(8, 8, 1, IMAGE_B8G8R8A8));
  soft.color(0, 0, Color(255, 0, 0, 255));
  soft.fadeMipMapsToGrey();
  EXPECT_EQ(soft.color(0, 0), Color(255, 0, 0, 255));
}

TEST(ImageResizeTest, TheLogicalSizeStaysWithinTheStoredOne) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(8, 8, 2, IMAGE_DXT1));
  // Each side is limited to between 1 and its stored size: 0 becomes 1 and a depth of 9 becomes 2.
  // The stored width stays 8.
  image.setLogicalSize(5, 0, 9);
  EXPECT_EQ(image.x(), 5);
  EXPECT_EQ(image.y(), 1);
  EXPECT_EQ(image.z(), 2);
  EXPECT_EQ(image.hwX(), 8);
  Image empty;
  // An empty image has no stored size to stay within, so its width remains 0 and is not raised to
  // 1.
  empty.setLogicalSize(4, 4, 1);
  EXPECT_EQ(empty.x(), 0);
}
} // namespace image_resize_test
