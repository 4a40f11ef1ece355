// The terrain under a position: heights of the area's height image at its
// corners and between (interpolated, or the nearest pixel with halves away
// from zero), the material map's index into the area's materials (none
// beyond the list), cached areas answering from their data, unloaded ones
// giving 0 and none, and every area's shaders chosen again.
#include <gtest/gtest.h>

#include "game/world_manager.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "world_fixtures.h"

using namespace MV;

namespace world_ground_test {
// Area (0, 0) of 4 m, cached, with a 3 x 3 height image rising along x
// (0, 1, 2) plus 10 per row, and a 2 x 2 material map (0, 1 / 2, 7) over
// two materials.
struct Ground : testing::Test {
  MVTest::WorldFolder folder{4};
  Game::WorldManager  w;
  MaterialPtr         grass, rock;
  Game::Area::Data*   data = nullptr;

  void SetUp() override {
    const UInt mode = _Materials.mode(CACHE_ALL_DUMMY);
    grass.get(u"grass.mtrl"), rock.get(u"rock.mtrl");
    _Materials.mode(mode);
    w.init(Game::WORLD_MANUAL, 0);
    ASSERT_TRUE(w.NewTry(folder.path));
    data = MVTest::ManualArea(w, VecI2(0, 0), Game::AREA_LOAD);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(MVTest::ManualArea(w, VecI2(1, 0), Game::AREA_INACTIVE), nullptr); // loaded, no images
    ASSERT_TRUE(data->height().createTry(3, 3, 1, IMAGE_F32, IMAGE_SOFT));
    for (Int y = 0; y < 3; y++)
      for (Int x = 0; x < 3; x++) data->height().pixelF(x, y, Flt(x + 10 * y));
    ASSERT_TRUE(data->materialMap.createTry(2, 2, 1, IMAGE_I8, IMAGE_SOFT));
    data->materialMap.pixel(0, 0, 0), data->materialMap.pixel(1, 0, 1);
    data->materialMap.pixel(0, 1, 2), data->materialMap.pixel(1, 1, 7);
    data->materials.New() = grass;
    data->materials.New() = rock;
  }
  void TearDown() override {
    w.del();
    grass.clear(), rock.clear();
    _Materials.del();
  }
};

TEST_F(Ground, HeightsAtTheCornersAndBetween) {
  ASSERT_EQ(w.areaGrid(VecI2(0, 0), false)->state(), Game::AREA_CACHE);
  struct Row {
    Vec2 xz;
    Flt  smooth, nearest;
  } rows[] = {
      {{0, 0}, 0, 0},             // the lower corner: pixel (0, 0)
      {{3.999f, 3.999f}, 21.99f, 22}, // the far corner: pixel (2, 2)
      {{1, 0}, 0.5f, 1},          // half a pixel: interpolated, or rounded up
      {{0, 1}, 5, 10},
      {{1, 3}, 15.5f, 21},        // fx 0.5, fz 1.5
      {{2, 2}, 11, 11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.xz.x << ", " << r.xz.y);
    EXPECT_NEAR(w.hmHeight(r.xz, true), r.smooth, 0.01f);
    EXPECT_EQ(w.hmHeight(r.xz, false), r.nearest);
  }
  // Unloaded, outside the loaded world, and a loaded area without heights.
  EXPECT_EQ(w.hmHeight(Vec2(2, 6), true), 0);
  EXPECT_EQ(w.hmHeight(Vec2(-2, 2), false), 0);
  EXPECT_EQ(w.hmHeight(Vec2(6, 2), true), 0);
}

TEST_F(Ground, MaterialsByTheNearestPixelAndNoneBeyondTheList) {
  struct Row {
    Vec2               xz;
    const MaterialPtr* want;
  } rows[] = {
      {{0.5f, 0.5f}, &grass}, {{3, 0.5f}, &rock}, {{2, 0}, &rock}, // fx 0.5 rounds up
      {{0.5f, 3}, nullptr},   // index 2 with two materials
      {{3.5f, 3.5f}, nullptr}, // index 7
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.xz.x << ", " << r.xz.y);
    const MaterialPtr& got = w.hmMaterial(r.xz);
    EXPECT_EQ(got(), r.want ? (*r.want)() : nullptr);
  }
  EXPECT_EQ(w.hmMaterial(Vec2(2, 6))(), nullptr);
  EXPECT_EQ(w.hmMaterial(Vec2(6, 2))(), nullptr);
}

TEST_F(Ground, EveryAreaChoosesItsShadersAgain) {
  // An area's shaders are chosen by its mesh group and its own data: a
  // derived data counts its calls.
  struct Counting : Game::Area::Data {
    using Data::Data;
    Int  calls = 0;
    void customSetShader() override { calls++; }
  };
  Counting*   counted[2];
  const VecI2 cells[2] = {VecI2(0, 0), VecI2(1, 0)}; // cached, inactive
  for (Int i = 0; i < 2; i++) {
    Game::Area*       a = w.areaGrid(cells[i], false);
    Game::Area::Data* made = a->_data;
    a->_data = counted[i] = new Counting(*a);
    delete made;
  }
  w.setShader();
  EXPECT_EQ(counted[0]->calls, 1);
  EXPECT_EQ(counted[1]->calls, 1);
}
} // namespace world_ground_test
