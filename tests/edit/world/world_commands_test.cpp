// The world editor's menu commands run as a click runs them (queued, after
// the GUI's update): mode switching, the view options and their ticks, the
// area radius ladder, the selection sizes, the key hints of the commands
// meant for a view, the area commands at the cursor with their undo, the
// exclusive terrain tools and the dropped files.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/environment_options.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "testing/editor_frame.h"
#include "world_frame.h"

namespace world_commands_test {
using namespace MV;
// Drives the world editor through its main menu paths and checks the editor's public state, the
// item ticks and the recorded messages. The editor is one global object, so the fixture puts a
// known state in place before a test and takes it back afterwards, including the handlers other
// suites need. Handlers under test are replaced by small free functions that write to logs or
// counters in this namespace, and a test clears these before it reads them. Layout, button and
// progress tests use the same fixture but reach the widgets directly, running frames where the GUI
// has to catch up.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

// An edit mode with no behaviour of its own, so that switching modes changes nothing but the mode
// number, the tab and the ticks.
struct NamedMode : Edit::EditMode {
  void create() override {}
  void visible(Bool) override {}
  void update() override {}
};
// These have static storage because the editor keeps pointers to its modes, and the pointers must
// stay good for as long as they are registered.
NamedMode Modes[5];

class WorldCommandsTest : public MVTest::EditorFrame {
 protected:
  // The editor is installed before the modes are registered. The position in the name list is the
  // mode's number, which the tests rely on: Water is 3, and its tick is the fourth character of
  // "00010".
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    const char16_t* names[] = {u"Heightmap", u"Object", u"Waypoint", u"Water", u"Path"};
    for (int i = 0; i < 5; i++) Edit::World.setEditMode(i, Modes[i], names[i], Str());
  }
  // The program's own takers of dropped files, given back after each test:
  // later suites (the object brush's) rely on them.
  decltype(Edit::World.dropTargets) savedTargets;
  // These two are plain pointers where null means no loader. The drop test sets both to null, so
  // the earlier values have to be kept here.
  decltype(Edit::World.loadWorld)   savedLoadWorld = nullptr;
  decltype(Edit::World.objListLoad) savedObjListLoad = nullptr;

  // The handlers are saved before the base set-up runs, so whatever that step changes in them is
  // also undone at the end. The cursor starts off every view and invalid, which the key hint test
  // depends on.
  void SetUp() override {
    savedTargets = Edit::World.dropTargets;
    savedLoadWorld = Edit::World.loadWorld;
    savedObjListLoad = Edit::World.objListLoad;
    EditorFrame::SetUp();
    Edit::World.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
    Edit::World.cursor.onView = Edit::World.cursor.isValid = false;
  }
  // Puts back what the tests change in the global editor, before the base class tears down. A
  // terrain tool left active would narrow the area commands of a later test to one area.
  void TearDown() override {
    Edit::World.editModes.clear();
    Edit::World.cursor.onView = Edit::World.cursor.isValid = false;
    // The maximum lies below the minimum, so the rectangle is empty: no area counts as visible.
    Edit::World.visibleRect.set(0, 0, -1, -1);
    Edit::World.hmSelSize = Edit::World.pathSelSize = 0;
    for (auto& t : Edit::World.terrainTools) t = Edit::WorldEditor::TerrainTool();
    Edit::World.dropTargets = savedTargets;
    Edit::World.loadWorld = savedLoadWorld;
    Edit::World.objListLoad = savedObjListLoad;
    EditorFrame::TearDown();
  }

  // The assertion returns from this helper, not from the test that called it. A path that cannot
  // be run is reported by name and the test goes on to its next check.
  void run(const std::string& path) { ASSERT_TRUE(barRun(path)) << path; }
  static bool ticked(const std::string& path) { return Edit::MainMenu(Str(path.c_str())); }
  // Which of the items under a prefix are ticked, as a string of 0 and 1.
  static std::string ticks(const std::string& prefix, const std::vector<std::string>& items) {
    // The characters follow the order of the items passed in, not the order in the menu, so a
    // caller's expected string must be read against its own list.
    std::string out;
    for (const std::string& i : items) out += ticked(prefix + i) ? '1' : '0';
    return out;
  }
  // Gives the title first and the text second. With no message yet it returns two empty strings,
  // so a comparison fails cleanly where back() on an empty list would be undefined.
  static std::pair<std::string, std::string> lastMessage() {
    auto m = messages();
    return m.empty() ? std::pair<std::string, std::string>() : m.back();
  }
};

