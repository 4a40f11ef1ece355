// The networked world: square areas in a grid over the ground plane (x, z),
// each listing the objects in the game above it, and the symmetric links
// between objects within the world's neighbour distance (height ignored).
// Worlds are shared through the cache Net::Worlds, keyed by their folder.
// Used by one thread; nothing here touches the network.
#pragma once
#include "base/cache.h"
#include "base/grid.h"
#include "base/memc.h"
#include "math/rect.h"
#include "math/vec.h"

namespace MV::Game {
struct Waypoint;
}

namespace MV::Net {
struct Obj;

struct Area {
  Area(const VecI2& xy, Ptr user); // the pointer is not kept
  // Frees the list; the objects still in it leave the game (their area
  // pointer is cleared, so none points at freed memory), while their
  // neighbour links stay until they leave the game themselves.
  virtual ~Area();

  const VecI2& xy() const { return _xy; }
  Int          objs() const { return _objs.elms(); }
  Obj&         obj(Int i) const { return *_objs[i].obj; }

 private:
  // An object listed here, with its place on the ground when its position
  // is its own (a plain Obj, whose pos() gives the stored position): the
  // neighbour scan reads these, next to each other, instead of reaching
  // into every object.
  struct Member {
    Obj* obj;
    Flt  x, z; // kept equal to the object's stored position
    Bool own;  // pos() is the stored position: x and z stand for it
  };
  VecI2        _xy;
  Memc<Member> _objs; // in no particular order

  friend struct Obj;
  friend struct World;
};

constexpr Flt AREA_SIZE_MIN = 3.5e-5f;

struct World {
  World();
  virtual ~World(); // objects still listed in its areas are left out of the game
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  World& areaSize(Flt size); // at least AREA_SIZE_MIN
  Flt    areaSize() const { return _areaSize; }
  World& neighborDist(Flt dist); // at least 0 (also for NaN)
  Flt    neighborDist() const { return _neighborDist; }

  VecI2 worldToArea(const Vec& pos) const;  // x and z
  VecI2 worldToArea(const Vec2& pos) const; // the second component plays z
  RectI worldToArea(const Rect& rect) const;

  // Takes the folder and the area size of its "Game/Settings" (kept when
  // those cannot be read). Always true.
  Bool load(const Str& folder);
  const Str& worldDir() const { return _dir; }
  Str        gameDir() const; // folder + "/Game/"

  // The waypoint of that name under gameDir() + "Waypoint/", from
  // Game::Waypoints; null for an empty name. find: null when it cannot be
  // loaded; get: the program ends then.
  Game::Waypoint* findWaypoint(const Str& name) const;
  Game::Waypoint* getWaypoint(const Str& name) const;

  Area* findArea(const VecI2& xy) const;
  Area* getArea(const VecI2& xy); // created when missing; null only far outside the grid's reach

 private:
  Grid<Area> _areas;
  Flt        _areaSize = 32, _neighborDist = 64, _neighborDist2 = 4096;
  Str        _dir;

  friend struct Obj;
};

// Worlds by folder; an entry is loaded with World::load.
extern Cache<World> Worlds;
} // namespace MV::Net
