// Cell grids: a sparse, unbounded 2D grid of integer cells created on demand.
// Cells form a tree: an inner cell covers 3^k by 3^k coordinates and has up
// to nine children of a third of its width each way; only leaves (1 by 1)
// carry data. The root grows outwards by factors of 3 when a coordinate
// outside it is requested, always centred on a multiple of its width, so the
// tree's shape does not depend on the order of requests. No lock: one thread
// changes a grid at a time; the mtFunc forms only read it.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "math/rect.h"
#include "math/vec_int.h"

namespace MV {
struct _Cell {
  Ptr    data;        // a leaf's data, set by the create callback; null for inner cells
  Int    x[4];        // min x, end of the first column, end of the second, max x (inclusive)
  Int    y[4];        // the same for rows
  _Cell* parent;      // null for the root
  _Cell* children[9]; // slot = column + 3 * row; column 0 has the smallest x, row 0 the smallest y

  Bool  leaf() const { return x[0] == x[3]; }
  VecI2 xy() const { return VecI2(x[0], y[0]); } // a leaf's coordinate
};

struct _Grid {
  typedef void (*CreateFunc)(_Cell& cell, const VecI2& xy, Ptr user); // sets a new leaf's data
  typedef void (*DelFunc)(_Cell& cell);                               // destroys a leaf's data
  typedef void (*CellFunc)(_Cell& cell, Ptr user);
  typedef void (*CellThreadFunc)(_Cell& cell, Int thread_index, Ptr thread_data, Ptr user);

  Ptr user = null; // passed to create

  explicit _Grid(CreateFunc create = null, DelFunc del = null, Ptr user = null)
      : user(user), _create(create), _delData(del) {}
  ~_Grid() { del(); }
  _Grid(const _Grid&) = delete;
  _Grid& operator=(const _Grid&) = delete;

  _Cell* root() const { return _root; }

  // The leaf at xy, or null when it was never created.
  _Cell* find(const VecI2& xy) const;
  // The leaf at xy, created (with the cells on the way and larger roots)
  // when needed; null only when xy lies too far outside the current root.
  _Cell* get(const VecI2& xy);

  // The bounding rectangle of the existing leaves (inclusive); false and a
  // zero rectangle when there is none.
  Bool size(RectI& rect) const;

  // Every leaf, depth first in slot order; with a rectangle, those inside it
  // (inclusive).
  void func(CellFunc func, Ptr user = null);
  void func(const RectI& rect, CellFunc func, Ptr user = null);
  // Creates every missing leaf inside the rectangle, then calls func for
  // each leaf inside it.
  void funcCreate(const RectI& rect, CellFunc func, Ptr user = null);
  // The leaves, gathered first in the order of func, through
  // MultiThreadedCall; func must not change the grid.
  void mtFunc(CellFunc func, Ptr user, Int threads);
  void mtFunc(const RectI& rect, CellFunc func, Ptr user, Int threads);
  void mtFunc(const RectI& rect, CellThreadFunc func, Ptr user, Int threads, _Memc& thread_data);

  // Deletes a cell with its subtree; data is destroyed by the grid's del
  // function, and a cell with data in a grid without one ends the program.
  // Deleting the root empties the grid. Inner cells left without children
  // stay.
  void del(_Cell* cell);
  void del(); // the whole tree

 private:
  _Cell*     _root = null;
  CreateFunc _create;
  DelFunc    _delData;

  _Cell* newCell(_Cell* parent, Int x0, Int y0, Int x1, Int y1);
  _Cell* child(_Cell& cell, Int slot, Bool create);
  _Cell* descend(const VecI2& xy, Bool create) const;
  Bool   grow();

  void gather(const RectI* rect, Memb<Ptr>& cells);
};

// Each leaf holds one T, constructed from its coordinate and the grid's user
// pointer (T(const VecI2&, Ptr)) and destroyed with the cell.
template <typename T> struct Cell : _Cell {
  T& value() const { return *static_cast<T*>(data); }
};

template <typename T> struct Grid : _Grid {
  explicit Grid(Ptr user = null) : _Grid(Create, Del, user) {}

  Cell<T>* find(const VecI2& xy) const { return static_cast<Cell<T>*>(_Grid::find(xy)); }
  Cell<T>* get(const VecI2& xy) { return static_cast<Cell<T>*>(_Grid::get(xy)); }
  typedef void (*TypedFunc)(Cell<T>& cell, Ptr user);
  typedef void (*TypedThreadFunc)(Cell<T>& cell, Int thread_index, Ptr thread_data, Ptr user);

  void func(TypedFunc func, Ptr user = null) {
    Call call{func, null, user};
    _Grid::func(CallCell, &call);
  }
  void func(const RectI& rect, TypedFunc func, Ptr user = null) {
    Call call{func, null, user};
    _Grid::func(rect, CallCell, &call);
  }
  void funcCreate(const RectI& rect, TypedFunc func, Ptr user = null) {
    Call call{func, null, user};
    _Grid::funcCreate(rect, CallCell, &call);
  }
  void mtFunc(TypedFunc func, Ptr user, Int threads) {
    Call call{func, null, user};
    _Grid::mtFunc(CallCell, &call, threads);
  }
  void mtFunc(const RectI& rect, TypedFunc func, Ptr user, Int threads) {
    Call call{func, null, user};
    _Grid::mtFunc(rect, CallCell, &call, threads);
  }
  void mtFunc(const RectI& rect, TypedThreadFunc func, Ptr user, Int threads, _Memc& thread_data) {
    Call call{null, func, user};
    _Grid::mtFunc(rect, CallCellThread, &call, threads, thread_data);
  }

 private:
  // The typed function travels beside the user pointer and is called through
  // its own type (calling it through the untyped CellFunc is undefined).
  struct Call {
    TypedFunc       func;
    TypedThreadFunc threadFunc;
    Ptr             user;
  };
  static void CallCell(_Cell& cell, Ptr call) {
    const Call& c = *static_cast<const Call*>(call);
    c.func(static_cast<Cell<T>&>(cell), c.user);
  }
  static void CallCellThread(_Cell& cell, Int thread_index, Ptr thread_data, Ptr call) {
    const Call& c = *static_cast<const Call*>(call);
    c.threadFunc(static_cast<Cell<T>&>(cell), thread_index, thread_data, c.user);
  }
  static void Create(_Cell& cell, const VecI2& xy, Ptr user);
  static void Del(_Cell& cell);
};
} // namespace MV

#include "base/memory.h"

namespace MV {
template <typename T> void Grid<T>::Create(_Cell& cell, const VecI2& xy, Ptr user) {
  T* t = static_cast<T*>(Alloc(sizeof(T)));
  new (t) T(xy, user);
  cell.data = t;
}
template <typename T> void Grid<T>::Del(_Cell& cell) {
  T* t = static_cast<T*>(cell.data);
  t->~T();
  Free(cell.data);
}
} // namespace MV
