// Animated statics on the physics stand-in and the manual clock: clocks
// that agree at one world time, the gates of the update (day, parallel
// world, bird, removal, floor, range), the posing range, the devil seen
// only in the parallel world through the effect pass, the looping sound
// within 5, and the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "game/chr_fixtures.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "objects/game_globals.h"
#include "objects/static_animated.h"
#include "objects/world_time.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/playing_sound.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/wait_until.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace animated_statics_test {
class AnimatedStatics : public MVTest::ChrTest {
 protected:
  GameGlobals&           g = GetGameGlobals();
  VedrinTest::GameFolder files;
  Player*                player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(5, 0.9f, 5), Vec(0, 1, 0)));
    player->floor = 1;
    GetCameraControl().reset();
    GetEffectsManager().parallelWorld = false;
    GetWorldTime().day = 1;
  }
  void TearDown() override {
    GetEffectsManager().parallelWorld = false;
    GetWorldTime().day = 0;
    g.animatedStatics.clear();
    g.players.objClear();
    ChrTest::TearDown();
  }
  // The rig's mesh playing the one-second walk loop (the pelvis rises
  // 5 cm by half a second).
  static Game::ObjParams Template(const Vec& at) {
    Game::ObjParams p = MVTest::ChrTemplate(at, u"hero.mesh", nullptr);
    MVTest::TextParam(p, u"animation", u"anim/walk.anim");
    return p;
  }
  StaticAnimated& make(Game::ObjParams p) {
    p.sortParams();
    StaticAnimated& s = g.animatedStatics.New();
    s.create(p);
    return s;
  }
  void placePlayer(const Vec& at) { player->pos(at); }
  // Frames of 20 ms, each updating the objects; false when one asks to go.
  Bool Run(Flt seconds, std::initializer_list<StaticAnimated*> objs) {
    Bool kept = true;
    for (Int i = 0; i < Int(seconds * 50 + 0.5f); i++) {
      Tick();
      for (StaticAnimated* o : objs) kept = o->update() && kept;
    }
    return kept;
  }
  static Flt Pelvis(StaticAnimated& s) { return s.skel().bone(0).matrix().pos.y; }
};

// Made at different times, the two clocks show one pose when the world
// time is the same; a plain object's time is its own.
TEST_F(AnimatedStatics, TwoClocksAgreeAtOneWorldTimeWhateverTheirCreation) {
  Game::ObjParams clockTemplate = Template(Vec(6, 0, 5));
  MVTest::BoolParam(clockTemplate, u"clock", true);
  WorldTime&      wt = GetWorldTime();
  StaticAnimated& first = make(clockTemplate);
  StaticAnimated& plainFirst = make(Template(Vec(4, 0, 5)));
  wt.secondsOfDay = 1000;
  ASSERT_TRUE(Run(1.3f, {&first, &plainFirst}));
  StaticAnimated& second = make(clockTemplate);
  StaticAnimated& plainSecond = make(Template(Vec(4, 0, 6)));
  ASSERT_TRUE(Run(0.6f, {&first, &plainFirst, &second, &plainSecond}));
  ASSERT_TRUE(first.visible && second.visible);
  Flt poses[2] = {0, 0};
  for (Int i = 0; i < 2; i++) {
    const Flt seconds = i ? 40000.0f : 2700.0f; // a quarter of the loop, then 0.7 of it
    wt.secondsOfDay = seconds;
    ASSERT_TRUE(Run(0.02f, {&first, &second}));
    EXPECT_FLOAT_EQ(first.animTime, seconds / 10800) << seconds;
    EXPECT_FLOAT_EQ(second.animTime, first.animTime) << seconds;
    EXPECT_FLOAT_EQ(Pelvis(second), Pelvis(first)) << seconds;
    poses[i] = Pelvis(first);
  }
  EXPECT_NE(poses[0], poses[1]) << "the hands move with the time";
  EXPECT_GT(plainFirst.animTime - plainSecond.animTime, 1) << "the frame time since each one's start";
}

