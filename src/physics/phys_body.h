// PhysBody: the physical shape of a body, its resource cache _PhysBodies,
// the counted pointer PhysBodyPtr and the accessor PhysBodies.
#pragma once
#include "base/cache.h"

namespace MV {
struct PhysBody {
  // Loads a physical body file into this record; false on failure.
  Bool load(const Str& name);
};

extern Cache<PhysBody> _PhysBodies;
typedef CachePtr<PhysBody, _PhysBodies> PhysBodyPtr;
extern CountedCache<PhysBody, _PhysBodies> PhysBodies; // PhysBodies(file) is a counted require
} // namespace MV
