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
// there before the call).
Bool CheckDeclarations(Memc<CompileMessage>& msgs, Memc<Symbol*>& classes);
} // namespace MV
