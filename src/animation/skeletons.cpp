#include "animation/skeletons.h"

#include "animation/animation.h"
#include "application/frame_hooks.h"
#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::SKELETONS) Cache<Skeleton> Skeletons;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("skel", ReloadCached<Skeleton, Skeletons>);

void DelAnimationsSkeletonsCache() {
  Animations.del();
  Skeletons.del();
}

// Shut-down of the application empties both caches.
[[maybe_unused]] static const Bool ShutDownRegistered = [] {
  AppHooks.animationsSkeletonsCacheDel = DelAnimationsSkeletonsCache;
  return true;
}();
} // namespace MV
