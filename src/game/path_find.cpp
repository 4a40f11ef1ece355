/*
 * Holds the walkability grid and runs the path searches over it. The setters write flags into
 * cells of the active rectangle, and both find overloads lead into one search template, which
 * reads those flags and leaves its costs and back links in the cells themselves. The finished path
 * is read out of those links, so one object serves one search at a time. create sizes the grid and
 * resets the rectangle, so border and the flags are set after it.
 */
#include "game/path_find.h"

#include "base/memory.h"

namespace MV {
namespace {
// Entries 4 to 7 of the table below are the diagonals; search recognises them by index alone, so
// that order has to stay.
struct PathStep {
  Int dx, dy;
  UInt cost;
};
// Examined from the last to the first.
constexpr PathStep PathSteps[8] = {{0, 1, 5}, {0, -1, 5}, {1, 0, 5}, {-1, 0, 5}, {1, 1, 7}, {1, -1, 7}, {-1, 1, 7}, {-1, -1, 7}};
} // namespace

PathFind& PathFind::del() {
  delete[] _pixels;
  _pixels = null;
  _frontier.del();
  _x = _y = 0;
  _border[0] = _border[1] = _border[2] = _border[3] = 0;
  _stamp = 0;
  return *this;
}

PathFind& PathFind::create(Int x, Int y) {
  if (x < 0) x = _x;
  if (y < 0) y = _y;
  if (x != _x || y != _y) {
    delete[] _pixels;
    // A zero side allocates nothing. New cells carry stamp 0, which no search uses, so _stamp can
    // run on across a resize.
    _pixels = x && y ? new Pixel[size_t(x) * size_t(y)] : null;
    _x = x, _y = y;
    for (Int j = 0; j < y; j++)
      for (Int i = 0; i < x; i++) pixel(i, j).x = i, pixel(i, j).y = j;
  }
  _border[0] = _border[1] = 0, _border[2] = _x, _border[3] = _y;
  return *this;
}

PathFind& PathFind::border(Int minX, Int minY, Int maxX, Int maxY) {
  _border[0] = minX < 0 ? 0 : minX, _border[1] = minY < 0 ? 0 : minY;
  _border[2] = maxX > _x ? _x : maxX, _border[3] = maxY > _y ? _y : maxY;
  return *this;
}

UInt PathFind::pixelFlag(Int x, Int y) const { return validPos(x, y) ? pixel(x, y).flags : 0; }

PathFind& PathFind::pixelFlag(Int x, Int y, Byte flags) {
  if (validPos(x, y)) pixel(x, y).flags = flags;
  return *this;
}
PathFind& PathFind::pixelWalkable(Int x, Int y, Bool on) {
  if (validPos(x, y)) pixel(x, y).flags = Byte(on ? pixel(x, y).flags | PATH_WALKABLE : pixel(x, y).flags & ~PATH_WALKABLE);
  return *this;
}
PathFind& PathFind::pixelTarget(Int x, Int y, Bool on) {
  if (validPos(x, y)) pixel(x, y).flags = Byte(on ? pixel(x, y).flags | PATH_TARGET : pixel(x, y).flags & ~PATH_TARGET);
  return *this;
}
PathFind& PathFind::setOneTarget(Int x, Int y) {
  for (Int j = _border[1]; j < _border[3]; j++)
    for (Int i = _border[0]; i < _border[2]; i++) pixel(i, j).flags &= Byte(~PATH_TARGET);
  return pixelTarget(x, y, true);
}

Bool PathFind::find(const VecI2& start, const VecI2& end, Memc<VecI2>& path, Int maxWaves) {
  return search<true>(start, end, path, maxWaves);
}
Bool PathFind::find(const VecI2& start, Memc<VecI2>& path, Int maxWaves) {
  return search<false>(start, VecI2(-1, -1), path, maxWaves);
}

// ToEnd: the goal is the end cell, else any target cell. The steps are
// taken as offsets into the cells; a cell at least one cell inside the
// border has all eight neighbours inside and skips their checks.
template <Bool ToEnd> Bool PathFind::search(const VecI2& start, const VecI2& end, Memc<VecI2>& path, Int maxWaves) {
  path.clear();
  if (!validPos(start.x, start.y)) return false;
  // An end outside the border matches no cell: the search then floods what it can reach and
  // returns false.
  const Pixel* goalEnd = ToEnd && validPos(end.x, end.y) ? &pixel(end.x, end.y) : null;
  auto goal = [&](const Pixel& p) {
    if constexpr (ToEnd) return &p == goalEnd;
    else return (p.flags & PATH_TARGET) != 0;
  };
  Pixel& s = pixel(start.x, start.y);
  if (ToEnd ? start == end : goal(s)) return true;
  // Tested before the loop, because the decrement there would turn 0 into -1, which means no
  // limit.
  if (maxWaves == 0) return false;
  // When the counter wraps to 0, stamps left by very old searches could match again, so the cells
  // are cleared and counting restarts at 1.
  if (_stamp++ == 0xFFFFFFFFu) {
    for (Int i = 0, n = _x * _y; i < n; i++) _pixels[i].stamp = 0;
    _stamp = 1;
  }
  const UInt stamp = _stamp;
  s.stamp = stamp, s.cost = 0, s.prev = null, s.wave = -1;
  _frontier.clear();
  _frontier.New() = &s;
  Int offset[8];
  for (Int k = 0; k < 8; k++) offset[k] = PathSteps[k].dx + PathSteps[k].dy * _x;
  const Int x0 = _border[0] + 1, y0 = _border[1] + 1, x1 = _border[2] - 2, y1 = _border[3] - 2;
  Pixel* best = null;
  for (Int wave = 0;; wave++) {
    // Runs downward so that cells appended for the next wave stay above j and are not expanded in
    // this one.
    for (Int j = _frontier.elms() - 1; j >= 0; j--) {
      Pixel& a = *_frontier[j];
      const Bool aWalkable = a.flags & PATH_WALKABLE;
      const Bool inner = a.x >= x0 && a.y >= y0 && a.x <= x1 && a.y <= y1;
      for (Int k = 7; k >= 0; k--) {
        const PathStep& st = PathSteps[k];
        if (!inner && !validPos(a.x + st.dx, a.y + st.dy)) continue;
        Pixel& n = (&a)[offset[k]];
        if (n.stamp != stamp) n.stamp = stamp, n.wave = -1, n.cost = 0xFFFFFFFFu;
        const UInt cost = a.cost + st.cost;
        if (cost >= n.cost) continue;
        // A diagonal step from a walkable cell needs both cells beside it open.
        if (k >= 4 && aWalkable && !((&a)[st.dy * _x].flags & (&a)[st.dx].flags & PATH_WALKABLE)) continue;
        // A goal is recorded but not queued, and the wave runs on, so a cheaper way found later in
        // the same wave still wins.
        if (goal(n)) {
          n.cost = cost, n.prev = &a;
          if (!best || cost < best->cost) best = &n;
        } else if (n.flags & PATH_WALKABLE) {
          n.cost = cost, n.prev = &a;
          if (n.wave != wave) n.wave = wave, _frontier.New() = &n;
        }
      }
      _frontier.remove(j);
    }
    if (best) break;
    if (!_frontier.elms()) return false;
    if (--maxWaves == 0) return false;
  }
  // An unwalkable goal right beside the start gives an empty path although the result is true.
  for (Pixel* p = best->flags & PATH_WALKABLE ? best : best->prev; p && p->prev; p = p->prev) path.New().set(p->x, p->y);
  return true;
}
} // namespace MV
