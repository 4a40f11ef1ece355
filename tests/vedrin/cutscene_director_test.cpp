// The cutscene director on the physics and input stand-ins: the start
// refused while spotted and what it takes out of play, only fully open doors
// shut and silently, hold-to-skip at its boundary (and where it is off), the
// focus presets after a cut, the "FFade" decay, finish over the saved
// positions and states and the next day, the dispatch table, and the two
// tracks: created, muted music, a skip's stop, the game menu's pause.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/gameplay_state.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "graphics/display.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "platform/clock.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace cutscene_director_test {
constexpr Int SPACE = 0x39;

// "anim/cutscenes/cut.anim": 4 s with the director's events; the rest as
// the characters' fixture has them.
Bool LoadAnimation(Animation& a, const Str& name) {
  if (!Equal(name(), u"anim/cutscenes/cut.anim")) return MVTest::LoadChrAnimation(a, name);
  a._length = 4;
  a.getBone("Body");
  const struct {
    const char* name;
    Flt         time;
  } EVENTS[] = {{"cut", 0.5f}, {"FNear", 0.5f}, {"FFade", 1.0f}, {"cutF", 1.5f}, {"gfade", 2.0f}, {"FOff", 2.5f}};
  for (const auto& e : EVENTS) a.events.New().set(e.name, e.time);
  return true;
}

// "leaf.mesh": a door's leaf as wide as the fixture's 2 m box body.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"leaf.mesh")) return MVTest::LoadChrMesh(m, name);
  m.box = Box(Vec(-1, -1, -1), Vec(1, 1, 1));
  return true;
}

// The fields an idle director starts with and reset gives back.
void ExpectIdle(const CutsceneDirector& d) {
  EXPECT_EQ(d.number, 0);
  EXPECT_FALSE(d.prepared || d.soundsPaused || d.fadeCut || d.skipLocked);
  EXPECT_EQ(d.cutTime, 1);
  EXPECT_EQ(d.focusPreset, 5);
  EXPECT_EQ(d.focusActor, 0);
  EXPECT_EQ(d.step, 0);
  EXPECT_EQ(d.lastStep, -1);
  EXPECT_TRUE(d.nextDayAfter && d.wakeInRoom);
}

class Director : public MVTest::ChrTest {
 protected:
  CutsceneDirector& d = GetCutsceneDirector();
  CameraControl&    cc = GetCameraControl();
  GameGlobals&      g = GetGameGlobals();
  StoryScreen&      story = GetStoryScreen();
  Player*           player = nullptr;
  // A next day applies its preset, which keeps the display's exposure as the
  // preset's: both go back as they were, for the later suites.
  Flt savedExposure = 0, savedPresetExposure = 0;

  void SetUp() override {
    ChrTest::SetUp();
    savedExposure = D.hdrExposure();
    savedPresetExposure = GetEnvironmentPresets().hdrExposure;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Mesh> = LoadMesh;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Director"));
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(5, 0.9f, 5), Vec(0, 1, 0)));
    GetDayProgress().tutorialHints = false; // a next day stays in the world
    // The director's own rules run on an empty table: the numbers these
    // tests start run no scene of the catalogue.
    for (Int n = 0; n < CUTSCENE_NUMBERS; n++) SetCutsceneScript(n, nullptr);
    d.reset();
    cc.reset();
    story.resetFade(); // many suites end with a fade still running
    Frame(); // the first frame after the set-up only starts the count
  }
  void TearDown() override {
    Key(SPACE, false);
    d.reset();
    cc.reset();
    story.titleShown = story.videoPlaying = false;
    story.slowActive = false; // a finished cutscene's slow motion
    D.hdrExposure(savedExposure);
    GetEnvironmentPresets().hdrExposure = savedPresetExposure;
    story.resetFade();
    Time.speed(1);
    InstallCutsceneScripts(); // the catalogue back for the later suites
    g.doors.clear();
    g.enemies.clear();
    g.players.objClear();
    GetInventory().reset();
    GetDayProgress().tutorialHints = true;
    VedrinTest::CloseInputWindow();
    ChrTest::TearDown();
  }
  static void Key(int scan, bool down) { VedrinTest::HoldKey(scan, down); }
  // One frame of 1/64 s, the keys read as the main loop reads them, then
  // the director's update.
  void Frame(Int n = 1) {
    for (Int i = 0; i < n; i++) {
      NextFrame();
      d.update();
    }
  }
  static void NextFrame() {
    Platform::ClockAdvance(15625000);
    Time.update();
    VedrinTest::ReadInput();
  }
  EnemyManager& Actor(const Vec& at) {
    EnemyManager&   e = g.enemies.New();
    Game::ObjParams t = MVTest::ChrTemplate(at);
    e.create(t);
    return e;
  }
  // The story screen's black fade as (in, hold, out).
  void ExpectFade(Flt in, Flt hold, Flt out) const {
    EXPECT_TRUE(story.fadeActive);
    EXPECT_EQ(story.fadeIn, in);
    EXPECT_EQ(story.fadeHold, hold);
    EXPECT_EQ(story.fadeOut, out);
  }
};

