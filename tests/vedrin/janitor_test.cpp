// Ivor's script on the physics stand-in and the manual clock, in a small
// room with his props: day 3 played frame by frame (the remark, the bottle,
// the notepad's uses, up and along "janitor01" to the piano, the piano's
// uses making it heavy, the fixing, and telekinesis on the piano starting
// cutscene 8); the notices of missing props on every update; the day
// set-ups; his mumbling on real time; his lines; the piano gone while he
// works; his death; the saved routine; and the missing hand point's exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "base/enum.h"
#include "characters/enemy_manager.h"
#include "characters/janitor.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/image.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/clock.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace janitor_test {
namespace ST = Platform::Steam;

// "ivor.skel": the actor's bones with "RightHandPoint" on the body.
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"ivor.skel", "RightHandPoint", Vec(0.3f, 1.0f, 0.2f));
}
// "ivor.mesh" with his parts on "ivor.skel"; "handless.mesh" the same on
// the actor's skeleton, which has no right hand point.
Bool LoadMesh(Mesh& m, const Str& name) {
  const Bool ivor = Equal(name(), u"ivor.mesh");
  if (!ivor && !Equal(name(), u"handless.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "janitorwrench", "ExploHead", "Blood"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(ivor ? u"ivor.skel" : u"actor.skel"));
  return true;
}
// His actions, each event after the first second (an event counts once the
// action has blended fully in).
const VedrinTest::EventAnim ACTS[] = {
    {u"anim/ivor/plunger.anim", 1.5f, {}},
    {u"anim/ivor/drink.anim", 3, {{"attachBottle", 1.1f}, {"sit", 1.3f}, {"detachBottle", 2.5f}}},
    {u"anim/ivor/fix.anim", 3, {{"startFixing", 1.2f}, {"startLoop", 1.6f}}},
    {u"anim/ivor/rise.anim", 3, {{"continue", 2}}},
    {u"anim/ivor/work.anim", 1, {}},
    {u"anim/janitor01/fix_piano_loop.anim", 1, {}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ACTS, a, name); }

// The script of the mother's entry: the events it is sent.
using VedrinTest::Listener;

const Vec SEAT(6, 0.1f, 4); // point 1 of "janitor01"

class JanitorScript : public VedrinTest::ScriptWorld {
 protected:
  CutsceneDirector&      director = GetCutsceneDirector();
  SkillManager&          sk = GetSkillManager();
  StoryScreen&           story = GetStoryScreen();
  Janitor*               ivor = nullptr;
  ItemObject *           bottle = nullptr, *notepad = nullptr, *piano = nullptr, *plunger = nullptr;
  ItemObject *           wrench = nullptr, *pen = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = VedrinTest::LoadDustCloudTemplate;
    // His lines read "L<n>", the game's texts "G<n>" (a row for each
    // category before, as the sheet counts them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const Str      n = Localization::speakerName(c);
      std::u16string cat(n(), n() + n.length());
      if (c == Janitor::CATEGORY)
        for (Int i = 1; i <= 14; i++) rows.push_back({cat, std::u16string(Str(S + i)()), {Str(S + "L" + i)()}});
      else if (c == Localization::GAMETEXT)
        for (Int i : {4, 5, 7}) rows.push_back({cat, std::u16string(Str(S + i)()), {Str(S + "G" + i)()}});
      else rows.push_back({cat, u"1", {u"x"}});
    }
    ASSERT_TRUE(VedrinTest::LoadTexts(files.path("texts.xml"), rows));
    GetLocalization().language = u"en";
      // "janitor01": point 0 at the room's door, 1 his seat, 7 under the piano.
    std::vector<Vec> walk;
    for (Int i = 0; i < 9; i++) walk.push_back(Vec(5 + Flt(i), 0.1f, i == 8 ? 6 : 4));
    waypoint(u"janitor01", walk, Game::WAYPOINT_LOOP);
    waypoint(u"janitor02", {Vec(20, 0.1f, 20), Vec(20, 0.1f, 22)}, Game::WAYPOINT_LOOP);
    player = &VedrinTest::NewPlayer(g, Vec(12, 0.9f, 9));
    // The clock is built from the folder's stars (a death test's own
    // process builds it anew).
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    GetWorldTime().day = 3;
  }
  void TearDown() override {
    GetCameraControl().reset();
    director.reset();
    sk.phase = 0;
    sk.target.clear();
    GetInventory().reset();
    story.subtitle.clear();
    story.notice.clear();
    VedrinTest::ClearJournalProfiles();
    GetWorldTime().day = 0;
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.doors.clear();
    g.statics.clear();
    g.players.objClear();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  void waypoint(const char16_t* name, const std::vector<Vec>& points, Int mode) {
    VedrinTest::SaveWaypoint(*folder, name, points, mode);
  }
  ItemObject& item(const char16_t* name, const Vec& at, const char16_t* usedItem = nullptr) {
    ItemObject&     it = g.items.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", name);
    if (usedItem) MVTest::TextParam(p, u"usedItem", usedItem);
    p.sortParams();
    it.create(p);
    return it;
  }
  // The props but the one named `without`; the wrench and the pen the
  // piano and the notepad take.
  void props(const char16_t* without = u"") {
    wrench = &item(u"wrench", Vec(3, 0.2f, 8));
    pen = &item(u"pen", Vec(3, 0.2f, 9));
    const auto place = [&](const char16_t* name, const Vec& at, const char16_t* used) {
      return Equal(name, without) ? nullptr : &item(name, at, used);
    };
    bottle = place(u"vkbottle", Vec(6, 0.2f, 2.5f), nullptr);
    notepad = place(u"notepad", Vec(7, 0.2f, 3), u"pen");
    piano = place(u"flygel", Vec(12, 0.5f, 2.5f), u"wrench");
    plunger = place(u"plunger", Vec(4, 0.2f, 3), nullptr);
    for (ItemObject* it : {notepad, piano})
      if (it) it->resolveUseTargets();
  }
  // Ivor made (not yet spawned) with his six actions.
  void makeIvor(const char16_t* mesh = u"ivor.mesh") {
    Game::ObjParams p = MVTest::ChrTemplate(Vec(9, 0, 9), mesh);
    MVTest::TextParam(p, u"name", u"Janitor");
    const char16_t* acts[6] = {ACTS[0].path, ACTS[1].path, ACTS[2].path, u"", ACTS[3].path, ACTS[4].path};
    for (Int i = 0; i < 6; i++)
      if (acts[i][0]) MVTest::TextParam(p, Str(S + "action" + (i + 1))(), acts[i]);
    e = &makeActor(p, 0);
    ivor = dynamic_cast<Janitor*>(e->script);
    ASSERT_NE(ivor, nullptr);
  }
  // Frames of 20 ms until `done` (false after `seconds`).
  Bool until(const std::function<Bool()>& done, Flt seconds = 30) {
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      step(*e);
    }
    return done();
  }
  std::u16string subtitle() const { return std::u16string(story.subtitle()); }
  std::u16string notice() const { return std::u16string(story.notice()); }
  void           quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    story.subtitle.clear();
  }
};

