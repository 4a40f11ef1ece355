// The editor world settings file: the version 1 bytes, the older form,
// damaged and unknown files, the stamping setters, and merging.
#include "edit/world/world_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "edit_data.h"
#include "file/file.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace world_settings_test {
// Writes into a memory file and returns its bytes, which lets tests compare whole settings at
// once. EXPECT is used because a fatal check cannot stand in a function that returns a value.
std::string Saved(const Edit::WorldSettings& s) {
  File f;
  f.writeMem();
  EXPECT_TRUE(s.save(f));
  return MVTest::WrittenString(f);
}
Bool Load(Edit::WorldSettings& s, const std::string& b) {
  File f(b.data(), UInt(b.size()));
  return s.load(f);
}
// Copies the bytes out because fields are not aligned, such as the float at offset 2. The caller
// must keep ofs plus the size of T within the string.
template <typename T> T At(const std::string& b, size_t ofs) {
  T v;
  std::memcpy(&v, b.data() + ofs, sizeof(T));
  return v;
}

// Seven path floats from offset 15 end at 43, where six time stamps of nine bytes follow: 43 + 54
// = 97.
TEST(EditWorldSettings, Version1FieldsStandAtTheirOffsets) {
  const std::string b = MVEditData::WorldSettingsBytes(1);
  ASSERT_EQ(b.size(), 97u);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(At<Flt>(b, 2), 32.0f);
  EXPECT_EQ(At<Int>(b, 6), 33);
  EXPECT_EQ(At<Int>(b, 10), 16);
  EXPECT_EQ(b[14], 0);
  const Flt path[7] = {32, 0.5f, 1.75f, 0.4f, 0.6f, 0.25f, 0.1f};
  for (Int i = 0; i < 7; i++) EXPECT_EQ(At<Flt>(b, 15 + 4 * size_t(i)), path[i]) << i;
  // The first five stamps differ in their day, 1 to 5, so swapped stamps would show. The sixth
  // starts at 43 + 45 = 88 and is all zero.
  for (Int i = 0; i < 5; i++) {
    const size_t o = 43 + 9 * size_t(i);
    EXPECT_EQ(Byte(b[o]), 15);     // second
    EXPECT_EQ(Byte(b[o + 3]), i + 1); // day
    EXPECT_EQ(At<Int>(b, o + 5), 2020);
  }
  EXPECT_EQ(b.substr(88), std::string(9, '\0')); // the cell height never changed
  Edit::WorldSettings s;
  ASSERT_TRUE(Load(s, b));
  EXPECT_EQ(Saved(s), b);
}

TEST(EditWorldSettings, TheOlderFormKeepsThePathDefaultsButTheAreaSize) {
  const std::string b = MVEditData::WorldSettingsBytes(0);
  ASSERT_EQ(b.size(), 13u);
  Edit::WorldSettings s;
  // The setter changes the radius and stamps its time. Loading must undo both, as the older form
  // holds neither.
  s.ctrlRadius(3);
  ASSERT_TRUE(Load(s, b));
  EXPECT_EQ(s.areaSize(), 48.0f);
  EXPECT_EQ(s.path.areaSize(), 48.0f);
  EXPECT_EQ(s.hmRes(), 33);
  EXPECT_EQ(s.path2DRes(), 24);
  EXPECT_EQ(s.path.ctrlRadius(), PathSettings().ctrlRadius());
  for (const DateTime& t : s.time) EXPECT_EQ(t, DateTime().zero());
}

TEST(EditWorldSettings, ShortAndUnknownFilesResetAndFail) {
  const std::string good = MVEditData::WorldSettingsBytes(1), defaults = Saved(Edit::WorldSettings());
  std::vector<std::string> bad;
  // Each length cuts the file short, down to one byte missing at 96. Length 13 is that of the
  // older form, but the first byte still says 1.
  for (size_t n : {0u, 1u, 2u, 13u, 14u, 20u, 43u, 50u, 96u}) bad.push_back(good.substr(0, n));
  bad.push_back(std::string("\x02") + good.substr(1));
  bad.push_back(std::string("\x7F") + good.substr(1));
  bad.push_back(MVEditData::WorldSettingsBytes(0).substr(0, 12));
  std::string innerVersion = good;
  innerVersion[14] = 1; // the path settings' own version
  bad.push_back(innerVersion);
  for (const std::string& b : bad) {
    Edit::WorldSettings s;
    // Values other than the defaults are set first, so that a load which fails without resetting
    // is noticed.
    s.areaSize(100).ctrlRadius(2);
    EXPECT_FALSE(Load(s, b)) << b.size();
    EXPECT_EQ(Saved(s), defaults) << b.size();
  }
}

