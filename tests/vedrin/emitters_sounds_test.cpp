// Particle emitters and sound sources on the stand-ins and the manual
// clock. Emitters: the fade started once, a combustion fire igniting who
// stands in it every 0.2 s, the weather gate, the record, a missing file.
// Sound sources: the volume by distance, the notice of a sound that will
// not play, the delay after a story title, the removal day, the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/object_sound.h"
#include "objects/particle_object.h"
#include "objects/world_time.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/wait_until.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace emitters_sounds_test {
// Fixture for both halves of these tests. SetUp writes a small particle file into a game folder of
// the test's own, adds a player with a capsule at (5, 0.9, 5) and resets the camera, the notice
// and the day. Tests build emitters through emitter(), move the clock with Tick() and look at what
// update() returns: false means that the object asks to be removed. TearDown puts the shared
// globals back, since the presets, the story screen and the world time outlive a test.
// SoundSources builds on it and adds a running sound system.
class EmittersSounds : public MVTest::ChrTest {
 protected:
  GameGlobals&           g = GetGameGlobals();
  VedrinTest::GameFolder files;
  Player*                player = nullptr;
  Int                    weatherKind = 0; // the preset's kind before the test, put back after it

  void SetUp() override {
    ChrTest::SetUp();
    weatherKind = GetEnvironmentPresets().weatherKind;
    // The folders must exist before the files are written. The save below names the file from
    // "data/", while templates name it without that prefix.
    std::filesystem::create_directories(files.path("data/particle"));
    std::filesystem::create_directories(files.path("data/sound"));
    Particles fire;
    fire.create(ImagePtr(), Color(255, 200, 100, 255), 8, 0.2f, 1);
    ASSERT_TRUE(fire.save(u"data/particle/fire.particle", false));
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(5, 0.9f, 5), Vec(0, 1, 0)));
    GetCameraControl().reset();
    GetStoryScreen().notice.clear();
    GetWorldTime().day = 1;
  }
  void TearDown() override {
    // 0 is rain: a later night change would start it in a world with no water.
    GetEnvironmentPresets().weatherKind = weatherKind;
    GetStoryScreen().notice.clear();
    GetStoryScreen().titleShown = false;
    GetStoryScreen().narrationRunning = false;
    GetWorldTime().day = 0;
    g.particles.clear();
    g.sounds.clear();
    g.enemies.clear();
    g.players.objClear();
    // Dropped after the emitters are cleared, so that the next test loads its particle files again
    // instead of finding this test's in the cache.
    ParticlesCache.del();
    ChrTest::TearDown();
  }
  // Takes the parameters by value, so sorting them leaves the caller's template as it was and it
  // can be used again. The emitter belongs to g.particles.
  ParticleObject& emitter(Game::ObjParams p) {
    p.sortParams();
    ParticleObject& e = g.particles.New();
    e.create(p);
    return e;
  }
  static Game::ObjParams FireTemplate(const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"particles", u"particle/fire.particle");
    return p;
  }
};

// --- emitters ---

TEST_F(EmittersSounds, OnlyTheFirstFadeCountsAndARunOutFadeRemovesTheEmitter) {
  ParticleObject& e = emitter(FireTemplate(Vec(5, 0, 5)));
  ASSERT_TRUE(e.particles().is());
  Tick();
  ASSERT_TRUE(e.update());
  e.fade(0.5f);
  // Ten ticks of 0.02 s use 0.2 s of the 0.5 s fade, so about 0.3 s are left. Had the second fade
  // counted, the time left would jump to about 10 s.
  for (Int i = 0; i < 10; i++) {
    Tick();
    ASSERT_TRUE(e.update());
  }
  const Flt left = e.particles().life_total - e.particles().life_current;
  e.fade(10);
  EXPECT_NEAR(e.particles().life_total - e.particles().life_current, left, 1e-5f) << "the second fade changes nothing";
  // Half of the first fade's 0.5 s, still in place after the call with 10.
  EXPECT_NEAR(e.particles().fade_out, 0.25f, 1e-6f);
  Bool kept = true;
  // 20 ticks are 0.4 s, enough for the 0.3 s left. The loop ends at the first false, so a finished
  // emitter is not updated again.
  for (Int i = 0; i < 20 && kept; i++) {
    Tick();
    kept = e.update();
  }
  EXPECT_FALSE(kept) << "removed once the fade has run out";
  EXPECT_TRUE(e.stopRequest);
}

