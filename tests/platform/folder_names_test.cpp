#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_handle.h"
#include "platform/folder_names.h"
#include "platform/path.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

namespace folder_names_test {
namespace fs = std::filesystem;

std::string Sys(const std::string& engine_path) { return Platform::SystemPath(std::string_view(engine_path)); }

// Another process changes the folder between lookups: what is found must
// follow the folder, not an earlier listing of it.
TEST(FolderNamesTest, LookupsFollowChangesMadeByOtherProcesses) {
  MVTest::TempDir dir;
  const std::string d = dir.path();
  MVTest::WriteFile(d + "/Old.txt", "x");
  struct Row {
    const char* command;  // run by the shell, a process of its own
    const char* lookup;   // name asked for
    const char* expected; // name resolved
  };
  const Row rows[] = {
      {"true", "new.txt", "new.txt"},                       // nothing there: kept as written (and listed)
      {"touch New.TXT", "NEW.txt", "New.TXT"},              // created after the listing
      {"rm New.TXT", "new.txt", "new.txt"},                 // deleted again
      {"mv Old.txt Renamed.Txt", "old.txt", "old.txt"},     // renamed away
      {"true", "renamed.txt", "Renamed.Txt"},               // renamed to
      {"mkdir Sub && touch Sub/In.c", "SUB/in.C", "Sub/In.c"}, // a new folder under a listed one
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    ASSERT_EQ(std::system(("cd '" + d + "' && " + r.command).c_str()), 0);
    EXPECT_EQ(Sys(d + "\\" + r.lookup), d + "/" + r.expected);
  }
}

TEST(FolderNamesTest, FolderReplacedUnderTheSameNameIsListedAgain) {
  MVTest::TempDir dir;
  const std::string d = dir.path() + "/Area";
  fs::create_directories(d);
  MVTest::WriteFile(d + "/Map.bin", "x");
  EXPECT_EQ(Sys(dir.path() + "/area/MAP.BIN"), d + "/Map.bin");
  fs::remove_all(d);
  fs::create_directories(d);
  MVTest::WriteFile(d + "/Other.bin", "y");
  EXPECT_EQ(Sys(dir.path() + "/area/map.bin"), d + "/map.bin");
  EXPECT_EQ(Sys(dir.path() + "/area/other.BIN"), d + "/Other.bin");
  // Moved aside and replaced by a link to another folder.
  fs::rename(d, dir.path() + "/Moved");
  fs::create_directories(dir.path() + "/Target");
  MVTest::WriteFile(dir.path() + "/Target/T.bin", "z");
  fs::create_directory_symlink(dir.path() + "/Target", d);
  EXPECT_EQ(Sys(dir.path() + "/area/t.bin"), d + "/T.bin");
  EXPECT_EQ(Sys(dir.path() + "/area/other.bin"), d + "/other.bin");
  EXPECT_EQ(Sys(dir.path() + "/MOVED/other.bin"), dir.path() + "/Moved/Other.bin");
}

// Names that differ only in case: one of them, one that exists; once only one
// is left, that one.
TEST(FolderNamesTest, CaseOnlyClashes) {
  MVTest::TempDir dir;
  const std::string d = dir.path();
  MVTest::WriteFile(d + "/Foo", "1");
  MVTest::WriteFile(d + "/FOO", "2");
  const std::string found = Sys(d + "/foo");
  EXPECT_TRUE(found == d + "/Foo" || found == d + "/FOO") << found;
  EXPECT_EQ(Sys(d + "/fOO"), found); // the same one every time
  fs::remove(found);
  const std::string left = found == d + "/Foo" ? d + "/FOO" : d + "/Foo";
  EXPECT_EQ(Sys(d + "/foo"), left);
}

// Files the engine creates itself are found by later lookups, also after more
// folders were looked into than are kept.
TEST(FolderNamesTest, FilesCreatedThroughTheEngineAreFound) {
  MVTest::TempDir dir;
  const std::u16string base = Platform::ToUtf16(dir.path());
  for (int i = 0; i < 300; i++) {
    int fd = Platform::FileOpen(base + u"/Export/File" + Platform::ToUtf16(std::to_string(i)) + u".Cpp",
                                Platform::FILE_ACCESS_WRITE);
    if (i == 0) {
      EXPECT_LT(fd, 0); // no folder yet
      fs::create_directories(dir.path() + "/Export");
      fd = Platform::FileOpen(base + u"/Export/File0.Cpp", Platform::FILE_ACCESS_WRITE);
    }
    ASSERT_GE(fd, 0) << i;
    Platform::FileClose(fd);
  }
  for (int i = 0; i < 300; i += 37)
    EXPECT_EQ(Sys(dir.path() + "/export/FILE" + std::to_string(i) + ".cpp"),
              dir.path() + "/Export/File" + std::to_string(i) + ".Cpp");
  for (int i = 0; i < 80; i++) { // more folders than the listings kept
    fs::create_directories(dir.path() + "/F" + std::to_string(i));
    EXPECT_EQ(Sys(dir.path() + "/f" + std::to_string(i) + "/x"), dir.path() + "/F" + std::to_string(i) + "/x");
  }
  EXPECT_LE(Platform::CachedFolderCount(), 64);
  MVTest::WriteFile(dir.path() + "/Export/Late.cpp", "x");
  std::remove((dir.path() + "/Export/File1.Cpp").c_str());
  EXPECT_EQ(Sys(dir.path() + "/export/late.CPP"), dir.path() + "/Export/Late.cpp");
  EXPECT_EQ(Sys(dir.path() + "/export/file1.cpp"), dir.path() + "/Export/file1.cpp");
  EXPECT_EQ(Sys(dir.path() + "/export/file2.cpp"), dir.path() + "/Export/File2.Cpp");
}
} // namespace folder_names_test
