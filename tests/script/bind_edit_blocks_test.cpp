// The block grid's mesh, drawing and physics texts for their effect: the
// mesh built and updated across the neighbours the texts name, the
// techniques set on its parts, drawing and shadow drawing queueing the
// mesh only inside the frustum (the draw lists show every mesh call), and
// the layers' collision parts and actors placed by the matrix given.
#include <gtest/gtest.h>

#include <vector>

#include "bind_machine.h"
#include "edit/world/blocks.h"
#include "edit/world/terrain_mesh_fixture.h" // tests/edit/world: a display whose choosers choose nothing
#include "graphics/frustum.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "math/matrix.h"
#include "mesh/draw_lists.h"
#include "physics/world_fixture.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_blocks_test {
constexpr Int OBJ = 16, OUT = 32, ARGS = 64;

Int Quads(const Edit::Blocks& b) {
  Int n = 0;
  for (Int p = 0; p < b.mesh.parts.elms(); p++) n += b.mesh.parts[p].base.quads();
  return n;
}

// The operands of the eight neighbour pointers, at ARGS + 64 on; `at` is
// the one slot (0 l, 1 r, 2 b, 3 f, 4 lb, 5 lf, 6 rb, 7 rf) given `nb`.
void PutNeighbours(BindMachine& m, Int at, Edit::Blocks* nb) {
  for (Int i = 0; i < 8; i++) m.put<Ptr>(ARGS + 64 + 8 * i, i == at ? nb : null);
}
std::vector<CodeOperand> WithNeighbours(std::vector<CodeOperand> ops) {
  for (Int i = 0; i < 8; i++) ops.push_back(BStack(ARGS + 64 + 8 * i));
  return ops;
}

class BindBlocksMeshTest : public world_test::TerrainMeshTest {};

// buildMesh takes the neighbours in their order: a block at x = 0 hides its
// -x face only against the left neighbour's block at x = 2; updateMesh
// over the box of a new block gives the mesh a full build gives.
TEST_F(BindBlocksMeshTest, BuildAndUpdateReadTheNeighboursTheTextsName) {
  Edit::Blocks b, left;
  b.create(3), left.create(3);
  b.set(0, 0, 1, world_test::Mtrl(1));
  left.set(2, 0, 1, world_test::Mtrl(2));
  BindMachine m;
  m.put<Ptr>(OBJ, &b);
  m.put<Flt>(ARGS, 1);
  m.put<Ptr>(ARGS + 8, null); // no occlusion
  const struct Row {
    Int slot, quads;
  } rows[] = {{-1, 6}, {1, 6}, {2, 6}, {4, 6}, {0, 5}}; // the left one last: the update below starts from it
  for (const Row& r : rows) {
    PutNeighbours(m, r.slot, &left);
    m.perform("void MV.Edit.Blocks.buildMesh(Flt,MV.Edit.BlocksOcclusion*,MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*,"
              "MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*)",
              WithNeighbours({BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 8)}));
    ASSERT_EQ(b.mesh.parts.elms(), 1) << r.slot;
    EXPECT_EQ(Quads(b), r.quads) << "the neighbour in slot " << r.slot;
  }

  // A second block, then the mesh updated over its box with the left
  // neighbour: as the full build with it.
  PutNeighbours(m, 0, &left);
  b.set(2, 1, 2, world_test::Mtrl(2));
  m.make<BoxI>(ARGS + 16, VecI(2, 1, 2), VecI(2, 1, 2));
  m.perform("void MV.Edit.Blocks.updateMesh(Flt,MV.Edit.BlocksOcclusion*,const MV.BoxI&,MV.Edit.Blocks*,MV.Edit.Blocks*,"
            "MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*,MV.Edit.Blocks*)",
            WithNeighbours({BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 8), BStack(ARGS + 16)}));
  const Int updated = Quads(b), parts = b.mesh.parts.elms();
  b.buildMesh(1, null, Edit::BlocksNeighbours{&left});
  EXPECT_EQ(updated, Quads(b));
  EXPECT_EQ(updated, 5 + 6);
  EXPECT_EQ(parts, b.mesh.parts.elms());
  EXPECT_EQ(parts, 2) << "one part a material";
}

