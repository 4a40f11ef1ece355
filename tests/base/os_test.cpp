/*
 * Checks the operating system layer: names, clipboard, launching, shortcuts, registry, file
 * associations and per-language characters. Where an effect would leave the process, the tests
 * look at what the platform layer recorded or stored, such as the shell log and the registry, or
 * at the file that was written. That state outlives a single call, so tests clear the log or
 * delete keys before relying on their content, and put the current folder back after changing it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/lang.h"
#include "base/os.h"
#include "base/os_lang.h"
#include "base/os_registry.h"
#include "file/fs.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::P;
using MVTest::Txt;

namespace {
// The table takes both sides of the name list's end: 15 still has a name, while 16 and -1 fall
// back to "Unknown" instead of indexing outside it.
TEST(OsTest, VersionAndNames) {
  EXPECT_EQ(OSVer(), OS_UNKNOWN);
  EXPECT_STREQ(OSName(), "Unknown");
  struct {
    Int ver;
    const char* name;
  } table[] = {{0, "Unknown"},      {1, "Windows"},       {4, "Windows XP 64"}, {9, "Windows Server 2003 R2"},
               {12, "Windows Server 8"}, {15, "Android"}, {16, "Unknown"},      {-1, "Unknown"}};
  for (auto& t : table) EXPECT_STREQ(OSName(OS_VER(t.ver)), t.name) << t.ver;
  EXPECT_TRUE(OSUserName().is());
}

// The accented letters show that text beyond ASCII survives the trip. Setting an empty text also
// succeeds, and replaces what was there.
TEST(OsTest, Clipboard) {
  EXPECT_TRUE(ClipSet(u"zażółć"));
  EXPECT_EQ(Txt(ClipGet()), "zażółć");
  EXPECT_TRUE(ClipSet(S));
  EXPECT_FALSE(ClipGet().is());
}

// A record reads operation|file|parameters|folder|show, where show is 0 for a hidden launch.
// Relative names are joined to the current folder, so "--help" reaches the shell as a path and not
// as something that looks like an option. Addresses pass through unchanged, with no folder.
TEST(OsTest, LaunchHandsFullNamesToTheShell) {
  Str saved = CurDir();
  MVTest::TempDir dir;
  ASSERT_TRUE(CurDir(P(dir.path())));
  // The expected records use the folder as CurDir reports it, which may be spelled differently
  // from dir.path().
  std::string cur = Txt(CurDir());
  Platform::ShellLog().clear();
  struct Case {
    Str file, params;
    Bool hide, admin, result;
    std::string record;
  } cases[] = {
      {u"docs/readme.txt", u"-x", false, false, true, "open|" + cur + "/docs/readme.txt|-x|" + cur + "/docs|1"},
      {u"HTTPS://Example.org/a", S, true, false, true, "open|HTTPS://Example.org/a|||0"},
      {u"ftp://host/f", S, false, true, true, "open|ftp://host/f|||1"}, // addresses are always opened
      {u"/abs/tool", S, false, true, false, "runas|/abs/tool||/abs|1"},
      {u"--help", S, false, false, true, "open|" + cur + "/--help||" + cur + "|1"},
  };
  for (const Case& c : cases) {
    Platform::ShellLog().clear();
    EXPECT_EQ(OSLaunch(c.file, c.params, c.hide, c.admin), c.result) << c.record;
    auto r = Platform::ShellLog().records("ShellExecute");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].args, c.record);
  }
  // Cleared again so that the count below covers only the empty launch, which succeeds without
  // reaching the shell.
  Platform::ShellLog().clear();
  EXPECT_TRUE(OSLaunch(S));
  EXPECT_EQ(Platform::ShellLog().count("ShellExecute"), 0u);
  CurDir(saved);
}

// The newline in the comment must come out as a backslash and an n. Written raw, it would end the
// Comment line and turn "Exec=evil" into an entry of its own.
TEST(OsTest, ShortcutIsADesktopEntryThatCannotBeBentOutOfShape) {
  MVTest::TempDir dir;
  std::string target = dir.file("my \"game\" $HOME 100%.bin");
  EXPECT_TRUE(CreateShortcut(P(target), P(dir.file("Game")), u"Plays\nExec=evil"));
  std::string text = MVTest::ReadFile(dir.file("Game.desktop"));
  // In Exec each quote and dollar sign gets two backslashes, because the file format first undoes
  // one level of escaping and the quoted argument then needs the other. The percent sign is
  // doubled since a single one starts a field code. Path is the target's folder.
  EXPECT_EQ(text, "[Desktop Entry]\nType=Application\nName=Game\nComment=Plays\\nExec=evil\nExec=\"" + dir.path() +
                      "/my \\\\\"game\\\\\" \\\\$HOME 100%%.bin\"\nPath=" + dir.path() + "\n");
  EXPECT_FALSE(CreateShortcut(P(target), P(dir.file("missing/Game"))));
  EXPECT_FALSE(CreateShortcut(S, P(dir.file("x"))));
}

TEST(OsTest, RegistryRoundTrips) {
  // Starts with three elements so that the 0 below proves a missing value empties the buffer.
  Memc<Byte> data;
  data.setNum(3);
  EXPECT_EQ(GetReg(RKG_CURRENT_USER, u"Software/Test/missing", &data), REG_KEY_NONE);
  EXPECT_EQ(data.elms(), 0);

  EXPECT_TRUE(SetRegStr(RKG_CURRENT_USER, u"Software/Test/name", u"abc"));
  EXPECT_EQ(GetReg(RKG_CURRENT_USER, u"Software/Test/name", &data), REG_KEY_STRING);
  // Raw string data is UTF-16 with its terminator: (3 + 1) characters of 2 bytes make 8, and byte
  // 6 begins the terminator.
  ASSERT_EQ(data.elms(), 8);
  EXPECT_EQ(data[0], 'a');
  EXPECT_EQ(data[6], 0);
  Bool found = false;
  EXPECT_EQ(Txt(GetRegStr(RKG_CURRENT_USER, u"Software\\Test\\name", &found)), "abc");
  EXPECT_TRUE(found);
  // Reading a value as the wrong kind converts nothing: the result is 0 or empty, and found is set
  // to false.
  EXPECT_EQ(GetRegUInt(RKG_CURRENT_USER, u"Software/Test/name", &found), 0u);
  EXPECT_FALSE(found);
  EXPECT_EQ(GetReg(RKG_CURRENT_USER, u"Software/Test/name"), REG_KEY_STRING); // kind only

  EXPECT_TRUE(SetRegUInt(RKG_USERS, u"K/n", 0xDEADBEEF));
  EXPECT_EQ(GetRegUInt(RKG_USERS, u"K/n", &found), 0xDEADBEEF);
  EXPECT_TRUE(found);
  EXPECT_FALSE(GetRegStr(RKG_USERS, u"K/n", &found).is());
  EXPECT_FALSE(found);

  Platform::RegValue big;
  big.type = Platform::REG_TYPE_U64;
  // GetRegUInt keeps the low 32 bits of a 64-bit value, here 0x00000009, while GetReg hands over
  // all 8 bytes.
  big.number = 0x1234567800000009ull;
  ASSERT_TRUE(Platform::RegistrySet(Platform::REG_ROOT_CLASSES, u"K", u"q", big));
  EXPECT_EQ(GetReg(RKG_CLASSES_ROOT, u"K/q", &data), REG_KEY_U64);
  EXPECT_EQ(data.elms(), 8);
  EXPECT_EQ(GetRegUInt(RKG_CLASSES_ROOT, u"K/q"), 9u);

  const Byte bytes[] = {1, 0, 255};
  EXPECT_TRUE(SetRegData(RKG_LOCAL_MACHINE, u"K/b", bytes, 3));
  EXPECT_EQ(GetReg(RKG_LOCAL_MACHINE, u"K/b", &data), REG_KEY_BINARY);
  ASSERT_EQ(data.elms(), 3);
  EXPECT_EQ(data[2], 255);
  EXPECT_FALSE(SetRegData(RKG_LOCAL_MACHINE, u"K/b", null, 3));
  EXPECT_FALSE(SetRegData(RKG_LOCAL_MACHINE, u"K/b", bytes, -1));

  // The part after the last slash is the value's name. A trailing slash leaves that name empty,
  // which is how the lookup below finds it under the key itself.
  EXPECT_TRUE(SetRegStr(RKG_CURRENT_USER, u"Software/Classes/.txt/", u"default")); // the key's default value
  EXPECT_EQ(Txt(GetRegStr(RKG_CURRENT_USER, u"Software/Classes/.txt/")), "default");
  Platform::RegValue v;
  EXPECT_TRUE(Platform::RegistryGet(Platform::REG_ROOT_CURRENT_USER, u"Software\\Classes\\.txt", u"", v));

  // Group numbers outside the known roots are refused for writing and read as no value, even
  // though K/b exists under one of the real roots.
  EXPECT_FALSE(SetRegStr(REG_KEY_GROUP(4), u"K/x", u"v"));
  EXPECT_EQ(GetReg(REG_KEY_GROUP(-1), u"K/b", &data), REG_KEY_NONE);
}

TEST(OsTest, AssociateFileTypeWritesTheClassKeys) {
  for (CChar* ext : {u"txt2", u".txt2"}) {
    // Removes the previous round's keys, so the ".txt2" round cannot pass on values written for
    // "txt2". Both spellings must lead to the same keys.
    Platform::RegistryDeleteKey(Platform::REG_ROOT_LOCAL_MACHINE, u"Software\\Classes");
    EXPECT_TRUE(AssociateFileType(ext, u"C:/Tools/app.exe", u"MyApp", u"My files", u"C:/Tools/icon.ico"));
    auto get = [](const char16_t* path) { return Txt(GetRegStr(RKG_LOCAL_MACHINE, path)); };
    EXPECT_EQ(get(u"Software/Classes/MyApp.txt2/"), "My files");
    EXPECT_EQ(get(u"Software/Classes/MyApp.txt2/shell/open/command/"), "\"C:\\Tools\\app.exe\" \"%1\"");
    EXPECT_EQ(get(u"Software/Classes/.txt2/"), "MyApp.txt2");
    EXPECT_EQ(get(u"Software/Classes/MyApp.txt2/DefaultIcon/"), "C:\\Tools\\icon.ico");
  }
  // Starting without the key lets the last check prove that a refused call writes nothing, not
  // even a part of the association.
  Platform::RegistryDeleteKey(Platform::REG_ROOT_LOCAL_MACHINE, u"Software\\Classes");
  EXPECT_FALSE(AssociateFileType(u"txt2", u"app", u".MyApp", u"d", u"i"));
  EXPECT_FALSE(AssociateFileType(u".", u"app", u"MyApp", u"d", u"i"));
  EXPECT_FALSE(AssociateFileType(u"txt2", S, u"MyApp", u"d", u"i"));
  EXPECT_FALSE(AssociateFileType(u"txt2", u"app", S, u"d", u"i"));
  EXPECT_FALSE(Platform::RegistryKeyExists(Platform::REG_ROOT_LOCAL_MACHINE, u"Software\\Classes"));
}

TEST(OsTest, VisualStudioPathFromTheRegistry) {
  // Must come before the write below, which makes version 9 findable. The flag then selects the
  // place searched: the value sits under VCExpress, so only the call passing true finds it.
  EXPECT_FALSE(VisualStudioPath(9).is());
  ASSERT_TRUE(SetRegStr(RKG_LOCAL_MACHINE, u"Software/Microsoft/VCExpress/9.0/Setup/VS/ProductDir", u"/opt/vs9"));
  EXPECT_EQ(Txt(VisualStudioPath(9, true)), "/opt/vs9");
  EXPECT_FALSE(VisualStudioPath(9, false).is());
  EXPECT_FALSE(VisualStudioPath(10, true).is());
}

TEST(OsTest, LanguageCharacters) {
  Str zh = LangSpecific(LANG_CHINESE);
  ASSERT_EQ(zh.length(), 27996);
  EXPECT_EQ(zh.first(), Char(0x3400));
  // The first block runs from 0x3400 to 0x4DB5, which is 6582 characters at indexes 0 to 6581, so
  // index 6582 starts the next block.
  EXPECT_EQ(zh[0x4DB5 - 0x3400 + 1], Char(0x4E00));
  EXPECT_EQ(zh.last(), Char(0xFAD9));
  EXPECT_EQ(Txt(LangSpecific(LANG_POLISH)), "ĄĆĘŁŃÓŚŻŹąćęłńóśżź");
  EXPECT_EQ(Txt(LangSpecific(LANG_GERMAN)), "äÄëËöÖüÜßẞ");
  struct {
    LANG_TYPE lang;
    Int length;
  } sizes[] = {{LANG_GREEK, 48}, {LANG_FRENCH, 58}, {LANG_PORTUGUESE, 32}, {LANG_RUSSIAN, 64},
               {LANG_ENGLISH, 0}, {LANG_NONE, 0}, {LANG_TYPE(1000), 0}};
  for (auto& s : sizes) EXPECT_EQ(LangSpecific(s.lang).length(), s.length) << s.lang;
}
} // namespace
