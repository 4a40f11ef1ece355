// Susan's script on the physics stand-in and the manual clock, with her
// round, the clothes walk and her day places as waypoints in the test
// world: the day set-ups, the day-8 talk with the Driver and its distance
// window, the day-13 round step by step and walked, the washing-machine
// scene, the bath and the hand-over to "maid03n", the night watch with the
// flashlight (one flashlight after a reload), and her lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "characters/enemy_manager.h"
#include "characters/maid03.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "game_type_enum.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "testing/manual_clock.h"
#include "player/player.h"
#include "script_world.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "ui/journal.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace maid03_test {
using VedrinTest::Listener;

const Vec HAND(0.3f, 1.0f, 0.3f); // "HandPoint" on her body

Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"maid03.skel", "HandPoint", HAND);
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"maid03.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::LoadActorMesh(m, u"actor.mesh");
  m.skeleton(Skeletons.require(u"maid03.skel"));
  return true;
}
// Her actions 1 to 3, each a second long.
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/s1.anim", 1, {}}, {u"anim/s2.anim", 1, {}}, {u"anim/s3.anim", 1, {}}};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }
// Her day-10 flashlight.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  if (!Equal(name(), u"obj/wayne_flashlight.obj")) return false;
  t.type(true, "OBJ_ITEM");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(t, u"name", u"flashlight");
  return true;
}

// Her round "maid03c": 34 points, half a unit apart along x, turning back
// at x 12 (so that every point lies on the floor); the bathroom door is its
// point 33, the player's place after the hand-over its point 30.
Vec RoundPoint(Int i) { return i < 20 ? Vec(2 + 0.5f * Flt(i), 0.1f, 10) : Vec(12 - 0.5f * Flt(i - 20), 0.1f, 12); }
const Vec HELPER(20, 0.1f, 20), GRANDFATHER(22, 0.1f, 6), GRANDFATHER_LOOK(22, 0.1f, 9), NIGHT(4, 0.1f, 4);
const Vec MACHINE(3, 0.5f, 11);

