#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/memc.h"
#include "base/mems.h"
#include "testing/tracked.h"

using namespace MV;

namespace {
using MVTest::Tracked;

class MemcTest : public MVTest::TrackedTest {};

std::vector<Int> Ids(const Memc<Tracked>& m) {
  std::vector<Int> v;
  for (Int i = 0; i < m.elms(); i++) v.push_back(m[i].id);
  return v;
}

std::vector<Int> Values(const Memc<Int>& m) { return std::vector<Int>(m.data(), m.data() + m.elms()); }

TEST_F(MemcTest, CapacityGrowsInPowersOfTwo) {
  // The capacity doubles when the elements fill it: 1, 2, 4, 8, 16, 32. The
  // block is reallocated only then (the heap may grow it in place, so it
  // need not move at every step, but it never moves between steps).
  Memc<Int> m;
  EXPECT_EQ(m.maxElms(), 0u);
  const std::vector<Int> steps{1, 2, 3, 5, 9, 17};
  for (Int n = 1; n <= 17; n++) {
    Ptr before = m.data();
    m.New() = n;
    UInt expected = 1;
    while (expected < UInt(n)) expected *= 2;
    EXPECT_EQ(m.maxElms(), expected) << n;
    if (m.data() != before) { EXPECT_NE(std::find(steps.begin(), steps.end(), n), steps.end()) << n; }
  }
  for (Int i = 0; i < 17; i++) EXPECT_EQ(m[i], i + 1);
}

TEST_F(MemcTest, SetNumConstructsUpAndDestroysDown) {
  {
    Memc<Tracked> m;
    m.setNum(3);
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 1", "new 2", "new 3"}));
    Ptr block = m.data();
    Tracked::log.clear();
    m.setNum(1);
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 3", "del 2"}));
    m.setNum(4); // capacity 4 kept: no move
    EXPECT_EQ(m.data(), block);
    m.setNum(-2);
    EXPECT_EQ(m.elms(), 0);
    EXPECT_EQ(m.data(), block);
    m.setNum(2);
    Tracked::log.clear();
  }
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 8", "del 7"}));
}

TEST_F(MemcTest, SetNumZeroZeroesBeforeConstruction) {
  struct Half {
    Int a, b;
    Half() : a(5) {} // leaves b as the bytes were
  };
  for (Bool zero : {false, true}) {
    Memc<Half> m;
    m.setNum(4);
    for (Int i = 0; i < 4; i++) m[i].b = -1;
    m.setNum(0);
    if (zero) m.setNumZero(4);
    else m.setNum(4);
    for (Int i = 0; i < 4; i++) {
      EXPECT_EQ(m[i].a, 5);
      EXPECT_EQ(m[i].b, zero ? 0 : -1);
    }
  }
}

TEST_F(MemcTest, OperatorCallGrowsWithZeros) {
  Memc<Int> m;
  m(5) = 7;
  EXPECT_EQ(Values(m), (std::vector<Int>{0, 0, 0, 0, 0, 7}));
  m(2) = 3;
  EXPECT_EQ(m.elms(), 6);
  EXPECT_EQ(m[2], 3);
}

TEST_F(MemcTest, AddNumReturnsTheFirstAddedIndex) {
  Memc<Tracked> m;
  m.setNum(2);
  Tracked::log.clear();
  EXPECT_EQ(m.addNum(3), 2);
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 3", "new 4", "new 5"}));
  Tracked::log.clear();
  EXPECT_EQ(m.addNum(0), 5);
  EXPECT_EQ(m.addNum(-4), 5); // adds none, removes none
  EXPECT_EQ(m.elms(), 5);
  EXPECT_TRUE(Tracked::log.empty());
}

TEST_F(MemcTest, NegativeIndexEndsTheProgram) {
  EXPECT_EXIT({ Memc<Int> m; m(-1); }, testing::ExitedWithCode(255),
              "Error: i<0 inside _Memc::operator\\(\\)\\(Int i\\)");
}

TEST_F(MemcTest, RemoveWithAndWithoutOrder) {
  Memc<Tracked> m;
  m.setNum(3); // ids a=1, b=2, c=3
  Tracked::log.clear();
  m.remove(0, false);
  EXPECT_EQ(Ids(m), (std::vector<Int>{3, 2}));
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 1"}));
  m.setNum(0);
  m.setNum(3); // 4, 5, 6
  m.remove(0, true);
  EXPECT_EQ(Ids(m), (std::vector<Int>{5, 6}));
  Tracked::log.clear();
  m.remove(2, true);
  m.remove(-1, false);
  m.removeData(&m[0] + 2, false); // one past the last
  EXPECT_EQ(Ids(m), (std::vector<Int>{5, 6}));
  EXPECT_TRUE(Tracked::log.empty());
  m.removeData(&m[1]);
  m.removeLast();
  m.removeLast(); // empty: nothing
  EXPECT_EQ(m.elms(), 0);
}

TEST_F(MemcTest, NewAtClampsAndShifts) {
  for (Bool grow : {true, false}) {
    Memc<Int> m;
    if (!grow) m.setNum(8).setNum(0); // room for the insertions
    for (Int v : {1, 2, 3}) m.New() = v;
    m.NewAt(10) = 4;
    EXPECT_EQ(Values(m), (std::vector<Int>{1, 2, 3, 4}));
    m.NewAt(-4) = 0;
    EXPECT_EQ(Values(m), (std::vector<Int>{0, 1, 2, 3, 4}));
    m.NewAt(2) = 9;
    EXPECT_EQ(Values(m), (std::vector<Int>{0, 1, 9, 2, 3, 4}));
  }
  Memc<Tracked> t;
  t.setNum(2);
  Tracked::log.clear();
  EXPECT_EQ(t.NewAt(1).id, 3);
  EXPECT_EQ(Ids(t), (std::vector<Int>{1, 3, 2}));
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 3"}));
}

TEST_F(MemcTest, IndexOfAddresses) {
  Memc<U64> m;
  m.setNum(3);
  const Byte* base = reinterpret_cast<const Byte*>(m.data());
  EXPECT_EQ(m.index(base + 2 * 8 + 3), 2);
  EXPECT_EQ(m.index(base), 0);
  EXPECT_EQ(m.index(base + 3 * 8), -1);
  EXPECT_EQ(m.index(base - 1), -1);
  EXPECT_EQ(m.index(null), -1);
  EXPECT_TRUE(m.contains(&m[1]));
  Memc<U64> empty;
  EXPECT_EQ(empty.index(base), -1);
}

TEST_F(MemcTest, CopyToAndFrom) {
  Memc<Int> m;
  for (Int v : {5, 6, 7}) m.New() = v;
  Int out[4] = {0, 0, 0, 99};
  m.copyTo(out);
  EXPECT_EQ(out[2], 7);
  EXPECT_EQ(out[3], 99);
  const Int in[3] = {1, 2, 3};
  m.copyFrom(in);
  EXPECT_EQ(Values(m), (std::vector<Int>{1, 2, 3}));
  EXPECT_EQ(Elms(m), 3);
}

TEST_F(MemcTest, AssignmentMatchesCountThenAssigns) {
  Memc<Tracked> a, b;
  a.setNum(2); // 1, 2
  b.setNum(3); // 3, 4, 5
  Tracked::log.clear();
  b = a;
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 5", "set 3=1", "set 4=2"}));
  EXPECT_EQ(Ids(b), (std::vector<Int>{1, 2}));
  Tracked::log.clear();
  b = b;
  EXPECT_TRUE(Tracked::log.empty());
  Memc<Tracked> c(a);
  EXPECT_EQ(Ids(c), (std::vector<Int>{1, 2}));
}

TEST_F(MemcTest, ClearKeepsTheBlockDelFreesIt) {
  Memc<Tracked> m;
  m.setNum(3);
  Ptr block = m.data();
  Tracked::log.clear();
  m.clear();
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 3", "del 2", "del 1"}));
  EXPECT_EQ(m.elms(), 0);
  m.setNum(4);
  EXPECT_EQ(m.data(), block);
  m.del();
  EXPECT_EQ(m.data(), nullptr);
  EXPECT_EQ(App.memBlocks, start);
}

// A count times an element size beyond 32 bits must not wrap into a short block.
TEST_F(MemcTest, HugeElementsAreRefusedNotWrapped) {
  EXPECT_EXIT({ _Memc m(0xFFFFFFFFu); m.setNum(0x40000001); }, testing::ExitedWithCode(255),
              "Error: Can't allocate 9 223 372 034 707 292 160 bytes of memory\\.");
}

// No Int count holds 2^31 elements: growing past INT_MAX is refused like an
// impossible block, never wrapped into a negative count.
TEST_F(MemcTest, CountsPastIntMaxAreRefused) {
  EXPECT_EXIT({ Memc<Int> m; m(INT_MAX); }, testing::ExitedWithCode(255),
              "Error: Can't allocate 8 589 934 592 bytes of memory\\.");
  EXPECT_EXIT({ Memc<U64> m; m.New(); m.addNum(INT_MAX); }, testing::ExitedWithCode(255),
              "Error: Can't allocate 17 179 869 184 bytes of memory\\.");
}

TEST_F(MemcTest, MemsExactBlock) {
  {
    Mems<Tracked> m;
    m.setNum(2);
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 1", "new 2"}));
    Tracked* before = m.data();
    m.setNum(3);
    EXPECT_NE(m.data(), before);
    EXPECT_EQ(m[0].id, 1);
    EXPECT_EQ(m[2].id, 3);
    Tracked::log.clear();
    m.setNum(1);
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 3", "del 2"}));
    EXPECT_EQ(m.elms(), 1);
    m.setNum(0);
    EXPECT_EQ(m.data(), nullptr);
    EXPECT_EQ(App.memBlocks, start);
    m.setNum(2);
    Mems<Tracked> copy(m);
    EXPECT_EQ(copy[1].id, m[1].id);
    Tracked::log.clear();
  }
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 5", "del 4", "del 5", "del 4"}));
  Mems<Int> ints;
  ints.setNum(3);
  ints[2] = 8;
  ints.setNum(5);
  EXPECT_EQ(ints[2], 8);
  ints.del();
  EXPECT_EQ(ints.elms(), 0);
}
TEST_F(MemcTest, ElementsMovedAsBytesAreNeitherConstructedNorDestroyed) {
  // Two elements of one list move as bytes into the raw tail of an exact
  // block and leave their list: no element is made or destroyed on the way,
  // and each ends destroyed once, by its new owner.
  {
    Memc<Tracked> from;
    from.setNum(4); // 1 2 3 4
    Mems<Tracked> to;
    to.setNum(1); // 5
    Tracked::log.clear();
    to.setNumRaw(3);
    EXPECT_EQ(to[0].id, 5);
    std::memcpy(static_cast<void*>(&to[1]), static_cast<const void*>(&from[1]), 2 * sizeof(Tracked));
    from.removeMovedRange(1, 2);
    EXPECT_TRUE(Tracked::log.empty());
    EXPECT_EQ(Ids(from), (std::vector<Int>{1, 4}));
    to.setNumRaw(2); // the surplus is destroyed as by setNum
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 3"}));
    EXPECT_EQ(to[1].id, 2);
    Tracked::log.clear();
  }
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 2", "del 5", "del 4", "del 1"}));
  // The range is clamped to the elements, as removeRange's is.
  struct Case {
    Int              i, n;
    std::vector<Int> left;
  };
  for (const Case& c : {Case{1, 2, {0, 3, 4, 5}}, Case{-1, 2, {1, 2, 3, 4, 5}}, Case{4, 9, {0, 1, 2, 3}},
                        Case{6, 1, {0, 1, 2, 3, 4, 5}}, Case{2, 0, {0, 1, 2, 3, 4, 5}}, Case{0, 6, {}}}) {
    Memc<Int> m;
    for (Int v = 0; v < 6; v++) m.New() = v;
    m.removeMovedRange(c.i, c.n);
    EXPECT_EQ(Values(m), c.left) << c.i << " " << c.n;
  }
}

// Inside the capacity a count change is only the count for elements that
// the change neither constructs nor destroys; the callback of the
// direction still runs (a type made but not destroyed, or the reverse).
std::vector<std::string> Made;
struct OnlyMade {
  Int v;
  OnlyMade() : v(5) { Made.push_back("new"); }
};
void LogDestroyed(Ptr e) { Made.push_back("del " + std::to_string(*static_cast<Int*>(e))); }

TEST_F(MemcTest, CountChangesInsideTheCapacityRunTheCallbackOfTheirDirection) {
  Made.clear();
  Memc<OnlyMade> made;
  made.setNum(4);
  made.setNum(1); // nothing to destroy
  for (Int i = 0; i < 4; i++) made.data()[i].v = -1;
  Made.clear();
  made.setNum(3);
  EXPECT_EQ(Made, (std::vector<std::string>{"new", "new"}));
  EXPECT_EQ(made[0].v, -1);
  EXPECT_EQ(made[1].v, 5);
  EXPECT_EQ(made[2].v, 5);
  Made.clear();
  EXPECT_EQ(made.addNum(1), 3);
  EXPECT_EQ(Made, (std::vector<std::string>{"new"}));

  Made.clear();
  {
    _Memc gone(sizeof(Int), null, LogDestroyed); // destroyed, never made
    gone.setNum(4);
    for (Int i = 0; i < 4; i++) *static_cast<Int*>(gone[i]) = i;
    gone.setNum(2);
    EXPECT_EQ(Made, (std::vector<std::string>{"del 3", "del 2"}));
    *static_cast<Int*>(gone[2]) = 7; // bytes of the slot, not an element
    EXPECT_EQ(gone.addNum(2), 2);
    EXPECT_EQ(*static_cast<Int*>(gone[2]), 7); // not made, so as the bytes were
    Made.clear();
  }
  EXPECT_EQ(Made, (std::vector<std::string>{"del 3", "del 7", "del 1", "del 0"}));

  // Plain values: appends that fill the capacity keep the block; the next
  // one doubles it, the values kept.
  Memc<Int> m;
  m.setNum(4);
  for (Int i = 0; i < 4; i++) m[i] = i;
  Ptr block = m.data();
  m.setNum(1);
  EXPECT_EQ(m.addNum(3), 1);
  EXPECT_EQ(m.data(), block);
  EXPECT_EQ(Values(m), (std::vector<Int>{0, 1, 2, 3}));
  EXPECT_EQ(m.addNum(1), 4);
  EXPECT_EQ(m.maxElms(), 8u);
  EXPECT_EQ(m.elms(), 5);
  EXPECT_EQ(m[3], 3);
}

TEST(MemcValuesTest, IncludeHasToggleExcludeAndFindFromTheEnd) {
  Memc<Int> m;
  EXPECT_TRUE(m.include(4));
  EXPECT_FALSE(m.include(4));
  EXPECT_TRUE(m.include(7));
  m.New() = 4; // a second 4, by hand
  EXPECT_EQ(m.find(4), 2); // the last one
  EXPECT_EQ(m.find(9), -1);
  EXPECT_TRUE(m.has(7));
  EXPECT_TRUE(m.exclude(4)); // the last 4 goes
  ASSERT_EQ(m.elms(), 2);
  EXPECT_EQ(m[0], 4);
  EXPECT_EQ(m[1], 7);
  EXPECT_FALSE(m.toggle(4)); // present: removed, order kept
  ASSERT_EQ(m.elms(), 1);
  EXPECT_EQ(m[0], 7);
  EXPECT_TRUE(m.toggle(4));
  EXPECT_EQ(m[1], 4);
  EXPECT_FALSE(m.exclude(99));
  Memc<Ptr> p;
  Int a, b;
  EXPECT_TRUE(p.include(&a));
  EXPECT_TRUE(p.include(&b));
  EXPECT_EQ(p.find(&b), 1);
  EXPECT_TRUE(p.exclude(&a));
  EXPECT_EQ(p[0], &b);
}

// Element destructors that look back at their container: each clear and the
// container's own end destroy the last element first while the count still
// includes every element, and only then drop it to 0.
struct Watcher;
Memc<Watcher>*   Watched = nullptr;
std::vector<Int> SeenCounts;
struct Watcher {
  ~Watcher() { SeenCounts.push_back(Watched->elms()); }
};

TEST_F(MemcTest, DestructorsSeeTheWholeCountUntilTheEnd) {
  SeenCounts.clear();
  {
    Memc<Watcher> m;
    Watched = &m;
    m.setNum(3);
    m.clear();
    EXPECT_EQ(SeenCounts, (std::vector<Int>{3, 3, 3}));
    EXPECT_EQ(m.elms(), 0);
    SeenCounts.clear();
    m.New();
    m.New();
  }
  EXPECT_EQ(SeenCounts, (std::vector<Int>{2, 2}));
  Watched = nullptr;
}

// A container switched to plain records neither constructs nor destroys,
// whether an append fits the capacity or grows it.
TEST_F(MemcTest, PlainRecordsAreNeitherMadeNorDestroyed) {
  {
    Memc<Tracked> m;
    m.setNum(2); // made: 1 2
    m.plain();
    Tracked::log.clear();
    m.New().id = 30; // the block is full: it grows
    m.New().id = 40; // room left: in place
    m.setNum(6);
    EXPECT_TRUE(Tracked::log.empty());
    EXPECT_EQ(m.elms(), 6);
    EXPECT_EQ(m[2].id, 30);
    EXPECT_EQ(m[3].id, 40);
    m.clear();
    m.New().id = 50;
    EXPECT_EQ(m[0].id, 50);
    EXPECT_TRUE(Tracked::log.empty());
  }
  EXPECT_TRUE(Tracked::log.empty());
}
} // namespace
