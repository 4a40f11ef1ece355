// EdgeWalker: the cells of an integer grid that a 2D segment passes through,
// one cell per call. Cell (i, j) covers i <= x < i + 1, j <= y < j + 1.
//
//   for (EdgeWalker w(from, to); w.active(); w.step()) use(w.pos());
//
// Every regular step advances one cell along the main axis (the one with more
// cells to cross); a step that also changes the side cell first reports the
// cell the segment passes through between the two borders (a four-connected
// walk), except where it passes exactly through the cell corner.
//
//   EdgeWalker::Walk(from, to, visit);  // the same cells in one call
//
// Sections: the record and its steps; the whole walk.
#pragma once
#include <bit>
#include <climits>
#include <limits>
#include <type_traits>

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

  // The whole walk in one call: visit(const VecI2&) takes every cell that
  // step() would report, in the same order; a visit returning Bool stops the
  // walk with false, and Walk then returns false. The walk's state stays in
  // locals, not in the record, and the side test's border term is kept from
  // one side cell to the next: a few instructions a cell.
  template <typename Visit> static Bool Walk(const VecI2& from, const VecI2& to, Visit&& visit) {
    return Run(from, to, VecD2(from) + 0.5, VecD2(to) + 0.5, visit);
  }
  template <typename Visit> static Bool Walk(const Vec2& from, const Vec2& to, Visit&& visit) {
    constexpr Flt big = std::numeric_limits<Flt>::max();
    if (!(Abs(from.x) <= big && Abs(from.y) <= big && Abs(to.x) <= big && Abs(to.y) <= big)) {
      // Infinite or NaN ends: the steps' own rules, which reach no cell twice.
      for (EdgeWalker w(from, to); w.active(); w.step())
        if (!Take(visit, w.pos())) return false;
      return true;
    }
    return Run(Floor(from), Floor(to), VecD2(from), VecD2(to), visit);
  }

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

  // Whether the walk goes on after visit takes c.
  template <typename Visit> static Bool Take(Visit& visit, const VecI2& c) {
    if constexpr (std::is_same_v<decltype(visit(c)), Bool>) return visit(c);
    else {
      visit(c);
      return true;
    }
  }
  template <typename Visit>
  static Bool Run(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to, Visit& visit);
  template <Int M, typename Visit>
  static Bool RunAlong(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to, I64 main_cells,
                       I64 side_cells, Visit& visit);
  template <Int M, Int MS, Int SS, typename Visit>
  static Bool RunSide(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to, Int steps,
                      Visit& visit);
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

// --- the whole walk ---------------------------------------------------------------------------
// The same decisions as begin() and stepAlong(), from the same expressions in
// the same order (so the same bits, also where the products round). The ends
// are finite here, so every value is: the sign of ds k - behind is that of
// the comparison of its two terms, and d is never NaN.
template <typename Visit>
inline Bool EdgeWalker::Run(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to,
                            Visit& visit) {
  const I64 dx = I64(to_cell.x) - from_cell.x, dy = I64(to_cell.y) - from_cell.y;
  const I64 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (ay > ax) return RunAlong<1>(from_cell, to_cell, from, to, dy, dx, visit);
  return RunAlong<0>(from_cell, to_cell, from, to, dx, dy, visit);
}

template <Int M, typename Visit>
inline Bool EdgeWalker::RunAlong(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to,
                                 I64 main_cells, I64 side_cells, Visit& visit) {
  const I64 n = main_cells < 0 ? -main_cells : main_cells;
  const Int steps = Int(n > INT_MAX ? INT_MAX : n);
  if (!Take(visit, from_cell)) return false;
  if (steps <= 0) return true;
  // No side cell to change (side_cells 0): the side tests never run.
  if (main_cells > 0) {
    if (side_cells > 0) return RunSide<M, 1, 1>(from_cell, to_cell, from, to, steps, visit);
    return RunSide<M, 1, -1>(from_cell, to_cell, from, to, steps, visit);
  }
  if (side_cells > 0) return RunSide<M, -1, 1>(from_cell, to_cell, from, to, steps, visit);
  return RunSide<M, -1, -1>(from_cell, to_cell, from, to, steps, visit);
}

template <Int M, Int MS, Int SS, typename Visit>
inline Bool EdgeWalker::RunSide(const VecI2& from_cell, const VecI2& to_cell, const VecD2& from, const VecD2& to,
                                Int steps, Visit& visit) {
  constexpr Int S = 1 - M;
  const Int end_m = At<M>(to_cell), end_s = At<S>(to_cell);
  Int cell_m = At<M>(from_cell), cell_s = At<S>(from_cell), left = steps;
  auto cell = [](Int m, Int s) { return M ? VecI2(s, m) : VecI2(m, s); };
  if (cell_s != end_s) {
    const Dbl from_m = At<M>(from), from_s = At<S>(from);
    const Dbl dm = At<M>(to) - from_m, ds = At<S>(to) - from_s;
    // The side border ahead, its distance from the start, and that times the
    // steps: they change only with the side cell.
    Dbl gap = (SS > 0 ? Dbl(cell_s) + 1 : Dbl(cell_s)) - from_s, behind = gap * steps;
    Int k = 0; // this step's number (an Int: a double sum would chain the steps on its latency)
    // Every step while a side border is still ahead.
    for (;;) {
      k += 1;
      const Int new_main = cell_m + MS;
      const Dbl advance = ds * Dbl(k); // the side advance by this step, times the steps
      Bool change = SS > 0 ? advance >= behind : advance < behind;
      Int new_side = cell_s + SS;
      if (k >= steps && new_main == end_m) change = true, new_side = end_s; // the last step ends in the end cell
      if (change) {
        // The cell between the two borders first (the one the segment
        // crosses first), decided from the cell before the step; none at an
        // exact corner. Chosen without a branch: either order is as likely.
        const Dbl d = ((MS > 0 ? Dbl(cell_m) + 1 : Dbl(cell_m)) - from_m) * ds - gap * dm;
        if (d != 0) {
          const Int side_first = MS * SS > 0 ? d > 0 : d < 0;
          if (!Take(visit, cell(new_main - MS * side_first, cell_s + SS * side_first))) return false;
        }
        cell_s = new_side;
        gap = (SS > 0 ? Dbl(cell_s) + 1 : Dbl(cell_s)) - from_s;
        behind = gap * steps;
        cell_m = new_main;
        if (!Take(visit, cell(cell_m, cell_s))) return false;
        if (k >= steps) return true;
        if (cell_s == end_s) break;
      } else {
        cell_m = new_main;
        if (!Take(visit, cell(cell_m, cell_s))) return false;
        if (k >= steps) return true;
      }
    }
    left = steps - k;
  }
  // No side border left: the rest runs along the main axis.
  for (; left > 0; left--) {
    cell_m += MS;
    if (!Take(visit, cell(cell_m, cell_s))) return false;
  }
  return true;
}
} // namespace MV
