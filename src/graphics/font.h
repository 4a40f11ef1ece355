// Font: a font: the glyphs of a typeface, and its resource cache Fonts.
#pragma once
#include "base/cache.h"

namespace MV {
struct Font {
  // Loads a font file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<Font> Fonts;
} // namespace MV
