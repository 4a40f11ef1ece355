// Gene's script played headless on the manual clock (frames of 20 ms, the
// character's whole update) in a small dining corner: his chair "geneChair"
// with the glass in his hand, the matches that send him to the oven for a
// light and back, the gas that turns that visit into cutscene 6, the day-2
// introduction, his day set-ups, his lines, his death, and the exits for
// the missing matches and the missing hand point.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "characters/guest01.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "ui/journal.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace guest01_test {
namespace ST = Platform::Steam;
using VedrinTest::Hidden;

const Vec CHAIR_SPOT(5, 0.1f, 5), OVEN_SPOT(5, 0.1f, 11); // points 0 and 1 of "guest01"
const Vec CHAIR(4, 0, 5), OVEN(5.5f, 0, 12);

// "guest01.mesh": the actor's body with his head, cigarette and burnt head
// on "gene.skel", the actor's rig with his "HandPoint".
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"gene.skel", "HandPoint", Vec(0.3f, 1.0f, 0.2f));
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"guest01.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "head", "cigarette", "burnhead"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"gene.skel"));
  return true;
}
// His chair's sit-down (the glass between "attach" and "detach", seated at
// "clipIn"), its loop, and his light: the smoke, the oven's flame from
// "light" to "lightOut", the cigarette shown and hidden.
Bool LoadAnimation(Animation& a, const Str& name) {
  const auto make = [&](Flt length, Bool loop, std::initializer_list<std::pair<const char*, Flt>> events) {
    a._length = length;
    a.loop(loop);
    AnimKeys& k = a.getBone("Body");
    k.poss.setNum(1);
    k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
    for (const auto& ev : events) a.events.New().set(ev.first, ev.second);
    return true;
  };
  if (Equal(name(), u"anim/gene_sit.anim")) return make(1.5f, false, {{"attach", 0.5f}, {"clipIn", 1}, {"detach", 1.2f}});
  if (Equal(name(), u"anim/gene_sitloop.anim")) return make(1, true, {});
  if (Equal(name(), u"anim/gene_light.anim"))
    return make(2, false, {{"smoke", 0.2f}, {"light", 0.3f}, {"showCig", 0.4f}, {"lightOut", 0.6f}, {"hideCig", 0.8f}});
  return MVTest::LoadChrAnimation(a, name);
}

