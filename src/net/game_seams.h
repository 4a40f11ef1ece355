// The few game-framework records the networked world reads, kept here until
// the game framework has its own: a world's settings file and the waypoint
// cache. Only what the networked world uses is here.
#pragma once
#include "base/cache.h"
#include "base/memc.h"
#include "math/vec.h"

namespace MV {
struct File;
}

namespace MV::Game {
// A world's grid numbers, stored in the world's "Game/Settings" file:
// UIntV version 0, Flt area size, Int heightmap resolution, Int 2D path resolution.
struct WorldSettings {
  WorldSettings() { reset(); }
  WorldSettings& reset(); // 32, 65, 32

  Flt areaSize() const { return _areaSize; }
  Int hmRes() const { return _hmRes; }
  Int path2DRes() const { return _path2DRes; }

  // Another version resets to the defaults and fails.
  Bool load(File& f);
  // A file that cannot be opened resets to the defaults and fails.
  Bool load(const Str& name);

 private:
  Flt _areaSize;
  Int _hmRes, _path2DRes;
};

// A named path of points; the file format is read by the game framework's
// loader (ResourceLoader<Waypoint> of base/cache_loader.h).
struct Waypoint {
  struct Point {
    Vec pos;
    Flt length; // along the path from the first point
  };
  Int         loopMode = 0;
  Memc<Point> points;

  Bool load(const Str& name);
};

// Waypoints by file name.
extern Cache<Waypoint> Waypoints;
} // namespace MV::Game
