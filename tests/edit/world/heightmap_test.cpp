/*
 * Checks the editor's terrain grid through its public calls: choosing a resolution, reading and
 * writing vertices, building a grid from neighbours, a quarter or four parts, and saving and
 * loading it. Most tests create a small grid with no neighbours, change a few vertices and compare
 * the results with values worked out by hand. For the record tests, one helper saves a real grid
 * to a string, and another assembles a record from chosen images in the same field order. Those
 * bytes are then loaded into a grid through a memory file.
 */
#include "edit/world/heightmap.h"

#include <gtest/gtest.h>

#include <string>

#include "file/file.h"
#include "game/world_settings.h"
#include "testing/file_bytes.h"
#include "world_materials.h"

using namespace MV;

namespace world_test {
class HeightmapTest : public WorldMaterials {};

// A request goes to the nearest valid size, and a tie goes up: 49 lies midway between 33 and 65
// and gives 65, while 48 gives 33. Results stay within 3 to 129, so -5 gives 3 and 200 gives 129.
TEST(HeightmapResolution, RoundsToAPowerOfTwoPlusOne) {
  struct Case {
    Int asked, res;
  } cases[] = {{-5, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 5}, {40, 33}, {48, 33}, {49, 65},
               {96, 65}, {97, 129}, {100, 129}, {129, 129}, {200, 129}};
  for (const Case& c : cases) EXPECT_EQ(Edit::Heightmap::Resolution(c.asked), c.res) << c.asked;
  for (Int r : {3, 5, 9, 17, 33, 65, 129}) EXPECT_TRUE(Edit::Heightmap::ValidResolution(r)) << r;
  // 2 and 257 are also a power of two plus one, but they lie outside the range 3 to 129 and are
  // refused.
  for (Int r : {0, 1, 2, 4, 6, 100, 257}) EXPECT_FALSE(Edit::Heightmap::ValidResolution(r)) << r;
}

TEST_F(HeightmapTest, WhiteOnNoColoursCreatesNothing) {
  Edit::Heightmap h;
  h.create(5, 0, MaterialPtr(), false, null, null, null, null, null, null, null, null);
  // Alpha is 0 here, yet the colour still counts as white, so the colour image is not created.
  h.color(1, 1, Color(255, 255, 255, 0));
  EXPECT_FALSE(h.colors.is());
  h.color(9, 1, Color(0, 0, 0, 255)); // outside
  EXPECT_FALSE(h.colors.is());
  // One channel a single step below white is enough to create the image. Vertices that were not
  // written must then read as white.
  h.color(1, 2, Color(255, 255, 254, 255));
  ASSERT_TRUE(h.colors.is());
  EXPECT_EQ(h.color(1, 2).b, 254);
  EXPECT_EQ(h.color(0, 0).r, 255);
  EXPECT_EQ(h.color(0, 0).b, 255);
  EXPECT_EQ(h.color(7, 7).g, 255); // outside: white
}

TEST_F(HeightmapTest, MaterialWeightsAreNormalisedAndEmptySlotsWeighNothing) {
  Edit::Heightmap h;
  h.create(3, 0, MaterialPtr(), false, null, null, null, null, null, null, null, null);
  // The weights 2, 1 and 1 add up to 4, so they are stored as 0.5, 0.25 and 0.25.
  h.setMaterial(1, 1, Mtrl(1), 2, Mtrl(2), 1, Mtrl(3), 1);
  MaterialPtr m0, m1, m2;
  Flt         w0, w1, w2;
  ASSERT_TRUE(h.getMaterial(1, 1, m0, w0, m1, w1, m2, w2));
  EXPECT_EQ(m0(), Mtrl(1)());
  EXPECT_EQ(m2(), Mtrl(3)());
  EXPECT_FLOAT_EQ(w0, 0.5f);
  EXPECT_FLOAT_EQ(w1, 0.25f);
  EXPECT_FLOAT_EQ(w2, 0.25f);
  // With every slot empty the sum is 0. The vertex must end with zero indices and zero weights,
  // not the result of a division by zero.
  h.setMaterial(1, 1, MaterialPtr(), 3, MaterialPtr(), 1, MaterialPtr(), 1);
  EXPECT_EQ(h.index(1, 1).x + h.index(1, 1).y + h.index(1, 1).z, 0);
  EXPECT_EQ(h.blend(1, 1), Vec(0, 0, 0));
  // The remaining sum is 0.2 + 0.6 = 0.8, which gives 0.25 and 0.75. The materials keep their
  // slots, so the middle one stays empty.
  h.setMaterial(0, 0, Mtrl(1), 0.2f, MaterialPtr(), 5, Mtrl(2), 0.6f); // the null slot's weight is dropped
  ASSERT_TRUE(h.getMaterial(0, 0, m0, w0, m1, w1, m2, w2));
  EXPECT_FLOAT_EQ(w0, 0.25f);
  EXPECT_EQ(w1, 0);
  EXPECT_FLOAT_EQ(w2, 0.75f);
  // An index past the palette reads as no material; outside the grid: false.
  h.index(2, 2, VecB4(200, 1, 0, 0));
  // Writing index and blend directly bypasses the normalising in setMaterial. Slot 0 therefore
  // really holds 0.5, and getMaterial has to report 0 for it because its index has no material.
  h.blend(2, 2, Vec(0.5f, 0.5f, 0));
  ASSERT_TRUE(h.getMaterial(2, 2, m0, w0, m1, w1, m2, w2));
  EXPECT_FALSE(m0);
  EXPECT_EQ(w0, 0);
  EXPECT_EQ(m1(), Mtrl(1)());
  // A failed read also clears its outputs: m1 still held a material from the call before.
  EXPECT_FALSE(h.getMaterial(3, 0, m0, w0, m1, w1, m2, w2));
  EXPECT_FALSE(m1);
  EXPECT_EQ(w1, 0);
}

TEST_F(HeightmapTest, CreateWithALeftNeighbourOnly) {
  Edit::Heightmap left, h, flat;
  left.create(5, 0, Mtrl(2), false, null, null, null, null, null, null, null, null);
  // Column 4 of the left grid is the edge that column 0 of the new grid touches. Its heights 0 to
  // 4 differ, so a wrong row would show.
  for (Int k = 0; k < 5; k++) left.height(4, k, Flt(k));
  h.create(5, 10, Mtrl(1), true, &left, null, null, null, null, null, null, null);
  // Column 0 copied; the right column flat between its corners (10, 10);
  // row 0 from 0 to 10 and row 4 from 4 to 10 in straight lines.
  const Flt expect_border[][3] = {{0, 0, 0}, {0, 3, 3}, {4, 0, 10}, {4, 3, 10}, {1, 0, 2.5f}, {3, 0, 7.5f},
                                  {1, 4, 5.5f}, {2, 4, 7}};
  for (auto& e : expect_border) EXPECT_FLOAT_EQ(h.height(Int(e[0]), Int(e[1])), e[2]) << e[0] << "," << e[1];
  // (2, 2): equal weights 1/4 on 2, 10, 5 and 7 -> 6. (1, 1): weights 1, 1/9,
  // 1, 1/9 on 1, 10, 2.5 and 5.5 -> (3.5 + 15.5/9) / (20/9) = 2.35.
  EXPECT_FLOAT_EQ(h.height(2, 2), 6);
  // The weights in this sum are one over the squared distance to each border: 1 and 3 steps give 1
  // and 1/9, and 2 steps give 1/4. Ninths are not exact in floating point, hence the tolerance.
  EXPECT_NEAR(h.height(1, 1), 2.35f, 1e-5f);
  // Materials of the touching column translated into this palette.
  ASSERT_EQ(h.materials(), 3);
  // Index 0 means no material and 1 is the grid's own, so the neighbour's material lands at 2. In
  // the neighbour's palette it sits at 1, so an index copied without translation would name the
  // wrong material.
  EXPECT_EQ(h.material(2)(), Mtrl(2)());
  for (Int k = 0; k < 5; k++) EXPECT_EQ(h.index(0, k).x, 2);
  EXPECT_EQ(h.index(1, 2).x, 1);
  EXPECT_EQ(h.blend(1, 2), Vec(1, 0, 0));
  // Without smooth the heights stay flat; without neighbours too.
  flat.create(5, 10, Mtrl(1), false, &left, null, null, null, null, null, null, null);
  // The grid is created again over its earlier sloped state, so this also shows that no old
  // heights remain.
  h.create(5, 10, Mtrl(1), true, null, null, null, null, null, null, null, null);
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 5; x++) {
      EXPECT_EQ(h.height(x, y), 10);
      EXPECT_EQ(flat.height(x, y), 10);
    }
  // Turning smooth off affects the heights alone; the touching column still takes the neighbour's
  // material.
  EXPECT_EQ(flat.index(0, 2).x, 2);
}