class Maid03Test : public VedrinTest::ScriptWorld {
 protected:
  Maid03*         maid = nullptr;
  EnemyManager*   naked = nullptr;   // "maid03n"
  Listener*       nakedHeard = nullptr;
  EnemyManager*   driver = nullptr;
  Listener*       driverHeard = nullptr;
  UsableAnimated* machine = nullptr;
  UsableAnimated* tap = nullptr;
  TriggerObject*  trigger = nullptr;
  DoorsObject*    door = nullptr;
  CamCutscene*    doorCam = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    GetWorldTime().day = 1;
    GetWorldTime().dayNight = WorldTime::DAY;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // Her lines "s<n>" and the Driver's "m<n>" (categories count in the
    // order the sheet names them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Maid03::DRIVER_CATEGORY; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == Maid03::CATEGORY || c == Maid03::DRIVER_CATEGORY)
        for (Int n = 1; n <= 20; n++)
          rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + (c == Maid03::CATEGORY ? "s" : "m") + n)()}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    // A world on file with the items' type, so that the flashlight is made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0))); // the floor to walk on, in the new world
    std::vector<Vec> round;
    for (Int i = 0; i < 34; i++) round.push_back(RoundPoint(i));
    waypoint(u"maid03c", round);
    waypoint(u"maid03_clothes", {Vec(6, 0.1f, 14), Vec(7, 0.1f, 14), Vec(8, 0.1f, 14), Vec(9, 0.1f, 14)},
             Game::WAYPOINT_LOOP);
    std::vector<Vec> helper(14, Vec(19, 0.1f, 19));
    helper[13] = HELPER;
    waypoint(u"Helper3", helper);
    waypoint(u"vedrin_grandfather3", {GRANDFATHER});
    waypoint(u"grandfather3", {GRANDFATHER_LOOK});
    waypoint(u"susanNight10", {NIGHT, NIGHT + Vec(2, 0, 0)}, Game::WAYPOINT_PING_PONG);
    GetCameraControl().reset();
    GetEffectsManager().blackout = false;
    player = &VedrinTest::NewPlayer(g, Vec(28, 0.9f, 28));
    // Two of each prop: the walk that stops keeps the last, the other the first.
    machine = &VedrinTest::NewUsable(g, u"washingmachine", MACHINE);
    VedrinTest::NewUsable(g, u"WASHINGMACHINE", Vec(20, 0.5f, 2));
    tap = &VedrinTest::NewUsable(g, u"bathCross", Vec(12, 0.5f, 13));
    VedrinTest::NewUsable(g, u"bathcross", Vec(13, 0.5f, 13));
    newTrigger(u"maid03", Vec(26, 0, 2));
    trigger = &newTrigger(u"maid03", MACHINE);
    VedrinTest::NewDoor(g, u"peepwc", Vec(26, 1, 4));
    door = &VedrinTest::NewDoor(g, u"peepwc", Vec(5, 1, 14.5f)); // by point 33, off her way
    doorCam = &g.cutsceneCams.New();
    Game::ObjParams cam = MVTest::ObjTemplate(Vec(10, 2, 15));
    MVTest::TextParam(cam, u"name", u"bathroom_door");
    cam.sortParams();
    doorCam->create(cam);
    naked = &character(u"maid03n", Vec(14, 0, 20));
    nakedHeard = listen(*naked);
    character(u"maid03n", Vec(16, 0, 20)); // a later one: the first counts
    driver = &character(u"Driver", GRANDFATHER_LOOK);
    driverHeard = listen(*driver);
    e = &character(u"Maid03", Vec(6, 0, 6));
    maid = dynamic_cast<Maid03*>(e->script);
    ASSERT_NE(maid, nullptr);
    step(*e); // spawned: her hand point found, set up for day 1
  }
  void TearDown() override {
    GetCameraControl().reset();
    GetStoryScreen().subtitle.clear();
    GetEffectsManager().blackout = false;
    VedrinTest::ClearJournalProfiles();
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.doors.clear();
    g.triggers.clear();
    g.usableAnimated.clear();
    g.cutsceneCams.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  void waypoint(const char16_t* name, const std::vector<Vec>& points, Int mode = Game::WAYPOINT_SINGLE) {
    VedrinTest::SaveWaypoint(*folder, name, points, mode);
  }
  TriggerObject& newTrigger(const char16_t* name, const Vec& at) {
    TriggerObject&  t = g.triggers.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"item", u"breakpowder");
    p.sortParams();
    t.create(p);
    return t;
  }
  EnemyManager& character(const char16_t* name, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"maid03.mesh");
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action1", u"anim/s1.anim");
    MVTest::TextParam(p, u"action2", u"anim/s2.anim");
    MVTest::TextParam(p, u"action3", u"anim/s3.anim");
    p.sortParams();
    c.create(p);
    return c;
  }
  // The character's script replaced by one that keeps the events it gets.
  static Listener* listen(EnemyManager& c) {
    Listener* l = new Listener(c);
    delete c.script;
    c.script = l;
    return l;
  }
  // Set up for the day as each day start does (setup, then setDay).
  void day(Int d) {
    GetWorldTime().day = d;
    maid->setup();
    maid->setDay(d);
  }
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  void quiet() {
    e->talking = driver->talking = false;
    GetStoryScreen().subtitle.clear();
  }
  Int flashlights() const {
    Int n = 0;
    for (Int i = 0; i < g.items.elms(); i++) n += Equal(g.items[i].name, "flashlight");
    return n;
  }
  Bool near(const Vec& a, const Vec& b) const { return Dist(Vec2(a.x, a.z), Vec2(b.x, b.z)) < 0.05f; }
};

// --- set-up and days ---

TEST_F(Maid03Test, SetupFindsHerPropsByTheirRules) {
  EXPECT_EQ(e->displayName, Str("Susan"));
  EXPECT_EQ(e->targetDay, 13);
  EXPECT_EQ(e->followUpCutscene, 30);
  EXPECT_EQ(g.character(Maid03::SELF), e);
  EXPECT_EQ(maid->washingMachine.get(), machine) << "the first";
  EXPECT_EQ(maid->bathCross.get(), tap) << "the first";
  EXPECT_EQ(maid->nakedSusan.get(), naked) << "the first";
  EXPECT_EQ(maid->maidTrigger.get(), trigger) << "the last";
  EXPECT_EQ(maid->peepDoor.get(), door) << "the last";
  EXPECT_TRUE(Equal(e->waypointName, "maid03c"));
  EXPECT_EQ(maid->routine, Maid03::STANDING) << "day 1";
}

