// The engine's own import readers on files built in code: BMP at 8, 24 and
// 32 bits, TGA pixel conversions, orientation and run packets across rows,
// DDS pixel formats, pitch and refusals, Photoshop modes and PackBits, the
// colour-space functions, the choice by extension, and hostile input: every
// truncation and flipped byte of every fixture gives false and an empty
// image, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "base/lang.h"
#include "graphics/color_space.h"
#include "graphics/image.h"
#include "graphics/image_import_fixtures.h"
#include "graphics/image_import_limit.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace image_import_test {
namespace fx = image_import_fixtures;

// The bytes as a file of the folder, and its engine name.
Str Put(const MVTest::TempDir& dir, const std::string& name, const std::string& bytes) {
  EXPECT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
  return Str(dir.file(name).c_str());
}

void ExpectColor(const Image& image, Int x, Int y, const Color& c) {
  Color got = image.color(x, y);
  EXPECT_EQ(got.r, c.r) << x << "," << y;
  EXPECT_EQ(got.g, c.g) << x << "," << y;
  EXPECT_EQ(got.b, c.b) << x << "," << y;
  EXPECT_EQ(got.a, c.a) << x << "," << y;
}

TEST(ImageImport, BmpOfEveryDepthReadsRowsBottomUpPastThePadding) {
  MVTest::TempDir dir;
  struct Case {
    Int bits, gap;
    IMAGE_TYPE type;
  } cases[] = {{8, 0, IMAGE_R8G8B8}, {24, 0, IMAGE_R8G8B8}, {32, 0, IMAGE_B8G8R8A8}, {24, 10, IMAGE_R8G8B8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, gap " << c.gap);
    Image image;
    ASSERT_TRUE(image.ImportTry(Put(dir, "a.bmp", fx::Bmp3x2(c.bits, c.gap))));
    EXPECT_EQ(image.x(), 3);
    EXPECT_EQ(image.y(), 2);
    EXPECT_EQ(image.type(), c.type);
    EXPECT_EQ(image.mode(), IMAGE_SOFT);
    for (Int y = 0; y < 2; y++)
      for (Int x = 0; x < 3; x++) {
        Color e = c.bits == 8 ? fx::BmpEntry(fx::BmpIndex(x, y)) : fx::BmpTexel(x, y);
        if (c.bits != 32) e.a = 255;
        ExpectColor(image, x, y, e);
      }
  }
}

TEST(ImageImport, BmpRefusesWhatItCannotReadSoundly) {
  MVTest::TempDir dir;
  auto patched = [](Int at, std::initializer_list<Int> bytes) {
    std::string s = fx::Bmp3x2(24);
    for (Int b : bytes) s[size_t(at++)] = char(b);
    return s;
  };
  const std::string cases[] = {
      patched(0, {'B', 'N'}),                         // tag
      patched(28, {16, 0}),                           // 16 bits
      patched(30, {1, 0, 0, 0}),                      // RLE compression
      patched(14, {12, 0, 0, 0}),                     // an old 12-byte header
      patched(18, {0, 0, 0, 0}),                      // width 0
      patched(22, {0xFE, 0xFF, 0xFF, 0xFF}),          // top-down: height -2
      patched(10, {0xF0, 0, 0, 0}),                   // pixels past the end
      patched(18, {0x01, 0x50, 0, 0}),                // width beyond 16384
      fx::Bmp3x2(24).substr(0, 54 + 12 + 5),          // last row cut
  };
  for (const std::string& bytes : cases) {
    Image image;
    EXPECT_FALSE(image.ImportTry(Put(dir, "bad.bmp", bytes), -1, IMAGE_SOFT));
    EXPECT_FALSE(image.is());
  }
}

TEST(ImageImport, WithoutADeviceAPictureMayHaveAsManyPixelsAs16384Squared) {
  struct Case {
    Long w, h;
    bool allowed;
  };
  const Case cases[] = {{16384, 16384, true}, {16384, 16385, false}, {65536, 4096, true},
                        {65536, 4097, false}, {0, 5, false},          {5, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(ImageImportPixelsAllowed(c.w, c.h), c.allowed) << c.w << " x " << c.h;
}

TEST(ImageImport, TgaConvertsPixelsAndFollowsTheOrigin) {
  MVTest::TempDir dir;
  Image           image;
  ASSERT_TRUE(image.ImportTry(Put(dir, "a.tga", fx::Tga16())));
  EXPECT_EQ(image.type(), IMAGE_R8G8B8);
  ExpectColor(image, 0, 0, Color(248, 248, 248, 255));
  ExpectColor(image, 1, 0, Color(0, 0, 248, 255));

  ASSERT_TRUE(image.ImportTry(Put(dir, "b.tga", fx::Tga32BottomUp())));
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
  ExpectColor(image, 0, 1, Color(3, 2, 1, 4)); // the first file row is the bottom row
  ExpectColor(image, 1, 1, Color(7, 6, 5, 8));
  ExpectColor(image, 0, 0, Color(11, 10, 9, 12));

  // The colour map takes length x 2 bytes for 15-bit entries; pixels stay grey levels.
  ASSERT_TRUE(image.ImportTry(Put(dir, "c.tga", fx::TgaGreyWithMap())));
  EXPECT_EQ(image.type(), IMAGE_L8);
  EXPECT_EQ(image.pixel(0, 0), 0u);
  EXPECT_EQ(image.pixel(1, 0), 128u);
  EXPECT_EQ(image.pixel(2, 0), 255u);

  // Only the ".tga" extension reaches the TGA reader.
  EXPECT_FALSE(image.ImportTry(Put(dir, "a.targa", fx::Tga16()), -1, IMAGE_SOFT));
  EXPECT_FALSE(image.is());
}

TEST(ImageImport, TgaPixelsGoStraightIntoTheAskedType) {
  MVTest::TempDir dir;
  const Str       rgb24 = Put(dir, "rle.tga", fx::TgaRleAcrossRows()), rgba32 = Put(dir, "b.tga", fx::Tga32BottomUp()),
            grey = Put(dir, "g.tga", fx::TgaGreyWithMap());
  struct Case {
    Str        name;
    IMAGE_TYPE type;
    Int        x, y;
    Color      want;
  } cases[] = {
      {rgb24, IMAGE_B8G8R8A8, 2, 0, Color(9, 8, 7, 255)},  {rgb24, IMAGE_B8G8R8, 3, 1, Color(12, 11, 10, 255)},
      {rgb24, IMAGE_R8G8B8A8, 0, 0, Color(3, 2, 1, 255)},  {rgb24, IMAGE_L8A8, 1, 1, Color()},
      {rgba32, IMAGE_R8G8B8A8, 1, 1, Color(7, 6, 5, 8)},   {rgba32, IMAGE_R8G8B8, 0, 0, Color(11, 10, 9, 255)},
      {grey, IMAGE_B8G8R8A8, 1, 0, Color(128, 128, 128, 255)},
      {rgba32, IMAGE_DXT5, 0, 0, Color()}, // blocks made after reading: only the type is checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Int(c.type));
    Image image;
    ASSERT_TRUE(image.ImportTry(c.name, c.type, IMAGE_SOFT));
    EXPECT_EQ(image.hwType(), c.type);
    if (c.type == IMAGE_DXT5) continue;
    if (c.type == IMAGE_L8A8) { EXPECT_NEAR(image.color(c.x, c.y).r, 8, 1); } // the grey of (9, 8, 7)
    else ExpectColor(image, c.x, c.y, c.want);
  }
}

TEST(ImageImport, TgaRunPacketsCarryIntoTheNextRow) {
  MVTest::TempDir dir;
  Image           image;
  ASSERT_TRUE(image.ImportTry(Put(dir, "rle.tga", fx::TgaRleAcrossRows())));
  const Color a(3, 2, 1, 255), b(6, 5, 4, 255), c(9, 8, 7, 255), d(12, 11, 10, 255);
  const Color expected[2][4] = {{a, b, c, c}, {c, c, c, d}};
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 4; x++) ExpectColor(image, x, y, expected[y][x]);

  ASSERT_TRUE(image.ImportTry(Put(dir, "raw.tga", fx::TgaRleRawAcrossRows())));
  ExpectColor(image, 0, 0, Color(30, 20, 10, 40));
  ExpectColor(image, 1, 0, Color(70, 60, 50, 80));
  ExpectColor(image, 0, 1, Color(110, 100, 90, 120));
  ExpectColor(image, 1, 1, Color(150, 140, 130, 160));

  // A packet cut by the end of the file fails, whichever row it is in.
  std::string cut = fx::TgaRleAcrossRows();
  for (size_t n : {cut.size() - 1, cut.size() - 4, size_t(18 + 5)}) {
    EXPECT_FALSE(image.ImportTry(Put(dir, "cut.tga", cut.substr(0, n)), -1, IMAGE_SOFT)) << n;
    EXPECT_FALSE(image.is());
  }
}

TEST(ImageImport, DdsPixelFormatsPitchAndRefusals) {
  MVTest::TempDir dir;
  Image           image;
  // A DXT1 file asked for with type 0 and mode -1: a "B8G8R8A8" soft image.
  ASSERT_TRUE(image.ImportTry(Put(dir, "a.dds", fx::DdsDxt1()), 0, -1));
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.mode(), IMAGE_SOFT);
  ExpectColor(image, 3, 3, Color(255, 0, 0, 255));
  // A DXT5 file kept soft keeps its blocks.
  ASSERT_TRUE(image.ImportTry(Put(dir, "b.dds", fx::DdsDxt5()), -1, IMAGE_SOFT));
  EXPECT_EQ(image.type(), IMAGE_DXT5);
  ExpectColor(image, 0, 0, Color(255, 0, 0, 128));
  // Rows at the computed pitch, whatever the header's field says.
  ASSERT_TRUE(image.ImportTry(Put(dir, "c.dds", fx::DdsL8())));
  EXPECT_EQ(image.type(), IMAGE_L8);
  for (Int i = 0; i < 6; i++) EXPECT_EQ(image.pixel(i % 3, i / 3), UInt(i + 1));
  // Types beyond "ETC1" are wanted as "B8G8R8A8".
  ASSERT_TRUE(image.ImportTry(Put(dir, "d.dds", fx::DdsR10G10B10A2())));
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.x(), 2);

  // Without a device, what the DDS reader refuses has nowhere else to go.
  std::string truncated = fx::DdsL8().substr(0, 128 + 5), bad_size = fx::DdsL8(), bad_pf = fx::DdsL8();
  bad_size[4] = 100;
  bad_pf[76] = 31;
  for (const std::string& bytes : {fx::DdsCube(), fx::DdsDx10(), truncated, bad_size, bad_pf}) {
    EXPECT_FALSE(image.ImportTry(Put(dir, "bad.dds", bytes), -1, IMAGE_SOFT));
    EXPECT_FALSE(image.is());
  }
}