TEST_F(HeightmapTest, ResizeNormalisesAndKeepsCorners) {
  Edit::Heightmap h;
  h.create(5, 0, Mtrl(1), false, null, null, null, null, null, null, null, null);
  h.height(4, 4, 8);
  // The request passes through the same rounding as Resolution, so 1 becomes 3. The old corner (4,
  // 4) becomes the new corner (2, 2) and keeps its height.
  h.resize(1);
  EXPECT_EQ(h.resolution(), 3);
  EXPECT_NEAR(h.height(2, 2), 8, 1e-4f);
  EXPECT_FALSE(h.colors.is());
  h.resize(200);
  EXPECT_EQ(h.resolution(), 129);
  // The material images must grow with the heights, or index and blend would no longer cover the
  // grid.
  EXPECT_EQ(h.mtrlIndex.x(), 129);
  EXPECT_EQ(h.mtrlBlend.y(), 129);
  EXPECT_NEAR(h.height(128, 128), 8, 1e-4f);
  EXPECT_EQ(h.index(64, 64).x, 1);
}

TEST_F(HeightmapTest, QuarterAndQuad) {
  Game::WorldSettings s;
  s.hmRes(5);
  Edit::Heightmap src, q;
  src.create(9, 0, Mtrl(1), false, null, null, null, null, null, null, null, null);
  for (Int y = 0; y < 9; y++)
    for (Int x = 0; x < 9; x++) src.height(x, y, Flt(x));
  // The quarter taken here is the half with high x: its column x is source column 4 + x. Heights
  // double as the quarter is stretched to a whole area, so source column 8 gives 16.
  q.createFromQuarter(src, true, false, s);
  ASSERT_EQ(q.resolution(), 5);
  EXPECT_NEAR(q.height(0, 0), 8, 1e-4f); // column 4 doubled
  EXPECT_NEAR(q.height(4, 4), 16, 1e-4f);

  Edit::Heightmap part[4], quad;
  for (Int i = 0; i < 4; i++) part[i].create(5, Flt(i + 1), Mtrl(i + 1), false, null, null, null, null, null, null,
                                             null, null);
  part[3].color(0, 0, Color(1, 2, 3, 255));
  // Four grids of 5 span 9 vertices, and the result keeps every second one with its height halved.
  // On shared edges the earlier part wins: (2, 2) comes from part 0 with 1 / 2 = 0.5, and (2, 4)
  // from part 2 with 3 / 2 = 1.5.
  quad.createFromQuad(&part[0], &part[1], &part[2], &part[3], s);
  ASSERT_EQ(quad.resolution(), 5);
  struct Case {
    Int x, y;
    Flt h;
    Int mtrl;
  } cases[] = {{0, 0, 0.5f, 1}, {4, 0, 1, 2}, {0, 4, 1.5f, 3}, {4, 4, 2, 4}, {2, 2, 0.5f, 1}, {2, 4, 1.5f, 3}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(quad.height(c.x, c.y), c.h) << c.x << "," << c.y;
    EXPECT_EQ(quad.material(quad.index(c.x, c.y).x)(), Mtrl(c.mtrl)()) << c.x << "," << c.y;
  }
  // One coloured part is enough to give the result a colour image; areas from parts without
  // colours are filled with white.
  ASSERT_TRUE(quad.colors.is());
  EXPECT_EQ(quad.color(0, 0).b, 255);
}

