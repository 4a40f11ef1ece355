// GuiStyle: a GUI style, and its resource cache GuiStyles.
#pragma once
#include "base/cache.h"

namespace MV {
struct GuiStyle {
  // Loads a GUI style file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<GuiStyle> GuiStyles;
} // namespace MV
