#include "gui/gui_style.h"

#include "base/cache_loader.h"

namespace MV {
Bool GuiStyle::load(const Str& name) { return LoadResource(*this, name); }

Cache<GuiStyle> GuiStyles;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("gstl", ReloadCached<GuiStyle, GuiStyles>);
} // namespace MV
