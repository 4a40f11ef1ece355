// Stencil shadow volumes on the stand-in device: the draw log shows which
// technique drew, how many triangles, and (through the first indices read)
// where in the index buffer the draw started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader_fixture.h"
#include "math/capsule.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/mesh_fixtures.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_draw_stencil_test {
namespace D9 = Platform::D3D9;

// One logged draw. Comparing the first indices with the render's own index list shows where the
// draw started, which the triangle count alone can't tell.
struct Draw {
  std::string tech; // the pixel program's tag
  UInt        prims;
  std::vector<uint32_t> first; // the first indices read
};

// Fixture for shadow volume draws: a shader, a camera at the origin and a point light. Tests that
// depend on the light's kind or place replace CurrentLight, a global, so TearDown sets it back.
class MeshDrawStencil : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    Camera().set(MatrixIdentity).set(); // at the origin, looking along +z
    CurrentLight = Light(LightPoint(1, Vec(0, 10, 5), Vec(1, 1, 1), 0, 0));
  }
  void TearDown() override {
    CurrentLight = Light();
    MainShader.del();
    MVTest::ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }
  // Empties the log as it reads it. Tests also call it with the result unused, to discard earlier
  // draws before the one under test.
  static std::vector<Draw> Draws() {
    std::vector<Draw> out;
    for (const D9::Harness::DrawRecord& r : D9::Harness::DrawLog(D3D)) out.push_back({r.ps, r.prims, r.indices});
    D9::Harness::ClearDrawLog(D3D);
    return out;
  }
  // A stencil-shadow part from a closed solid; skinned parts get bone bytes.
  static void MakePart(MeshPart& part, void (*make)(MeshBase&), Bool skinned = false) {
    // The order is fixed: the solid first, then its bone bytes, then the conversion to a shadow
    // volume, and the render mesh last, so that it is made from the converted vertices and carries
    // the bone data.
    make(part.base);
    if (skinned) {
      part.base.include(VTX_MATRIX | VTX_BLEND);
      for (Int i = 0; i < part.base.vtxs(); i++) part.base.vtx.matrix(i).set(1, 0, 0, 0), part.base.vtx.blend(i) = 1;
    }
    part.base.toStencilShadow();
    ASSERT_TRUE(part.render.create(part.base, part.base.flag(), false, false));
  }
};

void Tetrahedron(MeshBase& m) { MVTest::MeshTetrahedron(m); }
void Capsule8(MeshBase& m) { m.create(Capsule(0.5f, 2, Vec(0, 0, 0), Vec(0, 1, 0)), 0, 8, 2); }

// In a converted mesh every face keeps three corners of its own, so v vertices mean v / 3 cap
// triangles, which fill the first v indices; the walls follow. The tetrahedron has 12 vertices and
// 16 triangles: 4 caps, then 12 walls starting at index 12.
TEST_F(MeshDrawStencil, WallsOnlyStartAfterTheCapsAndSkipExactlyThem) {
  struct Row {
    const char* what;
    void (*make)(MeshBase&);
  } rows[] = {{"tetrahedron", Tetrahedron}, {"capsule", Capsule8}};
  for (const Row& r : rows) {
    MeshPart part;
    MakePart(part, r.make);
    const Int v = part.render.vtxs(), t = part.render.tris();
    ASSERT_EQ(v % 3, 0) << r.what;
    // There must be triangles left beyond the caps, or the walls-only draw would have nothing to
    // show.
    ASSERT_GT(t, v / 3) << r.what;
    const std::vector<uint32_t> ind = MVTest::RenderIndices(part.render);
    Draws();
    part.drawStencilShadow(true);
    const std::vector<Draw> d = Draws();
    ASSERT_EQ(d.size(), 1u) << r.what;
    EXPECT_EQ(d[0].tech, "ref:ShdStencilPnt") << r.what;
    EXPECT_EQ(Int(d[0].prims), t - v / 3) << r.what;
    EXPECT_EQ(d[0].first, std::vector<uint32_t>(ind.begin() + v, ind.begin() + v + 6)) << r.what;
    // Z-pass counts the volume's faces in front of the visible surface and can do without caps.
    // Z-fail counts those behind it and needs a closed volume, so the whole draw below uses that.
    EXPECT_EQ(D.stencilMode, STENCIL_SHADOW_ZPASS) << r.what;
    EXPECT_TRUE(D9::Harness::DrawProblems(D3D).empty()) << r.what;

    part.drawStencilShadow(false);
    const std::vector<Draw> whole = Draws();
    ASSERT_EQ(whole.size(), 1u) << r.what;
    EXPECT_EQ(Int(whole[0].prims), t) << r.what;
    EXPECT_EQ(whole[0].first, std::vector<uint32_t>(ind.begin(), ind.begin() + 6)) << r.what;
    EXPECT_EQ(D.stencilMode, STENCIL_SHADOW_ZFAIL) << r.what;
  }
}