// --- day 3 ---

TEST_F(JanitorScript, DayThreeNotepadThenThePianoMadeHeavyThenTelekinesisStartsCutsceneEight) {
  props();
  makeIvor();
  // Spawned on day 3: in his room at his seat, the plunger in his hand.
  ASSERT_TRUE(until([&] { return e->nearby && e->state == 9 && e->currentAction() == 1; }));
  EXPECT_EQ(ivor->routine, Janitor::ROOM);
  EXPECT_LT(Dist(e->pos(), SEAT), 0.3f);
  EXPECT_FLOAT_EQ(e->speed, 3);
  EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, 1)) << "the wrench";
  step(*e);
  EXPECT_LT(Dist(plunger->pos(), ivor->rightHand->pos), 0.05f) << "the plunger follows his hand";
  // His remark, then the bottle once he faces it.
  quiet();
  ivor->idleTalk(3);
  EXPECT_EQ(subtitle(), u"Ivor: L2");
  EXPECT_FLOAT_EQ(GetProfileProgress(Janitor::PROFILE), 0.25f);
  ASSERT_TRUE(until([&] { return e->currentAction() == 2; }));
  EXPECT_TRUE(e->hold);
  // The pen used on the notepad: the chime, game text 4; then up (action 5).
  ASSERT_TRUE(notepad->playUseAnim(pen->id()));
  ASSERT_TRUE(until([&] { return ivor->noteWritten; }, 1));
  EXPECT_EQ(subtitle(), u"G4");
  ASSERT_TRUE(until([&] { return e->currentAction() == 5; }));
  EXPECT_TRUE(e->actionKinematic);
  // His hand left the bottle and the plunger by his feet: put away.
  bottle->matrix(Matrix(Vec(2, 0.2f, 12)));
  plunger->matrix(Matrix(Vec(3, 0.2f, 12)));
  // "continue": the wrench shows and he walks to the piano.
  ASSERT_TRUE(until([&] { return ivor->routine == Janitor::PIANO; }));
  EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, 1));
  // At point 7 before the piano is complete: line 9 only.
  quiet();
  // His greeting's wait at point 0 lets his body fall asleep in the physics
  // stand-in, where a controller's velocity does not wake it: woken here.
  ASSERT_TRUE(until([&] { return e->state == 14; }, 1));
  ASSERT_TRUE(until([&] { return e->state == 0; }, 5));
  e->ctrl.actor.sleep(false);
  ASSERT_TRUE(until([&] { return e->prevPointIndex == 7 && e->distanceToPoint(7) < 2 && e->talking; }, 60));
  EXPECT_EQ(subtitle(), u"Ivor: L9");
  EXPECT_NE(e->currentAction(), 3);
  // The wrench used on the piano: heavy, profile 3 at 3, game text 5.
  ASSERT_TRUE(piano->playUseAnim(wrench->id()));
  ASSERT_TRUE(until([&] { return ivor->pianoReady; }, 1));
  EXPECT_EQ(piano->weight, 4);
  EXPECT_FLOAT_EQ(GetProfileProgress(Janitor::PROFILE), 0.75f);
  EXPECT_EQ(subtitle(), u"G5");
  // The next time he stands at point 7 he fixes it, with the loop layered.
  ASSERT_TRUE(until([&] { return e->currentAction() == 3; }, 60));
  EXPECT_TRUE(e->hold);
  ASSERT_TRUE(until([&] { return ivor->fixingStarted && ivor->loopStarted; }));
  EXPECT_EQ(e->extraAnim, Str("Anim/janitor01/fix_piano_loop.anim"));
  EXPECT_FLOAT_EQ(GetProfileProgress(Janitor::PROFILE), 1);
  EXPECT_EQ(director.number, 0);
  // Lifted by telekinesis while he works.
  sk.target.set(piano);
  sk.phase = 1;
  ASSERT_TRUE(until([&] { return ivor->routine == Janitor::LIFTED; }, 1));
  EXPECT_EQ(director.number, 8);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
}

