// The table of image types and the sizes of stored levels.
#include <gtest/gtest.h>

#include "base/str.h"
#include "graphics/image_type.h"
#include "platform/d3d9/d3d9_types.h"

using namespace MV;

namespace {
namespace D9 = Platform::D3D9;

TEST(ImageTypeTest, TheTableDescribesFortyFourTypes) {
  // The loop below indexes both the table and the names up to 44, so a type added to the table
  // needs a name and a new count here.
  EXPECT_EQ(Elms(ImageTI), 44);
  // Names in order, the unnamed row 26 included.
  const char* names[44] = {"Unknown", "B8G8R8A8", "R8G8B8A8", "R8G8B8", "R8G8", "R8", "A8", "L8", "L8A8", "DXT3", "DXT5",
                           "I8", "I16", "I24", "I32", "F16", "F32", "F16_2", "F32_2", "F16_3", "F32_3", "F16_4", "F32_4",
                           "PVRTC2", "PVRTC4", "ETC1", "", "DXT1", "B4G4R4X4", "B4G4R4A4", "B5G5R5X1", "B5G5R5A1",
                           "B5G6R5", "B8G8R8", "B8G8R8X8", "R10G10B10A2", "D16", "D24X8", "D24S8", "D32", "RAWZ",
                           "INTZ", "DF24", "NULL"};
  for (Int t = 0; t < 44; t++) {
    SCOPED_TRACE(t);
    // Wrapping both sides in Str8 compares the text and not the pointers.
    EXPECT_EQ(Str8(ImageTypeName(t)), Str8(names[t]));
    const ImageTypeInfo& i = ImageTI[t];
    if (!i.compressed) {
      EXPECT_EQ(i.bitPP, i.bytePP * 8);
      // Less than or equal, because a type may have bits that belong to no channel, such as the X
      // bits of B4G4R4X4.
      EXPECT_LE(i.r + i.g + i.b + i.a + i.d + i.s, i.bitPP);
    } else {
      EXPECT_TRUE(i.bitPP == 2 || i.bitPP == 4 || i.bitPP == 8); // 8 or 16 bytes a 4 x 4 block
    }
    // Every device format names one type.
    if (i.format) {
      // The way back works only while no two rows share a format. Rows with format 0, such as I24,
      // have no device format and are skipped, as 0 could not single out one of them.
      EXPECT_EQ(ImageTypeFromFormat(i.format), IMAGE_TYPE(t));
    }
  }
  struct Row { Int type; UInt format; Byte channels, d, s; Bool high; } rows[] = {
      {IMAGE_B8G8R8A8, D9::D3DFMT_A8R8G8B8, 4, 0, 0, false}, {IMAGE_R8G8, D9::D3DFMT_V8U8, 2, 0, 0, false},
      {IMAGE_I24, 0, 1, 0, 0, true},                         {IMAGE_F16_4, D9::D3DFMT_A16B16G16R16F, 4, 0, 0, true},
      {IMAGE_DXT1, D9::D3DFMT_DXT1, 4, 0, 0, false},         {IMAGE_R10G10B10A2, D9::D3DFMT_A2B10G10R10, 4, 0, 0, true},
      {IMAGE_D24S8, D9::D3DFMT_D24S8, 2, 24, 8, true},       {IMAGE_RAWZ, D9::MakeFourCC('R', 'A', 'W', 'Z'), 2, 24, 8, true},
      {IMAGE_INTZ, D9::MakeFourCC('I', 'N', 'T', 'Z'), 2, 24, 8, true},
      {IMAGE_DF24, D9::MakeFourCC('D', 'F', '2', '4'), 1, 24, 0, true},
      {IMAGE_NULL, D9::MakeFourCC('N', 'U', 'L', 'L'), 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(ImageTypeFormat(r.type), r.format);
    EXPECT_EQ(ImageTI[r.type].channels, r.channels);
    EXPECT_EQ(ImageTI[r.type].d, r.d);
    EXPECT_EQ(ImageTI[r.type].s, r.s);
    EXPECT_EQ(ImageTI[r.type].highPrecision, r.high);
  }
  // This format is an alias: the B8G8R8A8 row itself carries A8R8G8B8, so the mapping back is
  // wider than the table.
  EXPECT_EQ(ImageTypeFromFormat(D9::D3DFMT_X8R8G8B8), IMAGE_B8G8R8A8);
  // The B5G6R5 row cannot carry this format, or the round trip above would have returned that
  // type.
  EXPECT_EQ(ImageTypeFromFormat(D9::D3DFMT_R5G6B5), IMAGE_NONE);
  // 44 is the first index past the table and -1 lies before it; both must give 0 and not read a
  // neighbouring row.
  EXPECT_EQ(ImageTypeFormat(44), 0u);
  EXPECT_EQ(ImageTypeFormat(-1), 0u);
  EXPECT_EQ(Str8(ImageTypeName(44)), Str8(""));
}

TEST(ImageTypeTest, StoredSizesOfLevels) {
  // Each row: type, side (square), then per level: padded width, height, pitch and face bytes.
  struct Level { Int w, h; UInt pitch; ULong face; };
  // For DXT1 with side 17, level 0 pads to 20, which is 5 blocks of 8 bytes: pitch 40, and 5 block
  // rows make 200 bytes. Later levels halve the unpadded side (8, 4, 2, 1) and pad again, so the
  // last three all take a whole 4 x 4 block.
  struct Row { Int type, side; std::vector<Level> levels; } rows[] = {
      {IMAGE_DXT1, 1, {{4, 4, 8, 8}}},
      {IMAGE_DXT1, 3, {{4, 4, 8, 8}, {4, 4, 8, 8}}},
      {IMAGE_DXT1, 5, {{8, 8, 16, 32}, {4, 4, 8, 8}, {4, 4, 8, 8}}},
      {IMAGE_DXT1, 17, {{20, 20, 40, 200}, {8, 8, 16, 32}, {4, 4, 8, 8}, {4, 4, 8, 8}, {4, 4, 8, 8}}},
      {IMAGE_DXT3, 5, {{8, 8, 32, 64}, {4, 4, 16, 16}, {4, 4, 16, 16}}},
      {IMAGE_DXT5, 1, {{4, 4, 16, 16}}},
      {IMAGE_DXT5, 17, {{20, 20, 80, 400}, {8, 8, 32, 64}, {4, 4, 16, 16}, {4, 4, 16, 16}, {4, 4, 16, 16}}},
      {IMAGE_ETC1, 3, {{4, 4, 8, 8}, {4, 4, 8, 8}}},
      {IMAGE_ETC1, 17, {{20, 20, 40, 200}, {8, 8, 16, 32}, {4, 4, 8, 8}, {4, 4, 8, 8}, {4, 4, 8, 8}}},
      // PVRTC: from the power of two of the larger side, at least 8 x 8 (4 bits) or 16 x 8 (2 bits).
      {IMAGE_PVRTC4, 1, {{8, 8, 16, 32}}},
      {IMAGE_PVRTC4, 3, {{8, 8, 16, 32}, {8, 8, 16, 32}}},
      {IMAGE_PVRTC4, 5, {{8, 8, 16, 32}, {8, 8, 16, 32}, {8, 8, 16, 32}}},
      {IMAGE_PVRTC4, 17, {{32, 32, 64, 512}, {16, 16, 32, 128}, {8, 8, 16, 32}, {8, 8, 16, 32}, {8, 8, 16, 32}}},
      {IMAGE_PVRTC2, 1, {{16, 8, 16, 32}}},
      {IMAGE_PVRTC2, 5, {{16, 8, 16, 32}, {16, 8, 16, 32}, {16, 8, 16, 32}}},
      {IMAGE_PVRTC2, 17, {{32, 32, 32, 256}, {16, 16, 16, 64}, {16, 8, 16, 32}, {16, 8, 16, 32}, {16, 8, 16, 32}}},
      {IMAGE_R8G8B8, 5, {{5, 5, 15, 75}, {2, 2, 6, 12}, {1, 1, 3, 3}}},
      {IMAGE_F32_4, 3, {{3, 3, 48, 144}, {1, 1, 16, 16}}},
  };
  for (const Row& r : rows) {
    for (Int m = 0; m < Int(r.levels.size()); m++) {
      SCOPED_TRACE(testing::Message() << "type " << r.type << " side " << r.side << " level " << m);
      const Level& l = r.levels[m];
      EXPECT_EQ(PaddedWidth(r.side, r.side, m, r.type), l.w);
      EXPECT_EQ(PaddedHeight(r.side, r.side, m, r.type), l.h);
      EXPECT_EQ(ImagePitch(r.side, r.side, m, r.type), l.pitch);
      EXPECT_EQ(ImageFaceSize(r.side, r.side, m, r.type), l.face);
      // Pitch counts one row of blocks for compressed types, so this row count times the pitch
      // gives the face size: PVRTC4 at 32 x 32 has 8 rows of 64 bytes, 512 in all.
      EXPECT_EQ(ImageBlocksY(r.side, r.side, m, r.type), ImageTI[r.type].compressed ? l.h / 4 : l.h);
    }
  }
  // PVRTC follows the larger side: 20 x 10 is stored 32 x 32.
  EXPECT_EQ(PaddedWidth(20, 10, 0, IMAGE_PVRTC2), 32);
  EXPECT_EQ(PaddedHeight(20, 10, 0, IMAGE_PVRTC2), 32);
  // DXT1 pads each side by itself to a multiple of 4: 10 becomes 12, while 20 already fits.
  EXPECT_EQ(PaddedWidth(10, 20, 0, IMAGE_DXT1), 12);
  EXPECT_EQ(PaddedHeight(10, 20, 0, IMAGE_DXT1), 20);

  // The largest of the three sides decides: 3 x 17 goes 17, 8, 4, 2, 1 for 5 levels, and a depth
  // of 64 alone gives 7. A negative side is outweighed by the others, and all zeros give no level.
  struct Chain { Int w, h, d, levels; } chains[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {256, 256, 1, 9}, {3, 17, 1, 5},
                                                    {1, 1, 64, 7}, {-5, 2, 1, 2}};
  for (const Chain& c : chains) EXPECT_EQ(TotalMipMaps(c.w, c.h, c.d), c.levels) << c.w << "x" << c.h << "x" << c.d;
}
} // namespace
