/*
 * Checks the linked list Meml and its type-erased core _Meml: linking, removal, lookup by index,
 * resizing, bulk copy and teardown. Several tests store Tracked elements, whose ids count up in
 * order of creation and which write "new" and "del" entries to a shared log, so the order of
 * construction and destruction can be compared as text. Ids reads a list back through its links,
 * and App.memBlocks is compared with start to show that no block stays allocated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "base/meml.h"
#include "testing/tracked.h"

using namespace MV;

namespace {
using MVTest::Tracked;

class MemlTest : public MVTest::TrackedTest {};

// Reads the ids forward through next and again backward through prev. The backward walk inserts
// each id at the front, so both vectors come out in list order and differ if one direction of
// links is broken.
std::vector<Int> Ids(const Meml<Tracked>& list) {
  std::vector<Int> ids;
  for (MemlNode* n = list.first(); n; n = n->next()) ids.push_back(static_cast<Tracked*>(n->data())->id);
  std::vector<Int> back;
  for (MemlNode* n = list.last(); n; n = n->prev()) back.insert(back.begin(), static_cast<Tracked*>(n->data())->id);
  EXPECT_EQ(ids, back) << "links disagree";
  EXPECT_EQ(Int(ids.size()), list.elms());
  return ids;
}

TEST_F(MemlTest, AddInsertAndRemoveKeepTheLinks) {
  {
    Meml<Tracked> list;
    EXPECT_EQ(list.elmSize(), sizeof(Tracked));
    MemlNode* n0 = list.add();
    Tracked&  t1 = list.New();
    EXPECT_EQ(t1.id, 2);
    MemlNode* before = list.addBefore(list.first());
    EXPECT_EQ(list.first(), before);
    MemlNode* after = list.addAfter(list.last());
    EXPECT_EQ(list.last(), after);
    list.addAfter(n0);
    list.addBefore(n0);
    // Ids follow creation, not position: n0 is 1, t1 is 2, the new ends got 3 and 4, then 5 went
    // after n0 and 6 before it.
    EXPECT_EQ(Ids(list), (std::vector<Int>{3, 6, 1, 5, 2, 4}));
    EXPECT_EQ(list.addBefore(null), nullptr);
    EXPECT_EQ(list.addAfter(null), nullptr);
    EXPECT_EQ(list.elms(), 6);
    EXPECT_EQ(Elms(list), 6);

    Tracked::log.clear();
    list.removeData(&t1);
    list.removeFirst();
    list.removeLast();
    list.remove(n0);
    list.remove(null);
    list.removeData(null);
    // Only 6 and 5 are left here, so index 2 is past the end and removes nothing, as does -1.
    list.removeIndex(2);
    list.removeIndex(-1);
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 2", "del 3", "del 4", "del 1"}));
    EXPECT_EQ(Ids(list), (std::vector<Int>{6, 5}));
    list.removeIndex(1);
    list.removeIndex(0);
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.elms(), 0);
  }
  // The list lives in the inner block so that its destructor has run before the block count is
  // compared.
  EXPECT_EQ(App.memBlocks, start);
}

TEST_F(MemlTest, RemovingTheOnlyNodeEmptiesTheList) {
  Meml<Tracked> list;
  list.remove(list.add());
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_EQ(list.last(), nullptr);
  EXPECT_EQ(list.elms(), 0);
  list.New(); // usable again
  EXPECT_EQ(Ids(list), (std::vector<Int>{2}));
}

TEST_F(MemlTest, IndexWalksFromTheNearerEnd) {
  Meml<Int> list;
  for (Int i = 0; i < 5; i++) list.New() = i * 10;
  for (Int i = 0; i < 5; i++) EXPECT_EQ(*list[i], i * 10);
  EXPECT_EQ(list[5], nullptr);
  EXPECT_EQ(list[-1], nullptr);

  // Cut the forward link after node 1: index 3 is still found from the back,
  // index 1 from the front.
  MemlNode* n1   = list.first()->next();
  // The five nodes hold 0 to 40. With this link cut, a walk from the front ends at node 1, so
  // finding 30 proves that the walk began at the last node.
  MemlNode* save = n1->_next;
  n1->_next      = null;
  EXPECT_EQ(*list[3], 30);
  EXPECT_EQ(*list[1], 10);
  n1->_next = save;
  // Cut the backward link before node 3: index 1 is found from the front.
  MemlNode* n3 = list.last()->prev();
  save         = n3->_prev;
  n3->_prev    = null;
  EXPECT_EQ(*list[1], 10);
  EXPECT_EQ(*list[3], 30);
  n3->_prev = save;

  EXPECT_EQ(list.index(list[3]), 3);
  EXPECT_TRUE(list.contains(list[0]));
  Int outside = 0;
  EXPECT_EQ(list.index(&outside), -1);
  EXPECT_FALSE(list.contains(&outside));
  EXPECT_EQ(list.index(null), -1);
}

TEST_F(MemlTest, SetNumRemovesFromTheEndAndAppends) {
  Meml<Tracked> list;
  list.setNum(4);
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 1", "new 2", "new 3", "new 4"}));
  Tracked::log.clear();
  list.setNum(2);
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 4", "del 3"}));
  list.setNum(3);
  // Ids are not reused: 3 and 4 are gone, so the element appended by growing from 2 to 3 is number
  // 5.
  EXPECT_EQ(Ids(list), (std::vector<Int>{1, 2, 5}));
  Tracked::log.clear();
  list.setNum(-5);
  EXPECT_EQ(list.elms(), 0);
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 5", "del 2", "del 1"}));
}

TEST_F(MemlTest, ClearRunsDestructorsFromFirstToLast) {
  Meml<Tracked> list;
  list.setNum(3);
  Tracked::log.clear();
  // Destruction runs from the front here, while setNum removes from the back. The block count
  // returns to start with the list object still alive, so clear itself frees the nodes.
  list.clear();
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 1", "del 2", "del 3"}));
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_EQ(list.elms(), 0);
  EXPECT_EQ(App.memBlocks, start);
  list.setNum(2);
  Tracked::log.clear();
  list.del();
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"del 4", "del 5"}));
}

TEST_F(MemlTest, ClearNewDelStopsConstructionAndDestruction) {
  {
    Meml<Tracked> list;
    list.New();
    // From here on the list runs neither constructor nor destructor, not even for element 1, which
    // was constructed before the call.
    list.clearNewDel();
    list.New();
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 1"}));
    list.clear();
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 1"}));
    list.New();
  } // the destructor frees without destroying either
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"new 1"}));
  EXPECT_EQ(App.memBlocks, start);
}

TEST_F(MemlTest, CopyToAndFromAContiguousBuffer) {
  Meml<Int> list;
  list.setNum(4);
  const Int src[4] = {7, -1, 42, 9};
  list.copyFrom(src);
  EXPECT_EQ(*list[2], 42);
  list.addBefore(list.first());
  *list[0] = 5;
  // The list has five elements after the insert, so copyTo fills dest[0] to dest[4]; the 123 in
  // the last place shows that it stops there.
  Int dest[6] = {0, 0, 0, 0, 0, 123};
  list.copyTo(dest);
  EXPECT_EQ(std::vector<Int>(dest, dest + 6), (std::vector<Int>{5, 7, -1, 42, 9, 123}));
  list.copyTo(null);
  list.copyFrom(null);
}

TEST_F(MemlTest, ElementsNeverMoveAndAreAligned) {
  struct alignas(16) Wide { Dbl a, b; };
  Meml<Wide> list;
  std::vector<Wide*> addresses;
  for (Int i = 0; i < 20; i++) {
    Wide* w = &list.New();
    EXPECT_EQ(reinterpret_cast<UIntPtr>(w) % 16, 0u);
    w->a = i;
    addresses.push_back(w);
  }
  for (Int i = 0; i < 10; i++) list.addBefore(list.first());
  // Ten nodes now stand before the first stored address, so index 15 is addresses[5]. Its removal
  // moves addresses[19] from index 29 to 28.
  list.removeIndex(15);
  for (Int i = 0; i < 20; i++) {
    if (i == 5) continue; // removed
    EXPECT_EQ(addresses[i]->a, i);
  }
  EXPECT_EQ(list.index(addresses[19]), 28);
}

TEST_F(MemlTest, TypeErasedCoreWithCallbacks) {
  // Lambdas without captures can still reach static locals. These outlive the test, so they are
  // zeroed at the start of each run.
  static Int made, gone;
  made = gone = 0;
  {
    _Meml list(3, [](Ptr) { made++; }, [](Ptr) { gone++; });
    Byte* e = static_cast<Byte*>(list.New());
    e[0] = 1, e[1] = 2, e[2] = 3;
    list.New();
    EXPECT_EQ(static_cast<Byte*>(list[0])[2], 3);
    EXPECT_EQ(list.elmSize(), 3u);
    EXPECT_EQ(made, 2);
  }
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(App.memBlocks, start);
}
} // namespace
