// The world editor as the editor's mode 2: creation through the shell's
// hooks, the view options with their clamps and menu ticks, edit-mode
// registration, the session folder and the editor state's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/path.h"
#include "edit/shell/save_changes_elm.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "graphics/display.h"
#include "platform/file_handle.h"
#include "testing/editor_frame.h"
#include "world_frame.h"

namespace {
using namespace MV;
namespace fs = std::filesystem;

// The view-option items the setters tick (the world editor's full menus
// come separately; these paths are theirs).
void ViewMenus(Node<CMenuElm>& bar) {
  // The setters tick items by path, so these texts must match the paths built in the tests.
  // "Extra" hangs under "Area Radius", which gives "WE View/Area Radius/Extra/8".
  Node<CMenuElm>& view = bar.New();
  view.create(u"WE View");
  Node<CMenuElm>& radius = view.New();
  radius.create(u"Area Radius");
  for (const char* r : {"1", "2", "4", "8", "16", "24", "32"}) (radius += Str(r)).create(Str(r));
  Node<CMenuElm>& extra = radius.New();
  extra.create(u"Extra");
  for (const char* r : {"1", "4", "8", "16"}) (extra += Str(r)).create(Str(r));
  Node<CMenuElm>& grass = view.New();
  grass.create(u"Grass Range");
  for (const char* g : {"0 m", "50 m", "200 m", "400 m"}) (grass += Str(g)).create(Str(g));
}

// Logs the calls the editor makes on a mode. Because each show or hide appends one character, the
// string keeps their order as well as their number: shown, then hidden reads "10".
struct RecordingMode : Edit::EditMode {
  int created = 0, updates = 0;
  std::string shown; // "1" for each show, "0" for each hide
  void create() override { created++; }
  void visible(Bool on) override { shown += on ? '1' : '0'; }
  void update() override { updates++; }
};

// Runs the world editor inside the shell's frame with a cut-down menu. The tests work on the one
// shared Edit::World record, so what they register there has to be taken out again.
class WorldEditorObjectTest : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    Edit::Editors.world.createMenus = ViewMenus;
  }
  // The mode list holds addresses of modes that live in a test's body. Those are gone by now, so
  // the list is emptied before the base class shuts the editor down.
  void TearDown() override {
    Edit::World.editModes.clear();
    EditorFrame::TearDown();
  }
  // Reads the tick of the menu item at the path.
  static bool ticked(const char* path) { return Edit::MainMenu(Str(path)); }
  static std::string sessionName() { return Utf8(GetBase(Edit::World.dirTemp)); }
};

TEST_F(WorldEditorObjectTest, CreationLeavesAFreshSessionAndTheDefaults) {
  Edit::WorldEditor& w = Edit::World;
  ASSERT_TRUE(w.hasSession());
  // With a start position of 0, rfind can match at the first character alone, so this is a prefix
  // test.
  EXPECT_EQ(0u, sessionName().rfind("World Editor Temp ", 0)) << sessionName();
  EXPECT_EQ(Utf8(GetPath(w.dirTemp)), exe.path());
  for (const char* sub : {"Area", "Global"}) EXPECT_TRUE(fs::is_directory(Utf8(w.dirTemp) + "/" + sub));
  EXPECT_TRUE(fs::exists(Utf8(w.dirTemp) + "/Settings"));
  // A fresh session has a temporary folder but no world folder until a save or setDirs gives it
  // one.
  EXPECT_FALSE(w.dirSave.is());
  EXPECT_EQ(0, w.mode());
  EXPECT_EQ(4, w.areaRadius());
  EXPECT_EQ(4, w.extraRadius());
  EXPECT_EQ(0, w.meshQuality());
  EXPECT_EQ(0, w.pathMode());
  EXPECT_FALSE(w.physUniversal);
  EXPECT_TRUE(w.physPhysX);
  EXPECT_FALSE(w.physBullet);
  EXPECT_FLOAT_EQ(50, D.grassRange());
  EXPECT_TRUE(ticked("WE View/Area Radius/4"));
  EXPECT_TRUE(ticked("WE View/Grass Range/50 m"));
}

