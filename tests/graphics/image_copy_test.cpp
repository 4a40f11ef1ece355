// The copying pipeline: ImageCopyPixels' paths, copyTry's level rule, its
// no-op onto itself, block decoding and encoding, cubes only from cubes,
// strips to cubes and back, the mip level rebuilding on the device and in
// software, and the editing frame.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/color.h"
#include "graphics/color_print.h"
#include "graphics/display_fixture.h"
#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "graphics/image_edit.h"
#include "platform/d3d9/d3dx_filter.h"

using namespace MV;

namespace image_copy_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

void Paint(Image& image, Color (*at)(Int x, Int y, Int z)) {
  ASSERT_TRUE(image.lock(LOCK_WRITE));
  for (Int z = 0; z < image.lz(); z++)
    for (Int y = 0; y < image.ly(); y++)
      for (Int x = 0; x < image.lx(); x++) image.color3D(x, y, z, at(x, y, z));
  image.unlock();
}
Color Ramp(Int x, Int y, Int z) { return Color(Byte(x * 20), Byte(y * 30), Byte(z * 60 + 5), Byte(255 - x)); }

TEST(ImageCopyTest, PixelsOfTheSameSize) {
  // "R8G8B8" into "B8G8R8A8": (r, g, b) bytes become (b, g, r, 255).
  Image rgb, bgra;
  ASSERT_TRUE(rgb.createSoftTry(3, 2, 2, IMAGE_R8G8B8));
  for (UInt i = 0; i < rgb.pitch2() * 2; i++) rgb.data()[i] = Byte(i + 1);
  ASSERT_TRUE(bgra.createSoftTry(3, 2, 2, IMAGE_B8G8R8A8));
  ASSERT_TRUE(ImageCopyPixels(rgb, bgra, FILTER_CUBIC));
  const Byte first[8] = {3, 2, 1, 255, 6, 5, 4, 255};
  EXPECT_EQ(std::memcmp(bgra.data(), first, 8), 0);
  EXPECT_EQ(bgra.color3D(2, 1, 1), Color(34, 35, 36, 255));
  // The same type: the stored rows as they are, every slice.
  Image same;
  ASSERT_TRUE(same.createSoftTry(3, 2, 2, IMAGE_R8G8B8));
  ASSERT_TRUE(ImageCopyPixels(rgb, same, FILTER_NONE));
  EXPECT_EQ(std::memcmp(same.data(), rgb.data(), rgb.pitch2() * 2), 0);
  // High precision on both sides keeps what bytes would lose.
  Image f, h;
  ASSERT_TRUE(f.createSoftTry(1, 1, 1, IMAGE_F32_4));
  f.colorF(0, 0, Vec4(0.3f, -2, 7.5f, 0.001f));
  ASSERT_TRUE(h.createSoftTry(1, 1, 1, IMAGE_F16_4));
  ASSERT_TRUE(ImageCopyPixels(f, h, FILTER_NONE));
  EXPECT_NEAR(h.colorF(0, 0).y, -2, 1e-3);
  EXPECT_NEAR(h.colorF(0, 0).z, 7.5f, 1e-3);
  // Other conversions through the byte colours.
  Image l8;
  ASSERT_TRUE(l8.createSoftTry(3, 2, 2, IMAGE_R8G8B8A8));
  ASSERT_TRUE(ImageCopyPixels(bgra, l8, FILTER_NONE));
  EXPECT_EQ(l8.color3D(1, 0, 1), bgra.color3D(1, 0, 1));
}

TEST(ImageCopyTest, ResamplingMapsTexelCentres) {
  Image src, dest;
  ASSERT_TRUE(src.createSoftTry(4, 1, 1, IMAGE_L8));
  for (Int x = 0; x < 4; x++) src.pixel(x, 0, UInt(x * 60));
  // Halving: centres 0.5 and 2.5, nearest rounds half away from zero to 1 and 3.
  ASSERT_TRUE(dest.createSoftTry(2, 1, 1, IMAGE_L8));
  ASSERT_TRUE(ImageCopyPixels(src, dest, FILTER_NONE));
  EXPECT_EQ(dest.pixel(0, 0), 60u);
  EXPECT_EQ(dest.pixel(1, 0), 180u);
  // Linear: the mean of the two texels around each centre.
  ASSERT_TRUE(ImageCopyPixels(src, dest, FILTER_LINEAR));
  EXPECT_EQ(dest.pixel(0, 0), 30u);
  EXPECT_EQ(dest.pixel(1, 0), 150u);
  // Doubling with clamping: the first target samples -0.25, clamped to texel 0 and 1.
  Image wide;
  ASSERT_TRUE(wide.createSoftTry(8, 1, 1, IMAGE_B8G8R8A8));
  ASSERT_TRUE(ImageCopyPixels(src, wide, FILTER_LINEAR));
  EXPECT_EQ(wide.color(0, 0).r, 0);
  EXPECT_EQ(wide.color(7, 0).r, 180);
  EXPECT_EQ(wide.color(2, 0).r, 45); // position 0.75
  // Cubic reads too.
  ASSERT_TRUE(ImageCopyPixels(src, wide, FILTER_CUBIC));
  EXPECT_EQ(wide.color(7, 0).r, 184); // Catmull-Rom overshoots by the clamped edge
}

