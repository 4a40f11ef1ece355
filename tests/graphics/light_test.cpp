#include <gtest/gtest.h>

#include <cmath>

#include "graphics/light.h"

using namespace MV;

namespace {
TEST(Light, PositionAndReachByKind) {
  // A point light reaches until power / distance^2 falls to 8/255.
  LightPoint point(2, Vec(1, 2, 3), Vec(1, 1, 1), 0, 0);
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
}
} // namespace
