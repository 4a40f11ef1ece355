#include "game/obj_params.h"

#include "base/cache_loader.h"

namespace MV::Game {
Bool ObjParams::load(const Str& name) { return LoadResource(*this, name); }

Cache<ObjParams> ObjParams::_Objs;
ObjsCache        Objs;
} // namespace MV::Game
