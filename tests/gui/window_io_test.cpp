// The file dialog on a temporary folder tree: the listing (extension
// filter, hidden entries, grouping by type, operable folders), the size
// column, titles, layout, saving with and without the overwrite question,
// folder creation and its message, rename and recycle into a test Trash,
// going up with Backspace, typed names that try to leave the root, the
// keys, and the drive list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "base/app.h"
#include "base/path.h"
#include "file/fs.h"
#include "gui/gui.h"
#include "gui/window_io.h"
#include "platform/shell.h"
#include "platform/win32/window.h"
#include "testing/gui_frame.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace window_io_test {
// The free callbacks below have no object to write to, so the names they receive land in these two
// globals. SetUp empties both, which is why a test can expect exactly one entry after one
// confirmed choice.
std::vector<std::string> Loaded, Saved;
void OnLoad(Str name, Ptr) { Loaded.push_back(Str8(name)()); }
void OnSave(Str name, Ptr) { Saved.push_back(Str8(name)()); }

class WindowIOTest : public MVTest::GuiFrame {
 protected:
  // tree is the root the dialog browses. home stands in for XDG_DATA_HOME, so recycled files end
  // up under home/Trash/files instead of the user's own Trash.
  MVTest::TempDir tree, home;
  // Empty stands for a variable that was unset as well as one set to nothing; TearDown unsets it
  // in both cases.
  std::string     savedXdg;
  WindowIO        io;

  void SetUp() override {
    MVTest::GuiFrame::SetUp();
    Loaded.clear(), Saved.clear();
    const char* x = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, because the pointer from getenv may no longer be valid once the
    // environment changes.
    savedXdg = x ? x : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    Put("a.mesh", "x");
    Put("b.mesh", "");
    Put("big.mesh", std::string(1234567, 'b'));
    Put("note.txt", "t");
    Put(".hidden.mesh", "h");
    // Level.world is a folder whose name carries an extension: a dialog for "mesh" lists it as a
    // plain folder, one for "world" that operates on folders lists it as an operable one.
    for (const char* d : {"sub", "zeta", "Level.world", ".hiddendir"}) FCreateDirs(Root() + d);
    Put("sub/inner.mesh", "i");
  }
  void TearDown() override {
    // The dialog goes first, while the GUI frame it lives in is still up; the base class is torn
    // down last.
    io.del();
    if (savedXdg.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    MVTest::GuiFrame::TearDown();
  }
  // A failed write returns from Put only and SetUp runs on, but gtest then skips the test body
  // because a fatal failure was recorded.
  void Put(const std::string& name, const std::string& data) { ASSERT_TRUE(MVTest::WriteFile(tree.file(name), data)); }
  Str  Root() const { return Str((tree.path() + "/").c_str()); }
  // The root as the dialog keeps it: backslashes, a trailing one.
  Str  RootBack() const { return Replace(Root(), u'/', u'\\'); }

  // The listed names in display order, with their types.
  std::vector<std::string> Shown() const {
    // Each entry reads "type:name", such as "2:sub". The types seen in these tests are 1 for a
    // drive, 2 for a folder, 3 for a file and 4 for an operable folder.
    std::vector<std::string> v;
    for (Int i = 0; i < io.list.elms(); i++) {
      const WindowIO::File* f = io.list(i);
      v.push_back(std::to_string(f->type) + ":" + Str8(f->name)());
    }
    return v;
  }
  // Posts the key as a window message, which waits in the queue until a later frame handles it.
  // The Del and Backspace tests send this along with tap, so the key arrives by both routes.
  void vkey(int vk) { MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_KEYDOWN, MVTest::PW::WPARAM(vk), 0); }
};

TEST(WindowIOSize, KilobytesRoundedUpWithGroups) {
  struct Row { Int type; I64 size; CChar* text; } rows[] = {
      {3, 1, u"1 KB"}, {3, 0, u"0 KB"}, {3, 1024, u"1 KB"}, {3, 1025, u"2 KB"},
      {3, 1234567, u"1 206 KB"}, {4, 99, u"Unknown"}, {2, 0, u""}, {1, 0, u""},
  };
  // Sizes round up to whole kilobytes: 1025 bytes give 2 KB, and 1234567 / 1024 = 1205.6 gives 1
  // 206 KB with a space between the groups. The type decides first: type 4 reads Unknown although
  // its size is 99.
  for (const Row& r : rows) {
    WindowIO::File f;
    f.type = r.type;
    f.size = r.size;
    EXPECT_EQ(WindowIO::SizeText(&f), Str(r.text)) << r.size;
  }
}