TEST_F(JanitorScript, ANotepadCompletedBeforeHisRemarkWaitsForTheRemarkAndTheBottle) {
  props();
  makeIvor();
  ASSERT_TRUE(until([&] { return e->state == 9 && e->currentAction() == 1; }));
  ASSERT_TRUE(notepad->playUseAnim(pen->id()));
  ASSERT_TRUE(until([&] { return ivor->noteWritten; }, 1));
  // Without the remark he keeps to action 1.
  run(*e, 6);
  EXPECT_EQ(e->currentAction(), 1);
  ivor->idleTalk(3);
  ASSERT_TRUE(until([&] { return e->currentAction() == 2; }));
  ASSERT_TRUE(until([&] { return e->currentAction() == 5; }));
}

TEST_F(JanitorScript, LiftingThePianoStartsTheCutsceneUnlessHeIsDead) {
  props();
  makeIvor();
  for (Int state : {2, 1}) {
    SCOPED_TRACE(state);
    director.reset();
    ivor->setup();
    ivor->routine = Janitor::PIANO;
    ivor->fixingStarted = true;
    e->state = state;
    sk.target.set(piano);
    sk.phase = 1;
    ivor->update();
    EXPECT_EQ(ivor->routine, Janitor::LIFTED);
    EXPECT_EQ(director.number, state == 1 ? 0 : 8);
  }
}

