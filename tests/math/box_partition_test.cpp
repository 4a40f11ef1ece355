#include <gtest/gtest.h>

#include <limits>

#include "math/box_partition.h"

using namespace MV;

namespace {
TEST(BoxPartition, CellCountsFollowTheProportions) {
  struct Row { Box box; Int elms; VecI cells; };
  const Row rows[] = {
      {Box(Vec(0, 0, 0), Vec(10, 10, 10)), 1000, VecI(10, 10, 10)}, // a block
      {Box(Vec(0, 0, 0), Vec(10, 20, 40)), 64, VecI(2, 4, 8)},
      {Box(Vec(0, 0, 0), Vec(10, 10, 10)), 100000000, VecI(255, 255, 255)},
      {Box(Vec(0, 0, 0), Vec(10, 10, 10)), 0, VecI(1, 1, 1)},
      // Flat: one cell across the thin axis, a square-ish layer over the others.
      {Box(Vec(0, 0, 0), Vec(10, 0.1f, 10)), 100, VecI(10, 1, 10)},
      {Box(Vec(0, 0, 0), Vec(0, 10, 40)), 100, VecI(1, 5, 20)},
      {Box(Vec(0, 0, 0), Vec(40, 10, 0.2f)), 400, VecI(40, 10, 1)},
      // A needle: one row of elms cells, capped at 255.
      {Box(Vec(0, 0, 0), Vec(0.1f, 100, 0.1f)), 50, VecI(1, 50, 1)},
      {Box(Vec(0, 0, 0), Vec(1000, 1, 1)), 1000, VecI(255, 1, 1)},
      {Box(Vec(0, 0, 0), Vec(0, 0, 5)), 7, VecI(1, 1, 7)},
      {Box(Vec(0, 0, 0), Vec(10, 0.1f, 0.1f)), 100, VecI(100, 1, 1)},
      // A zero-size box has no strictly longest axis: one cell.
      {Box(Vec(1, 2, 3)), 100, VecI(1, 1, 1)},
      // A flat box of zero thickness.
      {Box(Vec(0, 0, 0), Vec(10, 10, 0)), 100, VecI(10, 10, 1)},
      // Just under 25 times thinner: still a block.
      {Box(Vec(0, 0, 0), Vec(10, 10, 0.41f)), 41, VecI(10, 10, 1)},
  };
  for (const Row& r : rows) {
    BoxPartition p;
    p.create(r.box, r.elms);
    EXPECT_EQ(p.cells, r.cells) << r.box.max.x << ", " << r.box.max.y << ", " << r.box.max.z << " x " << r.elms;
    EXPECT_EQ(p.box.min, r.box.min);
    EXPECT_EQ(p.box.max, r.box.max);
  }
}

TEST(BoxPartition, SetRaisesCountsAndSizesCells) {
  BoxPartition p;
  p.set(Box(Vec(0, 0, 0), Vec(10, 6, 3)), VecI(5, 0, -4));
  EXPECT_EQ(p.cells, VecI(5, 1, 1));
  EXPECT_EQ(p.cellSize, Vec(2, 6, 3));
}

TEST(BoxPartition, Coords) {
  BoxPartition p;
  p.set(Box(Vec(0, 0, 0), Vec(10, 10, 10)), VecI(10, 5, 2));
  VecI c;
  EXPECT_EQ(p.coords(c, Vec(0, 0, 0)), VecI(0, 0, 0));
  EXPECT_EQ(p.coords(c, Vec(3.5f, 4.1f, 5)), VecI(3, 2, 1));
  EXPECT_EQ(p.coords(c, Vec(10, 10, 10)), VecI(9, 4, 1)); // max is in the last cell
  // Outside: clamped to the border cells (-0.5 truncates to 0, -5 to the first cell too).
  EXPECT_EQ(p.coords(c, Vec(-5, 100, -0.5f)), VecI(0, 4, 0));
  EXPECT_EQ(p.coords(c, Vec(1e30f, -1e30f, 3e9f)), VecI(9, 0, 1));
  BoxI r;
  p.coords(r, Box(Vec(-1, 2.5f, 4), Vec(4.5f, 20, 6)));
  EXPECT_EQ(r.min, VecI(0, 1, 0));
  EXPECT_EQ(r.max, VecI(4, 4, 1));

  // An axis of zero size gives cell 0 whatever the position.
  const Flt inf = std::numeric_limits<Flt>::infinity(), nan = std::numeric_limits<Flt>::quiet_NaN();
  BoxPartition flat;
  flat.create(Box(Vec(0, 0, 0), Vec(10, 0, 10)), 100);
  EXPECT_EQ(flat.cells, VecI(10, 1, 10));
  EXPECT_EQ(flat.coords(c, Vec(5, 0, 5)), VecI(5, 0, 5));
  EXPECT_EQ(flat.coords(c, Vec(5, 3, 5)), VecI(5, 0, 5));
  EXPECT_EQ(flat.coords(c, Vec(5, -3, 5)), VecI(5, 0, 5));
  BoxPartition point;
  point.create(Box(Vec(1, 1, 1)), 10);
  EXPECT_EQ(point.coords(c, Vec(2, 0, 1)), VecI(0, 0, 0));
  // Undefined positions land in cell 0 too.
  EXPECT_EQ(p.coords(c, Vec(nan, inf, -inf)), VecI(0, 0, 0));
}

TEST(BoxPartition, NaNBoxGivesOneCell) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  BoxPartition p;
  p.create(Box(Vec(0, 0, 0), Vec(nan, 1, 1)), 100);
  VecI c;
  EXPECT_EQ(p.coords(c, Vec(0.5f, 0.5f, 0.5f)).x, 0);
}
} // namespace
