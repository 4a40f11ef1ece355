// Bounds the recursive queries over symbols and types: cyclic typedefs,
// classes deriving from themselves and recursive templates end at a fixed
// depth with an empty answer instead of exhausting the stack.
#pragma once
#include "base/types.h"

namespace MV {
struct RecursionGuard {
  static constexpr Int LIMIT = 128;

  Bool exceeded = false;
  Int  depth = 0;
};

// One guarded query: depth + 1 while it runs. Once the limit was reached the
// whole top-level query answers empty, so a query tests ok() on entry.
struct RecursionStep {
  explicit RecursionStep(RecursionGuard& guard) : _guard(guard) {
    if (++guard.depth >= RecursionGuard::LIMIT) guard.exceeded = true;
  }
  ~RecursionStep() { _guard.depth--; }
  RecursionStep(const RecursionStep&) = delete;
  RecursionStep& operator=(const RecursionStep&) = delete;

  Bool ok() const { return !_guard.exceeded; }

 private:
  RecursionGuard& _guard;
};
} // namespace MV
