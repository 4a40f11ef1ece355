// The tutorial room on the manual clock (frames of 1/64 s): the trip and its
// change of world, the intro laid at its waypoint, the ends of the wake-up,
// the return fade and what the return grants; the player's trigger boxes;
// the start of a new game; the showcase holding the player.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/display.h"
#include "math/shape.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/world_classes.h"
#include "objects/world_time.h"
#include "platform/clock.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/debug_menu.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

extern GameSaves Saves;

namespace tutorial_test {
constexpr Flt FRAME = 1.0f / 64;

std::string Text(const Str& s) {
  const Str8 t(s);
  return t() ? t() : "";
}

// "wake.skel": the hero's rig with the camera bone "Extern01".
Bool LoadWakeSkeleton(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"wake.skel")) return MVTest::LoadChrSkeleton(s, name);
  MVTest::MakeRig(s, {{"Bip01_Pelvis", Vec(0, 0.9f, 0), Vec(0, 1, 0), -1, false},
                      {"Extern01", Vec(0, 1.6f, 0.3f), Vec(0, 0, 1), 0, false}});
  return true;
}

// The wake-up with an "End" event at endAt (none when negative), 20 s long;
// every other animation a still second.
Flt EndAt = 3;
Bool LoadWakeUp(Animation& a, const Str& name) {
  a.getBone("Bip01_Pelvis").poss.setNum(1);
  if (!Equal(name(), u"Anim/Cutscenes/Cut_tutorial_vedrinwakeup.anim")) {
    a._length = 1;
    return true;
  }
  a._length = 20;
  if (EndAt >= 0) a.events.New().set("End", EndAt);
  return true;
}

// One script's states, in order.
struct StateScript : EnemyScript {
  std::vector<Int>* states;
  StateScript(EnemyManager& e, std::vector<Int>& s) : EnemyScript(e), states(&s) {}
  void setState(Int s) override { states->push_back(s); }
};

class Tutorial : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();
  DayProgress& dp = GetDayProgress();
  Player*      player = nullptr;
  Int          oldDay = 0;

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Animation> = LoadWakeUp;
    ResourceLoader<Skeleton> = LoadWakeSkeleton;
    EndAt = 3;
    oldDay = GetWorldTime().day;
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->skel.create(Skeletons.require(u"wake.skel"), 1, Matrix(1));
    dp.reset();
    Saves.clearWorldChange();
    GetCameraControl().reset();
  }
  void TearDown() override {
    dp.reset();
    Saves.clearWorldChange();
    Saves.mode = 0;
    GetCameraControl().reset();
    GetWorldTime().day = oldDay;
    GetWorldTime().setSpeed(1);
    SkillManager& sk = GetSkillManager();
    sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = sk.combustionLevel = 0;
    D.motionScale(0.04f);
    g.enemies.objClear();
    g.doors.objClear();
    g.triggers.objClear();
    g.cutsceneCams.objClear();
    g.players.objClear();
    GetDebugMenu().introPending = true;
    GetDebugMenu().chapter = 0;
    GetCutsceneDirector().number = 0;
    ChrTest::TearDown();
  }
  void Waypoint(const char* name, std::initializer_list<Vec> points) {
    std::filesystem::create_directories(folder->dir.file("world/Game/Waypoint"));
    Game::Waypoint w;
    w.points.setNum(Int(points.size()));
    Int i = 0;
    for (const Vec& p : points) w.points[i++].pos = p;
    ASSERT_TRUE(w.save(folder->path + "/Game/Waypoint/" + name));
  }
  // One frame: the clock, the player's scripted animation, the tutorial.
  void Frame() {
    Platform::ClockAdvance(15625000);
    Time.update();
    if (player->scripted) player->updateScripted();
    dp.updateTutorial();
  }
};

TEST_F(Tutorial, TheTripWaitsForNoSceneThenAsksForTheTutorialRoom) {
  dp.tutorialRequest = true;
  GetCameraControl().cinematic = true;
  Frame();
  EXPECT_TRUE(dp.tutorialRequest);
  EXPECT_FALSE(dp.inTutorial);
  EXPECT_EQ(Text(Saves.pendingWorld), "");
  GetCameraControl().cinematic = false;
  dp.fade = 0.5f, dp.wakeDone = dp.introDone = true;
  Frame();
  EXPECT_FALSE(dp.tutorialRequest);
  EXPECT_TRUE(dp.inTutorial);
  EXPECT_FALSE(dp.introDone);
  EXPECT_FALSE(dp.wakeDone);
  EXPECT_EQ(dp.fade, 0);
  EXPECT_EQ(Text(Saves.pendingWorld), "World/tutorialroom.world");
  EXPECT_EQ(Text(Saves.pendingPlace), "start");
}

