// Game::AreaPath: regions and links of painted grids, the grids made from
// other grids, and the data form with its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file.h"
#include "game/area_path.h"
#include "game/world_settings.h"
#include "testing/file_bytes.h"
#include "testing/mutations.h"

using namespace MV;
using Game::AreaPath;

namespace area_path_test {
// Row y of the grid is rows[y]: '#' blocked, anything else walkable.
void Paint(AreaPath& p, const std::vector<std::string>& rows) {
  p.create(Int(rows.size()));
  for (Int y = 0; y < p.res(); y++)
    for (Int x = 0; x < p.res(); x++) p.walkable(x, y, rows[size_t(y)][size_t(x)] != '#');
  p.build();
}

bool Linked(const AreaPath& p, Byte r, Byte s, Byte cost) {
  for (Int i = 0; i < p.links.elms(); i++)
    if (p.links[i].a == Min(r, s) && p.links[i].b == Max(r, s)) return p.links[i].cost == cost;
  return false;
}

TEST(AreaPathTest, EditsMarkTheGridChanged) {
  AreaPath p;
  p.create(8);
  EXPECT_FALSE(p.changed);
  // Two merge passes make 2 x 2 cells, then 4 x 4 ones: four regions.
  EXPECT_EQ(p.count, 4);
  EXPECT_EQ(p.links.elms(), 6);
  p.walkable(3, 3, false);
  EXPECT_TRUE(p.changed);
  EXPECT_EQ(p.cell(3, 3), 255);
  p.walkable(3, 3, true);
  EXPECT_EQ(p.cell(3, 3), 254);
  p.walkable(-1, 3, false), p.walkable(8, 0, false); // outside: ignored
  EXPECT_TRUE(p.walkable(0, 0));
  EXPECT_FALSE(p.walkable(8, 0));
  EXPECT_TRUE(p.build());
  EXPECT_FALSE(p.changed);
  EXPECT_LT(p.cell(3, 3), p.count);
}

TEST(AreaPathTest, RegionsAndLinks) {
  AreaPath p;
  // Two passes merge labels only so far: one long corridor becomes several
  // regions, linked one to the next.
  Paint(p, {"........",
            "########",
            "########",
            "########",
            "########",
            "########",
            "########",
            "########"});
  EXPECT_GT(p.count, 1);
  EXPECT_EQ(p.links.elms(), p.count - 1);
  for (Int i = 0; i < p.links.elms(); i++) EXPECT_EQ(p.links[i].cost, 5);
  // Numbered from the last cell back: the last cell of the row is region 0.
  EXPECT_EQ(p.cell(7, 0), 0);

  // Cells touching only at a corner, both cells between blocked: no link.
  Paint(p, {".#######",
            "#.######",
            "########",
            "########",
            "########",
            "########",
            "########",
            "########"});
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.links.elms(), 0);
  // With one cell between open, all three join or link at cost 5.
  p.walkable(1, 0, true);
  p.build();
  for (Int i = 0; i < p.links.elms(); i++) EXPECT_EQ(p.links[i].cost, 5);

  // A U-shaped floor: the arms link through the bottom.
  Paint(p, {"..####..",
            "..####..",
            "..####..",
            "..####..",
            "..####..",
            "..####..",
            "........",
            "........"});
  ASSERT_GE(p.count, 2);
  Int pairs = p.links.elms();
  EXPECT_GE(pairs, p.count - 1);
  EXPECT_NE(p.cell(0, 0), p.cell(7, 0));
}

TEST(AreaPathTest, TooManyRegionsKeepTheRestOpen) {
  AreaPath p;
  std::vector<std::string> rows(128, std::string(128, '#'));
  for (Int y = 0; y < 128; y += 2)
    for (Int x = 0; x < 128; x += 2) rows[size_t(y)][size_t(x)] = '.';
  Paint(p, rows);
  EXPECT_FALSE(p.build());
  EXPECT_EQ(p.count, 254);
  Int open = 0, inRegion = 0;
  for (Int y = 0; y < 128; y++)
    for (Int x = 0; x < 128; x++) {
      open += p.cell(x, y) == 254;
      inRegion += p.cell(x, y) < 254;
    }
  EXPECT_EQ(inRegion, 254);
  EXPECT_EQ(open, 64 * 64 - 254);
  EXPECT_EQ(p.links.elms(), 0);
}

