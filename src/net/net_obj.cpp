// Section index: links; neighbour updates; moving, entering and leaving the game.
#include "net/net_obj.h"

#include "math/rect.h"

namespace MV::Net {
namespace {
// Squared distance on the ground plane.
inline Flt Dist2XZ(const Vec& a, const Vec& b) {
  Flt x = a.x - b.x, z = a.z - b.z;
  return x * x + z * z;
}

const Flt REFRESH_DIST2 = 9; // squared move after which the links are updated

// Removes the last entry equal to p, order not kept.
void Exclude(Memc<Obj*>& list, Obj* p) {
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (list[i] == p) {
      list.remove(i);
      return;
    }
}
} // namespace

Obj::Obj() : _pos(0, 0, 0), _refPos(0, 0, 0) {}

Obj::~Obj() { leaveGame(); }

// --- links ------------------------------------------------------------------------------

Int Obj::_find(const Obj& other) const {
  for (Int i = _neighbors.elms() - 1; i >= 0; i--)
    if (_neighbors[i]._obj == &other) return i;
  return -1;
}

void Obj::Link(Obj& a, Obj& b) {
  if (&a == &b || b._find(a) >= 0) return;
  b._neighbors.New()._obj = &a;
  a._neighbors.New()._obj = &b;
  b.connected(a);
  a.connected(b);
}

void Obj::Unlink(Obj& a, Obj& b) {
  if (&a == &b) return;
  Int i = a._find(b);
  if (i < 0) return;
  a._neighbors.remove(i);
  for (Int j = b._neighbors.elms() - 1; j >= 0; j--)
    if (b._neighbors[j]._obj == &a) b._neighbors.remove(j);
  a.disconnected(b);
  b.disconnected(a);
}

// Callbacks may change the lists being walked: an index they made invalid is skipped.
void Obj::_breakLinks() {
  for (Int i = _neighbors.elms() - 1; i >= 0; i--)
    if (i < _neighbors.elms()) Unlink(*this, *_neighbors[i]._obj);
}

// --- neighbour updates ------------------------------------------------------------------

void Obj::_updateNeighbors() {
  if (!_world) return;
  const Flt n = _world->_neighborDist, n2 = _world->_neighborDist2;
  for (Int i = _neighbors.elms() - 1; i >= 0; i--) {
    if (i >= _neighbors.elms()) continue;
    Obj& other = *_neighbors[i]._obj;
    if (Dist2XZ(other.pos(), pos()) > n2) Unlink(*this, other);
  }
  if (!_world) return; // a callback may have taken the world away

  Vec   p = pos();
  RectI r = _world->worldToArea(Rect(p.x - n, p.z - n, p.x + n, p.z + n));
  // The areas are gathered before any link is made: a callback may create
  // areas, which changes the grid. One walk of the grid finds them all.
  Memc<Area*> areas;
  _world->_areas._Grid::func(
      r, [](_Cell& cell, Ptr list) { static_cast<Memc<Area*>*>(list)->New() = static_cast<Area*>(cell.data); }, &areas);
  for (Int k = 0; k < areas.elms(); k++) {
    Area& a = *areas[k];
    for (Int i = a._objs.elms() - 1; i >= 0; i--) {
      if (i >= a._objs.elms()) continue;
      Obj& other = *a._objs[i];
      if (Dist2XZ(other.pos(), pos()) <= n2) Link(other, *this);
    }
  }
}

// --- moving, entering and leaving the game ----------------------------------------------

void Obj::_moveTo(Area* area) {
  if (!area || area == _area) return; // beyond the grid's reach: stays listed where it was
  Exclude(_area->_objs, this);
  area->_objs.New() = this;
  _area = area;
}

Obj& Obj::pos(const Vec& p) {
  _pos = p;
  if (!_area) {
    _refPos = p;
    return *this;
  }
  VecI2 xy = _world->worldToArea(p);
  if (!(xy == _area->_xy)) _moveTo(_world->getArea(xy));
  if (Dist2XZ(p, _refPos) >= REFRESH_DIST2) {
    _refPos = p;
    _updateNeighbors();
  }
  return *this;
}

Obj& Obj::enterGame() {
  if (_area || !_world) return *this;
  Area* a = _world->getArea(_world->worldToArea(pos()));
  if (!a) return *this;
  a->_objs.New() = this;
  _area = a;
  _updateNeighbors();
  return *this;
}

Obj& Obj::leaveGame() {
  if (_area) {
    Exclude(_area->_objs, this);
    _area = null;
  }
  _breakLinks();
  return *this;
}

Obj& Obj::setWorld(World* world, const Vec& p) {
  leaveGame();
  _world = world;
  pos(p);
  return *this;
}
} // namespace MV::Net
