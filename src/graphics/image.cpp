#include "graphics/image.h"

#include "base/cache_loader.h"

namespace MV {
Bool Image::load(const Str& name) { return LoadResource(*this, name); }

Cache<Image> _Images;
ImageCache   Images;
} // namespace MV
