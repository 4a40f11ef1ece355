/*
 * Checks a palette that gives materials small indices, with entry 0 kept for no material, and that
 * can be written in two forms. The tests add materials, drop entries singly or through a table of
 * used indices, then write and read back the full record, which holds names, and the compact one,
 * which refers to names in a library. Loaded entries are compared by pointer with what Mtrl()
 * gives, so a reload has to find the same material. Damaged or cut records have to make the
 * reading call return false.
 */
#include "edit/world/material_palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/str_library.h"
#include "file/file.h"
#include "testing/file_bytes.h"
#include "world_materials.h"

using namespace MV;

namespace world_test {
class MaterialPaletteTest : public WorldMaterials {};

TEST_F(MaterialPaletteTest, IndicesStartWithTheNullEntryAndStopAt255) {
  Edit::MaterialPalette p;
  EXPECT_EQ(p.getMaterialIndex(MaterialPtr()), 0); // empty palette, null material
  EXPECT_EQ(p.elms(), 1);
  // Emptied so that the next call, with a material that is not null, has to add entry 0 itself
  // before it hands out index 1.
  p.del();
  EXPECT_EQ(p.getMaterialIndex(Mtrl(1)), 1);
  EXPECT_EQ(p.elms(), 2);
  EXPECT_FALSE(p[0]);
  EXPECT_EQ(p.getMaterialIndex(Mtrl(1)), 1); // found, not appended
  EXPECT_EQ(p.getMaterialIndex(MaterialPtr()), 0);
  for (Int i = 2; i <= 254; i++) ASSERT_EQ(p.getMaterialIndex(Mtrl(i)), i);
  EXPECT_EQ(p.elms(), 255);
  EXPECT_EQ(p.getMaterialIndex(Mtrl(255)), -1); // the 256th distinct one
  EXPECT_EQ(p.getMaterialIndex(Mtrl(254)), 254);
  EXPECT_EQ(p.elms(), 255);
}

TEST_F(MaterialPaletteTest, RemoveKeepsOrderAndNeverEntryZero) {
  Edit::MaterialPalette p;
  for (Int i = 1; i <= 3; i++) p.getMaterialIndex(Mtrl(i));
  // Only the middle call changes anything: from null, 1, 2, 3 it takes out 2, and 3 moves down
  // from index 3 to 2. Entry 0 and an index past the end are ignored.
  p.remove(0);
  p.remove(2);
  p.remove(7);
  ASSERT_EQ(p.elms(), 3);
  EXPECT_FALSE(p[0]);
  EXPECT_EQ(p[1](), Mtrl(1)());
  EXPECT_EQ(p[2](), Mtrl(3)());
}

TEST_F(MaterialPaletteTest, CleanRemovesUnusedAndFillsTheRemap) {
  Edit::MaterialPalette p;
  for (Int i = 1; i <= 4; i++) p.getMaterialIndex(Mtrl(i));
  Bool used[256] = {};
  Byte remap[256];
  // A filler that no kept entry gets here, so the checks below can tell slots clean() wrote from
  // slots it left alone.
  for (Int i = 0; i < 256; i++) remap[i] = 77;
  used[2] = used[4] = true;
  ASSERT_TRUE(p.clean(used, remap));
  ASSERT_EQ(p.elms(), 3);
  EXPECT_EQ(p[1](), Mtrl(2)());
  EXPECT_EQ(p[2](), Mtrl(4)());
  EXPECT_EQ(remap[0], 0);
  EXPECT_EQ(remap[2], 1);
  EXPECT_EQ(remap[4], 2);
  EXPECT_EQ(remap[1], 77); // removed: left as it was
  EXPECT_EQ(remap[3], 77);
  // The palette is now null, 2, 4, so indices 1 and 2 cover it; with nothing to remove, clean()
  // returns false.
  used[1] = used[2] = true; // everything from 1 on used now
  EXPECT_FALSE(p.clean(used, remap));
  EXPECT_EQ(p.elms(), 3);
}

TEST_F(MaterialPaletteTest, RecordBytesAndRoundTrip) {
  Edit::MaterialPalette p;
  p.getMaterialIndex(Mtrl(1));
  File f;
  f.writeMem();
  ASSERT_TRUE(p.save(f));
  // version 0, count 2, "" and "m1.mtrl" as 8-bit strings.
  std::string expected = std::string("\x00\x02", 2) + std::string("\x00\x00\x00\x00", 4) +
                         std::string("\x07\x00\x00\x00", 4) + "m1.mtrl";
  EXPECT_EQ(MVTest::WrittenString(f), expected);
  Edit::MaterialPalette q;
  f.pos(0);
  ASSERT_TRUE(q.load(f));
  ASSERT_EQ(q.elms(), 2);
  EXPECT_FALSE(q[0]);
  EXPECT_EQ(q[1](), Mtrl(1)());
}

TEST_F(MaterialPaletteTest, BadRecordsAreRefused) {
  Edit::MaterialPalette p;
  p.getMaterialIndex(Mtrl(1));
  p.getMaterialIndex(Mtrl(2));
  File f;
  f.writeMem();
  p.save(f);
  std::string good = MVTest::WrittenString(f);
  std::string v1 = good;
  v1[0] = 1;
  File r;
  Edit::MaterialPalette q;
  r.readMem(v1.data(), UInt(v1.size()));
  EXPECT_FALSE(q.load(r));
  // Tries lengths from zero to one byte short of the whole record.
  for (size_t cut = 0; cut < good.size(); cut++) {
    r.readMem(good.data(), UInt(cut));
    EXPECT_FALSE(q.load(r)) << cut;
  }
}

TEST_F(MaterialPaletteTest, MissingMaterialLoadsWithoutEndingTheProgram) {
  // The cache in the mode in which a required element ends the program
  // (an editor test before may have left it giving dummies).
  const UInt mode = _Materials.mode(CACHE_EXIT);
  File f;
  f.writeMem();
  f.cmpUIntV(0).putByte(2).putStr(u"").putStr(u"x-missing.mtrl");
  f.pos(0);
  Edit::MaterialPalette q;
  ASSERT_TRUE(q.load(f));
  ASSERT_EQ(q.elms(), 2);
  // The missing material leaves a null entry instead of dropping out, so the count stays 2 and
  // stored indices keep their meaning.
  EXPECT_FALSE(q[1]);
  _Materials.mode(mode);
}

TEST_F(MaterialPaletteTest, CompactRecordThroughTheLibrary) {
  Edit::MaterialPalette p;
  p.getMaterialIndex(Mtrl(1));
  p.getMaterialIndex(Mtrl(2));
  Memc<Str> names;
  p.names(names);
  StrLibrary lib(names, false);
  File f;
  f.writeMem();
  ASSERT_TRUE(p.compress(f, lib));
  std::string good = MVTest::WrittenString(f);
  ASSERT_EQ(good.size(), 4u); // count and three one-byte references
  Edit::MaterialPalette q;
  File r;
  r.readMem(good.data(), UInt(good.size()));
  ASSERT_TRUE(q.decompress(r, lib));
  ASSERT_EQ(q.elms(), 3);
  EXPECT_FALSE(q[0]);
  EXPECT_EQ(q[1](), Mtrl(1)());
  EXPECT_EQ(q[2](), Mtrl(2)());
  // A reference past the library, and every truncation.
  std::string bad = good;
  // Byte 0 is the count and byte 1 the null entry's reference, so this replaces the first
  // material's with an index one past the last name.
  bad[2] = char(lib.elms());
  r.readMem(bad.data(), UInt(bad.size()));
  EXPECT_FALSE(q.decompress(r, lib));
  for (size_t cut = 0; cut < good.size(); cut++) {
    r.readMem(good.data(), UInt(cut));
    EXPECT_FALSE(q.decompress(r, lib)) << cut;
  }
  // A name outside the library travels inline.
  StrLibrary small(Memc<Str>(), false);
  f.reset();
  p.compress(f, small);
  std::string inl = MVTest::WrittenString(f);
  r.readMem(inl.data(), UInt(inl.size()));
  ASSERT_TRUE(q.decompress(r, small));
  EXPECT_EQ(q[2](), Mtrl(2)());
}
} // namespace world_test
