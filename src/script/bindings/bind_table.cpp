#include "script/bindings/bind_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace MV {
Int ExpectedOperands(InstructionHandler handler) {
  // Wrappers by address, hashed once: the compiler asks for every
  // instruction it writes. A handler bound twice answers its smaller count.
  static const std::unordered_map<UIntPtr, Int> byAddress = [] {
    std::unordered_map<UIntPtr, Int> m;
    std::vector<std::pair<UIntPtr, Int>> v;
    for (Int l = 0; l < ScriptBindListElms; l++)
      for (Int i = 0; i < ScriptBindLists[l].count; i++) {
        const BindHandlerInfo& h = ScriptBindLists[l].elms[i];
        v.emplace_back(reinterpret_cast<UIntPtr>(h.handler), h.operands);
      }
    std::sort(v.begin(), v.end());
    m.reserve(v.size());
    for (const auto& e : v) m.emplace(e.first, e.second);
    return m;
  }();
  auto it = byAddress.find(reinterpret_cast<UIntPtr>(handler));
  return it != byAddress.end() ? it->second : -1;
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
