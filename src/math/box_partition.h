// BoxPartition: a grid of equal cells over a box, mapping positions to cell
// coordinates. Callers keep their own per-cell lists and number the cell
// (x, y, z) as x + cells.x*(y + cells.y*z).
#pragma once
#include "math/box.h"

namespace MV {
struct BoxPartition {
  VecI cells{1, 1, 1}; // per axis, at least 1
  Vec  cellSize{0, 0, 0};
  Box  box{Vec(0, 0, 0), Vec(0, 0, 0)};

  // About elms cells in proportion to the box: a row along a needle, a
  // layer across a flat box, a block otherwise; at most 255 per axis.
  BoxPartition& create(const Box& box, Int elms);
  // Counts below 1 are raised to 1.
  BoxPartition& set(const Box& box, const VecI& cells);
  // The cell of a position, clamped to the grid; an axis of zero size (or an
  // undefined position) gives cell 0.
  VecI& coords(VecI& out, const Vec& pos) const;
  // The inclusive range of cells the box b covers.
  BoxI& coords(BoxI& out, const Box& b) const;
};
} // namespace MV
