#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/memx.h"
#include "testing/tracked.h"

using namespace MV;

namespace {
using Item = MVTest::ValueItem;
using MVTest::Values;

class MemxTest : public MVTest::TrackedTest {};

// Every live element finds its valid index and slot; freed slots hold their
// place in the free list (checked through absIndex).
template <typename T> void CheckSlots(const Memx<T>& m) {
  for (Int v = 0; v < m.elms(); v++) {
    ASSERT_EQ(m.validIndex(&m[v]), v);
    Int slot = m.absIndex(&m[v]);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(&m.absElm(slot), &m[v]);
  }
  Int free_slots = 0;
  for (Int s = 0; s < m.absElms(); s++) {
    const T* e = &m.absElm(s);
    ASSERT_EQ(m.absIndex(e), s);
    if (m.validIndex(e) < 0) free_slots++;
  }
  ASSERT_EQ(free_slots + m.elms(), m.absElms());
}

TEST_F(MemxTest, RemovedSlotIsReusedByTheNextAdd) {
  Memx<Item> m(4);
  Item& a = m.New();
  Item& b = m.New();
  Item& c = m.New();
  a.v = 1, b.v = 2, c.v = 3;
  Item* b_addr = &b;
  m.removeData(&b);
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{2}));
  EXPECT_EQ(Values(m), (std::vector<Int>{1, 3}));
  EXPECT_EQ(m.validIndex(b_addr), -1);
  EXPECT_FALSE(m.contains(b_addr));
  EXPECT_EQ(m.absIndex(b_addr), 1);
  m.removeAbs(1); // already free: nothing
  m.removeData(b_addr);
  EXPECT_EQ(m.elms(), 2);

  Item& d = m.New();
  EXPECT_EQ(&d, b_addr);
  d.v = 4;
  EXPECT_EQ(Values(m), (std::vector<Int>{1, 3, 4}));
  EXPECT_EQ(m.absElms(), 3);
  CheckSlots(m);
}

// New with arguments builds the element from them, in a fresh or a reused
// slot, with the same bookkeeping as New.
TEST_F(MemxTest, NewWithArgumentsConstructsFromThem) {
  struct Pair {
    Int a = -1, b = -1;
    Pair() = default;
    Pair(Int a, Int b) : a(a), b(b) {}
  };
  Memx<Pair> m(2);
  m.New();
  Pair& p = m.New(3, 4);
  EXPECT_EQ(p.a, 3);
  EXPECT_EQ(p.b, 4);
  Pair* freed = &m[0];
  m.removeValid(0);
  Pair& q = m.New(5, 6);
  EXPECT_EQ(&q, freed);
  EXPECT_EQ(q.a, 5);
  EXPECT_EQ(m.validIndex(&q), 1);
  EXPECT_EQ(m[0].a, 3);
  CheckSlots(m);
}

// removeAbs takes a slot number: a live slot goes like removeValid of its
// valid index (with or without order), a free or missing slot is ignored.
TEST_F(MemxTest, RemoveAbsBySlot) {
  struct Row { Int slot; Bool keep; std::vector<Int> values, destroyed; };
  const Row rows[] = {
    {0, true, {2, 3, 4}, {1}},     {0, false, {4, 2, 3}, {1}},  {2, true, {1, 2, 4}, {3}},
    {3, false, {1, 2, 3}, {4}},    {4, false, {1, 2, 3, 4}, {}}, {-1, true, {1, 2, 3, 4}, {}},
    {99, false, {1, 2, 3, 4}, {}},
  };
  for (const Row& r : rows) {
    Memx<Item> m(2);
    for (Int v : {1, 2, 3, 4}) m.New().v = v; // slots 0..3 in valid order
    Item::destroyed.clear();
    m.removeAbs(r.slot, r.keep);
    EXPECT_EQ(Values(m), r.values) << "slot " << r.slot;
    EXPECT_EQ(Item::destroyed, r.destroyed) << "slot " << r.slot;
    CheckSlots(m);
    Item::destroyed.clear();
  }
  // Slot numbers stay with their elements after the valid order changes.
  Memx<Item> m(2);
  for (Int v : {1, 2, 3}) m.New().v = v;
  m.swapOrder(0, 2);
  Item::destroyed.clear();
  m.removeAbs(2, true); // value 3, now at valid index 0
  EXPECT_EQ(Values(m), (std::vector<Int>{2, 1}));
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{3}));
  m.removeAbs(2, true); // free now: nothing
  EXPECT_EQ(m.elms(), 2);
  Item::destroyed.clear();
}

