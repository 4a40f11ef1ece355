/*
 * Checks a sparse grid kept as a tree in which each inner cell splits into 3 by 3 children and the
 * leaves are single coordinates. Leaves appear through get or funcCreate, which grow the root
 * outwards as needed, while find, func, mtFunc and size only read what exists. Most tests store
 * Area values, whose static counters show how many leaves were built and how many still live.
 * Expected results come from small hand-worked cases or from a plain reference such as a map or a
 * brute-force bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "base/grid.h"
#include "testing/live_blocks.h"

using namespace MV;

namespace {
using XY = std::pair<Int, Int>;

// The counters are shared by all grids of a test. created only rises, so it exposes leaves built
// needlessly, while alive returns to 0 only if each constructed Area is destroyed exactly once.
struct Area {
  static inline int alive = 0, created = 0;
  VecI2 xy;
  Int   tag;
  Area(const VecI2& xy, Ptr user) : xy(xy), tag(user ? *static_cast<Int*>(user) : 0) { alive++, created++; }
  ~Area() { alive--; }
};

class GridTest : public MVTest::LiveBlocksTest {
 protected:
  void SetUp() override {
    LiveBlocksTest::SetUp();
    // Static counters outlive a test, so each test has to start them from zero.
    Area::alive = Area::created = 0;
  }
  void TearDown() override {
    LiveBlocksTest::TearDown();
    // Grids are locals of the test body and are already destroyed here, so a remaining Area was
    // leaked by its grid.
    EXPECT_EQ(Area::alive, 0);
  }
};

void Collect(Cell<Area>& c, Ptr out) { static_cast<std::vector<XY>*>(out)->push_back({c.value().xy.x, c.value().xy.y}); }

TEST_F(GridTest, FirstLeafIsTheRootAndTheRootGrowsAroundIt) {
  Grid<Area> g;
  Cell<Area>* a = g.get(VecI2(0, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Area::created, 1);
  EXPECT_EQ(g.root(), a);
  EXPECT_TRUE(a->leaf());
  Cell<Area>* b = g.get(VecI2(1, 1));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Area::created, 2);
  const _Cell* r = g.root();
  // Edges are inclusive: -1 to 1 is three cells wide. Slot 4 is the middle of the nine (row 1 * 3
  // + column 1), where the cell at (0, 0) belongs.
  EXPECT_EQ(r->x[0], -1);
  EXPECT_EQ(r->x[3], 1);
  EXPECT_EQ(r->y[0], -1);
  EXPECT_EQ(r->y[3], 1);
  EXPECT_EQ(r->children[4], a); // the old root keeps its place
  EXPECT_EQ(a->parent, r);
  EXPECT_EQ(g.get(VecI2(0, 0)), a);
  EXPECT_EQ(Area::created, 2);
  EXPECT_EQ(b->value().xy, VecI2(1, 1));
}

TEST_F(GridTest, DistantLeavesAreFoundAndNeverRequestedOnesAreNot) {
  Grid<Area> g;
  Cell<Area>* a = g.get(VecI2(5, -7));
  Cell<Area>* b = g.get(VecI2(-20, 30));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(g.find(VecI2(5, -7)), a);
  EXPECT_EQ(g.find(VecI2(-20, 30)), b);
  // Two kinds of miss: (0, 0) lies within the root, which has to span x from -20 to 5 and y from
  // -7 to 30, but was never requested; (1000, 1000) lies outside the root.
  EXPECT_EQ(g.find(VecI2(0, 0)), nullptr);
  EXPECT_EQ(g.find(VecI2(1000, 1000)), nullptr);
  EXPECT_EQ(Area::created, 2);
}

TEST_F(GridTest, CellsAreCentredOnMultiplesOfTheirWidthWhateverTheOrder) {
  std::vector<VecI2> pts = {{5, -7}, {-20, 30}, {0, 0}, {13, 13}, {-1, 4}};
  Int lo[2][2], hi[2][2];
  for (int pass = 0; pass < 2; pass++) {
    Grid<Area> g;
    // The second pass inserts the same points in reverse. The root's bounds must match at the end,
    // so the layout depends on the points and not on their order.
    for (size_t i = 0; i < pts.size(); i++) g.get(pts[pass ? pts.size() - 1 - i : i]);
    const _Cell* r = g.root();
    lo[pass][0] = r->x[0], lo[pass][1] = r->y[0], hi[pass][0] = r->x[3], hi[pass][1] = r->y[3];
    // Every inner cell covers 3m-w/2 .. 3m+w/2 for a multiple m of its width.
    for (const VecI2& p : pts) {
      const _Cell* c = g.find(p);
      ASSERT_NE(c, nullptr);
      for (c = c->parent; c; c = c->parent) {
        I64 w = I64(c->x[3]) - c->x[0] + 1;
        // Widths are powers of three and so odd, and adding w / 2 to the low edge gives the
        // centre. A cell 9 wide starting at 5 has its centre at 5 + 4 = 9, a multiple of 9.
        EXPECT_EQ((I64(c->x[0]) + w / 2) % w, 0);
        EXPECT_EQ((I64(c->y[0]) + w / 2) % w, 0);
        EXPECT_EQ(w, I64(c->y[3]) - c->y[0] + 1);
      }
    }
  }
  EXPECT_EQ(lo[0][0], lo[1][0]);
  EXPECT_EQ(lo[0][1], lo[1][1]);
  EXPECT_EQ(hi[0][0], hi[1][0]);
  EXPECT_EQ(hi[0][1], hi[1][1]);
}

TEST_F(GridTest, RandomWorkAgreesWithAReferenceMap) {
  Grid<Area> g;
  std::map<XY, Cell<Area>*> ref;
  std::mt19937 rng(11);
  for (int step = 0; step < 4000; step++) {
    // The remainder is unsigned, so it is converted to Int before the subtraction; otherwise
    // negative coordinates would wrap. The range is -30 to 30 by -20 to 20, small enough for
    // positions to repeat.
    VecI2 p(Int(rng() % 61) - 30, Int(rng() % 41) - 20);
    XY key{p.x, p.y};
    switch (rng() % 3) {
      case 0: {
        Cell<Area>* c = g.get(p);
        ASSERT_NE(c, nullptr);
        if (ref.count(key)) {
          // The pointer must survive root growth and the deletion of other leaves, because callers
          // may hold on to a cell.
          EXPECT_EQ(ref[key], c);
        }
        ref[key] = c;
        EXPECT_EQ(c->value().xy, p);
        break;
      }
      case 1: EXPECT_EQ(g.find(p), ref.count(key) ? ref[key] : nullptr); break;
      default:
        if (ref.count(key)) {
          g.del(ref[key]);
          // The cell is gone after del, so its pointer must leave the map before a later step
          // could use it.
          ref.erase(key);
          EXPECT_EQ(g.find(p), nullptr);
        }
    }
    ASSERT_EQ(Area::alive, int(ref.size()));
  }
  std::vector<XY> seen;
  g.func(Collect, &seen);
  EXPECT_EQ(seen.size(), ref.size());
  for (const XY& s : seen) EXPECT_TRUE(ref.count(s));
}

TEST_F(GridTest, FuncVisitsLeavesDepthFirstInSlotOrder) {
  Grid<Area> g;
  // Leaves are inserted in reverse, so a visit in insertion order could not pass. The expected
  // order has x running fastest within each y.
  for (Int y = 1; y >= -1; y--)
    for (Int x = 1; x >= -1; x--) g.get(VecI2(x, y));
  std::vector<XY> seen;
  g.func(Collect, &seen);
  std::vector<XY> expect;
  for (Int y = -1; y <= 1; y++)
    for (Int x = -1; x <= 1; x++) expect.push_back({x, y});
  EXPECT_EQ(seen, expect);
}

TEST_F(GridTest, DeletedLeafIsCreatedAgainByGet) {
  Grid<Area> g;
  g.get(VecI2(2, 2));
  Cell<Area>* c = g.get(VecI2(3, 3));
  g.del(c);
  EXPECT_EQ(g.find(VecI2(3, 3)), nullptr);
  EXPECT_EQ(Area::alive, 1);
  ASSERT_NE(g.get(VecI2(3, 3)), nullptr);
  // Three constructions: (2, 2), (3, 3), and (3, 3) once more after its deletion.
  EXPECT_EQ(Area::created, 3);
  g.del(nullptr);
  g.del(g.root()); // empties the grid
  EXPECT_EQ(g.root(), nullptr);
  EXPECT_EQ(Area::alive, 0);
  ASSERT_NE(g.get(VecI2(3, 3)), nullptr); // usable again
}

TEST_F(GridTest, DelDestroysEveryLeafOnce) {
  {
    Grid<Area> g;
    // The remainders repeat together only after 23 * 17 = 391 steps, so these 50 points are all
    // different.
    for (Int i = 0; i < 50; i++) g.get(VecI2(i * 7 % 23, i * 5 % 17));
    EXPECT_EQ(Area::alive, Area::created);
    g.del();
    EXPECT_EQ(Area::alive, 0);
    EXPECT_EQ(g.root(), nullptr);
    g.get(VecI2(1, 2));
  } // and the destructor
  EXPECT_EQ(Area::alive, 0);
}

TEST_F(GridTest, UserReachesTheConstructor) {
  Int tag = 42;
  Grid<Area> g(&tag);
  EXPECT_EQ(g.get(VecI2(-3, 8))->value().tag, 42);
}

TEST_F(GridTest, TwelveGrowthsAtMostPerGet) {
  Grid<Area> g;
  g.get(VecI2(0, 0));
  // After 12 growths from a single cell the root covers 3^12 cells each way.
  EXPECT_NE(g.get(VecI2(265720, 0)), nullptr);
  Grid<Area> h;
  h.get(VecI2(0, 0));
  // Twelve growths reach 3^12 = 531441 cells, or 265720 to each side of 0. Even a thirteenth would
  // reach only 797161, one short of the 797162 asked for here.
  EXPECT_EQ(h.get(VecI2(265721 + 531441, 0)), nullptr);
  // Two leaves in g and one in h: the failed request built no Area.
  EXPECT_EQ(Area::created, 3);
  EXPECT_NE(h.get(VecI2(265720, -265720)), nullptr); // the grown root stays
}

TEST_F(GridTest, ExtremeCoordinatesStayWithinInt) {
  // Cells are centred on multiples of their width, so near the ends of Int
  // only a root that still fits can be grown: farther requests give null.
  Grid<Area> g;
  // INT_MAX - 1 is a multiple of 3, so a root 3 wide ends exactly at INT_MAX. The next one, 9
  // wide, would keep that centre and end at INT_MAX + 3, so growth stops there.
  ASSERT_NE(g.get(VecI2(INT_MAX, 0)), nullptr);
  EXPECT_NE(g.get(VecI2(INT_MAX - 2, 1)), nullptr);
  EXPECT_EQ(g.get(VecI2(INT_MAX - 1000, 0)), nullptr);
  EXPECT_NE(g.find(VecI2(INT_MAX, 0)), nullptr);
  // Grown from the middle by requests far out, the root reaches 3^20 cells
  // a side, which fits Int while two thirds of it do not.
  Grid<Area> w;
  w.get(VecI2(0, 0));
  // Reaching 1700000000 takes 20 growths, since 3^19 cells extend only 581130733 to each side. One
  // get makes at most twelve, so early requests may return null while still enlarging the root.
  for (Int i = 0; i < 3; i++) w.get(VecI2(1700000000, 0));
  ASSERT_NE(w.get(VecI2(1700000000, 0)), nullptr);
  EXPECT_EQ(I64(w.root()->x[3]) - w.root()->x[0] + 1, 3486784401ll);
  EXPECT_NE(w.find(VecI2(0, 0)), nullptr);
  Grid<Area> h;
  ASSERT_NE(h.get(VecI2(0, INT_MIN)), nullptr);
  // Here not even one growth fits: the nearest multiple of 3 is INT_MIN - 1, so the neighbouring
  // cell is out of reach.
  EXPECT_EQ(h.get(VecI2(0, INT_MIN + 1)), nullptr);
  EXPECT_EQ(Area::alive, 5);
}

void CountLeaf(Cell<Area>& c, Ptr n) {
  // Threads share this one total, hence the atomic add. With y below 1000, x * 1000 + y gives each
  // leaf its own weight.
  static_cast<std::atomic<Int>*>(n)->fetch_add(c.value().xy.x * 1000 + c.value().xy.y);
}

TEST_F(GridTest, MtFuncCallsEveryLeafOnce) {
  Grid<Area> g;
  Int expect = 0;
  for (Int x = 0; x < 20; x++)
    for (Int y = 0; y < 10; y++) {
      g.get(VecI2(x, y));
      expect += x * 1000 + y;
    }
  std::atomic<Int> sum{0};
  g.mtFunc(CountLeaf, &sum, 4);
  EXPECT_EQ(sum.load(), expect);
}

TEST_F(GridTest, SizeIsTheBoundingRectangleOfTheLeaves) {
  Grid<Area> g;
  // The rectangle starts with other values to show that size clears it even when it returns false
  // for an empty grid.
  RectI r(1, 2, 3, 4);
  EXPECT_FALSE(g.size(r));
  EXPECT_EQ(r.min, VecI2(0, 0));
  EXPECT_EQ(r.max, VecI2(0, 0));
  g.get(VecI2(5, -7));
  ASSERT_TRUE(g.size(r));
  EXPECT_EQ(r.min, VecI2(5, -7));
  EXPECT_EQ(r.max, VecI2(5, -7));
  g.get(VecI2(-20, 30));
  ASSERT_TRUE(g.size(r));
  EXPECT_EQ(r.min, VecI2(-20, -7));
  EXPECT_EQ(r.max, VecI2(5, 30));
  g.del(g.find(VecI2(-20, 30))); // inner cells left empty do not count
  ASSERT_TRUE(g.size(r));
  EXPECT_EQ(r.min, VecI2(5, -7));
  EXPECT_EQ(r.max, VecI2(5, -7));
}

TEST_F(GridTest, SizeAgreesWithABruteForceBoundOnRandomGrids) {
  std::mt19937 rng(5);
  for (int round = 0; round < 30; round++) {
    Grid<Area> g;
    Int n = 1 + Int(rng() % 40), spread = 1 + Int(rng() % 500);
    VecI2 lo(INT_MAX, INT_MAX), hi(INT_MIN, INT_MIN);
    for (Int i = 0; i < n; i++) {
      VecI2 p(Int(rng() % (2 * spread)) - spread, Int(rng() % (2 * spread)) - spread);
      g.get(p);
      lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y));
      hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    RectI r;
    ASSERT_TRUE(g.size(r));
    EXPECT_EQ(r.min, lo) << round;
    EXPECT_EQ(r.max, hi) << round;
  }
}

TEST_F(GridTest, FuncOverARectangleVisitsOnlyLeavesInsideIt) {
  Grid<Area> g;
  std::map<XY, bool> all;
  for (Int x = -10; x <= 10; x += 3)
    for (Int y = -6; y <= 9; y += 2) {
      g.get(VecI2(x, y));
      all[{x, y}] = true;
    }
  // Leaves lie exactly on all four edges of this rectangle, which tests that its bounds are
  // inclusive. It holds 4 columns by 4 rows, 16 leaves.
  RectI rect(-4, -2, 5, 4);
  std::vector<XY> seen;
  g.func(rect, Collect, &seen);
  std::vector<XY> expect;
  for (auto& [p, _] : all)
    if (p.first >= -4 && p.first <= 5 && p.second >= -2 && p.second <= 4) expect.push_back(p);
  // The map yields its keys sorted, so only the visited list needs sorting.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, expect);
  EXPECT_EQ(Area::alive, Int(all.size())); // nothing created
}

TEST_F(GridTest, FuncCreateFillsTheRectangle) {
  Grid<Area> g;
  std::vector<XY> seen;
  g.funcCreate(RectI(0, 0, 2, 1), Collect, &seen);
  EXPECT_EQ(Area::created, 6);
  EXPECT_EQ(seen.size(), 6u);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<XY>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  // Again over a larger area: only the missing leaves are created; func sees all.
  seen.clear();
  g.funcCreate(RectI(-30, -1, 1, 1), Collect, &seen);
  EXPECT_EQ(seen.size(), 32u * 3u);
  // The new area is 32 by 3 = 96 cells, of which the four with x and y in 0 to 1 already exist, so
  // 92 are added. The leaves at x = 2 lie outside it, yet still count in size below.
  EXPECT_EQ(Area::created, 6 + 32 * 3 - 4);
  RectI r;
  ASSERT_TRUE(g.size(r));
  EXPECT_EQ(r.min, VecI2(-30, -1));
  EXPECT_EQ(r.max, VecI2(2, 1));
}

struct Sum {
  Int sum = 0;
  Int calls = 0;
};
void SumLeaf(Cell<Area>& c, Int thread_index, Ptr thread_data, Ptr user) {
  Sum& s = *static_cast<Sum*>(thread_data);
  // No atomic is needed, because each thread adds to its own Sum. Only the count of bad thread
  // indices is shared.
  s.sum += c.value().xy.x * 1000 + c.value().xy.y;
  s.calls++;
  if (thread_index < 0 || thread_index >= 3) static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

TEST_F(GridTest, MtFuncOverARectangle) {
  Grid<Area> g;
  for (Int x = 0; x < 20; x++)
    for (Int y = 0; y < 10; y++) g.get(VecI2(x, y));
  RectI rect(5, 2, 14, 6);
  Int expect = 0;
  for (Int x = 5; x <= 14; x++)
    for (Int y = 2; y <= 6; y++) expect += x * 1000 + y;
  std::atomic<Int> sum{0};
  g.mtFunc(rect, CountLeaf, &sum, 4);
  EXPECT_EQ(sum.load(), expect);

  // Passed in empty: mtFunc sizes it to one Sum per thread, and the partial sums are added up
  // after it returns.
  Memc<Sum> data;
  std::atomic<int> bad{0};
  g.mtFunc(rect, SumLeaf, &bad, 3, data);
  ASSERT_EQ(data.elms(), 3);
  Int total = 0, calls = 0;
  for (Int k = 0; k < 3; k++) total += data[k].sum, calls += data[k].calls;
  EXPECT_EQ(total, expect);
  EXPECT_EQ(calls, 50);
  EXPECT_EQ(bad.load(), 0);
}

// Any non-null data will do for the death test below, so the cell's own address serves.
void SetData(_Cell& c, const VecI2&, Ptr) { c.data = &c; }

TEST(GridDeath, DataWithoutADestructorEndsTheProgram) {
  EXPECT_EXIT(
      {
        _Grid g(SetData);
        g.get(VecI2(1, 1));
        g.del();
      },
      testing::ExitedWithCode(255), "Error: _Cell::del\nCell has data but no data destructor");
}
} // namespace