TEST_F(Tutorial, TheIntroLaysThePlayerDownAtItsWaypointAndTheWakeUpEndsByItsRules) {
  Waypoint("Cut_tutorial_vedrin", {Vec(3, 0, 4), Vec(3, 0, 6)});
  // The seconds until the player stands count the motion's 1/3 s blend-in.
  const struct {
    const char* what;
    Flt         endAt; // the "End" event, none when negative
    Flt         ends;
  } ROWS[] = {{"at its End event", 3, 3 + 1 / 3.0f}, {"at 16.5 s without one", -1, 16.5f + 1 / 3.0f}};
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.what);
    EndAt = r.endAt;
    // The wake-up read again: the body and its bindings made anew.
    player->oneOffMotion.clear();
    player->skel.del();
    Skeletons.del();
    Animations.del();
    player->skel.create(Skeletons.require(u"wake.skel"), 1, Matrix(1));
    dp.reset();
    dp.inTutorial = true;
    Frame();
    EXPECT_TRUE(dp.introDone);
    EXPECT_GT(dp.fade, 0.99f);
    EXPECT_EQ(GetGameMusic().situation, 8);
    EXPECT_NE(Text(GetEnvironmentPresets().lastPreset).find("hell.environment.txt"), std::string::npos);
    EXPECT_LT(Dist(player->pos(), Vec(3, 0, 4)), 0.01f);
    EXPECT_TRUE(player->skeletonOnly);
    EXPECT_TRUE(player->scripted);
    EXPECT_FALSE(player->ctrl.actor.collision());
    EXPECT_TRUE(player->ctrl.actor.kinematic());
    EXPECT_EQ(D.motionScale(), 0);
    Flt t = 0;
    while (!dp.wakeDone && t < 20) {
      Frame();
      t += FRAME;
      if (!dp.wakeDone) {
        EXPECT_EQ(GetCameraControl().mode, 8) << "seen through the camera bone";
      }
    }
    EXPECT_NEAR(t, r.ends, 0.05f);
    EXPECT_LT(Dist(player->pos(), Vec(3, 1, 4)), 0.01f);
    EXPECT_FALSE(player->skeletonOnly);
    EXPECT_TRUE(player->ctrl.actor.collision());
    EXPECT_FALSE(player->ctrl.actor.kinematic());
    EXPECT_EQ(GetCameraControl().mode, 1);
    EXPECT_FALSE(GetCameraControl().cinematic);
    EXPECT_EQ(D.motionScale(), 0.04f);
  }
}

TEST_F(Tutorial, WithoutItsWaypointTheRoomStaysInItsIntro) {
  dp.inTutorial = true;
  Frame();
  EXPECT_TRUE(dp.introDone);
  EXPECT_FALSE(player->skeletonOnly) << "nothing placed";
  for (Int i = 0; i < 64 * 20; i++) Frame();
  EXPECT_FALSE(dp.wakeDone);
  EXPECT_EQ(dp.fade, 0) << "the room's effect has faded";
}

TEST_F(Tutorial, TheReturnFadeTakesFiveSecondsThenGrantsTheDayAndGoesBack) {
  const struct {
    Int  day;
    Bool runNotice;
    Int  telekinesis, mindControl;
  } ROWS[] = {{0, true, 0, 0}, {5, false, 5, 1}};
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.day);
    GetWorldTime().day = r.day;
    dp.reset();
    Saves.clearWorldChange();
    g.enemies.objClear();
    std::vector<Int> states;
    EnemyManager&    agent = static_cast<EnemyManager&>(g.enemies.objNew());
    agent.script = new StateScript(agent, states);
    EnemyManager& helper = static_cast<EnemyManager&>(g.enemies.objNew());
    GetInventory().open = true;
    GetWorldTime().setSpeed(30);
    dp.inTutorial = dp.introDone = dp.wakeDone = true;
    dp.finishTutorial();
    Flt t = 0;
    while (!Saves.pendingWorld.is() && t < 6) {
      Frame();
      t += FRAME;
      if (t < 4.9f) dp.finishTutorial(); // no restart
    }
    EXPECT_NEAR(t, 5, 0.05f);
    EXPECT_EQ(Text(Saves.pendingWorld), "World/World.world");
    EXPECT_EQ(Text(Saves.pendingPlace), "start");
    EXPECT_FALSE(dp.tutorialExit);
    EXPECT_TRUE(dp.chapterReturned);
    EXPECT_FALSE(dp.introDone);
    EXPECT_EQ(dp.runNotice, r.runNotice);
    EXPECT_EQ(GetSkillManager().telekinesisLevel, r.telekinesis);
    EXPECT_EQ(GetSkillManager().mindControlLevel, r.mindControl);
    EXPECT_TRUE(helper.removeRequest) << "the second character leaves";
    EXPECT_FALSE(agent.removeRequest);
    EXPECT_EQ(states, std::vector<Int>{1});
    EXPECT_FALSE(GetInventory().open);
    EXPECT_EQ(GetWorldTime().speed, 1);
    EXPECT_FLOAT_EQ(D.viewFov(), 1.13446f);
  }
}

