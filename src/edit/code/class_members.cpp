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

void ClassMemberLists::visit(Symbol& s) {
  if (s.type == SYMBOL_CLASS && s.declared()) {
    s.members.clear();
    _classes.New() = &s;
  }
  if (s.declCount && ListedMember(s)) _listed.New() = &s;
}

void ClassMemberLists::finish() {
  // The members go to their classes once every class's old list is
  // cleared. Without a class none goes.
  if (_classes.elms())
    for (Int i = 0; i < _listed.elms(); i++) {
      Symbol& s = *_listed[i];
      Symbol* owner = s.parent;
      if (owner && owner->type == SYMBOL_CLASS && owner->declared()) owner->members.New() = &s;
    }
  for (Int i = 0; i < _classes.elms(); i++) _classes[i]->members.sort(CompareDecl);
}

void BuildClassMemberLists() {
  // One walk of the cache finds the classes and the members they may list
  // (most symbols are neither).
  ClassMemberLists lists;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) lists.visit(Symbols.lockedData(i));
  lists.finish();
  Symbols.unlock();
  InvalidateLayouts();
}
} // namespace MV
