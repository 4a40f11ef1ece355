// The world editor's menus in the editor's main menu: the whole tree with
// its shortcuts, ticks and start states, lookups by path, and the entries
// of the registered edit modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/enum.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "testing/editor_frame.h"
#include "world_frame.h"

namespace world_menus_test {
using namespace MV;
// A null pointer from Str8 becomes an empty string, since building a std::string from null is
// undefined. Both Str8 temporaries live until the return value has been copied out of them.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

// The overrides do nothing, so a mode can be registered, shown and updated without widgets of its
// own. The tests look at just the menu entry and tab that come from its registration.
struct NamedMode : Edit::EditMode {
  void create() override {}
  void visible(Bool) override {}
  void update() override {}
};
// Static storage lets the six objects outlive each fixture, which registers the same ones again
// for the next test.
NamedMode Modes[6];

class WorldMenusTest : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    // The five modes in their places, and one registered without a name.
    const char16_t* names[] = {u"Heightmap", u"Object", u"Waypoint", u"Water", u"Path", u""};
    // The index decides the place in the World menu and among the tabs. The Str around "About " is
    // needed because two raw character pointers cannot be added. The descriptions mark who
    // registered a mode: "About Water" at index 3 must have given way to the editor's own text
    // when the order test reads it.
    for (int i = 0; i < 6; i++) Edit::World.setEditMode(i, Modes[i], names[i], Str(u"About ") + names[i]);
  }
  void TearDown() override {
    // Edit::World is a global shared by the tests, so registrations left here would reach the next
    // one. They are dropped before the base class takes the frame down.
    Edit::World.editModes.clear();
    EditorFrame::TearDown();
  }
};

// Paths are made of the entries' names, not their captions, so the menu shown as "Edit" is reached
// by "WE Edit". The result can be null; check it before use wherever a missing entry should fail
// cleanly.
CMenuElm* Entry(const std::string& path) { return MVTest::BarEntry(path); }

// An entry without a name gives an empty string and keeps its place. The expected lists therefore
// contain "" at such spots, and one comparison covers order, count and gaps.
std::vector<std::string> Names(const CMenu& menu) {
  std::vector<std::string> out;
  for (Int i = 0; i < menu.elms(); i++) out.push_back(U8(menu.elm(i).name));
  return out;
}

// Name and caption differ for two menus: "WE Edit" and "WE View" are what paths use, "Edit" and
// "View" what is displayed. Changing a name breaks path lookups, changing a caption does not.
TEST_F(WorldMenusTest, EightTopLevelMenusInOrderWithTheirCaptions) {
  const char* names[] = {"World", "WE Edit", "WE View", "Heightmap", "Object", "Path", "Waypoint", "Water"};
  const char* shown[] = {"World", "Edit", "View", "Heightmap", "Object", "Path", "Waypoint", "Water"};
  // Fatal on purpose: the loop below indexes eight elements and must not run past a shorter menu.
  ASSERT_EQ(8, Edit::MainMenu.elms());
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(names[i], Utf8(Edit::MainMenu.elm(i).name)) << i;
    EXPECT_EQ(shown[i], Utf8(Edit::MainMenu.elm(i).display)) << i;
  }
}

