/*
 * Keeps freed node blocks in linked stacks, one for each kept count, with every link stored in the
 * first bytes of the freed block itself. The open pool is a thread-local pointer, so nested pools
 * must close in reverse order of opening, on the thread that opened them.
 */
#include "edit/code/expression_pool.h"

#include "edit/code/expression.h"

namespace MV {
namespace {
thread_local ExpressionPool* OpenPool = null;
} // namespace

ExpressionPool::ExpressionPool() : _outer(OpenPool) { OpenPool = this; }

ExpressionPool::~ExpressionPool() {
  for (void*& head : _free)
    while (head) {
      void* next = *static_cast<void**>(head);
      Free(head);
      head = next;
    }
  _kept = 0;
  OpenPool = _outer;
}

ExpressionPool* ExpressionPool::Open() { return OpenPool; }

Expression* ExpressionPool::Take(Int n) {
  ExpressionPool* pool = OpenPool;
  if (pool && n >= 1 && n <= KEPT_COUNTS) {
    if (void*& head = pool->_free[n - 1]) {
      void* block = head;
      head = *static_cast<void**>(block);
      pool->_kept--;
      return static_cast<Expression*>(block);
    }
  }
  Expression* block = null;
  return Alloc(block, n);
}

void ExpressionPool::Give(Expression*& block, Int n) {
  if (!block) return;
  ExpressionPool* pool = OpenPool;
  if (pool && n >= 1 && n <= KEPT_COUNTS) {
    // Slot n - 1 serves count n: a block of 3 goes to _free[2].
    void*& head = pool->_free[n - 1];
    *static_cast<void**>(static_cast<void*>(block)) = head;
    head = block;
    pool->_kept++;
    block = null;
    return;
  }
  Free(block);
}
} // namespace MV
