// Character animation: bones under either naming scheme, the gait blends,
// footsteps at their thresholds, the look pitch with and without a head,
// the feet kept on the ground, and the ragdoll's short reaction.
#include <gtest/gtest.h>

#include "chr_fixtures.h"
#include "graphics/camera.h"
#include "math/scalar.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::TestChr;

namespace chr_animation_test {
class ChrAnimation : public MVTest::ChrTest {
 protected:
  // Moves the time on without updating any character, so a test can set the blends by hand and
  // then run a single stage of the animation on them.
  void Step(Int ms) {
    clock->advanceMs(std::uint64_t(ms));
    Time.update();
  }
};

TEST_F(ChrAnimation, BonesAreFoundUnderEitherName) {
  const Game::Chr::SkelAnimCache& h = NewChr().skelAnimCache;
  const Int hero[] = {h.head, h.neck, h.body, h.bodyU, h.legLU, h.legLD, h.footL, h.legRU, h.legRD, h.footR};
  // In the order of the list above. The hero has no arm bones, which leaves those indices at -1,
  // the mark for a bone that was not found.
  const Int want[] = {3, 2, 0, 1, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 10; i++) EXPECT_EQ(hero[i], want[i]) << i;
  EXPECT_EQ(h.armLU, -1);
  EXPECT_EQ(h.handR, -1);
  // Placed away from the first character, which still stands in the world. None of its bones has a
  // known name, so the whole cache stays at -1.
  const Game::Chr::SkelAnimCache& p = NewChr(Vec(8, 0, 8), u"plain.mesh").skelAnimCache;
  for (Int b : {p.head, p.neck, p.body, p.bodyU, p.armRU, p.armLU, p.legLU, p.legRU, p.legLD, p.legRD, p.handL, p.handR,
                p.footL, p.footR})
    EXPECT_EQ(b, -1);
}

TEST_F(ChrAnimation, GaitStartsAtOnceFromAStandstill) {
  // From a standstill the run blend jumps straight to its goal, 1 for running and 0 for walking or
  // crouching. Once moving it goes there step by step: 0.5 + 6 × 0.02 = 0.62.
  struct Case {
    const char* name;
    Flt         move; // at the start of the frame
    Bool        walk, crouch;
    Flt         run;
  } cases[] = {
      {"running from a standstill", 0, false, false, 1},
      {"walking from a standstill", 0, true, false, 0},
      {"crouching from a standstill", 0, false, true, 0},
      {"already moving: 6 per second", 0.5f, false, false, 0.5f + 6 * 0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr& a = NewChr();
    a.anim.move = c.move;
    // Halfway between the gaits, so both a jump to 0 or 1 and a gradual step show up.
    a.anim.run = 0.5f;
    a.input.move.z = 1;
    a.input.walk = c.walk;
    a.input.crouch = c.crouch;
    Step(20);
    a.updateAnimationAnim();
    EXPECT_NEAR(a.anim.run, c.run, 1e-5f);
    EXPECT_EQ(a.anim.back, 0);
    EXPECT_EQ(a.anim.time > 0, c.move > 0) << "the cycle starts over from a standstill";
    chrs.clear();
  }
}

TEST_F(ChrAnimation, FootstepsOfTheHeaviestLayerAboveAQuarter) {
  // A layer's weight is its share times the move blend. With move 0.5 and crouch 0.5 the best
  // weight is 0.25, and the limit has to be exceeded, so there is no step. With run 0.75 both
  // running and walking have a share, but just one step is heard.
  struct Case {
    const char* name;
    Flt         move, run, crouch, time;
    Bool        air;
    int         steps;
  } cases[] = {
      {"walking over the step", 1, 0, 0, 0.55f, false, 1},
      {"running over the step", 1, 1, 0, 0.55f, false, 1},
      {"move blend of exactly a quarter", 0.25f, 0, 0, 0.55f, false, 0},
      {"winning weight of exactly a quarter", 0.5f, 0, 0.5f, 0.55f, false, 0},
      {"run outweighs walk", 1, 0.75f, 0, 0.55f, false, 1},
      {"the step outside the window", 1, 0, 0, 0.45f, false, 0},
      {"in the air", 1, 0, 0, 0.55f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr& a = NewChr();
    Settle();
    a.anim.move = c.move;
    a.anim.run = c.run;
    a.anim.crouch = c.crouch;
    a.anim.time = c.time;
    // At this pace 100 ms move the cycle by 0.1. A time of 0.55 then covers 0.45 to 0.55 and meets
    // the step, while 0.45 covers 0.35 to 0.45 and misses it.
    a.anim.timeSpeed = 1;
    // Changed after Settle(), which would put the character back on the ground.
    if (c.air) a.ctrl._onGround = false;
    Step(100); // the window is time - 0.1 .. time
    a.animate();
    EXPECT_EQ(a.steps, c.steps);
    chrs.clear();
  }
}

TEST_F(ChrAnimation, LookPitchBendsSpineNeckAndHeadOnlyWithAHead) {
  // Without a head the body still takes its quarter of 0.4, but the spine stays straight although
  // the bone is there.
  struct Case {
    const char16_t* mesh;
    Flt             body, bodyU; // turned angles
  } cases[] = {{u"hero.mesh", 0.1f, 0.1f}, {u"headless.mesh", 0.1f, 0}};
  for (const Case& c : cases) {
    TestChr& a = NewChr(Vec(5, 0, 5), c.mesh);
    Settle();
    a.angle.y = 0.4f; // a quarter to each of the body, the spine, the neck and the head
    Step(20);
    a.updateAnimation();
    const Game::Chr::SkelAnimCache& s = a.skelAnimCache;
    // The indices are used on the skeleton right below, where -1 would be out of range.
    ASSERT_GE(s.body, 0);
    ASSERT_GE(s.bodyU, 0);
    EXPECT_NEAR(a.skel.bone(s.body).rot.axis.length(), c.body, 1e-4f);
    EXPECT_NEAR(a.skel.bone(s.bodyU).rot.axis.length(), c.bodyU, 1e-4f);
    if (s.head >= 0) {
      EXPECT_NEAR(a.skel.bone(s.neck).rot.axis.length(), 0.1f, 1e-4f);
      EXPECT_NEAR(a.skel.bone(s.head).rot.axis.length(), 0.1f, 1e-4f);
    }
    chrs.clear();
  }
}

TEST_F(ChrAnimation, CrouchingInPlaceKeepsTheFeetOnTheGround) {
  struct Case {
    const char16_t* mesh;
    Bool            crouch;
    Flt             offset; // of the skeleton above the capsule's foot
  } cases[] = {
      {u"hero.mesh", true, 0.03f - 0.05f},  // the lower toe (0.05 up) to 0.03 above the ground
      {u"hero.mesh", false, 0},             // standing: not aligned
      {u"plain.mesh", true, 0},             // no toes: no alignment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crouch);
    TestChr& a = NewChr(Vec(5, 0, 5), c.mesh);
    Settle();
    a.input.crouch = c.crouch;
    // The blend is set to its end value at once, so a single step shows the full crouch instead of
    // one on its way.
    a.anim.crouch = c.crouch ? 1 : 0;
    Step(20);
    a.updateAnimation();
    EXPECT_NEAR(a.skel.pos().y - a.ctrl.actor.pos().y, c.offset, 1e-4f);
    if (a.skelAnimCache.footL >= 0 && c.crouch) {
      // The bone's rest position taken through its animated matrix gives the toe in the world, so
      // this checks the visible result and not just the offset.
      const Vec toe = a.skel.skeleton()->bones[a.skelAnimCache.footL].pos * a.skel.bone(a.skelAnimCache.footL).matrix();
      EXPECT_NEAR(toe.y, a.ctrl.actor.pos().y + 0.03f, 1e-4f);
    }
    chrs.clear();
  }
}

// The reaction counts its own time and ends by itself; nothing has to switch it off.
TEST_F(ChrAnimation, ReactionBlendEndsAfterAThirdOfASecond) {
  TestChr& a = NewChr();
  Settle();
  ASSERT_TRUE(a.ragdollBlend());
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_PART);
  EXPECT_FALSE(a.ragdoll.gravity()) << "a reaction without gravity";
  int frames = 0;
  while (a.ragdollMode == Game::RAGDOLL_PART && frames < 100) Frame(), frames++;
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_NONE);
  EXPECT_GE(a.ragdollTime, 0.34f);
  // Ended on the first frame that reached 0.34 s: a frame earlier was short
  // of it (by less than the float sum of 0.02 s steps can drift).
  EXPECT_LT(a.ragdollTime - 0.02f, 0.34f + 1e-5f);
  EXPECT_FALSE(a.ragdoll.collision()) << "put away";
  EXPECT_TRUE(a.ragdollBlend()) << "and available again";
  // A time in the middle of the reaction, so that the reset to 0 can be seen.
  a.ragdollTime = 0.2f;
  EXPECT_TRUE(a.ragdollBlend());
  EXPECT_EQ(a.ragdollTime, 0) << "a second call restarts it";
}

TEST_F(ChrAnimation, DistantCharactersAnimateFewerBones) {
  // The distances lie on both sides of the limits: the face stops somewhere between 2.9 and 4.1,
  // the toes between 13.9 and 14.1.
  struct Case {
    Flt  distance;
    Bool face, toes; // still animated
  } cases[] = {{2.9f, true, true}, {4.1f, false, true}, {13.9f, false, true}, {14.1f, false, false}};
  TestChr&     a = NewChr();
  const Matrix was = Cam.matrix;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Cam.matrix.pos = a.pos() + Vec(c.distance, 0, 0);
    Step(20);
    a.updateAnimationAnim();
    const Game::Chr::SkelAnimCache& s = a.skelAnimCache;
    // The head itself goes on moving and only the bones below it stop, whereas the feet are
    // switched off themselves.
    EXPECT_EQ(a.skel.bone(s.head).disabledChildren, !c.face);
    EXPECT_EQ(a.skel.bone(s.footL).disabled, !c.toes);
    EXPECT_EQ(a.skel.bone(s.footR).disabled, !c.toes);
  }
  // The camera is global, so later tests need its old place back.
  Cam.matrix = was;
}
} // namespace chr_animation_test