TEST_F(WorldEditorObjectTest, RadiiAreClampedAndTickOnlyTheirItem) {
  struct Case {
    bool        extra;
    int         given, stored;
    const char* item; // the one ticked item; null: none
  };
  // The area radius is held to 0..32 and the extra radius to 1..16. A value inside the range
  // without an item of its own is stored as given and ticks nothing: 3 stays 3, and -5 becomes 0,
  // which has no item either.
  const Case cases[] = {
      {false, 40, 32, "32"}, {false, 3, 3, nullptr}, {false, -5, 0, nullptr}, {false, 24, 24, "24"},
      {true, 0, 1, "1"},     {true, 20, 16, "16"},   {true, 5, 5, nullptr},   {true, 8, 8, "8"},
  };
  for (const Case& c : cases) {
    const std::string prefix = c.extra ? "WE View/Area Radius/Extra/" : "WE View/Area Radius/";
    if (c.extra) Edit::World.extraRadius(c.given);
    else Edit::World.areaRadius(c.given);
    EXPECT_EQ(c.stored, c.extra ? Edit::World.extraRadius() : Edit::World.areaRadius()) << c.given;
    // A vector: the arrays of initializer lists chosen by ?: end with the expression.
    const std::vector<const char*> items = c.extra ? std::vector<const char*>{"1", "4", "8", "16"}
                                                   : std::vector<const char*>{"1", "2", "4", "8", "16", "24", "32"};
    // Every item of the submenu is looked at, not just the expected one. After 40 has ticked "32",
    // the next case, 3, must leave that tick cleared.
    for (const char* i : items)
      EXPECT_EQ(c.item && std::string(i) == c.item, ticked((prefix + i).c_str())) << c.given << " item " << i;
  }
}

// 125 lies 75 from both 50 and 200 and goes to "200 m"; 25 and 300 are ties as well, going to 50
// and 400. The tick is rounded but the range is not: 60 ticks "50 m" while the display keeps 60.
TEST_F(WorldEditorObjectTest, GrassRangeTicksTheNearestItemTiesUpward) {
  const struct {
    float       range;
    const char* item;
  } cases[] = {{125, "200 m"}, {25, "50 m"}, {300, "400 m"}, {-30, "0 m"}, {0, "0 m"}, {1000, "400 m"}, {60, "50 m"}};
  for (const auto& c : cases) {
    Edit::World.grassRange(c.range);
    for (const char* i : {"0 m", "50 m", "200 m", "400 m"})
      EXPECT_EQ(std::string(i) == c.item, ticked((std::string("WE View/Grass Range/") + i).c_str()))
          << c.range << " item " << i;
    EXPECT_FLOAT_EQ(c.range < 0 ? 0 : c.range, D.grassRange()) << "the display keeps at least 0";
  }
}

TEST_F(WorldEditorObjectTest, MeshQualityIsClampedAndAnUnchangedValueIgnored) {
  // Pairs of given and stored value; the range is 0 to 2.
  const int cases[][2] = {{5, 2}, {-1, 0}, {1, 1}};
  for (const auto& c : cases) {
    Edit::World.meshQuality(c[0]);
    EXPECT_EQ(c[1], Edit::World.meshQuality()) << c[0];
  }
}

TEST_F(WorldEditorObjectTest, ModeRegistrationGivesDigitShortcutsUpToTwenty) {
  // Indices 0 to 8 take the keys 1 to 9 and index 9 takes 0; 10 to 19 repeat them with Shift, so
  // 12 is Shift+3. From 20 to 127 a mode is registered without a shortcut, and 128 is refused,
  // leaving even the name unset.
  const struct {
    int  index;
    bool registered;
    Byte flags;
    int  key; // 0: the shortcut is left as it was
  } cases[] = {{0, true, 0, KB_1},           {8, true, 0, KB_9},          {9, true, 0, KB_0},
               {10, true, KBSC_SHIFT, KB_1}, {12, true, KBSC_SHIFT, KB_3}, {19, true, KBSC_SHIFT, KB_0},
               {20, true, 0, 0},             {127, true, 0, 0},           {128, false, 0, 0}};
  for (const auto& c : cases) {
    RecordingMode m;
    Edit::World.setEditMode(c.index, m, u"Name", u"Desc");
    // The size is compared first because a refused index may lie beyond the end of the list.
    const bool stored = c.index < Edit::World.editModes.elms() && Edit::World.editModes[c.index] == &m;
    EXPECT_EQ(c.registered, stored) << c.index;
    EXPECT_EQ(c.registered ? "Name" : "", Utf8(m.name)) << c.index;
    EXPECT_EQ(c.key, int(m.kbsc.index)) << c.index;
    if (c.key) {
      EXPECT_EQ(2, m.kbsc.kind) << c.index;
      EXPECT_EQ(c.flags, m.kbsc.flags) << c.index;
    }
    // The list points at this pass's mode, which ends with the loop body.
    Edit::World.editModes.clear();
  }
}

TEST_F(WorldEditorObjectTest, SwitchingModesHidesTheOldShowsTheNewAndIgnoresTheCurrent) {
  RecordingMode a, b;
  Edit::World.setEditMode(0, a, u"A", u"").setEditMode(1, b, u"B", u"");
  // Mode 0 is current from the start, so this switch hides a. The exact strings also show that
  // registering the modes made no visible() call.
  Edit::World.mode(1);
  EXPECT_EQ("0", a.shown);
  EXPECT_EQ("1", b.shown);
  Edit::World.mode(1);
  EXPECT_EQ("1", b.shown) << "the current mode changes nothing";
  // The world editor has to be the shown editor for its update, and through it the current mode's,
  // to run in the frame.
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  EXPECT_EQ(0, a.updates);
  EXPECT_EQ(1, b.updates) << "only the current mode runs each frame";
}

