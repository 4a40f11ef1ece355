/*
 * Exercises copying and comparing of files and folder trees, and replacing a file by way of a
 * temporary one, on the real disk. Each test builds its files in its own temporary folder, calls
 * the engine function, then reads the bytes back with separate helpers, so a wrong return value
 * and wrong contents show up apart. Failing calls are followed by a look at what they left behind.
 * The data path is shared by the whole process, so the test that sets it must also reset it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/secure.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "fs_testing.h"
#include "platform/path.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::Exists;
using MVTest::P;
using MVTest::ReadFile;
using MVTest::WriteFile;
namespace fs = std::filesystem;

namespace {
// Fills 32 values, of which the first and last are k. Cipher(1) and Cipher(2) therefore differ in
// just two places, and equal k gives equal values.
Secure Cipher(Byte k) {
  return Secure(k, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 0x55, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, k);
}

// Month and day are narrowed to Byte without a check, so pass calendar values. The hour is fixed
// at 12.
DateTime Date(Int y, Int mo, Int d) {
  DateTime t;
  t.year = y;
  t.month = Byte(mo);
  t.day = Byte(d);
  t.hour = 12;
  return t;
}

TEST(FsCopyTest, CopyKeepsTimeAndReadOnly) {
  MVTest::TempDir dir;
  // That is 3145735 bytes: one full buffer of 2097152 and a remainder of 1048583.
  std::string data(3 * 1024 * 1024 + 7, 'q'); // more than one 2 MiB buffer
  // One odd byte in uniform data: a second chunk wrongly read from the start would repeat it,
  // which plain 'q's would hide.
  data[12345] = 'z';
  WriteFile(dir.file("src"), data);
  // An old time and the read-only attribute are things a freshly written file would not have, so
  // the match below can't come by chance.
  ASSERT_TRUE(FSetTimeUTC(P(dir.file("src")), Date(2001, 2, 3)));
  ASSERT_TRUE(FAttrib(P(dir.file("src")), 1));
  EXPECT_TRUE(FCopy(P(dir.file("src")), P(dir.file("dest"))));
  EXPECT_EQ(ReadFile(dir.file("dest")), data);
  // This equality covers kind, size and attributes, and allows the times to be one second apart.
  EXPECT_TRUE(FileInfo(P(dir.file("src"))) == FileInfo(P(dir.file("dest"))));
  EXPECT_EQ(FAttrib(P(dir.file("dest"))), 1u);

  char small[5];
  WriteFile(dir.file("src2"), "abcdefghijk");
  // Eleven bytes through five take at least three rounds, 5 + 5 + 1, the last one partial.
  EXPECT_TRUE(FCopy(P(dir.file("src2")), P(dir.file("dest2")), sizeof(small), small)); // the caller's buffer
  EXPECT_EQ(ReadFile(dir.file("dest2")), "abcdefghijk");

  // A source that can't be opened must not leave an empty destination behind.
  EXPECT_FALSE(FCopy(P(dir.file("missing")), P(dir.file("dest3"))));
  EXPECT_FALSE(Exists(dir.file("dest3")));
  // Missing parent folders are not created for a single file, unlike in FCopyDir.
  EXPECT_FALSE(FCopy(P(dir.file("src2")), P(dir.file("no/such/folder/x"))));
  FAttrib(P(dir.file("src")), 0);
}

TEST(FsCopyTest, OverwriteFlag) {
  MVTest::TempDir dir;
  WriteFile(dir.file("a"), "new");
  WriteFile(dir.file("b"), "old");
  EXPECT_FALSE(FCopy(P(dir.file("a")), P(dir.file("b")), 0, null, false));
  EXPECT_EQ(ReadFile(dir.file("b")), "old");
  // The same flag lets a copy to a free name through; it stops just the replacing.
  EXPECT_TRUE(FCopy(P(dir.file("a")), P(dir.file("c")), 0, null, false));
  EXPECT_TRUE(FCopy(P(dir.file("a")), P(dir.file("b")), 0, null, true));
  EXPECT_EQ(ReadFile(dir.file("b")), "new");
}

TEST(FsCopyTest, CopyOntoItselfLeavesTheFileAlone) {
  MVTest::TempDir dir;
  WriteFile(dir.file("f.txt"), "keep");
  // A hard link is a second name for the same data, so comparing names can't reveal that source
  // and destination are one file.
  fs::create_hard_link(dir.file("f.txt"), dir.file("hard.txt"));
  Secure c1 = Cipher(1), c2 = Cipher(2);
  // With equal ciphers nothing has to change and the copy counts as done. With different ones the
  // file would have to be recoded over itself, so false is expected.
  struct Case {
    std::string dest;
    Secure *s, *d;
    bool result;
  } cases[] = {
      {"f.txt", null, null, true},   {"f.txt", &c1, &c1, true}, {"f.txt", &c1, &c2, false},
      {"f.txt/", null, null, true},  {"F.TXT", null, null, true}, // resolved to the same file
      {"hard.txt", null, null, true}, {"hard.txt", null, &c1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FCopy(P(dir.file("f.txt")), P(dir.file(c.dest)), 0, null, true, c.s, c.d), c.result) << c.dest;
    // Opening the destination for writing would empty the source too, so the contents are checked
    // after every row.
    EXPECT_EQ(ReadFile(dir.file("f.txt")), "keep") << c.dest;
  }
}

TEST(FsCopyTest, NamesDifferingInCaseAreDifferentFiles) {
  MVTest::TempDir dir;
  WriteFile(dir.file("a.txt"), "lower");
  WriteFile(dir.file("A.txt"), "upper");
  // Taking both names for one file would also return true, but without writing. Only the contents
  // on the next line tell the two apart.
  EXPECT_TRUE(FCopy(P(dir.file("a.txt")), P(dir.file("A.txt"))));
  EXPECT_EQ(ReadFile(dir.file("A.txt")), "lower");
}

TEST(FsCopyTest, CopyOntoTheDataPathFileItReadsIsRefused) {
  MVTest::TempDir dir;
  WriteFile(dir.file("only-in-data.txt"), "keep");
  DataPath(P(dir.path()));
  // The relative source name is found through the data path and turns out to be the destination
  // itself. The call reports success and the contents must survive.
  EXPECT_TRUE(FCopy(u"only-in-data.txt", P(dir.file("only-in-data.txt"))));
  EXPECT_EQ(ReadFile(dir.file("only-in-data.txt")), "keep");
  // Later tests must not look up relative names in this temporary folder.
  DataPath(S);
}

TEST(FsCopyTest, CiphersOnBothSides) {
  MVTest::TempDir dir;
  Secure c1 = Cipher(1), c2 = Cipher(2);
  {
    File f;
    ASSERT_TRUE(f.writeTry(P(dir.file("plain")), null));
    f.putStr(u"some text to cipher");
    ASSERT_TRUE(f.close());
  }
  ASSERT_TRUE(FCopy(P(dir.file("plain")), P(dir.file("c1")), 0, null, true, null, &c1));
  // Decodes with c1 and encodes with c2 in a single copy.
  ASSERT_TRUE(FCopy(P(dir.file("c1")), P(dir.file("c2")), 0, null, true, &c1, &c2));
  // ReadFile is given no cipher, so these two lines compare the stored bytes.
  EXPECT_NE(ReadFile(dir.file("c1")), ReadFile(dir.file("plain")));
  EXPECT_NE(ReadFile(dir.file("c2")), ReadFile(dir.file("c1")));
  // The last argument decodes the second file. A match proves that both copies above kept the
  // text; the wrong cipher on the next line must not match.
  EXPECT_TRUE(FEqual(P(dir.file("plain")), P(dir.file("c2")), 0, null, null, &c2));
  EXPECT_FALSE(FEqual(P(dir.file("plain")), P(dir.file("c2")), 0, null, null, &c1));
  EXPECT_FALSE(FEqual(P(dir.file("plain")), P(dir.file("c1"))));
  EXPECT_FALSE(FEqual(P(dir.file("plain")), P(dir.file("missing"))));
  EXPECT_TRUE(FEqual(P(dir.file("c1")), P(dir.file("c1"))));
}

TEST(FsCopyTest, CopyDirCopiesTheTree) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("s/a/b"));
  fs::create_directories(dir.file("s/empty"));
  WriteFile(dir.file("s/x"), "x");
  WriteFile(dir.file("s/a/b/y"), "y");
  ASSERT_TRUE(FSetTimeUTC(P(dir.file("s/a/b/y")), Date(2010, 5, 6)));
  // Neither `d` nor `deeper` exists yet, so the copy has to make both levels.
  EXPECT_TRUE(FCopyDir(P(dir.file("s")), P(dir.file("d/deeper"))));
  EXPECT_EQ(ReadFile(dir.file("d/deeper/x")), "x");
  EXPECT_EQ(ReadFile(dir.file("d/deeper/a/b/y")), "y");
  EXPECT_TRUE(fs::is_directory(dir.file("d/deeper/empty")));
  EXPECT_TRUE(FileInfo(P(dir.file("s/a/b/y"))) == FileInfo(P(dir.file("d/deeper/a/b/y"))));

  // Without overwriting an existing file counts as a failure; the rest is still copied.
  WriteFile(dir.file("s/z"), "z");
  // The source now differs from the earlier copy, so "x" or "x2" in the destination tells whether
  // it was overwritten.
  WriteFile(dir.file("s/x"), "x2");
  char buf[3];
  EXPECT_FALSE(FCopyDir(P(dir.file("s")), P(dir.file("d/deeper")), sizeof(buf), buf, false));
  EXPECT_EQ(ReadFile(dir.file("d/deeper/x")), "x");
  EXPECT_EQ(ReadFile(dir.file("d/deeper/z")), "z");
  EXPECT_TRUE(FCopyDir(P(dir.file("s")), P(dir.file("d/deeper"))));
  EXPECT_EQ(ReadFile(dir.file("d/deeper/x")), "x2");
  EXPECT_TRUE(FCopyDir(P(dir.file("s")), P(dir.file("s")))); // onto itself: every file is itself
}

TEST(FsCopyTest, CopyDirRefusals) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("s/sub"));
  WriteFile(dir.file("s/x"), "x");
  WriteFile(dir.file("file"), "");
  EXPECT_FALSE(FCopyDir(P(dir.file("missing")), P(dir.file("d"))));
  EXPECT_FALSE(FCopyDir(P(dir.file("s")), S)); // not to the root
  EXPECT_FALSE(Exists(dir.file("d")));
  EXPECT_FALSE(FCopyDir(P(dir.file("file")), P(dir.file("d"))));
  // A destination inside the source would make the copy meet its own output, so it is refused
  // before any folder is made.
  EXPECT_FALSE(FCopyDir(P(dir.file("s")), P(dir.file("s/sub/in"))));
  EXPECT_FALSE(Exists(dir.file("s/sub/in")));
  WriteFile(dir.file("blocker"), "");
  EXPECT_FALSE(FCopyDir(P(dir.file("s")), P(dir.file("blocker/d")))); // the destination can't be made
}

TEST(FsCopyTest, CopyDirThroughALinkCycleEnds) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("s/a"));
  WriteFile(dir.file("s/a/f"), "f");
  // `up` leads back to `s`, so following it blindly would descend s/a/up/a/up without end.
  fs::create_directory_symlink(dir.file("s"), dir.file("s/a/up"));
  fs::create_directories(dir.file("other"));
  WriteFile(dir.file("other/o"), "o");
  fs::create_directory_symlink(dir.file("other"), dir.file("s/side"));
  EXPECT_FALSE(FCopyDir(P(dir.file("s")), P(dir.file("d")))); // the loop is reported
  EXPECT_EQ(ReadFile(dir.file("d/a/f")), "f");
  EXPECT_EQ(ReadFile(dir.file("d/side/o")), "o"); // a link elsewhere is copied as its contents
  EXPECT_FALSE(Exists(dir.file("d/a/up/a")));
}

TEST(FsCopyTest, SafeOverwriteReplacesWhole) {
  MVTest::TempDir dir;
  Str dest = P(dir.file("dest.txt"));
  WriteFile(dir.file("dest.txt"), "old contents");
  ASSERT_TRUE(FAttrib(dest, 1));
  File src;
  const char text[] = "skipped|new contents";
  src.readMem(text, sizeof(text) - 1);
  // Skips the 8 characters of "skipped|": the replacement starts at the source's current position,
  // not at its beginning.
  src.pos(8);
  DateTime t = Date(2015, 7, 8);
  // The suffix is added to the destination's name, giving dest.txt@new, which must be gone
  // afterwards. The read-only old file is no obstacle.
  EXPECT_TRUE(SafeOverwrite(src, dest, &t, u"@new"));
  EXPECT_EQ(ReadFile(dir.file("dest.txt")), "new contents");
  EXPECT_EQ(FAttrib(dest), 1u); // stays read-only
  EXPECT_EQ(Compare(FileInfo(dest).modifyTimeUTC, t), 0);
  EXPECT_FALSE(Exists(dir.file("dest.txt@new")));
  FAttrib(dest, 0);

  // The first call has read the source, so it is rewound before being used again.
  src.pos(0);
  EXPECT_TRUE(SafeOverwrite(src, P(dir.file("fresh.txt")), null, u".tmp"));
  EXPECT_EQ(ReadFile(dir.file("fresh.txt")), "skipped|new contents");
  EXPECT_EQ(FAttrib(P(dir.file("fresh.txt"))), 0u);
}

TEST(FsCopyTest, SafeOverwriteFailuresLeaveTheOldFile) {
  MVTest::TempDir dir;
  Str dest = P(dir.file("dest.txt"));
  WriteFile(dir.file("dest.txt"), "old");
  File src;
  src.readMem("new", 3);
  EXPECT_FALSE(SafeOverwrite(src, dest, null, S)); // no temporary name
  EXPECT_FALSE(SafeOverwrite(src, P(dir.file("no/folder/x")), null, u"@new"));
  fs::create_directories(dir.file("dest.txt@new")); // the temporary name is taken by a folder
  EXPECT_FALSE(SafeOverwrite(src, dest, null, u"@new"));
  EXPECT_EQ(ReadFile(dir.file("dest.txt")), "old");

  // A source that comes up short: the copy fails and the temporary file goes.
  fs::remove(dir.file("dest.txt@new"));
  WriteFile(dir.file("shrinking"), std::string(100000, 's'));
  File shrinking;
  ASSERT_TRUE(shrinking.readStdTry(P(dir.file("shrinking"))));
  // Cut after opening: the file held 100000 bytes when it was opened and has 10 left when it is
  // copied.
  fs::resize_file(dir.file("shrinking"), 10);
  EXPECT_FALSE(SafeOverwrite(shrinking, dest, null, u"@new"));
  EXPECT_EQ(ReadFile(dir.file("dest.txt")), "old");
  EXPECT_FALSE(Exists(dir.file("dest.txt@new")));
}
} // namespace