TEST_F(MeshDrawStencil, TechniqueFollowsTheLightKindAndSkinningAndSkinnedPartsDrawWholeVolumes) {
  MeshPart rigid, skinned;
  MakePart(rigid, Tetrahedron);
  MakePart(skinned, Tetrahedron, true);
  // The technique and the whole-volume rule depend on the bone data, so it must have survived into
  // the render mesh.
  ASSERT_TRUE(skinned.render.vtx_flag & VTX_MATRIX);
  // Point and square lights share the Pnt technique because both have a position; directional
  // lights use Dir. Skinning adds the S. For the tetrahedron 16 triangles are the whole volume and
  // 12 the walls alone.
  struct Row {
    Light       light;
    const MeshPart* part;
    const char* tech;
    UInt        prims;
  } rows[] = {
      {Light(LightPoint(1, Vec(0, 3, 0), Vec(1, 1, 1), 0, 0)), &skinned, "ref:ShdStencilPntS", 16},
      {Light(LightSqr(4, Vec(0, 3, 0), Vec(1, 1, 1), 0, 0)), &rigid, "ref:ShdStencilPnt", 12},
      {Light(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0)), &skinned, "ref:ShdStencilDirS", 16},
      {Light(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0)), &rigid, "ref:ShdStencilDir", 12},
  };
  for (const Row& r : rows) {
    CurrentLight = r.light;
    Draws();
    r.part->drawStencilShadow(true); // skinned parts ignore walls_only
    const std::vector<Draw> d = Draws();
    ASSERT_EQ(d.size(), 1u) << r.tech;
    EXPECT_EQ(d[0].tech, r.tech);
    EXPECT_EQ(d[0].prims, r.prims) << r.tech;
    // The count stands for the kind of draw here: 16 includes the caps and so goes with z-fail.
    EXPECT_EQ(D.stencilMode, r.prims == 16 ? STENCIL_SHADOW_ZFAIL : STENCIL_SHADOW_ZPASS) << r.tech;
  }
}

// A walls-only draw would start at index v and cover t - v / 3 triangles, which suits converted
// meshes alone. The plain tetrahedron has 4 vertices and 4 triangles: 3 triangles from index 4
// would end at 13, past its 12 indices. The lone triangle leaves 1 - 1 = 0 walls.
TEST_F(MeshDrawStencil, WallsOfARenderThatIsNoStencilMeshDrawNothing) {
  struct Row {
    const char* what;
    void (*make)(MeshBase&);
  } rows[] = {
      {"cube of 8 corners: the walls would run past the indices", MVTest::MeshQuadCube},
      {"tetrahedron of 4 corners: vertex count not a multiple of 3", Tetrahedron},
      {"one triangle of 3 corners: no walls", [](MeshBase& m) {
         m.create(3, 0, 1, 0, 0);
         MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
         m.tri.ind(0).set(0, 1, 2);
       }},
  };
  for (const Row& r : rows) {
    MeshPart part;
    // Built without MakePart, since that would convert the mesh to a shadow volume.
    r.make(part.base);
    ASSERT_TRUE(part.render.create(part.base, part.base.flag(), false, false));
    ASSERT_GT(part.render.tris(), 0) << r.what;
    Draws();
    part.drawStencilShadow(true);
    EXPECT_TRUE(Draws().empty()) << r.what;
    EXPECT_TRUE(D9::Harness::DrawProblems(D3D).empty()) << r.what;
    part.drawStencilShadow(false);
    EXPECT_EQ(Draws().size(), 1u) << r.what; // the whole render still draws
  }
}