TEST_F(MemxTest, FreedSlotsComeBackLastInFirstOut) {
  Memx<Int> m(2);
  std::vector<Int*> e;
  for (Int i = 0; i < 5; i++) e.push_back(&m.New());
  m.removeData(e[1]);
  m.removeData(e[3]);
  m.removeData(e[0]);
  EXPECT_EQ(&m.New(), e[0]);
  EXPECT_EQ(&m.New(), e[3]);
  EXPECT_EQ(&m.New(), e[1]);
  EXPECT_EQ(m.absElms(), 5);
  EXPECT_NE(&m.New(), e[4]);
  CheckSlots(m);
}

TEST_F(MemxTest, RemoveKeepingOrderRenumbers) {
  Memx<Item> m;
  for (Int v : {1, 2, 3}) m.New().v = v;
  Item *b = &m[1], *c = &m[2];
  m.removeValid(0, true);
  EXPECT_EQ(Values(m), (std::vector<Int>{2, 3}));
  EXPECT_EQ(m.validIndex(b), 0);
  EXPECT_EQ(m.validIndex(c), 1);
  m.removeValid(2, true);
  m.removeValid(-1, false);
  EXPECT_EQ(m.elms(), 2);
  CheckSlots(m);
}

TEST_F(MemxTest, NewAtPlacesTheElement) {
  Memx<Item> m;
  m.New().v = 1;
  m.New().v = 2;
  m.NewAt(0).v = 0;
  EXPECT_EQ(Values(m), (std::vector<Int>{0, 1, 2}));
  m.NewAt(99).v = 3;
  m.NewAt(-5).v = -1;
  m.NewAt(2).v = 9;
  EXPECT_EQ(Values(m), (std::vector<Int>{-1, 0, 9, 1, 2, 3}));
  CheckSlots(m);
}

TEST_F(MemxTest, SetNumRemovesFromTheEnd) {
  Memx<Item> m;
  m.setNum(5);
  for (Int i = 0; i < 5; i++) m[i].v = i;
  Item::destroyed.clear();
  m.setNum(1);
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{4, 3, 2, 1}));
  m.setNum(-1);
  EXPECT_EQ(m.elms(), 0);
  EXPECT_EQ(m.absElms(), 5);
  m.setNum(2);
  EXPECT_EQ(m.absElms(), 5); // freed slots reused
  m[0].v = 10, m[1].v = 11;
  m.swapOrder(0, 1);
  Item::destroyed.clear();
  m.clear(); // the last valid index first
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{10, 11}));
  EXPECT_EQ(m.absElms(), 0);
}

TEST_F(MemxTest, SwapOrderAndBounds) {
  Memx<Item> m;
  for (Int v : {1, 2, 3}) m.New().v = v;
  Item* a = &m[0];
  m.swapOrder(0, 2);
  EXPECT_EQ(Values(m), (std::vector<Int>{3, 2, 1}));
  EXPECT_EQ(&m[2], a);
  m.swapOrder(1, 1);
  m.swapOrder(0, 3);
  m.swapOrder(-1, 0);
  EXPECT_EQ(Values(m), (std::vector<Int>{3, 2, 1}));
  CheckSlots(m);
}

TEST_F(MemxTest, IndexQueriesRejectForeignAddresses) {
  Memx<Int> m;
  EXPECT_EQ(m.validIndex(null), -1);
  EXPECT_EQ(m.absIndex(null), -1);
  m.New() = 1;
  // Headers that look valid or free but belong to no slot of this array.
  Int fake[3] = {0, 0, 0};
  EXPECT_EQ(m.validIndex(&fake[1]), -1);
  EXPECT_EQ(m.absIndex(&fake[1]), -1);
  fake[0] = Int(0x80000000u);
  m.removeData(&fake[1]);
  EXPECT_EQ(m.absIndex(&fake[1]), -1);
  EXPECT_EQ(m.elms(), 1);
}

// Elements wider than the 4-byte header stay aligned.
TEST_F(MemxTest, ElementsKeepTheirAlignment) {
  struct alignas(16) Wide { Dbl d[2]; };
  Memx<U64> a(3);
  Memx<Wide> b(3);
  Memx<Byte> c(3);
  for (Int i = 0; i < 7; i++) {
    EXPECT_EQ(UIntPtr(&a.New()) % alignof(U64), 0u);
    EXPECT_EQ(UIntPtr(&b.New()) % alignof(Wide), 0u);
    c.New() = Byte(i);
  }
  EXPECT_EQ(a.elmSize(), 8u);
  EXPECT_EQ(c.elmSize(), 1u);
  for (Int i = 0; i < 7; i++) EXPECT_EQ(c[i], i);
  CheckSlots(c);
}

