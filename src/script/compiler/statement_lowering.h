// Lowering a function body: the statement tree the code editor parsed
// becomes one flat list of simple commands in which every control structure
// is numbered labels, jumps and conditional jumps. Each flat command carries
// the label of the scope whose end kills the locals it declares (next_label)
// and each jump the label it goes to (label).
//
// Label numbers come from Compiler::labels: an if draws L..L+3, a for
// L..L+4, a while L..L+2, a do L..L+3 and a block one; some drawn numbers
// are never placed.
#pragma once
#include "edit/code/command.h"
#include "edit/code/compiler.h"

namespace MV {
// Statement trees nested deeper than this are refused with "Statements are
// nested too deeply" instead of exhausting the native stack.
constexpr Int MAX_STATEMENT_NESTING = 256;

// Appends the lowered form of every command of `cmds` to `out`, in order,
// with the innermost break and continue labels (-1 outside a loop), the
// return label and the label of the enclosing scope. Every command of
// `cmds` gets `scopeLabel` as its next_label.
void FlattenCommands(Compiler& c, Memc<Command>& cmds, Memc<Command>& out, Int breakLabel, Int continueLabel,
                     Int returnLabel, Int scopeLabel);

// The whole body of func: its named labels numbered (its label symbols, from
// the last of its members to the first, get 0, 1 ... in frameOffset), then
// the end label and the return label; the body lowered with scope = end and
// the end and return labels placed after it. labels starts at 0.
void LowerFunctionBody(Compiler& c, Symbol& func, Memc<Command>& body, Memc<Command>& out);
} // namespace MV
