// Where an expression's value lives: the layout from the symbol it names,
// a new temporary, the method object ("this"), and locals made named or
// static.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// The layout of a node that names a variable: a parameter by its offset, a
// local of the function by its index into the compiler's locals (added on
// first sight and kept in the symbol's frameOffset), a global or static
// variable by its heap offset (-1: an engine global, found by name). A
// static local of a function gets none. A node that had a layout reports
// "Expression already had memory layout set" and takes the new one.
void SetMemory(Expression& e, Compiler& c);
// A temporary: EXPR_MEM_CONST for a constant, else a new unnamed local of
// the node's type.
void SetTemporary(Expression& e, Bool constant, Compiler& c);
// The node becomes "this", the object of the non-static method enclosing
// `space` (const inside a const method); elsewhere the error "'this' can
// be used only in non-static class methods" at the token. Returns whether
// it succeeded.
Bool SetThis(Expression& e, Symbol* space, Token* token, Compiler& c);
// A local temporary becomes named (it lives until its scope ends instead of
// its statement); with toStatic a local that is not static yet moves to the
// heap, unmapped.
void MakeNamed(Expression& e, Compiler& c, Bool toStatic);
} // namespace MV
