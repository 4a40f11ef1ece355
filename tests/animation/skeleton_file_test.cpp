/*
 * Exercises skeleton loading and saving through in-memory files. Hand-written version 0 and 1
 * streams must load and be saved again in the current layout, a saved skeleton must survive a
 * round trip byte for byte, and damaged data must be refused. A file written in memory is rewound
 * with pos(0) before it is read, because writing leaves the position at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "animation/skeleton.h"
#include "base/memc.h"
#include "file/file.h"

using namespace MV;

namespace skeleton_file_test {
// An old-format file written here field by field: 16-byte names.
static void PutOldSkeleton(File& f, UInt version) {
  f.put("SKEL", 4);
  f.cmpUIntV(version);
  if (version == 0) f.putByte(7); // read and ignored
  f.putUShort(2).putUShort(1);
  if (version == 1) f.putUShort(0xBEEF); // read and ignored
  const char* names[2] = {"Body", "HeadWithLongName"};
  for (Int b = 0; b < 2; b++) {
    // The last three floats are the position, so bone 1 gets (1, 2, 3); the first six are two
    // direction vectors.
    for (Flt v : {0.f, 0.f, 1.f, 0.f, 1.f, 0.f, Flt(b), 2.f, 3.f}) f.putFlt(v);
    char name[16] = {};
    // The second name is exactly 16 characters, so it fills the field with no terminator and the
    // loader has to supply the zeros after it.
    std::memcpy(name, names[b], std::strlen(names[b]) < 16 ? std::strlen(names[b]) : 16);
    f.put(name, 16);
    f.putByte(b ? 0 : 255).putByte(BONE_RAGDOLL).putByte(0xAA).putByte(0xAA);
    // The first float is the length: 0.5 for bone 0 and 1.5 for bone 1.
    f.putFlt(0.5f + b).putFlt(0.25f).putFlt(0.4f);
  }
  for (Flt v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 4.f, 5.f, 6.f}) f.putFlt(v);
  char name[16] = {'H', 'a', 't'};
  f.put(name, 16);
  f.putByte(1).putByte(9).putByte(9).putByte(9);
}

static Memc<Byte> Bytes(File& f) {
  Memc<Byte> out;
  f.pos(0);
  Byte b;
  while (f.get(&b, 1)) out.New() = b;
  return out;
}

TEST(SkeletonFile, OldVersionsLoadNamesParentsAndPoints) {
  for (UInt version : {0u, 1u}) {
    File f;
    f.writeMem();
    PutOldSkeleton(f, version);
    f.pos(0);
    Skeleton s;
    ASSERT_TRUE(s.load(f)) << version;
    ASSERT_EQ(s.bones.elms(), 2);
    ASSERT_EQ(s.points.elms(), 1);
    EXPECT_STREQ(s.bones[0].name, "Body");
    EXPECT_EQ(std::memcmp(s.bones[1].name, "HeadWithLongName", 16), 0);
    for (Int i = 16; i < 32; i++) EXPECT_EQ(s.bones[1].name[i], 0);
    EXPECT_EQ(s.bones[0].parent, 255);
    EXPECT_EQ(s.bones[1].parent, 0);
    EXPECT_EQ(s.bones[1].flag, BONE_RAGDOLL);
    EXPECT_EQ(s.bones[1].pos, Vec(1, 2, 3));
    EXPECT_FLOAT_EQ(s.bones[1].length, 1.5f);
    EXPECT_FLOAT_EQ(s.bones[1].frac, 0.4f);
    EXPECT_STREQ(s.points[0].name, "Hat");
    EXPECT_EQ(s.points[0].bone, 1);
    EXPECT_EQ(s.points[0].pos, Vec(4, 5, 6));
    EXPECT_EQ(s.points[0].dir, Vec(1, 0, 0));

    // Saved again it is version 2 with 84- and 72-byte records.
    File out;
    out.writeMem();
    ASSERT_TRUE(s.save(out));
    // Signature 4, version 1, two 16-bit counts 4, two bones 168 and one point 72: 249 bytes.
    EXPECT_EQ(out.size(), 4 + 1 + 4 + 2 * 84 + 72);
  }
}

static Skeleton SampleSkeleton() {
  Skeleton s;
  s.bones.setNum(3);
  std::strcpy(s.bones[0].name, "Root");
  std::strcpy(s.bones[1].name, "Spine");
  s.bones[1].parent = 0;
  s.bones[1].pos.set(0, 1, 0);
  s.bones[2].parent = 1;
  s.bones[2].flag = BONE_RAGDOLL;
  s.bones[2].length = 0.7f;
  s.points.setNum(2);
  std::strcpy(s.points[1].name, "Hand");
  s.points[1].bone = 2;
  return s;
}

TEST(SkeletonFile, SaveLoadSaveIsByteIdentical) {
  Skeleton s = SampleSkeleton();
  File a;
  a.writeMem();
  ASSERT_TRUE(s.save(a));
  a.pos(0);
  Skeleton t;
  ASSERT_TRUE(t.load(a));
  EXPECT_EQ(t.bones.elms(), 3);
  EXPECT_EQ(t.points[1].bone, 2);
  EXPECT_FLOAT_EQ(t.bones[2].length, 0.7f);
  File b;
  b.writeMem();
  ASSERT_TRUE(t.save(b));
  Memc<Byte> ba = Bytes(a), bb = Bytes(b);
  ASSERT_EQ(ba.elms(), bb.elms());
  for (Int i = 0; i < ba.elms(); i++) ASSERT_EQ(ba[i], bb[i]) << i;
}

TEST(SkeletonFile, BadHeadersAndEveryTruncationAreRefused) {
  Skeleton s = SampleSkeleton();
  File good;
  good.writeMem();
  ASSERT_TRUE(s.save(good));
  Memc<Byte> bytes = Bytes(good);
  Mems<Byte> data;
  data.setNum(bytes.elms());
  for (Int i = 0; i < bytes.elms(); i++) data[i] = bytes[i];

  for (Int cut = 0; cut < data.elms(); cut++) {
    File f(data.data(), UInt(cut));
    // The target starts filled, so is() being false afterwards shows that a failed load also
    // clears the old content.
    Skeleton t = SampleSkeleton();
    EXPECT_FALSE(t.load(f)) << cut;
    EXPECT_FALSE(t.is()) << cut;
  }
  // Byte 0 breaks the signature; byte 4 is the version, where 3 is the first value above the
  // current 2.
  struct Case { Int at; Byte value; } cases[] = {{0, 'X'}, {4, 3}, {4, 0x7F}};
  for (const Case& c : cases) {
    Byte keep = data[c.at];
    data[c.at] = c.value;
    File f(data.data(), UInt(data.elms()));
    Skeleton t = SampleSkeleton();
    EXPECT_FALSE(t.load(f)) << c.at;
    EXPECT_FALSE(t.is());
    data[c.at] = keep;
  }
  // Counts that promise more records than the bytes left: nothing allocated.
  data[5] = 0xFF, data[6] = 0xFF;
  // The first count is now 65535, which even at 72 bytes a record would need over 4 MB.
  File f(data.data(), UInt(data.elms()));
  Skeleton t;
  EXPECT_FALSE(t.load(f));
}

TEST(SkeletonFile, LongNamesStayTerminated) {
  Skeleton s;
  s.bones.setNum(1);
  std::memset(s.bones[0].name, 'A', 32); // unterminated in memory
  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  f.pos(0);
  Skeleton t;
  ASSERT_TRUE(t.load(f));
  // All 32 bytes held letters; the last one gives way to the terminator, leaving 31.
  EXPECT_EQ(std::strlen(t.bones[0].name), 31u);
}
} // namespace skeleton_file_test