// --- start ---

TEST_F(Director, StartWhileSpottedChangesNothing) {
  EnemyManager& e = Actor(Vec(6, 0, 6));
  d.actors[2] = &e;
  d.savedState[2] = 5;
  d.savedPos[2] = Vec(1, 2, 3);
  cc.setInspectMode(true);
  cc.skipTime = 1.5f;
  D.viewFov(1.0f, FOV_MODE(0)).motionScale(0.04f);
  D.dofPower(0.3f).dofRange(7).dofZ(2);
  GetInventory().open = true;
  player->powerInterrupted = true;
  d.start(5, 7, 30, false);
  EXPECT_EQ(d.number, 0);
  EXPECT_TRUE(d.nextDayAfter);
  EXPECT_EQ(d.actors[2], &e);
  EXPECT_EQ(d.savedState[2], 5);
  EXPECT_EQ(d.savedPos[2], Vec(1, 2, 3));
  EXPECT_EQ(cc.mode, 3);
  EXPECT_EQ(cc.skipTime, 1.5f);
  EXPECT_EQ(D.viewFov(), 1.0f);
  EXPECT_EQ(D.motionScale(), 0.04f);
  EXPECT_EQ(D.dofPower(), 0.3f);
  EXPECT_TRUE(GetInventory().open);
  EXPECT_FALSE(story.fadeActive);

  player->powerInterrupted = false;
  d.step = 4, d.prepared = true, d.wakeInRoom = false;
  d.start(5, 7, 30, false);
  EXPECT_EQ(d.number, 5);
  EXPECT_EQ(d.paramA, 7);
  EXPECT_EQ(d.paramB, 30);
  EXPECT_FALSE(d.nextDayAfter);
  EXPECT_TRUE(d.wakeInRoom);
  EXPECT_FALSE(d.prepared);
  EXPECT_EQ(d.step, 0);
  EXPECT_EQ(d.actors[2], nullptr);
  EXPECT_EQ(d.savedState[2], 0);
  EXPECT_EQ(d.savedPos[2], Vec(0, 0, 0));
  EXPECT_EQ(cc.mode, 1);
  EXPECT_EQ(cc.skipTime, 0);
  EXPECT_FLOAT_EQ(D.viewFov(), 0.6108652f);
  EXPECT_EQ(D.motionScale(), 0);
  EXPECT_EQ(D.dofPower(), 1);
  EXPECT_EQ(D.dofRange(), 100);
  EXPECT_EQ(D.dofZ(), 0);
  EXPECT_FALSE(GetInventory().open);
  EXPECT_FALSE(player->ctrl.actor.kinematic());
  ExpectFade(0, 1, 1);
}

// --- hold-to-skip ---

