/*
 * Pins down how paths are split, compared, made relative and tidied, mostly through tables of
 * inputs and exact results. Many functions come in two forms: one on raw text, which can return
 * null or fill a caller's buffer of PATH_ELMS characters, and one on Str, which has no length
 * limit and shows a missing part as empty. Mixed separators appear throughout, because results
 * keep those of the input.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "base/app.h"
#include "base/path.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/utf.h"
#include "testing/engine_text.h"

using namespace MV;

namespace {
using MVTest::Txt; // beside the overloads below
// Makes null visible as "<null>", so the tables can tell a missing part from an empty one.
std::string Txt(CChar* s) { return s ? Platform::ToUtf8(s) : std::string("<null>"); }

TEST(Path, Splitting) {
  // The rows separate near cases: "x." has an empty extension while "a" has none, a dot in a
  // folder name as in "a.b/c" does not count, and only the last dot of "b.tar.gz" splits. A drive
  // root such as "C:/" is its own base.
  struct Row { CChar* in; const char *base, *ext, *ext_not, *path, *start, *start_not; };
  const Row rows[] = {
    {u"a/b/c.txt", "c.txt", "txt", "a/b/c", "a/b", "a", "b/c.txt"},
    {u"C:/", "C:/", "<null>", "C:/", "", "C:", ""},
    {u"C:\\", "C:\\", "<null>", "C:\\", "", "C:", ""},
    {u"C:", "C:", "<null>", "C:", "", "C:", "<null>"},
    {u"C:/a.txt", "a.txt", "txt", "C:/a", "C:", "C:", "a.txt"},
    {u"a.b/c", "c", "<null>", "a.b/c", "a.b", "a.b", "c"},
    {u"a/b.tar.gz", "b.tar.gz", "gz", "a/b.tar", "a", "a", "b.tar.gz"},
    {u"/a", "a", "<null>", "/a", "/", "", "a"},
    {u"a", "a", "<null>", "a", "", "a", "<null>"},
    {u"a\\b\\", "", "<null>", "a\\b\\", "a\\b", "a", "b\\"},
    {u"C:/a/b", "b", "<null>", "C:/a/b", "C:/a", "C:", "a/b"},
    {u"x.", "x.", "", "x", "", "x.", "<null>"},
    {u"", "", "<null>", "", "", "", "<null>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Txt(r.in));
    Str s = r.in;
    Char buf[PATH_ELMS];
    EXPECT_EQ(Txt(GetBase(r.in)), r.base);
    EXPECT_EQ(Txt(GetBase(s)), r.base);
    EXPECT_EQ(Txt(GetExt(r.in)), r.ext);
    // A Str cannot be null, so "<null>" in the table means empty for this form.
    EXPECT_EQ(Txt(GetExt(s)), std::string(r.ext) == "<null>" ? "" : r.ext);
    EXPECT_EQ(Txt(GetExtNot(r.in, buf)), r.ext_not);
    EXPECT_EQ(Txt(GetExtNot(s)), r.ext_not);
    EXPECT_EQ(Txt(GetPath(r.in, buf)), r.path);
    EXPECT_EQ(Txt(GetPath(s)), r.path);
    EXPECT_EQ(Txt(GetStart(r.in, buf)), r.start);
    EXPECT_EQ(Txt(GetStart(s)), r.start);
    EXPECT_EQ(Txt(GetStartNot(r.in)), r.start_not);
    EXPECT_EQ(Txt(GetStartNot(s)), std::string(r.start_not) == "<null>" ? "" : r.start_not);
  }
}

TEST(Path, NullTexts) {
  // The x is put back before each call, so a 0 in its place proves that the call itself ended the
  // text. Null input still returns the buffer; only a null buffer gives null.
  Char buf[PATH_ELMS] = {u'x', 0};
  EXPECT_EQ(GetBase(static_cast<CChar*>(null)), nullptr);
  EXPECT_EQ(GetExt(static_cast<CChar*>(null)), nullptr);
  EXPECT_EQ(GetStartNot(static_cast<CChar*>(null)), nullptr);
  EXPECT_EQ(GetPath(null, buf), buf);
  EXPECT_EQ(buf[0], 0);
  buf[0] = u'x';
  EXPECT_EQ(GetExtNot(null, buf), buf);
  EXPECT_EQ(buf[0], 0);
  buf[0] = u'x';
  EXPECT_EQ(GetStart(null, buf), buf);
  EXPECT_EQ(buf[0], 0);
  EXPECT_FALSE(IsDrive(null));
  EXPECT_EQ(GetPath(u"a/b", null), nullptr);
}

TEST(Path, LongPathsAreNeverCut) {
  std::u16string folder(300, u'f');
  // 300 + 1 + 8 = 309 characters, whose folder part alone exceeds the buffer.
  std::u16string path = folder + u"/name.txt";
  Char buf[PATH_ELMS];
  buf[0] = u'x';
  // Too long for a path buffer: empty and null, never a shortened path.
  EXPECT_EQ(GetPath(path.c_str(), buf), nullptr);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(GetExtNot(path.c_str(), buf), nullptr);
  EXPECT_EQ(GetStart(path.c_str(), buf), nullptr);
  // 259 characters still fit.
  std::u16string fit(259, u'g');
  // The limit applies to the result and not to the input: the text passed in has 261 characters,
  // but its first component fits.
  EXPECT_EQ(Txt(GetStart((fit + u"/x").c_str(), buf)), Platform::ToUtf8(fit));
  // The Str forms have no limit.
  Str s = path.c_str();
  EXPECT_EQ(GetPath(s).length(), 300);
  EXPECT_EQ(GetExtNot(s).length(), 300 + 5);
  EXPECT_EQ(Txt(GetBase(s)), "name.txt");
}

// IsDrive takes one letter, a colon and at most one separator, and nothing more. HasDrive allows
// more text, but only after a separator, so "C:x" fails. A full path needs a drive or two leading
// backslashes, which is why "/abs" is not one.
TEST(Path, DrivesAndFullPaths) {
  EXPECT_TRUE(IsDrive(u"C:"));
  EXPECT_TRUE(IsDrive(u"c:/"));
  EXPECT_TRUE(IsDrive(u"C:\\"));
  EXPECT_FALSE(IsDrive(u"C:/a"));
  EXPECT_FALSE(IsDrive(u"C:\\\\"));
  EXPECT_FALSE(IsDrive(u"1:"));
  EXPECT_FALSE(IsDrive(u"CC:"));
  EXPECT_TRUE(HasDrive("C:"));
  EXPECT_TRUE(HasDrive("C:/x"));
  EXPECT_FALSE(HasDrive("C:x"));
  EXPECT_FALSE(HasDrive(""));
  EXPECT_TRUE(HasRemote("\\\\server\\share"));
  EXPECT_FALSE(HasRemote("\\"));
  EXPECT_FALSE(HasRemote("/\\x"));
  EXPECT_TRUE(FullPath("\\\\server"));
  EXPECT_TRUE(FullPath("d:\\x"));
  EXPECT_FALSE(FullPath("/abs"));
  EXPECT_FALSE(FullPath("rel/x"));
}

// Shared leading components are dropped without regard to case, and each component left in `from`
// becomes "..\". From "a/b/c" to "a/x" the shared part is a, so b and c give two climbs and then
// x. The last component of `from` is climbed even when shared. Paths on different drives come back
// unchanged.
TEST(Path, RelativePaths) {
  struct Row { const char *from, *path, *want; };
  const Row rows[] = {
    {"C:/p/src", "C:/p/inc/h.h", "..\\inc/h.h"},
    {"C:/p", "D:/q", "D:/q"},
    {"c:/P", "C:/p/x.txt", "..\\p/x.txt"}, // the last component of `from` is gone through
    {"a/b", "a/b/c", "..\\b/c"},
    {"a", "b", "..\\b"},
    {"", "x/y", "x/y"},
    {"a/b/c", "a/x", "..\\..\\x"},
    {"\\\\srv\\a", "\\\\srv\\a\\f", "..\\a\\f"},
    {"\\\\srv\\a", "C:/f", "C:/f"},
    {"C:/a", "b/c", "b/c"},        // one full path: another start leaves the path alone
    {"a/b", "C:/a/b/c", "C:/a/b/c"},
    {"/x", "y", "..\\..\\y"}, // a lone leading separator ends the climb
    {"a//b", "c", "..\\..\\..\\c"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(GetRelativePath(r.from, r.path)), r.want) << r.from << " " << r.path;
}

// A ".." followed by a separator removes the component before it, or just itself when there is
// none. A ".." at the very end stays, as do single dots, and "a..b" is an ordinary name.
TEST(Path, Fix) {
  struct Row { const char *in, *want; };
  const Row rows[] = {
    {"a/b/../c", "a/c"}, {"../x", "x"},         {"a/..", "a/.."},     {"a/b/../../c", "c"},
    {"a\\b\\..\\c", "a\\c"}, {"./a/../b", "./b"}, {"/../x", "/x"},    {"a/b/..\\..\\..\\c", "c"},
    {"", ""},            {"a/./b", "a/./b"},    {"a..b/../c", "c"},   {"C:/x/y/../z", "C:/x/z"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(PathFix(r.in)), r.want) << r.in;
}

TEST(Path, RelativeAndFixRoundTrip) {
  struct Row { const char *from, *path; };
  const Row rows[] = {{"C:/p/src", "C:/p/inc/h.h"}, {"C:/a/b/c", "C:/a/x/y.z"}, {"C:/a", "C:/a/b/c"},
                      {"x/y", "x/z/w"}};
  for (const Row& r : rows) {
    Str rel = GetRelativePath(r.from, r.path);
    // Every pair shares its first component. An unrelated full path would come back whole from
    // GetRelativePath and could not be appended like this. EqualPath does the comparison because
    // letter case and separators may differ.
    Str back = PathFix(Str(r.from) + "\\" + rel);
    EXPECT_TRUE(EqualPath(back, r.path)) << Txt(back) << " from " << r.from;
  }
}

// Forbidden characters are removed, not replaced. ExtType compares whole extensions without their
// dot, ignoring case, so "png2" and ".png" are both unknown.
TEST(Path, CleanAndExtType) {
  EXPECT_EQ(Txt(CleanFileName("a:b?c")), "abc");
  EXPECT_EQ(Txt(CleanFileName("\"*/:<>?\\|x y")), "x y");
  struct Row { const char* ext; EXT_TYPE type; };
  const Row rows[] = {{"PNG", EXT_IMAGE}, {"png2", EXT_NONE}, {"txt", EXT_TEXT}, {"Flac", EXT_SOUND},
                      {"mtrl", EXT_MATERIAL}, {"x", EXT_MESH}, {"scene", EXT_MESH}, {"phsg", EXT_PHYS},
                      {"theora", EXT_VIDEO}, {"", EXT_NONE}, {"gfx", EXT_IMAGE}, {".png", EXT_NONE}};
  for (const Row& r : rows) EXPECT_EQ(ExtType(r.ext), r.type) << r.ext;
}

