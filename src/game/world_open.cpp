// The world manager's construction, opening and closing, its object-type
// registry, coordinates, area lookups and waypoints.
#include <cmath>

#include "base/exit.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "base/time.h"
#include "file/fs.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
Area::Data* PlainData(Area& area) { return new Area::Data(area); }
} // namespace

WorldManager::WorldManager() : areaDataFactory(PlainData) {
  path_graph.search.create(128, 128);
}

WorldManager::~WorldManager() {
  del();
  _thread.del();
}

WorldManager& WorldManager::init(WORLD_MODE mode, Flt range) {
  del();
  CritSectLock lock(_lock);
  _objTypes.clear();
  _mode = mode;
  activeRange(range);
  return *this;
}

WorldManager& WorldManager::setObjType(ObjContainer& container, Int type, const std::type_info& cls) {
  if (type < 0) return *this;
  CritSectLock lock(_lock);
  if (type >= _objTypes.elms()) _objTypes.setNum(type + 1); // new entries empty
  _objTypes[type].type = &cls;
  _objTypes[type].container = &container;
  return *this;
}

Bool WorldManager::NewTry(const Str& world) {
  del();
  CritSectLock lock(_lock);
  if (!world.is() || !FExist(world) || !FExist(world + "/Game")) return false;
  // The file's values as read; a world whose area size is not finite would
  // put every point into one area: it does not open.
  WorldSettings s;
  _settings.reset();
  if (s.load(world + "/Game/Settings")) {
    if (!std::isfinite(s.areaSize())) return false;
    _settings.areaSize(s.areaSize()).hmRes(s.hmRes()).path2DRes(s.path2DRes());
  }
  _worldDir = world;
  _gameDir = world + "/Game/";
  if (!_pathWorld.create(areaSize())) Exit("Can't initialize PathWorld");
  PathWorldDefault(&_pathWorld);
  path_graph.areaSize = areaSize();
  path_graph.res = _settings.path2DRes();
  // Two areas of the walker's cells side by side must fit the search grid.
  if (path_graph.res > 64) path_graph.search.create(path_graph.res * 2, path_graph.res * 2);
  _miniMap.load(world);
  _filesListed = false;
  _updateBreak = false; // a break asked of the last world's update ends with it
  _thread.create(ThreadLoadAreas, 0, 0, 0, this);
  Time.skipUpdate();
  return true;
}

WorldManager& WorldManager::New(const Str& world) {
  if (!NewTry(world))
    Exit(MLT(Str("Can't load world \"") + world + "\".", LANG_POLISH,
             Str(u"Nie można wczytać świata \"") + world + "\"."));
  return *this;
}

WorldManager& WorldManager::del() {
  if (_thread.created()) {
    _thread.stop();
    _loaderEvent.on();
    _thread.wait();
    _thread.del();
  }
  CritSectLock lock(_lock);
  updateObjAreas();
  _grid.func([](Cell<Area>& cell, Ptr w) {
    WorldManager& world = *static_cast<WorldManager*>(w);
    Area&         a = cell.value();
    if (a.state() != AREA_UNLOADED) world.areaUnload(a);
  }, this);
  for (Int i = 0; i < _objTypes.elms(); i++)
    if (_objTypes[i].container) _objTypes[i].container->objClear();
  _visibleRect.set(0, 0, -1, -1);
  _loadedRect.set(0, 0, -1, -1);
  _activeAreas.clear(), _inactiveAreas.clear(), _cachedAreas.clear(), _areaTable.clear();
  _drawAreas.clear(), _shadowAreas.clear(), _spareAreas[0].clear(), _spareAreas[1].clear();
  _loaderQueue.clear(), _newObjs.clear(), _lookup.clear();
  timed_decals.clear(), timed_overlays.clear();
  _pathWorld.del();
  if (PathWorldDefault() == &_pathWorld) PathWorldDefault(null);
  path_graph.del();
  _grid.del();
  _miniMap.del();
  _worldDir.clear(), _gameDir.clear();
  _lastCentrePos.set(0, 0);
  _centre.set(0, 0);
  _centreSet = false;
  _updated = false;
  _filesListed = false;
  return *this;
}

// --- coordinates and lookups ----------------------------------------------------------------
namespace {
// Floor's result through one truncation: every object's area is checked
// every frame, and Floor's rounding through 2^23 is a long chain for that.
// Below 2^31 a truncation is exact and one below Floor for the negative
// non-integers; larger values, infinities and NaN take Floor itself.
Int AreaFloor(Flt x) {
  if (!(std::fabs(x) < 2147483648.0f)) return Floor(x);
  const Int i = Int(x);
  return i - (x < Flt(i) ? 1 : 0);
}
} // namespace

VecI2 WorldManager::worldToAreaPos(const Vec2& xz) const {
  return VecI2(AreaFloor(xz.x / areaSize()), AreaFloor(xz.y / areaSize()));
}
VecI2 WorldManager::worldToAreaPos(const Vec& pos) const { return worldToAreaPos(Vec2(pos.x, pos.z)); }
RectI WorldManager::worldToAreaPos(const Rect& rect) const {
  const Flt s = areaSize();
  return RectI(Floor(rect.min.x / s), Floor(rect.min.y / s), Floor(rect.max.x / s), Floor(rect.max.y / s));
}
Vec2 WorldManager::areaToWorldPos(const VecI2& xz) const { return Vec2(xz.x * areaSize(), xz.y * areaSize()); }

namespace {
Bool Inside(const RectI& r, const VecI2& p) {
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}
} // namespace

Area* WorldManager::areaActive(const VecI2& xz) const {
  if (!Inside(_visibleRect, xz) || !Inside(_loadedRect, xz)) return null;
  const Int w = _loadedRect.max.x - _loadedRect.min.x + 1;
  const Int i = (xz.y - _loadedRect.min.y) * w + (xz.x - _loadedRect.min.x);
  Area*     a = i < _areaTable.elms() ? _areaTable[i] : null;
  return a && a->state() == AREA_ACTIVE ? a : null;
}

Area* WorldManager::areaLoaded(const VecI2& xz) const {
  if (!Inside(_loadedRect, xz)) return null;
  const Int w = _loadedRect.max.x - _loadedRect.min.x + 1;
  const Int i = (xz.y - _loadedRect.min.y) * w + (xz.x - _loadedRect.min.x);
  Area*     a = i < _areaTable.elms() ? _areaTable[i] : null;
  return a && a->state() != AREA_UNLOADED ? a : null;
}

Area* WorldManager::areaGrid(const VecI2& xz, Bool create) {
  Cell<Area>* c = create ? _grid.get(xz) : _grid.find(xz);
  return c ? &c->value() : null;
}

Waypoint* WorldManager::findWaypoint(const Str& name) {
  if (!name.is()) return null;
  return Waypoints.get((_gameDir + "Waypoint/" + name)());
}

Waypoint* WorldManager::getWaypoint(const Str& name) {
  if (!name.is()) return null;
  return Waypoints.require((_gameDir + "Waypoint/" + name)());
}
} // namespace MV::Game
