// Game objects: construction and destruction, the live-object index, the
// base's saved form, the type number from the world's registry, and items
// moving between containers through the typed move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file.h"
#include "game/obj_container.h"
#include "game/world_manager.h"
#include "world_fixtures.h"

using namespace MV;
using MVTest::Thing;

namespace game_obj_test {
// Exercises the life of a game object: its id and entry in the live index, its saved bytes, its
// type number and its moves between containers. The world and its type registry are global, so the
// fixture resets them after each test. The item tests build on this with an open world, two
// holders and one item, and log the callbacks to check their order. A move between containers
// gives the object a new address, so the tests fetch it again from its container and use the id to
// show that it is the same object.
class GameObj : public testing::Test {
 protected:
  void TearDown() override { Game::World.init(Game::WORLD_STREAM, 0); }
};

TEST_F(GameObj, ConstructionAndDestruction) {
  Game::World.update(Vec2(0, 0)); // the frame counter moves on
  const Byte frame = Game::World.frame();
  Game::ObjMemx<Thing> things;
  Thing&               a = things.New();
  Thing&               b = things.New();
  // The counter is a byte and the subtraction wraps: at frame 1 the result is 129. That is half
  // the range away, as far from the current frame as a byte can be.
  EXPECT_EQ(a.updateFrame(), Byte(frame - 128));
  EXPECT_EQ(a.type(), -1);
  EXPECT_FALSE(a.isConst());
  EXPECT_EQ(a.area(), nullptr);
  EXPECT_TRUE(a.id().valid());
  EXPECT_NE(a.id(), b.id());
  // Copied out because the object is destroyed below; afterwards its address serves just as a
  // value to look up.
  const UID id = a.id();
  EXPECT_TRUE(Game::ObjLive(&a, id));
  EXPECT_EQ(Game::ObjLive(id), &a);
  things.removeData(&a);
  EXPECT_FALSE(Game::ObjLive(&a, id)) << "a stored pointer tests as gone";
  EXPECT_EQ(Game::ObjLive(id), nullptr);
  EXPECT_TRUE(Game::ObjLive(&b, b.id()));
}

TEST_F(GameObj, BaseSaveAndLoad) {
  Game::ObjMemx<Thing> things;
  Thing&               a = things.New();
  a.value = 7;
  File f;
  f.writeMem();
  ASSERT_TRUE(a.save(f));
  EXPECT_EQ(f.size(), 1 + 16 + 4 + 12);
  f.pos(0);
  Thing& b = things.New();
  ASSERT_TRUE(b.load(f));
  EXPECT_EQ(b.id(), a.id()) << "objects keep their identity";
  EXPECT_EQ(b.value, 7);
  // This form tests a pointer together with an id, so two objects sharing one id both pass.
  EXPECT_TRUE(Game::ObjLive(&b, a.id())) << "both hold the id";
  EXPECT_TRUE(Game::ObjLive(&a, a.id()));
  // Another version fails.
  f.pos(0);
  // Overwrites the first byte, the version, and leaves the rest of the saved data intact.
  f.putByte(1);
  f.pos(0);
  EXPECT_FALSE(things.New().load(f));
}

// Adds nothing to Thing, so the run-time class is all that tells the two apart in the registry.
struct Other : Thing {};

TEST_F(GameObj, TypeComesFromTheRegistry) {
  Game::ObjMemx<Thing> things;
  Game::ObjMemx<Other> others;
  Thing&               t = things.New();
  Other&               o = others.New();
  EXPECT_EQ(t.type(), -1);
  Game::World.setObjType(things, 3).setObjType(things, 5).setObjType(others, 4);
  EXPECT_EQ(t.type(), 5) << "the highest entry of the class";
  EXPECT_EQ(o.type(), 4) << "by the run-time class, not a base";
  Game::World.setObjType(others, 5); // 5 now serves Other: Thing falls back to 3
  EXPECT_EQ(t.type(), 3);
  EXPECT_EQ(t.worldContainer(), &things);
  Game::World.setObjType(things, -1);
  // The count is one more than the highest number in use; 5 still serves Other, which makes it 6.
  EXPECT_EQ(Game::World.objTypes(), 6);
  Game::World.init(Game::WORLD_STREAM, 0); // closing clears the registered containers
  EXPECT_EQ(things.elms(), 0);
  EXPECT_EQ(Game::World.objTypes(), 0);
  // The earlier object went when its container was cleared, so a new one is needed to ask for the
  // type again.
  Thing& u = things.New();
  EXPECT_EQ(u.type(), -1) << "looked up again while unregistered";
  EXPECT_EQ(u.worldContainer(), nullptr);
  Game::World.setObjType(things, 30);
  ASSERT_EQ(Game::World.objTypes(), 31);
  // Registering 30 alone stretches the table to 31 entries, and the gaps below it have no
  // container, which code walking the table must allow for.
  for (Int i = 0; i < 30; i++) EXPECT_EQ(Game::World.objType(i).container, nullptr);
  EXPECT_EQ(Game::World.objType(30).container, &things);
  Game::World.init(Game::WORLD_STREAM, 0); // before the containers go
}

// --- items ---
std::vector<std::string> Calls;
struct Item : Thing {
  void memoryAddressChanged() override { Thing::memoryAddressChanged(), Calls.push_back("moved " + name); }
  void pickedUp() override { Calls.push_back("picked " + name); }
  void droppedDown() override { Calls.push_back("dropped " + name); }
};
struct Stone : Item {};
struct Holder : Thing {
  Game::ObjMemx<Item> items;
  Game::ObjContainer* itemContainer() override { return &items; }
  void itemRemoved() override { Calls.push_back(name + " removed"); }
  // The overload with an argument runs before the move, while the item is still in its old
  // container; the one without runs after it. The cast relies on this holder's container being
  // made of Item.
  void itemRemoved(Game::Obj& i) override { Calls.push_back(name + " removing " + static_cast<Item&>(i).name); }
  void itemAdded(Game::Obj& i) override { Calls.push_back(name + " added " + static_cast<Item&>(i).name); }
};

class GameItems : public GameObj {
 protected:
  void SetUp() override {
    Calls.clear();
    folder = std::make_unique<MVTest::WorldFolder>(32);
    Game::World.init(Game::WORLD_FULL, 0);
    // Types are registered before the world opens, and the numbers must match those given to
    // _setType below.
    Game::World.setObjType(world_items, 1).setObjType(stones, 3).setObjType(holders, 2);
    ASSERT_TRUE(Game::World.NewTry(folder->path));
    // Brings in the area around the origin, without which the updateArea calls below would have no
    // area to file the objects in.
    Game::World.update(Vec2(0, 0));
    Memc<Game::WorldManager::AreaState> none;
    holder = &holders.New();
    holder->name = "holder";
    other = &holders.New();
    other->name = "other";
    item = &world_items.New();
    item->name = "key";
    item->value = 42;
    item->_setType(1);
    ASSERT_TRUE(item->updateArea());
    holder->updateArea();
    other->updateArea();
  }
  void TearDown() override {
    // The containers are members of the fixture and outlive TearDown, so the world closes while
    // the objects it refers to still exist.
    Game::World.del();
    GameObj::TearDown();
  }
  std::unique_ptr<MVTest::WorldFolder> folder;
  Game::ObjMemx<Item>   world_items;
  Game::ObjMemx<Stone>  stones;
  Game::ObjMemx<Holder> holders;
  Holder *holder = nullptr, *other = nullptr;
  Item*   item = nullptr;
};

TEST_F(GameItems, PickUpPutToDropDownKeepTheItemAndTellInOrder) {
  const UID id = item->id();
  Game::Area* area = item->area();
  ASSERT_NE(area, nullptr);
  holder->itemPickUp(*item);
  ASSERT_EQ(world_items.elms(), 0);
  ASSERT_EQ(holder->items.elms(), 1);
  // From here on the fixture's item pointer refers to the old place; the object is reached through
  // the holder's container.
  Item& held = holder->items[0];
  EXPECT_EQ(held.id(), id);
  EXPECT_EQ(held.value, 42);
  EXPECT_EQ(held.name, "key");
  EXPECT_EQ(held.moved, 1);
  EXPECT_EQ(held.area(), nullptr);
  EXPECT_EQ(area->_objs.find(&held), -1);
  EXPECT_TRUE(Game::ObjLive(&held, id));
  EXPECT_EQ(Calls, (std::vector<std::string>{"picked key", "moved key", "holder added key"}));

  Calls.clear();
  holder->itemPutTo(held, *other);
  ASSERT_EQ(other->items.elms(), 1);
  EXPECT_EQ(holder->items.elms(), 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"holder removing key", "moved key", "holder removed", "other added key"}));

  Calls.clear();
  holder->itemGetFrom(other->items[0], *other);
  ASSERT_EQ(holder->items.elms(), 1);
  EXPECT_EQ(Calls, (std::vector<std::string>{"other removing key", "moved key", "other removed", "holder added key"}));

  Calls.clear();
  EXPECT_EQ(holder->itemDropDown(holder->items[0], nullptr), nullptr) << "no matrix";
  EXPECT_TRUE(Calls.empty());
  const Matrix at(Vec(5, 0, 6));
  Game::Obj* dropped = holder->itemDropDown(holder->items[0], &at);
  ASSERT_NE(dropped, nullptr);
  ASSERT_EQ(world_items.elms(), 1);
  EXPECT_EQ(dropped, &world_items[0]);
  EXPECT_EQ(dropped->id(), id);
  EXPECT_EQ(dropped->pos(), at.pos);
  EXPECT_EQ(dropped->area(), area);
  // One move each for the pick-up, the put, the get and the drop; the refused drop without a
  // matrix adds none.
  EXPECT_EQ(static_cast<Item*>(dropped)->moved, 4);
  // A drop tells the item before the holder hears that it is gone, and no "added" follows because
  // the receiver is the world's container, not a holder.
  EXPECT_EQ(Calls, (std::vector<std::string>{"holder removing key", "moved key", "dropped key", "holder removed"}));
}

