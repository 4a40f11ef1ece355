/*
 * Drives a live code editor's project list: the tests fill ce.items with applications, libraries,
 * folders and files, run a command, and read back the rows, their colours and the selection. A
 * direct change to the item tree reaches the rows through ce.rebuildList, so it comes between
 * building the tree and checking it. Commands such as remove, newFolder and rename take no item
 * and act on the selection, so a test selects first. Refusals are checked as text, from the
 * message requests made since the test began. Tests that touch the disk work in a temporary folder
 * belonging to the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/path.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/item_queries.h"
#include "gui/msg_box.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace project_list_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

namespace {
// TearDown runs before the fixture's members are destroyed, so the editor is closed while its
// temporary folder still exists.
class ProjectListTest : public ::testing::Test {
 protected:
  TempDir    dir;
  CodeEditor ce;
  // Number of message requests before the editor is created. The request log outlives a test, so
  // messages() starts reading here and leaves out what earlier tests caused.
  Int        before = 0;

  void SetUp() override {
    before = MsgRequests();
    ce.create();
  }
  void TearDown() override { ce.del(); }

  // The name may hold folders, as in "src/main.mv"; the missing ones are created first, since
  // writing a file does not create its folder.
  Str file(const std::string& name, const std::string& text = "int x;") {
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    WriteFile(dir.file(name), text);
    return P(dir.file(name));
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    Str t, x;
    // There is no count to loop to: MsgRequestAt returns false past the last request, which ends
    // the loop.
    for (Int i = before; MsgRequestAt(i, t, x); i++) out.push_back(Txt(t) + ": " + Txt(x));
    return out;
  }
  // One line per row: "-" for a hidden row, the name, its colour when not black.
  std::string rowsText() const {
    std::string s;
    for (Int i = 0; i < ce.rows.elms(); i++) {
      const Item& it = *ce.rows[i];
      s += std::string(ce.row_shown[i] ? "" : "-") + Txt(it.base_name);
      // A hidden row prints no colour even if it has one, and blue is not looked at. Each row ends
      // in a space, so the expected strings do too.
      if (ce.row_shown[i] && (it.color.r || it.color.g))
        s += "(" + std::to_string(it.color.r) + "," + std::to_string(it.color.g) + ")";
      s += " ";
    }
    return s;
  }
  void selectOnly(Item& item) {
    Memc<Item*> sel;
    sel.New() = &item;
    ce.select(sel);
  }
  // Finds hidden rows as well, which is how the offset of a row in a closed folder can be checked.
  // The first match wins, and the result is null if no row has the name.
  Item* named(const char* name) {
    for (Int i = 0; i < ce.rows.elms(); i++)
      if (Txt(ce.rows[i]->base_name) == name) return ce.rows[i];
    return nullptr;
  }
};
} // namespace

TEST_F(ProjectListTest, RowsAreSortedByTypeThenNameWithIndentation) {
  Item& app = ce.items.New().setApp(u"game");
  app.opened = true;
  app.children.New().setFile(u"/p/b.mv", false);
  app.children.New().setFolder(u"Zed", false).children.New().setFile(u"/p/z.mv", false);
  app.children.New().setFile(u"/p/A.mv", false);
  ce.items.New().setLib(u"Tools", false);
  ce.items.New().setLib(u"engine", true);
  ce.rebuildList();
  // Libraries come before applications and folders before files. Byte order would put "Tools"
  // before "engine", as 'T' is below 't' and 'e'. Zed was never opened, so z.mv has a row but a
  // hidden one.
  EXPECT_EQ(rowsText(), "engine Tools game Zed -z.mv A.mv b.mv ");
  // The containers keep the order, so the project file is written sorted.
  EXPECT_EQ(Txt(ce.items[0].base_name), "engine");
  // The application's children were added as b.mv, Zed, A.mv; sorted they are Zed, A.mv, b.mv, so
  // b.mv moved from index 0 to 2.
  EXPECT_EQ(Txt(app.children[2].base_name), "b.mv");
  // Each level of depth indents by 0.6 of a line's height: game is at depth 0, Zed at 1, and z.mv
  // at 2 although its row is hidden.
  const Flt step = 0.6f * ce.lineHeight();
  EXPECT_FLOAT_EQ(named("game")->offset, 0);
  EXPECT_FLOAT_EQ(named("Zed")->offset, step);
  EXPECT_FLOAT_EQ(named("z.mv")->offset, 2 * step);
}

TEST_F(ProjectListTest, TheCurrentSourcesFolderOpensAndItsRowIsRed) {
  const Str main = file("src/main.mv"), other = file("src/other.mv");
  Item& app = ce.items.New().setApp(u"Game");
  app.opened = true;
  Item& src = app.children.New().setFolder(u"Src", false);
  src.children.New().setFile(main, false);
  src.children.New().setFile(other, false);
  ce.rebuildList();
  EXPECT_EQ(rowsText(), "Game Src -main.mv -other.mv ");
  // No rebuildList follows: loading a source must itself update which rows show and how they are
  // coloured.
  ASSERT_TRUE(ce.loadSource(main, false, false));
  EXPECT_EQ(rowsText(), "Game Src main.mv(220,0) other.mv ") << "closed folder shown open";
  // The folder is only displayed open. Its own opened flag stays as the user left it.
  EXPECT_FALSE(src.opened);
  // Red marks the current source and green the highlighted file, in separate channels, so one row
  // can carry both. Moving the highlight to main.mv must also clear the green of other.mv.
  ce.highlighted_file = other;
  ce.colorList();
  EXPECT_EQ(rowsText(), "Game Src main.mv(220,0) other.mv(0,220) ");
  ce.highlighted_file = main;
  ce.colorList();
  EXPECT_EQ(rowsText(), "Game Src main.mv(220,220) other.mv ") << "both: red and green";
}

TEST_F(ProjectListTest, CursorAndSelectionFollowTheItemsThroughARebuild) {
  Item& a = ce.items.New().setApp(u"B");
  Item& b = ce.items.New().setApp(u"A");
  ce.rebuildList();
  selectOnly(a);
  EXPECT_EQ(ce.list_cursor, 1);
  // Has to run before the names change, while the rows still match the items. A sorts first, so
  // item a is row 1; once A becomes C, B leads and the same item is row 0.
  ce.rememberListState();
  b.base_name = u"C"; // sorts after B now
  ce.rebuildList();
  EXPECT_EQ(ce.list_cursor, 0);
  ASSERT_EQ(ce.list_selected.elms(), 1);
  EXPECT_EQ(ce.rowItem(ce.list_selected[0]), &a);
}

TEST_F(ProjectListTest, ActiveBoxesOnlyWithTwoApplications) {
  ce.newApplication();
  EXPECT_EQ(ce.active_boxes.elms(), 0);
  ce.newApplication();
  ASSERT_EQ(ce.active_boxes.elms(), 2);
  EXPECT_TRUE(ce.active_boxes[0]->active);
  EXPECT_FALSE(ce.active_boxes[1]->active) << "the first stays active";
  // A box stands for an application and is passed as the item to activate. Activating the second
  // must switch the first off, so that one of the two is active.
  ce.setActiveApp(*ce.active_boxes[1]);
  EXPECT_FALSE(ce.items[0].active);
  EXPECT_TRUE(ce.items[1].active);
}

TEST_F(ProjectListTest, RemoveLeavesConstantSubtreesAlone) {
  Item& engine = ce.items.New().setLib(u"Engine", true);
  engine.opened = true;
  engine.children.New().setFile(u"/e/a.h", true);
  Item& app = ce.items.New().setApp(u"Game");
  app.opened = true;
  app.children.New().setFile(u"/g/a.mv", false);
  ce.rebuildList();
  // Selects parents together with their children, so remove meets a.mv both by itself and as part
  // of Game. Engine and a.h are constant and stay.
  Memc<Item*> all;
  for (Int i = 0; i < ce.rows.elms(); i++) all.New() = ce.rows[i];
  ce.select(all);
  ce.remove();
  EXPECT_EQ(rowsText(), "Engine a.h ");
}

TEST_F(ProjectListTest, NewFolderTakesTheFirstFreeNumberAndStartsRenaming) {
  const Str proj = P(dir.file("p.mvproj"));
  ce.newProject(proj);
  Item& app = ce.items.New().setApp(u"Game");
  // "folder 1" is in lower case and still uses up number 1, so names are compared without regard
  // to case; with 2 taken as well, 3 is the first free number.
  app.children.New().setFolder(u"folder 1", false);
  app.children.New().setFolder(u"Folder 2", false);
  ce.rebuildList();
  selectOnly(app);
  ce.newFolder();
  ASSERT_NE(named("Folder 3"), nullptr);
  // The application started closed; it is opened so that the new row can be seen and renamed.
  EXPECT_TRUE(app.opened);
  ASSERT_EQ(ce.list_selected.elms(), 1);
  EXPECT_EQ(Txt(ce.rowItem(ce.list_selected[0])->base_name), "Folder 3");
  EXPECT_TRUE(ce.rename_shown);
  EXPECT_EQ(Txt(ce.rename_text), "Folder 3");
  // The project file holds text in two-byte units, so the quoted name is searched for as raw
  // bytes: 10 characters make 20 bytes.
  const std::u16string name = u"\"Folder 3\"";
  EXPECT_NE(ReadFile(dir.file("p.mvproj")).find(std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2)),
            std::string::npos)
      << "saved";

  Item& lib = ce.items.New().setLib(u"Engine", true);
  ce.rebuildList();
  selectOnly(lib);
  ce.newFolder();
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: Can't add new folder to a constant element."});
}

TEST_F(ProjectListTest, RenameRefusalsAndCleaning) {
  const Str a = file("a.mv"), b = file("b.mv");
  Item& app = ce.items.New().setApp(u"Game");
  app.opened = true;
  Item& fa = app.children.New().setFile(a, false);
  app.children.New().setFile(b, false);
  Item& engine = ce.items.New().setLib(u"Engine", true);
  ce.rebuildList();
  selectOnly(engine);
  ce.rename();
  EXPECT_FALSE(ce.rename_shown);
  selectOnly(fa);
  ce.renameTo(u"b.mv");
  // These are refused silently: the name stays and no message is added. "sub/.." is listed because
  // dropping the folder part leaves "..".
  for (const char* bad : {"", ".", "..", "sub/.."}) {
    selectOnly(fa);
    ce.renameTo(P(bad));
    EXPECT_EQ(Txt(fa.base_name), "a.mv") << bad;
  }
  // Exactly two messages, from the constant library and from the name already on disk, which also
  // proves that the loop above added none.
  EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Can't rename a constant element.",
                                                  "Error: Can't rename to:\n\"" + Txt(GetPath(a)) +
                                                      "\\b.mv\"\nFile already exists!"}));
  selectOnly(fa);
  ce.renameTo(P("x/c?.mv")); // folder part dropped, cleaned
  EXPECT_EQ(Txt(fa.base_name), "c.mv");
  EXPECT_TRUE(Exists(dir.file("c.mv")));
  EXPECT_FALSE(Exists(dir.file("a.mv")));
}

TEST_F(ProjectListTest, RenameChangingOnlyTheCaseMovesTheFileAndItsSource) {
  const Str a = file("main.mv");
  Item& app = ce.items.New().setApp(u"Game");
  app.opened = true;
  Item& fa = app.children.New().setFile(a, false);
  ce.rebuildList();
  ASSERT_TRUE(ce.loadSource(a, false, false));
  Source* s = ce.cur;
  selectOnly(fa);
  ce.renameTo(u"Main.mv");
  // The streamed messages()[0] is evaluated only when the check fails, so an empty list is not
  // indexed.
  EXPECT_TRUE(messages().empty()) << messages()[0];
  EXPECT_EQ(Txt(fa.base_name), "Main.mv");
  EXPECT_EQ(Txt(GetBase(fa.full_name)), "Main.mv");
  // The folder is listed to see the spelling really on disk. A single entry also shows that no
  // copy under the old name was left behind.
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Main.mv"});
  // The same Source object must stay current, with its title and path updated, instead of being
  // closed and loaded again.
  ASSERT_EQ(ce.cur, s);
  EXPECT_EQ(Txt(s->title), "Main.mv");
  EXPECT_EQ(Txt(GetBase(s->path)), "Main.mv");
}

TEST_F(ProjectListTest, DroppedFoldersMergeAndLeaveNoEmptyFolders) {
  file("drop/Code/a.mv");
  file("drop/Code/readme.doc");
  file("drop/Empty/notes.doc");
  file("drop/Code/Deep/b.h");
  Item& app = ce.items.New().setApp(u"Game");
  Item& code = app.children.New().setFolder(u"code", false);
  code.children.New().setFile(P(dir.file("drop/Code/a.mv")), false);
  // Code merges into "code" despite the case, and readme.doc is not taken. Empty holds just a .doc
  // file, so no folder is made for it, and the missing path adds nothing.
  ce.addPath(app, app, P(dir.file("drop/Code")));
  ce.addPath(app, app, P(dir.file("drop/Empty")));
  ce.addPath(app, app, P(dir.file("drop/missing")));
  // Deep is not opened here, yet b.h is expected to show: a folder made by addPath starts open.
  app.opened = code.opened = true;
  ce.rebuildList();
  EXPECT_EQ(rowsText(), "Game code Deep b.h a.mv ") << "merged into the existing folder, a.mv not twice";
  EXPECT_EQ(app.children.elms(), 1);
}

TEST_F(ProjectListTest, FolderLinksAreNotFollowed) {
  file("loop/a.mv");
  // The link points back at its own parent, so following it would descend without end.
  ASSERT_EQ(symlink(dir.file("loop").c_str(), dir.file("loop/again").c_str()), 0);
  Item& app = ce.items.New().setApp(u"Game");
  ce.addPath(app, app, P(dir.file("loop")));
  ASSERT_EQ(app.children.elms(), 1);
  EXPECT_EQ(app.children[0].children.elms(), 1) << "only a.mv";
}

TEST_F(ProjectListTest, PropertiesAndFileCommandsRefuseConstantItems) {
  Item& app = ce.items.New().setApp(u"Game");
  Item& engine = ce.items.New().setLib(u"Engine", true);
  Item& file_item = app.children.New().setFile(u"/x/a.mv", false);
  app.opened = true;
  ce.rebuildList();
  selectOnly(engine);
  ce.newFile();
  selectOnly(file_item);
  // A file is refused with a different message from a constant item, as the list at the end checks
  // in order.
  ce.newFile();
  EXPECT_FALSE(ce.add_file_shown);
  selectOnly(app);
  ce.properties();
  ce.properties(); // the open window is activated, no second one
  EXPECT_EQ(ce.prop_windows.elms(), 1);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Can't add a file to a constant element.",
                                                  "Error: Can't add a file to this type of element."}));
}

TEST_F(ProjectListTest, AddFileRefusesDuplicatesAndCreatesMissingFiles) {
  Item& app = ce.items.New().setApp(u"Game");
  Item& folder = app.children.New().setFolder(u"Src", false);
  const Str there = file("src/a.mv");
  folder.children.New().setFile(there, false);
  ce.rebuildList();
  selectOnly(app);
  // The file is already in the Src folder, not directly under the selected application, and is
  // spelled in another case; both must still count as a duplicate.
  ce.addFile(P(dir.file("SRC/A.MV")));
  EXPECT_EQ(messages(), std::vector<std::string>{"Message: Can't add file because it's already included."});
  ce.addFile(P(dir.file("new.mv")));
  EXPECT_TRUE(Exists(dir.file("new.mv")));
  EXPECT_TRUE(app.opened);
  // The Src folder and new.mv; the refused file added nothing.
  EXPECT_EQ(app.children.elms(), 2);
}
} // namespace project_list_test
