// The tutor's script on the physics stand-in and the manual clock, with his
// lesson place "teacherDeath" and his own walk "tutor" in the test world:
// the day set-ups, the lessons of days 5, 8 and 9, the day-12 quiz and its
// answers, the walk to his place, the revolver's trigger and the
// mind-controlled arrival that starts cutscene 28, his lines, his death and
// his saved routine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "characters/enemy_manager.h"
#include "characters/tutor.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "player/effects_manager.h"
#include "script_world.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace tutor_test {
namespace ST = Platform::Steam;

const Vec START(10, 0, 10);            // where he is made
const Vec LESSON(6, 0.1f, 6);          // "teacherDeath"
const Vec PLACE0(10, 0.1f, 10), PLACE(14, 0.1f, 10), PLACE_FACE(14, 0.1f, 13); // "tutor"
const Vec TRIGGER_AT(14.6f, 0.6f, 10.8f);

// "tutor.mesh": the parts his death shows, on the characters' rig.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"tutor.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "BulletHole", "HeadBlood"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"actor.skel"));
  return true;
}
// His wait at his place (action 2).
const VedrinTest::EventAnim ANIMS[] = {{u"anim/tutor_wait.anim", 2, {}}};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }

class TutorTest : public VedrinTest::ScriptWorld {
 protected:
  CutsceneDirector& director = GetCutsceneDirector();
  Tutor*            tutor = nullptr;
  UsableTrigger*    trigger = nullptr;
  struct Said {
    Int line;
    Flt at;
  };
  std::vector<Said> lines; // in the order he said them
  Flt               lastTalkEnd = -1;

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    const std::u16string speaker(Localization::speakerName(Tutor::CATEGORY)());
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Tutor::CATEGORY, speaker, 25));
    GetCameraControl().reset();
    director.reset();
    GetInventory().reset();
    GetStoryScreen().resetFade();
    GetWorldTime().day = 3;
    VedrinTest::SaveWaypoint(*folder, u"teacherDeath", {LESSON});
    VedrinTest::SaveWaypoint(*folder, u"tutor", {PLACE0, PLACE, PLACE_FACE});
    player = &VedrinTest::NewPlayer(g, Vec(20, 0.9f, 20));
    trigger = &g.usableTriggers.New();
    Game::ObjParams tp = MVTest::ObjTemplate(TRIGGER_AT);
    MVTest::TextParam(tp, u"item", u"revolver");
    tp.sortParams();
    trigger->create(tp);
    trigger->spot = false;
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(START, u"tutor.mesh");
    MVTest::TextParam(p, u"name", u"Tutor");
    MVTest::TextParam(p, u"action2", u"anim/tutor_wait.anim");
    p.sortParams();
    e->create(p);
    e->revealPending = false; // his day-12 reveal would take the camera
    tutor = dynamic_cast<Tutor*>(e->script);
    ASSERT_NE(tutor, nullptr);
  }
  void TearDown() override {
    GetEffectsManager().setParallelWorld(false, false);
    GetCameraControl().reset();
    director.reset();
    GetInventory().reset();
    GetStoryScreen().resetFade();
    GetStoryScreen().subtitle.clear();
    GetWorldTime().day = 0;
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.usableTriggers.clear();
    g.players.objClear();
    Game::Waypoints.del();
    ScriptWorld::TearDown();
  }

  ItemObject& item(const char16_t* name, const Vec& at) {
    ItemObject& it = VedrinTest::NewItem(g, name, at);
    it.weight = 1;
    return it;
  }
  StaticObject& staticNamed(const char16_t* name) {
    StaticObject&   s = g.statics.New();
    Game::ObjParams p = MVTest::ObjTemplate(Vec(25, 0, 25));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    s.create(p);
    return s;
  }
  void hold(ItemObject* it) { GetInventory().held.set(it); }
  void playerAt(const Vec& at) { player->pos(at); }
  // Spawned on that day by his own update (setup and setDay at its first
  // frame, his behaviour's state at the next).
  void spawnOn(Int day) {
    GetWorldTime().day = day;
    e->state = 4;
    step(*e);
    step(*e);
  }
  // One frame, with the line he began in it taken down.
  void frame() {
    step(*e);
    e->lookAround(); // his talk ends as his pose's frame would end it
    if (e->talking && e->talkEnd != lastTalkEnd && GetStoryScreen().subtitle.is()) {
      lastTalkEnd = e->talkEnd;
      const std::u16string s(GetStoryScreen().subtitleText()());
      lines.push_back({std::stoi(std::string(s.begin() + Int(s.rfind(u' ') + 1), s.end())), Time.time()});
    }
  }
  template <typename F> Bool until(F done, Flt seconds = 30) {
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  void frames(Flt seconds) {
    for (Int i = 0; i < Int(seconds * 50); i++) frame();
  }
  std::vector<Int> said() const {
    std::vector<Int> v;
    for (const Said& s : lines) v.push_back(s.line);
    return v;
  }
  // The line a direct call just said (0 none), his talk over again.
  Int saidNow() {
    const std::u16string s(GetStoryScreen().subtitle.is() ? GetStoryScreen().subtitle() : u"");
    GetStoryScreen().subtitle.clear();
    e->talking = false;
    return s.empty() ? 0 : std::stoi(std::string(s.begin() + Int(s.rfind(u' ') + 1), s.end()));
  }
};

