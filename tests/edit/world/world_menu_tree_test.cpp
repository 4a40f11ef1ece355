// The world editor's whole menu tree, entry by entry as a click runs it:
// every entry with a command shows that command's effect, the entries that
// only carry a tick just flip it, and no entry of the tree is left out of
// the table. The commands at the cursor show their key hint while the
// cursor is not usable and act at it when it is; the Insert key reaches
// only the current edit mode's menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "application/state.h"
#include "base/path.h"
#include "edit/shell/editor.h"
#include "edit/shell/environment_options.h"
#include "edit/world/edit_mode_path.h"
#include "edit/world/edit_mode_water.h"
#include "edit/world/map_import.h"
#include "edit/world/mini_map.h"
#include "edit/world/obj_brush.h"
#include "edit/world/obj_list.h"
#include "edit/world/object_grid.h"
#include "edit/world/resize_windows.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_dialogs.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_file_dialogs.h"
#include "edit/world/world_install.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "testing/editor_frame.h"
#include "testing/temp_dir.h"
#include "world_frame.h"

namespace world_menu_tree_test {
using namespace MV;

// The cursor as the tests set it (the cursor update replaced by a seam).
struct TestCursor {
  // Both flags are statics that outlive a test, so TearDown puts them back to false. They are
  // separate because a cursor can be over a view and still hit nothing, the case onView true with
  // valid false.
  static inline Bool onView = false, valid = false;
  // With the area size of 32 that SetUp chooses, x = 16 and z = 16 lie in the middle of area (0,
  // 0). The cursor rows therefore look for their heightmap or path in that area, and the object
  // inserted at the cursor is expected at this very point.
  static inline Vec  pos{16, 0, 16};
  // Runs in place of the editor's own cursor update, so the world cursor follows these statics and
  // not the mouse. It fills the world position and the area position together, since commands may
  // read either of them.
  static void        update() {
    Edit::WorldEditor& w = Edit::World;
    w.cursor.onView = onView;
    w.cursor.isValid = valid;
    // The previous position gets the same value, so the cursor never seems to have moved between
    // two updates.
    w.cursor.position = w.cursorPosPrev = pos;
    // Taken from the editor's own conversion, so the area position stays in step with the area
    // size in the settings.
    w.cursor.areaPos = w.worldToAreaPos(pos);
  }
};

Window ConnectWindow; // stands for the data-server connect window
// Counts the calls of the centring function that the "Camera Center On Selection" row puts in. The
// row sets it to 0 first and expects exactly 1, so a click that centres twice fails as well as one
// that does nothing.
int    Centred = 0;
// The play state: one frame of it, then back to the editor's state.
State* EditorState = nullptr;
// Set by PlayUpdate and cleared by the row that clicks "Play Last Build", so a true value there
// comes from that click.
bool   Played = false;
// The first update already sets the editor's state again, so play ends by itself and the test goes
// on in the editor. EditorState is dereferenced without a check: SetUp has to fill it before any
// row starts play.
Bool   PlayUpdate() {
  Played = true;
  EditorState->set();
  return true;
}
// The second callback is empty, so the state's visible trace is the Played flag. The world editor
// takes it for the game only while Edit::StateGame points to it; the rows set and clear that
// pointer to get both answers of the play commands.
State PlayState(PlayUpdate, [] {});

// Brings up the editor in world mode with a cursor the test sets by hand, no shader techniques and
// a small world around area (0, 0). Edit::World and the display are global, so whatever a test
// hooks or switches here is undone in TearDown. The static helpers below build the heightmap,
// object, waypoint or lake that a menu command needs to work on.
class WorldMenuTreeTest : public MVTest::EditorFrame {
 protected:
  MVTest::TempDir saved; // a world folder for the build commands
  // The three functions found in the world editor at SetUp. They are plain function pointers,
  // which is why the replacements are static functions or lambdas without captures.
  void (*savedCursor)() = nullptr;
  void (*savedCentre)(Bool) = nullptr;
  void (*savedShader)() = nullptr;

