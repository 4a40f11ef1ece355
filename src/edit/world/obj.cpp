#include "edit/world/obj.h"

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
  if (World.cursorObj == this) World.cursorObj = null;
  if (World.objListObj == this) World.objListObj = null;
  if (area) {
    // An area that is unloading drops its objects, it does not change.
    if (area->unloading) detachQuiet();
    else detach(false);
  }
  delete cls;
  cls = null;
  if (selected && World.objPropsSelChanged) World.objPropsSelChanged();
  if (World.objListForget) World.objListForget(this);
}

Vec Obj::pendingOffset() const { return selected ? ObjPos.offset : Vec(0, 0, 0); }
Vec Obj::pos() const { return matrix.pos + pendingOffset(); }
Vec Obj::centerFinal() const { return AreaObj::centerFinal() + pendingOffset(); }
Matrix Obj::matrixFinal() const {
  Matrix m = AreaObj::matrixFinal();
  m.pos += pendingOffset();
  return m;
}

Memc<ObjClassFactory> ObjClassFactories;
void SetObjClassFactory(Int type, ObjClassFactory factory) {
  if (type < 0) return;
  if (ObjClassFactories.elms() <= type) ObjClassFactories.setNumZero(type + 1);
  ObjClassFactories[type] = factory;
}

void Obj::setClass() {
  delete cls;
  cls = null;
  const Int t = Game::ObjType(Str8(type()));
  if (t >= 0 && t < ObjClassFactories.elms() && ObjClassFactories[t]) cls = ObjClassFactories[t]();
  if (cls) cls->create(*this);
}

Bool Obj::load(File& f) {
  const Bool ok = AreaObj::load(f);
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
