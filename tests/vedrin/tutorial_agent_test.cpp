// Lucifer's lessons played headless on the manual clock (frames of 20 ms,
// the character's whole update): what the player does is set on the
// inventory, the journal, the input and the powers, and each lesson is
// checked for its lines and hints in order, the levels it grants, the props
// it conjures at "start" and its one hand-back to the day progression. Also
// his set-up, the gate that holds him and the restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "application/mouse.h"
#include "base/enum.h"
#include "characters/enemy_manager.h"
#include "characters/tutorial_agent.h"
#include "cutscenes/camera_control.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_type_names.h"
#include "objects/trigger_object.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/steam/steam_api.h"
#include "platform/winmm/mixer.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "testing/temp_dir.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace tutorial_agent_test {
namespace ST = Platform::Steam;

// The props as small templates: the explosion a static, the things to lift
// items, the box's trigger a trigger, the cup a static (its breaking is the
// player's record of it), the person a character that may be taken over.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  // Paths are matched exactly, so a path with no branch here ends in false.
  // SpawnPropMakesTheExplosionThenThePropAtItsOwnScale relies on that with the prop "nothing".
  const std::u16string n(name());
  // Shared by the four props that are lifted or handled. It returns true so that a branch can pass
  // its result straight on as the loader's own.
  const auto item = [&](const char16_t* prop) {
    t.type(true, "OBJ_ITEM");
    t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    t.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(t, u"name", prop);
    MVTest::FltParam(t, u"weight", 2);
    return true;
  };
  if (n == u"obj/particles/explosion/explosion.obj") {
    t.type(true, "OBJ_STATIC");
    t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    return true;
  }
  if (n == u"scene/tutorial/toycar2.obj") return item(u"toycar2");
  if (n == u"scene/tutorial/box.obj") return item(u"box");
  if (n == u"scene/tutorial/boombox.obj") return item(u"boombox");
  if (n == u"scene/tutorial/meat.obj") return item(u"meat");
  if (n == u"scene/tutorial/coffeecup.obj") {
    t.type(true, "OBJ_STATIC");
    t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    t.matrix = Matrix(0.5f); // its own scale
    return true;
  }
  if (n == u"scene/tutorial/boxTrigger.obj") {
    t.type(true, "OBJ_TRIGGER");
    t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    return true;
  }
  if (n == u"scene/tutorial/person.obj") {
    // The assignment replaces the whole template, so the type, the name and "mc" have to be set
    // after it. The zero position is a placeholder: the lessons expect the person beside START.
    t = MVTest::ChrTemplate(Vec(0, 0, 0), u"actor.mesh");
    t.type(true, "OBJ_CHR");
    MVTest::TextParam(t, u"name", u"person");
    MVTest::BoolParam(t, u"mc", true);
    return true;
  }
  return false;
}

// The names of the achievements set since the last call.
std::vector<std::string> Unlocked() {
  // The whole harness log is cleared along with the achievements read from it, so each call starts
  // a new interval. A call whose result is ignored discards whatever setting up the statistics
  // recorded.
  std::vector<std::string> out;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) out.push_back(r.args);
  ST::Harness::Log().clear();
  return out;
}

const Vec START(6, 0.1f, 7); // point 0 of "start"

