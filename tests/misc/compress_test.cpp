#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "file/file.h"
#include "misc/compress.h"
#include "testing/file_bytes.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::RandomBytes;
using MVTest::Written;

namespace {
typedef std::vector<Byte> Bytes;

Bytes Pack(const Bytes& raw, COMPRESS_TYPE type, Int level = 9, Bool mt = false) {
  File src(raw.data(), UInt(raw.size())), dest;
  dest.writeMem();
  EXPECT_TRUE(Compress(src, dest, type, level, mt)) << "method " << Int(type);
  return Written(dest);
}

// Decompress of the bytes; null result when it fails.
Bool Unpack(const Bytes& packed, Bytes& raw) {
  File src(packed.data(), UInt(packed.size())), dest;
  dest.writeMem();
  Bool ok = Decompress(src, dest);
  raw = Written(dest);
  return ok;
}

// Words in a random order, n bytes of them (the last one cut). Copied into
// place, not inserted: the round trip makes 17 MiB of it.
Bytes Text(size_t n) {
  static const char* words[] = {"mesh ", "material ", "the ", "engine ", "loads ", "a ", "world\r\n", "42 ", "\t"};
  std::mt19937 g(5);
  Bytes        v(n + 16); // room for the longest word past the end
  for (size_t at = 0; at < n;) {
    const char* w = words[g() % 9];
    size_t      l = strlen(w);
    std::memcpy(&v[at], w, l);
    at += l;
  }
  v.resize(n);
  return v;
}

struct Method {
  const char*   name;
  COMPRESS_TYPE type;
  Int           level;
  Bool          mt;
};
const Method METHODS[] = {
    {"none", COMPRESS_NONE, 0, false},     {"zlib 0", COMPRESS_ZLIB, 0, false}, {"zlib 9", COMPRESS_ZLIB, 9, false},
    {"lzma", COMPRESS_LZMA, 1, false},     {"lzma mt", COMPRESS_LZMA, 1, true}, {"snappy", COMPRESS_SNAPPY, 0, false},
    {"rle", COMPRESS_RLE, 0, false},
};

TEST(CompressTest, EveryMethodRoundTrips) {
  struct Input {
    const char* name;
    Bytes       data;
  };
  Bytes mixed = Text(17 << 20);
  for (size_t i = 0; i < mixed.size(); i += 4096) mixed[i] = Byte(i >> 12); // some variety
  const Input inputs[] = {
      {"empty", {}},
      {"1 byte", {7}},
      {"3 equal", {9, 9, 9}},
      {"1000 equal", Bytes(1000, 0x55)},
      {"1 MiB random", RandomBytes(1 << 20, 1)},
      {"1 MiB text", Text(1 << 20)},
      {"17 MiB", mixed},
  };
  for (const Method& m : METHODS)
    for (const Input& in : inputs) {
      SCOPED_TRACE(std::string(m.name) + " / " + in.name);
      Bytes packed = Pack(in.data, m.type, m.level, m.mt);
      ASSERT_GE(packed.size(), 7u);
      EXPECT_EQ(packed[0], 0);
      EXPECT_EQ(packed[1], m.type);
      File p(packed.data(), UInt(packed.size()));
      EXPECT_EQ(DecompressedSize(p), Long(in.data.size()));
      EXPECT_EQ(p.pos(), 0);
      Bytes raw;
      ASSERT_TRUE(Unpack(packed, raw));
      ASSERT_TRUE(raw == in.data);
    }
}

TEST(CompressTest, ContainerHeaderAndEmptyInput) {
  for (const Method& m : METHODS) {
    SCOPED_TRACE(m.name);
    Bytes packed = Pack({}, m.type);
    // Form 0, the method, raw size 0, then the packed size.
    UInt size = packed[3] | packed[4] << 8 | packed[5] << 16 | UInt(packed[6]) << 24;
    EXPECT_EQ(size, packed.size() - 7);
    if (m.type == COMPRESS_RLE || m.type == COMPRESS_NONE) {
      EXPECT_EQ(packed.size(), 7u);
    }
  }
  // A raw size of 300 takes a two-byte varint.
  Bytes packed = Pack(Bytes(300, 1), COMPRESS_NONE);
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 8), (Bytes{0, 0, 0xAC, 0x02, 0x2C, 0x01, 0, 0}));
  EXPECT_EQ(packed.size(), 308u);
}

