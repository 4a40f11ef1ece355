#include "game/obj_params.h"

#include "base/cache_loader.h"

namespace MV::Game {
Bool ObjParams::load(const Str& name) { return LoadResource(*this, name); }

Cache<ObjParams> ObjParams::_Objs;
ObjsCache        Objs;
[[maybe_unused]] static const Bool ObjParamsReloadRegistered = SetReloadHandler("obj", ReloadCounted<ObjParams, ObjParams::_Objs>);
} // namespace MV::Game