TEST(ImageCopyTest, SoftCopiesConvertAndKeepDestOnFailure) {
  Image src, dest;
  ASSERT_TRUE(src.createSoftTry(8, 4, 1, IMAGE_B8G8R8A8));
  Paint(src, Ramp);
  // Onto itself with all defaults: true, nothing made.
  const Byte* before = src.data();
  EXPECT_TRUE(src.copyTry(src));
  EXPECT_EQ(src.data(), before);
  // Into another type and size.
  ASSERT_TRUE(src.copyTry(dest, 4, 2, -1, IMAGE_R8G8B8A8, -1, -1, FILTER_LINEAR));
  EXPECT_EQ(dest.type(), IMAGE_R8G8B8A8);
  EXPECT_EQ(dest.x(), 4);
  // A cube from a 2D image: false, dest untouched.
  EXPECT_FALSE(src.copyTry(dest, -1, -1, -1, -1, IMAGE_CUBE));
  EXPECT_EQ(dest.type(), IMAGE_R8G8B8A8);
  // A mode outside the six: false.
  EXPECT_FALSE(src.copyTry(dest, -1, -1, -1, -1, IMAGE_RT_TEXTURE));
  EXPECT_EQ(dest.x(), 4);
  // An empty source empties dest.
  EXPECT_TRUE(Image().copyTry(dest));
  EXPECT_FALSE(dest.is());
  // The program-ending form.
  EXPECT_EXIT(src.copy(dest, -1, -1, -1, -1, IMAGE_CUBE), testing::ExitedWithCode(255), "Can't copy texture");
  App.lang = LANG_POLISH;
  EXPECT_EQ(ImageCopyError(), Str(u"Nie można skopiować tekstury"));
  App.lang = LANG_ENGLISH;
}

TEST(ImageCopyTest, BlockTypesAreDecodedResampledAndEncoded) {
  // A uniform "DXT5" image copied to a soft "DXT1" image of half the size.
  Image src, dxt5, dxt1;
  ASSERT_TRUE(src.createSoftTry(16, 8, 1, IMAGE_B8G8R8A8));
  Paint(src, [](Int x, Int, Int) { return x < 8 ? Color(255, 0, 0, 255) : Color(0, 0, 255, 255); });
  ASSERT_TRUE(src.copyTry(dxt5, -1, -1, -1, IMAGE_DXT5));
  EXPECT_EQ(dxt5.hwType(), IMAGE_DXT5);
  ASSERT_TRUE(dxt5.copyTry(dxt1, 8, 4, -1, IMAGE_DXT1, IMAGE_SOFT, -1, FILTER_NONE));
  EXPECT_EQ(dxt1.hwType(), IMAGE_DXT1);
  EXPECT_EQ(dxt1.x(), 8);
  EXPECT_EQ(dxt1.mipMaps(), 1);
  EXPECT_EQ(dxt1.color(0, 0), Color(255, 0, 0, 255));
  EXPECT_EQ(dxt1.color(7, 3), Color(0, 0, 255, 255));
  // And back to bytes.
  Image back;
  ASSERT_TRUE(dxt1.copyTry(back, -1, -1, -1, IMAGE_R8G8B8));
  EXPECT_EQ(back.color(3, 1), Color(255, 0, 0, 255));
  // The entries refuse other types.
  Image none;
  EXPECT_FALSE(ImageDecompressBlocks(src, none));
  EXPECT_FALSE(ImageCompressBlocks(none, src));
}

// --- over the device -----------------------------------------------------------------------------
class ImageCopyDeviceTest : public MVTest::DisplayFixture {};