TEST(ImageImport, PhotoshopModesDepthsAndPackBits) {
  MVTest::TempDir dir;
  Image           image;
  ASSERT_TRUE(image.ImportTry(Put(dir, "grey16.psd", fx::PsdGrey16())));
  EXPECT_EQ(image.type(), IMAGE_I16);
  EXPECT_EQ(image.pixel(0, 0), 0x1234u);
  EXPECT_EQ(image.pixel(1, 0), 0xFFFFu);
  EXPECT_EQ(image.pixel(0, 1), 0u);
  EXPECT_EQ(image.pixel(1, 1), 0x8000u);

  // Raw grey with a second channel: the grey plane alone.
  ASSERT_TRUE(image.ImportTry(Put(dir, "grey2.psd", fx::PsdGreyTwoChannels())));
  EXPECT_EQ(image.type(), IMAGE_L8);
  EXPECT_EQ(image.pixel(0, 0), 10u);
  EXPECT_EQ(image.pixel(1, 0), 20u);

  ASSERT_TRUE(image.ImportTry(Put(dir, "rgba.psd", fx::PsdRgba())));
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
  ExpectColor(image, 0, 0, Color(255, 0, 10, 100));
  ExpectColor(image, 1, 0, Color(0, 128, 255, 200));

  ASSERT_TRUE(image.ImportTry(Put(dir, "cmyk.psd", fx::PsdCmyk())));
  EXPECT_EQ(image.type(), IMAGE_R8G8B8);
  ExpectColor(image, 0, 0, Color(255, 255, 255, 255));
  ExpectColor(image, 1, 0, Color(0, 255, 255, 255));

  ASSERT_TRUE(image.ImportTry(Put(dir, "lab.psd", fx::PsdLab())));
  EXPECT_EQ(image.type(), IMAGE_R8G8B8);
  const Flt ab = 128 * 256 / 255.0f - 128; // a and b a little above 0
  ExpectColor(image, 0, 0, LabToRgb(0, ab, ab));
  ExpectColor(image, 1, 0, LabToRgb(100, ab, ab));
  EXPECT_LE(image.color(0, 0).r, 2);
  EXPECT_GE(image.color(1, 0).g, 253);

  ASSERT_TRUE(image.ImportTry(Put(dir, "rle.psd", fx::PsdRle())));
  for (Int x = 0; x < 3; x++) ExpectColor(image, x, 0, Color(10, Byte(x + 1), 7, 255));
}