// The fixture for the lessons. SetUp builds a room with the player and the agent, frame() steps
// the agent and records new lines and hints, and until() and run() repeat it. A test plays the
// learner by setting flags on the inventory, journal, powers or props between frames, then
// compares the recorded order with the expected one.
class Lessons : public VedrinTest::ScriptWorld {
 protected:
  DayProgress&           dp = GetDayProgress();
  SkillManager&          sk = GetSkillManager();
  CameraControl&         cc = GetCameraControl();
  TutorialAgent*         agent = nullptr;
  // SetUp binds these to the player's use and drop keys, so hold() can press them through the
  // mouse state.
  InputButton            use{INPUT_MOUSE, 3}, drop{INPUT_MOUSE, 4};
  std::vector<Int>       lines, hints; // in the order he said and showed them
  // Starts at 0 to match the hint SetUp leaves in dp. A 0 is therefore recorded only once some
  // other hint has been shown and cleared.
  Int                    lastHint = 0;
  // The end time of the last line recorded, which tells one line from the next. It starts at -1,
  // before any time on the clock, so the first line counts as new.
  Flt                    lastTalkEnd = -1;

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = VedrinTest::LoadActorMesh;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    // The templates give their types as text such as "OBJ_ITEM", so the type enum has to be loaded
    // before any prop is made.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His lines: "<number>" in his category (categories count in the order
    // the sheet names them: one row for each before his).
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, TutorialAgent::CATEGORY, u"Devil", 54));
    // The room: an area on file so that props are made in it, "start" in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      // Ties the containers to their object types, so that props conjured through the world land
      // in the containers the tests count and search.
      Game::World.setObjType(g.statics, 0);
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
      Game::World.setObjType(g.triggers, 22);
    }));
    // Props are conjured relative to these two points. In lesson two the box stands on point 0 and
    // the boombox on point 1.
    waypoint(u"start", {START, START + Vec(0, 0, 1)});
    cc.reset();
    dp.reset();
    // Set explicitly because frame() compares the hint with lastHint, which is 0 in a new fixture.
    // A hint left from an earlier test would be recorded as one he had shown.
    dp.hint = 0;
    player = &VedrinTest::NewPlayer(g, Vec(8, 0.9f, 4));
    player->keyUse = &use;
    player->keyDrop = &drop;
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(8, 0, 10), u"actor.mesh");
    MVTest::TextParam(p, u"name", u"TutorialAgent");
    p.sortParams();
    e->create(p);
    // The script is picked by the "name" parameter given above. The cast fails if create made some
    // other script, and the assertion then stops the test before agent is used.
    agent = dynamic_cast<TutorialAgent*>(e->script);
    ASSERT_NE(agent, nullptr);
    // With each level at 0, any level a lesson test finds later was granted by that lesson.
    sk.setAllLevels(0);
    GetGameHud().energy = 99;
  }
  void TearDown() override {
    Ms.clear();
    // Lesson two can stop at a failed assertion with both buttons still down. Releasing them here
    // keeps the press out of the next test.
    Ms.release(use.button), Ms.release(drop.button), Ms.clear();
    cc.reset();
    dp.reset();
    dp.hint = 0;
    sk.setAllLevels(0);
    sk.phase = 0;
    sk.target.clear();
    GetInventory().reset();
    GetJournal().hide();
    GetJournal().profilePageOpen = false;
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().titleShown = false;
    VedrinTest::ClearJournalProfiles();
    // Lesson five points this at a statistics object local to its test body, which is gone by now
    // if an assertion returned early. The pointer is dropped before the characters are cleared.
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.triggers.clear();
    g.players.objClear();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  void waypoint(const char16_t* name, std::initializer_list<Vec> points) {
    VedrinTest::SaveWaypoint(*folder, name, points);
  }
  ItemObject& item(const char16_t* name, const Vec& at) {
    ItemObject& it = VedrinTest::NewItem(g, name, at);
    it.weight = 1;
    return it;
  }

  // One frame of the agent (his talk ends as his pose's frame would end
  // it), with what he said and showed taken down.
  void frame() {
    // Frames of 20 ms make 50 a second, the factor until() and run() use to turn seconds into
    // frames.
    step(*e, 20);
    e->lookAround();
    // A line is new when its end time differs from the last one recorded, not when its number
    // differs. The same number said twice is thus recorded twice, as 21 and 22 are in lesson two.
    if (e->talking && e->talkEnd != lastTalkEnd) {
      lastTalkEnd = e->talkEnd;
      const std::u16string s(GetStoryScreen().subtitleText()());
      const size_t space = s.rfind(u' ');
      // The line's number is the last word of the subtitle: a text ending in " 12" gives "12", and
      // a text without a space is taken whole.
      const std::string number(s.begin() + Int(space == std::u16string::npos ? 0 : space + 1), s.end());
      // Guards std::stoi, which throws on text that does not start with a number. A failure
      // returns from this frame only: the test is marked failed, but until() and run() go on
      // stepping.
      ASSERT_FALSE(number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
          << std::string(s.begin(), s.end());
      lines.push_back(std::stoi(number));
    }
    // Recorded on change and after the step, so a hint that stays up for many frames is one entry.
    if (dp.hint != lastHint) hints.push_back(lastHint = dp.hint);
  }
  // Frames until done() holds (true) or the seconds run out (false).
  Bool until(const std::function<Bool()>& done, Flt seconds = 120) {
    // The condition is checked before each frame and once more after the last. One that already
    // holds returns without stepping, so time does not move. The default of 120 seconds is 6000
    // frames.
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  void run(Flt seconds) {
    for (Int i = 0; i < Int(seconds * 50); i++) frame();
  }
  // Looks at the latest recorded hint, not at dp.hint. Waiting for 0 at the start of a lesson
  // therefore does not succeed at once, because nothing has been recorded yet.
  Bool hintShown(Int h) { return until([&] { return !hints.empty() && hints.back() == h; }); }
  // The lesson handed back once: the leave flag, and nothing more from him
  // while it stands.
  void handedBackOnce() {
    // An assertion in a helper leaves only the helper, which is why the tests wrap this call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(until([&] { return dp.tutorialExit; }));
    EXPECT_EQ(agent->step, 0);
    const size_t said = lines.size(), shown = hints.size();
    // A marker value: a second hand-back would start the fade again and overwrite it. The 20
    // seconds that follow are 1000 frames in which that could happen.
    dp.fade = 0.5f;
    run(20);
    EXPECT_EQ(lines.size(), said);
    EXPECT_EQ(hints.size(), shown);
    EXPECT_EQ(dp.fade, 0.5f) << "no second hand-back";
  }
  // The objects of a container standing within 0.01 of at (in x and z).
  template <typename C> Int countAt(C& c, const Vec& where) {
    Int n = 0;
    // Height is left out, so a prop that has dropped or settled since it was made still counts.
    // The comparison adds 1 for each object near enough.
    for (Int i = 0; i < c.elms(); i++) n += Dist(Vec2(c[i].pos().x, c[i].pos().z), Vec2(where.x, where.z)) < 0.01f;
    return n;
  }
  ItemObject* named(const char16_t* name) {
    // Returns the first item of that name, or null if there is none. The item stays owned by
    // g.items.
    for (Int i = 0; i < g.items.elms(); i++)
      if (Equal(g.items[i].name(), name)) return &g.items[i];
    return nullptr;
  }
  // The button stays down across frames until it is released. Lesson two needs this, since it
  // presses use and drop two seconds apart and expects them to count together.
  void hold(InputButton& b) { Ms.push(b.button); }
};

// --- set-up, gate and restart ---

TEST_F(Lessons, SetupFixesHimInPlaceAndFindsStart) {
  run(0.2f); // spawning: his set-up
  EXPECT_EQ(e->state, 2);
  EXPECT_FALSE(e->canSpot);
  EXPECT_FALSE(e->flammable);
  EXPECT_TRUE(e->noNightRest && e->spineLookOff);
  EXPECT_FALSE(e->ctrl.actor.collision());
  EXPECT_TRUE(e->ctrl.actor.kinematic());
  EXPECT_LT(Dist(agent->startPos, START), 1e-4f);
  EXPECT_EQ(e->displayName, Str("Lucifer"));
  // Turned on by hand to show that think() itself turns it off again, rather than set-up having
  // done it once.
  e->ctrl.actor.ray(true);
  agent->think();
  EXPECT_FALSE(e->ctrl.actor.ray()) << "rays pass through him";
  // Without "start" props appear about the origin.
  Game::Waypoints.del();
  // Both the loaded points and their file are removed, so that setup() cannot find "start" in
  // either place.
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/start"));
  agent->setup();
  EXPECT_EQ(agent->startPos, Vec(0, 0, 0));
}

TEST_F(Lessons, NothingHappensWhileHeldOrWithoutALesson) {
  const struct {
    const char* what;
    Int         chapter;
    Bool        handBack, specialView, title;
  } rows[] = {
      {"no lesson", 0, false, false, false},
      {"a lesson past the last", 6, false, false, false},
      {"the hand-back", 1, true, false, false},
      {"a special view", 1, false, true, false},
      {"a title on the story screen", 1, false, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row writes all three of these and the title below, so the block tested by the row
    // before is lifted and one cause at a time holds him.
    dp.chapter = r.chapter, dp.tutorialExit = r.handBack, cc.cinematic = r.specialView;
    GetStoryScreen().titleShown = r.title;
    run(3);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(agent->step, 0);
  }
  dp.tutorialExit = false, cc.cinematic = false, GetStoryScreen().titleShown = false;
  dp.chapter = 1;
  run(0.5f);
  EXPECT_EQ(lines, std::vector<Int>{1}) << "once free, the first line";
}

TEST_F(Lessons, ALineNotSpokenStillAdvancesTheRun) {
  dp.chapter = 1;
  player->floor = 3; // off his floor: say refuses
  // Fifty frames are far more than the five updates needed. The step stays at 1 because the lesson
  // then waits for the notebook, which nobody picks up here.
  run(1);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(agent->step, 1) << "five updates, five lines passed";
}

TEST_F(Lessons, CountDownMeasuresTheLimitInUpdates) {
  // Steps of 0.1 until past the limit, then true once and back to 0.
  for (Int round = 0; round < 2; round++) {
    // Starts at 1 to include the call that returns true. Steps of 0.1 reach 1.5 at the 15th call
    // and pass it at the 16th; rounding can leave the sum at or just below the limit and cost a
    // 17th.
    Int calls = 1;
    while (!agent->countDown(1.5f) && calls < 100) calls++;
    EXPECT_GE(calls, 16) << round;
    EXPECT_LE(calls, 17) << round;
    EXPECT_EQ(agent->waitTime, 0);
  }
}

TEST_F(Lessons, SpawnPropMakesTheExplosionThenThePropAtItsOwnScale) {
  const Vec at(9, 0.5f, 9);
  agent->spawnProp(u"coffeecup", at);
  ASSERT_EQ(g.statics.elms(), 2);
  EXPECT_NEAR(g.statics[0].scale(), 0.2f, 1e-4f) << "the explosion";
  EXPECT_NEAR(g.statics[1].scale(), 0.5f, 1e-4f) << "the cup's own scale";
  EXPECT_EQ(countAt(g.statics, at), 2);
  // The count rises from 2 to 3 because the explosion comes first and is made even when the prop's
  // template cannot be loaded.
  agent->spawnProp(u"nothing", at);
  EXPECT_EQ(g.statics.elms(), 3) << "a template the data lacks is skipped";
}

// --- sounds, with the sound layer on the stand-ins ---

class LessonSounds : public Lessons {
 protected:
  void SetUp() override {
    Lessons::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Lessons")); // the sound device's window
    Platform::DSound::Reset();
    Platform::DSound::SetLogging(true);
    Platform::WinMM::Reset();
    const SndTest::Bytes tone = SndTest::VorbisTone(22050, 1, 44100);
    // The game's sound names use both spellings, and on a file system that distinguishes case
    // these are two directories.
    for (const char* d : {"data/sound/sfx", "data/Sound/Sfx"}) std::filesystem::create_directories(files.path(d));
    for (const char* n : {"sound/sfx/effect_snap_fingers.ogg", "Sound/Sfx/ambient_radio.ogg"})
      ASSERT_TRUE(SndTest::WriteSoundFile(files.path(std::string("data/") + n), tone)) << n;
    ASSERT_TRUE(SndTest::WriteSoundFile(files.path("data/sound/sfx/ui_skill_change.wav"),
                                        SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(44100, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    // The radio's sound is released while the sound layer is still up, before ShutSound takes it
    // down.
    agent->radio.del();
    {
      // The manual clock moves only when it is driven, so the pump keeps time going while
      // ShutSound waits for its thread. The block ends the pump before the world is torn down.
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    Lessons::TearDown();
  }
  // Counts over the whole log, including plays from set-up, so a test compares the counts before
  // and after.
  static size_t Plays() { return Platform::DSound::Log().count("IDirectSoundBuffer_Play"); }
};

TEST_F(LessonSounds, SpawnPropSnapsHisFingersAndSoundsThePower) {
  const size_t before = Plays();
  agent->spawnProp(u"meat", Vec(9, 0.5f, 9));
  EXPECT_EQ(Plays() - before, 2u) << "the snap and the power's sound";
}

TEST_F(LessonSounds, TheRadioLoopsAtTheBoomboxUntilTheLessonClearsUp) {
  dp.chapter = 2;
  run(0.1f); // his set-up at spawning
  const Vec at(9, 0.5f, 6);
  ItemObject& radio = item(u"boombox", at);
  radio.actor().kinematic(true); // held still where the power holds it
  // Skips to the step that waits for the boombox. As in lesson two it needs both things set below:
  // the boombox as the power's target and a use of it.
  agent->step = 9;
  sk.target.set(&radio);
  radio.usedEvent = true;
  run(0.2f);
  ASSERT_EQ(agent->step, 10);
  EXPECT_TRUE(agent->radio.playing());
  EXPECT_TRUE(agent->radio.loop());
  EXPECT_LT(Dist(agent->radio.pos(), at), 1e-3f);
  EXPECT_EQ(Str8(agent->radio.name())(), std::string("Sound/Sfx/ambient_radio.ogg"));
  // The hand-back puts the step back to 0, so the exit flag is accepted as well in case step 11
  // has already gone by.
  ASSERT_TRUE(until([&] { return agent->step == 11 || dp.tutorialExit; }));
  EXPECT_FALSE(agent->radio.playing());
}

// --- the lessons ---

TEST_F(Lessons, TutorialOneTheInventory) {
  ItemObject& notebook = item(u"notebook", Vec(3, 0.1f, 3));
  notebook.notebook = true;
  ItemObject& light = item(u"flashlight", Vec(3, 0.1f, 4));
  light.flashlight = true;
  light.combined = false; // needs its batteries
  Inventory& inv = GetInventory();
  Journal&   journal = GetJournal();
  dp.chapter = 1;
  ASSERT_TRUE(hintShown(8));
  // Eight seconds without the notebook, to show that passing time alone does not move the lesson
  // on.
  run(8);
  EXPECT_EQ(agent->step, 1) << "waits for the notebook";
  inv.addItem(notebook, false);
  ASSERT_TRUE(hintShown(9));
  EXPECT_GT(GetProfileProgress(1), 0);
  inv.open = true;
  ASSERT_TRUE(hintShown(10));
  journal.show();
  ASSERT_TRUE(hintShown(11));
  journal.profilePageOpen = true;
  ASSERT_TRUE(hintShown(21));
  journal.hide();
  ASSERT_TRUE(hintShown(12));
  // Two items with the flashlight selected, but not ready: he waits.
  inv.open = false;
  inv.addItem(light, false);
  inv.open = true;
  run(10);
  EXPECT_EQ(agent->step, 6);
  light.combined = true;
  ASSERT_TRUE(hintShown(13));
  ASSERT_TRUE(hintShown(0));
  ASSERT_NO_FATAL_FAILURE(handedBackOnce());
  EXPECT_EQ(hints, (std::vector<Int>{8, 9, 10, 11, 21, 12, 13, 0}));
  EXPECT_EQ(lines, (std::vector<Int>{1, 2, 3, 4, 5, 6, 7, 22, 8, 9, 10, 12, 13, 14, 15}));
  // The chapter's start restarts him: the first line again.
  dp.tutorialExit = false;
  agent->setState(1);
  run(0.2f);
  EXPECT_EQ(lines.back(), 1);
}

TEST_F(Lessons, TutorialOneTakesMoreThanTwoItemsWhateverIsSelected) {
  Inventory& inv = GetInventory();
  dp.chapter = 1;
  run(0.1f); // his set-up at spawning
  agent->step = 6;
  inv.open = true;
  for (const char16_t* n : {u"a", u"b"}) inv.addItem(item(n, Vec(3, 0.1f, 3)), false);
  run(2);
  EXPECT_EQ(agent->step, 6) << "two items, the selected one no flashlight";
  // A third item is enough by count alone. With just two, as in the test above, the selected one
  // must be a flashlight that is ready.
  inv.addItem(item(u"c", Vec(3, 0.1f, 3)), false);
  run(0.5f);
  EXPECT_EQ(agent->step, 7);
  EXPECT_EQ(dp.hint, 13);
}

TEST_F(Lessons, TutorialTwoTelekinesis) {
  dp.chapter = 2;
  ASSERT_TRUE(until([&] { return !lines.empty() && lines.back() == 20; }));
  EXPECT_TRUE(e->talking);
  EXPECT_EQ(sk.telekinesisLevel, 2) << "granted with the fifth line";
  ASSERT_TRUE(hintShown(22));
  run(3);
  EXPECT_EQ(g.items.elms(), 0) << "nothing until telekinesis is chosen";
  player->power = 1;
  ASSERT_TRUE(hintShown(23));
  ItemObject* car = named(u"toycar2");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(countAt(g.items, START + Vec(1, 0, 0)), 1);
  EXPECT_EQ(countAt(g.statics, START + Vec(1, 0, 0)), 1) << "the explosion";
  sk.target.set(car);
  ASSERT_TRUE(hintShown(24));
  run(8);
  hold(use);
  run(2);
  EXPECT_EQ(agent->step, 4) << "the use input alone is not enough";
  hold(drop);
  ASSERT_TRUE(hintShown(25));
  ASSERT_NE(named(u"box"), nullptr);
  EXPECT_EQ(countAt(g.items, START), 1);
  ASSERT_EQ(g.triggers.elms(), 1);
  EXPECT_EQ(countAt(g.triggers, START), 1);
  // The buttons and the target are let go, so the steps for the box and the cup do not start with
  // the car still held.
  Ms.release(use.button), Ms.release(drop.button), Ms.clear();
  sk.target.clear();
  ASSERT_TRUE(hintShown(26));
  run(3);
  // Set by hand in place of carrying the box into the trigger. The lesson reads the flag, not the
  // box's position.
  g.triggers[0].triggered = true;
  ASSERT_TRUE(hintShown(27));
  // The car, the box, its trigger and the cup each came with an explosion, and the cup is itself a
  // static: 4 + 1 = 5.
  ASSERT_EQ(g.statics.elms(), 5) << "four explosions and the cup";
  player->lastDestroyed = u"CoffeeCup";
  ASSERT_TRUE(hintShown(28));
  ItemObject* radio = named(u"boombox");
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(countAt(g.items, START + Vec(0, 0, 1)), 1);
  run(8);
  sk.target.set(radio);
  run(2);
  EXPECT_EQ(agent->step, 9) << "held, but no use yet";
  radio->usedEvent = true;
  ASSERT_TRUE(hintShown(0));
  EXPECT_FALSE(radio->usedEvent) << "the use was taken";
  // Puts an item in the hand so that the clearing up at the end of the lesson has something to
  // drop.
  GetInventory().held.set(car);
  ASSERT_NO_FATAL_FAILURE(handedBackOnce());
  EXPECT_EQ(GetInventory().heldItem(), nullptr) << "the hand's item dropped";
  for (const char16_t* n : {u"toycar2", u"box", u"boombox"}) EXPECT_TRUE(named(n)->used) << Str8(n)();
  EXPECT_TRUE(g.triggers[0].removeRequest);
  EXPECT_EQ(hints, (std::vector<Int>{22, 23, 24, 25, 26, 27, 28, 0}));
  EXPECT_EQ(lines, (std::vector<Int>{16, 17, 18, 19, 20, 22, 21, 22, 21, 23, 24}));
}

TEST_F(Lessons, TutorialThreeMindControl) {
  dp.chapter = 3;
  ASSERT_TRUE(hintShown(29));
  // A lesson raises the powers taught before it to 5 and grants its own at 2. Lesson four follows
  // the same pattern with memory erase.
  EXPECT_EQ(sk.telekinesisLevel, 5);
  EXPECT_EQ(sk.mindControlLevel, 2);
  ASSERT_EQ(g.enemies.elms(), 2);
  // The agent was made first and is element 0, so the conjured person is element 1.
  EnemyManager& person = g.enemies[1];
  EXPECT_EQ(countAt(g.enemies, START + Vec(1, 0, 0)), 1);
  player->power = 2;
  ASSERT_TRUE(hintShown(30));
  person.state = EnemyManager::STATE_CONTROLLED;
  ASSERT_TRUE(hintShown(31));
  ASSERT_TRUE(hintShown(32));
  GetGameHud().energy = 60;
  run(5);
  EXPECT_EQ(agent->step, 4) << "the energy first refills";
  // The refill alone does not end the step: a countdown of about 1.5 s follows, so one second
  // later he is still on step 4.
  GetGameHud().energy = 100;
  run(1);
  EXPECT_EQ(agent->step, 4) << "then about 1.5 s more";
  ASSERT_TRUE(hintShown(33));
  ItemObject* meat = named(u"meat");
  ASSERT_NE(meat, nullptr);
  EXPECT_EQ(countAt(g.items, START), 1);
  person.state = 17; // his walk reached the meat
  ASSERT_TRUE(hintShown(0));
  EXPECT_EQ(person.currentAction(), 2);
  EXPECT_TRUE(person.actionKinematic);
  EXPECT_TRUE(meat->used);
  person.state = 9;
  run(10);
  EXPECT_EQ(agent->step, 6) << "waits while the action plays";
  // Leaving state 9 is what tells the lesson that the action is over, and it can then clear up and
  // hand back.
  person.state = 2;
  ASSERT_NO_FATAL_FAILURE(handedBackOnce());
  EXPECT_TRUE(person.removeRequest || g.enemies.elms() == 1);
  EXPECT_EQ(hints, (std::vector<Int>{29, 30, 31, 32, 33, 0}));
  EXPECT_EQ(lines, (std::vector<Int>{25, 26, 27, 28, 29, 30, 31, 30, 32}));
}

TEST_F(Lessons, TutorialFourMemoryErase) {
  dp.chapter = 4;
  ASSERT_TRUE(until([&] { return agent->step == 1; }));
  EXPECT_EQ(sk.telekinesisLevel, 5);
  EXPECT_EQ(sk.mindControlLevel, 5);
  EXPECT_EQ(sk.memoryEraseLevel, 2);
  ASSERT_EQ(g.enemies.elms(), 2);
  EnemyManager& person = g.enemies[1];
  ASSERT_TRUE(hintShown(34));
  EXPECT_FALSE(person.canControl);
  EXPECT_TRUE(cc.cinematic) << "the person spots the player";
  EXPECT_EQ(cc.mode, 10);
  run(2);
  EXPECT_EQ(GetGameHud().energy, 99) << "no drain under the spotted view";
  // The spotted view is one of the things that hold the agent, so the drain and hint 35 come only
  // after the camera is reset.
  cc.reset();
  ASSERT_TRUE(hintShown(35));
  EXPECT_LT(GetGameHud().energy, 10);
  player->power = 3;
  ASSERT_TRUE(hintShown(36));
  EXPECT_EQ(person.state, EnemyManager::STATE_SPOTTED);
  // Knocks the person out of the spotted state. The agent puts it back within the 15 frames that
  // follow, so the player cannot simply wait it out.
  person.state = 2;
  run(0.3f);
  EXPECT_EQ(person.state, EnemyManager::STATE_SPOTTED) << "kept spotting";
  // The journal holds him, even the erase's check.
  GetJournal().show();
  // Set while the journal is open. The flag is not lost: it is acted on once the journal closes,
  // and hint 37 follows.
  person.memoryErased = true;
  run(2);
  EXPECT_EQ(agent->step, 4);
  GetJournal().hide();
  ASSERT_TRUE(hintShown(37));
  EXPECT_EQ(person.state, 2);
  ASSERT_TRUE(hintShown(0));
  ASSERT_NO_FATAL_FAILURE(handedBackOnce());
  EXPECT_TRUE(person.removeRequest || g.enemies.elms() == 1);
  EXPECT_EQ(hints, (std::vector<Int>{34, 35, 36, 37, 0}));
  EXPECT_EQ(lines, (std::vector<Int>{33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 44}));
}

TEST_F(Lessons, TutorialFourAnEraseWhileHeSpeaksJumpsToTheEnd) {
  dp.chapter = 4;
  ASSERT_TRUE(until([&] { return agent->step == 1; }));
  EnemyManager& person = g.enemies[1];
  cc.reset();
  agent->step = 2;
  e->say(35, 1, 30, 0); // a long line under way
  person.memoryErased = true;
  person.state = EnemyManager::STATE_SPOTTED;
  // Ten frames, far less than the long line lasts, so the jump from step 2 to 5 cannot come from
  // the line running out.
  run(0.2f);
  EXPECT_EQ(agent->step, 5);
  EXPECT_EQ(dp.hint, 37);
  EXPECT_EQ(person.state, 2);
}

TEST_F(Lessons, TutorialFiveCombustionEndsWithTheAchievement) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  g.achievements = &stats;
  // Discards what StartStats may have logged, so the later checks see only what the lesson sets.
  Unlocked();
  dp.chapter = 5;
  ASSERT_TRUE(until([&] { return !lines.empty() && lines.back() == 50; }));
  EXPECT_EQ(sk.combustionLevel, 0) << "only after his sixth line";
  ASSERT_TRUE(hintShown(38));
  EXPECT_FALSE(e->talking);
  for (Int level : {sk.telekinesisLevel, sk.mindControlLevel, sk.memoryEraseLevel, sk.combustionLevel})
    EXPECT_EQ(level, 5);
  player->power = 4;
  ASSERT_TRUE(hintShown(39));
  sk.phase = 4;
  ASSERT_TRUE(hintShown(40));
  // Hint 41 needs the phase to go to 4 and then back to 0. The person to burn is there by the time
  // it shows.
  sk.phase = 0;
  ASSERT_TRUE(hintShown(41));
  ASSERT_EQ(g.enemies.elms(), 2);
  EnemyManager& person = g.enemies[1];
  EXPECT_EQ(countAt(g.enemies, START + Vec(1, 0, 0)), 1);
  ASSERT_TRUE(until([&] { return lines.back() == 51 && !e->talking; }));
  EXPECT_TRUE(Unlocked().empty());
  person.state = 21; // burning
  ASSERT_TRUE(hintShown(0));
  ASSERT_TRUE(until([&] { return lines.back() == 54; }));
  EXPECT_TRUE(Unlocked().empty()) << "only after his last line";
  ASSERT_NO_FATAL_FAILURE(handedBackOnce());
  EXPECT_EQ(Unlocked(), std::vector<std::string>{"ACH_TUTORIALS"});
  EXPECT_TRUE(person.removeRequest || g.enemies.elms() == 1);
  EXPECT_EQ(hints, (std::vector<Int>{38, 39, 40, 41, 0}));
  EXPECT_EQ(lines, (std::vector<Int>{45, 46, 47, 48, 49, 50, 51, 52, 53, 54}));
  // stats is local to this test, so the global pointer is cleared before the object goes out of
  // scope.
  g.achievements = nullptr;
}
} // namespace tutorial_agent_test
