#include <gtest/gtest.h>

#include <filesystem>

#include "platform/path.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

namespace {
TEST(UtfTest, RoundTripsAllPlanes) {
  const std::u16string text = u"aż€\U0001F600z";
  EXPECT_EQ(Platform::ToUtf8(text), "a\xC5\xBC\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(Platform::ToUtf16(Platform::ToUtf8(text)), text);
}

// The ASCII run is taken a unit at a time up to the first other character,
// wherever that falls; what follows is encoded as a whole.
TEST(UtfTest, TheAsciiRunEndsAnywhere) {
  struct Row { std::u16string utf16; std::string utf8; };
  const Row rows[] = {
      {u"", ""},
      {u"plain/path.txt", "plain/path.txt"},
      {u"\u017C", "\xC5\xBC"},
      {u"\u017Cabc", "\xC5\xBC" "abc"},
      {u"abc\u017C", "abc\xC5\xBC"},
      {u"ab\u20ACcd\u017Ce", "ab\xE2\x82\xAC" "cd\xC5\xBC" "e"},
      {u"x\U0001F600", "x\xF0\x9F\x98\x80"},
      {u"x" + std::u16string(1, char16_t(0xDC00)) + u"y", "x\xEF\xBF\xBDy"},
      {u"\x7F\x80", "\x7F\xC2\x80"},
  };
  for (const Row& r : rows) EXPECT_EQ(Platform::ToUtf8(r.utf16), r.utf8);
}

TEST(UtfTest, BrokenInputBecomesReplacementCharacters) {
  struct Row { std::string utf8; std::u16string utf16; };
  const Row rows[] = {
      {"a\xC5", u"a\uFFFD"},          // cut sequence
      {"\xFF" "b", u"\uFFFDb"},       // invalid lead byte
      {"\xC5" "b", u"\uFFFDb"},       // lead byte without continuation
      {"\xED\xA0\x80", u"\uFFFD"},    // encoded surrogate
  };
  for (const Row& r : rows) EXPECT_EQ(Platform::ToUtf16(r.utf8), r.utf16);
  EXPECT_EQ(Platform::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(PathTest, BackslashesBecomeSlashes) {
  Platform::SetCaseInsensitivePaths(false);
  EXPECT_EQ(Platform::SystemPath(u"data\\Area\\x.bin"), "data/Area/x.bin");
  Platform::SetCaseInsensitivePaths(true);
}

TEST(PathTest, ResolvesComponentsIgnoringCase) {
  MVTest::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Data/LocalData");
  MVTest::WriteFile(dir.path() + "/Data/LocalData/Save.txt", "x");
  std::u16string base = Platform::ToUtf16(dir.path());
  EXPECT_EQ(Platform::SystemPath(base + u"\\data\\localdata\\SAVE.TXT"), dir.path() + "/Data/LocalData/Save.txt");
  // A missing tail is kept as written, so it can be created.
  EXPECT_EQ(Platform::SystemPath(base + u"/data/NewFolder/a.txt"), dir.path() + "/Data/NewFolder/a.txt");
  // A new name in a folder written as it is, or in another case; the last name matched alone.
  EXPECT_EQ(Platform::SystemPath(base + u"/Data/LocalData/New.txt"), dir.path() + "/Data/LocalData/New.txt");
  EXPECT_EQ(Platform::SystemPath(base + u"/DATA/localData/New.txt"), dir.path() + "/Data/LocalData/New.txt");
  EXPECT_EQ(Platform::SystemPath(base + u"/Data/LocalData/save.TXT"), dir.path() + "/Data/LocalData/Save.txt");
  EXPECT_TRUE(Platform::IsFullSystemPath(u"/usr"));
  EXPECT_TRUE(Platform::IsFullSystemPath(u"\\usr"));
  EXPECT_FALSE(Platform::IsFullSystemPath(u"data/x"));
}

// One file named through "." and "..": folded lexically, separators and
// case as written, a ".." with nothing before it kept.
TEST(PathTest, FoldsDotComponents) {
  struct Row {
    std::u16string in, out;
  } rows[] = {
      {u"a/B/../c", u"a/c"},
      {u"a\\B\\..\\c", u"a\\c"},
      {u"./a/./b", u"a/b"},
      {u"a/b/..", u"a"},
      {u"a/b/../", u"a/"},
      {u"a/..", u"."},
      {u"../data/x", u"../data/x"},
      {u"x/../../y", u"../y"},
      {u"../../a/../b", u"../../b"},
      {u"/a/../b", u"/b"},
      {u"/..", u"/.."},
      {u"C:\\a\\..\\b", u"C:\\b"},
      {u"\\\\server\\..\\x", u"\\\\server\\..\\x"}, // the server is no folder to climb out of
      {u"a/.../b", u"a/.../b"},
      {u"a/.b/..c", u"a/.b/..c"},
      {u"", u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Platform::ToUtf8(r.in));
    EXPECT_EQ(Platform::FoldPath(r.in), r.out);
    EXPECT_EQ(Platform::FoldPath(Platform::ToUtf8(r.in)), Platform::ToUtf8(r.out));
  }
  EXPECT_FALSE(Platform::HasDotParts(u"a/.b/c.d"));
  EXPECT_TRUE(Platform::HasDotParts(u".."));
}

TEST(PathTest, SystemPathsFoldBeforeResolvingCase) {
  MVTest::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/data/Scene");
  MVTest::WriteFile(dir.path() + "/data/Scene/a.txt", "x");
  std::u16string base = Platform::ToUtf16(dir.path());
  // "Missing" is not on disk: only folding reaches the file.
  EXPECT_EQ(Platform::SystemPath(base + u"/Missing/../Data/scene/A.TXT"), dir.path() + "/data/Scene/a.txt");
  EXPECT_EQ(Platform::SystemPath(base + u"\\data\\.\\Scene\\..\\..\\DATA\\scene"), dir.path() + "/data/Scene");
}
} // namespace