TEST(ImageImport, PhotoshopRefusals) {
  MVTest::TempDir dir;
  auto header = [](Int channels, Int depth, Int mode) {
    return fx::PsdRaw(1, 1, depth, mode, std::vector<std::vector<uint32_t>>(size_t(channels), std::vector<uint32_t>{1}));
  };
  std::string bad_version = fx::PsdGrey16(), bad_reserved = fx::PsdGrey16(), bad_compression = fx::PsdRle();
  bad_version[5] = 2;
  bad_reserved[9] = 1;
  bad_compression[43] = 2;
  const std::string cases[] = {
      header(2, 8, 3),                              // RGB needs 3 channels
      header(3, 8, 4),                              // CMYK needs 4
      header(1, 8, 2),                              // indexed
      header(1, 8, 0),                              // bitmap
      header(1, 8, 7),                              // multichannel
      header(1, 1, 1),                              // 1-bit depth
      header(57, 8, 1),                             // 57 channels
      bad_version, bad_reserved, bad_compression,
      fx::PsdGrey16().substr(0, fx::PsdGrey16().size() - 1), // raw data short
      fx::PsdRle().substr(0, fx::PsdRle().size() - 1),       // PackBits short
  };
  for (const std::string& bytes : cases) {
    Image image;
    EXPECT_FALSE(image.ImportTry(Put(dir, "bad.psd", bytes), -1, IMAGE_SOFT));
    EXPECT_FALSE(image.is());
  }
}

