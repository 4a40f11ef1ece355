// Section index: links; neighbour updates; moving, entering and leaving the game.
#include "net/net_obj.h"

#include <typeinfo>

#include "math/rect.h"

namespace MV::Net {
namespace {
// Squared distance on the ground plane.
inline Flt Dist2XZ(const Vec& a, const Vec& b) {
  Flt x = a.x - b.x, z = a.z - b.z;
  return x * x + z * z;
}

const Flt REFRESH_DIST2 = 9; // squared move after which the links are updated

// Squared ground distance from a stored place to a position, as Dist2XZ.
inline Flt Dist2XZ(Flt ax, Flt az, const Vec& b) {
  Flt x = ax - b.x, z = az - b.z;
  return x * x + z * z;
}
} // namespace

// Removes the last entry of this object, order not kept.
void Obj::_exclude(Area& area) {
  Memc<Area::Member>& list = area._objs;
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (list[i].obj == this) {
      list.remove(i);
      return;
    }
}

void Obj::_include(Area& area) {
  Area::Member& m = area._objs.New();
  m.obj = this;
  m.x = _pos.x;
  m.z = _pos.z;
  // Only a plain Obj is known to answer pos() with its stored position; a
  // derived object may answer otherwise and is asked each time.
  m.own = typeid(*this) == typeid(Obj);
}

// The stored position changed while listed: its place in the area follows.
void Obj::_placeChanged() {
  Memc<Area::Member>& list = _area->_objs;
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (list[i].obj == this) {
      list[i].x = _pos.x;
      list[i].z = _pos.z;
      return;
    }
}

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
      const Area::Member& m = a._objs[i];
      Obj&                other = *m.obj;
      // The same distance as from other.pos(), without reaching the object.
      Flt d2 = m.own ? Dist2XZ(m.x, m.z, pos()) : Dist2XZ(other.pos(), pos());
      if (d2 <= n2) Link(other, *this);
    }
  }
}

// --- moving, entering and leaving the game ----------------------------------------------

void Obj::_moveTo(Area* area) {
  if (!area || area == _area) { // beyond the grid's reach: stays listed where it was
    _placeChanged();
    return;
  }
  _exclude(*_area);
  _include(*area);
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
  else _placeChanged();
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
  _include(*a);
  _area = a;
  _updateNeighbors();
  return *this;
}

Obj& Obj::leaveGame() {
  if (_area) {
    _exclude(*_area);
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