TEST_F(JanitorScript, WithThePianoGoneWhileHeWorksGameTextSevenShowsAtMostEveryEightSeconds) {
  props(u"flygel");
  makeIvor();
  ivor->setup();
  ivor->routine = Janitor::PIANO;
  ivor->fixingStarted = true;
  e->state = 9;
  const struct {
    Flt  after; // real seconds since the last showing
    Bool shown;
  } rows[] = {{0, true}, {4, false}, {4.5f, true}};
  for (const auto& r : rows) {
    Platform::ClockAdvance(uint64_t(r.after * 1e9));
    story.subtitle.clear();
    ivor->update();
    EXPECT_EQ(subtitle(), r.shown ? u"G7" : u"") << r.after;
  }
}

// --- missing props ---

TEST_F(JanitorScript, AMissingPropShowsItsNoticeOnEveryUpdate) {
  const struct {
    const char16_t* prop;
    const char16_t* notice;
  } rows[] = {{u"vkbottle", u"Janitor bottle not found"},
              {u"notepad", u"Janitor notepad not found"},
              {u"flygel", u"Janitor flygel not found"},
              {u"plunger", u"Janitor plunger not found"},
              {u"", u""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.prop[0] ? std::string(Str8(r.prop)()) : "none missing");
    props(r.prop);
    makeIvor();
    ivor->setup();
    for (Int i = 0; i < 2; i++) {
      story.notice.clear();
      ivor->update();
      EXPECT_EQ(notice(), r.notice) << "update " << i;
    }
    GetWorldTime().day = 0;
    story.notice.clear();
    ivor->update();
    EXPECT_EQ(notice(), u"") << "nothing before day 1";
    GetWorldTime().day = 3;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
  }
}

TEST_F(JanitorScript, SetupTakesTheFirstOfEachNameAndSettlesTheProps) {
  ItemObject& first = item(u"notepad", Vec(2, 0.2f, 2));
  props();
  makeIvor();
  ivor->setup();
  EXPECT_EQ(ivor->notepad.get(), &first) << "the first in container order";
  EXPECT_EQ(ivor->wrenchId, wrench->id());
  EXPECT_FLOAT_EQ(bottle->actor().damping(), 10);
  EXPECT_FLOAT_EQ(plunger->actor().damping(), 10);
  EXPECT_FLOAT_EQ(e->anim.timeSpeed, 1.5f);
  for (Int part : {1, 2, 3}) EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, part)) << part;
  EXPECT_EQ(e->displayName, Str("Ivor"));
  EXPECT_EQ(e->followUpCutscene, 9);
  EXPECT_EQ(e->targetDay, 3);
  EXPECT_EQ(g.character(3), e);
}

// --- days ---

TEST_F(JanitorScript, EachDaysSetUp) {
  const struct {
    Int  day;
    Int  routine;
    Vec  at;
    Bool doorsLocked;
  } rows[] = {
      {1, Janitor::WORK, Vec(9, 0, 9), false}, // no "janitor03": he stays where he is
      {2, Janitor::WORK, Vec(20, 0.1f, 20), false},
      {3, Janitor::ROOM, SEAT, true},
      {4, Janitor::ROOM, Vec(9, 0, 9), false},
  };
  props();
  for (const char16_t* name : {u"wwgarden", u"wwMid", u"wwStairs", u"butchery", u"kitchen"}) {
    DoorsObject&    d = g.doors.New();
    Game::ObjParams p = MVTest::ObjTemplate(Vec(30, 1, 30));
    p.mesh(true, MeshPtr().require(u"box.mesh"));
    p.phys(true, PhysBodyPtr().require(u"box.phys"));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    d.create(p);
  }
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    makeIvor();
    for (Int i = 0; i < g.doors.elms(); i++) g.doors[i].unlock();
    ivor->setup();
    ivor->setDay(r.day);
    EXPECT_EQ(ivor->routine, r.routine);
    EXPECT_EQ(e->state, 2);
    EXPECT_LT(Dist(e->pos() * Vec(1, 0, 1), r.at * Vec(1, 0, 1)), 0.3f);
    for (Int i = 0; i < 4; i++) EXPECT_EQ(g.doors[i].locked, r.doorsLocked) << i;
    EXPECT_FALSE(g.doors[4].locked) << "only the four doors";
    if (r.routine == Janitor::WORK) {
      ivor->update();
      EXPECT_EQ(e->currentAction(), 6);
      EXPECT_TRUE(e->hold);
    }
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
  }
}