// Every listed extension in lower and upper case, and a near miss of each.
TEST(Path, ExtTypeKnowsEveryListedExtension) {
  struct Row { EXT_TYPE type; const char* exts; };
  const Row rows[] = {
    {EXT_TEXT, "txt"},
    {EXT_IMAGE, "bmp jpg jpeg png tga tif tiff dds psd gfx gif"},
    {EXT_SOUND, "mp3 ogg wma wav m4a flac sfx"},
    {EXT_MATERIAL, "mtrl"},
    {EXT_MESH, "mshb mesh mshg 3ds ase obj ms3d wrl b3d dae fbx x psk psa bvh scene"},
    {EXT_PHYS, "phsp phys phsg"},
    {EXT_VIDEO, "avi mpg mpeg mp4 m4v mkv wmv rmvb divx ogm ogv theora vob flv"},
  };
  for (const Row& r : rows) {
    std::string all = r.exts, ext;
    // Runs one step past the end so that the last word, which has no space after it, is checked
    // too.
    for (size_t i = 0; i <= all.size(); i++) {
      if (i < all.size() && all[i] != ' ') {
        ext += all[i];
        continue;
      }
      std::string up = ext;
      // The cast matters because toupper is undefined for negative values, which a plain char can
      // hold.
      for (char& c : up) c = char(std::toupper(Byte(c)));
      EXPECT_EQ(ExtType(Str(ext.c_str())), r.type) << ext;
      EXPECT_EQ(ExtType(Str(up.c_str())), r.type) << up;
      EXPECT_EQ(ExtType(Str((ext + "_").c_str())), EXT_NONE) << ext;
      // Drops the first letter: "jpeg" becomes "peg", and "x" becomes empty. Listing an extension
      // whose tail is itself a listed one would break this check.
      EXPECT_EQ(ExtType(Str(ext.substr(1).c_str())), EXT_NONE) << ext; // no suffix matches
      ext.clear();
    }
  }
}

