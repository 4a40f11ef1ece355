// Tom's script on the physics stand-in and the manual clock, with his room,
// his bed and Susan's place as waypoints in the test world: the day
// set-ups, the drinking with the poisoned bottle swapped in (the cutscene
// at a "detach", the poisoned bottle in his hand only after an "attach"),
// the five bottles made when no "chuckbottle" exists, his remarks and the
// journal, his death, and his saved routine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "characters/enemy_manager.h"
#include "characters/tom.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_fixtures.h"
#include "game/world_manager.h"
#include "game_type_enum.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "ui/journal.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace tom_test {
namespace ST = Platform::Steam;

constexpr Flt DETACH = 0.5f, ATTACH = 1.5f, DRINK = 2; // the drinking loop's events and length
const Vec     HAND(0.3f, 1.1f, 0.2f);                   // "LHandPoint" on his body

// "tom.mesh": parts "normal" and "naked" on "tom.skel", the characters'
// rig with "LHandPoint".
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"tom.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"normal", "naked"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"tom.skel"));
  return true;
}
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"tom.skel", "LHandPoint", HAND);
}
// His drink: a loop with the bottle put down at "detach" and taken up at
// "attach"; Susan's scene a plain loop.
Bool LoadAnimation(Animation& a, const Str& name) {
  const Bool drink = Equal(name(), u"anim/drink.anim");
  if (!drink && !Equal(name(), u"anim/susan.anim")) return MVTest::LoadChrAnimation(a, name);
  a._length = DRINK;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(1);
  k.poss[0] = {0, Vec(0, 0.9f, 0), Vec(0, 0, 0)};
  if (drink) a.events.New().set("detach", DETACH), a.events.New().set("attach", ATTACH);
  return true;
}
// The five bottles' templates.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  const Bool wine = Equal(name(), u"obj/special/winebottle.obj");
  if (!wine && !Equal(name(), u"obj/special/chuckbottle.obj")) return false;
  t.type(true, "OBJ_ITEM");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(t, u"name", wine ? u"winebottle" : u"chuckbottle");
  return true;
}

const Vec ROOM_POINT(3, 0.1f, 12), BED(9, 0.1f, 4), BED_FOOT(8, 0.1f, 3), SUSAN(12, 0.6f, 12);

class TomTest : public VedrinTest::ScriptWorld {
 protected:
  CutsceneDirector&      director = GetCutsceneDirector();
  Tom*                   tom = nullptr;
  DoorsObject*           door = nullptr;
  UsableTrigger*         trigger = nullptr;
  UsableAnimated*        tv = nullptr;
  TriggerObject*         grandfather = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His lines "<number>" in his category, and the game's text 10
    // (categories count in the order the sheet names them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == Tom::CATEGORY)
        for (Int n = 1; n <= 12; n++) rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + n)()}});
      else rows.push_back({cat, c == Localization::GAMETEXT ? u"10" : u"0", {u"poisoned"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    // The world with the items' type, so that the bottles can be made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    waypoint(u"uncletom", {Vec(1, 0.1f, 12), Vec(1, 0.1f, 13), Vec(1, 0.1f, 14), Vec(2, 0.1f, 14),
                           Vec(2, 0.1f, 13), Vec(2, 0.1f, 12), Vec(3, 0.1f, 13), ROOM_POINT});
    waypoint(u"tom_bed", {BED_FOOT, BED});
    waypoint(u"maid03_day7", {SUSAN});
    GetCameraControl().reset();
    director.reset();
    player = &VedrinTest::NewPlayer(g, Vec(14, 0.9f, 8));
    doorNamed(u"sexroom", Vec(4, 1, 14)); // an earlier one: the last door counts
    door = &doorNamed(u"sexroom", Vec(4, 1, 11));
    trigger = &g.usableTriggers.New();
    Game::ObjParams tp = MVTest::ObjTemplate(Vec(10, 0.6f, 5));
    MVTest::TextParam(tp, u"item", u"Poisonedbottle");
    tp.sortParams();
    trigger->create(tp);
    tv = &g.usableAnimated.New();
    Game::ObjParams vp = MVTest::ObjTemplate(Vec(10, 1, 2));
    vp.mesh(true, MeshPtr().require(u"box.mesh"));
    vp.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(vp, u"name", u"tomstv");
    vp.sortParams();
    tv->create(vp);
    grandfather = &g.triggers.New();
    Game::ObjParams gp = MVTest::ObjTemplate(Vec(20, 0, 20));
    MVTest::TextParam(gp, u"name", u"Grandfather");
    gp.sortParams();
    grandfather->create(gp);
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(6, 0, 6), u"tom.mesh");
    MVTest::TextParam(p, u"name", u"Tom");
    MVTest::TextParam(p, u"action1", u"anim/drink.anim");
    MVTest::TextParam(p, u"action2", u"anim/susan.anim");
    p.sortParams();
    e->create(p);
    tom = dynamic_cast<Tom*>(e->script);
    ASSERT_NE(tom, nullptr);
  }
  void TearDown() override {
    GetCameraControl().reset();
    director.reset();
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.doors.clear();
    g.usableTriggers.clear();
    g.usableAnimated.clear();
    g.triggers.clear();
    g.players.objClear();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  void waypoint(const char16_t* name, std::initializer_list<Vec> points) {
    VedrinTest::SaveWaypoint(*folder, name, points);
  }
  DoorsObject& doorNamed(const char16_t* name, const Vec& at) { return VedrinTest::NewDoor(g, name, at); }
  ItemObject&  item(const char16_t* name, const Vec& at) { return VedrinTest::NewItem(g, name, at); }
  Int itemsNamed(const char* name) const {
    Int n = 0;
    for (Int i = 0; i < g.items.elms(); i++) n += Equal(g.items[i].name, name);
    return n;
  }
  // Spawned as the world would (setup and setDay at his first update) on
  // that day.
  void spawnOn(Int day) {
    e->state = 4;
    e->restartScript(day);
  }
  // Frames until done() holds (true) or the seconds run out (false).
  Bool until(const std::function<Bool()>& done, Flt seconds = 10) {
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      step(*e);
    }
    return done();
  }
  // His frame without the physics step, so that what his think placed is
  // still where it put it.
  void update(Int ms = 20) {
    Tick(ms);
    e->update();
  }
  Flt drinkTime() const { return Frac(e->mainMotion.time, DRINK); }
  Bool atHand(const ItemObject& it) const {
    const OrientP* p = const_cast<EnemyManager*>(e)->skel.findPoint("LHandPoint");
    return p && Dist(const_cast<ItemObject&>(it).pos(), p->pos) < 1e-3f;
  }
};