TEST_F(WindowIOTest, ListsFoldersThenFilesOfTheExtensionWithoutHiddenOnes) {
  io.create(u"mesh", Root(), S, OnLoad, OnSave).load();
  EXPECT_TRUE(io.visible());
  EXPECT_EQ(io.path(), RootBack());
  std::vector<std::string> want = {"2:Level.world", "2:sub", "2:zeta", "3:a.mesh", "3:b.mesh", "3:big.mesh"};
  EXPECT_EQ(Shown(), want);
  EXPECT_EQ(io.title, Str(u"Load mesh - ") + RootBack());

  // With the extension filter lifted, note.txt joins the files in name order. The dotted entries
  // still stay out, so hiding them does not depend on the filter.
  io.ext(S);
  io.refresh();
  want.push_back("3:note.txt");
  EXPECT_EQ(Shown(), want);
}

TEST_F(WindowIOTest, OperableFoldersComeLastAndAreChosenNotEntered) {
  io.create(u"world", Root(), S, OnLoad, OnSave).modeDirOperate();
  EXPECT_TRUE(io.dir_operate);
  io.ext(S); // ignored while folders are operated on
  EXPECT_EQ(io.ext(), Str(u"world"));
  io.load();
  // The operable folder sorts after the plain ones although its name would come first, and no
  // files are listed in this mode.
  const std::vector<std::string> want = {"2:sub", "2:zeta", "4:Level.world"};
  EXPECT_EQ(Shown(), want);
  EXPECT_EQ(WindowIO::SizeText(io.list(2)), Str(u"Unknown"));

  // Enter on it (the list focused) picks it instead of entering it.
  io.selectByName(u"Level.world");
  ASSERT_EQ(io.list.cur, 2);
  io.name.set(u"Level.world");
  io.list.kbSet();
  frame();
  tap(KB_ENTER);
  frame();
  EXPECT_TRUE(io.subPath().length() == 0);
  ASSERT_EQ(Loaded.size(), 1u);
  EXPECT_EQ(Loaded[0], std::string(Str8(RootBack() + u"Level.world")()));
  EXPECT_TRUE(io.hidden());
}

struct Owner {
  std::string got;
};
// Keeps the base name only, so the expected text does not depend on where the temporary folder
// lies.
void OwnerLoad(Str name, Owner& o) { o.got = Str8(GetBase(name))(); }

TEST_F(WindowIOTest, TypedCallbacksAndTheExtensionCutOnActivation) {
  Owner owner;
  io.create<Owner>(u"mesh", Root(), S, OwnerLoad, nullptr, owner);
  io.name.set(u"a.mesh", true);
  io.load(); // the line loses the extension it would get back
  EXPECT_EQ(io.name(), Str(u"a"));
  // The extension cut by load() is put back here: a.mesh becomes a in the line, and the callback
  // gets a.mesh again.
  io.ok();
  EXPECT_EQ(owner.got, "a.mesh");
  EXPECT_TRUE(io.hidden());
}

TEST_F(WindowIOTest, TitlesByDetail) {
  io.create(u"mesh", Root(), u"sub", OnLoad, OnSave);
  EXPECT_EQ(io.subPath(), Str(u"sub\\"));
  // Mode 0 loads, 1 saves and 2 selects a folder. Detail 0 names the action alone, 1 brings in the
  // path below the root and 2 the full path. In mode 2 the path replaces the action's name and the
  // typed x is appended; the other modes leave x out.
  struct Row { Int mode, detail; Str title; } rows[] = {
      {0, 0, u"Load mesh"},
      {1, 1, u"Save mesh - sub\\"},
      {0, 2, Str(u"Load mesh - ") + RootBack() + u"sub\\"},
      {2, 0, u"Select Directory"},
      {2, 1, u"sub\\x"},
      {2, 2, RootBack() + u"sub\\x"},
  };
  io.name.set(u"x", true);
  for (const Row& r : rows) {
    io.mode = r.mode;
    io.title_detail = r.detail;
    io.setTitle();
    EXPECT_EQ(io.title, r.title) << r.mode << " " << r.detail;
  }
  io.mode = 2;
  io.name.set(u"/abs", true);
  io.setTitle();
  // An absolute name stands alone in the title, without the root and sub folder in front, even
  // though the detail is still 2 from the last row.
  EXPECT_EQ(io.title, Str(u"/abs"));
}

