// The seed corpora of the block-image fuzz targets: a small header (width
// and height less one as two bytes each, depth less one, the type's choice,
// three floats for the sampling reads) and the stored blocks - DXT made by
// the software encoder, ETC1 and PVRTC the codec tests' blocks. Made again
// here and compared with fuzz/corpus/; with MV_WRITE_FUZZ_CORPUS set they
// are written there instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "file/file.h"
#include "graphics/image_codec.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

using namespace MV;

namespace {
struct ImageSeed {
  std::string target, name, bytes;
};

std::string ImageSeedHeader(Int w, Int h, Int d, Int choice, Flt fx, Flt fy, Flt fz) {
  std::string s;
  auto put = [&s](UInt v, Int n) {
    for (Int i = 0; i < n; i++) s += char(Byte(v >> (8 * i)));
  };
  put(UInt(w - 1), 2);
  put(UInt(h - 1), 2);
  put(UInt(d - 1), 1);
  put(UInt(choice), 1);
  for (Flt f : {fx, fy, fz}) {
    UInt bits;
    std::memcpy(&bits, &f, 4);
    put(bits, 4);
  }
  return s;
}

std::string ImageSeedBlocks(const Image& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), size_t(image.pitch2()) * size_t(image.z()));
}

std::string ImageSeedDxt(Int w, Int h, Int d, IMAGE_TYPE type, Int choice) {
  Image src, dxt;
  EXPECT_TRUE(src.createSoftTry(w, h, d, IMAGE_B8G8R8A8));
  for (Int z = 0; z < d; z++)
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) src.color3D(x, y, z, Color(Byte(x * 40), Byte(y * 50), Byte(z * 120), Byte(255 - x * y)));
  EXPECT_TRUE(dxt.createSoftTry(w, h, d, type));
  EXPECT_TRUE(CompressDXT(src, dxt, 1, true, false));
  return ImageSeedHeader(w, h, d, choice, 2.5f, 1.25f, 0.5f) + ImageSeedBlocks(dxt);
}

std::string ImageSeedWords(const std::vector<UInt>& words) {
  std::string s;
  for (UInt w : words)
    for (Int i = 0; i < 4; i++) s += char(Byte(w >> (8 * i)));
  return s;
}

// An engine image file of a soft image whose bytes count up.
std::string ImageSeedGfx(Int w, Int h, Int d, IMAGE_TYPE type) {
  Image image;
  EXPECT_TRUE(image.createSoftTry(w, h, d, type));
  for (UInt i = 0; i < image.pitch2() * UInt(d); i++) image.data()[i] = Byte(i * 37 + 11);
  File f;
  f.writeMem();
  EXPECT_TRUE(image.save(f));
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), Int(s.size()));
  return s;
}
// An old-version file: tag, version, then the header bytes and data as given.
std::string ImageSeedOldGfx(Int version, std::initializer_list<Int> ints_and_bytes) {
  std::string s("GFX\0", 4);
  s += char(version);
  for (Int v : ints_and_bytes) s += char(Byte(v));
  return s;
}

std::vector<ImageSeed> ImageSeeds() {
  std::vector<ImageSeed> out;
  out.push_back({"image_dxt", "dxt1_6x6", ImageSeedDxt(6, 6, 1, IMAGE_DXT1, 0)});
  out.push_back({"image_dxt", "dxt3_8x4", ImageSeedDxt(8, 4, 1, IMAGE_DXT3, 1)});
  out.push_back({"image_dxt", "dxt5_9x5x2", ImageSeedDxt(9, 5, 2, IMAGE_DXT5, 2)});
  // ETC1: an individual block and a differential, flipped one (words big-endian).
  const std::string individual("\xF0\x81\x0F\x1C\x00\x40\x00\x40", 8), differential("\x87\x07\xFB\x2F\x12\x34\x56\x78", 8);
  out.push_back({"image_etc1", "two_blocks_8x4", ImageSeedHeader(8, 4, 1, 0, -0.5f, 7.5f, 0) + individual + differential});
  out.push_back({"image_etc1", "6x6", ImageSeedHeader(6, 6, 1, 0, 1e30f, -1e30f, 0) + individual + differential +
                                          differential + individual});
  // PVRTC4: punch-through words; PVRTC2: the interpolated mode.
  out.push_back({"image_pvrtc", "pvrtc4_punch_8x8",
                 ImageSeedHeader(8, 8, 1, 1, 3.5f, 0.25f, 0) +
                     ImageSeedWords({0xAAAAAAAAu, 0x801FFC01u, 0x12345678u, 0xFFFE8000u, 0, 0x8000u, 0xE4E4E4E4u, 0x7F00FF0Fu})});
  out.push_back({"image_pvrtc", "pvrtc2_interpolated_16x8",
                 ImageSeedHeader(16, 8, 1, 0, 15.75f, 8, 0) +
                     ImageSeedWords({0x00FF00FEu, 0xFFFF8001u, 0x00EF00FFu, 0xFFFF8001u, 0x00FF00FFu, 0x80008001u,
                                     0x2u, 0xFFFF8000u, 0x00FF00FEu, 0xFFFF8001u, 0x00EF00FFu, 0xFFFF8001u,
                                     0x00FF00FFu, 0x80008001u, 0x2u, 0xFFFF8000u})});
  // Engine image files: version 3 of several types, and versions 0 to 2.
  out.push_back({"image_gfx", "l8_2x2", ImageSeedGfx(2, 2, 1, IMAGE_L8)});
  out.push_back({"image_gfx", "dxt5_5x5", ImageSeedGfx(5, 5, 1, IMAGE_DXT5)});
  out.push_back({"image_gfx", "rgb_3x2x2", ImageSeedGfx(3, 2, 2, IMAGE_R8G8B8)});
  out.push_back({"image_gfx", "f16_4_2x1", ImageSeedGfx(2, 1, 1, IMAGE_F16_4)});
  out.push_back({"image_gfx", "v0_l8_3x2", ImageSeedOldGfx(0, {0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 9, 1, 1, 1, 2, 3, 4, 5, 6})});
  out.push_back({"image_gfx", "v1_dxt5_5x1",
                 ImageSeedOldGfx(1, {0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 14, 3, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                     11, 12, 13, 14, 15, 16, 17, 18, 19, 20})});
  out.push_back({"image_gfx", "v2_rgb_2x1", ImageSeedOldGfx(2, {0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 3, 3, 1, 1, 2, 3, 4, 5, 6})});
  return out;
}

TEST(ImageFuzzSeeds, AreWhatTheWritersMakeToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const ImageSeed& s : ImageSeeds()) {
    std::string path = root + "/fuzz/corpus/" + s.target + "/" + s.name;
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + root + "/fuzz/corpus/" + s.target).c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, s.bytes));
      continue;
    }
    EXPECT_EQ(MVTest::ReadFile(path), s.bytes) << path;
  }
}
} // namespace
