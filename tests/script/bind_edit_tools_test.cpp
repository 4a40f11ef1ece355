// The editor tools' bindings: every widget's drawing reaching the object's
// own class, the four-view viewport's switches and getters, the block
// grid's level and material cleaning, the material palette, the heightmap
// and its mesh, the save-changes dialog and its elements, the tab bar's
// tabs, and the material list window, each called through the binding
// table by its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bind_machine.h"
#include "edit/asset/material_list.h"
#include "edit/shell/editor.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/prop_win.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/viewport4.h"
#include "edit/world/area.h"
#include "edit/world/blocks.h"
#include "edit/world/heightmap.h"
#include "edit/world/material_palette.h"
#include "edit/world/world_editor.h"
#include "edit/world/terrain_mesh_fixture.h" // tests/edit/world: a display whose choosers choose nothing
#include "edit/world/world_materials.h"
#include "base/cache_loader.h"
#include "base/member_desc.h"
#include "base/str_library.h"
#include "file/chunk.h"
#include "file/file.h"
#include "game/game_area.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/cmenu.h"
#include "gui/combo_box.h"
#include "gui/gui.h"
#include "gui/gui_image.h"
#include "gui/list.h"
#include "gui/menu_bar.h"
#include "gui/progress.h"
#include "gui/property.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_box.h"
#include "gui/text_line.h"
#include "gui/viewport.h"
#include "gui/window.h"
#include "script/script_fault.h"
#include "testing/cache_refs.h"
#include "testing/editor_frame.h"
#include "testing/engine_text.h"
#include "testing/gui_frame.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_tools_test {
constexpr Int OBJ = 16, OUT = 64, ARGS = 128;

// --- drawing through the virtual operation ---------------------------------------------------
// A widget of class W whose drawing counts its calls and keeps the context.
template <typename W> struct RecDraw : W {
  Int          draws = 0;
  const GuiPC* seen = null;
  void         draw(const GuiPC& gpc) override {
    draws++;
    seen = &gpc;
  }
};

