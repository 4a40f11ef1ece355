// Mary's script on the physics stand-in and the manual clock, in a small
// kitchen: her set-up, the thermostat she switches back off with her line,
// the padlock's hint, the fridge locked past point 3 and the thermostat's
// cutscene, the day's hints, the next day (placed, then dead once the view
// is plain, or left lying when the padlock was put away), her lines, and the
// missing waypoint's exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "actor_rig.h"
#include "application/mouse.h"
#include "characters/enemy_manager.h"
#include "characters/maid01.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace maid01_test {
// "mary.mesh": the actor's body with a second part, "lute"; "fridge.mesh"
// a door's box on a skeleton with the padlock's point; "box.mesh" a plain
// box for the kitchen's other things.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (Equal(name(), u"mary.mesh")) {
    m.create(2);
    std::snprintf(m.parts[0].name, sizeof(m.parts[0].name), "%s", "body");
    std::snprintf(m.parts[1].name, sizeof(m.parts[1].name), "%s", "lute");
    m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
    // require() goes through the skeleton loader that SetUp installs, so that loader must be in
    // place before this mesh is loaded.
    m.skeleton(Skeletons.require(u"actor.skel"));
    return true;
  }
  if (Equal(name(), u"fridge.mesh")) {
    m.box = Box(Vec(-1, -1, -1), Vec(1, 1, 1));
    m.skeleton(Skeletons.require(u"fridge.skel"));
    return true;
  }
  return VedrinTest::LoadActorMesh(m, name);
}
// "fridge.skel": one bone with the padlock's "AttachPoint".
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"fridge.skel")) return VedrinTest::LoadActorSkeleton(s, name);
  MVTest::MakeRig(s, {{"Body", Vec(0, 0, 0), Vec(0, 1, 0), -1, false}});
  SkelPoint& p = s.points.New();
  std::snprintf(p.name, sizeof(p.name), "%s", "AttachPoint");
  p.pos = Vec(0.3f, 0.5f, -1);
  p.bone = 0;
  return true;
}

// The world each test starts from: Mary at (5, 0, 5) with the things her script looks for, left in
// state 2 and without a waypoint. The camera control, the director and the day's progress are
// reached through global getters and outlive a test, so SetUp and TearDown both set them back.
class Mary : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&         cc = GetCameraControl();
  CutsceneDirector&      director = GetCutsceneDirector();
  DayProgress&           dp = GetDayProgress();
  Maid01*                maid = nullptr;
  WorldClock             clock; // the game's clock before the test
  UsableAnimated*        thermostat = nullptr;
  UsableAnimated*        oven = nullptr;
  DoorsObject*           fridge = nullptr;
  ItemObject*            padlock = nullptr;
  InputButton            forward{INPUT_MOUSE, 3}, drop{INPUT_MOUSE, 4};

  void SetUp() override {
    ScriptWorld::SetUp();
    // The clock is built from the folder's stars (in a death test's own
    // process too), and kept to be put back after the test.
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    clock = GetWorldTime().clock();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    std::vector<VedrinTest::SubtitleRow> lines;
    // Seven lines with the same text: the tests tell them apart by how long they last or by
    // lineCount. Building the number from one digit works up to 9.
    for (Int n = 1; n <= 7; n++) lines.push_back({u"Mary", std::u16string(1, char16_t(u'0' + n)), {u"line"}});
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), lines));
    ASSERT_TRUE(GetLocalization().load());
    cc.reset();
    director.reset();
    dp.tutorialHints = false;
    dp.hint = 0;
    player = &VedrinTest::NewPlayer(g, Vec(20, 0.9f, 20));
    player->keyForward = &forward;
    player->keyDrop = &drop;
    thermostat = &usable(u"thermostat", Vec(8, 1.4f, 6));
    oven = &usable(u"gasOven", Vec(8, 0.5f, 8));
    door(u"fridge", Vec(12, 1, 3)); // an earlier fridge: the last one counts
    fridge = &door(u"fridge", Vec(16, 1, 3));
    padlock = &g.items.New();
    Game::ObjParams lock = MVTest::ObjTemplate(Vec(7, 0.2f, 4));
    lock.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(lock, u"name", u"padlock");
    lock.sortParams();
    padlock->create(lock);
    // Mary comes last: her setup() searches the world for the thermostat, the oven, the fridge and
    // the padlock, so they must be there by then.
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 0, 5), u"mary.mesh");
    MVTest::TextParam(p, u"name", u"Maid01");
    p.sortParams();
    e->create(p);
    maid = dynamic_cast<Maid01*>(e->script);
    ASSERT_NE(maid, nullptr);
    e->nearby = true;
    maid->setup();
    e->state = 2;
  }
  void TearDown() override {
    Ms.clear();
    cc.reset();
    director.reset();
    dp.hint = 0;
    dp.tutorialHints = true;
    // The inventory may still hold the padlock, and a character slot still points at Mary, so both
    // are emptied before the items and the enemies are cleared.
    GetInventory().reset();
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.doors.clear();
    g.usableAnimated.clear();
    g.statics.clear();
    g.players.objClear();
    // Waypoints are looked up by name, and the tests save "maid01" with 4, 6 or 7 points: a route
    // left here could be handed to a later test.
    Game::Waypoints.del();
    // Her next day sets the clock to 1:30 with day and night undecided: the
    // next clock update elsewhere would turn it to night and apply a preset.
    // The values go back as they were, without applying anything.
    WorldTime& t = GetWorldTime();
    t.dayNight = clock.dayNight, t.day = clock.day, t.minute = clock.minute, t.hour = clock.hour;
    t.second = clock.second, t.minutesOfDay = clock.minutesOfDay, t.secondsOfDay = clock.secondsOfDay;
    t.hoursOfDay = clock.hoursOfDay, t.speed = clock.speed;
    ScriptWorld::TearDown();
  }
  UsableAnimated& usable(const char16_t* name, const Vec& at) { return VedrinTest::NewUsable(g, name, at); }
  DoorsObject& door(const char16_t* name, const Vec& at) {
    return VedrinTest::NewDoor(g, name, at, Equal(name, u"fridge") ? u"fridge.mesh" : u"box.mesh");
  }
  // Her waypoint "maid01" of n points along x, in the test world's folder.
  void waypoint(Int n) {
    Game::Waypoint w;
    // Point i lies at x = 2 + i, so point 4, where the cutscene and the next day place her, is at
    // (6, 0.1, 10) and needs a route of at least five points.
    for (Int i = 0; i < n; i++) w.New(Vec(2 + Flt(i), 0.1f, 10));
    w.loopMode = Game::WAYPOINT_LOOP;
    // The file has to exist before setWaypoint() asks for it by name. The macro makes a failed
    // ASSERT inside the saving helper end this function too.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, "maid01", w));
    e->setWaypoint(u"maid01");
    ASSERT_NE(e->waypoint, nullptr);
  }
  std::u16string subtitle() const { return std::u16string(GetStoryScreen().subtitle()); }
  // Takes away what keeps her from speaking, the talking flag and the cooldown, and clears the
  // last subtitle so that one seen afterwards is new.
  void           quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
};

