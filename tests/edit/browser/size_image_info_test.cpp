// The size text of the file lists and the information lines of an image.
#include <gtest/gtest.h>

#include "browser_frame.h"
#include "graphics/image_type.h"

using namespace MV;

namespace browser_size_image_info_test {
// Compares the browser's size text and image description with literal strings. Text converts an
// engine string for these comparisons and returns an empty one where Str8 gives a null pointer,
// from which a std::string cannot be built.
std::string Text(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

TEST(SizeText, UnitsChangeAbove1024WithOneDecimalBelow100) {
  struct Case {
    Long        size;
    const char* text;
  };
  // The unit changes when the value is above 1024, not at it: 1024 * 1024 bytes still read as 1024
  // KB. One more example: 1024 KB + 103 KB is 1127 KB, and 1127 / 1024 gives 1,1 MB.
  const Case cases[] = {
      {0, "0"},
      {1000, "1000"},
      {1024, "1024"},
      {1025, "1,0 KB"},
      {5120, "5,0 KB"},
      {1536, "1,5 KB"},
      {99 * 1024 + 512, "99,5 KB"},
      {100 * 1024, "100 KB"},
      {1024 * 1024, "1024 KB"},
      {1024 * 1024 + 1024 * 103, "1,1 MB"},
      {Long(3) << 30, "3,0 GB"},
      {Long(5000) << 30, "5000 GB"}, // beyond the gigabytes stays in GB
  };
  for (const Case& c : cases) EXPECT_EQ(Text(Edit::SizeText(c.size)), c.text) << c.size;
}

class ImageInfo : public MVTest::BrowserFrame {};

TEST_F(ImageInfo, SizeDepthMipsTypeAndMode) {
  const std::string rgba = Text(Str(ImageTI[IMAGE_R8G8B8A8].name));
  struct Case {
    Int         x, y, z;
    IMAGE_MODE  mode;
    Int         mips;
    std::string text;
  };
  // The depth appears when it is above 1. Asking for 0 mip maps creates the full chain, which for
  // 16x16 is 16, 8, 4, 2 and 1, so 5.
  const Case cases[] = {
      {64, 32, 1, IMAGE_SOFT, 1, "64x32\n1 mip map(s)\n" + rgba + "\nSoft"},
      {16, 16, 1, IMAGE_TEXTURE, 0, "16x16\n5 mip map(s)\n" + rgba + "\n2D"},
      {8, 4, 2, IMAGE_VOLUME, 1, "8x4x2\n1 mip map(s)\n" + rgba + "\n3D"},
      {8, 8, 1, IMAGE_CUBE, 1, "8x8\n1 mip map(s)\n" + rgba + "\nCube"},
      {8, 8, 1, IMAGE_RT_TEXTURE, 1, "8x8\n1 mip map(s)\n" + rgba + "\n"}, // no name for another mode
  };
  for (const Case& c : cases) {
    Image img;
    ASSERT_TRUE(img.createTry(c.x, c.y, c.z, IMAGE_R8G8B8A8, c.mode, c.mips)) << c.text;
    EXPECT_EQ(Utf8(Edit::ImageInfo(img)), c.text);
  }
}
} // namespace browser_size_image_info_test