template <typename W> void ExpectDrawReachesTheOwnClass(const char* text) {
  SCOPED_TRACE(text);
  RecDraw<W>  w;
  BindMachine m;
  m.put<Ptr>(OBJ, static_cast<W*>(&w));
  GuiPC& gpc = m.make<GuiPC>(ARGS);
  m.perform(text, {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(w.draws, 1);
  EXPECT_EQ(w.seen, &gpc);
}

// Each class's draw text runs the drawing of the object's dynamic class,
// and the base text reaches a button's, as a script drawing through a
// GuiObj reference does.
TEST(BindEditToolsTest, EveryDrawTextRunsTheDrawingOfTheObjectsClass) {
  ExpectDrawReachesTheOwnClass<Button>("void MV.Button.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<CMenu>("void MV.CMenu.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<CheckBox>("void MV.CheckBox.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<ComboBox>("void MV.ComboBox.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Edit::ButtonImage>("void MV.Edit.ButtonImage.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Edit::TabsImage::Tab>("void MV.Edit.TabsImage.Tab.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<GuiImage>("void MV.GuiImage.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<GuiObj>("void MV.GuiObj.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Menu>("void MV.Menu.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Progress>("void MV.Progress.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Region>("void MV.Region.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<SlideBar>("void MV.SlideBar.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Slider>("void MV.Slider.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Tabs>("void MV.Tabs.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Text>("void MV.Text.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<TextBox>("void MV.TextBox.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<TextLine>("void MV.TextLine.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Viewport>("void MV.Viewport.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<Window>("void MV.Window.draw(const MV.GuiPC&)");
  ExpectDrawReachesTheOwnClass<_List>("void MV._List.draw(const MV.GuiPC&)");
  // Through the base text to a button of a derived class.
  RecDraw<Button> b;
  BindMachine     m;
  m.put<Ptr>(OBJ, static_cast<GuiObj*>(&b));
  m.make<GuiPC>(ARGS);
  m.perform("void MV.GuiObj.draw(const MV.GuiPC&)", {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(b.draws, 1);
}

// The area data's custom save reaches the derived data with the writer.
TEST(BindEditToolsTest, CustomSaveReachesTheAreaDatasOwnClass) {
  struct RecData : Game::Area::Data {
    using Data::Data;
    ChunkWriter* seen = null;
    void         customSave(ChunkWriter& cw) override { seen = &cw; }
  };
  Game::Area area(VecI2(0, 0), null);
  RecData    d(area);
  BindMachine  m;
  m.put<Ptr>(OBJ, static_cast<Game::Area::Data*>(&d));
  ChunkWriter& cw = m.make<ChunkWriter>(ARGS);
  m.perform("void MV.Game.Area.Data.customSave(MV.ChunkWriter&)", {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(d.seen, &cw);
  cw.~ChunkWriter();
}

// --- the four-view viewport ----------------------------------------------------------------
class BindViewport4Test : public MVTest::GuiFrame {
 protected:
  void SetUp() override {
    GuiFrame::SetUp();
    vp.create(nullptr, -0.4f, 0, 10, 0.25f, 3000);
    vp.setRect(Rect(-1, -1, 1, 1));
    m.put<Ptr>(OBJ, &vp);
  }
  Bool getBool(const char* text) {
    m.put<Byte>(OUT, 2);
    m.perform(text, {BStack(OUT), BStackRef(OBJ)});
    return m.get<Bool>(OUT);
  }
  // A text returning the viewport: true when it did.
  Bool returnsIt(const char* text, std::initializer_list<CodeOperand> args = {}) {
    m.put<Ptr>(OUT, null);
    std::vector<CodeOperand> ops = {BStackRef(OUT), BStackRef(OBJ)};
    ops.insert(ops.end(), args.begin(), args.end());
    if (ops.size() == 2) m.perform(text, {ops[0], ops[1]});
    else m.perform(text, {ops[0], ops[1], ops[2]});
    return m.get<Ptr>(OUT) == Ptr(&vp);
  }
  Edit::Viewport4 vp;
  BindMachine     m;
};

// show() then visible() is true, hide() then visible() false, each
// returning the viewport; visible(Bool) is the one operation behind both.
TEST_F(BindViewport4Test, ShowHideAndVisibleGoThroughOneOperation) {
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.hide()"));
  EXPECT_FALSE(getBool("Bool MV.Edit.Viewport4.visible()"));
  EXPECT_TRUE(vp.view[0].hidden());
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.show()"));
  EXPECT_TRUE(getBool("Bool MV.Edit.Viewport4.visible()"));
  EXPECT_FALSE(vp.view[0].hidden());
  m.put<Bool>(ARGS, false);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.visible(Bool)", {BStack(ARGS)}));
  EXPECT_FALSE(vp.visible());
}

// Each switch's toggle flips what its getter reads, and its setter (where
// one exists) sets it; the getters read the viewport's members.
TEST_F(BindViewport4Test, TogglesAndSettersChangeWhatTheGettersRead) {
  const struct Row {
    const char* toggle;
    const char* setter; // or null
    const char* getter;
    Bool*       member;
  } rows[] = {
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.togglePerspective()", "MV.Edit.Viewport4& MV.Edit.Viewport4.perspective(Bool)",
       "Bool MV.Edit.Viewport4.perspective()", &vp.perspectiveOn},
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.toggleHorizontal()", "MV.Edit.Viewport4& MV.Edit.Viewport4.horizontal(Bool)",
       "Bool MV.Edit.Viewport4.horizontal()", &vp.horizontalOn},
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.toggleKeyboard()", "MV.Edit.Viewport4& MV.Edit.Viewport4.keyboard(Bool)",
       "Bool MV.Edit.Viewport4.keyboard()", &vp.keyboardOn},
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.toggleFpp()", null, "Bool MV.Edit.Viewport4.fpp()", &vp.fppOn},
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.toggleLock()", null, "Bool MV.Edit.Viewport4.lock()", &vp.lockOn},
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.toggleCube()", null, "Bool MV.Edit.Viewport4.drawCube()", &vp.drawCubeOn},
      {"MV.Edit.Viewport4& MV.Edit.Viewport4.toggleZoom()", null, "Bool MV.Edit.Viewport4.drawZoom()", &vp.drawZoomOn},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.getter);
    const Bool before = *r.member;
    EXPECT_EQ(getBool(r.getter), before);
    EXPECT_TRUE(returnsIt(r.toggle));
    EXPECT_EQ(*r.member, !before);
    EXPECT_EQ(getBool(r.getter), !before);
    if (r.setter) {
      m.put<Bool>(ARGS, before);
      EXPECT_TRUE(returnsIt(r.setter, {BStack(ARGS)}));
      EXPECT_EQ(getBool(r.getter), before);
    }
  }
}

// The selection, the move mode and the focused view read their members;
// toggling a view or a mode twice comes back.
TEST_F(BindViewport4Test, SelectionMoveModeAndViews) {
  auto getInt = [&](const char* text) {
    m.put<Int>(OUT, -99);
    m.perform(text, {BStack(OUT), BStackRef(OBJ)});
    return m.get<Int>(OUT);
  };
  m.put<Int>(ARGS, 2);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.sel(Int)", {BStack(ARGS)}));
  EXPECT_EQ(getInt("Int MV.Edit.Viewport4.sel()"), 2);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.toggleView(Int)", {BStack(ARGS)}));
  EXPECT_EQ(getInt("Int MV.Edit.Viewport4.sel()"), -1);

  m.put<Int>(ARGS, 3);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.toggleMoveMode(MV.Edit.Viewport4.MOVE_MODE)",
                        {BStack(ARGS)}));
  EXPECT_EQ(getInt("MV.Edit.Viewport4.MOVE_MODE MV.Edit.Viewport4.moveMode()"), 3);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.toggleMoveMode(MV.Edit.Viewport4.MOVE_MODE)",
                        {BStack(ARGS)}));
  EXPECT_EQ(getInt("MV.Edit.Viewport4.MOVE_MODE MV.Edit.Viewport4.moveMode()"), 0);
  m.put<Int>(ARGS, 4);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.moveMode(MV.Edit.Viewport4.MOVE_MODE)", {BStack(ARGS)}));
  EXPECT_EQ(vp.moveModeOn, 4);

  vp.focus_ = &vp.view[1];
  m.perform("MV.Edit.Viewport4.View* MV.Edit.Viewport4.focus()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&vp.view[1]));
  m.put<Ptr>(ARGS, static_cast<GuiObj*>(&vp.view[3]));
  m.perform("MV.Edit.Viewport4.View* MV.Edit.Viewport4.getView(MV.GuiObj*)", {BStack(OUT), BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&vp.view[3]));
  m.perform("MV.Edit.Viewport4.View* MV.Edit.Viewport4.lit()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(vp.lit()));
}

// The camera operations: moveTo moves the locked cameras by one offset and
// only the active one unlocked; setViewportCamera (of the viewport and of
// one view) makes that view's camera the one set; the layout and position
// operations return the viewport.
TEST_F(BindViewport4Test, CameraOperationsMoveAndSetTheViewsCameras) {
  vp.lockOn = true;
  const Vec before1 = vp.view[1].camera.at;
  const Vec offset = Vec(1, 2, 3) - vp.view[2].camera.at;
  m.make<Vec>(ARGS, 1, 2, 3);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.moveTo(const MV.Vec&)", {BStack(ARGS)}));
  EXPECT_EQ(vp.view[2].camera.at, Vec(1, 2, 3));
  EXPECT_EQ(vp.view[1].camera.at, before1 + offset);
  vp.lockOn = false;
  vp.active = &vp.view[0];
  const Vec kept = vp.view[1].camera.at;
  m.make<Vec>(ARGS, -4, 0, 6);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.moveTo(const MV.Vec&)", {BStack(ARGS)}));
  EXPECT_EQ(vp.view[0].camera.at, Vec(-4, 0, 6));
  EXPECT_EQ(vp.view[1].camera.at, kept);

  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.setViewportCamera()"));
  EXPECT_EQ(Cam.matrix.pos, vp.view[0].camera.matrix.pos);
  m.put<Ptr>(OBJ + 8, &vp.view[3]);
  m.perform("void MV.Edit.Viewport4.View.setViewportCamera()", {BStackRef(OBJ + 8)});
  EXPECT_EQ(Cam.matrix.pos, vp.view[3].camera.matrix.pos);
  EXPECT_NE(vp.view[3].camera.matrix.pos, vp.view[0].camera.matrix.pos);

  for (const char* text : {"MV.Edit.Viewport4& MV.Edit.Viewport4.resetPosOrn()",
                           "MV.Edit.Viewport4& MV.Edit.Viewport4.axisAlign()"})
    EXPECT_TRUE(returnsIt(text)) << text;
  m.make<Rect>(ARGS + 32, -1, -1, 0, 0);
  EXPECT_TRUE(returnsIt("MV.Edit.Viewport4& MV.Edit.Viewport4.setRect(const MV.Rect&)", {BStack(ARGS + 32)}));
  EXPECT_EQ(vp.view[0].rect.min, Vec2(-1, -0.5f));
  m.perform("void MV.Edit.Viewport4.update()", {BStackRef(OBJ)});
}

// --- the block grid ------------------------------------------------------------------------
class BindBlocksTest : public world_test::WorldMaterials {
 protected:
  void set(Int x, Int y, Int z, const MaterialPtr& mt) {
    m.put<Int>(ARGS, x), m.put<Int>(ARGS + 4, y), m.put<Int>(ARGS + 8, z);
    m.obj<MaterialPtr>(ARGS + 16) = mt;
    m.perform("Bool MV.Edit.Blocks.set(Int,Int,Int,const MV.MaterialPtr&)",
              {BStack(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4), BStack(ARGS + 8), BStack(ARGS + 16)});
  }
  Bool is() {
    m.perform("Bool MV.Edit.Blocks.is()const", {BStack(OUT), BStackRef(OBJ)});
    return m.get<Bool>(OUT);
  }
  void call(const char* text) { m.perform(text, {BStackRef(OBJ)}); }
  void SetUp() override {
    WorldMaterials::SetUp();
    m.put<Ptr>(OBJ, &b);
    m.make<MaterialPtr>(ARGS + 16);
    m.put<Int>(ARGS, 4);
    m.perform("MV.Edit.Blocks& MV.Edit.Blocks.create(Int)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&b));
  }
  void TearDown() override {
    m.obj<MaterialPtr>(ARGS + 16).~MaterialPtr();
    b.del();
    WorldMaterials::TearDown();
  }
  Edit::Blocks b;
  BindMachine  m;
};

// A grid without levels is not "is"; one block makes a level; with every
// block cleared cleanLevels removes every level and is() is false again.
TEST_F(BindBlocksTest, IsFollowsTheLevelsAndCleanLevelsDropsEmptyOnes) {
  EXPECT_FALSE(is());
  m.put<Int>(OUT, -1);
  m.perform("Int MV.Edit.Blocks.resolution()const", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), 4);
  set(1, 0, 2, world_test::Mtrl(1));
  set(3, 5, 0, world_test::Mtrl(1));
  EXPECT_TRUE(is());
  ASSERT_EQ(b.levels.size(), 2u);
  set(3, 5, 0, MaterialPtr());
  call("void MV.Edit.Blocks.cleanLevels()");
  ASSERT_EQ(b.levels.size(), 1u);
  EXPECT_EQ(b.levels[0]->y, 0);
  set(1, 0, 2, MaterialPtr());
  call("void MV.Edit.Blocks.cleanLevels()");
  EXPECT_TRUE(b.levels.empty());
  EXPECT_FALSE(is());
}

// One material: nothing changes. Indexes 1 and 3 of four materials used:
// mesh part 1 (index 2) goes, and the blocks of index 3 carry the index
// the palette's remapping gives.
TEST_F(BindBlocksTest, CleanMaterialsDropsUnusedEntriesAndTheirMeshParts) {
  set(0, 0, 0, world_test::Mtrl(1));
  b.mesh.create(1);
  call("void MV.Edit.Blocks.cleanMaterials()");
  EXPECT_EQ(b.palette.elms(), 2);
  EXPECT_EQ(b.mesh.parts.elms(), 1);

  // Palette: none, m1, m2, m3, m4; m2 and m4 cleared again.
  for (Int i : {1, 2, 3}) set(i, 0, 0, world_test::Mtrl(i + 1));
  set(1, 0, 0, MaterialPtr()), set(3, 0, 0, MaterialPtr());
  ASSERT_EQ(b.palette.elms(), 5);
  b.mesh.create(4);
  for (Int p = 0; p < 4; p++) b.mesh.parts[p].name[0] = Char8('A' + p);
  // Used: index 1 (m1) and 3 (m3); unused: 2 (m2) and 4 (m4).
  call("void MV.Edit.Blocks.cleanMaterials()");
  ASSERT_EQ(b.palette.elms(), 3);
  EXPECT_EQ(b.palette[1](), world_test::Mtrl(1)());
  EXPECT_EQ(b.palette[2](), world_test::Mtrl(3)());
  EXPECT_EQ(b.levels[0]->cells[0], 1);
  EXPECT_EQ(b.levels[0]->cells[2], 2);
  ASSERT_EQ(b.mesh.parts.elms(), 2);
  EXPECT_EQ(b.mesh.parts[0].name[0], 'A');
  EXPECT_EQ(b.mesh.parts[1].name[0], 'C');
  // Material queries read the remapped cells.
  m.make<VecI>(ARGS + 32, 2, 0, 0);
  m.perform("MV.MaterialPtr MV.Edit.Blocks.material(const MV.VecI&)const",
            {BStack(OUT), BStackRef(OBJ), BStack(ARGS + 32)});
  EXPECT_EQ(m.obj<MaterialPtr>(OUT)(), world_test::Mtrl(3)());
  m.obj<MaterialPtr>(OUT).~MaterialPtr();
}

// The grid's full and compact records and its palette's, written and read
// back through their texts: the blocks and materials come back.
TEST_F(BindBlocksTest, RecordsRoundTripThroughTheirTexts) {
  set(1, 2, 3, world_test::Mtrl(1));
  set(0, -1, 0, world_test::Mtrl(2));
  Memc<Str> names;
  b.palette.names(names);
  StrLibrary lib(names, false);
  const struct Row {
    const char* write;
    const char* read;
    Bool        library;
  } rows[] = {
      {"void MV.Edit.Blocks.save(MV.File&,Bool)", "Bool MV.Edit.Blocks.load(MV.File&)", false},
      {"void MV.Edit.Blocks.compress(MV.File&,MV.StrLibrary&)", "void MV.Edit.Blocks.decompress(MV.File&,MV.StrLibrary&)",
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.write);
    File f;
    f.writeMem();
    m.put<Ptr>(ARGS + 64, &f), m.put<Ptr>(ARGS + 72, &lib), m.put<Bool>(ARGS + 80, false);
    m.perform(r.write, {BStackRef(OBJ), BStackRef(ARGS + 64), r.library ? BStackRef(ARGS + 72) : BStack(ARGS + 80)});
    EXPECT_GT(f.size(), 0);
    Edit::Blocks back;
    f.pos(0);
    m.put<Ptr>(OBJ + 8, &back);
    if (r.library) m.perform(r.read, {BStackRef(OBJ + 8), BStackRef(ARGS + 64), BStackRef(ARGS + 72)});
    else m.perform(r.read, {BStack(OUT), BStackRef(OBJ + 8), BStackRef(ARGS + 64)});
    if (!r.library) {
      EXPECT_TRUE(m.get<Bool>(OUT));
    }
    for (const VecI& at : {VecI(1, 2, 3), VecI(0, -1, 0), VecI(2, 2, 3)}) {
      m.make<VecI>(ARGS + 96, at);
      m.perform("Bool MV.Edit.Blocks.hasBlock(const MV.VecI&)const", {BStack(OUT), BStackRef(OBJ + 8), BStack(ARGS + 96)});
      EXPECT_EQ(m.get<Bool>(OUT), b.hasBlock(at)) << at.x << " " << at.y << " " << at.z;
    }
    EXPECT_EQ(back.material(VecI(0, -1, 0))(), world_test::Mtrl(2)());
  }
  // The palette alone: save then load, compress then decompress.
  const struct PaletteRow {
    const char* write;
    const char* read;
    Bool        library;
  } palette[] = {
      {"void MV.Edit.MaterialPalette.save(MV.File&)", "Bool MV.Edit.MaterialPalette.load(MV.File&)", false},
      {"void MV.Edit.MaterialPalette.compress(MV.File&,MV.StrLibrary&)",
       "void MV.Edit.MaterialPalette.decompress(MV.File&,MV.StrLibrary&)", true},
  };
  for (const PaletteRow& r : palette) {
    SCOPED_TRACE(r.write);
    File f;
    f.writeMem();
    m.put<Ptr>(OBJ + 8, &b.palette), m.put<Ptr>(ARGS + 64, &f), m.put<Ptr>(ARGS + 72, &lib);
    if (r.library) m.perform(r.write, {BStackRef(OBJ + 8), BStackRef(ARGS + 64), BStackRef(ARGS + 72)});
    else m.perform(r.write, {BStackRef(OBJ + 8), BStackRef(ARGS + 64)});
    Edit::MaterialPalette back;
    f.pos(0);
    m.put<Ptr>(OBJ + 8, &back);
    if (r.library) m.perform(r.read, {BStackRef(OBJ + 8), BStackRef(ARGS + 64), BStackRef(ARGS + 72)});
    else m.perform(r.read, {BStack(OUT), BStackRef(OBJ + 8), BStackRef(ARGS + 64)});
    ASSERT_EQ(back.elms(), b.palette.elms());
    for (Int i = 1; i < back.elms(); i++) EXPECT_EQ(back[i](), b.palette[i]()) << i;
  }
}

// The occlusion tree's steps are the clamped count create was given.
TEST(BindEditToolsTest, OcclusionStepsAreTheClampedCount) {
  const struct {
    Int steps, want;
  } rows[] = {{3, 3}, {0, 0}, {5000, Edit::BlocksOcclusion::MAX_STEPS}};
  for (const auto& r : rows) {
    Edit::BlocksOcclusion o;
    BindMachine           m;
    m.put<Ptr>(OBJ, &o);
    m.put<Int>(ARGS, r.steps), m.put<Int>(ARGS + 4, 2);
    m.perform("void MV.Edit.BlocksOcclusion.create(Int,Int)", {BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4)});
    m.perform("Int MV.Edit.BlocksOcclusion.steps()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(OUT), r.want) << r.steps;
    EXPECT_EQ(o.nodes.empty(), r.want == 0);
  }
}

// --- the material palette and the heightmap ------------------------------------------------
TEST(BindEditToolsTest, PaletteElementsCountAndClean) {
  world_test::InstallMaterialLoader();
  {
    Edit::MaterialPalette p;
    BindMachine           m;
    m.put<Ptr>(OBJ, &p);
    MaterialPtr& arg = m.make<MaterialPtr>(ARGS);
    for (Int i : {1, 2, 3}) {
      arg = world_test::Mtrl(i);
      m.perform("Int MV.Edit.MaterialPalette.getMaterialIndex(const MV.MaterialPtr&)",
                {BStack(OUT), BStackRef(OBJ), BStack(ARGS)});
      EXPECT_EQ(m.get<Int>(OUT), i);
    }
    m.perform("Int MV.Edit.MaterialPalette.elms()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(OUT), 4);
    m.put<Ptr>(OBJ + 8, &p);
    m.perform("Int MV.Elms(const MV.Edit.MaterialPalette&)", {BStack(OUT), BStackRef(OBJ + 8)});
    EXPECT_EQ(m.get<Int>(OUT), 4);
    m.put<Int>(ARGS + 16, 2);
    m.perform("const MV.MaterialPtr& MV.Edit.MaterialPalette.operator[](Int)const",
              {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS + 16)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&p[2]));

    // Entry 2 unused: it goes, 3 becomes 2.
    Bool used[256];
    Byte remap[256] = {};
    for (Int i = 0; i < 256; i++) used[i] = i != 2;
    m.put<Ptr>(ARGS + 32, used), m.put<Ptr>(ARGS + 40, remap);
    m.perform("Bool MV.Edit.MaterialPalette.clean(Bool[256],Byte[256])",
              {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS + 32), BStackRef(ARGS + 40)});
    EXPECT_TRUE(m.get<Bool>(OUT));
    ASSERT_EQ(p.elms(), 3);
    EXPECT_EQ(remap[3], 2);
    EXPECT_EQ(p[2](), world_test::Mtrl(3)());
    arg.~MaterialPtr();
  }
  world_test::RemoveMaterialLoader();
}

TEST(BindEditToolsTest, HeightmapCreateHeightsAndMaterialCount) {
  world_test::InstallMaterialLoader();
  {
    Edit::Heightmap h;
    BindMachine     m;
    m.put<Ptr>(OBJ, &h);
    m.put<Int>(ARGS, 5);
    m.put<Flt>(ARGS + 4, 0.5f);
    m.make<MaterialPtr>(ARGS + 8) = world_test::Mtrl(1);
    m.put<Bool>(ARGS + 16, false);
    for (Int i = 0; i < 8; i++) m.put<Ptr>(ARGS + 24 + 8 * i, null);
    m.perform("MV.Edit.Heightmap& MV.Edit.Heightmap.create(Int,Flt,MV.MaterialPtr,Bool,MV.Edit.Heightmap*,"
              "MV.Edit.Heightmap*,MV.Edit.Heightmap*,MV.Edit.Heightmap*,MV.Edit.Heightmap*,MV.Edit.Heightmap*,"
              "MV.Edit.Heightmap*,MV.Edit.Heightmap*)",
              {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4), BStack(ARGS + 8), BStack(ARGS + 16),
               BStack(ARGS + 24), BStack(ARGS + 32), BStack(ARGS + 40), BStack(ARGS + 48), BStack(ARGS + 56),
               BStack(ARGS + 64), BStack(ARGS + 72), BStack(ARGS + 80)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&h));
    EXPECT_EQ(m.obj<MaterialPtr>(ARGS + 8)(), world_test::Mtrl(1)()) << "the script's pointer keeps its material";
    m.perform("Int MV.Edit.Heightmap.resolution()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(OUT), 5);
    m.perform("Int MV.Edit.Heightmap.materials()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(OUT), h.palette.elms());
    EXPECT_GE(h.palette.elms(), 2);

    m.put<Int>(ARGS + 96, 1), m.put<Int>(ARGS + 100, 3), m.put<Flt>(ARGS + 104, 2.25f);
    m.perform("void MV.Edit.Heightmap.height(Int,Int,Flt)",
              {BStackRef(OBJ), BStack(ARGS + 96), BStack(ARGS + 100), BStack(ARGS + 104)});
    m.perform("Flt MV.Edit.Heightmap.height(Int,Int)const",
              {BStack(OUT), BStackRef(OBJ), BStack(ARGS + 96), BStack(ARGS + 100)});
    EXPECT_EQ(m.get<Flt>(OUT), 2.25f);
    EXPECT_EQ(h.height(1, 3), 2.25f);
    m.put<Int>(ARGS + 96, 9);
    m.perform("void MV.Edit.Heightmap.resize(Int)", {BStackRef(OBJ), BStack(ARGS + 96)});
    EXPECT_EQ(h.resolution(), 9);
    m.obj<MaterialPtr>(ARGS + 8).~MaterialPtr();
  }
  world_test::RemoveMaterialLoader();
}

// A vertex's colour and its three materials with their weights, set and
// read through their texts; the record written and read back keeps them.
TEST(BindEditToolsTest, HeightmapColoursMaterialsAndRecord) {
  world_test::InstallMaterialLoader();
  {
    Edit::Heightmap h;
    h.create(5, 0, world_test::Mtrl(1), false, null, null, null, null, null, null, null, null);
    BindMachine m;
    m.put<Ptr>(OBJ, &h);
    m.put<Int>(ARGS, 2), m.put<Int>(ARGS + 4, 1);
    m.make<Color>(ARGS + 8, 10, 20, 30, 255);
    m.perform("void MV.Edit.Heightmap.color(Int,Int,const MV.Color&)",
              {BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4), BStack(ARGS + 8)});
    m.perform("MV.Color MV.Edit.Heightmap.color(Int,Int)const", {BStack(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4)});
    EXPECT_EQ(m.get<Color>(OUT), Color(10, 20, 30, 255));

    // Materials: m2 0.5, m3 0.3, m1 0.2, by reference in and out.
    MaterialPtr mt[3] = {world_test::Mtrl(2), world_test::Mtrl(3), world_test::Mtrl(1)};
    const Flt   w[3] = {0.5f, 0.3f, 0.2f};
    for (Int i = 0; i < 3; i++) m.put<Ptr>(ARGS + 16 + 16 * i, &mt[i]), m.put<Flt>(ARGS + 24 + 16 * i, w[i]);
    m.perform("void MV.Edit.Heightmap.setMaterial(Int,Int,const MV.MaterialPtr&,Flt,const MV.MaterialPtr&,Flt,const "
              "MV.MaterialPtr&,Flt)",
              {BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4), BStackRef(ARGS + 16), BStack(ARGS + 24),
               BStackRef(ARGS + 32), BStack(ARGS + 40), BStackRef(ARGS + 48), BStack(ARGS + 56)});
    auto read = [&](Edit::Heightmap& from, MaterialPtr (&got)[3], Flt (&gw)[3]) {
      m.put<Ptr>(OBJ + 8, &from);
      for (Int i = 0; i < 3; i++) m.put<Ptr>(ARGS + 64 + 16 * i, &got[i]), m.put<Ptr>(ARGS + 72 + 16 * i, &gw[i]);
      m.perform("Bool MV.Edit.Heightmap.getMaterial(Int,Int,MV.MaterialPtr&,Flt&,MV.MaterialPtr&,Flt&,MV.MaterialPtr&,"
                "Flt&)const",
                {BStack(OUT), BStackRef(OBJ + 8), BStack(ARGS), BStack(ARGS + 4), BStackRef(ARGS + 64),
                 BStackRef(ARGS + 72), BStackRef(ARGS + 80), BStackRef(ARGS + 88), BStackRef(ARGS + 96),
                 BStackRef(ARGS + 104)});
      return m.get<Bool>(OUT);
    };
    auto expectMaterials = [&](Edit::Heightmap& from) {
      MaterialPtr got[3];
      Flt         gw[3] = {};
      EXPECT_TRUE(read(from, got, gw));
      for (Int i = 0; i < 3; i++) {
        Bool found = false;
        for (Int j = 0; j < 3; j++)
          if (got[j]() == mt[i]()) {
            found = true;
            EXPECT_NEAR(gw[j], w[i], 0.01f) << i;
          }
        EXPECT_TRUE(found) << i;
      }
    };
    expectMaterials(h);

    File f;
    f.writeMem();
    m.put<Ptr>(ARGS + 128, &f);
    m.perform("void MV.Edit.Heightmap.save(MV.File&)", {BStackRef(OBJ), BStackRef(ARGS + 128)});
    Edit::Heightmap back;
    f.pos(0);
    m.put<Ptr>(OBJ + 8, &back);
    m.perform("Bool MV.Edit.Heightmap.load(MV.File&)", {BStack(OUT), BStackRef(OBJ + 8), BStackRef(ARGS + 128)});
    ASSERT_TRUE(m.get<Bool>(OUT));
    EXPECT_EQ(back.color(2, 1), Color(10, 20, 30, 255));
    expectMaterials(back);
  }
  world_test::RemoveMaterialLoader();
}

// --- the save-changes dialog ---------------------------------------------------------------
std::vector<std::string>& Saved() {
  static std::vector<std::string> s;
  return s;
}
Bool SaveElm(Edit::SaveChanges::Elm& e) {
  Saved().push_back("save " + MVTest::Txt(e.name));
  return true;
}
void CloseElm(Edit::SaveChanges::Elm& e) { Saved().push_back("close " + MVTest::Txt(e.name)); }

// set() fills the element's identity and returns it; its doSaveClose and
// doClose run its own functions.
TEST(BindEditToolsTest, ElementSetFillsItsIdentity) {
  Edit::SaveChanges::Elm e;
  e.save = SaveElm, e.close = CloseElm;
  BindMachine m;
  m.put<Ptr>(OBJ, &e);
  Str& name = m.make<Str>(ARGS, u"a.mtrl");
  Str& shown = m.make<Str>(ARGS + 32, u"Material a");
  UID& id = m.make<UID>(ARGS + 64);
  id.randomize();
  Int  owner = 0;
  m.put<Ptr>(ARGS + 96, &owner);
  m.perform("MV.Edit.SaveChanges.Elm& MV.Edit.SaveChanges.Elm.set(const MV.Str&,const MV.Str&,const MV.UID&,Ptr)",
            {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 32), BStack(ARGS + 64), BStack(ARGS + 96)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&e));
  EXPECT_EQ(MVTest::Txt(e.name), "a.mtrl");
  EXPECT_EQ(MVTest::Txt(e.displayName), "Material a");
  EXPECT_TRUE(e.id == id);
  EXPECT_EQ(e.user, Ptr(&owner));
  Saved().clear();
  m.perform("Bool MV.Edit.SaveChanges.Elm.doSaveClose()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_TRUE(m.get<Bool>(OUT));
  m.perform("void MV.Edit.SaveChanges.Elm.doClose()", {BStackRef(OBJ)});
  EXPECT_EQ(Saved(), (std::vector<std::string>{"save a.mtrl", "close a.mtrl", "close a.mtrl"}));
  name.~Str();
  shown.~Str();
}

// The GUI frame, for the dialog, the property window and the tab bar.
class BindToolWindowTest : public MVTest::GuiFrame {};

// --- the tab bar's tabs ----------------------------------------------------------------------
// Pictures load as empty images whatever their name.
class BindTabsImageTest : public BindToolWindowTest {
 protected:
  void SetUp() override {
    BindToolWindowTest::SetUp();
    ResourceLoader<Image> = [](Image&, const Str&) { return true; };
    pic.get(u"bind_tab.img");
    ASSERT_TRUE(pic);
  }
  void TearDown() override {
    pic.clear();
    ResourceLoader<Image> = nullptr;
    BindToolWindowTest::TearDown();
  }
  ImagePtr pic;
};

// A tab's picture is stored for a tab of the bar and ignored past the tabs.
TEST_F(BindTabsImageTest, TabPicturesAreKeptPerTab) {
  Edit::TabsImage tabs;
  tabs.New(u"a"), tabs.New(u"b");
  BindMachine m;
  m.put<Ptr>(OBJ, &tabs);
  for (Int i : {1, 2, 5, -1}) {
    m.put<Int>(ARGS, i);
    m.make<ImagePtr>(ARGS + 8) = pic;
    m.perform("MV.Edit.TabsImage& MV.Edit.TabsImage.image(Int,MV.ImagePtr)",
              {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 8)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&tabs));
    m.obj<ImagePtr>(ARGS + 8).~ImagePtr();
  }
  EXPECT_EQ(tabs.tab(1).image(), pic());
  EXPECT_FALSE(tabs.tab(0).image());
  EXPECT_EQ(tabs.tabs(), 2) << "an index past the tabs makes none";
  EXPECT_EQ(MVTest::CacheRefs(_Images, pic()), 2) << "the bar's one reference and the test's";
}

// Every tab of the bar, however it was made (create, New, a load), is the
// bar's own tab type, its text and picture its own; the text reaches it by
// valid index, and an index outside the tabs is the script fault.
TEST_F(BindTabsImageTest, TabsByIndexAreTheBarsOwnTabs) {
  Edit::TabsImage made;
  CChar*          names[] = {u"a", u"b"};
  made.create(names, 2);
  made.New(u"c", 1); // a c b
  made.image(2, pic);
  File f;
  f.writeMem();
  ASSERT_TRUE(made.save(f));
  f.pos(0);
  Edit::TabsImage loaded;
  ASSERT_TRUE(loaded.load(f));
  loaded.image(0, pic); // the stored form keeps no pictures
  const struct Row {
    Edit::TabsImage* bar;
    Int              pictured;
  } rows[] = {{&made, 2}, {&loaded, 0}};
  const char* texts[] = {"a", "c", "b"};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bar == &made ? "made" : "loaded");
    ASSERT_EQ(r.bar->tabs(), 3);
    BindMachine m;
    m.put<Ptr>(OBJ, r.bar);
    for (Int i = 0; i < 3; i++) {
      m.put<Int>(ARGS, i);
      m.put<Ptr>(OUT, null);
      m.perform("MV.Edit.TabsImage.Tab& MV.Edit.TabsImage.tab(Int)const", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
      Tabs::Tab* got = static_cast<Tabs::Tab*>(m.get<Ptr>(OUT));
      ASSERT_EQ(got, &r.bar->Tabs::tab(i)) << i;
      auto* own = dynamic_cast<Edit::TabsImage::Tab*>(got);
      ASSERT_NE(own, nullptr) << i;
      EXPECT_EQ(MVTest::Txt(own->text), texts[i]);
      EXPECT_EQ(own->image(), i == r.pictured ? pic() : nullptr) << i;
      EXPECT_EQ(own->parent(), r.bar);
    }
    for (Int i : {3, -1}) {
      m.put<Int>(ARGS, i);
      EXPECT_THROW(
          m.perform("MV.Edit.TabsImage.Tab& MV.Edit.TabsImage.tab(Int)const", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)}),
          ScriptFault)
          << i;
    }
  }
  // Removing a tab destroys it as the bar's tab: its picture is given back.
  EXPECT_EQ(MVTest::CacheRefs(_Images, pic()), 3);
  made.remove(2);
  loaded.remove(0);
  EXPECT_EQ(MVTest::CacheRefs(_Images, pic()), 1);
}

// The tab's destructor text on storage of its own gives back the picture
// and, through the tab's base, its text and page (the leak check sees the
// rest).
TEST_F(BindTabsImageTest, TheTabsDestructorGivesBackWhatItHolds) {
  void* mem = ::operator new(sizeof(Edit::TabsImage::Tab), std::align_val_t(alignof(Edit::TabsImage::Tab)));
  auto* tab = new (mem) Edit::TabsImage::Tab;
  tab->create(Str(u"a tab of a longer text than fits inline"));
  tab->image = pic;
  MV::Button* onPage = new MV::Button;
  onPage->create(Str(u"on the page"));
  tab->page.add(*onPage, *tab);
  EXPECT_EQ(MVTest::CacheRefs(_Images, pic()), 2);
  BindMachine m;
  m.put<Ptr>(OBJ, tab);
  m.perform("void MV.Edit.TabsImage.Tab.~Tab()", {BStackRef(OBJ)});
  EXPECT_EQ(MVTest::CacheRefs(_Images, pic()), 1);
  EXPECT_EQ(onPage->parent(), nullptr) << "the page let go of its child";
  delete onPage;
  ::operator delete(mem, std::align_val_t(alignof(Edit::TabsImage::Tab)));
}

// The static Save(dialog) acts as that dialog's doSave, Close(dialog) as
// its doClose; no other dialog is touched.
TEST_F(BindToolWindowTest, StaticSaveAndCloseActOnTheDialogGiven) {
  const struct Row {
    const char* text;
    const char* effect;
  } rows[] = {
      {"void MV.Edit.SaveChanges.Save(MV.Edit.SaveChanges&)", "save"},
      {"void MV.Edit.SaveChanges.Close(MV.Edit.SaveChanges&)", "close"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Edit::SaveChanges other, dialog;
    BindMachine       m;
    m.put<Ptr>(OBJ, &other);
    m.perform("void MV.Edit.SaveChanges.create()", {BStackRef(OBJ)});
    m.put<Ptr>(OBJ, &dialog);
    m.perform("void MV.Edit.SaveChanges.create()", {BStackRef(OBJ)});
    Edit::SaveChanges::Elm e;
    e.name = u"x";
    e.save = SaveElm, e.close = CloseElm;
    Edit::SaveChanges::Elm kept = e;
    kept.name = u"other";
    other.set(kept);
    dialog.set(e);
    EXPECT_TRUE(dialog.visible());
    Saved().clear();
    m.put<Ptr>(ARGS, &dialog);
    m.perform(r.text, {BStackRef(ARGS)});
    const std::vector<std::string> want =
        std::string(r.effect) == "save" ? std::vector<std::string>{"save x", "close x"} : std::vector<std::string>{"close x"};
    EXPECT_EQ(Saved(), want);
    EXPECT_EQ(dialog.elms.elms(), 0);
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(other.elms.elms(), 1);
    other.del(), dialog.del();
  }
}

// The property window's rows through their texts: add makes the row of a
// member, toGui shows the object's value, autoData binds the rows to the
// object, and update refreshes every row but the one being typed into.
TEST_F(BindToolWindowTest, PropertyWindowRowsFollowTheObject) {
  struct Record {
    Int count = 5;
  } rec;
  Edit::PropWin w;
  w.create(u"Props");
  BindMachine m;
  m.put<Ptr>(OBJ, &w);
  Str&        name = m.make<Str>(ARGS, u"Count");
  MemberDesc& member = m.make<MemberDesc>(ARGS + 32);
  member.set(rec.count, &rec);
  m.perform("MV.Property& MV.Edit.PropWin.add(const MV.Str&,const MV.MemberDesc&)",
            {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 32)});
  ASSERT_EQ(w.props.elms(), 1);
  Property& row = w.props[0];
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&row));
  m.put<Ptr>(ARGS + 128, &rec);
  const char* texts[] = {"MV.Edit.PropWin& MV.Edit.PropWin.toGui(Ptr)", "MV.Edit.PropWin& MV.Edit.PropWin.autoData(Ptr)",
                         "MV.Edit.PropWin& MV.Edit.PropWin.update(Ptr)"};
  auto call = [&](Int i) {
    m.put<Ptr>(OUT, null);
    m.perform(texts[i], {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS + 128)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&w)) << texts[i];
  };
  call(0);
  EXPECT_EQ(MVTest::Txt(row.textline()), "5");
  call(1);
  EXPECT_EQ(row.autoData(), Ptr(&rec));
  rec.count = 7;
  Gui.kb(&row.textline); // as while the user types into it
  call(2);
  EXPECT_EQ(MVTest::Txt(row.textline()), "5") << "the row being typed into is left alone";
  Gui.kb(null);
  call(2);
  EXPECT_EQ(MVTest::Txt(row.textline()), "7");
  name.~Str();
  member.~MemberDesc();
}

