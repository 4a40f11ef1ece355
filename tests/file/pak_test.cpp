/*
 * Checks how a single Pak loads its tables and how File opens the entries behind them. The tests
 * mostly build a pak image in memory, entry by entry, and may then change bytes in it, encipher it
 * or cut it short before loading it from memory, from disk or from inside another pak. Good images
 * must give the same tree in whatever version they are written; damaged ones must be refused and
 * leave the Pak empty. Many tests start from the same six-entry tree and refer to its entries by
 * index, so a change to that tree reaches most of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/secure.h"
#include "file/file.h"
#include "file/pak.h"
#include "file/pak_set.h"
#include "misc/compress.h"
#include "pak_test_util.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::ReadAll;
using MVTest::S8;
using MVTest::Utf16;
using namespace PakTest;

namespace {
// The values are fixed, so an image enciphered with one copy can be loaded with another.
Secure PakCipher() {
  return Secure(7, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 0x55, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                14);
}

// The whole image is enciphered, header included, so it can be loaded only with the same cipher.
// The length does not change.
std::string Enciphered(const std::string& plain, const Secure& cipher) {
  std::string out(plain.size(), '\0');
  cipher.secure(out.data(), plain.data(), UInt(plain.size()), 0);
  return out;
}

// The line number wraps after 977 lines, so long texts repeat and compress well, yet neighbouring
// lines differ and misplaced data shows. The last line is cut to give exactly n bytes.
std::string LongText(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; i++) s += "line " + std::to_string(i % 977) + " of a text that compresses well\n";
  s.resize(n);
  return s;
}

// Byte place of record i in a version 2 pak.
size_t RecordV2(const std::string& b, Int i) {
  // The length of the name table, in characters, is at byte 9 and the names start at byte 13 with
  // two bytes each. A 4-byte entry count follows, then records of 52 bytes. With 10 characters,
  // record 0 starts at 13 + 20 + 4 = 37 and record 2 at 141.
  UInt l;
  std::memcpy(&l, b.data() + 9, 4);
  // Passing the number of entries as i gives the end of the header, where the tables stop; the
  // header tests use this to split an image.
  return 13 + 2 * size_t(l) + 4 + 52 * size_t(i);
}
// The type decides how many bytes are overwritten, so callers name it when the literal's own type
// would have another width. Copying bytes avoids an unaligned write, as fields start at odd
// places; the caller must keep the place inside the string.
template <typename T> void Poke(std::string& b, size_t at, T v) { std::memcpy(b.data() + at, &v, sizeof(T)); }

class PakRead : public testing::Test {
 protected:
  void SetUp() override { InitCRC32(); }
  void TearDown() override { Paks.del(); }
  MVTest::TempDir dir;

  // Writing under a name already used replaces that file, which the loops here rely on.
  Str write(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
    return S8(dir.file(name));
  }
};
} // namespace

TEST_F(PakRead, EveryVersionReadsTheSameTree) {
  for (Int version : {LEGACY, 0, 1, 2}) {
    SCOPED_TRACE(version);
    std::vector<Entry> tree = Tree();
    // Entry 5 is Folder\Sub\File.TXT, the deepest file, so finding it goes through two folders.
    tree[5].crc = 0x12345678;
    tree[5].time[0] = 30, tree[5].time[4] = 7, tree[5].time[8] = 0xE4, tree[5].time[9] = 0x07; // July 2020, :30
    std::string bytes = Build(version, 2, tree);
    Pak         mem, disk;
    ASSERT_TRUE(mem.loadMem(bytes.data(), Int(bytes.size())));
    ASSERT_TRUE(disk.load(write("v.pak", bytes)));
    EXPECT_EQ(disk.sourceType(), FILE_STD);
    EXPECT_EQ(mem.sourceType(), FILE_MEM);
    for (Pak* pak : {&mem, &disk}) {
      EXPECT_EQ(pak->rootFiles(), 2);
      EXPECT_EQ(pak->files(), 6);
      const PakFile* f = pak->find(u"folder\\SUB/file.txt");
      ASSERT_TRUE(f);
      // The address is compared, so the lookup has to return the table's own entry.
      EXPECT_EQ(f, &pak->file(5));
      EXPECT_EQ(f, pak->find(u"Folder/Sub/File.TXT"));
      // The result has the stored letter case and backslashes, however the path was spelled in the
      // lookup.
      EXPECT_EQ(Utf16(pak->fullName(*f)), u"Folder\\Sub\\File.TXT");
      EXPECT_EQ(f->dataSize, 18u);
      EXPECT_EQ(f->dataSizeStored, 18u);
      // Checksums are expected from version 2 only, times from version 0 on and the folder flag
      // from version 1 on. Forms without them must give 0, not leftover values.
      EXPECT_EQ(f->dataCrc32, version == 2 ? 0x12345678u : 0u);
      EXPECT_EQ(f->modifyTime.year, version >= 0 ? 2020 : 0);
      EXPECT_EQ(f->modifyTime.second, version >= 0 ? 30 : 0);
      EXPECT_EQ(pak->file(0).flags, version >= 1 ? PAK_FILE_FOLDER : 0);
      File in;
      ASSERT_TRUE(in.readTry(*pak, *f));
      EXPECT_EQ(in.pos(), 0);
      EXPECT_EQ(ReadAll(in), "deep file contents");
      ASSERT_TRUE(in.readTry(u"zeta.bin", *pak));
      // The length is given because the content starts with a zero byte, where a plain C string
      // would end.
      EXPECT_EQ(ReadAll(in), std::string("\x00\x01\x02\x03zeta", 8));
      ASSERT_TRUE(in.readTry(u"folder/sub/empty", *pak));
      // An entry of no bytes still opens; only its size tells that there is nothing to read.
      EXPECT_EQ(in.size(), 0);
    }
  }
}

TEST_F(PakRead, Version1StoredSizeIsTheDataSize) {
  std::vector<Entry> tree = Tree();
  std::string        bytes = Build(1, 2, tree);
  Pak                pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  for (Int i = 0; i < pak.files(); i++) {
    // A stored size left at 0 would pass the load but make the entry open empty, so both sizes are
    // compared for the whole tree.
    EXPECT_EQ(pak.file(i).dataSizeStored, pak.file(i).dataSize);
    EXPECT_EQ(pak.file(i).dataCrc32, 0u);
  }
}

TEST_F(PakRead, LegacyNamesKeep63Characters) {
  // The name is one character too long for this form: 64 go in, 63 come back, and the cut name is
  // the one that lookups take.
  std::u16string long_name(64, u'n'), kept(63, u'n');
  std::string    bytes = Build(LEGACY, 1, {E(long_name, -1, 0, 0, "x")});
  Pak            pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  EXPECT_EQ(Utf16(pak.fullName(0)), kept);
  EXPECT_TRUE(pak.find(kept.c_str()));
}

// An oldest-form pak may hold no entries at all: an empty table.
TEST_F(PakRead, LegacyPakWithoutEntries) {
  for (std::string bytes : {Build(LEGACY, 0, {}), MVTest::FuzzRegression("pak_mem/legacy-empty-memset-null.pak")}) {
    Pak pak;
    ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
    EXPECT_EQ(pak.files(), 0);
    EXPECT_EQ(pak.rootFiles(), 0);
    EXPECT_FALSE(pak.find(u"a"));
  }
}

TEST_F(PakRead, UnknownTagsAndVersionsFail) {
  // Each of the three images differs from a good version 2 pak in a single byte: the version at
  // byte 4, or one of the tag bytes before it.
  std::string v3 = Build(2, 2, Tree());
  v3[4] = 3;
  std::string tag2 = Build(2, 2, Tree());
  tag2[3] = 2;
  std::string pax = Build(2, 2, Tree());
  pax[2] = 'X';
  for (const std::string* b : {&v3, &tag2, &pax}) {
    Pak pak;
    EXPECT_FALSE(pak.loadMem(b->data(), Int(b->size())));
    EXPECT_EQ(pak.files(), 0);
  }
  Pak pak;
  // A null pointer with a length that is not 0 must be refused before anything is read from it.
  EXPECT_FALSE(pak.loadMem(null, 10));
  EXPECT_FALSE(pak.load(S8(dir.file("missing.pak"))));
}

TEST_F(PakRead, EveryTruncationFails) {
  for (Int version : {LEGACY, 0, 1, 2}) {
    std::string bytes = Build(version, 2, Tree());
    // The lengths run from 0 to one byte less than the whole, so losing just the last data byte
    // must be noticed too, not only a damaged header.
    for (size_t n = 0; n < bytes.size(); n++) {
      // A copy of exactly n bytes, so that the sanitizer sees any over-read.
      std::vector<Byte> cut(bytes.begin(), bytes.begin() + long(n));
      Pak               pak;
      EXPECT_FALSE(pak.loadMem(cut.data(), Int(n))) << "version " << version << ", " << n << " bytes";
      EXPECT_EQ(pak.files(), 0);
      EXPECT_FALSE(pak.find(u"Folder"));
    }
  }
}

TEST_F(PakRead, InconsistentTablesAreRefused) {
  // edit changes the entries or the root count before the image is built; patch overwrites bytes
  // in the finished image. Either may be null, and a case uses just one of them.
  struct Case {
    const char* what;
    void (*edit)(std::vector<Entry>& e, Int& root);
    void (*patch)(std::string& b);
  };
  // The tree is 0 Folder, 1 zeta.bin, 2 Alpha.txt, 3 Sub, 4 Empty, 5 File.TXT, with two roots. In
  // a record the name offset is at +4, the data offset at +20 and the stored size at +32. File.TXT
  // has 18 bytes, so 19 reaches one past the end. For the overflowing offset, only 15 can be added
  // before the largest 64-bit value is reached, and 18 are. The last name character lies 6 bytes
  // before record 0: 2 for itself, 4 for the count.
  const Case cases[] = {
      {"parent after its child", [](std::vector<Entry>& e, Int&) { e[2].parent = 5; }, null},
      {"parent is itself", [](std::vector<Entry>& e, Int&) { e[3].parent = 3; }, null},
      {"root with a parent", [](std::vector<Entry>& e, Int&) { e[1].parent = 0; }, null},
      {"child naming another parent", [](std::vector<Entry>& e, Int&) { e[5].parent = 0; }, null},
      {"children before their folder", [](std::vector<Entry>& e, Int&) { e[3].childrenOffset = 2; }, null},
      {"children range past the end", [](std::vector<Entry>& e, Int&) { e[3].childrenNum = 10; }, null},
      {"negative children count", [](std::vector<Entry>& e, Int&) { e[3].childrenNum = -1; }, null},
      {"root count past the entries", [](std::vector<Entry>&, Int& root) { root = 7; }, null},
      {"negative root count", [](std::vector<Entry>&, Int& root) { root = -1; }, null},
      {"data past the end", null, [](std::string& b) { Poke<UInt>(b, RecordV2(b, 5) + 32, 19); }},
      {"negative data offset", null, [](std::string& b) { Poke<long long>(b, RecordV2(b, 5) + 20, -1); }},
      {"data offset overflowing", null,
       [](std::string& b) { Poke<long long>(b, RecordV2(b, 5) + 20, 0x7FFFFFFFFFFFFFF0LL); }},
      {"name offset outside the table", null, [](std::string& b) { Poke<UInt>(b, RecordV2(b, 2) + 4, 1000); }},
      {"name table without a terminator", null, [](std::string& b) { Poke<char16_t>(b, RecordV2(b, 0) - 6, u'x'); }},
      {"huge entry count", null, [](std::string& b) { Poke<UInt>(b, RecordV2(b, 0) - 4, 0x7FFFFFFF); }},
      {"entry count past 2^31", null, [](std::string& b) { Poke<UInt>(b, RecordV2(b, 0) - 4, 0x80000001); }},
      {"huge name table", null, [](std::string& b) { Poke<UInt>(b, 9, 0x7FFFFFFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> tree = Tree();
    // The correct count for this tree; the two root cases replace it through the reference.
    Int                root = 2;
    if (c.edit) c.edit(tree, root);
    std::string bytes = Build(2, root, tree);
    if (c.patch) c.patch(bytes);
    Pak pak;
    EXPECT_FALSE(pak.loadMem(bytes.data(), Int(bytes.size())));
    // A refused load must not leave half-read tables behind.
    EXPECT_EQ(pak.files(), 0);
    EXPECT_EQ(pak.rootFiles(), 0);
    // The same bytes go through the disk loader too, since it must refuse what the memory loader
    // refuses.
    EXPECT_FALSE(pak.load(write("bad.pak", bytes)));
  }
}

TEST_F(PakRead, FindRules) {
  std::vector<Entry> tree = Tree();
  tree[1].flags = PAK_FILE_REMOVED;
  // These two lengths stand on either side of the longest name that a lookup accepts.
  std::u16string n259(259, u'q'), n260(260, u'q');
  tree.push_back(E(n259, -1));
  tree.push_back(E(n260, -1));
  // The roots must stay sorted: "qqq…" sorts between "Folder" and "zeta.bin".
  std::vector<Entry> sorted = {tree[0], tree[6], tree[7], tree[1], tree[2], tree[3], tree[4], tree[5]};
  // Two new roots push the rest back by two places, so the links are set again: Folder's children
  // now start at 4, Sub is entry 5, and its own children start at 6.
  sorted[4].parent = sorted[5].parent = 0;
  sorted[0].childrenOffset = 4;
  sorted[5].childrenOffset = 6;
  sorted[6].parent = sorted[7].parent = 5;
  std::string bytes = Build(2, 4, sorted);
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));

  EXPECT_EQ(pak.find(u"folder"), &pak.file(0)); // a folder's own path
  EXPECT_EQ(pak.find(u"Folder/Sub"), &pak.file(5));
  EXPECT_FALSE(pak.find(u"zeta.bin"));
  // A removed entry is hidden from the plain lookup above; passing true finds it.
  EXPECT_EQ(pak.find(u"ZETA.BIN", true), &pak.file(3));
  EXPECT_TRUE(pak.find(n259.c_str()));
  EXPECT_FALSE(pak.find(n260.c_str())); // present, but too long to look up
  // Doubled, leading and trailing separators are not skipped over, a file has nothing below it,
  // and a nested name is not found without its folder.
  for (CChar* miss : {u"Folder//Sub", u"Folder/", u"/Folder", u"", u"Folder/Sub/File.TXT/x", u"Folder/Nope",
                      u"Sub", u"Folder/Sub/File"})
    EXPECT_FALSE(pak.find(miss)) << std::string(miss, miss + std::char_traits<char16_t>::length(miss));
  EXPECT_FALSE(pak.find(null));
  Pak empty;
  EXPECT_FALSE(empty.find(u"Folder"));
}

TEST_F(PakRead, FullNames) {
  std::string bytes = Build(2, 2, Tree());
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  EXPECT_EQ(Utf16(pak.fullName(1)), u"zeta.bin");
  EXPECT_EQ(Utf16(pak.fullName(4)), u"Folder\\Sub\\Empty");
  EXPECT_EQ(Utf16(pak.fullName(-1)), u"");
  EXPECT_EQ(Utf16(pak.fullName(pak.files())), u"");
  EXPECT_EQ(Elms(pak), 6);
}

TEST_F(PakRead, SaveHeaderWritesVersion2) {
  std::vector<Entry> tree = Tree();
  tree[5].crc = 0xCAFEBABE;
  // The checksum and the time are set to something other than 0, so that the byte comparison below
  // would notice if either were dropped when saving.
  tree[0].time[4] = 3;
  std::string bytes = Build(2, 2, tree);
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  File out;
  out.writeMem();
  ASSERT_TRUE(pak.saveHeader(out));
  out.pos(0);
  EXPECT_EQ(ReadAll(out), bytes.substr(0, RecordV2(bytes, 6))); // the header, byte for byte
  // From a legacy pak: the same tables in the current form.
  std::string legacy = Build(LEGACY, 2, Tree());
  ASSERT_TRUE(pak.loadMem(legacy.data(), Int(legacy.size())));
  out.reset();
  ASSERT_TRUE(pak.saveHeader(out));
  out.pos(0);
  std::string header = ReadAll(out), v2 = Build(2, 2, Tree());
  Pak         back;
  // On its own the saved header would be refused, as its entries name data that is not there. The
  // tree is the same one, so the data part of a version 2 image completes it.
  header += v2.substr(RecordV2(v2, 6)); // followed by the same data
  ASSERT_TRUE(back.loadMem(header.data(), Int(header.size())));
  EXPECT_EQ(Utf16(back.fullName(5)), u"Folder\\Sub\\File.TXT");
}

TEST_F(PakRead, HeaderOnlyReadsTablesWhoseDataAreElsewhere) {
  std::string bytes = Build(2, 2, Tree());
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  File header;
  header.writeMem();
  ASSERT_TRUE(pak.saveHeader(header));
  // Without its data the header is refused, unless it is read as a header only.
  Pak alone;
  header.pos(0);
  EXPECT_FALSE(alone.loadHeader(header));
  header.pos(0);
  ASSERT_TRUE(alone.loadHeader(header, true));
  EXPECT_EQ(alone.files(), 6);
  EXPECT_EQ(Utf16(alone.fullName(5)), u"Folder\\Sub\\File.TXT");
  EXPECT_EQ(alone.file(5).dataSizeStored, pak.file(5).dataSizeStored);
  // Nothing can be read through it: its data are not there.
  EXPECT_EQ(alone.sourceType(), FILE_NONE);
  File entry;
  EXPECT_FALSE(entry.readTry(alone, alone.file(5)));
  // The tables are still checked: a child naming a wrong parent is refused.
  header.pos(0);
  std::string bad = ReadAll(header);
  // The parent is at +8 in a record. Entry 5 belongs to Sub, entry 3, so 0 makes it claim Folder
  // while Sub's range still lists it.
  Poke<Int>(bad, RecordV2(bad, 5) + 8, 0);
  File badFile(bad.data(), UInt(bad.size()));
  EXPECT_FALSE(alone.loadHeader(badFile, true));
  // And a header cut short.
  header.pos(0);
  std::string whole = ReadAll(header);
  File cut(whole.data(), UInt(whole.size() - 1));
  EXPECT_FALSE(alone.loadHeader(cut, true));
}

TEST_F(PakRead, AssignmentEndsTheProgramOnFailure) {
  Pak pak;
  Str good = write("good.pak", Build(2, 2, Tree()));
  // Assigning a name loads that pak and gives no result to check, which is why a failure ends the
  // program.
  pak = good;
  EXPECT_EQ(pak.files(), 6);
  EXPECT_EXIT(pak = Str("no_such_folder/nope.pak"), testing::ExitedWithCode(255),
              "Error: Can't load pak \"no_such_folder/nope.pak\"");
}

// --- entries through File ---

TEST_F(PakRead, CipheredDiskAndMemoryPaks) {
  Secure             cipher = PakCipher();
  std::vector<Entry> tree = Tree();
  tree[5].data = LongText(700000); // crosses the read buffer
  // The image is enciphered only after it is complete, so its offsets are those of the plain
  // image.
  std::string plain = Build(2, 2, tree), secret = Enciphered(plain, cipher);
  Pak         disk, mem;
  ASSERT_TRUE(disk.load(write("secret.pak", secret), &cipher));
  ASSERT_TRUE(mem.loadMem(secret.data(), Int(secret.size()), &cipher));
  for (Pak* pak : {&disk, &mem}) {
    File f(u"Folder/Sub/File.TXT", *pak);
    EXPECT_EQ(ReadAll(f), tree[5].data);
    File g(*pak, pak->file(2));
    EXPECT_EQ(ReadAll(g), "alpha text");
  }
}

TEST_F(PakRead, CompressedEntriesOpenInflated) {
  Secure      cipher = PakCipher();
  std::string raw = LongText(300000), packed = Packed(raw, COMPRESS_ZLIB);
  Entry       e = E(u"big.txt", -1, 0, 0, packed, PAK_FILE_COMPRESSED);
  // The table must give the inflated size, here 300000, while the stored size stays that of the
  // packed bytes.
  e.size = UInt(raw.size());
  Entry bad = e;
  bad.name = u"broken.txt";
  // Flipping bits in the middle leaves the start of the container intact, and XOR with a value
  // other than 0 is sure to change the byte. The tables stay valid, so the pak loads and only
  // opening this entry fails.
  bad.data[bad.data.size() / 2] ^= 0x5A;
  std::string bytes = Enciphered(Build(2, 2, {e, bad}), cipher);
  Pak         pak;
  ASSERT_TRUE(pak.load(write("packed.pak", bytes), &cipher));
  File f;
  ASSERT_TRUE(f.readTry(u"big.txt", pak));
  // The entry is inflated into memory that the File holds, although the pak itself is on disk.
  EXPECT_EQ(f.type(), FILE_MEMB);
  EXPECT_EQ(f.pos(), 0);
  EXPECT_EQ(f.size(), I64(raw.size()));
  EXPECT_EQ(f.left(), I64(raw.size()));
  EXPECT_EQ(ReadAll(f), raw);
  EXPECT_FALSE(f.readTry(u"broken.txt", pak));
  // f held big.txt until now; a failed open must leave it closed, not still showing the earlier
  // entry.
  EXPECT_EQ(f.type(), FILE_NONE);
  // The stored bytes stay reachable for rewriting.
  ASSERT_TRUE(f._readStoredTry(pak, pak.file(0)));
  EXPECT_EQ(ReadAll(f), packed);
}

// A compressed entry is inflated only when its container announces the size
// the table gives it: a corrupt container could announce up to 4 GiB.
TEST_F(PakRead, CompressedEntriesMustAnnounceTheTableSize) {
  std::string raw = LongText(5000);
  struct Case {
    const char*   what;
    COMPRESS_TYPE method;
    I64           size_change; // of the table's size against the container's
    Bool          ok;
  } cases[] = {
      {"zlib, equal", COMPRESS_ZLIB, 0, true},     {"rle, equal", COMPRESS_RLE, 0, true},
      {"zlib, one more", COMPRESS_ZLIB, 1, false}, {"zlib, one less", COMPRESS_ZLIB, -1, false},
      {"rle, one less", COMPRESS_RLE, -1, false},  {"lzma, half", COMPRESS_LZMA, -2500, false},
  };
  for (const Case& c : cases) {
    Entry e = E(u"e.txt", -1, 0, 0, Packed(raw, c.method), PAK_FILE_COMPRESSED);
    // Only the table's size is shifted, the packed data stays good. For "one more" the table says
    // 5001 while the container announces 5000, so even a single byte of difference is refused.
    e.size = UInt(I64(raw.size()) + c.size_change);
    std::string bytes = Build(2, 1, {e});
    Pak         pak;
    ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size()))) << c.what;
    File f;
    EXPECT_EQ(f.readTry(pak, pak.file(0)), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(ReadAll(f), raw) << c.what;
    } else {
      EXPECT_EQ(f.type(), FILE_NONE) << c.what;
    }
  }
  // Found by fuzzing: an entry listed as 16 bytes whose run-length container
  // announces (and would inflate) 2 GiB; and an LZMA entry whose container
  // asks for a 4 GB dictionary. Neither opens.
  for (const char* name : {"pak_mem/rle-entry-inflates-2gib.pak", "pak_mem/lzma-entry-dictionary.pak"}) {
    std::string bytes = MVTest::FuzzRegression(name);
    Pak         pak;
    // Refusing the pak as a whole is a good outcome too, since none of its entries can then be
    // opened.
    if (!pak.loadMem(bytes.data(), Int(bytes.size()))) continue;
    Int opened = 0;
    for (Int i = 0; i < pak.files(); i++) {
      const PakFile& e = pak.file(i);
      File           f;
      if (!(e.flags & PAK_FILE_COMPRESSED) || !f.readTry(pak, e)) continue;
      opened++;
      EXPECT_EQ(f.size(), I64(e.dataSize)) << name << " " << i;
    }
    EXPECT_EQ(opened, 0) << name;
  }
}

// An entry without stored data may hold any offset (found by fuzzing: one
// near the largest I64 overflowed the place computed from it): it opens empty.
TEST_F(PakRead, EmptyEntriesOpenWhateverTheirOffset) {
  // The offsets are the largest and the smallest 64-bit values, -1, and one far past the end. The
  // smallest is written as a subtraction because its hex literal would be unsigned.
  for (I64 offset : {I64(0x7FFFFFFFFFFFFFFF), I64(-0x7FFFFFFFFFFFFFFF - 1), I64(-1), I64(1) << 40}) {
    std::string bytes = Build(2, 2, {E(u"empty.txt", -1), E(u"full.txt", -1, 0, 0, "data")});
    // offset is an I64, so Poke overwrites the full 8 bytes of the data offset.
    Poke(bytes, RecordV2(bytes, 0) + 20, offset);
    Str disk = write("offsets.pak", bytes);
    for (Bool on_disk : {false, true}) {
      Pak pak;
      ASSERT_TRUE(on_disk ? pak.load(disk) : pak.loadMem(bytes.data(), Int(bytes.size()))) << offset;
      File f;
      ASSERT_TRUE(f.readTry(u"empty.txt", pak)) << offset;
      EXPECT_EQ(f.size(), 0);
      EXPECT_EQ(ReadAll(f), "");
      // The neighbour with real data must still open, so the odd offset does not disturb other
      // entries.
      ASSERT_TRUE(f.readTry(u"full.txt", pak));
      EXPECT_EQ(ReadAll(f), "data");
    }
  }
  std::string found = MVTest::FuzzRegression("pak_mem/empty-entry-offset-overflow.pak");
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(found.data(), Int(found.size())));
  File f;
  for (Int i = 0; i < pak.files(); i++)
    if (!pak.file(i).dataSizeStored && f.readTry(pak, pak.file(i))) {
      EXPECT_EQ(f.size(), 0);
    }
}

TEST_F(PakRead, SuccessiveEntriesReuseTheHandle) {
  std::string path = dir.file("reuse.pak");
  Pak         pak;
  ASSERT_TRUE(pak.load(write("reuse.pak", Build(2, 2, Tree()))));
  File f(u"Folder/Alpha.txt", pak);
  EXPECT_EQ(ReadAll(f), "alpha text");
  // On POSIX systems a deleted file stays readable through handles that are already open.
  ASSERT_EQ(std::remove(path.c_str()), 0); // only an open handle reaches the data now
  ASSERT_TRUE(f.readTry(u"Folder/Sub/File.TXT", pak));
  EXPECT_EQ(ReadAll(f), "deep file contents");
  EXPECT_EQ(f.pak(), &pak);
  File fresh;
  // A new File has no handle to reuse and must open the path again, which fails because the file
  // is gone.
  EXPECT_FALSE(fresh.readTry(u"zeta.bin", pak));
}

TEST_F(PakRead, RemovedAndMissingEntriesFail) {
  std::vector<Entry> tree = Tree();
  tree[1].flags = PAK_FILE_REMOVED;
  tree[5].flags = PAK_FILE_REMOVED;
  std::string bytes = Build(2, 2, tree);
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  // f starts with an open entry, so the next failure also shows that the old one is closed.
  File f(u"Folder/Alpha.txt", pak);
  EXPECT_FALSE(f.readTry(pak, pak.file(1)));
  EXPECT_EQ(f.type(), FILE_NONE);
  EXPECT_FALSE(f.readTry(u"zeta.bin", pak));
  EXPECT_FALSE(f.readTry(u"Folder/nothing", pak));
  Pak empty;
  // The entry is a good one but comes from another pak; the empty pak has nowhere to read it from.
  EXPECT_FALSE(f.readTry(empty, pak.file(2))); // a pak with no source
  EXPECT_EXIT(File(pak, pak.file(1)), testing::ExitedWithCode(255), "Error: Can't open 'zeta.bin'");
  // An entry deep in the tree is named by its own name, not by its path.
  EXPECT_EXIT(File(pak, pak.file(5)), testing::ExitedWithCode(255), "Error: Can't open 'File\\.TXT'");
  EXPECT_EXIT(File(u"Folder/nothing", pak), testing::ExitedWithCode(255), "Error: Can't open 'Folder/nothing'");
}

// --- paks inside paks ---

TEST_F(PakRead, NestedPaksLoadFromTheMountedSet) {
  // Declared before the Paks that use it, because a loaded pak keeps the cipher's address, as the
  // check on a.cipher() shows, and must not outlive it.
  Secure      cipher = PakCipher();
  std::string inner = Build(2, 2, Tree());
  Entry       plain = E(u"inner.pak", -1, 0, 0, inner);
  Entry       packed = E(u"packed.pak", -1, 0, 0, Packed(inner, COMPRESS_LZMA), PAK_FILE_COMPRESSED);
  packed.size = UInt(inner.size());
  Entry       lead = E(u"a_lead.bin", -1, 0, 0, "leading bytes"); // the nested paks start deep in the file
  std::string outer = Build(2, 3, {lead, plain, packed});
  Str         outer_name = write("outer.pak", Enciphered(outer, cipher));
  ASSERT_TRUE(Paks.addTry(outer_name, &cipher));

  Pak a, b;
  ASSERT_TRUE(a.load(u"inner.pak"));
  // An entry stored as it is can be read in place, so the nested pak refers to the outer file and
  // needs no copy.
  EXPECT_EQ(a.sourceType(), FILE_STD);
  EXPECT_EQ(Utf16(a.pakName()), Utf16(outer_name)); // read later from the outer file, with its cipher
  EXPECT_EQ(a.cipher(), &cipher);
  ASSERT_TRUE(b.load(u"PACKED.PAK"));
  // A compressed pak has no readable place in the outer file, so it is inflated into memory. The
  // bytes there are already plain, hence no cipher.
  EXPECT_EQ(b.sourceType(), FILE_MEM);
  EXPECT_EQ(b.cipher(), null);
  for (Pak* p : {&a, &b}) {
    File f(u"Folder/Sub/File.TXT", *p);
    EXPECT_EQ(ReadAll(f), "deep file contents");
    ASSERT_TRUE(f.readTry(u"zeta.bin", *p));
    EXPECT_EQ(ReadAll(f), std::string("\x00\x01\x02\x03zeta", 8));
  }

  // Inside a memory pak the nested pak is copied into memory it owns.
  Paks.del();
  // This is the image before enciphering, so no cipher is passed.
  ASSERT_TRUE(Paks.addMemTry(outer.data(), Int(outer.size())));
  Pak c;
  ASSERT_TRUE(c.load(u"inner.pak"));
  EXPECT_EQ(c.sourceType(), FILE_MEM);
  const char* m = static_cast<const char*>(c.memory());
  ASSERT_NE(m, null);
  EXPECT_TRUE(m < outer.data() || m >= outer.data() + outer.size()); // its own copy
  File f(u"Folder/Alpha.txt", c);
  EXPECT_EQ(ReadAll(f), "alpha text");
}
