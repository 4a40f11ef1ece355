// The resource cache of skeletons.
#pragma once
#include "animation/skeleton.h"
#include "base/cache.h"

namespace MV {
extern Cache<Skeleton> Skeletons;
} // namespace MV