// --- records ---

std::string Record(const Edit::Heightmap& h) {
  File f;
  f.writeMem();
  // EXPECT is needed here because the ASSERT macros return without a value and so do not compile
  // in a function that returns a string.
  EXPECT_TRUE(h.save(f));
  return MVTest::WrittenString(f);
}

TEST_F(HeightmapTest, RecordRoundTrip) {
  Edit::Heightmap h, back;
  h.create(9, 0.25f, Mtrl(1), false, null, null, null, null, null, null, null, null);
  h.height(3, 4, -1.5f);
  h.color(2, 2, Color(10, 20, 30, 255));
  h.setMaterial(5, 5, Mtrl(2), 0.3f, Mtrl(3), 0.7f, MaterialPtr(), 0);
  h.index(6, 6, VecB4(1, 0, 0, 99)); // byte 3 kept
  std::string bytes = Record(h);
  File r;
  r.readMem(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(back.load(r));
  // Nothing may be left over, since a record has to end exactly where load stops reading.
  EXPECT_EQ(r.left(), 0);
  ASSERT_EQ(back.resolution(), 9);
  for (Int y = 0; y < 9; y++)
    for (Int x = 0; x < 9; x++) {
      EXPECT_EQ(back.height(x, y), h.height(x, y));
      EXPECT_EQ(back.mtrlIndex.pixel(x, y), h.mtrlIndex.pixel(x, y));
      Color a = back.color(x, y), b = h.color(x, y);
      EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b);
      Vec d = back.blend(x, y) - h.blend(x, y);
      // Weights are stored as bytes, so each may be off by half a step, 0.5 / 255, plus a little
      // float error.
      EXPECT_LE(Max(Abs(d.x), Max(Abs(d.y), Abs(d.z))), 0.5f / 255 + 1e-6f);
    }
  ASSERT_EQ(back.materials(), h.materials());
  for (Int i = 0; i < h.materials(); i++) EXPECT_EQ(back.material(i)(), h.material(i)());
  EXPECT_EQ(back.mtrlBlend.type(), IMAGE_F32_3);
  // No colours: written and read as an empty image.
  h.colors.del();
  bytes = Record(h);
  r.readMem(bytes.data(), UInt(bytes.size()));
  // This grid still has the colours of the first load, so loading a record without them must
  // remove them.
  ASSERT_TRUE(back.load(r));
  EXPECT_FALSE(back.colors.is());
}

