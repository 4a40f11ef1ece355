// The data browser's file operations: rename (never over an existing
// file), touch, remove to the Trash with the next selection, create
// folder, and the copy of dropped files that loses nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/path.h"
#include "base/text_compare.h"
#include "browser_frame.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "platform/file_handle.h"

using namespace MV;
namespace fs = std::filesystem;

namespace browser_file_ops_test {
// Drives the browser's file operations mainly by key presses and pushed buttons, then checks the
// disk, the Trash and the selected row. Typically a test picks a row by name, opens the
// operation's window with its key, answers it and lets a frame pass before it checks the result.
// The drop copy and the link test call the operation directly, with no window. The fixture files
// compared here hold their own name as their bytes, so reading a file tells which one now sits
// under a name.
class FileOps : public MVTest::BrowserFrame {
 protected:
  // Leaves the window as Enter left it, so the caller checks whether it closed. A failed ASSERT
  // returns from this helper alone; the test that called it goes on.
  void renameTo(const std::string& from, const char* to) {
    ASSERT_TRUE(Pick(from));
    press({KB_F2});
    ASSERT_FALSE(B().renameWindow.hidden());
    EXPECT_EQ(Name(B().renameLine()), from);
    B().renameLine.set(Str(to), true);
    press({KB_ENTER});
  }
  DateTime modified(const std::string& name) const {
    FileInfo info;
    info.get(dataStr(name));
    return info.modifyTimeUTC;
  }
};

TEST_F(FileOps, RenameNeverReplacesAnExistingFile) {
  renameTo("a2.mesh", "b.obj");
  // The window closes although the rename was refused, so the disk has to show the refusal.
  EXPECT_TRUE(B().renameWindow.hidden());
  EXPECT_EQ(file("a2.mesh"), "a2.mesh");
  // Had a2.mesh replaced it, this would read "a2.mesh".
  EXPECT_EQ(file("b.obj"), "b.obj");
  // An empty line does nothing: the window stays.
  renameTo("a2.mesh", "");
  EXPECT_FALSE(B().renameWindow.hidden());
  EXPECT_TRUE(exists("a2.mesh"));
  B().renameWindow.hide();
}

TEST_F(FileOps, RenameMovesTouchesAndSelects) {
  const DateTime before = modified("c.skel");
  // The target climbs back out of Sub, so the file lands in the data folder itself as
  // renamed.skel, and that short name is the one selected.
  renameTo("c.skel", "Sub/../renamed.skel");
  EXPECT_FALSE(exists("c.skel"));
  EXPECT_EQ(file("renamed.skel"), "c.skel");
  EXPECT_GT(Compare(modified("renamed.skel"), before), 0) << "touched";
  EXPECT_EQ(Cur(), "renamed.skel");
  // A name the file system cannot hold changes nothing.
  renameTo("renamed.skel", std::string(300, 'x').c_str());
  EXPECT_TRUE(exists("renamed.skel"));
}

TEST_F(FileOps, TouchFileAtOnceAndFolderAfterAsking) {
  const DateTime before = modified("d.anim");
  ASSERT_TRUE(Pick("d.anim"));
  press({KB_F4});
  EXPECT_TRUE(B().touchWindow.hidden());
  EXPECT_GT(Compare(modified("d.anim"), before), 0);
  EXPECT_EQ(Cur(), "d.anim") << "re-listed with the element kept";

  // The baseline is a file inside the folder, because touching Sub has to reach its contents.
  const DateTime inner = modified("Sub/inner.gfx");
  ASSERT_TRUE(Pick("Sub"));
  press({KB_F4});
  ASSERT_FALSE(B().touchWindow.hidden());
  EXPECT_EQ(Name(B().touchWindow.title), "Touch \"Sub\"");
  EXPECT_EQ(Compare(modified("Sub/inner.gfx"), inner), 0) << "nothing before the answer";
  B().touchYes.push();
  frame();
  EXPECT_TRUE(B().touchWindow.hidden());
  EXPECT_GT(Compare(modified("Sub/inner.gfx"), inner), 0) << "the folder's contents too";
}

TEST_F(FileOps, TouchDoesNotWalkLinks) {
  MVTest::TempDir outside;
  std::ofstream(outside.path() + "/far.txt") << "far";
  fs::create_directory_symlink(outside.path(), data.path() + "/Sub/link");
  const DateTime far = [&] {
    FileInfo i;
    i.get(Str((outside.path() + "/far.txt").c_str()));
    return i.modifyTimeUTC;
  }();
  // Gives far.txt a known old time. A touch that followed the link would set it to the present,
  // and the comparison with a2.mesh below would fail.
  FSetTimeUTC(Str((outside.path() + "/far.txt").c_str()), modified("a2.mesh"));
  EXPECT_TRUE(Edit::TouchPath(dataStr("Sub")));
  FileInfo after;
  after.get(Str((outside.path() + "/far.txt").c_str()));
  EXPECT_EQ(Compare(after.modifyTimeUTC, modified("a2.mesh")), 0) << "outside the tree: untouched";
  (void)far;
}

TEST_F(FileOps, RemoveSelectsTheNextOrThePrevious) {
  // A middle element: the next one is selected.
  ASSERT_TRUE(Pick("c.skel"));
  const int at = B().localList.cur;
  // Read before the removal: afterwards the rows move up and at + 1 would be a different element.
  const std::string next = Name(B().localList(at + 1)->name);
  press({KB_DEL});
  ASSERT_FALSE(B().removeWindow.hidden());
  B().removeYes.push();
  frame();
  EXPECT_TRUE(B().removeWindow.hidden());
  EXPECT_FALSE(exists("c.skel"));
  EXPECT_EQ(trashed("c.skel"), "c.skel");
  EXPECT_EQ(Cur(), next);

  // The last element: the one before it.
  auto& l = B().localList;
  int last = l.elms() - 1;
  while (last >= 0 && !l(last)->exists) last--; // the index-only rows stay where they are
  const std::string name = Name(l(last)->name), before = Name(l(last - 1)->name);
  ASSERT_TRUE(l(last)->type == FSTD_FILE || l(last)->type == FSTD_DIR);
  // Runs when the last element on disk is also the last row. With index-only rows after it there
  // would be a next row to select, and the expected fallback to the previous one would not apply.
  if (last == l.elms() - 1) {
    l.cur = last;
    l.activate();
    press({KB_DEL});
    B().removeYes.push();
    frame();
    EXPECT_FALSE(exists(name));
    EXPECT_EQ(Cur(), before);
  }
}

TEST_F(FileOps, ATrashThatRefusesKeepsTheFileAndSaysSo) {
  ASSERT_TRUE(Pick("e.phys"));
  press({KB_DEL});
  // Armed after the window is open and just before the answer, so the failure hits this removal.
  // It is cleared again below so that later file work is not affected.
  Platform::FileFaults().failNext("MoveToTrash", 1, 0);
  B().removeYes.push();
  frame();
  Platform::FileFaults().clear();
  // A refused move to the Trash must not turn into a plain delete.
  EXPECT_EQ(file("e.phys"), "e.phys");
  bool told = false;
  for (auto& [title, text] : messages())
    told |= title == "Error" && text.find("e.phys") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(Cur(), "e.phys");
}

TEST_F(FileOps, CreateFolder) {
  B().localList.activate();
  press({KB_F7});
  ASSERT_FALSE(B().createFolderWindow.hidden());
  // Two levels in one name: both are created, and the list shows the upper one, New.
  B().createFolderLine.set(u"New/Deeper", true);
  press({KB_ENTER});
  EXPECT_TRUE(B().createFolderWindow.hidden());
  EXPECT_TRUE(fs::is_directory(data.path() + "/New/Deeper"));
  EXPECT_NE(Row(B().localList, "New"), nullptr);
  press({KB_F7});
  B().createFolderLine.set(u"Fresh", true);
  press({KB_ENTER});
  EXPECT_EQ(Cur(), "Fresh");
  // An existing folder: nothing changes, the window closes.
  press({KB_F7});
  B().createFolderLine.set(u"Sub", true);
  press({KB_ENTER});
  EXPECT_TRUE(B().createFolderWindow.hidden());
  // The file inside shows that Sub was not replaced by an empty folder.
  EXPECT_TRUE(exists("Sub/inner.gfx"));
}

// Copy from a drop: the disk and the message after each case.
TEST_F(FileOps, CopyDroppedLosesNothing) {
  MVTest::TempDir src;
  std::ofstream(src.path() + "/new.txt") << "new";
  std::ofstream(src.path() + "/notes.txt") << "replacement";
  fs::create_directories(src.path() + "/Pack/Inner");
  std::ofstream(src.path() + "/Pack/Inner/p.txt") << "p";
  struct Case {
    std::string name;   // dropped
    std::string check;  // a file in the data folder afterwards
    std::string bytes;  // its bytes
    std::string trash;  // a file that must be in the Trash ("" none)
    bool        error;  // an "Error" message names the drop
  };
  const Case cases[] = {
      {src.path() + "/new.txt", "new.txt", "new", "", false},
      {src.path() + "/notes.txt", "notes.txt", "replacement", "notes.txt", false},
      {data.path() + "/b.obj", "b.obj", "b.obj", "", false},                // onto itself
      {src.path() + "/Pack", "Pack/Inner/p.txt", "p", "", false},
      {src.path() + "/missing.txt", "a2.mesh", "a2.mesh", "", true},
  };
  for (const Case& c : cases) {
    // Messages pile up, so they are cleared for each case; otherwise an error from an earlier drop
    // could count for this one.
    MV::MsgBoxesDel();
    B().droppedNames.clear();
    B().droppedNames.New() = Str(c.name.c_str());
    B().copyDropped();
    EXPECT_EQ(file(c.check), c.bytes) << c.name;
    if (!c.trash.empty()) {
      // The old notes.txt held its own name and the dropped one holds "replacement", so these
      // bytes prove that the old file went to the Trash and not the new one.
      EXPECT_EQ(trashed(c.trash), "notes.txt") << "the old file is kept in the Trash";
    }
    bool told = false;
    for (auto& [title, text] : messages()) told |= title == "Error" && text.find("missing.txt") != std::string::npos;
    EXPECT_EQ(told, c.error) << c.name;
    EXPECT_FALSE(exists(c.check + "@new")) << "no temporary is left";
  }
  // A folder into its own sub-folder is refused.
  B().setPath(dataStr("Sub"));
  MV::MsgBoxesDel();
  B().droppedNames.clear();
  // Drops the data folder while its own Sub is the current folder. Copying would put the folder
  // inside itself, so the copy must stop before it creates anything there, which the last check
  // confirms.
  B().droppedNames.New() = dataStr();
  B().copyDropped();
  bool told = false;
  for (auto& [title, text] : messages()) told |= title == "Error" && text.find("sub-folder") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_FALSE(exists("Sub/" + Name(GetBase(dataStr()))));
}
} // namespace browser_file_ops_test
