#include "animation/skeletons.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool Skeleton::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::SKELETONS) Cache<Skeleton> Skeletons;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("skel", ReloadCached<Skeleton, Skeletons>);
} // namespace MV