// --- the days ---

TEST_F(TomTest, SetupFindsHisThingsAndMakesThePoisonedBottleParallel) {
  ItemObject& first = item(u"Poisonedbottle", Vec(1, 0.2f, 1));
  item(u"POISONEDBOTTLE", Vec(2, 0.2f, 1));
  tom->setup();
  EXPECT_EQ(tom->roomDoor.get(), door) << "the last door";
  EXPECT_EQ(tom->poisonedBottle.get(), &first) << "the first item";
  EXPECT_EQ(tom->bottleTrigger.get(), trigger);
  EXPECT_EQ(tom->grandfatherTrigger.get(), grandfather);
  EXPECT_FALSE(trigger->disabled) << "before day 8 only in the parallel world";
  EXPECT_NE(tom->leftHand, nullptr);
  EXPECT_TRUE(e->keepAfterDeath);
  EXPECT_TRUE(e->mcArrived);
  EXPECT_EQ(e->displayName, Str("Tom"));
  EXPECT_EQ(e->targetDay, 8);
  EXPECT_EQ(e->followUpCutscene, 20);
  EXPECT_EQ(g.character(8), e);
}

TEST_F(TomTest, EachDaySetsHimUp) {
  ItemObject& chuck = item(u"chuckbottle", Vec(1, 0.2f, 3));
  const struct {
    Int  day;
    Int  routine;
    Vec  at;        // where he stands (x, z)
    Int  state;
    Bool naked, locked;
  } rows[] = {
      {3, Tom::ROOM, ROOM_POINT, 2, false, true},
      {6, Tom::DAY6, ROOM_POINT, 0, false, true},  // as setup and day 3 left him
      {7, Tom::SUSAN, SUSAN, 9, true, false},
      {8, Tom::DRINKING, BED, 9, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    tom->setup();
    tom->setDay(r.day);
    EXPECT_EQ(tom->routine, r.routine);
    EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(r.at.x, r.at.z)), 0.05f);
    EXPECT_EQ(e->state, r.state);
    EXPECT_EQ(VedrinTest::Hidden(*e->mesh, 0), r.naked) << "normal";
    EXPECT_EQ(VedrinTest::Hidden(*e->mesh, 1), !r.naked) << "naked";
    EXPECT_EQ(door->locked, r.locked);
    EXPECT_FALSE(e->removeRequest);
  }
  // Day 7: Susan's scene, lowered by 0.5 and out of the physics.
  tom->setup();
  tom->setDay(7);
  EXPECT_NEAR(e->pos().y, SUSAN.y - 0.5f, 0.05f);
  EXPECT_TRUE(e->ctrl.actor.kinematic());
  EXPECT_EQ(e->currentAction(), 2);
  // Day 8: the television on, the bottle beside the trigger, the trigger in
  // the normal world too.
  tom->setup();
  tom->setDay(8);
  EXPECT_TRUE(tv->on);
  EXPECT_EQ(tom->chuckBottle.get(), &chuck);
  EXPECT_LT(Dist(chuck.pos(), trigger->pos() + Vec(0.3f, 0, 0.2f)), 1e-3f);
  EXPECT_TRUE(trigger->disabled);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  EXPECT_EQ(e->pointIndex, 1);
  EXPECT_EQ(itemsNamed("chuckbottle"), 1) << "no bottles made";
  // Day 9: he leaves the world at his next update.
  tom->setDay(9);
  EXPECT_TRUE(e->removeRequest);
  EXPECT_FALSE(e->update());
}