TEST_F(WorldCommandsTest, ModeEntriesSwitchTheModeTabAndTicks) {
  run("World/Water");
  EXPECT_EQ(3, Edit::World.mode());
  EXPECT_EQ(3, Edit::World.modeTabs());
  EXPECT_EQ("00010", ticks("World/", {"Heightmap", "Object", "Waypoint", "Water", "Path"}));
  run("World/Heightmap");
  EXPECT_EQ(0, Edit::World.mode());
  EXPECT_EQ("10000", ticks("World/", {"Heightmap", "Object", "Waypoint", "Water", "Path"}));
}

TEST_F(WorldCommandsTest, WorldSettingsInfoShowsTheSettingsText) {
  run("World/World Settings/Info");
  EXPECT_EQ("World Settings", lastMessage().first);
  // The expected text is made from the live settings, so the check holds whatever values the
  // fixture chose.
  EXPECT_EQ(Utf8(Edit::World.settings.world.asText()), lastMessage().second);
}

TEST_F(WorldCommandsTest, AreaRadiusLadder) {
  // The rungs are 1, 2, 4, 8, 16, 24 and 32. A start between rungs moves to the nearest one in the
  // chosen direction: 3 goes up to 4 or down to 2. The top stays at 32, and 1 does not go down to
  // 0, although 0 is kept when it is already set and goes up to 1.
  const struct {
    int         start;
    const char* command;
    int         result;
  } cases[] = {{3, "Increase", 4}, {3, "Decrease", 2}, {32, "Increase", 32}, {1, "Decrease", 1},
               {0, "Decrease", 0}, {0, "Increase", 1}, {24, "Increase", 32}, {16, "Decrease", 8}};
  for (const auto& c : cases) {
    Edit::World.areaRadius(c.start);
    run(std::string("WE View/Area Radius/") + c.command);
    EXPECT_EQ(c.result, Edit::World.areaRadius()) << c.start << " " << c.command;
  }
  run("WE View/Area Radius/16");
  EXPECT_EQ(16, Edit::World.areaRadius());
  EXPECT_EQ("0000100", ticks("WE View/Area Radius/", {"1", "2", "4", "8", "16", "24", "32"}));
  // The extra radius is a value of its own, read through another accessor, so the main radius set
  // above does not stand in for it.
  run("WE View/Area Radius/Extra/8");
  EXPECT_EQ(8, Edit::World.extraRadius());
  run("WE View/Grass Range/400 m");
  EXPECT_EQ("0001", ticks("WE View/Grass Range/", {"0 m", "50 m", "200 m", "400 m"}));
}

TEST_F(WorldCommandsTest, SelectionSizes) {
  // The two ladders end at different places: a heightmap size stops at 8, while a path size goes
  // on from 8 to 10 and from 60 to 64. Both stay at 0 when decreased, and a size between rungs
  // moves to the neighbouring rung, as heightmap 5 does to 4.
  const struct {
    bool        path;
    int         start;
    const char* command;
    int         result;
  } cases[] = {{true, 0, "Increase", 1},  {true, 8, "Increase", 10}, {true, 60, "Increase", 64},
               {true, 10, "Decrease", 8}, {true, 0, "Decrease", 0},  {false, 8, "Increase", 8},
               {false, 3, "Increase", 4}, {false, 0, "Decrease", 0}, {false, 5, "Decrease", 4}};
  for (const auto& c : cases) {
    // A reference to the editor's own field, so the start value is written straight in and the
    // result read back from the same place.
    int& size = c.path ? Edit::World.pathSelSize : Edit::World.hmSelSize;
    size = c.start;
    run(std::string(c.path ? "Path/" : "Heightmap/") + c.command + " Selection Size");
    EXPECT_EQ(c.result, size) << c.path << " " << c.start << " " << c.command;
  }
}

