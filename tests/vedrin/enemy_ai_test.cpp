// A character's frame and movement on the physics stand-in and the manual
// clock: spawning, night rest, the nearby rule, the script's calls by state,
// the pause, the death timeline, the waypoint step in its loop modes, the
// door check, and the turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/story_screen.h"
#include "animation/animation.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

namespace enemy_ai_test {
// A script that counts its calls and tells when it is deleted.
struct CountingScript : EnemyScript {
  // The script does not own these. They point at the fixture's list and flag, so a test can still
  // read the calls and the deletion after the script is gone.
  std::vector<std::string>* calls;
  Bool*                     deleted;
  CountingScript(EnemyManager& owner, std::vector<std::string>& c, Bool& d) : EnemyScript(owner), calls(&c), deleted(&d) {}
  ~CountingScript() override { *deleted = true; }
  void update() override { calls->push_back("update"); }
  void think() override { calls->push_back("think"); }
  void setup() override { calls->push_back("setup"); }
  void setDay(Int day) override { calls->push_back("setDay " + std::to_string(day)); }
  void die() override { calls->push_back("die"); }
  // Counts the entries that equal the whole text. A day's call is logged with its number, so
  // "setDay 3" is found and "setDay" alone gives 0. The list belongs to the fixture, not to one
  // script, so it also holds calls from characters made earlier unless the test clears it.
  Int  count(const char* what) const {
    Int n = 0;
    for (const std::string& c : *calls) n += c == what;
    return n;
  }
};

class EnemyAi : public MVTest::ChrTest {
 protected:
  GameGlobals&             g = GetGameGlobals();
  Player*                  player = nullptr;
  std::vector<std::string> calls;
  Bool                     deleted = false;

  void SetUp() override {
    ChrTest::SetUp();
    // The player starts at (20, 0, 20), about 21.2 m from the default character at (5, 0, 5). That
    // is inside the nearby distance, which lies between 29 and 31 m, so a test that needs the
    // player far away must move it.
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->pos(Vec(20, 0, 20));
    GetWorldTime().dayNight = WorldTime::DAY;
    // This day is what the spawn test expects to see in its "setDay 3" call.
    GetWorldTime().day = 3;
    GetCameraControl().reset();
    GetCutsceneDirector().number = 0;
  }
  // The lists, the director, the camera control and the loaded waypoints are global and outlive a
  // test. What is left in them here would be seen by the next one.
  void TearDown() override {
    g.enemies.clear();
    g.doors.clear();
    g.players.objClear();
    g.objUnderCursor.clear();
    GetCutsceneDirector().number = 0;
    GetCameraControl().reset();
    Game::Waypoints.del();
    ChrTest::TearDown();
  }
  EnemyManager& make(const Vec& at = Vec(5, 0, 5), Bool withScript = true) {
    EnemyManager&   e = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at);
    // The parameters are sorted after the name is added and before the character is created from
    // them, so a further parameter belongs above the sort.
    MVTest::TextParam(p, u"name", u"nobody");
    p.sortParams();
    e.create(p);
    // Attached after create, so the log holds only what happens from the first frame on. The
    // character owns the script from here: the death test sees it deleted and the pointer nulled,
    // so it must come from new and must not be deleted by a test.
    if (withScript) e.script = new CountingScript(e, calls, deleted);
    return e;
  }
  // The cast is unchecked. It holds only for a character made with withScript true, and only until
  // its removal sets the script to null.
  CountingScript& script(EnemyManager& e) { return *static_cast<CountingScript*>(e.script); }
  // One frame: the clock by ms, each character's update, the physics step.
  Bool step(EnemyManager& e, Int ms = 20) {
    clock->advanceMs(std::uint64_t(ms));
    // The frame time has to be refreshed before the character's update and the physics step, as
    // both work with this frame's time. Doors are not updated here; a test that needs a door to
    // swing calls its update itself.
    Time.update();
    const Bool stay = e.update();
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
    // False means the character asks to be removed. The helper does not remove it, so its fields
    // can still be read until the enemy list is cleared.
    return stay;
  }
  // A waypoint of the test world, saved where the world looks for it.
  void waypoint(const char* name, Int mode, std::initializer_list<Vec> points) {
    Game::Waypoint w;
    for (const Vec& p : points) w.New(p);
    w.loopMode = mode;
    // The lengths are worked out before saving. The tests compare waypointDist with them, for
    // example 8 at the third point of two 4 m legs.
    w.updateTotalLengths();
    FCreateDirs(Str(folder->dir.file("world/Game/Waypoint").c_str()));
    // A failed ASSERT returns only from this helper, not from the test that called it. That is
    // also why the helper has to return void.
    ASSERT_TRUE(w.save(Str(folder->dir.file(std::string("world/Game/Waypoint/") + name).c_str())));
  }
};

