// The version line: the working copy's metadata first (its second element,
// copied into "version.txt"), else the version file's "Version" entry in
// any case, else "0.01" kept.
#include <gtest/gtest.h>

#include <string>

#include "file/file_text.h"
#include "file/fs.h"
#include "frame/game_states.h"
#include "testing/temp_dir.h"
#include "ui/game_menu.h"
#include "ui/game_version.h"
#include "vedrin_files.h"

using namespace MV;

namespace game_version_test {
std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

class VersionTest : public testing::Test {
 protected:
  VedrinTest::GameFolder folder;
  Str                    saved = GameVersion;

  void SetUp() override { GameVersion = "0.01"; }
  void TearDown() override { GameVersion = saved; }
};

TEST_F(VersionTest, Sources) {
  const struct {
    const char*    entries;    // ".svn/entries", null: none
    const char*    file;       // "Data/LocalData/version.txt" (UTF-8), null: none
    Bool           found;
    const char16_t* version;
  } cases[] = {
      {"12\n\n3456\ndir\n", nullptr, true, u"3456"},
      {"12\n", "Version = \"0.9\"\n", false, u"0.01"}, // a short metadata file decides alone
      {"", nullptr, false, u"0.01"},
      {nullptr, "Other = \"1\"\r\nvERSION       = \"0.42\"\r\nVersion = \"0.5\"\r\n", true, u"0.42"},
      {nullptr, "{ Version = \"7\" }\nnothing here", false, u"0.01"},
      {nullptr, nullptr, false, u"0.01"},
  };
  for (const auto& c : cases) {
    FDelDirs(u".svn");
    FDelDirs(u"Data");
    FCreateDirs(u"Data/LocalData");
    if (c.entries) {
      FCreateDirs(u".svn");
      ASSERT_TRUE(MVTest::WriteFile(folder.path(".svn/entries"), c.entries));
    }
    if (c.file) {
      ASSERT_TRUE(MVTest::WriteFile(folder.path("Data/LocalData/version.txt"), c.file));
    }
    GameVersion = "0.01";
    EXPECT_EQ(GetGameMenu().readVersion(), c.found) << (c.entries ? c.entries : c.file ? c.file : "none");
    EXPECT_EQ(U(GameVersion), c.version) << (c.entries ? c.entries : c.file ? c.file : "none");
  }
}

// A 0 character where the second element stands gives an empty word,
// which is no version.
TEST_F(VersionTest, AnEmptySecondElementIsNoVersion) {
  FCreateDirs(u".svn");
  ASSERT_TRUE(MVTest::WriteFile(folder.path(".svn/entries"), std::string("12\n\0\0\n345\n", 10)));
  EXPECT_FALSE(GetGameMenu().readVersion());
  EXPECT_EQ(U(GameVersion), u"0.01");
}

// The metadata's version is kept in the version file, which reads back the
// same; no temporary file is left. Without the folder the write fails and
// the version still counts.
TEST_F(VersionTest, TheMetadataVersionIsWrittenToTheVersionFile) {
  FCreateDirs(u".svn");
  ASSERT_TRUE(MVTest::WriteFile(folder.path(".svn/entries"), "10\r\n\r\n r815 \r\n"));
  EXPECT_TRUE(GetGameMenu().readVersion());
  EXPECT_EQ(U(GameVersion), u"r815");
  EXPECT_FALSE(FExistStd(u"Data/LocalData/version.txt"));
  FCreateDirs(u"Data/LocalData");
  ASSERT_TRUE(MVTest::WriteFile(folder.path("Data/LocalData/version.txt"), "Version = \"old\"\n"));
  GameVersion = "0.01";
  EXPECT_TRUE(GetGameMenu().readVersion());
  EXPECT_FALSE(FExistStd(u"Data/LocalData/version.txt.tmp"));
  FDelDirs(u".svn");
  GameVersion = "0.01";
  EXPECT_TRUE(GetGameMenu().readVersion());
  EXPECT_EQ(U(GameVersion), u"r815");
  FileText f;
  ASSERT_TRUE(f.read(u"Data/LocalData/version.txt"));
  EXPECT_EQ(U(f.getLine()), u"Version       = \"r815\"");
}
} // namespace game_version_test