TEST_F(TomTest, BelowDaySixHeStaysInHisRoom) {
  spawnOn(2);
  EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(ROOM_POINT.x, ROOM_POINT.z)), 0.05f);
  EXPECT_TRUE(door->locked);
  step(*e);
  e->playAction(1, 0, true, 1, false, Vec(0, 0, 0), 1);
  run(*e, 0.3f);
  EXPECT_EQ(e->state, 2) << "his room's update breaks off anything else";
}

TEST_F(TomTest, ShortWaypointsLeaveHimWhereHeIs) {
  // His room's round without its point 7, and a bed of one point.
  waypoint(u"uncletom", {Vec(1, 0.1f, 12), Vec(1, 0.1f, 13)});
  waypoint(u"tom_bed", {BED_FOOT});
  const Vec at = e->pos();
  for (Int day : {3, 8}) {
    SCOPED_TRACE(day);
    tom->setup();
    tom->setDay(day);
    EXPECT_LT(Dist(e->pos(), at), 0.05f);
  }
  EXPECT_EQ(tom->routine, Tom::DRINKING);
}

TEST_F(TomTest, FiveBottlesAppearAroundTheBedWhenNoChuckBottleExists) {
  tom->setup();
  tom->setDay(8);
  EXPECT_EQ(itemsNamed("winebottle"), 4);
  ASSERT_EQ(itemsNamed("chuckbottle"), 1);
  ItemObject* made = tom->chuckBottle.get();
  ASSERT_NE(made, nullptr) << "the made chuck bottle is his";
  EXPECT_TRUE(Equal(made->name, "chuckbottle"));
  for (Int i = 0; i < g.items.elms(); i++) {
    const Vec d = g.items[i].pos() - BED_FOOT;
    EXPECT_LE(Max(Abs(d.x), Abs(d.z)), 0.45f) << "around point 0 of the bed";
  }
}

// --- the drinking and the poisoned bottle ---

TEST_F(TomTest, TheSwapTakesEffectOnlyAtADetachAfterAnAttach) {
  ItemObject& chuck = item(u"chuckbottle", Vec(1, 0.2f, 3));
  ItemObject& poison = item(u"Poisonedbottle", Vec(2, 0.2f, 3));
  spawnOn(8);
  // Drinking without the poisoned bottle in: the chuck bottle in his hand
  // outside "detach" .. "attach", put down at "detach" (damped), no cutscene.
  ASSERT_TRUE(until([&] { return e->mainMotion.blend >= 1 && drinkTime() > ATTACH; }));
  update();
  EXPECT_TRUE(atHand(chuck));
  ASSERT_TRUE(until([&] { return drinkTime() > DETACH + 0.1f && drinkTime() < ATTACH; }));
  EXPECT_EQ(chuck.actor().damping(), 10);
  update();
  EXPECT_FALSE(atHand(chuck)) << "put down";
  EXPECT_EQ(director.number, 0);
  // The player puts the poisoned bottle in while it is down: his update
  // freezes it and raises the journal. The frame is longer than the 0.1 s
  // perception period, so that his update runs in it wherever the period's
  // timer stood: a frame of exactly 0.1 s crosses it or not by the float
  // rounding of the frame's length, which the clock's absolute time decides.
  trigger->use(poison);
  ASSERT_TRUE(trigger->isActive());
  step(*e, 120);
  EXPECT_TRUE(poison.actor().kinematic());
  EXPECT_FLOAT_EQ(GetProfileProgress(Tom::PROFILE), 1.0f);
  EXPECT_EQ(std::u16string(GetStoryScreen().subtitle()), u"poisoned");
  EXPECT_FALSE(tom->bottleSwapped);
  EXPECT_EQ(director.number, 0) << "not before the next detach";
  // The "attach" takes the poisoned bottle; it is in his hand until "detach".
  ASSERT_TRUE(until([&] { return tom->bottleSwapped; }));
  EXPECT_EQ(director.number, 0);
  update();
  EXPECT_TRUE(atHand(poison));
  EXPECT_FALSE(atHand(chuck));
  // The "detach": cutscene 19, and he stops.
  ASSERT_TRUE(until([&] { return director.number != 0; }));
  EXPECT_EQ(director.number, 19);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_EQ(tom->routine, Tom::POISONED);
  EXPECT_EQ(e->state, 2);
}