TEST_F(ImageCopyDeviceTest, LevelsFollowTheSourceOrTheWholeChain) {
  Create();
  Image full, few, dest;
  ASSERT_TRUE(full.createTry(256, 256, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0));
  ASSERT_EQ(full.mipMaps(), 9);
  ASSERT_TRUE(full.copyTry(dest, 128, 128));
  EXPECT_EQ(dest.mipMaps(), 8);
  ASSERT_TRUE(few.createTry(256, 256, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 3));
  ASSERT_TRUE(few.copyTry(dest, 128, 128));
  EXPECT_EQ(dest.mipMaps(), 3);
  ASSERT_TRUE(few.copyTry(dest));
  EXPECT_EQ(dest.mipMaps(), 3);
  ASSERT_TRUE(few.copyTry(dest, -1, -1, -1, -1, -1, 0));
  EXPECT_EQ(dest.mipMaps(), 9);
  // Onto itself unchanged: no new texture; changing only the mode recreates it.
  const size_t made = PW::Log().count("IDirect3DDevice9_CreateTexture");
  EXPECT_TRUE(few.copyTry(few));
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_CreateTexture"), made);
  ASSERT_TRUE(few.copyTry(few, -1, -1, -1, -1, IMAGE_SOFT));
  EXPECT_EQ(few.mode(), IMAGE_SOFT);
  EXPECT_EQ(few.mipMaps(), 1);
}