TEST_F(WorldCommandsTest, HeightmapOptionsThroughTheirEntries) {
  // Quality is stored as a number in menu order: Full is 0, Half 1 and Quarter 2. Running the
  // parent entry steps to the next one, so from 2 it wraps to 0.
  run("Heightmap/Mesh Quality/Quarter");
  EXPECT_EQ(2, Edit::World.meshQuality());
  run("Heightmap/Mesh Quality"); // Quarter goes round to Full
  EXPECT_EQ(0, Edit::World.meshQuality());
  EXPECT_EQ("100", ticks("Heightmap/Mesh Quality/", {"Full", "Half", "Quarter"}));
  // The entry is a toggle, and one run has to leave the option off, so the test counts on it being
  // on at the start.
  run("Heightmap/Ambient Occlusion");
  EXPECT_FALSE(Edit::World.hmAmbientOcclusion);
  EXPECT_FALSE(ticked("Heightmap/Ambient Occlusion"));
  // The storage kinds toggle independently and do not replace one another. Physx is already on, so
  // adding Bullet leaves both set, and running Physx next switches it off and leaves Bullet alone,
  // ticked as "001".
  run("Heightmap/PhysBody Storage/Bullet");
  EXPECT_TRUE(Edit::World.physBullet && Edit::World.physPhysX && !Edit::World.physUniversal);
  run("Heightmap/PhysBody Storage/Physx");
  EXPECT_FALSE(Edit::World.physPhysX);
  EXPECT_EQ("001", ticks("Heightmap/PhysBody Storage/", {"Universal", "Physx", "Bullet"}));
  run("Path/Slope Based");
  EXPECT_EQ(1, Edit::World.pathMode());
  EXPECT_EQ("01", ticks("Path/", {"Manual", "Slope Based"}));
}

TEST_F(WorldCommandsTest, CameraViewsToggleAndTickTheViewShownAlone) {
  // Creation shows view 2 (Front) alone.
  EXPECT_EQ(2, Edit::World.v4.sel());
  // The rows run in sequence and each starts from the view the row before left. Top shows view 0
  // alone, Top again returns to all four views as -1, and Left then goes straight to view 3. The
  // tick strings list the views in number order.
  const struct {
    const char* entry;
    int         view; // -1: all four
    const char* ticks;
  } cases[] = {{"Camera Top", 0, "1000"},
               {"Camera Top", -1, "0000"},
               {"Camera Left", 3, "0001"},
               {"Camera Diagonal", 1, "0100"}};
  for (const auto& c : cases) {
    run(std::string("WE View/") + c.entry);
    EXPECT_EQ(c.view, Edit::World.v4.sel()) << c.entry;
    EXPECT_EQ(c.view, Edit::World.cameraTabs()) << c.entry;
    EXPECT_EQ(c.ticks, ticks("WE View/", {"Camera Top", "Camera Diagonal", "Camera Front", "Camera Left"}))
        << c.entry;
  }
  const std::vector<std::string> kinds = {"Digital Pad", "Analog Pad", "Drag", "Arrows"};
  run("WE View/Camera Screen Controls/Drag");
  // Mode 0 means no controls, so the kinds count from 1 and Drag, third in the list, is 3.
  EXPECT_EQ(3, Edit::World.v4.moveMode());
  EXPECT_EQ("0010", ticks("WE View/Camera Screen Controls/", kinds));
  run("WE View/Camera Screen Controls/Arrows");
  EXPECT_EQ("0001", ticks("WE View/Camera Screen Controls/", kinds));
  run("WE View/Camera Screen Controls/Arrows"); // the same kind again turns the controls off
  EXPECT_EQ(0, Edit::World.v4.moveMode());
  EXPECT_EQ("0000", ticks("WE View/Camera Screen Controls/", kinds));
  // The starting projection is read first, so the test checks that the entry flips it without
  // assuming which one is the default.
  const bool perspective = Edit::World.v4.perspective();
  run("WE View/Orthogonal");
  EXPECT_NE(perspective, Edit::World.v4.perspective());
}