// --- set-up and days ---

TEST_F(TutorTest, SetupTakesTheLastRevolverAndTriggerAndHidesHisWoundsAndTheSplats) {
  item(u"revolver", Vec(20, 0.2f, 21));
  ItemObject& last = item(u"REVOLVER", Vec(21, 0.2f, 21));
  UsableTrigger& lastTrigger = g.usableTriggers.New();
  Game::ObjParams tp = MVTest::ObjTemplate(TRIGGER_AT + Vec(1, 0, 0));
  MVTest::TextParam(tp, u"item", u"Revolver");
  tp.sortParams();
  lastTrigger.create(tp);
  StaticObject& splat = staticNamed(u"teacherSplat");
  StaticObject& splat2 = staticNamed(u"TEACHERSPLAT2");
  StaticObject& other = staticNamed(u"teacherSplat3");
  tutor->setup();
  EXPECT_EQ(tutor->revolver.get(), &last);
  EXPECT_EQ(tutor->revolverTrigger.get(), &lastTrigger);
  EXPECT_FALSE(lastTrigger.disabled) << "only in the parallel world";
  EXPECT_TRUE(trigger->disabled) << "the other trigger untouched";
  EXPECT_EQ(e->decalKind, 2);
  EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, 0));
  EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, 1)) << "BulletHole";
  EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, 2)) << "HeadBlood";
  EXPECT_FALSE(splat.visible());
  EXPECT_FALSE(splat2.visible());
  EXPECT_TRUE(other.visible());
  EXPECT_EQ(e->displayName, Str("James"));
  EXPECT_EQ(e->targetDay, 12);
  EXPECT_EQ(e->followUpCutscene, 29);
  EXPECT_EQ(g.character(12), e);
}

TEST_F(TutorTest, EachDaySetsHimUp) {
  const struct {
    Int  day;
    Int  routine;
    Vec  at;       // where he stands (x, z)
    Bool inactive;
  } rows[] = {
      {3, Tutor::IDLE, START, true},           {5, Tutor::LESSON, LESSON, false},
      {8, Tutor::LESSON, LESSON, false},       {9, Tutor::LESSON, LESSON, false},
      {6, Tutor::DAY6, START, false},          {7, Tutor::IDLE, PLACE0, false},
      {12, Tutor::QUIZ, START, false},
      // Every day start runs setup first: these days keep no routine of
      // the day before, whatever it was.
      {10, Tutor::IDLE, START, false},         {11, Tutor::IDLE, START, false},
      {13, Tutor::IDLE, START, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    e->teleport(START);
    e->faceTowards(START + Vec(1, 0, 0));
    tutor->routine = Tutor::AT_PLACE; // as the day before may have left him
    spawnOn(r.day);
    EXPECT_EQ(tutor->routine, r.routine);
    EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(r.at.x, r.at.z)), 0.05f);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->noNightRest, r.inactive);
    EXPECT_EQ(tutor->lineStep, r.day == 12 ? 1 : 0);
    if (r.routine == Tutor::LESSON) {
      EXPECT_EQ(e->state, 2);
      const Flt heading = e->angle.x;
      e->faceTowards(e->pos() + Vec(0, 0, 1));
      EXPECT_NEAR(AngleDelta(heading, e->angle.x), 0, 1e-3f) << "facing +z";
    }
  }
  // Before day 5 the two corpses are made invisible; from day 5 on they stay.
  StaticObject& sguest = staticNamed(u"sguestcorpse");
  StaticObject& gfather = staticNamed(u"gfathercorpse");
  spawnOn(5);
  EXPECT_TRUE(sguest.visible() && gfather.visible());
  spawnOn(4);
  EXPECT_FALSE(sguest.visible());
  EXPECT_FALSE(gfather.visible());
}

