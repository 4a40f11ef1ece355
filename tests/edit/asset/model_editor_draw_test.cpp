// The model editor's view drawing: the vertex facing rule, the skin-weight
// colours, and which aids the views draw, in which colours, per toggle and
// mode (read from the batcher's recording).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "edit/asset/model_editor_draw.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "mesh/draw_lists.h"
#include "graphics/vtx_ind_buf.h"
#include "model_editor_view_menus.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;

class ModelEditorDrawTest : public ModelEditorViewFrame {
 protected:
  // The camera at (0, 0, -5) looking along +z.
  static void Camera(FOV_MODE fov) {
    SetCam(Matrix(Vec(0, 0, -5)), false);
    CurrentViewport.fov_mode = fov;
  }
  // The primitives of each colour the aids drew.
  static std::map<UInt, Int> Drawn() {
    VI.clearBatches();
    D.lock.on();
    Edit::DrawModelEditorAids();
    VI.end();
    D.lock.off();
    std::map<UInt, Int> out;
    for (Int i = 0; i < VI.batches().elms(); i++) out[Key(VI.batches()[i].color)] += VI.batches()[i].prims;
    return out;
  }
  static UInt Key(const Color& c) { return UInt(c.r) | UInt(c.g) << 8 | UInt(c.b) << 16 | UInt(c.a) << 24; }
  static bool Has(const std::map<UInt, Int>& d, const Color& c) { return d.count(Key(c)) > 0; }
};

// One part of four vertexes along x with normals facing -z (towards the
// camera) for the first two and +z for the others.
void FacingPart() {
  MakeMesh(1);
  MeshBase& b = ME.mesh.parts[0].base;
  b.create(4, 0, 1, 0, VTX_POS | VTX_NRM | TRI_IND);
  for (Int i = 0; i < 4; i++) {
    b.vtx.pos(i) = Vec(Flt(i) * 0.1f, 0, 0);
    b.vtx.nrm(i) = Vec(0, 0, i < 2 ? -1.0f : 1.0f);
  }
  b.tri.ind(0) = VecI(0, 1, 2);
}

TEST_F(ModelEditorDrawTest, VertexFrontFacing) {
  MeshPart p;
  p.base.create(2, 0, 0, 0, VTX_POS | VTX_NRM);
  p.base.vtx.pos(0) = Vec(10, 0, 0);
  p.base.vtx.nrm(0) = Vec(-1, 0, 0.5f); // towards the camera position, along the view axis
  p.base.vtx.pos(1) = Vec(0, 0, 0);
  p.base.vtx.nrm(1) = Vec(0, 0, -1);
  MeshPart bare;
  bare.base.create(1, 0, 0, 0, VTX_POS);
  struct Case {
    FOV_MODE        fov;
    const MeshPart* part;
    Int             vtx;
    bool            front;
  } cases[] = {
      {FOV_Y, &p, 0, true},        {FOV_ORTHO_Y, &p, 0, false}, {FOV_XY, &p, 1, true},
      {FOV_ORTHO_X, &p, 1, true},  {FOV_Y, &p, 2, true},        {FOV_Y, &p, -1, true},
      {FOV_ORTHO_Y, &bare, 0, true},
  };
  for (const Case& c : cases) {
    Camera(c.fov);
    EXPECT_EQ(Edit::IsVertexFrontFacing(*c.part, c.vtx), c.front) << c.fov << " " << c.vtx;
  }
  Camera(FOV_Y);
  p.base.vtx.nrm(1) = Vec(0, 0, 1); // facing away
  EXPECT_FALSE(Edit::IsVertexFrontFacing(p, 1));
}

