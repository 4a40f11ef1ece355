// PathSettings: the setter rules, the defaults and the file form with its
// refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "file/file.h"
#include "game/path_settings.h"
#include "testing/file_bytes.h"
#include "testing/mutations.h"

using namespace MV;

namespace path_settings_test {
// Values out of range are moved to the nearest bound, and those on a bound or inside the range
// come back unchanged.
TEST(PathSettingsTest, SettersKeepTheirRanges) {
  struct Row {
    const char* what;
    // Getter and setter share a name; the types of these two pointers pick the right overload.
    Flt (PathSettings::*get)() const;
    PathSettings& (PathSettings::*set)(Flt);
    Flt in, out;
  } rows[] = {
      {"area size at the floor", &PathSettings::areaSize, &PathSettings::areaSize, 0.000035f, 0.000035f},
      {"area size below it", &PathSettings::areaSize, &PathSettings::areaSize, -4, 0.000035f},
      {"area size kept", &PathSettings::areaSize, &PathSettings::areaSize, 64, 64},
      {"negative radius", &PathSettings::ctrlRadius, &PathSettings::ctrlRadius, -1, 0},
      {"radius kept", &PathSettings::ctrlRadius, &PathSettings::ctrlRadius, 0.5f, 0.5f},
      {"negative height", &PathSettings::ctrlHeight, &PathSettings::ctrlHeight, -0.1f, 0},
      {"negative climb", &PathSettings::maxClimb, &PathSettings::maxClimb, -3, 0},
      {"climb kept", &PathSettings::maxClimb, &PathSettings::maxClimb, 0, 0},
      {"slope below 0", &PathSettings::maxSlope, &PathSettings::maxSlope, -0.5f, 0},
      {"slope above a right angle", &PathSettings::maxSlope, &PathSettings::maxSlope, 2, 1.5707964f},
      {"slope kept", &PathSettings::maxSlope, &PathSettings::maxSlope, 1, 1},
      {"cell size at the floor", &PathSettings::cellSize, &PathSettings::cellSize, 0.001f, 0.001f},
      {"cell size kept", &PathSettings::cellSize, &PathSettings::cellSize, 0.3f, 0.3f},
      {"cell height below the floor", &PathSettings::cellHeight, &PathSettings::cellHeight, 0, 0.001f},
  };
  for (const Row& r : rows) {
    PathSettings s;
    // The setter returns the settings, so the getter is called on its result. The comparison is
    // exact: a stored value may not be rounded.
    EXPECT_EQ(((s.*r.set)(r.in).*r.get)(), r.out) << r.what;
  }
}

TEST(PathSettingsTest, DefaultsAndReset) {
  PathSettings s;
  // Every value set here differs from its default, so a field that reset() forgot would show.
  s.areaSize(10).ctrlRadius(1).ctrlHeight(1).maxClimb(1).maxSlope(1).cellSize(1).cellHeight(1).reset();
  // In the order of the getters below; 0.7853982 is 45 degrees in radians.
  const Flt want[] = {32, 0.33f, 2, 0.7f, 0.7853982f, 0.33333334f, 0.1f};
  const Flt got[] = {s.areaSize(), s.ctrlRadius(), s.ctrlHeight(), s.maxClimb(), s.maxSlope(), s.cellSize(),
                     s.cellHeight()};
  for (int i = 0; i < 7; i++) EXPECT_EQ(got[i], want[i]) << i;
}

TEST(PathSettingsTest, FileFormRoundTripsAndRefusesDamage) {
  PathSettings s;
  // All seven lie within the setters' ranges, so they reach the file unchanged.
  s.areaSize(16).ctrlRadius(0.5f).ctrlHeight(1.8f).maxClimb(0.4f).maxSlope(0.6f).cellSize(0.25f).cellHeight(0.05f);
  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  MVTest::ByteWriter want;
  // The version byte 0 and seven floats in this order: 1 + 7 * 4 = 29 bytes.
  want.byte(0).flts({16, 0.5f, 1.8f, 0.4f, 0.6f, 0.25f, 0.05f});
  EXPECT_EQ(MVTest::WrittenString(f), want.b);

  // Back to the start, since saving left the position behind the last float.
  f.pos(0);
  PathSettings r;
  ASSERT_TRUE(r.load(f));
  EXPECT_EQ(r.cellSize(), 0.25f);
  EXPECT_EQ(r.maxSlope(), 0.6f);
  EXPECT_EQ(r.ctrlHeight(), 1.8f);

  auto refused = [&](const std::string& label, const std::string& bytes) {
    File in(bytes.data(), UInt(bytes.size()));
    // Starts from the changed settings, with an area size of 16. Finding 32 afterwards proves that
    // a failed load resets the object rather than leaving it as it was or half read.
    PathSettings t = s;
    EXPECT_FALSE(t.load(in)) << label;
    EXPECT_EQ(t.areaSize(), 32) << label; // the defaults
    EXPECT_EQ(t.cellHeight(), 0.1f) << label;
  };
  // A file cut inside the floats must not leave the ones already read in place.
  MVTest::ForEachTruncation(want.b, refused);
  std::string v1 = want.b;
  v1[0] = 1;
  refused("version 1", v1);
}
} // namespace path_settings_test
