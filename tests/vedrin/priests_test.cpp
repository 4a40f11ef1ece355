// The priests' scripts on the physics stand-in and the manual clock: their
// choice and set-up, the final scene's and the extra levels' day set-up,
// the start wait, the chase to the catch, the heartbeat, the rush at a fire
// ball, the stuck check, the blows of items by weight class, the scores of
// fire, blow and death, the fall below the world and the deaths reported
// to the Father.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "application/mouse.h"
#include "characters/enemy_manager.h"
#include "characters/object_hit_detect.h"
#include "characters/priest01.h"
#include "characters/priest_extra.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/area_path.h"
#include "game/chr_fixtures.h"
#include "game/path_graph.h"
#include "graphics/camera.h"
#include "objects/extra_levels.h"
#include "objects/fire_ball.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

// Its mode picks the day set-up a priest gets when he is made, so a test that needs another mode
// than the final scene sets it before calling priest().
extern GameSaves Saves;

namespace priests_test {
using VedrinTest::Listener;

// Their action 1, the catch, held over the player.
const VedrinTest::EventAnim ANIMS[] = {{u"anim/catch.anim", 1.5f, {}}};
// Installed as the loader for animations. It looks names up in ANIMS, so the action1 path given in
// priest() has to match the entry there.
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }

// Saved as a waypoint in SetUp. The set-up test compares it exactly, and the stuck check expects a
// priest within 0.2 of it once he is put back. It lies on the walkable floor.
const Vec END_POINT(5, 0.1f, 5); // "CutEndStartB"
const Vec HOME(10, 0, 10);       // where a priest is made, on the walkable floor (0..32)

