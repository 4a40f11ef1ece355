// The world manager's terrain patches on the stand-in device: decals kept
// with their settings, overlays made only on the terrain meshes of loaded
// areas that the volume reaches, and the area grid's cell lookup.
#include <gtest/gtest.h>

#include <string>

#include "base/cache_loader.h"
#include "game/world_manager.h"
#include "world_fixtures.h"
#include "math/color.h"
#include "mesh/material.h"
#include "testing/lod_choice.h" // BlankMaterial
#include "testing/stand_in_display.h"

using namespace MV;

namespace world_terrain_test {
// A flat square of terrain at height 0 over [x0, x0 + 4] x [z0, z0 + 4].
void Terrain(Mesh& m, Flt x0, Flt z0) {
  MeshBase b;
  b.create(4, 0, 0, 1, 0);
  b.vtx.pos(0).set(x0, 0, z0);
  b.vtx.pos(1).set(x0, 0, z0 + 4);
  b.vtx.pos(2).set(x0 + 4, 0, z0 + 4);
  b.vtx.pos(3).set(x0 + 4, 0, z0);
  b.quad.ind(0).set(0, 1, 2, 3);
  m.del();
  m.add(b);
  m.setBox();
}

class WorldTerrain : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    InitMaterial();
    ResourceLoader<Material> = MVTest::BlankMaterial;
    material.get(u"ground.mtrl");
    ASSERT_TRUE(material());
  }
  void TearDown() override {
    material.clear();
    ResourceLoader<Material> = nullptr;
    StandInDisplayTest::TearDown();
  }
  MaterialPtr material;
};

TEST_F(WorldTerrain, CellsOfAWorldRectangle) {
  MVTest::WorldFolder folder(4);
  Game::WorldManager  w;
  ASSERT_TRUE(w.NewTry(folder.path));
  struct Row {
    Rect  world;
    RectI cells;
  } rows[] = {
      {Rect(0, 0, 3.9f, 3.9f), RectI(0, 0, 0, 0)},
      {Rect(-0.1f, 2, 4, 8.5f), RectI(-1, 0, 1, 2)},
      {Rect(-8, -8, -4.5f, -0.01f), RectI(-2, -2, -2, -1)},
  };
  for (const Row& r : rows) {
    const RectI got = w.worldToAreaPos(r.world);
    EXPECT_EQ(got.min, r.cells.min);
    EXPECT_EQ(got.max, r.cells.max);
  }
}

TEST_F(WorldTerrain, DecalsAreKeptForTheTerrainWithTheirSettings) {
  Game::WorldManager w;
  w.terrainAddDecal(Color(255, 0, 0, 255), MaterialPtr(), MatrixIdentity, 0.5f);
  EXPECT_EQ(w.timed_decals.elms(), 0);
  const Matrix at(Vec(3, 0, 4));
  w.terrainAddDecal(Color(255, 51, 0, 102), material, at, 1.5f);
  ASSERT_EQ(w.timed_decals.elms(), 1);
  const Game::WorldManager::TimedDecal& t = w.timed_decals[0];
  EXPECT_TRUE(t.decal.terrain_only);
  EXPECT_NEAR(t.decal.color.x, 1, 1e-6f);
  EXPECT_NEAR(t.decal.color.y, 0.2f, 1e-6f);
  EXPECT_NEAR(t.decal.color.w, 0.4f, 1e-6f);
  EXPECT_EQ(t.decal.matrix.pos, at.pos);
  EXPECT_EQ(t.decal.material()(), material());
  EXPECT_EQ(t.time, 1.5f); // seconds left: limited to 0..1 when drawn, not when kept
}

TEST_F(WorldTerrain, OverlaysGoOnTheReachedMeshesOfLoadedAreas) {
  // Cells of 4 over (0, 0) .. (1, 1): (0, 0) loaded with a near and a far
  // mesh, (1, 0) not loaded, (0, 1) loaded without data, (1, 1) loaded.
  MVTest::WorldFolder folder(4);
  Game::WorldManager  w;
  w.init(Game::WORLD_MANUAL, 0);
  ASSERT_TRUE(w.NewTry(folder.path));
  Game::Area::Data* near_far = MVTest::ManualArea(w, VecI2(0, 0), Game::AREA_INACTIVE);
  Game::Area::Data* unloaded = MVTest::ManualArea(w, VecI2(1, 0), Game::AREA_LOAD);
  ASSERT_NE(MVTest::ManualArea(w, VecI2(0, 1), Game::AREA_INACTIVE), nullptr); // no meshes
  Game::Area::Data* corner = MVTest::ManualArea(w, VecI2(1, 1), Game::AREA_ACTIVE);
  ASSERT_TRUE(near_far && unloaded && corner);
  near_far->mesh.meshes.setNum(2);
  Terrain(near_far->mesh.meshes[0], 0, 0);
  Terrain(near_far->mesh.meshes[1], 0, 100); // kept in the cell, far from the volume
  unloaded->mesh.meshes.setNum(1);
  Terrain(unloaded->mesh.meshes[0], 4, 0);
  corner->mesh.meshes.setNum(1);
  Terrain(corner->mesh.meshes[0], 4, 4);

  // Reaches cells (0, 0) and (1, 0) only.
  w.terrainAddOverlay(material, Matrix(Vec(1, 1, 1), Vec(4, 0, 2)), 0.75f);
  ASSERT_EQ(w.timed_overlays.elms(), 1);
  EXPECT_EQ(w.timed_overlays[0].time, 0.75f);
  EXPECT_EQ(w.timed_overlays[0].overlay.material()(), material());
  EXPECT_NEAR(w.timed_overlays[0].overlay.box.max.x, 4, 1e-5f);

  // Reaches all four cells: (0, 0) and (1, 1) take one each.
  w.terrainAddOverlay(material, Matrix(Vec(1, 1, 1), Vec(4, 0, 4)), 1);
  EXPECT_EQ(w.timed_overlays.elms(), 3);
  // The box meets the mesh's box by its corner but the turned volume misses
  // the face: skipped.
  Matrix turned;
  turned.setRotateY(0.785398f);
  turned.scale(0.2f);
  turned.pos.set(-0.25f, 0, -0.25f);
  w.terrainAddOverlay(material, turned, 1);
  EXPECT_EQ(w.timed_overlays.elms(), 3);
  // Without a material nothing; a volume far larger than the grid visits only its cells.
  w.terrainAddOverlay(MaterialPtr(), Matrix(Vec(1, 1, 1), Vec(2, 0, 2)), 1);
  EXPECT_EQ(w.timed_overlays.elms(), 3);
  w.terrainAddOverlay(material, Matrix(Vec(1e9f, 1, 1e9f), Vec(2, 0, 2)), 1);
  EXPECT_EQ(w.timed_overlays.elms(), 6);
}
} // namespace world_terrain_test
