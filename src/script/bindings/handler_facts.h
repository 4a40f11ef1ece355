// What the compiler needs of a handler each time it writes an instruction of
// it, found with one probe of a table built once: its id in ScriptHandlers
// and, for the wrapper of an engine binding, the operand count it reads.
#pragma once
#include "script/code_instruction.h"

namespace MV {
struct HandlerFacts {
  Int id = -1;       // index in ScriptHandlers; -1 for a handler outside it
  Int operands = -1; // an engine binding's operand count; -1 for other handlers
};

// A handler bound twice answers its smaller count.
HandlerFacts FindHandlerFacts(InstructionHandler handler);
} // namespace MV