// --- spawning, night rest, the nearby rule ---

TEST_F(EnemyAi, SpawnRestartsTheScriptWithTheDayThenTakesTheBehaviourType) {
  EnemyManager& e = make();
  e.behaviorType = 5; // a script's own routine
  step(e);
  EXPECT_EQ(e.state, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"setup", "setDay 3"}));
  step(e);
  EXPECT_EQ(e.state, 5);
}

TEST_F(EnemyAi, NightRestTakesItOutAndTheDayBringsItBack) {
  // Only the first row rests: the same state with noNightRest set stays active, and so does a
  // character in the cutscene state.
  const struct {
    Bool noNightRest;
    Int  state;
    Bool restsAtNight;
  } rows[] = {{false, 2, true}, {true, 2, false}, {false, EnemyManager::STATE_CUTSCENE, false}};
  for (const auto& r : rows) {
    EnemyManager& e = make(Vec(5, 0, 5), false);
    e.noNightRest = r.noNightRest;
    e.state = r.state;
    // Set to true first, so that the check below shows the night rest clearing it and not just a
    // value that was false all along.
    e.nearby = true;
    GetWorldTime().dayNight = WorldTime::NIGHT;
    step(e);
    EXPECT_EQ(e.inactive, r.restsAtNight) << r.state;
    if (r.restsAtNight) {
      EXPECT_FALSE(e.nearby) << "an inactive character is never near";
    }
    GetWorldTime().dayNight = WorldTime::DAY;
    step(e);
    EXPECT_FALSE(e.inactive);
    g.enemies.clear();
  }
}

TEST_F(EnemyAi, NearbyByDistanceAndFloorEveryHalfSecond) {
  // The character stands at z 5, so z 34 is 29 m away and z 36 is 31 m. In the last row the player
  // is 1 m away, but the camera at (60, 0, 60) is about 78 m off and decides the result.
  const struct {
    Vec  player;
    Bool ignoreFloor, cinematic, actor;
    Bool nearby;
  } rows[] = {
      {Vec(5, 0, 34), false, false, false, true},          // 29 on the same floor
      {Vec(5, 3.5f, 34), false, false, false, false},      // 29 away, the floor above
      {Vec(5, 3.5f, 34), true, false, false, true},        // the floor ignored
      {Vec(5, 0, 36), false, false, false, false},         // 31 away
      {Vec(5, 0, 36), false, false, true, true},           // a cutscene's actor
      {Vec(5, 0, 6), false, true, false, false},           // the camera (far) counts, not the player
  };
  for (const auto& r : rows) {
    EnemyManager& e = make(Vec(5, 0, 5), false);
    e.state = 2;
    e.ignoreFloor = r.ignoreFloor;
    e.cutsceneActor = r.actor;
    player->pos(r.player);
    GetCameraControl().cinematic = r.cinematic;
    GetCameraControl().viewCam.matrix.pos = Vec(60, 0, 60);
    // Starts at the opposite of the expected value. Still unchanged after 20 frames (0.4 s) means
    // nothing was measured yet, and the flip within 6 more frames (0.52 s) means the half second
    // brought the measurement.
    e.nearby = !r.nearby;
    for (int i = 0; i < 20; i++) step(e); // 0.4 s: not yet measured
    EXPECT_EQ(e.nearby, !r.nearby);
    for (int i = 0; i < 6; i++) step(e);
    EXPECT_EQ(e.nearby, r.nearby) << r.player.y << " " << r.player.z;
    GetCameraControl().cinematic = false;
    g.enemies.clear();
  }
  // Walking away on the same floor clears it.
  EnemyManager& e = make(Vec(5, 0, 5), false);
  e.state = 2;
  player->pos(Vec(5, 0, 10));
  for (int i = 0; i < 30; i++) step(e);
  EXPECT_TRUE(e.nearby);
  player->pos(Vec(5, 0, 40));
  // 30 frames are 0.6 s, more than one half-second interval, so at least one measurement falls
  // after the player has moved.
  for (int i = 0; i < 30; i++) step(e);
  EXPECT_FALSE(e.nearby);
}

// --- the script's calls by state ---

