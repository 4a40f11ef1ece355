#include <atomic>

#include "base/enum.h"
#include "game/obj_params.h"

namespace MV::Game {
// Taken once per filling of the enum cache, with get: a missing file gives
// null, never the end of the program (the editor takes it at its start, and
// later calls run under other cache modes). After DelEnumCache the kept
// pointer would be freed, so it is taken again.
static Enum* ObjTypeEnum() {
  static std::atomic<Enum*> taken{null};
  static std::atomic<UInt>  takenIn{0}; // the generation it was taken in, plus one; 0: never
  const UInt now = EnumCacheGeneration() + 1;
  if (takenIn.load(std::memory_order_acquire) == now) return taken.load(std::memory_order_relaxed);
  Enum* e = Enums.get(u"enum/obj_type.enum");
  taken.store(e, std::memory_order_relaxed);
  takenIn.store(now, std::memory_order_release);
  return e;
}

Int ObjType(const Str8& name) {
  Enum* e = ObjTypeEnum();
  return e ? e->find(name) : -1;
}

CChar8* ObjTypeName(Int number) {
  Enum* e = ObjTypeEnum();
  return e && UInt(number) < UInt(e->elms()) ? e->elm(number).name : null;
}
} // namespace MV::Game
