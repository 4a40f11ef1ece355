// World settings: the setters' ranges, halving and doubling the grid,
// compatibility, the text form, the file form and an empty world's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file/file.h"
#include "game/world_manager.h"
#include "game/world_settings.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"

using namespace MV;
using Game::WorldSettings;
using MVTest::P;

namespace world_settings_test {
// The heightmap setter takes a cell count, rounds it to the nearest power of two within 1..128 and
// stores one more, since samples sit on both edges of the cells. A tie goes down: 96 lies midway
// between 64 and 128 and gives 65, while 97 gives 129.
TEST(WorldSettingsTest, SettersKeepTheirRanges) {
  struct Res {
    Int set, stored;
  };
  for (Res r : {Res{64, 65}, Res{1000, 129}, Res{0, 2}, Res{1, 2}, Res{100, 129}, Res{96, 65}, Res{97, 129},
                Res{-7, 2}, Res{3, 3}, Res{6, 5}})
    EXPECT_EQ(WorldSettings().hmRes(r.set).hmRes(), r.stored) << r.set;
  // The path resolution is only limited to 1..128, with no rounding to a power of two, so 77 stays
  // 77.
  for (Res r : {Res{0, 1}, Res{500, 128}, Res{-3, 1}, Res{77, 77}})
    EXPECT_EQ(WorldSettings().path2DRes(r.set).path2DRes(), r.stored) << r.set;
  for (Flt size : {0.0f, -5.0f, 3.5e-5f})
    EXPECT_EQ(WorldSettings().areaSize(size).areaSize(), WorldSettings::AREA_SIZE_MIN) << size;
  EXPECT_EQ(WorldSettings().areaSize(12.5f).areaSize(), 12.5f);
}

// Halving and doubling work on the cells, not the samples: 65 samples are 64 cells, so half is 32
// cells and 33 samples. Each value meets its own limit separately, so at the top the area size
// still doubles while both resolutions stay put.
TEST(WorldSettingsTest, HalvingAndDoublingTheGrid) {
  struct Row {
    const char* what;
    Flt         size;
    Int         hm, path; // before
    Bool        inc;
    Flt         size2;
    Int         hm2, path2; // after
  } rows[] = {
      {"halved defaults", 32, 65, 32, false, 16, 33, 16},
      {"doubled defaults", 32, 65, 32, true, 64, 129, 64},
      {"doubled at the top", 32, 129, 128, true, 64, 129, 128},
      {"halved at the bottom", 4e-5f, 2, 1, false, 3.5e-5f, 2, 1},
      {"halved 3 samples", 8, 3, 3, false, 4, 2, 1},
  };
  for (const Row& r : rows) {
    WorldSettings s;
    // The setter adds the extra sample itself, hence the minus one; passing 2 directly would store
    // 3 instead of the 2 that the bottom row starts from.
    s.areaSize(r.size).hmRes(r.hm - 1).path2DRes(r.path);
    ASSERT_EQ(s.hmRes(), r.hm) << r.what;
    if (r.inc) s.incAreaSize();
    else s.decAreaSize();
    EXPECT_EQ(s.areaSize(), r.size2) << r.what;
    EXPECT_EQ(s.hmRes(), r.hm2) << r.what;
    EXPECT_EQ(s.path2DRes(), r.path2) << r.what;
  }
}

TEST(WorldSettingsTest, CompatibleAndText) {
  WorldSettings a, b;
  // Sizes are compared with a tolerance: a difference of about 0.00003 passes and 0.0001 does not.
  EXPECT_TRUE(a.compatible(b.areaSize(32.00003f)));
  EXPECT_FALSE(a.compatible(b.areaSize(32.0001f)));
  EXPECT_FALSE(a.compatible(WorldSettings().hmRes(32)));
  EXPECT_FALSE(a.compatible(WorldSettings().path2DRes(31)));
  // The text shows cells, one less than the 65 samples held.
  EXPECT_EQ(MVTest::Utf16(a.asText()), u"Area Size: 32.000\nHeightmap Resolution: 64\n2D Path Resolution: 32");
  EXPECT_EQ(MVTest::Utf16(WorldSettings().areaSize(0.5f).hmRes(8).path2DRes(7).asText()),
            u"Area Size: 0.500\nHeightmap Resolution: 8\n2D Path Resolution: 7");
}

// The file: version 0 and the three values as held; values are kept as read
// (the world manager refuses unusable ones); another version, a file cut
// short and a missing file give the defaults and false.
TEST(WorldSettingsTest, FileForm) {
  MVTest::TempDir dir;
  WorldSettings s;
  s.areaSize(8).hmRes(16).path2DRes(100);
  ASSERT_TRUE(s.save(P(dir.file("Settings"))));
  std::string bytes = MVTest::ReadFile(dir.file("Settings"));
  File raw(bytes.data(), UInt(bytes.size()));
  EXPECT_EQ(raw.decUIntV(), 0u);
  EXPECT_EQ(raw.getFlt(), 8);
  // The sample count is written as held, 16 cells plus one.
  EXPECT_EQ(raw.getInt(), 17);
  EXPECT_EQ(raw.getInt(), 100);
  EXPECT_TRUE(raw.end());
  WorldSettings back;
  ASSERT_TRUE(back.load(P(dir.file("Settings"))));
  EXPECT_TRUE(back.compatible(s));

  File odd;
  odd.writeMem();
  // None of these values could come from the setters, so reading them back unchanged shows that
  // loading applies no limits.
  odd.cmpUIntV(0).putFlt(-1).putInt(64).putInt(0);
  odd.pos(0);
  ASSERT_TRUE(back.load(odd));
  EXPECT_EQ(back.areaSize(), -1);
  EXPECT_EQ(back.hmRes(), 64);
  EXPECT_EQ(back.path2DRes(), 0);

  // The extremes a file may hold still halve, double and show as text.
  for (Int v : {Int(0x80000000), 0x7FFFFFFF}) {
    File ends;
    ends.writeMem();
    ends.cmpUIntV(0).putFlt(1).putInt(v).putInt(v);
    ends.pos(0);
    ASSERT_TRUE(back.load(ends));
    // The expected number is computed in 64 bits because one less than the lowest Int does not fit
    // in an Int.
    EXPECT_EQ(MVTest::Txt(back.asText()), "Area Size: 1.000\nHeightmap Resolution: " + std::to_string(I64(v) - 1) +
                                              "\n2D Path Resolution: " + std::to_string(v));
    // Two copies, so that both steps start from the loaded extreme. Even half of the highest Int
    // is far above the limit, so either direction ends at the same bound.
    WorldSettings up = back, down = back;
    up.incAreaSize();
    down.decAreaSize();
    EXPECT_EQ(up.hmRes(), v < 0 ? 2 : 129) << v;
    EXPECT_EQ(up.path2DRes(), v < 0 ? 1 : 128) << v;
    EXPECT_EQ(down.hmRes(), v < 0 ? 2 : 129) << v;
    EXPECT_EQ(down.path2DRes(), v < 0 ? 1 : 128) << v;
  }

  File newer;
  newer.writeMem();
  // The values themselves are valid, so only the version number can cause the refusal.
  newer.cmpUIntV(1).putFlt(8).putInt(17).putInt(100);
  newer.pos(0);
  EXPECT_FALSE(back.load(newer));
  EXPECT_TRUE(back.compatible(WorldSettings()));
  // A size other than the default, so that the reset by the failed load can be seen.
  back.areaSize(3);
  EXPECT_FALSE(back.load(P(dir.file("missing"))));
  EXPECT_TRUE(back.compatible(WorldSettings()));
  MVTest::ForEachTruncation(bytes, [](const std::string& label, const std::string& cut) {
    File f(cut.data(), UInt(cut.size()));
    WorldSettings w;
    // Neither this 5 nor the 8 in the file may remain, even when the cut comes after the area size
    // was already read.
    w.areaSize(5);
    EXPECT_FALSE(w.load(f)) << label;
    EXPECT_EQ(w.areaSize(), 32) << label;
  });
}

TEST(WorldSettingsTest, CreateMakesAnEmptyWorld) {
  MVTest::TempDir dir;
  WorldSettings s;
  // Differs from the default of 32, so the check at the end proves that these settings reached the
  // file.
  s.areaSize(16);
  Game::WorldManager::Create(P(dir.file("Worlds/New")), s);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Worlds/New/Game/Area")));
  WorldSettings back;
  ASSERT_TRUE(back.load(P(dir.file("Worlds/New/Game/Settings"))));
  EXPECT_EQ(back.areaSize(), 16);
}
} // namespace world_settings_test