TEST_F(EnemyAi, ShotNeverLeavesAndGetsNoCalls) {
  EnemyManager& e = make();
  player->pos(Vec(5, 0, 8));
  step(e);
  step(e);
  // The two frames before this bring the character through its spawning, with the setup and setDay
  // calls. Clearing the log leaves only what state 28 causes.
  calls.clear();
  e.state = 28;
  for (int i = 0; i < 100; i++) step(e);
  EXPECT_EQ(e.state, 28);
  EXPECT_EQ(calls, std::vector<std::string>{});
}

TEST_F(EnemyAi, PauseAsBehaviourTypeThenTheNextState) {
  // With -1 no next state is given and the pause ends in state 0. With 7 the state handed to
  // setWaitState is kept and used when the pause ends.
  for (Int next : {-1, 7}) {
    EnemyManager& e = make(Vec(5, 0, 5), false);
    e.behaviorType = 13;
    if (next >= 0) {
      e.setWaitState(0.5f, next);
      EXPECT_EQ(e.state, 14);
    }
    // Overwrites the wait state 14 and starts the spawning over: 4, then 3, then the behaviour
    // type 13. Only the next state stored by setWaitState is meant to survive this.
    e.state = 4;
    step(e); // 3
    step(e); // 13
    ASSERT_EQ(e.state, 13);
    for (int i = 0; i < 73; i++) step(e); // 1.48 s in the pause
    EXPECT_EQ(e.state, 13);
    step(e, 40);
    EXPECT_EQ(e.state, next < 0 ? 0 : next) << "after 1.5 s";
    g.enemies.clear();
  }
}

TEST_F(EnemyAi, WaitEndsWithItsStateAndResetsItsTimer) {
  EnemyManager& e = make(Vec(5, 0, 5), false);
  e.setWaitState(0.3f, 2);
  // 15 frames of 20 ms make 0.3 s, which is not yet enough. The wait ends on the sixteenth frame,
  // at 0.32 s.
  for (int i = 0; i < 15; i++) step(e);
  EXPECT_EQ(e.state, 14);
  step(e);
  EXPECT_EQ(e.state, 2);
  EXPECT_EQ(e.waitTimer, 0);
}

// Each temporary state's way out, on its own frames.
TEST_F(EnemyAi, TemporaryStatesLeaveToWhereTheyGo) {
  const struct {
    const char* what;
    Int         state, prev;
    void (*prepare)(EnemyManager&, Player&);
    // The frame count is an upper limit shared by both loops below, so 120 frames give the recoil
    // and the step back 2.4 s together. A row that runs out of frames fails on its end state.
    Int         frames, endState;
  } rows[] = {
      {"mind control, the power changed", 15, 5, [](EnemyManager&, Player& p) { p.power = 1; }, 1, 5},
      {"mind control let go", 15, 5, [](EnemyManager&, Player& p) { p.power = 2; }, 1, 5},
      {"walked to the order", 16, 5, [](EnemyManager& e, Player&) { e.mcDest = e.pos() + Vec(0.5f, 0, 0); }, 1, 17},
      {"spotted, memory erased", 18, 5, [](EnemyManager& e, Player&) { e.memoryErased = true; }, 1, 5},
      {"recoil then step back", 19, 5, [](EnemyManager&, Player&) {}, 120, 5},
      {"burning, then up", 24, 5, [](EnemyManager& e, Player&) { e.health = 1000; }, 200, 2},
      {"burnt down", 24, 5, [](EnemyManager& e, Player&) { e.health = 0.4f; }, 1, 21},
      {"burning, not flammable", 24, 5, [](EnemyManager& e, Player&) { e.flammable = false; }, 200, 2},
      {"cutscene over", 23, 5, [](EnemyManager&, Player&) {}, 1, 5},
      {"turned to the player", 27, 5, [](EnemyManager&, Player&) {}, 1, 5},
  };
  for (const auto& r : rows) {
    EnemyManager& e = make(Vec(5, 0, 5), false);
    e.state = r.state;
    e.prevState = r.prev;
    // Runs after the state is set, so it can adjust the character for that state. The player is
    // shared by the rows and not reset: the power of 2 set in the second row is still there when
    // the third begins.
    r.prepare(e, *player);
    const Int before = e.state;
    Int       frames = 0;
    while (e.state == before && frames < r.frames) {
      step(e);
      frames++;
      if (e.state == 20 && before == 19) {
        EXPECT_LT(Dist(e.stepBackRef, e.pos()), 0.05f) << "the step back starts where it stands";
      }
    }
    // The recoil and the burning pass through a second state first.
    while ((e.state == 20 || e.state == 25) && frames < r.frames) {
      step(e);
      frames++;
    }
    EXPECT_EQ(e.state, r.endState) << r.what << " after " << frames << " frames";
    g.enemies.clear();
  }
}

