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

void EdgeWalker::step() {
  if (!walking) return;
  if (pending) { current = cell; pending = false; return; }
  if (stepsLeft <= 0) { walking = false; return; }
  Int m = yMain, s = !yMain;
  Dbl k = Dbl(steps - stepsLeft + 1); // this step's number, from 1
  stepsLeft--;
  Int new_main = cell[m] + mainSign, new_side = cell[s];
  Bool last = !stepsLeft && new_main == end[m];
  if (sideSign && cell[s] != end[s]) {
    // The side cell changes where the point k / steps along the segment lies
    // past the side border ahead (at most one border per step); compared as
    // products, so that a walk between cell centres is decided exactly.
    Dbl dm = to[m] - from[m], ds = to[s] - from[s];
    Dbl border = sideSign > 0 ? Dbl(cell[s]) + 1 : Dbl(cell[s]);
    Dbl ahead = ds * k - (border - from[s]) * steps;
    if (last) new_side = end[s];
    else if (sideSign > 0 ? ahead >= 0 : ahead < 0) new_side = cell[s] + sideSign;
    if (new_side != cell[s]) {
      // Which border the segment crosses first decides the cell between them:
      // d is the segment's side coordinate at the main border minus the side
      // border, times the main delta.
      Dbl main_border = mainSign > 0 ? Dbl(cell[m]) + 1 : Dbl(cell[m]);
      Dbl d = (main_border - from[m]) * ds - (border - from[s]) * dm;
      Int order = Sign(d) * mainSign * sideSign;
      if (order) {
        current = cell;
        if (order > 0) current[s] = cell[s] + sideSign; // the side border first
        else current[m] = new_main;                     // the main border first
        pending = true;
      }
    }
  }
  if (last) fpos = Vec2(to);
  else fpos += fstep;
  cell[m] = new_main;
  cell[s] = new_side;
  if (!pending) current = cell;
}
} // namespace MV