TEST_F(Maid03Test, EachDaySetsHerUp) {
  const struct {
    Int  day;
    Int  routine;
    Vec  at;
    Int  state;       // -1: not set by the day
    Bool inactive, removed;
  } rows[] = {
      {3, Maid03::STANDING, RoundPoint(0), 2, false, false},
      {6, Maid03::PLAIN, HELPER, 2, false, false},
      {9, Maid03::STANDING, RoundPoint(0), 2, false, false},
      {7, Maid03::PLAIN, RoundPoint(0), -1, true, false},
      {8, Maid03::TALK, GRANDFATHER, -1, false, false},
      {12, Maid03::STANDING, RoundPoint(0), 2, false, false},
      {13, Maid03::ROUTE, RoundPoint(0), 0, false, false},
      {11, Maid03::PLAIN, RoundPoint(0), -1, false, false}, // where day 13 left her
      {14, Maid03::PLAIN, RoundPoint(0), -1, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    e->state = 5;
    e->removeRequest = false;
    day(r.day);
    EXPECT_EQ(maid->routine, r.routine);
    EXPECT_TRUE(near(e->pos(), r.at));
    if (r.state >= 0) {
      EXPECT_EQ(e->state, r.state);
    }
    else EXPECT_EQ(e->state, 5);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->removeRequest, r.removed);
  }
  // Facing -x where she stands; towards "grandfather3" on day 8.
  day(3);
  EXPECT_NEAR(AngleDelta(e->angle.x, Flt(Angle(Vec2(-1, 0)) - PI_2)), 0, 1e-3f);
  day(8);
  EXPECT_NEAR(AngleDelta(e->angle.x, Flt(Angle(Vec2(0, 3)) - PI_2)), 0, 1e-3f);
  EXPECT_EQ(flashlights(), 0) << "made only on day 10";
  // Day 10: the night walk with a flashlight; day 11 uses it up.
  day(10);
  EXPECT_EQ(maid->routine, Maid03::NIGHT_WATCH);
  EXPECT_TRUE(Equal(e->waypointName, "susanNight10"));
  EXPECT_TRUE(e->noNightRest && e->ignoreFloor);
  EXPECT_EQ(e->state, 0);
  ASSERT_EQ(flashlights(), 1);
  ItemObject* f = maid->flashlight.get();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->actor().kinematic());
  day(11);
  EXPECT_TRUE(f->used);
}

TEST_F(Maid03Test, MissingWaypointsLeaveHerWhereSheIsWithTheDaysRoutine) {
  Game::Waypoints.del();
  std::filesystem::remove_all(folder->dir.file("world/Game/Waypoint"));
  const Vec at = e->pos();
  for (Int d : {3, 6, 8}) {
    SCOPED_TRACE(d);
    day(d);
    EXPECT_LT(Dist(e->pos(), at), 0.05f);
  }
  EXPECT_EQ(maid->routine, Maid03::TALK);
}

TEST_F(Maid03Test, OnDaySixNothingRuns) {
  day(6);
  trigger->triggered = true;
  machine->on = true;
  e->distToPlayer = 1;
  player->pos(e->pos() + Vec(1, 0.9f, 0));
  e->state = 0;
  maid->update();
  EXPECT_EQ(e->state, 0) << "no action";
  EXPECT_FALSE(maid->machineSeen);
}

TEST_F(Maid03Test, ThePlainRoutineHandsDaySevenToHerDouble) {
  day(11); // routine 0 by setup
  e->state = 0;
  maid->update();
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(naked->inactive) << "taken out of play once";
  EXPECT_TRUE(maid->nakedHidden);
  naked->setInactive(false);
  maid->update();
  EXPECT_FALSE(naked->inactive) << "only once";
  // Day 7: her double in play, she out of it for good.
  day(7);
  naked->setInactive(true);
  maid->update();
  EXPECT_FALSE(naked->inactive);
  EXPECT_TRUE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
}

// --- the day-8 talk ---