TEST_F(WorldCommandsTest, EnvironmentOptionsToggleAndFollowTheEditorsVisibility) {
  Edit::EnvironmentOptions* env = Edit::World.environmentOptions();
  ASSERT_NE(env, nullptr);
  EXPECT_TRUE(env->hidden());
  // The window can show only while the world editor itself is showing, so the mode is switched and
  // a frame run before the command is tried.
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  run("World/Environment Options");
  EXPECT_TRUE(env->visible());
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  frame();
  EXPECT_TRUE(env->hidden());
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  EXPECT_TRUE(env->visible()) << "shown again as it was";
  run("World/Environment Options");
  EXPECT_TRUE(env->hidden());
  // Both switches happen with no frame between them, so leaving and coming straight back must not
  // bring up a window the user had closed.
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  EXPECT_TRUE(env->hidden()) << "a hidden window stays hidden";
}

TEST_F(WorldCommandsTest, KeyHintsOfTheCommandsAtTheCursorInEveryLanguage) {
  const LANG_TYPE saved = App.lang;
  // The fixture keeps the cursor off the views, so these commands answer with a hint. The German
  // row for a path expects the English text: a hint without a translation falls back to English.
  const struct {
    LANG_TYPE   lang;
    const char* entry;
    std::u16string title, text;
  } cases[] = {
      {LANG_ENGLISH, "Heightmap/Insert", u"Heightmap creation", u"Press \"Insert\" key on the viewport to create a Heightmap"},
      {LANG_GERMAN, "Heightmap/Insert", u"Heightmap erstellen",
       u"Drücken Sie \"Insert\" auf dem Viewport um eine Heightmap zu erstellen"},
      {LANG_POLISH, "Heightmap/Insert", u"Tworzenie Heightmapy",
       u"Proszę nacisnąć klawisz \"Insert\" na viewporcie by utworzyć Heightmapę"},
      {LANG_RUSSIAN, "Heightmap/Insert", u"Создание карты высот",
       u"Нажмите \"Insert\" в области просмотра, чтобы создать карту высот"},
      {LANG_PORTUGUESE, "Heightmap/Insert", u"Criaçăo do Heightmap",
       u"Pressione \"Insert\" no Viewport para criar um Heightmap"},
      {LANG_ENGLISH, "Heightmap/Delete", u"Heightmap removing", u"Press \"Delete\" key on the viewport to remove a heightmap"},
      {LANG_POLISH, "Path/Insert", u"Tworzenie Ścieżek",
       u"Proszę nacisnąć klawisz \"Insert\" na viewporcie by utworzyć ścieżkę 2d"},
      {LANG_POLISH, "Path/Delete", u"Usuwanie Ścieżek",
       u"Proszę nacisnąć klawisz \"Delete\" na viewporcie by usunąć ścieżkę 2d"},
      {LANG_GERMAN, "Path/Insert", u"Path creation", u"Press \"Insert\" key on the viewport to create a 2d path"},
      {LANG_ENGLISH, "Object/Insert", u"Object placing", u"Press \"Insert\" on the viewport to place an Object"},
      {LANG_RUSSIAN, "Waypoint/Create New Point", u"Размещение точки",
       u"Нажмите \"Insert\" в области просмотра, чтобы поместить точку"},
      {LANG_PORTUGUESE, "Water/Create Standalone Point", u"Colocaçăo do Ponto",
       u"Pressione \"Insert\" no Viewport para colacar um Ponto"},
  };
  for (const auto& c : cases) {
    App.lang = c.lang;
    // The count before the command is also the index of the message it adds, so the row reads its
    // own hint and not one left by an earlier row.
    const size_t before = messages().size();
    run(c.entry);
    ASSERT_EQ(before + 1, messages().size()) << c.entry;
    Str title, text;
    ASSERT_TRUE(MsgRequestAt(Int(before), title, text));
    EXPECT_TRUE(c.title == std::u16string(title())) << c.entry << " " << int(c.lang) << ": " << U8(title);
    EXPECT_TRUE(c.text == std::u16string(text())) << c.entry << " " << int(c.lang) << ": " << U8(text);
  }
  App.lang = saved;
}

