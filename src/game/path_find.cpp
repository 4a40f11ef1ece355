#include "game/path_find.h"

#include "base/memory.h"

namespace MV {
namespace {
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
  return search(start, &end, path, maxWaves);
}
Bool PathFind::find(const VecI2& start, Memc<VecI2>& path, Int maxWaves) { return search(start, null, path, maxWaves); }

Bool PathFind::search(const VecI2& start, const VecI2* end, Memc<VecI2>& path, Int maxWaves) {
  path.clear();
  if (!validPos(start.x, start.y)) return false;
  Pixel* goalEnd = end && validPos(end->x, end->y) ? &pixel(end->x, end->y) : null;
  auto goal = [&](const Pixel& p) { return end ? &p == goalEnd : (p.flags & PATH_TARGET) != 0; };
  Pixel& s = pixel(start.x, start.y);
  if (end ? start == *end : goal(s)) return true;
  if (maxWaves == 0) return false;
  if (_stamp++ == 0xFFFFFFFFu) {
    for (Int i = 0, n = _x * _y; i < n; i++) _pixels[i].stamp = 0;
    _stamp = 1;
  }
  s.stamp = _stamp, s.cost = 0, s.prev = null, s.wave = -1;
  _frontier.clear();
  _frontier.New() = &s;
  Pixel* best = null;
  for (Int wave = 0;; wave++) {
    for (Int j = _frontier.elms() - 1; j >= 0; j--) {
      Pixel& a = *_frontier[j];
      const Bool aWalkable = a.flags & PATH_WALKABLE;
      for (Int k = 7; k >= 0; k--) {
        const PathStep& st = PathSteps[k];
        const Int nx = a.x + st.dx, ny = a.y + st.dy;
        if (!validPos(nx, ny)) continue;
        Pixel& n = pixel(nx, ny);
        if (n.stamp != _stamp) n.stamp = _stamp, n.wave = -1, n.cost = 0xFFFFFFFFu;
        const UInt cost = a.cost + st.cost;
        if (cost >= n.cost) continue;
        // A diagonal step from a walkable cell needs both cells beside it open.
        if (st.dx && st.dy && aWalkable &&
            !((pixel(a.x, ny).flags & PATH_WALKABLE) && (pixel(nx, a.y).flags & PATH_WALKABLE)))
          continue;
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
  for (Pixel* p = best->flags & PATH_WALKABLE ? best : best->prev; p && p->prev; p = p->prev) path.New().set(p->x, p->y);
  return true;
}
} // namespace MV