TEST_F(Director, SkipNeedsStrictlyMoreThanTwoSecondsOfGameTime) {
  d.start(12, 7, 30, false);
  player->scripted = true;
  player->busyUntil = 100;
  Key(SPACE, true);
  Frame();
  EXPECT_EQ(cc.skipTime, Time.d()) << "the frame time of the game clock";
  // A frame that brings the timer to exactly 2 s does not skip.
  NextFrame();
  cc.skipTime = 2.0f - Time.d();
  ASSERT_EQ(cc.skipTime + Time.d(), 2.0f);
  d.update();
  EXPECT_EQ(cc.skipTime, 2.0f);
  EXPECT_EQ(d.step, 0);
  // The next one does.
  story.resetFade();
  Frame();
  EXPECT_EQ(d.step, 1);
  EXPECT_EQ(cc.skipTime, 0);
  EXPECT_EQ(d.number, 12) << "a skip never ends the scene by itself";
  EXPECT_FALSE(player->scripted) << "the one-off animation stopped";
  EXPECT_EQ(player->busyUntil, 0);
  ExpectFade(0, 1, 4);
  // Holding on skips the next step after 2 s more: 128 frames of 1/64 s,
  // and at half speed twice as many.
  for (Flt speed : {1.0f, 0.5f}) {
    Time.speed(speed);
    const Int step = d.step;
    Int       frames = 0;
    while (d.step == step && frames < 1000) Frame(), frames++;
    EXPECT_NEAR(frames, 129 / speed, 1) << speed;
    EXPECT_EQ(d.step, step + 1);
  }
}

TEST_F(Director, LettingGoResetsTheTimer) {
  d.start(12, 7, 30, false);
  Key(SPACE, true);
  Frame(100);
  Key(SPACE, false);
  Frame();
  EXPECT_EQ(cc.skipTime, 0);
  Key(SPACE, true);
  Frame(120); // 220 frames held in all, but only 120 since the release
  EXPECT_EQ(d.step, 0) << "the hold counts from the release";
  Frame(10);
  EXPECT_EQ(d.step, 1);
}

TEST_F(Director, NoSkipDuring35AVideoOrALock) {
  const struct {
    const char* what;
    Int         number;
    bool        video, locked;
  } rows[] = {{"35", 35, false, false}, {"video", 12, true, false}, {"locked", 12, false, true}};
  for (const auto& r : rows) {
    d.start(r.number, 7, 30, false);
    story.videoPlaying = r.video;
    d.setSkipLocked(r.locked);
    Key(SPACE, true);
    Frame(200);
    EXPECT_EQ(d.step, 0) << r.what;
    EXPECT_EQ(cc.skipTime, 0) << r.what << ": the timer does not run either";
    Key(SPACE, false);
    story.videoPlaying = false;
    d.setSkipLocked(false);
  }
}

TEST_F(Director, NothingWhileIdleLoadingOrUnderATitle) {
  Key(SPACE, true);
  Frame(200);
  EXPECT_EQ(cc.skipTime, 0) << "idle";
  d.start(12, 7, 30, false);
  d.step = 3;
  story.titleShown = true;
  Frame(200);
  EXPECT_EQ(d.lastStep, 0) << "under a title the update returns first";
  EXPECT_EQ(cc.skipTime, 0);
  story.titleShown = false;
  g.loading = true;
  Frame(200);
  EXPECT_EQ(cc.skipTime, 0);
  g.loading = false;
  Frame();
  EXPECT_EQ(d.lastStep, 3);
}

// --- the dispatch ---

Int ScriptCalls = 0;
void CountingScript() { ScriptCalls++; }
void FinishingScript() {
  ScriptCalls++;
  GetCutsceneDirector().finish();
}