TEST_F(Maid03Test, TheDayEightTalkRunsInItsWindowAndPausesOutsideIt) {
  day(8);
  Tick(100); // past the talk time 0
  const struct {
    Bool            driverSpeaks;
    const char16_t* said;   // the subtitle, null for none
    Int             listener;
    Flt             wait;   // the least wait before the next step
  } steps[] = {
      {true, u"Michael: m5", 13, 6}, {false, u"Susan: s10", 14, 6}, {true, u"Michael: m13", 13, 9},
      {false, u"Susan: s11", 14, 5}, {false, nullptr, 0, 0},
  };
  for (Int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    // Too near and too far: paused at this step.
    for (Flt d : {4.0f, 3.0f, 7.0f, 9.0f}) {
      e->distToPlayer = d;
      maid->update();
      EXPECT_EQ(maid->talkStep, i);
    }
    e->distToPlayer = 5;
    const Flt now = Time.time();
    maid->update();
    EXPECT_EQ(maid->talkStep, i + 1);
    if (steps[i].said) {
      EXPECT_EQ(subtitle(), steps[i].said);
      EnemyManager* speaker = steps[i].driverSpeaks ? driver : e;
      EXPECT_EQ(speaker->listener, steps[i].listener);
      EXPECT_NEAR(maid->talkTime, now + steps[i].wait, 1e-3f);
      // Not before its time, nor while one of them speaks.
      quiet();
      speaker->talking = true;
      Tick(Int(steps[i].wait * 1000) + 100);
      maid->update();
      EXPECT_EQ(maid->talkStep, i + 1);
      speaker->talking = false;
    } else {
      EXPECT_EQ(driverHeard->events, std::vector<Int>{2}) << "his closing line";
      EXPECT_NEAR(maid->talkTime, now, 0.2f) << "unchanged";
    }
    quiet();
  }
  Tick(100);
  const Flt now = Time.time();
  maid->update();
  EXPECT_EQ(maid->talkStep, 0) << "over, from the start again";
  EXPECT_GE(maid->talkTime, now + 30);
  EXPECT_LE(maid->talkTime, now + 60);
  // Not on another day.
  GetWorldTime().day = 9;
  maid->talkTime = 0;
  maid->update();
  EXPECT_EQ(maid->talkStep, 0);
}

// --- the day-13 round ---

TEST_F(Maid03Test, TheRoundTakesEachStepAtItsPoint) {
  day(13);
  const struct {
    Int             point;
    Bool            backwards;   // walking backwards when she gets there
    Int             action;      // 0: a pause (state 10 at once)
    const char16_t* waypoint;    // then
    Int             index;       // then, -1: not changed
    Bool            thenBackwards;
  } rows[] = {
      {0, false, 0, u"maid03c", -1, false},        {1, false, 1, u"maid03c", -1, false},
      {8, false, 0, u"maid03c", 26, false},        {28, false, 0, u"maid03_clothes", 1, false},
      {3, false, 2, u"maid03_clothes", -1, false}, {0, false, 0, u"maid03c", 28, true},
      {17, true, 3, u"maid03c", -1, false},        {32, false, 3, u"maid03c", 31, true},
      {24, true, 0, u"maid03c", 8, true},
  };
  for (Int i = 0; i < 9; i++) {
    const auto& r = rows[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(maid->walkStep, i);
    // Elsewhere nothing starts.
    e->state = 0;
    e->prevPointIndex = r.point + 1;
    e->walkBackwards = r.backwards;
    maid->update();
    EXPECT_EQ(e->state, 0);
    e->prevPointIndex = r.point;
    maid->update();
    if (r.action) {
      EXPECT_EQ(e->state, 9);
      EXPECT_EQ(e->currentAction(), r.action);
      e->state = 10; // the action has ended
    } else {
      EXPECT_EQ(e->state, 10);
    }
    maid->update();
    EXPECT_EQ(e->state, 0);
    EXPECT_TRUE(Equal(e->waypointName, r.waypoint));
    if (r.index >= 0) {
      EXPECT_EQ(e->pointIndex, r.index);
    }
    EXPECT_EQ(e->walkBackwards, r.thenBackwards);
  }
  EXPECT_EQ(maid->walkStep, 0) << "round again";
  // The first step waits while she walks backwards; a stop becomes a walk.
  e->prevPointIndex = 0;
  e->walkBackwards = true;
  e->state = 2;
  maid->update();
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(maid->walkStep, 0);
}

TEST_F(Maid03Test, SheWalksTheRoundFromItsStart) {
  player->pos(Vec(28, 0.9f, 2)); // out of her way
  GetWorldTime().day = 13;
  e->state = 4;
  std::vector<Int> arrivals;
  std::vector<Int> actions;
  for (Int i = 0; i < 50 * 60 && maid->walkStep < 4; i++) {
    step(*e);
    if (Equal(e->waypointName, "maid03c") && (arrivals.empty() || arrivals.back() != e->prevPointIndex))
      arrivals.push_back(e->prevPointIndex);
    if (e->state == 9 && (actions.empty() || actions.back() != e->currentAction())) actions.push_back(e->currentAction());
  }
  ASSERT_EQ(maid->walkStep, 4) << "on the clothes walk";
  EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(RoundPoint(28).x, RoundPoint(28).z)), 0.5f) << "walked there";
  EXPECT_TRUE(Equal(e->waypointName, "maid03_clothes"));
  EXPECT_EQ(actions, std::vector<Int>{1}) << "action 1 at point 1 only";
  // Point by point to 8, then on from 26 to 28.
  const std::vector<Int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 25, 26, 27, 28};
  std::vector<Int> seen;
  for (Int a : arrivals)
    if (std::find(expected.begin(), expected.end(), a) != expected.end() && (seen.empty() || seen.back() != a))
      seen.push_back(a);
  EXPECT_EQ(seen, expected);
}

