/*
 * Tests float and integer rectangles with their setters, set operations, distances and text, and
 * the grid that RectPartition lays over a rectangle. Bounds are inclusive and up is the greater y.
 * The setters and operations change the rectangle and return it, so in those tests a line often
 * starts from the result of the line before, and reordering them changes the expected values. The
 * partition is created from a wanted number of cells or from counts per axis, and then maps points
 * to cells.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/str.h"
#include "math/edge.h"
#include "math/rect.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::Txt;

namespace {
// Checks the four bounds at once and prints them on failure. The comparison is by bits, so a bound
// of -0 fails against an expected 0.
void ExpectRect(const Rect& r, Flt min_x, Flt min_y, Flt max_x, Flt max_y) {
  EXPECT_EQ(r, Rect(min_x, min_y, max_x, max_y))
      << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y;
}

TEST(Rect, NamedPointsAndSizes) {
  Rect r(1, 2, 5, 10);
  // Up is max.y, so the upper left corner pairs min.x with max.y.
  EXPECT_EQ(r.lu(), Vec2(1, 10));
  EXPECT_EQ(r.ru(), Vec2(5, 10));
  EXPECT_EQ(r.ld(), Vec2(1, 2));
  EXPECT_EQ(r.rd(), Vec2(5, 2));
  // The side names give the middle of that side, here y = (2 + 10) / 2.
  EXPECT_EQ(r.left(), Vec2(1, 6));
  EXPECT_EQ(r.right(), Vec2(5, 6));
  EXPECT_EQ(r.up(), Vec2(3, 10));
  EXPECT_EQ(r.down(), Vec2(3, 2));
  EXPECT_EQ(r.center(), Vec2(3, 6));
  EXPECT_EQ(r.size(), Vec2(4, 8));
  EXPECT_EQ(r.area(), 32);
  EXPECT_EQ(r.lerpX(0.25f), 2);
  EXPECT_EQ(r.lerpY(0.5f), 6);
  EXPECT_EQ(r.lerp(1, 0), Vec2(5, 2));
  EXPECT_EQ(Rect(Vec2(3, 4)), Rect(3, 4, 3, 4));
  EXPECT_EQ(Rect(RectI(1, 2, 3, 4)), Rect(1, 2, 3, 4));
  Rect z(1, 1, 1, 1);
  EXPECT_EQ(z.zero(), Rect(0, 0, 0, 0));

  // Integer sizes are plain differences; the centre halves by truncation.
  RectI i(0, 0, 10, 4);
  EXPECT_EQ(i.w(), 10);
  EXPECT_EQ(i.h(), 4);
  EXPECT_EQ(i.area(), 40);
  EXPECT_EQ(RectI(0, 0, 3, 0).centerX(), 1);
  EXPECT_EQ(RectI(0, 0, 3, 0).centerXF(), 1.5f);
  // -3 / 2 truncates towards zero to -1, where a shift would give -2.
  EXPECT_EQ(RectI(-3, -3, 0, 0).center(), VecI2(-1, -1));
  EXPECT_EQ(RectI(0, 1, 3, 4).centerF(), Vec2(1.5f, 2.5f));
  EXPECT_EQ(RectI(0, 1, 3, 4).lu(), VecI2(0, 4));
  EXPECT_EQ(RectI(0, 1, 3, 4).rd(), VecI2(3, 1));
  EXPECT_EQ(RectI(0, 1, 4, 5).up(), VecI2(2, 5));
}

TEST(Rect, Setters) {
  Rect r;
  // The corners may come in any order, as from sorts each axis: x 3 and 0 become 0 .. 3.
  ExpectRect(r.from(Vec2(3, 1), Vec2(0, 2)), 0, 1, 3, 2);
  EXPECT_TRUE(r.valid());
  // A single value sets both min and max of that axis and leaves the other axis as the line before
  // left it.
  ExpectRect(r.setX(7), 7, 1, 7, 2);
  ExpectRect(r.setY(3, 4), 7, 3, 7, 4);
  // Centre, then full size: 10 with width 4 gives 8 .. 12.
  ExpectRect(r.setC(10, 20, 4, 2), 8, 19, 12, 21);
  ExpectRect(r.setC(Vec2(10, 20), Vec2(4, 2)), 8, 19, 12, 21);
  ExpectRect(r.setC(Vec2(1, 1), 2), -1, -1, 3, 3);
  // The point is the middle of the left side: x runs on from it, while y spreads half the height
  // to both sides.
  ExpectRect(r.setL(0, 0, 4, 2), 0, -1, 4, 1);
  ExpectRect(r.setR(0, 0, 4, 2), -4, -1, 0, 1);
  ExpectRect(r.setU(0, 0, 4, 2), -2, -2, 2, 0);
  ExpectRect(r.setD(Vec2(0, 0), 4, 2), -2, 0, 2, 2);
  // The point is the upper left corner, so the height goes down from it: 5 - 3 = 2.
  ExpectRect(r.setLU(1, 5, 2, 3), 1, 2, 3, 5);
  ExpectRect(r.setRU(1, 5, 2, 3), -1, 2, 1, 5);
  ExpectRect(r.setLD(Vec2(1, 5), Vec2(2, 3)), 1, 5, 3, 8);
  ExpectRect(r.setRD(1, 5, 2, 3), -1, 5, 1, 8);

  RectI i;
  EXPECT_EQ(i.from(VecI2(3, 1), VecI2(0, 2)), RectI(0, 1, 3, 2));
  EXPECT_EQ(i.setX(5), RectI(5, 1, 5, 2));
  EXPECT_EQ(RectI(VecI2(2, 3)), RectI(2, 3, 2, 3));
}

TEST(Rect, ChangingOperations) {
  Rect r(0, 0, 1, 1);
  // r keeps the result of each call, so the expected bounds build up from line to line.
  ExpectRect(r.includeX(5), 0, 0, 5, 1);
  ExpectRect(r.includeX(-1), -1, 0, 5, 1);
  ExpectRect(r.includeY(-2, 3), -1, -2, 5, 3);
  ExpectRect(r.extend(1), -2, -3, 6, 4);
  // With two values x and y change apart; a negative one shrinks, here x by 1 at each end while y
  // grows by 1.
  ExpectRect(r.extend(-1, 1), -1, -4, 5, 5);
  ExpectRect(r.extendX(-1), 0, -4, 4, 5);
  ExpectRect(r.include(Vec2(9, 9)), 0, -4, 9, 9);
  r |= Rect(-5, 0, 0, 10);
  ExpectRect(r, -5, -4, 9, 10);
  ExpectRect(Rect(0, 0, 1, 1) | Rect(2, 2, 3, 3), 0, 0, 3, 3);
  // Intersection checks nothing: disjoint rectangles give an invalid one that cuts nothing.
  Rect x = Rect(0, 0, 1, 1) & Rect(2, 2, 3, 3);
  // The intersection takes the greater min and the smaller max, which for these two leaves min 2
  // above max 1.
  ExpectRect(x, 2, 2, 1, 1);
  EXPECT_FALSE(x.valid());
  EXPECT_FALSE(x.validX());
  EXPECT_FALSE(Cuts(x, Rect(0, 0, 1, 1)));
  EXPECT_FALSE(Cuts(x, Rect(2, 2, 3, 3)));
  EXPECT_FALSE(Cuts(Rect(0, 0, 1, 1), x));
  // The point lies in the gap between max 1 and min 2 and fails both bounds, so swapping the
  // bounds inside the test would show here.
  EXPECT_FALSE(Cuts(Vec2(1.5f, 1.5f), x));
  ExpectRect(Rect(0, 0, 4, 4) & Rect(2, -1, 6, 3), 2, 0, 4, 3);

  ExpectRect(Rect(0, 0, 1, 1) + Vec2(1, 2), 1, 2, 2, 3);
  // Only x and y of a Vec are used; the 99 has no effect.
  ExpectRect(Rect(0, 0, 1, 1) - Vec(1, 2, 99), -1, -2, 0, -1);
  ExpectRect(Rect(1, 2, 3, 4) * 2, 2, 4, 6, 8);
  ExpectRect(Rect(1, 2, 3, 4) * Vec2(2, 3), 2, 6, 6, 12);
  // Division multiplies by the reciprocal.
  ExpectRect(Rect(1, 2, 3, 4) / 2, 0.5f, 1, 1.5f, 2);
  Rect third = Rect(1, 1, 1, 1) / Vec2(3, 3);
  // Written as the same product, since multiplying by a rounded reciprocal may differ from a true
  // division in the last bit.
  EXPECT_EQ(third.min.x, 1 * (1 / 3.0f));
  Rect inf = Rect(1, 2, 4, 8) / 0;
  // The reciprocal of 0 is infinity, and any nonzero bound times it is infinite; a bound of 0
  // would give NaN.
  EXPECT_TRUE(std::isinf(inf.max.x));

  RectI i(1, 2, 3, 4);
  EXPECT_EQ(i * 3, RectI(3, 6, 9, 12));
  EXPECT_EQ(RectI(-7, 7, 8, 9) / 2, RectI(-3, 3, 4, 4));
  EXPECT_EQ(i << 2, RectI(4, 8, 12, 16));
  // The shift rounds down: 9 becomes 4 and 3 becomes 1.
  EXPECT_EQ(RectI(-8, 8, 9, 3) >> 1, RectI(-4, 4, 4, 1));
  EXPECT_EQ(i + VecI2(1, 1), RectI(2, 3, 4, 5));
  EXPECT_EQ((RectI(0, 0, 5, 5) & RectI(3, -2, 9, 4)), RectI(3, 0, 5, 4));
  EXPECT_EQ(RectI(0, 0, 1, 1).include(VecI2(-3, 4)), RectI(-3, 0, 1, 4));
  EXPECT_EQ(RectI(0, 0, 1, 1).extend(2), RectI(-2, -2, 3, 3));

  // == compares bits: -0 is not 0.
  EXPECT_NE(Rect(0, 0, 1, 1), Rect(-0.0f, 0, 1, 1));
}

TEST(Rect, PointsClampedIntoRectangles) {
  Rect r(0, 0, 2, 1);
  // Each axis is clamped by itself: x -1 rises to 0 and y 5 drops to 1.
  EXPECT_EQ(Vec2(-1, 5) & r, Vec2(0, 1));
  EXPECT_EQ(Vec2(1, 0.5f) & r, Vec2(1, 0.5f));
  EXPECT_EQ(Vec2(3, -1) & r, Vec2(2, 0));
  Vec2 v(9, 9);
  v &= r;
  EXPECT_EQ(v, Vec2(2, 1));
  VecI2 i(-5, 7);
  i &= RectI(0, 0, 3, 3);
  EXPECT_EQ(i, VecI2(0, 3));
  EXPECT_EQ(VecI2(2, 2) & RectI(0, 0, 3, 3), VecI2(2, 2));
}

TEST(Rect, InclusiveTests) {
  EXPECT_TRUE(Cuts(Vec2(1, 1), Rect(0, 0, 1, 1)));
  EXPECT_TRUE(Cuts(Vec2(0, 0), Rect(0, 0, 1, 1)));
  EXPECT_FALSE(Cuts(Vec2(1.0001f, 1), Rect(0, 0, 1, 1)));
  // Sharing a single corner already counts as a cut.
  EXPECT_TRUE(Cuts(Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)));
  EXPECT_FALSE(Cuts(Rect(0, 0, 1, 1), Rect(1.01f, 0, 2, 1)));
  EXPECT_TRUE(Cuts(RectI(0, 0, 1, 1), RectI(1, 1, 2, 2)));
  EXPECT_FALSE(Cuts(RectI(0, 0, 1, 1), RectI(2, 0, 3, 1)));
  // A rectangle of height 0 still holds the points on its line.
  EXPECT_TRUE(Cuts(VecI2(3, 0), RectI(0, 0, 3, 0)));
  EXPECT_TRUE(RectI(0, 0, 3, 2).includesX(3));
  EXPECT_FALSE(RectI(0, 0, 3, 2).includesY(3));
  // Inside asks whether the first lies within the second, and equal rectangles do.
  EXPECT_TRUE(Inside(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)));
  EXPECT_TRUE(Inside(Rect(0.5f, 0.5f, 1, 1), Rect(0, 0, 1, 1)));
  EXPECT_FALSE(Inside(Rect(0, 0, 2, 1), Rect(0, 0, 1, 1)));
  EXPECT_TRUE(Inside(RectI(1, 1, 2, 2), RectI(0, 0, 2, 2)));
  EXPECT_FALSE(Inside(RectI(-1, 1, 2, 2), RectI(0, 0, 2, 2)));
}

TEST(Rect, EdgeCuts) {
  Rect r(0, 0, 1, 1);
  struct Row {
    Edge2 e;
    Bool cuts;
  } rows[] = {
      {Edge2(-1, 0.5f, 2, 0.5f), true},  // through, both ends outside
      {Edge2(-1, 2, 2, 2), false},       // above
      {Edge2(0.5f, 0.5f, 5, 5), true},   // one end inside
      {Edge2(1, 1, 3, 3), true},         // an end on the corner
      {Edge2(-1, 0.5f, -0.1f, 0.5f), false},
      {Edge2(0.5f, -1, 0.5f, 2), true},  // vertical, through
      {Edge2(0, 2, 2, 0), true},         // touches the corner (1, 1) only
      {Edge2(-0.5f, 1, 1, 2.5f), false}, // passes the corner (0, 1)
      {Edge2(1.5f, 0, 0, 1.5f), true},   // cuts the corner region at (1, 0.5)-(0.5, 1)
      {Edge2(2, 0, 0, 2.1f), false},     // passes beyond the corner (1, 1)
      {Edge2(0, -1, 0, 2), true},        // along the left side
  };
  for (const Row& row : rows) {
    // Overlap of the bounds is not enough to decide: the edge from (2, 0) to (0, 2.1) spans the
    // corner (1, 1) but passes it at y = 1.05.
    EXPECT_EQ(Cuts(row.e, r), row.cuts) << row.e.p[0].x << "," << row.e.p[0].y << " " << row.e.p[1].x << ","
                                        << row.e.p[1].y;
  }
}

TEST(Rect, Distances) {
  Rect r(0, 0, 2, 1);
  // A rectangle of zero size acts as a point, which makes this the 3-4-5 triangle.
  EXPECT_EQ(Dist(Vec2(3, 4), Rect(0, 0, 0, 0)), 5);
  EXPECT_EQ(Dist2(Vec2(3, 4), Rect(0, 0, 0, 0)), 25);
  struct Row {
    Vec2 p;
    Flt dist;
  } rows[] = {
      {Vec2(1, 0.5f), 0}, {Vec2(2, 1), 0},    {Vec2(5, 0.5f), 3},  {Vec2(-2, 0.5f), 2}, {Vec2(1, 4), 3},
      {Vec2(1, -3), 3},   {Vec2(5, 5), 5},    {Vec2(5, -4), 5},    {Vec2(-3, 5), 5},    {Vec2(-3, -4), 5},
  };
  for (const Row& row : rows) {
    // Beside a side only one axis counts, past a corner both do: (5, 5) is 3 and 4 away from the
    // corner (2, 1), so 5.
    EXPECT_EQ(Dist(row.p, r), row.dist) << row.p.x << "," << row.p.y;
    EXPECT_EQ(Dist2(row.p, r), row.dist * row.dist) << row.p.x << "," << row.p.y;
  }
  // An axis on which the two overlap adds nothing, so only the gap in x from 1 to 3 is left.
  EXPECT_EQ(Dist(Rect(0, 0, 1, 1), Rect(3, 0, 4, 1)), 2);
  // Gaps of 3 and 4 combine to 5.
  EXPECT_EQ(Dist(Rect(0, 0, 1, 1), Rect(4, 5, 5, 6)), 5);
  EXPECT_EQ(Dist(Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)), 0);
  EXPECT_EQ(Dist(Rect(0, 0, 1, 1), Rect(0, 3, 1, 4)), 2);
}

TEST(Rect, Text) {
  // Floats are written with three decimals, integers without any.
  EXPECT_EQ(Txt(Rect(1, 2.5f, -3, 4).asText()), "Min: 1.000, 2.500, Max: -3.000, 4.000");
  EXPECT_EQ(Txt(RectI(1, -2, 3, 4).asText()), "Min: 1, -2, Max: 3, 4");
}

TEST(RectPartition, CellCounts) {
  RectPartition p;
  struct Row {
    Rect r;
    Int elms;
    VecI2 cells;
  } rows[] = {
      {Rect(0, 0, 100, 2), 10, VecI2(10, 1)},      // a strip: 100 >= 2 * 25
      {Rect(0, 0, 2, 100), 10, VecI2(1, 10)},
      {Rect(0, 0, 10, 10), 100, VecI2(10, 10)},
      {Rect(0, 0, 10, 10), 1000000, VecI2(255, 255)}, // at most 255 per axis
      {Rect(0, 0, 100, 2), 1000, VecI2(255, 1)},
      {Rect(0, 0, 10, 10), 0, VecI2(1, 1)},
      {Rect(0, 0, 10, 10), -5, VecI2(1, 1)},
      {Rect(0, 0, 20, 5), 100, VecI2(20, 5)},
      {Rect(0, 0, 10, 10), 2, VecI2(1, 1)},        // sqrt(2) rounds down
      {Rect(0, 0, 3, 3), 9, VecI2(3, 3)},
      {Rect(0, 0, 0, 0), 7, VecI2(1, 7)},          // a zero side counts as a strip
      {Rect(0, 0, 5, 0), 7, VecI2(7, 1)},
      {Rect(0, 0, 24, 1), 24, VecI2(24, 1)},       // 24 < 25: square cells
  };
  for (const Row& row : rows) {
    // The same partition is used for every row, so create has to replace what the row before left.
    // For square cells the side is the root of area per element: 20 by 5 with 100 elements gives
    // side 1 and 20 by 5 cells, while 10 by 10 with 2 gives 1.41 per axis, cut to 1.
    p.create(row.r, row.elms);
    EXPECT_EQ(p.cells, row.cells) << row.r.w() << "x" << row.r.h() << " elms " << row.elms << " gave " << p.cells.x
                                  << "x" << p.cells.y;
    EXPECT_EQ(p.rect, row.r);
  }
  p.create(Rect(0, 0, 10, 4), VecI2(0, -3));
  // Counts below 1 are raised to 1, so a partition has at least one cell on each axis.
  EXPECT_EQ(p.cells, VecI2(1, 1));
  p.create(Rect(0, 0, 10, 4), VecI2(5, 2));
  // The size divided by the counts: 10 / 5 and 4 / 2.
  EXPECT_EQ(p.cellSize, Vec2(2, 2));
}

TEST(RectPartition, Coords) {
  RectPartition p;
  p.create(Rect(10, 20, 20, 40), VecI2(5, 4)); // cells of 2 by 5
  EXPECT_EQ(p.coords(Vec2(10, 20)), VecI2(0, 0));
  // (13.9 - 10) / 2 = 1.95 and (34.9 - 20) / 5 = 2.98, both cut down to whole cells.
  EXPECT_EQ(p.coords(Vec2(13.9f, 34.9f)), VecI2(1, 2));
  // A point on the line between two cells belongs to the upper one.
  EXPECT_EQ(p.coords(Vec2(14, 35)), VecI2(2, 3));
  // Max computes to cell 5 and 4, one past the end, and is clamped to the last cell.
  EXPECT_EQ(p.coords(Vec2(20, 40)), VecI2(4, 3)); // max is the last cell
  EXPECT_EQ(p.coords(Vec2(9, 19)), VecI2(0, 0));  // left of and below
  EXPECT_EQ(p.coords(Vec2(9.5f, 19.5f)), VecI2(0, 0));
  // 1e30 does not fit an Int, so the clamp has to come before the conversion.
  EXPECT_EQ(p.coords(Vec2(1e30f, -1e30f)), VecI2(4, 0));
  // An axis of zero size always gives cell 0 (no NaN or infinity reaches the integer conversion).
  p.create(Rect(0, 0, 0, 10), VecI2(3, 5));
  // Only x is flat here; y still finds its cell, 5 / 2 = 2.5 cut to 2.
  EXPECT_EQ(p.coords(Vec2(5, 5)), VecI2(0, 2));
  EXPECT_EQ(p.coords(Vec2(-5, 5)), VecI2(0, 2));
  EXPECT_EQ(p.coords(Vec2(0, 5)), VecI2(0, 2));
  p.create(Rect(0, 0, 0, 0), 100);
  EXPECT_EQ(p.coords(Vec2(1, 1)), VecI2(0, 0));
  // Clamping by comparisons alone might let a NaN through, as comparing with it is false; an axis
  // of zero size has to give 0 for it too.
  EXPECT_EQ(p.coords(Vec2(std::numeric_limits<Flt>::quiet_NaN(), 0)), VecI2(0, 0));
}
} // namespace
