#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "testing/date.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::Date;
using MVTest::Exists;
using MVTest::P;
using MVTest::ReadFile;
using MVTest::WriteFile;
namespace fs = std::filesystem;

namespace {
class FsPakTest : public testing::Test {
 protected:
  void SetUp() override { InitCRC32(); }
  void TearDown() override {
    Paks.del();
    DataPath(S);
  }

  MVTest::TempDir                    dir;
  std::vector<std::unique_ptr<File>> data;
  DateTime                           time = Date(2009, 3, 4, 8);

  File& mem(const char* text) {
    data.push_back(std::make_unique<File>());
    data.back()->writeMem().put(text, Int(std::strlen(text)));
    return *data.back();
  }
  PakNode& file(Memb<PakNode>& nodes, const char16_t* name, const char* text) {
    return nodes.New().set(name, mem(text), &time);
  }
  PakNode& folder(Memb<PakNode>& nodes, const char16_t* name) { return nodes.New().set(name, null, &time, true, 0, true); }

  // top.txt, docs/{a.txt, deep/b.txt}, empty/, gone (removed marker)
  Str makePak(const std::string& name = "test.pak") {
    Memb<PakNode> nodes;
    file(nodes, u"top.txt", "top");
    PakNode& docs = folder(nodes, u"docs");
    file(docs.children, u"a.txt", "aaa");
    file(folder(docs.children, u"deep").children, u"b.txt", "bbb");
    folder(nodes, u"empty");
    nodes.New().set(u"gone", null, &time, false);
    Str path = P(dir.file(name));
    EXPECT_TRUE(PakCreate(nodes, path));
    return path;
  }
};

TEST_F(FsPakTest, ExistLooksInThePaksThenTheDiskThenTheDataPath) {
  ASSERT_TRUE(Paks.addTry(makePak()));
  fs::create_directories(dir.file("data"));
  WriteFile(dir.file("data/in-data.txt"), "");
  DataPath(P(dir.file("data")));
  struct Case {
    Str  name;
    Bool exist, exist_std;
  } cases[] = {
      {u"docs/deep/B.TXT", true, false},
      {u"docs\\a.txt", true, false},
      {u"docs", true, false},
      {u"gone", false, false}, // a removed marker is no entry
      {u"docs/none.txt", false, false},
      {P(dir.file("test.pak")), true, true},
      {P("/docs/a.txt"), false, false}, // a full name is not looked for in the paks
      {u"in-data.txt", true, false},
      {P(dir.file("data/in-data.txt")), true, true},
      {S, true, false}, // the data folder itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FExist(c.name), c.exist) << MVTest::Txt(c.name);
    EXPECT_EQ(FExistStd(c.name), c.exist_std) << MVTest::Txt(c.name);
  }
  DataPath(S);
  EXPECT_FALSE(FExist(u"in-data.txt"));
  EXPECT_FALSE(FExist(S));
}

TEST_F(FsPakTest, CopyOutOfTheMountedPaks) {
  ASSERT_TRUE(Paks.addTry(makePak()));
  WriteFile(dir.file("docs-a.txt"), "disk");
  EXPECT_TRUE(FCopy(u"docs/a.txt", P(dir.file("out.txt"))));
  EXPECT_EQ(ReadFile(dir.file("out.txt")), "aaa");
  EXPECT_EQ(Compare(FileInfo(P(dir.file("out.txt"))).modifyTimeUTC, time), 0);
  EXPECT_TRUE(FEqual(u"docs/a.txt", P(dir.file("out.txt"))));
  EXPECT_FALSE(FEqual(u"docs/a.txt", P(dir.file("docs-a.txt"))));
  EXPECT_FALSE(FCopy(u"docs/none.txt", P(dir.file("none.txt"))));
}

TEST_F(FsPakTest, ExtractAWholePak) {
  Pak pak;
  ASSERT_TRUE(pak.load(makePak()));
  std::string out = dir.file("out");
  EXPECT_TRUE(FCopy(pak, P(out + "/new")));
  EXPECT_EQ(ReadFile(out + "/new/top.txt"), "top");
  EXPECT_EQ(ReadFile(out + "/new/docs/a.txt"), "aaa");
  EXPECT_EQ(ReadFile(out + "/new/docs/deep/b.txt"), "bbb");
  EXPECT_TRUE(fs::is_directory(out + "/new/empty"));
  EXPECT_FALSE(Exists(out + "/new/gone"));
  EXPECT_EQ(Compare(FileInfo(P(out + "/new/docs/deep/b.txt")).modifyTimeUTC, time), 0);

  // Without overwriting, existing files stay and count as done.
  WriteFile(out + "/new/top.txt", "mine");
  fs::remove(out + "/new/docs/a.txt");
  char buf[2];
  EXPECT_TRUE(FCopy(pak, P(out + "/new"), sizeof(buf), buf, false));
  EXPECT_EQ(ReadFile(out + "/new/top.txt"), "mine");
  EXPECT_EQ(ReadFile(out + "/new/docs/a.txt"), "aaa");
  EXPECT_TRUE(FCopy(pak, P(out + "/new")));
  EXPECT_EQ(ReadFile(out + "/new/top.txt"), "top");

  // One entry: a folder with what is below it, a file, a removed marker.
  EXPECT_TRUE(FCopy(pak, *pak.find(u"docs"), P(out + "/only-docs")));
  EXPECT_EQ(ReadFile(out + "/only-docs/deep/b.txt"), "bbb");
  EXPECT_TRUE(FCopy(pak, *pak.find(u"docs/a.txt"), P(out + "/a-copy.txt")));
  EXPECT_EQ(ReadFile(out + "/a-copy.txt"), "aaa");
  EXPECT_TRUE(FCopy(pak, *pak.find(u"gone", true), P(out + "/gone")));
  EXPECT_FALSE(Exists(out + "/gone"));
  EXPECT_FALSE(FCopy(pak, S)); // not to the root
  EXPECT_FALSE(FCopy(pak, *pak.find(u"docs"), S));
  // A failure is reported at the end; the rest is still written.
  fs::remove_all(out + "/fail");
  fs::create_directories(out + "/fail/top.txt"); // a folder where a file must go
  EXPECT_FALSE(FCopy(pak, P(out + "/fail")));
  EXPECT_EQ(ReadFile(out + "/fail/docs/deep/b.txt"), "bbb");
}

TEST_F(FsPakTest, EntryNamesCannotLeaveTheDestination) {
  // A pak made elsewhere may hold any names: "..", "." or ones with separators.
  Memb<PakNode> nodes;
  file(folder(nodes, u"..").children, u"escaped.txt", "up");
  file(nodes, u"ok.txt", "ok");
  file(folder(nodes, u"f").children, u"..\\beside.txt", "beside");
  file(nodes, u"a\\..\\..\\slash.txt", "slash");
  Pak pak;
  ASSERT_TRUE(pak.create(nodes, P(dir.file("evil.pak"))));
  fs::create_directories(dir.file("x/out"));
  EXPECT_FALSE(FCopy(pak, P(dir.file("x/out"))));
  EXPECT_EQ(ReadFile(dir.file("x/out/ok.txt")), "ok");
  EXPECT_TRUE(fs::is_directory(dir.file("x/out/f")));
  for (const char* outside : {"x/escaped.txt", "x/out/beside.txt", "x/slash.txt", "slash.txt"})
    EXPECT_FALSE(Exists(dir.file(outside))) << outside;
  // Below one named entry too; the caller's own destination name is used as given.
  EXPECT_FALSE(FCopy(pak, *pak.find(u"f"), P(dir.file("x/f-copy"))));
  EXPECT_FALSE(Exists(dir.file("x/beside.txt")));
  EXPECT_TRUE(FCopy(pak, pak.file(0), P(dir.file("x/dots"))));
  EXPECT_EQ(ReadFile(dir.file("x/dots/escaped.txt")), "up");
}

// The game names one file through ".." from the data path and in other
// letter cases: the mounted paks, FExist and opening find it every way.
TEST_F(FsPakTest, NamesThroughDotDotReachOneEntry) {
  ASSERT_TRUE(Paks.addTry(makePak()));
  fs::create_directories(dir.file("data"));
  DataPath(P(dir.file("data")));
  for (const char16_t* name : {u"docs/a.txt", u"docs/deep/../A.TXT", u"./docs\\a.txt", u"../data/docs/a.txt",
                               u"../Data/DOCS/x/../a.txt"}) {
    SCOPED_TRACE(MVTest::Txt(name));
    EXPECT_TRUE(FExist(name));
    CritSectLock lock(Paks.lock());
    EXPECT_EQ(Paks.find(name), Paks.find(u"docs/a.txt"));
  }
  File f;
  ASSERT_TRUE(f.readTry(u"../data/docs/deep/../a.txt"));
  char text[4] = {};
  EXPECT_TRUE(f.get(text, 3));
  EXPECT_STREQ(text, "aaa");
  Pak pak;
  ASSERT_TRUE(pak.load(P(dir.file("test.pak"))));
  EXPECT_EQ(pak.find(u"docs/deep/./../deep/B.txt"), pak.find(u"docs/deep/b.txt"));
  EXPECT_EQ(pak.find(u"../docs/a.txt"), nullptr) << "above the pak's root";
  // Outside the data folder the name stays what it is.
  EXPECT_FALSE(FExist(u"../other/docs/a.txt"));
  // On disk: the other case and the way round through "..".
  WriteFile(dir.file("data/Disk.txt"), "disk");
  EXPECT_TRUE(FExist(u"../DATA/disk.TXT"));
  ASSERT_TRUE(f.readTry(u"sub/../disk.txt"));
  EXPECT_EQ(f.size(), 4);
}
} // namespace