// --- the washing machine and the bath ---

TEST_F(Maid03Test, TheWashingMachineSceneNeedsTheTriggerAndTheMachineOn) {
  const struct {
    Bool triggered, on, starts;
  } rows[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.triggered << r.on);
    VedrinTest::ClearJournalProfiles();
    quiet();
    day(13);
    e->teleport(MACHINE + Vec(2, -0.5f, 0));
    e->distToPlayer = 3;
    player->pos(e->pos() + Vec(0, 0.9f, 3));
    trigger->triggered = r.triggered;
    machine->on = r.on;
    maid->update();
    EXPECT_EQ(maid->machineSeen, r.starts);
    EXPECT_EQ(maid->routine, r.starts ? Maid03::BATH : Maid03::ROUTE);
    if (!r.starts) continue;
    EXPECT_FLOAT_EQ(GetProfileProgress(Maid03::PROFILE), 0.5f);
    EXPECT_EQ(subtitle(), u"Susan: s2");
    EXPECT_EQ(e->pointIndex, 2);
    EXPECT_TRUE(Equal(e->waypointName, "maid03c"));
    EXPECT_FALSE(e->walkBackwards);
    EXPECT_EQ(e->state, 0);
    EXPECT_NEAR(AngleDelta(e->angle.x, Flt(Angle(Vec2(-1, 0)) - PI_2)), 0, 1e-3f) << "facing the machine";
  }
}

TEST_F(Maid03Test, FarFromTheMachineSheTurnsBackAlongHerRound) {
  day(13);
  trigger->triggered = true;
  machine->on = true;
  // On the round past point 2: back from point 1.
  e->teleport(Vec(20, 0, 20));
  e->prevPointIndex = 5;
  maid->update();
  EXPECT_FALSE(maid->machineSeen);
  EXPECT_TRUE(e->walkBackwards);
  EXPECT_EQ(e->pointIndex, 1);
  // On the clothes walk: back to the round, from point 1, backwards.
  e->setWaypoint(u"maid03_clothes");
  e->walkBackwards = false;
  maid->update();
  EXPECT_TRUE(Equal(e->waypointName, "maid03c"));
  EXPECT_EQ(e->pointIndex, 1);
  EXPECT_TRUE(e->walkBackwards);
}

TEST_F(Maid03Test, AtTheOpenBathSheGoesToTheDoorAndHerDoubleTakesHerPlace) {
  day(13);
  maid->routine = Maid03::BATH;
  const Bool wasLocked = door->locked;
  door->open();
  ASSERT_TRUE(door->opened());
  naked->setInactive(true);
  e->prevPointIndex = 17;
  e->state = 0;
  // The tap shut: she waits at the bath.
  maid->update();
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 3);
  EXPECT_TRUE(e->hold);
  EXPECT_FALSE(maid->bathReady);
  // Open: the tap out of play, the journal, the walk to point 33.
  tap->on = true;
  maid->update();
  EXPECT_TRUE(maid->bathReady);
  EXPECT_FALSE(tap->actor().collision() || tap->actor().ray()) << "out of play";
  EXPECT_FLOAT_EQ(GetProfileProgress(Maid03::PROFILE), 0.75f);
  EXPECT_LT(Dist(e->moveGoal, RoundPoint(33)), 1e-3f);
  EXPECT_FALSE(e->inactive);
  // At the door: the hand-over.
  e->teleport(RoundPoint(33));
  maid->update();
  EXPECT_TRUE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_FALSE(naked->inactive);
  EXPECT_EQ(nakedHeard->events, std::vector<Int>{1});
  EXPECT_FALSE(maid->nakedHidden);
  EXPECT_NE(door->locked, wasLocked) << "its lock toggled";
  EXPECT_FALSE(door->opened()) << "shut";
  EXPECT_TRUE(GetCameraControl().cinematic) << "the view on the door";
  EXPECT_FALSE(GetCameraControl().peekView);
  EXPECT_LT(Dist(player->pos(), RoundPoint(30) + Vec(0, 1, 0)), 0.05f);
}

