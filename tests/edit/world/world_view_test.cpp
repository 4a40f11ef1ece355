// The world views: which objects are boxed, the world axes' constant
// screen size, the heads-up lines, and the technique chooser with the
// "World Editor" shader's techniques (a fixture shader file written with
// the shader tool's writer).
#include <gtest/gtest.h>

#include <string>

#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "graphics/shader.h"
#include "graphics/vtx_format.h"
#include "mesh/default_shader.h"
#include "mvshdr/engine_shaders.h"
#include "terrain_mesh_fixture.h"
#include "testing/temp_dir.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace world_view_test {
using world_editor_test::WorldEditorTest;

TEST(WorldViewBoxes, SelectedObjectsNeedBoxInTheObjectModeOthersBoxOfNotSelected) {
  struct Case {
    Bool sel, box, not_sel;
    Int  mode;
    Bool shown;
  } cases[] = {
      {false, false, false, 1, false}, {false, true, false, 1, false}, // unselected: only "Box of not selected"
      {false, false, true, 0, true},   {false, true, true, 1, true},
      {true, true, false, 1, true},    {true, true, false, 0, false},  // selected: "Box" in mode 1
      {true, true, true, 0, true},                                     // or anywhere with both
      {true, false, true, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Edit::WorldEditor::BoxShown(c.sel, c.box, c.not_sel, c.mode), c.shown)
        << c.sel << c.box << c.not_sel << c.mode;
}

TEST(WorldViewAxes, TheWorldAxesKeepTheirScreenSizeAsTheCameraZooms) {
  // Perspective: the length over the distance is constant; orthographic:
  // the length over the view's half size.
  for (Flt d : {1.0f, 10.0f, 250.0f}) {
    EXPECT_FLOAT_EQ(Edit::WorldEditor::AxesLength(true, d, 123) / d, 0.05f);
    EXPECT_FLOAT_EQ(Edit::WorldEditor::AxesLength(false, 999, d) / d, 0.065f);
  }
}

class HudTest : public WorldEditorTest {
 protected:
  void SetUp() override {
    WorldEditorTest::SetUp();
    Node<CMenuElm>& view = menus.New();
    view.create(u"WE View");
    (view += Str(u"Cursor Position Information")).create(u"Cursor Position Information").flag(CMENU_TOGGLE).setOn(true);
    Edit::MainMenu.create(menus);
  }
  void TearDown() override {
    Edit::MainMenu.del();
    Edit::World.cursor.isValid = false;
    WorldEditorTest::TearDown();
  }
  Node<CMenuElm> menus;
};

TEST_F(HudTest, TheCursorLineIsEmptyAfterItsLabelWhileTheCursorIsInvalid) {
  Edit::WorldEditor& w = Edit::World;
  w.cursor.isValid = false;
  Memc<Str> lines = w.hudLines();
  ASSERT_GE(lines.elms(), 1);
  EXPECT_TRUE(lines[0] == u"Cursor: ");
  w.cursor.isValid = true;
  w.cursor.position = Vec(1, 2, 3);
  w.cursor.areaPos = VecI2(0, -1);
  lines = w.hudLines();
  ASSERT_GE(lines.elms(), 1);
  EXPECT_TRUE(lines[0] == Str(u"Cursor: ") + Vec(1, 2, 3) + u" (" + VecI2(0, -1) + u")");
  w.v4.lockOn = false;
  w.v4.fppOn = true;
  lines = w.hudLines();
  w.v4.lockOn = true;
  w.v4.fppOn = false;
  ASSERT_EQ(lines.elms(), 3);
  EXPECT_TRUE(lines[1] == u"Fpp Mode");
  EXPECT_TRUE(lines[2] == u"Cameras Unlocked");
}

// The "World Editor" shader of the data folder with every technique the
// chooser and the terrain cursor name; the display's default chooser
// finds nothing (no engine shader files), so "null" stands for it.
class ChooserTest : public WorldEditorTest {
 protected:
  world_test::MeshDisplay* display = nullptr;
  MVTest::TempDir          data;
  Str                      savedPath;
  void SetUp() override {
    WorldEditorTest::SetUp();
    display = new world_test::MeshDisplay();
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(data.path(), D.shaderModel(), "World Editor",
                                  EngineTechsText({"White", "WhiteVtx", "Green", "Yellow", "Red", "Circle", "CircleT",
                                                   "Square", "SquareT", "Grid", "GridT"}),
                                  error))
        << error;
    savedPath = DataPath();
    DataPath(Str(data.path().c_str()));
  }
  void TearDown() override {
    Edit::WorldEditor& w = Edit::World;
    w.cursorTech = w.cursorTechT = nullptr;
    w.viewTextures = true;
    w.viewNoMaterial = w.viewMaterialCount = false;
    w.delAreas(); // the meshes' buffers go before the display
    Shaders.del();
    DataPath(savedPath);
    delete display;
    WorldEditorTest::TearDown();
  }
  static std::string Name(const ShaderTech* t) { return t ? std::string(t->name()) : std::string("null"); }
  static ShaderTech* Tech(const char* name) { return FindTech(Shaders.get(u"World Editor"), name); }
};

