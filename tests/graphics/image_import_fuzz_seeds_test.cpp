// The seed corpora of the import fuzz targets: the import tests' BMP, TGA,
// DDS and Photoshop fixtures, byte for byte, compared with fuzz/corpus/; and
// JPEG and PNG seeds made by the codecs, which must still decode (their
// bytes follow the libraries' versions). With MV_WRITE_FUZZ_CORPUS set they
// are written there instead.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "base/mems.h"
#include "graphics/image.h"
#include "graphics/image_import_fixtures.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

using namespace MV;

namespace image_import_fuzz_seeds_test {
namespace fx = image_import_fixtures;

// Two tests walk lists of these seeds, where target is a folder under fuzz/corpus/ and name the
// file in it. Fixture bytes come out the same on each run, so their test demands equality with the
// saved file. Encoder output can change with the library, so the codec test only opens what was
// saved. With the environment variable set, both tests write the seeds through WriteSeed and
// compare nothing.
struct ImportSeed {
  std::string target, name, bytes;
};

std::vector<ImportSeed> FixtureSeeds() {
  return {
      {"image_import_bmp", "bmp8_3x2", fx::Bmp3x2(8)},
      {"image_import_bmp", "bmp24_3x2_gap", fx::Bmp3x2(24, 6)},
      {"image_import_bmp", "bmp32_3x2", fx::Bmp3x2(32)},
      {"image_import_tga", "tga16", fx::Tga16()},
      {"image_import_tga", "tga32_bottom_up", fx::Tga32BottomUp()},
      {"image_import_tga", "tga_rle_runs", fx::TgaRleAcrossRows()},
      {"image_import_tga", "tga_rle_raw", fx::TgaRleRawAcrossRows()},
      {"image_import_tga", "tga_grey_map", fx::TgaGreyWithMap()},
      {"image_import_dds", "dxt1", fx::DdsDxt1()},
      {"image_import_dds", "dxt5", fx::DdsDxt5()},
      {"image_import_dds", "l8", fx::DdsL8()},
      {"image_import_dds", "r10g10b10a2", fx::DdsR10G10B10A2()},
      {"image_import_dds", "cube", fx::DdsCube()},
      {"image_import_psd", "grey16", fx::PsdGrey16()},
      {"image_import_psd", "grey_two_channels", fx::PsdGreyTwoChannels()},
      {"image_import_psd", "rgba", fx::PsdRgba()},
      {"image_import_psd", "cmyk", fx::PsdCmyk()},
      {"image_import_psd", "lab", fx::PsdLab()},
      {"image_import_psd", "rle", fx::PsdRle()},
  };
}

std::string Jpeg(IMAGE_TYPE type, Int w, Int h, Int quality) {
  Image image;
  EXPECT_TRUE(image.createSoftTry(w, h, 1, type));
  // The Byte casts wrap on the larger picture: at x = 9 red is 270, stored as 14, which puts sharp
  // edges among the ramps.
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) image.color(x, y, Color(Byte(x * 30), Byte(y * 40), Byte(x * y), 255));
  Mems<Byte> data;
  EXPECT_TRUE(image.ExportJPG(data, quality));
  return std::string(reinterpret_cast<const char*>(data.data()), size_t(data.elms()));
}

std::string Png(UInt format, Int w, Int h) {
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  img.width = UInt(w);
  img.height = UInt(h);
  img.format = format;
  // The size macro reads width, height and format, so those fields must be set first. RGB at 5 x 3
  // gives 45 bytes, rows packed without padding, which the row stride of 0 in the write calls
  // matches.
  std::vector<Byte> px(PNG_IMAGE_SIZE(img));
  for (size_t i = 0; i < px.size(); i++) px[i] = Byte(i * 29 + 3);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports in size how many bytes the PNG needs.
  EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr));
  std::string out(size, '\0');
  // Here size goes in as the buffer's capacity and comes back as the bytes written, to which the
  // resize trims the string.
  EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
  out.resize(size);
  return out;
}

std::vector<ImportSeed> CodecSeeds() {
  // The colour JPEG is encoded once and serves two targets, so both get identical bytes.
  std::string jpeg_grey = Jpeg(IMAGE_L8, 9, 5, 60), jpeg_rgb = Jpeg(IMAGE_R8G8B8, 17, 9, 90);
  return {
      {"image_jpeg", "grey_9x5", jpeg_grey},
      {"image_jpeg", "rgb_17x9", jpeg_rgb},
      {"image_d3dx_file", "jpeg_rgb_17x9", jpeg_rgb},
      {"image_d3dx_file", "png_grey_3x2", Png(PNG_FORMAT_GRAY, 3, 2)},
      {"image_d3dx_file", "png_ga_2x2", Png(PNG_FORMAT_GA, 2, 2)},
      {"image_d3dx_file", "png_rgb_5x3", Png(PNG_FORMAT_RGB, 5, 3)},
      {"image_d3dx_file", "png_rgba_4x4", Png(PNG_FORMAT_RGBA, 4, 4)},
  };
}

Bool WriteSeed(const std::string& root, const ImportSeed& s) {
  const std::string folder = root + "/fuzz/corpus/" + s.target;
  // The file is written only if mkdir returned 0; with root "/out" a seed lands in
  // "/out/fuzz/corpus/image_jpeg/grey_9x5".
  return system(("mkdir -p " + folder).c_str()) == 0 && MVTest::WriteFile(folder + "/" + s.name, s.bytes);
}

TEST(ImageImportFuzzSeeds, AreTheFixturesOfToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  for (const ImportSeed& s : FixtureSeeds()) {
    if (out) {
      ASSERT_TRUE(WriteSeed(out, s));
      continue;
    }
    // EXPECT keeps the loop going, so one run names each seed that differs. A changed fixture
    // fails here until the corpus is written again.
    EXPECT_EQ(MVTest::ReadFile(std::string(MV_SOURCE_DIR) + "/fuzz/corpus/" + s.target + "/" + s.name), s.bytes)
        << s.target << "/" << s.name;
  }
}

TEST(ImageImportFuzzSeeds, CodecSeedsStillDecode) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  for (const ImportSeed& s : CodecSeeds()) {
    if (out) {
      ASSERT_TRUE(WriteSeed(out, s));
      continue;
    }
    const std::string saved = MVTest::ReadFile(std::string(MV_SOURCE_DIR) + "/fuzz/corpus/" + s.target + "/" + s.name);
    // An empty seed ends the test here, before its bytes are decoded or indexed.
    ASSERT_FALSE(saved.empty()) << s.name;
    if (s.target == "image_jpeg") {
      Image image;
      EXPECT_TRUE(image.ImportJPG(saved.data(), Int(saved.size()))) << s.name;
    } else {
      png_image img;
      std::memset(&img, 0, sizeof(img));
      img.version = PNG_IMAGE_VERSION;
      // This parses the PNG header only, not the pixels. No finish call follows, so png_image_free
      // must release the read state.
      const Bool png = png_image_begin_read_from_memory(&img, saved.data(), saved.size());
      png_image_free(&img);
      // The image_d3dx_file folder also holds a JPEG, which libpng rejects; its start marker FF D8
      // is enough here. The Byte casts matter where char is signed, as 0xFF would otherwise
      // compare as -1.
      EXPECT_TRUE(png || (Byte(saved[0]) == 0xFF && Byte(saved[1]) == 0xD8)) << s.name;
    }
  }
}
} // namespace image_import_fuzz_seeds_test
