/*
 * Looks up operand counts by handler and class layouts by name.
 */
#include "script/bindings/bind_table.h"

#include <algorithm>
#include <cstring>

#include "script/bindings/handler_facts.h"

namespace MV {
Int ExpectedOperands(InstructionHandler handler) { return FindHandlerFacts(handler).operands; }

const ScriptLayout* FindScriptLayout(CChar8* name) {
  if (!name) return null;
  const ScriptLayout* end = ScriptLayoutTable + ScriptLayoutTableElms;
  // Needs the table in strcmp's byte order, or the search misses names.
  const ScriptLayout* it = std::lower_bound(ScriptLayoutTable, end, name, [](const ScriptLayout& l, CChar8* n) {
    return std::strcmp(l.name, n) < 0;
  });
  // An absent name lands on the next greater one or on end.
  return it != end && !std::strcmp(it->name, name) ? it : null;
}
} // namespace MV