// Beyond 10 the time runs on but the skeleton keeps its pose; within 10 it
// follows the time again.
TEST_F(AnimatedStatics, BeyondTenTheTimeRunsButTheSkeletonIsNotPosed) {
  StaticAnimated& s = make(Template(Vec(5, 0, 17)));
  placePlayer(Vec(5, 0, 5));
  ASSERT_TRUE(Run(0.6f, {&s}));
  ASSERT_TRUE(s.visible);
  const Flt pose = Pelvis(s), time = s.animTime;
  ASSERT_TRUE(Run(0.2f, {&s}));
  EXPECT_NEAR(s.animTime - time, 0.2f, 1e-4f);
  EXPECT_EQ(Pelvis(s), pose) << "12 away";
  placePlayer(Vec(5, 0, 12));
  ASSERT_TRUE(Run(0.6f, {&s}));
  EXPECT_NE(Pelvis(s), pose) << "5 away";
}

// Each gate of the update, from an object shown and animating near the
// player.
TEST_F(AnimatedStatics, TheGatesOfTheUpdate) {
  const struct {
    const char* what;
    Int         day, worldDay;
    Bool        bird, removal, parallel, otherFloor, stopped, camera;
    Flt         playerZ;
    Bool        kept, visible, timeRuns;
  } rows[] = {
      {"every day", 0, 7, false, false, false, false, false, false, 6, true, true, true},
      {"its own day", 3, 3, false, false, false, false, false, false, 6, true, true, true},
      {"another day", 3, 2, false, false, false, false, false, false, 6, true, false, false},
      {"the parallel world holds it as it was", 0, 1, false, false, true, false, false, false, 6, true, true, false},
      {"a bird", 0, 1, true, false, false, false, false, false, 6, true, false, false},
      {"removal", 0, 1, false, true, false, false, false, false, 6, false, true, false},
      {"another floor", 0, 1, false, false, false, true, false, false, 6, true, false, false},
      {"at 25", 0, 1, false, false, false, false, false, false, 30, true, true, true},
      {"beyond 25", 0, 1, false, false, false, false, false, false, 30.5f, true, false, false},
      {"stopped by a script", 0, 1, false, false, false, false, true, false, 6, true, true, false},
      {"a special view measures from its camera", 0, 1, false, false, false, false, false, true, 6, true, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    StaticAnimated& s = make(Template(Vec(5, 0, 5)));
    placePlayer(Vec(5, 0, 6));
    ASSERT_TRUE(Run(0.6f, {&s}));
    ASSERT_TRUE(s.visible);
    GetWorldTime().day = r.worldDay;
    s.day = r.day;
    s.bird = r.bird;
    s.removeRequest = r.removal;
    GetEffectsManager().parallelWorld = r.parallel;
    player->floor = r.otherFloor ? 2 : 1;
    placePlayer(Vec(5, 0, r.playerZ));
    s.setAnimating(!r.stopped);
    CameraControl& cc = GetCameraControl();
    cc.cinematic = r.camera;
    cc.viewCam.setPosDir(Vec(5, 1, 40)); // 35 away, on the object's floor
    const Bool kept = Run(0.6f, {&s}); // past the next check
    EXPECT_EQ(kept, r.kept);
    EXPECT_EQ(s.visible, r.visible);
    const Flt time = s.animTime;
    Run(0.1f, {&s});
    EXPECT_EQ(s.animTime > time, r.timeRuns);
    GetEffectsManager().parallelWorld = false;
    GetWorldTime().day = 1;
    player->floor = 1;
    cc.cinematic = false;
    g.animatedStatics.clear();
  }
}

// The devil is hidden (no draw, no shadow) outside the parallel world; in
// it, it is drawn inside the effect pass while neither updated nor posed.
// Another object is drawn in both worlds outside that pass.
TEST_F(AnimatedStatics, TheDevilIsDrawnOnlyInTheParallelWorldThroughTheEffectPass) {
  Game::ObjParams devilTemplate = Template(Vec(5, 0, 6));
  MVTest::TextParam(devilTemplate, u"name", u"DEVIL");
  StaticAnimated& devil = make(devilTemplate);
  StaticAnimated& plain = make(Template(Vec(6, 0, 6)));
  ASSERT_TRUE(devil.devil && !plain.devil);
  ASSERT_TRUE(Run(0.6f, {&devil, &plain}));
  ASSERT_TRUE(devil.visible && plain.visible);
  const auto drawn = [](StaticAnimated& s, Bool& pass) {
    DisplayState::alpha(ALPHA_ADD);
    const UInt mask = s.drawPrepare();
    pass = D.alphaMode == ALPHA_BLEND; // what the end of the effect pass leaves
    return mask;
  };
  Bool pass = false;
  EXPECT_EQ(drawn(devil, pass), 0u);
  EXPECT_FALSE(pass);
  EXPECT_EQ(drawn(plain, pass), 1u);
  EXPECT_FALSE(pass);
  GetEffectsManager().parallelWorld = true;
  const Flt time = devil.animTime, pose = Pelvis(devil);
  ASSERT_TRUE(Run(0.6f, {&devil, &plain}));
  EXPECT_EQ(devil.animTime, time);
  EXPECT_EQ(Pelvis(devil), pose);
  EXPECT_EQ(drawn(devil, pass), 1u);
  EXPECT_TRUE(pass);
  EXPECT_EQ(drawn(plain, pass), 1u);
  EXPECT_FALSE(pass);
  GetEffectsManager().parallelWorld = false;
  EXPECT_EQ(drawn(devil, pass), 0u) << "hidden again at once";
}

// The record: the engine's state, then the parameters, replayed by the load.
TEST_F(AnimatedStatics, TheRecordReplaysTheTemplateAndShortRecordsFail) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"name", u"grandClock");
  MVTest::BoolParam(p, u"clock", true);
  MVTest::IntParam(p, u"day", 4);
  MVTest::BoolParam(p, u"bird", true);
  StaticAnimated&   s = make(p);
  const std::string saved = MVTest::SavedState(s);
  StaticAnimated&   back = g.animatedStatics.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_EQ(std::string(Str8(back.name)()), "grandClock");
  EXPECT_TRUE(back.clock && back.bird);
  EXPECT_EQ(back.day, 4);
  EXPECT_EQ(back.floor, 1);
  EXPECT_TRUE(back.animation());
  EXPECT_LT(Dist(back.pos(), Vec(5, 0, 5)), 0.001f);
  for (size_t keep : {size_t(0), saved.size() / 3, saved.size() / 2, saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.animatedStatics.New(), saved.substr(0, keep))) << keep;
}

