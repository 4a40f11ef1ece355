// Writing a typed expression tree as instructions: the code of the nodes a
// result depends on first, then its operation's one instruction, in the
// operand order result, object, inputs. A call of a compiled script
// function writes its arguments in place into a parameter area of the
// caller's frame laid out as the callee lays out its parameters, then one
// "call func"/"call method" instruction naming the callee by its index in
// the program's function list and the area by its frame offset.
//
// Trees are walked with a list of pending steps, not native recursion, so
// that a long operator chain cannot exhaust the stack.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// False when a part could not be written (its message was reported; the
// rest of the tree is still written).
Bool EmitExpression(Expression& r, Compiler& c, Memc<Byte>& code);
} // namespace MV