// A base the container is declared with, and a wider, more aligned class
// derived from it that replaceClass makes the elements.
struct Part {
  Int v = 1;
  Part() = default;
  explicit Part(Int v) : v(v) {}
  virtual ~Part() { Item::destroyed.push_back(-v); }
  virtual Int kind() const { return 0; }
};
struct alignas(16) WidePart : Part {
  Dbl extra[3] = {2, 3, 4};
  Int kind() const override { return 1; }
  ~WidePart() override { Item::destroyed.push_back(Int(extra[0] + extra[1] + extra[2])); }
};

// After replaceClass every element made (New, NewAt, setNum) is the derived
// class, in slots of its size and alignment, destroyed as that class; the
// elements of the old class were destroyed first.
TEST_F(MemxTest, ReplaceClassMakesTheDerivedElements) {
  Memx<Part> m(2);
  m.New().v = 7;
  m.replaceClass<WidePart>();
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{-7}));
  EXPECT_EQ(m.elms(), 0);
  EXPECT_EQ(m.elmSize(), sizeof(WidePart));
  Item::destroyed.clear();
  m.New().v = 10;
  m.NewAt(0).v = 11;
  m.setNum(5);
  ASSERT_EQ(m.elms(), 5);
  for (Int i = 0; i < m.elms(); i++) {
    EXPECT_EQ(m[i].kind(), 1) << i;
    EXPECT_EQ(UIntPtr(&m[i]) % alignof(WidePart), 0u) << i;
    EXPECT_EQ(static_cast<WidePart&>(m[i]).extra[2], 4) << i;
  }
  // Writing every element's own bytes leaves the others intact (the slots
  // do not overlap).
  for (Int i = 0; i < m.elms(); i++) static_cast<WidePart&>(m[i]).extra[1] = Dbl(i);
  for (Int i = 0; i < m.elms(); i++) EXPECT_EQ(static_cast<WidePart&>(m[i]).extra[1], Dbl(i));
  EXPECT_EQ(m[0].v, 11);
  CheckSlots(m);
  for (Int i = 0; i < m.elms(); i++) static_cast<WidePart&>(m[i]).extra[1] = 3;
  m.removeValid(1);
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{9, -10}));
  m.del();
  EXPECT_EQ(Item::destroyed.size(), 2u + 2u * 4u);
  m.New();
  EXPECT_EQ(m[0].kind(), 1) << "del keeps the class";
  // Building from arguments would make the base in a derived slot.
  EXPECT_EXIT({ m.New(3); }, testing::ExitedWithCode(255), "Memx::New with arguments after 'replaceClass'");
}

// A random script of adds, inserts, removes and swaps against a plain model
// of the valid order and the free-slot stack.
TEST_F(MemxTest, RandomScriptAgainstModel) {
  std::mt19937 rng(12345);
  Memx<Int> m(4);
  std::vector<Int*> order; // addresses in valid order
  std::vector<Int*> freed; // last freed at the back
  Int next = 0;
  for (Int step = 0; step < 3000; step++) {
    Int op = Int(rng() % 6), n = Int(order.size());
    if (op == 0 || op == 1) {
      Int* e = &m.New();
      if (!freed.empty()) {
        ASSERT_EQ(e, freed.back());
        freed.pop_back();
      }
      *e = next++;
      order.push_back(e);
    } else if (op == 2) {
      Int at = Int(rng() % 9) - 2;
      Int* e = &m.NewAt(at);
      if (!freed.empty()) {
        ASSERT_EQ(e, freed.back());
        freed.pop_back();
      }
      *e = next++;
      order.insert(order.begin() + std::clamp(at, 0, n), e);
    } else if (op == 3 || op == 4) {
      Int i = n ? Int(rng() % UInt(n + 1)) : 0; // n: out of range
      Bool keep = rng() % 2;
      if (i < n) {
        freed.push_back(order[size_t(i)]);
        if (keep) order.erase(order.begin() + i);
        else {
          order[size_t(i)] = order.back();
          order.pop_back();
        }
      }
      if (rng() % 2) m.removeValid(i, keep);
      else if (i < n) m.removeData(freed.back(), keep);
    } else if (n) {
      Int a = Int(rng() % UInt(n)), b = Int(rng() % UInt(n));
      m.swapOrder(a, b);
      std::swap(order[size_t(a)], order[size_t(b)]);
    }
    ASSERT_EQ(m.elms(), Int(order.size()));
    for (Int v = 0; v < m.elms(); v++) ASSERT_EQ(&m[v], order[size_t(v)]) << "step " << step;
    for (Int* f : freed) ASSERT_EQ(m.validIndex(f), -1);
    CheckSlots(m);
    ASSERT_EQ(m.absElms(), Int(order.size() + freed.size()));
  }
}
} // namespace