TEST_F(Tutorial, AShowcaseHoldsThePlayerBeforeItsMovement) {
  player->actionMoveTo(Vec(10, 0, 10));
  dp.showcase = true;
  EXPECT_TRUE(player->update());
  EXPECT_EQ(player->action, Game::ACTION_NONE) << "the action broken";
  dp.showcase = false;
}

// --- the start of a new game ---

TEST_F(Tutorial, ANewGameStartsTheIntroOrSetsUpTheChosenChapter) {
  Saves.mode = GameSaves::MAIN;
  GetWorldTime().day = 0;
  DebugMenu& dm = GetDebugMenu();
  // The intro; a loaded save whose start is over plays it no more.
  player->updateGameStart();
  EXPECT_EQ(GetCutsceneDirector().number, 1);
  EXPECT_TRUE(player->dayStartDone) << "the story has started";
  // Over (still day 0, the camera free again): not again.
  GetCutsceneDirector().number = 0;
  player->updateGameStart();
  EXPECT_EQ(GetCutsceneDirector().number, 0);
  player->dayStartDone = true;
  player->updateGameStart();
  EXPECT_EQ(GetCutsceneDirector().number, 0);
  // Chapter 2: day 1 becomes day 2; the character of the day before leaves.
  player->dayStartDone = false;
  EnemyManager& first = static_cast<EnemyManager&>(g.enemies.objNew());
  EnemyManager& second = static_cast<EnemyManager&>(g.enemies.objNew());
  g.setCharacter(1, &first);
  g.setCharacter(2, &second);
  dm.introPending = false;
  dm.chapter = 2;
  player->updateGameStart();
  EXPECT_TRUE(player->dayStartDone);
  EXPECT_EQ(GetWorldTime().day, 2);
  EXPECT_TRUE(first.removeRequest);
  EXPECT_FALSE(second.removeRequest);
  EXPECT_TRUE(player->autosaveRequest);
  EXPECT_EQ(GetCutsceneDirector().number, 41) << "the wake-up";
  // Chapter 3 (day 2), a new game's player, opens the second chapter: the
  // trip to the tutorial room.
  GetWorldTime().day = 0;
  player->dayStartDone = false;
  dm.chapter = 3;
  player->updateGameStart();
  EXPECT_EQ(GetWorldTime().day, 2);
  EXPECT_TRUE(GetDayProgress().tutorialRequest);
  EXPECT_EQ(GetDayProgress().chapter, 2);
  // Only on day 0, in the main world, with no scripted view; a chapter out
  // of range is ignored.
  GetCutsceneDirector().number = 0;
  const struct {
    Int  day, chapter, mode;
    Bool scripted;
  } UNCHANGED[] = {{0, 0, GameSaves::MAIN, false},  {0, 19, GameSaves::MAIN, false}, {2, 2, GameSaves::MAIN, false},
                   {0, 2, GameSaves::MAIN, true},   {0, 2, GameSaves::OTHER, false}};
  for (const auto& r : UNCHANGED) {
    SCOPED_TRACE(testing::Message() << r.day << " " << r.chapter << " " << r.mode << " " << r.scripted);
    GetWorldTime().day = r.day;
    dm.chapter = r.chapter;
    Saves.mode = r.mode;
    GetCameraControl().cinematic = r.scripted;
    player->dayStartDone = false;
    player->updateGameStart();
    EXPECT_EQ(GetWorldTime().day, r.day);
  }
  GetCameraControl().cinematic = false;
  g.setCharacter(1, nullptr);
  g.setCharacter(2, nullptr);
  GetStoryScreen().titleShown = false;
  Time.speed(1);
}

