// Items on the physics stand-in: the dynamic actor a template gives
// (density 1, angular damping 5, continuous collision), frozen and hidden
// while picked up, free and tumbling at 30 to 50 rad/s when dropped, the
// grabbing character made to let go, kinematic while the area is inactive,
// the containers' move keeping everything, and the saved state.
#include <gtest/gtest.h>

#include "game/game_item.h"
#include "game/obj_container.h"
#include "math/random.h"
#include "object_fixtures.h"

using namespace MV;

namespace obj_item_test {
struct Hand : Game::ItemGrabber {
  Int stops = 0;
  void grabStop() override { stops++; }
};

class ObjItem : public MVTest::ObjPhysicsTest {
 protected:
  Game::ObjMemx<Game::Item> items;
  Game::ObjParams           p = MVTest::ObjTemplate(Vec(0, 3, 0), 0.5f);
  void SetUp() override {
    ObjPhysicsTest::SetUp();
    p.phys(true, PhysBodyPtr().require(u"box.phys"));
  }
  void TearDown() override {
    items.clear();
    p.del();
    ObjPhysicsTest::TearDown();
  }
};

TEST_F(ObjItem, ATemplateGivesAFreeActor) {
  Game::Item& i = items.New();
  i.create(p);
  ASSERT_TRUE(i.actor().is());
  EXPECT_FALSE(i.actor().kinematic());
  EXPECT_GT(i.actor().mass(), 0);
  EXPECT_EQ(i.actor().adamping(), 5);
  EXPECT_TRUE(i.actor().ccd());
  EXPECT_EQ(i.actor().obj(), &i);
  EXPECT_EQ(i.pos(), Vec(0, 3, 0));
  EXPECT_NEAR(i.matrix().x.length(), 1, 1e-5f) << "the actor at unit axes";
  EXPECT_NEAR(i.matrixScaled().x.length(), 0.5f, 1e-5f);
  i.disable();
  EXPECT_TRUE(i.actor().kinematic()) << "its area went inactive";
  i.enable();
  EXPECT_FALSE(i.actor().kinematic());
  // Without a body there is no actor: the item is never drawn.
  Game::ObjParams bare = MVTest::ObjTemplate(Vec(1, 1, 1));
  Game::Item&     b = items.New();
  b.create(bare);
  EXPECT_FALSE(b.actor().is());
  EXPECT_EQ(b.pos(), Vec(0, 0, 0));
  EXPECT_EQ(b.drawPrepare(), 0u);
}

TEST_F(ObjItem, PickedUpItFreezesDroppedItTumbles) {
  Random = Randomizer(1, 2, 3);
  for (Int n = 0; n < 8; n++) {
    SCOPED_TRACE(n);
    Game::Item& i = items.New();
    i.create(p);
    Hand hand;
    i.grabber = &hand;
    i.pickedUp();
    EXPECT_EQ(hand.stops, 1) << "the holder lets go";
    EXPECT_FALSE(i.actor().collision());
    EXPECT_FALSE(i.actor().ray());
    EXPECT_TRUE(i.actor().kinematic());
    EXPECT_TRUE(i.actor().sleep());
    i.grabber = nullptr;
    i.actor().vel(Vec(0, 0, 0));
    i.droppedDown();
    EXPECT_TRUE(i.actor().collision());
    EXPECT_TRUE(i.actor().ray());
    EXPECT_FALSE(i.actor().kinematic());
    EXPECT_FALSE(i.actor().sleep());
    EXPECT_EQ(i.actor().vel(), Vec(0, 0, 0));
    const Flt spin = i.actor().angVel().length();
    EXPECT_GE(spin, 30 - 1e-3f);
    EXPECT_LE(spin, 50 + 1e-3f);
    EXPECT_TRUE(i.update());
  }
}

TEST_F(ObjItem, DestroyingAGrabbedItemMakesTheHolderLetGo) {
  Hand        hand;
  Game::Item& i = items.New();
  i.create(p);
  i.grabber = &hand;
  items.removeValid(items.validIndex(&i));
  EXPECT_EQ(hand.stops, 1);
}

TEST_F(ObjItem, TheContainersMoveKeepsIdScaleBodyAndActor) {
  Game::ObjMemx<Game::Item> held;
  Game::Item&               i = items.New();
  i.create(p);
  const UID id = i.id();
  Game::Item& fresh = held.New();
  ASSERT_TRUE(held.objSwapBodies(fresh, i));
  fresh.memoryAddressChanged();
  EXPECT_EQ(fresh.id(), id);
  EXPECT_EQ(fresh.scale(), 0.5f);
  EXPECT_EQ(fresh.phys()(), p.phys()());
  ASSERT_TRUE(fresh.actor().is());
  EXPECT_EQ(fresh.actor().obj(), &fresh);
  EXPECT_FALSE(i.actor().is());
  EXPECT_TRUE(Game::ObjLive(&fresh, id));
  EXPECT_FALSE(Game::ObjLive(&i, id));
}

TEST_F(ObjItem, SavedStateRestoresTheActor) {
  Game::Item& i = items.New();
  i.create(p);
  i.actor().pos(Vec(2, 5, 1)).vel(Vec(0, 1, 0));
  const std::string s = MVTest::SavedState(i);
  Game::Item&       back = items.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_EQ(back.id(), i.id());
  EXPECT_EQ(back.scale(), 0.5f);
  EXPECT_EQ(back.pos(), Vec(2, 5, 1));
  EXPECT_EQ(back.actor().vel(), Vec(0, 1, 0));
  EXPECT_EQ(back.actor().adamping(), 5) << "from the stored state";
  EXPECT_EQ(back.actor().obj(), &back);

  std::string version = s;
  version[MVTest::OWN_VERSION_AT] = 1;
  EXPECT_FALSE(MVTest::LoadState(items.New(), version));
  EXPECT_FALSE(MVTest::LoadState(items.New(), s.substr(0, s.size() - 3))) << "the actor's state cut";
  // A body name that does not load fails the load; the program goes on.
  Game::ObjParams bare = MVTest::ObjTemplate(Vec(0, 0, 0));
  Game::Item&     b = items.New();
  b.create(bare);
  File f;
  f.writeMem();
  ASSERT_TRUE(b.save(f));
  f.pos(f.size() - 4); // the empty body name
  f.putStr(u"missing.phys");
  f.pos(0);
  EXPECT_FALSE(items.New().load(f));
}
} // namespace obj_item_test