// --- the sound ---

class AnimatedSounds : public AnimatedStatics {
 protected:
  void SetUp() override {
    AnimatedStatics::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"AnimatedSounds"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    std::filesystem::create_directories(files.path("data/sound"));
    ASSERT_TRUE(SndTest::WriteSoundFile(files.path("data/sound/tick.wav"),
                                        SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(2205, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    g.animatedStatics.clear();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    AnimatedStatics::TearDown();
  }
};

// Within 5 it starts and fades in over 2 s; from 5 on it loses the frame
// time from its volume, stops below 0.1 and gets its full volume back.
TEST_F(AnimatedSounds, TheSoundFadesInWithinFiveAndOutBeyond) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"sound", u"sound/tick.wav");
  MVTest::FltParam(p, u"range", 3);
  StaticAnimated& s = make(p);
  EXPECT_FALSE(s.sound.playing()) << "stopped at its creation";
  EXPECT_FLOAT_EQ(s.sound.range(), 3);
  placePlayer(Vec(5, 0, 9));
  ASSERT_TRUE(Run(0.4f, {&s}));
  EXPECT_FALSE(s.sound.playing()) << "not before the first check";
  ASSERT_TRUE(Run(0.2f, {&s}));
  ASSERT_TRUE(s.sound.playing()) << "4 away";
  const PlayingSound& heard = *s.sound.record();
  EXPECT_EQ(heard.fadeMode, 1) << "fading in";
  EXPECT_LT(heard.fadeLevel, 0.5f) << "from silence";
  EXPECT_NEAR(heard.fadeStep, 0.053f / 2, 1e-5f) << "over 2 s (a step each 53 ms sound-thread tick)";
  ASSERT_TRUE(Run(2.2f, {&s}));
  EXPECT_NEAR(s.sound.volume(), 1, 1e-3f);
  placePlayer(Vec(5, 0, 10));
  ASSERT_TRUE(Run(0.6f, {&s}));
  ASSERT_TRUE(s.sound.playing());
  const Flt v = s.sound.volume();
  EXPECT_LT(v, 1);
  ASSERT_TRUE(Run(0.2f, {&s}));
  EXPECT_NEAR(v - s.sound.volume(), 0.2f, 0.021f) << "the frame time each frame";
  ASSERT_TRUE(Run(1, {&s}));
  EXPECT_FALSE(s.sound.playing());
  EXPECT_FLOAT_EQ(s.sound.volume(), 1);
}
} // namespace animated_statics_test