TEST_F(EmittersSounds, ACombustionFireIgnitesWhoStandsInItEveryFifthOfASecond) {
  // Type 9 is tied to the enemies' container before the character is made, and the character is
  // then given the same number below.
  Game::World.setObjType(g.enemies, 9);
  EnemyManager&   chr = g.enemies.New();
  Game::ObjParams t = MVTest::ChrTemplate(Vec(5, 0, 5));
  chr.create(t);
  chr._setType(9);
  chr.updateArea();
  chr.flammable = true;
  const Flt health = chr.health;
  // The fire stands at the character's own position, so the character is inside it from the first
  // test on.
  Game::ObjParams p = FireTemplate(chr.pos());
  MVTest::BoolParam(p, u"combustion", true);
  ParticleObject& e = emitter(p);
  EXPECT_NE(e.obstacle.shape().type, SHAPE_NONE) << "paths keep away from it";
  // The player stands at the same spot, so a range test would turn this true. Finding it still
  // false at the end shows that the test was not run.
  e.near = false;
  // Stops at the first ignition, so that the ticks counted below start from that moment.
  for (Int i = 0; i < 20 && !e.ignitions; i++) {
    Tick();
    ASSERT_TRUE(e.update());
  }
  ASSERT_EQ(e.ignitions, 1) << "within the first fifth of a second";
  // A test needs more than 0.2 s since the last one, which takes 11 ticks of 0.02 s. 22 ticks
  // therefore hold exactly two, and 1 + 2 gives the 3 expected below.
  for (Int i = 0; i < 22; i++) {
    Tick(); // 0.44 s: two more tests, each past 0.2 s
    ASSERT_TRUE(e.update());
  }
  EXPECT_EQ(e.ignitions, 3) << "each test with a higher count";
  EXPECT_EQ(chr.health, health - 3);
  EXPECT_FALSE(e.near) << "a combustion fire never runs the range test";
  // The stop is only a request: the next update() carries it out, returns false and takes the
  // obstacle away.
  e.stop(true);
  Tick();
  EXPECT_FALSE(e.update());
  EXPECT_EQ(e.obstacle.shape().type, SHAPE_NONE) << "its obstacle goes with it";
}

TEST_F(EmittersSounds, AnEmitterOfAnotherWeatherNeitherRunsNorDraws) {
  Game::ObjParams p = FireTemplate(Vec(5, 0, 5));
  // This 1 goes with WEATHER_SNOW, as the draw check at the end shows; under WEATHER_RAIN the
  // emitter is held.
  MVTest::NewParam(p, u"WeatherType", PARAM_INT).value.i = 1;
  ParticleObject& e = emitter(p);
  GetEnvironmentPresets().weatherKind = WEATHER_RAIN;
  // A fade of 0.1 s against 0.4 s of ticks: it would run out four times over if the emitter aged
  // in the wrong weather. Its age has to stay the same as well.
  e.fade(0.1f);
  const Flt age = e.particles().life_current;
  for (Int i = 0; i < 20; i++) {
    Tick();
    ASSERT_TRUE(e.update()) << "the fade does not run out meanwhile";
  }
  EXPECT_EQ(e.particles().life_current, age);
  EXPECT_EQ(e.drawPrepare(), 0u);
  GetEnvironmentPresets().weatherKind = WEATHER_SNOW;
  EXPECT_NE(e.drawPrepare(), 0u);
  // The weather matches now, so a result of 0 can only come from the switch.
  e.setEnabled(false);
  EXPECT_EQ(e.drawPrepare(), 0u);
}

// A template with a material draws camera-facing planes instead of the
// blend pass: one part of the plane mesh with a copy of that material.
TEST_F(EmittersSounds, ATemplateMaterialMakesAPlaneEmitter) {
  // Any mesh name loads, but only the particle plane gets a part. The single part found in
  // planeMesh below therefore shows that this mesh was used.
  ResourceLoader<Mesh> = [](Mesh& m, const Str& name) {
    if (Equal(name(), u"Decal/particlePlane.mesh")) m.create(1);
    return true;
  };
  ResourceLoader<Material> = [](Material& m, const Str&) {
    m.reset();
    m.color = Vec4(0.5f, 0.6f, 0.7f, 0.4f);
    return true;
  };
  Game::ObjParams p = FireTemplate(Vec(5, 0, 5));
  p.material(true, MaterialPtr().require(u"steam.mtrl"));
  ParticleObject& e = emitter(p);
  // Taken off as soon as the emitter has its copy, and before the first ASSERT, which could leave
  // the test early.
  ResourceLoader<Material> = nullptr;
  ASSERT_TRUE(e.planeMode);
  ASSERT_EQ(e.planeMesh.parts.elms(), 1);
  // Compares addresses, not contents: the part must point at the emitter's own member, so that
  // changing its colour does not reach the shared material.
  EXPECT_EQ(e.planeMesh.parts[0].material(0)(), &e.planeMaterial) << "its own copy";
  EXPECT_EQ(e.planeMaterial.color.y, 0.6f);
  EXPECT_EQ(e.drawPrepare(), 0u) << "drawn by drawPlane, not in the blend pass";
  ParticleObject& plain = emitter(FireTemplate(Vec(6, 0, 6)));
  EXPECT_FALSE(plain.planeMode);
  EXPECT_NE(plain.drawPrepare(), 0u);
}

