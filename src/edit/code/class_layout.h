// Class layout as the engine's compiler lays out the same class on x86_64
// (the Itanium C++ ABI), so that compiled scripts and the engine share
// objects: the largest alignment of the virtual-table pointer, the bases and
// the data members decides (capped by the class's pack); a complete empty
// class has size 1 and adds nothing as a base; the next members may start in
// the tail padding of a base that is not plain data for layout.
//
// Layouts are computed on demand. While a LayoutCacheScope lives (the
// compiler opens one once the declarations are final) each class keeps its
// layout for queries without template arguments; any change of declarations
// drops the kept layouts.
#pragma once
#include "base/memc.h"
#include "edit/code/qualified_type.h"

namespace MV {
struct Symbol;

struct ClassLayout {
  struct Member {
    const Symbol* member;
    Int           offset;
  };

  Int  size = 0;      // sizeof
  Int  dataSize = 0;  // size without tail padding (what a derived class may not reuse)
  Int  align = 0;     // alignof; 0 for an incomplete class
  Bool empty = false; // no data, no virtual-table pointer
  Bool plain = true;  // plain data for layout: derived classes start after its whole size
  Bool dynamic = false; // has virtual functions
  Int  basesStart = 0;  // where the first base goes: after the virtual-table pointer, or 0
  Memc<Int>    baseStarts, baseEnds; // per base: its offset, and the running offset after it
  Memc<Member> memberOffsets;        // by member address

  // The layout of cls with args; from the class's kept copy inside a scope.
  static const ClassLayout* Get(const Symbol& cls, const Memc<QualifiedType>* args, RecursionGuard& guard,
                                ClassLayout& scratch);
  void compute(const Symbol& cls, const Memc<QualifiedType>* args, RecursionGuard& guard);
  Int  offsetOf(const Symbol* member) const; // -1 when it is no data member
};

struct LayoutCacheScope {
  LayoutCacheScope();
  ~LayoutCacheScope();
  LayoutCacheScope(const LayoutCacheScope&) = delete;
  LayoutCacheScope& operator=(const LayoutCacheScope&) = delete;
};

// Drops every kept layout (declarations changed).
void InvalidateLayouts();
} // namespace MV
