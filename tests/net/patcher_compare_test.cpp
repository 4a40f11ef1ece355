// The patcher's comparison of what the caller has with the index, and the
// two ways of listing what the caller has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "file/file_info.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "http_testing.h"
#include "net/patcher.h"
#include "net_testing.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "patch_site.h"

using namespace MV;
using MVTest::PatchEntry;
using Local = Patcher::LocalFile;

namespace {
// Gives each test a patcher that already holds the index of a small published site. The patcher is
// declared last and so is destroyed first, while the server and the folder still exist.
class PatcherCompare : public testing::Test {
 protected:
  MVTest::HttpHost  host{"compare.test", "10.80.1.2"};
  MVTest::PatchSite site;
  Patcher           patcher;

  void SetUp() override {
    InitCRC32();
    host.server.serveFolder(site.root);
    site.publish("site", "Game",
                 {{"data", "", false, true, 2020}, // a folder made on the way would not be marked one
                  {"data\\A.TXT", "aaaa", false, false, 2020},
                  {"data\\b.txt", "bb", false, false, 2020},
                  {"data\\empty.txt", "", false, false, 2020},
                  {"data\\folder", "", false, true, 2020}});
    patcher.create(Str(host.url("/site").c_str()), u"Game");
    patcher.downloadIndex();
    // The states from DWNL_DONE on are final, so the wait also ends on an error. The next line
    // tells the two apart.
    ASSERT_TRUE(MVTest::Until([&] { return patcher.indexState() >= DWNL_DONE; }));
    ASSERT_EQ(patcher.indexState(), DWNL_DONE);
  }
  // A local record that matches index entry `path`.
  Local same(const std::string& path, Int type = Local::PAK_ENTRY) {
    const PakFile& e = site.index.file(site.entry(path));
    Local          l;
    l.type = type;
    l.name = path.c_str();
    l.size = Int(e.dataSize);
    l.crc32 = e.dataCrc32;
    l.modifyTime = e.modifyTime;
    return l;
  }
  // The two lists for `local`: positions into it, and index entries by full name.
  void run(std::vector<Local> local, std::vector<Int>& localOut, std::vector<std::string>& indexOut) {
    Memc<Local> list;
    for (Local& l : local) list.New() = l;
    Memc<Int> a, b;
    ASSERT_TRUE(patcher.compare(list, a, b));
    localOut.assign(a.data(), a.data() + a.elms());
    indexOut.clear();
    for (Int i = 0; i < b.elms(); i++) indexOut.push_back(MVTest::Txt(site.index.fullName(b[i])));
  }
};
} // namespace

