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
  // The next cell; active() becomes false when none is left.
  void step();

 private:
  void begin(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to);
};
} // namespace MV
