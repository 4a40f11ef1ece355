// WaterParams: the parameters of a water surface, and its resource cache WaterParamsCache.
#pragma once
#include "base/cache.h"

namespace MV {
struct WaterParams {
  // Loads a water parameters file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<WaterParams> WaterParamsCache;
} // namespace MV