// --- set-up and the mopping round ---

TEST_F(Mary, SetupFindsHerKitchenAndMakesHerReady) {
  EXPECT_EQ(maid->thermostat.get(), thermostat);
  EXPECT_EQ(maid->gasOven.get(), oven);
  EXPECT_EQ(maid->fridge.get(), fridge) << "the last fridge";
  EXPECT_EQ(maid->padlock.get(), padlock);
  EXPECT_EQ(maid->routine, Maid01::MOPPING);
  EXPECT_FALSE(oven->actor().collision() || oven->actor().ray());
  EXPECT_TRUE(thermostat->actor().collision()) << "only the oven is taken out";
  EXPECT_EQ(e->decalKind, 1);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_TRUE(e->mesh->parts[1].flag & MSHP_HIDDEN) << "the lute";
  EXPECT_FALSE(e->mesh->parts[0].flag & MSHP_HIDDEN);
  EXPECT_EQ(e->displayName, Str("Mary"));
  EXPECT_EQ(g.character(1), e);
}

TEST_F(Mary, SheSwitchesTheThermostatBackOffWithLineSeven) {
  // Switching off does not depend on her being free to speak: when she is already talking only the
  // line is dropped, not the action.
  for (Bool talking : {false, true}) {
    SCOPED_TRACE(talking ? "while talking" : "quiet");
    quiet();
    e->talking = talking;
    thermostat->use(1);
    ASSERT_TRUE(thermostat->on);
    maid->update();
    EXPECT_FALSE(thermostat->on);
    EXPECT_EQ(subtitle(), talking ? u"" : u"Mary: line") << "line 7 only when quiet";
    if (!talking) {
      EXPECT_NEAR(e->talkEnd - Time.time(), 3, 1e-3f);
    }
  }
  quiet();
  maid->update();
  EXPECT_FALSE(thermostat->on) << "left off";
  EXPECT_EQ(subtitle(), u"");
}

// prevPointIndex decides, not her position: the test sets it by hand and does not move her. At
// point 5 a single update() takes her from state 10 by way of 0 to 9.
TEST_F(Mary, SheMopsWithTheLuteAtPointFive) {
  waypoint(7);
  e->state = 0;
  e->prevPointIndex = 4;
  maid->update();
  EXPECT_EQ(e->state, 0) << "not at point 5 yet";
  e->prevPointIndex = 5;
  e->state = 10;
  maid->update();
  EXPECT_EQ(e->state, 9) << "state 10 becomes 0, and the action plays";
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_TRUE(e->hold);
  EXPECT_FALSE(e->mesh->parts[1].flag & MSHP_HIDDEN) << "the lute shows";
}

