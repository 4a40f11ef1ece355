#include "graphics/font.h"

#include "base/cache_loader.h"

namespace MV {
Bool Font::load(const Str& name) { return LoadResource(*this, name); }

Cache<Font> Fonts;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("font", ReloadCached<Font, Fonts>);
} // namespace MV
