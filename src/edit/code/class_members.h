// The member lists that class layout reads, rebuilt from the declared
// symbols before compiling.
#pragma once
#include "base/memc.h"

namespace MV {
struct Symbol;

// Every declared class gets, as its members, its declared non-static data
// members, function lists and transparent nested classes, ordered by their
// declaring token.
void BuildClassMemberLists();

// BuildClassMemberLists in two parts, for a build that walks the cache for
// work of its own: visit gets every symbol of the cache in its order, then
// finish fills the lists; both under the cache's lock, with no symbol
// declared or freed from the first visit to finish. The caller then calls
// InvalidateLayouts (class_layout.h).
struct ClassMemberLists {
  void visit(Symbol& s);
  void finish();

 private:
  Memc<Symbol*> _classes; // the declared classes
  Memc<Symbol*> _listed;  // the declared symbols a class may list
};
} // namespace MV
