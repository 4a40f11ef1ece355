// EdgeWalker: the cells of an integer grid that a 2D segment passes through,
// one cell per call. Cell (i, j) covers i <= x < i + 1, j <= y < j + 1.
//
//   for (EdgeWalker w(from, to); w.active(); w.step()) use(w.pos());
//
// Every regular step advances one cell along the main axis (the one with more
// cells to cross); a step that also changes the side cell first reports the
// cell the segment passes through between the two borders (a four-connected
// walk), except where it passes exactly through the cell corner.
#pragma once
#include "math/vec2.h"

namespace MV {
struct EdgeWalker {
  Bool walking = false; // cells remain
  Bool yMain = false;   // the main axis is y
  Bool pending = false; // the last step reported a corner cell; its regular cell follows
  Int stepsLeft = 0;    // regular steps still to take
  Int mainSign = 0, sideSign = 0;
  Flt sideOffset = 0;   // how far the side coordinate moves from the start to the first main-axis border
  VecI2 cell{0, 0};    // the regular cell reached so far
  VecI2 current{0, 0}; // the cell reported last
  Vec2 fpos{0, 0};     // the real position of the walk
  Vec2 fstep{0, 0};    // the real advance of one regular step
  // The steps decide from the segment itself rather than from fpos summed
  // step by step, so that long walks keep to the segment and end in the end
  // cell, and an exact corner pass is found exactly.
  Int steps = 0;    // regular steps in all
  VecI2 end{0, 0};  // the last cell
  VecD2 from{0, 0}, to{0, 0};

  EdgeWalker() = default;
  // Between the centres of the two cells.
  EdgeWalker(const VecI2& from, const VecI2& to) { start(from, to); }
  EdgeWalker(const Vec2& from, const Vec2& to) { start(from, to); }

  EdgeWalker& start(const VecI2& from, const VecI2& to);
  EdgeWalker& start(const Vec2& from, const Vec2& to);

  Bool active() const { return walking; }
  const VecI2& pos() const { return current; }
  // The next cell; active() becomes false when none is left. Inline: walks
  // call it once per cell.
  void step() {
    if (!walking) return;
    if (pending) { current = cell; pending = false; return; }
    if (stepsLeft <= 0) { walking = false; return; }
    stepRegular();
  }

 private:
  // Fixed for the walk, or for the side cell reached: the same operands the
  // step's decisions always used, computed once instead of at every step.
  Dbl dMain = 0, dSide = 0;      // to - from along the main and the side axis
  Dbl sideBorderOffset = 0;      // the side border ahead minus from's side coordinate
  Dbl sideBorderSteps = 0;       // sideBorderOffset * steps
  Int sideBorderCell = 0;        // the side cell those two belong to

  void begin(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to);
  void sideBorderFor(Int side_cell);
  // One regular step. The coordinates are taken out by axis into locals, so
  // that a walk kept in registers does not go through memory at every step.
  void stepRegular() {
    Int main = yMain ? cell.y : cell.x, side = yMain ? cell.x : cell.y;
    Int end_main = yMain ? end.y : end.x, end_side = yMain ? end.x : end.y;
    Dbl k = Dbl(steps - stepsLeft + 1); // this step's number, from 1
    stepsLeft--;
    Int  new_main = main + mainSign, new_side = side;
    Bool last = !stepsLeft && new_main == end_main;
    Int  cur_main = new_main, cur_side = new_side; // the cell to report
    if (sideSign && side != end_side) {
      // The side cell changes where the point k / steps along the segment
      // lies past the side border ahead (at most one border per step);
      // compared as products, so that a walk between cell centres is decided
      // exactly.
      if (sideBorderCell != side) sideBorderFor(side);
      Dbl ahead = dSide * k - sideBorderSteps;
      if (last) new_side = end_side;
      else if (sideSign > 0 ? ahead >= 0 : ahead < 0) new_side = side + sideSign;
      cur_side = new_side;
      if (new_side != side) {
        // Which border the segment crosses first decides the cell between
        // them: d is the segment's side coordinate at the main border minus
        // the side border, times the main delta.
        Dbl from_main = yMain ? from.y : from.x;
        Dbl main_border = mainSign > 0 ? Dbl(main) + 1 : Dbl(main);
        Dbl d = (main_border - from_main) * dSide - sideBorderOffset * dMain;
        Int order = (d > 0 ? 1 : d < 0 ? -1 : 0) * mainSign * sideSign;
        if (order) {
          pending = true;
          if (order > 0) { cur_main = main; cur_side = side + sideSign; } // the side border first
          else cur_side = side;                                          // the main border first
        }
      }
    }
    if (last) fpos = Vec2(to);
    else fpos += fstep;
    cell = yMain ? VecI2(new_side, new_main) : VecI2(new_main, new_side);
    current = yMain ? VecI2(cur_side, cur_main) : VecI2(cur_main, cur_side);
  }
};
} // namespace MV
