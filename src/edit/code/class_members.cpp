#include "edit/code/class_members.h"

#include "base/text_compare.h"
#include "edit/code/class_layout.h"
#include "edit/code/symbol.h"

namespace MV {
namespace {
Bool ListedMember(const Symbol& s) {
  return (s.isVar() && !s.isStatic()) || s.type == SYMBOL_FUNC_LIST ||
         (s.type == SYMBOL_CLASS && (s.flags & SYMF_TRANSPARENT));
}

// By declaring token; the key keeps the order of equal tokens the same from
// one build to the next.
Int CompareDecl(Symbol* const& a, Symbol* const& b) {
  if (a->declToken != b->declToken) return a->declToken < b->declToken ? -1 : 1;
  return Compare(a->key(), b->key(), true);
}
} // namespace

void BuildClassMemberLists() {
  // The classes are found by one walk of the cache and sorted from that
  // list: most symbols are no class.
  Memc<Symbol*> classes;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (s.type == SYMBOL_CLASS && s.declared()) {
      s.members.clear();
      classes.New() = &s;
    }
  }
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (!s.declCount || !ListedMember(s)) continue;
    Symbol* owner = s.parent;
    if (owner && owner->type == SYMBOL_CLASS && owner->declared()) owner->members.New() = &s;
  }
  for (Int i = 0; i < classes.elms(); i++) classes[i]->members.sort(CompareDecl);
  Symbols.unlock();
  InvalidateLayouts();
}
} // namespace MV