TEST_F(ImageCopyDeviceTest, TheDeviceRebuildsLevels) {
  Create();
  Image t;
  ASSERT_TRUE(t.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0));
  Paint(t, [](Int x, Int y, Int) { return Color(Byte(x * 40), Byte(y * 80), 10, 255); });
  const Int marks = D9::Harness::DirtyMarks(t.baseTexture());
  t.updateMipMaps();
  EXPECT_EQ(PW::Log().count("D3DXFilterTexture"), 1u);
  EXPECT_GT(D9::Harness::DirtyMarks(t.baseTexture()), marks);
  ASSERT_TRUE(t.lock(LOCK_READ, 1));
  EXPECT_EQ(t.color(0, 0), Color(20, 40, 10, 255)); // mean of x 0, 1 and y 0, 1
  EXPECT_EQ(t.color(1, 1), Color(100, 200, 10, 255));
  t.unlock();
  ASSERT_TRUE(t.lock(LOCK_READ, 2));
  EXPECT_EQ(t.color(0, 0), Color(60, 120, 10, 255));
  t.unlock();
  // Volumes by 2 x 2 x 2 and every cube face; a fault leaves the levels as they were.
  Image v, c;
  ASSERT_TRUE(v.createTry(2, 2, 2, IMAGE_B8G8R8A8, IMAGE_VOLUME, 0));
  Paint(v, [](Int x, Int y, Int z) { return Color(Byte(x * 80), Byte(y * 80), Byte(z * 160), 255); });
  v.updateMipMaps();
  ASSERT_TRUE(v.lock(LOCK_READ, 1));
  EXPECT_EQ(v.color3D(0, 0, 0), Color(40, 40, 80, 255));
  v.unlock();
  ASSERT_TRUE(c.createTry(2, 2, 1, IMAGE_B8G8R8A8, IMAGE_CUBE, 0));
  for (Int f = 0; f < 6; f++) {
    ASSERT_TRUE(c.lock(LOCK_WRITE, 0, DIR_ENUM(f)));
    for (Int i = 0; i < 4; i++) c.color(i & 1, i >> 1, Color(Byte(f * 40), 0, 0, 255));
    c.unlock();
  }
  c.updateMipMaps();
  ASSERT_TRUE(c.lock(LOCK_READ, 1, DIR_ENUM(5)));
  EXPECT_EQ(c.color(0, 0), Color(200, 0, 0, 255));
  c.unlock();
  PW::FailNext("D3DXFilterTexture");
  Paint(t, [](Int, Int, Int) { return Color(0, 0, 0, 0); });
  t.updateMipMaps();
  ASSERT_TRUE(t.lock(LOCK_READ, 1));
  EXPECT_EQ(t.color(0, 0), Color(20, 40, 10, 255));
  t.unlock();
  // Block formats are decoded and encoded again.
  Image dxt;
  ASSERT_TRUE(dxt.createTry(8, 8, 1, IMAGE_DXT1, IMAGE_TEXTURE, 0));
  ASSERT_EQ(dxt.hwType(), IMAGE_DXT1);
  Image solid;
  ASSERT_TRUE(solid.createSoftTry(8, 8, 1, IMAGE_B8G8R8A8));
  Paint(solid, [](Int, Int, Int) { return Color(0, 255, 0, 255); });
  ASSERT_TRUE(dxt.injectMipMap(solid, 0));
  dxt.updateMipMaps();
  ASSERT_TRUE(dxt.lock(LOCK_READ, 2));
  EXPECT_EQ(dxt.color(1, 1), Color(0, 255, 0, 255));
  dxt.unlock();
  // The stand-in's arguments.
  EXPECT_EQ(D9::D3DXFilterTexture(t.baseTexture(), nullptr, 9, D9::D3DX_DEFAULT), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(D9::D3DXFilterTexture(t.baseTexture(), nullptr, 0, D9::D3DX_FILTER_LINEAR), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(D9::D3DXFilterTexture(nullptr, nullptr, 0, D9::D3DX_DEFAULT), D9::D3DERR_INVALIDCALL);
}

TEST_F(ImageCopyDeviceTest, SoftwareLevelsWeighColourByAlpha) {
  Create();
  Image t;
  ASSERT_TRUE(t.createTry(2, 2, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0));
  Paint(t, [](Int x, Int y, Int) { return x == 0 && y == 0 ? Color(200, 100, 0, 255) : Color(0, 0, 0, 0); });
  t.updateMipMaps(true, false);
  EXPECT_EQ(PW::Log().count("D3DXFilterTexture"), 0u);
  ASSERT_TRUE(t.lock(LOCK_READ, 1));
  EXPECT_EQ(t.color(0, 0), Color(200, 100, 0, 64));
  t.unlock();
  t.updateMipMaps(false, true);
  ASSERT_TRUE(t.lock(LOCK_READ, 1));
  EXPECT_EQ(t.color(0, 0).a, 92);
  t.unlock();
  // Every face of a cube, and a type the device holds in another one.
  Image c;
  ASSERT_TRUE(c.createTry(2, 2, 1, IMAGE_B8G8R8A8, IMAGE_CUBE, 0));
  for (Int f = 0; f < 6; f++) {
    ASSERT_TRUE(c.lock(LOCK_WRITE, 0, DIR_ENUM(f)));
    for (Int i = 0; i < 4; i++) c.color(i & 1, i >> 1, Color(Byte(f * 40 + i), 0, 0, Byte(i ? 255 : 0)));
    c.unlock();
  }
  c.updateMipMaps(true, false);
  ASSERT_TRUE(c.lock(LOCK_READ, 1, DIR_ENUM(3)));
  EXPECT_EQ(c.color(0, 0), Color(122, 0, 0, 191)); // (121 + 122 + 123) * 255 / 765, alpha (765 + 2) / 4
  c.unlock();
  D9::Harness::RefuseFormat(D9::D3DFMT_L8);
  Image l;
  ASSERT_TRUE(l.createTry(2, 2, 1, IMAGE_L8, IMAGE_TEXTURE, 0));
  ASSERT_EQ(l.hwType(), IMAGE_B8G8R8A8);
  Paint(l, [](Int x, Int, Int) { return Color(Byte(x * 100), Byte(x * 100), Byte(x * 100), 255); });
  l.updateMipMaps(true, false);
  ASSERT_TRUE(l.lock(LOCK_READ, 1));
  EXPECT_EQ(l.color(0, 0), Color(50, 50, 50, 255));
  l.unlock();
  // One level, or a soft image: nothing.
  Image soft;
  ASSERT_TRUE(soft.createSoftTry(2, 2, 1, IMAGE_B8G8R8A8));
  soft.updateMipMaps();
  EXPECT_EQ(PW::Log().count("D3DXFilterTexture"), 0u);
}

TEST_F(ImageCopyDeviceTest, DxtTexturesHalvedIntoSoftDxt1) {
  Create();
  Image src, dxt5, dxt1;
  ASSERT_TRUE(src.createSoftTry(16, 16, 1, IMAGE_B8G8R8A8));
  Paint(src, [](Int, Int y, Int) { return y < 8 ? Color(255, 255, 255, 255) : Color(0, 0, 0, 255); });
  ASSERT_TRUE(src.copyTry(dxt5, -1, -1, -1, IMAGE_DXT5, IMAGE_TEXTURE, 0));
  EXPECT_EQ(dxt5.mipMaps(), 5);
  ASSERT_TRUE(dxt5.copyTry(dxt1, 8, 8, -1, IMAGE_DXT1, IMAGE_SOFT));
  EXPECT_EQ(dxt1.mode(), IMAGE_SOFT);
  EXPECT_EQ(dxt1.color(3, 2), Color(255, 255, 255, 255));
  EXPECT_EQ(dxt1.color(3, 6), Color(0, 0, 0, 255));
}

TEST_F(ImageCopyDeviceTest, TheEditingFrameKeepsTypeModeAndLevels) {
  Create();
  Image image;
  ASSERT_TRUE(image.createTry(256, 256, 1, IMAGE_DXT1, IMAGE_TEXTURE, 0));
  IMAGE_TYPE type;
  IMAGE_MODE mode;
  Int        mips;
  ASSERT_TRUE(ImageDecompressForEdit(type, image, mode, mips));
  EXPECT_EQ(type, IMAGE_DXT1);
  EXPECT_EQ(mode, IMAGE_TEXTURE);
  EXPECT_EQ(mips, 9);
  EXPECT_EQ(image.hwType(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.mode(), IMAGE_SOFT);
  EXPECT_EQ(image.mipMaps(), 1);
  ImageRecompress(type, image, mode, mips);
  EXPECT_EQ(image.hwType(), IMAGE_DXT1);
  EXPECT_EQ(image.mode(), IMAGE_TEXTURE);
  EXPECT_EQ(image.mipMaps(), 9);
  Image empty;
  EXPECT_FALSE(ImageDecompressForEdit(type, empty, mode, mips));
}

// --- cubes ---------------------------------------------------------------------------------------
const Color StripColours[6] = {Color(255, 0, 0, 255),   Color(0, 255, 0, 255),   Color(0, 0, 255, 255),
                               Color(255, 255, 0, 255), Color(0, 255, 255, 255), Color(255, 0, 255, 255)};

TEST_F(ImageCopyDeviceTest, StripsBecomeCubesAndBack) {
  Create();
  Image strip;
  ASSERT_TRUE(strip.createSoftTry(600, 100, 1, IMAGE_B8G8R8A8));
  Paint(strip, [](Int x, Int, Int) { return StripColours[x / 100]; });
  Image cube;
  ASSERT_TRUE(cube.toCube(strip));
  EXPECT_EQ(cube.mode(), IMAGE_CUBE);
  EXPECT_EQ(cube.x(), 100);
  // Squares 0..5 are the faces -X, +Z, +X, -Z, -Y, +Y.
  const DIR_ENUM order[6] = {DIR_LEFT, DIR_FORWARD, DIR_RIGHT, DIR_BACK, DIR_DOWN, DIR_UP};
  for (Int n = 0; n < 6; n++) {
    ASSERT_TRUE(cube.lock(LOCK_READ, 0, order[n]));
    EXPECT_EQ(cube.color(50, 50), StripColours[n]) << n;
    EXPECT_EQ(cube.color(0, 99), StripColours[n]) << n;
    cube.unlock();
  }
  Image back;
  ASSERT_TRUE(back.fromCube(cube));
  EXPECT_EQ(back.x(), 600);
  EXPECT_EQ(back.y(), 100);
  EXPECT_EQ(back.mode(), IMAGE_SOFT);
  for (Int n = 0; n < 6; n++) EXPECT_EQ(back.color(n * 100 + 37, 12), StripColours[n]);
  // copyTry from a cube into a cube of another type.
  Image other;
  ASSERT_TRUE(cube.copyTry(other, -1, -1, -1, IMAGE_R8G8B8A8, IMAGE_CUBE));
  EXPECT_EQ(other.type(), IMAGE_R8G8B8A8);
  EXPECT_EQ(other.mode(), IMAGE_CUBE);
  ASSERT_TRUE(other.lock(LOCK_READ, 0, DIR_DOWN));
  EXPECT_EQ(other.color(5, 5), StripColours[4]);
  other.unlock();
  // A 300 x 100 image (ratio below 3.5) is the whole image on every face.
  Image narrow;
  ASSERT_TRUE(narrow.createSoftTry(300, 100, 1, IMAGE_B8G8R8A8));
  Paint(narrow, [](Int x, Int, Int) { return StripColours[x / 100]; });
  ASSERT_TRUE(cube.toCube(narrow));
  for (Int f = 0; f < 6; f++) {
    ASSERT_TRUE(cube.lock(LOCK_READ, 0, DIR_ENUM(f)));
    EXPECT_EQ(cube.color(10, 50), StripColours[0]);
    EXPECT_EQ(cube.color(90, 50), StripColours[2]);
    cube.unlock();
  }
  // Failures: a cube source for toCube, a non-cube for fromCube; nothing changes.
  EXPECT_FALSE(back.toCube(cube));
  EXPECT_EQ(back.x(), 600);
  EXPECT_FALSE(back.fromCube(narrow));
  EXPECT_EQ(back.x(), 600);
  EXPECT_FALSE(back.toCube(Image()));
}
} // namespace image_copy_test
