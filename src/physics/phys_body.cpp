#include "physics/phys_body.h"

#include "base/cache_loader.h"

namespace MV {
Bool PhysBody::load(const Str& name) { return LoadResource(*this, name); }

Cache<PhysBody>                    _PhysBodies;
CountedCache<PhysBody, _PhysBodies> PhysBodies;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("phys", ReloadCounted<PhysBody, _PhysBodies>);
} // namespace MV