TEST(Path, SystemFoldersAndExe) {
  // 0 and 11 lie outside the known kinds and must give an empty path.
  EXPECT_EQ(SystemPath(SYSTEM_PATH(0)).length(), 0);
  EXPECT_EQ(SystemPath(SYSTEM_PATH(11)).length(), 0);
  EXPECT_TRUE(SystemPath(SP_APP_DATA) == SystemPath(SP_APP_DATA_ROAMING));
  // The same number goes to both sides, so this also holds the engine's folder kinds to the
  // platform layer's numbering.
  for (Int kind = SP_DESKTOP; kind <= SP_APP_DATA_PUBLIC; kind++)
    EXPECT_EQ(Txt(SystemPath(SYSTEM_PATH(kind))), Platform::ToUtf8(Platform::SpecialFolder(kind))) << kind;
  EXPECT_TRUE(SystemPath(SP_DOCUMENTS).is());

  EXPECT_EQ(Txt(App.exe()), Platform::ToUtf8(Platform::ExePath()));
  EXPECT_TRUE(App.exe().is());
  EXPECT_EQ(Txt(ExeDir()), Txt(GetPath(App.exe())));
  // Tied to the name of the test program: renaming that target means changing this text.
  EXPECT_EQ(Txt(GetBase(App.exe())), "mv_base_tests");
}
} // namespace
