// Edit::WorldSettings: the world editor's copy of a world's settings - the
// game world settings every area depends on, the navigation-mesh build
// settings, and the UTC time each path setting was last changed, so that a
// local copy and the world server's merge setting by setting, the newer
// change winning.
//
// File form (version 1, 97 bytes, little-endian, no tag): cmpUIntV 1, the
// game world settings record (13 bytes), the path settings record (29
// bytes), then the six change times (9 bytes each) of the controller
// radius, controller height, maximum climb, maximum slope, cell size and
// cell height. Version 0 held the game world settings record alone.
#pragma once
#include "base/date_time.h"
#include "game/path_settings.h"
#include "game/world_settings.h"

namespace MV::Edit {
struct WorldSettings {
  enum TIME : Int { CTRL_RADIUS, CTRL_HEIGHT, MAX_CLIMB, MAX_SLOPE, CELL_SIZE, CELL_HEIGHT, TIMES };

  Game::WorldSettings world;
  PathSettings        path;
  DateTime            time[TIMES]; // zero: never changed

  WorldSettings() { reset(); }
  WorldSettings& reset(); // both parts to their defaults, the times zero

  // Both area sizes; stamps nothing.
  WorldSettings& areaSize(Flt size);
  Flt            areaSize() const { return world.areaSize(); }
  Int            hmRes() const { return world.hmRes(); }
  Int            path2DRes() const { return world.path2DRes(); }
  // Held to 3 .. 129 (a power of two plus one) and 1 .. 128; stamp nothing.
  WorldSettings& hmRes(Int res);
  WorldSettings& path2DRes(Int res);
  // The grid halved or doubled; the path settings take the new area size.
  WorldSettings& decAreaSize();
  WorldSettings& incAreaSize();

  // Each stamps its time with now, then stores the clamped value (stamped
  // even when the value clamps or stays). The cell height has no stamping
  // setter: its time changes only through merge and load.
  WorldSettings& ctrlRadius(Flt v);
  WorldSettings& ctrlHeight(Flt v);
  WorldSettings& maxClimb(Flt v);
  WorldSettings& maxSlope(Flt v);
  WorldSettings& cellSize(Flt v);

  // Any of this copy's times later than the other's.
  Bool newerThan(const WorldSettings& other) const;
  // Every path setting whose time in `other` is later is taken with that
  // time; true when something was taken. Equal times keep this copy's.
  Bool merge(const WorldSettings& other);

  Bool save(File& f) const;
  // Versions 1 and 0; values go through the clamping setters, so that no
  // file gives the terrain build a resolution it cannot take. A short record
  // or another version resets and gives false.
  Bool load(File& f);
  // Written beside `name` and renamed over it: a failure leaves the old file.
  Bool save(const Str& name) const;
  Bool load(const Str& name); // a file that cannot be read resets
};
} // namespace MV::Edit