// --- death ---

TEST_F(EnemyAi, DeathTimelineLevelUpFadeCutsceneThenRemoval) {
  for (Bool keep : {false, true}) {
    calls.clear();
    deleted = false;
    EnemyManager& e = make();
    e.state = 1;
    e.keepAfterDeath = keep;
    e.followUpCutscene = 9;
    e.cutsceneValue1 = 21;
    e.cutsceneValue2 = 31;
    Int levelUps = 0, fadeFrames = 0, starts = 0, frames = 0;
    // -1 stands for "never happened", and the kept character must still have it in removedAt at
    // the end.
    Flt firstFade = -1, removedAt = -1;
    while (frames++ < 600) {
      // The three outputs are cleared before each frame, so what is seen after the step was set by
      // that frame alone. Otherwise one level-up request would be counted again on each later
      // frame.
      player->levelUpRequest = false;
      GetStoryScreen().fadeActive = false;
      GetCutsceneDirector().number = 0;
      const Bool stay = step(e);
      levelUps += player->levelUpRequest;
      if (GetStoryScreen().fadeActive) {
        if (firstFade < 0) firstFade = e.deathTimer;
        fadeFrames++;
      }
      if (GetCutsceneDirector().number == 9) {
        starts++;
        EXPECT_EQ(GetCutsceneDirector().paramA, 21);
        EXPECT_EQ(GetCutsceneDirector().paramB, 31);
      }
      if (!stay) {
        removedAt = e.deathTimer;
        break;
      }
    }
    EXPECT_EQ(levelUps, 1) << keep;
    EXPECT_GE(firstFade, 5.0f);
    // Half a second at 20 ms a frame is about 25 frames. The bounds leave room for rounding at
    // both ends.
    EXPECT_LE(fadeFrames, 27) << "only inside 5 .. 5.5 s";
    EXPECT_GT(fadeFrames, 20);
    EXPECT_EQ(starts, 1) << keep;
    if (keep) {
      EXPECT_LT(removedAt, 0) << "kept in the world";
      // The loop runs 600 frames, or 12 s, yet the timer reads exactly 8.5: it stops there for a
      // character that is kept.
      EXPECT_EQ(e.deathTimer, 8.5f);
      EXPECT_FALSE(deleted);
    } else {
      // The upper bound is one 20 ms frame past 7 s plus a margin for rounding, so a removal one
      // frame later would fail.
      EXPECT_GE(removedAt, 7.0f);
      EXPECT_LT(removedAt, 7.03f) << "removed in the frame the cutscene starts";
      EXPECT_TRUE(deleted);
      EXPECT_EQ(e.script, nullptr);
    }
    g.enemies.clear();
  }
}

// --- waypoints ---

TEST_F(EnemyAi, WaypointOperationsAndTheirBounds) {
  waypoint("walk", Game::WAYPOINT_SINGLE, {Vec(4, 0, 4), Vec(8, 0, 4), Vec(8, 0, 8)});
  EnemyManager& e = make();
  EXPECT_EQ(e.distanceToPoint(0), 99999) << "no waypoint";
  e.setWaypoint("nothing");
  EXPECT_EQ(e.waypoint, nullptr);
  e.setWaypoint("walk");
  ASSERT_NE(e.waypoint, nullptr);
  EXPECT_TRUE(e.hasWaypoint);
  EXPECT_NEAR(e.distanceToPoint(1), Dist(e.pos(), Vec(8, 0, 4)), 1e-4f);
  // The path has three points, so 3 is the first index out of range. It gives the same 99999 as
  // having no waypoint at all.
  EXPECT_EQ(e.distanceToPoint(3), 99999);
  e.setWaypointIndex(2);
  EXPECT_EQ(e.pointIndex, 2);
  EXPECT_EQ(e.prevPointIndex, 1);
  EXPECT_FLOAT_EQ(e.waypointDist, 8);
  // An index equal to the number of points, above it or below zero is refused, and the index and
  // distance set before stay as they were.
  for (Int bad : {3, 4, -1}) {
    e.setWaypointIndex(bad);
    EXPECT_EQ(e.pointIndex, 2) << bad;
    EXPECT_FLOAT_EQ(e.waypointDist, 8) << bad;
  }
  e.state = 5;
  e.walkWaypointBackwards(true);
  EXPECT_EQ(e.state, 0);
  EXPECT_TRUE(e.walkBackwards);
}

