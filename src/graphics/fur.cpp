// Fur textures through the image cache: a missing one ends the program with
// the cache's own message, as fur cannot be drawn without its shells.
#include "graphics/fur.h"

#include "graphics/display.h"
#include "graphics/main_shader.h"

namespace MV {
ImagePtr FurImages[FUR_IMAGES];
Bool     FurImagesLoaded = false;

Str FurImageName(Int i) {
  Str name(u"gfx/fx/fur/");
  name += I32(i);
  name += u".gfx";
  return name;
}

void FurSetBase() {
  if (MainShader.Fur) MainShader.Fur->set(FurImages[0]);
}

void FurLoadBase() {
  if (D.canDraw()) FurImages[0].require(FurImageName(0));
}

void FurLoadAll() {
  for (Int i = FUR_IMAGES - 1; i >= 0; i--) FurImages[i].require(FurImageName(i));
  FurImagesLoaded = true;
}
} // namespace MV