TEST_F(Director, EachNumberRunsItsScriptOnceAFrame) {
  ScriptCalls = 0;
  SetCutsceneScript(5, CountingScript);
  SetCutsceneScript(CUTSCENE_NUMBERS, CountingScript); // out of range: ignored
  EXPECT_EQ(CutsceneScriptOf(CUTSCENE_NUMBERS), nullptr);
  EXPECT_EQ(CutsceneScriptOf(-1), nullptr);
  Frame(3);
  EXPECT_EQ(ScriptCalls, 0) << "idle";
  d.start(5, 7, 30, false);
  Frame(3);
  EXPECT_EQ(ScriptCalls, 3);
  // Numbers without a script (2, 37 and those of the catalogue not yet
  // written) run nothing and never end by themselves.
  for (Int n : {2, 37, 7}) {
    d.start(n, 7, 30, false);
    Frame(300);
    EXPECT_EQ(d.number, n);
  }
  EXPECT_EQ(ScriptCalls, 3);
  SetCutsceneScript(6, FinishingScript);
  d.start(6, 7, 30, false);
  Frame(2);
  EXPECT_EQ(ScriptCalls, 4) << "a finished scene is not called again";
  EXPECT_EQ(d.number, 0);
}

TEST_F(Director, FortyTwoRestartsItsFadeEveryFrame) {
  d.start(42, 7, 30, false);
  story.resetFade();
  Frame();
  ExpectFade(2, 1, 4);
  story.fadeTime = 1.5f;
  Frame();
  EXPECT_EQ(story.fadeTime, 0) << "started again";
  Frame(600);
  EXPECT_EQ(d.number, 42);
}

// --- focus events ---

class DirectorEvents : public Director {
 protected:
  EnemyManager* actor = nullptr;

  void SetUp() override {
    Director::SetUp();
    actor = &Actor(Vec(6, 0, 6));
    d.start(12, 7, 30, false);
    d.actors[3] = actor;
    d.focusActor = 3;
    d.prepared = true;
    Motion& m = actor->mainMotion;
    m.set(actor->skel, u"anim/cutscenes/cut.anim");
    ASSERT_TRUE(m.is());
    m.blend = 1;
    Quiet();
  }
  // The body motion's next frame passes over the animation time t.
  void Over(Flt t) {
    actor->mainMotion.timePrev = t - 0.001f;
    actor->mainMotion.timeDelta = 0.002f;
  }
  void Quiet() { Over(3.5f); }
};

TEST_F(DirectorEvents, APresetAfterACutLandsAtCutTimePointEight) {
  Over(0.5f); // "cut" and "FNear" in one frame
  Frame();
  Quiet();
  EXPECT_EQ(d.cutTime, 0);
  EXPECT_EQ(d.focusPreset, 0);
  // cutTime rises 5/64 a frame: 50/64 after ten frames, 55/64 after eleven.
  Frame(10);
  EXPECT_EQ(d.focusPreset, 0);
  EXPECT_EQ(D.dofRange(), 100);
  Frame();
  EXPECT_EQ(d.focusPreset, CutsceneDirector::NO_PRESET);
  EXPECT_EQ(D.dofPower(), 1);
  EXPECT_EQ(D.dofRange(), 2);
  EXPECT_EQ(D.dofZ(), 1);
  // Without a cut a preset lands in the next frame.
  Over(2.5f); // "FOff"
  Frame();
  Quiet();
  EXPECT_EQ(D.dofRange(), 2);
  Frame();
  EXPECT_EQ(D.dofRange(), 100);
  EXPECT_EQ(D.dofZ(), 0);
}

TEST_F(DirectorEvents, FFadeDecaysByHalfASecondUntilNothing) {
  Frame(64);
  EXPECT_EQ(D.dofPower(), 1) << "full power stays";
  Over(1.0f);
  Frame();
  Quiet();
  EXPECT_FLOAT_EQ(D.dofPower(), 0.99f - 0.5f / 64);
  Frame(64);
  EXPECT_FLOAT_EQ(D.dofPower(), 0.99f - 0.5f * 65 / 64);
  Frame(64);
  EXPECT_EQ(D.dofPower(), 0);
  Frame(10);
  EXPECT_EQ(D.dofPower(), 0) << "none stays none";
}

