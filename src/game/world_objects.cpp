// The objects of the world: made from area templates, saved states and the
// game's requests; moved to the area under their position; updated once a
// frame with the objects they rely on first; linked by id; found by shape.
#include "base/time.h"
#include "file/chunk.h"
#include "game/world_manager.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/edge.h"

namespace MV::Game {
// --- making objects -------------------------------------------------------------------------
namespace {
// A new object of the container read from its saved state; removed again when
// the state does not load.
Obj* LoadNew(ObjContainer& c, Int type, File& f) {
  Obj& o = c.objNew();
  o._setType(type);
  if (!o.load(f)) {
    c.objRemove(&o);
    return null;
  }
  o.memoryAddressChanged();
  return &o;
}

// A new object of the container made from `params` placed at `matrix`: the
// given template's members and parameters, placed by the matrix with the
// template's scale (what a template inheriting everything from it would give).
Obj& CreateNew(ObjContainer& c, Int type, const ObjParams& params, const Matrix& matrix, const UID* id) {
  ObjParams placed = params;
  const Vec s = params.scale3();
  placed.matrix = matrix;
  // Normalising first drops whatever scale the matrix carries, so the template's scale is the only
  // one left: an x axis of length 2 with a template scale of 3 ends at length 3, not 6.
  placed.matrix.x.normalize(), placed.matrix.x *= s.x;
  placed.matrix.y.normalize(), placed.matrix.y *= s.y;
  placed.matrix.z.normalize(), placed.matrix.z *= s.z;
  Obj& o = c.objNew();
  o._setType(type);
  if (id) o._setId(*id);
  o.create(placed);
  o.memoryAddressChanged();
  return o;
}

// Into `area`, enabled when the area is active.
void EnterArea(Obj& o, Area& area, Bool active) {
  o.setArea(&area);
  if (active) o.enable();
  else o.disable();
}
} // namespace

// While areaLoad makes its objects the area still has its old state, so `active` tells the state
// it is about to have. The object enters `area` whatever its position and waits in _newObjs for
// linkNewObjects.
Bool WorldManager::areaObjCreate(Area& area, Bool active, AreaObj& src, Bool constant) {
  const Int     t = ObjType(Str8(src.type()));
  ObjContainer* c = container(t);
  if (!c) return false;
  Obj& o = c->objNew();
  o._setConst(constant);
  o._setType(t);
  o._setId(src.id);
  o.create(src);
  o.memoryAddressChanged();
  EnterArea(o, area, active);
  _newObjs.New() = &o;
  return true;
}

Bool WorldManager::areaObjLoad(Area& area, Bool active, CChar* typeName, File& f) {
  const Int     t = ObjType(Str8(typeName));
  ObjContainer* c = container(t);
  Obj*          o = c ? LoadNew(*c, t, f) : null;
  if (!o) return false;
  EnterArea(*o, area, active);
  _newObjs.New() = o;
  return true;
}

Bool WorldManager::objCreate(ObjParams& params, const Matrix& matrix, const UID* id) {
  const Int     t = ObjType(Str8(params.type()));
  ObjContainer* c = container(t);
  if (!c) return false;
  Obj& o = CreateNew(*c, t, params, matrix, id);
  if (!o.updateArea()) objDelete(o);
  return true;
}

// Never brings an area in: it looks at the area under the position and gives up, before making an
// object, unless that area is already inactive or active.
Obj* WorldManager::objCreateNear(ObjParams& params, const Matrix& matrix, const UID* id) {
  const Int     t = ObjType(Str8(params.type()));
  ObjContainer* c = container(t);
  if (!c) return null;
  Area* area = areaGrid(worldToAreaPos(matrix.pos), true);
  if (!area || area->state() <= AREA_CACHE) return null;
  Obj& o = CreateNew(*c, t, params, matrix, id);
  EnterArea(o, *area, area->state() == AREA_ACTIVE);
  return &o;
}

Bool WorldManager::objInject(Int type, File& f, const Vec* pos) {
  ObjContainer* c = container(type);
  Obj*          o = c ? LoadNew(*c, type, f) : null;
  if (!o) return false;
  if (pos) o->pos(*pos);
  if (o->updateArea()) _newObjs.New() = o;
  else objDelete(*o);
  return true;
}

void WorldManager::objDelete(Obj& obj) {
  ObjContainer* c = obj.worldContainer();
  if (c && c->contains(&obj)) {
    c->objRemove(&obj);
    return;
  }
  for (Int i = _objTypes.elms() - 1; i >= 0; i--)
    if ((c = _objTypes[i].container) && c->contains(&obj)) {
      c->objRemove(&obj);
      return;
    }
}

// _newObjs and _lookup hold bare pointers across calls that can delete objects, so a deleted
// object must be out of both before anything reads them again.
void WorldManager::_objGone(Obj* obj) {
  if (_newObjs.elms()) _newObjs.exclude(obj);
  if (_lookup.elms()) _lookup.exclude(obj);
}

// --- moving between areas -------------------------------------------------------------------
void WorldManager::updateObjAreas() {
  for (Int t = _objTypes.elms() - 1; t >= 0; t--) {
    ObjContainer* c = _objTypes[t].container;
    if (!c) continue;
    for (Int i = c->objElms() - 1; i >= 0; i--) {
      // One updateArea can remove more than its own object. With i at 5 and only four left
      // afterwards, index 4 is skipped and the walk goes on at 3.
      if (i >= c->objElms()) continue;
      Obj& o = c->objElm(i);
      if (!o.updateArea()) c->objRemove(&o);
    }
  }
}

void WorldManager::objSaveTo(Area& area, Obj& obj) {
  CChar8* name = ObjTypeName(obj.type());
  // The chunk's name is what areaLoad later turns back into a type, so an object whose type has no
  // name could not be read back and is not written.
  if (!name || !*name) return;
  File& f = area._saved;
  f.pos(f.size());
  ChunkWriter cw;
  cw.resume(f);
  File* c = cw.beginChunk(Str(name), 0);
  if (c) obj.save(*c);
  cw.endChunk();
}

// False tells the caller that the object has no place in the world any more; if it can be saved,
// its state now waits in the area. Only in WORLD_FULL does an object pull an area in.
Bool WorldManager::objMoveToArea(Area& area, Obj& obj, Int oldState) {
  if (area.state() <= AREA_CACHE) {
    if (_mode != WORLD_FULL) {
      if (obj.canBeSaved()) objSaveTo(area, obj);
      return false;
    }
    if (!obj.canBeSaved()) return false;
    File f;
    areaChangeState(area, AREA_ACTIVE, f);
    checkAreaLimits();
    // A transition cut short by updateBreak leaves the area out of the
    // world: the object waits in its saved state.
    if (area.state() <= AREA_CACHE) {
      objSaveTo(area, obj);
      return false;
    }
  }
  obj.setArea(&area);
  if (oldState == area.state()) return true;
  if (area.state() == AREA_ACTIVE) obj.enable();
  else obj.disable();
  return true;
}

// --- per-frame update -----------------------------------------------------------------------
void WorldManager::updateObj(Obj& obj) {
  // Stamped before following reliesOn, so a ring ends: if A relies on B and B on A, B finds A
  // already stamped and does not go back to it.
  obj._setUpdateFrame(_frame);
  Obj* r = obj.reliesOn();
  if (r && r->updateFrame() != _frame && r->area() && r->area()->state() == AREA_ACTIVE) {
    const UID id = obj.id();
    updateObj(*r);
    if (!ObjLive(&obj, id)) return; // deleted by r's update
  }
  if (!obj.update()) objDelete(obj);
}

void WorldManager::updateObjects() {
  const Flt start = Time.curTime();
  for (Int a = 0; a < _activeAreas.elms(); a++) {
    Area& area = *_activeAreas[a];
    // An update can delete several objects of this list. Min brings the index back into it: at i =
    // 5 with two objects left the next index is 1.
    for (Int i = area._objs.elms() - 1; i >= 0; i = Min(i, area._objs.elms()) - 1) {
      Obj& o = *area._objs[i];
      if (o.updateFrame() == _frame) continue;
      o._setUpdateFrame(_frame);
      Obj* r = o.reliesOn();
      if (r && r->updateFrame() != _frame && r->area() && r->area()->state() == AREA_ACTIVE) {
        const UID id = o.id();
        updateObj(*r);
        // The slot is compared by id before o is used again, as r's update may have deleted o or
        // put another object in its place.
        if (i >= area._objs.elms() || area._objs[i]->id() != id) continue;
      }
      if (!o.update()) objDelete(o);
    }
  }
  _objUpdateTime = Time.curTime() - start;
}

// --- linking --------------------------------------------------------------------------------
namespace {
Int CompareObj(Obj* const& a, Obj* const& b) { return Compare(a->id(), b->id()); }
Int CompareObjId(Obj* const& a, const UID& b) { return Compare(a->id(), b); }
} // namespace

void WorldManager::linkNewObjects() {
  // Two passes, since either end of a link can be the new one: first the objects in areas look
  // among the new ones only, then the new ones look among all objects of the active and inactive
  // areas.
  _lookup = _newObjs;
  _lookup.sort(CompareObj);
  for (Memc<Area*>* list : {&_activeAreas, &_inactiveAreas})
    for (Int a = list->elms() - 1; a >= 0; a--) {
      Area& area = *(*list)[a];
      for (Int i = area._objs.elms() - 1; i >= 0; i--)
        if (i < area._objs.elms()) area._objs[i]->linkReferences();
    }
  _lookup.clear();
  for (Memc<Area*>* list : {&_activeAreas, &_inactiveAreas})
    for (Int a = 0; a < list->elms(); a++) {
      Area& area = *(*list)[a];
      for (Int i = 0; i < area._objs.elms(); i++) _lookup.New() = area._objs[i];
    }
  _lookup.sort(CompareObj);
  for (Int i = _newObjs.elms() - 1; i >= 0; i--)
    if (i < _newObjs.elms()) _newObjs[i]->linkReferences();
  _newObjs.clear();
  _lookup.clear();
}

// Finds something only while linkNewObjects has _lookup filled and sorted. Equal ids lie side by
// side: with the id at 3 to 5 and the search landing on 4, it steps back to 3 and counts 3.
Int WorldManager::objFindById(const UID& id, Int& count) const {
  count = 0;
  Int first;
  if (!_lookup.binarySearch(id, first, CompareObjId)) return first;
  while (first > 0 && _lookup[first - 1]->id() == id) first--;
  for (Int i = first; i < _lookup.elms() && _lookup[i]->id() == id; i++) count++;
  return first;
}

// --- queries --------------------------------------------------------------------------------
namespace {
// Objects are found by their position alone, not their extent. A negative type takes every type.
template <typename Test>
void GetAdd(WorldManager& w, Memc<Obj*>& list, const Rect& bounds, Int type, const Test& test) {
  RectI r = w.worldToAreaPos(bounds);
  const RectI& l = w.loadedRect();
  // Cut to the loaded areas, so a huge shape costs no more than the loaded world: columns 3..7
  // against -2..5 become 3..5. Without overlap min passes max and the loops do not run.
  r.set(Max(r.min.x, l.min.x), Max(r.min.y, l.min.y), Min(r.max.x, l.max.x), Min(r.max.y, l.max.y));
  for (Int z = r.min.y; z <= r.max.y; z++)
    for (Int x = r.min.x; x <= r.max.x; x++) {
      Area* a = w.areaGrid(VecI2(x, z), false);
      if (!a || a->state() < AREA_INACTIVE) continue;
      for (Int i = a->objs() - 1; i >= 0; i--) {
        Obj& o = a->obj(i);
        if ((type < 0 || o.type() == type) && test(o.pos())) list.New() = &o;
      }
    }
}
} // namespace

WorldManager& WorldManager::objGetAdd(Memc<Obj*>& list, const Ball& ball, Int type) {
  const Rect bounds(ball.pos.x - ball.r, ball.pos.z - ball.r, ball.pos.x + ball.r, ball.pos.z + ball.r);
  GetAdd(*this, list, bounds, type, [&ball](const Vec& p) { return Dist2(p.x - ball.pos.x, p.y - ball.pos.y, p.z - ball.pos.z) <= ball.r * ball.r; });
  return *this;
}

WorldManager& WorldManager::objGetAdd(Memc<Obj*>& list, const Capsule& c, Int type) {
  // c.h counts the round ends: height 2 with radius 0.5 puts a and b 1 apart. In a capsule lower
  // than twice its radius the two swap sides, which the Min and Max below absorb.
  const Vec  half = c.up * (c.h * 0.5f - c.r), a = c.pos - half, b = c.pos + half;
  const Rect bounds(Min(a.x, b.x) - c.r, Min(a.z, b.z) - c.r, Max(a.x, b.x) + c.r, Max(a.z, b.z) + c.r);
  GetAdd(*this, list, bounds, type, [&](const Vec& p) { return DistPointEdge(p, a, b) <= c.r; });
  return *this;
}

WorldManager& WorldManager::objGetAdd(Memc<Obj*>& list, const Box& box, Int type) {
  const Rect bounds(box.min.x, box.min.z, box.max.x, box.max.z);
  GetAdd(*this, list, bounds, type, [&box](const Vec& p) {
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
  });
  return *this;
}

WorldManager& WorldManager::objGet(Memc<Obj*>& list, const Ball& ball, Int type) {
  list.clear();
  return objGetAdd(list, ball, type);
}
WorldManager& WorldManager::objGet(Memc<Obj*>& list, const Capsule& capsule, Int type) {
  list.clear();
  return objGetAdd(list, capsule, type);
}
WorldManager& WorldManager::objGet(Memc<Obj*>& list, const Box& box, Int type) {
  list.clear();
  return objGetAdd(list, box, type);
}
} // namespace MV::Game