TEST_F(TutorTest, WithoutHisLessonPlaceTheLessonDayLeavesHimIdle) {
  Game::Waypoints.del();
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/teacherDeath"));
  spawnOn(5);
  EXPECT_EQ(tutor->routine, Tutor::IDLE);
  EXPECT_LT(Dist(e->pos(), START), 0.05f);
  EXPECT_FALSE(e->inactive);
}

// --- the lessons ---

// Each day's lesson, played through: its lines in turn with the talk
// cooldown between them, the black fade one second into the long line,
// the last line and the lesson over.
TEST_F(TutorTest, EachDaysLessonRunsItsStepsOnTheCooldown) {
  const struct {
    Int              day;
    std::vector<Int> lines; // the four lines (the fade comes before the last)
    Flt              gaps[4]; // from one step to the next
    Flt              hold;    // the fade's
  } rows[] = {
      {5, {11, 12, 13, 23}, {6.2f, 6.2f, 1, 12}, 4},
      {8, {20, 18, 19, 17}, {4.2f, 6.2f, 1, 18}, 6},
      {9, {11, 21, 22, 23}, {6.2f, 6.2f, 1, 20}, 6},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    GetStoryScreen().resetFade();
    playerAt(LESSON + Vec(0, 0.8f, 3.5f)); // beyond 3: he waits
    frames(1);                              // (his distance is measured twice a second)
    spawnOn(r.day);
    // No remark of the day before holds the lesson back.
    e->talking = false;
    e->talkCooldown = 0;
    lines.clear();
    frames(2);
    EXPECT_TRUE(lines.empty()) << "not while the player is beyond 3";
    playerAt(LESSON + Vec(0, 0.8f, 2.5f));
    Flt fadeAt = -1;
    ASSERT_TRUE(until([&] {
      if (fadeAt < 0 && GetStoryScreen().fadeActive) fadeAt = Time.time();
      return tutor->routine == Tutor::IDLE;
    }, 60));
    ASSERT_EQ(said(), r.lines);
    EXPECT_NEAR(lines[1].at - lines[0].at, r.gaps[0], 0.15f);
    EXPECT_NEAR(lines[2].at - lines[1].at, r.gaps[1], 0.15f);
    ASSERT_GT(fadeAt, 0);
    EXPECT_NEAR(fadeAt - lines[2].at, r.gaps[2], 0.15f) << "the fade one second into the long line";
    EXPECT_NEAR(lines[3].at - fadeAt, r.gaps[3], 0.15f);
    EXPECT_EQ(GetStoryScreen().fadeIn, 3);
    EXPECT_EQ(GetStoryScreen().fadeHold, r.hold);
    EXPECT_EQ(GetStoryScreen().fadeOut, 3);
    EXPECT_GE(e->talkCooldown, lines[3].at + 15 - 0.05f);
    EXPECT_LE(e->talkCooldown, lines[3].at + 30 + 0.05f);
    // Over: near enough, his idle remark comes next, not another lesson line.
    playerAt(LESSON + Vec(0, 0.8f, 1));
    e->talking = false;
    e->talkCooldown = 0;
    frames(0.8f);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].line, 17);
  }
}

// --- the quiz ---

