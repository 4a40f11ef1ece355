/*
 * Runs the platform file layer against real files in a temporary folder, one new folder per test.
 * A test builds its starting state with std::filesystem or the test helpers, passes UTF-16 paths
 * to the function being tested, and then checks the result by reading the disk or calling Stat.
 * The steps within a test build on each other, so a later expectation often needs an earlier move
 * or delete to have happened. The trash tests also redirect XDG_DATA_HOME, which is state of the
 * whole process and has to be put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

namespace {
using namespace Platform;

std::u16string W(const std::string& s) { return ToUtf16(s); }

// The trash under dir/home for one test; the previous XDG_DATA_HOME comes
// back at the end, also when an assertion leaves the test early.
struct TrashHome {
  // The folder lies inside the TempDir, so a test declares the TempDir first and this object is
  // destroyed before it.
  std::string home, saved;
  bool        had;
  explicit TrashHome(const MVTest::TempDir& dir) : home(dir.file("home")) {
    std::filesystem::create_directories(home);
    const char* v = getenv("XDG_DATA_HOME");
    // An unset variable and one set to an empty string are restored differently, so the flag is
    // kept apart from the text. The text is copied before setenv, which may invalidate the pointer
    // getenv gave.
    had = v != nullptr;
    if (had) saved = v;
    setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
  ~TrashHome() {
    if (had) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
};

TEST(FsTest, StatKindsAttributesAndTime) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("a.txt"), "12345");
  MVTest::WriteFile(dir.file(".hidden"), "");
  FileStat st;
  ASSERT_TRUE(Stat(W(dir.file("a.txt")), st));
  EXPECT_EQ(st.kind, FILE_KIND_FILE);
  EXPECT_EQ(st.size, 5);
  EXPECT_FALSE(st.readOnly);
  EXPECT_FALSE(st.hidden);
  // A trailing backslash must be taken as a separator here, although it is an ordinary name
  // character on Linux.
  ASSERT_TRUE(Stat(W(dir.path()) + u"\\", st));
  EXPECT_EQ(st.kind, FILE_KIND_DIR);
  // A folder reports 0, not the size the system keeps for its directory entry.
  EXPECT_EQ(st.size, 0);
  ASSERT_TRUE(Stat(W(dir.file(".hidden")), st));
  EXPECT_TRUE(st.hidden);
  EXPECT_FALSE(Stat(W(dir.file("none")), st));
  // st still held the hidden file's values, so a failing Stat has to reset the kind itself.
  EXPECT_EQ(st.kind, FILE_KIND_NONE);
  EXPECT_FALSE(Stat(u"", st));

  ASSERT_TRUE(SetReadOnly(W(dir.file("a.txt")), true));
  ASSERT_TRUE(Stat(W(dir.file("a.txt")), st));
  EXPECT_TRUE(st.readOnly);
  ASSERT_TRUE(SetReadOnly(W(dir.file("a.txt")), false));
  ASSERT_TRUE(SetModifyTime(W(dir.file("a.txt")), 1000000000, 5));
  ASSERT_TRUE(Stat(W(dir.file("a.txt")), st));
  EXPECT_EQ(st.modifySec, 1000000000);
  // Seconds and nanoseconds are set separately; the 5 survives only if the file system stores
  // times that finely.
  EXPECT_EQ(st.modifyNsec, 5);
  EXPECT_FALSE(SetModifyTime(W(dir.file("none")), 0, 0));
}

TEST(FsTest, CopyPermissionsGivesEveryModeBit) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("from"), "");
  MVTest::WriteFile(dir.file("to"), "");
  namespace fs = std::filesystem;
  // The third mode has a bit outside the nine read, write and execute ones: a copy masked with
  // 0777 would give 0400 and fail the comparison.
  for (fs::perms p : {fs::perms(0640), fs::perms(0755), fs::perms(0400) | fs::perms::set_gid}) {
    fs::permissions(dir.file("from"), p);
    ASSERT_TRUE(CopyPermissions(W(dir.file("from")), W(dir.file("to"))));
    EXPECT_EQ(fs::status(dir.file("to")).permissions(), p);
  }
  EXPECT_FALSE(CopyPermissions(W(dir.file("none")), W(dir.file("to"))));
  EXPECT_FALSE(CopyPermissions(W(dir.file("from")), W(dir.file("none"))));
}

TEST(FsTest, ListingSkipsDotEntries) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("x.png"), "1");
  std::filesystem::create_directory(dir.file("sub"));
  DirList list;
  ASSERT_TRUE(list.open(W(dir.path())));
  std::set<std::u16string> names;
  std::u16string name;
  FileStat st;
  while (list.next(name, st)) names.insert(name + (st.kind == FILE_KIND_DIR ? u"/" : u""));
  // Comparing the whole set is what catches the dot entries: they are folders and would show up as
  // "./" and "../".
  EXPECT_EQ(names, (std::set<std::u16string>{u"x.png", u"sub/"}));
  // A finished listing keeps answering false, and the same object can then be opened on another
  // folder.
  EXPECT_FALSE(list.next(name, st));
  EXPECT_FALSE(list.open(W(dir.file("missing"))));
}

TEST(FsTest, LinksAndIdentity) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("f"), "abc");
  std::filesystem::create_directory(dir.file("d"));
  std::filesystem::create_hard_link(dir.file("f"), dir.file("hard"));
  std::filesystem::create_directory_symlink(dir.file("d"), dir.file("dlink"));
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
  FileStat f, hard, d, dlink;
  ASSERT_TRUE(Stat(W(dir.file("f")), f));
  ASSERT_TRUE(Stat(W(dir.file("hard")), hard));
  ASSERT_TRUE(Stat(W(dir.file("d")), d));
  ASSERT_TRUE(Stat(W(dir.file("dlink/")), dlink)); // a trailing separator still tells the link
  EXPECT_FALSE(f.link);
  EXPECT_TRUE(dlink.link);
  EXPECT_EQ(dlink.kind, FILE_KIND_DIR);
  EXPECT_EQ(f.device, hard.device);
  EXPECT_EQ(f.inode, hard.inode);
  // A link has an inode of its own, yet Stat gives the target's kind and identity; only the link
  // flag tells the two apart.
  EXPECT_EQ(d.inode, dlink.inode);
  EXPECT_NE(f.inode, d.inode);
  // Stat follows the link and fails on the absent target, while the listing below still returns
  // the entry, with kind none and the link flag.
  EXPECT_FALSE(Stat(W(dir.file("dangling")), f));
  // Exists answers as Stat does, for each kind of name.
  for (const char* n : {"f", "hard", "d", "dlink", "dlink/", "F", "D/", "dangling", "nowhere", ""}) {
    FileStat any;
    // The empty entry must arrive as an empty path, not as a name joined to the temporary folder.
    const std::u16string p = *n ? W(dir.file(n)) : std::u16string();
    // "F" and "D/" differ from the real names in case only. The test asks for agreement, not for a
    // particular answer.
    EXPECT_EQ(Exists(p), Stat(p, any)) << n;
  }

  DirList list;
  ASSERT_TRUE(list.open(W(dir.path())));
  std::set<std::u16string> names;
  std::u16string name;
  FileStat st;
  while (list.next(name, st)) {
    std::u16string kind = st.kind == FILE_KIND_DIR ? u"dir" : st.kind == FILE_KIND_FILE ? u"file" : u"none";
    names.insert(name + u":" + kind + (st.link ? u":link" : u""));
  }
  EXPECT_EQ(names, (std::set<std::u16string>{u"f:file", u"hard:file", u"d:dir", u"dlink:dir:link",
                                             u"dangling:none:link"}));
}

TEST(FsTest, ChangesReportFailure) {
  MVTest::TempDir dir;
  std::u16string d = W(dir.path());
  EXPECT_TRUE(MakeDir(d + u"/n"));
  EXPECT_FALSE(MakeDir(d + u"/n"));          // exists
  EXPECT_FALSE(MakeDir(d + u"/x/y"));        // parent missing
  MVTest::WriteFile(dir.file("n/f"), "data");
  EXPECT_FALSE(RemoveDir(d + u"/n"));        // not empty
  EXPECT_FALSE(DeleteFile(d + u"/n"));       // a folder
  MVTest::WriteFile(dir.file("g"), "old");
  EXPECT_TRUE(MoveFile(d + u"/n/f", d + u"/g")); // replaces
  EXPECT_EQ(MVTest::ReadFile(dir.file("g")), "data");
  // The first move took the source away, so there is nothing left to move.
  EXPECT_FALSE(MoveFile(d + u"/n/f", d + u"/h"));
  EXPECT_TRUE(DeleteFile(d + u"/g"));
  EXPECT_FALSE(DeleteFile(d + u"/g"));
  // Succeeds now because its only file was moved out above.
  EXPECT_TRUE(RemoveDir(d + u"/n"));
}

TEST(FsTest, MoveChangingOnlyTheCaseRenames) {
  MVTest::TempDir dir;
  std::u16string d = W(dir.path());
  MVTest::WriteFile(dir.file("main.mv"), "x");
  // A target lookup that ignores case would find the source itself; deleting that match to make
  // room would lose the file.
  ASSERT_TRUE(MoveFile(d + u"/main.mv", d + u"/Main.MV"));
  std::set<std::string> names;
  // The stored names are read from the folder, as an existence test could accept either spelling.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"Main.MV"});
  EXPECT_TRUE(MoveFile(d + u"/Main.MV", d + u"/Main.MV")); // onto itself: nothing to do
  EXPECT_EQ(MVTest::ReadFile(dir.file("Main.MV")), "x");
}

TEST(FsTest, MoveAcrossFileSystemsCopies) {
  // /dev/shm is a separate file system on Linux; skip where it is not.
  MVTest::TempDir dir;
  // The process id keeps test runs going on at the same time from sharing a file.
  std::string shm = "/dev/shm/mv_move_test_" + std::to_string(getpid());
  MVTest::WriteFile(shm, "across");
  if (!std::filesystem::exists(shm)) GTEST_SKIP() << "no /dev/shm";
  // A plain rename cannot cross file systems, so the content has to be copied and the source
  // removed afterwards.
  ASSERT_TRUE(MoveFile(W(shm), W(dir.file("moved"))));
  EXPECT_EQ(MVTest::ReadFile(dir.file("moved")), "across");
  EXPECT_FALSE(std::filesystem::exists(shm));
}

TEST(FsTest, TrashKeepsNameAndOrigin) {
  MVTest::TempDir dir;
  TrashHome trash(dir);
  const std::string& home = trash.home;
  MVTest::WriteFile(dir.file("old file.txt"), "x");
  MVTest::WriteFile(dir.file("again.txt"), "y");
  ASSERT_TRUE(MoveToTrash(W(dir.file("old file.txt"))));
  EXPECT_FALSE(std::filesystem::exists(dir.file("old file.txt")));
  EXPECT_EQ(MVTest::ReadFile(home + "/Trash/files/old file.txt"), "x");
  std::string info = MVTest::ReadFile(home + "/Trash/info/old file.txt.trashinfo");
  // The trashed file keeps its space, but the info file escapes it as %20. The folder is compared
  // in canonical form because the temporary path may itself lead through a link.
  EXPECT_NE(info.find("Path=" + std::filesystem::canonical(dir.path()).string() + "/old%20file.txt\n"), std::string::npos);
  MVTest::WriteFile(dir.file("old file.txt"), "z"); // same name again gets a new slot
  ASSERT_TRUE(MoveToTrash(W(dir.file("old file.txt"))));
  // The number follows the whole name, extension included, and the first file keeps its slot.
  EXPECT_EQ(MVTest::ReadFile(home + "/Trash/files/old file.txt.1"), "z");
  EXPECT_FALSE(MoveToTrash(W(dir.file("missing"))));
}

TEST(FsTest, TrashTakesALinkNotWhatItPointsTo) {
  MVTest::TempDir dir;
  TrashHome trash(dir);
  const std::string& home = trash.home;
  std::filesystem::create_directories(dir.file("keep"));
  MVTest::WriteFile(dir.file("keep/data.txt"), "d");
  std::filesystem::create_directory_symlink(dir.file("keep"), dir.file("to-keep"));
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
  ASSERT_TRUE(MoveToTrash(W(dir.file("to-keep/")))); // a trailing separator still names the link
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("to-keep")));
  EXPECT_TRUE(std::filesystem::is_symlink(home + "/Trash/files/to-keep"));
  EXPECT_EQ(MVTest::ReadFile(dir.file("keep/data.txt")), "d");
  std::string info = MVTest::ReadFile(home + "/Trash/info/to-keep.trashinfo");
  // Only the parent folder is resolved: the path ends in the link's own name, not in "keep".
  EXPECT_NE(info.find("Path=" + std::filesystem::canonical(dir.path()).string() + "/to-keep\n"), std::string::npos);
  // An existence check that follows links would call this one missing and refuse it.
  ASSERT_TRUE(MoveToTrash(W(dir.file("dangling"))));
  EXPECT_TRUE(std::filesystem::is_symlink(home + "/Trash/files/dangling"));
}

TEST(FsTest, SpecialFoldersAndDrives) {
  // The numbers in use are 1 to 5 and 7 to 10: 0 and 11 lie past the ends and 6 is a gap.
  EXPECT_TRUE(SpecialFolder(0).empty());
  EXPECT_TRUE(SpecialFolder(6).empty());
  EXPECT_TRUE(SpecialFolder(11).empty());
  EXPECT_EQ(SpecialFolder(8), SpecialFolder(9));
  EXPECT_EQ(SpecialFolder(2), u"/opt");
  // On an empty result, index 0 reads the terminator, so the comparison fails cleanly.
  for (int k : {1, 3, 4, 5, 7, 8, 10}) EXPECT_EQ(SpecialFolder(k)[0], u'/') << k;
  auto d = Drives();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].name, u"/");
  EXPECT_EQ(d[0].kind, DRIVE_KIND_DISK);
  EXPECT_FALSE(UserName().empty());
}
} // namespace
