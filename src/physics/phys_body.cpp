#include "physics/phys_body.h"

#include "base/cache_loader.h"

namespace MV {
Bool PhysBody::load(const Str& name) { return LoadResource(*this, name); }

Cache<PhysBody>                    _PhysBodies;
CountedCache<PhysBody, _PhysBodies> PhysBodies;
} // namespace MV
