// Water and video forms whose results or operands differ from the engine
// operation's: the images come as the script's copies of the counted
// pointers, validate and del return nothing to scripts.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "graphics/image.h"
#include "graphics/water_params.h"
#include "sound/theora.h"

namespace MV::Departure {
inline WaterParams& WaterParamsImagesCopy(WaterParams& o, ImagePtr diffuse, ImagePtr normal, ImagePtr fake_reflection) {
  return o.images(diffuse, normal, fake_reflection);
}
inline void WaterParamsValidate(WaterParams& o) { o.validate(); }
inline void TheoraDel(Theora& o) { o.del(); }
} // namespace MV::Departure
