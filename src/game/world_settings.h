// Game::WorldSettings: the three numbers that fix a world's grid of square
// areas over the ground plane (x, z): the side of an area in world units,
// the height samples along an area's side (a power of two plus one) and the
// walkability cells along it. A world stores them once, in its settings
// file W + "/Game/Settings"; the mini map's settings file has the same form.
//
// A world folder W: W + "/Game" (must exist for the world to open), its
// "Settings", one area file per area with content in W + "/Game/Area/",
// named by the area's coordinates as text ("-1, 3"), and the mini map in
// W + "/MiniMap/". Game::WorldManager::Create makes an empty one.
#pragma once
#include "base/str.h"

namespace MV {
struct File;
namespace Game {
struct WorldSettings {
  static constexpr Flt AREA_SIZE_MIN = 3.5e-5f;

  WorldSettings() { reset(); }
  WorldSettings& reset(); // area size 32, 65 height samples, 32 walkability cells

  Flt areaSize() const { return _areaSize; }
  Int hmRes() const { return _hmRes; }
  Int path2DRes() const { return _path2DRes; }

  WorldSettings& areaSize(Flt size); // AREA_SIZE_MIN for anything not above it
  WorldSettings& hmRes(Int res);     // clamped to 1..129, the nearest power of two (NearestPow2), plus one
  WorldSettings& path2DRes(Int res); // clamped to 1..128

  // Equal area sizes (within AREA_SIZE_MIN) and equal resolutions.
  Bool compatible(const WorldSettings& other) const;

  // Halve and double the grid: the area size, the height samples between
  // the corners and the walkability cells, each kept in its range.
  WorldSettings& decAreaSize();
  WorldSettings& incAreaSize();

  // Variable-length version 0, Flt area size, Int32 height samples (as
  // held: 65), Int32 walkability cells.
  Bool save(File& f) const;
  // Another version, or data cut short, resets to the defaults and fails;
  // the values themselves are kept as read.
  Bool load(File& f);
  Bool save(const Str& name) const; // through a temporary file: false (the old file kept) when it cannot be written
  Bool load(const Str& name);       // a file that cannot be opened resets to the defaults and fails

  // "Area Size: 32.000", "Heightmap Resolution: 64" (the samples between
  // the corners) and "2D Path Resolution: 32", one a line.
  Str asText() const;

 private:
  Flt _areaSize;
  Int _hmRes, _path2DRes;
};
} // namespace Game
} // namespace MV
