/*
 * Resolves a name to a declared symbol by probing the symbol index with a space's key and the
 * name. A class without such a child asks its bases, depth first. FindSymbol repeats this outwards
 * through the enclosing spaces, then through the using spaces.
 */
#include "edit/code/symbol_find.h"

#include "base/text_compare.h"
#include "edit/code/symbol_index.h"

namespace MV {
Bool CppMode = false;

namespace {
Bool Counts(const Symbol* s) { return s && s->declared() && !(CppMode && (s->flags & SYMF_NOT_CPP)); }
Bool CtorOrDtor(const Symbol* s) { return s->flags & (SYMF_CTOR | SYMF_DTOR); }
} // namespace

SymbolPtr FindChild(const Str& name, Symbol* space, const Memc<QualifiedType>* templateArgs, Bool searchBases,
                    Bool searchSelf, RecursionGuard& guard) {
  SymbolPtr hit;
  RecursionStep step(guard);
  if (!step.ok()) return hit;
  if (searchSelf) {
    // FindIndexed has already counted a reference for the caller, so adopt takes it over; set
    // would count a second one that nobody releases.
    hit.adopt(space ? FindIndexed(space->key(), space->key.length(), name(), name.length())
                    : FindIndexed(null, 0, name(), name.length()));
    if (Counts(hit)) return hit;
    hit.clear();
  }
  if (searchBases && space && space->type == SYMBOL_CLASS)
    for (Int i = 0; i < space->bases.elms(); i++) {
      QualifiedType base = space->bases[i];
      // Resolved on a copy, so the class's stored base stays unchanged for look-ups with other
      // template arguments.
      base.resolve(templateArgs, guard);
      Symbol* cls = base.base;
      if (!cls) continue;
      if (Equal(cls->name(), name(), true)) return SymbolPtr(cls);
      hit = FindChild(name, cls, &base.templateArgs, searchBases, true, guard);
      if (hit) return hit;
    }
  return hit;
}

SymbolPtr FindChild(const Str& name, Symbol* space, const Memc<QualifiedType>* templateArgs, Bool searchBases,
                    Bool searchSelf) {
  RecursionGuard guard;
  return FindChild(name, space, templateArgs, searchBases, searchSelf, guard);
}

SymbolPtr FindSymbol(const Str& name, Symbol* space) {
  RecursionGuard guard;
  for (Symbol* s = space;; s = s->parentNonTransparent()) {
    SymbolPtr hit = FindChild(name, s, null, true, true, guard);
    if (hit && !CtorOrDtor(hit)) return hit;
    // Tested after the search, so the outermost level (null) is also tried before giving up.
    if (!s) return SymbolPtr();
  }
}

SymbolPtr FindSymbol(const Str& name, Symbol* space, const Memc<Symbol*>& usings) {
  SymbolPtr hit = FindSymbol(name, space);
  if (hit) return hit;
  for (Int i = usings.elms() - 1; i >= 0; i--) {
    RecursionGuard guard;
    hit = FindChild(name, usings[i], null, true, true, guard);
    if (hit && !CtorOrDtor(hit)) return hit;
  }
  return SymbolPtr();
}
} // namespace MV
