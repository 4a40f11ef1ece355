// The world editor's small dialogs through their menu entries and keys:
// "New World" (the density readout, the save-changes prompt, the new
// unnamed world), "Go To Position" (the camera's area on every opening) and
// "Grid Plane Level" (its three sources, every frame on the manual clock);
// and the two ways in of the world folders: a world file opened through the
// shell, and the never-saved sessions offered when the world editor shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "application/kb_codes.h"
#include "base/text_compare.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_dialogs.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "edit/world/world_sessions.h"
#include "graphics/camera.h"
#include "testing/editor_frame.h"
#include "world_frame.h"

namespace world_dialogs_test {
using namespace MV;
namespace fs = std::filesystem;
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

struct NamedMode : Edit::EditMode {
  void create() override {}
  void visible(Bool) override {}
  void update() override {}
};
NamedMode Modes[2];

class WorldDialogs : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    Edit::World.setEditMode(0, Modes[0], u"Heightmap", Str());
    Edit::World.setEditMode(1, Modes[1], u"Object", Str());
  }
  void SetUp() override {
    EditorFrame::SetUp();
    Edit::World.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
    Edit::World.changed = Edit::World.changedUndo = false;
    Edit::Mode(Edit::MODE_WORLD); // the world editor's update runs the grid plane's source
    frame();
  }
  void TearDown() override {
    Edit::World.objSel.clear();
    Edit::World.objs.clear();
    Edit::World.editModes.clear();
    Edit::GridPlaneLevel.source.set(Edit::GridPlaneLevelWindow::CUSTOM, true);
    if (Edit::World.v4.fpp()) Edit::World.v4.toggleFpp();
    EditorFrame::TearDown();
  }
  // The entry at a bar path, run as a click runs it.
  void run(const std::string& path) {
    const CMenuElm* e = MVTest::BarEntry(path);
    ASSERT_NE(e, nullptr) << path;
    ASSERT_NE(e->func, nullptr) << path;
    barRun(path);
  }
  void press(int k) {
    key(k, true);
    frame();
    key(k, false);
    frame();
  }
  // Types the text into the field with the keyboard focus, replacing its selection.
  void typeText(const std::u16string& text) {
    for (char16_t c : text) type(c);
    frame();
  }
  static std::string Density() { return U8(Edit::NewWorld.density()); }
};

TEST_F(WorldDialogs, NewWorldReadsItsDensityAndStartsAnUnnamedWorld) {
  run("World/New");
  Edit::NewWorldWindow& w = Edit::NewWorld;
  ASSERT_TRUE(w.visible());
  EXPECT_EQ(Density(), "1 per meter") << "64 / 64";
  w.areaSize.set(0);
  w.hmRes.set(2);
  frame();
  EXPECT_EQ(Density(), "4 per meter") << "128 / 32";
  w.hmRes.set(0);
  w.areaSize.set(2);
  frame();
  EXPECT_EQ(Density(), "0.25 per meter") << "32 / 128";

  Edit::World.dirSave = u"/not/a/world"; // an open world's name is dropped
  const Str old_session = Edit::World.dirTemp;
  press(KB_ENTER);
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Edit::World.areaSize(), 128);
  EXPECT_EQ(Edit::World.hmRes(), 33) << "32 made a power of two plus one";
  EXPECT_EQ(Edit::World.path2DRes(), 32);
  EXPECT_EQ(U8(Edit::World.dirSave), "");
  const fs::path session(U8(Edit::World.dirTemp));
  EXPECT_NE(U8(Edit::World.dirTemp), U8(old_session));
  EXPECT_EQ(session.parent_path().string(), exe.path());
  EXPECT_EQ(session.filename().string().rfind("World Editor Temp ", 0), 0u);
  EXPECT_FALSE(fs::exists(U8(old_session))) << "the previous session went";
  EXPECT_FALSE(Edit::World.changed);

  // The settings stay when the editor state ends and starts again.
  Edit::World.stateShut();
  Edit::World.stateInit();
  EXPECT_EQ(Edit::World.areaSize(), 128);
  EXPECT_EQ(Edit::World.hmRes(), 33);

  // "Cancel" starts nothing.
  run("World/New");
  w.cancel.push();
  frame();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(U8(Edit::World.dirTemp), session.string());
}

TEST_F(WorldDialogs, NewWorldAsksAboutUnsavedChangesFirst) {
  Edit::World.changed = true;
  run("World/New");
  EXPECT_TRUE(Edit::NewWorld.hidden());
  ASSERT_TRUE(Edit::SaveChangesDialog.visible());
  Edit::SaveChangesDialog.cancel.push();
  frame();
  EXPECT_TRUE(Edit::NewWorld.hidden()) << "cancelled: nothing further";

  run("World/New");
  ASSERT_TRUE(Edit::SaveChangesDialog.visible());
  Edit::SaveChangesDialog.no.push();
  frame();
  EXPECT_TRUE(Edit::NewWorld.visible());
  Edit::NewWorld.hide();
}

