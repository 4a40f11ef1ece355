/*
 * Tests the creation of paks from trees of nodes, from lists of changes, and by updating an
 * existing pak. Sources are mostly Files in memory that the fixture keeps; the result is looked at
 * through the Pak that was created, through one loaded from the file, or both. Contents are
 * compared unpacked (EntryText) and as stored (Stored), next to flags, sizes, offsets and
 * checksums. The failure tests check that an old pak keeps its bytes and that no temporary file
 * stays behind.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/secure.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "pak_test_util.h"
#include "platform/file_handle.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::RandomBytes;
using MVTest::ReadAll;
using MVTest::S8;
using MVTest::Utf16;
using PakTest::Packed;

namespace {
// Numbered lines that repeat after 613, cut to exactly n characters. Text(40) builds two lines of
// 31 characters and drops the last 22, so the end may fall inside a line.
std::string Text(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; i++) s += "entry " + std::to_string(i % 613) + " of a compressible text\n";
  s.resize(n);
  return s;
}

// Returns a marker for an entry that cannot be opened, so that a missing entry differs from an
// empty one, which gives "".
std::string EntryText(const Pak& pak, CChar* path) {
  File f;
  return f.readTry(path, pak) ? ReadAll(f) : "<none>";
}

// Returns the bytes as they lie in the pak, without unpacking them. The true passed to find lets
// it return entries marked as removed too, which a plain find hides.
std::string Stored(const Pak& pak, CChar* path) {
  const PakFile* e = pak.find(path, true);
  File           f;
  return e && f._readStoredTry(pak, *e) ? ReadAll(f) : "<none>";
}

UInt Crc(const std::string& s) { return CRC32Mem(s.data(), Int(s.size())); }

// Fixture with a temporary directory for the paks and a store of Files in memory that serve as
// node data, so a node must not be used after the store is emptied. InitCRC32 comes first because
// the expected checksums are computed here with CRC32Mem.
class PakCreateTest : public testing::Test {
 protected:
  void SetUp() override { InitCRC32(); }
  MVTest::TempDir dir;
  Memb<File>      store; // node data; elements never move

  File& mem(const std::string& bytes) {
    File& f = store.New();
    f.writeMem().put(bytes.data(), Int(bytes.size()));
    return f;
  }
  Str path(const std::string& name) { return S8(dir.file(name)); }
  // Looks at the top of the temporary directory, where these tests put their paks, and not into
  // subfolders.
  std::vector<std::string> leftovers() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().extension() == ".tmp") out.push_back(e.path().string());
    return out;
  }
};

// Changes from (path, data) pairs; data null for none.
struct Change {
  const char* path;
  std::string data;
  Int         type = PAK_DATA_REPLACE;
  Bool        folder = false;
};
// Turns the short list into the engine's change records, in the same order, which matters because
// later changes act on earlier ones. Empty data leaves the record's File unopened, as folders,
// removals and markers need none.
void Fill(Memb<PakFileData>& changes, const std::vector<Change>& list) {
  for (const Change& c : list) {
    PakFileData& d = changes.New();
    d.type = c.type;
    d.name = c.path;
    d.folder = c.folder;
    d.modifyTime.year = 2021, d.modifyTime.month = 4, d.modifyTime.day = 9;
    if (!c.data.empty()) d.data.writeMem().put(c.data.data(), Int(c.data.size()));
  }
}
} // namespace

TEST_F(PakCreateTest, EveryMethodRoundTrips) {
  const std::string text = Text(200000), runs = std::string(100000, 'z') + "tail", noise = RandomBytes<std::string>(65536, 7);
  for (COMPRESS_TYPE method : {COMPRESS_NONE, COMPRESS_ZLIB, COMPRESS_LZMA, COMPRESS_SNAPPY, COMPRESS_RLE}) {
    SCOPED_TRACE(Int(method));
    // Frees the previous method's sources. The nodes that used them were local to that pass and
    // are gone by now.
    store.del();
    Memb<PakNode> nodes;
    DateTime      t;
    t.year = 2019, t.month = 12, t.day = 31, t.hour = 23, t.minute = 59, t.second = 58;
    nodes.New().set(u"runs.txt", mem(runs), &t);
    nodes.New().set(u"noise.bin", mem(noise));
    nodes.New().set(u"sound.WAV", mem(runs)); // never compressed
    nodes.New().set(u"image.png", mem(runs)); // compressed already, by its kind
    PakNode& folder = nodes.New().set(u"Data", null, null, true, 0, true);
    folder.children.New().set(u"text.txt", mem(text));
    folder.children.New().set(u"tiny.txt", mem("abc"), null, true, 0x1234); // a known CRC is kept
    folder.children.New().set(u"empty.txt", mem(""));
    folder.children.New().set(u"nofile.txt", null);
    Pak       made, loaded;
    Str       name = path("m.pak");
    PakProgress progress;
    ASSERT_TRUE(made.create(nodes, name, PAK_SET_CRC, null, method, 9, &progress));
    // Four files and the folder at the root plus four children make nine entries.
    EXPECT_EQ(progress.total, 9);
    EXPECT_EQ(progress.done, 9);
    // The three copies of runs, then noise, text and the 3 bytes of abc; the two empty children
    // add nothing.
    EXPECT_EQ(progress.totalBytes, I64(noise.size() + 3 * runs.size() + text.size() + 3));
    EXPECT_EQ(progress.bytes, progress.totalBytes);
    EXPECT_EQ(progress.totalFiles, 8); // all but the folder
    EXPECT_EQ(progress.files, 8);
    ASSERT_TRUE(loaded.load(name));
    // The object that did the creating must give the same view as one that read the finished file.
    for (Pak* pak : {&made, &loaded}) {
      ASSERT_EQ(pak->files(), 9);
      EXPECT_EQ(pak->rootFiles(), 5);
      // The root entries come first: Data, image.png, noise.bin, runs.txt and sound.WAV take 0 to
      // 4, so the children of Data start at 5 with empty.txt.
      EXPECT_EQ(Utf16(pak->fullName(0)), u"Data"); // sorted ignoring case
      EXPECT_EQ(Utf16(pak->fullName(5)), u"Data\\empty.txt");
      EXPECT_EQ(EntryText(*pak, u"runs.txt"), runs);
      EXPECT_EQ(EntryText(*pak, u"noise.bin"), noise);
      EXPECT_EQ(EntryText(*pak, u"data/TEXT.txt"), text);
      EXPECT_EQ(EntryText(*pak, u"sound.wav"), runs);
      EXPECT_EQ(EntryText(*pak, u"Data/empty.txt"), "");
      EXPECT_EQ(EntryText(*pak, u"Data/nofile.txt"), "");
      Bool packing = method != COMPRESS_NONE;
      EXPECT_EQ((pak->find(u"runs.txt")->flags & PAK_FILE_COMPRESSED) != 0, packing);
      // Packed data has to be strictly smaller than the source. Unpacked data has the same size,
      // so the bound is raised by one to let the strict comparison hold.
      EXPECT_LT(pak->find(u"runs.txt")->dataSizeStored, packing ? runs.size() : runs.size() + 1);
      // Random bytes and three characters gain nothing from packing, and the other two are left
      // alone for their kind, so all four are stored as they are whatever the method.
      for (CChar* never : {u"noise.bin", u"sound.wav", u"image.png", u"Data/tiny.txt"}) {
        const PakFile* e = pak->find(never);
        EXPECT_FALSE(e->flags & PAK_FILE_COMPRESSED);
        EXPECT_EQ(e->dataSizeStored, e->dataSize);
      }
      EXPECT_EQ(pak->find(u"runs.txt")->dataCrc32, Crc(runs));
      EXPECT_EQ(pak->find(u"data/text.txt")->dataCrc32, Crc(text));
      EXPECT_EQ(pak->find(u"data/tiny.txt")->dataCrc32, 0x1234u);
      EXPECT_EQ(pak->find(u"data/empty.txt")->dataCrc32, 0u);
      EXPECT_EQ(pak->find(u"runs.txt")->modifyTime, t);
      EXPECT_EQ(pak->find(u"Data")->flags, PAK_FILE_FOLDER);
    }
    // Offsets and stored sizes depend on how well the data packed, so the creating object must
    // have taken over the final values.
    for (Int i = 0; i < made.files(); i++) {
      EXPECT_EQ(made.file(i).dataOffset, loaded.file(i).dataOffset);
      EXPECT_EQ(made.file(i).dataSizeStored, loaded.file(i).dataSizeStored);
    }
  }
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(PakCreateTest, CipheredPak) {
  Secure cipher(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6);
  Memb<PakNode> nodes;
  std::string   text = Text(100000);
  nodes.New().set(u"t.txt", mem(text));
  ASSERT_TRUE(PakCreate(nodes, path("c.pak"), 0, &cipher, COMPRESS_ZLIB, 5));
  Pak pak;
  // Without the cipher the pak does not even load, let alone give up an entry.
  EXPECT_FALSE(pak.load(path("c.pak")));
  ASSERT_TRUE(pak.load(path("c.pak"), &cipher));
  EXPECT_EQ(EntryText(pak, u"t.txt"), text);
}

TEST_F(PakCreateTest, NamesDifferingInCaseGiveOneEntry) {
  Memb<PakNode> nodes;
  nodes.New().set(u"b.txt", mem("b"));
  nodes.New().set(u"Same.txt", mem("first"));
  nodes.New().set(u"same.TXT", mem("second"));
  PakNode& f = nodes.New().set(u"f", null, null, true, 0, true);
  f.children.New().set(u"X", mem("1"));
  f.children.New().set(u"x", mem("2"));
  Pak pak;
  ASSERT_TRUE(pak.create(nodes, path("d.pak")));
  // One entry is left of each clashing pair: b.txt, Same.txt and f at the root, and X below f as
  // the fourth.
  EXPECT_EQ(pak.rootFiles(), 3);
  EXPECT_EQ(pak.files(), 4);
  EXPECT_EQ(EntryText(pak, u"same.txt"), "first");
  // The first node wins with its spelling as well as its data.
  EXPECT_EQ(Utf16(pak.fullName(*pak.find(u"same.txt"))), u"Same.txt");
  EXPECT_EQ(EntryText(pak, u"f/x"), "1");
}

TEST_F(PakCreateTest, Shortening) {
  Memb<PakNode> one_folder, one_file, two;
  PakNode& top = one_folder.New().set(u"root", null, null, true, 0, true);
  top.children.New().set(u"a.txt", mem("a"));
  top.children.New().set(u"sub", null, null, true, 0, true).children.New().set(u"b.txt", mem("b"));
  one_file.New().set(u"only.txt", mem("o"));
  two.New().set(u"root", null, null, true, 0, true).children.New().set(u"a.txt", mem("a"));
  two.New().set(u"z.txt", mem("z"));
  Pak pak;
  // A lone root folder is dropped and its content moves up a level, so the root holds a.txt and
  // sub, and the old name root is no longer found.
  ASSERT_TRUE(pak.create(one_folder, path("s.pak"), PAK_SHORTEN));
  EXPECT_EQ(pak.rootFiles(), 2);
  EXPECT_EQ(EntryText(pak, u"a.txt"), "a");
  EXPECT_EQ(EntryText(pak, u"sub/b.txt"), "b");
  EXPECT_FALSE(pak.find(u"root"));
  ASSERT_TRUE(pak.load(path("s.pak")));
  EXPECT_EQ(EntryText(pak, u"sub/b.txt"), "b");
  // A lone file has no content to move up, and in the next case a second root entry keeps the
  // folder, so both paks stay unshortened.
  ASSERT_TRUE(pak.create(one_file, path("s.pak"), PAK_SHORTEN));
  EXPECT_EQ(EntryText(pak, u"only.txt"), "o");
  ASSERT_TRUE(pak.create(two, path("s.pak"), PAK_SHORTEN));
  EXPECT_EQ(EntryText(pak, u"root/a.txt"), "a");
}

TEST_F(PakCreateTest, MissingNodesAndAlreadyCompressedData) {
  std::string   raw = Text(50000), packed = Packed(raw);
  Memb<PakNode> nodes;
  // The false marks the node as removed. The entry stays as a marker, but its data and its child
  // are not stored, so it ends up with size 0 and no children.
  PakNode&      gone = nodes.New().set(u"gone", mem("data that is not stored"), null, false, 0, true);
  gone.children.New().set(u"child.txt", mem("child"));
  nodes.New().set(u"packed.bin", mem(packed), null, true, 0, false, true); // stored unchanged, even uncompressed
  nodes.New().set(u"packed_bad.bin", mem("not a container"), null, true, 0, false, true);
  std::string broken = packed;
  // The change falls in the middle, so the start of the container can still be read and announces
  // the unpacked size.
  broken[broken.size() / 2] ^= 0x5A; // a sound header over damaged data
  nodes.New().set(u"packed_broken.bin", mem(broken), null, true, 0, false, true);
  Pak pak;
  ASSERT_TRUE(pak.create(nodes, path("r.pak"), PAK_SET_CRC));
  ASSERT_TRUE(pak.load(path("r.pak")));
  const PakFile* g = pak.find(u"gone", true);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->flags, PAK_FILE_REMOVED | PAK_FILE_FOLDER);
  EXPECT_EQ(g->dataSize, 0u);
  EXPECT_EQ(g->childrenNum, 0);
  EXPECT_FALSE(pak.find(u"gone"));
  EXPECT_EQ(pak.files(), 4);
  const PakFile* p = pak.find(u"packed.bin");
  EXPECT_EQ(p->flags, PAK_FILE_COMPRESSED);
  // Size and checksum describe the unpacked data, although the node was given packed bytes and no
  // compression was asked for.
  EXPECT_EQ(p->dataSize, raw.size());
  EXPECT_EQ(p->dataSizeStored, packed.size());
  EXPECT_EQ(p->dataCrc32, Crc(raw));
  EXPECT_EQ(EntryText(pak, u"packed.bin"), raw);
  EXPECT_EQ(Stored(pak, u"packed.bin"), packed);
  EXPECT_EQ(pak.find(u"packed_bad.bin")->dataSize, 0u); // no container: nothing announced, nothing stored
  // Data that does not decompress: stored as given, with no checksum.
  const PakFile* b = pak.find(u"packed_broken.bin");
  EXPECT_EQ(b->flags, PAK_FILE_COMPRESSED);
  EXPECT_EQ(b->dataSize, raw.size());
  EXPECT_EQ(b->dataCrc32, 0u);
  EXPECT_EQ(Stored(pak, u"packed_broken.bin"), broken);
}

TEST_F(PakCreateTest, HeaderOnlyAndTablesOnly) {
  std::string   text = Text(30000);
  Memb<PakNode> nodes;
  nodes.New().set(u"t.txt", mem(text));
  nodes.New().set(u"u.txt", mem("u"));
  Pak pak;
  ASSERT_TRUE(pak.create(nodes, path("none.pak"), PAK_NO_FILE | PAK_SET_CRC, null, COMPRESS_ZLIB));
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.pak")));
  EXPECT_EQ(pak.files(), 2);
  EXPECT_EQ(pak.file(0).dataCrc32, Crc(text));
  // The offset of u.txt follows the full 30000 bytes of t.txt although zlib was asked for: with no
  // data written, the tables are laid out as for uncompressed data.
  EXPECT_EQ(pak.file(1).dataOffset, I64(text.size()));
  ASSERT_TRUE(pak.create(nodes, path("head.pak"), PAK_NO_DATA | PAK_SET_CRC));
  // The file ends where the data would begin, yet sizes, offsets and checksums are filled in from
  // the sources.
  EXPECT_EQ(I64(std::filesystem::file_size(dir.file("head.pak"))), pak.dataStart());
  EXPECT_EQ(pak.file(0).dataCrc32, Crc(text));
  EXPECT_EQ(pak.file(1).dataCrc32, Crc("u"));
  EXPECT_EQ(pak.file(1).dataOffset, I64(text.size()));
}

TEST_F(PakCreateTest, FailureKeepsTheOldPak) {
  Memb<PakNode> good;
  good.New().set(u"a.txt", mem("old contents"));
  ASSERT_TRUE(PakCreate(good, path("keep.pak")));
  std::string before = MVTest::ReadFile(dir.file("keep.pak"));
  // A source that cannot be read: a disk File opened for writing.
  File unreadable;
  ASSERT_TRUE(unreadable.writeTry(path("sink.bin")));
  unreadable.put("12345", 5);
  Memb<PakNode> bad;
  bad.New().set(u"a.txt", mem("new contents"));
  // One source is readable and one is not: a single bad source has to fail the whole creation, not
  // just leave its entry out.
  bad.New().set(u"b.txt", unreadable);
  EXPECT_FALSE(PakCreate(bad, path("keep.pak")));
  EXPECT_EQ(MVTest::ReadFile(dir.file("keep.pak")), before);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_FALSE(PakCreate(good, path("no_such_folder/x.pak")));
}

TEST_F(PakCreateTest, FromChanges) {
  Memb<PakFileData> changes;
  Fill(changes, {{"a/b/c.txt", "c"},
                 {"a\\B\\d.txt", "d"},
                 {"x.txt", "x"},
                 {"x.txt", "x2"},                    // the later change wins
                 {"a/b/d.txt", "", PAK_DATA_REMOVE}, // taken out again
                 {"gone/y.txt", "", PAK_DATA_MARK_REMOVED},
                 {"a/marked", "", PAK_DATA_MARK_REMOVED, true},
                 {"f", "", PAK_DATA_REPLACE, true},
                 {"f/k.txt", "k"},
                 {"f", "", PAK_DATA_MARK_REMOVED, true}}); // a marker drops what was below it
  Pak pak;
  ASSERT_TRUE(pak.create(changes, path("ch.pak")));
  ASSERT_TRUE(pak.load(path("ch.pak")));
  EXPECT_EQ(EntryText(pak, u"a/b/c.txt"), "c");
  // Asking for removed entries too shows that this one is gone altogether and not just marked.
  EXPECT_FALSE(pak.find(u"a/b/d.txt", true));
  EXPECT_EQ(EntryText(pak, u"x.txt"), "x2");
  EXPECT_FALSE(pak.find(u"gone", true)); // no folder: the marker is ignored
  const PakFile* m = pak.find(u"a/marked", true);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->flags, PAK_FILE_REMOVED | PAK_FILE_FOLDER);
  EXPECT_EQ(m->modifyTime.year, 2021);
  const PakFile* f = pak.find(u"f", true);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->childrenNum, 0);
  EXPECT_FALSE(pak.find(u"f/k.txt", true));
  // Folders made on the way are plain entries with the time of creation.
  const PakFile* a = pak.find(u"a");
  EXPECT_EQ(a->flags, 0);
  EXPECT_TRUE(a->modifyTime.valid());
  EXPECT_EQ(pak.files(), 6); // a, f, x.txt, a/b, a/marked, a/b/c.txt
}

TEST_F(PakCreateTest, UpdateKeepsUntouchedEntries) {
  const std::string text = Text(80000), noise = RandomBytes<std::string>(5000, 3);
  Memb<PakFileData> base;
  Fill(base, {{"keep/a.txt", text},
              {"keep/b.bin", noise},
              {"gone/x.txt", "x"},
              {"gone/sub/y.txt", "y"},
              {"marked.txt", "m"},
              {"rep.txt", "old"}});
  Str name = path("u.pak");
  ASSERT_TRUE(PakCreate(base, name, PAK_SET_CRC, null, COMPRESS_ZLIB));
  Pak old;
  ASSERT_TRUE(old.load(name));
  const std::string a_stored = Stored(old, u"keep/a.txt");
  // The entry must be packed to begin with, or the later check that it is still compressed would
  // prove nothing.
  ASSERT_TRUE(old.find(u"keep/a.txt")->flags & PAK_FILE_COMPRESSED);

  Memb<PakFileData> changes;
  // The removal matches ignoring case and takes the whole folder with it, gone/sub/y.txt included.
  Fill(changes, {{"GONE", "", PAK_DATA_REMOVE},
                 {"marked.txt", "", PAK_DATA_MARK_REMOVED},
                 {"rep.txt", "new"},
                 {"new/n.txt", "n"}});
  // COMPRESS_NONE concerns the new data; kept entries are copied as stored, so keep/a.txt stays
  // compressed. The copy reads from the very file being replaced, which must therefore stay
  // readable until it is done.
  ASSERT_TRUE(PakUpdate(old, changes, name, null, COMPRESS_NONE)); // over the old pak's own file
  EXPECT_EQ(changes.elms(), 4); // the caller keeps the changes
  EXPECT_TRUE(leftovers().empty());
  Pak pak;
  ASSERT_TRUE(pak.load(name));
  EXPECT_FALSE(pak.find(u"gone", true));
  EXPECT_FALSE(pak.find(u"gone/sub/y.txt", true));
  EXPECT_EQ(pak.find(u"marked.txt", true)->flags, PAK_FILE_REMOVED);
  EXPECT_EQ(EntryText(pak, u"rep.txt"), "new");
  EXPECT_EQ(EntryText(pak, u"new/n.txt"), "n");
  EXPECT_EQ(Stored(pak, u"keep/a.txt"), a_stored); // byte for byte, still compressed
  EXPECT_EQ(pak.find(u"keep/a.txt")->flags, PAK_FILE_COMPRESSED);
  EXPECT_EQ(pak.find(u"keep/a.txt")->dataCrc32, Crc(text));
  EXPECT_EQ(EntryText(pak, u"keep/a.txt"), text);
  EXPECT_EQ(EntryText(pak, u"keep/b.bin"), noise);
}

TEST_F(PakCreateTest, UpdateWithoutChangesRewritesAnEquivalentPak) {
  Memb<PakFileData> base;
  Fill(base, {{"d/a.txt", Text(20000)}, {"d/e/b.bin", RandomBytes<std::string>(3000, 9)}, {"c.txt", "c"}, {"d", "", 0, true}});
  Str name = path("e.pak"), copy = path("e2.pak");
  ASSERT_TRUE(PakCreate(base, name, PAK_SET_CRC, null, COMPRESS_LZMA));
  Pak old, pak;
  ASSERT_TRUE(old.load(name));
  Memb<PakFileData> none;
  // With no changes, entries are carried over as they are: the LZMA data stays packed although no
  // method is passed here.
  ASSERT_TRUE(PakUpdate(old, none, copy));
  ASSERT_TRUE(pak.load(copy));
  ASSERT_EQ(pak.files(), old.files());
  for (Int i = 0; i < old.files(); i++) {
    SCOPED_TRACE(i);
    const PakFile &a = old.file(i), &b = pak.file(i);
    EXPECT_EQ(Utf16(old.fullName(i)), Utf16(pak.fullName(i)));
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.dataCrc32, b.dataCrc32);
    EXPECT_EQ(a.dataSize, b.dataSize);
    EXPECT_EQ(a.dataSizeStored, b.dataSizeStored);
    EXPECT_EQ(a.modifyTime, b.modifyTime);
    EXPECT_EQ(Stored(old, old.fullName(i)), Stored(pak, pak.fullName(i)));
  }
}

TEST_F(PakCreateTest, UpdateFailsWhenTheOldDataCannotBeRead) {
  Memb<PakFileData> base;
  Fill(base, {{"a.txt", "aaa"}, {"b.txt", "bbb"}});
  Str name = path("old.pak"), fresh = path("new.pak");
  ASSERT_TRUE(PakCreate(base, name));
  Pak old;
  ASSERT_TRUE(old.load(name));
  Memb<PakFileData> none;
  // The stored bytes cut off: the copy comes up short.
  std::filesystem::resize_file(dir.file("old.pak"), std::uintmax_t(old.dataStart() + 4));
  // The 6 stored bytes were cut to 4: aaa is still whole, but b.txt has one of its 3 bytes left,
  // and the update must fail instead of storing a short entry.
  EXPECT_FALSE(PakUpdate(old, none, fresh));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.pak")));
  // The pak file gone: the entries cannot be opened.
  std::filesystem::remove(dir.file("old.pak"));
  // The tables of old are still in memory, so the update gets as far as wanting the data, which
  // can no longer be opened.
  EXPECT_FALSE(PakUpdate(old, none, fresh));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.pak")));
  EXPECT_TRUE(leftovers().empty());
}

// Nodes whose data are disk files: each file is opened only while its entry
// is written (several at once when compressing), and the pak is the very
// one that Files in memory with the same bytes give, byte for byte.
TEST_F(PakCreateTest, DiskFileSources) {
  std::vector<std::pair<std::string, std::string>> files;
  // When i % 7 is 0 the name ends in .jpg, and when i % 3 is 0 the bytes are random: f3.txt has
  // 900 random bytes, f1.txt 1017 characters of text, and f0.jpg is empty, as 300 * 0 is 0.
  // Packable, unpackable and empty data thus mix in one pak.
  for (Int i = 0; i < 40; i++)
    files.emplace_back("f" + std::to_string(i) + (i % 7 ? ".txt" : ".jpg"),
                       i % 3 ? Text(size_t(1000 * i + 17)) : RandomBytes<std::string>(size_t(300 * i), unsigned(i)));
  files.emplace_back("empty.txt", "");
  for (auto& [name, bytes] : files) ASSERT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
  for (COMPRESS_TYPE method : {COMPRESS_NONE, COMPRESS_ZLIB, COMPRESS_LZMA, COMPRESS_RLE}) {
    SCOPED_TRACE(Int(method));
    store.del();
    Memb<PakNode> disk, memory;
    PakNode&      disk_folder = disk.New().set(u"sub", null, null, true, 0, true);
    PakNode&      memory_folder = memory.New().set(u"sub", null, null, true, 0, true);
    for (auto& [name, bytes] : files) {
      disk_folder.children.New().setDisk(S8(name), path(name));
      memory_folder.children.New().set(S8(name), mem(bytes));
    }
    // The same data twice: one shared File in memory (so that it is read
    // by one worker only), the same disk file twice.
    disk.New().setDisk(u"again.txt", path(files[1].first));
    // Nodes were added in the order of files, so children[1] is f1.txt, the counterpart of
    // files[1] on the disk side.
    memory.New().set(u"again.txt", memory_folder.children[1].file);
    PakProgress progress;
    ASSERT_TRUE(PakCreate(disk, path("disk.pak"), PAK_SET_CRC, null, method, 5, &progress))
        << MVTest::Txt(progress.error);
    ASSERT_TRUE(PakCreate(memory, path("memory.pak"), PAK_SET_CRC, null, method, 5));
    // Comparing whole files also shows that the order in which workers finish does not reach the
    // pak.
    EXPECT_EQ(MVTest::ReadFile(dir.file("disk.pak")), MVTest::ReadFile(dir.file("memory.pak")));
    Pak pak;
    ASSERT_TRUE(pak.load(path("disk.pak")));
    for (auto& [name, bytes] : files) {
      std::u16string entry = u"sub/" + Utf16(S8(name));
      EXPECT_EQ(EntryText(pak, entry.c_str()), bytes) << name;
      EXPECT_EQ(pak.find(entry.c_str())->dataCrc32, bytes.empty() ? 0u : Crc(bytes)) << name;
    }
    EXPECT_EQ(EntryText(pak, u"again.txt"), files[1].second);
    // The 41 files, the folder sub and again.txt make 43 entries.
    EXPECT_EQ(progress.done, pak.files());
  }
  EXPECT_TRUE(leftovers().empty());
}

// A failed creation says why (the file and the system's reason), keeps the
// pak it would have replaced and leaves no temporary file.
TEST_F(PakCreateTest, FailuresSayWhy) {
  Memb<PakNode> old;
  old.New().set(u"a.txt", mem("old contents"));
  ASSERT_TRUE(PakCreate(old, path("keep.pak")));
  const std::string before = MVTest::ReadFile(dir.file("keep.pak"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("real.txt"), Text(5000)));
  struct Case {
    const char*   what;
    const char*   disk_file;  // of the second node
    Int           fail_writes; // the next file writes that fail with ENOSPC (0: none)
    COMPRESS_TYPE method;
    std::string   message;
  } cases[] = {
      {"missing source", "missing.txt", 0, COMPRESS_ZLIB,
       "can't read '" + dir.file("missing.txt") + "': No such file or directory"},
      {"missing source, stored", "missing.txt", 0, COMPRESS_NONE,
       "can't read '" + dir.file("missing.txt") + "': No such file or directory"},
      {"full disk", "real.txt", 1, COMPRESS_NONE, "can't write '" + dir.file("keep.pak") + "': "},
      {"full disk, compressing", "real.txt", 1, COMPRESS_ZLIB, "can't write '" + dir.file("keep.pak") + "': "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Memb<PakNode> nodes;
    // The first source is sound, so the missing file in b.txt has to stop a creation that is
    // otherwise fine.
    nodes.New().set(u"a.txt", mem("new contents"));
    nodes.New().setDisk(u"b.txt", path(c.disk_file));
    // Armed after the old pak and the source file are written, so the fault falls on the creation.
    if (c.fail_writes) Platform::FileFaults().failNext("FileWrite", c.fail_writes, ENOSPC);
    PakProgress progress;
    EXPECT_FALSE(PakCreate(nodes, path("keep.pak"), 0, null, c.method, 5, &progress));
    Platform::FileFaults().clear();
    std::string error = MVTest::Txt(progress.error);
    // The message names keep.pak, the path the caller asked for, and not the temporary file.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (c.fail_writes) {
      EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    }
    EXPECT_EQ(MVTest::ReadFile(dir.file("keep.pak")), before);
    EXPECT_TRUE(leftovers().empty());
  }
}