TEST(AreaPathTest, QuarterJoinAndResize) {
  Game::WorldSettings s;
  s.path2DRes(8);
  AreaPath src;
  std::vector<std::string> rows(8, std::string(8, '.'));
  rows[6][6] = rows[6][7] = rows[7][6] = rows[7][7] = '#'; // in the high-high quarter
  Paint(src, rows);
  AreaPath q;
  q.createQuarter(src, true, true, s);
  EXPECT_EQ(q.res(), 8);
  EXPECT_FALSE(q.walkable(4, 4)); // (6, 6) of src is (2, 2) of the quarter, scaled twice
  EXPECT_FALSE(q.walkable(7, 7));
  EXPECT_TRUE(q.walkable(3, 4));
  EXPECT_TRUE(q.walkable(0, 0));
  q.createQuarter(src, false, false, s);
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 8; x++) EXPECT_TRUE(q.walkable(x, y));

  AreaPath j;
  j.createJoined(nullptr, nullptr, nullptr, &src, s);
  EXPECT_EQ(j.res(), 8);
  EXPECT_FALSE(j.walkable(7, 7)); // samples src's (7, 7)
  Int blocked = 0;
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 8; x++) blocked += !j.walkable(x, y);
  EXPECT_EQ(blocked, 1);

  src.resize(16);
  EXPECT_EQ(src.res(), 16);
  EXPECT_FALSE(src.walkable(12, 12));
  EXPECT_FALSE(src.walkable(13, 13));
  EXPECT_TRUE(src.walkable(11, 11));
}

TEST(AreaPathTest, DataFormRoundTripsAndRefusesDamage) {
  AreaPath p;
  std::vector<std::string> rows(8, std::string(8, '#'));
  rows[0] = "........"; // two regions, one link
  rows[5] = "#..#..#.";
  Paint(p, rows);
  ASSERT_GE(p.links.elms(), 1);
  File f;
  f.writeMem();
  ASSERT_TRUE(p.saveData(f));
  const std::string good = MVTest::WrittenString(f);
  f.pos(0);
  AreaPath q;
  ASSERT_TRUE(q.loadData(f));
  EXPECT_EQ(q.res(), 8);
  EXPECT_EQ(q.count, p.count);
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 8; x++) EXPECT_EQ(q.cell(x, y), p.cell(x, y));
  ASSERT_EQ(q.links.elms(), p.links.elms());

  auto refused = [](const std::string& label, const std::string& bytes) {
    File in(bytes.data(), UInt(bytes.size()));
    AreaPath r;
    EXPECT_FALSE(r.loadData(in)) << label;
    EXPECT_EQ(r.res(), 0) << label;
  };
  MVTest::ForEachTruncation(good, refused);
  std::string v2 = good;
  v2[0] = 2;
  refused("version 2", v2);
  // A link naming a region beyond the count.
  std::string bad = good;
  bad[bad.size() - 2] = char(p.count);
  refused("a link beyond the regions", bad);
  // A grid that is not square, and one too large.
  for (const auto& size : {std::pair<Int, Int>(4, 3), std::pair<Int, Int>(129, 129)}) {
    Image g;
    g.createSoft(size.first, size.second, 1, IMAGE_I8);
    File h;
    h.writeMem();
    h.cmpUIntV(1).putByte(0);
    g.save(h);
    h.putInt(0);
    refused("grid " + std::to_string(size.first) + " x " + std::to_string(size.second), MVTest::WrittenString(h));
  }

  // Version 0: a fixed 32 x 32 grid of raw cells.
  File v0;
  v0.writeMem();
  v0.cmpUIntV(0);
  for (Int i = 0; i < 1024; i++) v0.putByte(i == 33 ? 255 : 0);
  v0.putByte(1).putInt(0);
  v0.pos(0);
  AreaPath old;
  ASSERT_TRUE(old.loadData(v0));
  EXPECT_EQ(old.res(), 32);
  EXPECT_EQ(old.count, 1);
  EXPECT_FALSE(old.walkable(1, 1));
  EXPECT_TRUE(old.walkable(2, 1));
}
} // namespace area_path_test
