// What the world build's water pass gives one area.
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "math/vec_int.h"

namespace MV {
struct File;
struct WaterArea;
} // namespace MV
namespace MV::Edit {
struct Lake;
struct River;

// For each index of `ids` in order (a lake, or a river with the build's
// river bit) whose surface is built: the surface clipped to the area with
// every component, made a water area with its kind, depth and parameters
// when faces remain. Indexes outside the lists are ignored.
void ClipWater(const Memx<Lake>& lakes, const Memx<River>& rivers, const Memc<Int>& ids, const VecI2& xz,
               Flt area_size, Memc<WaterArea>& out);
// The "Water" chunk's body: UInt count, then the water areas.
Bool SaveWaterAreas(File& f, const Memc<WaterArea>& areas);
} // namespace MV::Edit
