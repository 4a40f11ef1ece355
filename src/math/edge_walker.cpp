#include "math/edge_walker.h"

namespace MV {
EdgeWalker& EdgeWalker::start(const VecI2& from, const VecI2& to) {
  // The cells' centres: the walk is then the same in both directions, and a
  // diagonal passes exactly through the corners.
  begin(from, to, VecD2(from) + 0.5, VecD2(to) + 0.5);
  return *this;
}
EdgeWalker& EdgeWalker::start(const Vec2& from, const Vec2& to) {
  begin(Floor(from), Floor(to), VecD2(from), VecD2(to));
  return *this;
}

void EdgeWalker::begin(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to) {
  // In 64 bits: far-apart cells would overflow an Int difference.
  I64 dx = I64(to_cell.x) - from_cell.x, dy = I64(to_cell.y) - from_cell.y;
  I64 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  walking = true;
  pending = false;
  yMain = ay > ax; // x on a tie
  I64 n = yMain ? ay : ax;
  steps = stepsLeft = Int(n > INT_MAX ? INT_MAX : n);
  I64 dm = yMain ? dy : dx, ds = yMain ? dx : dy;
  mainSign = dm > 0 ? 1 : dm < 0 ? -1 : 0;
  sideSign = ds > 0 ? 1 : ds < 0 ? -1 : 0;
  cell = current = from_cell;
  end = to_cell;
  this->from = from;
  this->to = to;
  fpos = Vec2(from);
  fstep = Vec2(to - from);
  if (steps) fstep *= 1 / Flt(steps);
  // How far the side coordinate moves to the first main-axis border.
  Int m = yMain, s = !yMain;
  Dbl border = mainSign > 0 ? Dbl(cell[m]) + 1 : Dbl(cell[m]);
  sideOffset = steps ? Flt((border - from[m]) * (to[s] - from[s]) / (to[m] - from[m])) : 0;
}
} // namespace MV