TEST_F(ModelEditorDrawTest, SkinWeightColours) {
  struct Case {
    VecB4 bones;
    Flt   blend;
    Int   bone;
    Color color;
  } cases[] = {
      {VecB4(3, 0, 0, 0), 1, 2, Color(255, 0, 0, 255)},
      {VecB4(3, 0, 0, 0), 0.5f, 2, Color(128, 0, 127, 255)},
      {VecB4(0, 3, 0, 0), 0.25f, 2, Color(191, 0, 64, 255)},
      {VecB4(3, 3, 0, 0), 0.5f, 2, Color(255, 0, 0, 255)}, // both halves summed before rounding
      {VecB4(3, 0, 0, 0), 0.001f, 2, GREEN},               // rounds to nothing
      {VecB4(2, 4, 0, 0), 0.5f, 2, GREEN},                 // neighbours' bones
      {VecB4(1, 0, 0, 0), 1, -1, GREEN},                   // no bone shown
  };
  for (const Case& c : cases) {
    const Color got = Edit::SkinWeightColor(c.bones, c.blend, c.bone);
    EXPECT_EQ(Key(got), Key(c.color)) << Int(c.bones.x) << " " << Int(c.bones.y) << " " << c.blend;
  }
}

TEST_F(ModelEditorDrawTest, VertexDotsFollowTheBackFacedToggle) {
  FacingPart();
  ME.mode(ModelEditor::MESH);
  Camera(FOV_Y);
  EXPECT_FALSE(Has(Drawn(), WHITE));
  Toggle(u"ME View/Vertex", true);
  const Int front = Drawn()[Key(WHITE)];
  Toggle(u"ME View/Vertex Back-faced", true);
  const Int all = Drawn()[Key(WHITE)];
  EXPECT_GT(front, 0);
  EXPECT_EQ(all, front * 2); // two of the four face the camera
  // Without normals every vertex counts as front-facing.
  Toggle(u"ME View/Vertex Back-faced", false);
  ME.mesh.parts[0].base.exclude(VTX_NRM);
  EXPECT_EQ(Drawn()[Key(WHITE)], all);
}

TEST_F(ModelEditorDrawTest, AidsPerToggleAndMode) {
  FacingPart();
  MeshBase& b = ME.mesh.parts[0].base;
  b.include(VTX_TAN | VTX_BIN | VTX_FLAG);
  b.vtx.flag(1) = 1;
  Camera(FOV_Y);
  ME.mode(ModelEditor::MESH);
  Toggle(u"ME View/Vertex Back-faced", true);

  Toggle(u"ME View/Vertex Normals", true);
  std::map<UInt, Int> d = Drawn();
  EXPECT_TRUE(Has(d, CYAN) && Has(d, GREEN) && Has(d, PURPLE));
  Toggle(u"ME View/Vertex Normals", false);

  // Cloth editing shows the dots without their toggle, marked ones BLUE.
  ME.setMeshTool(ModelEditor::MESH_TOOL_CLOTH);
  d = Drawn();
  EXPECT_TRUE(Has(d, BLUE));
  EXPECT_EQ(d[Key(WHITE)], d[Key(BLUE)] * 3);
  ME.setMeshTool(ModelEditor::MESH_TOOL_CLOTH);

  // The selected part's faces and vertexes, the lit face and vertex.
  ME.selPart(0, false);
  ME.vtxSel.New() = 2;
  ME.faceSel.New() = 0;
  ME.litVtx = 3;
  d = Drawn();
  EXPECT_TRUE(Has(d, ColorAlpha(GREEN, 0.5f)));
  EXPECT_TRUE(Has(d, RED));
  ME.litVtx = -1;
  ME.faceSel.clear();
  ME.vtxSel.clear();
  EXPECT_TRUE(Drawn().empty());

  // Boxes: WHITE, and YELLOW while the transform panel shows.
  Toggle(u"ME View/Box", true);
  d = Drawn();
  EXPECT_TRUE(Has(d, WHITE));
  EXPECT_FALSE(Has(d, YELLOW));
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
  EXPECT_TRUE(Has(Drawn(), YELLOW));
  ME.setMeshTool(ModelEditor::MESH_TOOL_NONE);
  Toggle(u"ME View/Box", false);

  Toggle(u"ME View/Ground", true);
  EXPECT_TRUE(Has(Drawn(), GREEN));
  Toggle(u"ME View/Ground", false);
}