TEST_F(WorldCommandsTest, AreaCommandsNeedAValidCursorAndUndoTogether) {
  Edit::WorldEditor& w = Edit::World;
  // Areas -1 to 3 are visible on both axes. Size 2 around the cursor covers -2 to 2, which is cut
  // to -1 to 2 on each axis, so 4 x 4 = 16 areas are filled.
  w.visibleRect.set(-1, -1, 3, 3);
  w.cursor.areaPos.set(0, 0);
  w.hmSelSize = 2;
  // Over a view but hitting nothing: no hint, no change.
  w.cursor.onView = true;
  const size_t before = messages().size();
  run("Heightmap/Insert");
  EXPECT_EQ(before, messages().size());
  EXPECT_EQ(nullptr, w.area(VecI2(0, 0)));

  w.cursor.isValid = true;
  run("Heightmap/Insert");
  // Counts the heightmaps in a square wider than the expected one, so areas filled outside it
  // would show up too.
  int with = 0;
  for (int z = -3; z <= 3; z++)
    for (int x = -3; x <= 3; x++) {
      const Edit::Area* a = w.area(VecI2(x, z));
      const bool inside = x >= -1 && x <= 2 && z >= -1 && z <= 2; // 5 x 5 around (0, 0), clipped to the visible areas
      EXPECT_EQ(inside, a && a->heightmap() != nullptr) << x << "," << z;
      with += a && a->heightmap();
    }
  EXPECT_EQ(16, with);
  // One undo takes back all 16 heightmaps. The areas themselves remain, which is why the loop
  // below can use the area pointers without checking for null.
  run("WE Edit/Undo");
  for (int z = -1; z <= 2; z++)
    for (int x = -1; x <= 2; x++) EXPECT_EQ(nullptr, w.area(VecI2(x, z))->heightmap()) << x << "," << z;

  // A terrain tool on: only the cursor's area.
  w.terrainTools[2].active = []() -> Bool { return true; };
  run("Heightmap/Insert");
  EXPECT_NE(nullptr, w.area(VecI2(0, 0))->heightmap());
  EXPECT_EQ(nullptr, w.area(VecI2(1, 0))->heightmap());
  run("Heightmap/Delete");
  EXPECT_EQ(nullptr, w.area(VecI2(0, 0))->heightmap());

  // Path reaches the cursor's area alone, whatever the selection size.
  w.delAreas();
  w.pathSelSize = 10;
  // The neighbours checked below, (1, 2) and (3, 3), both lie inside the visible areas, so
  // clipping cannot be the reason they stay empty.
  w.cursor.areaPos.set(2, 2);
  run("Path/Insert");
  EXPECT_NE(nullptr, w.area(VecI2(2, 2)));
  EXPECT_EQ(nullptr, w.area(VecI2(1, 2)));
  EXPECT_EQ(nullptr, w.area(VecI2(3, 3)));
}

// Counts the calls to each slot's switch-off function. The tools hold plain function pointers that
// carry no data, so the slot number is a template argument and each slot gets a function of its
// own.
int Offs[6];
template <int I> void Off() { Offs[I]++; }
bool On[6];
// Reports the slot's flag at the moment of the call, so the test can turn a tool on after the
// functions are registered.
template <int I> Bool Active() { return On[I]; }

TEST_F(WorldCommandsTest, TerrainToolsAreExclusive) {
  Edit::WorldEditor& w = Edit::World;
  void (*offs[6])() = {Off<0>, Off<1>, Off<2>, Off<3>, Off<4>, Off<5>};
  Bool (*actives[6])() = {Active<0>, Active<1>, Active<2>, Active<3>, Active<4>, Active<5>};
  // Slot 4 stays empty (its tool is not there yet).
  for (int i = 0; i < 6; i++)
    if (i != 4) w.terrainTools[i] = {offs[i], actives[i]};
  // Keeps each slot in turn, the empty one included. With 4 kept, all five filled slots are
  // switched off once; with any other kept, the remaining four are. The counts also show that no
  // tool is switched off twice.
  for (int keep = 0; keep < 6; keep++) {
    for (int& o : Offs) o = 0;
    w.deselectOtherTools(keep);
    for (int i = 0; i < 6; i++) EXPECT_EQ(i != keep && i != 4 ? 1 : 0, Offs[i]) << keep << " " << i;
  }
  for (bool& o : On) o = false;
  EXPECT_FALSE(w.hmToolActive());
  // Slot 5 lies behind the empty slot 4, so the search for an active tool has to pass over a slot
  // without functions and carry on.
  On[5] = true;
  EXPECT_TRUE(w.hmToolActive());
}

