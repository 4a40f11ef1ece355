/*
 * Checks the light types by building each kind from plain numbers, wrapping it in a Light and
 * reading its kind, position, range and volume back through the shared accessors. Those accessors
 * answer by kind: an empty light and a directional one have no place or reach and give zeros,
 * while the others give the values they were built with.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/light.h"

using namespace MV;

namespace {
TEST(Light, PositionAndReachByKind) {
  // A point light reaches until power / distance^2 falls to 8/255.
  LightPoint point(2, Vec(1, 2, 3), Vec(1, 1, 1), 0, 0);
  // 255 / 8 is 31.875, so a power of 2 gives sqrt(63.75), about 7.98.
  EXPECT_FLOAT_EQ(point.range(), std::sqrt(2 * 31.874998f));
  EXPECT_NEAR(point.power / (point.range() * point.range()), 8 / 255.0f, 1e-6f);

  struct Row { Light light; Int kind; Vec pos; Flt range; } rows[] = {
      {Light(), LIGHT_NONE, Vec(0, 0, 0), 0},
      {Light(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0)), LIGHT_DIR, Vec(0, 0, 0), 0},
      {Light(point), LIGHT_POINT, Vec(1, 2, 3), point.range()},
      {Light(LightSqr(7, Vec(-1, 0, 5), Vec(1, 0, 0), 0, 0)), LIGHT_SQR, Vec(-1, 0, 5), 7},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.light.kind, r.kind);
    EXPECT_EQ(r.light.pos(), r.pos) << r.kind;
    EXPECT_EQ(r.light.range(), r.range) << r.kind;
  }
  EXPECT_EQ(rows[1].light.dir.dir, Vec(0, -1, 0));
  EXPECT_NEAR(LightPoint(1, Vec(0, 0, 0), Vec(1, 1, 1), 0, 0).range(), 5.646f, 0.001f);
}

TEST(Light, ConeDefaultsAndItsReachPositionAndVolume) {
  // Unit length already, as 0.36 + 0.64 = 1.
  const Vec      dir(0.6f, 0, 0.8f);
  const LightCone c(12, Vec(1, 2, 3), dir, Vec(1, 0.5f, 0), 0.25f, 0.75f);
  EXPECT_EQ(c.falloff, 0.5f);
  EXPECT_EQ(c.pyramid.scale, 1.0f); // 90 degrees
  EXPECT_EQ(c.pyramid.h, 12.0f);
  EXPECT_EQ(c.pyramid.pos, Vec(1, 2, 3));
  EXPECT_EQ(c.pyramid.dir, dir);
  EXPECT_NEAR(Dot(c.pyramid.perp, dir), 0, 1e-6f);
  EXPECT_NEAR(c.pyramid.perp.length(), 1, 1e-6f);

  const Light l(c);
  EXPECT_EQ(l.kind, LIGHT_CONE);
  EXPECT_EQ(l.pos(), Vec(1, 2, 3));
  EXPECT_EQ(l.range(), 12.0f);
  // The volume differs from kind to kind, so an accessor reading another kind's value would show
  // up here.
  struct Row { Light light; Flt vol; } rows[] = {
      {Light(), 0},
      {Light(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0.1f, 2, 3)), 0.1f},
      {Light(LightPoint(2, Vec(0, 0, 0), Vec(1, 1, 1), 0.2f, 4)), 0.2f},
      {Light(LightSqr(2, Vec(0, 0, 0), Vec(1, 1, 1), 0.3f, 4)), 0.3f},
      {l, 0.25f},
  };
  for (const Row& r : rows) EXPECT_EQ(r.light.vol(), r.vol) << r.light.kind;
}
} // namespace
