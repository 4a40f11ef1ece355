/*
 * Pins down the chunk list format from both sides: the exact bytes a writer produces and what a
 * reader makes of them. A typical case writes chunks into a memory File, moves the position back
 * to 0 and steps a ChunkReader until it gives null. The writer hands out the caller's own File for
 * the data, and the reader narrows the view to one chunk at a time, so the File's position and
 * size depend on the step reached. Further cases cover lists shared by two writers, damaged bytes
 * and a File on disk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "file/chunk.h"
#include "file/file.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::Written;

namespace {
TEST(ChunkTest, ByteForm) {
  File f;
  f.writeMem();
  ChunkWriter w(f);
  File* c = w.beginChunk(u"A", 3);
  ASSERT_EQ(c, &f);
  c->put("12345", 5);
  EXPECT_TRUE(w.endChunkList());
  // After the four tag bytes comes a 1 for "a chunk follows", the name's length (1) and 'A', the
  // version (3) and the data size (5), each number in four bytes with the low byte first, then the
  // data. A 0 where the next 1 would stand ends the list.
  const std::vector<Byte> expect = {'C', 'H', 'N', 'K', 1, 1, 0, 0, 0, 'A', 3, 0, 0, 0, 5, 0, 0, 0,
                                    '1', '2', '3', '4', '5', 0};
  EXPECT_EQ(Written(f), expect);

  // An empty list is five bytes, the tag and the end byte, so the reader's first step already
  // gives null.
  File e;
  e.writeMem();
  ChunkWriter(e).endChunkList();
  EXPECT_EQ(Written(e), (std::vector<Byte>{'C', 'H', 'N', 'K', 0}));
  e.pos(0);
  ChunkReader r(e);
  EXPECT_EQ(r(), null);

  ChunkWriter none;
  EXPECT_EQ(none.beginChunk(u"x", 1), null);
}

TEST(ChunkTest, ReaderSkipsWhatItDoesNotRead) {
  File f;
  f.writeMem();
  {
    ChunkWriter w(f);
    w.beginChunk(u"First", 1)->put("abcde", 5);
    w.beginChunk(u"\u0105second", 7)->putInt(42).putStr(u"in");
    w.beginChunk(u"Empty", 0);
    w.endChunkList();
  }
  f.putInt(-1); // something after the list
  f.pos(0);
  ChunkReader r;
  ASSERT_TRUE(r.read(f));
  File* c = r();
  ASSERT_NE(c, null);
  EXPECT_EQ(r.name(), Str(u"First"));
  EXPECT_EQ(r.ver(), 1u);
  EXPECT_EQ(c->size(), 5);
  EXPECT_EQ(c->pos(), 0);
  c->getByte();
  c->getByte(); // 2 of 5 read
  // This step has to pass over the 3 unread bytes of "First" to reach the next header.
  c = r();
  ASSERT_NE(c, null);
  EXPECT_EQ(r.name(), Str(u"\u0105second"));
  EXPECT_EQ(r.ver(), 7u);
  EXPECT_EQ(c->getInt(), 42);
  EXPECT_EQ(c->getStr(), Str(u"in"));
  EXPECT_TRUE(c->end());
  EXPECT_EQ(c->getInt(), 0); // the window ends with the chunk
  c = r();
  ASSERT_NE(c, null);
  // A chunk without data still comes back as a File, of size 0; null is kept for the end of the
  // list.
  EXPECT_EQ(c->size(), 0);
  EXPECT_EQ(r(), null);
  // The full view is back, after the end byte.
  EXPECT_EQ(f.getInt(), -1);
  EXPECT_TRUE(f.end());
}

TEST(ChunkTest, ResumeLetsWritersShareOneList) {
  File f;
  f.writeMem();
  {
    ChunkWriter a;
    a.resume(f);
    a.beginChunk(u"a", 1)->putByte(1);
  } // closed by the destructor: no end byte
  {
    ChunkWriter b;
    // The first writer is gone by now, so chunk "a" is complete and the File stands where the next
    // header belongs.
    b.resume(f);
    b.beginChunk(u"b", 2)->putByte(2);
    EXPECT_TRUE(b.endChunk());
  }
  std::vector<Byte> v = Written(f);
  // No name, size or value here has the code of 'C', so the count shows that the second resume did
  // not write the tag again.
  EXPECT_EQ(std::count(v.begin(), v.end(), Byte('C')), 1);
  f.pos(0);
  ChunkReader r(f);
  ASSERT_NE(r(), null);
  EXPECT_EQ(r.name(), Str(u"a"));
  File* c = r();
  ASSERT_NE(c, null);
  EXPECT_EQ(r.name(), Str(u"b"));
  EXPECT_EQ(c->getByte(), 2);
  EXPECT_EQ(r(), null); // ends where the File ends
}

// A writer moved to a new list first completes the open chunk and ends the
// old list.
TEST(ChunkTest, BeginningAListEndsTheOpenOne) {
  File a, b;
  a.writeMem();
  b.writeMem();
  ChunkWriter w(a);
  w.beginChunk(u"x", 1)->put("ab", 2);
  w.beginChunkList(b);
  w.beginChunk(u"y", 2)->putByte(7);
  w.endChunkList();
  const std::vector<Byte> first = {'C', 'H', 'N', 'K', 1, 1, 0, 0, 0, 'x', 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0};
  const std::vector<Byte> second = {'C', 'H', 'N', 'K', 1, 1, 0, 0, 0, 'y', 2, 0, 0, 0, 1, 0, 0, 0, 7, 0};
  EXPECT_EQ(Written(a), first);
  EXPECT_EQ(Written(b), second);
  EXPECT_EQ(w.beginChunk(u"z", 3), null); // detached after the end
}

TEST(ChunkTest, DamagedListsEndCleanly) {
  File good;
  good.writeMem();
  {
    ChunkWriter w(good);
    w.beginChunk(u"one", 1)->put("0123456789", 10);
    w.beginChunk(u"two", 2)->put("abc", 3);
    w.endChunkList();
  }
  std::vector<Byte> bytes = Written(good);

  // A wrong tag.
  std::vector<Byte> bad = bytes;
  bad[0] = 'X';
  File t(bad.data(), UInt(bad.size()));
  ChunkReader r;
  EXPECT_FALSE(r.read(t));
  EXPECT_EQ(t.pos(), 4);
  EXPECT_EQ(r(), null);

  // An oversize chunk is cut where the File ends.
  bad = bytes;
  // Index 19 is the tag (4), the chunk byte (1), the name length (4), "one" (3), the version (4)
  // and three bytes of the size.
  bad[4 + 1 + 4 + 3 + 4 + 3] = 0xFF; // top byte of the first size
  File o(bad.data(), UInt(bad.size()));
  ASSERT_TRUE(r.read(o));
  File* c = r();
  ASSERT_NE(c, null);
  // The data starts at byte 20 of 50, so the chunk gets the remaining 30 bytes, and nothing is
  // left to be read as "two".
  EXPECT_EQ(c->size(), I64(bytes.size()) - 20);
  EXPECT_EQ(r(), null);

  // Every truncation walks to an end without reading outside the data.
  for (size_t n = 0; n <= bytes.size(); n++) {
    File f(bytes.data(), UInt(n));
    ChunkReader k;
    if (!k.read(f)) continue;
    Int chunks = 0;
    while (File* ch = k()) {
      // One byte more than the chunk holds is asked for, so the read runs into the end of the
      // window.
      std::vector<Byte> sink(size_t(ch->size()) + 1);
      ch->get(sink.data(), Int(sink.size()));
      ASSERT_LT(++chunks, 3);
    }
  }
}

TEST(ChunkTest, DiskListWithCheckedClose) {
  MVTest::TempDir dir;
  Str name = Str(dir.file("list.chnk").c_str());
  File f;
  ASSERT_TRUE(f.writeTry(name));
  ChunkWriter w(f);
  w.beginChunk(u"data", 5)->putInt(123);
  EXPECT_TRUE(w.endChunkList());
  EXPECT_TRUE(f.close());
  ASSERT_TRUE(f.readStdTry(name));
  ChunkReader r(f);
  File* c = r();
  ASSERT_NE(c, null);
  EXPECT_EQ(r.ver(), 5u);
  EXPECT_EQ(c->getInt(), 123);
  EXPECT_EQ(r(), null);

  // On Linux this device opens normally but fails writes for lack of space. Where it can't be
  // opened the check is skipped; otherwise both the end of the list and the close must report the
  // failure.
  if (f.writeTry(u"/dev/full")) {
    ChunkWriter full(f);
    full.beginChunk(u"x", 1)->put(null, FILE_BUF_SIZE);
    EXPECT_FALSE(full.endChunkList());
    EXPECT_FALSE(f.close());
  }
}
} // namespace