ShaderTech TechSolid, TechShadow;

// The grid's mesh, its techniques set by its text, drawn under a frustum of
// -10 .. 10 with no draw list holding anything before.
class BindBlocksDrawTest : public world_test::TerrainMeshTest {
 protected:
  void SetUp() override {
    TerrainMeshTest::SetUp();
    D.setShaderFunc([](RENDER_MODE mode, Material*[4], UInt, Int, Bool) -> ShaderTech* {
      return mode == RM_SOLID ? &TechSolid : mode == RM_SHADOW ? &TechShadow : nullptr;
    });
    savedFrustum = Frustum;
    savedType = Renderer.curType;
    savedShadow = Renderer.techShadow;
    Renderer.curType = RT_DEFERRED;
    Renderer.mirror(false);
    Renderer.techShadow = null; // the grid's shadow technique is queued, not drawn at once
    Frustum.set(Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
    DrawListsClear();
    b.create(4);
    b.set(1, 0, 1, world_test::Mtrl(1));
    b.set(2, 1, 2, world_test::Mtrl(2));
    b.buildMesh(1, null, {});
  }
  void TearDown() override {
    DrawListsClear();
    b.del();
    Frustum = savedFrustum;
    Renderer.curType = savedType;
    Renderer.techShadow = savedShadow;
    TerrainMeshTest::TearDown();
  }
  static Int Shadows() {
    Int n = 0;
    for (Int g = 0; g < ShadowList.elms(); g++)
      for (Int t = 0; t < ShadowList[g].techs.elms(); t++) n += ShadowList[g].techs[t].entries.elms();
    return n;
  }
  Edit::Blocks b;
  FrustumClass savedFrustum;
  RENDER_TYPE  savedType = RT_DEFERRED;
  ShaderTech*  savedShadow = null;
};

// setShader gives every part the techniques the display chooses; draw and
// drawShadow queue one record a part with the matrix and no velocities
// inside the frustum, and make no mesh call when the moved box is outside.
TEST_F(BindBlocksDrawTest, SetShaderThenDrawOnlyInsideTheFrustum) {
  BindMachine m;
  m.put<Ptr>(OBJ, &b);
  ASSERT_EQ(b.mesh.parts.elms(), 2);
  // The build chose them already: forgotten, so that only the text sets them.
  for (Int p = 0; p < 2; p++)
    for (ShaderTech*& t : b.mesh.parts[p].shader) t = null;
  m.perform("void MV.Edit.Blocks.setShader()", {BStackRef(OBJ)});
  for (Int p = 0; p < 2; p++) {
    EXPECT_EQ(b.mesh.parts[p].shader[RM_SOLID], &TechSolid) << p;
    EXPECT_EQ(b.mesh.parts[p].shader[RM_SHADOW], &TechShadow) << p;
  }
  const struct Row {
    const char* what;
    Vec         pos;
    Int         drawn;
  } rows[] = {
      {"inside", Vec(-2, 0, -2), 2},
      {"straddling the edge", Vec(8, 0, 0), 2},
      {"beside", Vec(30, 0, 0), 0},
      {"below", Vec(0, -40, 0), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Matrix& at = m.make<Matrix>(ARGS, 1.0f);
    at.pos = r.pos;
    m.perform("void MV.Edit.Blocks.draw(const MV.Matrix&)", {BStackRef(OBJ), BStack(ARGS)});
    ASSERT_EQ(DrawInstances.elms(), r.drawn);
    for (Int i = 0; i < DrawInstances.elms(); i++) {
      EXPECT_EQ(DrawInstances[i].matrix.pos, r.pos);
      EXPECT_EQ(DrawInstances[i].vel, Vec(0, 0, 0));
      EXPECT_EQ(DrawInstances[i].ang_vel, Vec(0, 0, 0));
    }
    EXPECT_EQ(Shadows(), 0) << "drawing queues no shadow";
    DrawListsClear();
    m.perform("void MV.Edit.Blocks.drawShadow(const MV.Matrix&)", {BStackRef(OBJ), BStack(ARGS)});
    EXPECT_EQ(Shadows(), r.drawn);
    EXPECT_EQ(DrawInstances.elms(), 0) << "the shadow pass queues no solid instance";
    DrawListsClear();
  }
}

// --- physics -------------------------------------------------------------------------------
class BindBlocksPhysTest : public PhysicsTest::LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    world_test::InstallMaterialLoader();
  }
  void TearDown() override {
    world_test::RemoveMaterialLoader();
    LiveWorldTest::TearDown();
  }
};

