/*
 * Checks the project's sorts and binary searches on raw arrays, plain numbers and the Memc, Memb
 * and Memx containers. Most sort tests build an input with Pattern, sort one copy with std::sort
 * as the expected result, and compare. Compare functions are three-way, and the Int ones count
 * their calls in a shared counter, which lets two tests check how much work the sort does. Other
 * tests check that element addresses survive a sort and that App.memBlocks ends where it began.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/app.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/memx.h"
#include "base/sort.h"

using namespace MV;

namespace {
// Shared by all tests here and raised by each CountedCompareInt call, so a test that checks it
// must set it to 0 first.
Int Calls = 0;
Int CountedCompareInt(const Int& a, const Int& b) {
  Calls++;
  return a < b ? -1 : a > b ? 1 : 0;
}
// Adapts the typed compare to the untyped signature of _Sort and _BinarySearch, so raw calls are
// counted as well.
Int CompareRaw(CPtr a, CPtr b) { return CountedCompareInt(*static_cast<const Int*>(a), *static_cast<const Int*>(b)); }

// Records of several sizes, ordered by `key`, so every element-size path of
// the sort is taken.
template <Int N> struct Rec {
  // The key takes 4 bytes and the pad the rest, so for the multiples of 4 used here sizeof(Rec<N>)
  // is N. N must be above 4, or the pad would have no elements.
  Int key;
  Byte pad[N - 4];
};
template <Int N> Int CompareRec(const Rec<N>& a, const Rec<N>& b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; }

// Only kinds 0 and 5 draw from rng, so the random inputs depend on the order in which a test asks
// for patterns. Kind 4 with n = 6 gives 0, 1, 2, 3, 2, 1.
std::vector<Int> Pattern(Int kind, Int n, std::mt19937& rng) {
  std::vector<Int> v(static_cast<size_t>(n));
  for (Int i = 0; i < n; i++) switch (kind) {
      case 0: v[size_t(i)] = Int(rng() % 1000); break;         // random with repeats
      case 1: v[size_t(i)] = i; break;                          // sorted
      case 2: v[size_t(i)] = n - i; break;                      // reversed
      case 3: v[size_t(i)] = 7; break;                          // all equal
      case 4: v[size_t(i)] = i < n / 2 ? i : n - i; break;      // organ pipe
      default: v[size_t(i)] = Int(rng() % 3); break;            // few distinct
    }
  return v;
}

// Every count from 0 to 40, then a large one.
std::vector<Int> Sizes() {
  std::vector<Int> v;
  for (Int n = 0; n <= 40; n++) v.push_back(n);
  v.push_back(100000);
  return v;
}

TEST(SortTest, RawSortMatchesStdSort) {
  std::mt19937 rng(7);
  Int start = App.memBlocks;
  for (Int kind = 0; kind < 6; kind++)
    for (Int n : Sizes())
      for (Bool reverse : {false, true}) {
        std::vector<Int> v = Pattern(kind, n, rng), want = v;
        std::sort(want.begin(), want.end());
        // Equal Ints can't be told apart, so reversing the ascending result gives the one correct
        // descending order.
        if (reverse) std::reverse(want.begin(), want.end());
        _Sort(v.data(), n, sizeof(Int), CompareRaw, reverse);
        ASSERT_EQ(v, want) << "kind " << kind << " n " << n << " reverse " << reverse;
      }
  EXPECT_EQ(App.memBlocks, start);
}

template <Int N> void CheckRecords() {
  std::mt19937 rng(N);
  for (Int n : {0, 1, 17, 40, 5000}) {
    std::vector<Int> keys = Pattern(0, n, rng);
    Memc<Rec<N>> m;
    for (Int k : keys) {
      Rec<N>& r = m.New();
      r.key = k;
      // The pad follows from the key and the position, so a record moved only in part no longer
      // matches its own key: key 300 has Byte(302) = 46 at pad[2]. Records with equal keys are
      // identical, so their order among themselves is not tested.
      for (Int b = 0; b < N - 4; b++) r.pad[b] = Byte(k + b);
    }
    m.sort(CompareRec<N>);
    std::sort(keys.begin(), keys.end());
    for (Int i = 0; i < n; i++) {
      ASSERT_EQ(m[i].key, keys[size_t(i)]) << "size " << N << " n " << n;
      for (Int b = 0; b < N - 4; b++) ASSERT_EQ(m[i].pad[b], Byte(m[i].key + b)); // records moved whole
    }
  }
}

TEST(SortTest, EveryElementSize) {
  CheckRecords<8>();
  CheckRecords<12>();
  CheckRecords<16>();
  CheckRecords<68>();
  CheckRecords<200>();
}

TEST(SortTest, NoCompareCallsForFewerThanTwo) {
  Int v[1] = {3};
  Calls = 0;
  _Sort(v, 0, sizeof(Int), CompareRaw);
  _Sort(v, 1, sizeof(Int), CompareRaw, true);
  EXPECT_EQ(Calls, 0);
}

// 16 elements are left whole to the insertion pass; 17 take one partition.
TEST(SortTest, PartitionThreshold) {
  for (Int n : {16, 17}) {
    std::vector<Int> v(static_cast<size_t>(n));
    for (Int i = 0; i < n; i++) v[size_t(i)] = n - i;
    Calls = 0;
    _Sort(v.data(), n, sizeof(Int), CompareRaw);
    for (Int i = 0; i < n; i++) EXPECT_EQ(v[size_t(i)], i + 1);
    // The insertion pass alone on 16 descending elements: 1+2+...+15 compares.
    if (n == 16) {
      EXPECT_EQ(Calls, 120);
    } else {
      // For 17 descending elements the insertion pass alone would take 1+2+...+16 = 136 compares,
      // so a lower count shows that a partition ran.
      EXPECT_LT(Calls, 136); // fewer than the insertion pass alone would need
    }
  }
}

TEST(SortTest, ReverseAndTypedContainers) {
  Memc<Int> m;
  for (Int v : {1, 3, 2}) m.New() = v;
  m.sort(CountedCompareInt, true);
  EXPECT_EQ(m[0], 3);
  EXPECT_EQ(m[1], 2);
  EXPECT_EQ(m[2], 1);
}

// Only exactly 1 counts as "greater": a compare returning 2 sorts nothing.
Int CompareTwo(CPtr a, CPtr b) {
  Int x = *static_cast<const Int*>(a), y = *static_cast<const Int*>(b);
  return x < y ? -1 : x > y ? 2 : 0;
}
TEST(SortTest, CompareMustReturnExactlyOne) {
  // Twenty elements are more than the 16 left to the insertion pass, so the partition step meets
  // the odd return value as well.
  std::vector<Int> v = {5, 4, 3, 2, 1, 9, 8, 7, 6, 0, 11, 10, 13, 12, 15, 14, 17, 16, 19, 18};
  std::vector<Int> old = v;
  _Sort(v.data(), Int(v.size()), sizeof(Int), CompareTwo);
  EXPECT_FALSE(std::is_sorted(v.begin(), v.end()));
}

TEST(SortTest, PlainNumbers) {
  std::mt19937 rng(3);
  for (Int kind = 0; kind < 6; kind++)
    for (Int n : Sizes())
      for (Bool reverse : {false, true}) {
        std::vector<Int> v = Pattern(kind, n, rng), want = v;
        std::sort(want.begin(), want.end());
        if (reverse) std::reverse(want.begin(), want.end());
        std::vector<Flt> f(v.begin(), v.end()), fwant(want.begin(), want.end());
        std::vector<Dbl> d(v.begin(), v.end()), dwant(want.begin(), want.end());
        // Halving is exact in binary, so comparing with == is sound. It also gives odd inputs a
        // fraction: 2 and 3 become 1.0 and 1.5, which a compare that cut values to integers would
        // take as equal.
        for (Flt& x : f) x *= 0.5f;
        for (Flt& x : fwant) x *= 0.5f;
        Sort(v.data(), n, reverse);
        Sort(f.data(), n, reverse);
        Sort(d.data(), n, reverse);
        ASSERT_EQ(v, want) << kind << " " << n;
        ASSERT_EQ(f, fwant) << kind << " " << n;
        ASSERT_EQ(d, dwant) << kind << " " << n;
      }
  Int small[3] = {5, 1, 4};
  Sort(small, 3, true);
  EXPECT_EQ(small[0], 5);
  EXPECT_EQ(small[1], 4);
  EXPECT_EQ(small[2], 1);
}

TEST(SortTest, BinarySearch) {
  const Int v[3] = {1, 3, 5};
  struct Row { Int value; Bool found; Int index; };
  // When the value is missing, index is where it would be inserted, the count of smaller elements:
  // 4 goes to 2 in {1, 3, 5}, and 6 goes to 3, one past the end.
  const Row rows[] = {{4, false, 2}, {0, false, 0}, {6, false, 3}, {3, true, 1}, {1, true, 0}, {5, true, 2}};
  for (const Row& r : rows) {
    // Starting from -9, a value no search should give, shows that index is written on a miss as
    // well as on a hit.
    Int index = -9;
    EXPECT_EQ(_BinarySearch(v, 3, sizeof(Int), &r.value, index, CompareRaw), r.found) << r.value;
    EXPECT_EQ(index, r.index) << r.value;
  }
  Int index = -9;
  // With a count of 0 the search must report a miss at index 0, even though the value equals the
  // first element in memory.
  EXPECT_FALSE(_BinarySearch(v, 0, sizeof(Int), &v[0], index, CompareRaw));
  EXPECT_EQ(index, 0);

  Memc<Int> c;
  Memb<Int> b(2);
  Memx<Int> x(2);
  for (Int e : {1, 3, 5}) c.New() = b.New() = x.New() = e;
  for (const Row& r : rows) {
    Int ic = -9, ib = -9, ix = -9;
    EXPECT_EQ(c.binarySearch(r.value, ic, CountedCompareInt), r.found);
    EXPECT_EQ(b.binarySearch(r.value, ib, CountedCompareInt), r.found);
    EXPECT_EQ(x.binarySearch(r.value, ix, CountedCompareInt), r.found);
    EXPECT_EQ(ic, r.index);
    EXPECT_EQ(ib, r.index);
    EXPECT_EQ(ix, r.index);
  }
}

TEST(SortTest, BlockArraySortsThroughItsBlocks) {
  std::mt19937 rng(11);
  Int start = App.memBlocks;
  for (Int n : {0, 1, 17, 40, 3000})
    for (Bool reverse : {false, true}) {
      Memb<Int> m(4);
      std::vector<Int> want = Pattern(0, n, rng);
      for (Int v : want) m.New() = v;
      // Taken before the sort, since the check below expects values to move between elements while
      // the storage stays in place.
      Int* first = n ? &m[0] : null;
      m.sort(CountedCompareInt, reverse);
      std::sort(want.begin(), want.end());
      if (reverse) std::reverse(want.begin(), want.end());
      for (Int i = 0; i < n; i++) ASSERT_EQ(m[i], want[size_t(i)]);
      if (n) {
        EXPECT_EQ(&m[0], first);
      }
    }
  EXPECT_EQ(App.memBlocks, start);
}

TEST(SortTest, StableSlotSortKeepsAddresses) {
  std::mt19937 rng(5);
  for (Int n : {0, 1, 17, 40, 3000}) {
    Memx<Int> m(8);
    std::vector<Int> keys = Pattern(0, n, rng);
    // Each key is paired with the address of its element, so the test can tell a reordering of the
    // index from a move of the elements.
    std::vector<std::pair<Int, Int*>> where;
    for (Int k : keys) {
      Int& e = m.New();
      e = k;
      where.push_back({k, &e});
    }
    m.removeValid(0); // a free slot among the live ones
    // The removed element was the first one added, so its pair is dropped to keep later checks off
    // a freed slot. With n = 0 there is no pair to drop.
    if (n) where.erase(where.begin());
    m.sort(CountedCompareInt, true);
    for (auto& w : where) ASSERT_EQ(*w.second, w.first); // nothing moved
    for (Int v = 0; v < m.elms(); v++) {
      // The lookup from address back to index must follow the new order too, not just the one from
      // index to element.
      ASSERT_EQ(m.validIndex(&m[v]), v);
      if (v) {
        ASSERT_GE(m[v - 1], m[v]);
      }
    }
  }
}
} // namespace