// The weights go to their bytes and back exactly as the general image
// conversion takes them, rounding edges and out-of-range values included; a
// record whose weights are of another type still loads through it.
TEST_F(HeightmapTest, WeightsConvertAsTheImageCopyDoes) {
  Edit::Heightmap h;
  h.create(5, 0, Mtrl(1), false, null, null, null, null, null, null, null, null);
  // 0.5 / 255 sits on the edge between bytes 0 and 1, and the next value just below it. The
  // offsets 0, 3 and 7 used below let every channel meet all ten values within the 25 vertices.
  const Flt values[] = {0, 1, 0.5f, 0.5f / 255, 0.5f / 255 - 1e-6f, 1.5f / 255, 254.5f / 255, 1.25f, -0.25f, 0.1f};
  Int       k = 0;
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 5; x++, k++)
      h.mtrlBlend.color3DF(x, y, 0, Vec4(values[k % 10], values[(k + 3) % 10], values[(k + 7) % 10], 1));
  Image expected;
  h.mtrlBlend.copy(expected, -1, -1, -1, IMAGE_R8G8B8, IMAGE_SOFT, 1);
  const std::string bytes = Record(h);
  File              r(bytes.data(), UInt(bytes.size()));
  UInt              ver;
  Image             images[4];
  ASSERT_TRUE(r.getUIntV(ver));
  // The images follow the version in the order heights, colours, indices, weights, which makes
  // images[3] the weights.
  for (Image& i : images) ASSERT_TRUE(i.loadData(r));
  ASSERT_EQ(images[3].type(), IMAGE_R8G8B8);
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 5; x++) EXPECT_EQ(images[3].pixel(x, y), expected.pixel(x, y)) << x << " " << y;

  for (IMAGE_TYPE stored : {IMAGE_R8G8B8, IMAGE_B8G8R8A8}) {
    Image w, want;
    expected.copy(w, -1, -1, -1, stored, IMAGE_SOFT, 1);
    w.copy(want, -1, -1, -1, IMAGE_F32_3, IMAGE_SOFT, 1);
    File out;
    out.writeMem();
    out.cmpUIntV(0);
    images[0].saveData(out), images[1].saveData(out), images[2].saveData(out), w.saveData(out);
    // An empty palette is enough here: the stored indices still name entry 1, and load accepts
    // that.
    out.putInt(0);
    const std::string record = MVTest::WrittenString(out);
    Edit::Heightmap   back;
    File              in(record.data(), UInt(record.size()));
    ASSERT_TRUE(back.load(in)) << stored;
    ASSERT_EQ(back.mtrlBlend.type(), IMAGE_F32_3);
    for (Int y = 0; y < 5; y++)
      for (Int x = 0; x < 5; x++) {
        const Vec4 a = back.mtrlBlend.colorF(x, y), b = want.colorF(x, y);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << stored << " " << x << " " << y;
      }
  }
}

