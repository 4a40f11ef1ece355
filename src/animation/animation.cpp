#include "animation/animation.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool Animation::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::ANIMATIONS) Cache<Animation> Animations;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("anim", ReloadCached<Animation, Animations>);
} // namespace MV
