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
  sideOffset = steps ? Flt(crossing() - from[!yMain]) : 0;
}

// The side coordinate at which the segment crosses the far main-axis border
// of the current cell. Multiplying before dividing keeps it exact where the
// true value is representable (every exact corner of a walk between cells).
Dbl EdgeWalker::crossing() const {
  Int m = yMain, s = !yMain;
  Dbl border = mainSign > 0 ? Dbl(cell[m]) + 1 : Dbl(cell[m]);
  return from[s] + (border - from[m]) * (to[s] - from[s]) / (to[m] - from[m]);
}

void EdgeWalker::step() {
  if (!walking) return;
  if (pending) { current = cell; pending = false; return; }
  if (stepsLeft <= 0) { walking = false; return; }
  Int m = yMain, s = !yMain;
  Dbl k = Dbl(steps - stepsLeft + 1); // this step's number, from 1
  stepsLeft--;
  VecD2 n;
  if (!stepsLeft && cell[m] + mainSign == end[m]) n = to;
  else {
    n[m] = from[m] + (to[m] - from[m]) * k / steps;
    n[s] = from[s] + (to[s] - from[s]) * k / steps;
  }
  Int new_main = cell[m] + mainSign, new_side = Floor(n[s]);
  // The side cell moves only towards the end cell.
  new_side = sideSign > 0 ? Mid(new_side, cell[s], end[s]) : Mid(new_side, end[s], cell[s]);
  Dbl h = crossing();
  sideOffset = Flt(h - fpos[s]);
  if (new_side != cell[s]) {
    // Which border the segment crosses first decides the cell between them.
    Dbl t = sideSign > 0 ? h - (Dbl(cell[s]) + 1) : h - Dbl(cell[s]);
    VecI2 corner = cell;
    if (sideSign > 0 ? t > 0 : t < 0) {
      corner[s] = cell[s] + sideSign; // the side border first
      pending = true;
    } else if (sideSign > 0 ? t < 0 : t > 0) {
      corner[m] = new_main; // the main border first
      pending = true;
    }
    if (pending) current = corner;
  }
  fpos = Vec2(n);
  cell[m] = new_main;
  cell[s] = new_side;
  if (!pending) current = cell;
}
} // namespace MV
