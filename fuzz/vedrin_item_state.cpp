// The game's item state inside saved games (the parameter block the item
// was made from, placed where the item was, then the inventory and combined
// flags, name, description, two text numbers and the removal day): any bytes
// load or fail without ending the program. A state that loads saves and
// loads again: from the first copy on the same size, the same place and the
// same fields (an item that was carried goes back into the inventory), and a
// copy updates through a few physics steps.
#include "file/file.h"
#include "graphics/image.h"
#include "obj_classes_fuzz.h"
#include "objects/item_object.h"
#include "physics_world_fuzz.h"
#include "ui/inventory.h"
#include "world_fuzz.h"

using namespace MV;

namespace {
// The item saved into `out` and loaded into a new element (a saved item
// keeps no id: the new one has its own).
ItemObject& Copy(Game::ObjMemx<ItemObject>& items, ItemObject& o, File& out) {
  out.writeMem();
  FUZZ_CHECK(o.save(out));
  out.pos(0);
  ItemObject& back = items.New();
  FUZZ_CHECK(back.load(out));
  return back;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  _Images.mode(CACHE_ALL_NULL);
  {
    Game::ObjMemx<ItemObject> items;
    ItemObject&               o = items.New();
    File                      f(data, UInt(size));
    if (o.load(f)) {
      File        a, b, c;
      ItemObject& back = Copy(items, o, a);
      ItemObject& again = Copy(items, back, b);
      c.writeMem();
      FUZZ_CHECK(again.save(c));
      FUZZ_CHECK(b.size() == c.size());
      // The place kept from the first copy on; the block's matrix is scaled
      // again by every load (need not give the same bits).
      FUZZ_CHECK(Dist(back.pos(), again.pos()) <= 1e-3f * Max(1.0f, back.pos().length()));
      FUZZ_CHECK(back.inInventory == o.inInventory && again.inInventory == o.inInventory);
      FUZZ_CHECK(back.combined == again.combined && back.name == again.name && back.name == o.name);
      FUZZ_CHECK(back.description == again.description && back.descriptionNumber == again.descriptionNumber &&
                 back.combineDescNumber == again.combineDescNumber && back.weight == again.weight &&
                 back.delDay == again.delDay);
      for (Int i = 0; i < 3; i++) {
        MVFuzz::PhysicsStep();
        back.update();
      }
    }
    GetInventory().reset();
  }
  MVFuzz::ObjDone();
  return 0;
}
