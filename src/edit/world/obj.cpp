#include "edit/world/obj.h"

#include "edit/world/area.h"
#include "edit/world/world_editor.h"
#include "file/file.h"

namespace MV::Edit {
Obj::Obj(Bool random_id) {
  if (random_id) id.randomize();
}

Obj::~Obj() {
  World.objSel.exclude(this);
  if (area) {
    // An area that is unloading drops its objects, it does not change.
    if (area->unloading) detachQuiet();
    else detach(false);
  }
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
  // Loading adds the object without marking anything changed; the class
  // companion and the visibility from the view menu come with the object
  // editing.
  if (area) detachQuiet();
  if (Area* a = World.areaGet(World.worldToAreaPos(pos()))) {
    area = a;
    a->_objs.New() = this;
  }
}

void Obj::attach(Bool mark) {
  Area* a = World.areaGet(World.worldToAreaPos(pos()));
  if (a == area) return;
  if (area) detach(mark);
  if (!a) return;
  if (mark) a->setChanged();
  area = a;
  a->_objs.New() = this;
}

void Obj::detach(Bool mark) {
  if (!area) return;
  if (area->_objs.find(this) >= 0) {
    area->setChanged(mark, null); // the undo record still holds the object
    area->_objs.exclude(this);
  }
  area = null;
}

void Obj::detachQuiet() {
  if (area) area->_objs.exclude(this);
  area = null;
}

void Obj::setUndo() {
  if (area) area->setUndo();
}
} // namespace MV::Edit
