// ExpressionPool: while one is open on a thread, the blocks of expression
// nodes' child lists that are freed are kept for the next list of the same
// count instead of going back to the heap. A build makes and drops three
// small lists for every operation it reduces; reusing their blocks saves
// the heap's work for each. Closing the pool returns what it kept.
#pragma once
#include "base/mems.h"

namespace MV {
struct Expression;

struct ExpressionPool {
  // Counts of nodes whose blocks are kept (operations take one to three).
  static constexpr Int KEPT_COUNTS = 4;

  // Opens the pool for this thread; an open one is set aside until this
  // one closes.
  ExpressionPool();
  // Returns every kept block to the heap and reopens the pool set aside.
  ~ExpressionPool();
  ExpressionPool(const ExpressionPool&) = delete;
  ExpressionPool& operator=(const ExpressionPool&) = delete;

  // Blocks kept now, of all counts.
  Int kept() const { return _kept; }
  // The thread's open pool, or null.
  static ExpressionPool* Open();

  // A block of n nodes (constructed by the caller): a kept one when the
  // thread's pool has one of that count, else from the heap; null for 0.
  static Expression* Take(Int n);
  // A block of n nodes (already destroyed) given back: kept by the open
  // pool when its count is kept, else freed. The pointer becomes null.
  static void Give(Expression*& block, Int n);

 private:
  // Kept blocks of count i + 1, each holding the next one's address.
  void*           _free[KEPT_COUNTS] = {};
  Int             _kept = 0;
  ExpressionPool* _outer = null;
};

// Lists of expression nodes get their blocks through the thread's pool.
template <> struct MemsBlocks<Expression> {
  static Expression* alloc(Int elms) { return ExpressionPool::Take(elms); }
  static void        free(Expression*& data, Int elms) { ExpressionPool::Give(data, elms); }
};
} // namespace MV