TEST_F(DirectorEvents, CutFFlagsAFadedCutUntilTheRampEnds) {
  Over(1.5f);
  Frame();
  Quiet();
  EXPECT_EQ(d.cutTime, 0);
  EXPECT_TRUE(d.fadeCut);
  Frame(13); // 65/64: past 1
  EXPECT_TRUE(d.fadeCut);
  Frame();
  EXPECT_FALSE(d.fadeCut);
}

TEST_F(DirectorEvents, GfadeFadesTheStoryScreenAndOnlyPreparedScenesPoll) {
  story.resetFade();
  d.prepared = false;
  Over(2.0f);
  Frame();
  EXPECT_FALSE(story.fadeActive) << "not prepared: no events";
  d.prepared = true;
  Over(2.0f);
  Frame();
  ExpectFade(1, 2, 1);
}

// --- finish ---

TEST_F(Director, FinishOverSavedPlacesStatesAndTheNextDay) {
  // Places are the character's own (its feet); the controller keeps its
  // height above them.
  const Vec start(6, 0, 6), saved(9, 0, 9);
  for (Int placed = 0; placed < 2; placed++)
    for (Int stated = 0; stated < 2; stated++)
      for (Int nextDay = 0; nextDay < 2; nextDay++) {
        SCOPED_TRACE(testing::Message() << "pos " << placed << " state " << stated << " next day " << nextDay);
        g.enemies.clear();
        EnemyManager& e = Actor(Vec(6, 0, 6));
        d.start(12, 7, 30, nextDay != 0);
        d.actors[7] = &e;
        d.savedPos[7] = placed ? saved : Vec(0, 0, 0);
        d.savedState[7] = stated ? 2 : 0;
        d.prepared = true, d.step = 3;
        d.setSkipLocked(true);
        e.state = EnemyManager::STATE_CUTSCENE;
        e.cutsceneActor = true;
        e.ctrl.actor.kinematic(true);
        const Vec lift = e.ctrl.actor.pos() - e.pos();
        e.mainMotion.time = 0.5f;
        player->hidden = player->skeletonOnly = true;
        player->ctrl.actor.kinematic(true).collision(false).ray(false);
        cc.mode = 8;
        cc.cinematic = true;
        const Int day = GetWorldTime().day;
        d.finish();
        EXPECT_EQ(e.state, stated ? 2 : EnemyManager::STATE_CUTSCENE);
        EXPECT_LT(Dist(e.pos(), placed ? saved : start), 1e-5f);
        EXPECT_LT(Dist(e.ctrl.actor.pos() - e.pos(), lift), 1e-5f);
        EXPECT_FALSE(e.cutsceneActor);
        EXPECT_FALSE(e.ctrl.actor.kinematic());
        EXPECT_EQ(e.mainMotion.time, 999.5f);
        for (Int i = 0; i < CutsceneDirector::SLOTS; i++) {
          EXPECT_EQ(d.actors[i], nullptr);
          EXPECT_EQ(d.savedPos[i], Vec(0, 0, 0));
          EXPECT_EQ(d.savedState[i], 0);
        }
        EXPECT_EQ(GetWorldTime().day, nextDay ? day + 1 : day);
        // The next day wakes the player in the room: cutscene 41 begins.
        EXPECT_EQ(d.number, nextDay ? 41 : 0);
        EXPECT_TRUE(d.nextDayAfter) << "true again afterwards";
        EXPECT_FALSE(d.skipLocked);
        EXPECT_FALSE(d.prepared);
        EXPECT_EQ(d.step, 0);
        // 41's start (from the next day) sets its own view after finish's.
        EXPECT_FLOAT_EQ(D.viewFov(), nextDay ? 0.6108652f : 1.134464f);
        EXPECT_EQ(D.motionScale(), nextDay ? 0 : 0.04f);
        EXPECT_EQ(D.dofRange(), 100);
        EXPECT_FALSE(player->hidden);
        EXPECT_FALSE(player->skeletonOnly);
        EXPECT_FALSE(player->ctrl.actor.kinematic());
        EXPECT_TRUE(player->ctrl.actor.collision());
        EXPECT_EQ(cc.mode, 1);
        EXPECT_FALSE(cc.cinematic);
        ExpectFade(0, 1, 3);
        story.titleShown = false;
        Time.speed(1);
        d.reset();
      }
}