TEST_F(ChooserTest, TexturesComeBeforeTheMaterialCountAndPartsWithoutMaterialsNeedTheirTick) {
  Edit::WorldEditor& w = Edit::World;
  Material           m[4];
  Material*          none[4] = {}, *one[4] = {&m[0]}, *two[4] = {&m[0], &m[1]}, *three[4] = {&m[0], &m[1], &m[2]};
  struct Case {
    Bool        textures, count, no_material;
    Material**  materials;
    RENDER_MODE mode;
    UInt        flags;
    const char* tech;
  } cases[] = {
      {false, false, false, none, RM_SOLID, 0, "null"},         // no material, no tick: not drawn
      {false, false, true, none, RM_SOLID, 0, "White"},         // with the tick it draws white
      {false, false, false, one, RM_SOLID, 0, "White"},         // textures off: white
      {false, false, false, one, RM_SIMPLE, VTX_COLOR, "WhiteVtx"},
      {false, false, false, one, RM_SOLID_M, 0, "White"},
      {false, false, false, one, RM_AMBIENT, 0, "null"},        // passes 4 and 9 get none
      {false, true, false, three, RM_SOLID, 0, "White"},        // the textures tick is tested first
      {true, true, false, one, RM_SOLID, 0, "Green"},
      {true, true, false, two, RM_SOLID, 0, "Yellow"},
      {true, true, false, three, RM_SOLID, 0, "Red"},
      {true, true, true, none, RM_SOLID, 0, "White"},
      {true, true, false, three, RM_AMBIENT, 0, "null"},
      {true, false, false, three, RM_SOLID, 0, "null"},         // the engine's chooser (it has no shaders here)
  };
  for (const Case& c : cases) {
    w.viewTextures = c.textures;
    w.viewMaterialCount = c.count;
    w.viewNoMaterial = c.no_material;
    EXPECT_EQ(c.tech, Name(Edit::WorldEditor::ViewShader(c.mode, c.materials, c.flags, 0, false)))
        << c.textures << c.count << c.no_material << " mode " << Int(c.mode);
  }
}

TEST_F(ChooserTest, TheTerrainCursorIsTheBlendPassAndItsTFormTheTessellatedFirstLevel) {
  Edit::WorldEditor& w = Edit::World;
  w.cursorTech = Tech("Grid");
  w.cursorTechT = Tech("GridT");
  ASSERT_NE(nullptr, w.cursorTech);
  Material  m;
  Material* one[4] = {&m};
  w.viewTextures = false;
  EXPECT_EQ("Grid", Name(Edit::WorldEditor::ViewShader(RM_BLEND, one, 0, 0, false)));
  EXPECT_EQ("GridT", Name(Edit::WorldEditor::ViewShader(RM_BLEND, one, 0, 0, true)));
  EXPECT_EQ("Grid", Name(Edit::WorldEditor::ViewShader(RM_BLEND, one, 0, 1, true)));
  EXPECT_EQ("White", Name(Edit::WorldEditor::ViewShader(RM_SOLID, one, 0, 0, true)));
}

// setShader reads the three ticks, picks the cursor techniques by mode and
// brush, and lets the loaded heightmaps choose again: each part's solid
// technique follows its material count.
TEST_F(ChooserTest, SetShaderPicksTheCursorAndRechoosesTheHeightmapParts) {
  Edit::WorldEditor& w = Edit::World;
  Node<CMenuElm>     menus;
  Node<CMenuElm>&    view = menus.New();
  view.create(u"WE View");
  for (CChar* item : {u"Textures", u"Heightmaps with no Material", u"Heightmaps number of Materials"})
    (view += Str(item)).create(item).flag(CMENU_TOGGLE).setOn(true);
  Edit::MainMenu.create(menus);
  w.hmCreateMaterial = [] { return world_test::Mtrl(1); };
  Edit::Area& a = *w.areaGet(VecI2(0, 0));
  a.load();
  a.hmCreate(false, false);
  w.hmCreateMaterial = nullptr;
  a.hmBuild(false, true, false, null);
  ASSERT_GT(a.heightmap()->mesh.parts.elms(), 0);
  w.areaActive = RectI(0, 0, 0, 0);
  // The world views' chooser for the passes it decides; the engine's own
  // (which the others fall through to) needs engine shader files.
  w.viewShaderFunc = [](RENDER_MODE mode, Material* m[4], UInt flags, Int lod, Bool tess) -> ShaderTech* {
    const Bool own = mode == RM_SIMPLE || mode == RM_SOLID || mode == RM_SOLID_M || mode == RM_AMBIENT || mode == RM_BLEND;
    return own ? Edit::WorldEditor::ViewShader(mode, m, flags, lod, tess) : nullptr;
  };
  struct Case {
    Int         mode;
    Bool        brush_shown;
    Int         shape;
    const char *tech, *tech_t;
  } cases[] = {
      {1, false, 0, "Grid", "GridT"},   {4, false, 0, "Grid", "GridT"},    {0, false, 0, "null", "null"},
      {2, false, 0, "null", "null"},    {1, true, 0, "Circle", "CircleT"}, {3, true, 1, "Square", "SquareT"},
      {0, true, 1, "null", "null"}, // the heightmap mode shows the brush only with a terrain tool on
  };
  for (const Case& c : cases) {
    w.mode(c.mode);
    w.brushCursor.shown = c.brush_shown;
    w.brushCursor.shape = c.shape;
    w.chooseShader();
    EXPECT_EQ(c.tech, Name(w.cursorTech)) << c.mode << c.brush_shown;
    EXPECT_EQ(c.tech_t, Name(w.cursorTechT)) << c.mode << c.brush_shown;
  }
  // The heightmap's parts: one material each (the flat heightmap's), so "Green".
  for (Int i = 0; i < a.heightmap()->mesh.parts.elms(); i++)
    EXPECT_EQ("Green", Name(a.heightmap()->mesh.parts[i].shader[RM_SOLID])) << i;
  w.brushCursor = Edit::WorldEditor::BrushCursor();
  w.mode(-1);
  Edit::MainMenu.del();
}
} // namespace world_view_test