  // The views' draw function has to be in place before start-up, so it is set here and not in
  // SetUp's later part. The connect window is handed out by address: the object exists already,
  // while its GUI part is created in SetUp after the base class has started the GUI.
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    Edit::Editors.connect.window = [] { return &ConnectWindow; };
  }
  // The order matters: the folder needs no editor, the windows and the world settings need the
  // started one, and the two frames at the end need the cursor, the technique functions and the
  // camera all set.
  void SetUp() override {
    // A world folder whose last build did not finish: only a cleaning build starts.
    std::filesystem::create_directories(saved.path() + "/Game");
    // The temporary stream creates the file and closes it at once, leaving it empty; the build
    // rows need no more than its presence for the error that asks for a clean build.
    std::ofstream(saved.path() + "/Game/Build Incomplete");
    EditorFrame::SetUp();
    // The way back for PlayUpdate, which returns to this state after one update.
    EditorState = &editState;
    // Message boxes left from start-up are removed, so a test begins with none open.
    MsgBoxesDel();
    // Created once the GUI runs and hidden straight away: the synchronize rows take a visible
    // window as proof that the command asked for a connection.
    ConnectWindow.create(Rect(-0.3f, -0.2f, 0.3f, 0.2f), u"Connect");
    ConnectWindow.hide();
    Edit::Mode(Edit::MODE_WORLD);
    Edit::WorldEditor& w = Edit::World;
    // The terrain meshes choose no techniques (the data folder holds no
    // shaders), also after the views' technique choice put the engine's back.
    NoEngineTechniques();
    // The views have a technique choice of their own, apart from the display's, so it needs the
    // empty choice too.
    w.viewShaderFunc = NoTech;
    savedShader = w.setShaderFunc;
    // The editor's choice runs first and the empty functions go in after it. In the other order
    // chooseShader would have the last word and the engine's techniques would be back.
    w.setShaderFunc = [] {
      Edit::World.chooseShader();
      NoEngineTechniques();
    };
    // Area size 32 is the smallest one, which the "Decrease Area Size" row relies on for its
    // refusal. It also makes the cursor position (16, 0, 16) the centre of area (0, 0).
    w.settings.areaSize(32).hmRes(5).path2DRes(8);
    savedCursor = w.cursorUpdate;
    w.cursorUpdate = TestCursor::update;
    // Saved here but not replaced: one row of the table puts in its own centring function, and
    // TearDown then has the right one to restore.
    savedCentre = w.cameraCenterFunc;
    // This also runs the first frame with the replaced cursor update, so a test starts with a
    // cursor that is off the views and not valid.
    cursor(false, false);
    w.areaRadius(1);
    w.cameraView(2);
    // The camera looks at the cursor's spot from a distance of 34, pitched down by 1.2 radians or
    // about 69 degrees, so that area (0, 0) is among the areas around it.
    w.v4.view[2].camera.setSpherical(Vec(16, 0, 16), 0, -1.2f, 0, 34);
    frames(2); // the areas around the camera
  }
  // Undoes what SetUp and the rows changed, also when a failed assertion ended the test halfway,
  // with the play state or the synchronize level still set. The world's own state and the connect
  // window go first, while the editor is still running; the technique functions follow the base
  // class's tear-down.
  void TearDown() override {
    Edit::WorldEditor& w = Edit::World;
    w.cursorUpdate = savedCursor;
    w.cameraCenterFunc = savedCentre;
    Edit::StateGame = nullptr;
    w.syncLevel = 0;
    // The temporary folder is deleted with the fixture, after this function, so the editor has to
    // let go of its path now.
    w.setDirs(S, w.dirTemp);
    // Selection and undo steps belong to the objects this test made and must not carry over to the
    // next one.
    w.objSelClear();
    w.delUndo();
    // The window is a global that outlives the GUI, so its GUI part is deleted before the base
    // class shuts the GUI down.
    ConnectWindow.del();
    EditorFrame::TearDown();
    // Cleared only now, so that a draw during the tear-down above still finds the empty choices.
    // The functions are global to the display and would otherwise stay for later tests.
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    Edit::World.viewShaderFunc = nullptr;
    Edit::World.setShaderFunc = savedShader;
    TestCursor::onView = TestCursor::valid = false;
  }

  // Null for each render mode and material set means that a mesh has no technique to draw with.
  // The signature suits both the display's and the views' choice, so the one function serves both.
  static ShaderTech* NoTech(RENDER_MODE, Material*[4], UInt, Int, Bool) { return nullptr; }
  // The forward and blend light choices return types of their own, so they cannot share NoTech and
  // get a lambda each. SetUp calls this once directly, and the replaced setShaderFunc calls it
  // again after each choice of the editor.
  static void        NoEngineTechniques() {
    D.setShaderFunc(NoTech)
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  }
  // The world editor reads the cursor in its update, after the GUI's
  // (which runs the commands): a frame makes the new cursor current.
  void cursor(bool on_view, bool valid) {
    // The position stays as it is; just the two flags change. Because a frame runs inside, rows
    // that count messages call at_message after this function, so that nothing the frame brings up
    // is taken for the command's message.
    TestCursor::onView = on_view;
    TestCursor::valid = valid;
    frame();
  }
  // Reads the tick from the menu itself by the entry's path, the same path the click uses, so the
  // rows need not know which variable of the editor it drives.
  static bool tick(const std::string& path) { return Edit::MainMenu(Str(path.c_str())); }
  static bool shown(const GuiObj& o) { return o.visible(); }
  size_t msgs() const { return messages().size(); }
  // True if messages were added since `before` and the last one has exactly this title and
  // contains `part`. The default empty part is found in any text, so it leaves the text unchecked.
  // The size test comes first and also guards back(): more than `before` messages means at least
  // one.
  bool   newMessage(size_t before, const char* title, const char* part = "") const {
    const auto m = messages();
    return m.size() > before && m.back().first == title && m.back().second.find(part) != std::string::npos;
  }