TEST_F(Director, ResetLeavesTheSlotsAndRestoresTheView) {
  EnemyManager& e = Actor(Vec(6, 0, 6));
  d.start(12, 7, 30, false);
  d.actors[1] = &e;
  d.cutTime = 0.2f, d.fadeCut = true, d.focusPreset = 2, d.focusActor = 1, d.step = 4, d.lastStep = 3;
  d.soundsPaused = d.prepared = true;
  d.setSkipLocked(true);
  d.wakeInRoom = false;
  d.reset();
  ExpectIdle(d);
  EXPECT_EQ(d.actors[1], &e) << "the slots stay";
  EXPECT_FLOAT_EQ(D.viewFov(), 1.134464f);
  EXPECT_EQ(D.dofRange(), 100);
  d.actors[1] = nullptr;
}

TEST(CutsceneDirectorFields, InitialValues) {
  const CutsceneDirector d;
  ExpectIdle(d);
  for (Int i = 0; i < CutsceneDirector::SLOTS; i++) {
    EXPECT_EQ(d.actors[i], nullptr);
    EXPECT_EQ(d.savedPos[i], Vec(0, 0, 0));
    EXPECT_EQ(d.savedState[i], 0);
  }
  for (const Game::Obj* p : d.props) EXPECT_EQ(p, nullptr);
}

// --- doors and sounds, with the sound layer on the stand-ins ---

class DirectorSounds : public Director {
 protected:
  VedrinTest::GameFolder folder;

