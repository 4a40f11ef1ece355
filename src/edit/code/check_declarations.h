// The declaration check of a project build: misplaced "static" and
// transparent classes, and an order of the project's classes in which each
// comes after the classes whose complete definition it needs.
#pragma once
#include "base/memc.h"
#include "edit/code/compile_message.h"

namespace MV {
struct Symbol;

// A symbol a project build works on: declared by a source of the project
// (active, not an engine header).
Bool IsProjectSymbol(const Symbol& s);

// Checks the project's declarations and appends its global classes to
// classes in an order where every class follows those it depends on.
// Leaves SYMF_MARKED on every ordered class and on every symbol outside the
// project. True when msgs is empty afterwards (also of messages that were
// there before the call). visit, when given, is called with user for each
// of the project's symbols (IsProjectSymbol), in the cache's order, while
// the check reads it: a build that goes on to work on some of them gathers
// them there instead of walking the cache again. It must neither declare
// nor free a symbol.
typedef void (*ProjectVisit)(Symbol& s, Ptr user);
Bool CheckDeclarations(Memc<CompileMessage>& msgs, Memc<Symbol*>& classes, ProjectVisit visit = null, Ptr user = null);

// CheckDeclarations in two parts, for a build that walks the cache for
// work of its own: visit gets every symbol of the cache in its order, then
// finish does the rest and returns CheckDeclarations's result. Both under
// the cache's lock, with no symbol declared or freed from the first visit
// to finish.
struct DeclarationCheck {
  ProjectVisit onProject = null;
  Ptr          user = null;

  void visit(Symbol& s);
  Bool finish(Memc<CompileMessage>& msgs, Memc<Symbol*>& classes);

 private:
  Memc<Symbol*> _build;   // the project's symbols
  Memc<Byte>    _faults;  // one for each of them
  Memc<Symbol*> _needs;   // those that add needs to a class
  Memc<Symbol*> _classes; // the project's classes
  Bool          _anyFault = false;
};
} // namespace MV