TEST_F(Maid03Test, OnDayThirteenTheMachineSendsHerOnToTheBathAndHerDouble) {
  GetWorldTime().day = 13;
  e->state = 4;
  step(*e); // spawned on day 13 at the start of her round, by the machine
  trigger->triggered = true;
  machine->on = true;
  run(*e, 0.3f); // a perception step or two
  ASSERT_TRUE(maid->machineSeen);
  ASSERT_EQ(maid->routine, Maid03::BATH);
  Bool waited = false;
  for (Int i = 0; i < 50 * 180 && !e->inactive; i++) {
    step(*e);
    // Past point 16 she waits at the bath with action 3 until the tap is opened.
    if (!waited && e->state == 9 && e->currentAction() == 3) {
      waited = true;
      EXPECT_GT(e->prevPointIndex, 16);
      run(*e, 2);
      EXPECT_EQ(e->state, 9) << "held while the tap is shut";
      EXPECT_FALSE(maid->bathReady);
      tap->on = true;
    }
  }
  EXPECT_TRUE(waited);
  ASSERT_TRUE(e->inactive) << "at the bathroom door; last point " << e->prevPointIndex;
  EXPECT_LT(e->distanceToPoint(33), 0.5f);
  EXPECT_EQ(nakedHeard->events, std::vector<Int>{1});
  EXPECT_FLOAT_EQ(GetProfileProgress(Maid03::PROFILE), 0.75f);
}

// --- the night watch and the flashlight ---

TEST_F(Maid03Test, AReloadOnDayTenKeepsTheOneFlashlight) {
  day(10);
  ASSERT_EQ(flashlights(), 1);
  ItemObject* made = maid->flashlight.get();
  File f;
  f.writeMem();
  ASSERT_TRUE(e->save(f));
  EnemyManager& l = g.enemies.New();
  f.pos(0);
  ASSERT_TRUE(l.load(f));
  Maid03* loaded = dynamic_cast<Maid03*>(l.script);
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->flashlight.valid()) << "a loaded reference points nowhere";
  EXPECT_EQ(loaded->flashlight.id, made->id());
  l.restartScript(10);
  EXPECT_EQ(flashlights(), 1) << "the saved one found, none made";
  EXPECT_EQ(loaded->flashlight.get(), made);
  // A short block leaves the id as setup leaves it: a new one is made.
  EnemyManager& s = g.enemies.New();
  f.pos(0);
  ASSERT_TRUE(s.load(f));
  Maid03* shortOne = dynamic_cast<Maid03*>(s.script);
  File part;
  part.writeMem();
  const UID id = made->id();
  part.put(&id, 15);
  part.pos(0);
  shortOne->flashlight.clear();
  EXPECT_TRUE(shortOne->load(part));
  EXPECT_FALSE(shortOne->flashlight.id.valid());
  s.restartScript(10);
  EXPECT_EQ(flashlights(), 2);
}

TEST_F(Maid03Test, TheNightWatchSpotsThePlayerInViewAndCarriesTheLight) {
  day(10);
  ItemObject* f = maid->flashlight.get();
  ASSERT_NE(f, nullptr);
  e->state = 2;
  maid->update();
  EXPECT_EQ(e->state, 0) << "walking";
  EXPECT_LT(Dist(f->pos(), e->handPoint->pos), 1e-3f) << "in her hand";
  e->playerInView = true;
  maid->update();
  EXPECT_EQ(e->state, 18);
  EXPECT_TRUE(subtitle().empty()) << "not during the spotted view";
  GetCameraControl().reset();
  maid->update();
  EXPECT_EQ(subtitle(), u"Susan: s20");
  EXPECT_GE(e->talkCooldown, Time.time() + 29.9f);
  quiet();
  maid->update();
  EXPECT_TRUE(subtitle().empty()) << "not before the cooldown";
  // In the blackout only with the flashlight.
  const struct {
    Bool light, spots;
  } rows[] = {{true, true}, {false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.light);
    e->state = 0;
    player->powerInterrupted = false; // as the memory erase leaves it
    GetEffectsManager().blackout = true;
    if (!r.light) maid->setState(5);
    maid->update();
    EXPECT_EQ(e->state == 18, r.spots);
  }
  EXPECT_TRUE(f->used) << "event 5 used it up";
}