TEST_F(Mary, ThePadlockInTheHandGivesHintFourOnce) {
  maid->update();
  EXPECT_EQ(dp.hint, 0) << "not while in the world";
  // update() looks at what the hand holds, then gives the hint and raises the profile to 0.5.
  // padlockHinted stops a repeat although the padlock is still held; the hint is zeroed below so
  // that a second one would show.
  GetInventory().held.set(padlock);
  maid->update();
  EXPECT_EQ(dp.hint, 4);
  EXPECT_TRUE(maid->padlockHinted);
  EXPECT_FLOAT_EQ(GetProfileProgress(1), 0.5f);
  dp.hint = 0;
  maid->update();
  EXPECT_EQ(dp.hint, 0) << "once";
}

// --- the fridge and the cutscene ---

TEST_F(Mary, TheFridgeLockedPastPointThreeThenTheThermostatStartsCutsceneThree) {
  waypoint(6);
  fridge->locked = true;
  const struct {
    Int  point;
    Bool counts;
  } rows[] = {{3, false}, {4, true}};
  // The limit is tested on both sides: with the fridge locked, point 3 changes nothing, while
  // point 4 gives FRIDGE_LOCKED and hint 7. Routine and hint are set back for each row so that
  // neither is left over from the one before.
  for (const auto& r : rows) {
    maid->routine = Maid01::MOPPING;
    e->prevPointIndex = r.point;
    dp.hint = 0;
    maid->update();
    EXPECT_EQ(maid->routine, r.counts ? Maid01::FRIDGE_LOCKED : Maid01::MOPPING) << r.point;
    EXPECT_EQ(dp.hint, r.counts ? 7 : 0) << r.point;
  }
  // Locked, she waits: the thermostat stays on for the cutscene.
  maid->update();
  EXPECT_EQ(director.number, 0);
  // In MOPPING the same update() would switch the thermostat off again; in FRIDGE_LOCKED it leaves
  // it on and takes it as the start of cutscene 3. The thermostat is therefore used only after the
  // routine has changed.
  thermostat->use(1);
  maid->update();
  EXPECT_EQ(maid->routine, Maid01::CUTSCENE);
  EXPECT_EQ(director.number, 3);
  EXPECT_EQ(director.paramA, 9);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_EQ(dp.hint, 0);
  // She was created at (5, 0, 5), about five units from point 4 at (6, 0.1, 10), so being this
  // near means that update() moved her.
  EXPECT_LT(Dist(e->pos(), e->waypoint->points[4].pos), 0.2f) << "at point 4";
  EXPECT_FALSE(padlock->actor().collision());
  EXPECT_TRUE(padlock->actor().kinematic());
  EXPECT_FLOAT_EQ(GetProfileProgress(1), 0.75f);
  EXPECT_TRUE(thermostat->on);
}

TEST_F(Mary, AnUnlockedFridgeSendsHerBackToMopping) {
  fridge->locked = true;
  e->prevPointIndex = 4;
  maid->update();
  ASSERT_EQ(maid->routine, Maid01::FRIDGE_LOCKED);
  fridge->locked = false;
  maid->update();
  EXPECT_EQ(maid->routine, Maid01::MOPPING);
}

TEST_F(Mary, ThinkGivesTheDaysHintsAndUnlocksTheFridgeForACarriedPadlock) {
  const struct {
    const char* what;
    Int         hint;
    InputButton* held;
    Int         after;
  } rows[] = {
      {"walking on", 2, &forward, 3},
      {"standing", 2, nullptr, 2},
      {"the drop input, and on with the fridge shut", 4, &drop, 6},
      {"the fridge shut", 5, nullptr, 6},
      {"standing by", 4, nullptr, 4},
  };
  // Each row starts from its own hint. With the fridge shut, hint 4 and the drop input go to 5
  // and, in the same call, on to 6, while the forward input takes 2 to 3 and no further.
  for (const auto& r : rows) {
    dp.hint = r.hint;
    if (r.held) Ms.push(r.held->button);
    maid->think();
    Ms.release(forward.button), Ms.release(drop.button), Ms.clear();
    EXPECT_EQ(dp.hint, r.after) << r.what;
  }
  fridge->locked = true;
  maid->think();
  EXPECT_TRUE(fridge->locked) << "the padlock is not carried";
  // Only this flag changes between the two calls, so it is what lets think() open the lock.
  padlock->inInventory = true;
  maid->think();
  EXPECT_FALSE(fridge->locked);
  maid->routine = Maid01::PADLOCK_AWAY;
  fridge->locked = true;
  maid->think();
  EXPECT_TRUE(fridge->locked) << "nothing once the padlock is put away";
}

