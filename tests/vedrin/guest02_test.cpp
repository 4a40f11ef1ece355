// Wayne's script played headless on the manual clock (frames of 20 ms, the
// character's whole update) in a small cellar: the three crosses before the
// places of "crosses", the knife "GrandfatherKnife", the chamber door, the
// player. His set-up and days, the day-11 confrontation set up once (saves,
// powers, day title, door), the crosses in their order, the hunt, the knife
// that kills only between the swing's "start" and "end", the fire ball, the
// notice of his death and his death itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "characters/guest02.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "physics/actor.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "script_world.h"
#include "ui/game_menu.h"
#include "ui/journal.h"
#include "vedrin_files.h"

using namespace MV;

namespace guest02_test {
namespace ST = Platform::Steam;
using VedrinTest::Hidden;

// His starting place. Rows that expect him "at WAYNE" check that nothing moved him from here.
const Vec WAYNE(8, 0.1f, 6);
// The places of "crosses" (points 0, 1, 2) and the cross each serves:
// cross 1 at point 0, cross 2 at point 2, cross 3 at point 1.
const Vec PLACES[3] = {Vec(6, 0.1f, 10), Vec(9, 0.1f, 10), Vec(12, 0.1f, 10)};
// The order is swapped on purpose: cross index 1 stands by point 2 and index 2 by point 1. Code
// that took cross i to belong to point i would send him to the wrong place for both, and the
// turning test would show it.
const Vec CROSS_AT[3] = {PLACES[0] + Vec(0, 0.5f, 1), PLACES[2] + Vec(0, 0.5f, 1), PLACES[1] + Vec(0, 0.5f, 1)};
const Vec WAIT_SPOT(20, 0.1f, 4);                           // point 0 of "Cutscene10b"
// Two points are saved, but the tests expect him at the second one, FINAL[1].
const Vec FINAL[2] = {Vec(24, 0.1f, 4), Vec(25, 0.1f, 5)}; // "grandfather_final"
// Far outside his reach, about 27 from WAYNE, so no swing starts until a test brings the player
// closer.
const Vec FAR(26, 0, 26);
const Vec HAND(0.3f, 1.0f, 0.2f); // "HandPoint" on his body

// His swing ("start" to "end" the blade cuts) and his turn of a cross.
constexpr Flt SWING_START = 0.3f, SWING_YELL = 0.45f, SWING_END = 0.7f;
// The rows follow action1 to action3 of his parameters in SetUp, so currentAction() gives 1 for
// the wait, 2 for the knife and 3 for a cross.
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/wayne_wait.anim", 1, {}},
    {u"anim/wayne_knife.anim", 1, {{"start", SWING_START}, {"yell", SWING_YELL}, {"end", SWING_END}}},
    {u"anim/wayne_cross.anim", 1, {{"turn", 0.5f}}},
};

// The victim's name must be tested first, because every other name gets the same skeleton with
// "HandPoint". Without that branch the player's body would have no "face".
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  // The player's body has the point "face" the blood bursts from.
  if (Equal(name(), u"victim.skel"))
    return VedrinTest::LoadActorSkeletonWithPoint(s, u"victim.skel", u"victim.skel", "face", Vec(0, 1.6f, 0.1f));
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"wayne.skel", "HandPoint", HAND);
}
// The order of the part names matters: "Jacket" is part 1, the index the day test passes to
// Hidden(). Meshes with other names go to the common loader.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"guest02.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "Jacket"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"wayne.skel"));
  return true;
}
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }

// A character standing in for one told of his death: the entry it holds
// and the event go into one log, in the order they came.
struct Heard : EnemyScript {
  // Borrowed from the test, which must set it before the first event comes, since setState()
  // writes through it unchecked.
  std::vector<std::pair<Int, Int>>* log = nullptr;
  // The slot number the test also gives to setCharacter(), so a log pair reads (slot told, event).
  Int                               entry = 0;
  using EnemyScript::EnemyScript;
  void setState(Int event) override { log->push_back({entry, event}); }
};