// Each step stands for the walk to its point ending (the move broken off):
// the indexes visited, the state and the distance along at the end.
TEST_F(EnemyAi, WaypointStepByLoopMode) {
  // The path is three sides of a 4 m square, so its last point lies 12 m along. Index 4 does not
  // exist: a single walk stays at 3 and stops in state 2, a loop goes on to 0, and a ping-pong
  // turns back to 2.
  const struct {
    Int              mode;
    Bool             backwards;
    Int              startIndex, steps;
    std::vector<Int> visits;
    Int              endState;
    Flt              endDist; // -1: not checked
  } rows[] = {
      {Game::WAYPOINT_SINGLE, false, 0, 5, {1, 2, 3, 3, 3}, 2, 12},
      {Game::WAYPOINT_LOOP, false, 0, 6, {1, 2, 3, 0, 1, 2}, 0, -1},
      {Game::WAYPOINT_PING_PONG, false, 0, 8, {1, 2, 3, 2, 1, 0, 1, 2}, 0, -1},
      {Game::WAYPOINT_SINGLE, true, 3, 3, {2, 1, 1}, 8, -1},
  };
  for (const auto& r : rows) {
    waypoint("loop", r.mode, {Vec(4, 0, 4), Vec(8, 0, 4), Vec(8, 0, 8), Vec(4, 0, 8)});
    // Each row saves a different loop mode under the same name. The loaded waypoints are dropped
    // so that this row reads its own file and not the path of the row before.
    Game::Waypoints.del();
    EnemyManager& e = make(Vec(4, 0, 4), false);
    e.setWaypoint("loop");
    ASSERT_NE(e.waypoint, nullptr);
    e.state = 0;
    if (r.backwards) {
      e.setWaypointIndex(r.startIndex);
      e.walkWaypointBackwards(true);
    }
    std::vector<Int> visits;
    for (Int i = 0; i < r.steps; i++) {
      // Standing at the point it walks to (so the backwards walk counts it reached).
      e.teleport(e.waypoint->points[e.pointIndex].pos);
      // Without the break the character would still be walking, and a step would then leave the
      // index alone and only count toward issuing the walk again.
      e.actionBreak();
      e.waypointStep();
      visits.push_back(e.pointIndex);
      if (e.state == 2 || e.state == 8) continue;
      EXPECT_EQ(e.action, Game::ACTION_MOVE_TO) << "walks on to its point";
      EXPECT_EQ(e.moveGoal, e.waypoint->points[e.pointIndex].pos);
    }
    EXPECT_EQ(visits, r.visits) << r.mode << " " << r.backwards;
    EXPECT_EQ(e.state, r.endState) << r.mode << " " << r.backwards;
    if (r.endDist >= 0) {
      EXPECT_FLOAT_EQ(e.waypointDist, r.endDist);
    }
    // The backwards walk ends with index 1 and previous index 0, the same pair as on the first leg
    // of a forward walk, and with the direction flag cleared.
    if (r.backwards) {
      EXPECT_EQ(e.prevPointIndex, 0);
      EXPECT_FALSE(e.walkBackwards);
    }
    if (r.mode == Game::WAYPOINT_LOOP) {
      EXPECT_EQ(e.prevPointIndex, 1) << "after the wrap: 0 then on";
    }
    g.enemies.clear();
  }
}

TEST_F(EnemyAi, AWalkThatDoesNotEndIsIssuedAgainAfterFiftySteps) {
  waypoint("far", Game::WAYPOINT_LOOP, {Vec(4, 0, 4), Vec(28, 0, 4)});
  EnemyManager& e = make(Vec(4, 0, 4), false);
  e.setWaypoint("far");
  e.waypointStep(); // walking to point 1
  ASSERT_EQ(e.action, Game::ACTION_MOVE_TO);
  // A marker value. The goal returns to (28, 0, 4) only when the walk is issued again, so each
  // check shows whether that happened. The clock does not move here: it is the number of steps
  // that counts, not time.
  e.moveGoal = Vec(0, 0, 0);
  for (int i = 0; i < 50; i++) e.waypointStep();
  EXPECT_EQ(e.moveGoal, Vec(0, 0, 0)) << "50 steps while walking: not yet";
  e.waypointStep();
  EXPECT_EQ(e.moveGoal, Vec(28, 0, 4));
  e.moveGoal = Vec(0, 0, 0);
  e.waypointStep();
  EXPECT_EQ(e.moveGoal, Vec(28, 0, 4)) << "the count is never reset: every step from then on";
}

