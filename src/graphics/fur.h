// The 48 fur textures that fur shells are drawn with: entry i is
// "gfx/fx/fur/" + i + ".gfx". Entry 0 is the base surface's and is loaded
// with the display; the rest are loaded the first time fur is drawn.
#pragma once
#include "graphics/image.h"

namespace MV {
constexpr Int FUR_IMAGES = 48;
extern ImagePtr FurImages[FUR_IMAGES];
extern Bool     FurImagesLoaded; // all 48 are loaded

void FurSetBase();  // the "Fur" slot to entry 0 (every frame)
void FurLoadBase(); // entry 0, when a hardware device exists
void FurLoadAll();  // every entry, from 47 down to 0
// The file of entry i.
Str FurImageName(Int i);
} // namespace MV
