// The world build's per-area rules: the serpentine walk of blocks, the
// large-embed rule, and the "Heightmap" data as the game reads it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/world/build_steps.h"
#include "edit/world/heightmap.h"
#include "edit/world/material_palette.h"
#include "file/file.h"
#include "graphics/image.h"
#include "math/box.h"
#include "math/matrix.h"
#include "world_materials.h"

using namespace MV;

namespace build_steps_test {
// Checks three small build rules through tables of inputs and expected results, then writes a
// heightmap to a file in memory and reads it back piece by piece. Text turns a rectangle into a
// string, so a walk of blocks compares as one list and a failure prints its corners. The heightmap
// test depends on order: each read from the stream starts where the one before it ended.
std::string Text(const RectI& r) {
  return std::to_string(r.min.x) + "," + std::to_string(r.min.y) + ".." + std::to_string(r.max.x) + "," +
         std::to_string(r.max.y);
}

// Blocks are at most 8 by 8, with both corners inclusive. The first row of 0..19 ends with its cut
// block, 16..19; the second starts at the right edge and counts back, giving 12..19, 4..11 and the
// cut 0..3, so columns need not line up between rows.
TEST(BuildBlocks, RowsUpwardsTurningAtEachEndAndCutToTheRectangle) {
  struct Case {
    RectI                    r;
    std::vector<std::string> blocks;
  } cases[] = {
      {RectI(0, 0, 19, 9), {"0,0..7,7", "8,0..15,7", "16,0..19,7", "12,8..19,9", "4,8..11,9", "0,8..3,9"}},
      {RectI(-3, 5, -3, 5), {"-3,5..-3,5"}},
      {RectI(0, 0, 7, 23), {"0,0..7,7", "0,8..7,15", "0,16..7,23"}},
      {RectI(0, 0, -1, -1), {}},
  };
  for (const Case& c : cases) {
    Memc<RectI> blocks;
    Edit::BuildBlocks(c.r, blocks);
    std::vector<std::string> got;
    for (Int i = 0; i < blocks.elms(); i++) got.push_back(Text(blocks[i]));
    EXPECT_EQ(got, c.blocks) << Text(c.r);
  }
}

TEST(LargeEmbed, NonUniformScaleOrMoreThanHalfAnAreaOutside) {
  // The box may stick out by half an area, 5, so on x it may reach from 5 to 25. Centred at 24 it
  // ends at exactly 25 and stays; at 24.5 it ends at 25.5 and is large.
  const Box unit(Vec(-1, -1, -1), Vec(1, 1, 1));
  // Area (1, 0) of size 10: its square is x 10 .. 20, z 0 .. 10.
  struct Case {
    const char* what;
    Matrix      m;
    bool        large;
  } cases[] = {
      {"inside", Matrix(Vec(15, 0, 5)), false},
      {"exactly half an area out on +x", Matrix(Vec(24, 0, 5)), false},
      {"beyond on +x", Matrix(Vec(24.5f, 0, 5)), true},
      {"beyond on -x", Matrix(Vec(5.5f, 0, 5)), true},
      {"beyond on -z", Matrix(Vec(15, 0, -4.5f)), true},
      {"high above stays", Matrix(Vec(15, 100, 5)), false},
      {"uniform scale 3", Matrix(3.0f, Vec(15, 0, 5)), false},
      {"non-uniform scale", Matrix(Vec(1, 1, 1.2f), Vec(15, 0, 5)), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.large, bool(Edit::LargeEmbed(c.m, unit, VecI2(1, 0), 10))) << c.what;
}

// Separators are dropped but dots stay, so "./.." becomes the plain name "...", while a bare "."
// or ".." is refused.
TEST(BuildWaypointFileName, CleanedAndNeverLeavingTheWaypointFolder) {
  struct Case {
    const char16_t* name;
    const char16_t* file; // empty: refused
  } cases[] = {
      {u"Patrol", u"Patrol"},     {u"../../etc/passwd", u"....etcpasswd"}, {u"..", u""}, {u".", u""},
      {u"a\\..\\b", u"a..b"},      {u"/", u""},                             {u"", u""}, {u"Gate: 2?", u"Gate 2"},
      {u"./..", u"..."},
  };
  for (const Case& c : cases) {
    const Str got = Edit::BuildWaypointFileName(Str(c.name));
    EXPECT_TRUE(got == Str(c.file)) << Str8(Str(c.name))();
  }
}

class HeightmapData : public world_test::WorldMaterials {};

TEST_F(HeightmapData, HeightsInMetresTheHeaviestSlotAndNamesFromTheLast) {
  Edit::Heightmap hm;
  hm.create(5, 0, world_test::Mtrl(1), false, null, null, null, null, null, null, null, null);
  // Brings more materials into the table, so that the indexes 0 to 2 written below all name an
  // entry.
  hm.setMaterial(4, 4, world_test::Mtrl(2), 0.5f, world_test::Mtrl(3), 0.3f, world_test::Mtrl(1), 0.2f);
  const Int n = hm.materials();
  ASSERT_GE(n, 3);
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 5; x++) {
      hm.height(x, y, x * 0.01f + y * 0.1f);
      hm.index(x, y, VecB4(Byte(x % 3), Byte((x + 1) % 3), Byte((x + 2) % 3), 9));
    }
  // The slot with the largest weight; of equal ones the first.
  hm.blend(0, 0, Vec(0.2f, 0.5f, 0.3f)); // slot 1: index 1
  hm.blend(2, 0, Vec(0.4f, 0.4f, 0.2f)); // slot 0: index 2
  hm.blend(4, 0, Vec(0, 0.3f, 0.7f));    // slot 2: index 0
  hm.blend(2, 2, Vec(0.1f, 0.1f, 0.8f)); // slot 2: index 1
  struct Case {
    Int              quality, res;
    // -1 marks a sample whose blend is not set here; it is not compared.
    std::vector<int> row0; // the index image's first row
  } cases[] = {{0, 5, {1, -1, 2, -1, 0}}, {1, 3, {1, 2, 0}}, {2, 2, {1, 0}}};
  for (const Case& c : cases) {
    File f;
    f.writeMem();
    ASSERT_TRUE(Edit::SaveHeightmapData(f, hm, 32, c.quality));
    f.pos(0);
    Image heights, indexes;
    ASSERT_TRUE(heights.load(f));
    ASSERT_TRUE(indexes.load(f));
    ASSERT_EQ(heights.x(), c.res);
    ASSERT_EQ(indexes.y(), c.res);
    EXPECT_EQ(heights.type(), IMAGE_F32);
    EXPECT_EQ(indexes.type(), IMAGE_I8);
    // Of 5 samples a side, quality 1 keeps 0, 2 and 4, and quality 2 keeps 0 and 4.
    const Int step = 1 << c.quality;
    for (Int y = 0; y < c.res; y++)
      for (Int x = 0; x < c.res; x++)
        EXPECT_FLOAT_EQ(heights.pixelF(x, y), hm.height(x * step, y * step) * 32) << c.quality << ": " << x << "," << y;
    for (Int x = 0; x < c.res; x++)
      if (c.row0[x] >= 0) {
        EXPECT_EQ(Int(indexes.pixel(x, 0)), c.row0[x]) << c.quality << ": " << x;
      }
    // Quality 2 steps over sample (2, 2), so only the finer two can show it.
    if (c.quality < 2) {
      EXPECT_EQ(Int(indexes.pixel(2 >> c.quality, 2 >> c.quality)), 1) << "height (2, 2): slot 2";
    }
    EXPECT_EQ(f.getUInt(), UInt(n));
    for (Int m = n - 1; m >= 0; m--) EXPECT_TRUE(f.getStr() == Edit::MaterialRecordName(hm.material(m))) << m;
    EXPECT_TRUE(f.end());
  }
}
} // namespace build_steps_test
