// The effects manager on frames of 1/64 s: the shared overlay of screen
// blood and the spotted tint, the parallel world's start once per switch,
// the explosion's size rule, the heat haze's end, the weather's stop, the
// pool's slot range and its timed effect, the electricity's path and the
// fog ball's strength per pass, and the effects that follow a character
// going with it.
#include <gtest/gtest.h>

#include <cstdio>

#include "characters/enemy_manager.h"
#include "graphics/display.h"
#include "objects/environment_presets.h"
#include "manual_frames.h"
#include "player/effects_manager.h"

using namespace MV;

namespace effects_manager_test {
class EffectsTest : public VedrinTest::ManualFrames {};

TEST_F(EffectsTest, ScreenBloodFadesInOneAndAHalfSecondsAndTheTintGoesOnFromItsOverlay) {
  EffectsManager e;
  e.screenBlood(2);
  EXPECT_EQ(e.overlay, 150.0f);
  int frames = 0;
  for (; e.overlay > 0 && frames < 1000; frames++) {
    e.drawScreenEffects();
    Step();
  }
  EXPECT_EQ(frames, 96) << "150 at 100 a second: 1.5 s";
  EXPECT_TRUE(e.bloodOn) << "armed until 2 s";
  Step(32); // 2 s exactly: not past
  e.drawScreenEffects();
  EXPECT_TRUE(e.bloodOn);
  Step();
  e.drawScreenEffects();
  EXPECT_FALSE(e.bloodOn);
  // A tint started while the blood runs goes on from the blood's overlay.
  e.screenBlood(2);
  e.drawScreenEffects();
  const Flt shared = e.overlay;
  e.spotted();
  e.drawScreenEffects();
  EXPECT_TRUE(e.tintOn);
  EXPECT_LT(e.overlay, shared) << "above 0.8: the tint falls from there";
}

TEST_F(EffectsTest, TheParallelWorldStartsOncePerSwitch) {
  EffectsManager e;
  // The preset's exposure is its own here: an earlier next day may have kept
  // the display's raised one as the preset's.
  EnvironmentPresets& env = GetEnvironmentPresets();
  const Flt           keptPreset = env.hdrExposure;
  env.hdrExposure = 0.75f;
  D.hdrExposure(1);
  e.setParallelWorld(true);
  EXPECT_EQ(D.hdrExposure(), 30.0f);
  EXPECT_EQ(e.onsetTime, 0.5f);
  EXPECT_TRUE(e.parallelWorld && e.parallelShown);
  D.hdrExposure(1);
  e.onsetTime = 0;
  e.setParallelWorld(true, true); // on again: no second start
  EXPECT_EQ(D.hdrExposure(), 1.0f);
  EXPECT_EQ(e.onsetTime, 0.0f);
  EXPECT_TRUE(e.parallelForce);
  e.setParallelWorld(false);
  EXPECT_FALSE(e.parallelWorld || e.parallelShown || e.parallelForce);
  // The onset's exposure lasts 0.5 s of draws, then the preset's comes back.
  e.setParallelWorld(true);
  for (int frame = 0; frame < 32; frame++) {
    e.drawScreenEffects();
    Step();
  }
  EXPECT_EQ(D.hdrExposure(), 30.0f);
  e.drawScreenEffects();
  EXPECT_NE(D.hdrExposure(), 30.0f);
  EXPECT_EQ(D.hdrExposure(), 0.75f) << "the preset's";
  env.hdrExposure = keptPreset;
}

TEST_F(EffectsTest, AnExplosionIsBigOnlyAboveEightAndItsLightRisesAndFalls) {
  EffectsManager e;
  e.explosion(Vec(1, 2, 3), false, 8);
  EXPECT_FALSE(e.bigExplosion);
  EXPECT_TRUE(e.explosionOn);
  EXPECT_FLOAT_EQ(e.slots[9].radius, FRAME * 8 + 0.05f) << "from this frame's time";
  e.explosion(Vec(1, 2, 3), true, 8.5f);
  EXPECT_TRUE(e.bigExplosion);
  EXPECT_TRUE(e.explosionFlag);
  int frames = 0;
  for (; e.explosionOn && frames < 1000; frames++) {
    e.update();
    Step();
  }
  EXPECT_EQ(frames, 52) << "up to 8 at 20 a second and back";
  EXPECT_FALSE(e.bigExplosion);
  EXPECT_TRUE(e.explosionRising);
}

TEST_F(EffectsTest, TheHeatHazeEndsAfterFiveSecondsAndClearsItsSlots) {
  EffectsManager e;
  e.heatHaze(Vec(0, 0, 0));
  for (Int i = 3; i <= 5; i++) EXPECT_TRUE(e.slots[i].is()) << i;
  EXPECT_EQ(e.slots[4].glow, 110);
  Step();
  e.update();
  EXPECT_NE(e.slots[3].matrix.pos, Vec(-1, 0, 0)) << "the sources circle";
  for (int frame = 1; frame < 320 && e.hazeOn; frame++) {
    Step();
    e.update();
  }
  EXPECT_TRUE(e.hazeOn) << "5 s exactly is not past 5";
  Step();
  e.update();
  EXPECT_FALSE(e.hazeOn);
  EXPECT_FALSE(e.active);
  for (Int i = 3; i <= 5; i++) EXPECT_FALSE(e.slots[i].is()) << i;
}

TEST_F(EffectsTest, WeatherOffStopsEveryEmitterAndSlotsOutsideThePoolAreIgnored) {
  EffectsManager e;
  for (Int i : {0, 7, 24}) e.weatherSlots[i].create(ImagePtr(), Color(255, 255, 255, 255), 4, 0.1f, 1);
  e.weatherParticles(false, 3, Vec(0, 0, 0), u"snow.particle");
  EXPECT_FALSE(e.weatherOn);
  for (const Particles& p : e.weatherSlots) EXPECT_FALSE(p.is());
  for (Int slot : {-1, 25, 1000}) {
    e.particlesInShape(slot, Vec(0, 0, 0), u"none.particle", 1, 1, Vec(1, 1, 1), 1);
    e.drops(slot, Vec(0, 0, 0), 1, Vec(0, 0, 0), Color(255, 255, 255, 255), 4, 0.1f);
  }
  EXPECT_FALSE(e.active) << "nothing ran";
  e.drops(2, Vec(0, 1, 0), 3, Vec(0, 0, 1), Color(255, 0, 0, 255), 4, 0.1f);
  EXPECT_TRUE(e.active);
  EXPECT_EQ(Elms(e.slots[2]), 4);
  EXPECT_FLOAT_EQ(e.slots[2].fade_in, 1);
  EXPECT_FLOAT_EQ(e.slots[2].life_total, 3 * 1.66f);
}

TEST_F(EffectsTest, ATimedEffectRunningIsOnlyReAimedAndExtended) {
  EffectsManager e;
  OrientP        a, b;
  e.particlesAtOrient(6, &a, 2, u"first.particle");
  EXPECT_EQ(e.slots[6].life_total, 2.0f);
  const Flt end = e.timedEnd;
  Step();
  e.particlesAtOrient(6, &b, 5, u"second.particle");
  EXPECT_EQ(e.slots[6].life_total, 2.0f) << "not loaded again";
  EXPECT_EQ(e.slots[6].src_ptr, &b) << "re-aimed";
  EXPECT_GT(e.timedEnd, end + 2.9f) << "extended";
  Step(5 * 64 + 1);
  e.update();
  EXPECT_FALSE(e.timedOn);
  EXPECT_FALSE(e.active);
}

TEST_F(EffectsTest, SparksWithAStepOfHalfAMetreReachTwoAndAHalfMetresDown) {
  EffectsManager e;
  e.electricSparks(0.1f, Vec(5, 10, 5), 1, 0.5f);
  ASSERT_EQ(e.electricity.points.elms(), 6);
  for (Int i = 0; i < 6; i++) {
    EXPECT_FLOAT_EQ(e.electricity.points[i].y, 10 - 0.5f * Flt(i));
    EXPECT_LE(std::abs(e.electricity.points[i].x - 5), 0.1f + 1e-5f);
  }
  EXPECT_TRUE(e.elecOn);
  for (int frame = 0; frame < 66; frame++) {
    e.update();
    Step();
  }
  EXPECT_FALSE(e.elecOn);
  EXPECT_EQ(e.electricity.points.elms(), 0);
}

TEST_F(EffectsTest, TheFogBallsStrengthMovesOncePerPass) {
  EffectsManager& e = GetEffectsManager();
  e.startOverlayEffect(Vec(0, 1, 0));
  for (int pass = 0; pass < 3; pass++) DrawPowerEffects();
  EXPECT_NEAR(e.fogStrength, 0.0003f, 1e-7f);
  e.enableOverlayEffect(false);
  DrawPowerEffects();
  EXPECT_EQ(e.fogStrength, 0.0f);
}
// Particles keep only a skeleton's address: a character that goes takes
// the effects following its skeleton with it (a mind control's outlived the
// character, and the next update read the freed skeleton).
TEST_F(EffectsTest, ACharactersEffectsGoWithItsSkeletonAndTheOthersStay) {
  EffectsManager& fx = GetEffectsManager();
  CSkeleton       other;
  {
    EnemyManager chr;
    chr.startMindControl(2); // dazed particles on its skeleton
    ASSERT_EQ(fx.slots[10].src_ptr, &chr.skel);
    fx.particlesOnSkeleton(&other, false, u"particle/none.particle", Vec(0, 0, 0), 0);
    ASSERT_EQ(fx.slots[3].src_ptr, &other);
  }
  EXPECT_EQ(fx.slots[10].sourceType(), PARTICLE_SRC_NONE);
  EXPECT_EQ(fx.slots[10].src_ptr, null);
  EXPECT_EQ(fx.slots[3].src_ptr, &other);
  fx.update(); // reads no freed skeleton
  ForgetSkeletonEffects(&other);
  EXPECT_EQ(fx.slots[3].sourceType(), PARTICLE_SRC_NONE);
  fx.active = false;
}

// A timed effect on one of a character's points (the spray from a severed
// head) goes with the character: a later game's first effect made the pool
// update again, and the timed slot read the freed point.
TEST_F(EffectsTest, ATimedEffectOnACharactersPointGoesWithIt) {
  EffectsManager& fx = GetEffectsManager();
  Skeleton        body;
  body.bones.New();
  for (const char* name : {"NeckPoint", "HeadPoint"}) {
    SkelPoint& sp = body.points.New();
    std::snprintf(sp.name, sizeof(sp.name), "%s", name);
    sp.bone = 0;
  }
  OrientP loose;
  {
    EnemyManager chr;
    chr.skel.create(&body, 1, Matrix(1));
    OrientP* head = chr.skel.findPoint("HeadPoint");
    ASSERT_NE(head, nullptr);
    fx.particlesAtOrient(4, head, 7, u"particle/none.particle");
    fx.particlesAtOrient(5, &loose, 7, u"particle/none.particle");
    ASSERT_EQ(fx.slots[4].src_ptr, head);
  }
  EXPECT_EQ(fx.slots[4].sourceType(), PARTICLE_SRC_NONE);
  EXPECT_EQ(fx.slots[5].src_ptr, &loose) << "a point of no character stays";
  fx.update(); // reads no freed point
  fx.slots[5].del();
  fx.timedOn = fx.active = false;
}

} // namespace effects_manager_test