TEST_F(EnemyAi, AWaypointWalkedOnTheFloorEndsStopped) {
  // Saved before the character is made, because create looks the waypoint up by itself; this test
  // never calls setWaypoint.
  waypoint("hero", Game::WAYPOINT_SINGLE, {Vec(5, 0, 5), Vec(5, 0, 7.5f)});
  EnemyManager& e = make(Vec(5, 0, 5), false);
  ASSERT_TRUE(e.hasWaypoint) << "the base name's waypoint";
  e.behaviorType = 0;
  Int frames = 0;
  while (e.state != 2 && frames++ < 300) step(e);
  EXPECT_EQ(e.state, 2);
  EXPECT_LT(Dist(e.pos(), Vec(5, 0, 7.5f)), 1.0f);
  EXPECT_FLOAT_EQ(e.waypointDist, 2.5f);
}

// --- doors ---

class EnemyDoors : public EnemyAi {
 protected:
  void SetUp() override {
    EnemyAi::SetUp();
    App._active = true; // doors swing only while the program is active
  }
  void TearDown() override {
    // The flag is global, so it is put back for the tests that run without the program active.
    App._active = false;
    EnemyAi::TearDown();
  }
  DoorsObject& door(const Vec& at, Bool locked, Bool large, Int oneway = 0) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.phys(true, PhysBodyPtr().require(u"item.phys")); // a 0.2 m leaf at the rays' height
    p.mesh(true, MeshPtr().require(u"plain.mesh"));
    if (large) MVTest::BoolParam(p, u"Large", true);
    // With oneway 0 the parameter is left out altogether, so the door is created without one.
    if (oneway) MVTest::NewParam(p, u"oneway", PARAM_INT).value.i = oneway;
    p.sortParams();
    DoorsObject& d = g.doors.New();
    d.create(p);
    if (locked) d.lock();
    return d;
  }
};

// (State 4 is skipped too, but spawning leaves it before the call.)
TEST_F(EnemyDoors, ScriptUpdateSkipsSomeStatesAndRunsAtOnceAfterwards) {
  for (Int skipped : {12, 24, 25, 28}) {
    calls.clear();
    EnemyManager& e = make();
    e.nearby = true;
    player->pos(Vec(5, 0, 8));
    e.state = 2;
    // 50 ms and then 60 ms make 110 ms, just past the 0.1 s interval, so exactly one update call
    // is due.
    step(e, 50);
    step(e, 60); // past 0.1 s: the perception step's call
    ASSERT_EQ(script(e).count("update"), 1) << skipped;
    e.state = skipped;
    e.door = &door(Vec(20, 1.5f, 20), false, true); // out of its way: the door step waits
    e.burnTimer = 5; // getting up takes that long
    for (int i = 0; i < 10; i++) {
      e.state = skipped; // the states' own work may leave them; the call is what is tested
      step(e);
    }
    EXPECT_EQ(script(e).count("update"), 1) << skipped;
    EXPECT_GT(e.perceptionTimer, 0.1f) << "the timer has kept growing";
    // The timer kept growing through the 0.2 s of skipped frames and is already past its interval,
    // so a single 20 ms frame in a normal state is enough for the call.
    e.state = 2;
    step(e);
    EXPECT_EQ(script(e).count("update"), 2) << "the next frame calls it: " << skipped;
    g.enemies.clear();
  }
}