// The references below are to objects shared by the whole process, not made per test. What a test
// changes in them would reach the next one, so SetUp and TearDown both put the energy, score,
// skill levels and fire flags back to the same values.
class Priests : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&    cc = GetCameraControl();
  CutsceneDirector& director = GetCutsceneDirector();
  SkillManager&     sk = GetSkillManager();
  GameHud&          hud = GetGameHud();
  ExtraLevels&      extra = GetExtraLevels();
  // The player's keyUse points at this member, so a test can work the use input by pushing
  // use.button on the mouse.
  InputButton       use{INPUT_MOUSE, 3};
  Int               savedMode = 0;
  // The path graph is built from its address, so it is a member rather than a local of SetUp, and
  // TearDown empties the graph while it still exists.
  Game::AreaPath    walkable; // the first area's walkability grid: every cell open

  // The order matters: loaders and type names come before the world is opened, the grid and the
  // waypoint before a priest is made, and the world clock before the mode becomes the final
  // scene's. The player is made last, since he needs the loaders and the world.
  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = VedrinTest::LoadActorMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = VedrinTest::LoadDustCloudTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // Lagel's lines "29/<n>" and Dicosimo's "31/<n>" (one row for each other category).
    std::vector<VedrinTest::SubtitleRow> rows;
    // The text of a line is its own key, so a subtitle such as "Lagel: 29/2" tells which line was
    // picked. Both speakers get six lines, more than the 3 or 4 their ranges allow, so a pick past
    // the range would show up as an unexpected text.
    for (Int c = 1; c <= Priest01::DICOSIMO_CATEGORY; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == Priest01::LAGEL_CATEGORY || c == Priest01::DICOSIMO_CATEGORY)
        for (Int n = 1; n <= 6; n++) rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + c + "/" + n)()}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.statics, 0);
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
    walkable.create(32);
    walkable.build();
    const Game::PathGraphArea area{VecI2(0, 0), &walkable, -1};
    ASSERT_TRUE(Game::World.pathBuild(&area, 1));
    // A priest reads this waypoint during his set-up, so it must be on disk before the first one
    // is made.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, u"CutEndStartB", {END_POINT}));
    cc.reset();
    director.reset();
    // The clock applies the day's preset when first used; made under the
    // final scene's mode, that is a rainy night needing a water mesh this
    // world has not. Made here, it is made alike whichever test runs first.
    GetWorldTime();
    savedMode = Saves.mode;
    Saves.mode = GameSaves::FINAL_SCENE;
    player = &VedrinTest::NewPlayer(g, Vec(0, 0.9f, 0));
    player->keyUse = &use;
    // About 28 from HOME (20 along x and 20 along z), far outside the distances at which a priest
    // speaks, drains the energy or catches.
    placePlayer(Vec(30, 0, 30));
    hud.energy = 99;
    extra.level = 0;
    extra.score = 0;
    sk.setAllLevels(0);
    sk.fired = sk.exploded = false;
  }
  // The character table holds pointers to the enemies, so its slots are cleared before the enemies
  // themselves go. The mode is put back here too, because Saves outlives the test.
  void TearDown() override {
    cc.reset();
    director.reset();
    Saves.mode = savedMode;
    hud.energy = 99;
    extra.level = 0;
    extra.score = 0;
    sk.setAllLevels(0);
    sk.fired = sk.exploded = false;
    GetEffectsManager().blurOn = false;
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.players.objClear();
    Game::World.pathBuild(nullptr, 0);
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }

  // The player standing at `at` (his capsule and his skeleton).
  void placePlayer(const Vec& at) {
    // The capsule is made anew at each call. Its centre sits 0.9 above `at`, half its height of
    // 1.8, so its lower end is at `at`. Being kinematic, it stays where it is put instead of
    // falling or being pushed.
    player->ctrl.actor.del();
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, at + Vec(0, 0.9f, 0), Vec(0, 1, 0))).obj(player);
    player->ctrl.actor.kinematic(true);
    player->skel.move(at - player->pos());
  }
  // A character named `name` at `at`, spawned (its set-up and day run).
  EnemyManager& priest(const char16_t* name, const Vec& at = HOME) {
    // The name in the template decides which script the character gets. Making him runs the day
    // set-up at once, so the mode, the player's place and the skill levels have to be ready before
    // this call.
    Game::ObjParams p = MVTest::ChrTemplate(at, u"actor.mesh");
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action1", u"anim/catch.anim");
    return makeActor(p, 2);
  }
  // The priests made so far gone (their table entries with them).
  void clearPriests() {
    // References returned earlier by priest() or hunter() are dead after this, as are those to
    // their scripts.
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
  }
  // The cast doubles as a check that the character's name gave him the expected script type.
  template <class T> T& script(EnemyManager& c) {
    T* s = dynamic_cast<T*>(c.script);
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // A waiting priest's hunt begun.
  EnemyManager& hunter(const char16_t* name, const Vec& at = HOME) {
    // Setting `started` skips the wait for input or for ninety seconds. The director is reset
    // because making Priest01 in the final scene's mode may have begun the scene, which a chase
    // test does not want running.
    EnemyManager& c = priest(name, at);
    if (auto* p = dynamic_cast<Priest01*>(c.script)) p->started = true;
    if (auto* p = dynamic_cast<PriestExtra*>(c.script)) p->started = true;
    director.reset();
    return c;
  }
  // With no line shown the result is an empty string, so callers can compare it directly with u"".
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
};

// --- choice and set-up ---