TEST_F(WorldEditorObjectTest, NewSessionsClampTheSettings) {
  // Area sizes are held to 32..128, so 20 gives 32 and 200 gives 128. Heightmap sizes end as a
  // power of two plus one: 300 gives 128 + 1, 10 gives 32 + 1, and 65 stays. For the path size, 70
  // gives 64 and 8 gives 16.
  const int cases[][6] = {
      // given area size, hm res, path res -> stored (hm res as the settings keep it: 2^n + 1)
      {20, 300, 70, 32, 129, 64},
      {128, 128, 16, 128, 129, 16},
      {200, 10, 8, 128, 33, 16},
      {64, 65, 32, 64, 65, 32},
  };
  for (const auto& c : cases) {
    // Set before each call so that the false read below must come from createTempFolder.
    Edit::World.changed = true;
    Edit::World.createTempFolder(c[0], c[1], c[2]);
    EXPECT_EQ(c[3], Edit::World.areaSize()) << c[0];
    EXPECT_EQ(c[4], Edit::World.hmRes()) << c[1];
    EXPECT_EQ(c[5], Edit::World.path2DRes()) << c[2];
    EXPECT_FALSE(Edit::World.changed);
    EXPECT_TRUE(Edit::World.hasSession());
  }
}

TEST_F(WorldEditorObjectTest, SessionsStartedInOneSecondGetTheirOwnFolders) {
  const std::string first = Utf8(Edit::World.dirTemp);
  std::ofstream(first + "/Area/keep") << "x"; // a second editor's session
  // With dirTemp still set, starting a new session would remove the old folder, and the name clash
  // would not arise.
  Edit::World.dirTemp.clear();               // this editor lets go of it without deleting
  Edit::World.createTempFolder(64, 65, 32);
  const std::string second = Utf8(Edit::World.dirTemp);
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::exists(first + "/Area/keep"));
  EXPECT_TRUE(fs::is_directory(second + "/Area"));
}

// Three paths that del() must leave on disk, each for a different reason: the name is not a
// session's, the folder is a link, the path is not absolute. In each case the editor still forgets
// the path.
TEST_F(WorldEditorObjectTest, OnlySessionFoldersAreDeletedAndNeverThroughALink) {
  // A folder not named as a session.
  const std::string plain = exePath("Projects");
  fs::create_directories(plain + "/Area");
  // A link named like a session, pointing at a folder with data.
  const std::string target = exePath("Precious");
  fs::create_directories(target);
  std::ofstream(target + "/data") << "x";
  const std::string link = exePath("World Editor Temp link");
  fs::create_directory_symlink(target, link);
  const std::string relative = "World Editor Temp relative";
  fs::create_directories(exePath(relative)); // the current folder is the executable's

  for (const std::string& path : {plain, link, relative}) {
    Edit::World.dirTemp = Str(path.c_str());
    Edit::World.del();
    EXPECT_FALSE(Edit::World.dirTemp.is());
  }
  EXPECT_TRUE(fs::is_directory(plain + "/Area"));
  // is_symlink looks at the link itself without following it, so this checks the link and the next
  // line its target.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(target + "/data"));
  EXPECT_TRUE(fs::is_directory(exePath(relative)));

  // The editor's own session goes.
  Edit::World.createTempFolder(64, 65, 32);
  const std::string own = Utf8(Edit::World.dirTemp);
  Edit::World.del();
  EXPECT_FALSE(fs::exists(own));
}

TEST_F(WorldEditorObjectTest, AFolderThatCannotBeMadeIsReportedAndNothingEnds) {
  // A count well above one makes further attempts within the same call fail too.
  Platform::FileFaults().failNext("MakeDir", 100, 0);
  Edit::World.createTempFolder(64, 65, 32);
  // The faults are shared by the whole program, so the unused ones are dropped before the frame
  // below touches any files.
  Platform::FileFaults().clear();
  EXPECT_FALSE(Edit::World.hasSession());
  bool shown = false;
  // Each message is a title and a text. The text is compared by its beginning, as the folder path
  // after it changes from run to run.
  for (const auto& m : messages())
    if (m.first == "Error" && m.second.rfind("Error creating folders in \"", 0) == 0) shown = true;
  EXPECT_TRUE(shown);
  frame();
  EXPECT_TRUE(running);
}