TEST_F(MeshDrawStencil, LevelsDrawPartsLastToFirstAndSkipHiddenOnes) {
  Mesh mesh;
  mesh.create(3);
  MakePart(mesh.parts[0], Tetrahedron);
  MakePart(mesh.parts[1], Capsule8);
  MakePart(mesh.parts[2], Tetrahedron);
  // The last part would be drawn first, so with it hidden the log must begin with the capsule,
  // part 1.
  mesh.parts[2].flag |= MSHP_HIDDEN;
  Draws();
  // The cast selects the level's form that takes walls_only; the forms called on a Mesh in the
  // next test take a matrix or nothing and decide about the caps themselves.
  static_cast<MeshLod&>(mesh).drawStencilShadow(false);
  const std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(Int(d[0].prims), mesh.parts[1].render.tris());
  EXPECT_EQ(Int(d[1].prims), mesh.parts[0].render.tris());
}

TEST_F(MeshDrawStencil, MeshFormsTestTheFrustumAndChooseCapsByTheLightsPlace) {
  Mesh mesh;
  mesh.create(1);
  MakePart(mesh.parts[0], Tetrahedron);
  // The mesh forms test bounds against the view and the light, so the box has to be set once the
  // part's geometry is final.
  mesh.setBox();
  const Int v = mesh.parts[0].render.vtxs(), t = mesh.parts[0].render.tris();
  CurrentLight = Light(LightPoint(10, Vec(0, 0, 2), Vec(1, 1, 1), 0, 0));
  // The light sits at (0, 0, 2). The first place is about 6 units from it, far outside the small
  // mesh, so walls are enough. The second is about 0.35 away, which puts the light inside the ball
  // and calls for caps. From the third the shadow runs towards -z, where the camera doesn't look.
  struct Row {
    const char* what;
    Vec         at;
    Int         prims; // -1: nothing drawn
  } rows[] = {
      {"ahead, light outside its ball", Vec(0.3f, 0, 8), t - v / 3},
      {"the light inside its ball", Vec(-0.2f, -0.2f, 1.8f), t},
      {"behind the camera, shadow away from the view", Vec(0, 0, -8), -1},
  };
  for (const Row& r : rows) {
    Draws();
    mesh.drawStencilShadow(Matrix(r.at));
    const std::vector<Draw> d = Draws();
    if (r.prims < 0) {
      EXPECT_TRUE(d.empty()) << r.what;
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << r.what;
    EXPECT_EQ(Int(d[0].prims), r.prims) << r.what;
    EXPECT_EQ(ObjMatrix.pos, r.at) << r.what;
  }
  // The current-matrix form with a skeleton's matrices set draws whole volumes.
  SetMatrix(Matrix(Vec(0.3f, 0, 8)));
  // The matrix is the one of the first row, which drew walls only, so the matrix count is the one
  // thing that changes the result. Setting it back to 1 brings the walls-only draw back and also
  // restores the global.
  SetMatrixCount(3);
  Draws();
  mesh.drawStencilShadow();
  std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Int(d[0].prims), t);
  SetMatrixCount(1);
  mesh.drawStencilShadow();
  d = Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Int(d[0].prims), t - v / 3);
}

TEST_F(MeshDrawStencil, GroupsTestTheirBoxThenDrawMeshesLastToFirst) {
  MeshGroup group;
  group.meshes.setNum(2);
  for (Int i = 0; i < 2; i++) {
    group.meshes[i].create(1);
    // Different solids, so the triangle counts reveal the order in which the meshes are drawn.
    MakePart(group.meshes[i].parts[0], i ? Capsule8 : Tetrahedron);
    group.meshes[i].setBox();
  }
  // Comes after the loop because the group's box depends on its meshes being complete.
  group.setBox(false);
  CurrentLight = Light(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0));
  Draws();
  group.drawStencilShadow(Matrix(Vec(0, 0, 8)));
  std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 2u);
  // Caps are only left out for lights with a place: a directional light draws whole volumes.
  EXPECT_EQ(Int(d[0].prims), group.meshes[1].parts[0].render.tris());
  // The tetrahedron's 4 caps and 12 walls.
  EXPECT_EQ(Int(d[1].prims), 16);
  EXPECT_EQ(ObjMatrix.pos, Vec(0, 0, 8));
  // The light shines straight down, so a group 30 units behind the camera casts its shadow down
  // there too and never into view.
  group.drawStencilShadow(Matrix(Vec(0, 0, -30)));
  EXPECT_TRUE(Draws().empty());
}
} // namespace mesh_draw_stencil_test
