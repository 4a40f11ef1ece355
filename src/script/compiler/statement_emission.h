// Emission of a lowered function body: expression statements, declarations,
// returns and conditions written as instructions, labels placed, jumps
// written with label numbers and patched once the buffer is complete. Jump
// targets are byte offsets from the start of the function's code.
//
// Destructors run at three places: after every statement for the
// statement's temporaries; at a scope's end label for the named locals of
// that scope; and before every unconditional jump for the named locals the
// jump leaves.
#pragma once
#include <functional>

#include "base/mems.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"

namespace MV {
// Writes the flat list of one function into code (replaced). func is the
// function (messages at its declaration; null for none); result its result
// type, or null for a function without one. Every problem is an error
// message and emission goes on with the next command.
// before and after, when set, emit code ahead of the first command and after
// the last label (where every return arrives): a constructor's bases and
// members, a destructor's members and bases.
void CompileCommands(Compiler& c, Memc<Command>& cmds, Mems<Byte>& code, Symbol* func, const QualifiedType* result,
                     const std::function<void(Memc<Byte>&)>& before = {},
                     const std::function<void(Memc<Byte>&)>& after = {});

// The index of the CMD_LABEL command of a label number, searching from the
// end; -1 with "Invalid label index" at the token when there is none.
Int LabelCommand(Compiler& c, const Memc<Command>& cmds, Int label, Int tokenIndex);

// The destructors of the statement's temporaries (unnamed locals on the
// destroy list), last first; they leave the list.
void DestroyTemporaries(Compiler& c, Memc<Byte>& code);
// The destructors of the named locals whose scope ends at the label, last
// first; they leave the list.
void DestroyScope(Compiler& c, Int label, Memc<Byte>& code);
// Before a jump to target: the destructors of the named locals the jump
// leaves (mapped at or after the target, or whose scope ends before it).
// They stay on the list: the code after the jump may still reach their end.
void DestroyForJump(Compiler& c, Int target, const Memc<Command>& cmds, Memc<Byte>& code, Int tokenIndex);
} // namespace MV
