// The world build's embedding pass: large embedded objects clipped into each
// area they cover, as that area's second "Mesh" and "Phys" chunks.
#include <gtest/gtest.h>

#include "edit/world/build_embed.h"
#include "build_pass_fixture.h"

namespace {
using namespace MV;
using build_pass_test::BuildPassTest;

// A rock across the border of areas (0, 0) and (1, 0), stretched 6 times
// in x and twice in z: from x 26 to 38.
Matrix Rock() { return Matrix(Vec(6, 1, 2), Vec(32, 1, 16)); }

TEST_F(BuildPassTest, RockAcrossTwoAreasIsClippedIntoBoth) {
  const Int rock = embed(u"rock.mesh", u"rock.phys", Rock(), world_test::Mtrl(1));
  struct Case {
    VecI2 xz;
    Flt   min_x, max_x;
    Int   phys_parts; // the ball (at x 27.2) lies in the first area only
  } cases[] = {{VecI2(0, 0), 26, 32, 2}, {VecI2(1, 0), 32, 38, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xz.x);
    Edit::Area& a = *Edit::World.areaGet(c.xz);
    a.buildIds().New() = rock;
    Edit::BuildEmbedPass(b, a);
    EXPECT_EQ(a.buildIds().elms(), 0);
    EXPECT_EQ(chunkNames(c.xz), (std::vector<std::string>{"Mesh", "Phys"}));

    Game::Area       area(c.xz, null);
    Game::Area::Data d(area);
    gameRead(c.xz, d);
    ASSERT_EQ(d.mesh.meshes.elms(), 1);
    Mesh& m = d.mesh.meshes[0];
    EXPECT_NEAR(m.box.min.x, c.min_x, 1e-3f);
    EXPECT_NEAR(m.box.max.x, c.max_x, 1e-3f);
    EXPECT_NEAR(m.box.min.z, 14, 1e-3f);
    EXPECT_NEAR(m.box.max.z, 18, 1e-3f);
    for (Int p = 0; p < m.parts.elms(); p++) EXPECT_EQ(m.parts[p].material(0), world_test::Mtrl(1));
    // Stored in render form only.
    for (Int p = 0; p < m.parts.elms(); p++) EXPECT_FALSE(m.parts[p].base.is());

    ASSERT_EQ(d._phys.parts.elms(), c.phys_parts);
    EXPECT_EQ(d._phys.parts[0].type(), PHYS_MESH);
    Box pb;
    ASSERT_TRUE(d._phys.parts[0].getBox(pb));
    EXPECT_NEAR(pb.min.x, c.min_x, 1e-3f);
    EXPECT_NEAR(pb.max.x, c.max_x, 1e-3f);
    if (c.phys_parts == 2) {
      EXPECT_EQ(d._phys.parts[1].type(), PHYS_SHAPE);
      EXPECT_EQ(d._phys.parts[1].density, 0);
    }
  }
  EXPECT_EQ(b.done, 2);
}

TEST_F(BuildPassTest, EmbedGroupKeepsLevelsApartAndSplitsLargeMerges) {
  struct Case {
    const char*                   what;
    std::vector<const char16_t*>  meshes;
    Int                           group_meshes;
  } cases[] = {
      {"two plain rocks merge", {u"rock.mesh", u"rock.mesh"}, 1},
      {"a mesh with levels stays apart", {u"lod.mesh", u"rock.mesh"}, 2},
      // 121 x 121 = 14641 vertices over 30 m: halved once (7381 and 7381 with the cut's copies).
      {"a large merge is halved", {u"grid121x30.mesh"}, 2},
      {"a large merge shorter than 4 stays whole", {u"grid121x3.mesh"}, 1},
      // 241 x 241 = 58081 vertices: three rounds, 8 pieces of about 7500.
      {"three rounds at most", {u"grid241x30.mesh"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.embeds.clear();
    Memc<Int> ids;
    for (const char16_t* m : c.meshes) ids.New() = embed(m, nullptr, Matrix(Vec(1, 0, 1)));
    MeshGroup group;
    PhysBody  body;
    Edit::EmbedArea(b.embeds, ids, VecI2(0, 0), 32, group, body);
    EXPECT_EQ(group.meshes.elms(), c.group_meshes);
    EXPECT_FALSE(body.is());
    Int vtxs = 0;
    for (Int i = 0; i < group.meshes.elms(); i++) {
      vtxs += group.meshes[i].vtxs();
      if (group.meshes.elms() > 1 && c.meshes.size() == 1) {
        EXPECT_LE(group.meshes[i].vtxs(), 12000);
      }
    }
    EXPECT_GT(vtxs, 0);
  }
}

TEST_F(BuildPassTest, EmbedOutsideTheAreaOrStoppedWritesNothing) {
  // Wholly in area (1, 0): nothing is left for (0, 0).
  const Int rock = embed(u"rock.mesh", u"rock.phys", Matrix(Vec(40, 1, 16)));
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.buildIds().New() = rock;
  Edit::BuildEmbedPass(b, a);
  EXPECT_TRUE(gameBytes(VecI2(0, 0)).empty());
  EXPECT_EQ(b.done, 1);

  a.buildIds().New() = rock;
  b.stop = true;
  Edit::BuildEmbedPass(b, a);
  EXPECT_EQ(b.done, 1);
  EXPECT_EQ(a.buildIds().elms(), 1); // left as it was
}

// Also: the render buffers made on the workers make every device call under
// the display lock (the stand-in display counts those that do not).
TEST_F(BuildPassTest, EmbedPassesOnWorkersGiveWhatOneGives) {
  // A row of rocks across four areas, each area's list holding all of them.
  for (Int i = 0; i < 8; i++) embed(u"rock.mesh", u"rock.phys", Matrix(Vec(4, 1, 1), Vec(Flt(i) * 16 + 2, 1, 8)));
  const RectI rect(0, 0, 3, 0);
  std::string one[4];
  for (Int threads : {1, 8}) {
    for (Int x = 0; x < 4; x++) {
      std::filesystem::remove(gamePath(VecI2(x, 0)));
      Edit::Area& a = *Edit::World.areaGet(VecI2(x, 0));
      for (Int i = 0; i < b.embeds.elms(); i++) a.buildIds().New() = i;
    }
    Edit::World.grid.mtFunc(
        rect,
        [](_Cell& cell, Ptr user) {
          Edit::BuildEmbedPass(*static_cast<Edit::BuildState*>(user), *static_cast<Edit::Area*>(cell.data));
        },
        &b, threads);
    for (Int x = 0; x < 4; x++) {
      SCOPED_TRACE(x);
      const std::string bytes = gameBytes(VecI2(x, 0));
      EXPECT_FALSE(bytes.empty());
      if (threads == 1) one[x] = bytes;
      else EXPECT_EQ(bytes, one[x]);
    }
  }
}
} // namespace