// The table samples the long number lists: of the Area Radius sizes it holds 1, 4 and 32, while 2,
// 8, 16 and 24 are covered by the order test. A new entry elsewhere needs its own row to be
// checked here.
TEST_F(WorldMenusTest, EveryEntryHasItsShortcutTickKindAndStartState) {
  // The fields toggle and on are independent. A toggle row must carry CMENU_TOGGLE, while a choice
  // within a group, such as "Camera Front" or "50 m", is ticked without having that flag.
  struct Row {
    const char* path;
    KbSc        key; // none: no shortcut
    bool        toggle, on;
  };
  // Modifier bits are joined with |, so C | S | A means all three held. For letter keys Shift
  // comes from the capital instead: Char(u'C') with C alone reads "Ctrl+Shift+C", as the end of
  // the test checks.
  const Byte C = KBSC_CTRL, S = KBSC_SHIFT, A = KBSC_ALT;
  // A default KbSc stands for no shortcut. It is compared part by part like the others, so an
  // entry without one must hold exactly the default values.
  const KbSc none;
  // Rows are looked up by path, so their order does not matter. Shortcuts may repeat across menus,
  // as KBF_INS does in Heightmap, Object, Path, Waypoint and Water; nothing here asks for unique
  // keys. The table is local to the test because Kb.keyChar has to be asked after the fixture is
  // up.
  const Row rows[] = {
      {"World/New", none, false, false},
      {"World/Save", KbSc(KB_F2), false, false},
      {"World/Load", KbSc(KB_F3), false, false},
      {"World/World Settings/Info", none, false, false},
      {"World/World Settings/Decrease Area Size", none, false, false},
      {"World/World Settings/Increase Area Size", none, false, false},
      {"World/Heightmap", KbSc(KB_1), false, true}, // the current mode's radio tick
      {"World/Object", KbSc(KB_2), false, false},
      {"World/Waypoint", KbSc(KB_3), false, false},
      {"World/Water", KbSc(KB_4), false, false},
      {"World/Path", KbSc(KB_5), false, false},
      {"World/Environment Options", KbSc(KB_F9), false, false},
      {"World/Build/Update Visible", KbSc(KB_ENTER, C), false, false},
      {"World/Build/Clean All and Build Visible", none, false, false},
      {"World/Build/Clean All and Build All", none, false, false},
      {"World/Build/Mini Map", none, false, false},
      {"World/Play/Play Last Build", KbSc(KB_ENTER, C | S), false, false},
      {"World/Play/Update Visible and Play", none, false, false},
      {"World/Play/Clean All and Play Visible", none, false, false},
      {"World/Play/Clean All and Play All", none, false, false},
      {"World/Synchronize/Visible", none, false, false},
      {"World/Synchronize/All", KbSc(KB_S, C | S | A), false, false},
      {"World/Synchronize/Restore Visible", KbSc(KB_R, C | S | A), false, false},
      {"World/Synchronize/Connect to Server", none, false, false},
      {"WE Edit/Undo", KbSc(Char(u'u'), C), false, false},
      {"WE Edit/Go To Position", KbSc(Char(u'g'), C | A), false, false},
      {"WE Edit/Cursor Collides with Heightmaps", KbSc(Char(u'C'), C), true, true},
      {"WE Edit/Cursor Collides with Objects", KbSc(Char(u'c'), C), true, true},
      {"WE Edit/Set Grid Plane Level", KbSc(Char(u'g'), A), false, false},
      {"WE View/Camera Top", KbSc(KB_F5), false, false},
      {"WE View/Camera Diagonal", KbSc(KB_F6), false, false},
      {"WE View/Camera Front", KbSc(KB_F7), false, true}, // creation shows view 2 alone
      {"WE View/Camera Left", KbSc(KB_F8), false, false},
      {"WE View/Camera Reset", KbSc(KB_BACK), false, false},
      {"WE View/Camera Axis Align", KbSc(KB_BACK, C), false, false},
      {"WE View/Camera Center On Selection", KbSc(KB_TILDE, C), false, false},
      {"WE View/Camera Mode", KbSc(KB_TAB), true, false},
      {"WE View/Camera Unlock", KbSc(KB_TAB, C), true, false},
      {"WE View/Camera Screen Controls/Digital Pad", none, true, false},
      {"WE View/Camera Screen Controls/Analog Pad", none, true, false},
      {"WE View/Camera Screen Controls/Drag", none, true, false},
      {"WE View/Camera Screen Controls/Arrows", none, true, false},
      {"WE View/Camera Screen Controls/Orientation", none, true, true},
      {"WE View/Camera Screen Controls/Zoom", none, true, false}, // no touch input here
      {"WE View/Wireframe", KbSc(KB_TILDE), true, false},
      {"WE View/Grid", KbSc(Char(u'g')), true, true},
      {"WE View/Box", KbSc(Char(u'b')), true, true},
      {"WE View/Box of Not Selected", KbSc(Char(u'B')), true, false},
      {"WE View/Textures", KbSc(Char(u't')), true, true},
      {"WE View/Orthogonal", KbSc(Char(u'o'), C), true, false},
      {"WE View/Objects", KbSc(Char(u'o')), true, true},
      {"WE View/Physical Bodies", KbSc(Char(u'P'), C), true, false},
      {"WE View/Waypoints", KbSc(Char(u'w'), C), true, true},
      {"WE View/Water", KbSc(Char(u'W'), C), true, true},
      {"WE View/Cursor Position Information", KbSc(Char(u'i')), true, false},
      {"WE View/Object Matrix Points", KbSc(Char(u'p')), true, false},
      {"WE View/Object Center Points", KbSc(Char(u'P')), true, false},
      {"WE View/Grass Range/0 m", none, false, false},
      {"WE View/Grass Range/50 m", none, false, true},
      {"WE View/Grass Range/200 m", none, false, false},
      {"WE View/Grass Range/400 m", none, false, false},
      {"WE View/Area Radius/1", none, false, false},
      {"WE View/Area Radius/4", none, false, true},
      {"WE View/Area Radius/32", none, false, false},
      {"WE View/Area Radius/Increase", KbSc(Char(u']')), false, false},
      {"WE View/Area Radius/Decrease", KbSc(Char(u'[')), false, false},
      {"WE View/Area Radius/Extra/1", none, false, false},
      {"WE View/Area Radius/Extra/4", none, false, true},
      {"WE View/Area Radius/Extra/16", none, false, false},
      {"WE View/Heightmaps with no Material", none, true, true},
      {"WE View/Heightmaps number of Materials", KbSc(Char(u'N')), true, false},
      {"Heightmap/Insert", KbSc(KBF_INS), false, false},
      {"Heightmap/Delete", KbSc(KBF_DEL), false, false},
      {"Heightmap/Increase Selection Size", KbSc(Kb.keyChar(KB_EQUAL)), false, false},
      {"Heightmap/Decrease Selection Size", KbSc(Kb.keyChar(KB_SUB)), false, false},
      {"Heightmap/Affect Objects", none, true, true},
      {"Heightmap/Affect Waypoints", none, true, true},
      {"Heightmap/Import Height", none, false, false},
      {"Heightmap/Import Color", none, false, false},
      {"Heightmap/Import Material", none, false, false},
      {"Heightmap/Resize", none, false, false},
      {"Heightmap/Ambient Occlusion", none, true, true},
      {"Heightmap/Mesh Quality", KbSc(Char(u'Q'), C), false, false},
      {"Heightmap/Mesh Quality/Full", none, false, true},
      {"Heightmap/Mesh Quality/Half", none, false, false},
      {"Heightmap/Mesh Quality/Quarter", none, false, false},
      {"Heightmap/PhysBody Storage/Universal", none, true, false},
      {"Heightmap/PhysBody Storage/Physx", none, true, true}, // creation's storage
      {"Heightmap/PhysBody Storage/Bullet", none, true, false},
      {"Object/Insert", KbSc(KBF_INS), false, false},
      {"Object/Delete", KbSc(KBF_DEL), false, false},
      {"Object/Align to Heightmap", KbSc(Char(u'H'), C), false, false},
      {"Object/Align to Heightmap Normal", KbSc(Char(u'N'), C), false, false},
      {"Object/Align to Grid", KbSc(Char(u'G'), C), false, false},
      {"Object/Randomize Object's Angle", KbSc(Char(u'R'), C), false, false},
      {"Object/Heightmap Aligning", KbSc(Char(u'h'), C), true, true},
      {"Object/Heightmap Normal Aligning", KbSc(Char(u'n'), C), true, false},
      {"Object/Grid Aligning", KbSc(Char(u'g'), C), true, false},
      {"Object/Random Object Angle on Insert", KbSc(Char(u'r'), C), true, false},
      {"Object/Change Grid Size", KbSc(Char(u'G')), false, false},
      {"Object/Position Mode", KbSc(Char(u'z')), false, false},
      {"Object/Scale Mode", KbSc(Char(u'x')), false, false},
      {"Object/Rotate Mode", KbSc(Char(u'c')), false, false},
      {"Object/Transform/Reset Rotation", none, false, false},
      {"Object/Transform/Rotate X", KbSc(Char(u'x'), C), false, false},
      {"Object/Transform/Rotate Y", KbSc(Char(u'y'), C), false, false},
      {"Object/Transform/Rotate Z", KbSc(Char(u'z'), C), false, false},
      {"Object/Object List", KbSc(Char(u'l'), C), false, false},
      {"Object/Object Brush", KbSc(Char(u'b'), C), false, false},
      {"Path/Insert", KbSc(KBF_INS), false, false},
      {"Path/Delete", KbSc(KBF_DEL), false, false},
      {"Path/Increase Selection Size", KbSc(Kb.keyChar(KB_EQUAL)), false, false},
      {"Path/Decrease Selection Size", KbSc(Kb.keyChar(KB_SUB)), false, false},
      {"Path/Manual", none, false, true},
      {"Path/Slope Based", none, false, false},
      {"Path/Resize", none, false, false},
      {"Waypoint/Create New Point", KbSc(KBF_INS), false, false},
      {"Waypoint/Delete Point", KbSc(KBF_DEL), false, false},
      {"Waypoint/Delete Waypoint", KbSc(KBF_DEL, C), false, false},
      {"Waypoint/Heightmap Aligning", KbSc(Char(u'h'), C), true, true},
      {"Waypoint/Rotate Left", KbSc(Char(u';')), false, false},
      {"Waypoint/Rotate Right", KbSc(Char(u'\'')), false, false},
      {"Waypoint/Reverse", KbSc(Char(u'r'), C), false, false},
      {"Water/Create New Point", KbSc(KBF_INS), false, false},
      {"Water/Create Standalone Point", KbSc(KBF_INS, C), false, false},
      {"Water/Delete Point", KbSc(KBF_DEL), false, false},
      {"Water/Delete Water", KbSc(KBF_DEL, C), false, false},
  };
  for (const Row& r : rows) {
    const CMenuElm* e = Entry(r.path);
    // A missing path ends the whole test at its row, as the checks below dereference the entry.
    // Later rows are then not examined.
    ASSERT_NE(e, nullptr) << r.path;
    // Kind, index and flags are compared one by one, so a failure tells which part of the shortcut
    // differs.
    EXPECT_EQ(r.key.kind, e->kbsc().kind) << r.path;
    // The casts make a mismatch print as numbers whatever the type of index.
    EXPECT_EQ(int(r.key.index), int(e->kbsc().index)) << r.path;
    EXPECT_EQ(r.key.flags, e->kbsc().flags) << r.path;
    // The mask leaves out other flags the entry may carry, and the comparison with 0 turns the
    // remaining bit into a bool to match the row.
    EXPECT_EQ(r.toggle, (e->flag() & CMENU_TOGGLE) != 0) << r.path;
    EXPECT_EQ(r.on, bool(e->on)) << r.path;
  }
  // The two cursor shortcuts differ only by the letter's case: two keys.
  const KbSc& heightmaps = Entry("WE Edit/Cursor Collides with Heightmaps")->kbsc();
  const KbSc& objects = Entry("WE Edit/Cursor Collides with Objects")->kbsc();
  EXPECT_NE(heightmaps.index, objects.index);
  // The row gave no KBSC_SHIFT for this entry; the word Shift in the text comes from the capital
  // letter.
  EXPECT_EQ("Ctrl+Shift+C", Utf8(heightmaps.asText()));
  EXPECT_EQ("Ctrl+C", Utf8(objects.asText()));
}