TEST_F(Maid03Test, AtNightADoorNearHerMakesHerWaitAndTurnToIt) {
  GetWorldTime().dayNight = WorldTime::NIGHT;
  day(3);
  e->state = 2;
  player->lastDoorPos = e->pos() + Vec(6, 0, 0);
  player->doorUsed = true;
  maid->think();
  EXPECT_EQ(e->state, 2) << "too far";
  player->lastDoorPos = e->pos() + Vec(0, 0, 4);
  maid->think();
  EXPECT_EQ(e->state, 14);
  EXPECT_FLOAT_EQ(e->waitLength, 3);
  EXPECT_EQ(e->nextState, 2) << "back to what she was doing";
  e->input.turn.x = 0;
  maid->think();
  EXPECT_NE(e->input.turn.x, 0) << "a turning step towards the door";
  // By day nothing.
  GetWorldTime().dayNight = WorldTime::DAY;
  e->state = 2;
  maid->think();
  EXPECT_EQ(e->state, 2);
}

TEST_F(Maid03Test, SheCarriesTheFlashlightInHerHandUntilItIsUsedUp) {
  day(10);
  ItemObject* f = maid->flashlight.get();
  ASSERT_NE(f, nullptr);
  maid->think();
  EXPECT_TRUE(Equal(e->extraAnim, "Anim/Vedrin/carryflashlight.anim"));
  EXPECT_TRUE(e->extraPending);
  EXPECT_LT(Dist(f->pos(), e->handPoint->pos), 1e-3f);
  EXPECT_FALSE(f->used) << "on day 10";
  GetWorldTime().day = 11;
  maid->think();
  EXPECT_TRUE(f->used);
  // Used up by event 5: no longer hers.
  maid->setState(4);
  EXPECT_TRUE(maid->flashlight.valid()) << "other events do nothing";
  maid->setState(5);
  EXPECT_FALSE(maid->flashlight.valid());
  e->extraPending = false;
  maid->think();
  EXPECT_FALSE(e->extraPending);
}

TEST_F(Maid03Test, UseAtNightSpotsThePlayer) {
  GetWorldTime().dayNight = WorldTime::NIGHT;
  day(3);
  e->state = 0;
  maid->use();
  EXPECT_EQ(e->state, 18);
  EXPECT_EQ(subtitle(), u"Susan: s20");
}

// --- her lines ---