TEST_F(WindowIOTest, LayoutFillsTheClientArea) {
  io.create(u"mesh", Root());
  EXPECT_EQ(io.rect, Rect(-0.65f, -0.64f, 0.65f, 0.64f));
  EXPECT_TRUE(io.flag & WIN_RESIZABLE);
  EXPECT_TRUE(io.button[2].visible());
  const Vec2 c = io.clientSize();
  const Flt  m = 0.06f;
  // Client coordinates start at the top left corner and y falls to -c.y at the bottom, so top
  // offsets are negative and the lowest button sits at -c.y + m.
  EXPECT_NEAR(io.button_up.rect.min.x, m, 1e-5f);
  EXPECT_NEAR(io.button_up.rect.max.y, -m + 0.01f, 1e-5f);
  EXPECT_NEAR(io.button_explore.rect.max.x, c.x - m, 1e-4f); // the row fills the width
  EXPECT_NEAR(io.button_cancel.rect.max.x, c.x - m, 1e-5f);
  EXPECT_NEAR(io.button_cancel.rect.min.y, -c.y + m, 1e-5f);
  EXPECT_NEAR(io.button_ok.rect.min.y, io.button_cancel.rect.max.y + 0.02f, 1e-5f);
  EXPECT_NEAR(io.name.rect.max.x, io.button_ok.rect.min.x - 0.05f, 1e-5f);
  EXPECT_NEAR(io.region.rect.max.y, io.button_rename.rect.min.y - 0.03f, 1e-5f);
  EXPECT_NEAR(io.list.column(0)->width, io.region.rect.w() - io.region.barSize - 0.29f, 1e-5f);
  EXPECT_EQ(io.sizeLimit().min, Vec2(1.15f, 0.6f));
  EXPECT_EQ(io.button_remove.text, Str(u"Delete"));
  EXPECT_EQ(Str(io.button_remove.desc()), Str(u"Move to Recycle Bin (Del)"));
}

TEST_F(WindowIOTest, TextsInPolish) {
  App.lang = LANG_POLISH;
  io.create(u"mesh", Root());
  // Switched back before the checks: the texts must have been fixed by create(), and later tests
  // must not inherit the global language.
  App.lang = LANG_ENGLISH;
  EXPECT_EQ(io.button_cancel.text, Str(u"Anuluj"));
  EXPECT_EQ(io.button_up.text, Str(u"Wstecz"));
  EXPECT_EQ(io.overwrite_yes.text, Str(u"Tak"));
}

TEST_F(WindowIOTest, SavingANewNameCallsAtOnce) {
  io.create(u"world", Root(), S, OnLoad, OnSave).save();
  io.name.set(u"fresh");
  io.ok();
  ASSERT_EQ(Saved.size(), 1u);
  EXPECT_EQ(Saved[0], std::string(Str8(RootBack() + u"fresh.world")()));
  EXPECT_TRUE(io.hidden());
}

TEST_F(WindowIOTest, SavingOverAFileAsksFirst) {
  io.create(u"mesh", Root(), S, OnLoad, OnSave).save();
  frame();
  io.name.set(u"a");
  // The line holds only a, but the question concerns a.mesh: the extension is added before looking
  // for an existing file.
  io.ok();
  EXPECT_TRUE(Saved.empty());
  EXPECT_TRUE(io.visible());
  EXPECT_TRUE(io.overwrite_window.visible());
  EXPECT_EQ(io.overwrite_window.title, Str(u"Overwrite \"a.mesh\""));
  frame();
  EXPECT_TRUE(io.disabled());
  // No (by Escape while the question is active): nothing saved.
  ASSERT_EQ(Gui.window(), &io.overwrite_window);
  tap(KB_ESC);
  frame();
  EXPECT_TRUE(io.overwrite_window.hidden());
  EXPECT_FALSE(io.disabled());
  EXPECT_TRUE(Saved.empty());
  EXPECT_TRUE(io.visible());
  // Yes.
  io.ok();
  // Answers the question directly, as Yes would. The ok() before it had to ask again, since the
  // earlier No saved nothing and left the name in the line.
  io.saveConfirmed();
  ASSERT_EQ(Saved.size(), 1u);
  EXPECT_EQ(Saved[0], std::string(Str8(RootBack() + u"a.mesh")()));
  EXPECT_TRUE(io.hidden());
}

