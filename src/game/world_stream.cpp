// Area streaming: the wanted state of each area, the per-frame update, the
// transitions between area states, the loader thread, the guard on the
// loaded rectangle and the manual mode's states.
//
// Sections: ranges and wanted states; update; area files; updateAreas and
// the transitions; the loader thread; limits; manual states.
#include <cmath>

#include "base/exit.h"
#include "base/log.h"
#include "base/time.h"
#include "file/chunk.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/fs.h"
#include "file/pak_set.h"
#include "base/path.h"
#include "base/text_copy.h"
#include "game/world_manager.h"
#include "graphics/display.h"
#include "math/scalar.h"
#include "physics/physics_world.h"

namespace MV::Game {
// --- ranges and wanted states ---------------------------------------------------------------
WorldManager& WorldManager::activeRange(Flt range) {
  if (std::fabs(range - _activeRange) <= 3.5e-5f) return *this;
  _activeRange = range;
  const Flt s = areaSize();
  // Limited to the grid's reach, so that the squared limits stay integers.
  const Flt r = range / s + 2.2f;
  // With a range of 100 and areas of 32, r is 5.325 and n is 5. The squared limits below then come
  // out as 30 for active, 48 for inactive and 63 for cache. A NaN range fails the comparison and
  // takes 16384.
  const Int n = r < 16384 ? Int(r) : 16384;
  const Flt a = n + 0.5f;
  const Dbl i = n + 0.5 + 1.414213562373095, c = n + 1.5 + 1.414213562373095;
  _activeLimit = Int(a * a + 0.5f);
  _inactiveLimit = Int(i * i + 0.5);
  _cacheLimit = Int(c * c + 0.5);
  const Bool changed = n != _activeRadius;
  _activeRadius = n;
  if (_mode == WORLD_STREAM && _centreSet && changed) updateAreas();
  return *this;
}

AREA_STATE WorldManager::wantedState(const VecI2& xz) const {
  if (!_centreSet) return AREA_UNLOADED;
  switch (_mode) {
    case WORLD_FULL: return AREA_ACTIVE;
    case WORLD_MANUAL: return AREA_UNLOADED;
    default: break;
  }
  // With the limits 30, 48 and 63, an area 5 and 2 away has d = 29 and is active, 5 and 3 (34)
  // inactive, 7 and 0 (49) cached, 8 and 0 (64) unloaded. Long keeps the differences of far
  // coordinates from overflowing.
  const Long dx = Long(xz.x) - _centre.x, dz = Long(xz.y) - _centre.y, d = dx * dx + dz * dz;
  if (d <= _activeLimit) return AREA_ACTIVE;
  if (d <= _inactiveLimit) return AREA_INACTIVE;
  if (d <= _cacheLimit) return AREA_CACHE;
  return AREA_UNLOADED;
}

// --- update ---------------------------------------------------------------------------------
WorldManager& WorldManager::update(const Vec2& xz) {
  _frame++;
  _updated = true;
  _updateBreak = false;
  _updateProgress = 0;
  if (_mode == WORLD_STREAM) {
    // The centre follows only after a move of more than one area side from where it was last set.
    // With a side of 32, going from 31 to 33 and back crosses a border without reloading anything.
    if (!_centreSet || Max(std::fabs(xz.x - _lastCentrePos.x), std::fabs(xz.y - _lastCentrePos.y)) > areaSize()) {
      const VecI2 c = worldToAreaPos(xz);
      if (!_centreSet || c != _centre) {
        _lastCentrePos = xz;
        _centre = c;
        _centreSet = true;
        updateAreas();
      }
    }
  } else if (_mode == WORLD_FULL && !_centreSet && loaded()) {
    _centreSet = true;
    listAreaFiles();
    updateAreas();
  }
  // After updateAreas, so that the objects it has just made are linked before their first update.
  if (_newObjs.elms()) linkNewObjects();
  Physics.startSimulation(Time.d());
  // Last first, the order kept; a time that is not a number ends too.
  for (Int i = timed_decals.elms() - 1; i >= 0; i--)
    if (!((timed_decals[i].time -= Time.d()) > 0)) timed_decals.remove(i, true);
  for (Int i = timed_overlays.elms() - 1; i >= 0; i--)
    if (!((timed_overlays[i].time -= Time.d()) > 0)) timed_overlays.remove(i, true);
  D.grassUpdate();
  Physics.stopSimulation();
  // updateObjects walks the lists of the active areas, so objects that have moved are first put
  // into the area under their position.
  updateObjAreas();
  updateObjects();
  return *this;
}

// --- area files -----------------------------------------------------------------------------
namespace {
// "x, y": two integers joined by ", ", nothing else; a stray file of the
// folder ("readme.txt") makes no area.
Bool ParseArea(const Str& name, VecI2& xz) {
  CChar* t = name();
  auto   number = [&t](Int& out) {
    Bool neg = false;
    if (*t == u'-') neg = true, t++;
    if (*t < u'0' || *t > u'9') return false;
    Long v = 0;
    while (*t >= u'0' && *t <= u'9') {
      v = v * 10 + (*t++ - u'0');
      // Checked at every digit, so v can't overflow on a long number. 2147483648 gets through here
      // because it is legal after a minus sign; the check below turns it away without one.
      if (v > 0x80000000ll) return false;
    }
    if (neg) v = -v;
    if (v > 0x7FFFFFFF || v < -0x80000000ll) return false;
    out = Int(v);
    return true;
  };
  if (!number(xz.x) || t[0] != u',' || t[1] != u' ') return false;
  t += 2;
  // Nothing may follow the second number, so a leftover "1, 2.tmp" from areaUnload is not taken
  // for an area.
  return number(xz.y) && !*t;
}
} // namespace

Str WorldManager::areaFile(const VecI2& xz) const { return _gameDir + "Area/" + xz; }

void WorldManager::listAreaFiles() {
  const Str folder = _gameDir + "Area";
  auto      add = [this](const Str& name) {
    VecI2 xz;
    // Only the grid's cell is made here; updateAreas loads it afterwards. A name found both in a
    // pak and on disk leads to the same cell.
    if (ParseArea(name, xz)) areaGrid(xz, true);
  };
  if (!FullPath(_gameDir)) {
    CritSectLock        lock(Paks.lock());
    if (const PaksFile* p = Paks.find(folder())) {
      for (Int i = 0; i < p->childrenNum; i++) {
        const PaksFile& c = Paks.file(p->childrenOffset + i);
        if (!(c.file->flags & (PAK_FILE_FOLDER | PAK_FILE_REMOVED))) add(Str(c.file->name));
      }
    }
  }
  auto disk = [&add](const Str& path) {
    for (FileFind f(path); f();)
      if (f.type == FSTD_FILE) add(f.name);
  };
  if (Is(DataPath())) disk(Str(DataPath()) + folder);
  disk(folder);
}

Bool WorldManager::areaReadData(Area& area, File& f) {
  if (!f.readTry(areaFile(area.xz()))) return false;
  Area::Data* d = areaDataFactory(area);
  d->load(f);
  f.del();
  area._data = d;
  return true;
}

// --- updateAreas and the transitions --------------------------------------------------------
namespace {
struct Walk {
  WorldManager* w;
  File*         f;
};
RectI Extended(const VecI2& c, Int by) { return RectI(c.x - by, c.y - by, c.x + by, c.y + by); }
// Rounds down for negative areas too: with 4 areas per image, area -1 belongs to image -1, where
// integer division would give 0.
Int   FloorDiv(Int a, Int b) { return Int(std::floor(Dbl(a) / b)); }
} // namespace

void WorldManager::addProgress() {
  if (_areasToLoad > 0) _updateProgress = Mid(_updateProgress + 1.0f / _areasToLoad, 0.0f, 1.0f);
}

void WorldManager::updateAreas() {
  if (_mode == WORLD_MANUAL || !loaded()) return; // a closed world has no areas to bring in
  // Raised before waiting for the lock: the loader keeps the lock through its whole queue and
  // looks at this flag between areas, so it gives way after the area it is reading.
  _loaderInterrupt = true;
  {
    CritSectLock lock(_lock);
    RectI        work = Extended(_centre, _activeRadius + 1);
    _areasToLoad = 0;
    auto count = [](Cell<Area>& cell, Ptr w) {
      WorldManager& world = *static_cast<WorldManager*>(w);
      Area&         a = cell.value();
      const AREA_STATE want = world.wantedState(a.xz());
      if ((want == AREA_INACTIVE || want == AREA_ACTIVE) && a.state() <= AREA_CACHE) world._areasToLoad++;
    };
    if (_mode == WORLD_FULL) _grid.func(count, this);
    else _grid.funcCreate(work, count, this);
    // Objects that have crossed a border go to their new area first; otherwise they would be saved
    // and deleted with the area they have left.
    updateObjAreas();
    File f;
    // Areas already held come first, including those far outside the new square, which the grid
    // walk below does not reach. A transition can move an area to another list, hence the backward
    // walk and the index check.
    for (Memc<Area*>* list : {&_activeAreas, &_inactiveAreas, &_cachedAreas})
      for (Int i = list->elms() - 1; i >= 0; i--)
        if (i < list->elms()) {
          Area& a = *(*list)[i];
          areaChangeState(a, wantedState(a.xz()), f);
        }
    Walk walk{this, &f};
    auto apply = [](Cell<Area>& cell, Ptr p) {
      Walk& w = *static_cast<Walk*>(p);
      w.w->areaChangeState(cell.value(), w.w->wantedState(cell.value().xz()), *w.f);
    };
    if (_mode == WORLD_FULL) _grid.func(apply, &walk);
    else _grid.funcCreate(work, apply, &walk);
    // One ring wider, for the areas wanted as cache: at radius 5 the limit of 63 still takes in an
    // area 7 and 0 away (49). Reading their files is left to the loader thread.
    work = Extended(_centre, _activeRadius + 2);
    _loaderQueue.clear();
    if (_mode == WORLD_STREAM)
      _grid.funcCreate(work, [](Cell<Area>& cell, Ptr w) {
        WorldManager& world = *static_cast<WorldManager*>(w);
        Area&         a = cell.value();
        if (a.state() == AREA_UNLOADED && world.wantedState(a.xz()) == AREA_CACHE) world._loaderQueue.New() = &a;
      }, this);
    // The loader wakes but cannot start on the queue until the lock is released, by which time the
    // interrupt is down again.
    if (_loaderQueue.elms()) _loaderEvent.on();
    _loaderInterrupt = false;
  }
  checkAreaLimits();
  pathBuild();
  // A world without a mini map has no images to release (and nothing to
  // divide by).
  if (_mode == WORLD_STREAM && _miniMap.areasPerImage() > 0) {
    const RectI work = Extended(_centre, _activeRadius + 2);
    const Int   per = _miniMap.areasPerImage();
    const RectI keep(FloorDiv(work.min.x, per), FloorDiv(work.min.y, per), FloorDiv(work.max.x, per),
                     FloorDiv(work.max.y, per));
    _miniMap.clear(&keep);
  }
}

void WorldManager::areaChangeState(Area& area, AREA_STATE wanted, File& f) {
  // After a break every transition is refused until the next update, so a caller that needs the
  // new state must check it, as objMoveToArea does.
  if (_updateBreak) return;
  const AREA_STATE s = area.state();
  switch (wanted) {
    case AREA_UNLOADED:
      if (s != AREA_UNLOADED) areaUnload(area);
      break;
    case AREA_CACHE:
      // An unloaded area is left as it is: reading it is the loader's work, queued by updateAreas
      // and areaSetState.
      if (s == AREA_INACTIVE || s == AREA_ACTIVE) areaCache(area);
      break;
    case AREA_INACTIVE:
      if (s <= AREA_CACHE) areaLoad(area, false, f);
      else if (s == AREA_ACTIVE) areaDeactivate(area);
      break;
    case AREA_ACTIVE:
      if (s <= AREA_CACHE) areaLoad(area, true, f);
      else if (s == AREA_INACTIVE) areaActivate(area);
      break;
    // AREA_LOAD is a request, not a resting state: the area is read at once and ends as
    // AREA_CACHE.
    case AREA_LOAD:
      if (s == AREA_UNLOADED) areaLoadData(area, true, f);
      break;
  }
}

void WorldManager::areaLoadData(Area& area, Bool progress, File& f) {
  if (area.state() != AREA_UNLOADED) return;
  // An area without a file keeps null _data and still becomes cached, so its file is not looked
  // for again until the area has been unloaded.
  areaReadData(area, f);
  _cachedAreas.New() = &area;
  area._state = AREA_CACHE;
  if (progress) addProgress();
}

// Goes by the current state, so it must run before _state is changed.
void WorldManager::areaListRemove(Area& area) {
  switch (area.state()) {
    case AREA_CACHE: _cachedAreas.exclude(&area); break;
    case AREA_INACTIVE: _inactiveAreas.exclude(&area); break;
    case AREA_ACTIVE: _activeAreas.exclude(&area); break;
    default: break;
  }
}

namespace {
// An immovable actor of group 31 at a placement whose axes carry the scale.
void StaticActor(Actor& actor, const PhysBody& body, const Matrix& m) {
  // The actor takes a single scale, read from the x axis for all three, and the axes are made unit
  // length so that it is not applied twice.
  const Flt scale = m.x.length();
  Matrix    unit = m;
  unit.x.normalize(), unit.y.normalize(), unit.z.normalize();
  actor.create(body, 0, scale, false).matrix(unit).group(31);
}
} // namespace

void WorldManager::areaLoad(Area& area, Bool active, File& f) {
  const AREA_STATE from = area.state();
  if (from == AREA_UNLOADED) areaReadData(area, f);
  else if (from != AREA_CACHE) return;
  Area::Data* d = area._data;
  if (d) {
    // areaSaveObjs skips constant objects, so they are made at each load. The others are made on
    // the first visit only: later their states come from _saved, and making them again would
    // double them and bring back deleted ones.
    for (Int i = d->constObjs.elms() - 1; i >= 0; i--) areaObjCreate(area, active, d->constObjs[i], true);
    if (!area._visited)
      for (Int i = d->objs.elms() - 1; i >= 0; i--) areaObjCreate(area, active, d->objs[i], false);
  }
  // Writing leaves the position at the end of the states, so reading starts with a rewind.
  area._saved.pos(0);
  ChunkReader cr;
  if (cr.read(area._saved))
    while (File* c = cr()) {
      const Str8 name = cr.name();
      areaObjLoad(area, active, Str(name)(), *c);
    }
  area._saved.reset();
  if (from == AREA_CACHE) _cachedAreas.exclude(&area);
  (active ? _activeAreas : _inactiveAreas).New() = &area;
  area._state = active ? AREA_ACTIVE : AREA_INACTIVE;
  if (d) {
    if (d->_phys.parts.elms()) d->_actor.create(d->_phys, 0, 1, false).group(31);
    for (Int i = 0; i < d->embedObjs.elms(); i++) {
      Area::Data::EmbedObj& e = d->embedObjs[i];
      if (e.phys()) StaticActor(e.actor, *e.phys(), e.matrix);
    }
    for (Int g = 0; g < d->grassObjs.elms(); g++) {
      Area::Data::GrassObj& o = d->grassObjs[g];
      if (o.phys())
        for (Int i = 0; i < o.instances.elms(); i++) StaticActor(o.instances[i].actor, *o.phys(), o.instances[i].matrix);
    }
    if (d->_pathMesh) _pathWorld.set(d->_pathMesh, area.xz());
    d->customLoadFromCache();
    if (active) d->customActivate();
    else d->customDeactivate();
  }
  area._visited = true;
  addProgress();
  Time.skipUpdate();
}

void WorldManager::areaSaveObjs(Area& area) {
  area._saved.reset();
  for (Int i = 0; i < area._objs.elms(); i++) {
    Obj& o = *area._objs[i];
    if (!o.isConst() && o.canBeSaved()) objSaveTo(area, o);
  }
}

void WorldManager::areaDelObjs(Area& area) {
  while (area._objs.elms()) {
    Obj& o = *area._objs.last();
    o.areaRemove();
    objDelete(o);
  }
}

namespace {
void ReleaseActors(Area::Data& d) {
  d._actor.del();
  for (Int i = 0; i < d.embedObjs.elms(); i++) d.embedObjs[i].actor.del();
  for (Int g = 0; g < d.grassObjs.elms(); g++)
    for (Int i = 0; i < d.grassObjs[g].instances.elms(); i++) d.grassObjs[g].instances[i].actor.del();
}
} // namespace

void WorldManager::areaCache(Area& area) {
  if (area.state() != AREA_INACTIVE && area.state() != AREA_ACTIVE) return;
  if (Area::Data* d = area._data) {
    d->customUnloadToCache();
    ReleaseActors(*d);
  }
  areaSaveObjs(area);
  if (area._data && area._data->_pathMesh) _pathWorld.set(null, area.xz());
  areaDelObjs(area);
  areaListRemove(area);
  _cachedAreas.New() = &area;
  area._state = AREA_CACHE;
}

void WorldManager::areaUnload(Area& area) {
  if (area.state() == AREA_UNLOADED) return;
  // Only an area in the world has live objects. For a cached one areaSaveObjs would reset _saved
  // and find nothing to write, losing the states kept since it was cached.
  const Bool inWorld = area.state() >= AREA_INACTIVE;
  if (inWorld) areaSaveObjs(area);
  if (Area::Data* d = area._data) {
    if (inWorld && d->_pathMesh) _pathWorld.set(null, area.xz());
    ReleaseActors(*d);
    if (d->customSaveWant()) {
      // Written beside the file and renamed over it: a write that fails
      // leaves the old file whole.
      FCreateDirs(_gameDir + "Area");
      const Str name = areaFile(area.xz()), temp = name + ".tmp";
      File      out;
      Bool      ok = out.writeTry(temp) && d->save(out);
      // close comes first in the expression so that it runs even after a failed write, and its own
      // failure counts too.
      ok = out.close() && ok;
      if (!ok || !FRename(temp, name)) {
        FDel(temp);
        LogN(Str("Can't write area file \"") + name + "\"");
      }
    }
    delete d;
    area._data = null;
  }
  areaDelObjs(area);
  areaListRemove(area);
  area._state = AREA_UNLOADED;
}

void WorldManager::areaActivate(Area& area) {
  if (area.state() != AREA_INACTIVE) return;
  for (Int i = area._objs.elms() - 1; i >= 0; i--) area._objs[i]->enable();
  _inactiveAreas.exclude(&area);
  _activeAreas.New() = &area;
  area._state = AREA_ACTIVE;
  if (area._data) area._data->customActivate();
}

// Only switches off: the objects, actors and data stay, so areaActivate needs no file.
void WorldManager::areaDeactivate(Area& area) {
  if (area.state() != AREA_ACTIVE) return;
  for (Int i = area._objs.elms() - 1; i >= 0; i--) area._objs[i]->disable();
  _activeAreas.exclude(&area);
  _inactiveAreas.New() = &area;
  area._state = AREA_INACTIVE;
  if (area._data) area._data->customDeactivate();
}

// --- the loader thread ----------------------------------------------------------------------
Bool WorldManager::ThreadLoadAreas(Thread& thread) {
  WorldManager& w = *static_cast<WorldManager*>(thread.user);
  w._loaderEvent.wait();
  // del asks the thread to stop and then sets the event, so a waiting loader wakes here and leaves
  // without touching the queue.
  if (thread.wantToStop()) return false;
  CritSectLock lock(w._lock);
  File         f;
  // An interrupted run drops the rest of the queue; whoever raised the flag clears and refills it
  // under the same lock. An area loaded in the meantime is passed over by areaLoadData's own state
  // check.
  for (Int i = w._loaderQueue.elms() - 1; i >= 0 && !w._loaderInterrupt; i--)
    w.areaLoadData(*w._loaderQueue[i], false, f);
  w._loaderQueue.clear();
  return true;
}

// --- limits ---------------------------------------------------------------------------------
void WorldManager::checkAreaLimits() {
  CritSectLock lock(_lock);
  if (_mode == WORLD_STREAM) {
    _visibleRect = Extended(_centre, _activeRadius);
    _loadedRect = Extended(_centre, _activeRadius + 2);
  } else if (_mode == WORLD_FULL) {
    RectI r;
    _grid.size(r);
    _loadedRect = _visibleRect = r;
  } else {
    // Manual mode has no centre, so both rectangles grow from the areas' states: the visible one
    // from the active areas, the loaded one from those not unloaded.
    struct Rects {
      RectI visible{0, 0, 0, 0}, loaded{0, 0, 0, 0};
      Bool  anyVisible = false, anyLoaded = false;
    } r;
    _grid.func([](Cell<Area>& cell, Ptr p) {
      Rects&       r = *static_cast<Rects*>(p);
      const Area&  a = cell.value();
      const VecI2& xz = a.xz();
      auto         grow = [&xz](RectI& rect, Bool& any) {
        if (!any) rect.set(xz.x, xz.y, xz.x, xz.y), any = true;
        else rect.set(Min(rect.min.x, xz.x), Min(rect.min.y, xz.y), Max(rect.max.x, xz.x), Max(rect.max.y, xz.y));
      };
      if (a.state() == AREA_ACTIVE) grow(r.visible, r.anyVisible);
      if (a.state() != AREA_UNLOADED) grow(r.loaded, r.anyLoaded);
    }, &r);
    _visibleRect = r.visible;
    _loadedRect = r.loaded;
  }
  // These are one less than the number of areas, so the limit is 16384 a side, and the largest
  // table, 2^28 entries, still fits an Int. Long keeps the subtraction itself from overflowing.
  const Long w = Long(_loadedRect.max.x) - _loadedRect.min.x, h = Long(_loadedRect.max.y) - _loadedRect.min.y;
  if (w > 0x3FFF || h > 0x3FFF)
    Exit(Str("Loaded Game::Area coverage exceeds allowed memory limits!\nLoaded Area coordinates:\n") +
         _loadedRect.asText() + "\nWidth: " + I64(w) + ", Height: " + I64(h) + "\nTotal Areas: " + I64(w * h));
  const Int tw = Int(w) + 1, th = Int(h) + 1;
  _areaTable.clear();
  if (tw > 0 && th > 0) {
    _areaTable.setNum(tw * th);
    for (Int i = 0; i < _areaTable.elms(); i++) _areaTable[i] = null;
    _grid.func(_loadedRect, [](Cell<Area>& cell, Ptr p) {
      WorldManager& world = *static_cast<WorldManager*>(p);
      const RectI&  r = world._loadedRect;
      const VecI2&  xz = cell.value().xz();
      // Row by row, by the same formula as areaActive and areaLoaded: with a rectangle from -2, -2
      // to 4, 4, area 1, 0 goes to 2 * 7 + 3 = 17.
      world._areaTable[(xz.y - r.min.y) * (r.max.x - r.min.x + 1) + (xz.x - r.min.x)] = &cell.value();
    }, this);
  }
  _rowRanges.setNum(Max(0, _visibleRect.max.y - _visibleRect.min.y + 3));
}

// --- manual states --------------------------------------------------------------------------
WorldManager& WorldManager::areaSetState(Memc<AreaState>& states, Bool unloadOthers) {
  if (_mode != WORLD_MANUAL || !loaded()) return *this;
  _updateProgress = 0;
  _loaderInterrupt = true;
  {
    CritSectLock lock(_lock);
    _areasToLoad = 0;
    Bool leaving = unloadOthers;
    for (Int i = 0; i < states.elms(); i++) {
      Area* a = areaGrid(states[i].xz, true);
      if (!a) continue;
      const AREA_STATE want = states[i].state, s = a->state();
      if (((want == AREA_INACTIVE || want == AREA_ACTIVE) && s <= AREA_CACHE) ||
          (want == AREA_LOAD && s == AREA_UNLOADED))
        _areasToLoad++;
      if ((want == AREA_UNLOADED || want == AREA_CACHE) && s >= AREA_INACTIVE) leaving = true;
    }
    if (leaving) updateObjAreas();
    _loaderQueue.clear();
    File f;
    for (Int i = 0; i < states.elms(); i++) {
      Area* a = areaGrid(states[i].xz, true);
      if (!a) continue;
      // Marks the areas asked for; the walk below unloads the rest and takes the marks off again
      // for the next call.
      if (unloadOthers) a->_mark = true;
      areaChangeState(*a, states[i].state, f);
      // AREA_CACHE on an unloaded area is served by the loader thread, while AREA_LOAD has been
      // read by areaChangeState already.
      if (states[i].state == AREA_CACHE && a->state() == AREA_UNLOADED) _loaderQueue.New() = a;
    }
    if (unloadOthers)
      _grid.func([](Cell<Area>& cell, Ptr w) {
        Area& a = cell.value();
        if (!a._mark) static_cast<WorldManager*>(w)->areaUnload(a);
        a._mark = false;
      }, this);
    if (_loaderQueue.elms()) _loaderEvent.on();
    _loaderInterrupt = false;
  }
  checkAreaLimits();
  pathBuild();
  return *this;
}

// --- region graph ---------------------------------------------------------------------------
Bool WorldManager::pathBuild() {
  // Only active areas take part, and one without data is still listed, with a null path.
  Memc<PathGraphArea> list;
  for (Int i = 0; i < _activeAreas.elms(); i++) {
    Area&          a = *_activeAreas[i];
    PathGraphArea& g = list.New();
    g.xy = a.xz();
    g.path = a._data ? a._data->_path : null;
  }
  const Bool ok = path_graph.build(list.data(), list.elms());
  for (Int i = 0; i < _activeAreas.elms(); i++)
    if (Area::Data* d = _activeAreas[i]->_data) {
      // The node numbers exist only once the graph is built, hence the second walk; -1 marks an
      // area the graph does not have.
      const PathGraphArea* g = path_graph.area(_activeAreas[i]->xz());
      d->_pathNode = g ? g->firstNode : -1;
    }
  return ok;
}
} // namespace MV::Game
