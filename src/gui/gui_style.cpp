#include "gui/gui_style.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool GuiStyle::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::GUI_STYLES) Cache<GuiStyle> GuiStyles;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("gstl", ReloadCached<GuiStyle, GuiStyles>);
} // namespace MV