  // --- arrangements ---
  static Edit::Area& hmArea() {
    // The heightmap is created only if the area has none, so a repeated call keeps the existing
    // one. The plain area() that the rows use for checking is not enough here, since the area
    // itself may have to be made first.
    Edit::Area* a = Edit::World.areaGet(VecI2(0, 0));
    if (!a->heightmap()) a->hmCreate(false, false);
    return *a;
  }
  // A new object at p, selected alone.
  static Edit::Obj& object(const Vec& p) {
    // With the old selection cleared first, the new object is the one at index 0. Otherwise index
    // 0 could still be an object from an earlier row.
    Edit::World.objSelClear();
    Edit::World.objCreate(p);
    return *Edit::World.objSel[0];
  }
  // Needs a selected object. After "Object/Delete" the selection is empty, so the following row
  // makes a new object before it or a later row asks for this one.
  static Edit::Obj& selectedObject() { return *Edit::World.objSel[0]; }
  // A selected waypoint through points at x = 1, 2, 3.
  static Edit::Waypoint& waypoint() {
    Edit::WorldEditor& w = Edit::World;
    // With nothing selected the first point starts a new waypoint, and the next two are added to
    // it as the selected one. Without this line all three would go to the waypoint of an earlier
    // row.
    w.waypointSel = nullptr;
    for (int x = 1; x <= 3; x++) w.waypointCreate(Vec(Flt(x), 0, 4));
    return *w.waypointSel;
  }
  // The points' x positions as one digit each, in order: the waypoint made above reads "123", and
  // after a rotation to the left "231". This works for x from 0 to 9, since the value is simply
  // added to the character 0.
  static std::string xs(const Edit::Waypoint& p) {
    std::string s;
    for (Int i = 0; i < p.points(); i++) s += char('0' + Int(p.waypoint.points[i].pos.x));
    return s;
  }
  // Counts over all lakes and their polygons, so a deleted point shows whichever lake lost it.
  static int lakePoints() {
    int n = 0;
    for (Int i = 0; i < Edit::World.lakes.elms(); i++)
      for (Int p = 0; p < Edit::World.lakes[i].polys.elms(); p++) n += Edit::World.lakes[i].polys[p].elms();
    return n;
  }
  // Together with the point count this tells the two create commands apart: a new point leaves the
  // number of polygons alone, a standalone one raises it by 1.
  static int lakePolys() {
    int n = 0;
    for (Int i = 0; i < Edit::World.lakes.elms(); i++) n += Edit::World.lakes[i].polys.elms();
    return n;
  }
  // A selected lake of one polygon of two points.
  static void lake() {
    Edit::WorldEditor& w = Edit::World;
    // The water mode has to be on lakes, as the water commands go by this choice. With no lake
    // selected the first point starts a new lake and the second joins its polygon, so the next
    // "Create New Point" brings that polygon to 3 points.
    Edit::WaterModes.kind.set(0, true);
    w.lakeSel = nullptr;
    w.lakeAddPoint(Vec(4, 0, 4), false);
    w.lakeAddPoint(Vec(6, 0, 4), false);
  }
};

// Every entry of the eight menus, by path.
void Walk(const CMenu& menu, const std::string& prefix, std::vector<std::string>& out) {
  // Depth first, with a submenu's own entry listed before its contents: "World/Build" comes before
  // "World/Build/Update Visible". The submenu entries thus need rows of their own in the table.
  for (Int i = 0; i < menu.elms(); i++) {
    const CMenuElm& e = menu.elm(i);
    if (!e.name.is()) continue; // a separator
    // The conversion to Str8 is a temporary; the std::string copies its characters before it goes.
    const std::string path = prefix + std::string(Str8(e.name)());
    out.push_back(path);
    if (e.menu) Walk(*e.menu, path + "/", out);
  }
}

