// The later passes of the world build one after another on one area's game
// file: each appends its chunks after what the earlier ones wrote, and the
// game's reader takes all of them.
#include <gtest/gtest.h>

#include "edit/world/water_areas.h"
#include "game/path_mesh.h"
#include "build_pass_fixture.h"

namespace {
using namespace MV;
using build_pass_test::BuildPassTest;

TEST_F(BuildPassTest, PassesAppendTheirChunksInOrder) {
  const VecI2 xz(0, 0);
  { // What the terrain pass left: the ground in render form, its body, a small embedded rock.
    Game::Area       area(xz, null);
    Game::Area::Data d(area);
    Mesh&            ground = d.mesh.meshes.New();
    ground.create(1);
    build_pass_test::Grid(ground.parts[0].base, 2, 32);
    ground.setNormals().setBox();
    ground.setRender().delBase();
    d.mesh.setBox();
    d._phys.parts.New() = PhysBodyPtr().get(u"floor.phys")->parts[0];
    Game::Area::Data::EmbedObj& rock = d.embedObjs.New();
    rock.mesh.get(u"rock.mesh");
    rock.matrix = Matrix(Vec(8, 1, 8));
    gameWrite(xz, d);
  }
  Edit::Area& a = *Edit::World.areaGet(xz);
  a.syncRequested = true;
  // A wide rock across the area's edge at x 32.
  a.buildIds().New() = embed(u"rock.mesh", u"rock.phys", Matrix(Vec(6, 1, 2), Vec(32, 1, 16)));
  Edit::BuildEmbedPass(b, a);
  b.overlays.New() = {world_test::Mtrl(1), Matrix(4, Vec(8, 0, 8))};
  a.buildIds().New() = 0;
  Edit::BuildOverlayPass(b, a);
  Edit::Lake& lake = Edit::World.lakes.New();
  for (const Vec& p : {Vec(20, 0.5f, 20), Vec(20, 0.5f, 28), Vec(28, 0.5f, 28), Vec(28, 0.5f, 20)})
    lake.polys(0).New() = p;
  lake.setRender();
  a.buildIds().New() = 0;
  Edit::BuildWaterPass(b, a);
  Edit::BuildPathSourcePass(b, a);
  Edit::BuildPathMeshPass(b, a);
  Edit::World.lakes.clear();
  EXPECT_EQ(b.damaged, 0);
  EXPECT_EQ(b.done, 4); // embedding, overlay, water, path mesh

  struct Chunk {
    std::string name;
    UInt        version;
  } expected[] = {{"Mesh", 0},         {"Phys", 0},  {"Embed Object", 1}, {"Mesh", 0},
                  {"Phys", 0},         {"Mesh Overlay", 0}, {"Water", 0}, {"PathMesh", 0}};
  const auto chunks = world_editor_test::Chunks(gameBytes(xz));
  ASSERT_EQ(chunks.size(), std::size(expected));
  for (size_t i = 0; i < chunks.size(); i++) {
    EXPECT_EQ(chunks[i].name, expected[i].name) << i;
    EXPECT_EQ(chunks[i].version, expected[i].version) << i;
  }

  Game::Area       area(xz, null);
  Game::Area::Data d(area);
  gameRead(xz, d);
  EXPECT_EQ(d.mesh.meshes.elms(), 2);    // the ground and the clipped wide rock
  EXPECT_EQ(d._phys.parts.elms(), 3);    // the floor, the wide rock's mesh and its ball
  EXPECT_EQ(d.meshOverlays().elms(), 2); // on the ground and on the small rock
  EXPECT_EQ(d.water.elms(), 1);
  ASSERT_TRUE(d.pathMesh());
  EXPECT_TRUE(d.pathMesh()->is());
}
} // namespace
