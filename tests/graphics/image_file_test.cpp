// Engine image files: the bytes the writer lays down (header, padded block
// rows, level and face order), the old versions' headers, type numbers and
// row sizes, round trips of every type and mode, the device's fallback on
// the way in, and hostile files: truncations, flipped header bytes and huge
// sizes give false and an empty image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cache_loader.h"
#include "file/file.h"
#include "graphics/display_fixture.h"
#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "graphics/image_edit.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace image_file_test {
namespace D9 = Platform::D3D9;

std::vector<Byte> Saved(const Image& image) {
  File f;
  f.writeMem();
  EXPECT_TRUE(image.save(f));
  return MVTest::Written(f);
}

Bool LoadBytes(Image& image, const std::vector<Byte>& bytes, Bool with_tag = true) {
  File f(bytes.data(), UInt(bytes.size()));
  return with_tag ? image.load(f) : image.loadData(f);
}

// Little-endian writers of the test's own old-version files.
struct Bytes {
  std::vector<Byte> v;
  Bytes& byte(Int b) { v.push_back(Byte(b)); return *this; }
  Bytes& i32(Int x) {
    for (Int i = 0; i < 4; i++) v.push_back(Byte(UInt(x) >> (8 * i)));
    return *this;
  }
  Bytes& raw(std::initializer_list<Int> bytes) {
    for (Int b : bytes) v.push_back(Byte(b));
    return *this;
  }
  Bytes& zeros(size_t n) { v.insert(v.end(), n, 0); return *this; }
};
Bytes Tagged(Int version) { return Bytes().raw({'G', 'F', 'X', 0}).byte(version); }

void Fill(Image& image, Int seed) {
  ASSERT_TRUE(image.lock(LOCK_WRITE));
  for (Int z = 0; z < image.lz(); z++)
    for (Int y = 0; y < ImageBlocksY(image.x(), image.y(), 0, image.hwType()); y++)
      for (UInt x = 0; x < ImagePitch(image.x(), image.y(), 0, image.hwType()); x++)
        image.data()[z * image.pitch2() + y * image.pitch() + x] = Byte(seed + x * 7 + y * 13 + z * 29);
  image.unlock();
}

TEST(ImageFileTest, ASoft2x2L8IsTwentyFourBytes) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(2, 2, 1, IMAGE_L8));
  image.pixel(0, 0, 1), image.pixel(1, 0, 2), image.pixel(0, 1, 3), image.pixel(1, 1, 4);
  const std::vector<Byte> want = {0x47, 0x46, 0x58, 0, 3, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 7, 3, 1, 1, 2, 3, 4};
  EXPECT_EQ(Saved(image), want);
  Image back;
  ASSERT_TRUE(LoadBytes(back, want));
  EXPECT_EQ(back.type(), IMAGE_L8);
  EXPECT_EQ(back.mode(), IMAGE_SOFT);
  EXPECT_EQ(back.pixel(1, 1), 4u);
  // Without the tag: saveData/loadData.
  File f;
  f.writeMem();
  ASSERT_TRUE(image.saveData(f));
  std::vector<Byte> data = MVTest::Written(f);
  EXPECT_EQ(data, std::vector<Byte>(want.begin() + 4, want.end()));
  ASSERT_TRUE(LoadBytes(back, data, false));
  EXPECT_EQ(back.pixel(0, 1), 3u);
}

TEST(ImageFileTest, RowsArePaddedOnlyAsTheTypeNeeds) {
  // A soft 5 x 5 "DXT5" image: rows of 2 blocks (32 bytes), 2 block rows.
  Image image;
  ASSERT_TRUE(image.createSoftTry(5, 5, 1, IMAGE_DXT5));
  Fill(image, 3);
  std::vector<Byte> bytes = Saved(image);
  ASSERT_EQ(bytes.size(), 20u + 64u);
  EXPECT_EQ(std::memcmp(bytes.data() + 20, image.data(), 64), 0);
  // An empty image writes its header only and reads back empty.
  Image empty;
  bytes = Saved(empty);
  EXPECT_EQ(bytes.size(), 20u);
  image.createSoftTry(1, 1, 1, IMAGE_L8);
  EXPECT_TRUE(LoadBytes(image, bytes));
  EXPECT_FALSE(image.is());
}