TEST_F(EnemyDoors, ALargeClosedDoorAheadIsOpenedAndTheWalkGoesOn) {
  DoorsObject&  d = door(Vec(5, 1.5f, 5.75f), false, true);
  EnemyManager& e = make(Vec(5, 0, 5), false);
  e.state = 2;
  // The goal the walk remembers. The door check leaves it alone, and once the door is open the
  // character makes it its move target again.
  e.moveGoal = Vec(5, 0, 12);
  e.doorCheck();
  EXPECT_EQ(e.state, 12);
  EXPECT_EQ(e.prevState, 2);
  EXPECT_EQ(e.door, &d);
  EXPECT_TRUE(e.ctrl.actor.ray()) << "its ray tests are back on";
  EXPECT_EQ(e.action, Game::ACTION_NONE);
  // The door animation's "Open" opens it from the character's side; the
  // data has no such animation here, so it is opened by hand.
  d.openFrom(5, 0, 5, 1);
  // Only the door and the physics run here. The character is not updated, so it is still in state
  // 12 when the single step after the loop lets it see the open door.
  for (int i = 0; i < 600 && !d.isOpened(); i++) {
    clock->advanceMs(20);
    Time.update();
    d.update();
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
  ASSERT_TRUE(d.isOpened());
  step(e);
  EXPECT_EQ(e.state, 2) << "back to its state";
  EXPECT_EQ(e.action, Game::ACTION_MOVE_TO);
  EXPECT_EQ(e.moveTarget, Vec(5, 0, 12)) << "walking on to where it was going";
}

TEST_F(EnemyDoors, ADoorItCannotPassIsGivenUpAfterASecondOfFrameTime) {
  // Neither door can be passed: one is large but locked, the other unlocked but not large. Both
  // must lead to giving up, not to the opening state 12.
  const struct {
    Bool locked, large;
  } rows[] = {{true, true}, {false, false}};
  for (const auto& r : rows) {
    door(Vec(5, 1.5f, 5.75f), r.locked, r.large);
    EnemyManager& e = make(Vec(5, 0, 5), false);
    e.state = 7;
    Int checks = 0;
    Flt before = 0, total = 0; // the frame time summed before the last check, and with it
    while (e.state == 7 && checks < 100) {
      clock->advanceMs(125);
      Time.update();
      before = total;
      // Sums what Time.d() reports, not the 125 ms put on the clock, so the bounds below follow
      // the same frame time the check can use. The last check must be the first one that brings
      // the sum above 1 s.
      total += Time.d();
      e.doorCheck();
      checks++;
    }
    EXPECT_EQ(e.state, 0) << r.locked;
    EXPECT_GT(checks, 4) << "pressing on for a while";
    EXPECT_LE(before, 1.0f);
    EXPECT_GT(total, 1.0f) << "above one second";
    EXPECT_EQ(e.doorTimer, 0);
    g.enemies.clear();
    g.doors.clear();
  }
}

TEST_F(EnemyDoors, AOneWayDoorIsApproachedFromTheSideItOpensFrom) {
  // The door faces +z times -1: the character at z 5 stands on that side.
  const struct {
    Int  oneway;
    Bool approach;
  } rows[] = {{-1, true}, {1, false}};
  for (const auto& r : rows) {
    DoorsObject&  d = door(Vec(5, 1.5f, 5.75f), false, true, r.oneway);
    EnemyManager& e = make(Vec(5, 0, 5), false);
    e.state = 0;
    e.moveGoal = Vec(5, 0, 12);
    e.doorCheck();
    ASSERT_EQ(e.state, 12);
    if (r.approach) {
      EXPECT_EQ(e.action, Game::ACTION_MOVE_TO);
      // The point lies 1.6 m in front of the door on the side it opens from. For the door at z
      // 5.75 with oneway -1 that is z 4.15. Only moveTarget takes this detour, so the walk to z 12
      // can be resumed from moveGoal.
      EXPECT_EQ(e.moveTarget, d.pos() + d.matrix().z * Flt(r.oneway) * 1.6f);
      EXPECT_EQ(e.moveGoal, Vec(5, 0, 12)) << "the remembered target kept";
    } else {
      EXPECT_EQ(e.action, Game::ACTION_NONE);
    }
    g.enemies.clear();
    g.doors.clear();
  }
}

// The door animation with its "Open" event; the rig's own otherwise.
Bool LoadDoorAnimation(Animation& a, const Str& name) {
  if (!Equal(name(), u"Anim/vedrin/usedoor.anim")) return MVTest::LoadChrAnimation(a, name);
  a._length = 1;
  // The event comes 0.4 s into an animation of 1 s. It is what makes the character open the door
  // in the test below, with no call to openFrom by hand.
  a.events.New().set("Open", 0.4f);
  return true;
}

TEST_F(EnemyDoors, AWaypointWalkedThroughALargeDoor) {
  // Set before the character is made, so that the door animation is already loaded through this
  // function when it is first asked for.
  ResourceLoader<Animation> = LoadDoorAnimation;
  waypoint("hero", Game::WAYPOINT_SINGLE, {Vec(5, 0, 3), Vec(5, 0, 9)});
  DoorsObject&  d = door(Vec(5, 1.5f, 5.75f), false, true);
  EnemyManager& e = make(Vec(5, 0, 3));
  e.behaviorType = 0;
  Bool opening = false, opened = false;
  Int  frames = 0;
  while (e.state != 2 && frames++ < 800) {
    step(e);
    d.update();
    // Both flags collect over the frames, since state 12 is over again by the time the walk ends.
    opening |= e.state == 12;
    opened |= d.isOpened();
  }
  EXPECT_TRUE(opening) << "it stopped at the door";
  EXPECT_TRUE(opened);
  EXPECT_EQ(e.state, 2) << "the walk's end";
  EXPECT_LT(Dist(e.pos(), Vec(5, 0, 9)), 1.0f);
}

TEST_F(EnemyDoors, TheDoorStepGivesUpAfterFourSeconds) {
  DoorsObject&  d = door(Vec(20, 1.5f, 20), false, true); // out of its way: only the step acts
  EnemyManager& e = make(Vec(5, 0, 5), false);
  e.state = 12;
  e.prevState = 2;
  e.door = &d;
  Int frames = 0;
  while (e.state == 12 && frames++ < 400) step(e);
  EXPECT_EQ(e.state, 0) << "not to the state before it";
  // Four seconds at 20 ms a frame are 200 frames; two more are allowed for rounding and for the
  // frame that notices it.
  EXPECT_GE(frames, 200);
  EXPECT_LE(frames, 202);
  EXPECT_EQ(e.doorOpenTimer, 0);
}

// --- turns and the look around ---

TEST_F(EnemyAi, TurningTowardAPoint) {
  EnemyManager& e = make();
  clock->advanceMs(20);
  Time.update();
  const Vec     east = e.pos() + Vec(3, 0, 0);
  e.faceTowards(east);
  // faceTowards turns at once, so the angle it leaves serves as the reference for the eased turns
  // below. East is an angle of 0 in the plane, which makes the expected heading minus a quarter
  // turn.
  const Flt want = e.angle.x;
  EXPECT_NEAR(AngleDelta(Flt(Angle(Vec2(1, 0)) - PI_2), want), 0, 1e-5f);
  // One radian off. One 20 ms frame must take away something, but less than 0.1 rad of it.
  e.angle.x = AngleNormalize(want + 1);
  e.turnTowards(east);
  const Flt left = Abs(AngleDelta(want, e.angle.x));
  EXPECT_LT(left, 1) << "eased toward it";
  EXPECT_GT(left, 0.9f) << "by one frame's share";
  // rotateTowards: the turn input until within 0.05 / 0.15 rad.
  e.angle.x = AngleNormalize(want + 1);
  EXPECT_FALSE(e.rotateTowards(east));
  // The sign works against the error: a heading 1 rad above the wanted one gives -2, and one below
  // it gives 2. The result stays false while the turn is still going on.
  EXPECT_EQ(e.input.turn.x, -2);
  e.angle.x = AngleNormalize(want - 1);
  EXPECT_FALSE(e.rotateTowards(east));
  EXPECT_EQ(e.input.turn.x, 2);
  e.angle.x = AngleNormalize(want + 0.3f);
  // Starts a move so that there is one to stop when the call reports that the turn is done.
  e.actionMoveTo(Vec(20, 0, 20));
  EXPECT_TRUE(e.rotateTowards(east));
  EXPECT_EQ(e.action, Game::ACTION_NONE) << "the movement stopped";
}

TEST_F(EnemyAi, TalkingLookStaysWithinItsLimitsAndEndsAtTheTalkEnd) {
  EnemyManager& e = make();
  e.state = 2;
  e.talking = true;
  e.talkEnd = Time.time() + 1;
  e.listener = 0;
  player->pos(e.pos() + Vec(-5, 8, -0.5f)); // behind, high up
  // 40 frames are 0.8 s, still inside the 1 s of talk. The player is beyond both limits, about 96
  // degrees round and 58 up, so the look has to be held at 1.047 rad (60 degrees) and 0.349 rad
  // (20 degrees).
  for (int i = 0; i < 40; i++) {
    clock->advanceMs(20);
    Time.update();
    e.lookAround();
    EXPECT_LE(Abs(e.lookYaw), 1.047f);
    EXPECT_LE(Abs(e.lookPitch), 0.349f);
  }
  EXPECT_GT(Abs(e.lookYaw), 0.5f);
  // Another 0.4 s brings the time to 1.2 s, past the talk end, and lookAround itself clears the
  // flag.
  for (int i = 0; i < 20; i++) {
    clock->advanceMs(20);
    Time.update();
    e.lookAround();
  }
  EXPECT_FALSE(e.talking) << "past the talk end";
  const Flt yaw = Abs(e.lookYaw);
  clock->advanceMs(500);
  Time.update();
  e.lookAround();
  EXPECT_LT(Abs(e.lookYaw), yaw) << "back toward straight ahead";
}
} // namespace enemy_ai_test
