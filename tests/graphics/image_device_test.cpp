// Images over the display's device: creation in every mode with its pool
// and usage, the device's limits and refusals, locks with the device's
// pitches, memory accounting, the back buffer, shared objects, the GPU
// copies, deletion's hooks, and the device path of the DXT encoder.
#include <gtest/gtest.h>
#include <squish.h>

#include <cstring>

#include "base/cache_loader.h"
#include "graphics/color.h"
#include "graphics/color_print.h"
#include "graphics/display_fixture.h"
#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "graphics/image_hooks.h"

using namespace MV;

namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Runs each test with the image hooks at their defaults. The reset follows the base SetUp and
// comes before the base TearDown, so a hook one test installs neither leaks into the next nor runs
// while the display is being taken down.
class ImageDeviceTest : public MVTest::DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    GraphicsImageHooks = ImageHooks();
  }
  void TearDown() override {
    GraphicsImageHooks = ImageHooks();
    DisplayFixture::TearDown();
  }
  // Lists the resources D3D holds at the moment of the call. Deleted images drop out of it, which
  // lets tests use an empty list as proof that an object was released.
  static std::vector<D9::Harness::ResourceFacts> Made() { return D9::Harness::Resources(D3D); }
};

// Each row names the mode asked for and the mode made, then size, type, resource kind, pool,
// usage, level count and bytes. The bytes add up all levels: 16 x 8 at 4 bytes is 512 + 128 + 32 +
// 8 + 4 = 684, and a 16 x 16 cube is 6 * (1024 + 256 + 64 + 16 + 4) = 8184.
TEST_F(ImageDeviceTest, EveryModeMakesItsObjectInItsPool) {
  Create();
  struct Row {
    IMAGE_MODE mode, made;
    Int        x, y, z;
    IMAGE_TYPE type;
    D9::D3DRESOURCETYPE kind;
    D9::D3DPOOL pool;
    D9::DWORD   usage;
    Int         mips, mem;
  } rows[] = {
      {IMAGE_TEXTURE, IMAGE_TEXTURE, 16, 8, 1, IMAGE_B8G8R8A8, D9::D3DRTYPE_TEXTURE, D9::D3DPOOL_MANAGED, 0, 5, 684},
      {IMAGE_VOLUME, IMAGE_VOLUME, 16, 8, 4, IMAGE_B8G8R8A8, D9::D3DRTYPE_VOLUMETEXTURE, D9::D3DPOOL_MANAGED, 0, 5, 2348},
      {IMAGE_CUBE, IMAGE_CUBE, 16, 16, 1, IMAGE_B8G8R8A8, D9::D3DRTYPE_CUBETEXTURE, D9::D3DPOOL_MANAGED, 0, 5, 8184},
      {IMAGE_RT_TEXTURE, IMAGE_RT_TEXTURE, 16, 8, 1, IMAGE_B8G8R8A8, D9::D3DRTYPE_TEXTURE, D9::D3DPOOL_DEFAULT,
       D9::D3DUSAGE_RENDERTARGET, 1, 512},
      {IMAGE_SURF_SCRATCH, IMAGE_SURF_SCRATCH, 16, 8, 1, IMAGE_L8, D9::D3DRTYPE_SURFACE, D9::D3DPOOL_SCRATCH, 0, 1, 128},
      {IMAGE_SURF_SYSMEM, IMAGE_SURF_SYSMEM, 16, 8, 1, IMAGE_B8G8R8A8, D9::D3DRTYPE_SURFACE, D9::D3DPOOL_SYSTEMMEM, 0, 1, 512},
      {IMAGE_SURF_DEFAULT, IMAGE_SURF_DEFAULT, 16, 8, 1, IMAGE_B8G8R8A8, D9::D3DRTYPE_SURFACE, D9::D3DPOOL_DEFAULT, 0, 1, 512},
      // Without multisampling the multisampled modes make their plain kinds.
      {IMAGE_RT_MS, IMAGE_RT_TEXTURE, 16, 8, 1, IMAGE_B8G8R8A8, D9::D3DRTYPE_TEXTURE, D9::D3DPOOL_DEFAULT,
       D9::D3DUSAGE_RENDERTARGET, 1, 512},
      {IMAGE_RT_CUBE, IMAGE_RT_CUBE, 16, 16, 1, IMAGE_F16_4, D9::D3DRTYPE_CUBETEXTURE, D9::D3DPOOL_DEFAULT,
       D9::D3DUSAGE_RENDERTARGET, 1, 12288},
      {IMAGE_DS, IMAGE_DS, 16, 8, 1, IMAGE_D24S8, D9::D3DRTYPE_SURFACE, D9::D3DPOOL_DEFAULT, D9::D3DUSAGE_DEPTHSTENCIL, 1, 512},
      {IMAGE_DS_MS, IMAGE_DS, 16, 8, 1, IMAGE_D16, D9::D3DRTYPE_SURFACE, D9::D3DPOOL_DEFAULT, D9::D3DUSAGE_DEPTHSTENCIL, 1, 256},
      {IMAGE_DS_TEXTURE, IMAGE_DS_TEXTURE, 16, 8, 1, IMAGE_INTZ, D9::D3DRTYPE_TEXTURE, D9::D3DPOOL_DEFAULT,
       D9::D3DUSAGE_DEPTHSTENCIL, 1, 512},
      {IMAGE_SHADOW_MAP, IMAGE_SHADOW_MAP, 16, 8, 1, IMAGE_D24X8, D9::D3DRTYPE_TEXTURE, D9::D3DPOOL_DEFAULT,
       D9::D3DUSAGE_DEPTHSTENCIL, 1, 512},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << Int(r.mode));
    Image image;
    // Levels 0 asks for the whole chain, yet the render target and depth rows still expect one
    // level. The last argument forbids a substitute type, so hwType must equal the type asked for.
    ASSERT_TRUE(image.createTry(r.x, r.y, r.z, r.type, r.mode, 0, false));
    EXPECT_EQ(image.mode(), r.made);
    EXPECT_EQ(image.type(), r.type);
    EXPECT_EQ(image.hwType(), r.type);
    EXPECT_EQ(image.mipMaps(), r.mips);
    EXPECT_EQ(image.memUsage(), r.mem);
    EXPECT_EQ(image.z(), r.z);
    EXPECT_EQ(image.bytePP(), ImageTI[r.type].bytePP);
    auto made = Made();
    // Exactly one resource is expected because the previous row's image was destroyed at the end
    // of its loop pass.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].type, r.kind);
    EXPECT_EQ(made[0].pool, r.pool);
    EXPECT_EQ(made[0].usage, r.usage);
  }
  EXPECT_TRUE(Made().empty());
  // Render targets start cleared to transparent black.
  PW::Log().clear();
  Image rt;
  ASSERT_TRUE(rt.createTry(8, 8, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_ColorFill"), 1u);
  const std::string fill = PW::Log().records("IDirect3DDevice9_ColorFill")[0].args;
  // The logged arguments are compared only from the first '|' on, so whatever stands before it
  // does not matter.
  EXPECT_EQ(fill.substr(fill.find('|')), "|" + PW::Detail::Hex(0)); // transparent black
  // The memory of the cases that everyone checks.
  Image big, soft;
  ASSERT_TRUE(big.create2DTry(256, 256, IMAGE_B8G8R8A8, 0));
  // 87381 texels over the nine levels from 256 x 256 down to 1 x 1, times 4 bytes.
  EXPECT_EQ(big.memUsage(), 349524);
  ASSERT_TRUE(soft.createSoftTry(10, 10, 3, IMAGE_L8));
  EXPECT_EQ(soft.memUsage(), 300);
}

TEST_F(ImageDeviceTest, DeviceCallsTakeTheDisplayLockThemselves) {
  Create();
  while (D.lock.owned()) D.lock.off(); // a loading thread: the lock not held
  {
    // The images live in a block of their own, so they are also destroyed while this thread does
    // not hold the lock.
    Image t, back, copy;
    ASSERT_TRUE(t.create2DTry(8, 8, IMAGE_B8G8R8A8, 0));
    ASSERT_TRUE(t.lock(LOCK_WRITE, 1));
    t.unlock();
    ASSERT_TRUE(back.fromBackBuffer());
    ASSERT_TRUE(copy.copyRef(t));
    ASSERT_TRUE(copy.createTry(8, 8, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
    copy.clearHw(Vec4(1, 1, 1, 1));
  }
  EXPECT_EQ(D9::Harness::LockViolations(), 0);
  // Takes the lock back before the fixture's TearDown runs.
  D.lock.on();
}

// Three devices in one test. The fixture's TearDown and SetUp are called by hand between them, and
// the images of the first two parts sit in inner blocks so that they are gone before their device
// is.
TEST_F(ImageDeviceTest, MultisamplingTheNullReferenceDeviceAndPowersOfTwo) {
  Renderer.waterReflectionType = RT_FORWARD;
  Renderer.type(RT_FORWARD);
  // Asked for before Create, so the device is made with it; the check after Create shows that the
  // device accepted it.
  D.multiSample(4);
  Create();
  ASSERT_EQ(D.multiSample(), 4);
  {
    Image ms;
    ASSERT_TRUE(ms.createTry(16, 8, 1, IMAGE_B8G8R8A8, IMAGE_RT_MS));
    EXPECT_EQ(ms.mode(), IMAGE_RT_MS);
    EXPECT_TRUE(ms.isRT());
    // A multisampled target can't be locked, so its surface description is what shows the
    // sampling.
    EXPECT_FALSE(ms.lock());
    D9::D3DSURFACE_DESC d{};
    ms.surface()->GetDesc(&d);
    EXPECT_EQ(d.MultiSampleType, D9::D3DMULTISAMPLE_NONMASKABLE);
    EXPECT_EQ(d.MultiSampleQuality, 3u);
  }
  TearDown();
  SetUp();
  // The null reference device: managed textures go to the scratch pool.
  App.flag = APP_ALLOW_NO_GPU;
  // The failure is armed before Create, which must then get through device creation by way of the
  // null reference device.
  PW::FailNext("CreateDevice.1");
  Create();
  ASSERT_TRUE(D.nullRef());
  {
    Image t;
    ASSERT_TRUE(t.create2DTry(8, 8, IMAGE_B8G8R8A8));
    EXPECT_EQ(Made()[0].pool, D9::D3DPOOL_SCRATCH);
  }
  TearDown();
  SetUp();
  // Devices that need powers of two: the stored size is rounded up, the asked one kept.
  D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
  caps.TextureCaps |= D9::D3DPTEXTURECAPS_POW2 | D9::D3DPTEXTURECAPS_VOLUMEMAP_POW2;
  // The changed capabilities have to be in place before the device is made.
  D9::Harness::SetCaps(caps);
  Create();
  Image t, v, c;
  ASSERT_TRUE(t.create2DTry(10, 6, IMAGE_B8G8R8A8));
  // 10 x 6 becomes 16 x 8, the next power of two on each axis; for the volume below, a depth of 3
  // becomes 4.
  EXPECT_EQ(t.hwX(), 16);
  EXPECT_EQ(t.hwY(), 8);
  EXPECT_EQ(t.x(), 10);
  EXPECT_EQ(t.y(), 6);
  ASSERT_TRUE(v.create3DTry(5, 3, 3, IMAGE_L8));
  EXPECT_EQ(v.hwZ(), 4);
  ASSERT_TRUE(c.createCubeTry(6, IMAGE_B8G8R8A8)); // cubes have their own flag
  // Only the 2D and volume flags were set above, so the cube's 6 stays 6.
  EXPECT_EQ(c.hwX(), 6);
}

TEST_F(ImageDeviceTest, RefusedFormatsFallBackWhereTheModeAllows) {
  Create();
  D9::Harness::RefuseFormat(D9::D3DFMT_L8);
  Image image;
  EXPECT_FALSE(image.create2DTry(8, 8, IMAGE_L8, 1, false));
  ASSERT_TRUE(image.create2DTry(8, 8, IMAGE_L8, 1, true));
  // After a fallback type() still reports the type asked for, while hwType() and bytePP() describe
  // what is stored: 4 bytes a pixel here, not the 1 of L8.
  EXPECT_EQ(image.type(), IMAGE_L8);
  EXPECT_EQ(image.hwType(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.bytePP(), 4);
  // PVRTC has no device format: asked for 3 levels of 20 x 10 it gets the
  // whole chain of its 32 x 32 storage, made as "B8G8R8A8".
  ASSERT_TRUE(image.createTry(20, 10, 1, IMAGE_PVRTC2, IMAGE_TEXTURE, 3, true));
  // 20 x 10 would round up to 32 x 16, but the storage is square, hence 32 x 32. Its chain of 32,
  // 16, 8, 4, 2, 1 makes the six levels.
  EXPECT_EQ(image.hwX(), 32);
  EXPECT_EQ(image.hwY(), 32);
  EXPECT_EQ(image.mipMaps(), 6);
  EXPECT_EQ(image.hwType(), IMAGE_B8G8R8A8);
  // A type the device has no format for.
  ASSERT_TRUE(image.createTry(8, 8, 1, IMAGE_R8G8B8, IMAGE_SURF_SYSMEM, 1, true));
  EXPECT_EQ(image.type(), IMAGE_R8G8B8);
  EXPECT_EQ(image.hwType(), IMAGE_B8G8R8A8);
  image.color(1, 1, RED); // not locked: nothing
  ASSERT_TRUE(image.lock());
  image.color(1, 1, RED);
  EXPECT_EQ(image.color(1, 1), RED);
  image.unlock();
  // Render targets get no second try.
  EXPECT_FALSE(image.createTry(8, 8, 1, IMAGE_L8, IMAGE_RT_TEXTURE, 1, true));
  // The image held a live surface before this attempt. A failed creation drops the old content
  // too, and the empty resource list shows that the surface was released.
  EXPECT_FALSE(image.is());
  EXPECT_TRUE(Made().empty());
}

TEST_F(ImageDeviceTest, CreationFailuresLeaveTheImageEmpty) {
  Create();
  Image image;
  // Gives the next creation something to drop: a size of 0 x 0 x 0 succeeds, but it must release
  // this texture.
  ASSERT_TRUE(image.create2DTry(4, 4, IMAGE_B8G8R8A8));
  EXPECT_TRUE(image.createTry(0, 0, 0, IMAGE_B8G8R8A8, IMAGE_TEXTURE)); // an empty image
  EXPECT_FALSE(image.is());
  EXPECT_TRUE(Made().empty());
  // The type is kept as an Int so that rows can hold numbers outside the named types. The first
  // rows break shape rules: a single zero size, or a depth of 2 on a 2D texture or a cube. The
  // 2^36, 2^32 and 2^33 byte rows would all wrap to 0 in 32-bit arithmetic and look like tiny
  // allocations, so sizes have to be worked out in a wider type.
  struct Row { Int x, y, z; Int type; IMAGE_MODE mode; } rows[] = {
      {4, 0, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE},  {4, 4, 2, IMAGE_B8G8R8A8, IMAGE_TEXTURE},
      {4, 4, 2, IMAGE_B8G8R8A8, IMAGE_CUBE},     {4, 4, 1, 44, IMAGE_TEXTURE},
      {8193, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE}, {4, 4, 1, IMAGE_B8G8R8A8, IMAGE_MODE(14)},
      {4, 4, 1, IMAGE_ETC1, IMAGE_TEXTURE},      // no device format
      {65536, 65536, 1, IMAGE_F32_4, IMAGE_SOFT}, // 2^36 bytes
      {1 << 30, 1, 3, IMAGE_B8G8R8A8, IMAGE_SOFT},  // a pitch of 2^32 bytes
      {1 << 29, 1, 1, IMAGE_F32_4, IMAGE_SOFT},      // 2^33 bytes in one row
      {(1 << 30) + 1, 1, 1, IMAGE_L8, IMAGE_SOFT},
  };
  for (const Row& r : rows) {
    EXPECT_FALSE(image.createTry(r.x, r.y, r.z, IMAGE_TYPE(r.type), r.mode, 1, false)) << r.x << "x" << r.y << "x" << r.z;
    EXPECT_FALSE(image.is());
    EXPECT_EQ(image.data(), nullptr);
  }
  // The arguments are valid this time, so the failure comes from the device call itself.
  PW::FailNext("CreateTexture");
  EXPECT_FALSE(image.create2DTry(4, 4, IMAGE_B8G8R8A8, 1, false));
  EXPECT_TRUE(Made().empty());
  // EXPECT_EXIT runs the statement in a child process, so ending the program there leaves this
  // test and its image as they were.
  EXPECT_EXIT(image.create(9000, 4, 1, IMAGE_DXT5, IMAGE_TEXTURE), testing::ExitedWithCode(255),
              "Can't create texture 9000x4x1, type DXT5, mode 0\\.");
  // The constructor ends the program the same way as create. A type without a name prints as
  // nothing, which is why the pattern has a gap after "type".
  EXPECT_EXIT(Image(4, 4, 1, IMAGE_TYPE(50), IMAGE_CUBE), testing::ExitedWithCode(255),
              "Can't create texture 4x4x1, type , mode 2\\.");
}

TEST_F(ImageDeviceTest, LocksFollowTheDevicesPitchesAndRefuseWhatTheyMust) {
  Create();
  Image t;
  ASSERT_TRUE(t.create2DTry(10, 6, IMAGE_B8G8R8A8, 2));
  EXPECT_FALSE(t.lock(LOCK_READ, 3));
  EXPECT_FALSE(t.lock(LOCK_READ, 2)); // two levels: 0 and 1
  ASSERT_TRUE(t.lock(LOCK_WRITE, 1));
  EXPECT_FALSE(t.lock(LOCK_WRITE, 1)); // a second lock
  // Level 1 of 10 x 6 is 5 x 3. These values also show that the refused second lock did not
  // disturb the first one.
  EXPECT_EQ(t.lx(), 5);
  EXPECT_EQ(t.ly(), 3);
  EXPECT_EQ(t.lz(), 1);
  EXPECT_EQ(t.lMipMap(), 1);
  EXPECT_EQ(t.lockMode(), LOCK_WRITE);
  EXPECT_EQ(t.pitch(), 96u);     // the device's padded pitch, not 20
  EXPECT_EQ(t.pitch2(), 3 * 96u);
  // The last texel of the level, the one that lands furthest off if rows are stepped by 20 bytes
  // instead of 96.
  t.color(4, 2, Color(1, 2, 3, 4));
  t.unlock();
  EXPECT_EQ(t.data(), nullptr);
  EXPECT_EQ(t.lx(), 0);
  EXPECT_EQ(t.pitch(), 0u);
  // A read-only lock reads the level in place, at the same pitch.
  ASSERT_TRUE(t.lock(LOCK_READ, 1));
  EXPECT_EQ(t.pitch(), 96u);
  EXPECT_EQ(t.color(4, 2), Color(1, 2, 3, 4));
  t.unlock();
  ASSERT_TRUE(t.lock(LOCK_READ_WRITE, 1));
  EXPECT_EQ(t.color(4, 2), Color(1, 2, 3, 4));
  t.unlock();
  // A device failure during the lock must leave the image unlocked, with no data pointer.
  PW::FailNext("LockRect");
  EXPECT_FALSE(t.lock());
  EXPECT_EQ(t.data(), nullptr);

  // Cubes lock a face of a level; volumes all slices with the device's slice pitch.
  Image cube, vol;
  ASSERT_TRUE(cube.createCubeTry(8, IMAGE_L8, 0));
  // Faces run from 0 to 5, so 6 is the first one refused.
  EXPECT_FALSE(cube.lock(LOCK_WRITE, 0, DIR_ENUM(6)));
  ASSERT_TRUE(cube.lock(LOCK_WRITE, 1, DIR_ENUM(3)));
  EXPECT_EQ(cube.lockFace(), 3);
  cube.unlock();
  ASSERT_TRUE(vol.create3DTry(4, 4, 3, IMAGE_L8));
  ASSERT_TRUE(vol.lock());
  // Four rows of 96 bytes plus 64 bytes of padding after each slice, 448 in all. The texel written
  // below is at 2 * 448 + 3 * 96 + 3 = 1187, so it depends on both pitches.
  EXPECT_EQ(vol.pitch2(), 96u * 4 + 64);
  EXPECT_EQ(vol.lz(), 3);
  vol.color3D(3, 3, 2, WHITE);
  vol.unlock();

  // Soft images are always locked; render targets and depth buffers never.
  Image soft, rt, ds;
  ASSERT_TRUE(soft.createSoftTry(4, 4, 1, IMAGE_L8));
  // The level asked for is ignored: 5 succeeds and level 0 is reported.
  EXPECT_TRUE(soft.lock(LOCK_READ, 5));
  EXPECT_EQ(soft.lMipMap(), 0);
  ASSERT_TRUE(rt.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  EXPECT_FALSE(rt.lock());
  ASSERT_TRUE(ds.createTry(4, 4, 1, IMAGE_D24S8, IMAGE_DS));
  EXPECT_FALSE(ds.lock());
  // A plain surface locks its only level and reports its whole size.
  Image plain;
  ASSERT_TRUE(plain.createTry(7, 5, 1, IMAGE_B8G8R8A8, IMAGE_SURF_SCRATCH));
  ASSERT_TRUE(plain.lock());
  EXPECT_EQ(plain.lx(), 7);
  EXPECT_EQ(plain.ly(), 5);
}

// Makes the same image once on the device and once in memory for each type, writes both alike and
// compares every pixel. Any code that assumes tightly packed rows shows up as a difference.
TEST_F(ImageDeviceTest, PaddedPitchesGiveTheSamePixelsAsSoftImages) {
  Create();
  const IMAGE_TYPE types[] = {IMAGE_B8G8R8A8, IMAGE_R8G8B8A8, IMAGE_R8G8,  IMAGE_A8,    IMAGE_L8,
                              IMAGE_L8A8,     IMAGE_I16,      IMAGE_F16,   IMAGE_F32,   IMAGE_F16_2,
                              IMAGE_F32_2,    IMAGE_F16_4,    IMAGE_F32_4, IMAGE_DXT1, IMAGE_DXT3, IMAGE_DXT5};
  for (IMAGE_TYPE type : types) {
    SCOPED_TRACE(testing::Message() << "type " << Int(type));
    Image hw, soft;
    ASSERT_TRUE(hw.create2DTry(7, 5, type, 1, false));
    ASSERT_TRUE(soft.createSoftTry(7, 5, 1, type));
    // Memory is counted without the device's row padding, so both report the same.
    EXPECT_EQ(hw.memUsage(), soft.memUsage());
    ASSERT_TRUE(hw.lock(LOCK_WRITE));
    // Makes sure that this device really pads; with equal pitches the test would prove nothing.
    EXPECT_GT(hw.pitch(), soft.pitch());
    // 7 x 5 pixels take 2 x 2 blocks, so there are two block rows. Each image is addressed by its
    // own pitch, but only the unpadded bytes of a row are written.
    if (ImageTypeCompressed(type)) {
      // The same blocks, row of blocks by row of blocks.
      for (Int row = 0; row < 2; row++)
        for (UInt i = 0; i < soft.pitch(); i++) soft.data()[row * soft.pitch() + i] = hw.data()[row * hw.pitch() + i] = Byte(i * 37 + row * 11);
    } else {
      for (Int y = 0; y < 5; y++)
        for (Int x = 0; x < 7; x++) {
          // All four channels stay between 0 and 1 and differ from each other, so swapped channels
          // would be noticed. Precision lost in narrow types is lost equally on both sides.
          Vec4 c(x / 7.0f, y / 5.0f, (x + y) / 12.0f, 1 - x / 7.0f);
          hw.colorF(x, y, c);
          soft.colorF(x, y, c);
        }
    }
    hw.unlock();
    // Unlocked and locked again for reading, so the values compared come from the texture and not
    // from the write lock.
    ASSERT_TRUE(hw.lock(LOCK_READ));
    for (Int y = 0; y < 5; y++)
      for (Int x = 0; x < 7; x++) ASSERT_EQ(hw.color(x, y), soft.color(x, y)) << x << "," << y;
    hw.unlock();
  }
}

TEST_F(ImageDeviceTest, BackBufferSharedObjectsFillsAndSwaps) {
  Create();
  Image back;
  ASSERT_TRUE(back.fromBackBuffer());
  EXPECT_EQ(back.mode(), IMAGE_SURF_DEFAULT);
  EXPECT_EQ(back.x(), 800);
  EXPECT_EQ(back.y(), 600);
  EXPECT_EQ(back.hwType(), IMAGE_B8G8R8A8);
  back.clearHw(Vec4(1, 0, 0.5f, 1));
  // The value is in alpha, red, green, blue order: blue 0.5 * 255 = 127.5 is stored as 0x80. The
  // pixel is the last corner of 800 x 600, so the fill reached the whole buffer.
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 799, 599), 0xFFFF0080u);

  // Shared objects outlive the image they came from.
  Image surf, ref;
  ASSERT_TRUE(surf.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_SURF_DEFAULT));
  surf.clearHw(Vec4(0, 1, 0, 1));
  ASSERT_TRUE(ref.copyRef(surf));
  EXPECT_EQ(ref.surface(), surf.surface());
  EXPECT_EQ(ref.mode(), IMAGE_SURF_DEFAULT);
  EXPECT_EQ(ref.data(), nullptr);
  // Only surf's own hold on the surface ends here; ref keeps the object alive with its pixels.
  surf.del();
  ASSERT_TRUE(ref.lock(LOCK_READ));
  EXPECT_EQ(ref.color(3, 3), GREEN);
  ref.unlock();

  Image soft;
  ASSERT_TRUE(soft.createSoftTry(2, 2, 1, IMAGE_L8));
  // Swaps a memory image with a device one, so mode, size and the surface itself all have to
  // change places.
  Swap(soft, ref);
  EXPECT_EQ(soft.mode(), IMAGE_SURF_DEFAULT);
  EXPECT_EQ(ref.mode(), IMAGE_SOFT);
  EXPECT_EQ(ref.x(), 2);
  ASSERT_TRUE(soft.lock(LOCK_READ));
  EXPECT_EQ(soft.color(0, 0), GREEN);
  soft.unlock();

  // The image still holds the back buffer from above; a failed fetch must empty it and not leave
  // the old one in place.
  PW::FailNext("GetRenderTarget");
  EXPECT_FALSE(back.fromBackBuffer());
  EXPECT_FALSE(back.is());
}

// The hook lambdas capture nothing, so they take their input from these globals and record what
// they were given in them.
Image*         ImageDevTargets[5];
std::vector<Image*> ImageDevSet;
Vec2           ImageDevPos[4], ImageDevUv[4];
Image*         ImageDevDrawn = nullptr;
const Image*   ImageDevBack = nullptr;

TEST_F(ImageDeviceTest, GpuCopiesByQuadOrStretchRect) {
  Create();
  Image src, dest, other;
  ASSERT_TRUE(src.createTry(16, 8, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  ASSERT_TRUE(dest.createTry(16, 8, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  ImageDevSet.clear();
  ImageDevTargets[0] = &other;
  GraphicsImageHooks.getTargets = [](Image* t[5]) { std::copy(ImageDevTargets, ImageDevTargets + 5, t); };
  GraphicsImageHooks.setTargets = [](Image* c0, Image*, Image*, Image*, Image*) { ImageDevSet.push_back(c0); };
  // The corners are copied out during the call, as the arrays behind the pointers need not outlive
  // it.
  GraphicsImageHooks.drawQuad = [](Image* image, const Vec2 pos[4], const Vec2 uv[4]) {
    ImageDevDrawn = image;
    std::copy(pos, pos + 4, ImageDevPos);
    std::copy(uv, uv + 4, ImageDevUv);
    EXPECT_EQ(D.alphaMode, ALPHA_OFF); // no blending while copying
  };
  // A blend mode other than off, so the test can see it switched off for the quad and put back
  // afterwards.
  D.alpha(ALPHA_ADD);
  RectI sr(0, 0, 8, 4), dr(4, 2, 8, 6);
  src.copyHw(dest, true, &sr, &dr);
  EXPECT_EQ(ImageDevDrawn, &src);
  EXPECT_EQ(ImageDevSet, (std::vector<Image*>{&dest, &other})); // dest alone, then the targets put back
  // Corners go top left, top right, bottom left, bottom right. In the 16 x 8 target, x = 4 gives 4
  // / 16 * 2 - 1 = -0.5 and y = 2 gives 1 - 2 / 8 * 2 = 0.5. Texture coordinates are plain
  // fractions of the source: 8 / 16 and 4 / 8.
  EXPECT_EQ(ImageDevPos[0], Vec2(-0.5f, 0.5f));
  EXPECT_EQ(ImageDevPos[3], Vec2(0, -0.5f));
  EXPECT_EQ(ImageDevUv[1], Vec2(0.5f, 0));
  EXPECT_EQ(ImageDevUv[2], Vec2(0, 0.5f));
  EXPECT_EQ(D.alphaMode, ALPHA_ADD);
  src.copyHw(dest, false); // the whole of both
  EXPECT_EQ(ImageDevPos[0], Vec2(-1, 1));
  EXPECT_EQ(ImageDevUv[3], Vec2(1, 1));
  ImageDevSet.clear();
  src.copyHw(src, true); // onto itself: nothing
  EXPECT_TRUE(ImageDevSet.empty());

  // The back buffer goes by StretchRect with linear filtering, rectangles clipped.
  Image back, copy;
  ASSERT_TRUE(back.fromBackBuffer());
  // The hook below names this image as the back buffer, which sends the copy to StretchRect
  // although quad drawing is still hooked up.
  ImageDevBack = &back;
  GraphicsImageHooks.backBuffer = [] { return ImageDevBack; };
  ASSERT_TRUE(copy.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_SURF_DEFAULT));
  back.clearHw(Vec4(0, 0, 1, 1));
  PW::Log().clear();
  // The source rectangle is cut to 800 x 600. The target part covers texels 2 and 3 only, so (3,
  // 3) turns blue and (1, 1) keeps its earlier colour.
  RectI whole_back(-10, -10, 2000, 2000), part(2, 2, 4, 4);
  ImageDevDrawn = nullptr;
  back.copyHw(copy, false, &whole_back, &part);
  EXPECT_EQ(ImageDevDrawn, nullptr);
  ASSERT_EQ(PW::Log().count("IDirect3DDevice9_StretchRect"), 1u);
  EXPECT_EQ(PW::Log().records("IDirect3DDevice9_StretchRect")[0].result, 0);
  ASSERT_TRUE(copy.lock(LOCK_READ));
  EXPECT_EQ(copy.color(3, 3), BLUE);
  EXPECT_EQ(copy.color(1, 1), TRANSPARENT);
  copy.unlock();
  // Starts at x = 900, past the 800 wide buffer, so clipping leaves it empty.
  RectI outside(900, 0, 950, 10);
  back.copyHw(copy, false, &outside);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_StretchRect"), 1u); // nothing left to copy
  // Super-sampled rectangles scale by their image's level first: 2 x 2 at level 5 is 4 x 4.
  copy.clearHw(Vec4(0, 0, 0, 1));
  copy.superSample(5);
  RectI small(0, 0, 2, 2);
  back.copyHw(copy, false, nullptr, &small, true);
  ASSERT_TRUE(copy.lock(LOCK_READ));
  // Unscaled, the rectangle would end at texel 1 and this one would still be black.
  EXPECT_EQ(copy.color(3, 3), BLUE);
  copy.unlock();
}

const Image* ImageDevForgotten = nullptr;
// Loads "a.gfx" (whose name is short) and nothing else.
Bool ImageDevLoader(Image& image, const Str& name) { return name.length() <= 5 && image.createSoftTry(2, 2, 1, IMAGE_L8); }

TEST_F(ImageDeviceTest, DeletionForgetsShaderImagesAndTheCacheLoadsByName) {
  Create();
  ImageDevForgotten = nullptr;
  GraphicsImageHooks.forgetShaderImage = [](const Image* image) { ImageDevForgotten = image; };
  {
    Image soft;
    ASSERT_TRUE(soft.createSoftTry(2, 2, 1, IMAGE_L8));
    soft.del();
    EXPECT_EQ(ImageDevForgotten, nullptr); // shaders never hold soft images
    Image t;
    ASSERT_TRUE(t.create2DTry(2, 2, IMAGE_L8));
    t.del();
    // Only the address is compared; the image itself is already empty.
    EXPECT_EQ(ImageDevForgotten, &t);
  }
  ResourceLoader<Image> = ImageDevLoader;
  ImagePtr p;
  // Five characters, just short enough for the loader; "missing.gfx" below has eleven and is
  // refused.
  p.get(u"a.gfx");
  ASSERT_NE(p(), nullptr);
  EXPECT_EQ(p->x(), 2);
  ImagePtr q = p;
  EXPECT_EQ(q(), p());
  // An empty name lets go of the image without asking for another, while q still holds "a.gfx".
  p.get(u"");
  EXPECT_EQ(p(), nullptr);
  p.get(u"missing.gfx"); // not loadable: null, and the program goes on
  EXPECT_EQ(p(), nullptr);
  q.clear();
  // The loader is global and the fixture does not reset it, so the test has to.
  ResourceLoader<Image> = null;
}

TEST_F(ImageDeviceTest, DxtEncodingTriesTheDeviceFirst) {
  Create();
  Image src, b;
  ASSERT_TRUE(src.createSoftTry(8, 4, 1, IMAGE_R8G8B8A8));
  // The largest values are 217, 180 and 189, so no channel wraps in a Byte. Varied colours make
  // the fitting methods give different blocks.
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 8; x++) src.color(x, y, Color(Byte(x * 31), Byte(y * 60), Byte(x * y * 9), 255));
  ASSERT_TRUE(b.createSoftTry(8, 4, 1, IMAGE_DXT1));
  // D3DX refuses block destinations by default: the software path runs (quality 0: range fit).
  ASSERT_TRUE(CompressDXT(src, b, 0, true, false));
  // The refused attempt is logged as well. The log is not cleared in this test, so the later
  // counts include this call.
  EXPECT_EQ(PW::Log().count("D3DXLoadSurfaceFromSurface"), 1u);
  Byte px0[64], range_fit[8];
  // Gathers the left 4 x 4 block row by row as r, g, b, a bytes, the layout squish reads: i = 6 is
  // x = 2, y = 1, or (62, 60, 18, 255).
  for (Int i = 0; i < 16; i++) {
    Color c = src.color(i & 3, i >> 2);
    std::memcpy(px0 + i * 4, &c, 4);
  }
  // Flags and metric come from the codec's own settings function, so the expected block follows
  // the same choices as the encoder.
  const DxtSquishSetup setup = DxtSquishSettings(IMAGE_DXT1, 0, true, false);
  squish::Compress(px0, range_fit, setup.flags, const_cast<Flt*>(setup.metric));
  // A DXT1 block is 8 bytes, so this compares the left of the image's two blocks.
  EXPECT_EQ(std::memcmp(b.data(), range_fit, 8), 0);
  // When D3DX encodes, its blocks are what lands (libsquish's cluster fit there).
  D9::Harness::SetD3dxEncodesBlocks(true);
  ASSERT_TRUE(CompressDXT(src, b, 0, true, false));
  EXPECT_EQ(PW::Log().count("D3DXLoadSurfaceFromSurface"), 2u);
  Byte want[8];
  squish::Compress(px0, want, squish::kDxt1 | squish::kColourClusterFit);
  EXPECT_EQ(std::memcmp(b.data(), want, 8), 0);
  // Volumes skip the device path.
  Image vol, vdxt;
  ASSERT_TRUE(vol.createSoftTry(4, 4, 2, IMAGE_B8G8R8A8));
  ASSERT_TRUE(vdxt.createSoftTry(4, 4, 2, IMAGE_DXT5));
  ASSERT_TRUE(CompressDXT(vol, vdxt, 0, false, false));
  EXPECT_EQ(PW::Log().count("D3DXLoadSurfaceFromSurface"), 2u);
}
} // namespace