// The fixture puts him, the crosses, the knife, the door and the player into the world. Its
// pointers only refer to objects held by the world's containers, so they are good only until
// TearDown clears those, or until a test removes the object.
class Wayne : public VedrinTest::ScriptWorld {
 protected:
  Guest02*        wayne = nullptr;
  // crosses[i] is the object "cross0<i+1>", so index 0 is the cross his script counts as 1.
  UsableAnimated* crosses[3] = {};
  ItemObject*     knife = nullptr;
  DoorsObject*    door = nullptr;
  MVTest::TempDir saves;
  Str             savedFolder;

  // Loaders, waypoints and objects come before the character, so that whatever his script looks up
  // by name when it is set up is already there.
  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    // The day titles: "Day <n>" (a row for each category before them).
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Localization::DAYTITLE,
                                                            std::u16string(Localization::speakerName(Localization::DAYTITLE)()),
                                                            12, "Day "));
    // The clock needs the stars (a death test's own process builds it anew).
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    // Kept before the global is overwritten, so that TearDown can put it back.
    savedFolder = g.saveFolder;
    g.saveFolder = Str((saves.path() + "/").c_str());
    GetGameMenu().mainWindow.profileName = u"Ana";
    // The folder is named after the profile set just above; the confrontation's saves are looked
    // for under "Ana/".
    std::filesystem::create_directories(saves.file("Ana"));
    Saves.mode = GameSaves::MAIN;
    GetStoryScreen().lastSubtitle.clear();
    GetWorldTime().day = 3; // out of play until a test sets his day
    player = &VedrinTest::NewPlayer(g, FAR + Vec(0, 0.9f, 0));
    // Kinematic, so the physics does not let the capsule fall or drift: it stays where playerAt()
    // puts it.
    player->ctrl.actor.group(28).kinematic(true);
    player->skel.create(Skeletons.require(u"victim.skel"), 1, Matrix(1, FAR));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, u"crosses", {PLACES[0], PLACES[1], PLACES[2]}));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, u"Cutscene10b", {WAIT_SPOT}));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, u"grandfather_final", {FINAL[0], FINAL[1]}));
    for (Int i = 0; i < 3; i++) {
      // The digit comes from character arithmetic: i = 0 gives '1' and so "cross01", i = 2 gives
      // "cross03".
      const std::u16string name = u"cross0" + std::u16string(1, char16_t(u'1' + i));
      crosses[i] = &VedrinTest::NewUsable(g, name.c_str(), CROSS_AT[i]);
    }
    knife = &VedrinTest::NewItem(g, u"GrandfatherKnife", Vec(14, 0.5f, 14));
    door = &VedrinTest::NewDoor(g, u"chamberdoor", Vec(4, 0.05f, 4));
    Game::ObjParams p = MVTest::ChrTemplate(WAYNE, u"guest02.mesh");
    MVTest::TextParam(p, u"name", u"sguest");
    MVTest::TextParam(p, u"action1", u"anim/wayne_wait.anim");
    MVTest::TextParam(p, u"action2", u"anim/wayne_knife.anim");
    MVTest::TextParam(p, u"action3", u"anim/wayne_cross.anim");
    e = &makeActor(p, 30);
    // The cast gives null, and the assertion ends the set-up, if the actor made from these
    // parameters carries some other script.
    wayne = dynamic_cast<Guest02*>(e->script);
    ASSERT_NE(wayne, nullptr);
    e->nearby = true;
  }
  // Most of what is reset here is global and outlives the fixture. A value left behind, such as
  // slow motion, skill levels or the day, would change the outcome of the next test.
  void TearDown() override {
    GetCameraControl().reset();
    Saves.mode = GameSaves::TUTORIAL;
    GetWorldTime().day = 0;
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().lastSubtitle.clear(); // a title shown again would only be extended
    GetStoryScreen().slowMotion(0, 1);
    GetStoryScreen().slowActive = false;
    Time.speed(1);
    GetSkillManager().setAllLevels(0);
    GetEffectsManager().blackout = false;
    GetGameMusic().play(0);
    VedrinTest::ClearJournalProfiles();
    // The test of die() points this at an object on its own stack, so the pointer must not stay
    // set after that test.
    g.achievements = nullptr;
    g.saveFolder = savedFolder;
    GetGameMenu().mainWindow.profileName.clear();
    // The slots hold pointers to characters, so they are emptied before the characters themselves
    // go.
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.usableAnimated.clear();
    g.doors.clear();
    g.players.objClear();
    Game::Waypoints.del();
    ScriptWorld::TearDown();
  }

  // His day begun as every day start begins it (setup, then setDay).
  void day(Int d) {
    // The day is written first because setup() reads it from the world. On day 11 setup() alone
    // picks FINAL_PLACE, and the setDay() that follows turns that into CONFRONTATION.
    GetWorldTime().day = d;
    e->restartScript(d);
  }
  // Day 11 begun and its first step taken: the confrontation set up.
  void confrontation() {
    // Callers wrap this helper in ASSERT_NO_FATAL_FAILURE, since a failed assertion in here
    // returns only from the helper and the test would go on.
    day(11);
    e->revealPending = false; // the target's reveal would hold him in the parallel world
    e->state = 0;
    wayne->update();
    ASSERT_TRUE(wayne->started);
  }
  void frame() { step(*e); }
  // The condition is tested before each frame and once more after the last, so success on the
  // final frame still counts. The default of 30 seconds is 30 * 50 = 1500 frames.
  template <typename F> Bool until(F done, Flt seconds = 30) {
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // The player standing at `at`, his capsule on the blade or well away.
  void playerAt(const Vec& at, Bool onBlade) {
    // move() takes an offset, hence the difference from the present position. Body and capsule are
    // placed apart on purpose: the body decides whether he is in reach, the capsule whether the
    // blade touches him.
    player->skel.move(at - player->pos());
    player->ctrl.actor.pos(onBlade ? knife->pos() : FAR + Vec(0, 0.9f, 0));
  }
};