// Works through a table of menu paths: prepare the state, run the entry through the menu bar,
// check what changed. The rows run from top to bottom on one editor, and many build on the state
// the row before them left. At the end the table is compared with the real menu tree.
TEST_F(WorldMenuTreeTest, EveryEntryRunsItsCommandAsAClickRunsIt) {
  Edit::WorldEditor& w = Edit::World;
  Edit::EnvironmentOptions* env = w.environmentOptions();
  ASSERT_NE(env, nullptr);
  // Notes passed from a row's arrange step to its effect check: a count, a flag and the number of
  // messages before the click. The lambdas hold them by reference, so a row that reads one has to
  // write it in its own arrange step, or it sees an earlier row's value.
  int  n = 0;
  bool b = false;
  size_t before = 0;
  Str    world_folder(saved.path().c_str());
  // A null effect marks a plain submenu, which is checked for having no command and is not
  // clicked. A path may appear in several rows, one for each situation its command is tried in.
  struct Row {
    const char*            path;
    std::function<void()>  arrange;
    std::function<bool()>  effect;
  };
  auto none = [] {};
  auto at_message = [&] { before = msgs(); };
  // The lambda returns a copy of the orientation, so m0 keeps the value from before the command
  // while the object itself turns.
  auto sel_matrix = [&] { return selectedObject().matrix.orn(); };
  Matrix3 m0;
  // Keep the order when adding rows. For example "Clean All and Build All" needs the world folder
  // left unset by the row above it, and "Path/Decrease Selection Size" expects 8 because the row
  // before went from 8 to 10. The lambdas are only stored here; they run in the loop below.
  const Row rows[] = {
      // --- World ---
      {"World/New", none, [&] { return shown(Edit::NewWorld); }},
      {"World/Save", [&] { Edit::WorldDialogs.world.hide(); },
       [&] { return shown(Edit::WorldDialogs.world) && Edit::WorldDialogs.world.mode == 1; }},
      {"World/Load", [&] { Edit::WorldDialogs.world.hide(); },
       [&] { return shown(Edit::WorldDialogs.world) && Edit::WorldDialogs.world.mode == 0; }},
      {"World/World Settings", none, nullptr},
      {"World/World Settings/Info", at_message, [&] { return newMessage(before, "World Settings"); }},
      {"World/World Settings/Decrease Area Size", at_message,
       [&] { return newMessage(before, "Information", "can't be decreased"); }}, // 32 is the smallest
      {"World/World Settings/Increase Area Size", none, [&] { return shown(Edit::WorldDialogs.increase); }},
      {"World/Object", none, [&] { return w.mode() == 1; }},
      {"World/Waypoint", none, [&] { return w.mode() == 2; }},
      {"World/Water", none, [&] { return w.mode() == 3; }},
      {"World/Path", none, [&] { return w.mode() == 4; }},
      {"World/Heightmap", none, [&] { return w.mode() == 0; }},
      {"World/Environment Options", [&] { b = shown(*env); }, [&] { return shown(*env) != b; }},
      {"World/Build", none, nullptr},
      // The folder of an unfinished build: only a cleaning build would start.
      {"World/Build/Update Visible", [&] { w.setDirs(world_folder, w.dirTemp), at_message(); },
       [&] { return newMessage(before, "Error", "clean"); }},
      {"World/Build/Clean All and Build Visible", [&] { w.setDirs(S, w.dirTemp), at_message(); },
       [&] { return newMessage(before, "Error", "Save the World"); }},
      {"World/Build/Clean All and Build All", at_message, [&] { return newMessage(before, "Error", "Save the World"); }},
      {"World/Build/Mini Map", none, [&] { return shown(Edit::MiniMapWindow); }},
      {"World/Play", none, nullptr},
      {"World/Play/Play Last Build", [&] { Edit::StateGame = &PlayState, Played = false; },
       [&] {
         frame(); // the switch, one frame of play, the way back
         return Played;
       }},
      // Without a play state nothing is built; with one the build is asked for.
      {"World/Play/Update Visible and Play", [&] { Edit::StateGame = nullptr, at_message(); },
       [&] { return msgs() == before; }},
      {"World/Play/Update Visible and Play", [&] { Edit::StateGame = &PlayState, w.setDirs(world_folder, w.dirTemp), at_message(); },
       [&] { return newMessage(before, "Error", "clean"); }},
      {"World/Play/Clean All and Play Visible", [&] { w.setDirs(S, w.dirTemp), at_message(); },
       [&] { return newMessage(before, "Error", "Save the World"); }},
      {"World/Play/Clean All and Play All", at_message, [&] { return newMessage(before, "Error", "Save the World"); }},
      {"World/Play/Clean All and Play Visible", [&] { Edit::StateGame = nullptr, at_message(); },
       [&] { return msgs() == before; }},
      {"World/Synchronize", none, nullptr},
      // Not logged in: the connect window; logged in without a connection: its error.
      {"World/Synchronize/Visible", [&] { ConnectWindow.hide(); }, [&] { return shown(ConnectWindow); }},
      {"World/Synchronize/All", [&] { ConnectWindow.hide(); }, [&] { return shown(ConnectWindow); }},
      {"World/Synchronize/Restore Visible", [&] { ConnectWindow.hide(); }, [&] { return shown(ConnectWindow); }},
      {"World/Synchronize/Visible", [&] { ConnectWindow.hide(), w.syncLevel = 1, at_message(); },
       [&] { return !shown(ConnectWindow) && newMessage(before, "Error", "Not connected"); }},
      {"World/Synchronize/All", at_message, [&] { return newMessage(before, "Error", "Not connected"); }},
      {"World/Synchronize/Restore Visible", at_message, [&] { return newMessage(before, "Error", "Not connected"); }},
      {"World/Synchronize/Connect to Server", none, [&] { return shown(ConnectWindow); }},
      // --- WE Edit ---
      {"WE Edit/Undo", [&] { w.syncLevel = 0, w.delUndo(), w.changed = false, w.changedUndo = true; },
       [&] { return w.changed && !w.changedUndo; }},
      {"WE Edit/Go To Position", none, [&] { return shown(Edit::GoTo); }},
      {"WE Edit/Cursor Collides with Heightmaps", none, [&] { return !tick("WE Edit/Cursor Collides with Heightmaps"); }},
      {"WE Edit/Cursor Collides with Objects", none, [&] { return !tick("WE Edit/Cursor Collides with Objects"); }},
      {"WE Edit/Set Grid Plane Level", none, [&] { return shown(Edit::GridPlaneLevel); }},
      // --- WE View ---
      {"WE View/Camera Top", [&] { w.cameraView(-1); }, [&] { return w.v4.sel() == 0; }},
      {"WE View/Camera Diagonal", none, [&] { return w.v4.sel() == 1; }},
      {"WE View/Camera Front", none, [&] { return w.v4.sel() == 2; }},
      {"WE View/Camera Left", none, [&] { return w.v4.sel() == 3; }},
      {"WE View/Camera Reset", [&] { w.v4.view[2].camera.setSpherical(Vec(50, 0, 50), 0.3f, -0.5f, 0, 20); },
       [&] { return w.v4.view[2].camera.at.length() < 1e-4f; }},
      {"WE View/Camera Axis Align", [&] { w.v4.view[2].camera.setSpherical(Vec(50, 0, 50), 0.3f, -0.5f, 0, 20); },
       [&] { return Abs(w.v4.view[2].camera.yaw - 0.3f) > 1e-3f || Abs(w.v4.view[2].camera.pitch + 0.5f) > 1e-3f; }},
      {"WE View/Camera Center On Selection", [&] { w.cameraCenterFunc = [](Bool) { Centred++; }, Centred = 0; },
       [&] {
         frame(); // the button's own command, queued by its push
         return Centred == 1;
       }},
      {"WE View/Camera Mode", [&] { b = w.v4.fpp(); }, [&] { return w.v4.fpp() != b; }},
      {"WE View/Camera Mode", [&] { b = w.v4.fpp(); }, [&] { return w.v4.fpp() != b; }}, // and back
      {"WE View/Camera Unlock", [&] { b = w.v4.lock(); }, [&] { return w.v4.lock() != b; }},
      {"WE View/Camera Unlock", [&] { b = w.v4.lock(); }, [&] { return w.v4.lock() != b; }},
      {"WE View/Camera Screen Controls", none, nullptr},
      {"WE View/Camera Screen Controls/Digital Pad", none, [&] { return w.v4.moveMode() == 1; }},
      {"WE View/Camera Screen Controls/Analog Pad", none, [&] { return w.v4.moveMode() == 2; }},
      {"WE View/Camera Screen Controls/Drag", none, [&] { return w.v4.moveMode() == 3; }},
      {"WE View/Camera Screen Controls/Arrows", none, [&] { return w.v4.moveMode() == 4; }},
      {"WE View/Camera Screen Controls/Orientation", [&] { b = w.v4.drawCube(); }, [&] { return w.v4.drawCube() != b; }},
      {"WE View/Camera Screen Controls/Zoom", [&] { b = w.v4.drawZoom(); }, [&] { return w.v4.drawZoom() != b; }},
      {"WE View/Wireframe", none, [&] { return tick("WE View/Wireframe"); }},
      {"WE View/Grid", none, [&] { return !tick("WE View/Grid"); }},
      {"WE View/Box", none, [&] { return !tick("WE View/Box"); }},
      {"WE View/Box of Not Selected", none, [&] { return tick("WE View/Box of Not Selected"); }},
      {"WE View/Textures", none, [&] { return !w.viewTextures; }},
      {"WE View/Orthogonal", [&] { b = w.v4.perspective(); }, [&] { return w.v4.perspective() != b; }},
      {"WE View/Objects", none, [&] { return !tick("WE View/Objects"); }},
      {"WE View/Physical Bodies", none, [&] { return tick("WE View/Physical Bodies"); }},
      {"WE View/Waypoints", none, [&] { return !tick("WE View/Waypoints"); }},
      {"WE View/Water", none, [&] { return !tick("WE View/Water"); }},
      {"WE View/Cursor Position Information", none, [&] { return tick("WE View/Cursor Position Information"); }},
      {"WE View/Object Matrix Points", none, [&] { return tick("WE View/Object Matrix Points"); }},
      {"WE View/Object Center Points", none, [&] { return tick("WE View/Object Center Points"); }},
      {"WE View/Grass Range", none, nullptr},
      {"WE View/Grass Range/0 m", none, [&] { return D.grassRange() == 0; }},
      {"WE View/Grass Range/50 m", none, [&] { return D.grassRange() == 50; }},
      {"WE View/Grass Range/200 m", none, [&] { return D.grassRange() == 200; }},
      {"WE View/Grass Range/400 m", none, [&] { return D.grassRange() == 400; }},
      {"WE View/Area Radius", none, nullptr},
      {"WE View/Area Radius/2", none, [&] { return w.areaRadius() == 2; }},
      {"WE View/Area Radius/4", none, [&] { return w.areaRadius() == 4; }},
      {"WE View/Area Radius/8", none, [&] { return w.areaRadius() == 8; }},
      {"WE View/Area Radius/16", none, [&] { return w.areaRadius() == 16; }},
      {"WE View/Area Radius/24", none, [&] { return w.areaRadius() == 24; }},
      {"WE View/Area Radius/32", none, [&] { return w.areaRadius() == 32; }},
      {"WE View/Area Radius/1", none, [&] { return w.areaRadius() == 1; }},
      {"WE View/Area Radius/Increase", [&] { w.areaRadius(3); }, [&] { return w.areaRadius() == 4; }},
      {"WE View/Area Radius/Decrease", [&] { w.areaRadius(3); }, [&] { return w.areaRadius() == 2; }},
      {"WE View/Area Radius/Extra", none, nullptr},
      {"WE View/Area Radius/Extra/1", none, [&] { return w.extraRadius() == 1; }},
      {"WE View/Area Radius/Extra/4", none, [&] { return w.extraRadius() == 4; }},
      {"WE View/Area Radius/Extra/8", none, [&] { return w.extraRadius() == 8; }},
      {"WE View/Area Radius/Extra/16", none, [&] { return w.extraRadius() == 16; }},
      {"WE View/Heightmaps with no Material", [&] { w.areaRadius(1); }, [&] { return !w.viewNoMaterial; }},
      {"WE View/Heightmaps number of Materials", none, [&] { return w.viewMaterialCount; }},
      // --- Heightmap (the cursor commands: the hint, then the work at a usable cursor) ---
      {"Heightmap/Insert", at_message, [&] { return newMessage(before, "Heightmap creation"); }},
      {"Heightmap/Insert", [&] { cursor(true, false), at_message(); },
       [&] { return msgs() == before && !w.area(VecI2(0, 0))->heightmap(); }}, // over a view, hitting nothing
      {"Heightmap/Insert", [&] { cursor(true, true); }, [&] { return w.area(VecI2(0, 0))->heightmap() != nullptr; }},
      {"Heightmap/Delete", [&] { cursor(false, false), at_message(); }, [&] { return newMessage(before, "Heightmap removing"); }},
      {"Heightmap/Delete", [&] { cursor(true, true); }, [&] { return !w.area(VecI2(0, 0))->heightmap(); }},
      {"Heightmap/Increase Selection Size", [&] { w.hmSelSize = 3; }, [&] { return w.hmSelSize == 4; }},
      {"Heightmap/Decrease Selection Size", none, [&] { return w.hmSelSize == 3; }},
      {"Heightmap/Affect Objects", [&] { w.hmSelSize = 0; }, [&] { return !tick("Heightmap/Affect Objects"); }},
      {"Heightmap/Affect Waypoints", none, [&] { return !tick("Heightmap/Affect Waypoints"); }},
      {"Heightmap/Import Height", none, [&] { return shown(Edit::HmImport) && Gui.window() == &Edit::HmImport; }},
      {"Heightmap/Import Color", none, [&] { return shown(Edit::ColorImport) && Gui.window() == &Edit::ColorImport; }},
      {"Heightmap/Import Material", none,
       [&] { return shown(Edit::MtrlImport) && Gui.window() == &Edit::MtrlImport; }},
      {"Heightmap/Resize", none, [&] { return shown(Edit::HeightmapResize); }},
      {"Heightmap/Ambient Occlusion", none, [&] { return !w.hmAmbientOcclusion; }},
      {"Heightmap/Mesh Quality", [&] { w.meshQuality(2); }, [&] { return w.meshQuality() == 0; }},
      {"Heightmap/Mesh Quality/Half", none, [&] { return w.meshQuality() == 1; }},
      {"Heightmap/Mesh Quality/Quarter", none, [&] { return w.meshQuality() == 2; }},
      {"Heightmap/Mesh Quality/Full", none, [&] { return w.meshQuality() == 0; }},
      {"Heightmap/PhysBody Storage", none, nullptr},
      {"Heightmap/PhysBody Storage/Universal", [&] { w.physStorage(false, false, false); },
       [&] { return w.physUniversal && !w.physPhysX && !w.physBullet; }},
      {"Heightmap/PhysBody Storage/Physx", none, [&] { return w.physUniversal && w.physPhysX && !w.physBullet; }},
      {"Heightmap/PhysBody Storage/Bullet", none, [&] { return w.physUniversal && w.physPhysX && w.physBullet; }},
      // --- Object ---
      {"Object/Insert", [&] { cursor(false, false), at_message(), n = w.objsNum(); },
       [&] { return newMessage(before, "Object placing") && w.objsNum() == n; }},
      {"Object/Insert", [&] { cursor(true, true), n = w.objsNum(); },
       [&] { return w.objsNum() == n + 1 && (selectedObject().pos() - TestCursor::pos).length() < 1e-3f; }},
      {"Object/Delete", [&] { n = w.objsNum(); }, [&] { return w.objsNum() == n - 1 && !w.objSel.elms(); }},
      {"Object/Align to Heightmap", [&] { hmArea(), object(Vec(16, 5, 16)); },
       [&] { return Abs(selectedObject().pos().y - w.hmHeight(selectedObject().pos())) < 1e-3f; }},
      {"Object/Align to Heightmap Normal", [&] { selectedObject().matrix.orn() = Matrix3().setRotateX(0.5f); },
       [&] { return (selectedObject().matrix.orn().y - Vec(0, 1, 0)).length() < 1e-3f; }},
      {"Object/Align to Grid", [&] { w.cursorAlignSize = 1, selectedObject().matrix.pos = Vec(16.3f, 0, 16.6f); },
       [&] { return Abs(selectedObject().pos().x - 16) < 1e-3f && Abs(selectedObject().pos().z - 17) < 1e-3f; }},
      {"Object/Randomize Object's Angle", [&] { m0 = sel_matrix(); },
       [&] { return (sel_matrix().x - m0.x).length() > 1e-4f && (sel_matrix().y - m0.y).length() < 1e-4f; }},
      {"Object/Heightmap Aligning", none, [&] { return !tick("Object/Heightmap Aligning"); }},
      {"Object/Heightmap Normal Aligning", none, [&] { return tick("Object/Heightmap Normal Aligning"); }},
      {"Object/Grid Aligning", none, [&] { return tick("Object/Grid Aligning"); }},
      {"Object/Random Object Angle on Insert", none, [&] { return tick("Object/Random Object Angle on Insert"); }},
      {"Object/Change Grid Size", none, [&] { return shown(Edit::ObjGrid); }},
      {"Object/Position Mode", [&] { w.transformTabs.set(-1); }, [&] { return w.transformTabs() == 0; }},
      {"Object/Scale Mode", none, [&] { return w.transformTabs() == 1; }},
      {"Object/Rotate Mode", none, [&] { return w.transformTabs() == 2; }},
      {"Object/Transform", none, nullptr},
      {"Object/Transform/Reset Rotation", [&] { selectedObject().matrix.orn() = Matrix3().setRotateZ(0.7f); },
       [&] { return (sel_matrix().x - Vec(1, 0, 0)).length() < 1e-4f && (sel_matrix().y - Vec(0, 1, 0)).length() < 1e-4f; }},
      {"Object/Transform/Rotate X", [&] { selectedObject().matrix.orn() = Matrix3(1.0f), m0 = sel_matrix(); },
       [&] { return (sel_matrix().x - m0.x).length() < 1e-4f && (sel_matrix().y - m0.y).length() > 0.5f; }},
      {"Object/Transform/Rotate Y", [&] { selectedObject().matrix.orn() = Matrix3(1.0f), m0 = sel_matrix(); },
       [&] { return (sel_matrix().y - m0.y).length() < 1e-4f && (sel_matrix().x - m0.x).length() > 0.5f; }},
      {"Object/Transform/Rotate Z", [&] { selectedObject().matrix.orn() = Matrix3(1.0f), m0 = sel_matrix(); },
       [&] { return (sel_matrix().z - m0.z).length() < 1e-4f && (sel_matrix().x - m0.x).length() > 0.5f; }},
      {"Object/Object List", [&] { b = shown(Edit::ObjListWindow); }, [&] { return shown(Edit::ObjListWindow) != b; }},
      {"Object/Object Brush", [&] { b = shown(Edit::ObjBrushWindow); }, [&] { return shown(Edit::ObjBrushWindow) != b; }},
      // --- Path ---
      {"Path/Insert", [&] { cursor(false, false), at_message(); }, [&] { return newMessage(before, "Path creation"); }},
      {"Path/Insert", [&] { cursor(true, true); }, [&] { return w.area(VecI2(0, 0))->data()->path() != nullptr; }},
      {"Path/Delete", [&] { cursor(false, false), at_message(); }, [&] { return newMessage(before, "Path removing"); }},
      {"Path/Delete", [&] { cursor(true, true); }, [&] { return !w.area(VecI2(0, 0))->data()->path(); }},
      {"Path/Increase Selection Size", [&] { w.pathSelSize = 8; }, [&] { return w.pathSelSize == 10; }},
      {"Path/Decrease Selection Size", none, [&] { return w.pathSelSize == 8; }},
      {"Path/Slope Based", none, [&] { return w.pathMode() == 1; }},
      {"Path/Manual", none, [&] { return w.pathMode() == 0; }},
      {"Path/Resize", none, [&] { return shown(Edit::PathResize); }},
      // --- Waypoint ---
      {"Waypoint/Create New Point", [&] { cursor(true, false), at_message(); },
       [&] { return newMessage(before, "Point placing"); }},
      {"Waypoint/Create New Point", [&] { cursor(true, true), w.waypointSel = nullptr, n = w.waypoints.elms(); },
       [&] { return w.waypoints.elms() == n + 1 && w.waypointSel && w.waypointSel->points() == 1; }},
      {"Waypoint/Delete Point", [&] { waypoint(); }, [&] { return w.waypointSel && xs(*w.waypointSel) == "12"; }},
      {"Waypoint/Delete Waypoint", [&] { waypoint(), n = w.waypoints.elms(); }, [&] { return w.waypoints.elms() == n - 1; }},
      {"Waypoint/Heightmap Aligning", none, [&] { return !tick("Waypoint/Heightmap Aligning"); }},
      {"Waypoint/Rotate Left", [&] { waypoint(); }, [&] { return xs(*w.waypointSel) == "231"; }},
      {"Waypoint/Rotate Right", [&] { waypoint(); }, [&] { return xs(*w.waypointSel) == "312"; }},
      {"Waypoint/Reverse", [&] { waypoint(); }, [&] { return xs(*w.waypointSel) == "321"; }},
      // --- Water ---
      {"Water/Create New Point", [&] { cursor(true, false), at_message(); }, [&] { return newMessage(before, "Point placing"); }},
      {"Water/Create Standalone Point", at_message, [&] { return newMessage(before, "Point placing"); }},
      {"Water/Create New Point", [&] { lake(), cursor(true, true), n = lakePolys(); },
       [&] { return lakePolys() == n && w.lakeSel && w.lakeSel->polys[0].elms() == 3; }},
      {"Water/Create Standalone Point", [&] { n = lakePolys(); }, [&] { return lakePolys() == n + 1; }},
      {"Water/Delete Point", [&] { lake(), n = lakePoints(); }, [&] { return lakePoints() == n - 1; }},
      {"Water/Delete Water", [&] { lake(), n = w.lakes.elms(); }, [&] { return w.lakes.elms() == n - 1; }},
  };
  // A set, so that several rows for one path count once in the comparison with the tree.
  std::set<std::string> listed;
  for (const Row& r : rows) {
    // Names the row in each failure below, which would otherwise all point at the same few lines.
    SCOPED_TRACE(r.path);
    listed.insert(r.path);
    CMenuElm* e = MVTest::BarEntry(r.path);
    // Ends the whole test, since the entry is dereferenced next and the later rows may need what
    // this one would have done.
    ASSERT_NE(e, nullptr);
    // An entry can have both a submenu and a command, like "Heightmap/Mesh Quality", which steps
    // from quality 2 round to 0. Such a row has an effect and goes on to the click.
    if (!r.effect) { // a submenu
      EXPECT_TRUE(e->menu && !e->func && !e->funcUser);
      continue;
    }
    EXPECT_TRUE(e->func || e->funcUser || (e->flag() & CMENU_TOGGLE)) << "the click runs or ticks something";
    MsgBoxesDel(); // a message asked again while queued makes no new request
    // After the clearing and right before the click, so the message count a row notes here is the
    // one its effect has to exceed.
    r.arrange();
    ASSERT_TRUE(barRun(r.path));
    // Taken before the effect check, since some checks run a further frame; a failure then reports
    // what the click itself left behind.
    const auto m = messages();
    // An EXPECT, so one failed command does not hide the results of the others. The empty case is
    // handled apart because back() needs at least one message.
    EXPECT_TRUE(r.effect()) << (m.empty() ? std::string("no message") : m.back().first + ": " + m.back().second);
  }
  // No entry of the world editor's menus is missing from the table.
  std::vector<std::string> tree;
  // The world editor's menus are the first eight of the main menu: World, WE Edit, WE View,
  // Heightmap, Object, Path, Waypoint and Water. A change in their number or place has to be
  // followed here.
  for (Int i = 0; i < 8; i++)
    Walk(Edit::MainMenu.elm(i).menu, std::string(Str8(Edit::MainMenu.elm(i).name)()) + "/", tree);
  for (const std::string& p : tree) EXPECT_TRUE(listed.count(p)) << p << " is not in the table";
  // The loop above finds entries without a row; this finds the reverse. With entries A and B in
  // the tree and rows for A, B and C, the loop passes, but 3 differs from 2. A path that occurs
  // twice in the tree fails here too.
  EXPECT_EQ(listed.size(), tree.size());
}
} // namespace world_menu_tree_test