TEST_F(JanitorScript, AnUnknownRoutineRunsNothing) {
  props();
  makeIvor();
  ivor->setup();
  ivor->routine = 7;
  e->state = 2;
  ivor->update();
  ivor->think();
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->currentAction(), 0);
}

// --- mumbling, lines ---

TEST_F(JanitorScript, HeMumblesOnRealTimeNearThePlayerOnHisFloor) {
  props();
  makeIvor();
  ivor->setup();
  e->state = 9; // an action under way: the room step leaves him
  e->nearby = true;
  const struct {
    const char* what;
    Int         routine;
    Bool        cinematic;
    Flt         dist;
    Bool        mumbles;
  } rows[] = {{"near", Janitor::ROOM, false, 5, true},    {"far", Janitor::ROOM, false, 7, false},
              {"at the piano", Janitor::PIANO, false, 5, false}, {"lifted", Janitor::LIFTED, false, 5, false},
              {"a special view", Janitor::ROOM, true, 5, false}};
  for (const auto& r : rows) {
    ivor->nextMumbleTime = 0;
    ivor->routine = r.routine;
    GetCameraControl().cinematic = r.cinematic;
    e->distToPlayer = r.dist;
    const Flt now = Time.curTime();
    ivor->update();
    if (r.mumbles) {
      EXPECT_GE(ivor->nextMumbleTime, now + 3) << r.what;
      EXPECT_LE(ivor->nextMumbleTime, now + 6 + 1e-3f) << r.what;
    } else {
      EXPECT_EQ(ivor->nextMumbleTime, 0) << r.what;
    }
  }
  GetCameraControl().cinematic = false;
  // The game clock stopped: real time still brings the next one.
  ivor->routine = Janitor::ROOM;
  e->distToPlayer = 5;
  Time.speed(0);
  const Flt next = ivor->nextMumbleTime = Time.curTime() + 2;
  Platform::ClockAdvance(1000000000);
  Time.update();
  ivor->update();
  EXPECT_EQ(ivor->nextMumbleTime, next) << "not yet";
  Platform::ClockAdvance(1500000000);
  Time.update();
  ivor->update();
  EXPECT_GT(ivor->nextMumbleTime, next + 3);
  Time.speed(1);
}