// --- the world editor's area neighbours ----------------------------------------------------
class BindEditAreaTest : public MVTest::EditorFrame {};

TEST_F(BindEditAreaTest, RightAndForwardNeighboursAreTheGridsAreas) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::Area& right = *Edit::World.areaGet(VecI2(1, 0));
  Edit::Area& forward = *Edit::World.areaGet(VecI2(0, 1));
  const struct Row {
    const char*  text;
    Edit::Area*  of;
    Edit::Area*  want;
  } rows[] = {
      {"MV.Edit.Area* MV.Edit.Area.r()", &a, &right},   {"MV.Edit.Area* MV.Edit.Area.r()", &right, null},
      {"MV.Edit.Area* MV.Edit.Area.f()", &a, &forward}, {"MV.Edit.Area* MV.Edit.Area.f()", &forward, null},
  };
  BindMachine m;
  for (const Row& r : rows) {
    m.put<Ptr>(OBJ, r.of);
    m.put<Ptr>(OUT, &m);
    m.perform(r.text, {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(r.want)) << r.text;
  }
  Edit::World.delAreas();
}
} // namespace bind_edit_tools_test

namespace bind_edit_tools_test {
// --- the material list -----------------------------------------------------------------------
// Material files written by the engine's writer under the data folder.
class BindMaterialListTest : public BindToolWindowTest {
 protected:
  void material(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(data.path() + "/" + name).parent_path());
    Material m;
    m.reset();
    m.validate();
    ASSERT_TRUE(m.save(Str((data.path() + "/" + name).c_str())));
  }
  std::vector<std::string> listed() const {
    std::vector<std::string> out;
    for (Int i = 0; i < list.data.elms(); i++) out.push_back(MVTest::Txt(Replace(list.data[i].name, u'\\', u'/')));
    std::sort(out.begin(), out.end());
    return out;
  }
  Edit::MaterialList list;
};