TEST_F(WindowIOTest, MakeDirAsksForANameAndIgnoresAnExistingFolder) {
  io.create(u"mesh", Root()).load();
  frame();
  // The name line is still empty, so a message window opens instead of a folder being made.
  io.makeDir();
  frame();
  ASSERT_NE(Gui.window(), nullptr);
  EXPECT_EQ(Gui.window()->asWindow().title, Str(u"Information"));

  io.name.set(u"sub");
  io.makeDir(); // exists: the creation fails and the dialog stays where it is
  EXPECT_FALSE(io.subPath().is());
  io.name.set(u"fresh");
  io.makeDir();
  EXPECT_TRUE(MVTest::Exists(tree.file("fresh")));
  // A folder that was created is also entered, and the line is cleared.
  EXPECT_EQ(io.subPath(), Str(u"fresh\\"));
  EXPECT_FALSE(io.name().is());
  // A name leaving the root creates nothing.
  io.name.set(u"..\\..\\escaped");
  io.makeDir();
  EXPECT_FALSE(MVTest::Exists(tree.file("../escaped")));
}

TEST_F(WindowIOTest, RenameThenRecycleIntoTheTrash) {
  io.create(u"mesh", Root()).load();
  frame();
  io.selectByName(u"a.mesh");
  io.renameBegin();
  EXPECT_TRUE(io.rename_window.visible());
  EXPECT_EQ(io.rename_window.title, Str(u"Rename \"a.mesh\""));
  EXPECT_EQ(io.rename_line(), Str(u"a.mesh"));
  frame();
  EXPECT_TRUE(io.disabled());
  io.rename_line.set(u"c.mesh");
  tap(KB_ENTER);
  frame();
  EXPECT_TRUE(MVTest::Exists(tree.file("c.mesh")));
  EXPECT_FALSE(MVTest::Exists(tree.file("a.mesh")));
  EXPECT_TRUE(io.rename_window.hidden());
  // The renamed file is selected again, and removeBegin() below relies on that to pick its target.
  ASSERT_NE(io.list(), nullptr);
  EXPECT_EQ(io.list()->name, Str(u"c.mesh"));

  frame();
  EXPECT_FALSE(io.disabled());
  io.removeBegin();
  EXPECT_TRUE(io.remove_window.visible());
  EXPECT_EQ(io.remove_window.title, Str(u"Move to Recycle Bin \"c.mesh\""));
  io.removeConfirmed();
  EXPECT_FALSE(MVTest::Exists(tree.file("c.mesh")));
  // "x" is what SetUp wrote into a.mesh, so the same file went through the rename and into the
  // Trash.
  EXPECT_EQ(MVTest::ReadFile(home.path() + "/Trash/files/c.mesh"), "x");
  EXPECT_TRUE(io.remove_window.hidden());
  for (const std::string& s : Shown()) EXPECT_NE(s, "3:c.mesh");

  // A rename that would leave the root is refused.
  io.selectByName(u"b.mesh");
  io.renameBegin();
  io.rename_line.set(u"..\\..\\out.mesh");
  io.renameConfirmed();
  EXPECT_TRUE(MVTest::Exists(tree.file("b.mesh")));
}

TEST_F(WindowIOTest, DeleteWhileTypingEditsTheName) {
  io.create(u"mesh", Root()).load();
  frame();
  // A selected file gives Del something to remove, so the window staying hidden shows that the
  // focused name line took the key.
  io.selectByName(u"b.mesh");
  io.name.set(u"abc");
  io.name.activate();
  io.name.cursor(0);
  frame();
  tap(KB_DEL);
  vkey(KBF_DEL);
  frame();
  EXPECT_TRUE(io.remove_window.hidden());
  EXPECT_TRUE(MVTest::Exists(tree.file("b.mesh")));
}

