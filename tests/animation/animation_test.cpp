/*
 * Checks that an animation survives saving and loading, that damaged files are refused, that older
 * layouts still load, and that events and edits follow the length and looping rules. A sample with
 * a root track, two bones and an event feeds several of the tests. Files live in memory and share
 * one position for writing and reading, so they are rewound before a load.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "animation/animation.h"
#include "base/memc.h"
#include "file/file.h"

using namespace MV;

namespace animation_test {
static Animation Sample() {
  Animation a;
  a.flags = ANIM_LOOP | 0x40; // a bit without meaning survives
  a._length = 2;
  a.keys.poss.setNum(1);
  a.keys.poss[0] = {0.5f, Vec(1, 2, 3), Vec(0, 0, 1)};
  a.keys.vec4s.setNum(1);
  a.keys.vec4s[0] = {0.25f, Vec4(1, 2, 3, 4), Vec4(0, 0, 0, 1)};
  AnimBone& b = a.getBone("Spine");
  b.orns.setNum(2);
  b.orns[0] = {0, Orient().identity(), Orient().zero()};
  b.orns[1] = {1, Orient(Vec(1, 0, 0), Vec(0, 1, 0)), Orient().zero()};
  b.scales.setNum(1);
  b.scales[0] = {1, Vec(0.5f, 0.5f, 0.5f), Vec(0, 0, 0)};
  a.getBone("Head").rots(0) = {0.5f, {Vec(1, 0, 0), 0.25f}, AxisRoll().zero()};
  a.events.setNum(1);
  a.events[0].set("step", 0.02f);
  return a;
}

// Rewinds first, since the file may stand at its end after a save, then reads until get reports
// that no byte is left.
static Memc<Byte> BytesOf(File& f) {
  Memc<Byte> out;
  f.pos(0);
  Byte b;
  while (f.get(&b, 1)) out.New() = b;
  return out;
}

TEST(AnimationFile, SaveLoadSaveIsByteIdentical) {
  Animation a = Sample();
  File f1;
  f1.writeMem();
  ASSERT_TRUE(a.save(f1));
  f1.pos(0);
  Animation b;
  ASSERT_TRUE(b.load(f1));
  EXPECT_EQ(b.flags, ANIM_LOOP | 0x40);
  EXPECT_EQ(b.length(), 2);
  ASSERT_EQ(b.bones.elms(), 2);
  EXPECT_STREQ(b.bones[1].name, "Head");
  EXPECT_EQ(b.bones[0].orns[1].orn.dir, Vec(1, 0, 0));
  EXPECT_EQ(b.keys.vec4s[0].value.w, 4);
  EXPECT_STREQ(b.events[0].name, "step");
  File f2;
  f2.writeMem();
  // Saving the loaded copy again catches a field that load reads differently from how save wrote
  // it, including those not compared above.
  ASSERT_TRUE(b.save(f2));
  Memc<Byte> x = BytesOf(f1), y = BytesOf(f2);
  ASSERT_EQ(x.elms(), y.elms());
  for (Int i = 0; i < x.elms(); i++) ASSERT_EQ(x[i], y[i]) << i;
  // The tag fills bytes 0 to 3, so the version is byte 4. Both flags used by the sample fit in the
  // low byte.
  EXPECT_EQ(x[4], 5);  // the version
  EXPECT_EQ(x[10], 0); // the flag field's high byte
}

TEST(AnimationFile, EveryTruncationAndBadHeaderIsRefused) {
  Animation a = Sample();
  File f;
  f.writeMem();
  ASSERT_TRUE(a.save(f));
  Memc<Byte> bytes = BytesOf(f);
  for (Int cut = 0; cut < bytes.elms(); cut++) {
    File t(bytes.data(), UInt(cut));
    // The target starts out filled, so a failed load must also clear what it held before. The cuts
    // stop one byte short of the complete file.
    Animation b = Sample();
    EXPECT_FALSE(b.load(t)) << cut;
    EXPECT_FALSE(b.is()) << cut;
  }
  bytes[4] = 6; // a version above the newest
  File t(bytes.data(), UInt(bytes.elms()));
  Animation b;
  EXPECT_FALSE(b.load(t));
}

TEST(AnimationFile, OldVersions) {
  // Version 2: no root track, bones with orientation, rotation and position
  // keys and 16-byte names; events with 16-byte names.
  File f;
  f.writeMem();
  f.put("ANIM", 4);
  f.cmpUIntV(2);
  f.putUShort(1).putUShort(1).putUShort(0x0102).putFlt(3);
  f.putUShort(1).putUShort(1).putUShort(1);
  // Both names here fill their 16 bytes with no terminator, so the loader has to end the strings
  // itself.
  f.put("ArmLeftUpperPart", 16);
  // The numbers written equal their position in the key. An orientation key is a time and four
  // vectors, 13 values; a rotation key is a time and two axis-roll pairs, 9 values, so its roll is
  // value 4.
  for (Int i = 0; i < 13; i++) f.putFlt(Flt(i)); // orientation key
  for (Int i = 0; i < 9; i++) f.putFlt(Flt(i));  // rotation key
  for (Int i = 0; i < 7; i++) f.putFlt(Flt(i));  // position key
  f.put("footstep_left_xx", 16);
  f.putFlt(1.5f);
  f.pos(0);
  Animation a;
  ASSERT_TRUE(a.load(f));
  EXPECT_EQ(a.flags, 2); // the low byte
  EXPECT_FALSE(a.keys.is());
  ASSERT_EQ(a.bones.elms(), 1);
  EXPECT_STREQ(a.bones[0].name, "ArmLeftUpperPart");
  EXPECT_EQ(a.bones[0].orns.elms(), 1);
  EXPECT_EQ(a.bones[0].rots[0].rot.roll, 4);
  EXPECT_EQ(a.bones[0].poss[0].tan, Vec(4, 5, 6));
  EXPECT_STREQ(a.events[0].name, "footstep_left_xx");
  EXPECT_EQ(a.events[0].time, 1.5f);

  // Version 4: scale keys of one Flt per axis.
  File g;
  g.writeMem();
  g.put("ANIM", 4);
  g.cmpUIntV(4);
  g.putUShort(0).putUShort(0).putUShort(0).putFlt(1);
  // Three empty tracks precede the single scale key, whose one value and one tangent are spread
  // over the three axes.
  g.putUShort(0).putUShort(0).putUShort(0).putUShort(1);
  g.putFlt(1).putFlt(0.5f).putFlt(0.1f);
  g.pos(0);
  ASSERT_TRUE(a.load(g));
  ASSERT_EQ(a.keys.scales.elms(), 1);
  EXPECT_EQ(a.keys.scales[0].scale, Vec(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(a.keys.scales[0].tan, Vec(0.1f, 0.1f, 0.1f));
}

TEST(Animation, EventsAcrossTheLoopEnd) {
  Animation a;
  a._length = 1;
  a.loop(true);
  a.events.setNum(1);
  a.events[0].set("step", 0.02f);
  // The span from 0.95 to 1.05 wraps round to 0.05 and so covers 0.02. Times beyond the length are
  // reduced first: 2.95 acts as 0.95. Names match in any case.
  EXPECT_TRUE(a.eventOccured("STEP", 0.95f, 0.1f));
  EXPECT_TRUE(a.eventOccured("step", 2.95f, 0.1f));
  EXPECT_FALSE(a.eventOccured("step", 0.03f, 0.1f));
  EXPECT_FALSE(a.eventAfter("step", 0.01f));
  EXPECT_TRUE(a.eventAfter("step", 0.02f));

  Animation b;
  b._length = 1;
  b.events.setNum(2);
  b.events[0].set("a", 0.2f);
  b.events[1].set("b", 0.6f);
  // Time 0.7 is already past "b", 0.15 plus the step of 0.1 reaches "a" at 0.2, and a step from 0
  // to 0.1 falls short of it. An unknown event name gives false.
  EXPECT_FALSE(b.eventBetween("a", "b", 0.7f, 0.1f));
  EXPECT_TRUE(b.eventBetween("a", "b", 0.15f, 0.1f));
  EXPECT_FALSE(b.eventBetween("a", "b", 0, 0.1f));
  EXPECT_FALSE(b.eventBetween("a", "c", 0.15f, 0.1f));
}

TEST(Animation, FlagsLengthAndTracks) {
  Animation a = Sample();
  a.setTangents();
  // The value 7 is a marker: it survives while the tangents are left alone and vanishes once a
  // change of looping recomputes them.
  a.bones[0].orns[0].tan.dir.set(7, 7, 7);
  a.loop(true); // already looping: tangents stay
  EXPECT_EQ(a.bones[0].orns[0].tan.dir, Vec(7, 7, 7));
  a.loop(false);
  EXPECT_NE(a.bones[0].orns[0].tan.dir, Vec(7, 7, 7));
  EXPECT_FALSE(a.loop());
  a.linear(true);
  EXPECT_TRUE(a.linear());

  a.length(4, true);
  EXPECT_EQ(a.bones[0].orns[1].time, 2);
  EXPECT_EQ(a.events[0].time, 0.04f);
  a._length = 0.00001f;
  a.length(1, true); // no old length: everything to time 0
  EXPECT_EQ(a.bones[0].orns[1].time, 0);

  Animation d;
  d.getBone("X"), d.getBone("Y");
  // The third bone is added by index because getBone would find "X" for "x". Of bones whose names
  // differ only in case, the first is kept.
  AnimBone& x = d.bones(2);
  std::strcpy(x.name, "x");
  d.removeDuplicateBones();
  ASSERT_EQ(d.bones.elms(), 2);
  EXPECT_STREQ(d.bones[0].name, "X");
  EXPECT_STREQ(d.bones[1].name, "Y");
  EXPECT_EQ(d.findBoneI("y"), 1);
  AnimBone& longer = d.getBone("ThisNameIsMuchLongerThanThirtyOneCharacters");
  EXPECT_EQ(std::strlen(longer.name), 31u);
  d.removeUnused();
  EXPECT_EQ(d.bones.elms(), 0);

  Animation c = Sample(), c2 = Sample();
  // The clip shortens the length to 0.6 but leaves the event's time alone, even though 0.02 lies
  // before the clip's start.
  c.clip(0.2f, 0.8f, false);
  c2.clip(0.8f, 0.2f, false);
  EXPECT_NEAR(c.length(), 0.6f, 1e-6f);
  EXPECT_EQ(c.events[0].time, 0.02f);
  EXPECT_EQ(c.bones[0].orns.elms(), c2.bones[0].orns.elms());
}
} // namespace animation_test