TEST(ImageFileTest, OldVersionsHeadersTypesAndRows) {
  Image image;
  // Version 0: old type 9 is "L8", old mode 1 soft, depth 1; rows of bitPP * lx / 8.
  Bytes v0 = Tagged(0).byte(0).i32(3).i32(2).byte(0).byte(9).byte(1).byte(1).raw({1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(LoadBytes(image, v0.v));
  EXPECT_EQ(image.type(), IMAGE_L8);
  EXPECT_EQ(image.mode(), IMAGE_SOFT);
  EXPECT_EQ(image.z(), 1);
  EXPECT_EQ(image.pixel(2, 1), 6u);
  // Version 1: old type 14 "DXT5", 5 x 5: 2 rows of 8 * max(20, 16) / 8 = 20 bytes, read into
  // rows of 32 (the rest stays zero).
  Bytes v1 = Tagged(1).byte(0).i32(5).i32(5).i32(1).byte(0).byte(14).byte(IMAGE_SOFT).byte(1);
  for (Int i = 0; i < 40; i++) v1.byte(i + 1);
  ASSERT_TRUE(LoadBytes(image, v1.v));
  EXPECT_EQ(image.type(), IMAGE_DXT5);
  EXPECT_EQ(image.data()[19], 20);
  EXPECT_EQ(image.data()[20], 0);
  EXPECT_EQ(image.data()[32], 21);
  // Version 2: sized as version 3; a soft "R8G8B8" (old 3) has its bytes b, g, r.
  Bytes v2 = Tagged(2).byte(0).i32(2).i32(1).i32(1).byte(0).byte(3).byte(IMAGE_SOFT).byte(1).raw({1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(LoadBytes(image, v2.v));
  EXPECT_EQ(image.type(), IMAGE_R8G8B8);
  const Byte rgb[6] = {3, 2, 1, 6, 5, 4};
  EXPECT_EQ(std::memcmp(image.data(), rgb, 6), 0);
  // An old type without counterpart: "B8G8R8A8" of the stored size, texels zero.
  Bytes v2none = Tagged(2).byte(0).i32(2).i32(2).i32(1).byte(0).byte(11).byte(IMAGE_SOFT).byte(1);
  ASSERT_TRUE(LoadBytes(image, v2none.v));
  EXPECT_EQ(image.hwType(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.color(1, 1), Color(0, 0, 0, 0));
  // Such an image holds no texels of the file: a few header bytes may not make a large one.
  Bytes huge = Tagged(2).byte(0).i32(91).i32(4042).i32(512).byte(0).byte(0).byte(IMAGE_SOFT).byte(2);
  EXPECT_FALSE(LoadBytes(image, huge.v));
  EXPECT_FALSE(image.is());
  // Old types map by the table.
  struct Row { Int old; IMAGE_TYPE now; } rows[] = {{1, IMAGE_B8G8R8A8}, {2, IMAGE_B8G8R8A8}, {7, IMAGE_A8}, {8, IMAGE_A8},
                                                   {10, IMAGE_I16}, {16, IMAGE_I16}, {12, IMAGE_L8A8}, {13, IMAGE_DXT3},
                                                   {15, IMAGE_I8}, {17, IMAGE_I24}, {18, IMAGE_I32}, {19, IMAGE_F16},
                                                   {20, IMAGE_F32}, {21, IMAGE_F16_2}, {22, IMAGE_F32_2}, {23, IMAGE_F16_3},
                                                   {24, IMAGE_F32_3}, {25, IMAGE_F16_4}, {26, IMAGE_F32_4}};
  for (const Row& r : rows) {
    Bytes b = Tagged(2).byte(0).i32(1).i32(1).i32(1).byte(0).byte(r.old).byte(IMAGE_SOFT).byte(1).zeros(16);
    ASSERT_TRUE(LoadBytes(image, b.v)) << r.old;
    EXPECT_EQ(image.type(), r.now) << r.old;
  }
  // Version 4 and a wrong tag: false and empty.
  Bytes v4 = Tagged(4).i32(1).i32(1).i32(1).byte(IMAGE_L8).byte(IMAGE_SOFT).byte(1).byte(9);
  EXPECT_FALSE(LoadBytes(image, v4.v));
  EXPECT_FALSE(image.is());
  std::vector<Byte> wrong = Saved(Image());
  wrong[2] = 'Y';
  image.createSoftTry(1, 1, 1, IMAGE_L8);
  EXPECT_FALSE(LoadBytes(image, wrong));
  EXPECT_FALSE(image.is());
}

TEST(ImageFileTest, SoftRoundTripsOfEveryType) {
  for (Int t = 1; t < IMAGE_TYPES; t++) {
    if (!ImageTI[t].name || ImageTI[t].d || t == IMAGE_NULL) continue; // no depth or empty formats in memory files
    Image image;
    ASSERT_TRUE(image.createSoftTry(9, 6, 2, IMAGE_TYPE(t))) << t;
    Fill(image, t);
    std::vector<Byte> bytes = Saved(image);
    Image back;
    ASSERT_TRUE(LoadBytes(back, bytes)) << t;
    EXPECT_EQ(back.type(), t);
    EXPECT_EQ(back.z(), 2);
    EXPECT_EQ(Saved(back), bytes) << t;
    // Every truncation fails and leaves the image empty.
    for (size_t n = 0; n < bytes.size(); n += 1 + n / 8) {
      std::vector<Byte> cut(bytes.begin(), bytes.begin() + Int(n));
      EXPECT_FALSE(LoadBytes(back, cut)) << t << " " << n;
      EXPECT_FALSE(back.is());
    }
  }
}

TEST(ImageFileTest, HostileHeadersGiveFalse) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(4, 4, 1, IMAGE_B8G8R8A8));
  Fill(image, 1);
  const std::vector<Byte> good = Saved(image);
  // Every header byte flipped to a few values: never a crash, and a true load is a whole image.
  for (size_t i = 0; i < 20; i++)
    for (Byte v : {Byte(0), Byte(0x7F), Byte(0x80), Byte(0xFF)}) {
      std::vector<Byte> bad = good;
      bad[i] = v;
      Image back;
      if (LoadBytes(back, bad)) { EXPECT_TRUE(back.x() >= 0); }
      else EXPECT_FALSE(back.is());
    }
  // Huge, negative and zero sizes; types and modes out of range; depth outside volumes.
  struct Row { Int x, y, z, type, mode, mips; } rows[] = {
      {65536, 65536, 65536, IMAGE_B8G8R8A8, IMAGE_SOFT, 1}, {16385, 1, 1, IMAGE_L8, IMAGE_SOFT, 1},
      {-1, 4, 1, IMAGE_L8, IMAGE_SOFT, 1},                  {4, 0, 1, IMAGE_L8, IMAGE_SOFT, 1},
      {4, 4, 1, IMAGE_TYPES, IMAGE_SOFT, 1},                {4, 4, 1, IMAGE_L8, 4, 1},
      {4, 4, 2, IMAGE_L8, IMAGE_TEXTURE, 1},                {4, 4, 1, 0, IMAGE_SOFT, 1},
      {16384, 16384, 16384, IMAGE_F32_4, IMAGE_SOFT, 1}};
  for (const Row& r : rows) {
    Bytes b = Tagged(3).i32(r.x).i32(r.y).i32(r.z).byte(r.type).byte(r.mode).byte(r.mips).zeros(64);
    EXPECT_FALSE(LoadBytes(image, b.v)) << r.x << " " << r.type << " " << r.mode;
    EXPECT_FALSE(image.is());
  }
  // Version 0 and 1 row sizes in 64 bits: 16384 wide F32_4 rows announce more than the data.
  Bytes v1 = Tagged(1).byte(0).i32(16384).i32(16384).i32(1).byte(0).byte(26).byte(IMAGE_SOFT).byte(1).zeros(64);
  EXPECT_FALSE(LoadBytes(image, v1.v));
  // A mip count beyond the whole chain is the whole chain (soft: one level).
  Bytes many = Tagged(3).i32(1).i32(1).i32(1).byte(IMAGE_L8).byte(IMAGE_SOFT).byte(200).byte(9);
  ASSERT_TRUE(LoadBytes(image, many.v));
  EXPECT_EQ(image.mipMaps(), 1);
  EXPECT_EQ(image.pixel(0, 0), 9u);
}

TEST(ImageFileTest, SavingAndLoadingByName) {
  MVTest::TempDir dir;
  Image           image;
  ASSERT_TRUE(image.createSoftTry(3, 1, 1, IMAGE_A8));
  image.pixel(2, 0, 77);
  const Str name(dir.file("a.gfx").c_str());
  ASSERT_TRUE(image.save(name));
  Image back;
  ASSERT_TRUE(back.load(name));
  EXPECT_EQ(back.pixel(2, 0), 77u);
  EXPECT_FALSE(back.load(Str(dir.file("missing.gfx").c_str())));
  EXPECT_FALSE(back.is());
  // The cache loads through the same reader.
  ImagePtr p;
  p.get(name);
  ASSERT_NE(p(), nullptr);
  EXPECT_EQ(p->x(), 3);
  p.clear();
  Image same;
  same = name;
  EXPECT_EQ(same.pixel(2, 0), 77u);
  EXPECT_EXIT(same = Str(dir.file("nope.gfx").c_str()), testing::ExitedWithCode(255),
              "Can't load texture \".*nope.gfx\", possible reasons:\n-Video card doesn't support required format\n-File "
              "not found\n-Out of memory\n-Engine not yet initialized");
}

TEST(ImageFileTest, TheLoadMessageInPolish) {
  App.lang = LANG_POLISH;
  EXPECT_EQ(ImageLoadError(u"x"),
            Str(u"Nie można wczytać tekstury \"x\", możliwe przyczyny:\n-Karta graficzna nie obsługuje wczytywanego "
                u"formatu\n-Nie odnaleziono pliku\n-Skończyła się pamięć\n-Silnik nie został jeszcze zainicjalizowany"));
  App.lang = LANG_ENGLISH;
}

// --- device modes --------------------------------------------------------------------------------
class ImageFileDeviceTest : public MVTest::DisplayFixture {};

TEST_F(ImageFileDeviceTest, TexturesVolumesAndCubesRoundTrip) {
  Create();
  struct Row { IMAGE_MODE mode; Int x, y, z, mips; IMAGE_TYPE type; } rows[] = {
      {IMAGE_TEXTURE, 5, 5, 1, 3, IMAGE_DXT5}, {IMAGE_TEXTURE, 7, 3, 1, 0, IMAGE_B8G8R8A8},
      {IMAGE_VOLUME, 4, 4, 4, 0, IMAGE_L8A8},  {IMAGE_CUBE, 8, 8, 1, 0, IMAGE_B8G8R8A8},
      {IMAGE_TEXTURE, 6, 6, 1, 1, IMAGE_F32_4}};
  for (const Row& r : rows) {
    Image image;
    ASSERT_TRUE(image.createTry(r.x, r.y, r.z, r.type, r.mode, r.mips)) << r.mode;
    // Every level and face gets its own bytes, so the order shows.
    const Int faces = r.mode == IMAGE_CUBE ? 6 : 1;
    for (Int f = 0; f < faces; f++)
      for (Int m = 0; m < image.mipMaps(); m++) {
        ASSERT_TRUE(image.lock(LOCK_WRITE, m, DIR_ENUM(f)));
        for (Int z = 0; z < image.lz(); z++)
          for (Int row = 0; row < ImageBlocksY(image.x(), image.y(), m, image.hwType()); row++)
            std::memset(image.data() + z * image.pitch2() + row * image.pitch(), 16 * m + f + 1,
                        ImagePitch(image.x(), image.y(), m, image.hwType()));
        image.unlock();
      }
    std::vector<Byte> bytes = Saved(image);
    // The first data byte is level 0 face 0; a cube's second face follows its first.
    EXPECT_EQ(bytes[20], 1);
    const UInt face0 = ImagePitch(r.x, r.y, 0, r.type) * UInt(ImageBlocksY(r.x, r.y, 0, r.type)) * UInt(r.z);
    if (r.mode == IMAGE_CUBE) { EXPECT_EQ(bytes[20 + face0], 2); }
    else if (image.mipMaps() > 1) { EXPECT_EQ(bytes[20 + face0], 17); }
    else EXPECT_EQ(bytes.size(), 20 + face0);
    Image back;
    ASSERT_TRUE(LoadBytes(back, bytes));
    EXPECT_EQ(back.mode(), r.mode);
    EXPECT_EQ(back.mipMaps(), image.mipMaps());
    EXPECT_EQ(Saved(back), bytes);
  }
  // Versions 1 and 2 stored cubes with z 6: read as 1, the six faces in order.
  Bytes old = Tagged(2).byte(0).i32(2).i32(2).i32(6).byte(0).byte(1).byte(IMAGE_CUBE).byte(1);
  for (Int f = 0; f < 6; f++)
    for (Int i = 0; i < 4; i++) old.raw({f * 10, 0, 0, 255});
  Image cube;
  ASSERT_TRUE(LoadBytes(cube, old.v));
  EXPECT_EQ(cube.mode(), IMAGE_CUBE);
  EXPECT_EQ(cube.z(), 1);
  ASSERT_TRUE(cube.lock(LOCK_READ, 0, DIR_ENUM(4)));
  EXPECT_EQ(cube.color(1, 1), Color(0, 0, 40, 255));
  cube.unlock();
  // A 5 x 5 "DXT5" texture with 3 levels: rows of 32, 16, 16 bytes, 2, 1, 1 block rows.
  Image dxt;
  ASSERT_TRUE(dxt.createTry(5, 5, 1, IMAGE_DXT5, IMAGE_TEXTURE, 3));
  EXPECT_EQ(Saved(dxt).size(), 20u + 64 + 16 + 16);
}

TEST_F(ImageFileDeviceTest, EveryTypeRoundTripsInTheDeviceModes) {
  Create();
  for (Int t = 1; t < IMAGE_TYPES; t++) {
    if (!ImageTI[t].name || ImageTI[t].d || t == IMAGE_NULL) continue;
    for (IMAGE_MODE mode : {IMAGE_TEXTURE, IMAGE_VOLUME, IMAGE_CUBE}) {
      Image image;
      ASSERT_TRUE(image.createTry(8, 8, mode == IMAGE_VOLUME ? 2 : 1, IMAGE_TYPE(t), mode, 0)) << t << " " << mode;
      if (image.hwType() != t) continue; // held in the fallback type: converted on the way out, lossy for blocks
      const Int faces = mode == IMAGE_CUBE ? 6 : 1;
      for (Int f = 0; f < faces; f++)
        for (Int m = 0; m < image.mipMaps(); m++) {
          ASSERT_TRUE(image.lock(LOCK_WRITE, m, DIR_ENUM(f)));
          for (Int z = 0; z < image.lz(); z++)
            for (Int row = 0; row < ImageBlocksY(8, 8, m, t); row++)
              for (UInt x = 0; x < ImagePitch(8, 8, m, t); x++)
                image.data()[z * image.pitch2() + row * image.pitch() + x] = Byte(t + m * 3 + f * 5 + row * 7 + x + z * 11);
          image.unlock();
        }
      const std::vector<Byte> bytes = Saved(image);
      Image back;
      ASSERT_TRUE(LoadBytes(back, bytes)) << t << " " << mode;
      EXPECT_EQ(back.type(), t);
      EXPECT_EQ(back.mode(), mode);
      EXPECT_EQ(Saved(back), bytes) << t << " " << mode;
    }
  }
}

TEST_F(ImageFileDeviceTest, ARefusedTypeLoadsInTheFallbackType) {
  Create();
  Image image;
  ASSERT_TRUE(image.createSoftTry(4, 4, 1, IMAGE_L8));
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) image.pixel(x, y, UInt(x * 40 + y));
  ASSERT_TRUE(image.copyTry(image, -1, -1, -1, -1, IMAGE_TEXTURE, 0));
  std::vector<Byte> bytes = Saved(image);
  D9::Harness::RefuseFormat(D9::D3DFMT_L8);
  Image back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_EQ(back.type(), IMAGE_L8);
  EXPECT_EQ(back.hwType(), IMAGE_B8G8R8A8);
  EXPECT_EQ(back.mipMaps(), 3);
  ASSERT_TRUE(back.lock(LOCK_READ));
  EXPECT_EQ(back.color(3, 2), Color(122, 122, 122, 255));
  back.unlock();
  // Saved again, it writes its type.
  EXPECT_EQ(Saved(back), bytes);
  // Modes the file can't hold write nothing.
  Image rt;
  ASSERT_TRUE(rt.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  File f;
  f.writeMem();
  EXPECT_FALSE(rt.save(f));
  EXPECT_EQ(f.size(), 0);
}

TEST_F(ImageFileDeviceTest, PvrtcIsStoredAsHeldWhileNoCompressorIsInstalled) {
  Create();
  Image image; // the device has no PVRTC format: held as "B8G8R8A8"
  ASSERT_TRUE(image.createTry(8, 8, 1, IMAGE_PVRTC4, IMAGE_TEXTURE, 1));
  ASSERT_EQ(image.hwType(), IMAGE_B8G8R8A8);
  ASSERT_EQ(CompressPVRTCFunc, nullptr);
  std::vector<Byte> bytes = Saved(image);
  EXPECT_EQ(bytes[17], IMAGE_B8G8R8A8);
  EXPECT_EQ(bytes.size(), 20u + 8 * 8 * 4);
}
} // namespace image_file_test