TEST(CompressTest, RunLengthBytes) {
  struct Row {
    Bytes raw, data;
  };
  Bytes thousand = {0xCB, 0x0F, 0x55};
  const Row rows[] = {
      {{0x41, 0x42, 0x43, 0x43, 0x43, 0x43, 0x43, 0x44}, {0x02, 0x41, 0x42, 0x05, 0x43, 0x00, 0x44}},
      {Bytes(1000, 0x55), thousand},
      {{1, 1, 2}, {0x04, 1, 1, 2}},
      {{1, 1}, {0x02, 1, 1}},
      {{3, 3, 3}, {0x01, 3}},
  };
  for (const Row& r : rows) {
    Bytes packed = Pack(r.raw, COMPRESS_RLE);
    File  p(packed.data(), UInt(packed.size()));
    EXPECT_EQ(p.decUIntV(), 0u);
    EXPECT_EQ(p.getByte(), COMPRESS_RLE);
    EXPECT_EQ(p.decUIntV(), r.raw.size());
    EXPECT_EQ(p.getUInt(), r.data.size());
    EXPECT_EQ(Bytes(packed.begin() + p.pos(), packed.end()), r.data);
  }
}

Bytes Container(UInt raw, COMPRESS_TYPE method, const Bytes& data) {
  File f;
  f.writeMem();
  f.cmpUIntV(0).putByte(method).cmpUIntV(raw).putUInt(UInt(data.size()));
  f.put(data.data(), Int(data.size()));
  return Written(f);
}

TEST(CompressTest, DamagedContainersFail) {
  // Run-length streams that produce one byte too many or too few, and tokens cut short.
  Bytes raw;
  EXPECT_FALSE(Unpack(Container(4, COMPRESS_RLE, {0x01, 7}), raw));      // 3 bytes for 4
  EXPECT_FALSE(Unpack(Container(2, COMPRESS_RLE, {0x01, 7}), raw));      // 3 bytes for 2
  EXPECT_FALSE(Unpack(Container(3, COMPRESS_RLE, {0x01}), raw));         // no byte after the repeat
  EXPECT_FALSE(Unpack(Container(3, COMPRESS_RLE, {0x04, 1, 2}), raw));   // literal runs past the data
  EXPECT_FALSE(Unpack(Container(9, COMPRESS_RLE, {0x81}), raw));         // token runs past the data
  EXPECT_FALSE(Unpack(Container(1, COMPRESS_RLE, {}), raw));             // empty data for 1 byte
  EXPECT_TRUE(Unpack(Container(3, COMPRESS_RLE, {0x01, 7}), raw));
  EXPECT_EQ(raw, Bytes(3, 7));
  // A huge repeat token beyond the announced size: refused before any output.
  EXPECT_FALSE(Unpack(Container(100, COMPRESS_RLE, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1}), raw));
  EXPECT_TRUE(raw.empty());
  // 4 GiB announced over a few bytes of data: no allocation of the announced size.
  for (COMPRESS_TYPE t : {COMPRESS_RLE, COMPRESS_SNAPPY, COMPRESS_ZLIB, COMPRESS_LZMA, COMPRESS_NONE})
    EXPECT_FALSE(Unpack(Container(0xFFFFFFFFu, t, {0x01, 7}), raw)) << Int(t);
  // Stored data must have equal sizes.
  EXPECT_FALSE(Unpack(Container(5, COMPRESS_NONE, {1, 2, 3}), raw));
  // Unknown forms and methods.
  EXPECT_FALSE(Unpack({0x01, 0, 0, 0, 0, 0, 0}, raw));
  EXPECT_FALSE(Unpack(Container(0, COMPRESS_TYPE(5), {}), raw));
  Bytes first = {0x01, 0, 0, 0, 0, 0, 0};
  File f(first.data(), UInt(first.size()));
  EXPECT_EQ(DecompressedSize(f), -1);
  // Snappy blocks announcing another size than the container.
  Bytes sn = Pack(Text(1000), COMPRESS_SNAPPY);
  sn[2] = 0xE7; // 999 instead of 1000 (E8 07)
  EXPECT_FALSE(Unpack(sn, raw));
  // A zlib stream longer than announced stops at the announced size.
  Bytes big = Pack(Bytes(1 << 20, 0), COMPRESS_ZLIB);
  Bytes bomb = Container(10, COMPRESS_ZLIB, Bytes(big.begin() + 8, big.end()));
  File bs(bomb.data(), UInt(bomb.size())), out;
  out.writeMem();
  EXPECT_FALSE(Decompress(bs, out));
  EXPECT_LE(out.size(), 10);
}

