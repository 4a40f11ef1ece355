// The skill manager: the saved levels (held in 0..5, a short block fails),
// the decals parked after a load, the pull-done flag's 2 s and the air
// ring's growth and sinking over 3 s, on frames of 1/64 s.
#include <gtest/gtest.h>

#include "file/file.h"
#include "manual_frames.h"
#include "objects/game_globals.h"
#include "player/skill_manager.h"

using namespace MV;

namespace skill_manager_test {
// The class adds nothing of its own: the tests need only the base's manual clock, which Step moves
// on by a frame, and each builds its own manager.
class SkillManagerTest : public VedrinTest::ManualFrames {};

// Parked means 10 below the origin. The length of the matrix's z axis is the decal's size, from
// 0.1 to 0.5, with 1e-5 allowed for rounding in the root.
void ExpectParked(const SkillManager& s) {
  for (const Decal& d : s.scorch) {
    EXPECT_EQ(d.matrix.pos, Vec(0, -10, 0));
    const Flt size = d.matrix.z.length();
    EXPECT_GE(size, 0.1f - 1e-5f);
    EXPECT_LE(size, 0.5f + 1e-5f);
    EXPECT_GT(d.matrix.z.y, 0) << "facing up";
  }
}

TEST_F(SkillManagerTest, TheLevelsAreSixteenBytesInTheirOrder) {
  SkillManager s;
  EXPECT_EQ(s.eraseCharges, 6);
  EXPECT_EQ(s.energyRegen, 5);
  ExpectParked(s);
  // Four different values, so that two levels swapped in the record would show.
  s.combustionLevel = 1, s.telekinesisLevel = 2, s.mindControlLevel = 3, s.memoryEraseLevel = 4;
  File f;
  f.writeMem();
  s.save(f);
  ASSERT_EQ(f.size(), 16);
  f.pos(0);
  for (Int v : {1, 2, 3, 4}) EXPECT_EQ(f.getInt(), v);
}

TEST_F(SkillManagerTest, ALoadHoldsTheLevelsInRangeHidesTheScorchesAndAShortBlockFails) {
  SkillManager s;
  s.scorchVisible = true;
  // Moved away first, because a new manager's decals are already parked and the check after the
  // load would pass without it.
  for (Decal& d : s.scorch) d.matrix.pos = Vec(5, 0, 5);
  File f;
  f.writeMem();
  // One level above the range, one below, one inside and one on the upper bound: 9 is held to 5
  // and -3 to 0.
  f.putInt(9).putInt(-3).putInt(2).putInt(5);
  f.pos(0);
  ASSERT_TRUE(s.load(f));
  EXPECT_EQ(s.combustionLevel, 5);
  EXPECT_EQ(s.telekinesisLevel, 0);
  EXPECT_EQ(s.mindControlLevel, 2);
  EXPECT_EQ(s.memoryEraseLevel, 5);
  EXPECT_FALSE(s.scorchVisible);
  ExpectParked(s);
  // Every length short of 16, including 4, 8 and 12, where the block ends between two whole
  // levels.
  for (Int cut = 0; cut < 16; cut++) {
    File shortBlock;
    shortBlock.writeMem();
    for (Int i = 0; i < cut; i++) shortBlock.putByte(1);
    shortBlock.pos(0);
    // Raised again, since the good load cleared it: still true after the failure, it shows that a
    // refused block leaves the scorches alone.
    s.scorchVisible = true;
    EXPECT_FALSE(s.load(shortBlock)) << cut << " bytes";
    EXPECT_EQ(s.combustionLevel, 5) << "nothing changes";
    EXPECT_TRUE(s.scorchVisible);
  }
}

TEST_F(SkillManagerTest, PullDoneReadsTrueForTwoSecondsThenFalse) {
  SkillManager s;
  s._pullDone = true;
  // 128 updates of 1/64 s make exactly 2 s, which still reads true; the sum is exact because 1/64
  // is a power of two.
  for (int frame = 1; frame <= 128; frame++) {
    s.update();
    EXPECT_TRUE(s.pullDone()) << frame;
    Step();
  }
  s.update(); // 2 s and 1/64: past 2
  EXPECT_FALSE(s.pullDone());
  EXPECT_EQ(s.pullTime, 0.0f);
}

TEST_F(SkillManagerTest, TheAirRingGrowsToNineAndSinksSixOverThreeSeconds) {
  SkillManager s;
  s.ringActive = true;
  s.phase = 5;
  s.update();
  EXPECT_FLOAT_EQ(s.ringMatrix.x.length(), 3 * FRAME) << "from scale 0";
  int idleAt = 0, lastFrame = 1;
  // The first update is already done, so frame n leaves the ring n/64 s old. The bound of 400 ends
  // the loop even if the ring never goes.
  for (int frame = 2; frame <= 400 && s.ringActive; frame++) {
    Step();
    s.update();
    if (!idleAt && s.phase == 0) idleAt = frame;
    if (s.ringActive) lastFrame = frame;
    if (frame == 192) {
      EXPECT_FLOAT_EQ(s.ringTime, 3);
      EXPECT_FLOAT_EQ(s.ringMatrix.y.length(), 9);
      EXPECT_FLOAT_EQ(s.ringMatrix.pos.y, -6);
    }
  }
  // Frame 129 makes the ring 129/64 s old, just past 2, and the phase turns idle on the update
  // after it.
  EXPECT_EQ(idleAt, 130) << "idle once the ring is past 2 s";
  EXPECT_EQ(lastFrame, 192) << "gone once it is 3 s old";
  EXPECT_EQ(s.ringTime, 0.0f);
}

TEST_F(SkillManagerTest, StoppingThePowerAndCancellingCombustion) {
  SkillManager s;
  s.setPowerActive(true);
  EXPECT_TRUE(s.powerInUse);
  // Set by hand, so the 0 below can only come from switching the power off.
  s.phase = 1;
  s.setPowerActive(false);
  EXPECT_FALSE(s.powerInUse);
  EXPECT_EQ(s.phase, 0);
  s.buildUp = 1.5f;
  s.fired = s.exploded = s.scorchVisible = true;
  for (Decal& d : s.scorch) d.matrix.pos = Vec(1, 1, 1);
  s.cancelCombustion();
  EXPECT_EQ(s.buildUp, 0.0f);
  EXPECT_FALSE(s.fired || s.exploded || s.scorchVisible);
  ExpectParked(s);
  s.requestRelease();
  EXPECT_TRUE(s.releaseRequest);
}
} // namespace skill_manager_test
