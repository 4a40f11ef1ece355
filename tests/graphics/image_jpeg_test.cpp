// JPEG in memory through libjpeg: a round trip of grey and colour images,
// the quality clamps (same bytes), types converted before encoding, and
// refusals: damaged data, four components, sides over the cap.
#include <gtest/gtest.h>

#include <jpeglib.h>
// libjpeg's TRUE and FALSE would reach the other test files of the batch.
#undef TRUE
#undef FALSE

#include <cstdlib>
#include <string>
#include <vector>

#include "base/mems.h"
#include "graphics/image.h"

using namespace MV;

namespace image_jpeg_test {
std::vector<Byte> Encoded(const Image& image, Int quality) {
  Mems<Byte> data;
  EXPECT_TRUE(image.ExportJPG(data, quality));
  return std::vector<Byte>(data.data(), data.data() + data.elms());
}

void Gradient(Image& image, IMAGE_TYPE type, Int w, Int h) {
  ASSERT_TRUE(image.createSoftTry(w, h, 1, type));
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) image.color(x, y, Color(Byte(x * 255 / (w - 1)), Byte(y * 255 / (h - 1)), 128, 255));
}

// A 4-component (CMYK) JPEG made with libjpeg itself.
std::vector<Byte> CmykJpeg() {
  jpeg_compress_struct c;
  jpeg_error_mgr       e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long  size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = 8;
  c.image_height = 8;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, 1);
  std::vector<Byte> row(32, 100);
  while (c.next_scanline < 8) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<Byte> out(mem, mem + size);
  std::free(mem);
  return out;
}

TEST(ImageJpeg, RoundTripsGreyAndColour) {
  Image src, back;
  Gradient(src, IMAGE_R8G8B8, 32, 32);
  std::vector<Byte> bytes = Encoded(src, 95);
  ASSERT_TRUE(back.ImportJPG(bytes.data(), Int(bytes.size())));
  EXPECT_EQ(back.type(), IMAGE_R8G8B8);
  EXPECT_EQ(back.mode(), IMAGE_SOFT);
  EXPECT_EQ(back.x(), 32);
  EXPECT_EQ(back.y(), 32);
  for (Int y = 0; y < 32; y++)
    for (Int x = 0; x < 32; x++) {
      Color a = src.color(x, y), b = back.color(x, y);
      EXPECT_NEAR(a.r, b.r, 12);
      EXPECT_NEAR(a.g, b.g, 12);
      EXPECT_NEAR(a.b, b.b, 12);
    }
  // Grey types are written with one component; "I16" through "L8", others through RGB.
  struct Case {
    IMAGE_TYPE type, read;
  } cases[] = {{IMAGE_L8, IMAGE_L8}, {IMAGE_A8, IMAGE_L8}, {IMAGE_I16, IMAGE_L8}, {IMAGE_B8G8R8A8, IMAGE_R8G8B8},
               {IMAGE_F32_4, IMAGE_R8G8B8}};
  for (const Case& c : cases) {
    Image image;
    ASSERT_TRUE(image.createSoftTry(4, 4, 1, c.type));
    for (Int i = 0; i < 16; i++) image.colorF(i % 4, i / 4, Vec4(0.5f, 0.5f, 0.5f, 0.5f));
    bytes = Encoded(image, -1);
    ASSERT_TRUE(back.ImportJPG(bytes.data(), Int(bytes.size())));
    EXPECT_EQ(back.type(), c.read) << Int(c.type);
    EXPECT_NEAR(back.color(1, 1).r, 128, 3) << Int(c.type);
  }
}

TEST(ImageJpeg, QualityIsClampedToOneAndAHundred) {
  Image src;
  Gradient(src, IMAGE_R8G8B8, 24, 24);
  EXPECT_EQ(Encoded(src, 0), Encoded(src, 1));
  EXPECT_EQ(Encoded(src, 250), Encoded(src, 100));
  EXPECT_EQ(Encoded(src, -7), Encoded(src, 80));
  EXPECT_NE(Encoded(src, 1), Encoded(src, 100));
  Mems<Byte> data;
  EXPECT_FALSE(Image().ExportJPG(data, 50));
}

TEST(ImageJpeg, DamagedOrUnsupportedDataGivesFalseAndAnEmptyImage) {
  Image src;
  Gradient(src, IMAGE_R8G8B8, 16, 16);
  std::vector<Byte> good = Encoded(src, 90), huge = good, cmyk = CmykJpeg();
  // The frame header's sides (after FF C0, length, precision): 20000 x 20000.
  for (size_t i = 0; i + 8 < huge.size(); i++)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0x4E, huge[i + 6] = 0x20, huge[i + 7] = 0x4E, huge[i + 8] = 0x20;
      break;
    }
  const std::vector<Byte> cases[] = {
      std::vector<Byte>(good.begin(), good.begin() + 20),  // header cut
      std::vector<Byte>{0xFF, 0xD8, 0xFF, 0x00, 0x12},      // garbage after the start marker
      std::vector<Byte>{'B', 'M', 0, 0},                   // not a JPEG
      huge,                                                // over the side cap
      cmyk,                                                // four components
  };
  for (const std::vector<Byte>& bytes : cases) {
    Image image;
    ASSERT_TRUE(image.createSoftTry(2, 2, 1, IMAGE_L8));
    EXPECT_FALSE(image.ImportJPG(bytes.data(), Int(bytes.size())));
    EXPECT_FALSE(image.is());
  }
  Image image;
  EXPECT_FALSE(image.ImportJPG(nullptr, 10));
  // Every truncation of a real file: false and empty, or a whole image of its size.
  for (size_t n = 0; n < good.size(); n += 7) {
    if (image.ImportJPG(good.data(), Int(n))) {
      EXPECT_EQ(image.x(), 16);
    } else {
      EXPECT_FALSE(image.is());
    }
  }
}
} // namespace image_jpeg_test
