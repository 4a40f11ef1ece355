// The game's item state inside saved games (the engine item's block, then
// version 0, the template the item was made from, the inventory and combined
// flags, name, description and two text numbers): any bytes load or fail
// without ending the program. A state that loads saves and loads again: from
// the first copy on the same size, the same engine item and the same fields
// (an item that was carried goes back into the inventory), and a copy
// updates through a few physics steps.
#include "file/file.h"
#include "graphics/image.h"
#include "obj_classes_fuzz.h"
#include "objects/item_object.h"
#include "physics_world_fuzz.h"
#include "ui/inventory.h"
#include "world_fuzz.h"

using namespace MV;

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
      ItemObject& back = MVFuzz::SavedCopy(items, o, a);
      ItemObject& again = MVFuzz::SavedCopy(items, back, b);
      c.writeMem();
      FUZZ_CHECK(again.save(c));
      FUZZ_CHECK(b.size() == c.size());
      // The engine item's part the same from the first copy on; the template's
      // matrix is scaled again by every load (need not give the same bits).
      File eb, ec;
      eb.writeMem(), ec.writeMem();
      FUZZ_CHECK(back.Game::Item::save(eb) && again.Game::Item::save(ec));
      FUZZ_CHECK(eb.equal(ec));
      FUZZ_CHECK(back.inInventory == o.inInventory && again.inInventory == o.inInventory);
      FUZZ_CHECK(back.combined == again.combined && back.name == again.name && back.name == o.name);
      FUZZ_CHECK(back.description == again.description && back.descriptionNumber == again.descriptionNumber &&
                 back.combineDescNumber == again.combineDescNumber && back.weight == again.weight);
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
