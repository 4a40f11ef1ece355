#include "graphics/font.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool Font::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::FONTS) Cache<Font> Fonts;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("font", ReloadCached<Font, Fonts>);
} // namespace MV