// Each question with each item shown at its waiting step: a right answer
// moves the quiz on, anything else is line 1 and leaves it where it is; an
// item that is no answer keeps the number last shown.
TEST_F(TutorTest, EachAnswerToEachQuestionMovesTheQuizOnOrIsWrong) {
  ItemObject* answers[4] = {&item(u"1", Vec(20, 0.2f, 22)), &item(u"2", Vec(21, 0.2f, 22)),
                            &item(u"3", Vec(22, 0.2f, 22)), &item(u"cup", Vec(23, 0.2f, 22))};
  const struct {
    Int question, waiting; // the question and its waiting step
    Int shown;             // the answer item 1..3, 4 the cup
    Int before;            // the choice before
    Int question2, step2;  // afterwards; 0: unchanged, line 1
  } rows[] = {
      {1, 4, 1, 0, 0, 0}, {1, 4, 2, 0, 0, 0}, {1, 4, 3, 0, 2, 5},
      {2, 7, 1, 3, 3, 8}, {2, 7, 2, 3, 0, 0}, {2, 7, 3, 3, 0, 0},
      {3, 10, 1, 1, 0, 0}, {3, 10, 2, 1, 3, 11}, {3, 10, 3, 1, 0, 0},
      {1, 4, 4, 3, 2, 5},  // the cup: the 3 shown before still counts
      {2, 7, 4, 3, 0, 0}, {3, 10, 4, 0, 0, 0},
  };
  spawnOn(12);
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "question " << r.question << ", item " << r.shown);
    tutor->routine = Tutor::QUIZ;
    tutor->question = r.question;
    tutor->lineStep = r.waiting;
    tutor->choice = r.before;
    hold(answers[r.shown - 1]);
    tutor->use();
    const Int line = saidNow();
    EXPECT_EQ(tutor->choice, r.shown == 4 ? r.before : r.shown);
    if (r.question2) {
      EXPECT_EQ(line, 0);
      EXPECT_EQ(tutor->question, r.question2);
      EXPECT_EQ(tutor->lineStep, r.step2);
    } else {
      EXPECT_EQ(line, 1);
      EXPECT_EQ(tutor->question, r.question);
      EXPECT_EQ(tutor->lineStep, r.waiting);
    }
  }
  // While he talks the answer is not taken.
  tutor->question = 1, tutor->lineStep = 4;
  hold(answers[2]);
  e->talking = true;
  tutor->use();
  EXPECT_EQ(tutor->question, 1);
  EXPECT_EQ(tutor->lineStep, 4);
}

// The quiz played through within 2 of him: each question's lines, the wait
// for its answer (empty hands repeat its last line), the right answers,
// line 10 and the quiz over.
TEST_F(TutorTest, TheQuizAsksRepeatsOnEmptyHandsAndEndsAfterTheThirdAnswer) {
  ItemObject& one = item(u"1", Vec(20, 0.2f, 22));
  ItemObject& two = item(u"2", Vec(21, 0.2f, 22));
  ItemObject& three = item(u"3", Vec(22, 0.2f, 22));
  playerAt(START + Vec(0, 0.8f, 2.5f)); // beyond 2: no quiz
  spawnOn(12);
  frames(1);
  EXPECT_TRUE(lines.empty());
  playerAt(START + Vec(0, 0.8f, 1.5f));
  const auto waits = [&](Int step) {
    return until([&] { return tutor->lineStep == step && !e->talking; }, 30);
  };
  ASSERT_TRUE(waits(4));
  EXPECT_EQ(said(), (std::vector<Int>{4, 5, 6}));
  EXPECT_FLOAT_EQ(GetProfileProgress(Tutor::PROFILE), 0.25f);
  frames(10);
  EXPECT_EQ(lines.size(), 3u) << "he waits for the answer";
  // Empty hands: the question's last line again, then the wait.
  tutor->use();
  ASSERT_TRUE(waits(4));
  EXPECT_EQ(said().back(), 6);
  EXPECT_EQ(lines.size(), 4u);
  const struct {
    ItemObject*      answer;
    Int              waiting;
    std::vector<Int> next; // the lines that follow the answer
  } answers[] = {{&three, 7, {7, 9}}, {&one, 10, {7, 8}}, {&two, 11, {10}}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.waiting);
    lines.clear();
    hold(a.answer);
    tutor->use();
    hold(nullptr);
    if (a.waiting == 11) {
      ASSERT_TRUE(until([&] { return tutor->routine == Tutor::QUIZ_DONE; }));
    } else {
      ASSERT_TRUE(waits(a.waiting));
    }
    EXPECT_EQ(said(), a.next);
  }
  frames(3);
  EXPECT_EQ(said(), (std::vector<Int>{10})) << "nothing more";
}

