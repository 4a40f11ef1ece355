#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "math/edge_walker.h"

using namespace MV;

namespace {
using Cells = std::vector<std::pair<Int, Int>>;

template <typename P> Cells Walk(const P& from, const P& to, Int limit = 100000) {
  Cells c;
  for (EdgeWalker w(from, to); w.active() && Int(c.size()) < limit; w.step()) c.emplace_back(w.pos().x, w.pos().y);
  return c;
}

// Every cell whose open square the segment passes through (Liang-Barsky in double).
std::set<std::pair<Int, Int>> Supercover(const Vec2& a, const Vec2& b) {
  std::set<std::pair<Int, Int>> cells;
  Int x0 = Int(std::floor(std::min(a.x, b.x))), x1 = Int(std::floor(std::max(a.x, b.x)));
  Int y0 = Int(std::floor(std::min(a.y, b.y))), y1 = Int(std::floor(std::max(a.y, b.y)));
  Dbl dx = Dbl(b.x) - a.x, dy = Dbl(b.y) - a.y;
  for (Int i = x0; i <= x1; i++)
    for (Int j = y0; j <= y1; j++) {
      Dbl t0 = 0, t1 = 1;
      auto clip = [&](Dbl p, Dbl q) { // p*t <= q
        if (p == 0) return q >= 0;
        Dbl r = q / p;
        if (p < 0) t0 = std::max(t0, r); else t1 = std::min(t1, r);
        return true;
      };
      if (clip(-dx, a.x - i) && clip(dx, i + 1 - a.x) && clip(-dy, a.y - j) && clip(dy, j + 1 - a.y) && t1 > t0)
        cells.emplace(i, j);
    }
  return cells;
}

// How near the segment passes to a grid corner.
Dbl CornerClearance(const Vec2& a, const Vec2& b) {
  Dbl best = 1e9, dx = Dbl(b.x) - a.x, dy = Dbl(b.y) - a.y, len2 = dx * dx + dy * dy;
  for (Int i = Int(std::floor(std::min(a.x, b.x))); i <= Int(std::ceil(std::max(a.x, b.x))); i++)
    for (Int j = Int(std::floor(std::min(a.y, b.y))); j <= Int(std::ceil(std::max(a.y, b.y))); j++) {
      Dbl t = len2 > 0 ? std::clamp(((i - a.x) * dx + (j - a.y) * dy) / len2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(a.x + dx * t - i, a.y + dy * t - j));
    }
  return best;
}

TEST(EdgeWalker, IdleUntilStarted) {
  EdgeWalker w;
  EXPECT_FALSE(w.active());
  w.step();
  EXPECT_FALSE(w.active());
}

TEST(EdgeWalker, CornerCellsAndExactCorners) {
  // A corner cell between the two regular cells of a step that changes both coordinates.
  EXPECT_EQ(Walk(Vec2(0.5f, 0.5f), Vec2(2.5f, 1.5f)), (Cells{{0, 0}, {1, 0}, {1, 1}, {2, 1}}));
  EXPECT_EQ(Walk(Vec2(2.5f, 1.5f), Vec2(0.5f, 0.5f)), (Cells{{2, 1}, {1, 1}, {1, 0}, {0, 0}}));
  // Exact corners report no corner cell, in every direction.
  EXPECT_EQ(Walk(VecI2(0, 0), VecI2(2, 2)), (Cells{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(Walk(VecI2(2, 2), VecI2(0, 0)), (Cells{{2, 2}, {1, 1}, {0, 0}}));
  EXPECT_EQ(Walk(VecI2(0, 0), VecI2(2, -2)), (Cells{{0, 0}, {1, -1}, {2, -2}}));
  EXPECT_EQ(Walk(VecI2(0, 0), VecI2(-2, 2)), (Cells{{0, 0}, {-1, 1}, {-2, 2}}));
  EXPECT_EQ(Walk(Vec2(0.5f, 0.5f), Vec2(-1.5f, -1.5f)), (Cells{{0, 0}, {-1, -1}, {-2, -2}}));
  // Between cell centres (0.5, 0.5) and (3.5, 1.5) the segment meets the corner (2, 1).
  EXPECT_EQ(Walk(VecI2(0, 0), VecI2(3, 1)), (Cells{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(Walk(VecI2(3, 1), VecI2(0, 0)), (Cells{{3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  // The y axis is the main axis when it has more cells; on a tie x is.
  EXPECT_EQ(Walk(VecI2(0, 0), VecI2(1, 3)), (Cells{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
  EXPECT_EQ(Walk(VecI2(0, 0), VecI2(0, -3)), (Cells{{0, 0}, {0, -1}, {0, -2}, {0, -3}}));
  EXPECT_EQ(Walk(VecI2(5, 5), VecI2(5, 5)), (Cells{{5, 5}}));
  // From and to in one cell: reported once.
  EXPECT_EQ(Walk(Vec2(0.2f, 0.3f), Vec2(0.7f, 0.9f)), (Cells{{0, 0}}));
  EXPECT_EQ(Walk(Vec2(-0.5f, -0.5f), Vec2(-0.1f, -0.9f)), (Cells{{-1, -1}}));
}

TEST(EdgeWalker, FieldsAfterStart) {
  EdgeWalker w(Vec2(0.5f, 0.5f), Vec2(2.5f, 1.5f));
  EXPECT_TRUE(w.walking);
  EXPECT_FALSE(w.yMain);
  EXPECT_FALSE(w.pending);
  EXPECT_EQ(w.stepsLeft, 2);
  EXPECT_EQ(w.mainSign, 1);
  EXPECT_EQ(w.sideSign, 1);
  EXPECT_EQ(w.fstep, Vec2(1, 0.5f));
  EXPECT_EQ(w.sideOffset, 0.25f); // half a step to the border x = 1
  EXPECT_EQ(w.pos(), VecI2(0, 0));
  w.step();
  EXPECT_TRUE(w.pending);
  EXPECT_EQ(w.pos(), VecI2(1, 0));
  EXPECT_EQ(w.cell, VecI2(1, 1));
  w.step();
  EXPECT_FALSE(w.pending);
  EXPECT_EQ(w.pos(), VecI2(1, 1));
  EdgeWalker v(VecI2(3, 0), VecI2(1, -5));
  EXPECT_TRUE(v.yMain);
  EXPECT_EQ(v.mainSign, -1);
  EXPECT_EQ(v.sideSign, -1);
  EXPECT_EQ(v.stepsLeft, 5);
}

// The walk is the segment's supercover, in order along the segment, four-connected.
TEST(EdgeWalker, MatchesSupercoverOnRandomSegments) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<Flt> coord(-12, 12), small(-1.5f, 1.5f);
  Int checked = 0;
  for (Int n = 0; n < 4000; n++) {
    Vec2 a(coord(rng), coord(rng));
    Vec2 b = n % 4 == 0 ? a + Vec2(small(rng), small(rng)) : Vec2(coord(rng), coord(rng));
    if (CornerClearance(a, b) < 1e-3) continue;
    checked++;
    Cells walk = Walk(a, b);
    std::set<std::pair<Int, Int>> cover = Supercover(a, b), seen(walk.begin(), walk.end());
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " -> " << b.x << "," << b.y);
    ASSERT_EQ(seen.size(), walk.size()) << "a cell reported twice";
    ASSERT_EQ(seen, cover);
    ASSERT_EQ(walk.front(), std::make_pair(Floor(a.x), Floor(a.y)));
    ASSERT_EQ(walk.back(), std::make_pair(Floor(b.x), Floor(b.y)));
    for (size_t i = 1; i < walk.size(); i++)
      ASSERT_EQ(Abs(walk[i].first - walk[i - 1].first) + Abs(walk[i].second - walk[i - 1].second), 1);
    Int k = Max(Abs(Floor(b.x) - Floor(a.x)), Abs(Floor(b.y) - Floor(a.y)));
    ASSERT_LE(Int(walk.size()), 2 * k + 1);
  }
  EXPECT_GT(checked, 3500);
}

// Over long walks the rounding of the accumulated position never moves the
// walk off its end cell, also when the end lies exactly on a cell border.
TEST(EdgeWalker, LongWalksEndInTheEndCell) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<Flt> coord(-3000, 3000);
  for (Int n = 0; n < 300; n++) {
    Vec2 a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
    if (n % 2) b.set(std::round(b.x), std::round(b.y)); // on a corner
    if (n % 3 == 0) a.set(std::round(a.x) + 0.1f, std::round(a.y) + 0.9f);
    Cells walk = Walk(a, b);
    ASSERT_EQ(walk.front(), std::make_pair(Floor(a.x), Floor(a.y)));
    ASSERT_EQ(walk.back(), std::make_pair(Floor(b.x), Floor(b.y))) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    for (size_t i = 1; i < walk.size(); i++) {
      Int dx = Abs(walk[i].first - walk[i - 1].first), dy = Abs(walk[i].second - walk[i - 1].second);
      ASSERT_TRUE(dx <= 1 && dy <= 1 && dx + dy >= 1);
    }
    Cells back = Walk(VecI2(Floor(b.x), Floor(b.y)), VecI2(Floor(a.x), Floor(a.y)));
    ASSERT_EQ(back.back(), std::make_pair(Floor(a.x), Floor(a.y)));
  }
}

template <typename P> Cells WalkAtOnce(const P& from, const P& to) {
  Cells c;
  EdgeWalker::Walk(from, to, [&](const VecI2& p) { c.emplace_back(p.x, p.y); });
  return c;
}

// The walk in one call reports the steps' cells, also where the side test's
// products round, on exact corners and borders, and on extreme input.
TEST(EdgeWalker, WalkInOneCallMatchesTheSteps) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN(), inf = std::numeric_limits<Flt>::infinity();
  const std::pair<Vec2, Vec2> fixed[] = {
      {Vec2(0.5f, 0.5f), Vec2(2.5f, 1.5f)},    {Vec2(0, 0), Vec2(3, 3)},        {Vec2(0, 0), Vec2(-3, 3)},
      {Vec2(0.5f, 0.5f), Vec2(3.5f, 1.5f)},    {Vec2(1, 0.5f), Vec2(1, 4.5f)},  {Vec2(0.2f, 0.3f), Vec2(0.7f, 0.9f)},
      {Vec2(0, 0), Vec2(4, 1)},                {Vec2(4, 1), Vec2(0, 0)},        {Vec2(-0.5f, 2), Vec2(7.5f, -2)},
      {Vec2(1e-7f, 3), Vec2(9.99999f, 4)},     {Vec2(2, 2), Vec2(2, 2)},        {Vec2(0.1f, 0.1f), Vec2(0.1f, -5)},
      {Vec2(-1e30f, 0), Vec2(1e30f, 0.5f)},    {Vec2(-3e9f, -1), Vec2(3e9f, 2e9f)}, {Vec2(nan, 0.5f), Vec2(3.5f, 0.5f)},
      {Vec2(0.5f, nan), Vec2(3.5f, 7.5f)},     {Vec2(0.5f, 0.5f), Vec2(inf, 2)}, {Vec2(16777215, 1), Vec2(16777200, 20)},
  };
  auto check = [](const auto& from, const auto& to) {
    SCOPED_TRACE(testing::Message() << from.x << "," << from.y << " -> " << to.x << "," << to.y);
    ASSERT_EQ(WalkAtOnce(from, to), Walk(from, to, 1000));
  };
  for (const auto& [a, b] : fixed) {
    if (Abs(I64(Floor(b.x)) - Floor(a.x)) > 500 || Abs(I64(Floor(b.y)) - Floor(a.y)) > 500) {
      // Too long to list: the first cells agree, and a visit returning false stops the walk there.
      Cells once;
      EXPECT_FALSE(EdgeWalker::Walk(a, b, [&](const VecI2& p) -> Bool {
        once.emplace_back(p.x, p.y);
        return once.size() < 600;
      }));
      Cells steps = Walk(a, b, 600);
      ASSERT_EQ(once, steps) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
      continue;
    }
    check(a, b);
    check(b, a);
  }
  std::mt19937 rng(11);
  for (Flt scale : {3.f, 40.f, 300.f}) {
    std::uniform_real_distribution<Flt> coord(-scale, scale);
    for (Int n = 0; n < 1500; n++) {
      Vec2 a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
      if (n % 3 == 1) b.set(std::round(b.x), std::round(b.y)); // ends on a corner
      if (n % 5 == 2) a.set(std::round(a.x), a.y);            // starts on a border
      if (n % 7 == 3) b = a + (b - a) * 0.01f;                // short
      if (Abs(Floor(b.x) - Floor(a.x)) > 400 || Abs(Floor(b.y) - Floor(a.y)) > 400) continue;
      check(a, b);
      check(VecI2(Floor(a.x), Floor(a.y)), VecI2(Floor(b.x), Floor(b.y)));
    }
  }
  check(VecI2(0, 0), VecI2(7, 3));
  check(VecI2(-2, 9), VecI2(5, -12));
  // A visit returning false stops at its cell (a corner cell included); true walks to the end.
  for (Int stop = 1; stop <= 5; stop++) {
    Cells seen;
    Bool done = EdgeWalker::Walk(Vec2(0.5f, 0.5f), Vec2(2.5f, 1.5f), [&](const VecI2& p) -> Bool {
      seen.emplace_back(p.x, p.y);
      return Int(seen.size()) < stop;
    });
    EXPECT_EQ(done, stop == 5) << stop;
    EXPECT_EQ(seen, Cells(Walk(Vec2(0.5f, 0.5f), Vec2(2.5f, 1.5f), stop))) << stop;
  }
}

TEST(EdgeWalker, ExtremeInputsStayDefined) {
  // Cells too far apart for an Int difference.
  EdgeWalker w(VecI2(INT_MIN, 0), VecI2(INT_MAX, 1));
  EXPECT_EQ(w.stepsLeft, INT_MAX);
  EXPECT_EQ(w.pos(), VecI2(INT_MIN, 0));
  w.step();
  EXPECT_EQ(w.pos().x, INT_MIN + 1);
  EdgeWalker f(Vec2(-1e30f, 0), Vec2(1e30f, 0));
  EXPECT_EQ(f.pos(), VecI2(INT_MIN, 0));
  f.step();
  EXPECT_EQ(f.pos(), VecI2(INT_MIN + 1, 0));
  // NaN positions lie in cell 0 and the walk still ends.
  Cells c = Walk(Vec2(std::numeric_limits<Flt>::quiet_NaN(), 0.5f), Vec2(3.5f, 0.5f));
  EXPECT_EQ(c, (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}
} // namespace