TEST_F(Priests, EachPriestGetsHisScriptAndSetUp) {
  // The capitals in PRIEST02 show that case does not matter in the name, since other tests write
  // Priest02. Rows one and three share table entry 18: the first Lagel is still there when the
  // extra priest is made, and the entry must then point to the later one.
  const struct {
    const char16_t* name;
    const char*     display;
    Int             entry, priestNumber; // 0: an extra priest
  } rows[] = {{u"Priest01", "Lagel", 18, 1}, {u"PRIEST02", "Dicosimo", 19, 2}, {u"PriestExtra", "Lagel", 18, 0}};
  Saves.mode = GameSaves::MAIN; // no day set-up
  for (const auto& r : rows) {
    SCOPED_TRACE(r.display);
    EnemyManager& e = priest(r.name);
    if (r.priestNumber) {
      const Priest01& p = script<Priest01>(e);
      EXPECT_EQ(p.priestNumber, r.priestNumber);
      EXPECT_EQ(p.endPoint, END_POINT);
      EXPECT_FALSE(p.started);
    } else {
      const PriestExtra& p = script<PriestExtra>(e);
      // The set-up may choose either voice, so a test that depends on the voice has to set it
      // itself.
      EXPECT_TRUE(p.voice == 1 || p.voice == 2);
      EXPECT_EQ(p.state, PriestExtra::HUNTING);
    }
    EXPECT_EQ(e.displayName, Str(r.display));
    EXPECT_EQ(g.character(r.entry), &e);
    EXPECT_FLOAT_EQ(e.speed, 3.5f);
    EXPECT_FALSE(e.moveWalking);
    EXPECT_EQ(e.standingChoice, 1);
    EXPECT_TRUE(e.noNightRest);
    EXPECT_FALSE(e.inactive);
    EXPECT_FALSE(e.canSpot);
  }
}

// The loaded waypoints and the file are both removed, so neither can supply the point. The priest
// is still made, and his end point stays at the zero vector.
TEST_F(Priests, WithoutTheEndPointNoneIsKept) {
  Game::Waypoints.del();
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/CutEndStartB"));
  Saves.mode = GameSaves::MAIN;
  EXPECT_EQ(script<Priest01>(priest(u"Priest01")).endPoint, Vec(0, 0, 0));
}

// Dicosimo is made first to show that his set-up arms the player without closing the day: Lagel's
// still runs afterwards, starts scene 39 and raises the profile.
TEST_F(Priests, TheFinalSceneIsSetUpOnceByTheFirstPriest) {
  EnemyManager& dicosimo = priest(u"Priest02");
  EXPECT_EQ(director.number, 0) << "only Lagel starts the scene";
  EXPECT_EQ(sk.combustionLevel, 5);
  EXPECT_EQ(sk.memoryEraseLevel, 5);
  EXPECT_EQ(player->power, 4);
  // Taking a quarter turn off the plane angle of the direction gives the yaw, so facing -z is half
  // a turn from facing +z.
  EXPECT_NEAR(player->angle.x, Angle(Vec2(0, -1)) - PI / 2, 1e-4f) << "facing -z";
  EXPECT_FALSE(dicosimo.canSpot);
  EnemyManager& lagel = priest(u"Priest01");
  EXPECT_EQ(director.number, 39);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FLOAT_EQ(GetProfileProgress(Priest01::PROFILE), 1);
  EXPECT_FALSE(lagel.inactive);
  // The profile raised, a later day set-up does nothing.
  director.reset();
  // The director, levels and power are cleared first, so a second set-up would be visible in any
  // of them.
  sk.setAllLevels(0);
  player->power = 0;
  lagel.script->setDay(20);
  EXPECT_EQ(director.number, 0);
  EXPECT_EQ(sk.combustionLevel, 0);
  EXPECT_EQ(player->power, 0);
}

