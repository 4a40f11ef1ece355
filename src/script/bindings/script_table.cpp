// The lookups over the generated tables, which this library holds with the
// handlers they name.
#include "script/script_table.h"

#include "base/sort.h"
#include "base/text_compare.h"
#include "script/bindings/handler_facts.h"

namespace MV {
// Both lookups binary-search a table by text through these comparisons, entry first and key
// second, so each table must be sorted in the order Compare gives with these same arguments.
Int CompareSignature(const ScriptFunc& entry, const Str& signature) { return Compare(entry.signature, signature(), true); }
Int CompareSignature(const ScriptGlobal& entry, const Str& name) { return Compare(entry.name, name(), true); }

InstructionHandler FindScriptFunc(const Str& signature) {
  Int i;
  CompareFunc compare = [](CPtr entry, CPtr key) {
    // The search passes untyped pointers, so these casts must match the table's element type and
    // the Str key given below.
    return CompareSignature(*static_cast<const ScriptFunc*>(entry), *static_cast<const Str*>(key));
  };
  // i is read only after a hit; an unknown signature gives null.
  if (!_BinarySearch(ScriptFuncTable, ScriptFuncTableElms, Int(sizeof(ScriptFunc)), &signature, i, compare))
    return null;
  return ScriptFuncTable[i].handler;
}

Ptr FindScriptGlobal(const Str& name) {
  Int i;
  CompareFunc compare = [](CPtr entry, CPtr key) {
    return CompareSignature(*static_cast<const ScriptGlobal*>(entry), *static_cast<const Str*>(key));
  };
  if (!_BinarySearch(ScriptGlobalTable, ScriptGlobalTableElms, Int(sizeof(ScriptGlobal)), &name, i, compare))
    return null;
  const ScriptGlobal& g = ScriptGlobalTable[i];
  // An entry with a local function has its address computed by that call on each lookup; the
  // others give their stored address.
  return g.local ? g.local() : g.address;
}

Int InstructionHandlerId(InstructionHandler handler) { return FindHandlerFacts(handler).id; }
} // namespace MV
