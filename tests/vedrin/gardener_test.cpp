// Antonio's script on the physics stand-in and the manual clock, in a small
// lawn of his props: the days' set-ups, the rocks that break the mower at
// point 1 (and what keeps it whole), the dust of his fall, the mower taken
// by telekinesis and the actions that end with him mind-controllable, the
// controlled walk into cutscene 21, the jerry can, and the blood after his
// death.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "characters/enemy_manager.h"
#include "characters/gardener.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/particles.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

extern GameSaves Saves;

namespace gardener_test {
namespace ST = Platform::Steam;

const Vec MOWER_AT(0, 0.5f, 1); // "LawnMower" before his body
const Vec HEAD_AT(0, 1.6f, 0.1f);

// "antonio.skel": the actor's bones with "LawnMower" and "HeadPoint".
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"antonio.skel")) return VedrinTest::LoadActorSkeleton(s, name);
  VedrinTest::LoadActorSkeleton(s, u"actor.skel");
  for (const auto& [point, at] : {std::pair{"LawnMower", MOWER_AT}, std::pair{"HeadPoint", HEAD_AT}}) {
    SkelPoint& p = s.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", point);
    p.pos = at;
    p.dir = Vec(0, 0, 1);
    p.perp = Vec(0, 1, 0);
    p.bone = 0;
  }
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"antonio.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"antonio.skel"));
  return true;
}
// His actions: 1 the fall at the broken mower (its "dust" once blended in:
// the action ends its length after its start, the blend's time included),
// 3 rising, 4 the flower bed, 5 kneeling down, 6 the kneeling loop.
const VedrinTest::EventAnim ACTS[] = {
    {u"anim/antonio/break.anim", 1.5f, {{"dust", 0.8f}}},
    {u"anim/antonio/rise.anim", 0.5f, {}},
    {u"anim/antonio/flowers.anim", 1, {}},
    {u"anim/antonio/kneel.anim", 0.5f, {}},
    {u"anim/antonio/kneeling.anim", 1, {}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ACTS, a, name); }

// "gardener": point 0 where he starts, point 1 where the rocks lie.
const Vec START(10, 0.1f, 10), ROCKS(10, 0.1f, 14), END(10, 0.1f, 18);
const Vec FLOWERS(4, 0.1f, 4), FLOWERS_FACE(5, 0.1f, 4);

