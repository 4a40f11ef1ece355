#include "base/enum.h"
#include "game/obj_params.h"

namespace MV::Game {
// Taken once, without ending the program when it is missing, and kept.
static Enum* ObjTypeEnum() {
  static Enum* const e = Enums.get(u"enum/obj_type.enum");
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
