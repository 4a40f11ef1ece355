#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/crc32.h"
#include "base/path.h"
#include "base/secure.h"
#include "file/data_path.h"
#include "file/file.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::RandomBytes;
using MVTest::S8;
using MVTest::Written;

namespace {
Secure TestCipher() {
  return Secure(3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 0x55, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                14);
}

// --- memory Files ---

TEST(FileTest, ShortReadFillsZerosAndStopsAtEnd) {
  const Byte data[4] = {1, 2, 3, 4};
  File f(data, 4);
  EXPECT_EQ(f.type(), FILE_MEM);
  Byte out[10];
  std::memset(out, 0xEE, sizeof(out));
  EXPECT_FALSE(f.get(out, 10));
  const Byte want[10] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(out, want, 10));
  EXPECT_TRUE(f.end());
  EXPECT_EQ(f.pos(), 4);
  EXPECT_EQ(f.getInt(), 0);
  EXPECT_EQ(f.getReturnSize(out, 3), 0);
  EXPECT_EQ(f.getReturnSize(null, 3), 0);
  EXPECT_TRUE(f.get(out, 0));
  EXPECT_FALSE(f.get(null, 2));
}

TEST(FileTest, PositionRules) {
  const Byte data[4] = {1, 2, 3, 4};
  File f(data, 4);
  EXPECT_TRUE(f.pos(2));
  EXPECT_FALSE(f.pos(-1));
  EXPECT_EQ(f.pos(), 2);
  EXPECT_TRUE(f.pos(100)); // past the end of memory: allowed, reads nothing
  Byte b = 7;
  EXPECT_EQ(f.getReturnSize(&b, 1), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(f.left(), -96);
  // A write into read-only memory fails and does not make the File larger.
  EXPECT_FALSE(f.put("x", 1));
  EXPECT_EQ(f.size(), 4);
  EXPECT_FALSE(f.writeOK());

  File none;
  EXPECT_FALSE(none.pos(5));
  EXPECT_EQ(none.pos(), 5); // moved all the same
  EXPECT_FALSE(none.put("x", 1));
  EXPECT_EQ(none.getByte(), 0);
}

TEST(FileTest, BlockMemoryGrowsOverGapsWithZeros) {
  File f;
  f.writeMem(16);
  EXPECT_EQ(f.type(), FILE_MEMB);
  f.pos(100);
  EXPECT_TRUE(f.put("0123456789", 10));
  EXPECT_EQ(f.size(), 110);
  std::vector<Byte> v = Written(f);
  for (Int i = 0; i < 100; i++) ASSERT_EQ(v[i], 0) << i;
  EXPECT_EQ(0, std::memcmp(v.data() + 100, "0123456789", 10));

  // Overwrite across block boundaries, and null sources write zeros.
  f.pos(14);
  EXPECT_TRUE(f.put("ABCDEFGHIJ", 10));
  EXPECT_TRUE(f.put(null, 5));
  EXPECT_FALSE(f.put("x", -1));
  EXPECT_TRUE(f.put("x", 0));
  v = Written(f);
  EXPECT_EQ(0, std::memcmp(v.data() + 14, "ABCDEFGHIJ\0\0\0\0\0", 15));
  EXPECT_EQ(f.size(), 110);

  f.reset();
  EXPECT_EQ(f.type(), FILE_MEMB);
  EXPECT_EQ(f.size(), 0);
  EXPECT_EQ(f.pos(), 0);
  EXPECT_TRUE(f.putInt(5).writeOK());
  f.pos(0);
  EXPECT_EQ(f.getInt(), 5);
}

TEST(FileTest, CipherSeesAbsolutePlacesInMemory) {
  Secure key = TestCipher();
  std::vector<Byte> plain = RandomBytes(1000, 1);
  File w;
  w.writeMem(64, &key);
  // Uneven pieces: every byte must get the key of its absolute place.
  for (size_t at = 0; at < plain.size();) {
    Int n = Int(std::min<size_t>(plain.size() - at, 1 + at % 37));
    ASSERT_TRUE(w.put(plain.data() + at, n));
    at += size_t(n);
  }
  // Read back in other uneven pieces: a wrong key place on either side shows.
  std::vector<Byte> back(plain.size());
  w.pos(0);
  for (size_t at = 0; at < back.size();) {
    Int n = Int(std::min<size_t>(back.size() - at, 1 + at % 23));
    ASSERT_TRUE(w.get(back.data() + at, n));
    at += size_t(n);
  }
  EXPECT_EQ(back, plain);
  std::vector<Byte> expect(plain.size());
  key.secure(expect.data(), plain.data(), UInt(plain.size()), 0);

  // Memory of the caller, read in pieces from a middle place.
  File m(expect.data(), UInt(expect.size()), &key);
  m.pos(333);
  std::vector<Byte> part(100);
  ASSERT_TRUE(m.get(part.data(), 100));
  EXPECT_EQ(0, std::memcmp(part.data(), plain.data() + 333, 100));
}

TEST(FileTest, LimitWindowAndUnlimit) {
  const char text[] = "0123456789";
  File f(text, 10);
  f.pos(3);
  I64 size, at;
  f.limit(size, at, 4);
  EXPECT_EQ(f.pos(), 0);
  EXPECT_EQ(f.size(), 4);
  EXPECT_EQ(f.getByte(), '3');
  char rest[8] = {};
  EXPECT_FALSE(f.get(rest, 8)); // the window ends after "6"
  EXPECT_STREQ(rest, "456");
  f.unlimit(size, at);
  EXPECT_EQ(f.size(), 10);
  EXPECT_EQ(f.pos(), 7);
  EXPECT_EQ(f.getByte(), '7');

  // A window longer than what is left ends with the File.
  f.pos(8);
  f.limit(size, at, 1000);
  EXPECT_EQ(f.size(), 2);
  f.unlimit(size, at);
  EXPECT_EQ(f.pos(), 8);
}

TEST(FileTest, CopyEqualCrc) {
  std::vector<Byte> data = RandomBytes(5000, 2);
  File a(data.data(), UInt(data.size())), b;
  b.writeMem(128);
  // Each buffer choice: default, caller's, odd sizes.
  Byte buf[100];
  EXPECT_TRUE(a.copy(b, 0, null, 1000, false));
  EXPECT_TRUE(a.copy(b, 100, buf, 1000, false));
  EXPECT_TRUE(a.copy(b, 7, null, -1, true));
  EXPECT_EQ(Written(b), data);
  EXPECT_FALSE(a.copy(b, 0, null, 1, false)); // nothing left to read
  EXPECT_TRUE(a.copy(b, 0, null, 0, true));   // nothing to copy
  EXPECT_EQ(b.size(), 5000);

  EXPECT_TRUE(a.equal(b));
  EXPECT_TRUE(a.equal(b, 3, buf)); // odd caller buffer
  EXPECT_TRUE(a.equal(b, 101, null));
  b.pos(4999);
  b.putByte(Byte(data[4999] ^ 1));
  EXPECT_FALSE(a.equal(b));
  b.putByte(0);
  EXPECT_FALSE(a.equal(b)); // sizes differ

  File e1, e2;
  EXPECT_TRUE(e1.equal(e2));

  a.pos(1000);
  EXPECT_EQ(a.crc32(), CRC32Mem(data.data() + 1000, 4000));
  EXPECT_TRUE(a.end());
  EXPECT_EQ(a.crc32(), 0u);
}

TEST(FileTest, TypedValuesAndSwap) {
  File f;
  f.writeMem();
  f.putByte(0xAB).putBool(true).putUShort(0xBEEF).putInt(-5).putUInt(0xDEADBEEF).putFlt(1.5f);
  f << I64(-77) << Dbl(2.25);
  const Byte expect[] = {0xAB, 1, 0xEF, 0xBE, 0xFB, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0xC0, 0x3F};
  std::vector<Byte> v = Written(f);
  ASSERT_EQ(v.size(), 32u);
  EXPECT_EQ(0, std::memcmp(v.data(), expect, sizeof(expect)));

  File g;
  g.swap(f);
  EXPECT_EQ(f.type(), FILE_NONE);
  g.pos(0);
  EXPECT_EQ(g.getByte(), 0xAB);
  EXPECT_TRUE(g.getBool());
  EXPECT_EQ(g.getUShort(), 0xBEEF);
  EXPECT_EQ(g.getInt(), -5);
  EXPECT_EQ(g.getUInt(), 0xDEADBEEFu);
  EXPECT_EQ(g.getFlt(), 1.5f);
  I64 l;
  g >> l;
  EXPECT_EQ(l, -77);
  EXPECT_EQ(g.get<Dbl>(), 2.25);
}

// --- disk Files ---

TEST(FileTest, DiskWriteAppendReadThroughCipherAcrossThresholds) {
  MVTest::TempDir dir;
  Str name = S8(dir.file("big.bin"));
  Secure key = TestCipher();
  std::mt19937 g(7);
  std::vector<Byte> ref = RandomBytes(3 << 20, 3);
  // Chunks around the 256 KiB and 512 KiB thresholds, small ones, and zeros.
  const Int sizes[] = {1, 17, 262143, 262144, 262145, 524287, 524288, 524289, 1000000, 3};
  size_t at = 0;
  {
    File f;
    ASSERT_TRUE(f.writeTry(name, &key));
    EXPECT_EQ(f.type(), FILE_STD);
    for (Int i = 0; at < 2000000; i++) {
      Int n = Int(std::min<size_t>(sizes[i % Elms(sizes)], 2000000 - at));
      if (i % 5 == 4) {
        ASSERT_TRUE(f.put(null, n));
        std::fill(ref.begin() + at, ref.begin() + at + n, 0);
      } else {
        ASSERT_TRUE(f.put(ref.data() + at, n));
      }
      at += size_t(n);
    }
    EXPECT_TRUE(f.close());
  }
  {
    File f;
    ASSERT_TRUE(f.appendTry(name, &key));
    EXPECT_EQ(f.pos(), 2000000);
    EXPECT_EQ(f.size(), 2000000);
    ASSERT_TRUE(f.put(ref.data() + at, Int(ref.size() - at)));
    EXPECT_TRUE(f.close());
  }
  // Without the key the file holds the enciphered stream of the whole.
  std::string disk = MVTest::ReadFile(dir.file("big.bin"));
  ASSERT_EQ(disk.size(), ref.size());
  std::vector<Byte> enc(ref.size());
  key.secure(enc.data(), ref.data(), UInt(ref.size()), 0);
  EXPECT_EQ(0, std::memcmp(disk.data(), enc.data(), enc.size()));

  File f;
  ASSERT_TRUE(f.readStdTry(name, &key));
  EXPECT_EQ(f.size(), I64(ref.size()));
  std::vector<Byte> got(ref.size());
  // Random places and sizes, within the buffer and beyond it.
  for (Int i = 0; i < 300; i++) {
    I64 p = I64(g() % ref.size());
    Int n = Int(i % 3 == 0 ? g() % 700000 : g() % 300);
    ASSERT_TRUE(f.pos(p));
    Int r = f.getReturnSize(got.data(), n);
    ASSERT_EQ(r, Int(std::min<I64>(n, I64(ref.size()) - p)));
    ASSERT_EQ(0, std::memcmp(got.data(), ref.data() + p, size_t(r))) << "at " << p << " size " << n;
    // A step back inside the buffer, then forward again.
    if (r > 10) {
      ASSERT_TRUE(f.skip(-10));
      ASSERT_EQ(f.getByte(), ref[size_t(p + r - 10)]);
    }
  }
  f.pos(0);
  ASSERT_TRUE(f.get(got.data(), Int(got.size())));
  EXPECT_EQ(got, ref);
  f.pos(0);
  EXPECT_EQ(f.crc32(), CRC32Mem(ref.data(), Int(ref.size())));
}

// Files around the size of the bytes brought by the opening (64 KiB) and
// the disk buffer, plain and enciphered: each reads whole, moves inside and
// outside what was brought, and knows its size.
TEST(FileTest, DiskFilesOfEverySizeReadWholeAfterTheOpening) {
  MVTest::TempDir dir;
  Secure key = TestCipher();
  const Int sizes[] = {0, 1, 4095, 65535, 65536, 65537, 100000, 524288 + 65537};
  for (Int n : sizes)
    for (Secure* cipher : {static_cast<Secure*>(null), &key}) {
      SCOPED_TRACE(testing::Message() << n << (cipher ? " enciphered" : ""));
      std::vector<Byte> ref = RandomBytes(size_t(n), unsigned(n));
      Str name = S8(dir.file("f.bin"));
      {
        File w;
        ASSERT_TRUE(w.writeTry(name, cipher));
        ASSERT_TRUE(w.put(ref.data(), n));
        ASSERT_TRUE(w.close());
      }
      File f;
      ASSERT_TRUE(f.readStdTry(name, cipher));
      EXPECT_EQ(f.type(), FILE_STD);
      EXPECT_EQ(f.size(), n);
      std::vector<Byte> got(size_t(n) + 1);
      EXPECT_EQ(f.getReturnSize(got.data(), n + 1), n);
      got.resize(size_t(n));
      EXPECT_EQ(got, ref);
      EXPECT_TRUE(f.end());
      if (!n) continue;
      // Back to places inside the first bytes and beyond them, in turn.
      for (I64 p : {I64(n) - 1, I64(0), I64(n) / 2, I64(n) - 1, I64(3) % n, I64(70000) % n}) {
        ASSERT_TRUE(f.pos(p));
        EXPECT_EQ(f.getByte(), ref[size_t(p)]) << "at " << p;
      }
    }
}

// A folder is not a file: opening it fails, also when found under the data path.
TEST(FileTest, AFolderDoesNotOpenForReading) {
  MVTest::TempDir dir;
  std::filesystem::create_directories(dir.file("sub"));
  File f;
  f.writeMem().putInt(1);
  EXPECT_FALSE(f.readStdTry(S8(dir.file("sub"))));
  EXPECT_EQ(f.type(), FILE_NONE);
  EXPECT_EQ(f.size(), 0);
  DataPath(S8(dir.path()));
  EXPECT_FALSE(f.readStdTry(u"sub"));
  EXPECT_FALSE(f.readTry(u"sub"));
  DataPath(S);
  EXPECT_EQ(f.type(), FILE_NONE);
}

TEST(FileTest, DiskWritesPastTheEndAndRewrites) {
  MVTest::TempDir dir;
  Str name = S8(dir.file("w.bin"));
  File f;
  ASSERT_TRUE(f.writeTry(name));
  f.putInt(1).putInt(2);
  EXPECT_TRUE(f.pos(0));
  f.putInt(9);
  EXPECT_TRUE(f.pos(12));
  f.putInt(4);
  EXPECT_EQ(f.size(), 16);
  EXPECT_TRUE(f.close());
  std::string s = MVTest::ReadFile(dir.file("w.bin"));
  EXPECT_EQ(s, std::string("\x09\0\0\0\x02\0\0\0\0\0\0\0\x04\0\0\0", 16));

  // Reading from a File opened for writing yields nothing.
  ASSERT_TRUE(f.appendTry(name));
  EXPECT_EQ(f.getByte(), 0);
  f.pos(0);
  Byte b[4];
  EXPECT_EQ(f.getReturnSize(b, 4), 0);
  // Writing into a File opened for reading fails.
  ASSERT_TRUE(f.readStdTry(name));
  EXPECT_FALSE(f.put("x", 1));
  EXPECT_EQ(f.getInt(), 9);
}

TEST(FileTest, FailedWritesAreReportedByClose) {
  File f;
  // /dev/full takes the open but refuses every write.
  if (!f.writeTry(u"/dev/full")) GTEST_SKIP() << "no /dev/full";
  f.putInt(1); // waits in the buffer
  EXPECT_TRUE(f.writeOK());
  EXPECT_FALSE(f.flush());
  EXPECT_FALSE(f.writeOK());
  EXPECT_FALSE(f.close());
  EXPECT_EQ(f.type(), FILE_NONE);

  ASSERT_TRUE(f.writeTry(u"/dev/full"));
  std::vector<Byte> big(FILE_BUF_SIZE);
  EXPECT_FALSE(f.put(big.data(), Int(big.size()))); // a direct write
  EXPECT_FALSE(f.close());

  File ok;
  ok.writeMem();
  ok.putInt(3);
  EXPECT_TRUE(ok.close());
}

TEST(FileTest, MissingFilesLeaveAnEmptyFile) {
  MVTest::TempDir dir;
  File f;
  f.writeMem();
  f.putInt(1);
  EXPECT_FALSE(f.readStdTry(S8(dir.file("missing.bin"))));
  EXPECT_EQ(f.type(), FILE_NONE);
  EXPECT_EQ(f.size(), 0);
  EXPECT_FALSE(f.readTry(S8(dir.file("missing.bin"))));
  EXPECT_FALSE(f.readStdTry(S));
  EXPECT_FALSE(f.writeTry(S8(dir.file("no/such/folder/x"))));
  EXPECT_FALSE(f.appendTry(S8(dir.file("no/such/folder/x"))));
  EXPECT_EQ(f.type(), FILE_NONE);
}

TEST(FileTest, PlainFormsEndTheProgram) {
  Str missing = u"/nonexistent-folder/a.bin";
  struct Row {
    LANG_TYPE   lang;
    Int         op;
    const char* text;
  };
  const Row rows[] = {
      {LANG_ENGLISH, 0, "Error: Can't open '/nonexistent-folder/a.bin'"},
      {LANG_POLISH, 0, "Nie można otworzyć '/nonexistent-folder/a.bin'"},
      {LANG_ENGLISH, 1, "Error: Can't open '/nonexistent-folder/a.bin'"},
      {LANG_ENGLISH, 2, "Error: Can't create '/nonexistent-folder/a.bin'"},
      {LANG_POLISH, 2, "Nie można utworzyć '/nonexistent-folder/a.bin'"},
      {LANG_ENGLISH, 3, "Error: Can't append '/nonexistent-folder/a.bin'"},
      {LANG_POLISH, 3, "Nie można nadpisać '/nonexistent-folder/a.bin'"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EXIT(
        {
          App.lang = r.lang;
          File f;
          switch (r.op) {
            case 0: f.readStd(missing); break;
            case 1: f.read(missing); break;
            case 2: f.write(missing); break;
            default: f.append(missing); break;
          }
        },
        testing::ExitedWithCode(255), r.text);
  }
}

TEST(FileTest, RelativeNamesAreRetriedUnderTheDataPath) {
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("only-in-data.txt"), "data"));
  DataPath(S8(dir.path()));
  EXPECT_EQ(Str(DataPath()), S8(dir.path()) + u'\\');
  File f;
  EXPECT_TRUE(f.readStdTry(u"only-in-data.txt"));
  EXPECT_EQ(f.size(), 4);
  // A full name is not retried there.
  EXPECT_FALSE(f.readStdTry(u"/only-in-data.txt"));
  DataPath(S);
  EXPECT_EQ(Str(DataPath()), S);
  EXPECT_FALSE(f.readStdTry(u"only-in-data.txt"));
}

TEST(FileTest, DataPathForms) {
  DataPath(u"data");
  EXPECT_EQ(Str(DataPath()), Str(u"data\\"));
  DataPath(u"data/");
  EXPECT_EQ(Str(DataPath()), Str(u"data/"));
  DataPath(u"../data");
  Str expect = GetPath(GetPath(App.exe())) + u"\\data\\";
  EXPECT_TRUE(EqualPath(Str(DataPath()), expect));
  // The path is kept in a buffer of 260 characters: longer ones are cut.
  std::u16string lng(300, u'd');
  DataPath(Str(lng.c_str()));
  EXPECT_EQ(std::u16string(DataPath()), lng.substr(0, 259));
  DataPath(S);
  EXPECT_EQ(DataPath()[0], 0);
}
} // namespace
