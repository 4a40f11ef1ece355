/*
 * Checks the random generator from its raw 32-bit draws up through ranges, floats, vectors and
 * directions to points on edges and rectangles. Many tests copy the generator before a call, redo
 * the expected draws on the copy and compare the two states, which fixes the number and order of
 * draws along with the result. Seeds with a known first draw of 0 or 0xFFFFFFFF reach the exact
 * ends of a range, and counts over fixed seeds check the spread. One test swaps the global
 * generator and has to put it back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "math/edge.h"
#include "math/random.h"
#include "math/rect.h"
#include "math/random_seeds.h"

using namespace MV;

namespace {
// Worked out from the update rule by hand (and by a separate script).
TEST(RandomizerTest, KnownSequenceFromSeed) {
  Randomizer r(1, 2, 3);
  // The later words also depend on the state stored by the calls before them, so this checks the
  // stored words as well as the mixing.
  const UInt want[] = {0x07082393u, 0xA420E432u, 0x09198EFCu, 0x22891EF3u, 0x86354547u};
  for (UInt w : want) EXPECT_EQ(r(), w);
}

TEST(RandomizerTest, UpdateStoresTheThreeNewWords) {
  Randomizer r(1, 2, 3);
  r();
  // s0' = (0xDFA76506 >> 9) ^ (1 << 11) ^ 1, s1' = (((0x91487A95 >> 2) ^ 0) >> 5) ^ 32,
  // s2' = (0x322B44B4 >> 3) ^ 3 ^ 96.
  EXPECT_EQ(r.s0, 0x006FD3B2u ^ 0x800u ^ 1u);
  // The shifts by 2 and by 5 are joined into one by 7, which is the same because the xor between
  // them is with 0.
  EXPECT_EQ(r.s1, (0x91487A95u >> 7) ^ 32u);
  EXPECT_EQ(r.s2, (0x322B44B4u >> 3) ^ 3u ^ 96u);
}

TEST(RandomizerTest, EqualSeedsRepeatDifferentSeedsDiffer) {
  Randomizer a(7, 8, 9), b(7, 8, 9), c(7, 8, 10);
  Int differ = 0;
  for (Int i = 0; i < 1000; i++) {
    UInt x = a(), y = b(), z = c();
    ASSERT_EQ(x, y) << i;
    // Adds 1 for each pair that differs; the limit of 990 leaves room for chance matches.
    differ += x != z;
  }
  EXPECT_GT(differ, 990);
}

TEST(RandomizerTest, RandomizeTakesTheUuidBytesLittleEndian) {
  Randomizer a(0, 0, 0), b(0, 0, 0);
  a.randomize();
  b.randomize();
  // Both started from the same state, so a difference can only come from randomize.
  EXPECT_FALSE(SameState(a, b));
  // Byte 6 holds the UUID version (4) in its high nibble, byte 8 the variant
  // bits 10: bits 20..23 of s1 and bits 6..7 of s2.
  for (const Randomizer& r : {a, b}) {
    // s1 holds bytes 4 to 7 with the lowest first, so byte 6 is its bits 16 to 23 and the high
    // nibble starts at bit 20. Byte 8 is the lowest byte of s2.
    EXPECT_EQ((r.s1 >> 20) & 0xF, 4u);
    EXPECT_EQ(r.s2 & 0xC0, 0x80u);
  }
}

TEST(RandomizerTest, IntegerRanges) {
  Randomizer r(11, 22, 33);
  Randomizer before = r;
  EXPECT_EQ(r(0u), 0u);
  EXPECT_TRUE(SameState(r, before)) << "n = 0 draws nothing";
  // The count is max - min + 1 in unsigned arithmetic: 0x7FFFFFFF - 0x80000000 + 1 wraps to 0, and
  // the result is min plus 0.
  EXPECT_EQ(r(INT_MIN, INT_MAX), INT_MIN);
  EXPECT_TRUE(SameState(r, before)) << "the full range wraps to a count of 0 and draws nothing";

  Randomizer once = before;
  once();
  // The count is 1 and every remainder by 1 is 0, but the draw still moves the state on.
  EXPECT_EQ(r(5, 5), 5);
  EXPECT_TRUE(SameState(r, once)) << "a one-value range still draws";

  Randomizer copy = r;
  // 0x80000001 does not fit a signed Int, so it shows that the remainder is taken unsigned.
  for (UInt n : {1u, 7u, 1000u, 0x80000001u}) EXPECT_EQ(r(n), copy() % n) << n;
}

TEST(RandomizerTest, RangesHitEveryValueAndNothingElse) {
  struct Row { Int min, max; std::vector<Int> values; };
  // max < min wraps around: INT_MAX .. INT_MIN is a range of two values.
  const Row rows[] = {{-3, 3, {-3, -2, -1, 0, 1, 2, 3}},
                      {INT_MAX, INT_MIN, {INT_MAX, INT_MIN}},
                      {INT_MAX - 1, INT_MAX, {INT_MAX - 1, INT_MAX}}};
  Randomizer r(5, 6, 7);
  for (const Row& row : rows) {
    std::vector<Int> hits(row.values.size());
    for (Int i = 0; i < 2000; i++) {
      // For the row INT_MAX .. INT_MIN the count wraps to 2, and offsets 0 and 1 from INT_MAX give
      // INT_MAX and INT_MIN.
      Int v = r(row.min, row.max);
      Int k = 0;
      while (k < Int(row.values.size()) && row.values[k] != v) k++;
      // k equals the size when the value is not in the row; the assert leaves the test before that
      // k could index past the end of hits.
      ASSERT_LT(k, Int(row.values.size())) << v << " outside " << row.min << ".." << row.max;
      hits[k]++;
    }
    for (size_t k = 0; k < hits.size(); k++) EXPECT_GT(hits[k], 0) << row.values[k];
  }
}

// Chi-square against the uniform distribution, 2000 draws per value; the
// seed is fixed, so the statistic is too. Limits: the 0.1% points.
TEST(RandomizerTest, ModuloDrawsAreUniform) {
  struct Row { UInt n; Dbl limit; };
  const Row rows[] = {{2, 10.83}, {7, 22.46}, {10, 27.88}, {100, 148.23}};
  for (const Row& row : rows) {
    Randomizer r(123, 456, 789);
    const Int draws = 2000 * Int(row.n);
    std::vector<Int> count(row.n);
    for (Int i = 0; i < draws; i++) count[r(row.n)]++;
    // The number of draws grows with n, so 2000 are expected per value in every row, and the limit
    // is the one for n - 1 degrees of freedom.
    Dbl expect = Dbl(draws) / row.n, chi2 = 0;
    for (Int c : count) chi2 += (c - expect) * (c - expect) / expect;
    EXPECT_LT(chi2, row.limit) << "n = " << row.n;
  }
}

TEST(RandomizerTest, FloatEndsAreExact) {
  Randomizer zero = FIRST_DRAW_ZERO, ones = FIRST_DRAW_ONES;
  EXPECT_EQ(Randomizer(FIRST_DRAW_ZERO)(), 0u);
  EXPECT_EQ(Randomizer(FIRST_DRAW_ONES)(), 0xFFFFFFFFu);
  EXPECT_EQ(zero.f(), 0.0f);
  // The largest draw gives exactly 1, so f() includes both ends and callers cannot count on a
  // result below 1.
  EXPECT_EQ(ones.f(), 1.0f);

  struct Row { Randomizer seed; Flt f5, f26; };
  const Row rows[] = {{FIRST_DRAW_ZERO, 0, 2}, {FIRST_DRAW_ONES, 5, 6}};
  for (const Row& row : rows) {
    // Each call works on a fresh copy of the seed, so each sees the known first draw.
    EXPECT_EQ(Randomizer(row.seed).f(5), row.f5);
    EXPECT_EQ(Randomizer(row.seed).f(2, 6), row.f26);
  }
}

TEST(RandomizerTest, FloatsCoverTheUnitRange) {
  Randomizer r(3, 1, 4);
  Dbl sum = 0;
  Flt lo = 1, hi = 0;
  const Int draws = 100000;
  for (Int i = 0; i < draws; i++) {
    Flt f = r.f();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    sum += f;
    lo = Min(lo, f);
    hi = Max(hi, f);
  }
  // The mean of 100000 uniform draws has a standard deviation of about 0.0009, so 0.005 is more
  // than five of them.
  EXPECT_NEAR(sum / draws, 0.5, 0.005);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

TEST(RandomizerTest, GlobalGeneratorServesRandomF) {
  // Random is shared by the whole program. The checks use EXPECT, which carries on after a
  // failure, so the last line still restores it.
  Randomizer saved = Random;
  Random = FIRST_DRAW_ONES;
  EXPECT_EQ(RandomF(), 1.0f);
  Random = FIRST_DRAW_ONES;
  EXPECT_EQ(RandomF(3), 3.0f);
  Random = FIRST_DRAW_ZERO;
  EXPECT_EQ(RandomF(-1, 2), -1.0f);
  Random = saved;
}

// The first draw goes to the last component.
TEST(RandomizerTest, VectorDrawOrder) {
  const Randomizer seed(9, 99, 999);
  {
    Randomizer r = seed, ref = seed;
    Vec2 v = r.vec2();
    // Separate declarators are evaluated from left to right. As arguments of one constructor call
    // the draws would have no fixed order.
    Flt first = ref.f(), second = ref.f();
    EXPECT_EQ(v.y, first);
    EXPECT_EQ(v.x, second);
    EXPECT_TRUE(SameState(r, ref));
  }
  {
    Randomizer r = seed, ref = seed;
    Vec v = r.vec();
    Flt first = ref.f(), second = ref.f(), third = ref.f();
    EXPECT_EQ(v.z, first);
    EXPECT_EQ(v.y, second);
    EXPECT_EQ(v.x, third);
    EXPECT_TRUE(SameState(r, ref));
  }
  {
    Randomizer r = seed, ref = seed;
    // The two vectors come from one running generator, so the draws for m follow those for s.
    Vec2 s = r.vec2(4), m = r.vec2(-2, 3);
    Flt s1 = ref.f(4), s2 = ref.f(4), m1 = ref.f(-2, 3), m2 = ref.f(-2, 3);
    EXPECT_EQ(s, Vec2(s2, s1));
    EXPECT_EQ(m, Vec2(m2, m1));
  }
  {
    Randomizer r = seed, ref = seed;
    Vec s = r.vec(4), m = r.vec(-2, 3);
    Flt s1 = ref.f(4), s2 = ref.f(4), s3 = ref.f(4);
    Flt m1 = ref.f(-2, 3), m2 = ref.f(-2, 3), m3 = ref.f(-2, 3);
    EXPECT_EQ(s, Vec(s3, s2, s1));
    EXPECT_EQ(m, Vec(m3, m2, m1));
  }
}

TEST(RandomizerTest, DirOfZeroAngleIsTheDirection) {
  Randomizer r(1, 2, 3);
  for (Vec d : {Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, -1), !Vec(1, 2, 3)}) {
    // An angle of 0 has to leave the direction unchanged to the bit, with no rounding from a
    // rotation.
    EXPECT_EQ(r.dir(d, 0), d);
    EXPECT_EQ(r.dir(d, 0, 0), d);
  }
}

// The angle to d is the first draw; the result is a unit vector.
TEST(RandomizerTest, DirStaysInsideTheCone) {
  Randomizer r(4, 5, 6);
  const Vec axes[] = {Vec(0, 1, 0), Vec(0, 0, 1), !Vec(-1, 2, 0.5f), Vec(-1, 0, 0)};
  for (const Vec& d : axes)
    for (Int i = 0; i < 200; i++) {
      Randomizer ref = r;
      Vec v = r.dir(d, 0.5f);
      Flt theta = ref.f(0.5f);
      // The second draw only turns the result around d, so its value does not matter for the angle
      // checked here.
      ref.f();
      ASSERT_TRUE(SameState(r, ref)) << "two draws";
      ASSERT_NEAR(v.length(), 1, 1e-5f);
      // Rounding can push the dot product of two unit vectors just above 1, where acos gives NaN.
      // Near 1 acos also magnifies small errors, hence the wide tolerance.
      ASSERT_NEAR(std::acos(Min(1.0f, Dot(v, d))), theta, 2e-3f);

      ref = r;
      v = r.dir(d, 1, 2);
      theta = ref.f(1, 2);
      ASSERT_NEAR(std::acos(Max(-1.0f, Min(1.0f, Dot(v, d)))), theta, 2e-3f);
    }
}

// Directions around the axis are spread over the whole circle.
TEST(RandomizerTest, DirCoversEveryAzimuth) {
  Randomizer r(8, 8, 8);
  const Vec d(0, 0, 1);
  Int quadrant[4] = {};
  for (Int i = 0; i < 400; i++) {
    Vec v = r.dir(d, 0.3f);
    // The signs of x and y form an index from 0 to 3. About 100 of the 400 are expected in each
    // quadrant.
    quadrant[(v.x >= 0) + 2 * (v.y >= 0)]++;
  }
  for (Int q : quadrant) EXPECT_GT(q, 60);
}

TEST(RandomizerTest, EdgePointsLieOnTheSegment) {
  const Edge e(Vec(1, 2, 3), Vec(-3, 6, 11));
  // The ends are compared exactly: a draw of 0 has to give the first point and a draw of 1 the
  // second.
  EXPECT_EQ(Randomizer(FIRST_DRAW_ZERO)(e), e.p[0]);
  EXPECT_EQ(Randomizer(FIRST_DRAW_ONES)(e), e.p[1]);
  Randomizer r(2, 4, 6);
  for (Int i = 0; i < 100; i++) {
    Randomizer ref = r;
    Vec v = r(e);
    Flt u = ref.f();
    ASSERT_TRUE(SameState(r, ref)) << "one draw";
    ASSERT_NEAR(v.x, 1 - 4 * u, 1e-5f);
    ASSERT_NEAR(v.y, 2 + 4 * u, 1e-5f);
    ASSERT_NEAR(v.z, 3 + 8 * u, 1e-5f);
  }
}

TEST(RandomizerTest, RectInsideDrawsYFirst) {
  const Rect rect(-1, 2, 5, 3);
  Randomizer r(6, 7, 8);
  for (Int i = 0; i < 200; i++) {
    Randomizer ref = r;
    Vec2 v = r(rect, true);
    Flt uy = ref.f(), ux = ref.f();
    ASSERT_TRUE(SameState(r, ref)) << "two draws";
    ASSERT_NEAR(v.y, 2 + uy, 1e-5f);
    ASSERT_NEAR(v.x, -1 + 6 * ux, 1e-5f);
  }
  // The known draw comes first and so goes to y, which lands exactly on the bottom at 2 or the top
  // at 3; x comes from the second draw.
  EXPECT_EQ(Randomizer(FIRST_DRAW_ZERO)(rect, true).y, 2.0f);
  EXPECT_EQ(Randomizer(FIRST_DRAW_ONES)(rect, true).y, 3.0f);
}

// The four sides are walked bottom, top, left, right: a draw of 0 is the
// bottom-left corner, a draw of 1 the top end of the right side.
TEST(RandomizerTest, RectBoundaryWalk) {
  const Rect rect(1, 2, 4, 3);
  EXPECT_EQ(Randomizer(FIRST_DRAW_ZERO)(rect, false), Vec2(1, 2));
  EXPECT_EQ(Randomizer(FIRST_DRAW_ONES)(rect, false), Vec2(4, 3));

  // Width 3, height 1: the sides get 3/8, 3/8, 1/8 and 1/8 of the points.
  Randomizer r(10, 20, 30);
  Int bottom = 0, top = 0, left = 0, right = 0;
  const Int n = 8000;
  for (Int i = 0; i < n; i++) {
    Randomizer ref = r;
    Vec2 v = r(rect, false);
    ref.f();
    ASSERT_TRUE(SameState(r, ref)) << "one draw";
    ASSERT_TRUE(v.x >= 1 && v.x <= 4 && v.y >= 2 && v.y <= 3) << v.x << ", " << v.y;
    // The sides are told apart by ==, so the fixed coordinate has to be the bound itself. A corner
    // counts for the bottom or the top.
    if (v.y == 2) bottom++;
    else if (v.y == 3) top++;
    else if (v.x == 1) left++;
    else if (v.x == 4) right++;
    else FAIL() << "off the boundary: " << v.x << ", " << v.y;
  }
  EXPECT_NEAR(bottom, n * 3 / 8, 200);
  EXPECT_NEAR(top, n * 3 / 8, 200);
  EXPECT_NEAR(left, n / 8, 120);
  EXPECT_NEAR(right, n / 8, 120);
}

// The bottom and top have length 0 here, so the points fall on the left and right sides, which
// share the line x = 2.
TEST(RandomizerTest, RectOfWidthZeroKeepsBoundaryPointsOnItsLine) {
  const Rect rect(2, -1, 2, 1);
  Randomizer r(1, 1, 2);
  Int low = 0, high = 0;
  for (Int i = 0; i < 1000; i++) {
    Vec2 v = r(rect, false);
    ASSERT_EQ(v.x, 2.0f);
    ASSERT_TRUE(v.y >= -1 && v.y <= 1) << v.y;
    (v.y < 0 ? low : high)++;
  }
  EXPECT_GT(low, 300);
  EXPECT_GT(high, 300);
  // A rect of a single point has no boundary length to walk, and still the point itself has to
  // come back, not a NaN.
  for (Bool inside : {true, false}) EXPECT_EQ(Randomizer(3, 3, 3)(Rect(Vec2(5, 6)), inside), Vec2(5, 6));
}
} // namespace