// Chapter 1 goes to the lesson at once; its hand-back brings the player to
// day 0 in the main world again, where the chosen chapter must not be set up
// a second time (that passed the day he had not yet lived).
TEST_F(Tutorial, AChosenChapterIsSetUpOnceSoTheFirstLessonHandsBackToDayZero) {
  Saves.mode = GameSaves::MAIN;
  GetWorldTime().day = 0;
  DebugMenu& dm = GetDebugMenu();
  dm.introPending = false;
  dm.chapter = 1;
  player->updateGameStart();
  EXPECT_TRUE(dp.tutorialRequest);
  EXPECT_EQ(dp.chapter, 1);
  EXPECT_TRUE(player->dayStartDone);
  // The lesson ran and handed back: the same game, the main world, day 0.
  dp.tutorialRequest = false;
  player->autosaveRequest = false;
  for (Int frame = 0; frame < 3; frame++) player->updateGameStart();
  EXPECT_EQ(GetWorldTime().day, 0);
  EXPECT_EQ(GetCutsceneDirector().number, 0) << "no wake-up into a new day";
  EXPECT_FALSE(player->autosaveRequest);
  EXPECT_FALSE(dp.tutorialRequest);
  // A new game's player has not started yet: the chapter is set up for it.
  player->dayStartDone = false;
  dp.reset();
  player->updateGameStart();
  EXPECT_TRUE(dp.tutorialRequest);
  dm.introPending = true;
  dm.chapter = 0;
}

// --- trigger boxes ---

TEST_F(Tutorial, TheNightOfDayFiveOpensTheDoorsAndSendsTheMotherOnHerRound) {
  Waypoint("nightMom", {Vec(7, 0, 2), Vec(9, 0, 2)});
  DoorsObject& door = static_cast<DoorsObject&>(g.doors.objNew());
  door.doorName = "wwgarden";
  door.locked = door.nightClosed = true;
  std::vector<Int> momStates, policeStates;
  EnemyManager&    mom = static_cast<EnemyManager&>(g.enemies.objNew());
  mom.name = "mother";
  mom.ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(2, 0.9f, 2), Vec(0, 1, 0)));
  mom.script = new StateScript(mom, momStates);
  mom.inactive = true;
  mom.state = 4;
  EnemyManager& police = static_cast<EnemyManager&>(g.enemies.objNew());
  police.name = "Police01";
  police.script = new StateScript(police, policeStates);
  police.inactive = true;
  CamCutscene& marker = static_cast<CamCutscene&>(g.cutsceneCams.objNew());
  marker.name = "NightMom"; // found whatever the letter case
  marker.matrix(Matrix(Vec(4, 2, 1)));
  // Any day but 5 does nothing.
  GetWorldTime().day = 4;
  player->onTrigger(u"nightMom");
  EXPECT_TRUE(door.locked);
  EXPECT_TRUE(mom.inactive);
  GetWorldTime().day = 5;
  player->onTrigger(u"nightMom");
  EXPECT_FALSE(door.locked);
  EXPECT_FALSE(door.nightClosed);
  EXPECT_FALSE(mom.inactive);
  EXPECT_EQ(Text(mom.waypointName), "nightMom");
  EXPECT_EQ(mom.pointIndex, 0);
  EXPECT_EQ(mom.state, 0);
  EXPECT_LT(Dist(mom.pos(), Vec(7, 0, 2)), 0.05f);
  EXPECT_EQ(momStates, std::vector<Int>{2});
  EXPECT_FALSE(police.inactive);
  EXPECT_EQ(policeStates, std::vector<Int>{5});
  // The cut to the marker: a shot from it for 4 s.
  EXPECT_EQ(GetCameraControl().mode, 7);
  EXPECT_EQ(GetCameraControl().viewCam.matrix.pos, Vec(4, 2, 1));
  EXPECT_FLOAT_EQ(GetCameraControl().duration, 4);
  g.cutsceneCams.objClear();
}

TEST_F(Tutorial, TheGrandfathersRoomAndTheShackRaiseTheirProfiles) {
  GetJournal().reset();
  SetProfileProgress(8, 1, false);
  GetWorldTime().day = 3;
  player->onTrigger(u"Grandfather");
  EXPECT_EQ(GetProfileProgress(8), 0.5f);
  // The shack only on day 16.
  player->onTrigger(u"shack");
  EXPECT_EQ(GetProfileProgress(16), 0);
  GetWorldTime().day = 16;
  player->onTrigger(u"shack");
  EXPECT_EQ(GetProfileProgress(16), 0.5f);
  GetJournal().reset();
}
} // namespace tutorial_test

