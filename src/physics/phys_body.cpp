#include "physics/phys_body.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool PhysBody::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::PHYS_BODIES) Cache<PhysBody> _PhysBodies;
CountedCache<PhysBody, _PhysBodies> PhysBodies;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("phys", ReloadCounted<PhysBody, _PhysBodies>);
} // namespace MV