class Antonio : public VedrinTest::ScriptWorld {
 protected:
  CutsceneDirector& director = GetCutsceneDirector();
  SkillManager&     sk = GetSkillManager();
  EffectsManager&   fx = GetEffectsManager();
  Gardener*         antonio = nullptr;
  ItemObject *      mower = nullptr, *can = nullptr;
  ItemObject*       stones[3] = {};
  UsableTrigger*    rocks[3] = {};
  ParticleObject*   grass = nullptr;
  Int               savedMode = 0;

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = VedrinTest::LoadDustCloudTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Gardener::CATEGORY, u"Antonio", 5));
    std::filesystem::create_directories(files.path("data/particle"));
    Particles p;
    p.create(ImagePtr(), Color(60, 160, 40, 255), 8, 0.1f, 1);
    ASSERT_TRUE(p.save(u"data/particle/grass.particle", false));
    // An area on file, so that the dust clouds are made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.statics, 0);
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    VedrinTest::SaveWaypoint(*folder, u"gardener", {START, ROCKS, END}, Game::WAYPOINT_PING_PONG);
    VedrinTest::SaveWaypoint(*folder, u"Gardener_flower", {FLOWERS, FLOWERS_FACE});
    director.reset();
    GetCameraControl().reset();
    savedMode = Saves.mode;
    Saves.mode = GameSaves::MAIN;
    player = &VedrinTest::NewPlayer(g, Vec(30, 0.9f, 30));
    mower = &VedrinTest::NewItem(g, u"lawnmower", Vec(2, 0.2f, 2));
    VedrinTest::NewItem(g, u"lawnmower", Vec(3, 0.2f, 2)); // a later one: the first counts
    can = &VedrinTest::NewItem(g, u"jerry_can", Vec(6, 0.2f, 2));
    const char16_t* names[3] = {u"rock", u"rock2", u"rock3"};
    for (Int i = 0; i < 3; i++) stones[i] = &VedrinTest::NewItem(g, names[i], Vec(20 + Flt(i), 0.2f, 2));
    Game::ObjParams gp = MVTest::ObjTemplate(Vec(0, 0.5f, 0));
    MVTest::TextParam(gp, u"particles", u"particle/grass.particle");
    MVTest::TextParam(gp, u"name", u"gardgrass");
    gp.sortParams();
    grass = &g.particles.New();
    grass->create(gp);
    Game::ObjParams c = MVTest::ChrTemplate(START, u"antonio.mesh");
    MVTest::TextParam(c, u"name", u"Gardener");
    MVTest::TextParam(c, u"action1", u"anim/antonio/break.anim");
    MVTest::TextParam(c, u"action3", u"anim/antonio/rise.anim");
    MVTest::TextParam(c, u"action4", u"anim/antonio/flowers.anim");
    MVTest::TextParam(c, u"action5", u"anim/antonio/kneel.anim");
    MVTest::TextParam(c, u"action6", u"anim/antonio/kneeling.anim");
    e = &makeActor(c, 0);
    antonio = dynamic_cast<Gardener*>(e->script);
    ASSERT_NE(antonio, nullptr);
    e->nearby = true;
  }
  void TearDown() override {
    director.reset();
    GetCameraControl().reset();
    sk.phase = 0;
    sk.target.clear();
    Saves.mode = savedMode;
    GetWorldTime().day = 0;
    GetInventory().reset();
    GetChores() = Chores();
    GetStoryScreen().subtitle.clear();
    for (Particles& s : fx.slots) s.del();
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.particles.clear();
    g.usableTriggers.clear();
    g.players.objClear();
    Game::Waypoints.del();
    ParticlesCache.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }

  // --- the lawn ---
  void day(Int d) {
    GetWorldTime().day = d;
    antonio->setup();
    antonio->setDay(d);
  }
  // Where the mower is while he stands at point 1 facing on.
  void atRocks() {
    e->teleport(ROCKS);
    e->faceTowards(END);
    e->prevPointIndex = 1;
  }
  Vec mowerAtRocks() {
    atRocks();
    antonio->think();
    return mower->pos();
  }
  // The three rock triggers, "rock" at `at`, the others beside it; the
  // first `laid` get their rock.
  void layRocks(const Vec& at, Int laid = 3) {
    const char16_t* names[3] = {u"rock", u"rock2", u"rock3"};
    for (Int i = 0; i < 3; i++) {
      Game::ObjParams p = MVTest::ObjTemplate(at + Vec(Flt(i), 0, 0));
      MVTest::TextParam(p, u"item", names[i]);
      p.sortParams();
      rocks[i] = &g.usableTriggers.New();
      rocks[i]->create(p);
    }
    for (Int i = 0; i < laid; i++) {
      rocks[i]->use(*stones[i]);
      rocks[i]->setTarget(stones[i]);
    }
  }
  // Day 9 with the rocks laid where the mower passes at point 1.
  void lawnWithRocks(Int laid = 3) {
    day(9);
    const Vec at = mowerAtRocks();
    layRocks(at, laid);
    antonio->setup();
    antonio->setDay(9);
  }
  Bool frozen(ItemObject& it) { return !it.actor().collision() && !it.actor().ray() && it.actor().kinematic(); }
  // Frames (think included) until done() holds, at most `seconds`.
  template <typename F> Bool until(F done, Flt seconds = 20) {
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      step(*e);
    }
    return done();
  }
  Int dustClouds() const { return g.statics.elms(); }
};

