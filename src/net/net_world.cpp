/*
 * Maps ground positions to grid cells and hands out the areas stored there. Objects and areas
 * point at each other, so both destructors here clear the objects' side before the memory goes;
 * entering, moving and linking are done by Obj.
 */
#include "net/net_world.h"

#include "base/global_order.h"
#include "game/waypoint.h"
#include "game/world_settings.h"
#include "math/scalar.h"
#include "net/net_obj.h"

namespace MV::Net {
MV_GLOBAL_ORDER(GlobalOrder::NET_WORLDS) Cache<World> Worlds;

Area::Area(const VecI2& xy, Ptr) : _xy(xy) {}

World::World() : _areas(this) {}

Area::~Area() {
  for (Int i = 0; i < _objs.elms(); i++)
    if (_objs[i].obj->_area == this) _objs[i].obj->_area = null;
}

World::~World() {
  // Objects must not reach freed areas or this world later (their
  // destructors leave the game).
  // Through the grid's own callback type: a typed one would be called through another type.
  _areas._Grid::func([](_Cell& cell, Ptr world) {
    // The lists are emptied here, before the grid member is destroyed, so the area destructors
    // that follow find no objects left to visit.
    Area& a = *static_cast<Area*>(cell.data);
    for (Int i = 0; i < a._objs.elms(); i++) {
      Obj& o = *a._objs[i].obj;
      o._area = null;
      if (o._world == world) o._world = null;
    }
    a._objs.clear();
  }, this);
}

// Areas already made keep their indices, so a new size belongs before any object enters. NaN fails
// the comparison and gives the minimum, which also keeps the division in worldToArea finite.
World& World::areaSize(Flt size) {
  _areaSize = size > AREA_SIZE_MIN ? size : AREA_SIZE_MIN;
  return *this;
}

World& World::neighborDist(Flt dist) {
  _neighborDist = dist > 0 ? dist : 0;
  // Obj compares squared distances with this, which spares a root. Existing links change only at
  // an object's next update.
  _neighborDist2 = _neighborDist * _neighborDist;
  return *this;
}

VecI2 World::worldToArea(const Vec& pos) const {
  Flt inv = 1 / _areaSize;
  // Floor, not truncation: with size 32, x = -1 lands in area -1 and x = 31 in area 0.
  return VecI2(Floor(pos.x * inv), Floor(pos.z * inv));
}

VecI2 World::worldToArea(const Vec2& pos) const {
  Flt inv = 1 / _areaSize;
  return VecI2(Floor(pos.x * inv), Floor(pos.y * inv));
}

RectI World::worldToArea(const Rect& rect) const { return RectI(worldToArea(rect.min), worldToArea(rect.max)); }

Bool World::load(const Str& folder) {
  _dir = folder;
  Game::WorldSettings settings;
  if (settings.load(gameDir() + "Settings")) areaSize(settings.areaSize());
  return true;
}

Str World::gameDir() const { return _dir + "/Game/"; }

Game::Waypoint* World::findWaypoint(const Str& name) const {
  if (!name.is()) return null;
  return Game::Waypoints.get(gameDir() + "Waypoint/" + name);
}

Game::Waypoint* World::getWaypoint(const Str& name) const {
  if (!name.is()) return null;
  return Game::Waypoints.require(gameDir() + "Waypoint/" + name);
}

Area* World::findArea(const VecI2& xy) const {
  Cell<Area>* c = _areas.find(xy);
  return c ? &c->value() : null;
}

Area* World::getArea(const VecI2& xy) {
  Cell<Area>* c = _areas.get(xy);
  return c ? &c->value() : null;
}
} // namespace MV::Net
