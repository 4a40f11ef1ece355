#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "file/pak.h"
#include "mvpak/pak_tool.h"
#include "pak_test_util.h"
#include "testing/temp_dir.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
Str         S8(const std::string& s) { return Str(s.c_str()); }
std::string N(const Str& s) {
  std::string out;
  for (Int i = 0; i < s.length(); i++) out += char(s[i]);
  return out;
}

// Every file and folder under `root`, relative, with file contents.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).string();
    out.emplace_back(rel, e.is_directory() ? "<dir>" : MVTest::ReadFile(e.path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}
} // namespace

TEST(MvPak, FolderRoundTrip) {
  InitCRC32();
  MVTest::TempDir dir;
  std::string     in = dir.file("in");
  fs::create_directories(in + "/docs/deep");
  fs::create_directories(in + "/empty folder");
  MVTest::WriteFile(in + "/readme.txt", std::string(5000, 'r'));
  MVTest::WriteFile(in + "/docs/notes.md", "notes");
  MVTest::WriteFile(in + "/docs/deep/zero.bin", "");
  fs::create_directory_symlink("..", in + "/docs/loop"); // a cycle the walk must not follow
  Str error;
  ASSERT_TRUE(PakFolder(S8(in), S8(dir.file("t.pak")), COMPRESS_ZLIB, 9, true, error)) << N(error);

  Pak pak;
  ASSERT_TRUE(pak.load(S8(dir.file("t.pak"))));
  EXPECT_EQ(pak.rootFiles(), 3); // the folder's content is the root
  EXPECT_FALSE(pak.find(u"docs/loop"));
  EXPECT_EQ(pak.find(u"readme.txt")->dataCrc32, CRC32Mem(std::string(5000, 'r').data(), 5000));
  std::string listing = N(PakListing(pak));
  EXPECT_NE(listing.find("-C-       5000"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" docs\\deep\\zero.bin\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("D--"), std::string::npos) << listing;

  Str refused;
  ASSERT_TRUE(PakExtract(pak, S8(dir.file("out")), refused, error)) << N(error);
  EXPECT_FALSE(refused.is());
  fs::remove(in + "/docs/loop");
  EXPECT_EQ(Tree(dir.file("out")), Tree(in));
}

TEST(MvPak, SafePaths) {
  const std::pair<CChar*, Bool> cases[] = {
      {u"a.txt", true},        {u"dir\\sub/file.bin", true}, {u"..a\\b..", true},      {u"a...b", true},
      {u"", false},            {u"..", false},               {u"a\\..\\..\\x", false}, {u"a/../b", false},
      {u"./a", false},         {u"/etc/passwd", false},      {u"\\\\server\\x", false}, {u"a//b", false},
      {u"a\\", false},         {u"C:", false},               {u"C:\\x", false},        {u"c:x", false},
  };
  for (auto& [path, ok] : cases) EXPECT_EQ(PakSafePath(path), ok) << N(path);
}

TEST(MvPak, ExtractionStaysInsideTheTarget) {
  using namespace PakTest;
  MVTest::TempDir dir;
  // Hostile names, some carrying separators inside one entry's own name.
  std::string bytes = Build(2, 6,
                            {E(u"..", -1, 6, 1, {}, PAK_FILE_FOLDER), E(u"/abs.txt", -1, 0, 0, "abs"),
                             E(u"C:", -1, 0, 0, "drive"), E(u"a/../../up.txt", -1, 0, 0, "up"),
                             E(u"ok.txt", -1, 0, 0, "fine"), E(u"x\\..\\..\\win.txt", -1, 0, 0, "win"),
                             E(u"evil.txt", 0, 0, 0, "evil")});
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  std::string target = dir.file("box/out");
  Str         refused, error;
  ASSERT_TRUE(PakExtract(pak, S8(target), refused, error)) << N(error);
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::pair<std::string, std::string>>{
                                  {"box", "<dir>"}, {"box/out", "<dir>"}, {"box/out/ok.txt", "fine"}}));
  std::string r = N(refused);
  for (const char* name : {"..\n", "/abs.txt", "C:", "a/../../up.txt", "x\\..\\..\\win.txt", "..\\evil.txt"})
    EXPECT_NE(r.find(name), std::string::npos) << name << " in:\n" << r;
}
