// The handlers by address in an open-addressed table (linear probing, a
// power-of-two size at most half full): the compiler asks for every
// instruction it writes, and one probe of a flat table is a small part of
// what a node-based map's bucket walk costs.
#include "script/bindings/handler_facts.h"

#include <vector>

#include "script/bindings/bind_table.h"
#include "script/script_table.h"

namespace MV {
namespace {
struct Slot {
  UIntPtr      key = 0; // the handler's address; 0 for an empty slot
  HandlerFacts facts;
};

struct FactsTable {
  std::vector<Slot> slots;
  UIntPtr           mask = 0;
  Int               shift = 60; // 64 less the table's size in bits

  // Function addresses differ in their low bits by alignment only: the top
  // bits of the product mix all of them.
  UIntPtr home(UIntPtr key) const { return UIntPtr((U64(key) * 0x9E3779B97F4A7C15ull) >> shift); }

  Slot& place(UIntPtr key) {
    UIntPtr i = home(key);
    while (slots[i].key && slots[i].key != key) i = (i + 1) & mask;
    slots[i].key = key;
    return slots[i];
  }
  const HandlerFacts* find(UIntPtr key) const {
    for (UIntPtr i = home(key);; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.key == key) return &s.facts;
      if (!s.key) return nullptr;
    }
  }
};

FactsTable Build() {
  size_t entries = size_t(ScriptHandlerElms > 0 ? ScriptHandlerElms : 0);
  for (Int l = 0; l < ScriptBindListElms; l++) entries += size_t(ScriptBindLists[l].count);
  FactsTable t;
  size_t     size = 16;
  while (size < 2 * entries) {
    size *= 2;
    t.shift--;
  }
  t.slots.resize(size);
  t.mask = UIntPtr(size - 1);
  for (Int i = 0; i < ScriptHandlerElms; i++) {
    UIntPtr key = reinterpret_cast<UIntPtr>(ScriptHandlers[i]);
    if (!key) continue;
    Slot& s = t.place(key);
    if (s.facts.id < 0) s.facts.id = i; // the first entry of a handler named twice
  }
  for (Int l = 0; l < ScriptBindListElms; l++)
    for (Int i = 0; i < ScriptBindLists[l].count; i++) {
      const BindHandlerInfo& h = ScriptBindLists[l].elms[i];
      UIntPtr key = reinterpret_cast<UIntPtr>(h.handler);
      if (!key) continue;
      Slot& s = t.place(key);
      if (s.facts.operands < 0 || h.operands < s.facts.operands) s.facts.operands = h.operands;
    }
  return t;
}
} // namespace

HandlerFacts FindHandlerFacts(InstructionHandler handler) {
  static const FactsTable table = Build();
  UIntPtr key = reinterpret_cast<UIntPtr>(handler);
  if (!key) return {};
  const HandlerFacts* f = table.find(key);
  return f ? *f : HandlerFacts{};
}
} // namespace MV
