// Game::AreaPath: an area's walkability grid for the coarse path finding of
// the path walker - res x res cells (the world settings' path2DRes), each
// 255 not walkable, 254 walkable but in no region yet (between an edit and
// the next build), else the number of the region of connected cells it
// belongs to - with the links between neighbouring regions of the grid.
// Cell (x, y) covers world x from (area x + x / res) * areaSize and z from
// (area y + y / res) * areaSize; row 0 lies at the area's low z edge.
//
// Data form (the area file's "AreaPath" chunk): cmpUIntV version 1, Byte
// region count, the grid as an engine image (I8), Int link count and the
// 3-byte links. Version 0 held a fixed 32 x 32 grid as 1024 raw bytes.
#pragma once
#include "base/memc.h"
#include "graphics/image.h"

namespace MV {
struct File;
namespace Game {
struct WorldSettings;

constexpr Byte AREA_PATH_BLOCKED = 255, AREA_PATH_OPEN = 254;
constexpr Int  AREA_PATH_MAX_RES = 128;  // cells per side
constexpr Int  AREA_PATH_MAX_REGIONS = 254;

// Regions a < b of one grid, next to each other: cost 5 side by side, 7
// across a corner.
struct AreaPathLink {
  Byte a, b, cost;
};
static_assert(sizeof(AreaPathLink) == 3);

struct AreaPath {
  Bool               changed = false; // cells edited since the last build
  Byte               count = 0;       // regions
  Image              grid;            // I8, res x res
  Memc<AreaPathLink> links;

  Int  res() const { return grid.x(); }
  // The cell's value; 255 outside the grid.
  Byte cell(Int x, Int y) const;
  Bool walkable(Int x, Int y) const { return cell(x, y) != AREA_PATH_BLOCKED; }
  // Inside the grid only: 254 or 255, and changed.
  void walkable(Int x, Int y, Bool on);

  // res x res walkable cells (res kept to 1..128), built.
  void create(Int res);
  // The quarter of src at the high x half when right, high y half when top,
  // scaled to the settings' path2DRes and built (the area size halved).
  void createQuarter(const AreaPath& src, Bool right, Bool top, const WorldSettings& settings);
  // A path2DRes grid of four quarters (x low/high, y low/high) sampled from
  // the four grids, a missing one walkable; built (the area size doubled).
  void createJoined(const AreaPath* lowLow, const AreaPath* highLow, const AreaPath* lowHigh, const AreaPath* highHigh,
                    const WorldSettings& settings);
  // The grid scaled to res x res (nearest cells) and built.
  void resize(Int res);

  // Regions and links again. False when the cells form more than 254
  // regions: the cells of the regions beyond keep 254 (walkable, in no
  // region) and join no node of the region graph.
  Bool build();

  Bool saveData(File& f) const;
  // Versions 1 and 0. False for another version, a grid that is not a
  // square I8 image of 1 to 128 cells a side, links naming regions at or
  // above the count, or counts beyond the data; the grid is then empty.
  Bool loadData(File& f);

 private:
  Byte* row(Int y) const { return grid.data() + UIntPtr(UInt(y)) * grid.pitch(); }
  void  createGrid(Int res, Byte value);
};
} // namespace Game
} // namespace MV
