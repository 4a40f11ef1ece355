// PathFind: a grid of cells searched for a path of 8-connected steps (5 a
// side step, 7 a diagonal one) to one end cell or to the nearest of any
// number of target cells. The search runs in waves (breadth-first layers)
// with cost relaxation and stops after the first wave that reaches a goal;
// paths run from the goal back to the first step. A per-search stamp spares
// any clearing pass: cells are reset when first touched. Nothing is
// allocated during a search but the growth of the wave list.
#pragma once
#include "base/memc.h"
#include "math/vec_int.h"

namespace MV {
enum PATH_FLAG : Byte {
  PATH_WALKABLE = 1,
  PATH_TARGET   = 2,
};

struct PathFind {
  struct Pixel {
    Byte   flags = 0;
    Int    wave = -1;
    UInt   cost = 0;
    UInt   stamp = 0;
    Int    x = 0, y = 0;
    Pixel* prev = null;
  };

  PathFind() = default;
  ~PathFind() { del(); }
  PathFind(const PathFind&) = delete;
  PathFind& operator=(const PathFind&) = delete;

  PathFind& del();
  // A negative size keeps the current one. Another size blocks every cell;
  // the same one keeps them. The border becomes the whole grid either way.
  PathFind& create(Int x, Int y);
  Int x() const { return _x; }
  Int y() const { return _y; }

  // The active rectangle: minimums inclusive, maximums exclusive, kept
  // inside the grid.
  PathFind& border(Int minX, Int minY, Int maxX, Int maxY);
  Bool validPos(Int x, Int y) const { return x >= _border[0] && y >= _border[1] && x < _border[2] && y < _border[3]; }

  UInt      pixelFlag(Int x, Int y) const; // 0 outside the border
  PathFind& pixelFlag(Int x, Int y, Byte flags);
  PathFind& pixelWalkable(Int x, Int y, Bool on);
  PathFind& pixelTarget(Int x, Int y, Bool on);
  // Every target inside the border cleared, then (x, y) made the one.
  PathFind& setOneTarget(Int x, Int y);

  // To end, or to the nearest PATH_TARGET cell. maxWaves limits the waves
  // (negative: none). path: from the goal (left out when it is not
  // walkable) back to the first step; empty when start is the goal.
  Bool find(const VecI2& start, const VecI2& end, Memc<VecI2>& path, Int maxWaves = -1);
  Bool find(const VecI2& start, Memc<VecI2>& path, Int maxWaves = -1);

 private:
  Int          _x = 0, _y = 0;
  Int          _border[4] = {0, 0, 0, 0};
  UInt         _stamp = 0;
  Pixel*       _pixels = null;
  Memc<Pixel*> _frontier;

  Pixel& pixel(Int x, Int y) const { return _pixels[x + y * _x]; }
  template <Bool ToEnd> Bool search(const VecI2& start, const VecI2& end, Memc<VecI2>& path, Int maxWaves);
};
} // namespace MV