TEST_F(PatcherCompare, MatchRules) {
  const Local a = same("data\\A.TXT"), b = same("data\\b.txt"), empty = same("data\\empty.txt"),
              data = same("data", Local::DISK_FOLDER), folder = same("data\\folder", Local::DISK_FOLDER);
  // Takes the record by value, so the shared originals above stay as they are for the other cases.
  auto with = [](Local l, auto change) {
    change(l);
    return l;
  };
  // Steps one second at a time, so that minutes and hours carry as the date type defines it.
  auto secondsOff = [](Int s) {
    return [s](Local& l) {
      for (Int i = 0; i < s; i++) l.modifyTime.incSecond();
    };
  };
  // `localOut` holds positions in `local`, `indexOut` full names in index order. An index entry
  // that is missing locally or differs appears on the index side. Its local counterpart appears on
  // the local side as well when it is a file or folder on disk, but not when it is a pak entry. A
  // local entry whose name the index lacks is listed whatever its type, as positions 5 and 6 show.
  struct Case {
    const char*              name;
    std::vector<Local>       local;
    std::vector<Int>         localOut;
    std::vector<std::string> indexOut;
  } cases[] = {
      {"everything the same", {a, b, empty, data, folder}, {}, {}},
      {"nothing local", {}, {}, {"data", "data\\A.TXT", "data\\b.txt", "data\\empty.txt", "data\\folder"}},
      {"names in another case and separator", {with(a, [](Local& l) { l.name = u"DATA/a.txt"; }), b, empty, data, folder},
       {}, {}},
      {"a time 1 s off", {with(a, secondsOff(1)), b, empty, data, folder}, {}, {}},
      {"a time 2 s off: a pak entry", {with(a, secondsOff(2)), b, empty, data, folder}, {}, {"data\\A.TXT"}},
      {"a time 2 s off: a file on disk",
       {with(a, [&](Local& l) { secondsOff(2)(l), l.type = Local::DISK_FILE; }), b, empty, data, folder}, {0},
       {"data\\A.TXT"}},
      {"an empty file's time does not count", {a, b, with(empty, secondsOff(100)), data, folder}, {}, {}},
      {"another size", {a, with(b, [](Local& l) { l.size = 3; }), empty, data, folder}, {}, {"data\\b.txt"}},
      {"another CRC", {a, with(b, [](Local& l) { l.crc32 ^= 1; }), empty, data, folder}, {}, {"data\\b.txt"}},
      {"an unknown CRC", {a, with(b, [](Local& l) { l.crc32 = 0; }), empty, data, folder}, {}, {}},
      {"a folder on disk where the index has a file",
       {a, b, with(empty, [](Local& l) { l.type = Local::DISK_FOLDER; }), data, folder}, {2}, {"data\\empty.txt"}},
      {"a pak entry may stand for a folder", {a, b, empty, with(data, [](Local& l) { l.type = Local::PAK_ENTRY; }), folder},
       {}, {}},
      {"local entries the index lacks",
       {a, b, empty, data, folder, with(a, [](Local& l) { l.name = u"data\\new.txt"; }),
        with(a, [](Local& l) { l.name = u"other.txt", l.type = Local::DISK_FILE; })},
       {5, 6}, {}},
      // Two local entries of one name: both are looked up, only the later one
      // stands for the name on the index side.
      {"the later of two local entries counts", {with(a, [](Local& l) { l.size = 1; }), a, b, empty, data, folder}, {}, {}},
      {"the later of two local entries counts, differing",
       {a, with(a, [](Local& l) { l.size = 1, l.name = u"Data\\a.txt"; }), b, empty, data, folder}, {}, {"data\\A.TXT"}},
  };
  for (const Case& c : cases) {
    // Names the case in failure messages, since all cases share the same two checks.
    SCOPED_TRACE(c.name);
    std::vector<Int>         localOut;
    std::vector<std::string> indexOut;
    run(c.local, localOut, indexOut);
    EXPECT_EQ(localOut, c.localOut);
    EXPECT_EQ(indexOut, c.indexOut);
  }
}

TEST_F(PatcherCompare, RemovedMarkers) {
  // An index with a removed marker, built by updating the published pak.
  Memb<PakFileData> changes;
  PakFileData&      gone = changes.New();
  // A marker carries only a name. It says that the file should not exist.
  gone.type = PAK_DATA_MARK_REMOVED;
  gone.name = u"data\\gone.txt";
  std::string updated = site.dir.file("updated.pak");
  // Writes a new pak next to the published one. `site.index` itself is left unchanged, so `same`
  // can still look up the ordinary entries there.
  ASSERT_TRUE(PakUpdate(site.index, changes, Str(updated.c_str())));
  Pak pak;
  ASSERT_TRUE(pak.load(Str(updated.c_str())));
  File header, packed;
  header.writeMem();
  packed.writeMem();
  ASSERT_TRUE(pak.saveHeader(header));
  header.pos(0);
  ASSERT_TRUE(Compress(header, packed, COMPRESS_ZLIB, 9, false));
  // Replaces the index the server gives out. The file name is in lower case, as publish writes it.
  site.write("site/game.index.pak", MVTest::WrittenString(packed));
  patcher.downloadIndex();
  ASSERT_TRUE(MVTest::Until([&] { return patcher.indexState() >= DWNL_DONE; }));
  ASSERT_EQ(patcher.indexState(), DWNL_DONE);
  // Looked up in the downloaded index, because the site's own copy has no such marker and numbers
  // may differ.
  Int removed = Int(patcher.index()->find(u"data\\gone.txt", true) - patcher.index()->file());
  ASSERT_TRUE(patcher.index()->file(removed).flags & PAK_FILE_REMOVED);

  Memc<Local> list;
  for (const char* p : {"data\\A.TXT", "data\\b.txt", "data\\empty.txt"}) list.New() = same(p);
  list.New() = same("data", Local::DISK_FOLDER);
  list.New() = same("data\\folder", Local::DISK_FOLDER);
  Memc<Int> a, b;
  // Missing locally: as it should be.
  ASSERT_TRUE(patcher.compare(list, a, b));
  EXPECT_EQ(a.elms(), 0);
  EXPECT_EQ(b.elms(), 0);
  // Present: on the index side, and on the local side for a file on disk.
  Local& there = list.New();
  there.type = Local::DISK_FILE;
  // Another case than the marker's "data\gone.txt"; it must be found all the same.
  there.name = u"Data\\Gone.txt";
  there.size = 4;
  ASSERT_TRUE(patcher.compare(list, a, b));
  ASSERT_EQ(a.elms(), 1);
  EXPECT_EQ(a[0], list.elms() - 1);
  ASSERT_EQ(b.elms(), 1);
  EXPECT_EQ(b[0], removed);
  // The marker is still reported on the index side, because the name is present. Only the type
  // decides whether the local position is listed too.
  there.type = Local::PAK_ENTRY; // an entry of a pak set the index names: not on the local side
  ASSERT_TRUE(patcher.compare(list, a, b));
  EXPECT_EQ(a.elms(), 0);
  EXPECT_EQ(b.elms(), 1);
}