// Whole lists are compared, so an added, lost or moved entry fails here even if its own row in the
// table above still passes. Element 0 is "World" and element 1 "WE Edit", as the test of the top
// level fixes.
TEST_F(WorldMenusTest, MenuOrderInsideTheMenusAndTheModeEntries) {
  // The World menu lists the named modes in index order; the unnamed one has no entry.
  EXPECT_EQ((std::vector<std::string>{"New", "Save", "Load", "World Settings", "", "Heightmap", "Object", "Waypoint",
                                      "Water", "Path", "Environment Options", "Build", "Play", "Synchronize"}),
            Names(Edit::MainMenu.elm(0).menu));
  // The world editor registers its own modes 1 to 4 over the test's.
  EXPECT_EQ("Set Water mode to create and edit lakes and rivers", Utf8(Entry("World/Water")->desc()));
  EXPECT_EQ((std::vector<std::string>{"Undo", "", "Go To Position", "", "Cursor Collides with Heightmaps",
                                      "Cursor Collides with Objects", "Set Grid Plane Level"}),
            Names(Edit::MainMenu.elm(1).menu));
  // "Extra" is itself a submenu with its own 1, 4 and 16, which is why the table above has paths
  // one level deeper.
  EXPECT_EQ((std::vector<std::string>{"1", "2", "4", "8", "16", "24", "32", "", "Increase", "Decrease", "", "Extra"}),
            Names(*Entry("WE View/Area Radius")->menu));
  // The mode tabs follow the registrations, a free name giving an empty tab.
  ASSERT_EQ(6, Edit::World.modeTabs.tabs());
  // Tabs go by mode index, not by the order of the menu bar. Path is registered at index 4 and so
  // has the fifth tab, though its menu stands before Waypoint and Water.
  EXPECT_EQ("Path", Utf8(Edit::World.modeTabs.tab(4).text));
  // The shortcut shown is the index plus one: index 4 gives the key 5, matching KB_5 for
  // "World/Path" in the table.
  EXPECT_EQ("Set Path mode to set walkable regions\nKeyboard Shortcut: 5",
            Utf8(Str(Edit::World.modeTabs.tab(4).desc())));
  // The sixth registration has an empty name. It still takes up a tab, unlike in the World menu,
  // where it leaves no entry.
  EXPECT_EQ("", Utf8(Edit::World.modeTabs.tab(5).text));
}