// The log shared by the takers below. Every entry names its taker, so a comparison shows who got
// the file as well as which file it was.
std::vector<std::string> Taken;
Bool TakeMaterials(const Str& name) {
  // Returning false passes the file on to the next target. Nothing is logged in that case, so the
  // log holds accepted files only.
  if (!Equal(GetExt(name)(), u"mtrl")) return false;
  Taken.push_back("materials " + U8(name));
  return true;
}
Bool TakeAll(const Str& name) {
  Taken.push_back("all " + U8(name));
  return true;
}
// Has no result to return, so a world file counts as taken once a loader is set. The ask flag goes
// into the log to show that a drop requests the question first.
void LoadWorld(const Str& name, Bool ask) {
  Taken.push_back(std::string("world ") + (ask ? "asking " : "") + U8(name));
}
Bool LoadPreset(const Str& name) {
  Taken.push_back("preset " + U8(name));
  return true;
}

TEST_F(WorldCommandsTest, DroppedFilesGoToTheirTakers) {
  Edit::WorldEditor& w = Edit::World;
  // Nothing registered: every kind is refused.
  w.loadWorld = nullptr;
  w.objListLoad = nullptr;
  w.dropTargets.clear();
  for (const char16_t* f : {u"/d/a.world", u"/d/a.obj_list.txt", u"/d/a.mtrl", u"/d/a.png"})
    EXPECT_FALSE(w.drop(f)) << Utf8(f);
  w.loadWorld = LoadWorld;
  w.objListLoad = LoadPreset;
  w.dropTargets.New() = TakeMaterials;
  // The world extension is matched whatever its case, and the name is passed on unchanged. A text
  // file is taken only with the ".obj_list.txt" ending, and a picture is refused because the one
  // target registered so far accepts materials.
  const struct {
    const char16_t* file;
    bool            taken;
    const char*     by; // nullptr: nobody
  } cases[] = {{u"/d/Island.WORLD", true, "world asking /d/Island.WORLD"},
               {u"/d/trees.obj_list.txt", true, "preset /d/trees.obj_list.txt"},
               {u"/d/notes.txt", false, nullptr},
               {u"/d/rock.mtrl", true, "materials /d/rock.mtrl"},
               {u"/d/rock.png", false, nullptr},
               {u"", false, nullptr}};
  for (const auto& c : cases) {
    Taken.clear();
    EXPECT_EQ(c.taken, w.drop(c.file)) << Utf8(c.file);
    // The whole log is compared, so a file handed to two takers fails as surely as one handed to
    // the wrong taker.
    EXPECT_EQ(c.by ? std::vector<std::string>{c.by} : std::vector<std::string>{}, Taken) << Utf8(c.file);
  }
  // Targets are asked in order; a text file is never offered to them.
  w.dropTargets.New() = TakeAll;
  Taken.clear();
  // The material target is asked first and refuses the picture without logging it, which lets the
  // second target take it.
  EXPECT_TRUE(w.drop(u"/d/rock.png"));
  EXPECT_FALSE(w.drop(u"/d/notes.txt"));
  EXPECT_EQ(std::vector<std::string>{"all /d/rock.png"}, Taken);
}
} // namespace world_commands_test