namespace world_menu_tree_test {
constexpr int KEY_INSERT = 0xD2;

// Heightmap, Object, Path, Waypoint and Water all give Insert to a command;
// each mode's menu is on only while its mode is current (the path menu only
// with "2D"), so one key press runs exactly one command.
TEST_F(WorldMenuTreeTest, TheInsertKeyReachesOnlyTheCurrentModesMenu) {
  // The mode numbers are those the World menu sets: 0 heightmap, 1 object, 2 waypoint, 3 water, 4
  // path. Path comes twice, without and with "2D", and the heightmap returns at the end to show
  // that its menu comes on again after being off.
  const struct {
    int         mode;
    bool        twoD;
    const char* hint; // nullptr: no command takes the key
  } cases[] = {{1, false, "Object placing"}, {0, false, "Heightmap creation"}, {2, false, "Point placing"},
               {3, false, "Point placing"},  {4, false, nullptr},              {4, true, "Path creation"},
               {0, false, "Heightmap creation"}};
  // The world cursor does not follow the mouse here: it comes from TestCursor and stays off the
  // views as SetUp left it. Each command therefore answers with its hint and changes nothing in
  // the world, which makes the hint a sign of which command ran.
  mouseTo(Vec2(0, 0));
  for (const auto& c : cases) {
    Edit::World.mode(c.mode);
    if (c.mode == 4) Edit::PathModeWindow.twoD.set(c.twoD);
    // Gives the menus a frame to follow the new mode before the key comes; otherwise the press
    // could still meet the previous mode's menu.
    frame();
    // A hint that is still open would keep the same hint from being asked for again, and "Point
    // placing" comes in two cases in a row.
    MsgBoxesDel();
    const size_t before = msgs();
    tap(KEY_INSERT);
    frames(2);
    const auto m = messages();
    // The exact count is the point of the test: two menus taking the key would add 2 messages, and
    // path mode without "2D" must add 0. It is an ASSERT because the title check below reads the
    // last message, which has to be the new one.
    ASSERT_EQ(before + (c.hint ? 1 : 0), m.size()) << c.mode << " " << c.twoD;
    if (c.hint) {
      EXPECT_EQ(c.hint, m.back().first) << c.mode;
    }
  }
}
} // namespace world_menu_tree_test
