#include "edit/code/check_declarations.h"

#include "edit/code/source.h"
#include "edit/code/symbol.h"

namespace MV {
Bool IsProjectSymbol(const Symbol& s) {
  const Edit::Source* src = s.source ? s.source->editSource() : null;
  return s.declCount && src && src->active && !src->header;
}

namespace {
Bool OutsideProject(const Symbol& s) {
  if (s.type == SYMBOL_KEYWORD || !s.source) return true;
  const Edit::Source* src = s.source->editSource();
  return !src || !src->active || src->header;
}

Bool AllMarked(const Symbol& c) {
  for (Int i = 0; i < c.dependencies.elms(); i++)
    if (!(c.dependencies[i]->flags & SYMF_MARKED)) return false;
  return true;
}
} // namespace

Bool CheckDeclarations(Memc<CompileMessage>& msgs, Memc<Symbol*>& classes) {
  Symbols.lock();
  Memc<Symbol*> build;
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (IsProjectSymbol(s)) build.New() = &s;
  }
  for (Int i = 0; i < build.elms(); i++) {
    Symbol& s = *build[i];
    if (s.isGlobalAndStatic()) msgs.New().error(u"Invalid \"static\" keyword for global variable/function.", &s);
    if (s.type == SYMBOL_CLASS && (s.flags & SYMF_TRANSPARENT)) {
      Symbol* owner = s.parentNonTransparent();
      if (!owner || owner->type != SYMBOL_CLASS)
        msgs.New().error(u"Transparent class must belong to non-transparent class.", &s);
    }
  }
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    s.dependencies.clear();
    if (OutsideProject(s)) s.flags |= SYMF_MARKED;
    else s.flags &= ~SYMF_MARKED;
  }
  for (Int i = build.elms() - 1; i >= 0; i--) {
    Symbol& s = *build[i];
    for (Int b = 0; b < s.bases.elms(); b++) s.addDependency(s.bases[b]);
    Symbol* owner = s.parentNonTransparent();
    if (!owner || owner->type != SYMBOL_CLASS) continue;
    if (s.isVar()) owner->addDependency(s.value);
    if (s.isVar() || s.isFunc() || s.type == SYMBOL_TYPEDEF) {
      owner->addDependency(s.value.base());
      for (Int p = 0; p < s.params.elms(); p++)
        if (s.params[p]) owner->addDependency(s.params[p]->value.base());
    }
  }
  // A nested class's needs are its outermost class's: that one is what
  // gets defined as a whole.
  for (Int i = build.elms() - 1; i >= 0; i--) {
    Symbol& s = *build[i];
    if (s.type != SYMBOL_CLASS) continue;
    Symbol* outer = s.outermostClass();
    if (!outer || outer == &s) continue;
    for (Int d = 0; d < s.dependencies.elms(); d++)
      if (s.dependencies[d] != outer) Include(outer->dependencies, s.dependencies[d]);
  }
  Memc<Symbol*> pending;
  for (Int i = build.elms() - 1; i >= 0; i--)
    if (build[i]->type == SYMBOL_CLASS && build[i]->isGlobal()) pending.New() = build[i];
  for (Bool changed = true; changed;) {
    changed = false;
    for (Int i = pending.elms() - 1; i >= 0; i--) {
      Symbol& c = *pending[i];
      if (!AllMarked(c)) continue;
      c.flags |= SYMF_MARKED;
      classes.New() = &c;
      pending.remove(i, true);
      changed = true;
    }
  }
  for (Int i = 0; i < pending.elms(); i++) {
    Symbol&         c = *pending[i];
    CompileMessage& m = msgs.New().error(Str(u"class \"") + c.cppName() + u"\" is dependent on following classes:", &c);
    for (Int d = 0; d < c.dependencies.elms(); d++) {
      Symbol* dep = c.dependencies[d];
      if (!(dep->flags & SYMF_MARKED)) m.children.New().set(dep->cppName(), dep, COMPILE_NOTE);
    }
  }
  Symbols.unlock();
  return !msgs.elms();
}
} // namespace MV