TEST_F(TutorTest, EmptyHandsBeforeTheQuizBeginsLeaveItSilentUntilARightAnswer) {
  ItemObject& three = item(u"3", Vec(22, 0.2f, 22));
  playerAt(START + Vec(0, 0.8f, 1.5f));
  spawnOn(12);
  tutor->use(); // step 1 down to 0
  frames(5);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(tutor->lineStep, 0);
  hold(&three);
  tutor->use();
  hold(nullptr);
  ASSERT_TRUE(until([&] { return tutor->lineStep == 7 && !e->talking; }));
  EXPECT_EQ(said(), (std::vector<Int>{7, 9}));
}

// --- after the quiz: his place and the revolver ---

TEST_F(TutorTest, ShownAnItemHeWalksToHisPlaceTheRevolverThenMindControlStartsCutscene28) {
  ItemObject& cup = item(u"cup", Vec(22, 0.2f, 22));
  ItemObject& revolver = item(u"revolver", Vec(20, 0.2f, 20));
  revolver.combined = false; // not loaded yet
  playerAt(START + Vec(0, 0.8f, 1.5f));
  spawnOn(12);
  tutor->routine = Tutor::QUIZ_DONE;
  tutor->use(); // empty hands: nothing
  EXPECT_EQ(saidNow(), 0);
  EXPECT_EQ(tutor->routine, Tutor::QUIZ_DONE);
  hold(&cup);
  tutor->use();
  EXPECT_EQ(saidNow(), 2);
  EXPECT_EQ(tutor->routine, Tutor::TO_PLACE);
  hold(nullptr);
  // The walk, then the wait facing point 2 in his held action 2.
  ASSERT_TRUE(until([&] { return tutor->routine == Tutor::AT_PLACE; })) << e->pos().x << " " << e->pos().y << " " << e->pos().z << " action " << Int(e->action) << " state " << e->state;
  EXPECT_LT(Dist(e->pos(), PLACE), 0.5f);
  EXPECT_EQ(e->state, 2);
  const Flt heading = e->angle.x;
  e->faceTowards(PLACE_FACE);
  EXPECT_NEAR(AngleDelta(heading, e->angle.x), 0, 1e-3f) << "facing point 2";
  ASSERT_TRUE(until([&] { return e->state == 9; }, 1));
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_TRUE(e->hold);
  // Unloaded, the revolver leaves the trigger in the parallel world.
  frames(1);
  EXPECT_FALSE(trigger->disabled);
  revolver.setCombined(true);
  frames(0.2f);
  EXPECT_TRUE(trigger->disabled) << "in the normal world too";
  EXPECT_EQ(tutor->routine, Tutor::AT_PLACE);
  e->state = 17; // an arrival under mind control before the revolver is in
  frames(0.2f);
  EXPECT_EQ(director.number, 0);
  trigger->use(revolver);
  ASSERT_TRUE(revolver.placed);
  frames(0.2f);
  EXPECT_EQ(tutor->routine, Tutor::REVOLVER_PLACED);
  EXPECT_EQ(director.number, 0);
  // Steered to the placed revolver: on arrival, cutscene 28, started once.
  e->startMindControl(10);
  e->controlledMoveTo(revolver);
  ASSERT_TRUE(until([&] { return director.number != 0; }, 10));
  EXPECT_EQ(e->state, 17);
  EXPECT_EQ(director.number, Tutor::DEATH_CUTSCENE);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  director.step = 3;
  frames(0.5f);
  EXPECT_EQ(director.step, 3) << "not started again";
}

TEST_F(TutorTest, AtHisPlaceHisRemarkWaitsForItsTime) {
  spawnOn(12);
  tutor->routine = Tutor::AT_PLACE;
  tutor->use();
  EXPECT_EQ(saidNow(), 3);
  const Flt next = tutor->remarkTime - Time.time();
  EXPECT_GE(next, 3);
  EXPECT_LE(next, 15);
  tutor->use();
  EXPECT_EQ(saidNow(), 0) << "before its time";
  Tick(Int(next * 1000) + 20);
  tutor->use();
  EXPECT_EQ(saidNow(), 3);
}

// --- the journal ---