// --- the days ---

TEST_F(Antonio, EachDayPlacesHimAndTheMower) {
  EXPECT_EQ(e->displayName, Str("Antonio"));
  EXPECT_EQ(e->targetDay, 9);
  EXPECT_EQ(e->followUpCutscene, 22);
  const struct {
    Int  mode, day;
    Int  routine;
    Bool inactive, mowerOut;
    Vec  at;
    Int  state;
  } rows[] = {
      {GameSaves::MAIN, 2, Gardener::FLOWER_BED, false, false, FLOWERS, 2},
      {GameSaves::MAIN, 4, Gardener::FLOWER_BED, false, false, FLOWERS, 2},
      {GameSaves::MAIN, 6, Gardener::FLOWER_BED, true, false, START, 2},
      {GameSaves::MAIN, 9, Gardener::MOWING, false, true, START, 0},
      {GameSaves::OTHER, 3, Gardener::MOWING, false, true, START, 0}, // an extra level
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    Saves.mode = r.mode;
    e->setInactive(false);
    e->noNightRest = false;
    e->teleport(START);
    e->state = 2;
    day(r.day);
    EXPECT_EQ(antonio->routine, r.routine);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->noNightRest, r.inactive);
    EXPECT_LT(Dist(e->pos(), r.at), 0.3f);
    EXPECT_EQ(e->state, r.state);
    EXPECT_EQ(mower->hidden, !r.mowerOut);
    EXPECT_EQ(frozen(*mower), !r.mowerOut);
    EXPECT_EQ(mower->animating, r.mowerOut);
    EXPECT_EQ(e->decalKind, 2);
    EXPECT_TRUE(e->spineLookOff);
    EXPECT_FALSE(e->canControl);
    if (r.mowerOut) {
      EXPECT_EQ(e->waypoint, Game::World.findWaypoint(u"gardener"));
      EXPECT_EQ(antonio->grass.get(), grass);
      EXPECT_NE(antonio->mowerPoint, nullptr);
      EXPECT_NE(antonio->headPoint, nullptr);
    } else if (!r.inactive) {
      EXPECT_EQ(e->currentAction(), 4) << "the flower bed, held";
      EXPECT_TRUE(e->hold);
    }
  }
}

TEST_F(Antonio, TheMowerFollowsHisHandsWithTheGrassThrownBehind) {
  day(9);
  atRocks();
  antonio->think();
  const Matrix me = e->matrix();
  EXPECT_LT(Dist(mower->pos(), antonio->mowerPoint->pos), 1e-3f);
  EXPECT_TRUE(mower->actor().kinematic());
  EXPECT_LT(Dist(grass->pos(), mower->pos()), 1e-3f);
  EXPECT_LT(Dist(grass->particles().vel_constant, me.z * -4), 1e-3f);
  EXPECT_LT(Dist(grass->particles().accel, me.x * 2), 1e-3f);
  // Close by: his greeting once, and the mower heard.
  player->ctrl.actor.pos(e->pos() + Vec(1, 0.9f, 0));
  e->distToPlayer = 2;
  antonio->update();
  EXPECT_EQ(std::u16string(GetStoryScreen().subtitle()), u"Antonio: 1");
  EXPECT_FLOAT_EQ(GetProfileProgress(Gardener::PROFILE), 0.25f);
  EXPECT_TRUE(antonio->greeted);
}

// --- the rocks ---

