// What lies under a position: the terrain height and material of the area
// there, the water (the ocean's plane first, then the area's water areas),
// and the areas' shaders chosen again after the display's options changed.
#include "game/world_manager.h"

#include "graphics/image_read_lock.h"
#include "math/plane.h"
#include "math/scalar.h"
#include "mesh/water.h"

namespace MV::Game {
namespace {
const MaterialPtr NoMaterial;

// The image's pixel coordinates of a world position over the area.
Vec2 ImagePos(const Area& a, const Image& image, const Vec2& xz) {
  const Flt s = (a._world ? *a._world : World).areaSize();
  return Vec2((image.x() - 1) * (xz.x / s - a.xz().x), (image.y() - 1) * (xz.y / s - a.xz().y));
}

// What `read` takes from the image's pixels, the image locked for it when
// it is not already (a soft image always is).
template <typename Read> auto Pixels(const Image& image, Read read) -> decltype(read()) {
  if (image.lx() > 0) return read();
  if (!LockRead(image)) return 0;
  const auto v = read();
  UnlockImage(image);
  return v;
}
} // namespace

Flt Area::hmHeight(const Vec2& xz, Bool smooth) const {
  if (!_data || !_data->_height.is()) return 0;
  const Image& h = _data->_height;
  const Vec2   f = ImagePos(*this, h, xz);
  return Pixels(h, [&] { return smooth ? h.pixelFI(f.x, f.y, true) : h.pixelF(Round(f.x), Round(f.y)); });
}

const MaterialPtr& Area::hmMaterial(const Vec2& xz) const {
  if (!_data || !_data->materialMap.is()) return NoMaterial;
  const Image& m = _data->materialMap;
  const Vec2   f = ImagePos(*this, m, xz);
  const UInt   i = Pixels(m, [&] { return m.pixel(Round(f.x), Round(f.y)); });
  return i < UInt(_data->materials.elms()) ? _data->materials[i] : NoMaterial;
}

Flt WorldManager::hmHeight(const Vec2& xz, Bool smooth) const {
  const Area* a = areaLoaded(worldToAreaPos(xz));
  return a ? a->hmHeight(xz, smooth) : 0;
}

const MaterialPtr& WorldManager::hmMaterial(const Vec2& xz) const {
  const Area* a = areaLoaded(worldToAreaPos(xz));
  return a ? a->hmMaterial(xz) : NoMaterial;
}

WaterParams* WorldManager::waterUnder(const Vec& pos, Flt* depth) {
  if (Water.draw_ocean) {
    const Flt d = DistPointPlane(pos, Water.plane.pos, Water.plane.normal);
    if (d <= 0) {
      if (depth) *depth = d;
      return &Water;
    }
  }
  const Area* a = areaLoaded(worldToAreaPos(pos));
  if (!a || !a->data()) return null;
  const Memc<WaterArea>& water = a->data()->water;
  for (Int i = water.elms() - 1; i >= 0; i--)
    if (water[i].under(pos, depth)) return water[i].params;
  return null;
}

void WorldManager::setShader() {
  CritSectLock locker(_lock);
  for (Memc<Area*>* list : {&_activeAreas, &_inactiveAreas, &_cachedAreas})
    for (Int i = list->elms() - 1; i >= 0; i--) (*list)[i]->setShader();
}
} // namespace MV::Game
