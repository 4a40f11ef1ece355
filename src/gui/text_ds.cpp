#include "gui/text_ds.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool TextDS::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::TEXT_DS) Cache<TextDS> TextDSs;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("txds", ReloadCached<TextDS, TextDSs>);
} // namespace MV
