// Game::PathWalker: where to walk next over the walkability grids, without
// navigation meshes: a straight line across walkable cells when the target
// is near, else the next region on the way (the region graph) and the cells
// to it through at most four neighbouring areas (a grid search). It returns
// only the stretch to the next region; its owner asks again as it advances.
#pragma once
#include "base/memc.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec_int.h"

namespace MV::Game {
struct AreaPath;
struct PathGraph;

struct PathWalker {
  Vec        target{0, 0, 0}; // the last requested
  Memc<Vec2> path;            // world x and z: the farthest first, the next point to go to last
  PathGraph* graph = null;    // the graph searched; null: the world manager's

  PathWalker& clear();
  // False when from (or else fromAlternative) or to lies on no region, or
  // no way is found; true with an empty path when already there.
  Bool find(const Vec& from, const Vec& to, const Vec* fromAlternative = null);
  ~PathWalker();

  // --- internal ---
  Bool directLine(const Vec& from, const Vec& to);
  Bool localSearch(Int a, Int c, const VecI2& startCell, const VecI2& targetCell);
  void copyArea(const AreaPath& grid, const VecI2& origin);
  void blockArea(const VecI2& origin);

 private:
  PathGraph& g() const;
};
} // namespace MV::Game
