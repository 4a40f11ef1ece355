// The binding table: every instruction handler that compiled code may name,
// found by the exact signature text of what it does ("nop", "int
// operator+(int,int)", "MV.Str8& MV.Str8.clear()"), and the globals table of
// engine objects that scripts use by their "MV." names.
//
// Both arrays are generated at build time by tools/mvbind from the
// checked-in lists (*.sigs, *.globals), sorted by CompareSignature; the
// build fails on an unsorted or duplicate key. With them comes
// ScriptHandlers, one entry per distinct handler: instructions name their
// handler by its index there.
#pragma once
#include "base/str.h"
#include "script/code_instruction.h"

namespace MV {
struct ScriptFunc {
  CChar8*            signature; // 8-bit, NUL-terminated
  InstructionHandler handler;
};
struct ScriptGlobal {
  CChar8* name; // "MV." and the names of its spaces joined by "."
  Ptr     address;
  // For an object of which each thread has its own copy (thread_local):
  // gives the calling thread's, and `address` is null.
  Ptr (*local)() = null;
};

extern const ScriptFunc         ScriptFuncTable[];
extern const Int                ScriptFuncTableElms;
extern const ScriptGlobal       ScriptGlobalTable[];
extern const Int                ScriptGlobalTableElms;
extern const InstructionHandler ScriptHandlers[];
extern const Int                ScriptHandlerElms;

// The order of both tables: the entry's text against the searched one, code
// unit by code unit (each 8-bit unit widened), case-sensitive, a text
// before every longer text it begins; -1, 0 or 1.
Int CompareSignature(const ScriptFunc& entry, const Str& signature);
Int CompareSignature(const ScriptGlobal& entry, const Str& name);

// Exact, case-sensitive lookups; null when no entry has the text.
InstructionHandler FindScriptFunc(const Str& signature);
Ptr                FindScriptGlobal(const Str& name);

// The index of a handler in ScriptHandlers, or -1 for one outside it.
Int InstructionHandlerId(InstructionHandler handler);
} // namespace MV