// A record of hand-chosen images, written with the engine's writers.
std::string Images(Int v, Int hx, Int hy, Int ix, Int wx, Int palette) {
  File f;
  f.writeMem();
  // The colour image c is never created, so it is saved as an empty one, as in a grid without
  // colours.
  Image h, c, i, w;
  h.createSoft(hx, hy, 1, IMAGE_F32).clear();
  i.createSoft(ix, ix, 1, IMAGE_B8G8R8A8).clear();
  w.createSoft(wx, wx, 1, IMAGE_R8G8B8).clear();
  f.cmpUIntV(UInt(v));
  h.saveData(f), c.saveData(f), i.saveData(f), w.saveData(f);
  // Only the count is written and no entries follow it, so 3 makes load run out of data.
  f.putInt(palette);
  return MVTest::WrittenString(f);
}

TEST_F(HeightmapTest, DamagedRecordsAreRefused) {
  // What is left: nothing before the images are read or when their shape
  // is wrong; the images when only the palette is bad.
  struct Case {
    const char* what;
    std::string bytes;
    Int         kept; // resolution afterwards
  } cases[] = {
      {"version 1", Images(1, 5, 5, 5, 5, 0), 0},
      {"not square", Images(0, 5, 9, 5, 5, 0), 0},
      {"two sizes", Images(0, 5, 5, 9, 5, 0), 0},
      {"weights of another size", Images(0, 5, 5, 5, 3, 0), 0},
      {"resolution 200", Images(0, 200, 200, 200, 200, 0), 0},
      {"resolution 6", Images(0, 6, 6, 6, 6, 0), 0},
      {"palette -1", Images(0, 5, 5, 5, 5, -1), 5},
      {"palette 256", Images(0, 5, 5, 5, 5, 256), 5},
      {"palette past the end", Images(0, 5, 5, 5, 5, 3), 5},
  };
  Edit::Heightmap h;
  File            r;
  std::string     good = Images(0, 5, 5, 5, 5, 0);
  r.readMem(good.data(), UInt(good.size()));
  // Starting from a loaded grid matters: a kept resolution of 0 then proves that the refused load
  // cleared the old contents.
  ASSERT_TRUE(h.load(r));
  for (const Case& c : cases) {
    r.readMem(c.bytes.data(), UInt(c.bytes.size()));
    EXPECT_FALSE(h.load(r)) << c.what;
    EXPECT_EQ(h.resolution(), c.kept) << c.what;
    EXPECT_EQ(h.materials(), 0) << c.what;
    EXPECT_EQ(h.mtrlIndex.x(), c.kept) << c.what;
  }
  Edit::Heightmap full;
  full.create(5, 1, Mtrl(1), false, null, null, null, null, null, null, null, null);
  full.color(1, 1, Color(1, 1, 1, 255));
  std::string bytes = Record(full);
  // Every shorter prefix must fail, from no bytes up to one byte missing. The colour set above
  // puts some of the cuts inside colour data too.
  for (size_t cut = 0; cut < bytes.size(); cut++) {
    r.readMem(bytes.data(), UInt(cut));
    EXPECT_FALSE(h.load(r)) << cut;
  }
}
} // namespace world_test