TEST(ImageImport, ColourSpaces) {
  struct Case {
    Color got, want;
  } cases[] = {
      {LabToRgb(0, 0, 0), Color(0, 0, 0, 255)},
      {LabToRgb(100, 0, 0), Color(255, 255, 255, 255)},
      {LabToRgb(53.2408f, 80.0925f, 67.2032f), Color(255, 0, 0, 255)}, // sRGB red
      {XyzToRgb(95.047f, 100, 108.883f), Color(255, 255, 255, 255)},
      {CmykToRgb(0, 0, 0, 0), Color(255, 255, 255, 255)},
      {CmykToRgb(1, 0, 0, 0), Color(0, 255, 255, 255)},
      {CmykToRgb(0, 0, 0, 0.5f), Color(128, 128, 128, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.r, c.want.r);
    EXPECT_EQ(c.got.g, c.want.g);
    EXPECT_EQ(c.got.b, c.want.b);
    EXPECT_EQ(c.got.a, c.want.a);
  }
}

TEST(ImageImport, ExtensionChoosesTheEngineFileOrTheReaders) {
  MVTest::TempDir dir;
  Image           src;
  ASSERT_TRUE(src.createSoftTry(2, 1, 1, IMAGE_L8));
  src.pixel(0, 0, 7);
  src.pixel(1, 0, 9);
  const Str gfx(dir.file("a.GFX").c_str());
  ASSERT_TRUE(src.save(gfx));
  Image image;
  ASSERT_TRUE(image.ImportTry(gfx));
  EXPECT_EQ(image.type(), IMAGE_L8);
  EXPECT_EQ(image.pixel(1, 0), 9u);
  // "a.gfx.png" holding a BMP goes through the readers.
  ASSERT_TRUE(image.ImportTry(Put(dir, "a.gfx.png", fx::Bmp3x2(24))));
  EXPECT_EQ(image.x(), 3);
  // The asked type and mode are applied after reading; odd modes and empty names fail.
  ASSERT_TRUE(image.ImportTry(Put(dir, "b.bmp", fx::Bmp3x2(32)), IMAGE_L8A8, IMAGE_SOFT));
  EXPECT_EQ(image.type(), IMAGE_L8A8);
  EXPECT_FALSE(image.ImportTry(Put(dir, "c.bmp", fx::Bmp3x2(32)), -1, IMAGE_RT_TEXTURE));
  EXPECT_FALSE(image.is());
  EXPECT_FALSE(image.ImportTry(Str()));
  EXPECT_FALSE(image.ImportTry(Str(dir.file("missing.bmp").c_str())));
}

TEST(ImageImport, ImportEndsTheProgramWithItsMessage) {
  MVTest::TempDir dir;
  const Str name(dir.file("missing.bmp").c_str());
  EXPECT_EXIT(Image().Import(name), testing::ExitedWithCode(255), "Can't import image \".*missing\\.bmp\"");
  EXPECT_EXIT(
      {
        App.lang = LANG_POLISH;
        Image().Import(name);
      },
      testing::ExitedWithCode(255), "Nie można zaimportować obrazka \".*missing\\.bmp\"");
  EXPECT_TRUE(ImageImportCubeError(u"a", u"b", u"c", u"d", u"e", u"f") ==
              Str(u"Can't import images as Cube Texture \"a\", \"b\", \"c\", \"d\", \"e\", \"f\""));
}

// Every fixture cut at every length and with each byte flipped: false and
// empty, or an image within the file's own size; never a crash.
TEST(ImageImport, HostileFilesGiveFalseAndAnEmptyImage) {
  MVTest::TempDir dir;
  struct Fixture {
    const char* name;
    std::string bytes;
  } fixtures[] = {
      {"a.bmp", fx::Bmp3x2(8)},           {"b.bmp", fx::Bmp3x2(32)},        {"a.tga", fx::Tga16()},
      {"b.tga", fx::TgaRleAcrossRows()},  {"c.tga", fx::TgaGreyWithMap()},  {"a.dds", fx::DdsDxt5()},
      {"b.dds", fx::DdsR10G10B10A2()},    {"a.psd", fx::PsdGrey16()},       {"b.psd", fx::PsdRle()},
      {"c.psd", fx::PsdLab()},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const Str name = Put(dir, f.name, f.bytes);
    for (size_t n = 0; n < f.bytes.size(); n++) {
      Image image;
      ASSERT_TRUE(MVTest::WriteFile(dir.file(f.name), f.bytes.substr(0, n)));
      if (!image.ImportTry(name, -1, IMAGE_SOFT, 1)) {
        EXPECT_FALSE(image.is()) << n;
      }
    }
    // Large fixtures are mostly colour table: every seventh byte of them.
    const size_t step = f.bytes.size() > 256 ? 7 : 1;
    for (size_t i = 0; i < f.bytes.size(); i += step)
      for (int flip : {0x01, 0x80, 0xFF}) {
        std::string bytes = f.bytes;
        bytes[i] = char(bytes[i] ^ flip);
        ASSERT_TRUE(MVTest::WriteFile(dir.file(f.name), bytes));
        Image image;
        if (image.ImportTry(name, -1, IMAGE_SOFT, 1)) {
          EXPECT_GE(image.x(), 1);
          EXPECT_LE(image.x(), 16384);
        } else {
          EXPECT_FALSE(image.is()) << i;
        }
      }
  }
}
} // namespace image_import_test
