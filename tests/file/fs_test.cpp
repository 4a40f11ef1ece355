/*
 * Tests the basic file system calls: joining of names, the current folder, file details,
 * attributes and times, and the renaming, creating, deleting, moving and recycling of files and
 * folders. Tests that touch the disk work in a temporary folder and confirm the outcome mostly
 * with std::filesystem or the test helpers. Several also change state that belongs to the whole
 * process: the data path, the current folder, case-insensitive lookup, the XDG_DATA_HOME variable
 * and the injected faults. Such a change has to be undone before the next test, by CurDirGuard or
 * by the last lines of the test itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/app.h"
#include "base/path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "platform/file_handle.h"
#include "platform/path.h"
#include "testing/date.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::Date;
using MVTest::Exists;
using MVTest::P;
using MVTest::Txt;
namespace fs = std::filesystem;

namespace {
// Restores the current folder and the case-insensitive resolution.
struct CurDirGuard {
  // Taken when the guard is created, so create it before the first change of folder.
  Str saved = CurDir();
  ~CurDirGuard() {
    CurDir(saved);
    // Set to true outright, not to a remembered value: the tests count on case-insensitive lookup
    // being the normal state.
    Platform::SetCaseInsensitivePaths(true);
  }
};

TEST(FsTest, FullNamesStayAndRelativeNamesAreJoined) {
  DataPath(u"data");
  // The join adds one backslash and leaves the slash inside the name as it is.
  EXPECT_EQ(Txt(MakeFullDataPath(u"a/b.txt")), "data\\a/b.txt");
  // Rooted, drive and network names are already full, so neither function may put a folder in
  // front.
  for (CChar* full : {u"/abs/x", u"C:/x", u"\\\\server\\x", u""}) {
    EXPECT_EQ(Txt(MakeFullDataPath(full)), Txt(full));
    EXPECT_EQ(Txt(MakeFullExePath(full)), Txt(full));
  }
  DataPath(S);
  EXPECT_EQ(Txt(MakeFullDataPath(u"a.txt")), "a.txt");
  // The data path has no say here; the name is joined to the program's own folder.
  EXPECT_EQ(Txt(MakeFullExePath(u"a.txt")), Txt(GetPath(App.exe())) + "\\a.txt");
}

TEST(FsTest, CurrentFolder) {
  CurDirGuard guard;
  MVTest::TempDir dir;
  ASSERT_TRUE(CurDir(P(dir.path())));
  // The system reports the current folder with links resolved, so the expected path is made
  // canonical too.
  EXPECT_EQ(Txt(CurDir()), fs::canonical(dir.path()).string());
  EXPECT_TRUE(MVTest::WriteFile(dir.file("rel.txt"), "x"));
  EXPECT_TRUE(FExistStd(u"rel.txt"));
  EXPECT_FALSE(CurDir(P(dir.file("missing"))));
  ASSERT_TRUE(CurDirToExe());
  EXPECT_EQ(Txt(CurDir()), Txt(GetPath(App.exe())));
}

TEST(FsTest, FFirstTakesTheFirstFreeNumber) {
  MVTest::TempDir dir;
  Str base = P(dir.file("shot"));
  EXPECT_EQ(Txt(FFirst(base, u"png")), dir.file("shot0.png"));
  MVTest::WriteFile(dir.file("shot0.png"), "");
  // The number goes between base and extension and counts up from 0 past names already in use:
  // shot0.png exists, so shot1.png is next.
  EXPECT_EQ(Txt(FFirst(base, u"png")), dir.file("shot1.png"));
  // Without an extension no dot is added, and shot0.png does not occupy the name shot0.
  EXPECT_EQ(Txt(FFirst(base, S)), dir.file("shot0"));
}

TEST(FsTest, FileInfoOfFilesFoldersAndTheDrive) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("f.bin"), "12345");
  // The leading dot is what makes this file report attribute 2 below.
  MVTest::WriteFile(dir.file(".hid"), "");
  fs::create_directory(dir.file("sub"));
  ASSERT_TRUE(FSetTimeUTC(P(dir.file("f.bin")), Date(2012, 10, 22, 9, 5, 7)));

  FileInfo f(P(dir.file("f.bin")));
  EXPECT_EQ(f.type, FSTD_FILE);
  EXPECT_EQ(f.size, 5);
  EXPECT_EQ(f.attrib, 0u);
  EXPECT_EQ(Txt(f.modifyTimeUTC.asText(true)), "2012-10-22 09:05:07");
  EXPECT_EQ(FSize(P(dir.file("f.bin"))), 5);

  FileInfo d;
  EXPECT_TRUE(d.get(P(dir.file("sub")) + u'\\')); // one trailing separator is ignored
  EXPECT_EQ(d.type, FSTD_DIR);
  // A folder reports 0 instead of the size the disk keeps for its entry.
  EXPECT_EQ(d.size, 0);
  EXPECT_EQ(FileInfo(P(dir.file(".hid"))).attrib, 2u);

  FileInfo root(u"/");
  // The root counts as a drive, not a folder, and has no valid time.
  EXPECT_EQ(root.type, FSTD_DRIVE);
  EXPECT_FALSE(root.modifyTimeUTC.valid());

  // Filled from a real file first, so that the failing call below has to clear the old type and
  // size, not merely leave them alone.
  FileInfo none(P(dir.file("f.bin")));
  EXPECT_FALSE(none.get(P(dir.file("missing"))));
  EXPECT_EQ(none.type, FSTD_NONE);
  EXPECT_EQ(none.size, 0);
  EXPECT_FALSE(none.get(S));
  // A missing file and an empty one both give 0, so the size can't be used to test for existence.
  EXPECT_EQ(FSize(P(dir.file("missing"))), 0);

  Memc<Drive> drives = GetDrives();
  ASSERT_EQ(drives.elms(), 1);
  EXPECT_EQ(Txt(drives[0].name), "/");
  EXPECT_EQ(drives[0].type, DRIVE_DISK);
}

TEST(FsTest, FileInfoEquality) {
  FileInfo a;
  a.type = FSTD_FILE;
  a.size = 10;
  a.attrib = 1;
  // Starting at second 59 makes one second later 00:01:00, so the comparison has to carry into the
  // minute and not just subtract seconds.
  a.modifyTimeUTC = Date(2020, 1, 1, 0, 0, 59);
  struct Case {
    const char* what;
    // Each row alters a copy of `a` in one respect. Times may differ by one second either way, but
    // not by two; size, attributes and kind must match exactly.
    void (*change)(FileInfo&);
    bool equal;
  } cases[] = {
      {"same", [](FileInfo&) {}, true},
      {"1 second later", [](FileInfo& b) { b.modifyTimeUTC.incSecond(); }, true},
      {"1 second earlier", [](FileInfo& b) { b.modifyTimeUTC.decSecond(); }, true},
      {"2 seconds later", [](FileInfo& b) { b.modifyTimeUTC.incSecond().incSecond(); }, false},
      {"size", [](FileInfo& b) { b.size++; }, false},
      {"attrib", [](FileInfo& b) { b.attrib = 0; }, false},
      {"a folder", [](FileInfo& b) { b.type = FSTD_DIR; }, false},
  };
  for (const Case& c : cases) {
    FileInfo b = a;
    c.change(b);
    EXPECT_EQ(a == b, c.equal) << c.what;
    EXPECT_EQ(a != b, !c.equal) << c.what;
  }
  FileInfo d1, d2;
  d1.type = d2.type = FSTD_DIR;
  d1.modifyTimeUTC = Date(2000, 1, 1, 0, 0, 0); // folders compare by kind only
  EXPECT_TRUE(d1 == d2);
  // Two entries that describe nothing are not equal, so two missing files never pass for the same
  // file.
  EXPECT_FALSE(FileInfo() == FileInfo());
}

TEST(FsTest, AttributesAndTimes) {
  MVTest::TempDir dir;
  Str f = P(dir.file("f.txt"));
  MVTest::WriteFile(dir.file("f.txt"), "x");
  EXPECT_EQ(FAttrib(f), 0u);
  // The call accepts 1 | 4 = 5, but only the 1 can be read back.
  EXPECT_TRUE(FAttrib(f, 1 | 4));
  EXPECT_EQ(FAttrib(f), 1u);
  EXPECT_TRUE(FAttrib(f, 0));
  EXPECT_EQ(FAttrib(f), 0u);
  EXPECT_FALSE(FAttrib(S, 1));
  EXPECT_FALSE(FAttrib(P(dir.file("missing")), 1));
  // Reading has no way to report failure: the result is 0, as for a file without attributes.
  EXPECT_EQ(FAttrib(S), 0u);

  fs::create_directory(dir.file("d"));
  DateTime t = Date(1999, 12, 31, 23, 59, 58);
  EXPECT_TRUE(FSetTimeUTC(P(dir.file("d")), t));
  // Compare is exact here, without the one second that FileInfo equality allows.
  EXPECT_EQ(Compare(FileInfo(P(dir.file("d"))).modifyTimeUTC, t), 0);
  EXPECT_FALSE(FSetTimeUTC(S, t));
  // A default DateTime is not a valid date and is refused, though the file exists.
  EXPECT_FALSE(FSetTimeUTC(f, DateTime()));
  EXPECT_FALSE(FSetTimeUTC(P(dir.file("missing")), t));
}

TEST(FsTest, RenameDeleteAndSingleFolders) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("a"), "new");
  MVTest::WriteFile(dir.file("b"), "old");
  EXPECT_TRUE(FRename(P(dir.file("a")), P(dir.file("b")))); // replaces
  EXPECT_EQ(MVTest::ReadFile(dir.file("b")), "new");
  // The first rename has already taken `a` away, so there is no source left.
  EXPECT_FALSE(FRename(P(dir.file("a")), P(dir.file("c"))));

  EXPECT_TRUE(FCreateDir(P(dir.file("d"))));
  // An existing folder counts as a failure, and the next line shows that only one level is made at
  // a time.
  EXPECT_FALSE(FCreateDir(P(dir.file("d"))));
  EXPECT_FALSE(FCreateDir(P(dir.file("x/y"))));
  EXPECT_TRUE(FRename(P(dir.file("d")), P(dir.file("e")))); // folders too
  // FDel is for files and refuses a folder, even an empty one. FDelDir refuses a folder that still
  // holds something, so the file has to go first.
  EXPECT_FALSE(FDel(P(dir.file("e"))));
  MVTest::WriteFile(dir.file("e/f"), "");
  EXPECT_FALSE(FDelDir(P(dir.file("e"))));
  EXPECT_TRUE(FDel(P(dir.file("e/f"))));
  EXPECT_FALSE(FDel(P(dir.file("e/f"))));
  EXPECT_TRUE(FDelDir(P(dir.file("e"))));
  EXPECT_FALSE(FExistStd(P(dir.file("e"))));
  EXPECT_FALSE(FExistStd(S));
}

TEST(FsTest, CreateDirsMakesEveryLevelOnce) {
  MVTest::TempDir dir;
  Str p = P(dir.file("a/b/c"));
  EXPECT_TRUE(FCreateDirs(p));
  EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
  EXPECT_FALSE(FCreateDirs(p)); // the deepest already existed
  // Backslashes and a trailing separator are accepted, and `a` being there already does no harm:
  // the result depends on the deepest folder.
  EXPECT_TRUE(FCreateDirs(P(dir.file("a\\x\\y\\"))));
  EXPECT_TRUE(fs::is_directory(dir.file("a/x/y")));
  // With nothing to create, the call succeeds.
  EXPECT_TRUE(FCreateDirs(S));
  EXPECT_TRUE(FCreateDirs(u"/"));

  // The engine's 260-character path limit: the last folder is not made.
  std::string lng = dir.path();
  while (lng.size() < 260) lng += "/abcdefghij";
  // Each round adds 11 characters and stops at 260 or more, so the name is just past the limit.
  ASSERT_GE(lng.size(), 260u);
  EXPECT_FALSE(FCreateDirs(P(lng)));
  EXPECT_FALSE(Exists(lng));
}

TEST(FsTest, DelDirsRemovesTheTreeButNotWhatLinksPointTo) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("t/a/b"));
  fs::create_directories(dir.file("outside"));
  MVTest::WriteFile(dir.file("t/a/b/x.txt"), "x");
  MVTest::WriteFile(dir.file("t/y.txt"), "y");
  MVTest::WriteFile(dir.file("outside/keep.txt"), "keep");
  // Three links a recursive delete can get wrong: one to a folder, one to a file and one to
  // nothing. Each must be removed itself, without touching its target.
  fs::create_directory_symlink(dir.file("outside"), dir.file("t/a/link"));
  fs::create_symlink(dir.file("outside/keep.txt"), dir.file("t/file-link"));
  fs::create_symlink(dir.file("nowhere"), dir.file("t/dangling"));
  EXPECT_TRUE(FDelDirs(P(dir.file("t/"))));
  EXPECT_FALSE(Exists(dir.file("t")));
  EXPECT_EQ(MVTest::ReadFile(dir.file("outside/keep.txt")), "keep");

  // A link named directly: the link goes, its folder stays whole.
  fs::create_directory_symlink(dir.file("outside"), dir.file("l"));
  EXPECT_TRUE(FDelDirs(P(dir.file("l"))));
  EXPECT_FALSE(Exists(dir.file("l")));
  EXPECT_EQ(MVTest::ReadFile(dir.file("outside/keep.txt")), "keep");

  EXPECT_FALSE(FDelDirs(S));
  EXPECT_FALSE(FDelDirs(P(dir.file("missing"))));
}

TEST(FsTest, MoveDirMovesContentsAndRefusesItsOwnInside) {
  CurDirGuard guard;
  MVTest::TempDir dir;
  fs::create_directories(dir.file("a/b"));
  MVTest::WriteFile(dir.file("a/b/x.txt"), "x");
  MVTest::WriteFile(dir.file("a/y.txt"), "y");
  fs::create_directories(dir.file("outside"));
  MVTest::WriteFile(dir.file("outside/keep.txt"), "keep");
  fs::create_directory_symlink(dir.file("outside"), dir.file("a/link"));

  struct Case {
    // True marks a move onto itself, which is success with nothing to do. False marks a target
    // inside the folder being moved.
    std::string to;
    bool result;
  } refused[] = {
      {"a/b", false}, {"a/b/c", false}, {"a\\b", false}, {"a", true}, {"a/", true},
      {"A", true},   // the same folder as the disk resolves it
      {"A/new", false},
      {"a/link/new", false}, // named inside `a`, although the link leads out of it
  };
  for (const Case& c : refused) {
    EXPECT_EQ(FMoveDir(P(dir.file("a")), P(dir.file(c.to))), c.result) << c.to;
    // Every row starts from the same tree, so each call has to leave it whole.
    EXPECT_EQ(MVTest::ReadFile(dir.file("a/b/x.txt")), "x") << c.to;
    EXPECT_FALSE(Exists(dir.file("a/b/c"))) << c.to;
  }
  ASSERT_TRUE(CurDir(P(dir.file("a"))));
  EXPECT_FALSE(FMoveDir(P(dir.file("a")), u"rel")); // relative: inside the current folder `a`
  // Otherwise the current folder would still be `a` while `a` is being moved.
  ASSERT_TRUE(CurDir(P(dir.path())));

  // The parent `n` does not exist and is made on the way.
  EXPECT_TRUE(FMoveDir(P(dir.file("a")), P(dir.file("n/m"))));
  EXPECT_FALSE(Exists(dir.file("a")));
  EXPECT_EQ(MVTest::ReadFile(dir.file("n/m/b/x.txt")), "x");
  EXPECT_EQ(MVTest::ReadFile(dir.file("n/m/y.txt")), "y");
  EXPECT_TRUE(fs::is_symlink(dir.file("n/m/link"))); // moved as a link
  EXPECT_EQ(MVTest::ReadFile(dir.file("outside/keep.txt")), "keep");

  EXPECT_FALSE(FMoveDir(P(dir.file("missing")), P(dir.file("z"))));
  EXPECT_FALSE(FMoveDir(S, P(dir.file("z"))));
  EXPECT_FALSE(FMoveDir(P(dir.file("n")), S)); // not to the root
  EXPECT_TRUE(Exists(dir.file("n/m/y.txt")));
}

TEST(FsTest, MoveDirBetweenNamesDifferingInCase) {
  CurDirGuard guard;
  // With lookup by exact case, `a` and `A` are two folders. In the previous test `A` stood for
  // `a`, because no folder of that exact name existed.
  Platform::SetCaseInsensitivePaths(false);
  MVTest::TempDir dir;
  fs::create_directories(dir.file("a"));
  fs::create_directories(dir.file("A"));
  MVTest::WriteFile(dir.file("a/x.txt"), "x");
  // The target exists but is empty, and receives the contents.
  EXPECT_TRUE(FMoveDir(P(dir.file("a")), P(dir.file("A"))));
  EXPECT_FALSE(Exists(dir.file("a")));
  EXPECT_EQ(MVTest::ReadFile(dir.file("A/x.txt")), "x");
}

TEST(FsTest, RecycleMovesToTheTrash) {
  MVTest::TempDir dir;
  std::string home = dir.file("home");
  fs::create_directories(home);
  // Copied into a string because setenv may invalidate the pointer from getenv. Unset and empty
  // both become "", and both end up unset again.
  std::string saved = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // Points the trash into the temporary folder, so the user's real trash stays out of the test.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  MVTest::WriteFile(dir.file("old.txt"), "x");
  EXPECT_TRUE(FRecycle(P(dir.file("old.txt")), true));
  EXPECT_FALSE(Exists(dir.file("old.txt")));
  EXPECT_EQ(MVTest::ReadFile(home + "/Trash/files/old.txt"), "x");
  EXPECT_FALSE(FRecycle(P(dir.file("missing"))));
  EXPECT_FALSE(FRecycle(S));
  EXPECT_FALSE(FRecycle(u"C:/old.txt")); // no such drive here
  // The checks above are EXPECTs, which carry on after a failure, so the variable is put back
  // either way.
  if (saved.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// A user's rename never destroys the file it would land on.
TEST(FsTest, RenameNoReplaceRefusesAnExistingTarget) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("a.mesh"), "a");
  MVTest::WriteFile(dir.file("b.mesh"), "b");
  fs::create_directories(dir.file("f/g"));
  // Unlike FRename, which replaces the target, this must fail and leave both files with their own
  // contents.
  EXPECT_FALSE(FRenameNoReplace(P(dir.file("a.mesh")), P(dir.file("b.mesh"))));
  EXPECT_EQ(MVTest::ReadFile(dir.file("a.mesh")), "a");
  EXPECT_EQ(MVTest::ReadFile(dir.file("b.mesh")), "b");
  EXPECT_FALSE(FRenameNoReplace(P(dir.file("a.mesh")), P(dir.file("f")))); // nor a folder
  // A folder can't land on a file either, and it keeps what is inside it.
  EXPECT_FALSE(FRenameNoReplace(P(dir.file("f")), P(dir.file("b.mesh"))));
  EXPECT_TRUE(Exists(dir.file("f/g")));
  EXPECT_TRUE(FRenameNoReplace(P(dir.file("a.mesh")), P(dir.file("c.mesh"))));
  EXPECT_EQ(MVTest::ReadFile(dir.file("c.mesh")), "a");
  EXPECT_FALSE(Exists(dir.file("a.mesh")));
  EXPECT_TRUE(FRenameNoReplace(P(dir.file("f")), P(dir.file("h"))));
  EXPECT_TRUE(Exists(dir.file("h/g")));
  EXPECT_FALSE(FRenameNoReplace(P(dir.file("missing")), P(dir.file("m"))));
}

TEST(FsTest, RecycleThatTheTrashRefusesKeepsTheFile) {
  MVTest::TempDir dir;
  std::string home = dir.file("home");
  fs::create_directories(home);
  std::string saved = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  MVTest::WriteFile(dir.file("old.txt"), "x");
  // Makes the next move to the trash fail once.
  Platform::FileFaults().failNext("MoveToTrash", 1, 0);
  // A refused move must not turn into a plain delete: the file stays where it was, with its
  // contents.
  EXPECT_FALSE(FRecycle(P(dir.file("old.txt")), true));
  EXPECT_EQ(MVTest::ReadFile(dir.file("old.txt")), "x");
  EXPECT_TRUE(FRecycle(P(dir.file("old.txt")), true)); // the fault was used up
  // Faults are shared by the process, so none may be left waiting for a later test.
  Platform::FileFaults().clear();
  if (saved.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
} // namespace