class Gene : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&         cc = GetCameraControl();
  CutsceneDirector&      director = GetCutsceneDirector();
  Guest01*               gene = nullptr;
  UsableAnimated*        tv = nullptr;
  UsableAnimated*        gasOven = nullptr;
  ItemObject *           glass = nullptr, *matches = nullptr, *oven = nullptr;
  ParticleObject*        gas = nullptr;
  std::vector<Int>       lines; // in the order he said them
  Flt                    lastTalkEnd = -1;

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    // His lines "<n>" in his category (one row for each category before his).
    const std::u16string speaker(Localization::speakerName(Guest01::CATEGORY)());
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Guest01::CATEGORY, speaker, 12));
    std::filesystem::create_directories(files.path("data/particle"));
    Particles fx;
    fx.create(ImagePtr(), Color(255, 200, 100, 255), 8, 0.2f, 1);
    for (const char16_t* p : {u"data/particle/gas.particle", u"data/particle/cigaretteSmoke.particle",
                              u"data/particle/ovenlight.particle"})
      ASSERT_TRUE(fx.save(p, false));
    // A death test's own process builds the clock from the folder's stars.
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    cc.reset();
    director.reset();
    GetWorldTime().day = 3; // a day that sets nothing up
    player = &VedrinTest::NewPlayer(g, Vec(20, 0.9f, 20));
    // His corner: the chair, the television, the oven (an item and the gas
    // oven's prop) with its gas, the glass on the chair, the matches away.
    StaticObject&   chair = g.statics.New();
    Game::ObjParams cp = MVTest::ObjTemplate(CHAIR);
    cp.sortParams();
    chair.create(cp);
    chair.chair = true;
    chair.objName = u"geneChair";
    chair.chairAnim = u"anim/gene_sit.anim";
    chair.chairLoopAnim = u"anim/gene_sitloop.anim";
    tv = &usable(u"diningtv", Vec(4, 0.5f, 3));
    tv->use(1); // on: no complaint
    gasOven = &usable(u"gasOven", OVEN + Vec(1, 0, 0));
    glass = &item(u"guestglass", CHAIR + Vec(0, 0.8f, 0));
    matches = &item(u"matches", Vec(18, 0.1f, 18));
    oven = &item(u"Oven", OVEN);
    Game::ObjParams gp = MVTest::ObjTemplate(OVEN + Vec(0, 0.5f, 0));
    MVTest::TextParam(gp, u"particles", u"particle/gas.particle");
    MVTest::TextParam(gp, u"name", u"Gas");
    gp.sortParams();
    gas = &g.particles.New();
    gas->create(gp);
    // His waypoint, then Gene: spawned on day 3 (his set-up alone).
    Game::Waypoint w;
    for (const Vec& p : {CHAIR_SPOT, OVEN_SPOT}) w.New(p);
    w.loopMode = Game::WAYPOINT_PING_PONG;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, "guest01", w));
    Game::ObjParams p = MVTest::ChrTemplate(CHAIR_SPOT, u"guest01.mesh");
    MVTest::TextParam(p, u"name", u"Guest01");
    MVTest::TextParam(p, u"action1", u"anim/gene_light.anim");
    e = &makeActor(p, 30); // past the first distance check (0.5 s)
    gene = dynamic_cast<Guest01*>(e->script);
    ASSERT_NE(gene, nullptr);
    ASSERT_NE(e->waypoint, nullptr);
    ASSERT_TRUE(e->nearby);
  }
  void TearDown() override {
    cc.reset();
    director.reset();
    Saves.mode = GameSaves::TUTORIAL;
    GetWorldTime().day = 0;
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.usableAnimated.clear();
    g.statics.clear();
    g.particles.clear();
    g.players.objClear();
    Game::Waypoints.del();
    ParticlesCache.del();
    ScriptWorld::TearDown();
  }
  UsableAnimated& usable(const char16_t* name, const Vec& at) { return VedrinTest::NewUsable(g, name, at); }
  ItemObject& item(const char16_t* name, const Vec& at) {
    ItemObject& it = VedrinTest::NewItem(g, name, at);
    it.weight = 1;
    return it;
  }

  // One frame (his talk ends as his pose's frame would end it), with what
  // he said taken down.
  void frame() {
    step(*e);
    e->lookAround();
    if (e->talking && e->talkEnd != lastTalkEnd && GetStoryScreen().subtitle.is()) {
      lastTalkEnd = e->talkEnd;
      const std::u16string s(GetStoryScreen().subtitleText()());
      const size_t         space = s.rfind(u' ');
      lines.push_back(std::stoi(std::string(s.begin() + Int(space == std::u16string::npos ? 0 : space + 1), s.end())));
    }
  }
  // Frames until done() holds (true) or the seconds run out (false).
  template <typename F> Bool until(F done, Flt seconds = 60) {
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  void frames(Flt seconds) {
    for (Int i = 0; i < Int(seconds * 50); i++) frame();
  }
  Bool said(Int line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  // The line a direct call just said (0 none), the subtitle cleared.
  Int saidNow() {
    const std::u16string s(GetStoryScreen().subtitle.is() ? GetStoryScreen().subtitle() : u"");
    GetStoryScreen().subtitle.clear();
    const size_t space = s.rfind(u' ');
    return s.empty() ? 0 : std::stoi(std::string(s.begin() + Int(space == std::u16string::npos ? 0 : space + 1), s.end()));
  }
  void quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
  // Handed over by cutscene 5, then seated.
  void seated() {
    gene->setState(1);
    ASSERT_TRUE(until([&] { return e->state == 26 && e->chairSpeed == 0; }));
  }
};

// --- the chair ---

TEST_F(Gene, WithoutTheMatchesHeNeverLeavesHisChairAndHoldsHisGlass) {
  EXPECT_FALSE(gas->enabled) << "set up with the gas off";
  EXPECT_TRUE(Hidden(*e->mesh, 2)) << "the cigarette";
  EXPECT_TRUE(Hidden(*e->mesh, 3)) << "the burnt head";
  EXPECT_FALSE(Hidden(*e->mesh, 1));
  EXPECT_TRUE(glass->actor().kinematic());
  matches->setHidden(true);
  ASSERT_NO_FATAL_FAILURE(seated());
  EXPECT_FALSE(matches->hidden) << "the hand-over shows the matches";
  EXPECT_LT(Dist(e->pos(), CHAIR), 0.1f);
  frames(60);
  EXPECT_EQ(e->state, 26);
  EXPECT_EQ(e->chairSpeed, 0) << "still seated";
  EXPECT_EQ(gene->routine, Guest01::SEATED);
  EXPECT_FALSE(gene->matchesTaken);
  EXPECT_EQ(e->currentAction(), 0);
  ASSERT_NE(e->handPoint, nullptr);
  EXPECT_LT(Dist(glass->pos(), e->handPoint->pos), 1e-3f) << "the glass in his hand";
}

TEST_F(Gene, WithTheMatchesHeAsksWalksToTheOvenForALightAndComesBack) {
  ASSERT_NO_FATAL_FAILURE(seated());
  matches->inInventory = true;
  ASSERT_TRUE(until([&] { return gene->matchesTaken; }, 0.2f)) << "at his next step";
  EXPECT_EQ(gene->asks, 2);
  EXPECT_FLOAT_EQ(GetProfileProgress(Guest01::PROFILE), 0.75f) << "2, then 3 while the matches are carried";
  frames(4);
  EXPECT_EQ(e->state, 26) << "he asks only after 5 s";
  ASSERT_TRUE(until([&] { return gene->routine == Guest01::TO_OVEN; }, 10));
  EXPECT_TRUE(said(5)) << "his first request";
  EXPECT_EQ(gene->asks, 3);
  EXPECT_EQ(e->state, 0);
  e->talkEnd = Time.time(); // his request cut short: the oven's line is not refused
  // At the oven: his line, the light with its flame and cigarette.
  Bool cigaretteShown = false, flame = false;
  ASSERT_TRUE(until([&] {
    cigaretteShown |= e->state == 9 && !Hidden(*e->mesh, 2);
    flame |= e->breathForced;
    return gene->routine == Guest01::BACK;
  }));
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(cigaretteShown);
  EXPECT_TRUE(flame) << "the smoke forces his breath";
  EXPECT_TRUE(Hidden(*e->mesh, 2)) << "hidden again at \"hideCig\"";
  EXPECT_FALSE(e->breathForced);
  EXPECT_TRUE(said(4));
  EXPECT_FALSE(said(8)) << "still saying line 4";
  EXPECT_NEAR(e->talkCooldown, Time.time() + 5, 0.05f);
  // Back in his chair, with 40 s before he asks again.
  ASSERT_TRUE(until([&] { return gene->routine == Guest01::SEATED; }));
  const Flt sat = Time.time();
  EXPECT_NEAR(gene->askTime, sat + 40, 0.05f);
  EXPECT_EQ(gene->asks, 3);
  ASSERT_TRUE(until([&] { return e->state == 26 && e->chairSpeed == 0; }));
  EXPECT_LT(Dist(e->pos(), CHAIR), 0.1f);
  EXPECT_EQ(director.number, 0) << "no gas: no cutscene";
  // The next request is line 6.
  lines.clear();
  ASSERT_TRUE(until([&] { return gene->routine == Guest01::TO_OVEN; }, 45));
  EXPECT_GE(Time.time(), sat + 40);
  EXPECT_TRUE(said(6));
  EXPECT_FALSE(said(5));
}

// The gas opened before he leaves, or only after (it counts on arrival).
TEST_F(Gene, WithTheGasOnHisArrivalAtTheOvenStartsCutsceneSix) {
  for (Bool first : {true, false}) {
    SCOPED_TRACE(first ? "gas first" : "gas once he walks");
    director.reset();
    quiet();
    if (!first) gene->setup();
    ASSERT_NO_FATAL_FAILURE(seated());
    oven->allUsesDone = first;
    matches->inInventory = true;
    ASSERT_TRUE(until([&] { return gene->routine == Guest01::TO_OVEN; }, 10));
    e->talkEnd = Time.time(); // his request cut short
    EXPECT_EQ(gene->gasOn, first);
    oven->allUsesDone = true;
    frame();
    EXPECT_TRUE(gene->gasOn);
    EXPECT_TRUE(gas->enabled);
    EXPECT_FLOAT_EQ(GetProfileProgress(Guest01::PROFILE), 1) << "4 with the gas on";
    ASSERT_TRUE(until([&] { return gene->routine == Guest01::CUTSCENE; }));
    EXPECT_EQ(director.number, 6);
    EXPECT_EQ(director.paramA, 7);
    EXPECT_EQ(director.paramB, 30);
    EXPECT_FALSE(director.nextDayAfter);
    EXPECT_EQ(e->state, 2);
    EXPECT_LT(Dist(e->pos(), OVEN_SPOT), 1) << "at the oven";
    EXPECT_NE(e->currentAction(), 1) << "no light";
    EXPECT_TRUE(said(4));
    oven->allUsesDone = false;
    matches->inInventory = false;
    lines.clear();
  }
}

// --- the introduction and the days ---

TEST_F(Gene, DayTwoIntroducesHimWithCutsceneFiveOnceTheViewIsPlain) {
  tv->use(1); // off
  ASSERT_FALSE(tv->on);
  e->setInactive(true);
  gene->setDay(2);
  EXPECT_TRUE(tv->on) << "switched on for him";
  EXPECT_FLOAT_EQ(GetProfileProgress(Guest01::PROFILE), 0.25f);
  EXPECT_FALSE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_EQ(gene->routine, Guest01::INTRO);
  cc.cinematic = true;
  frames(1);
  EXPECT_EQ(director.number, 0) << "not under a special view";
  cc.cinematic = false;
  frames(0.2f);
  EXPECT_EQ(director.number, 5);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_FALSE(gene->introPending);
  director.reset();
  frames(1);
  EXPECT_EQ(director.number, 0) << "once";
  EXPECT_EQ(gene->routine, Guest01::INTRO) << "he waits for the hand-over";
}

TEST_F(Gene, HisDaySetUps) {
  const struct {
    const char* what;
    Int         day;
    Bool        otherWorld;
    Bool        inactive;
    Int         routine, decal;
  } rows[] = {
      {"day 1: out of play", 1, false, true, 99, 0},
      {"day 0 too", 0, false, true, 99, 0},
      {"day 1 in another world: nothing", 1, true, false, 99, 3},
      {"day 3: nothing", 3, false, false, 99, 3},
      {"day 3 in another world: seated", 3, true, false, Guest01::SEATED, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    gene->setup();
    e->setInactive(false);
    e->decalKind = 3;
    e->noNightRest = false;
    gas->setEnabled(true);
    matches->setHidden(false);
    gene->routine = 99;
    Saves.mode = r.otherWorld ? GameSaves::OTHER : GameSaves::MAIN;
    gene->setDay(r.day);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->noNightRest, r.inactive);
    EXPECT_EQ(matches->hidden, r.inactive);
    EXPECT_EQ(gas->enabled, !r.inactive);
    EXPECT_EQ(gene->routine, r.routine);
    EXPECT_EQ(e->decalKind, r.decal);
  }
}

// --- his lines ---

TEST_F(Gene, TheTelevisionTurnedOffEarnsOneComplaintUntilItIsOnAgain) {
  const struct {
    Bool turn; // the television used before the update
    Bool on, complains;
  } rows[] = {{true, false, true}, {false, false, false}, {true, true, false}, {true, false, true}};
  gene->update();
  for (const auto& r : rows) {
    if (r.turn) tv->use(1);
    ASSERT_EQ(tv->on, r.on);
    quiet();
    gene->update();
    EXPECT_EQ(saidNow() == 9, r.complains) << r.on;
    if (r.complains) {
      EXPECT_GE(e->talkCooldown, Time.time() + 8);
      EXPECT_LE(e->talkCooldown, Time.time() + 15);
    }
  }
}

TEST_F(Gene, IdleLinesByWhatHeIsDoing) {
  const struct {
    const char*      what;
    Int              state, routine, asks;
    std::vector<Int> lines; // in turn
  } rows[] = {
      {"seated: 1 to 3 in turn", 26, Guest01::SEATED, 0, {1, 2, 3, 1}},
      {"after a trip: 5 to 8 in turn", 0, Guest01::TO_OVEN, 3, {5, 6, 7, 8, 5}},
  };
  for (const auto& r : rows) {
    e->state = r.state;
    gene->routine = r.routine;
    gene->asks = r.asks;
    gene->idleLine = 0;
    for (Int expected : r.lines) {
      quiet();
      const Flt now = Time.time();
      gene->idleTalk(2);
      EXPECT_EQ(saidNow(), expected) << r.what;
      EXPECT_GE(e->talkCooldown, now + 10) << r.what;
      EXPECT_LE(e->talkCooldown, now + 25) << r.what;
    }
  }
  // On the way back a random 2 or 3; walking before a trip 5, 10 or 11.
  const struct {
    Int              routine, asks;
    std::vector<Int> allowed;
  } random[] = {{Guest01::BACK, 3, {2, 3}}, {Guest01::TO_OVEN, 2, {5, 10, 11}}};
  for (const auto& r : random) {
    e->state = 0;
    gene->routine = r.routine;
    gene->asks = r.asks;
    for (Int i = 0; i < 12; i++) {
      quiet();
      gene->idleTalk(2);
      const Int line = saidNow();
      EXPECT_NE(std::find(r.allowed.begin(), r.allowed.end(), line), r.allowed.end()) << line;
    }
  }
  quiet();
  e->talking = true;
  gene->idleTalk(2);
  EXPECT_EQ(saidNow(), 0) << "not while talking";
}

TEST_F(Gene, UseTalksWithinItsCooldown) {
  e->state = 26;
  for (Int i = 0; i < 6; i++) {
    quiet();
    const Flt now = Time.time();
    gene->use();
    const Int line = saidNow();
    EXPECT_GE(line, 1);
    EXPECT_LE(line, 3) << "seated: 1 to 3";
    EXPECT_GE(e->talkCooldown, now + 8);
    EXPECT_LE(e->talkCooldown, now + 15);
  }
  e->talking = false;
  gene->use();
  EXPECT_EQ(saidNow(), 0) << "within the cooldown";
  // Standing: 10 or 11 at random, else 5 to 8 in turn.
  e->state = 0;
  for (Int i = 0; i < 12; i++) {
    quiet();
    gene->use();
    const Int line = saidNow();
    EXPECT_TRUE((line >= 5 && line <= 8) || line == 10 || line == 11) << line;
  }
}

TEST_F(Gene, ANoiseMakesHimWaitUnlessSeatedAndSayLineTwelve) {
  const struct {
    const char* what;
    Int         state;
    Int         afterState, next;
  } rows[] = {
      {"standing: he waits, then goes on", 0, 14, 0},
      {"acting", 9, 14, 9},
      {"seated: he stays", 26, 26, 0},
  };
  for (const auto& r : rows) {
    e->state = r.state;
    e->nextState = 0;
    quiet();
    gene->hearNoise();
    EXPECT_EQ(e->state, r.afterState) << r.what;
    EXPECT_EQ(e->nextState, r.next) << r.what;
    EXPECT_EQ(saidNow(), 12) << r.what;
  }
  // A second noise while he waits still returns him to what he did (no
  // routine of his own meanwhile).
  gene->routine = 99;
  e->state = 0;
  gene->hearNoise();
  frames(1);
  gene->hearNoise();
  EXPECT_EQ(e->nextState, 0);
  ASSERT_TRUE(until([&] { return e->state != 14; }, 5));
  EXPECT_EQ(e->state, 0);
}

// --- death ---

TEST_F(Gene, HisDeathRemovesTheGasPlaysTheOvenAndSetsTheAchievement) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  ST::Harness::Log().clear();
  gene->die();
  EXPECT_EQ(e->state, 1);
  EXPECT_TRUE(gas->stopRequest) << "the emitter leaves the world";
  EXPECT_TRUE(ST::Harness::Log().records("SetAchievement").empty()) << "without the statistics object";
  g.achievements = &stats;
  gasOven->use(1);
  ASSERT_TRUE(gasOven->animating);
  gene->die();
  EXPECT_FALSE(gasOven->animating) << "the oven's use played back to its start";
  EXPECT_TRUE(gasOven->nextForward);
  std::vector<std::string> set;
  for (const Platform::CallRecord& c : ST::Harness::Log().records("SetAchievement")) set.push_back(c.args);
  EXPECT_EQ(set, std::vector<std::string>{"ACH_KILL_2"});
}

// --- the exits ---

TEST_F(Gene, WhatHeCannotDoWithoutEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(seated());
  enum Lost { MATCHES, HAND_POINT };
  const struct {
    Lost        lost;
    const char* message;
  } rows[] = {{MATCHES, "Could not find matches"}, {HAND_POINT, "Handpoint missing from guest"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    const auto lose = [&] {
      if (r.lost == MATCHES) {
        matches->markUsed();
        gene->matches.clear();
        gene->setState(1); // the hand-over
      } else {
        e->hasHandPoint = false; // seated with the glass
        e->handPoint = nullptr;
        gene->think();
      }
    };
    EXPECT_EXIT(lose(), testing::ExitedWithCode(255), r.message);
  }
}
} // namespace guest01_test
