// Game::WorldManager: the world's grid of areas (square cells over x and z)
// and the patches it paints on the terrain: decals drawn over whatever lies
// in their box, and overlays cut out of the terrain meshes. Bodies:
// world_terrain.cpp (the grid and adding patches), world_draw.cpp (drawing
// them, the global World), world_water.cpp (the areas' water),
// world_folder.cpp (making an empty world).
#pragma once
#include "base/memb.h"
#include "base/mems.h"
#include "game/game_area.h"
#include "game/path_graph.h"
#include "game/world_settings.h"
#include "math/rect.h"
#include "mesh/decal.h"
#include "mesh/mesh_overlay.h"

namespace MV {
struct Color;
struct WaterParams;
namespace Game {
struct WorldManager {
  struct TerrainDecal {
    Decal decal;
    Flt   alpha = 1;
  };
  struct TerrainOverlay {
    MeshOverlay overlay;
    Flt         alpha = 1;
  };

  // An empty world in the folder `world` (no trailing separator): its
  // folders down to world + "/Game/Area", then the settings in
  // world + "/Game/Settings". Nothing is reported: a world that could not be
  // made shows when it is opened.
  static void Create(const Str& world, const WorldSettings& settings);

  Flt        area_size = 32; // world units per cell side
  RectI      area_range{0, 0, -1, -1}; // cells the grid holds (inclusive); empty by default
  Mems<Area> areas; // row after row (z), each from area_range.min.x
  Memb<TerrainDecal>   terrain_decals{16};
  Memb<TerrainOverlay> terrain_overlays{16};
  // The region graph of the walkability grids (path_graph.h), with the
  // path walker's search grid; its area size and resolution are the world's.
  PathGraph path_graph;

  // The region graph's names: the graph made over the given areas (the
  // active ones, after each area update), the grid of an area, whether a
  // position is walkable, the region node under a position (its cell to
  // cell), and the regions on the way from one node to another.
  Bool      pathBuild(const PathGraphArea* areas, Int count) { return path_graph.build(areas, count); }
  AreaPath* pathGet(const VecI2& xy) const { return path_graph.get(xy); }
  Bool      pathWalkable(const Vec& pos) const { return path_graph.walkable(pos); }
  Int       pathNodeAt(const Vec& pos, VecI2& cell) const { return path_graph.nodeAt(pos, cell); }
  Bool      pathFindNodes(Int from, Int to, Memc<Int>& nodes) { return path_graph.findNodes(from, to, nodes); }

  // The cells (inclusive) a world rectangle of x and z covers.
  RectI worldToAreaPos(const Rect& rect) const;
  // The cell at xy, or null outside the grid.
  Area* area(const VecI2& xy);

  // Nothing without a material. The decal is limited to the surfaces marked
  // as terrain.
  WorldManager& terrainAddDecal(const Color& color, const MaterialPtr& material, const Matrix& matrix, Flt alpha);
  // An overlay on every terrain mesh of the loaded areas the box -1..1 under
  // matrix reaches; meshes it cannot be made on are skipped.
  WorldManager& terrainAddOverlay(const MaterialPtr& material, const Matrix& matrix, Flt alpha);

  // The terrain decals, then the terrain overlays, each in the order added
  // with its alpha limited to 0..1. The renderer calls it for World in its
  // overlay pass.
  void drawOverlay() const;

  // The water at pos: the ocean when it is on and pos is on or below its
  // plane (the signed distance goes to *depth), else the last water area of
  // the loaded area under pos that has pos under it (its depth below the
  // surface to *depth). Null for none.
  WaterParams* waterUnder(const Vec& pos, Flt* depth = null);
  // Every water area of the loaded areas: the world's render function calls
  // it in RM_WATER.
  void drawWater() const;
};
extern WorldManager World;
} // namespace Game
} // namespace MV
