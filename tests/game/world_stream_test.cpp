// Area streaming: the ranges and wanted states, the centre's margin, areas
// entering and leaving the world with their objects in the streaming and
// full modes, the loader thread reading the outer ring, updateBreak, and
// the guard on the loaded rectangle.
#include <gtest/gtest.h>

#include <thread>

#include "game/world_manager.h"
#include "testing/wait_until.h"
#include "world_fixtures.h"

using namespace MV;
using Game::World;
using MVTest::OpenWorld;
using MVTest::Template;
using MVTest::Thing;

namespace world_stream_test {
TEST(WorldStream, RangesGiveTheRadiusAndLimits) {
  Game::WorldManager w; // area size 32
  w.activeRange(0);
  EXPECT_EQ(w.activeRadius(), 0) << "a fresh manager already holds the range 0";
  EXPECT_EQ(w.activeLimit() + w.inactiveLimit() + w.cacheLimit(), 0);
  struct Row {
    Flt range;
    Int n, active, inactive, cache;
  } rows[] = {{64, 4, 20, 35, 48}, {100, 5, 30, 48, 63}, {0, 2, 6, 15, 24}, {0.00002f, 2, 6, 15, 24}, {-64, 0, 0, 4, 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.range);
    w.activeRange(r.range);
    EXPECT_EQ(w.activeRadius(), r.n);
    EXPECT_EQ(w.activeLimit(), r.active);
    EXPECT_EQ(w.inactiveLimit(), r.inactive);
    EXPECT_EQ(w.cacheLimit(), r.cache);
  }
}

TEST(WorldStream, WantedStatesByDistanceAndTheCentresMargin) {
  MVTest::WorldFolder folder;
  OpenWorld           ow(folder, Game::WORLD_STREAM, 0); // n = 2
  ASSERT_TRUE(ow.ok);
  EXPECT_EQ(World.wantedState(VecI2(0, 0)), Game::AREA_UNLOADED) << "no centre yet";
  World.update(Vec2(16, 16));
  struct Row {
    VecI2            at;
    Game::AREA_STATE want;
  } rows[] = {{{2, 1}, Game::AREA_ACTIVE},
              {{3, 0}, Game::AREA_INACTIVE},
              {{4, 2}, Game::AREA_CACHE},
              {{5, 0}, Game::AREA_UNLOADED},
              {{-2, -1}, Game::AREA_ACTIVE}};
  for (const Row& r : rows) {
    EXPECT_EQ(World.wantedState(r.at), r.want) << r.at.x << ", " << r.at.y;
    if (r.want >= Game::AREA_INACTIVE) {
      EXPECT_EQ(ow.state(r.at.x, r.at.y), r.want);
    }
  }
  // Less than one area size from the last centre position: the centre
  // stays, even across a border.
  World.update(Vec2(40, 40));
  EXPECT_EQ(World.wantedState(VecI2(3, 0)), Game::AREA_INACTIVE);
  EXPECT_EQ(ow.state(-2, 0), Game::AREA_ACTIVE);
  World.update(Vec2(48.5f, 16));
  EXPECT_EQ(World.wantedState(VecI2(3, 0)), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.state(3, 0), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.state(-2, 0), Game::AREA_INACTIVE);
  EXPECT_EQ(World.visibleRect().min, VecI2(-1, -2));
  EXPECT_EQ(World.loadedRect().max, VecI2(5, 4));
  EXPECT_EQ(World.areaActive(VecI2(3, 0)), ow.area(3, 0));
  EXPECT_EQ(World.areaActive(VecI2(-2, 0)), nullptr) << "inactive";
  EXPECT_EQ(World.areaLoaded(VecI2(-2, 0)), ow.area(-2, 0));
}

TEST(WorldStream, ObjectsLeaveWithTheirAreaAndComeBack) {
  MVTest::WorldFolder folder;
  MVTest::WriteArea(folder, 0, 0, {Template("OBJ_STATIC", Vec(5, 0, 5), 7), Template("OBJ_CHR", Vec(6, 0, 6))});
  OpenWorld ow(folder, Game::WORLD_STREAM, 0);
  ASSERT_TRUE(ow.ok);
  World.update(Vec2(16, 16));
  ASSERT_EQ(ow.things.elms(), 1);
  ASSERT_EQ(ow.unsaved.elms(), 1);
  Thing&    t = ow.things[0];
  const UID id = t.id();
  EXPECT_EQ(t.value, 7);
  EXPECT_EQ(t.area(), ow.area(0, 0));
  EXPECT_EQ(t.updates, 1);
  t.value = 8;
  // Both walk into an unloaded area, 10 areas away: the savable one is
  // saved there and leaves the world, the other is simply deleted.
  t.p = ow.unsaved[0].p = Vec(16 + 320, 0, 16);
  World.update(Vec2(16, 16));
  EXPECT_EQ(ow.things.elms() + ow.unsaved.elms(), 0);
  EXPECT_FALSE(Game::ObjLive(&t, id));
  // Walking there: the area enters the world and the object comes back.
  World.update(Vec2(16 + 320, 16));
  EXPECT_EQ(ow.state(0, 0), Game::AREA_UNLOADED);
  ASSERT_EQ(ow.things.elms(), 1);
  EXPECT_EQ(ow.things[0].id(), id);
  EXPECT_EQ(ow.things[0].value, 8);
  EXPECT_EQ(ow.things[0].area(), ow.area(10, 0));
  EXPECT_EQ(ow.unsaved.elms(), 0);
  // Back at the start: the visited area does not make its templates again.
  World.update(Vec2(16, 16));
  EXPECT_EQ(ow.things.elms() + ow.unsaved.elms(), 0);
  World.update(Vec2(16 + 320, 16));
  ASSERT_EQ(ow.things.elms(), 1);
  EXPECT_EQ(ow.things[0].id(), id);
  // Over an area that is only cached nothing is made near.
  Game::AreaObj o = Template("OBJ_STATIC", Vec(0, 0, 0));
  ASSERT_TRUE(MVTest::WaitUntil([&] { return ow.state(14, 0) == Game::AREA_CACHE; })); // read by the loader
  EXPECT_EQ(World.objCreateNear(o, Matrix(Vec(14 * 32 + 1, 0, 1)), nullptr), nullptr);
  Game::Obj* near = World.objCreateNear(o, Matrix(Vec(11 * 32 + 1, 0, 1)), &id);
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(near->area(), ow.area(11, 0));
  EXPECT_EQ(near->id(), id);
}

TEST(WorldStream, FullModeLoadsTheAreaAnObjectWalksInto) {
  MVTest::WorldFolder folder;
  MVTest::WriteArea(folder, 0, 0, {Template("OBJ_STATIC", Vec(5, 0, 5))});
  MVTest::WriteArea(folder, 3, 0, {Template("OBJ_CHR", Vec(100, 0, 5))});
  MVTest::WriteFile(folder.dir.file("world/Game/Area/readme.txt"), "not an area");
  MVTest::WriteFile(folder.dir.file("world/Game/Area/1, 2x"), "not an area either");
  OpenWorld ow(folder, Game::WORLD_FULL, 0);
  ASSERT_TRUE(ow.ok);
  World.update(Vec2(0, 0));
  EXPECT_EQ(ow.state(0, 0), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.state(3, 0), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.area(1, 0), nullptr) << "only areas with files";
  EXPECT_EQ(World.loadedRect().max, VecI2(3, 0)) << "a stray file makes no area";
  // A file added later is not seen...
  MVTest::WriteArea(folder, 7, 7, {Template("OBJ_CHR", Vec(7 * 32 + 1, 0, 7 * 32 + 1))});
  World.update(Vec2(0, 0));
  EXPECT_EQ(ow.area(7, 7), nullptr);
  // ...until an object walks into it: loaded active at once.
  ow.things[0].p = Vec(7 * 32 + 2, 0, 7 * 32 + 2);
  World.update(Vec2(0, 0));
  EXPECT_EQ(ow.state(7, 7), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.things[0].area(), ow.area(7, 7));
  EXPECT_EQ(ow.unsaved.elms(), 2) << "the new area's objects came with it";
}

TEST(WorldStream, TheLoaderThreadReadsTheOuterRing) {
  MVTest::WorldFolder folder;
  MVTest::WriteArea(folder, 4, 2, {Template("OBJ_STATIC", Vec(4 * 32 + 1, 0, 2 * 32 + 1))});
  OpenWorld ow(folder, Game::WORLD_STREAM, 0);
  ASSERT_TRUE(ow.ok);
  World.update(Vec2(16, 16));
  // (4, 2) is wanted cached: read by the loader, never on this thread.
  ASSERT_TRUE(MVTest::WaitUntil([&] { return ow.state(4, 2) == Game::AREA_CACHE; }));
  EXPECT_NE(ow.area(4, 2)->data(), nullptr);
  EXPECT_EQ(ow.things.elms(), 0) << "nothing of it in the world";
  World.update(Vec2(16 + 64, 16 + 32)); // now active
  EXPECT_EQ(ow.state(4, 2), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.things.elms(), 1);
}

// An object that breaks the update in progress when it is enabled.
struct Breaker : Thing {
  void enable() override {
    Thing::enable();
    World.updateBreak();
  }
};

TEST(WorldStream, UpdateBreakSkipsOnlyAreaTransitions) {
  MVTest::WorldFolder folder;
  for (int x = -2; x <= 2; x++) MVTest::WriteArea(folder, x, 0, {Template("OBJ_STATIC", Vec(x * 32 + 5, 0, 5))});
  Game::ObjMemx<Breaker> breakers;
  OpenWorld              ow(folder, Game::WORLD_STREAM, 0);
  World.setObjType(breakers, MVTest::THING);
  ASSERT_TRUE(ow.ok);
  World.update(Vec2(16, 16));
  ASSERT_EQ(breakers.elms(), 1) << "the first area loaded, the rest skipped";
  EXPECT_EQ(breakers[0].updates, 1) << "objects are still updated";
  // An update from another thread (the centre moves), broken from this
  // one: every object made belongs to an area in the world.
  // How much of it ran before the break depends on timing (all of it, or
  // the old areas left and no new one entered yet), never what it left.
  std::thread other([] { World.update(Vec2(16 + 64, 16)); });
  World.updateBreak();
  other.join();
  auto all_in_areas = [&] {
    for (Int i = 0; i < breakers.elms(); i++) {
      ASSERT_NE(breakers[i].area(), nullptr);
      EXPECT_GE(breakers[i].area()->state(), Game::AREA_INACTIVE);
    }
  };
  all_in_areas();
  // The next update is not broken before it starts: the area it enters
  // first brings its object.
  World.update(Vec2(16 + 64, 16));
  EXPECT_GE(breakers.elms(), 1);
  all_in_areas();
  World.init(Game::WORLD_STREAM, 0);
}

TEST(WorldStreamDeath, TheLoadedRectangleHasALimit) {
  MVTest::WorldFolder folder;
  OpenWorld           ow(folder, Game::WORLD_MANUAL, 0);
  ASSERT_TRUE(ow.ok);
  Memc<Game::WorldManager::AreaState> states;
  states.New().set(VecI2(0, 0), Game::AREA_LOAD);
  states.New().set(VecI2(16383, 0), Game::AREA_LOAD);
  World.areaSetState(states);
  EXPECT_EQ(World.loadedRect().max, VecI2(16383, 0));
  states.New().set(VecI2(-1, 0), Game::AREA_LOAD);
  EXPECT_EXIT(World.areaSetState(states), testing::ExitedWithCode(255),
              "Loaded Game::Area coverage exceeds allowed memory limits!\nLoaded Area coordinates:\nMin: -1, 0, Max: "
              "16383, 0\nWidth: 16384, Height: 0\nTotal Areas: 0");
}
} // namespace world_stream_test
