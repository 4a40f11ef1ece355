#include <gtest/gtest.h>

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
  EXPECT_EQ(FileSeek(fd, 5), 5);
  EXPECT_TRUE(FileWrite(fd, " world", 6));
  FileClose(fd);

  fd = FileOpen(name, FILE_ACCESS_READ);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(FileLength(fd), 11);
  char buf[32] = {};
  EXPECT_EQ(FileSeek(fd, 6), 6);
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
  EXPECT_EQ(FileOpen(name, FILE_ACCESS_WRITE), -1);
  EXPECT_EQ(FileOpen(name, FILE_ACCESS_WRITE), -1);
  int fd = FileOpen(name, FILE_ACCESS_WRITE);
  ASSERT_GE(fd, 0);
  FileFaults().failNext("FileWrite", 1, 0);
  EXPECT_FALSE(FileWrite(fd, "abc", 3));
  EXPECT_TRUE(FileWrite(fd, "abc", 3));
  FileFaults().failNext("FileClose", 1, 0);
  EXPECT_FALSE(FileClose(fd)); // reported, yet the handle is closed

  fd = FileOpen(name, FILE_ACCESS_READ);
  ASSERT_GE(fd, 0);
  char buf[8] = {};
  FileFaults().failNext("FileRead", 1, 0);
  EXPECT_EQ(FileRead(fd, buf, 8), -1);
  EXPECT_EQ(FileRead(fd, buf, 8), 3);
  FileFaults().failNext("FileRead", 5, 0);
  FileFaults().clear();
  EXPECT_EQ(FileSeek(fd, 0), 0);
  EXPECT_EQ(FileRead(fd, buf, 8), 3);
  FileClose(fd);
}
} // namespace
