// The game's item state inside saved games (the engine item's block, then
// version 0, the template the item was made from, the inventory and combined
// flags, name, description and two text numbers): any bytes load or fail
// without ending the program. A state that loads saves and loads again the
// same from the first copy on (an item that was carried goes back into the
// inventory), and a copy updates through a few physics steps.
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
      FUZZ_CHECK(b.equal(c));
      FUZZ_CHECK(back.inInventory == o.inInventory && back.name == o.name);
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