// --- set-up and days ---

TEST_F(Wayne, TheSetUpTakesHisRoutineFromTheWorldAndTheDay) {
  // Only setup() runs here, without setDay(), so day 11 still shows his final place. The first row
  // has day 3, which proves that the arena mode decides there and not the day.
  const struct {
    const char* what;
    Int         mode, day;
    Int         routine, music;
    Vec         at;
  } rows[] = {
      {"the test arena: the confrontation, its music", GameSaves::TEST_ARENA, 3, Guest02::CONFRONTATION, 5, WAYNE},
      {"day 11: his final place", GameSaves::MAIN, 11, Guest02::FINAL_PLACE, 0, FINAL[1]},
      {"another day: waiting", GameSaves::MAIN, 5, Guest02::WAITING, 0, WAYNE},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    GetGameMusic().play(0);
    e->teleport(WAYNE);
    // Set to the opposite of what is expected, so the checks below pass only if setup() really
    // writes both fields.
    e->canSpot = true;
    e->behaviorType = 2;
    Saves.mode = r.mode;
    GetWorldTime().day = r.day;
    wayne->setup();
    EXPECT_EQ(wayne->routine, r.routine);
    EXPECT_EQ(GetGameMusic().situation, r.music);
    EXPECT_LT(Dist(e->pos(), r.at), 0.05f);
    EXPECT_EQ(e->behaviorType, Guest02::BEHAVIOR);
    EXPECT_FALSE(e->canSpot);
    EXPECT_EQ(wayne->knife.get(), knife);
    EXPECT_EQ(wayne->cross2.get(), crosses[1]);
    EXPECT_NE(wayne->crosses, nullptr);
    EXPECT_NE(wayne->handPoint, nullptr);
  }
}