TEST_F(WorldMenusTest, PathsIgnoreLetterCaseAndMissingPathsReadFalseAndStayMissing) {
  // Both entries looked up here are ticked at the start. A lookup that failed on the letter case
  // would read false, so a true result shows that the entry was found.
  EXPECT_TRUE(Edit::MainMenu(u"WE view/grid"));
  EXPECT_TRUE(Edit::MainMenu(u"object/HEIGHTMAP ALIGNING"));
  // Three ways to miss: a wrong last part, a child that its parent does not have, and an unknown
  // top-level menu.
  for (const char16_t* missing : {u"WE View/Gridd", u"WE View/Objects/NoSuchType", u"Nothing/Grid"}) {
    EXPECT_FALSE(Edit::MainMenu(missing)) << Utf8(missing);
    // Writing to a missing path must not create it. The first read alone could not show this, so
    // the existence and the tick are asked again after the write.
    Edit::MainMenu(missing, true, true);
    EXPECT_FALSE(Edit::MainMenu.exists(missing)) << Utf8(missing);
    EXPECT_FALSE(Edit::MainMenu(missing)) << Utf8(missing);
  }
}

TEST_F(WorldMenusTest, ObjectTypesAreListedOnlyWhenTheirListIsLoaded) {
  // Building the menus never loads the type list: the entries are exactly
  // the list's when something loaded it before, else there are none.
  const CMenuElm* objects = Entry("WE View/Objects");
  ASSERT_NE(objects, nullptr);
  std::vector<std::string> expected;
  // A null result means that no list is loaded, and expected then stays empty. The test thus holds
  // whether or not something loaded the types before it.
  if (const Enum* types = Enums.find(u"enum/obj_type.enum"))
    for (Int i = 0; i < types->elms(); i++) expected.push_back(types->elm(i).name);
  // The submenu may be null when there are no types, so that case is compared as an empty list
  // instead of being dereferenced.
  EXPECT_EQ(expected, objects->menu ? Names(*objects->menu) : std::vector<std::string>{});
  // The master toggle works either way.
  EXPECT_TRUE(Edit::MainMenu(u"WE View/Objects"));
  Edit::MainMenu(u"WE View/Objects", false, true);
  EXPECT_FALSE(Edit::MainMenu(u"WE View/Objects"));
}