  void SetUp() override {
    Director::SetUp();
    Platform::DSound::Reset();
    Platform::DSound::SetLogging(true);
    Platform::WinMM::Reset();
    std::filesystem::create_directories(folder.path("data/Sound/cutscenes"));
    std::filesystem::create_directories(folder.path("data/sound"));
    for (const char* n : {"Sound/cutscenes/a_sfx.wav", "Sound/cutscenes/a_music.wav", "Sound/cutscenes/b_sfx.wav",
                          "Sound/cutscenes/b_music.wav", "sound/door.wav"})
      ASSERT_TRUE(SndTest::WriteSoundFile(folder.path(std::string("data/") + n),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(88200, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    SoundVolume.music(1);
    GetGameMenu().open = false;
    d.reset();
    g.doors.clear();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    Director::TearDown();
  }
  static size_t Plays() { return Platform::DSound::Log().count("IDirectSoundBuffer_Play"); }
  DoorsObject& Door(const Vec& at) {
    DoorsObject&    door = g.doors.New();
    Game::ObjParams t = MVTest::ChrTemplate(at, u"leaf.mesh", u"box.phys");
    door.create(t);
    door.closeSound = u"sound/door.wav";
    return door;
  }
  // Physics frames until the door rests (at most 10 s).
  static void Swing(DoorsObject& door) {
    for (Int i = 0; i < 600 && door.state() == Game::DOOR_SWINGING; i++) {
      Platform::ClockAdvance(15625000);
      Time.update();
      PhysicsTest::WorldTest::Frame(Time.d());
      door.Game::Door::update(); // the swing alone (no automatic close)
    }
  }
};

TEST_F(DirectorSounds, StartShutsOnlyFullyOpenDoorsAndSilently) {
  App._active = true; // doors swing only then
  player->pos(Vec(6, 0, 4)); // within 5 of the doors, on their storey
  player->floor = FloorOfHeight(1.5f);
  DoorsObject& closed = Door(Vec(3, 1.5f, 3));
  DoorsObject& open1 = Door(Vec(3, 1.5f, 8));
  DoorsObject& swinging = Door(Vec(8, 1.5f, 3));
  DoorsObject& open2 = Door(Vec(8, 1.5f, 8));
  for (DoorsObject* o : {&open1, &open2}) {
    o->toggle();
    Swing(*o);
    ASSERT_TRUE(o->isOpened());
  }
  swinging.toggle();
  ASSERT_EQ(swinging.state(), Game::DOOR_SWINGING);
  d.start(12, 7, 30, false);
  EXPECT_TRUE(closed.isClosed());
  EXPECT_FALSE(open1.opened());
  EXPECT_FALSE(open2.opened());
  EXPECT_TRUE(swinging.opened()) << "a swinging door keeps going";
  for (DoorsObject* o : {&closed, &open1, &open2, &swinging})
    EXPECT_EQ(o->sound.name(), Str()) << "no closing sound";
  // The control: a shut with its sound is heard.
  Swing(swinging);
  ASSERT_TRUE(swinging.isOpened());
  swinging.shut(true);
  EXPECT_EQ(swinging.sound.name(), Str("sound/door.wav"));
  App._active = false;
}

TEST_F(DirectorSounds, TheLastCallWinsAndMutedMusicIsNotMade) {
  d.playSounds(u"a");
  EXPECT_TRUE(d.sfx.playing());
  EXPECT_TRUE(d.music.playing());
  EXPECT_EQ(d.sfx.name(), Str("Sound/cutscenes/a_sfx.wav"));
  EXPECT_EQ(d.music.name(), Str("Sound/cutscenes/a_music.wav"));
  d.playSounds(u"b");
  EXPECT_EQ(d.sfx.name(), Str("Sound/cutscenes/b_sfx.wav"));
  EXPECT_EQ(d.music.name(), Str("Sound/cutscenes/b_music.wav"));
  d.reset();
  EXPECT_EQ(d.sfx.name(), Str()) << "reset releases both";
  EXPECT_EQ(d.music.name(), Str());
  SoundVolume.music(0);
  d.playSounds(u"a");
  EXPECT_TRUE(d.sfx.playing()) << "the effects track plays";
  EXPECT_EQ(d.music.name(), Str()) << "no music made";
}

TEST_F(DirectorSounds, ASkipStopsBothTracks) {
  d.start(12, 7, 30, false);
  d.playSounds(u"a");
  Key(SPACE, true);
  Frame(129);
  EXPECT_EQ(d.step, 1);
  EXPECT_FALSE(d.sfx.playing());
  EXPECT_FALSE(d.music.playing());
  EXPECT_EQ(d.sfx.name(), Str("Sound/cutscenes/a_sfx.wav")) << "stopped, still loaded";
}

TEST_F(DirectorSounds, TheGameMenuPausesAndResumesBothTracks) {
  d.start(12, 7, 30, false);
  d.playSounds(u"a");
  App._active = true;
  GetGameMenu().open = true;
  GameplayCutsceneSounds();
  EXPECT_TRUE(d.soundsPaused);
  EXPECT_FALSE(d.sfx.playing());
  EXPECT_FALSE(d.music.playing());
  GameplayCutsceneSounds();
  EXPECT_FALSE(d.sfx.playing()) << "paused once, not toggled back";
  GetGameMenu().open = false;
  GameplayCutsceneSounds();
  EXPECT_FALSE(d.soundsPaused);
  EXPECT_TRUE(d.sfx.playing());
  EXPECT_TRUE(d.music.playing());
  App._active = false;
}

// The director's tracks outlive the sound layer harmlessly.
TEST_F(DirectorSounds, ADirectorLeftWithTracksDiesAfterTheSoundLayer) {
  auto late = std::make_unique<CutsceneDirector>();
  late->playSounds(u"a");
  ASSERT_TRUE(late->sfx.playing());
  {
    MVTest::ClockPump pump;
    ShutSound();
  }
  late.reset();
  ASSERT_TRUE(InitSound());
  ASSERT_TRUE(MVTest::WaitForSleepers(1));
}
} // namespace cutscene_director_test