TEST_F(Antonio, AllThreeRocksBreakTheMowerAtPointOne) {
  lawnWithRocks();
  // On his way before point 1 nothing happens.
  atRocks();
  e->prevPointIndex = 0;
  antonio->think();
  ASSERT_EQ(antonio->routine, Gardener::MOWING);
  e->prevPointIndex = 1;
  antonio->think();
  EXPECT_EQ(antonio->routine, Gardener::MOWER_BROKEN);
  EXPECT_EQ(std::u16string(GetStoryScreen().subtitle()), u"2") << "the text alone";
  EXPECT_TRUE(grass->fading);
  EXPECT_FALSE(mower->animating);
  EXPECT_EQ(mower->weight, 4);
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->actionKinematic);
  EXPECT_EQ(e->blendIn, 3);
  EXPECT_EQ(e->standingChoice, 1);
  EXPECT_FLOAT_EQ(GetProfileProgress(Gardener::PROFILE), 0.5f);
  for (UsableTrigger* t : rocks) EXPECT_TRUE(t->removeRequest);
  EXPECT_FALSE(antonio->rock1.valid() || antonio->rock2.valid() || antonio->rock3.valid());
  for (ItemObject* s : stones) EXPECT_FALSE(s->actor().sleep()) << "woken and pushed";
  // His fall: the "dust" event sends up two clouds at the mower, once.
  const Int before = dustClouds();
  ASSERT_TRUE(until([&] { return dustClouds() > before; }));
  EXPECT_EQ(dustClouds(), before + 2);
  EXPECT_NEAR(g.statics[before].pos().y, mower->pos().y - 0.75f, 1e-3f);
  ASSERT_TRUE(until([&] { return e->currentAction() == 6; }));
  EXPECT_EQ(dustClouds(), before + 2);
  EXPECT_FALSE(antonio->pushingMower);
  EXPECT_TRUE(e->hold) << "kneeling at the mower";
}

TEST_F(Antonio, WithoutAllThreeRocksOrAwayFromThemTheMowerNeverBreaks) {
  const struct {
    const char* why;
    Int         laid;     // rocks put in
    Int         removed;  // a trigger taken out of the world (-1 none)
    Int         point;
    Vec         shift;    // the "rock" trigger moved from the mower
  } rows[] = {
      {"one trigger missing", 3, 2, 1, Vec(0, 0, 0)},
      {"the first missing", 3, 0, 1, Vec(0, 0, 0)},
      {"no rock laid", 0, -1, 1, Vec(0, 0, 0)},
      {"at point 2", 3, -1, 2, Vec(0, 0, 0)},
      {"the mower past the rock", 3, -1, 1, Vec(0, 0, 0.6f)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    g.usableTriggers.clear();
    day(9);
    layRocks(mowerAtRocks() + r.shift, r.laid);
    if (r.removed >= 0) g.usableTriggers.removeValid(g.usableTriggers.validIndex(rocks[r.removed]));
    antonio->setup();
    antonio->setDay(9);
    atRocks();
    e->prevPointIndex = r.point;
    for (Int i = 0; i < 3; i++) antonio->think();
    EXPECT_EQ(antonio->routine, Gardener::MOWING);
    EXPECT_TRUE(mower->animating);
  }
}

// --- the mower taken, mind control, cutscene 21 ---

TEST_F(Antonio, TelekinesisThenHisActionsThenMindControlToTheMowerStartCutsceneTwentyOne) {
  lawnWithRocks();
  atRocks();
  antonio->think();
  ASSERT_EQ(antonio->routine, Gardener::MOWER_BROKEN);
  ASSERT_TRUE(until([&] { return e->currentAction() == 6; }));
  EXPECT_FALSE(e->canControl) << "not before the mower is taken";
  // Another object held does nothing; the mower held takes it.
  sk.phase = 1;
  sk.target.set(can);
  antonio->update();
  EXPECT_FALSE(antonio->mowerTaken);
  sk.target.set(mower);
  antonio->update();
  EXPECT_TRUE(antonio->mowerTaken);
  EXPECT_TRUE(mower->animating);
  EXPECT_FLOAT_EQ(GetProfileProgress(Gardener::PROFILE), 0.75f);
  EXPECT_EQ(std::u16string(GetStoryScreen().subtitle()), u"Antonio: 3");
  // He rises (action 3) and becomes mind-controllable.
  ASSERT_TRUE(until([&] { return e->canControl; }));
  EXPECT_EQ(antonio->routine, Gardener::CONTROLLED);
  EXPECT_EQ(e->state, 2);
  sk.phase = 0;
  sk.target.clear();
  // The player lets the mower fall beside him and steers him to it.
  Script::FreeBody(mower->actor());
  mower->pos(e->pos() + Vec(3, 0.2f, 0));
  e->startMindControl(10);
  e->controlledMoveTo(*mower);
  ASSERT_TRUE(until([&] { return director.number != 0; }, 30));
  EXPECT_EQ(director.number, 21);
  EXPECT_EQ(director.paramA, 23);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_TRUE(antonio->walkStarted);
  EXPECT_FALSE(antonio->mowerTaken);
  EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(mower->pos().x, mower->pos().z)), 2.0f);
}