TEST_F(WorldMenusTest, HidingTheWorldEditorHidesItsThreeMenus) {
  // World mode is entered first and its menus are seen to be shown. The hidden state further down
  // is then a change made by the switch and not just how the frame started.
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  // Elements 0 to 2 are World, WE Edit and WE View. The mode menus from index 3 on are left out of
  // this check.
  for (int i = 0; i < 3; i++) EXPECT_FALSE(Edit::MainMenu.elm(i).hidden) << i;
  EXPECT_TRUE(Edit::World.v4.visible());
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  frame();
  for (int i = 0; i < 3; i++) EXPECT_TRUE(Edit::MainMenu.elm(i).hidden) << i;
  EXPECT_FALSE(Edit::World.v4.visible());
  EXPECT_TRUE(Edit::World.modeTabs.hidden());
}
} // namespace world_menus_test

namespace world_menus_test {
// The type list loaded before the menus are built (as the editor's start
// does when the data folder has one).
class WorldMenusTypesTest : public MVTest::EditorFrame {
 protected:
  // Keeps the base SetUp from starting the editor, which leaves room to load the type list first.
  // SetUp below starts it by hand.
  bool startsEditor() const override { return false; }
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
  }
  // These three names, in this order, are what the test expects as entries of "WE View/Objects".
  // Change both together.
  void prepareData(const std::string& dir) override {
    world_test::WriteObjTypes(dir, "   OBJ_ITEM,\n   OBJ_DECAL,\n   OBJ_LIGHT,\n");
    EditorFrame::prepareData(dir);
  }
  // The order matters: the base prepares the data folder, the type list is loaded from it, and
  // then the editor starts and builds its menus. Started earlier, it would find no types to list.
  void SetUp() override {
    EditorFrame::SetUp();
    // A fatal failure here leaves SetUp before the editor starts, and GoogleTest then skips the
    // test body but still runs TearDown.
    ASSERT_NE(nullptr, Enums.get(u"enum/obj_type.enum"));
    startEditor();
  }
  void TearDown() override {
    // The test creates objects in the global world, so they are removed before the base class
    // tears the frame down.
    Edit::World.delAreas();
    EditorFrame::TearDown();
  }
};