TEST_F(WindowIOTest, BackspaceGoesUpAndTheRootIsNeverLeft) {
  io.create(u"mesh", Root()).load();
  frame();
  io.enter(u"sub");
  EXPECT_EQ(io.subPath(), Str(u"sub\\"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"3:inner.mesh"});
  // Backspace goes up only with the focus on the list; in the name line it would be a typing key.
  io.list.kbSet();
  frame();
  tap(KB_BACK);
  vkey(KBF_BACK);
  frame();
  EXPECT_FALSE(io.subPath().is());
  ASSERT_NE(io.list(), nullptr);
  EXPECT_EQ(io.list()->name, Str(u"sub")); // the folder left is selected
  io.up(); // at the root: nothing
  EXPECT_FALSE(io.subPath().is());
  EXPECT_EQ(io.path(), RootBack());

  // Typed names that would leave the root are refused, the line cleared.
  for (CChar* typed : {u"..", u"sub\\..\\..", u"/", u"sub/../../.."}) {
    // Each name is resolved as a whole: sub\..\.. enters sub, returns to the root and then steps
    // above it. Both kinds of slash are covered, as is a bare absolute path.
    io.name.set(typed);
    io.ok();
    EXPECT_FALSE(io.subPath().is()) << Str8(typed)();
    EXPECT_EQ(io.path(), RootBack());
    EXPECT_FALSE(io.name().is());
  }
  // A typed folder inside the root is entered.
  io.name.set(u"zeta");
  io.ok();
  EXPECT_EQ(io.subPath(), Str(u"zeta\\"));
  // A file outside the root is never handed out.
  io.name.set(u"..\\..\\note.txt");
  // The dialog stands in zeta\, so two steps up end above the root. The note.txt inside the root
  // is not the one meant.
  io.ok();
  EXPECT_TRUE(Loaded.empty());
}

TEST_F(WindowIOTest, FolderSelectHandsTheCurrentFolder) {
  io.create(S, Root(), S, OnLoad, OnSave).modeDirSelect();
  EXPECT_EQ(io.mode, 2);
  EXPECT_TRUE(io.list.columnsHidden);
  EXPECT_FALSE(io.list.columnVisible(1));
  EXPECT_EQ(io.list.curMode, 1);
  io.activate();
  for (const std::string& s : Shown()) EXPECT_EQ(s[0], '2'); // folders only
  io.enter(u"zeta");
  io.ok();
  ASSERT_EQ(Loaded.size(), 1u);
  // With no name typed, the folder itself is handed to the load callback, its trailing backslash
  // included.
  EXPECT_EQ(Loaded[0], std::string(Str8(RootBack() + u"zeta\\")()));
}

TEST_F(WindowIOTest, ExploreGoesThroughTheShell) {
  io.create(u"mesh", Root()).load();
  frame();
  // Emptied first, so that the count below covers the F4 press alone.
  Platform::ShellLog().clear();
  tap(KB_F4);
  frame();
  EXPECT_EQ(Platform::ShellLog().count("ShellExecute"), 1u);
  io.hide();
  frame();
  io.load();
  frame();
  tap(KB_ESC);
  frame();
  EXPECT_TRUE(io.hidden());
}

TEST_F(WindowIOTest, WithoutARootTheDrivesAreListed) {
  io.create(u"mesh").load();
  ASSERT_EQ(io.files.elms(), 1);
  EXPECT_EQ(io.files[0].type, 1);
  EXPECT_EQ(io.files[0].name, Str(u"/"));
  io.enter(io.files[0].name);
  // Without a root, the sub path carries the whole location, starting with the drive's own name.
  EXPECT_EQ(io.subPath(), Str(u"/"));
  // What the drive holds depends on the machine, so the test only asks for some entry.
  EXPECT_GT(io.files.elms(), 0);
  io.up();
  EXPECT_FALSE(io.subPath().is());
  ASSERT_NE(io.list(), nullptr);
  EXPECT_EQ(io.list()->name, Str(u"/"));
}
} // namespace window_io_test