TEST_F(Priests, AnExtraLevelArmsThePlayerFacingThePriestAndTheHouseNothing) {
  // The priest is made at (10, 0, 12), so the direction from the player is (0, -8), straight along
  // -z. The yaw is set to 1 beforehand, so the check proves that the set-up really turned him.
  placePlayer(Vec(10, 0, 20));
  const struct {
    Int  mode;
    Bool armed;
  } rows[] = {{GameSaves::OTHER, true}, {GameSaves::MAIN, false}, {GameSaves::TEST_ARENA, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    Saves.mode = r.mode;
    sk.setAllLevels(0);
    player->power = 0;
    player->angle.x = 1;
    priest(u"Priest01", Vec(10, 0, 12));
    EXPECT_EQ(sk.telekinesisLevel, r.armed ? 5 : 0);
    EXPECT_EQ(player->power, r.armed ? 4 : 0);
    if (r.armed) {
      EXPECT_NEAR(player->angle.x, Angle(Vec2(0, -1)) - PI / 2, 1e-4f) << "toward the priest, at -z";
    }
    EXPECT_EQ(director.number, 0);
  }
}

// --- the start wait ---

TEST_F(Priests, TheHuntBeginsAtAMoveTheUseInputOrAfterNinetySeconds) {
  // An input ends the wait on the very first update. Without one, updates of 0.1 s add up to 90 s
  // after about 900 of them. The bounds of 895 and 901 leave room for rounding in that sum.
  const struct {
    const char* what;
    Int         input; // 0 none, 1 a movement input, 2 the use input pushed
    Int         steps; // until the hunt has begun
  } rows[] = {{"moving", 1, 1}, {"using", 2, 1}, {"waiting", 0, 901}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EnemyManager& e = priest(u"Priest02");
    Priest01&     p = script<Priest01>(e);
    p.started = false;
    p.waitTime = 0;
    player->input.move = VecI(0, 0, 0);
    if (r.input == 1) player->input.move = VecI(0, 0, 1);
    if (r.input == 2) Ms.push(use.button);
    Int steps = 0;
    while (!p.started && steps < 1000) p.update(), steps++;
    // The push is dropped here, otherwise the next row would begin its hunt by the use input and
    // not by its own cause.
    Ms.release(use.button), Ms.clear();
    player->input.move = VecI(0, 0, 0);
    if (r.input) {
      EXPECT_EQ(steps, r.steps);
    } else {
      EXPECT_GE(steps, 895) << "not before 90 s";
      EXPECT_LE(steps, r.steps);
    }
    // The step that began it sent him nowhere; the next one does.
    EXPECT_EQ(e.action, Game::ACTION_NONE);
    // Set by hand to a distance far enough for a chase, so the next update has a reason to give
    // the move order.
    e.distToPlayer = 20;
    p.update();
    EXPECT_EQ(e.action, Game::ACTION_MOVE_TO);
    clearPriests();
  }
}

// The limit is strict: 9.9 wakes him and exactly 10 does not. The row for level 2 at 9.9 shows
// that nearness counts for nothing there, where `started` decides instead.
TEST_F(Priests, InTheThirdExtraLevelAPriestIsAwakeOnlyWithinTen) {
  Saves.mode = GameSaves::OTHER;
  EnemyManager& e = priest(u"PriestExtra");
  PriestExtra&  p = script<PriestExtra>(e);
  const struct {
    Int  level;
    Flt  distance;
    Bool awake;
  } rows[] = {{3, 9.9f, true}, {3, 10, false}, {3, 30, false}, {2, 9.9f, false}, {1, 30, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << " at " << r.distance);
    extra.level = r.level;
    e.distToPlayer = r.distance;
    p.started = false;
    EXPECT_EQ(p.awake(), r.awake);
  }
  // Below the third level the wait holds until it is over.
  extra.level = 2;
  p.started = true;
  EXPECT_TRUE(p.awake());
}

// --- the chase and the catch ---

TEST_F(Priests, WithTheEnergySpentAPriestChasesThePlayerAndTakesHimDown) {
  for (const char16_t* name : {u"Priest01", u"PriestExtra"}) {
    SCOPED_TRACE(Str8(Str(name))());
    Saves.mode = GameSaves::OTHER;
    // Six from HOME along z. The player serves both rows, so his takenDown flag and the camera are
    // put back for the second priest.
    placePlayer(Vec(10, 0, 16));
    player->takenDown = false;
    cc.reset();
    hud.energy = 0;
    EnemyManager& e = hunter(name);
    const Flt     from = Dist(e.pos(), player->pos());
    Bool          caught = false;
    // The limit on steps makes a priest who never arrives fail the assertion below instead of
    // looping for ever.
    for (Int i = 0; i < 50 * 15 && !caught; i++) {
      step(e);
      caught = player->takenDown;
    }
    ASSERT_TRUE(caught);
    EXPECT_LT(Dist(e.pos(), player->pos()), 2.1f) << "from " << from;
    EXPECT_EQ(e.currentAction(), 1) << "the catch held over him";
    EXPECT_TRUE(e.hold);
    EXPECT_EQ(cc.mode, 5) << "the take-down's view";
    if (auto* p = dynamic_cast<Priest01*>(e.script)) {
      EXPECT_EQ(p->caught, Priest01::CAUGHT);
    }
    if (auto* p = dynamic_cast<PriestExtra*>(e.script)) {
      EXPECT_EQ(p->state, PriestExtra::DONE);
    }
    clearPriests();
  }
}

TEST_F(Priests, CloseToThePlayerAPriestSaysALineOfHisRange) {
  // `last` is the highest line number the priest may pick: an extra priest with voice 1 picks from
  // 1 to 3, with voice 2 from 1 to 4, under Lagel's category in both cases.
  const struct {
    const char16_t* name;
    Int             voice; // 0: not an extra priest
    const char*     speaker;
    Int             category, last;
  } rows[] = {{u"Priest01", 0, "Lagel", 29, 3}, {u"Priest02", 0, "Dicosimo", 31, 4},
              {u"PriestExtra", 1, "Lagel", 29, 3}, {u"PriestExtra", 2, "Lagel", 29, 4}};
  placePlayer(HOME + Vec(1, 0, 0));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.speaker);
    EnemyManager& e = hunter(r.name);
    if (r.voice) script<PriestExtra>(e).voice = r.voice;
    std::set<std::u16string> said;
    // Sixty picks make it very unlikely that a line of the range goes unheard: with four even
    // choices the odds are near one in ten million. The talk flag and the action are cleared each
    // time, so the previous line does not hold back the next.
    for (Int i = 0; i < 60; i++) {
      e.talking = false;
      e.actionBreak();
      e.distToPlayer = 1.5f;
      e.script->update();
      said.insert(subtitle());
    }
    std::set<std::u16string> range;
    for (Int n = 1; n <= r.last; n++) range.insert(Str(S + r.speaker + ": " + r.category + "/" + n)());
    // Equal sets prove two things: no pick fell outside the range, and each line in it was heard.
    EXPECT_EQ(said, range);
    // Farther than 2 he walks on instead.
    e.talking = false;
    e.actionBreak();
    GetStoryScreen().subtitle.clear();
    e.distToPlayer = 2.5f;
    if (r.voice) script<PriestExtra>(e).chaseTime = 1e6f; // no chase order of its own
    e.script->update();
    EXPECT_EQ(subtitle(), u"");
    EXPECT_EQ(e.action, Game::ACTION_MOVE_TO);
    clearPriests();
  }
}