// The rows share one character, so every effect of the row before is undone first: the hidden
// jacket, the inactive state, the request to remove him, his place and the journal.
TEST_F(Wayne, HisDaySetUps) {
  const struct {
    const char* what;
    Int         day, mode;
    Bool        inactive, jacketHidden, removed;
    Int         routine;
    Vec         at;
  } rows[] = {
      {"before day 10: out of play", 9, GameSaves::MAIN, true, false, false, Guest02::WAITING, WAYNE},
      {"day 10: waiting at his cutscene's place", 10, GameSaves::MAIN, false, true, false, Guest02::WAITING, WAIT_SPOT},
      {"day 11: the confrontation", 11, GameSaves::MAIN, false, true, false, Guest02::CONFRONTATION, WAIT_SPOT},
      {"after day 11: he leaves the world", 12, GameSaves::MAIN, false, false, true, Guest02::WAITING, WAYNE},
      {"another world: the confrontation on any day", 4, GameSaves::OTHER, false, true, false, Guest02::CONFRONTATION,
       WAIT_SPOT},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    e->mesh->showAll();
    e->setInactive(false);
    e->noNightRest = false;
    e->removeRequest = false;
    e->teleport(WAYNE);
    VedrinTest::ClearJournalProfiles();
    // Noon is the mark for an untouched clock: a row without the confrontation must still read 12
    // * 60 * 60 = 43200 seconds.
    GetWorldTime().setTime(12, 0, false);
    Saves.mode = r.mode;
    day(r.day);
    EXPECT_EQ(e->inactive, r.inactive);
    // Only the day 12 row expects false. Day 9 expects true even though he is out of play then.
    EXPECT_EQ(e->noNightRest, r.day <= 11 || r.mode == GameSaves::OTHER);
    EXPECT_EQ(Hidden(*e->mesh, 1), r.jacketHidden);
    EXPECT_EQ(e->removeRequest, r.removed);
    EXPECT_EQ(wayne->routine, r.routine);
    EXPECT_LT(Dist(e->pos(), r.at), 0.05f);
    EXPECT_FALSE(e->canSpot);
    const Bool confronts = r.routine == Guest02::CONFRONTATION;
    // For the confrontation this is (60 + 30) * 60 = 5400 seconds.
    EXPECT_FLOAT_EQ(GetWorldTime().secondsOfDay, (confronts ? 1 * 60 + 30 : 12 * 60) * 60) << "half past one at night";
    EXPECT_FLOAT_EQ(GetProfileProgress(Guest02::PROFILE), confronts ? 0.25f : 0);
  }
}

TEST_F(Wayne, OnDayTenHeHoldsHisWait) {
  Saves.mode = GameSaves::MAIN;
  day(10);
  e->state = 0;
  // From state 0 a single update must both start the wait and hold it; the run after it shows that
  // he does not slip out by himself.
  wayne->update();
  EXPECT_TRUE(e->cutsceneActor) << "he counts as near";
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  run(*e, 3);
  EXPECT_EQ(e->state, 9) << "held";
  EXPECT_FALSE(wayne->started) << "no confrontation on day 10";
}

TEST_F(Wayne, TheEventsPlaceHimAndArmHim) {
  day(5);
  wayne->setState(1);
  EXPECT_EQ(wayne->routine, Guest02::FINAL_PLACE);
  EXPECT_LT(Dist(e->pos(), FINAL[1]), 0.05f);
  // A state other than 0, so that the check below sees the event reset it.
  e->state = 2;
  wayne->setState(2);
  EXPECT_EQ(wayne->routine, Guest02::CONFRONTATION);
  EXPECT_EQ(knife->weight, 5) << "the player cannot take it now";
  EXPECT_EQ(e->state, 0);
}

// --- the confrontation ---

TEST_F(Wayne, TheConfrontationIsSetUpOnceWithItsSavesPowersTitleAndDoor) {
  // Opened first, so that finding it shut later is the work of the confrontation and not how it
  // started.
  door->toggle();
  ASSERT_TRUE(door->opened());
  ASSERT_NO_FATAL_FAILURE(confrontation());
  EXPECT_TRUE(e->noNightRest);
  EXPECT_FALSE(e->inactive);
  EXPECT_FALSE(e->moveWalking);
  EXPECT_FLOAT_EQ(e->speed, 3.2f);
  const SkillManager& sk = GetSkillManager();
  EXPECT_EQ(sk.combustionLevel, 5);
  EXPECT_EQ(sk.telekinesisLevel, 5);
  EXPECT_EQ(sk.mindControlLevel, 5);
  EXPECT_EQ(sk.memoryEraseLevel, 5);
  EXPECT_EQ(GetWorldTime().day, 11);
  EXPECT_EQ(GetStoryScreen().subtitle, Str("Day 11"));
  EXPECT_TRUE(door->locked);
  EXPECT_FALSE(door->opened()) << "shut";
  // Both files are read back as whole games and then deleted, so a file found after the later
  // steps could only come from a second save.
  for (const char* file : {"Ana/autosave.sav", "Ana/Chapter 11.sav"}) {
    SCOPED_TRACE(file);
    File f;
    ASSERT_TRUE(f.readTry(Str(saves.file(file).c_str())));
    SavedGame game;
    ASSERT_TRUE(game.read(f)) << "a whole saved game";
    EXPECT_EQ(game.time.day, 11);
    std::filesystem::remove(saves.file(file));
  }
  // Once: later steps neither save nor lock again.
  door->unlock();
  // Lowered from 5 to 1 so that a repeated set-up would show by raising it again.
  GetSkillManager().setAllLevels(1);
  run(*e, 1);
  EXPECT_FALSE(std::filesystem::exists(saves.file("Ana/autosave.sav")));
  EXPECT_FALSE(std::filesystem::exists(saves.file("Ana/Chapter 11.sav")));
  EXPECT_FALSE(door->locked);
  EXPECT_EQ(GetSkillManager().combustionLevel, 1);
}