namespace world_commands_test {
TEST_F(WorldCommandsTest, BarsLieUnderTheMainMenuAndTheViewportFillsTheRest) {
  Edit::WorldEditor& w = Edit::World;
  // Lays the bars out again, so the checks read positions made from the current screen size.
  w.resize();
  const float eps = 1e-5f;
  // Y grows upwards, so max.y is a top edge and min.y a bottom edge. The tabs line up along their
  // tops with a gap of 0.05 between the bars.
  EXPECT_NEAR(Edit::ModeTabs.rect.max.x + 0.05f, w.modeTabs.rect.min.x, eps);
  EXPECT_NEAR(Edit::ModeTabs.rect.max.y, w.modeTabs.rect.max.y, eps);
  EXPECT_NEAR(w.modeTabs.rect.max.x + 0.05f, w.transformTabs.rect.min.x, eps);
  EXPECT_NEAR(w.modeTabs.rect.max.y, w.transformTabs.rect.max.y, eps);
  EXPECT_NEAR(Edit::MainMenu.rect.min.x, w.cameraTabs.rect.min.x, eps);
  EXPECT_NEAR(Edit::MainMenu.rect.min.y, w.cameraTabs.rect.max.y, eps);
  EXPECT_NEAR(w.cameraTabs.rect.max.x, w.centerButton.rect.min.x, eps);
  EXPECT_NEAR(w.cameraTabs.rect.max.y, w.centerButton.rect.max.y, eps);
  EXPECT_NEAR(Edit::VideoOptionsButton.rect.min.x, w.envButton.rect.max.x, eps);
  EXPECT_NEAR(D.h(), w.envButton.rect.max.y, eps);
  EXPECT_NEAR(w.envButton.rect.w(), w.envButton.rect.h(), eps);
  // The screen runs from -D.w() to D.w() and from -D.h() to D.h(). The viewport takes its full
  // width and goes from the bottom edge up to the underside of the main menu.
  EXPECT_NEAR(-D.w(), w.v4.rect.min.x, eps);
  EXPECT_NEAR(-D.h(), w.v4.rect.min.y, eps);
  EXPECT_NEAR(D.w(), w.v4.rect.max.x, eps);
  EXPECT_NEAR(Edit::MainMenu.rect.min.y, w.v4.rect.max.y, eps);
  // The camera tabs are the quarters of their bar: top left, top right,
  // bottom left, bottom right.
  const Rect& bar = w.cameraTabs.rect;
  const Vec2  mid((bar.min.x + bar.max.x) / 2, (bar.min.y + bar.max.y) / 2);
  // Bit 0 of the index picks the column and bit 1 the row. Tab 2 has bit 0 clear and bit 1 set, so
  // its left edge is the bar's and its top is the middle line.
  for (int i = 0; i < 4; i++) {
    const Rect& t = w.cameraTabs.tab(i).rect;
    EXPECT_NEAR((i & 1) ? mid.x : bar.min.x, t.min.x, eps) << i;
    EXPECT_NEAR((i >> 1) ? mid.y : bar.max.y, t.max.y, eps) << i;
  }
}

TEST_F(WorldCommandsTest, TheEnvironmentButtonTogglesTheWindow) {
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  Edit::EnvironmentOptions* env = Edit::World.environmentOptions();
  ASSERT_NE(env, nullptr);
  Edit::World.envButton.push();
  frames(2);
  EXPECT_TRUE(env->visible());
  Edit::World.envButton.push();
  frames(2);
  EXPECT_TRUE(env->hidden());
}

TEST_F(WorldCommandsTest, ProgressSetFromAWorkerShowsInTheWindow) {
  Edit::Mode(Edit::MODE_WORLD);
  // The worker stores the values while the window is not yet shown. The join makes sure both are
  // written before the frame reads them, so the result does not depend on timing.
  std::thread worker([] {
    Edit::World.setProgressText(u"Building");
    Edit::World.setProgress(0.25f);
  });
  worker.join();
  Edit::World.progressWindow.show();
  // The frame carries the stored text and value into the widgets, and the checks below read the
  // widgets themselves.
  frame();
  EXPECT_EQ("Building", U8(Edit::World.progressTextGui.text));
  EXPECT_FLOAT_EQ(0.25f, Edit::World.progressBar.progress);
  Edit::World.progressWindow.hide();
}
} // namespace world_commands_test