TEST_F(WorldDialogs, GoToShowsTheCameraAreaEachTimeItOpens) {
  Edit::World.cameraGoTo(VecI2(3, -2));
  frame();
  run("WE Edit/Go To Position");
  Edit::GoToWindow& g = Edit::GoTo;
  ASSERT_TRUE(g.visible());
  EXPECT_EQ(U8(g.x()), "3");
  EXPECT_EQ(U8(g.z()), "-2");
  EXPECT_EQ(Gui.kb(), &g.x) << "X has the keyboard";

  // Edited, then closed with Escape: the next opening shows the camera's area again.
  typeText(u"17");
  EXPECT_EQ(U8(g.x()), "17") << "the selection was replaced";
  press(KB_ESC);
  ASSERT_TRUE(g.hidden());
  run("WE Edit/Go To Position");
  EXPECT_EQ(U8(g.x()), "3");

  // Enter goes: the camera target to the centre of the typed area, at its height.
  const Flt y = Cam.at.y;
  g.x.set(u"-5");
  g.z.set(u"not a number");
  press(KB_ENTER);
  EXPECT_TRUE(g.hidden());
  frame();
  EXPECT_FLOAT_EQ(Cam.at.x, -4.5f * 32);
  EXPECT_FLOAT_EQ(Cam.at.z, 0.5f * 32) << "no number reads as 0";
  EXPECT_FLOAT_EQ(Cam.at.y, y);
  run("WE Edit/Go To Position");
  EXPECT_EQ(U8(g.x()), "-5");
  EXPECT_EQ(U8(g.z()), "0");
  g.hide();
}

TEST_F(WorldDialogs, GridPlaneLevelFollowsItsSourceEveryFrame) {
  Edit::GridPlaneLevelWindow& g = Edit::GridPlaneLevel;
  run("WE Edit/Set Grid Plane Level");
  ASSERT_TRUE(g.visible());
  ASSERT_EQ(g.props.elms(), 1);
  Property& level = g.props[0];
  EXPECT_EQ(U8(level.name()), "Level ");
  auto rowShown = [&] {
    const Vec2 at = level.textline.screenPos() + Vec2(0.01f, -0.01f);
    return Gui.objAtPos(at) == &level.textline;
  };
  EXPECT_TRUE(rowShown());

  // Custom: the typed value, applied while the window is hidden too.
  level.textline.set(u"12.5");
  press(KB_ENTER);
  EXPECT_TRUE(g.hidden()) << "Enter closes it";
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, 12.5f);
  Edit::World.gridLevel = 3;
  frame();
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, 12.5f) << "the field holds the level";

  // Camera target: its height, except with the first-person camera.
  run("WE Edit/Set Grid Plane Level");
  g.source.set(Edit::GridPlaneLevelWindow::CAMERA_TARGET);
  frame();
  EXPECT_FALSE(rowShown());
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, Cam.at.y);
  Edit::World.gridLevel = 40;
  Edit::World.v4.toggleFpp();
  frames(2);
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, 40) << "first-person camera: unchanged";
  Edit::World.v4.toggleFpp();

  // Selection: the selection point's height; without one the level stays.
  g.source.set(Edit::GridPlaneLevelWindow::SELECTION);
  frames(2);
  EXPECT_FALSE(rowShown());
  Edit::World.gridLevel = 7;
  frame();
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, 7) << "nothing selected";
  Edit::World.mode(1);
  Edit::Obj& o = Edit::World.objs.New();
  o.matrix.pos.set(1, -6, 2);
  Edit::World.objSel.New() = &o;
  frame();
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, -6);

  g.source.set(Edit::GridPlaneLevelWindow::CUSTOM);
  frame();
  EXPECT_TRUE(rowShown());
  EXPECT_FLOAT_EQ(Edit::World.gridLevel, 12.5f) << "back to the typed value";
  g.hide();
}
TEST_F(WorldDialogs, AWorldFileOpenedThroughTheShellOpensWithASessionInside) {
  const std::string world = exe.path() + "/Island.world";
  fs::create_directories(world + "/Edit/Area");
  Edit::WorldSettings settings;
  ASSERT_TRUE(settings.reset().areaSize(128).save(Str((world + "/Edit/Settings").c_str())));
  Edit::World.changed = true;
  Edit::OpenFile(Str(world.c_str()), false);
  frame();
  ASSERT_TRUE(Edit::SaveChangesDialog.visible()) << "unsaved changes are asked about first";
  Edit::SaveChangesDialog.no.push();
  frame();
  EXPECT_EQ(U8(Edit::World.dirSave), world);
  const fs::path session(U8(Edit::World.dirTemp));
  EXPECT_EQ(session.parent_path().string(), world);
  EXPECT_EQ(session.filename().string().rfind("Temp ", 0), 0u);
  EXPECT_EQ(Edit::World.areaSize(), 128);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_WORLD);
}

// Sessions of never-saved worlds lie beside the executable at start-up.
class StartUpSessions : public WorldDialogs {
 protected:
  void hooks() override {
    fs::create_directories(exe.path() + "/World Editor Temp 2020-01-02 03,04,05/Area");
    WorldDialogs::hooks();
  }
};

TEST_F(StartUpSessions, AreOfferedWhenTheWorldEditorShows) {
  ASSERT_EQ(Edit::Sessions.rows.elms(), 1);
  EXPECT_TRUE(Edit::Sessions.visible()) << "shown with the world editor";
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  frame();
  EXPECT_TRUE(Edit::Sessions.hidden()) << "hidden with it";
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  ASSERT_TRUE(Edit::Sessions.visible());
  Edit::Sessions.resume(Edit::Sessions.rows[0]);
  EXPECT_EQ(U8(Edit::World.dirSave), "");
  EXPECT_EQ(fs::path(U8(Edit::World.dirTemp)).filename().string(), "World Editor Temp 2020-01-02 03,04,05");
  EXPECT_TRUE(Edit::Sessions.hidden());
}
} // namespace world_dialogs_test