TEST_F(WorldMenusTypesTest, EachTypeHasAVisibilityEntryThatItsObjectsFollow) {
  const CMenuElm* objects = Entry("WE View/Objects");
  ASSERT_NE(objects, nullptr);
  // The pointer is checked because the submenu is null when no types were listed, and the lines
  // below dereference it.
  ASSERT_NE(objects->menu, nullptr);
  EXPECT_EQ((std::vector<std::string>{"OBJ_ITEM", "OBJ_DECAL", "OBJ_LIGHT"}), Names(*objects->menu));
  for (Int i = 0; i < objects->menu->elms(); i++) {
    EXPECT_TRUE(objects->menu->elm(i).flag() & CMENU_TOGGLE) << i;
    EXPECT_TRUE(objects->menu->elm(i).on) << i;
  }
  // One object of the type being switched, one of another type and one with no type: hiding too
  // much is caught as well as hiding nothing.
  Edit::Obj& item = Edit::World.objs.New();
  item.type(true, "OBJ_ITEM");
  Edit::Obj& decal = Edit::World.objs.New();
  decal.type(true, "OBJ_DECAL");
  Edit::Obj& untyped = Edit::World.objs.New();
  // Unticking a type's entry hides its objects alone; ticking shows them again.
  for (bool on : {false, true}) {
    // The value on is what the pass should end with, not what it writes. The entry starts ticked,
    // so the first flip gives false and the second true, in step with the loop.
    CMenuElm* e = Entry("WE View/Objects/OBJ_DECAL");
    e->on = !e->on; // as a click flips it, then its command runs
    // The command is queued and runs during the frame that follows. Without that frame the objects
    // would still have their old visibility.
    Gui.addFuncCall(e->func);
    frame();
    EXPECT_EQ(on, bool(decal.visible));
    EXPECT_TRUE(item.visible);
    EXPECT_TRUE(untyped.visible) << "no entry: left as it is";
  }
}
} // namespace world_menus_test
