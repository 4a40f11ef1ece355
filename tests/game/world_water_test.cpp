// The world's water under a point: the ocean when it is on and the point is
// on or below its plane, else the last water area of the loaded area under
// the point that has it under its surface.
#include <gtest/gtest.h>

#include <string>

#include "game/world_manager.h"
#include "world_fixtures.h"
#include "graphics/shader.h"
#include "mesh/water.h"
#include "graphics/water_params.h"

using namespace MV;

namespace world_water_test {
// A flat square of water at height y over [x0, x0 + 4] x [0, 4].
void Pond(WaterArea& a, Flt x0, Flt y, Flt depth, WaterParams* params) {
  MeshBase m(4, 0, 0, 1, VTX_POS | VTX_TEX0 | QUAD_IND);
  m.vtx.pos(0).set(x0, y, 0), m.vtx.pos(1).set(x0, y, 4), m.vtx.pos(2).set(x0 + 4, y, 4), m.vtx.pos(3).set(x0 + 4, y, 0);
  for (Int i = 0; i < 4; i++) m.vtx.tex0(i).set(0, 0);
  m.quad.ind(0).set(0, 1, 2, 3);
  a.create(m, true, depth, params);
}

TEST(WorldWater, OceanThenTheLastAreaWaterOfTheLoadedArea) {
  const UInt shaders = Shaders.mode(CACHE_ALL_NULL); // no effect group without a display
  WaterParams shallow, deep;
  MVTest::WorldFolder folder(4);
  Game::WorldManager  w;
  w.init(Game::WORLD_MANUAL, 0);
  ASSERT_TRUE(w.NewTry(folder.path));
  Game::Area::Data* loaded = MVTest::ManualArea(w, VecI2(0, 0), Game::AREA_INACTIVE);
  Game::Area::Data* unloaded = MVTest::ManualArea(w, VecI2(1, 0), Game::AREA_LOAD);
  ASSERT_TRUE(loaded && unloaded);
  Pond(loaded->water.New(), 0, 0, 1, &shallow); // y 0, counts 1 below
  Pond(loaded->water.New(), 0, -0.5f, 3, &deep);  // lower and deeper: asked first
  Pond(unloaded->water.New(), 4, 0, 1, &shallow);

  struct Row {
    bool         ocean;
    Vec          pos;
    WaterParams* want;
    Flt          depth;
  } rows[] = {
      {false, {2, -0.7f, 2}, &deep, 0.2f},     // under both: the last one wins
      {false, {2, -0.2f, 2}, &shallow, 0.2f},  // above the deep pond, under the shallow one
      {false, {2, 0.5f, 2}, nullptr, 0},       // above both
      {false, {6, -0.5f, 2}, &shallow, 0.5f},  // a cached area answers from its data
      {false, {-2, -0.5f, 2}, nullptr, 0},     // outside the loaded rectangle
      {false, {2, -0.5f, 6}, nullptr, 0},      // an area that was never loaded
      {true, {2, -0.7f, 2}, &Water, -0.2f},    // the ocean's plane at y -0.5 comes first
      {true, {6, -0.5f, 2}, &Water, 0},        // on the plane counts
      {true, {2, -0.2f, 2}, &shallow, 0.2f},   // above the ocean: the areas again
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.ocean) + " " + std::to_string(r.pos.x) + " " + std::to_string(r.pos.y));
    Water.draw_ocean = r.ocean;
    Water.plane.set(Vec(0, -0.5f, 0), Vec(0, 1, 0));
    Flt depth = 99;
    EXPECT_EQ(w.waterUnder(r.pos, &depth), r.want);
    if (r.want) {
      EXPECT_NEAR(depth, r.depth, 1e-5f);
    }
    EXPECT_EQ(w.waterUnder(r.pos), r.want); // without a depth to fill
  }
  Water.draw_ocean = false;
  Water.plane.set(Vec(0, 0, 0), Vec(0, 1, 0));
  w.del();
  Shaders.mode(shaders);
}
} // namespace world_water_test
