// The world build's overlay and water passes: mesh-overlay decals laid over
// an area's meshes read back from its game file, damaged files skipped and
// counted, and lakes and rivers clipped to the areas they cover.
#include <gtest/gtest.h>

#include "edit/world/build_overlay.h"
#include "edit/world/build_water.h"
#include "edit/world/water_areas.h"
#include "mesh/water.h"
#include "build_pass_fixture.h"

namespace {
using namespace MV;
using build_pass_test::BuildPassTest;

class BuildOverlayTest : public BuildPassTest {
 protected:
  void SetUp() override {
    BuildPassTest::SetUp();
    // 0 over the rock at (8, 1, 8) and the terrain, 1 over the terrain only, 2 without a material.
    b.overlays.New() = {world_test::Mtrl(1), Matrix(4, Vec(8, 0, 8))};
    b.overlays.New() = {world_test::Mtrl(2), Matrix(2, Vec(24, 0, 24))};
    b.overlays.New() = {MaterialPtr(), Matrix(4, Vec(8, 0, 8))};
  }
  // The terrain's flat square, in render form only as the terrain pass
  // stores it, and the rock standing on it.
  void writeArea(const VecI2& xz) {
    Game::Area       area(xz, null);
    Game::Area::Data d(area);
    Mesh&            ground = d.mesh.meshes.New();
    ground.create(1);
    build_pass_test::Grid(ground.parts[0].base, 2, 32);
    ground.setNormals().setBox();
    ground.setRender().delBase();
    d.mesh.setBox();
    Game::Area::Data::EmbedObj& rock = d.embedObjs.New();
    rock.mesh.get(u"rock.mesh");
    rock.matrix = Matrix(Vec(8, 1, 8));
    gameWrite(xz, d);
  }
  // The overlays the pass appended, as the game reads them; -1 without the chunk.
  Int overlaysRead(const VecI2& xz) {
    Game::Area       area(xz, null);
    Game::Area::Data d(area);
    gameRead(xz, d);
    const std::vector<std::string> names = chunkNames(xz);
    return std::count(names.begin(), names.end(), "Mesh Overlay") ? d.meshOverlays().elms() : -1;
  }
  void run(const VecI2& xz, std::initializer_list<Int> ids) {
    Edit::Area& a = *Edit::World.areaGet(xz);
    for (Int i : ids) a.buildIds().New() = i;
    Edit::BuildOverlayPass(b, a);
    EXPECT_EQ(a.buildIds().elms(), 0);
  }
};

TEST_F(BuildOverlayTest, OverlaysCoverTheTerrainAndTheEmbeddedObjects) {
  struct Case {
    std::initializer_list<Int> ids;
    Int                        overlays; // -1: no chunk
  } cases[] = {{{0}, 2}, {{1}, 1}, {{0, 1}, 3}, {{2}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlays);
    writeArea(VecI2(0, 0));
    run(VecI2(0, 0), c.ids);
    EXPECT_EQ(overlaysRead(VecI2(0, 0)), c.overlays);
  }
  EXPECT_EQ(b.damaged, 0);
}

TEST_F(BuildOverlayTest, AreaWithoutGameFileGetsNone) {
  run(VecI2(3, 3), {0, 1});
  EXPECT_TRUE(gameBytes(VecI2(3, 3)).empty());
  EXPECT_EQ(b.damaged, 0);
  EXPECT_EQ(b.done, 1);
}

TEST_F(BuildOverlayTest, OldEmbedObjectFormIsRead) {
  {
    File f;
    f.write(Str(gamePath(VecI2(0, 0)).c_str()));
    ChunkWriter cw(f);
    File* c = cw.beginChunk(u"Embed Object", 0);
    c->putInt(1);
    *c << Matrix(Vec(8, 1, 8));
    c->putStr(u"").putStr(u"rock.mesh").putStr(u"");
    *c << Box(Vec(7, 0, 7), Vec(9, 2, 9));
    cw.endChunk();
    ASSERT_TRUE(f.close());
  }
  run(VecI2(0, 0), {0});
  EXPECT_EQ(overlaysRead(VecI2(0, 0)), 1);
}

TEST_F(BuildOverlayTest, DamagedGameFileIsSkippedAndCounted) {
  writeArea(VecI2(0, 0));
  const std::string intact = gameBytes(VecI2(0, 0));
  // The same terrain chunk followed by a damaged chunk, written field by field.
  auto with = [&](const char16_t* name, UInt ver, auto body) {
    File f;
    f.writeMem();
    ChunkWriter cw(f);
    File* c = cw.beginChunk(name, ver);
    body(*c);
    cw.endChunk();
    std::string s = MVTest::WrittenString(f);
    return intact + s.substr(4); // without the second tag
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an embed count beyond the chunk", with(u"Embed Object", 1, [](File& c) { c.putUInt(1000); })},
      {"an embed entry cut short", with(u"Embed Object", 1, [](File& c) { c.putUInt(1).cmpUIntV(0).putByte(0); })},
      {"an embed naming a mesh that does not load",
       with(u"Embed Object", 1,
            [](File& c) {
              c.putUInt(1).cmpUIntV(0).putByte(0);
              c << Matrix(1);
              c.putStr(u"").putStr(u"missing.mesh").putStr(u"");
              c << Box(Vec(0, 0, 0), Vec(1, 1, 1));
            })},
      {"a mesh chunk that is no mesh", with(u"Mesh", 0, [](File& c) { c.putStr(u"not a mesh"); })},
      {"the file cut inside its last chunk", intact.substr(0, intact.size() - 10)},
      {"no chunk list", std::string("not a chunk list")},
  };
  Int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(gamePath(VecI2(0, 0)), std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    run(VecI2(0, 0), {0});
    EXPECT_EQ(gameBytes(VecI2(0, 0)), c.bytes); // nothing appended
    EXPECT_EQ(b.damaged, ++n);
  }
  EXPECT_EQ(b.done, n);
}

TEST_F(BuildOverlayTest, StoppedPassLeavesTheListAndFile) {
  writeArea(VecI2(0, 0));
  const std::string before = gameBytes(VecI2(0, 0));
  b.stop = true;
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.buildIds().New() = 0;
  Edit::BuildOverlayPass(b, a);
  EXPECT_EQ(a.buildIds().elms(), 1);
  EXPECT_EQ(gameBytes(VecI2(0, 0)), before);
  EXPECT_EQ(b.done, 0);
}

// --- water --------------------------------------------------------------------------------------
class BuildWaterTest : public BuildPassTest {
 protected:
  void TearDown() override {
    Edit::World.lakes.clear();
    Edit::World.rivers.clear();
    BuildPassTest::TearDown();
  }
};

TEST_F(BuildWaterTest, LakesAndRiversAreClippedToEachArea) {
  // A square lake from x 28 to 36 at height 1, and a river along z at x 40 (area 1 only).
  Edit::Lake& lake = Edit::World.lakes.New();
  lake.depth = 2;
  lake.polys.New() = Memc<Vec>();
  for (const Vec& p : {Vec(28, 1, 4), Vec(28, 1, 12), Vec(36, 1, 12), Vec(36, 1, 4)}) lake.polys[0].New() = p;
  lake.setRender();
  Edit::River& river = Edit::World.rivers.New();
  river.vtxs.New() = {1, Vec(40, 2, 4)};
  river.vtxs.New() = {1, Vec(40, 2, 20)};
  river.edges.New() = VecI2(0, 1);
  river.setRender();
  Edit::Lake& unbuilt = Edit::World.lakes.New(); // no surface: passed over
  unbuilt.polys.New() = lake.polys[0];

  struct Case {
    VecI2             xz;
    std::vector<Int>  ids;
    std::vector<Bool> lakes; // the kinds written, in order
    Flt               min_x, max_x; // of the first
  } cases[] = {
      {VecI2(0, 0), {0, 1, 7}, {true}, 28, 32},
      {VecI2(1, 0), {0, Int(0 | Edit::BUILD_RIVER_BIT), Int(5 | Edit::BUILD_RIVER_BIT)}, {true, false}, 32, 36},
      {VecI2(2, 0), {0}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xz.x);
    Edit::Area& a = *Edit::World.areaGet(c.xz);
    for (Int i : c.ids) a.buildIds().New() = i;
    Edit::BuildWaterPass(b, a);
    EXPECT_EQ(a.buildIds().elms(), 0);
    if (c.lakes.empty()) {
      EXPECT_TRUE(gameBytes(c.xz).empty());
      continue;
    }
    EXPECT_EQ(chunkNames(c.xz), std::vector<std::string>{"Water"});
    Game::Area       area(c.xz, null);
    Game::Area::Data d(area);
    gameRead(c.xz, d);
    ASSERT_EQ(d.water.elms(), Int(c.lakes.size()));
    for (Int i = 0; i < d.water.elms(); i++) EXPECT_EQ(d.water[i].lake, c.lakes[size_t(i)]);
    EXPECT_NEAR(d.water[0].box.min.x, c.min_x, 1e-3f);
    EXPECT_NEAR(d.water[0].box.max.x, c.max_x, 1e-3f);
    EXPECT_NEAR(d.water[0].box.max.y, 1, 1e-4f);
    EXPECT_EQ(d.water[0].depth, 2);
  }
  EXPECT_EQ(b.done, 3);
}
} // namespace
