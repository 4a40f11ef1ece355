#include "math/edge_walker.h"

namespace MV {
EdgeWalker& EdgeWalker::start(const VecI2& from, const VecI2& to) {
  // The cells' centres: the walk is then the same in every direction, and a
  // diagonal passes exactly through the corners.
  begin(from, to, Vec2(from) + 0.5f, Vec2(Flt(I64(to.x) - from.x), Flt(I64(to.y) - from.y)));
  return *this;
}
EdgeWalker& EdgeWalker::start(const Vec2& from, const Vec2& to) {
  begin(Floor(from), Floor(to), from, to - from);
  return *this;
}

void EdgeWalker::begin(const VecI2& from_cell, const VecI2& to_cell, const Vec2& from, const Vec2& delta) {
  // In 64 bits: far-apart cells would overflow an Int difference.
  I64 dx = I64(to_cell.x) - from_cell.x, dy = I64(to_cell.y) - from_cell.y;
  I64 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  walking = true;
  pending = false;
  yMain = ay > ax; // x on a tie
  I64 steps = yMain ? ay : ax;
  stepsLeft = Int(steps > INT_MAX ? INT_MAX : steps);
  I64 dm = yMain ? dy : dx, ds = yMain ? dx : dy;
  mainSign = dm > 0 ? 1 : dm < 0 ? -1 : 0;
  sideSign = ds > 0 ? 1 : ds < 0 ? -1 : 0;
  cell = current = from_cell;
  end = to_cell;
  fpos = from;
  fstep = delta;
  if (steps) fstep *= 1 / Flt(steps);
  setSideOffset();
}

// Where this step crosses the border of its main-axis cell, measured from
// fpos along the side axis. Taken from the segment's slope for every step, so
// that it holds also when fpos lies at a different depth in each cell.
void EdgeWalker::setSideOffset() {
  Int m = yMain, s = !yMain;
  if (!mainSign || fstep[m] == 0) { sideOffset = 0; return; }
  Flt border = Flt(mainSign > 0 ? I64(cell[m]) + 1 : I64(cell[m]));
  sideOffset = (border - fpos[m]) * (fstep[s] / fstep[m]);
}

void EdgeWalker::step() {
  if (!walking) return;
  if (pending) { current = cell; pending = false; return; }
  if (stepsLeft-- <= 0) { walking = false; return; }
  Int m = yMain, s = !yMain;
  Vec2 n = fpos + fstep;
  Int new_main = cell[m] + mainSign;
  // The side cell moves only towards the end cell, and the last column is the end cell.
  Int new_side = new_main == end[m] ? end[s] : Floor(n[s]);
  new_side = sideSign > 0 ? Mid(new_side, cell[s], end[s]) : Mid(new_side, end[s], cell[s]);
  if (new_side != cell[s]) {
    // Which border the segment crosses first decides the cell between them.
    Flt h = fpos[s] + sideOffset;
    Flt t = sideSign > 0 ? h - Flt(I64(cell[s]) + 1) : h - Flt(cell[s]);
    VecI2 corner = cell;
    if ((sideSign > 0 && t > 0) || (sideSign < 0 && t < 0)) {
      corner[s] = cell[s] + sideSign; // the side border first
      pending = true;
    } else if (t != 0 && t == t) {
      corner[m] = new_main; // the main border first
      pending = true;
    }
    if (pending) current = corner;
  }
  fpos = n;
  cell[m] = new_main;
  cell[s] = new_side;
  if (!pending) current = cell;
  setSideOffset();
}
} // namespace MV
