#include "script/bindings/bind_table.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace MV {
Int ExpectedOperands(InstructionHandler handler) {
  // Wrappers by address, built once: the compiler asks for every
  // instruction it writes.
  static const std::vector<std::pair<UIntPtr, Int>> byAddress = [] {
    std::vector<std::pair<UIntPtr, Int>> v;
    for (Int l = 0; l < ScriptBindListElms; l++)
      for (Int i = 0; i < ScriptBindLists[l].count; i++) {
        const BindHandlerInfo& h = ScriptBindLists[l].elms[i];
        v.emplace_back(reinterpret_cast<UIntPtr>(h.handler), h.operands);
      }
    std::sort(v.begin(), v.end());
    return v;
  }();
  UIntPtr key = reinterpret_cast<UIntPtr>(handler);
  auto    it = std::lower_bound(byAddress.begin(), byAddress.end(), std::make_pair(key, Int(-1)));
  return it != byAddress.end() && it->first == key ? it->second : -1;
}

const ScriptLayout* FindScriptLayout(CChar8* name) {
  if (!name) return null;
  const ScriptLayout* end = ScriptLayoutTable + ScriptLayoutTableElms;
  const ScriptLayout* it = std::lower_bound(ScriptLayoutTable, end, name, [](const ScriptLayout& l, CChar8* n) {
    return std::strcmp(l.name, n) < 0;
  });
  return it != end && !std::strcmp(it->name, name) ? it : null;
}
} // namespace MV