TEST_F(EmittersSounds, EmitterRecordsKeepNameFireAndWeatherAndAMissingFileIsSaid) {
  Game::ObjParams p = FireTemplate(Vec(5, 0, 5));
  MVTest::TextParam(p, u"name", u"foodsteam");
  MVTest::BoolParam(p, u"fire", false); // its presence counts
  MVTest::NewParam(p, u"WeatherType", PARAM_INT).value.i = 3;
  ParticleObject& e = emitter(p);
  EXPECT_TRUE(e.fire);
  const std::string saved = MVTest::SavedState(e);
  // Loaded into a new emitter that never went through create(), so the name, the fire flag and the
  // weather can only come from the record.
  ParticleObject& back = g.particles.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_EQ(std::string(Str8(back.nameCopy())()), "foodsteam");
  EXPECT_TRUE(back.fire);
  EXPECT_EQ(back.weatherType, 3);
  // Cut to nothing, to half and to one byte short: a record that ends early must be refused, even
  // when only its last byte is lacking.
  for (size_t keep : {size_t(0), saved.size() / 2, saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.particles.New(), saved.substr(0, keep))) << keep;

  Game::ObjParams none = MVTest::ObjTemplate(Vec(5, 0, 5));
  MVTest::TextParam(none, u"particles", u"particle/nothing.particle");
  ParticleObject& missing = emitter(none);
  EXPECT_EQ(std::string(Str8(GetStoryScreen().noticeText())()), "Failed to load particles: particle/nothing.particle");
  EXPECT_FALSE(missing.particles().is());
  Tick();
  // An emitter without particles is kept, not removed: the failed load costs a notice and nothing
  // more.
  EXPECT_TRUE(missing.update());
}

// --- sound sources ---

class SoundSources : public EmittersSounds {
 protected:
  void SetUp() override {
    EmittersSounds::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"SoundSources"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    ASSERT_TRUE(SndTest::WriteSoundFile(files.path("data/sound/hum.wav"),
                                        SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(2205, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
    // Past the game's first 2 s.
    while (Time.time() <= 2) Tick(100);
  }
  // The sources go first, while the sound system still runs. ShutSound() is called under a
  // ClockPump because no test code ticks the manual clock while it works.
  void TearDown() override {
    g.sounds.clear();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    EmittersSounds::TearDown();
  }
  // A delDay of -2 leaves the parameter out of the template altogether. It differs from -1, which
  // is written into the template and tested as a value.
  ObjectSound& source(const char16_t* file, Flt range, Int delDay = -2) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(5, 0, 5), range);
    MVTest::TextParam(p, u"sound", file);
    MVTest::TextParam(p, u"name", u"hum");
    if (delDay != -2) MVTest::NewParam(p, u"delDay", PARAM_INT).value.i = delDay;
    p.sortParams();
    ObjectSound& s = g.sounds.New();
    s.create(p);
    return s;
  }
  // Moves along z only. The source is at z 5, so the distance is z - 5.
  void placePlayer(Flt z) { player->pos(Vec(5, 0, z)); }
  // Runs 50 ticks a second; the added 0.5 rounds, so that 0.3 s gives 15 ticks even if the product
  // falls just below 15. Returns false as soon as the source asks to be removed.
  Bool Run(ObjectSound& s, Flt seconds) {
    Bool kept = true;
    for (Int i = 0; i < Int(seconds * 50 + 0.5f) && kept; i++) {
      Tick();
      kept = s.update();
    }
    return kept;
  }
};

// Linear inside the range: 0 at the range itself (still playing), stopped beyond.
TEST_F(SoundSources, TheVolumeFallsWithTheDistanceAndStopsBeyondTheRange) {
  ObjectSound& s = source(u"sound/hum.wav", 4);
  placePlayer(5);
  ASSERT_TRUE(Run(s, 0.3f));
  ASSERT_TRUE(s.started);
  // With a range of 4 the volume is 1 - distance / 4: z 6 is 1 away and gives 0.75, z 8 is 3 away
  // and gives 0.25. The last row comes back from beyond the range, so the stopped sound has to
  // start again.
  const struct {
    Flt  z, volume;
    Bool playing;
  } rows[] = {{6, 0.75f, true}, {7, 0.5f, true}, {9, 0, true}, {9.5f, 0, false}, {8, 0.25f, true}};
  for (const auto& r : rows) {
    placePlayer(r.z);
    // A source looks at the distance about every quarter of a second, so 0.3 s holds at least one
    // look from the new place.
    ASSERT_TRUE(Run(s, 0.3f));
    EXPECT_NEAR(s.viewerDistance(), r.z - 5, 0.01f);
    EXPECT_NEAR(s.sound.volume(), r.volume, 0.01f) << r.z;
    EXPECT_EQ(s.sound.playing(), r.playing) << r.z;
  }
}

TEST_F(SoundSources, ASoundThatWillNotPlayIsSaidOnceAndTriedAgain) {
  ObjectSound& s = source(u"sound/none.wav", 4);
  placePlayer(5);
  ASSERT_TRUE(Run(s, 0.1f));
  EXPECT_EQ(std::string(Str8(GetStoryScreen().noticeText())()), "Unable to play sound.");
  GetStoryScreen().notice.clear();
  // A second holds several more tries. The notice was cleared before, so a text here would mean
  // that a later try spoke again.
  ASSERT_TRUE(Run(s, 1));
  EXPECT_TRUE(GetStoryScreen().noticeText().is() == false) << "once";
  // The file appears: the quarter-second updates start it.
  ASSERT_TRUE(SndTest::WriteSoundFile(files.path("data/sound/none.wav"),
                                      SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(2205, 4000))));
  ASSERT_TRUE(Run(s, 0.3f));
  EXPECT_TRUE(s.sound.playing());
}