TEST_F(ModelEditorDrawTest, SkinWeightDotsInTheSkeletonMode) {
  FacingPart();
  MeshBase& b = ME.mesh.parts[0].base;
  b.include(VTX_MATRIX | VTX_BLEND);
  for (Int i = 0; i < 4; i++) b.vtx.matrix(i) = VecB4(i == 0 ? 1 : 2, 0, 0, 0), b.vtx.blend(i) = 1;
  ME.skel.bones.setNum(2);
  ME.mode(ModelEditor::SKELETON);
  Camera(FOV_Y);
  Toggle(u"ME View/Vertex", true);
  Toggle(u"ME View/Vertex Back-faced", true);
  ME.litBone = 0;
  std::map<UInt, Int> d = Drawn();
  EXPECT_EQ(d[Key(Color(255, 0, 0, 255))] * 3, d[Key(GREEN)]); // one vertex on bone 0, three elsewhere
  ME.litBone = -1;
  ME.selectedBone = 1; // none lit: the selected one shown
  d = Drawn();
  EXPECT_EQ(d[Key(Color(255, 0, 0, 255))], d[Key(GREEN)] * 3);
  ME.selectedBone = -1;
  ME.skel.bones.del();
}
TEST_F(ModelEditorDrawTest, PhysicalPartsBySelection) {
  ME.phys.parts.setNum(3);
  for (Int i = 0; i < 3; i++) ME.phys.parts[i].create(Box(Vec(Flt(i), 0, 0), Vec(Flt(i) + 0.5f, 1, 1)), 1);
  ME.mode(ModelEditor::PHYSICS);
  Camera(FOV_Y);
  struct Case {
    Int  lit, sel;
    bool cyan, yellow, red;
  } cases[] = {{-1, -1, true, false, false}, {0, -1, true, true, false}, {0, 1, true, true, true},
               {5, 2, true, false, true}};
  Int all = 0;
  for (const Case& c : cases) {
    ME.litPhysPart = c.lit;
    ME.selectedPhysPart = c.sel;
    std::map<UInt, Int> d = Drawn();
    EXPECT_EQ(Has(d, CYAN), c.cyan);
    EXPECT_EQ(Has(d, YELLOW), c.yellow);
    EXPECT_EQ(Has(d, RED), c.red);
    const Int total = d[Key(CYAN)] + d[Key(YELLOW)] + d[Key(RED)];
    if (!all) all = total;
    EXPECT_EQ(total, all) << c.lit << " " << c.sel; // each part drawn once
  }
  ME.litPhysPart = ME.selectedPhysPart = -1;
}

TEST_F(ModelEditorDrawTest, AnimationBonesShowKeysOfTheKeyKind) {
  ME.skel.bones.setNum(2);
  Set(ME.skel.bones[0].name, "root", 32);
  Set(ME.skel.bones[1].name, "arm", 32);
  ME.skel.bones[1].parent = 0;
  ME.anim.getBone("arm").orns.setNum(1);
  ME.mode(ModelEditor::ANIMATION);
  ME.skelRefresh();
  ME.poseSkel();
  Camera(FOV_Y);
  Toggle(u"ME View/Skeleton Bones", true);
  const Color keyed(255, 0, 255, 160), plain(0, 255, 255, 119), root_line(255, 0, 0, 96);
  ME.animKeyMode = 0;
  std::map<UInt, Int> d = Drawn();
  EXPECT_TRUE(Has(d, keyed) && Has(d, plain) && Has(d, root_line));
  EXPECT_TRUE(Has(d, BLUE)); // the bones' axes while none is selected
  ME.animKeyMode = 1; // rotations: the arm has none
  d = Drawn();
  EXPECT_FALSE(Has(d, keyed));
  ME.selectedBone = 1;
  d = Drawn();
  EXPECT_TRUE(Has(d, RED));
  EXPECT_FALSE(Has(d, BLUE));
  ME.selectedBone = -1;
  Toggle(u"ME View/Skeleton Bones", false);
  EXPECT_TRUE(Drawn().empty());
}

