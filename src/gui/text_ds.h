// TextDS: a text drawing style, and its resource cache TextDSs.
#pragma once
#include "base/cache.h"

namespace MV {
struct TextDS {
  // Loads a text style file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<TextDS> TextDSs;
} // namespace MV