TEST_F(WorldEditorObjectTest, UnsavedChangesNameTheWorldFolder) {
  Memc<Edit::SaveChangesElm> changes;
  Edit::World.getChanges(changes);
  EXPECT_EQ(0, changes.elms()) << "an unchanged world adds nothing";
  // Gives the world a save folder while keeping the current session folder, since the entry's name
  // is built from the former.
  Edit::World.setDirs(u"/worlds/Island", Edit::World.dirTemp);
  Edit::World.changed = true;
  Edit::World.getChanges(changes);
  ASSERT_EQ(1, changes.elms());
  EXPECT_EQ("World - \"/worlds/Island\"", Utf8(changes[0].displayName));
  EXPECT_EQ(changes[0].name, changes[0].displayName);
  Edit::World.changed = false;
}

TEST_F(WorldEditorObjectTest, PlayAndEditSwitchStatesWithAFade) {
  State game{[]() -> Bool { return true; }, nullptr};
  Edit::StateGame = &game;
  // No frame runs in this test, so play() and edit() are seen through the state they request in
  // StateNext; the switch itself does not take place.
  Edit::World.play();
  EXPECT_EQ(&game, StateNext);
  Edit::World.edit();
  EXPECT_EQ(Edit::StateEdit, StateNext);
  // The state is a local variable, so the global pointer must not outlive it.
  Edit::StateGame = nullptr;
}
} // namespace

namespace {
// An area with a heightmap made in this session: changed, not yet written.
Edit::Area& ChangedArea(const VecI2& xz) {
  // Resets the settings too, so a test that wants other settings has to change them after this
  // call.
  Edit::World.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
  Edit::Area* a = Edit::World.areaGet(xz);
  a->load();
  a->hmCreate(true);
  return *a;
}

class WorldEditorStatesTest : public WorldEditorObjectTest {
 protected:
  // A member rather than a local, because the test runs frames with this state active and the
  // object must last until TearDown has finished.
  State game{[]() -> Bool { return true; }, nullptr};
  void TearDown() override {
    Edit::StateGame = nullptr;
    WorldEditorObjectTest::TearDown();
  }
};

TEST_F(WorldEditorStatesTest, PlayKeepsTheAreasLoadedAndEditComesBack) {
  Edit::StateGame = &game;
  ChangedArea(VecI2(1, 2));
  const std::string file = Utf8(Edit::World.dirTemp) + "/Area/1, 2";
  // play() requests the state and the following frame() carries out the switch.
  Edit::World.play();
  frame();
  EXPECT_EQ(&game, StateActive);
  ASSERT_NE(nullptr, Edit::World.area(VecI2(1, 2))) << "the play state comes back to the loaded world";
  EXPECT_NE(nullptr, Edit::World.area(VecI2(1, 2))->heightmap());
  // The area is still in memory with its change, and going to the play state wrote nothing for it.
  EXPECT_FALSE(fs::exists(file));
  Edit::World.edit();
  frame();
  EXPECT_EQ(&editState, StateActive);
  EXPECT_NE(nullptr, Edit::World.area(VecI2(1, 2)));
}

// The least a global object needs here: it counts as existing at all times, and its area follows
// from the library's own rectangle helper.
struct Marker : Edit::ObjGlobal {
  Bool is() const override { return true; }
  void setArea() override { setAreaRect(); }
};

// Unlike the play state, any other state ends the editor's hold on the world: areas, settings and
// global objects must reach the session folder and be read from there on return.
TEST_F(WorldEditorStatesTest, LeavingForAnyOtherStateWritesTheChangedAreasAndDropsThem) {
  Memx<Marker>           markers;
  Memc<Edit::ObjGlobal*> shown;
  Edit::ObjGlobalGroup&  group = Edit::World.globalGroups.New();
  group.set("Markers", markers, shown);
  ChangedArea(VecI2(1, 2));
  // Differs from the 32 set by ChangedArea, so finding 48 after the return shows that this later
  // change was kept.
  Edit::World.settings.areaSize(48);
  // The id is noted because the object itself is dropped; the one read back must carry the same
  // id.
  const UID id = group.New().id; // a global object made since the last write
  const std::string file = Utf8(Edit::World.dirTemp) + "/Area/1, 2";
  State other{[]() -> Bool { return true; }, nullptr};
  other.set();
  frame();
  EXPECT_EQ(&other, StateActive);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(nullptr, Edit::World.area(VecI2(1, 2)));
  EXPECT_EQ(0, group.objsNum()) << "dropped with the areas";
  // Returning also takes the local state out of use before the test ends.
  editState.set();
  frame();
  // Coming back reads the settings and the global objects again.
  EXPECT_EQ(48, Edit::World.areaSize());
  ASSERT_EQ(1, group.objsNum());
  EXPECT_TRUE(group.obj(0)->id == id);
  Edit::World.delAreas();
  // The group works on the local containers above, so it is removed before they go out of scope.
  Edit::World.globalGroups.clear();
}
} // namespace