// --- the level window's grid ---
ShaderTech               GridTech;
ModelEditor::LodView     GridView;
ModelEditor::LodView     GridViewOf() { return GridView; }

// A copy as the prepare pass queued it: its level, part, place and highlight.
struct Copy {
  Int   level, part;
  Vec   pos;
  Color highlight;
  bool  operator==(const Copy& o) const {
    return level == o.level && part == o.part && Equal(pos, o.pos) && highlight == o.highlight;
  }
};
void PrintTo(const Copy& c, std::ostream* os) {
  *os << "{" << c.level << " " << c.part << " (" << c.pos.x << " " << c.pos.y << " " << c.pos.z << ") "
      << Int(c.highlight.r) << "," << Int(c.highlight.g) << "," << Int(c.highlight.b) << "}";
}

class LodGridTest : public ModelEditorDrawTest {
 protected:
  void SetUp() override {
    ModelEditorDrawTest::SetUp();
    // Base level of one part, level 1 of two (distance 4), level 2 of one (distance 100).
    MakeMesh(1, {{2, 4.0f}, {1, 100.0f}});
    ME.mesh.box = Box(Vec(-1, -1, -1.5f), Vec(1, 1, 1.5f)); // 2 wide, 3 deep
    ME.mesh.lod_center = Vec(0, 0, 0);
    for (Int l = 0; l < ME.mesh.lods(); l++)
      for (Int i = 0; i < ME.mesh.lod(l).parts.elms(); i++) ME.mesh.lod(l).parts[i].shader[RM_SIMPLE] = &GridTech;
    ME.selectedLod = 1;
    mesh_tools_test::Shown[ModelEditor::TOOL_MESH_EDIT_LOD] = true;
    ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_LOD);
    Edit::MEHooks.lodView = GridViewOf;
    GridView = {};
    savedType = Renderer.curType;
    Renderer.curType = RT_SIMPLE;
    Renderer.highlight = TRANSPARENT;
    SetCam(Matrix(Vec(0, 0, -10)), true);
  }
  void TearDown() override {
    DrawListsClear();
    Renderer.curType = savedType;
    Edit::MEHooks.lodView = null;
    ME.selectedLod = 0;
    ME.selectedPart = -1;
    ModelEditorDrawTest::TearDown();
  }
  // The copies of the levels' parts the prepare pass queued, in order.
  static std::vector<Copy> Queued() {
    DrawListsClear();
    Renderer.mode(RM_PREPARE);
    Edit::RenderModelEditorScene();
    Renderer.mode(RM_SIMPLE);
    std::vector<Copy> out;
    for (Int i = 0; i < DrawInstances.elms(); i++) {
      const DrawInstance& d = DrawInstances[i];
      for (Int l = 0; l < ME.mesh.lods(); l++)
        for (Int p = 0; p < ME.mesh.lod(l).parts.elms(); p++)
          if (d.part == &ME.mesh.lod(l).parts[p]) out.push_back({l, p, d.matrix.pos, d.highlight});
    }
    return out;
  }
  RENDER_TYPE savedType = RT_DEFERRED;
};