TEST_F(Priests, TheHeartbeatDrainsTheEnergyWithinThreeAndSoundsOnWholeSeconds) {
  EnemyManager& e = hunter(u"Priest02");
  Priest01&     p = script<Priest01>(e);
  EffectsManager& fx = GetEffectsManager();
  // Distance and state must both allow the drain. At 2.5 it happens in states 2 and 9 but not in
  // 24, the burning state, and in state 14 not even at 1. The distance limit is strict, so 3
  // itself is out.
  const struct {
    Flt  distance;
    Int  state;
    Bool drains;
  } rows[] = {{2.9f, 0, true}, {2.5f, 2, true}, {2.5f, 9, true}, {3, 2, false}, {2.5f, 24, false}, {1, 14, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.distance << " in state " << r.state);
    hud.energy = 50;
    e.state = r.state;
    e.distToPlayer = r.distance;
    // A zero time means that a beat is already due, so think() beats on this frame if the row
    // allows it.
    p.heartbeatTime = 0;
    fx.blurOn = false;
    Tick(20);
    p.think();
    EXPECT_EQ(hud.energy < 50, r.drains);
    EXPECT_EQ(fx.blurOn, r.drains);
    if (r.drains) {
      // The distance in seconds is added to the clock and rounded, so a nearer priest beats
      // faster. At time 10.02 and distance 2.5 the next beat is at 13. The blur lasts longer the
      // nearer he is: 0.25 at 2.5 and 0.21 at 2.9.
      EXPECT_EQ(p.heartbeatTime, Round(Time.time() + r.distance));
      EXPECT_NEAR(fx.blurTime, (5 - r.distance) * 0.1f, 1e-5f);
    }
  }
  // Until that whole second the energy drains without another beat.
  e.state = 2;
  e.distToPlayer = 2;
  p.heartbeatTime = 0;
  Tick(20);
  p.think();
  const Int next = p.heartbeatTime;
  Int       beats = 0;
  // Filled up again so that the drain over the coming seconds does not start from the 50 left by
  // the rows.
  hud.energy = 99;
  // The loop ends half a second past the due time. At distance 2 the beat after that is two
  // seconds later, so exactly one falls inside.
  while (Time.time() < Flt(next) + 0.5f) {
    fx.blurOn = false;
    Tick(20);
    p.think();
    // blurOn is cleared before every frame, so it adds 1 only on a frame that beat.
    beats += fx.blurOn;
  }
  EXPECT_EQ(beats, 1) << "one beat once the second has passed";
  EXPECT_GT(p.heartbeatTime, next);
}