// Blocks at y = 1 and 2 and an emptied layer at y = 4: the collision parts
// placed by the matrix given, actors made and removed for the layers that
// can have one, whole layers rebuilt inside a box and none beside the grid.
TEST_F(BindBlocksPhysTest, TheLayersPartsAndActorsFollowTheTexts) {
  Edit::Blocks b;
  b.create(4);
  b.set(1, 1, 1, world_test::Mtrl(1));
  b.set(2, 2, 3, world_test::Mtrl(1));
  b.set(0, 4, 0, world_test::Mtrl(1));
  b.set(0, 4, 0, MaterialPtr());
  ASSERT_EQ(b.levels.size(), 3u);
  BindMachine m;
  m.put<Ptr>(OBJ, &b);
  Matrix& at = m.make<Matrix>(ARGS, 1.0f);
  at.pos = Vec(10, 0, -5);
  m.perform("void MV.Edit.Blocks.createPhysBody(const MV.Matrix&)", {BStackRef(OBJ), BStack(ARGS)});
  MV::Box box;
  ASSERT_TRUE(b.levels[0]->phys.getBox(box));
  EXPECT_NEAR(box.min.x, 11, 1e-4f);
  EXPECT_NEAR(box.min.y, 1, 1e-4f);
  EXPECT_NEAR(box.max.z, -3, 1e-4f);
  EXPECT_NE(b.levels[1]->phys.type(), PHYS_NONE);
  EXPECT_EQ(b.levels[2]->phys.type(), PHYS_NONE) << "a layer without blocks has no part";

  auto actors = [&] {
    std::vector<Int> ys;
    for (auto& l : b.levels)
      if (l->actor.is()) ys.push_back(l->y);
    return ys;
  };
  EXPECT_EQ(actors(), std::vector<Int>());
  m.perform("void MV.Edit.Blocks.createActor()", {BStackRef(OBJ)});
  EXPECT_EQ(actors(), (std::vector<Int>{1, 2})) << "the empty layer gets none, and nothing ends";
  m.perform("void MV.Edit.Blocks.delActor()", {BStackRef(OBJ)});
  EXPECT_EQ(actors(), std::vector<Int>());

  const struct Row {
    const char*      what;
    BoxI             box;
    Bool             createActor;
    std::vector<Int> withActor;
  } rows[] = {
      {"beside the grid", BoxI(VecI(4, 0, 0), VecI(6, 5, 2)), true, {}},
      {"layer 2 without actors", BoxI(VecI(0, 2, 0)), false, {}},
      {"layer 2 with its actor", BoxI(VecI(0, 2, 0)), true, {2}},
      {"layers 1 to 4", BoxI(VecI(0, 1, 0), VecI(3, 4, 3)), true, {1, 2}},
  };
  at.pos = Vec(0, 0, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    b.delActor();
    m.make<BoxI>(ARGS + 64, r.box);
    m.put<Bool>(ARGS + 96, r.createActor);
    m.perform("void MV.Edit.Blocks.updatePhysBody(const MV.Matrix&,const MV.BoxI&,Bool)",
              {BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 64), BStack(ARGS + 96)});
    EXPECT_EQ(actors(), r.withActor);
  }
  // Rebuilt at the origin: the first layer's part moved with the matrix.
  ASSERT_TRUE(b.levels[0]->phys.getBox(box));
  EXPECT_NEAR(box.min.x, 1, 1e-4f);
  b.delActor();
}
} // namespace bind_edit_blocks_test
