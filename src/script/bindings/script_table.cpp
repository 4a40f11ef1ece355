// The lookups over the generated tables, which this library holds with the
// handlers they name.
#include "script/script_table.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/sort.h"
#include "base/text_compare.h"

namespace MV {
Int CompareSignature(const ScriptFunc& entry, const Str& signature) { return Compare(entry.signature, signature(), true); }
Int CompareSignature(const ScriptGlobal& entry, const Str& name) { return Compare(entry.name, name(), true); }

InstructionHandler FindScriptFunc(const Str& signature) {
  Int i;
  CompareFunc compare = [](CPtr entry, CPtr key) {
    return CompareSignature(*static_cast<const ScriptFunc*>(entry), *static_cast<const Str*>(key));
  };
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
  return g.local ? g.local() : g.address;
}

Int InstructionHandlerId(InstructionHandler handler) {
  // Handlers by address, built once: the compiler asks for every
  // instruction it writes.
  static const std::vector<std::pair<UIntPtr, Int>> byAddress = [] {
    std::vector<std::pair<UIntPtr, Int>> v;
    v.reserve(size_t(ScriptHandlerElms));
    for (Int i = 0; i < ScriptHandlerElms; i++) v.emplace_back(reinterpret_cast<UIntPtr>(ScriptHandlers[i]), i);
    std::sort(v.begin(), v.end());
    return v;
  }();
  UIntPtr key = reinterpret_cast<UIntPtr>(handler);
  auto    it = std::lower_bound(byAddress.begin(), byAddress.end(), std::make_pair(key, Int(-1)));
  return it != byAddress.end() && it->first == key ? it->second : -1;
}
} // namespace MV