// Numbers out of range go to the nearest limit, such as a slope of 9 to 1.5707964, while NAN gives
// the default. The last row shows values in range kept, except for hmRes 2, which rises to 3.
TEST(EditWorldSettings, LoadedValuesAreHeldInTheirRanges) {
  struct Case {
    Flt areaSize;
    Int hmRes, pathRes;
    Flt radius, slope;
    Flt wantSize;
    Int wantHm, wantPath;
    Flt wantRadius, wantSlope;
  } cases[] = {
      {NAN, 0, 0, -1, 9, 32, 3, 1, 0, 1.5707964f},
      {-5, 1000, 500, NAN, NAN, Game::WorldSettings::AREA_SIZE_MIN, 129, 128, 0.33f, 0.7853982f},
      {16, 2, 64, 0.25f, 0.5f, 16, 3, 64, 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    std::string b = MVEditData::WorldSettingsBytes(1);
    std::memcpy(&b[2], &c.areaSize, 4);
    std::memcpy(&b[6], &c.hmRes, 4);
    std::memcpy(&b[10], &c.pathRes, 4);
    // Offset 19 is the second path float, 15 + 4, and 31 the fifth, 15 + 16.
    std::memcpy(&b[19], &c.radius, 4);
    std::memcpy(&b[31], &c.slope, 4);
    Edit::WorldSettings s;
    ASSERT_TRUE(Load(s, b));
    EXPECT_EQ(s.areaSize(), c.wantSize);
    EXPECT_EQ(s.hmRes(), c.wantHm);
    EXPECT_EQ(s.path2DRes(), c.wantPath);
    EXPECT_EQ(s.path.ctrlRadius(), c.wantRadius);
    EXPECT_EQ(s.path.maxSlope(), c.wantSlope);
  }
}

TEST(EditWorldSettings, SettersStampEvenWhenTheyClampAndTheAreaSizeNever) {
  Edit::WorldSettings s;
  const DateTime      before = DateTime().getUTC();
  s.ctrlRadius(-1);
  EXPECT_EQ(s.path.ctrlRadius(), 0);
  // Not strictly greater: the clock may give the same time for both calls.
  EXPECT_GE(s.time[Edit::WorldSettings::CTRL_RADIUS], before);
  s.maxSlope(4).cellSize(0);
  EXPECT_EQ(s.path.maxSlope(), 1.5707964f);
  EXPECT_EQ(s.path.cellSize(), 0.001f);
  EXPECT_GE(s.time[Edit::WorldSettings::CELL_SIZE], before);
  Edit::WorldSettings t;
  // Area size is set, raised and lowered back to 128 without a stamp, and the path settings' copy
  // follows along.
  t.areaSize(128).incAreaSize().decAreaSize();
  for (const DateTime& d : t.time) EXPECT_EQ(d, DateTime().zero());
  EXPECT_EQ(t.path.areaSize(), 128.0f);
}

TEST(EditWorldSettings, MergeTakesTheNewerSettingsOnly) {
  Edit::WorldSettings local, server;
  // Written through path, which bypasses the stamping setters, so the times can be set by hand.
  local.path.ctrlRadius(0.9f);
  local.time[Edit::WorldSettings::CTRL_RADIUS] = MVTest::Date(2022, 1, 2);
  server.path.ctrlRadius(0.2f).cellSize(0.5f);
  server.time[Edit::WorldSettings::CTRL_RADIUS] = MVTest::Date(2022, 1, 1);
  server.time[Edit::WorldSettings::CELL_SIZE] = MVTest::Date(2022, 1, 3);
  // Newness is judged for each setting, so both sides can be newer at once: local in its radius,
  // server in its cell size.
  EXPECT_TRUE(local.newerThan(server));
  EXPECT_TRUE(server.newerThan(local));
  EXPECT_TRUE(local.merge(server));
  EXPECT_EQ(local.path.ctrlRadius(), 0.9f);
  EXPECT_EQ(local.path.cellSize(), 0.5f);
  EXPECT_EQ(local.time[Edit::WorldSettings::CELL_SIZE], MVTest::Date(2022, 1, 3));
  EXPECT_TRUE(local.newerThan(server)); // uploaded after merging
  EXPECT_FALSE(local.merge(server));

  // With equal zero stamps neither side is newer, and differing values alone do not cause a merge.
  Edit::WorldSettings a, b;
  b.path.ctrlRadius(5);
  EXPECT_FALSE(a.newerThan(b));
  EXPECT_FALSE(b.newerThan(a));
  EXPECT_FALSE(a.merge(b));
  EXPECT_EQ(a.path.ctrlRadius(), PathSettings().ctrlRadius());
}

TEST(EditWorldSettings, FilesAreReplacedWholeAndAMissingOneResets) {
  MVTest::TempDir     dir;
  const Str           name(dir.file("Settings").c_str());
  Edit::WorldSettings s;
  s.areaSize(16).ctrlHeight(3);
  ASSERT_TRUE(s.save(name));
  EXPECT_EQ(MVTest::ReadFile(dir.file("Settings")), Saved(s));
  Edit::WorldSettings r;
  ASSERT_TRUE(r.load(name));
  EXPECT_EQ(Saved(r), Saved(s));
  // A folder in the way: nothing is replaced, nothing is left beside it.
  std::filesystem::create_directories(dir.file("Blocked/x"));
  EXPECT_FALSE(s.save(Str(dir.file("Blocked").c_str())));
  Int entries = 0;
  // "Settings" and "Blocked" make two; a temporary file left by the failed save would be a third.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += !e.path().empty();
  EXPECT_EQ(entries, 2);
  // Changed first, so that the reset by the failed load can be seen.
  r.ctrlRadius(4);
  EXPECT_FALSE(r.load(Str(dir.file("Missing").c_str())));
  EXPECT_EQ(Saved(r), Saved(Edit::WorldSettings()));
}
} // namespace world_settings_test