TEST_F(Priests, AFireBallInFlightSendsHimRushingAndItsExplosionEndsIt) {
  placePlayer(Vec(20, 0, 20));
  // The rows go down the choices in order. A path to the player is used when there is one. With
  // the player off the grid at (60, 0, 60) the priest steps aside instead. With the priest off the
  // grid as well he gets no move and keeps his speed of 3.5.
  const struct {
    const char* what;
    Vec         priestAt, playerAt;
    Bool        rushes;
  } rows[] = {{"a path to the player", HOME, Vec(20, 0, 20), true},
              {"a step aside", Vec(31, 0, 10), Vec(60, 0, 60), true}, // the path ends past x 32
              {"nowhere to go", Vec(50, 0, 50), Vec(60, 0, 60), false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EnemyManager& e = hunter(u"Priest01", r.priestAt);
    placePlayer(r.playerAt);
    e.distToPlayer = 1; // no chase of his own
    e.talking = true;
    // No ball is made: the two skill flags alone drive the rush. `fired` raises the speed from 3.5
    // to 4 and gives the move order, then `exploded` restores the speed and breaks the move off.
    sk.fired = true;
    e.script->update();
    EXPECT_EQ(e.speed, r.rushes ? 4 : 3.5f);
    EXPECT_EQ(e.action, r.rushes ? Game::ACTION_MOVE_TO : Game::ACTION_NONE);
    sk.fired = false;
    sk.exploded = true;
    e.script->update();
    EXPECT_FLOAT_EQ(e.speed, 3.5f);
    EXPECT_EQ(e.action, Game::ACTION_NONE);
    sk.exploded = false;
    clearPriests();
  }
  ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
}

// --- the stuck check ---

TEST_F(Priests, AStuckPriestIsPutBackOnlyWhenNeitherEndIsOnScreen) {
  const Vec  stuck(40, 0, 5); // off the walkable floor
  // The camera is global and the rows move it, so it is kept here and set again after them.
  const Camera old = Cam;
  // The priest at x 40 and the end point at x 5 are 35 apart. A camera 6 in front of one therefore
  // has the other about 80 degrees off its axis, so a row shows just one of them.
  const struct {
    const char* what;
    Vec         camAt;
    Bool        putBack;
  } rows[] = {{"both behind the camera", Vec(20, 1.6f, -20), true},
              {"the priest on screen", Vec(40, 1.6f, -1), false},
              {"the end point on screen", Vec(5, 1.6f, -1), false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The camera looks along -z (the priest and the end point at z 5).
    const Vec dir = r.putBack ? Vec(0, 0, -1) : Vec(0, 0, 1);
    Cam.setPosDir(r.camAt, dir).set();
    EnemyManager& e = hunter(u"Priest02", stuck);
    Priest01&     p = script<Priest01>(e);
    e.talking = true; // no chase
    // Updates are 0.1 s long, so 29 of them come to 2.9 s, just short of the limit, and the five
    // below carry the count to 3.4 s.
    for (Int i = 0; i < 29; i++) p.update();
    EXPECT_LT(Dist(e.pos(), stuck), 0.01f) << "not within 3 s";
    for (Int i = 0; i < 5; i++) p.update();
    EXPECT_EQ(Dist(e.pos(), END_POINT) < 0.2f, r.putBack);
    clearPriests();
  }
  old.set();
  // On the walkable floor the count starts over.
  EnemyManager& e = hunter(u"Priest02");
  Priest01&     p = script<Priest01>(e);
  // One more step of 0.1 s would bring the count to the limit if it were still running, so reading
  // 0 afterwards proves the reset.
  p.stuckTime = 2.9f;
  e.talking = true;
  p.update();
  EXPECT_EQ(p.stuckTime, 0);
}

// --- blows, fire and death of the extra priests ---

TEST_F(Priests, OnlyAnItemOfWeightClassThreeOrMoreStrikesAnExtraPriest) {
  Saves.mode = GameSaves::OTHER;
  for (Int weight = 1; weight <= 5; weight++) {
    SCOPED_TRACE(weight);
    extra.score = 0;
    EnemyManager& e = priest(u"PriestExtra");
    PriestExtra&  p = script<PriestExtra>(e);
    // The dust cloud is made among the statics, so their count before the blow shows whether one
    // was added.
    const Int     dust = g.statics.elms();
    ItemObject&   it = VedrinTest::NewItem(g, u"brick", e.pos() + Vec(0, 1, 0));
    it.weight = weight;
    // The brick lies 1 above the priest's position, within his body, so a single think() finds it
    // without any throw.
    p.think();
    const Bool struck = weight >= 3;
    EXPECT_EQ(p.state, struck ? PriestExtra::STRUCK : PriestExtra::HUNTING);
    EXPECT_EQ(extra.score, struck ? 100 : 0);
    EXPECT_EQ(g.statics.elms(), dust + (struck ? 1 : 0)) << "the dust cloud at his head";
    EXPECT_EQ(e.ragdollMode, struck ? Game::RAGDOLL_FULL : Game::RAGDOLL_NONE);
    // Struck, he is not struck again.
    p.think();
    EXPECT_EQ(extra.score, struck ? 100 : 0);
    clearPriests();
    // Without this the brick would still be in place for the next priest, who is made at the same
    // spot, and a heavy one could strike him in place of the new item.
    g.items.clear();
  }
  // The callback alone: anything but an item goes on searching.
  ObjectHitDetect detect;
  StaticObject&   s = VedrinTest::NewNamed(g.statics, u"wall", Vec(1, 0, 1));
  EXPECT_TRUE(detect.hit(15, nullptr, &s));
  EXPECT_FALSE(detect.hitFound);
  EXPECT_TRUE(detect.hit(15, nullptr, nullptr));
}

TEST_F(Priests, AStruckPriestScoresAtOnceAndAgainWhenHeDiesThreeSecondsLater) {
  Saves.mode = GameSaves::OTHER;
  sk.combustionLevel = 3;
  EnemyManager& e = priest(u"PriestExtra");
  PriestExtra&  p = script<PriestExtra>(e);
  // The blow is given directly, without an item, so the count of updates starts exactly at it.
  p.hitByObject();
  EXPECT_EQ(extra.score, 100);
  Int updates = 0;
  while (!e.removeRequest && updates < 100) p.update(), updates++;
  // Thirty steps only bring the time to 3 s, and the thirty-first takes it past. The score goes
  // from 100 for the blow to 200 with the death, which also raises the combustion level.
  EXPECT_EQ(updates, 31) << "past 3 s of 0.1 s steps";
  EXPECT_EQ(extra.score, 200);
  EXPECT_EQ(p.state, PriestExtra::DONE);
  EXPECT_EQ(sk.combustionLevel, 4);
}

TEST_F(Priests, AnExtraPriestScoresEachFrameInTheFireAndOnceForHisDeath) {
  Saves.mode = GameSaves::OTHER;
  EnemyManager& e = priest(u"PriestExtra");
  PriestExtra&  p = script<PriestExtra>(e);
  Actor         ball;
  // A bare actor is enough: the contact is recognised by its collision group, with no FireBall
  // object behind it. It sits at the centre of the priest's own actor, so they overlap at once.
  ball.create(Ball(0.2f, e.ctrl.actor.pos()), 1, nullptr, true).group(FireBall::GROUP);
  p.think();
  EXPECT_EQ(extra.score, 25);
  EXPECT_EQ(e.state, 24) << "burning";
  EXPECT_FLOAT_EQ(e.health, 80);
  p.think();
  EXPECT_EQ(extra.score, 50) << "every frame of contact";
  // With the contact ended the score stays at 50 although he still burns, so the 25 points come
  // from touching the fire and not from the burning.
  ball.del();
  p.think();
  EXPECT_EQ(extra.score, 50);
  // The burn's death calls die on every frame once its delay has passed:
  // the score, the level and the removal come once.
  const struct {
    // A death raises the combustion level by one, and 5 is the top: from 5 it stays at 5.
    Int from, to;
  } levels[] = {{3, 4}, {4, 5}, {5, 5}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.from);
    EnemyManager& d = priest(u"PriestExtra");
    extra.score = 0;
    sk.combustionLevel = l.from;
    d.script->die();
    d.script->die();
    EXPECT_EQ(extra.score, 100);
    EXPECT_EQ(sk.combustionLevel, l.to);
    EXPECT_TRUE(d.removeRequest);
    EXPECT_EQ(script<PriestExtra>(d).state, PriestExtra::DONE);
    EXPECT_EQ(d.ragdollMode, Game::RAGDOLL_FULL);
  }
}

TEST_F(Priests, AnExtraPriestBelowTheWorldDiesAtOnce) {
  Saves.mode = GameSaves::OTHER;
  // The two hunting rows lie half a unit either side of -20. The last row is deeper still, but a
  // priest already DONE has had his death counted and must not score again.
  const struct {
    Flt  height;
    Int  state;
    Bool dies;
  } rows[] = {{-20.5f, PriestExtra::HUNTING, true}, {-19.5f, PriestExtra::HUNTING, false},
              {-25, PriestExtra::DONE, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.height);
    extra.score = 0;
    EnemyManager& e = priest(u"PriestExtra");
    PriestExtra&  p = script<PriestExtra>(e);
    p.state = r.state;
    // He is moved after his set-up and update() is called directly, so no physics step changes the
    // height before it is read.
    e.pos(Vec(10, r.height, 10));
    p.update();
    EXPECT_EQ(e.removeRequest, r.dies);
    EXPECT_EQ(extra.score, r.dies ? 100 : 0);
    clearPriests();
  }
}

// --- the final scene's deaths ---

TEST_F(Priests, APriestsDeathIsReportedToTheFatherOnce) {
  EnemyManager& father = priest(u"Father");
  Listener*     heard = new Listener(father);
  // The Father's own script is deleted by hand because the pointer is about to be overwritten. The
  // listener takes its place and records the events sent to him.
  delete father.script;
  father.script = heard;
  EnemyManager& e = hunter(u"Priest01");
  Priest01&     p = script<Priest01>(e);
  p.die();
  p.die(); // the burn's death calls again on the next frame
  EXPECT_EQ(heard->events, std::vector<Int>{3});
  // Death leaves the same mark as a finished catch, and that mark is what stops the later frames.
  EXPECT_EQ(p.caught, Priest01::CAUGHT);
  EXPECT_EQ(e.ragdollMode, Game::RAGDOLL_FULL);
  // Caught or dead, his frame does nothing more.
  hud.energy = 50;
  // At distance 1 in state 2 a hunting priest would drain the energy, so an unchanged 50 shows
  // that his frame ended before the heartbeat.
  e.distToPlayer = 1;
  e.state = 2;
  p.think();
  EXPECT_FLOAT_EQ(hud.energy, 50);
}
} // namespace priests_test