// The LZMA decoder's dictionary: never more than the raw size needs, and
// never more than the largest the writer uses (64 MiB), whatever the header
// asks for; a stream that would need more is refused before decoding.
TEST(CompressTest, LZMADictionaryIsBounded) {
  const Bytes text = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  Bytes packed = Pack(text, COMPRESS_LZMA, 0);
  ASSERT_EQ(packed[2], 10); // the raw size as a one-byte cmpUIntV: the LZMA data start at 7
  const Bytes lzma(packed.begin() + 7, packed.end());
  auto stream = [&](UInt raw, UInt dict) {
    Bytes data = lzma;
    for (Int i = 0; i < 4; i++) data[size_t(1 + i)] = Byte(dict >> (8 * i));
    return Container(raw, COMPRESS_LZMA, data);
  };
  struct Case {
    UInt raw, dict;
    Bool ok;
    size_t produced; // bytes decoded before the result
  } cases[] = {
      {10, 0xFFFFFFFFu, true, 10},            // a huge dictionary for 10 bytes: only what 10 bytes need
      {(64u << 20) + 1, 64u << 20, false, 10}, // within the largest: decoded (then short of the raw size)
      {(64u << 20) + 1, 128u << 20, false, 0}, // would need more than the largest: refused at once
      {0xFFFFFFFFu, 0xFFFFFFFFu, false, 0},
  };
  for (const Case& c : cases) {
    Bytes raw;
    EXPECT_EQ(Unpack(stream(c.raw, c.dict), raw), c.ok) << c.raw << " " << c.dict;
    EXPECT_EQ(raw.size(), c.produced) << c.raw << " " << c.dict;
    if (c.ok) {
      EXPECT_EQ(raw, text);
    }
  }
  // Found by fuzzing: 16 bytes announcing 2.6 GB with a dictionary as large.
  std::string bytes = MVTest::FuzzRegression("compress/lzma-dictionary-from-raw-size.bin");
  Bytes raw;
  EXPECT_FALSE(Unpack(Bytes(bytes.begin(), bytes.end()), raw));
  EXPECT_TRUE(raw.empty());
}

TEST(CompressTest, TruncatedAndFlippedContainersFailCleanly) {
  Bytes text = Text(3000);
  text.insert(text.end(), 500, 'z');
  for (const Method& m : METHODS) {
    SCOPED_TRACE(m.name);
    Bytes packed = Pack(text, m.type, m.level, m.mt), raw;
    for (size_t n = 0; n < packed.size(); n++) {
      Bytes cut(packed.begin(), packed.begin() + n);
      ASSERT_FALSE(Unpack(cut, raw)) << "cut at " << n;
    }
    // Flipped bytes: either detected or, where the method has no check,
    // still exactly the announced size.
    std::mt19937 g(11);
    for (Int i = 0; i < 200; i++) {
      Bytes bad = packed;
      bad[g() % bad.size()] ^= Byte(1 + g() % 255);
      if (Unpack(bad, raw)) {
        ASSERT_EQ(raw.size(), text.size());
      }
    }
  }
}