// --- the jerry can ---

TEST_F(Antonio, TheJerryCanIsTakenOnlyWhileHeWorks) {
  const struct {
    Int  routine;
    Bool taken;
  } rows[] = {{Gardener::MOWING, true}, {Gardener::FLOWER_BED, true}, {Gardener::MOWER_BROKEN, false},
              {Gardener::CONTROLLED, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.routine);
    day(4);
    can->used = false;
    GetChores() = Chores();
    antonio->routine = r.routine;
    e->talking = false;
    GetInventory().held.set(can);
    antonio->use();
    EXPECT_EQ(can->used, r.taken);
    EXPECT_NEAR(GetChores().total(), r.taken ? 0.4f : 0, 1e-5f);
    EXPECT_FALSE(GetJournal().choreState[9]) << "the short message, no entry";
    EXPECT_EQ(GetInventory().heldItem() == nullptr, r.taken);
    GetInventory().reset();
  }
  // Empty-handed: line 4 on day 4 with the can in the world, line 1 on day 9.
  for (const auto& [d, line] : {std::pair{4, u"Antonio: 4"}, std::pair{9, u"Antonio: 1"}}) {
    day(d);
    e->talking = false;
    GetStoryScreen().subtitle.clear();
    can->used = false;
    antonio->use();
    EXPECT_EQ(std::u16string(GetStoryScreen().subtitle()), std::u16string(line));
  }
}

// --- death ---

TEST_F(Antonio, DeathCountsTheSuicideAndFiveBloodRoundsFallThenTheMowerStops) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  day(9);
  antonio->think();
  antonio->mowerSound.play(u"sound/sfx/object_lawnmower.ogg", e->pos(), 1, false, 5);
  antonio->die();
  EXPECT_EQ(stats.suicides, 1);
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_KILL_9"]);
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_LEVEL_MC"]);
  EXPECT_EQ(e->state, 1);
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_FLOAT_EQ(e->ragdoll.damping(), 100);
  EXPECT_FLOAT_EQ(GetProfileProgress(Gardener::PROFILE), 1);
  EXPECT_GT(mower->removeTime, 0) << "removed 9 s later";
  // One round every fifth update, each in its own slot, five in all.
  std::vector<Int> fell; // the update of each round
  for (Int u = 1; u <= 40; u++) {
    antonio->update();
    for (Int s = 1; s < EffectsManager::SLOTS; s++)
      if (fx.slots[s].particles.elms() && Int(fell.size()) < s) fell.push_back(u);
  }
  EXPECT_EQ(fell, (std::vector<Int>{5, 10, 15, 20, 25}));
  EXPECT_EQ(fx.slots[1].particles.elms(), 500);
  EXPECT_EQ(fx.slots[1].color, Color(50, 10, 10, 50));
  EXPECT_EQ(antonio->bloodCount, 5);
  EXPECT_FALSE(antonio->bleeding);
  EXPECT_FALSE(mower->animating);
  EXPECT_FALSE(antonio->mowerSound.playing());
  ST::Harness::Reset();
}
} // namespace gardener_test
