#include "base/grid.h"

#include "base/exit.h"
#include "base/memb.h"
#include "base/memory.h"
#include "base/multi_threaded_call.h"

namespace MV {
// How often one get may grow the root before it gives up.
static constexpr Int GROW_LIMIT = 12;

static Int Slot(const _Cell& c, const VecI2& xy) {
  Int col = xy.x <= c.x[1] ? 0 : xy.x <= c.x[2] ? 1 : 2;
  Int row = xy.y <= c.y[1] ? 0 : xy.y <= c.y[2] ? 1 : 2;
  return col + 3 * row;
}

static Bool Inside(const _Cell& c, const VecI2& xy) {
  return xy.x >= c.x[0] && xy.x <= c.x[3] && xy.y >= c.y[0] && xy.y <= c.y[3];
}

// The three ends of an inner range: thirds of min..max. In 64 bits: a root
// 3^20 wide still fits Int, two thirds of it do not.
static void Split(Int (&v)[4], Int min, Int max) {
  const I64 n3 = (I64(max) - min + 1 - 3) / 3;
  v[0] = min;
  v[1] = Int(min + n3);
  v[2] = Int(min + 2 * n3 + 1);
  v[3] = max;
}

// Range of column (or row) c of an inner cell.
static Int RangeMin(const Int (&v)[4], Int c) { return c == 0 ? v[0] : v[c] + 1; }
static Int RangeMax(const Int (&v)[4], Int c) { return v[c + 1]; }

_Cell* _Grid::newCell(_Cell* parent, Int x0, Int y0, Int x1, Int y1) {
  _Cell* c = static_cast<_Cell*>(AllocZero(sizeof(_Cell)));
  c->parent = parent;
  if (x0 == x1) {
    for (Int i = 0; i < 4; i++) {
      c->x[i] = x0;
      c->y[i] = y0;
    }
    if (_create) _create(*c, VecI2(x0, y0), user);
  } else {
    Split(c->x, x0, x1);
    Split(c->y, y0, y1);
  }
  return c;
}

_Cell* _Grid::child(_Cell& cell, Int slot, Bool create) {
  _Cell* c = cell.children[slot];
  if (!c && create) {
    Int col = slot % 3, row = slot / 3;
    c = newCell(&cell, RangeMin(cell.x, col), RangeMin(cell.y, row), RangeMax(cell.x, col), RangeMax(cell.y, row));
    cell.children[slot] = c;
  }
  return c;
}

_Cell* _Grid::descend(const VecI2& xy, Bool create) const {
  _Cell* c = _root;
  if (!c || !Inside(*c, xy)) return null;
  while (!c->leaf()) {
    c = const_cast<_Grid*>(this)->child(*c, Slot(*c, xy), create);
    if (!c) return null;
  }
  return c;
}

_Cell* _Grid::find(const VecI2& xy) const { return descend(xy, false); }

// A new root three times as wide, centred on the multiple of its width
// nearest to the old root's min corner (halves away from zero). False when
// it would leave the range of Int.
Bool _Grid::grow() {
  _Cell& old = *_root;
  I64 s = 3 * (I64(old.x[3]) - old.x[0] + 1), h = s / 2;
  I64 cx = s * ((old.x[0] > 0 ? old.x[0] + h : old.x[0] - h) / s);
  I64 cy = s * ((old.y[0] > 0 ? old.y[0] + h : old.y[0] - h) / s);
  if (cx - h < INT_MIN || cx + h > INT_MAX || cy - h < INT_MIN || cy + h > INT_MAX) return false;
  _Cell* r = newCell(null, Int(cx - h), Int(cy - h), Int(cx + h), Int(cy + h));
  r->children[Slot(*r, old.xy())] = &old;
  old.parent = r;
  _root = r;
  return true;
}

_Cell* _Grid::get(const VecI2& xy) {
  if (!_root) return _root = newCell(null, xy.x, xy.y, xy.x, xy.y);
  for (Int grown = 0;; grown++) {
    if (_Cell* c = descend(xy, true)) return c;
    if (grown >= GROW_LIMIT || !grow()) return null;
  }
}

static void Leaves(_Cell& c, _Grid::CellFunc func, Ptr user) {
  if (c.leaf()) return func(c, user);
  for (_Cell* ch : c.children)
    if (ch) Leaves(*ch, func, user);
}

void _Grid::func(CellFunc func, Ptr user) {
  if (_root) Leaves(*_root, func, user);
}

// Pruned search for an extreme of the existing leaves, along y (Y, the lines
// of cells are rows) or x (columns), the largest (MAX) or the smallest: the
// lines are visited from the side searched for, each only while it could
// still beat the best value; a line in which a leaf improved it ends the
// search of that cell, as the lines beyond it cannot do better.
template <Bool Y, Bool MAX> static Bool Extreme(const _Cell& c, Int& best) {
  const Int(&range)[4] = Y ? c.y : c.x;
  if (c.leaf()) {
    Int v = range[MAX ? 3 : 0];
    if (MAX ? v > best : v < best) return best = v, true;
    return false;
  }
  for (Int k = 0; k < 3; k++) {
    Int line = MAX ? 2 - k : k;
    if (MAX ? RangeMax(range, line) <= best : RangeMin(range, line) >= best) break;
    Bool improved = false;
    for (Int across = 0; across < 3; across++) {
      const _Cell* ch = c.children[Y ? across + 3 * line : line + 3 * across];
      if (ch) improved |= Extreme<Y, MAX>(*ch, best);
    }
    if (improved) return true;
  }
  return false;
}

Bool _Grid::size(RectI& rect) const {
  VecI2 &min = rect.min, &max = rect.max;
  min.set(INT_MAX, INT_MAX);
  max.set(-INT_MAX, -INT_MAX);
  if (_root) {
    Extreme<false, false>(*_root, min.x);
    Extreme<false, true>(*_root, max.x);
    Extreme<true, false>(*_root, min.y);
    Extreme<true, true>(*_root, max.y);
  }
  if (max.x >= min.x && max.y >= min.y) return true;
  min.zero();
  max.zero();
  return false;
}

static Bool Overlaps(const _Cell& c, const RectI& r) {
  return c.x[3] >= r.min.x && c.x[0] <= r.max.x && c.y[3] >= r.min.y && c.y[0] <= r.max.y;
}

static void LeavesIn(_Cell& c, const RectI& rect, _Grid::CellFunc func, Ptr user) {
  if (!Overlaps(c, rect)) return;
  if (c.leaf()) return func(c, user);
  for (_Cell* ch : c.children)
    if (ch) LeavesIn(*ch, rect, func, user);
}

void _Grid::func(const RectI& rect, CellFunc func, Ptr user) {
  if (_root) LeavesIn(*_root, rect, func, user);
}

void _Grid::funcCreate(const RectI& rect, CellFunc func, Ptr user) {
  const VecI2 &min = rect.min, &max = rect.max;
  if (!_root || _root->x[0] > min.x || _root->y[0] > min.y) get(min);
  if (_root->x[3] < max.x || _root->y[3] < max.y) get(max);
  struct Walk {
    _Grid&   grid;
    VecI2    min, max;
    CellFunc func;
    Ptr      user;
    void operator()(_Cell& c) {
      if (c.leaf()) return func(c, user);
      for (Int col = 0; col < 3; col++) { // column by column: slots 0, 3, 6, then 1, 4, 7, then 2, 5, 8
        if (RangeMax(c.x, col) < min.x || RangeMin(c.x, col) > max.x) continue;
        for (Int row = 0; row < 3; row++) {
          if (RangeMax(c.y, row) < min.y || RangeMin(c.y, row) > max.y) continue;
          (*this)(*grid.child(c, col + 3 * row, true));
        }
      }
    }
  } walk{*this, min, max, func, user};
  if (Overlaps(*_root, rect)) walk(*_root);
}

namespace {
struct MtCall {
  _Grid::CellFunc       func;
  _Grid::CellThreadFunc threadFunc;
  Ptr                   user;
};
void Gather(_Cell& cell, Ptr ptrs) { static_cast<Memb<Ptr>*>(ptrs)->New() = &cell; }
void CallCell(Ptr cell, Ptr call) {
  MtCall& c = *static_cast<MtCall*>(call);
  c.func(*static_cast<_Cell*>(cell), c.user);
}
void CallCellThread(Ptr cell, Int thread_index, Ptr thread_data, Ptr call) {
  MtCall& c = *static_cast<MtCall*>(call);
  c.threadFunc(*static_cast<_Cell*>(cell), thread_index, thread_data, c.user);
}
} // namespace

void _Grid::gather(const RectI* rect, Memb<Ptr>& cells) {
  if (rect) func(*rect, Gather, &cells);
  else func(Gather, &cells);
}

void _Grid::mtFunc(CellFunc func, Ptr user, Int threads) {
  Memb<Ptr> cells;
  gather(null, cells);
  MtCall call{func, null, user};
  MultiThreadedCall(cells, CallCell, &call, threads);
}

void _Grid::mtFunc(const RectI& rect, CellFunc func, Ptr user, Int threads) {
  Memb<Ptr> cells;
  gather(&rect, cells);
  MtCall call{func, null, user};
  MultiThreadedCall(cells, CallCell, &call, threads);
}

void _Grid::mtFunc(const RectI& rect, CellThreadFunc func, Ptr user, Int threads, _Memc& thread_data) {
  Memb<Ptr> cells;
  gather(&rect, cells);
  MtCall call{null, func, user};
  MultiThreadedCall(cells, CallCellThread, &call, threads, thread_data);
}

void _Grid::del(_Cell* cell) {
  if (!cell) return;
  for (Int i = 8; i >= 0; i--) del(cell->children[i]);
  if (cell->data) {
    if (!_delData) Exit("_Cell::del\nCell has data but no data destructor");
    _delData(*cell);
  }
  if (_Cell* p = cell->parent) {
    for (_Cell*& ch : p->children)
      if (ch == cell) ch = null;
  } else if (cell == _root) {
    _root = null;
  }
  Free(cell);
}

void _Grid::del() { del(_root); }
} // namespace MV
