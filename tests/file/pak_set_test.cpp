/*
 * Builds small paks from lists of changes, adds them to a PakSet and checks the one merged table
 * that lookups see: later paks win, folders merge, markers hide entries, and a refused pak changes
 * nothing. The fixture writes the paks into a temporary directory, and its helpers read entries
 * through File or list the merged names while checking the table's order. The order of adds
 * decides the result, so the tests add step by step and look again after a step. Where a plain
 * file name is opened, the global Paks is used instead of a local set, and the fixture empties it
 * after a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/crc32.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "pak_test_util.h"
#include "platform/utf.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::ReadAll;
using MVTest::S8;
using MVTest::Utf16;

namespace {
// With only a path given, this is a replacement without data, enough to create an entry; markers
// and plain folders leave data null, so make() never opens their data for writing.
struct Item {
  const char* path;
  const char* data = null; // null: no data
  Int         type = PAK_DATA_REPLACE;
  Bool        folder = false;
};

class PakSetTest : public testing::Test {
 protected:
  void SetUp() override { InitCRC32(); }
  // Paks is global, so whatever a test mounted would answer lookups in the next one. TearDown also
  // runs before the members are destroyed, so the set lets go of its paks before dir goes away.
  void TearDown() override { Paks.del(); }
  MVTest::TempDir dir;
  Int             made = 0;

  // A pak file from changes addressed by path.
  Str make(const std::vector<Item>& items) {
    // The changes are only needed until PakCreate has written the file, so they may die with this
    // call.
    Memb<PakFileData> changes;
    for (const Item& it : items) {
      PakFileData& d = changes.New();
      d.type = it.type;
      d.name = it.path;
      d.folder = it.folder;
      if (it.data) d.data.writeMem().put(it.data, Int(std::strlen(it.data)));
    }
    // The counter gives p0.pak, p1.pak and so on, so a second pak does not overwrite one that a
    // set may still read from.
    Str path = S8(dir.file("p" + std::to_string(made++) + ".pak"));
    // An ASSERT would not compile here, since it returns nothing from a function that must return
    // a Str; a failure is recorded and the load that follows fails too.
    EXPECT_TRUE(PakCreate(changes, path));
    return path;
  }

  static std::string Read(PakSet& set, CChar* path) {
    File f;
    return f.readTry(path, set) ? ReadAll(f) : "<none>";
  }

  // The merged table's full names in table order, after checking that every
  // range is consecutive and sorted.
  static std::vector<std::u16string> Names(const PakSet& set) {
    // The comparison is strict, so two equal names side by side fail as well; ranges of no or one
    // entry have no pair to compare.
    auto sorted = [&](Int first, Int num) {
      for (Int i = first + 1; i < first + num; i++)
        EXPECT_LT(Compare(set.file(i - 1).file->name, set.file(i).file->name), 0);
    };
    sorted(0, set.rootFiles());
    std::vector<std::u16string> out;
    for (Int i = 0; i < set.files(); i++) {
      const PaksFile& e = set.file(i);
      // Checked before the range is walked, because a folder's children must all lie inside the
      // table.
      EXPECT_LE(e.childrenOffset + e.childrenNum, set.files());
      sorted(e.childrenOffset, e.childrenNum);
      out.push_back(Utf16(set.fullName(i)));
    }
    return out;
  }
};
} // namespace

TEST_F(PakSetTest, LaterPaksOverrideAndFoldersMerge) {
  PakSet set;
  ASSERT_TRUE(set.addTry(make({{"f/b.txt", "b1"}, {"f/d.txt", "d1"}, {"top.txt", "t1"}})));
  // This pak differs in letter case on purpose: "F" must join the earlier "f", and "B.TXT" must
  // replace "b.txt" instead of standing beside it.
  ASSERT_TRUE(set.addTry(make({{"F/C.txt", "c2"}, {"f/a.txt", "a2"}, {"f/B.TXT", "b2"}})));
  EXPECT_EQ(Read(set, u"f/b.txt"), "b2");
  EXPECT_EQ(Read(set, u"F\\D.TXT"), "d1");
  EXPECT_EQ(Read(set, u"top.txt"), "t1");
  const PaksFile* b = set.find(u"f/b.txt");
  ASSERT_TRUE(b);
  // Full names come from the entry's own pak: the second one named the folder "F".
  EXPECT_EQ(Utf16(b->fullName()), u"F\\B.TXT");
  // The two roots come first, then the four children of the merged folder, 6 entries in all. The
  // last name starts with a small "f" because d.txt still comes from the first pak.
  EXPECT_EQ(Names(set), (std::vector<std::u16string>{u"F", u"top.txt", u"F\\a.txt", u"F\\B.TXT", u"F\\C.txt",
                                                     u"f\\d.txt"}));
  // One past the end and -1 are both out of range and give an empty name.
  EXPECT_EQ(Utf16(set.fullName(set.files())), u"");
  EXPECT_EQ(Utf16(set.fullName(-1)), u"");
  EXPECT_EQ(Elms(set), 6);
  EXPECT_EQ(set.paks(), 2);
}

TEST_F(PakSetTest, RemovedMarkersHideSubtrees) {
  PakSet set;
  ASSERT_TRUE(set.addTry(make({{"a/x.txt", "x"}, {"a/sub/y.txt", "y"}, {"b.txt", "b"}})));
  Int before = set.files();
  // A marker for a path no earlier pak has changes nothing.
  ASSERT_TRUE(set.addTry(make({{"ghost", null, PAK_DATA_MARK_REMOVED}})));
  EXPECT_EQ(set.files(), before);
  // A marker for the folder hides it and everything below it.
  ASSERT_TRUE(set.addTry(make({{"A", null, PAK_DATA_MARK_REMOVED, true}})));
  // The marker was written as "A" and still hides "a", so markers match without regard to case.
  EXPECT_FALSE(set.find(u"a"));
  EXPECT_FALSE(set.find(u"a/sub/y.txt"));
  EXPECT_EQ(Read(set, u"a/x.txt"), "<none>");
  EXPECT_EQ(Names(set), std::vector<std::u16string>{u"b.txt"});
  // A still later pak may bring the folder back, with its own content only.
  ASSERT_TRUE(set.addTry(make({{"a/z.txt", "z"}})));
  EXPECT_EQ(Names(set), (std::vector<std::u16string>{u"a", u"b.txt", u"a\\z.txt"}));
  // A marker for one file inside a folder.
  ASSERT_TRUE(set.addTry(make({{"a", null, PAK_DATA_REPLACE, true}, {"a/z.txt", null, PAK_DATA_MARK_REMOVED}})));
  // The folder stays although its only file is gone: hiding a child does not remove its parent.
  EXPECT_FALSE(set.find(u"a/z.txt"));
  EXPECT_TRUE(set.find(u"a"));
}

TEST_F(PakSetTest, WithoutAutoRebuildTheOldTableAnswers) {
  PakSet set;
  ASSERT_TRUE(set.addTry(make({{"one.txt", "1"}})));
  // The false puts off the merge. The pak is in the set, but lookups go on using the old table
  // until rebuild() is called.
  ASSERT_TRUE(set.addTry(make({{"two.txt", "2"}, {"one.txt", "new"}}), null, false));
  EXPECT_EQ(Read(set, u"one.txt"), "1");
  EXPECT_FALSE(set.find(u"two.txt"));
  set.rebuild();
  EXPECT_EQ(Read(set, u"one.txt"), "new");
  EXPECT_EQ(Read(set, u"two.txt"), "2");
  set.del();
  EXPECT_EQ(set.files(), 0);
  EXPECT_EQ(set.rootFiles(), 0);
  EXPECT_EQ(set.paks(), 0);
  EXPECT_FALSE(set.find(u"one.txt"));
}

TEST_F(PakSetTest, FailedAddsLeaveTheSetAlone) {
  PakSet set;
  ASSERT_TRUE(set.addTry(make({{"one.txt", "1"}})));
  // sizeof counts the closing zero too, so 17 bytes are offered.
  const char junk[] = "not a pak at all";
  EXPECT_FALSE(set.addTry(S8(dir.file("missing.pak"))));
  EXPECT_FALSE(set.addMemTry(junk, Int(sizeof(junk))));
  EXPECT_EQ(set.paks(), 1);
  EXPECT_EQ(Read(set, u"one.txt"), "1");
  // The add runs in a child process that ends with code 255; the set in this process stays as it
  // was.
  EXPECT_EXIT(set.addMem(junk, Int(sizeof(junk))), testing::ExitedWithCode(255), "Error: Can't load pak from memory");
  EXPECT_EXIT(set.add(u"no_such_folder/missing.pak"), testing::ExitedWithCode(255),
              "Error: Can't load pak \"no_such_folder/missing.pak\"");
}

TEST_F(PakSetTest, OpenByNameTriesThePaksFirst) {
  std::u16string old_dir = Platform::CurrentDir();
  // The names opened below are relative, so the disk can only answer them from inside the
  // temporary directory.
  ASSERT_TRUE(Platform::SetCurrentDir(Platform::ToUtf16(dir.path())));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("both.txt"), "from disk"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("disk.txt"), "disk only"));
  ASSERT_TRUE(Paks.addTry(make({{"both.txt", "from pak"}, {"pak.txt", "pak only"}})));
  File f;
  ASSERT_TRUE(f.readTry(u"both.txt"));
  EXPECT_EQ(ReadAll(f), "from pak");
  ASSERT_TRUE(f.readTry(u"disk.txt"));
  EXPECT_EQ(ReadAll(f), "disk only");
  // The constructor form has no result to check. The name exists only in the pak, in small
  // letters, so this also covers lookup regardless of case.
  File g(u"PAK.TXT");
  EXPECT_EQ(ReadAll(g), "pak only");
  ASSERT_TRUE(f.readStdTry(u"both.txt")); // the disk form ignores paks
  EXPECT_EQ(ReadAll(f), "from disk");
  EXPECT_FALSE(f.readTry(u"neither.txt"));
  EXPECT_EXIT(File().read(u"neither.txt", Paks), testing::ExitedWithCode(255), "Error: Can't open 'neither.txt'");
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  Platform::SetCurrentDir(old_dir);
}

TEST_F(PakSetTest, ResourcePaksOfTheExecutable) {
  // tests/file/data/resource.pak is linked into this program as resource "TESTPAK".
  Paks.del();
  AddExeResourcePaks();
  EXPECT_GE(Paks.paks(), 1);
  File f;
  ASSERT_TRUE(f.readTry(u"embedded/HELLO.txt"));
  EXPECT_EQ(ReadAll(f), "Hello from the executable.\n");
  ASSERT_TRUE(f.readTry(u"Embedded\\pattern.txt")); // stored compressed
  std::string pattern;
  for (int i = 0; i < 150; i++) pattern += "ab";
  EXPECT_EQ(ReadAll(f), pattern + "\n");
  const PaksFile* e = Paks.find(u"Embedded/pattern.txt");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->file->flags & PAK_FILE_COMPRESSED);
  // The checksum is that of the inflated content: 150 times "ab" is 300 bytes, and the newline
  // makes 301.
  EXPECT_EQ(e->file->dataCrc32, CRC32Mem((pattern + "\n").data(), Int(pattern.size() + 1)));
}

// Readers open entries by name while paks are added and the table rebuilt.
TEST_F(PakSetTest, LookupsRaceAdds) {
  PakSet                set;
  // The files are all written before the readers start, so what races is only adding and looking
  // up.
  std::vector<Str>      names;
  for (int i = 0; i < 24; i++)
    names.push_back(make({{"common/shared.txt", "shared"}, {(std::string("own/") + std::to_string(i)).c_str(), "o"}}));
  ASSERT_TRUE(set.addTry(names[0]));
  std::atomic<Bool> stop{false};
  std::atomic<Int>  bad{0}, reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; t++)
    readers.emplace_back([&] {
      File f;
      while (!stop) {
        if (!f.readTry(u"common/shared.txt", set) || ReadAll(f) != "shared") bad++;
        reads++;
      }
    });
  // EXPECT is needed here: an ASSERT would return while the threads are still joinable, and
  // destroying a joinable std::thread ends the program.
  for (size_t i = 1; i < names.size(); i++) EXPECT_TRUE(set.addTry(names[i]));
  while (reads < 200) std::this_thread::yield();
  // Set only after 200 reads, so the readers have surely run even if the adds finished first.
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(bad, 0);
  // Each of the 24 paks brings one file of its own to the folder "own", so a lost merge would show
  // as a smaller count.
  EXPECT_EQ(set.find(u"own")->childrenNum, 24);
}

// A chain of 100 000 nested folders: loading, merging and lookups walk it
// without recursion.
TEST_F(PakSetTest, DeepTreesStayOffTheCallStack) {
  constexpr Int DEPTH = 100000;
  // Entry i has i - 1 as its parent and i + 1 as its only child. The first gets parent -1, being a
  // root; the last has no children and holds the data.
  std::vector<PakTest::Entry> chain;
  for (Int i = 0; i < DEPTH; i++)
    chain.push_back(PakTest::E(u"d", i - 1, i + 1 < DEPTH ? i + 1 : 0, i + 1 < DEPTH ? 1 : 0,
                               i + 1 < DEPTH ? "" : "bottom"));
  std::string bytes = PakTest::Build(2, 1, chain);
  PakSet      set;
  ASSERT_TRUE(set.addMemTry(bytes.data(), Int(bytes.size())));
  ASSERT_EQ(set.files(), DEPTH);
  std::u16string path = u"d";
  for (Int i = 1; i < DEPTH; i++) path += u"/d";
  EXPECT_EQ(Read(set, path.c_str()), "bottom");
  // 100000 one-letter names with 99999 separators between them make 199999 characters.
  EXPECT_EQ(set.fullName(DEPTH - 1).length(), 2 * DEPTH - 1);
}

namespace {
TEST(ExeResourcePaksTest, BadResourcesEndTheProgram) {
  static const char junk[] = "not a pak at all";
  struct Row {
    const void* data;
    size_t      size;
    const char* message;
  };
  const Row rows[] = {
      {nullptr, 0, "Error: Can't load resource data from exe"},
      {junk, sizeof(junk), "Error: Can't load pak from memory"},
  };
  for (const Row& r : rows) {
    // The resource is registered inside the statement, so it exists only in the child process and
    // the second row does not meet the first one's.
    EXPECT_EXIT({
      Platform::RegisterResource("PAK", "BROKEN", r.data, r.size);
      AddExeResourcePaks();
    }, testing::ExitedWithCode(255), r.message);
  }
}
} // namespace

// Found by fuzzing: a pak whose merging sorted its entries through compare
// functions called with the wrong type. Merged with itself, every entry is
// found again under its full name, in sorted ranges.
TEST_F(PakSetTest, FuzzedPakMergesWithItself) {
  std::string bytes = MVTest::FuzzRegression("pak_set/any-pak-merged.pak");
  PakSet      set;
  ASSERT_TRUE(set.addMemTry(bytes.data(), Int(bytes.size())));
  Int alone = set.files();
  ASSERT_GT(alone, 0);
  ASSERT_TRUE(set.addMemTry(bytes.data(), Int(bytes.size())));
  EXPECT_EQ(set.files(), alone);
  std::vector<std::u16string> names = Names(set);
  for (Int i = 0; i < set.files(); i++) {
    // Comparing addresses shows that the lookup ends at this very entry, not at another one of the
    // same name.
    EXPECT_EQ(set.find(names[size_t(i)].c_str()), &set.file(i)) << Utf16(set.fullName(i)).size();
    EXPECT_EQ(set.file(i).pak, set.file(0).pak); // one copy (the later) gives every entry
  }
}