TEST_F(TutorTest, TheRevolverInHandAndDayTwelvesKeyRaiseHisProfile) {
  ItemObject& revolver = item(u"revolver", Vec(20, 0.2f, 20));
  ItemObject& key = item(u"key", Vec(21, 0.2f, 20));
  key.key = 6;
  ItemObject& otherKey = item(u"key", Vec(22, 0.2f, 20));
  otherKey.key = 5;
  spawnOn(10);
  hold(&revolver);
  tutor->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(Tutor::PROFILE), 0) << "not before 0.6";
  hold(&key);
  tutor->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(Tutor::PROFILE), 0) << "the key only on day 12";
  GetWorldTime().day = 12;
  hold(&otherKey);
  tutor->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(Tutor::PROFILE), 0);
  hold(&key);
  tutor->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(Tutor::PROFILE), 0.5f);
  SetProfileProgress(Tutor::PROFILE, 3, false);
  hold(&revolver);
  tutor->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(Tutor::PROFILE), 1);
}

TEST_F(TutorTest, InACutscenesAnimationHisStepDoesNothing) {
  spawnOn(12);
  tutor->routine = Tutor::TO_PLACE;
  e->state = EnemyManager::STATE_CUTSCENE;
  tutor->update();
  EXPECT_EQ(e->action, Game::ACTION_NONE) << "no walk";
  e->state = 2;
  tutor->update();
  EXPECT_EQ(e->action, Game::ACTION_MOVE_TO);
}

// --- lines ---

TEST_F(TutorTest, HisIdleRemarkOnTheLessonDaysOutsideTheLessonAndHisNoiseLine) {
  spawnOn(6);
  const struct {
    Int  day;
    Int  routine;
    Bool speaks;
  } rows[] = {{5, Tutor::IDLE, true},  {8, Tutor::DAY6, true},  {9, Tutor::QUIZ, true},
              {5, Tutor::LESSON, false}, {6, Tutor::IDLE, false}, {12, Tutor::IDLE, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "day " << r.day << ", routine " << r.routine);
    tutor->routine = r.routine;
    e->talkCooldown = 0;
    tutor->idleTalk(r.day);
    const Int line = saidNow();
    EXPECT_EQ(line, r.speaks ? 17 : 0);
    if (r.speaks) {
      EXPECT_GE(e->talkCooldown, Time.time() + 15);
      EXPECT_LE(e->talkCooldown, Time.time() + 30);
    } else {
      EXPECT_EQ(e->talkCooldown, 0);
    }
  }
  tutor->hearNoise();
  EXPECT_NEAR(e->talkEnd - Time.time(), 5, 1e-3f);
  EXPECT_EQ(saidNow(), 25);
}

// --- death ---

TEST_F(TutorTest, DieCountsTheSuicideSetsTheAchievementAndRemovesTheSplats) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  StaticObject& splat = staticNamed(u"teacherSplat");
  StaticObject& splat2 = staticNamed(u"teacherSplat2");
  StaticObject& other = staticNamed(u"sguestcorpse");
  spawnOn(12);
  ST::Harness::Log().clear();
  tutor->die(); // without the statistics object: no count
  EXPECT_TRUE(ST::Harness::Log().records("SetAchievement").empty());
  EXPECT_EQ(stats.suicides, 0);
  g.achievements = &stats;
  tutor->die();
  EXPECT_EQ(stats.suicides, 1);
  std::vector<std::string> set;
  for (const Platform::CallRecord& c : ST::Harness::Log().records("SetAchievement")) set.push_back(c.args);
  EXPECT_EQ(set, std::vector<std::string>{"ACH_KILL_12"});
  EXPECT_TRUE(splat.removeRequest);
  EXPECT_TRUE(splat2.removeRequest);
  EXPECT_FALSE(other.removeRequest);
  EXPECT_EQ(e->state, 1);
  ST::Harness::Reset();
}

// --- save ---

TEST_F(TutorTest, HisRoutineIsSavedAShortBlockOrAnUnknownRoutineChangesNothing) {
  spawnOn(12);
  tutor->routine = Tutor::AT_PLACE;
  Tutor* loaded = VedrinTest::ReloadedScript<Tutor>(*e, Tutor::AT_PLACE);
  ASSERT_NE(loaded, nullptr);
  VedrinTest::ExpectShortRoutineRefused(*loaded, Tutor::QUIZ, Tutor::IDLE);
  // A routine he does not know runs nothing.
  tutor->routine = 99;
  tutor->lineStep = 0;
  const Vec at = e->pos();
  playerAt(e->pos() + Vec(0, 0.8f, 1));
  frames(1);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(tutor->lineStep, 0);
  EXPECT_LT(Dist(e->pos(), at), 0.05f);
}
} // namespace tutor_test
