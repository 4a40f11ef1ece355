/*
 * Keeps an object, the area that lists it and the class instance made for its type in step.
 * Loading reads the data first and then files the object under the area at its position, makes the
 * class instance and updates visibility. Later moves go through attach, which leaves the old area
 * before joining the new one. Leaving has two forms: detach reports a change to the area,
 * detachQuiet does not.
 */
#include "edit/world/obj.h"

#include "base/memc.h"
#include "base/text_compare.h"
#include "edit/world/area.h"
#include "edit/world/obj_class.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "file/file.h"

namespace MV::Edit {
Obj::Obj(Bool random_id) {
  if (random_id) id.randomize();
}

Obj::~Obj() {
  // Nothing that points at the object may outlive it.
  World.objSel.exclude(this);
  World.objRelease.exclude(this);
  if (World.objLit == this) World.objLit = null;
  if (World.cursor.obj == this) World.cursor.obj = null;
  if (World.objListObj == this) World.objListObj = null;
  if (area) {
    // An area that is unloading drops its objects, it does not change.
    if (area->unloading) detachQuiet();
    else detach(false);
  }
  delete cls;
  // Cleared because the callbacks below still receive or can reach this object, and must not find
  // a deleted class instance.
  cls = null;
  if (selected && World.objPropsSelChanged) World.objPropsSelChanged();
  if (World.objListForget) World.objListForget(this);
}

// A selected object can have a shift that is not yet in its matrix. The position getters add it,
// while attach and attached choose the area from matrix.pos alone.
Vec Obj::pendingOffset() const { return selected ? ObjPos.offset : Vec(0, 0, 0); }
Vec Obj::pos() const { return matrix.pos + pendingOffset(); }
Vec Obj::centerFinal() const { return AreaObj::centerFinal() + pendingOffset(); }
Matrix Obj::matrixFinal() const {
  Matrix m = AreaObj::matrixFinal();
  m.pos += pendingOffset();
  return m;
}

namespace {
struct ObjClassMaker {
  Str8            type;
  ObjClassFactory make;
};
Memc<ObjClassMaker> ObjClassMakers;

Int FindObjClassMaker(const Str8& type) {
  for (Int i = 0; i < ObjClassMakers.elms(); i++)
    if (Equal(ObjClassMakers[i].type(), type(), false)) return i;
  return -1;
}
} // namespace

void SetObjClassFactory(const Str8& type, ObjClassFactory factory) {
  const Int i = FindObjClassMaker(type);
  if (!factory) {
    if (i >= 0) ObjClassMakers.remove(i);
    return;
  }
  // Reusing the entry of a known type keeps one factory per type; the later registration replaces
  // the earlier.
  ObjClassMaker& m = i >= 0 ? ObjClassMakers[i] : ObjClassMakers.New();
  m.type = type;
  m.make = factory;
}

void Obj::setClass() {
  delete cls;
  cls = null;
  const Str8 t(type());
  if (Game::ObjType(t) >= 0)
    if (const Int i = FindObjClassMaker(t); i >= 0) cls = ObjClassMakers[i].make();
  if (cls) cls->create(*this);
}

Bool Obj::load(File& f) {
  const Bool ok = AreaObj::load(f);
  // Runs even after a failed read, so the object is filed with whatever was loaded, and the caller
  // learns of the failure from the result.
  attached();
  return ok;
}

Bool Obj::loadParams(File& f) {
  Bool ok = loadData(f);
  attached();
  return ok;
}

void Obj::attached() {
  // Loading adds the object without marking anything changed.
  if (area) detachQuiet();
  if (Area* a = World.areaGet(World.worldToAreaPos(matrix.pos))) {
    area = a;
    a->_objs.New() = this;
    a->objsMoved();
  }
  setClass();
  visible = updateVisibility();
}

void Obj::attach(Bool mark) {
  Area* a = World.areaGet(World.worldToAreaPos(matrix.pos));
  // Equal also when both are null. If the new position has no area, the object leaves its old one
  // and stays without an area.
  if (a == area) return;
  if (area) detach(mark);
  if (!a) return;
  if (mark) a->setChanged();
  area = a;
  a->_objs.New() = this;
  a->objsMoved();
}

void Obj::detach(Bool mark) {
  if (!area) return;
  if (area->_objs.find(this) >= 0) {
    area->setChanged(mark, null); // the undo record still holds the object
    area->_objs.exclude(this);
    area->objsMoved();
  }
  area = null;
}

void Obj::detachQuiet() {
  if (area) {
    area->_objs.exclude(this);
    area->objsMoved();
  }
  area = null;
}

void Obj::setUndo() {
  if (area) area->setUndo();
}
} // namespace MV::Edit