namespace world_commands_test {
// One letter is added for every step that runs, so a single string comparison checks both which
// steps ran and in what order.
std::string Steps;
template <char C> void Step() { Steps += C; }
template <char C> void StepBool(Bool) { Steps += C; }
// Returns false on purpose: an inactive update must hand this result back, while an active one
// returns true regardless of it.
Bool LoggedIn() {
  Steps += 's';
  return false;
}

struct StepMode : Edit::EditMode {
  void create() override {}
  void visible(Bool) override {}
  void update() override { Steps += 'm'; }
};

TEST_F(WorldCommandsTest, EachFrameRunsItsStepsInOrderAndOnlyTheLoginWhileInactive) {
  Edit::WorldEditor& w = Edit::World;
  // This mode lives on the test's stack while the editor keeps a pointer to it, so slot 0 has to
  // be given another mode before the test ends.
  StepMode mode;
  w.setEditMode(0, mode, u"Heightmap", Str());
  const auto areas = w.updateAreasFunc, cursor = w.cursorUpdate;
  const auto centre = w.cameraCenterFunc;
  // The program's own steps, given back at the end (the object brush's
  // painting runs in brushUpdateFunc).
  const auto sync = w.syncUpdateFunc;
  const auto objects = w.objUpdateFunc, brush = w.brushUpdateFunc, shader = w.cursorShaderFunc,
             grid = w.gridPlaneUpdateFunc;
  w.syncUpdateFunc = LoggedIn;
  w.updateAreasFunc = Step<'a'>;
  w.cursorUpdate = Step<'c'>;
  w.objUpdateFunc = Step<'o'>;
  w.brushUpdateFunc = Step<'b'>;
  w.cursorShaderFunc = Step<'h'>;
  w.gridPlaneUpdateFunc = Step<'g'>;
  Steps.clear();
  EXPECT_FALSE(w.update(false)) << "inactive: the login step's result";
  EXPECT_EQ("s", Steps);
  Steps.clear();
  EXPECT_TRUE(w.update(true));
  // In order: login, areas, cursor, objects, brush, cursor shader, the mode's own update and the
  // grid plane.
  EXPECT_EQ("sacobhmg", Steps);
  // The centre-camera button latched: the views follow the selection each frame.
  w.cameraCenterFunc = StepBool<'C'>;
  // Sets by hand the state a double click leaves behind: the latch flag, a toggle button, and the
  // button pressed in. The camera step then comes last, after the grid.
  w.centerLatched = true;
  w.centerButton.mode = BUTTON_TOGGLE;
  w.centerButton.set(true, true);
  Steps.clear();
  w.update(true);
  EXPECT_EQ("sacobhmgC", Steps);
  w.centerButton.set(false, true); // released: a push button again, no following
  Steps.clear();
  // Two updates with no 'C' in the log show that following stops at once and does not return on
  // the next frame.
  w.update(true);
  w.update(true);
  EXPECT_EQ("sacobhmgsacobhmg", Steps);
  EXPECT_FALSE(w.centerLatched);
  EXPECT_EQ(BUTTON_DEFAULT, w.centerButton.mode);
  w.syncUpdateFunc = sync;
  w.objUpdateFunc = objects;
  w.brushUpdateFunc = brush;
  w.cursorShaderFunc = shader;
  w.gridPlaneUpdateFunc = grid;
  w.updateAreasFunc = areas;
  w.cursorUpdate = cursor;
  w.cameraCenterFunc = centre;
  // Points the slot back at a mode with static storage, because the local one is destroyed when
  // the test returns, before the fixture clears the list.
  w.editModes[0] = &Modes[0];
}
} // namespace world_commands_test

namespace world_commands_test {
int  Centred = 0, Following = 0;
// Keeps single centring and following apart by the flag, so the test can tell a plain click from a
// latched button.
void Centre(Bool follow) { (follow ? Following : Centred)++; }

TEST_F(WorldCommandsTest, ADoubleClickLatchesTheCentreCameraButton) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  const auto centre = w.cameraCenterFunc;
  w.cameraCenterFunc = Centre;
  const Vec2 at((w.centerButton.rect.min.x + w.centerButton.rect.max.x) / 2,
                (w.centerButton.rect.min.y + w.centerButton.rect.max.y) / 2);
  mouseTo(at); // the button is under the mouse from the next frame on
  frame();
  click(at);
  EXPECT_EQ(1, Centred) << "a click centres once";
  EXPECT_FALSE(w.centerLatched);
  mouseTo(at);
  // The press comes right after the click above, so the two make a double click. Press and release
  // get a frame each, so the GUI sees them as separate changes.
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_TRUE(w.centerLatched) << "the second click of a double click latches";
  // The latch may already have followed during the frames above, so the count starts here and
  // exactly one call per frame is expected.
  const int following = Following;
  frames(3);
  EXPECT_EQ(following + 3, Following) << "latched, the views follow every frame";
  click(at); // releases the latch
  EXPECT_FALSE(w.centerLatched);
  const int after = Following;
  frames(3);
  EXPECT_EQ(after, Following);
  w.cameraCenterFunc = centre;
  // The counters outlive the test, so they go back to zero for a repeated run in the same process.
  Centred = Following = 0;
}
} // namespace world_commands_test