TEST_F(Wayne, HeTurnsTheCrossesInTheOrderOfTheirPlacesThenHunts) {
  ASSERT_NO_FATAL_FAILURE(confrontation());
  // turnedAt is a flat list of pairs, the cross and then the point nearest to him, so the entry at
  // size() - 2 is the last cross recorded.
  std::vector<Int> turnedAt, order; // the cross he acts on, where; the crosses in the order they came on
  ASSERT_TRUE(until([&] {
    // This runs before every frame, and one turn lasts many frames. Comparing with the last
    // recorded cross keeps one pair for each turn, and empty() is tested first because there is no
    // size() - 2 yet.
    if (e->state == 9 && e->currentAction() == 3 && (turnedAt.empty() || turnedAt[turnedAt.size() - 2] != wayne->crossIndex)) {
      turnedAt.push_back(wayne->crossIndex);
      Int nearest = 0;
      for (Int i = 1; i < 3; i++)
        if (Dist(e->pos(), PLACES[i]) < Dist(e->pos(), PLACES[nearest])) nearest = i;
      turnedAt.push_back(nearest);
    }
    // A cross enters the list when it is first seen on, and the search keeps it from being added
    // again on later frames.
    for (Int i = 0; i < 3; i++)
      if (crosses[i]->on && std::find(order.begin(), order.end(), i + 1) == order.end()) order.push_back(i + 1);
    return wayne->hunting;
  }, 60));
  // (cross, the place he stood at) in turn: cross 1 at point 0, cross 2 at
  // point 2, cross 3 at point 1.
  EXPECT_EQ(turnedAt, (std::vector<Int>{1, 0, 2, 2, 3, 1}));
  EXPECT_EQ(order, (std::vector<Int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(GetProfileProgress(Guest02::PROFILE), 0.75f);
  // The hunt: he walks to the player.
  run(*e, 0.2f);
  EXPECT_EQ(e->action, Game::ACTION_MOVE_TO);
  EXPECT_LT(Dist(e->moveGoal, player->pos()), 0.05f);
}

TEST_F(Wayne, WithACrossMissingHeHuntsAtOnce) {
  for (Int missing = 0; missing < 3; missing++) {
    SCOPED_TRACE(missing + 1);
    ASSERT_NO_FATAL_FAILURE(confrontation());
    // Removed only after the confrontation has begun, so he has to notice the loss in his next
    // update.
    g.usableAnimated.removeValid(g.usableAnimated.validIndex(crosses[missing]));
    wayne->update();
    EXPECT_TRUE(wayne->hunting);
    EXPECT_NE(e->state, 9) << "no cross turned";
    EXPECT_EQ(e->action, Game::ACTION_MOVE_TO);
    EXPECT_LT(Dist(e->moveGoal, player->pos()), 0.05f);
    // Put back under the same name and at the same place, so the next round lacks only its own
    // cross. The old pointer no longer stands for an object in the world.
    crosses[missing] = &VedrinTest::NewUsable(g, missing == 0 ? u"cross01" : missing == 1 ? u"cross02" : u"cross03",
                                              CROSS_AT[missing]);
  }
}

TEST_F(Wayne, WhereNoPathLeadsToThePlayerHeStepsBack) {
  ASSERT_NO_FATAL_FAILURE(confrontation());
  for (UsableAnimated* c : crosses) c->use(1);
  player->skel.move(Vec(60, 0, 60) - player->pos()); // beyond the walkable floor
  // Worked out before the update: one unit behind him, against the z axis he faces along.
  const Vec back = e->pos() - e->matrix().z;
  wayne->update();
  ASSERT_TRUE(wayne->hunting);
  EXPECT_LT(Dist(e->moveGoal, back), 1e-3f);
}

// The player stands within reach; his capsule is on the blade in one part
// of the swing only. Only a touch between "start" and "end" kills, once.
TEST_F(Wayne, TheKnifeKillsOnlyBetweenStartAndEnd) {
  enum Touch { NEVER, BEFORE_START, BETWEEN, AFTER_END };
  const struct {
    const char* what;
    Touch       touch;
    Bool        kills;
  } rows[] = {{"never touched", NEVER, false},
              {"touched before \"start\"", BEFORE_START, false},
              {"touched between the events", BETWEEN, true},
              {"touched after \"end\"", AFTER_END, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_NO_FATAL_FAILURE(confrontation());
    for (UsableAnimated* c : crosses) c->use(1); // every cross on: he hunts
    GetStoryScreen().slowActive = false;
    player->ragdolled = false;
    // 0.7 ahead of him lies within the reach of 1 that starts a swing.
    const Vec front = e->pos() + e->matrix().z * 0.7f;
    // The capsule begins away from the blade in every row, so the swing itself starts without a
    // touch.
    playerAt(front, false);
    frame();
    ASSERT_EQ(e->currentAction(), 2) << "the swing at a player within 1";
    Int kills = 0;
    for (Int i = 0; i < 50 && e->currentAction() == 2 && e->state == 9; i++) {
      // The time is read before the frame moves it on by 0.02. The margin of 0.05 on each side is
      // wider than that step, so a touch cannot slip over an event: it lasts up to 0.25, from 0.35
      // to 0.65, or from 0.75 on.
      const Flt t = e->mainMotion.time;
      const Bool on = r.touch == BEFORE_START ? t < SWING_START - 0.05f
                    : r.touch == BETWEEN      ? t > SWING_START + 0.05f && t < SWING_END - 0.05f
                    : r.touch == AFTER_END    ? t > SWING_END + 0.05f
                                              : false;
      playerAt(front, on);
      // The routine stays at PLAYER_KILLED after the kill, so only the change into it is counted,
      // not each frame that follows.
      const Bool was = wayne->routine == Guest02::PLAYER_KILLED;
      frame();
      if (!was && wayne->routine == Guest02::PLAYER_KILLED) kills++;
      if (!was && wayne->routine == Guest02::PLAYER_KILLED) {
        EXPECT_FLOAT_EQ(Time.speed(), 0.2f) << "slow motion";
        // With the flag cleared, a second slow motion in the same swing would set it again and
        // fail the check after the loop.
        GetStoryScreen().slowActive = false; // to see whether it comes again
        Time.speed(1);
      }
    }
    EXPECT_EQ(kills, r.kills ? 1 : 0);
    EXPECT_EQ(player->ragdolled, r.kills);
    EXPECT_FALSE(GetStoryScreen().slowActive) << "the kill's slow motion came once";
    if (r.kills) {
      // No further swing at the fallen player, who is still within reach.
      ASSERT_TRUE(until([&] { return e->state != 9; }, 3));
      run(*e, 1);
      EXPECT_NE(e->state, 9);
      wayne->think();
      EXPECT_LT(Dist(knife->pos(), e->handPoint->pos), 1e-3f) << "the knife stays in his hand";
    }
    // The next row needs a standing player, a character who is not in PLAYER_KILLED and no action
    // left running.
    player->ragdollDisable();
    wayne->routine = Guest02::CONFRONTATION;
    e->actionBreak();
  }
}

TEST_F(Wayne, AFireBallBurnsHimOnlyInTheConfrontation) {
  const struct {
    Int  routine;
    Bool burns;
  } rows[] = {{Guest02::CONFRONTATION, true}, {Guest02::WAITING, false}, {Guest02::PLAYER_KILLED, false}};
  Actor fire;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.routine);
    // The burning row leaves him in state 24 with less health, so both are set afresh before each
    // routine is tried.
    e->state = 2;
    e->health = 100;
    wayne->routine = r.routine;
    // The same ball overlaps him at chest height in every row, so the routine is the only thing
    // that differs.
    fire.create(Ball(0.3f, e->pos() + Vec(0, 0.9f, 0)), 1, nullptr, true).group(5);
    wayne->think();
    EXPECT_EQ(e->state == 24, r.burns);
    EXPECT_EQ(e->health < 100, r.burns);
    fire.del();
  }
}

// --- his death ---

TEST_F(Wayne, HisDeathIsToldOnceInOrderAndOnlyInTheHouse) {
  std::vector<std::pair<Int, Int>> log;
  for (Int entry : {13, 15, 16, 17, 20}) {
    // Spaced along z by slot number, 13 at 8.5 and 20 at 12, so that they do not stand inside one
    // another.
    EnemyManager& c = makeActor(ActorTemplate(Vec(2, 0.1f, 2 + entry * 0.5f)), 0);
    Heard*        h = new Heard(c);
    h->log = &log;
    h->entry = entry;
    // The script made with the character is deleted before its pointer is overwritten, or it would
    // leak.
    delete c.script;
    c.script = h;
    g.setCharacter(entry, &c);
  }
  const struct {
    Int  mode;
    Bool told;
  } rows[] = {{GameSaves::MAIN, true}, {GameSaves::TEST_ARENA, false}, {GameSaves::OTHER, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    log.clear();
    Saves.mode = r.mode;
    // Called after the mode is set, because setup() reads the mode.
    wayne->setup();
    e->state = 21;
    // Three updates in the death state must still give five entries and not fifteen. The expected
    // order also differs from the order in which the slots were filled, so it can only come from
    // his script.
    for (Int i = 0; i < 3; i++) wayne->update();
    if (r.told)
      EXPECT_EQ(log, (std::vector<std::pair<Int, Int>>{{17, 5}, {20, 5}, {16, 5}, {13, 5}, {15, 5}}));
    else
      EXPECT_TRUE(log.empty());
  }
}

TEST_F(Wayne, DyingHeCriesOnceAndLetsTheKnifeFall) {
  ASSERT_NO_FATAL_FAILURE(confrontation());
  run(*e, 0.1f);
  // Made kinematic by hand, so the last check can pass only if think() lets the knife go.
  knife->actor().kinematic(true);
  e->state = 21;
  wayne->update();
  EXPECT_TRUE(wayne->deathVoicePlayed);
  EXPECT_EQ(GetGameMusic().situation, 2);
  // Back to 0, so that a second cry would show as situation 2 again.
  GetGameMusic().play(0);
  wayne->update();
  EXPECT_EQ(GetGameMusic().situation, 0) << "once";
  wayne->think();
  EXPECT_FALSE(knife->actor().kinematic()) << "it drops";
}

TEST_F(Wayne, DieRecordsTheKillClearsTheBlackoutAndRagdollsHim) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  // Cleared after the stats have started, so only calls made from here on are counted.
  ST::Harness::Log().clear();
  g.achievements = &stats;
  GetEffectsManager().blackout = true;
  wayne->die();
  EXPECT_EQ(e->state, 1);
  EXPECT_FALSE(GetEffectsManager().blackout);
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_FLOAT_EQ(GetProfileProgress(Guest02::PROFILE), 1);
  std::vector<std::string> set;
  // Every call is collected and the whole list compared, so an extra achievement fails the test as
  // surely as a missing one.
  for (const Platform::CallRecord& c : ST::Harness::Log().records("SetAchievement")) set.push_back(c.args);
  EXPECT_EQ(set, std::vector<std::string>{"ACH_KILL_11"});
}

TEST_F(Wayne, ASavedWayneLoadsAsWayne) {
  // He is saved from a running confrontation, not from a newly made state.
  ASSERT_NO_FATAL_FAILURE(confrontation());
  ASSERT_NE(VedrinTest::ReloadedScript<Guest02>(*e, Guest02::WAITING), nullptr) << "no bytes of his own";
}
} // namespace guest02_test