// Columns centred across x, rows going back along -z from the origin, one
// mesh width and depth apart; each copy at the selected level, all its parts.
TEST_F(LodGridTest, CopiesPerCellAtTheSelectedLevel) {
  struct Case {
    VecI2            grid;
    std::vector<Vec> cells;
  } cases[] = {
      {{1, 1}, {{0, 0, 0}}},
      {{2, 1}, {{-1, 0, 0}, {1, 0, 0}}}, // an even count: no copy on the axis
      {{3, 2}, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {-2, 0, -3}, {0, 0, -3}, {2, 0, -3}}},
  };
  for (const Case& c : cases) {
    GridView.grid = c.grid;
    std::vector<Copy> want;
    for (const Vec& v : c.cells)
      for (Int p = 0; p < 2; p++) want.push_back({1, p, v, TRANSPARENT});
    EXPECT_EQ(Queued(), want) << c.grid.x << "x" << c.grid.y;
  }
  // The selected part alone when the level has it; all parts when it has not.
  GridView.grid = VecI2(2, 1);
  ME.selectedPart = 1;
  EXPECT_EQ(Queued(), (std::vector<Copy>{{1, 1, {-1, 0, 0}, TRANSPARENT}, {1, 1, {1, 0, 0}, TRANSPARENT}}));
  ME.selectedLod = 2; // one part only
  EXPECT_EQ(Queued(), (std::vector<Copy>{{2, 0, {-1, 0, 0}, TRANSPARENT}, {2, 0, {1, 0, 0}, TRANSPARENT}}));
  // Out of view: nothing.
  Matrix away(1.0f);
  away.x.set(-1, 0, 0), away.z.set(0, 0, -1), away.pos.set(0, 0, -10);
  SetCam(away, true);
  EXPECT_TRUE(Queued().empty());
}

// Render all: each copy at the level its place chooses; colorize: each in
// its level's colour, the highlight cleared after; at distance: a 1 x 1
// copy ahead of the camera at the shown level's distance.
TEST_F(LodGridTest, RenderAllColorizeAndAtDistance) {
  ASSERT_GT(D.lodCurrent(), 0);
  const Flt lod = Sqrt(D.lodCurrent());
  ME.mesh.lod(1).dist2 = 25 * D.lodCurrent(), ME.mesh.lod(2).dist2 = 10000 * D.lodCurrent();
  SetCam(Matrix(Vec(0, 0, -10)), true);
  // Rows at z 0 (10 away: level 1) and -3 (7 away: level 1) and -6 (4 away: base).
  GridView.grid = VecI2(1, 3);
  GridView.renderAll = true;
  GridView.colorize = true;
  const Color c0 = ColorBrightness(ColorI(0), 0.2f), c1 = ColorBrightness(ColorI(1), 0.2f);
  EXPECT_EQ(Queued(), (std::vector<Copy>{{1, 0, {0, 0, 0}, c1},
                                         {1, 1, {0, 0, 0}, c1},
                                         {1, 0, {0, 0, -3}, c1},
                                         {1, 1, {0, 0, -3}, c1},
                                         {0, 0, {0, 0, -6}, c0}}));
  EXPECT_EQ(Renderer.highlight, TRANSPARENT);
  // At distance: only for a 1 x 1 grid; the selected level's distance (5, by the
  // display's level factor) along the view.
  GridView = {};
  GridView.atDistance = true;
  EXPECT_EQ(Queued(), (std::vector<Copy>{{1, 0, {0, 0, -10 + 5 * lod}, TRANSPARENT},
                                         {1, 1, {0, 0, -10 + 5 * lod}, TRANSPARENT}}));
  GridView.grid = VecI2(1, 2);
  const auto grid = Queued();
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_TRUE(Equal(grid[0].pos, Vec(0, 0, 0)));
}

// Off (no settings from the level window, or another tool): no copies
// beyond the model itself, no highlight.
TEST_F(LodGridTest, NothingWhenOff) {
  GridView.grid = VecI2(3, 2);
  GridView.colorize = true;
  Edit::MEHooks.lodView = null;
  auto copies = Queued();
  for (const Copy& c : copies) EXPECT_EQ(c.level, 0);
  Edit::MEHooks.lodView = GridViewOf;
  mesh_tools_test::Shown[ModelEditor::TOOL_MESH_EDIT_LOD] = false;
  copies = Queued();
  for (const Copy& c : copies) EXPECT_EQ(c.level, 0);
  EXPECT_EQ(Renderer.highlight, TRANSPARENT);
}
} // namespace
} // namespace model_editor_test
