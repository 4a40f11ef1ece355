/*
 * Loads a world's grid settings, falling back to the defaults on failure, and defines the shared
 * waypoint cache.
 */
#include "net/game_seams.h"

#include "base/cache_loader.h"
#include "file/file.h"

namespace MV::Game {
WorldSettings& WorldSettings::reset() {
  _areaSize = 32;
  _hmRes = 65;
  _path2DRes = 32;
  return *this;
}

Bool WorldSettings::load(File& f) {
  if (f.decUIntV() != 0) {
    reset();
    return false;
  }
  // A file cut short is no settings file.
  if (!f.get(&_areaSize, 4) || !f.get(&_hmRes, 4) || !f.get(&_path2DRes, 4)) {
    // Some fields may already hold values from the file; the reset keeps them from mixing with
    // defaults.
    reset();
    return false;
  }
  return true;
}

Bool WorldSettings::load(const Str& name) {
  File f;
  if (!f.readTry(name)) {
    reset();
    return false;
  }
  return load(f);
}

Bool Waypoint::load(const Str& name) { return LoadResource(*this, name); }

Cache<Waypoint> Waypoints;
} // namespace MV::Game
