// What tools/mvbind writes besides the binding table for the engine
// bindings of lists/*.binds: the operand count that each wrapper expects,
// and the layout of every class that scripts hold by value or reach by
// member, taken from the C++ types themselves.
#pragma once
#include "script/code_instruction.h"

namespace MV {
// One wrapper of an engine binding and the operands it reads: exactly the
// count an instruction of it must have, since the wrapper advances by its
// own count and never reads the stored one.
struct BindHandlerInfo {
  InstructionHandler handler;
  Int                operands;
};
// One list's wrappers, in the order of the list.
struct BindHandlerList {
  CChar8*                name; // the list's file name without its extension
  const BindHandlerInfo* elms;
  Int                    count;
};
extern const BindHandlerList ScriptBindLists[];
extern const Int             ScriptBindListElms;

// The operand count a handler expects, or -1 for a handler that is no
// engine binding (the named instructions and operators check their own).
Int ExpectedOperands(InstructionHandler handler);

struct ScriptLayoutMember {
  CChar8* name;   // a data member, or the "MV." name of a base class
  Int     offset; // from the start of the object
};
// One class as the engine's compiler laid it out.
struct ScriptLayout {
  CChar8*                   name; // as in the binding texts ("MV.Str", "MV.Memc<MV.Str>")
  Int                       size, align;
  const ScriptLayoutMember* members;
  Int                       memberElms;
  const ScriptLayoutMember* bases;
  Int                       baseElms;
};
extern const ScriptLayout ScriptLayoutTable[]; // sorted by name
extern const Int          ScriptLayoutTableElms;

// The layout of a class by its text name; null when scripts reach no such class.
const ScriptLayout* FindScriptLayout(CChar8* name);
} // namespace MV
