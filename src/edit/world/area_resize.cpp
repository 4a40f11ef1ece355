// Edit::Area: the area size change - one new area from a quarter of an old
// one (halving), or from four old ones (doubling).
#include "edit/world/area.h"
#include "edit/world/world_editor.h"
#include "game/area_path.h"

namespace MV::Edit {
// Path and heightmap are built anew from the source, while its objects change hands. s holds the
// new, halved size; World must still have the old one, which pos2D needs for the source's corner.
void Area::createFromQuarter(Area& src, Bool right, Bool forward, const Game::WorldSettings& s) {
  loaded = true;
  World.areasLoaded.include(this);
  markChanged(null);
  if (src._data) {
    // The hook may leave _data null; then path and custom data are skipped.
    if (World.areaData) World.areaData(_data, *this);
    if (_data) {
      if (src._data->_path) {
        delete _data->_path;
        _data->_path = new Game::AreaPath;
        _data->_path->createQuarter(*src._data->_path, right, forward, s);
      }
      _data->customCreateFromQuarter(*src._data, right, forward);
    }
  }
  if (src._heightmap) {
    delete _heightmap;
    _heightmap = new Heightmap;
    _heightmap->createFromQuarter(*src._heightmap, right, forward, s);
  }
  // Positions against the old area's corner, in the old size: an object on
  // the half line belongs to the right (forward) half.
  const Vec2 corner = src.pos2D();
  // Downwards, so a removal leaves the indices still to come valid. With old size 64 and new size
  // 32, an object at x 96 in area 1 is 32 from the corner and goes to the right half.
  for (Int i = src._objs.elms() - 1; i >= 0; i--) {
    Obj* o = src._objs[i];
    if ((o->pos().x - corner.x >= s.areaSize()) != right || (o->pos().z - corner.y >= s.areaSize()) != forward)
      continue;
    src._objs.remove(i, true);
    o->area = this;
    _objs.New() = o;
    src.objsMoved();
    objsMoved();
  }
}

void Area::createFromQuad(Area* a, Area* b, Area* c, Area* d, const Game::WorldSettings& s) {
  loaded = true;
  World.areasLoaded.include(this);
  markChanged(null);
  Area* const old[4] = {a, b, c, d};
  // Any of the four areas may be null; the helpers pass that on as null, and one present source is
  // enough to build from.
  auto        data = [&](Int i) { return old[i] ? old[i]->_data : null; };
  if (data(0) || data(1) || data(2) || data(3)) {
    if (World.areaData) World.areaData(_data, *this);
    if (_data) {
      auto path = [&](Int i) { return data(i) ? data(i)->_path : null; };
      if (path(0) || path(1) || path(2) || path(3)) {
        delete _data->_path;
        _data->_path = new Game::AreaPath;
        _data->_path->createJoined(path(0), path(1), path(2), path(3), s);
      }
      _data->customCreateFromQuad(data(0), data(1), data(2), data(3));
    }
  }
  auto hm = [&](Int i) -> const Edit::Heightmap* { return old[i] ? old[i]->_heightmap : null; };
  if (hm(0) || hm(1) || hm(2) || hm(3)) {
    delete _heightmap;
    _heightmap = new Heightmap;
    _heightmap->createFromQuad(hm(0), hm(1), hm(2), hm(3), s);
  }
  for (Area* o : old) {
    // This area's own objects are already in _objs, and the clear below would drop them.
    if (!o || o == this) continue;
    for (Int i = o->_objs.elms() - 1; i >= 0; i--) {
      Obj* obj = o->_objs[i];
      obj->area = this;
      _objs.New() = obj;
    }
    o->_objs.clear();
    o->objsMoved();
    objsMoved();
  }
}
} // namespace MV::Edit
