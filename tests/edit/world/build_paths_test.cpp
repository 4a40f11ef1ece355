// The world build's path passes: the path flags of an area's geometry, and
// navigation meshes built from an area and its neighbours that the game's
// path search crosses between areas around a blocking wall.
#include <gtest/gtest.h>

#include <array>

#include "edit/world/build_paths.h"
#include "edit/world/build_reread.h"
#include "game/path_mesh.h"
#include "game/path_world.h"
#include "mesh/water.h"
#include "build_pass_fixture.h"

namespace {
using namespace MV;
using build_pass_test::BuildPassTest;

// Faces of the mesh per path flag 0, 1 and 2.
std::array<Int, 3> FlagCounts(const MeshBase& m) {
  // Each flag is used directly as an index, so the mesh must carry flags and none may exceed 2.
  std::array<Int, 3> n{0, 0, 0};
  for (Int i = 0; i < m.tris(); i++) n[m.tri.flag(i)] += 1;
  for (Int i = 0; i < m.quads(); i++) n[m.quad.flag(i)] += 1;
  return n;
}

Game::Area::Data::EmbedObj& Wall(Memc<Game::Area::Data::EmbedObj>& list, Game::OBJ_PATH path, const Matrix& m) {
  Game::Area::Data::EmbedObj& e = list.New();
  e.phys.get(u"wall.phys");
  e.path = path;
  e.matrix = m;
  return e;
}

// Each case puts the floor and one wall in an area and counts the source's faces by flag. A
// blocking wall gives its 12 triangles flag 0 and leaves the floor's 2 at flag 1; a walkable one
// joins the floor, 12 + 2 = 14; an ignored one adds no faces. Lake and plane faces get flag 2, 2 +
// 1 = 3.
TEST_F(BuildPassTest, PathSourceFlagsByPathModeAndWater) {
  // As triangle meshes the wall's box has 12 triangles and the floor 2; a
  // lake 2 triangles, the water plane 1 quad.
  struct Case {
    const char*        what;
    Game::OBJ_PATH     wall;
    Bool               object; // the wall as a constant object instead of embedded
    Bool               lake, plane;
    std::array<Int, 3> flags;
  } cases[] = {
      {"ground and a walkable wall", Game::OBJ_PATH_CREATE, false, false, false, {0, 14, 0}},
      {"an ignored wall", Game::OBJ_PATH_IGNORE, false, false, false, {0, 2, 0}},
      {"a blocking wall", Game::OBJ_PATH_BLOCK, false, false, false, {12, 2, 0}},
      {"a blocking constant object", Game::OBJ_PATH_BLOCK, true, false, false, {12, 2, 0}},
      {"an ignored constant object", Game::OBJ_PATH_IGNORE, true, false, false, {0, 2, 0}},
      {"a lake and the water plane", Game::OBJ_PATH_IGNORE, false, true, true, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edit::BuiltArea a;
    // The floor spans 0 to 32 on x and z, exactly area (0, 0) at size 32, so it needs no
    // transform.
    a.phys.parts.New() = PhysBodyPtr().get(u"floor.phys")->parts[0];
    if (c.object) {
      Game::AreaObj& o = a.constObjs.New();
      // With no alignment on any axis the matrix alone places the body, as it does for the
      // embedded wall below, so both forms must give the same counts.
      o.phys(true, PhysBodyPtr().get(u"wall.phys")).path(true, c.wall).align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      o.matrix = Matrix(Vec(16, 0, 16));
    } else {
      Wall(a.embeds, c.wall, Matrix(Vec(16, 0, 16)));
    }
    if (c.lake) {
      MeshBase lake;
      lake.create(3, 0, 2, 0, 0);
      // Two triangles over one corner (the first repeated): what matters is the face count.
      lake.vtx.pos(0).set(1, 1, 1), lake.vtx.pos(1).set(1, 1, 5), lake.vtx.pos(2).set(5, 1, 1);
      lake.tri.ind(0).set(0, 1, 2), lake.tri.ind(1).set(0, 1, 2);
      a.water.New().create(lake, true, 1, nullptr);
    }
    const Flt level = -3;
    MeshBase  source;
    // A null level means no water plane.
    Edit::PathSource(a, VecI2(0, 0), 32, c.plane ? &level : nullptr, source);
    EXPECT_EQ(FlagCounts(source), c.flags);
    Box box;
    ASSERT_TRUE(source.getBox(box));
    if (c.plane) {
      // Only the plane lies at y -3. The floor also ends at x 32, so the second check shows that
      // the plane does not reach past the area.
      EXPECT_EQ(box.min.y, -3);
      EXPECT_EQ(box.max.x, 32);
    }
    if (c.wall != Game::OBJ_PATH_IGNORE) {
      // The wall's top is the only geometry at y 4; the floor is at 0.
      EXPECT_NEAR(box.max.y, 4, 1e-5f); // placed by its matrix
    }
  }
}

TEST_F(BuildPassTest, JoinedSourcesGiveMissingFlagsGround) {
  MeshBase flagged, bare;
  build_pass_test::Grid(flagged, 2, 1);
  // The grid is created without flags, so the flag array has to be added before it is written.
  // This mesh has one quad, marked as water; the 3 x 3 grid has four quads and no flags, and those
  // must come out as ground, giving 0, 4, 1.
  flagged.include(QUAD_FLAG).quad.flag(0) = Edit::PATH_FLAG_WATER;
  build_pass_test::Grid(bare, 3, 1);
  const MeshBase* sources[2] = {&flagged, &bare};
  MeshBase        joined;
  Edit::JoinPathSources(sources, 2, joined);
  EXPECT_EQ(FlagCounts(joined), (std::array<Int, 3>{0, 4, 1}));
}

class BuildPathTest : public BuildPassTest {
 protected:
  // Areas (0, 0) and (1, 0) with a floor each; the first with a wall
  // from z 0 to 24 at x 16 when `wall`.
  void writeAreas(Bool wall) {
    for (Int x = 0; x < 2; x++) {
      Game::Area       area(VecI2(x, 0), null);
      Game::Area::Data d(area);
      PhysPart&        floor = d._phys.parts.New();
      floor = PhysBodyPtr().get(u"floor.phys")->parts[0];
      // The floor body is modelled from the origin, so the second area's copy moves 32 along x to
      // lie in its own area.
      floor.transform(Matrix(Vec(Flt(x) * 32, 0, 0)));
      // The scale of 12 on z turns the box's -1 to 1 into -12 to 12, and the position moves that
      // to 0 to 24. On x it covers 15 to 17. A gap from z 24 to 32 is left as the only way round.
      if (wall && x == 0) Wall(d.embedObjs, Game::OBJ_PATH_BLOCK, Matrix(Vec(1, 1, 12), Vec(16, 0, 12)));
      gameWrite(VecI2(x, 0), d);
    }
  }
  // Runs the source pass over both areas and a border one area wide, then the mesh pass over the
  // two alone. The order matters: a mesh is built from its neighbours' sources too, so all of them
  // must exist first.
  void runPasses() {
    const RectI ring(-1, -1, 2, 1);
    // The empty callback is enough, as the call is made for the area records it creates; the
    // passes below then visit them.
    Edit::World.areasFuncCreate(ring, [](Edit::Area&, Ptr) {});
    Edit::World.areaGet(VecI2(0, 0))->syncRequested = Edit::World.areaGet(VecI2(1, 0))->syncRequested = true;
    Edit::World.grid.mtFunc(
        ring,
        [](_Cell& cell, Ptr user) {
          Edit::BuildPathSourcePass(*static_cast<Edit::BuildState*>(user), *static_cast<Edit::Area*>(cell.data));
        },
        &b, 4);
    EXPECT_EQ(b.pathSources.elms(), 2); // only the two areas with files have geometry
    Edit::World.grid.mtFunc(
        RectI(0, 0, 1, 0),
        [](_Cell& cell, Ptr user) {
          Edit::BuildPathMeshPass(*static_cast<Edit::BuildState*>(user), *static_cast<Edit::Area*>(cell.data));
        },
        &b, 4);
    EXPECT_EQ(b.done, 2);
  }
};

TEST_F(BuildPathTest, PathCrossesAreasAroundTheBlockedWall) {
  struct Case {
    Bool wall;
    Flt  min_max_z, max_max_z; // the path's furthest point from z 0
  } cases[] = {{false, 8, 8.5f}, {true, 24, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    // The second case starts from empty lists and fresh areas, since runPasses expects exactly two
    // sources and two finished meshes.
    b.clearLists();
    Edit::World.delAreas();
    writeAreas(c.wall);
    runPasses();

    Game::Area       a0(VecI2(0, 0), null), a1(VecI2(1, 0), null);
    Game::Area::Data d0(a0), d1(a1);
    gameRead(VecI2(0, 0), d0);
    gameRead(VecI2(1, 0), d1);
    ASSERT_TRUE(d0.pathMesh() && d1.pathMesh());
    PathWorld world;
    ASSERT_TRUE(world.create(32));
    ASSERT_TRUE(world.set(d0.pathMesh(), VecI2(0, 0)));
    ASSERT_TRUE(world.set(d1.pathMesh(), VecI2(1, 0)));
    Memc<Vec> path;
    // Start and end both have z 8, so open ground gives a nearly straight path that stays near 8.
    // The wall at x 16 lies between them and forces the path out to at least z 24.
    ASSERT_TRUE(world.find(Vec(8, 0, 8), Vec(40, 0, 8), path));
    ASSERT_GE(path.elms(), 2);
    // The end is past the border at x 32, so a path that stopped at the first area's edge would
    // fail here.
    EXPECT_NEAR(path.last().x, 40, 0.5f);
    Flt far = 0;
    for (Int i = 0; i < path.elms(); i++) far = Max(far, path[i].z);
    EXPECT_GE(far, c.min_max_z);
    EXPECT_LE(far, c.max_max_z);
    // The meshes leave the search world while the area data they were read with still exists.
    world.set(null, VecI2(0, 0));
    world.set(null, VecI2(1, 0));
  }
}

TEST_F(BuildPathTest, AreaTheBuildDidNotFindGetsNoPathMesh) {
  writeAreas(false);
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::BuildPathSourcePass(b, a);
  // The source pass works without the build mark and leaves one id on the area, which the mesh
  // pass needs. The two skipped calls below must keep it, because the last call succeeds without a
  // new source pass.
  ASSERT_EQ(a.buildIds().elms(), 1);
  Edit::BuildPathMeshPass(b, a); // its build mark is clear
  EXPECT_EQ(b.done, 0);
  EXPECT_EQ(chunkNames(VecI2(0, 0)), std::vector<std::string>{"Phys"});
  a.syncRequested = true;
  // The mark is now set, so the stop request alone holds the pass back.
  b.stop = true;
  Edit::BuildPathMeshPass(b, a);
  EXPECT_EQ(b.done, 0);
  b.stop = false;
  Edit::BuildPathMeshPass(b, a);
  EXPECT_EQ(b.done, 1);
  EXPECT_EQ(chunkNames(VecI2(0, 0)), (std::vector<std::string>{"Phys", "PathMesh"}));
}

TEST_F(BuildPathTest, DamagedGameFileIsSkippedAndCounted) {
  writeAreas(false);
  std::string bytes = gameBytes(VecI2(1, 0));
  bytes.resize(bytes.size() - 8); // the floor's "Phys" chunk cut
  {
    std::ofstream out(gamePath(VecI2(1, 0)), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  Edit::Area& a = *Edit::World.areaGet(VecI2(1, 0));
  Edit::BuildPathSourcePass(b, a);
  EXPECT_EQ(b.damaged, 1);
  // A file that fails to read leaves neither a source nor an id, only the damage count.
  EXPECT_EQ(b.pathSources.elms(), 0);
  EXPECT_EQ(a.buildIds().elms(), 0);
  // The intact area is still taken afterwards, so one damaged file does not end the pass for the
  // others.
  Edit::BuildPathSourcePass(b, *Edit::World.areaGet(VecI2(0, 0)));
  EXPECT_EQ(b.pathSources.elms(), 1);
}
} // namespace
