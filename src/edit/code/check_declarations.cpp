/*
 * Finds misplaced declarations and sorts the project's classes so that each follows those it
 * depends on. DeclarationCheck::visit resets the dependencies and the mark of each symbol and
 * files the project's symbols into work lists. finish needs all of them visited: it reports the
 * faults, builds the dependencies from the lists and then takes out, round by round, the classes
 * whose dependencies are all marked. Classes that can never be taken out become errors.
 */
#include "edit/code/check_declarations.h"

#include "edit/code/source.h"
#include "edit/code/symbol.h"

namespace MV {
Bool IsProjectSymbol(const Symbol& s) {
  const Edit::Source* src = s.source ? s.source->editSource() : null;
  return s.declCount && src && src->active && !src->header;
}

namespace {
Bool AllMarked(const Symbol& c) {
  // A class without dependencies passes at once, which gives the ordering its starting points.
  for (Int i = 0; i < c.dependencies.elms(); i++)
    if (!(c.dependencies[i]->flags & SYMF_MARKED)) return false;
  return true;
}

// The two declaration faults a project symbol can have, as bits.
constexpr Byte STATIC_GLOBAL = 1, LONE_TRANSPARENT = 2;
} // namespace

void DeclarationCheck::visit(Symbol& s) {
  const Edit::Source* src = s.source ? s.source->editSource() : null;
  const Bool          in = src && src->active && !src->header;
  s.dependencies.clear();
  // A marked symbol counts as already defined, so a dependency on a keyword or on something
  // outside the project never holds a class back.
  if (s.type == SYMBOL_KEYWORD || !in) s.flags |= SYMF_MARKED;
  else s.flags &= ~SYMF_MARKED;
  if (!in || !s.declCount) return;
  _build.New() = &s;
  if (onProject) onProject(s, user);
  Symbol* owner = s.parentNonTransparent();
  Bool    global = !owner || owner->type == SYMBOL_NAMESPACE;
  Byte    f = 0;
  if (global && s.isStatic()) f |= STATIC_GLOBAL;
  if (s.type == SYMBOL_CLASS) {
    _classes.New() = &s;
    if ((s.flags & SYMF_TRANSPARENT) && (!owner || owner->type != SYMBOL_CLASS)) f |= LONE_TRANSPARENT;
  }
  // An entry is added even when it is 0, because finish reads _faults with the index of _build.
  _faults.New() = f;
  _anyFault |= f != 0;
  if (s.bases.elms() || (owner && owner->type == SYMBOL_CLASS)) _needs.New() = &s;
}

Bool DeclarationCheck::finish(Memc<CompileMessage>& msgs, Memc<Symbol*>& classes) {
  if (_anyFault)
    for (Int i = 0; i < _build.elms(); i++) {
      Symbol& s = *_build[i];
      if (_faults[i] & STATIC_GLOBAL) msgs.New().error(u"Invalid \"static\" keyword for global variable/function.", &s);
      if (_faults[i] & LONE_TRANSPARENT) msgs.New().error(u"Transparent class must belong to non-transparent class.", &s);
    }
  for (Int i = _needs.elms() - 1; i >= 0; i--) {
    Symbol& s = *_needs[i];
    // Bases are needs of the class itself; the types a member uses are needs of the class that
    // owns it.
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
  Memc<Symbol*> pending;
  for (Int i = _classes.elms() - 1; i >= 0; i--) {
    Symbol& s = *_classes[i];
    Symbol* outer = s.outermostClass();
    // The outermost class must not get itself as a dependency: it would wait for its own mark and
    // stay pending.
    if (!outer || outer == &s) continue;
    for (Int d = 0; d < s.dependencies.elms(); d++)
      if (s.dependencies[d] != outer) Include(outer->dependencies, s.dependencies[d]);
  }
  for (Int i = _classes.elms() - 1; i >= 0; i--)
    if (_classes[i]->isGlobal()) pending.New() = _classes[i];
  // If A needs B and pending is [B, A], the first round skips A and takes B, the second takes A,
  // and classes receives B, A. A round that takes nothing ends the loop. Going down keeps the
  // indices still to be visited valid after a removal.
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
  return !msgs.elms();
}

Bool CheckDeclarations(Memc<CompileMessage>& msgs, Memc<Symbol*>& classes, ProjectVisit visit, Ptr user) {
  DeclarationCheck check;
  check.onProject = visit;
  check.user = user;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) check.visit(Symbols.lockedData(i));
  Bool ok = check.finish(msgs, classes);
  Symbols.unlock();
  return ok;
}
} // namespace MV