TEST_F(TomTest, PutInWhileHeHoldsTheBottleTheNextDetachStartsTheCutsceneUnswapped) {
  item(u"chuckbottle", Vec(1, 0.2f, 3));
  ItemObject& poison = item(u"Poisonedbottle", Vec(2, 0.2f, 3));
  spawnOn(8);
  ASSERT_TRUE(until([&] { return e->mainMotion.blend >= 1 && drinkTime() > ATTACH + 0.1f; }));
  trigger->use(poison);
  ASSERT_TRUE(until([&] { return director.number != 0; }));
  EXPECT_EQ(director.number, 19);
  EXPECT_FALSE(tom->bottleSwapped) << "no attach came between";
  EXPECT_LT(drinkTime(), DETACH + 0.1f);
}

// --- lines, bed, death, save ---

TEST_F(TomTest, DayEightRemarksRaiseHisProfileAndTheGrandfatherTriggerMore) {
  spawnOn(8);
  const Flt now = Time.time();
  tom->idleTalk(8);
  EXPECT_TRUE(e->talking);
  EXPECT_NEAR(e->talkEnd - now, 8, 1e-3f);
  EXPECT_FLOAT_EQ(GetProfileProgress(Tom::PROFILE), 0.25f);
  EXPECT_GE(e->talkCooldown, now + 10);
  EXPECT_LE(e->talkCooldown, now + 15);
  for (Int i = 0; i < 3; i++) e->talking = false, tom->idleTalk(8);
  EXPECT_EQ(tom->lineStep, 0) << "four remarks, then over";
  grandfather->triggered = true;
  e->talking = false;
  tom->idleTalk(8);
  EXPECT_FLOAT_EQ(GetProfileProgress(Tom::PROFILE), 0.5f);
  // Another day: silent, the cooldown still set.
  e->talking = false;
  e->talkCooldown = 0;
  tom->idleTalk(7);
  EXPECT_FALSE(e->talking);
  EXPECT_GE(e->talkCooldown, Time.time() + 10);
}

TEST_F(TomTest, EventOnePutsHimInBed) {
  spawnOn(7);
  tom->setState(2);
  EXPECT_EQ(tom->routine, Tom::SUSAN) << "other events do nothing";
  tom->setState(1);
  EXPECT_EQ(tom->routine, Tom::IN_BED);
  EXPECT_EQ(e->state, 2);
  EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(BED.x, BED.z)), 0.05f);
}

TEST_F(TomTest, DieCountsTheSuicideAndLetsThePoisonedBottleGo) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  ItemObject& poison = item(u"Poisonedbottle", Vec(2, 0.2f, 3));
  tom->setup();
  poison.actor().kinematic(true).collision(false);
  tom->die(); // without the statistics object: no count
  g.achievements = &stats;
  tom->die();
  EXPECT_EQ(stats.suicides, 1);
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_KILL_8"]);
  EXPECT_FALSE(poison.actor().kinematic());
  EXPECT_TRUE(poison.actor().collision());
  EXPECT_EQ(e->state, 1);
  ST::Harness::Reset();
}

TEST_F(TomTest, HisRoutineIsSavedAndAShortBlockLeavesItAsItWas) {
  spawnOn(8);
  tom->routine = Tom::IN_BED;
  Tom* loaded = VedrinTest::ReloadedScript<Tom>(*e, Tom::IN_BED);
  ASSERT_NE(loaded, nullptr);
  VedrinTest::ExpectShortRoutineRefused(*loaded, Tom::DRINKING, Tom::ROOM);
}
} // namespace tom_test
