#include <gtest/gtest.h>

#include <cstring>

#include "graphics/color_matrix.h"

using namespace MV;

TEST(ColorMatrixTest, SetRGBLeavesEveryChannelAsItIs) {
  ColorMatrix m;
  std::memset(static_cast<void*>(&m), 0x7F, sizeof m); // whatever was there before
  EXPECT_EQ(&m.setRGB(), &m);
  const Vec rows[3] = {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
  EXPECT_EQ(m.x, rows[0]);
  EXPECT_EQ(m.y, rows[1]);
  EXPECT_EQ(m.z, rows[2]);
  EXPECT_EQ(m.pos, Vec(0, 0, 0));
  // A colour through the rows: each output channel is its own input.
  Vec rgb(0.25f, 0.5f, 0.75f);
  EXPECT_EQ(Vec(Dot(m.x, rgb), Dot(m.y, rgb), Dot(m.z, rgb)) + m.pos, rgb);
}
