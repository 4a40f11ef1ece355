/*
 * Runs a motion, one playing animation with its blend and time, through fading, events, saving and
 * the binding cache. A hand-driven clock makes each frame an eighth of a second, so blends and
 * times can be computed exactly. Animations come through a replaced loader into the global cache,
 * and their bindings are kept in the skeleton, which is why the fixture sets up and clears all of
 * them around each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/motion.h"
#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "file/file.h"
#include "testing/manual_clock.h"

using namespace MV;

namespace motion_test {
// Animations come from this loader: "walk" lasts 0.5 s with an event "step"
// at 0.2 s; other names do not load.
static Bool LoadWalk(Animation& a, const Str& name) {
  // Failing for other names lets the tests ask for an animation that can't be loaded, such as
  // "run" in a saved motion.
  if (!Equal(name(), u"walk")) return false;
  a._length = 0.5f;
  a.events(0).set("step", 0.2f);
  a.getBone("Body").poss(0) = {0, Vec(1, 0, 0), Vec(0, 0, 0)};
  return true;
}

struct MotionTest : testing::Test {
  MVTest::ManualClock clock;
  Skeleton            rig;
  CSkeleton           cs;

  void SetUp() override {
    ResourceLoader<Animation> = LoadWalk;
    rig.bones.setNum(1);
    std::strcpy(rig.bones[0].name, "Body");
    cs.create(&rig, 1, MatrixIdentity);
    // With smoothing on, a frame's time could differ from the clock's 0.125 s and the expected
    // blends would be off.
    Time.smooth(SV_NONE);
    Time.speed(1);
    Time.update();
  }
  void TearDown() override {
    // Bindings in the rig are made from cached animations, so they go before the cache is emptied.
    rig.del();
    Animations.del();
    ResourceLoader<Animation> = nullptr;
  }
  void frame() {
    clock.advanceMs(125);
    Time.update();
  }
};

TEST_F(MotionTest, UpdateAutoFadesInPlaysAndFadesOut) {
  Motion m;
  m.set(cs, "walk");
  ASSERT_TRUE(m.is());
  EXPECT_EQ(m.skelAnim->length(), 0.5f);
  // Fading in at 2 per second adds 2 * 0.125 = 0.25 a frame, and the time stays at 0 until the
  // blend is full.
  const Flt blends[3] = {0.25f, 0.5f, 0.75f};
  for (Flt b : blends) {
    frame();
    ASSERT_NEAR(Time.d(), 0.125f, 1e-5f);
    EXPECT_TRUE(m.updateAuto(2, 4, 1));
    EXPECT_NEAR(m.blend, b, 1e-5f);
    EXPECT_EQ(m.time, 0);
  }
  Int steps = 0;
  // The frame that brings the blend to 1 already advances the time, so the first pass expects
  // 0.125 and the fourth reaches the end at 0.5.
  for (Flt t = 0.125f; t <= 0.5f + 1e-4f; t += 0.125f) {
    frame();
    EXPECT_TRUE(m.updateAuto(2, 4, 1));
    EXPECT_EQ(m.blend, 1);
    EXPECT_NEAR(m.time, t, 1e-5f);
    // The event at 0.2 s is reported once: in the window [0.125, 0.25).
    if (m.eventOccured("step")) {
      steps++;
      EXPECT_NEAR(m.timePrev, 0.125f, 1e-5f);
    }
  }
  EXPECT_EQ(steps, 1);
  frame();
  EXPECT_TRUE(m.updateAuto(2, 4, 1));
  // The animation has reached its end, so fading out at 4 per second takes off 4 * 0.125 = 0.5 a
  // frame; the next frame reaches 0 and stops the motion.
  EXPECT_NEAR(m.blend, 0.5f, 1e-5f);
  EXPECT_FALSE(m.eventOccured("step")); // not at full blend
  frame();
  EXPECT_FALSE(m.updateAuto(2, 4, 1));
  EXPECT_EQ(m.blend, 0);
  EXPECT_FALSE(m.is());
  EXPECT_FALSE(m.updateOut(1));
}

TEST_F(MotionTest, EventsWaitForFullBlend) {
  Motion m;
  m.set(cs, "walk");
  m.time = 0.15f;
  frame();
  EXPECT_TRUE(m.updateIn(1, 1)); // blend 0.125: the time holds
  // Sets a window from 0.15 to 0.25 that holds the event at 0.2, leaving the blend as the only
  // reason for it not to be reported.
  m.timePrev = 0.15f, m.timeDelta = 0.1f;
  EXPECT_FALSE(m.eventOccured("step"));
  EXPECT_FALSE(m.eventAfter("step"));
  m.blend = 1;
  EXPECT_TRUE(m.eventOccured("step"));
  cs.clear().animate(m).updateMatrix(MatrixIdentity);
  EXPECT_EQ(cs.bone(0).pos, Vec(1, 0, 0));
}

TEST_F(MotionTest, SaveAndLoad) {
  Motion stopped;
  File f;
  f.writeMem();
  ASSERT_TRUE(stopped.save(f));
  // A stopped motion is saved as a single byte, with no name or times after it.
  EXPECT_EQ(f.size(), 1);

  Motion m;
  m.set(cs, "walk");
  m.blend = 0.5f, m.time = 0.25f, m.timePrev = 0.125f, m.timeDelta = 0.125f;
  File g;
  g.writeMem();
  ASSERT_TRUE(m.save(g));
  g.pos(0);
  Motion back;
  ASSERT_TRUE(back.load(g, cs));
  // The same pointer, not just an equal binding: loading finds the one already cached in the
  // skeleton.
  EXPECT_EQ(back.skelAnim, m.skelAnim);
  EXPECT_EQ(back.blend, 0.5f);
  EXPECT_EQ(back.time, 0.25f);
  EXPECT_EQ(back.timePrev, 0.125f);
  f.pos(0);
  // Loading a stopped motion over a running one must stop it.
  ASSERT_TRUE(back.load(f, cs));
  EXPECT_FALSE(back.is());

  // A bad first value or an animation that is gone: false, the motion as it was.
  back = m;
  File bad;
  bad.writeMem();
  bad.cmpUIntV(2);
  bad.pos(0);
  EXPECT_FALSE(back.load(bad, cs));
  File gone;
  gone.writeMem();
  gone.cmpUIntV(1);
  gone.putStr(u"run");
  // Fills the four values that follow the name, so the record is complete and the name is what
  // fails.
  for (Int i = 0; i < 4; i++) gone.putFlt(1);
  gone.pos(0);
  EXPECT_FALSE(back.load(gone, cs));
  // A failed load must leave the motion untouched, so nothing may be stored before the animation
  // has been found.
  EXPECT_EQ(back.skelAnim, m.skelAnim);
  EXPECT_EQ(back.blend, 0.5f);
}
} // namespace motion_test

namespace motion_test {
TEST_F(MotionTest, BindingsAreCachedPerSkeletonAndDroppedWithItsBones) {
  SkelAnim* walk = cs.findSkelAnim("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(cs.findSkelAnim("WALK"), walk); // names ignore case
  EXPECT_EQ(walk->bones()[0], 0);
  EXPECT_EQ(cs.findSkelAnim(""), nullptr);
  // Two lookups under different spellings made one binding.
  EXPECT_EQ(rig.skelAnims.elms(), 1);
  Skeleton copy = rig;
  EXPECT_EQ(copy.skelAnims.elms(), 0); // bindings are not copied
  EXPECT_EQ(copy.bones.elms(), 1);
  File bad;
  // Loading from the empty file replaces the bones, and the bindings hold indexes into them, so
  // they go too; walk must not be used from here on.
  rig.load(bad);
  EXPECT_EQ(rig.skelAnims.elms(), 0);
  CSkeleton none;
  EXPECT_EQ(none.findSkelAnim("walk"), nullptr);
}
} // namespace motion_test