// create makes the hidden window with its list under the GUI; load lists
// the material files of the data folder's material folders; select keeps
// the requester and opens the window (listing anew), a second select
// closes it.
TEST_F(BindMaterialListTest, CreateLoadAndSelectThroughTheirTexts) {
  material("Mtrl/stone.mtrl");
  material("Materials/deep/grass.mtrl");
  material("Other/skipped.mtrl");
  BindMachine m;
  m.put<Ptr>(OBJ, &list);
  m.perform("void MV.Edit.MaterialList.create()", {BStackRef(OBJ)});
  EXPECT_EQ(list.parent(), Gui.desktop());
  EXPECT_TRUE(list.hidden());
  EXPECT_EQ(list.list.parent(), &list.region);
  EXPECT_EQ(list.requester, nullptr);
  EXPECT_TRUE(listed().empty());
  m.perform("void MV.Edit.MaterialList.load()", {BStackRef(OBJ)});
  EXPECT_EQ(listed(), (std::vector<std::string>{"Materials/deep/grass.mtrl", "Mtrl/stone.mtrl"}));
  EXPECT_EQ(list.list.elms(), 2);

  material("Material/wood.mtrl");
  Int requester = 0;
  m.put<Ptr>(ARGS, &requester);
  m.perform("void MV.Edit.MaterialList.select(Ptr)", {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(list.requester, Ptr(&requester));
  EXPECT_TRUE(list.visible());
  EXPECT_EQ(listed(), (std::vector<std::string>{"Material/wood.mtrl", "Materials/deep/grass.mtrl", "Mtrl/stone.mtrl"}))
      << "opening lists anew";
  m.perform("void MV.Edit.MaterialList.select(Ptr)", {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_TRUE(list.hidden());
  list.release();
}

// --- the heightmap's mesh --------------------------------------------------------------------
class BindHeightmapBuildTest : public world_test::TerrainMeshTest {};

// Level 0's normals of every part, in order.
std::vector<Vec> Normals(const Mesh& mesh) {
  std::vector<Vec> n;
  for (Int p = 0; p < mesh.parts.elms(); p++)
    for (Int v = 0; v < mesh.parts[p].base.vtxs(); v++) n.push_back(mesh.parts[p].base.vtx.nrm(v));
  return n;
}

// build through its text makes the mesh the engine's build makes with the
// neighbour in the slot the text names (the right neighbour's heights bend
// the right border's normals, the forward one's the forward border's);
// del empties the heightmap and returns it.
TEST_F(BindHeightmapBuildTest, BuildTakesTheNeighboursInTheirSlotsAndDelEmpties) {
  Edit::Heightmap h, high;
  h.create(5, 0, world_test::Mtrl(1), false, null, null, null, null, null, null, null, null);
  high.create(5, 3, world_test::Mtrl(1), false, null, null, null, null, null, null, null, null);
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 5; x++) h.height(x, y, 0.1f * Flt(x) + 0.05f * Flt(y * y));
  BindMachine m;
  m.put<Ptr>(OBJ, &h);
  std::vector<Vec> bySlot[2];
  for (Int slot : {1, 3}) {
    SCOPED_TRACE(slot == 1 ? "right" : "forward");
    Mesh bound, direct;
    m.put<Ptr>(ARGS, &bound);
    m.put<Int>(ARGS + 8, 0), m.put<Flt>(ARGS + 12, 1), m.put<Bool>(ARGS + 16, false);
    Edit::Heightmap* nb[8] = {};
    nb[slot] = &high;
    for (Int i = 0; i < 8; i++) m.put<Ptr>(ARGS + 24 + 8 * i, nb[i]);
    std::vector<CodeOperand> ops = {BStackRef(OBJ), BStackRef(ARGS), BStack(ARGS + 8), BStack(ARGS + 12), BStack(ARGS + 16)};
    for (Int i = 0; i < 8; i++) ops.push_back(BStack(ARGS + 24 + 8 * i));
    m.perform("void MV.Edit.Heightmap.build(MV.Mesh&,Int,Flt,Bool,MV.Edit.Heightmap*,MV.Edit.Heightmap*,"
              "MV.Edit.Heightmap*,MV.Edit.Heightmap*,MV.Edit.Heightmap*,MV.Edit.Heightmap*,MV.Edit.Heightmap*,"
              "MV.Edit.Heightmap*)",
              ops);
    h.build(direct, 0, 1, false, nb[0], nb[1], nb[2], nb[3], nb[4], nb[5], nb[6], nb[7]);
    ASSERT_GT(bound.parts.elms(), 0);
    EXPECT_EQ(bound.parts.elms(), direct.parts.elms());
    EXPECT_EQ(bound.lods(), direct.lods());
    EXPECT_NEAR(bound.box.max.y, 0.4f + 0.8f, 1e-4f) << "the highest corner";
    bySlot[slot == 3] = Normals(bound);
    EXPECT_EQ(bySlot[slot == 3], Normals(direct));
  }
  EXPECT_NE(bySlot[0], bySlot[1]) << "the slot decides which border bends";

  m.perform("MV.Edit.Heightmap& MV.Edit.Heightmap.del()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&h));
  EXPECT_EQ(h.resolution(), 0);
  EXPECT_EQ(h.palette.elms(), 0);
}
} // namespace bind_edit_tools_test
