/*
 * Creates images in main memory and checks their stored size, visible size, pitches and memory
 * use. createSoftTry reports a failure through its result, while createSoft ends the program with
 * a message. Several tests create again into the same Image, so each creation also has to replace
 * what the image held before. Writing the last byte of a block shows that the allocation matches
 * the reported sizes.
 */
#include <gtest/gtest.h>

#include "base/app.h"
#include "graphics/image.h"

using namespace MV;

namespace {
TEST(SoftImageTest, MemoryImagesOfFourBytesPerPixel) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(5, 3, 2, IMAGE_B8G8R8A8));
  EXPECT_EQ(image.mode(), IMAGE_SOFT);
  // A row is 5 * 4 = 20 bytes and a slice 3 * 20 = 60. Two slices make 120, so byte 119 is the
  // last.
  EXPECT_EQ(image.pitch(), 20u);
  EXPECT_EQ(image.pitch2(), 60u);
  EXPECT_EQ(image.lx(), 5);
  EXPECT_EQ(image.lz(), 2);
  EXPECT_TRUE(image.lock(LOCK_WRITE)); // a soft image counts as locked
  image.data()[119] = 7;               // the whole block is there
  // All sizes zero ask for no image, which succeeds; one zero among other sizes is an error.
  EXPECT_TRUE(image.createSoftTry(0, 0, 0, IMAGE_B8G8R8A8));
  EXPECT_FALSE(image.is());
  EXPECT_FALSE(image.createSoftTry(4, 0, 1, IMAGE_B8G8R8A8));
  EXPECT_FALSE(image.is());
  EXPECT_TRUE(image.createSoftTry(4, 4, 1, IMAGE_NONE)); // no type asks for "B8G8R8A8"
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
}

TEST(SoftImageTest, BlockTypesArePaddedToWholeBlocks) {
  Image image;
  ASSERT_TRUE(image.createSoftTry(5, 5, 1, IMAGE_DXT5));
  // Blocks cover 4x4 pixels, so 5 rounds up to 8. Two blocks of 16 bytes give a pitch of 32, and
  // two rows of blocks give 64.
  EXPECT_EQ(image.hwX(), 8);
  EXPECT_EQ(image.hwY(), 8);
  EXPECT_EQ(image.pitch(), 32u);
  EXPECT_EQ(image.pitch2(), 64u);
  EXPECT_EQ(image.memUsage(), 64);
  EXPECT_EQ(image.x(), 5);
  EXPECT_EQ(image.lx(), 5);
  image.data()[63] = 1; // the whole block is there
  ASSERT_TRUE(image.createSoftTry(20, 10, 2, IMAGE_PVRTC2));
  // Here the stored size is a square with power of two sides, 32x32. At two bits per pixel a slice
  // takes 32 * 32 / 4 = 256 bytes.
  EXPECT_EQ(image.hwX(), 32);
  EXPECT_EQ(image.hwY(), 32);
  EXPECT_EQ(image.mipMaps(), 1);
  EXPECT_EQ(image.memUsage(), 2 * 256);
  // The visible size shrinks within the stored one, never beyond it.
  image.setLogicalSize(40, 0, 1);
  // The 40 asked for is cut to the stored 32, although the image was created 20 wide; the 0 asked
  // for y becomes 1.
  EXPECT_EQ(image.x(), 32);
  EXPECT_EQ(image.y(), 1);
  EXPECT_EQ(image.z(), 1);
  EXPECT_EQ(image.ly(), 1);
}

TEST(SoftImageTest, FreesItsBlock) {
  Int before = App.memBlocks;
  {
    // The inner scope destroys the image before the second count.
    Image image;
    image.createSoft(8, 8, 1, IMAGE_B8G8R8A8);
    EXPECT_EQ(App.memBlocks, before + 1);
  }
  EXPECT_EQ(App.memBlocks, before);
}

TEST(SoftImageTest, AFailedCreateEndsTheProgramInTheApplicationsLanguage) {
  Image image;
  // The statement runs in a child process, so neither the exit nor the language set below reaches
  // the other tests.
  EXPECT_EXIT(image.createSoft(4, 0, 1, IMAGE_B8G8R8A8), testing::ExitedWithCode(255),
              "Error: Can't create texture 4x0x1, type B8G8R8A8, mode 3\\.");
  EXPECT_EXIT(
      {
        App.lang = LANG_POLISH;
        image.createSoft(4, 0, 1, IMAGE_B8G8R8A8);
      },
      testing::ExitedWithCode(255), "Błąd: Nie można utworzyć tekstury 4x0x1, typ B8G8R8A8, tryb 3\\.");
}
} // namespace
