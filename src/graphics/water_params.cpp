#include "graphics/water_params.h"

#include "base/cache_loader.h"

namespace MV {
Bool WaterParams::load(const Str& name) { return LoadResource(*this, name); }

Cache<WaterParams> WaterParamsCache;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("water", ReloadCached<WaterParams, WaterParamsCache>);
} // namespace MV
