// Objects of the world: the per-frame update with the objects relied on
// first, linking by id across updates, objects made and injected by the
// game, and the shape queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file.h"
#include "game/world_manager.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "world_fixtures.h"

using namespace MV;
using Game::World;
using MVTest::OpenWorld;
using MVTest::Template;
using MVTest::Thing;
using MVTest::ThingLog;

namespace world_objects_test {
// Things made one by one at x in area (0, 0) of an open manual world.
class WorldObjects : public testing::Test {
 protected:
  void SetUp() override {
    ow = std::make_unique<OpenWorld>(folder, Game::WORLD_MANUAL, 0);
    ASSERT_TRUE(ow->ok);
    MVTest::ManualArea(World, VecI2(0, 0), Game::AREA_ACTIVE);
    MVTest::ManualArea(World, VecI2(1, 0), Game::AREA_INACTIVE);
  }
  Thing& make(const char* name, Flt x = 1) {
    Game::AreaObj o = Template("OBJ_STATIC", Vec(x, 0, 1));
    EXPECT_TRUE(World.objCreate(o, o.matrix));
    Thing& t = ow->things.last();
    t.name = name;
    return t;
  }
  MVTest::WorldFolder        folder;
  std::unique_ptr<OpenWorld> ow;
};

TEST_F(WorldObjects, EachObjectOnceWithWhatItReliesOnFirst) {
  Thing& a = make("a");
  Thing& b = make("b");
  Thing& c = make("c");
  Thing& far = make("far", 40); // in the inactive area
  a.relies = &c;
  b.relies = &far;
  c.relies = &a; // each relies on the other
  World.update(Vec2(0, 0));
  // Walked from the last index down: c, which updates a first; then b.
  EXPECT_EQ(ThingLog, (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(far.updates, 0) << "inactive: not updated first";
  EXPECT_EQ(a.updates + b.updates + c.updates, 3);
}

TEST_F(WorldObjects, DeletionsDuringTheWalkSkipNothing) {
  make("a");
  make("b");
  make("victim");
  Thing& last = make("last");
  last.keep = false; // the last object deletes itself
  World.update(Vec2(0, 0));
  EXPECT_EQ(ThingLog, (std::vector<std::string>{"last", "victim", "b", "a"}));
  EXPECT_EQ(ow->things.elms(), 3);
}

// A thing whose update deletes the thing it relies on.
struct Deleter : Thing {
  bool update() override {
    Thing::update();
    World.objDelete(*relies);
    relies = nullptr;
    return true;
  }
};

TEST_F(WorldObjects, AnObjectDeletedByWhatItReliesOnIsSkipped) {
  Game::ObjMemx<Deleter> deleters;
  World.setObjType(deleters, 0);
  Deleter& d = deleters.New();
  d.name = "deleter";
  d.p = Vec(2, 0, 1);
  ASSERT_TRUE(d.updateArea());
  Thing& victim = make("victim"); // walked first: it relies on d, which deletes it
  victim.relies = &d;
  d.relies = &victim;
  World.update(Vec2(0, 0));
  EXPECT_EQ(ow->things.elms(), 0);
  EXPECT_EQ(d.updates, 1);
  EXPECT_EQ(ThingLog, (std::vector<std::string>{"deleter"}));
  World.init(Game::WORLD_STREAM, 0); // before the deleters go
}

TEST_F(WorldObjects, ReferencesByIdLinkAcrossUpdates) {
  Thing& first = make("first");
  first.partnerId.randomize(); // no such object yet
  // Made by the area templates, so that they link: a saved state injected.
  Game::ObjMemx<Thing>& things = ow->things;
  World.update(Vec2(0, 0));
  EXPECT_EQ(first.partner, nullptr);
  // A second object, injected from a saved state, names the first.
  Thing& proto = things.New();
  proto.p = Vec(3, 0, 3);
  proto.partnerId = first.id();
  File f;
  f.writeMem();
  proto.save(f);
  const UID second_id = proto.id();
  things.removeData(&proto);
  f.pos(0);
  first.partnerId = second_id;
  ASSERT_TRUE(World.objInject(MVTest::THING, f));
  Thing& second = things.last();
  second.partnerId = first.id();
  World.update(Vec2(0, 0));
  EXPECT_EQ(first.partner, &second) << "old objects find new ones";
  EXPECT_EQ(second.partner, &first) << "new objects find all";
  EXPECT_EQ(second.links, 2) << "with the old objects, then with the new ones";
}

TEST_F(WorldObjects, QueriesTestThePositionOnly) {
  Thing& a = make("a", 1);
  Thing& b = make("b", 5);
  Thing& c = make("c", 40); // inactive area: found too
  Memc<Game::Obj*> found;
  World.objGet(found, Ball(0, Vec(1, 0, 1)));
  ASSERT_EQ(found.elms(), 1);
  EXPECT_EQ(found[0], &a) << "radius 0: exactly at the centre";
  World.objGet(found, Ball(4.01f, Vec(1, 0, 1)));
  EXPECT_EQ(found.elms(), 2);
  World.objGet(found, Box(Vec(5, 0, 1), Vec(40, 0, 1)));
  EXPECT_EQ(found.elms(), 2) << "faces included";
  EXPECT_TRUE(found.has(&b) && found.has(&c));
  World.objGet(found, Capsule(0.5f, 4, Vec(4, 0, 1), Vec(1, 0, 0)), MVTest::THING);
  ASSERT_EQ(found.elms(), 1) << "axis from 2.5 to 5.5, radius 0.5";
  EXPECT_EQ(found[0], &b);
  World.objGetAdd(found, Ball(1, Vec(1, 0, 1)), MVTest::UNSAVED);
  EXPECT_EQ(found.elms(), 1) << "another type";
}
} // namespace world_objects_test
