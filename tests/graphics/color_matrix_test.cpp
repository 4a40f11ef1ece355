/*
 * Checks the setters of a colour matrix, which holds one row for each output channel and an offset
 * in pos. A colour goes through by being dotted with each row and having the offset added, which
 * Apply does for the later tests. The colours used have three different channels, so a swapped
 * pair shows in the result. Hue is treated as a position on a circle, where whole turns change
 * nothing.
 */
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

namespace color_matrix_test {
Vec Apply(const ColorMatrix& m, const Vec& c) { return Vec(Dot(m.x, c), Dot(m.y, c), Dot(m.z, c)) + m.pos; }

TEST(ColorMatrixTest, ChannelSwapsAndMono) {
  const Vec c(0.1f, 0.2f, 0.3f);
  struct Row {
    const char*  name;
    ColorMatrix& (ColorMatrix::*set)();
    Vec          want;
  } rows[] = {
      {"RBG", &ColorMatrix::setRBG, Vec(0.1f, 0.3f, 0.2f)}, {"GRB", &ColorMatrix::setGRB, Vec(0.2f, 0.1f, 0.3f)},
      {"GBR", &ColorMatrix::setGBR, Vec(0.2f, 0.3f, 0.1f)}, {"BRG", &ColorMatrix::setBRG, Vec(0.3f, 0.1f, 0.2f)},
      {"BGR", &ColorMatrix::setBGR, Vec(0.3f, 0.2f, 0.1f)},
  };
  for (const Row& r : rows) {
    ColorMatrix m;
    // Apply adds pos, so an offset of 5 left over by a setter would shift every channel; each
    // setter has to clear it itself.
    m.pos.set(5, 5, 5);
    EXPECT_EQ(&(m.*r.set)(), &m) << r.name;
    EXPECT_EQ(m.pos, Vec(0, 0, 0)) << r.name;
    EXPECT_EQ(Apply(m, c), r.want) << r.name;
  }
  ColorMatrix mono;
  mono.setMono();
  EXPECT_EQ(mono.x, Vec(0.33333334f, 0.33333334f, 0.33333334f));
  EXPECT_EQ(mono.z, mono.x);
}

TEST(ColorMatrixTest, HueTurnsModuloOne) {
  ColorMatrix a, b;
  a.setHue(0);
  b.setRGB();
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  a.setHue(1.0f / 3);
  EXPECT_EQ(Apply(a, Vec(0.1f, 0.2f, 0.3f)), Vec(0.2f, 0.3f, 0.1f)); // (g, b, r)
  // Both values lie one whole turn from 0.25, and all three are exact in binary, so the rows can
  // be compared without a tolerance.
  for (Flt h : {1.25f, -0.75f}) {
    a.setHue(0.25f);
    b.setHue(h);
    EXPECT_EQ(a.x, b.x) << h;
    EXPECT_EQ(a.y, b.y) << h;
    EXPECT_EQ(a.z, b.z) << h;
  }
  // Between the thirds the rows mix two channels: at 1/6 half of each.
  a.setHue(1.0f / 6);
  EXPECT_NEAR(a.x.x, 0.5f, 1e-6f);
  EXPECT_NEAR(a.x.y, 0.5f, 1e-6f);
  EXPECT_NEAR(a.x.z, 0, 1e-6f);
}
} // namespace color_matrix_test