TEST(CompressTest, LegacyContainer) {
  Bytes text = Text(5000);
  Bytes z(size_t(ZLIBSize(5000)));
  Int   zs = Int(z.size());
  ASSERT_TRUE(ZLIBCompress(z.data(), zs, text.data(), 5000, 6));
  auto legacy = [](Byte method, const Bytes& raw, const Bytes& data) {
    File f;
    f.writeMem();
    f.putByte(0x43).putUInt(0xDEADBEEF).putByte(method).putUInt(UInt(raw.size())).putUInt(UInt(data.size()));
    f.put(data.data(), Int(data.size()));
    return Written(f);
  };
  Bytes packed = legacy(COMPRESS_ZLIB, text, Bytes(z.begin(), z.begin() + zs)), raw;
  File p(packed.data(), UInt(packed.size()));
  EXPECT_EQ(DecompressedSize(p), 5000);
  ASSERT_TRUE(Unpack(packed, raw));
  EXPECT_EQ(raw, text);
  EXPECT_TRUE(Unpack(legacy(COMPRESS_NONE, {1, 2}, {1, 2}), raw));
  EXPECT_EQ(raw, (Bytes{1, 2}));
  // Snappy and run-length data were never written in the legacy form.
  EXPECT_FALSE(Unpack(legacy(COMPRESS_SNAPPY, {}, {}), raw));
}

TEST(CompressTest, UnknownMethodFailsAfterTheHeader) {
  Bytes raw = {1, 2, 3};
  File  src(raw.data(), 3), dest;
  dest.writeMem();
  EXPECT_FALSE(Compress(src, dest, COMPRESS_TYPE(9), 5, false));
  Bytes w = Written(dest);
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(Bytes(w.begin(), w.begin() + 3), (Bytes{0, 9, 3}));
}

TEST(CompressTest, MultiThreadedLZMAGivesTheSameBytes) {
  Bytes text = Text(300000);
  EXPECT_EQ(Pack(text, COMPRESS_LZMA, 9, false), Pack(text, COMPRESS_LZMA, 9, true));
  // Levels outside 0-9 are clamped.
  EXPECT_EQ(Pack(text, COMPRESS_ZLIB, 42), Pack(text, COMPRESS_ZLIB, 9));
  EXPECT_EQ(Pack(text, COMPRESS_LZMA, -3), Pack(text, COMPRESS_LZMA, 0));
}

TEST(CompressTest, ContainersInSequenceOnDisk) {
  MVTest::TempDir dir;
  Str name = Str(dir.file("c.bin").c_str());
  Bytes a = Text(700000), b = RandomBytes(300000, 4);
  {
    File out;
    ASSERT_TRUE(out.writeTry(name));
    for (const Method& m : METHODS) {
      File sa(a.data(), UInt(a.size())), sb(b.data(), UInt(b.size()));
      ASSERT_TRUE(Compress(sa, out, m.type, m.level, m.mt));
      ASSERT_TRUE(Compress(sb, out, m.type, m.level, m.mt));
    }
    out.putInt(-7);
    ASSERT_TRUE(out.close());
  }
  File in;
  ASSERT_TRUE(in.readStdTry(name));
  for (const Method& m : METHODS) {
    SCOPED_TRACE(m.name);
    for (const Bytes* want : {&a, &b}) {
      File dest;
      dest.writeMem();
      ASSERT_TRUE(Decompress(in, dest));
      ASSERT_TRUE(Written(dest) == *want);
    }
  }
  EXPECT_EQ(in.getInt(), -7); // each container left the File right after itself
}

// Packed data that lies within one block of block memory is decoded where
// it is, data that spans blocks through a copy: both, and the position
// after each container, come out the same.
TEST(CompressTest, ContainersInSequenceInBlockMemory) {
  Bytes a = Text(3000), b = RandomBytes(700, 6), c = Text(9000);
  File  all;
  all.writeMem(4096);
  for (const Method& m : METHODS)
    for (const Bytes* in : {&a, &b, &c}) {
      File s(in->data(), UInt(in->size()));
      ASSERT_TRUE(Compress(s, all, m.type, m.level, m.mt));
    }
  all.putInt(-9);
  all.pos(0);
  for (const Method& m : METHODS) {
    SCOPED_TRACE(m.name);
    for (const Bytes* want : {&a, &b, &c}) {
      File dest;
      dest.writeMem();
      ASSERT_TRUE(Decompress(all, dest));
      ASSERT_TRUE(Written(dest) == *want);
    }
  }
  EXPECT_EQ(all.getInt(), -9);
}

