// Opening and closing worlds: the folders a world needs, the settings it is
// opened with, the message when it cannot open, what closing keeps, area
// data written back on unload (whole or not at all), and waypoints (found
// or required).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "base/app.h"
#include "file/file.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/scalar.h"
#include "world_fixtures.h"

using namespace MV;
using Game::World;
using MVTest::Utf16;

namespace world_open_test {
TEST(WorldOpen, TheFoldersAndSettingsAWorldNeeds) {
  MVTest::WorldFolder folder(8, 100);
  Game::WorldManager  w;
  EXPECT_FALSE(w.NewTry(folder.path + "/none"));
  EXPECT_FALSE(w.NewTry(folder.path + "/Game")) << "no Game folder inside";
  EXPECT_FALSE(w.loaded());
  ASSERT_TRUE(w.NewTry(folder.path));
  EXPECT_TRUE(w.loaded());
  EXPECT_EQ(w.areaSize(), 8);
  EXPECT_EQ(w.settings().path2DRes(), 100);
  EXPECT_EQ(w.pathFind().x(), 200) << "two areas of the walker's cells";
  EXPECT_EQ(PathWorldDefault(), &w.path());
  EXPECT_EQ(Utf16(w.gameDir()), Utf16(folder.path + "/Game/"));
  w.del();
  EXPECT_FALSE(w.loaded());
  EXPECT_EQ(PathWorldDefault(), nullptr);
  // A world whose area size is not finite does not open.
  Game::WorldSettings s;
  s.areaSize(INFINITY);
  s.save(folder.path + "/Game/Settings");
  EXPECT_FALSE(w.NewTry(folder.path));
}

TEST(WorldOpenDeath, NewEndsWithItsMessage) {
  EXPECT_EXIT(World.New(u"NoSuchWorld"), testing::ExitedWithCode(255), "Can't load world \"NoSuchWorld\"\\.");
  EXPECT_EXIT((App.lang = LANG_POLISH, World.New(u"Brak")), testing::ExitedWithCode(255),
              "Nie mo\xC5\xBCna wczyta\xC4\x87 \xC5\x9Bwiata \"Brak\"\\.");
}

TEST(WorldOpen, ClosingKeepsTheRegistryModeAndRange) {
  MVTest::WorldFolder folder;
  MVTest::OpenWorld   ow(folder, Game::WORLD_FULL, 100);
  ASSERT_TRUE(ow.ok);
  World.del();
  World.del(); // a closed world closes again
  EXPECT_EQ(World.objTypes(), 3);
  EXPECT_EQ(World.mode(), Game::WORLD_FULL);
  EXPECT_EQ(World.activeRange(), 100);
  EXPECT_EQ(World.loadedRect().max, VecI2(-1, -1));
}

// Area data that asks to be written back when its area unloads.
struct Edited : Game::Area::Data {
  using Data::Data;
  Bool customSaveWant() override { return true; }
};
Game::Area::Data* EditedData(Game::Area& a) { return new Edited(a); }

TEST(WorldOpen, DataAskingForItIsWrittenBackWhole) {
  MVTest::WorldFolder folder;
  MVTest::OpenWorld   ow(folder, Game::WORLD_MANUAL, 0);
  ASSERT_TRUE(ow.ok);
  World.areaDataFactory = EditedData;
  Game::Area::Data* d = MVTest::ManualArea(World, VecI2(2, 3), Game::AREA_ACTIVE);
  ASSERT_NE(d, nullptr);
  d->objs.New() = MVTest::Template("OBJ_STATIC", Vec(70, 0, 100));
  // The file cannot be replaced: a folder stands in its place.
  std::filesystem::create_directories(folder.areaFile(2, 3));
  World.del();
  EXPECT_TRUE(std::filesystem::is_directory(folder.areaFile(2, 3))) << "the old one stays";
  EXPECT_FALSE(MVTest::Exists(folder.areaFile(2, 3) + ".tmp"));
  std::filesystem::remove(folder.areaFile(2, 3));
  ASSERT_TRUE(World.NewTry(folder.path));
  d = MVTest::ManualArea(World, VecI2(2, 3), Game::AREA_ACTIVE);
  d->objs.New() = MVTest::Template("OBJ_STATIC", Vec(70, 0, 100));
  World.del();
  ASSERT_TRUE(MVTest::Exists(folder.areaFile(2, 3)));
  World.areaDataFactory = [](Game::Area& a) { return new Game::Area::Data(a); };
  ASSERT_TRUE(World.NewTry(folder.path));
  MVTest::ManualArea(World, VecI2(2, 3), Game::AREA_ACTIVE);
  EXPECT_EQ(ow.things.elms(), 1) << "made from the written file";
}

TEST(WorldOpen, WaypointsOfTheGameFolder) {
  MVTest::WorldFolder folder;
  Game::WorldManager  w;
  ASSERT_TRUE(w.NewTry(folder.path));
  std::filesystem::create_directories(folder.dir.file("world/Game/Waypoint"));
  Game::Waypoint wp;
  wp.points.setNum(1);
  ASSERT_TRUE(wp.save(folder.path + "/Game/Waypoint/path"));
  EXPECT_EQ(w.findWaypoint(S), nullptr);
  EXPECT_EQ(w.findWaypoint(u"missing"), nullptr);
  Game::Waypoint* found = w.findWaypoint(u"path");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->points.elms(), 1);
  EXPECT_EQ(w.findWaypoint(u"path"), found);
  // The form for waypoints that must exist: the same entry, nothing for an
  // empty name, and the end of the program for one that does not load.
  EXPECT_EQ(w.getWaypoint(u"path"), found);
  EXPECT_EQ(w.getWaypoint(S), nullptr);
  EXPECT_EXIT(w.getWaypoint(u"missing"), testing::ExitedWithCode(255), "Can't load \".*/Game/Waypoint/missing\"");
}
// The area under a position is Floor of the position over the area size,
// also at the edges of areas, below zero, past the Int range and for NaN.
TEST(WorldOpen, AreaOfAPositionIsTheFloorOfItsQuotient) {
  for (Flt size : {4.0f, 3.0f, 0.7f}) {
    MVTest::WorldFolder folder(size);
    Game::WorldManager  w;
    ASSERT_TRUE(w.NewTry(folder.path));
    std::vector<Flt> xs = {0.0f, -0.0f, 1e-30f, -1e-30f, 2e9f, -2e9f, 1e10f, -1e10f, 3e38f, -3e38f,
                           INFINITY, -INFINITY, NAN, 8388608.5f, -8388608.5f, -8589934592.0f};
    // Two floats either side of each area edge, and the edge itself.
    for (Int k : {-1000001, -3, -2, -1, 1, 2, 5, 700, 1000001}) {
      Flt x = std::nextafter(std::nextafter(Flt(k) * size, -INFINITY), -INFINITY);
      for (Int i = 0; i < 5; i++, x = std::nextafter(x, INFINITY)) xs.push_back(x);
    }
    for (Flt x : xs) {
      const VecI2 got = w.worldToAreaPos(Vec2(x, -x));
      EXPECT_EQ(got.x, Floor(x / size)) << x << " over " << size;
      EXPECT_EQ(got.y, Floor(-x / size)) << -x << " over " << size;
    }
  }
}
} // namespace world_open_test