TEST_F(GameItems, HeldItemsAreSavedWithTheirHolder) {
  holder->itemPickUp(*item);
  File f;
  f.writeMem();
  ASSERT_TRUE(holder->save(f));
  f.pos(0);
  Holder& back = holders.New();
  ASSERT_TRUE(back.load(f));
  ASSERT_EQ(back.items.elms(), 1);
  EXPECT_EQ(back.items[0].id(), holder->items[0].id());
  EXPECT_EQ(back.items[0].value, 42);
  // A count beyond the data fails before making anything.
  f.pos(17);
  // Offset 17 lies just past the version byte and the 16-byte id. The data holds one item, so a
  // count of 1000 cannot be met.
  f.putInt(1000);
  f.pos(0);
  Holder& bad = holders.New();
  EXPECT_FALSE(bad.load(f));
  EXPECT_EQ(bad.items.elms(), 0);
}

TEST_F(GameItems, AnItemOfAnotherClassStaysWhereItWas) {
  Stone& stone = stones.New();
  stone.name = "stone";
  stone._setType(3);
  ASSERT_TRUE(stone.updateArea());
  Game::Area* area = stone.area();
  // A Stone is an Item by inheritance, yet the holder's container stores exactly Item, so the move
  // is refused. The refusal must come before the stone leaves its area or any callback runs.
  holder->itemPickUp(stone);
  EXPECT_EQ(stones.elms(), 1);
  EXPECT_EQ(holder->items.elms(), 0);
  EXPECT_EQ(stone.area(), area) << "still in its area";
  EXPECT_EQ(stone.moved, 0);
  EXPECT_TRUE(Calls.empty());
  // An item the holder does not hold, and one without an area.
  holder->itemPutTo(*item, *other);
  holder->itemPickUp(*item);
  Calls.clear();
  // The item lost its area with the first pick-up, so a second one must leave it alone and stay
  // silent.
  holder->itemPickUp(holder->items[0]);
  EXPECT_TRUE(Calls.empty());
}
} // namespace game_obj_test
