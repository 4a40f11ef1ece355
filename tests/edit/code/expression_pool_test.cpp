#include <gtest/gtest.h>

#include <thread>

#include "base/app.h"
#include "edit/code/expression.h"

using namespace MV;

namespace {
// An operation as a reduction builds it: a result node whose single
// operation has `operands` operands, each with a text of its own.
void MakeOperation(Expression& r, Int operands, Int tag) {
  r.func.setNum(1);
  Expression& f = r.func[0];
  f.text.set(Str(u"op") + tag);
  f.params.setNum(operands);
  for (Int i = 0; i < operands; i++) f.params[i].text.set(Str(u"x") + (tag * 10 + i));
}

void ExpectOperation(const Expression& r, Int operands, Int tag) {
  ASSERT_EQ(r.func.elms(), 1);
  EXPECT_EQ(r.func[0].text.asStr(), Str(u"op") + tag);
  ASSERT_EQ(r.func[0].params.elms(), operands);
  for (Int i = 0; i < operands; i++) EXPECT_EQ(r.func[0].params[i].text.asStr(), Str(u"x") + (tag * 10 + i));
}

// Trees built again in an open pool take the blocks the last ones left;
// closing the pool returns every block.
TEST(ExpressionPoolTest, BlocksAreReusedWhileOpenAndReturnedWhenClosed) {
  Int start = App.memBlocks;
  {
    ExpressionPool pool;
    EXPECT_EQ(ExpressionPool::Open(), &pool);
    {
      Expression r;
      MakeOperation(r, 2, 1);
    }
    EXPECT_EQ(pool.kept(), 2); // the operation's block and its operands'
    Int heap = App.memBlocks;
    for (Int round = 0; round < 3; round++) {
      {
        Expression r;
        MakeOperation(r, 2, round);
        EXPECT_EQ(pool.kept(), 0); // both taken from the pool
        ExpectOperation(r, 2, round);
      }
      // Kept again, and the heap holds no more blocks than before the round
      // (the texts' own blocks went back to it).
      EXPECT_EQ(pool.kept(), 2);
      EXPECT_EQ(App.memBlocks, heap);
    }
  }
  EXPECT_EQ(ExpressionPool::Open(), nullptr);
  EXPECT_EQ(App.memBlocks, start);
}

// Lists growing, shrinking and losing elements through every count, kept
// and not: each keeps its nodes, and a block kept for one count never
// serves another (the sanitizer sees a short block written past its end).
TEST(ExpressionPoolTest, ListsOfEveryCountKeepTheirNodes) {
  struct Step {
    Int from, to; // setNum from one count to the other
  };
  const Step steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 9}, {9, 4}, {4, 1}, {1, 0}, {0, 3}, {3, 2}};
  Int start = App.memBlocks;
  for (Bool open : {true, false}) {
    SCOPED_TRACE(open ? "pool open" : "no pool");
    ExpressionPool* pool = open ? new ExpressionPool : null;
    for (Int pass = 0; pass < 2; pass++) { // the second pass takes kept blocks
      Expression r;
      for (const Step& s : steps) {
        ASSERT_EQ(r.params.elms(), s.from);
        r.params.setNum(s.to);
        for (Int i = s.from; i < s.to; i++) r.params[i].text.set(Str(u"n") + i);
        for (Int i = 0; i < s.to; i++) EXPECT_EQ(r.params[i].text.asStr(), Str(u"n") + i);
      }
      r.params.remove(0); // 2 -> 1: the later node moves down
      ASSERT_EQ(r.params.elms(), 1);
      EXPECT_EQ(r.params[0].text.asStr(), u"n1");
      r.params.New().text.set(u"last");
      EXPECT_EQ(r.params[1].text.asStr(), u"last");
    }
    delete pool;
    EXPECT_EQ(App.memBlocks, start);
  }
}

// A pool opened inside another keeps what is freed while it is open and
// returns it when it closes; the outer one is open again afterwards. Trees
// may be made under one pool and freed under another, or under none, and
// another thread never sees this thread's pool.
TEST(ExpressionPoolTest, NestedPoolsAndTreesOutlivingThem) {
  Int start = App.memBlocks;
  Expression outlives;
  {
    ExpressionPool outer;
    Expression a;
    MakeOperation(a, 3, 1);
    MakeOperation(outlives, 1, 2);
    {
      ExpressionPool inner;
      EXPECT_EQ(ExpressionPool::Open(), &inner);
      ExpressionPool* seen = &inner;
      std::thread([&seen] { seen = ExpressionPool::Open(); }).join();
      EXPECT_EQ(seen, nullptr);
      Swap(a, outlives); // a now holds the one-operand tree
      a.func.del();
      EXPECT_EQ(inner.kept(), 2); // one node and one operand
      EXPECT_EQ(outer.kept(), 0);
    }
    EXPECT_EQ(ExpressionPool::Open(), &outer);
    ExpectOperation(outlives, 3, 1);
  }
  ExpectOperation(outlives, 3, 1);
  outlives.func.del(); // freed with no pool open
  EXPECT_EQ(App.memBlocks, start);
}
} // namespace
