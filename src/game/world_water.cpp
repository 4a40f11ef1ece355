// The water areas the world's areas hold: which one a point is under, and
// drawing them in the water pass.
#include "game/world_manager.h"
#include "math/plane.h"
#include "mesh/water.h"

namespace MV {
namespace Game {
WaterParams* WorldManager::waterUnder(const Vec& pos, Flt* depth) {
  if (Water.draw_ocean) {
    const Flt d = DistPointPlane(pos, Water.plane.pos, Water.plane.normal);
    if (d <= 0) {
      if (depth) *depth = d;
      return &Water;
    }
  }
  const Area* a = areaLoaded(worldToAreaPos(pos));
  if (!a || a->state() < AREA_INACTIVE || !a->data()) return null;
  const Memc<WaterArea>& water = a->data()->water;
  for (Int i = water.elms() - 1; i >= 0; i--)
    if (water[i].under(pos, depth)) return water[i].params;
  return null;
}

void WorldManager::drawWater() const {
  for (Memc<Area*> const* list : {&_activeAreas, &_inactiveAreas})
    for (Int i = 0; i < list->elms(); i++) {
      const Area& a = *(*list)[i];
      if (!a.data()) continue;
      for (Int w = 0; w < a.data()->water.elms(); w++) a.data()->water[w].draw();
    }
}
} // namespace Game
} // namespace MV