TEST_F(Maid03Test, UseGivesTwoLinesAndASilenceInTurn) {
  const struct {
    Int             day;
    Int             routine;  // -1: the day's
    Bool            blackout;
    const char16_t* said[3];
    Flt             wait;     // the first use's wait
  } rows[] = {
      {9, -1, false, {u"Susan: s12", u"Susan: s13", nullptr}, 7},
      {3, -1, false, {u"Susan: s1", u"Susan: s17", nullptr}, 2.5f},
      {13, Maid03::BATH, false, {u"Susan: s4", u"Susan: s4", u"Susan: s4"}, -1},
      {3, -1, true, {nullptr, nullptr, nullptr}, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    day(r.day);
    if (r.routine >= 0) maid->routine = r.routine;
    GetEffectsManager().blackout = r.blackout;
    for (Int i = 0; i < 3; i++) {
      quiet();
      e->state = 0;
      maid->use();
      EXPECT_EQ(subtitle(), r.said[i] ? r.said[i] : u"") << i;
      if (i == 0 && r.wait > 0) {
        EXPECT_EQ(e->state, 14);
        EXPECT_FLOAT_EQ(e->waitLength, r.wait);
      }
    }
  }
}

TEST_F(Maid03Test, IdleLinesByDay) {
  const struct {
    Int             day;
    const char16_t* said[2];
    Flt             wait;
    Int             stepAfter; // talkStep after the two
  } rows[] = {
      {4, {u"Susan: s5", u"Susan: s5"}, 10, 0}, {5, {u"Susan: s6", u"Susan: s6"}, 5, 0},
      {6, {nullptr, nullptr}, -1, 0},           {12, {u"Susan: s12", u"Susan: s13"}, 7, 0},
      {3, {u"Susan: s1", u"Susan: s17"}, 2.5f, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    day(r.day);
    for (Int i = 0; i < 2; i++) {
      quiet();
      e->state = 0;
      const Flt now = Time.time();
      maid->idleTalk(r.day);
      EXPECT_EQ(subtitle(), r.said[i] ? r.said[i] : u"");
      if (r.wait > 0 && i == 0) {
        EXPECT_FLOAT_EQ(e->waitLength, r.wait);
      }
      EXPECT_GE(e->talkCooldown, now + 20);
      EXPECT_LE(e->talkCooldown, now + 30);
    }
    EXPECT_EQ(maid->talkStep, r.stepAfter);
  }
  // Day 8: one of two at random, the counter untouched; day 13 raises her profile.
  day(8);
  maid->talkStep = 1;
  quiet();
  maid->idleTalk(8);
  EXPECT_TRUE(subtitle() == u"Susan: s1" || subtitle() == u"Susan: s17");
  EXPECT_EQ(maid->talkStep, 1);
  day(13);
  quiet();
  maid->idleTalk(13);
  EXPECT_FLOAT_EQ(GetProfileProgress(Maid03::PROFILE), 0.25f);
  // A use that leaves the counter at 2, then an idle line: silent from then on.
  day(3);
  maid->talkStep = 2;
  quiet();
  maid->idleTalk(3);
  EXPECT_EQ(maid->talkStep, 3);
  for (Int i = 0; i < 3; i++) {
    quiet();
    maid->use();
    maid->idleTalk(3);
    EXPECT_TRUE(subtitle().empty());
  }
}

TEST_F(Maid03Test, SeeingAnotherCharacterSheRemarksAndWaits) {
  day(3);
  const Flt now = Time.time();
  maid->seeCharacter(*naked);
  EXPECT_TRUE(subtitle() == u"Susan: s14" || subtitle() == u"Susan: s15");
  EXPECT_NEAR(e->talkEnd - now, 3, 1e-3f);
  EXPECT_EQ(e->state, 14);
  EXPECT_FLOAT_EQ(e->waitLength, 3);
  EXPECT_EQ(e->nextState, 0);
  EXPECT_GE(e->talkCooldown, now + 10);
  EXPECT_LE(e->talkCooldown, now + 30);
  const Flt wait = e->talkCooldown - now;
  EXPECT_NEAR(wait, Flt(Int(wait + 0.5f)), 1e-3f) << "a whole number of seconds";
}

// --- humming, with the sound layer on the stand-ins ---

class Maid03Sounds : public Maid03Test {
 protected:
  void SetUp() override {
    Maid03Test::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Maid03Sounds"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    std::filesystem::create_directories(files.path("data/Sound/VoiceOvers_en"));
    for (const char* n : {"vo_woman_humming.wav", "vo_woman_humming2.wav"})
      ASSERT_TRUE(SndTest::WriteSoundFile(files.path(std::string("data/Sound/VoiceOvers_en/") + n),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(88200, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    e->voice.del();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    Maid03Test::TearDown();
  }
};

TEST_F(Maid03Sounds, SheHumsNearThePlayerOnHerFloorOutsideTalkAndWatch) {
  const struct {
    Int  day;
    Vec  player;   // from her
    Flt  distance;
    Bool hums;
  } rows[] = {
      {3, Vec(2, 0.9f, 0), 2, true},   {3, Vec(6, 0.9f, 0), 6, false}, // too far
      {3, Vec(2, 4.9f, 0), 2, false},  // upstairs
      {8, Vec(2, 0.9f, 0), 2, false},  {10, Vec(2, 0.9f, 0), 2, false}, // the talk, the night watch
      {6, Vec(2, 0.9f, 0), 2, false},  // nothing runs on day 6
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.day << " " << r.distance);
    e->voice.del();
    day(r.day);
    player->pos(e->pos() + r.player);
    e->distToPlayer = r.distance;
    maid->update();
    EXPECT_EQ(e->voice.playing(), r.hums);
    if (r.hums) {
      EXPECT_NE(std::u16string(e->voice.name()()).find(u"Sound/VoiceOvers_en/vo_woman_humming"), std::u16string::npos);
    }
  }
}
} // namespace maid03_test
