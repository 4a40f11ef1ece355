// Items moving between containers: the world's container of the item's
// class and the item containers objects hold. A move makes a fresh element
// in the destination, exchanges the bodies through the container's typed
// move and removes the source element (now holding the fresh body); the
// moved item hears memoryAddressChanged.
//
// The class check (the fresh element must be of the item's class) comes
// before any notification, so a refused move leaves the item where it was,
// still in its area.
#include "game/game_obj.h"
#include "game/obj_container.h"

#include <typeinfo>

namespace MV::Game {
namespace {
// The destination's fresh element for the item, or null (none made) when
// the classes differ.
Obj* Fresh(ObjContainer& to, Obj& item) {
  Obj& fresh = to.objNew();
  if (typeid(fresh) == typeid(item)) return &fresh;
  to.objRemove(&fresh);
  return null;
}
// The bodies exchanged and the source element removed: the moved item, or
// null (the fresh element removed again) when the class cannot move.
Obj* Commit(ObjContainer& from, ObjContainer& to, Obj& fresh, Obj& item) {
  if (!to.objSwapBodies(fresh, item)) {
    to.objRemove(&fresh);
    return null;
  }
  from.objRemove(&item);
  fresh.memoryAddressChanged();
  return &fresh;
}
Bool SameSize(const ObjContainer* a, const ObjContainer* b) {
  return a && b && a->objElmSize() == b->objElmSize();
}
} // namespace

void Obj::itemPickUp(Obj& item) {
  ObjContainer *items = itemContainer(), *world = item.worldContainer();
  if (!item.area() || !SameSize(items, world) || !world->contains(&item)) return;
  Obj* fresh = Fresh(*items, item);
  if (!fresh) return;
  item.pickedUp();
  item.areaRemove();
  if (Obj* moved = Commit(*world, *items, *fresh, item)) itemAdded(*moved);
}

Obj* Obj::itemDropDown(Obj& item, const Matrix* matrix) {
  ObjContainer* items = itemContainer();
  if (!matrix || !items || !items->contains(&item)) return null;
  ObjContainer* world = item.worldContainer();
  if (!SameSize(items, world)) return null;
  Obj* fresh = Fresh(*world, item);
  if (!fresh) return null;
  itemRemoved(item);
  Obj* moved = Commit(*items, *world, *fresh, item);
  if (moved) {
    moved->matrix(*matrix);
    moved->droppedDown();
    if (!moved->updateArea()) {
      world->objRemove(moved);
      moved = null;
    }
  }
  itemRemoved();
  return moved;
}

void Obj::itemGetFrom(Obj& item, Obj& from) {
  ObjContainer *source = from.itemContainer(), *items = itemContainer();
  if (!source || !source->contains(&item) || !SameSize(source, items)) return;
  Obj* fresh = Fresh(*items, item);
  if (!fresh) return;
  from.itemRemoved(item);
  Obj* moved = Commit(*source, *items, *fresh, item);
  from.itemRemoved();
  if (moved) itemAdded(*moved);
}

void Obj::itemPutTo(Obj& item, Obj& to) {
  ObjContainer *items = itemContainer(), *dest = to.itemContainer();
  if (!items || !items->contains(&item) || !SameSize(items, dest)) return;
  Obj* fresh = Fresh(*dest, item);
  if (!fresh) return;
  itemRemoved(item);
  Obj* moved = Commit(*items, *dest, *fresh, item);
  itemRemoved();
  if (moved) to.itemAdded(*moved);
}
} // namespace MV::Game