TEST(PatcherLists, FromAFolder) {
  MVTest::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/root/sub/deeper");
  ASSERT_TRUE(MVTest::WriteFile(dir.file("root/top.txt"), "12345"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("root/sub/deeper/x.bin"), "xy"));
  Memc<Local> list;
  // SetList for a folder replaces the list, so this element must be gone afterwards.
  list.New().name = u"left over";
  Patcher::SetList(list, Str(dir.file("root").c_str()));
  std::map<std::string, const Local*> byName;
  std::vector<std::string>            order;
  for (Int i = 0; i < list.elms(); i++) {
    std::string n = MVTest::Txt(list[i].name);
    // Pointers into the list, valid because it is not changed again.
    byName[n] = &list[i];
    order.push_back(n);
  }
  // Two files and the two folders between them; the root itself is not listed.
  ASSERT_EQ(list.elms(), 4);
  // Checked first, because operator[] on a missing name would insert a null pointer that the lines
  // below then follow.
  ASSERT_TRUE(byName.count("top.txt") && byName.count("sub") && byName.count("sub\\deeper") &&
              byName.count("sub\\deeper\\x.bin"));
  EXPECT_EQ(byName["top.txt"]->type, Local::DISK_FILE);
  EXPECT_EQ(byName["top.txt"]->size, 5);
  EXPECT_EQ(byName["sub"]->type, Local::DISK_FOLDER);
  EXPECT_EQ(byName["sub\\deeper\\x.bin"]->size, 2);
  // Listing does not read the contents. A CRC of zero means unknown, and the comparison then
  // leaves it out.
  EXPECT_EQ(byName["sub\\deeper\\x.bin"]->crc32, 0u);
  FileInfo info(Str(dir.file("root/top.txt").c_str()));
  // Times are kept in UTC, as in the index, so the two can be compared directly.
  EXPECT_EQ(byName["top.txt"]->modifyTime, info.modifyTimeUTC);
  // Depth first: a folder before what it holds.
  auto at = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  EXPECT_LT(at("sub"), at("sub\\deeper"));
  EXPECT_LT(at("sub\\deeper"), at("sub\\deeper\\x.bin"));
}

TEST(PatcherLists, FromAPakSet) {
  InitCRC32();
  MVTest::PatchSite site;
  // Only the pak that publish leaves in the temporary folder is used here; nothing is served.
  site.publish("site", "Game", {{"a\\one.txt", "1", false, false, 2011}, {"two.txt", "22", true, false, 2012}});
  PakSet paks;
  ASSERT_TRUE(paks.addTry(Str(site.dir.file("built.pak").c_str())));
  Memc<Local> list;
  // Unlike the folder form, the pak form adds to the list. That lets a caller join several
  // sources, and it shifts the entries below by one.
  list.New().name = u"kept";
  Patcher::SetList(list, paks);
  ASSERT_EQ(list.elms(), 1 + paks.files());
  EXPECT_EQ(Str(list[0].name), Str(u"kept"));
  for (Int i = 0; i < paks.files(); i++) {
    const Local&   l = list[1 + i];
    const PakFile& f = *paks.file(i).file;
    // Each entry of a set gets this type, including the folder that holds one.txt.
    EXPECT_EQ(l.type, Local::PAK_ENTRY);
    EXPECT_EQ(Str(l.name), paks.fullName(i));
    EXPECT_EQ(l.size, Int(f.dataSize));
    EXPECT_EQ(l.crc32, f.dataCrc32);
    EXPECT_EQ(l.modifyTime, f.modifyTime);
  }
  // The entry is stored compressed, but its size is that of the plain data, two bytes.
  EXPECT_EQ(list[1 + Int(paks.find(u"two.txt") - paks.file())].size, 2);
}