// --- the next day ---

TEST_F(Mary, TheNextDayPlacesHerInTheKitchenAndSheDiesOnceTheViewIsPlain) {
  waypoint(6);
  DoorsObject& kitchen = door(u"kitchen", Vec(20, 1, 3));
  kitchen.nightClosed = kitchen.locked = true;
  player->dayStartDone = true;
  fridge->locked = true; // the padlock's use locks it again: placed on its point
  maid->setDay(0);
  EXPECT_EQ(maid->routine, Maid01::NEXT_DAY) << "day 0 with the intro done";
  EXPECT_EQ(GetWorldTime().secondsOfDay, (1 * 60 + 30) * 60);
  EXPECT_FALSE(kitchen.nightClosed || kitchen.locked);
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->behaviorType, 2);
  EXPECT_FALSE(e->hearing);
  EXPECT_LT(Dist(e->pos(), e->waypoint->points[4].pos), 0.2f);
  EXPECT_TRUE(padlock->actor().kinematic());
  // Her placing and her death are separate steps: setDay() prepares the kitchen, and the first
  // update() without a cinematic view lets her die. Raising the flag here shows that the death
  // waits for it.
  cc.cinematic = true;
  maid->update();
  EXPECT_FALSE(maid->died) << "not under a special view";
  cc.cinematic = false;
  maid->update();
  EXPECT_TRUE(maid->died);
  EXPECT_TRUE(e->animOff);
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(oven->actor().collision() && oven->actor().ray()) << "the oven back in play";
  // The ragdoll is taken away so that a second death would show as RAGDOLL_FULL again; died keeps
  // update() from repeating it.
  e->ragdollDisable();
  maid->update();
  EXPECT_NE(e->ragdollMode, Game::RAGDOLL_FULL) << "she dies once";
}

TEST_F(Mary, APadlockPutAwayOnTheNextDayLeavesHerLyingWithoutDying) {
  waypoint(6);
  // setState(1) enters the next day directly, without setDay(). The camera reset after it makes
  // the view plain, so that only the padlock can be what keeps her from dying.
  maid->setState(1);
  cc.reset();
  padlock->putAwayFlag = true;
  maid->update();
  EXPECT_EQ(maid->routine, Maid01::PADLOCK_AWAY);
  EXPECT_EQ(e->state, 1);
  EXPECT_FALSE(maid->died);
  EXPECT_NE(e->ragdollMode, Game::RAGDOLL_FULL);
  maid->update();
  EXPECT_FALSE(maid->died);
}

TEST_F(Mary, WithoutHerWaypointTheNextDayEndsTheProgram) {
  waypoint(4); // too short: no point 4
  EXPECT_EXIT(maid->setState(1), testing::ExitedWithCode(255), "ERROR:12309 \n Maid01 waypoint is not set yet");
}

// --- her lines ---

TEST_F(Mary, HerIdleLinesCycleAndStopOnTheNextDay) {
  for (Int expected : {1, 2, 3, 4, 6, 1}) {
    quiet();
    // The cooldown is an absolute time, so the clock is read before the call: it must end 8 to 15
    // seconds after this moment.
    const Flt now = Time.time();
    maid->idleTalk(1);
    EXPECT_TRUE(e->talking) << expected;
    EXPECT_GE(e->talkCooldown, now + 8) << expected;
    EXPECT_LE(e->talkCooldown, now + 15) << expected;
  }
  EXPECT_EQ(maid->lineCount, 1);
  maid->routine = Maid01::NEXT_DAY;
  quiet();
  maid->idleTalk(1);
  EXPECT_FALSE(e->talking);
  EXPECT_EQ(maid->lineCount, 1);
}

TEST_F(Mary, UseAndNoiseLines) {
  // The first use: line 1 and the profile raised; the cooldown holds her.
  e->talkCooldown = Time.time() + 5;
  maid->use();
  EXPECT_FALSE(e->talking);
  quiet();
  maid->use();
  EXPECT_TRUE(e->talking);
  EXPECT_NEAR(e->talkEnd - Time.time(), 5, 1e-3f);
  EXPECT_EQ(maid->lineCount, 1);
  EXPECT_FLOAT_EQ(GetProfileProgress(1), 0.25f);
  quiet();
  maid->use();
  EXPECT_NEAR(e->talkEnd - Time.time(), 4, 1e-3f) << "then one of lines 2 to 4";
  EXPECT_EQ(maid->lineCount, 1);
  // A noise: line 5, unless the padlock was put away.
  for (Int routine : {Maid01::MOPPING, Maid01::PADLOCK_AWAY}) {
    quiet();
    maid->routine = routine;
    maid->hearNoise();
    EXPECT_EQ(e->talking, routine != Maid01::PADLOCK_AWAY) << routine;
  }
}
} // namespace maid01_test
