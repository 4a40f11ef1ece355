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
#include <bit>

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
  void step() {
    if (!walking) return;
    if (pending) {
      current = cell;
      pending = false;
      return;
    }
    if (stepsLeft <= 0) {
      walking = false;
      return;
    }
    if (yMain) stepAlong<1>();
    else stepAlong<0>();
  }

 private:
  void begin(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to);

  // Component I by name: a walk then keeps its cells in registers.
  template <Int I, typename V> static auto& At(V& v) {
    if constexpr (I) return v.y;
    else return v.x;
  }
  static VecI2 Pack(Int x, Int y) { return std::bit_cast<VecI2>(U64(U32(x)) | U64(U32(y)) << 32); }
  // One regular step with M the main axis (inline: a walk is one call per cell).
  template <Int M> void stepAlong();
};

template <Int M> inline void EdgeWalker::stepAlong() {
  constexpr Int S = 1 - M;
  const Int cell_m = At<M>(cell), cell_s = At<S>(cell);
  const Int end_m = At<M>(end), end_s = At<S>(end);
  Dbl k = Dbl(steps - stepsLeft + 1); // this step's number, from 1
  stepsLeft--;
  Int new_main = cell_m + mainSign, new_side = cell_s;
  Bool last = !stepsLeft && new_main == end_m;
  if (sideSign && cell_s != end_s) {
    // The side cell changes where the point k / steps along the segment lies
    // past the side border ahead (at most one border per step); compared as
    // products, so that a walk between cell centres is decided exactly.
    const Dbl from_m = At<M>(from), from_s = At<S>(from);
    Dbl dm = At<M>(to) - from_m, ds = At<S>(to) - from_s;
    Dbl border = sideSign > 0 ? Dbl(cell_s) + 1 : Dbl(cell_s);
    Dbl ahead = ds * k - (border - from_s) * steps;
    if (last) new_side = end_s;
    else if (sideSign > 0 ? ahead >= 0 : ahead < 0) new_side = cell_s + sideSign;
    if (new_side != cell_s) {
      // Which border the segment crosses first decides the cell between them:
      // d is the segment's side coordinate at the main border minus the side
      // border, times the main delta.
      Dbl main_border = mainSign > 0 ? Dbl(cell_m) + 1 : Dbl(cell_m);
      Dbl d = (main_border - from_m) * ds - (border - from_s) * dm;
      Int order = Sign(d) * mainSign * sideSign;
      if (order) {
        const Int side = cell_s + sideSign;
        if (order > 0) current = M ? Pack(side, cell_m) : Pack(cell_m, side); // the side border first
        else current = M ? Pack(cell_s, new_main) : Pack(new_main, cell_s);  // the main border first
        pending = true;
      }
    }
  }
  if (last) fpos = Vec2(to);
  else fpos += fstep;
  // Both cells written whole: a copy of one written by components would read
  // two separate stores as one and wait for them to land.
  const VecI2 next = M ? Pack(new_side, new_main) : Pack(new_main, new_side);
  cell = next;
  if (!pending) current = next;
}
} // namespace MV