// A story title or narration (the story screen showing) silences it, and
// it waits a second after.
TEST_F(SoundSources, TheStoryScreenSilencesItAndItWaitsASecondAfter) {
  StoryScreen& story = GetStoryScreen();
  for (Bool StoryScreen::*showing : {&StoryScreen::titleShown, &StoryScreen::narrationRunning}) {
    ObjectSound& s = source(u"sound/hum.wav", 4);
    placePlayer(5);
    story.*showing = true;
    // Longer than the quarter second between updates, so it is the story screen and not the timing
    // that keeps the source from starting.
    ASSERT_TRUE(Run(s, 0.5f));
    EXPECT_FALSE(s.started);
    story.*showing = false;
    ASSERT_TRUE(Run(s, 0.9f));
    EXPECT_FALSE(s.started) << "within the second after";
    // 0.9 s and 0.2 s make 1.1 s, just past the second of waiting.
    ASSERT_TRUE(Run(s, 0.2f));
    EXPECT_TRUE(s.started && s.sound.playing());
    g.sounds.clear();
  }
}

TEST_F(SoundSources, TheRemovalDayAndTheRecord) {
  // From 0 up, the source goes once the day has reached delDay: 3 is kept on day 2 and removed on
  // days 3 and 4. The negative values keep it on any day tried here.
  const struct {
    Int  delDay, day;
    Bool kept;
  } rows[] = {{-2, 5, true}, {-1, 5, true}, {0, 1, false}, {3, 2, true}, {3, 3, false}, {3, 4, false}};
  for (const auto& r : rows) {
    ObjectSound& s = source(u"sound/hum.wav", 4, r.delDay);
    // Set after the source was made, so the day is judged in update() and not only at creation.
    GetWorldTime().day = r.day;
    EXPECT_EQ(Run(s, 0.1f), r.kept) << r.delDay << " on day " << r.day;
    g.sounds.clear();
  }
  ObjectSound&      s = source(u"sound/hum.wav", 6, 8);
  const std::string saved = MVTest::SavedState(s);
  ObjectSound&      back = g.sounds.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_EQ(std::string(Str8(back.soundFile)()), "sound/hum.wav");
  EXPECT_EQ(std::string(Str8(back.name)()), "hum");
  EXPECT_EQ(back.range, 6);
  EXPECT_EQ(back.removalDay, 8);
  EXPECT_LT(Dist(back.pos(), Vec(5, 0, 5)), 0.001f);
  for (size_t keep : {size_t(0), saved.size() / 2, saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.sounds.New(), saved.substr(0, keep))) << keep;
}
} // namespace emitters_sounds_test
