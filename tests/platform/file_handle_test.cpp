/*
 * Checks file access through integer handles on real files in temporary folders. Paths are UTF-16;
 * a handle is 0 or more, and failure is -1 or false. Most tests write a file, open it again and
 * compare length, position and bytes. The later ones arm the shared fault table, which makes named
 * calls fail a set number of times, and open files with their first bytes already read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_handle.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

namespace {
using namespace Platform;

TEST(FileHandleTest, WriteAppendReadSeek) {
  MVTest::TempDir dir;
  std::u16string name = ToUtf16(dir.file("a.bin"));
  int fd = FileOpen(name, FILE_ACCESS_WRITE);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(FileWrite(fd, "hello", 5));
  EXPECT_TRUE(FileClose(fd));

  fd = FileOpen(name, FILE_ACCESS_APPEND); // keeps the contents
  ASSERT_GE(fd, 0);
  EXPECT_EQ(FileLength(fd), 5);
  // Seeks to the end before writing, so the new bytes follow the 5 that are there.
  EXPECT_EQ(FileSeek(fd, 5), 5);
  EXPECT_TRUE(FileWrite(fd, " world", 6));
  FileClose(fd);

  fd = FileOpen(name, FILE_ACCESS_READ);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(FileLength(fd), 11);
  // Zero filled, so the 5 bytes read end in a terminator for the string comparison.
  char buf[32] = {};
  EXPECT_EQ(FileSeek(fd, 6), 6);
  // 32 bytes are asked for, but from position 6 of 11 only 5 remain; at the end a read gives 0,
  // not an error.
  EXPECT_EQ(FileRead(fd, buf, 32), 5); // short only at the end
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(FileRead(fd, buf, 4), 0);
  FileClose(fd);

  fd = FileOpen(name, FILE_ACCESS_WRITE); // truncates
  EXPECT_EQ(FileLength(fd), 0);
  FileClose(fd);
}

TEST(FileHandleTest, FailuresAreReported) {
  MVTest::TempDir dir;
  EXPECT_EQ(FileOpen(u"", FILE_ACCESS_READ), -1);
  EXPECT_EQ(FileOpen(ToUtf16(dir.file("missing")), FILE_ACCESS_READ), -1);
  EXPECT_EQ(FileOpen(ToUtf16(dir.path()), FILE_ACCESS_READ), -1); // a folder
  EXPECT_EQ(FileOpen(ToUtf16(dir.file("no/such/dir/x")), FILE_ACCESS_WRITE), -1);
  EXPECT_EQ(FileRead(-1, nullptr, 1), -1);
  EXPECT_FALSE(FileWrite(-1, "x", 1));
  EXPECT_EQ(FileLength(-1), -1);
  EXPECT_EQ(FileSeek(-1, 0), -1);
  EXPECT_FALSE(FileClose(-1));
}

TEST(FileHandleTest, PathsWithBackslashesAndOtherCase) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("Mixed.TXT"), "abc");
  // The file is found although the path uses a backslash and another case than the name on disk.
  int fd = FileOpen(ToUtf16(dir.path()) + u"\\mixed.txt", FILE_ACCESS_READ);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(FileLength(fd), 3);
  FileClose(fd);
}
} // namespace

namespace {
TEST(FileHandleTest, FaultTableFailsTheNextCallsThenLetsThemThrough) {
  MVTest::TempDir dir;
  std::u16string  name = ToUtf16(dir.file("f.bin"));
  FileFaults().failNext("FileOpen", 2, 0);
  // Two failures are armed, so the third open is the first to reach the file.
  EXPECT_EQ(FileOpen(name, FILE_ACCESS_WRITE), -1);
  EXPECT_EQ(FileOpen(name, FILE_ACCESS_WRITE), -1);
  int fd = FileOpen(name, FILE_ACCESS_WRITE);
  ASSERT_GE(fd, 0);
  FileFaults().failNext("FileWrite", 1, 0);
  // The refused write stores nothing: the file later reads back as 3 bytes, not 6.
  EXPECT_FALSE(FileWrite(fd, "abc", 3));
  EXPECT_TRUE(FileWrite(fd, "abc", 3));
  FileFaults().failNext("FileClose", 1, 0);
  EXPECT_FALSE(FileClose(fd)); // reported, yet the handle is closed

  fd = FileOpen(name, FILE_ACCESS_READ);
  ASSERT_GE(fd, 0);
  char buf[8] = {};
  FileFaults().failNext("FileRead", 1, 0);
  EXPECT_EQ(FileRead(fd, buf, 8), -1);
  // The failed read did not move the position, so all 3 bytes still come.
  EXPECT_EQ(FileRead(fd, buf, 8), 3);
  FileFaults().failNext("FileRead", 5, 0);
  // Drops the five armed failures, so the next read succeeds.
  FileFaults().clear();
  EXPECT_EQ(FileSeek(fd, 0), 0);
  EXPECT_EQ(FileRead(fd, buf, 8), 3);
  FileClose(fd);
}
} // namespace

namespace {
// Opening for reading brings the first bytes: a file shorter than the room
// is known whole from the read; a longer one asks for its length.
TEST(FileHandleTest, OpenReadBringsTheFirstBytesAndTheLength) {
  MVTest::TempDir dir;
  // The bytes brought are the smaller of file size and room, while the length is the full size in
  // every row. The 40-byte file of the last row is used again after the loop.
  const struct {
    const char* what;
    int64_t     bytes, room, got;
  } rows[] = {
      {"empty", 0, 16, 0},     {"shorter than the room", 5, 16, 5}, {"as long as the room", 16, 16, 16},
      {"longer", 40, 16, 16}, {"no room", 40, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::string data;
    for (int64_t i = 0; i < r.bytes; i++) data += char('a' + i % 26);
    ASSERT_TRUE(MVTest::WriteFile(dir.file("f.bin"), data));
    char    buf[64] = {};
    int64_t got = -1, length = -1;
    int     fd = FileOpenRead(ToUtf16(dir.file("f.bin")), buf, r.room, got, length);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(got, r.got);
    EXPECT_EQ(length, r.bytes);
    EXPECT_EQ(std::string(buf, size_t(got)), data.substr(0, size_t(got)));
    // The handle stands after the bytes brought.
    EXPECT_EQ(FileRead(fd, buf, 64), r.bytes - r.got);
    FileClose(fd);
  }
  char    buf[16];
  int64_t got, length;
  EXPECT_EQ(FileOpenRead(ToUtf16(dir.path()), buf, 16, got, length), -1); // a folder
  EXPECT_EQ(FileOpenRead(ToUtf16(dir.file("missing")), buf, 16, got, length), -1);
  EXPECT_EQ(FileOpenRead(u"", buf, 16, got, length), -1);
  EXPECT_EQ(FileOpenRead(ToUtf16(dir.path()), buf, 0, got, length), -1); // also without a read

  // With a fault armed the read is left to FileRead, which the fault is for.
  FileFaults().failNext("FileRead", 1, 0);
  // The open succeeds and reports the length but brings no bytes. The fault stays armed for the
  // FileRead after it, and the next read then starts at the first byte.
  int fd = FileOpenRead(ToUtf16(dir.file("f.bin")), buf, 16, got, length);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(length, 40);
  EXPECT_EQ(FileRead(fd, buf, 16), -1);
  EXPECT_EQ(FileRead(fd, buf, 16), 16);
  FileClose(fd);
  FileFaults().clear();
}

// A pipe opened by name does not wait for a writer or for bytes.
TEST(FileHandleTest, OpenReadOfAPipeDoesNotWait) {
  MVTest::TempDir dir;
  if (mkfifo(dir.file("pipe").c_str(), 0600) != 0) GTEST_SKIP() << "no pipes here";
  char    buf[16];
  int64_t got = -1, length = -1;
  // Opening a pipe for reading normally blocks until a writer comes; here there is none, so a
  // waiting open would hang the test.
  int     fd = FileOpenRead(ToUtf16(dir.file("pipe")), buf, 16, got, length);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(length, 0);
  FileClose(fd);
}
} // namespace