// snappy into block memory: within one block (decoded where it lies) and
// across blocks, after bytes already there; a block that fails part way
// leaves the size, and zeros past the end.
TEST(CompressTest, SnappyIntoBlockMemory) {
  Bytes raw = Text(5000), packed = Pack(raw, COMPRESS_SNAPPY);
  // The same container with a block announcing 5000 bytes: 300 bytes of
  // literal, then a copy from 4096 bytes back, before any output.
  size_t head = 0;
  for (size_t h = 4; h <= 8 && !head; h++) {
    UInt n;
    std::memcpy(&n, &packed[h - 4], 4);
    if (n == packed.size() - h) head = h;
  }
  ASSERT_NE(head, 0u);
  Bytes block = {0x88, 0x27, 0xF4, 0x2B, 0x01};
  block.insert(block.end(), 300, Byte('x'));
  block.insert(block.end(), {0xFE, 0x00, 0x10});
  Bytes bad(packed.begin(), packed.begin() + Int(head));
  UInt  size = UInt(block.size());
  std::memcpy(&bad[head - 4], &size, 4);
  bad.insert(bad.end(), block.begin(), block.end());

  for (UInt block_size : {256u, 1u << 16}) { // many pieces, one
    SCOPED_TRACE(block_size);
    File dest;
    dest.writeMem(block_size);
    dest.put("head", 4);
    File src(packed.data(), UInt(packed.size()));
    ASSERT_TRUE(Decompress(src, dest));
    EXPECT_EQ(dest.size(), 4 + I64(raw.size()));
    Bytes all = Written(dest);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), all.begin() + 4));

    File damaged;
    damaged.writeMem(block_size);
    damaged.put("ab", 2);
    File s2(bad.data(), UInt(bad.size()));
    EXPECT_FALSE(Decompress(s2, damaged));
    EXPECT_EQ(damaged.size(), 2);
    damaged.pos(1000);
    damaged.putByte(7); // the gap reads as zeros
    Bytes after = Written(damaged);
    ASSERT_EQ(after.size(), 1001u);
    for (size_t i = 2; i < 1000; i++) ASSERT_EQ(after[i], 0) << i;
  }
}

TEST(CompressTest, Compressable) {
  const char* packed[] = {"jpg", "jpeg", "png", "mp3", "wma", "ogg",  "flac", "m4a", "avi", "mpg",
                          "mpeg", "mp4", "m4v", "mkv", "wmv", "rmvb", "divx", "ogm", "ogv", "theora",
                          "vob",  "flv", "zip", "rar", "7z",  "tar",  "gz",   "bz2", "tgz", "tbz"};
  for (const char* e : packed) EXPECT_FALSE(Compressable(Str(e))) << e;
  EXPECT_FALSE(Compressable(u"PNG"));
  EXPECT_TRUE(Compressable(u"wav"));
  EXPECT_TRUE(Compressable(u"mesh"));
  EXPECT_TRUE(Compressable(S));
}

TEST(CompressTest, ZLIBHelpers) {
  Bytes text = Text(10000);
  Int   room = ZLIBSize(10000);
  EXPECT_GE(room, 10000);
  Bytes z(static_cast<size_t>(room));
  Int   zs = room;
  ASSERT_TRUE(ZLIBCompress(z.data(), zs, text.data(), 10000, 9));
  EXPECT_LT(zs, 10000);
  Bytes back(10000);
  Int   bs = 10000;
  ASSERT_TRUE(ZLIBDecompress(back.data(), bs, z.data(), zs));
  EXPECT_EQ(bs, 10000);
  EXPECT_EQ(back, text);
  bs = 100; // too little room
  EXPECT_FALSE(ZLIBDecompress(back.data(), bs, z.data(), zs));
  bs = 10000;
  EXPECT_FALSE(ZLIBDecompress(back.data(), bs, z.data(), zs / 2)); // cut short
  Int small = 5;
  EXPECT_FALSE(ZLIBCompress(z.data(), small, text.data(), 10000, 9));
}
} // namespace
