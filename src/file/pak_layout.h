// Internal to building pak file tables (Pak::create, PakSet::rebuild): the
// order of the entries, depth first as a recursion over the levels would go,
// so that a folder's whole subtree is laid out before its next sibling's
// children.
#pragma once
#include "base/memc.h"

namespace MV {
// Entries [0, roots) are in the table already. children(i) appends the
// children of entry i at the end of the table and returns how many; each is
// then visited the same way. An explicit stack keeps deep trees off the call
// stack.
template <typename Children> void PakLayOutDepthFirst(Int roots, Children children) {
  struct Frame {
    Int next, end;
  };
  Memc<Frame> stack;
  stack.New() = Frame{0, roots};
  Int size = roots; // the table only grows through children()
  while (stack.elms()) {
    Frame& f = stack.last();
    if (f.next >= f.end) {
      stack.removeLast();
      continue;
    }
    Int i = f.next++;
    if (Int n = children(i)) {
      stack.New() = Frame{size, size + n};
      size += n;
    }
  }
}
} // namespace MV