namespace tutorial_test {
// --- the showcase ---

TEST_F(Tutorial, TheShowcaseLendsEveryPowerThenLeavesNoneAndTheMovementHint) {
  SkillManager& sk = GetSkillManager();
  GameHud&      hud = GetGameHud();
  player->power = 3;
  dp.hint = 1;
  dp.updateHints();
  ASSERT_TRUE(dp.showcase);
  EXPECT_EQ(dp.showcaseState, 0);
  EXPECT_EQ(player->power, 0);
  EXPECT_EQ(sk.telekinesisLevel + sk.mindControlLevel + sk.memoryEraseLevel + sk.combustionLevel, 20);
  // State 0 waits for the space bar however long it takes.
  const auto step = [&](Flt seconds) {
    for (Int i = 0; i < Int(seconds * 64 + 0.5f); i++) {
      Platform::ClockAdvance(15625000);
      Time.update();
      dp.updateHints();
    }
  };
  step(6);
  EXPECT_EQ(dp.showcaseState, 0);
  // From state 1 each state lasts 5 s.
  dp.showcaseState = 1, dp.showcaseTime = 0;
  step(5.1f);
  EXPECT_EQ(dp.showcaseState, 2);
  // The powers shown in turn: the hand, telekinesis, mind control, back.
  const struct {
    Flt at;
    Int power;
  } POWERS[] = {{0.5f, 1}, {1.9f, 1}, {2.5f, 2}, {3.9f, 2}, {4.5f, 1}};
  Flt t = 0.1f;
  for (const auto& r : POWERS) {
    step(r.at - t);
    t = r.at;
    EXPECT_EQ(player->power, r.power) << r.at;
  }
  step(5.1f - t);
  EXPECT_EQ(dp.showcaseState, 3);
  EXPECT_TRUE(hud.spotted) << "the spotted indicator";
  step(5);
  ASSERT_EQ(dp.showcaseState, 4);
  step(0.5f);
  EXPECT_EQ(player->power, 1);
  EXPECT_EQ(sk.telekinesisLevel, 0);
  for (Int level = 1; level <= 4; level++) {
    step(1);
    EXPECT_EQ(sk.telekinesisLevel, level);
  }
  hud.energy = 100;
  step(0.6f);
  ASSERT_EQ(dp.showcaseState, 5);
  EXPECT_LT(hud.energy, 100) << "the energy drains";
  step(2);
  const Flt drained = hud.energy;
  step(1);
  EXPECT_EQ(hud.energy, drained) << "only in the first 2 s";
  step(2.1f);
  EXPECT_FALSE(dp.showcase);
  EXPECT_EQ(player->power, 0);
  EXPECT_EQ(sk.telekinesisLevel + sk.mindControlLevel + sk.memoryEraseLevel + sk.combustionLevel, 0);
  EXPECT_EQ(dp.hint, 2);
  // Hint 2 starts nothing.
  dp.updateHints();
  EXPECT_FALSE(dp.showcase);
  hud.spotted = false;
  hud.energy = 99;
}

TEST_F(Tutorial, HintOneStartsTheShowcaseOnlyOutsideTheTutorialRoom) {
  dp.hint = 1;
  dp.inTutorial = true;
  dp.updateHints();
  EXPECT_FALSE(dp.showcase);
  dp.inTutorial = false;
  dp.updateHints();
  EXPECT_TRUE(dp.showcase);
}
} // namespace tutorial_test

namespace tutorial_test {
TEST_F(Tutorial, TheRunNoticeComesBeforeTheUseNoticeAndNeitherShowsInAScene) {
  const struct {
    Bool run, use, scene;
    Bool runShown, useShown;
  } ROWS[] = {{true, true, false, true, false},
              {false, true, false, false, true},
              {true, true, true, false, false},
              {false, false, false, false, false}};
  for (const auto& r : ROWS) {
    SCOPED_TRACE(testing::Message() << r.run << r.use << r.scene);
    g.runHintShown = g.useHintShown = false;
    dp.runNotice = r.run;
    dp.useNotice = r.use;
    GetCameraControl().cinematic = r.scene;
    dp.drawNotices();
    EXPECT_EQ(g.runHintShown, r.runShown);
    EXPECT_EQ(g.useHintShown, r.useShown);
  }
  GetCameraControl().cinematic = false;
  g.runHintShown = g.useHintShown = false;
}
} // namespace tutorial_test