TEST_F(JanitorScript, HisAnswersAndIdleLinesByDay) {
  props();
  makeIvor();
  ivor->setup();
  e->state = 2;
  // use: day 2 a line for 6 s and a cooldown of 1 s; day 3 an instant and 6 s.
  const struct {
    Int day;
    Flt shows, cooldown;
  } rows[] = {{2, 6, 1}, {3, 0.01f, 6}, {1, -1, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    GetWorldTime().day = r.day;
    quiet();
    ivor->use();
    if (r.shows < 0) {
      EXPECT_EQ(subtitle(), u"");
      continue;
    }
    EXPECT_NE(subtitle(), u"");
    EXPECT_NEAR(e->talkEnd - Time.time(), r.shows, 1e-3f);
    EXPECT_NEAR(e->talkCooldown - Time.time(), r.cooldown, 1e-3f);
    e->talking = false;
    story.subtitle.clear();
    ivor->use();
    EXPECT_EQ(subtitle(), u"") << "within the cooldown";
  }
  // idleTalk on day 2: lines 1 to 4 over and over, each with a cooldown.
  for (const char16_t* line : {u"Ivor: L1", u"Ivor: L2", u"Ivor: L3", u"Ivor: L4", u"Ivor: L1"}) {
    quiet();
    const Flt now = Time.time();
    ivor->idleTalk(2);
    EXPECT_EQ(subtitle(), line);
    EXPECT_GE(e->talkCooldown, now + 8);
    EXPECT_LE(e->talkCooldown, now + 15);
  }
  // Not while he drinks.
  e->playAction(2, 0, true, 1, false, Vec(0, 0, 0), 1);
  quiet();
  ivor->idleTalk(2);
  EXPECT_EQ(subtitle(), u"");
  EXPECT_EQ(e->talkCooldown, 0);
}

// --- death ---

TEST_F(JanitorScript, DieLeavesARagdollAndADustCloudAndTellsTheMother) {
  // The dust cloud is made in the world's area, of its type's name.
  ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
  ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
    Game::World.setObjType(g.statics, 0);
  }));
  props();
  makeIvor();
  EnemyManager& mother = makeActor(ActorTemplate(Vec(20, 0, 20)), 0);
  auto*         listener = new Listener(mother);
  mother.script = listener;
  g.setCharacter(16, &mother);
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  ST::Harness::Log().clear();
  step(*e);
  ivor->die();
  std::vector<std::string> unlocked;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) unlocked.push_back(r.args);
  EXPECT_EQ(unlocked, std::vector<std::string>{"ACH_KILL_3"});
  EXPECT_EQ(e->state, 1);
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(e->ragdoll.kinematic());
  ASSERT_EQ(g.statics.elms(), 1) << "the dust cloud";
  EXPECT_LT(Dist(g.statics[0].pos(), e->ctrl.actor.pos()), 1e-3f);
  EXPECT_EQ(listener->events, std::vector<Int>{6});
  g.achievements = nullptr;
}

// --- save ---

TEST_F(JanitorScript, TheRoutineIsSavedAsFourBytesAndAShortBlockChangesNothing) {
  props();
  makeIvor();
  ivor->setup();
  ivor->routine = Janitor::PIANO;
  File f;
  f.writeMem();
  ivor->save(f);
  EXPECT_EQ(f.size(), 4);
  f.pos(0);
  ivor->routine = Janitor::ROOM;
  EXPECT_TRUE(ivor->load(f));
  EXPECT_EQ(ivor->routine, Janitor::PIANO);
  // Two bytes only.
  File shortBlock;
  shortBlock.writeMem();
  shortBlock.putUShort(2);
  shortBlock.pos(0);
  ivor->routine = Janitor::ROOM;
  EXPECT_FALSE(ivor->load(shortBlock));
  EXPECT_EQ(ivor->routine, Janitor::ROOM);
}

TEST_F(JanitorScript, AReloadedJanitorStartsHisRoutineAfreshAtSpawn) {
  // The spawn's setup runs after the load and sets the routine again.
  props();
  makeIvor();
  step(*e);
  step(*e);
  ivor->routine = Janitor::PIANO;
  Janitor* loaded = VedrinTest::ReloadedScript<Janitor>(*e, Janitor::PIANO);
  ASSERT_NE(loaded, nullptr);
  EnemyManager& again = *loaded->owner;
  again.state = 4;
  step(again);
  EXPECT_EQ(loaded->routine, Janitor::ROOM) << "day 3's set-up at spawn";
}

// --- exits ---

TEST_F(JanitorScript, ExitTexts) {
  const struct {
    const char* missing;
    const char* text;
  } rows[] = {{"RightHandPoint", "ERROR:109258 \n Could not find RightHandPoint from Janitor"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.missing);
    props();
    makeIvor(u"handless.mesh");
    ivor->setup();
    ASSERT_EQ(ivor->rightHand, nullptr);
    EXPECT_EXIT(ivor->think(), testing::ExitedWithCode(255), r.text);
  }
}
} // namespace janitor_test
