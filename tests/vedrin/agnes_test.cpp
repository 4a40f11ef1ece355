// Agnes's meal on the manual clock: served before and after the poisoning
// (back to waiting, or poisoned with the music's situation 2), the bread and
// pen props swapped at the meal's events, her lines and her death; the
// Devil's set-up; the Dummy burning on every frame a fire ball touches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor_rig.h"
#include "characters/agnes.h"
#include "characters/enemy_manager.h"
#include "characters/figures.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "mesh/mesh.h"
#include "objects/fire_ball.h"
#include "objects/game_globals.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "ui/journal.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace agnes_test {
namespace ST = Platform::Steam;

// "agnes.mesh": her body with the parts "Bread" and "Pen" on the
// characters' rig.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"agnes.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "Bread", "Pen"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"actor.skel"));
  return true;
}
// Her meal: one second, the bread taken up at 0.2, the pen at 0.5 (its
// time runs once it has faded in, and it ends a second after it began).
Bool LoadAnimation(Animation& a, const Str& name) {
  if (!Equal(name(), u"anim/meal.anim")) return MVTest::LoadChrAnimation(a, name);
  a._length = 1;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(1);
  k.poss[0] = {0, Vec(0, 0.9f, 0), Vec(0, 0, 0)};
  a.events.New().set("bread", 0.2f);
  a.events.New().set("pen", 0.5f);
  return true;
}

class Figures : public VedrinTest::ActorFrames {
 protected:
  GameGlobals&           g = GetGameGlobals();
  VedrinTest::GameFolder files;
  Player*                player = nullptr;

  void SetUp() override {
    ActorFrames::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    // Her lines "<number>" (categories count in the order the sheet names
    // them: one row for each before hers).
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Agnes::CATEGORY, u"Agnes", 3));
    GetCameraControl().reset();
    GetGameMusic().situation = 0;
    player = &VedrinTest::NewPlayer(g, Vec(8, 0.9f, 5));
  }
  void TearDown() override {
    GetCameraControl().reset();
    GetGameMusic().situation = 0;
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.players.objClear();
    ActorFrames::TearDown();
  }
  EnemyManager& make(const char16_t* name, const char16_t* mesh = u"actor.mesh") {
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 0, 5), mesh);
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action1", u"anim/meal.anim");
    return makeActor(p, 3); // spawned: setup and setDay have run
  }
  std::u16string subtitle() const { return std::u16string(GetStoryScreen().subtitle()); }
};

// --- Agnes ---

TEST_F(Figures, AgnesWaitsOutOfThePhysicsWithTheBreadHidden) {
  EnemyManager& e = make(u"agnes", u"agnes.mesh");
  Agnes*        a = dynamic_cast<Agnes*>(e.script);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->phase, Agnes::WAITING);
  EXPECT_FALSE(e.ctrl.actor.collision() || e.ctrl.actor.ray());
  EXPECT_TRUE(e.ctrl.actor.kinematic());
  EXPECT_EQ(e.standingChoice, 1);
  EXPECT_TRUE(VedrinTest::Hidden(*e.mesh, 1)) << "Bread";
  EXPECT_EQ(g.character(5), &e);
  EXPECT_EQ(e.targetDay, 5);
  EXPECT_EQ(e.followUpCutscene, 13);
}

TEST_F(Figures, AServedMealBeforeAndAfterThePoisoning) {
  const struct {
    const char* what;
    Bool        poisoned;
    Int         phase, state, music;
  } rows[] = {{"served before", false, Agnes::WAITING, 2, 0}, {"served after", true, Agnes::POISONED, 10, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EnemyManager& e = make(u"agnes", u"agnes.mesh");
    Agnes&        a = *dynamic_cast<Agnes*>(e.script);
    e.nearby = true;
    if (r.poisoned) a.setState(2);
    a.setState(1);
    EXPECT_EQ(a.phase, Agnes::EATING);
    EXPECT_EQ(subtitle(), u"Agnes: 2") << "line 2 as the food comes";
    GetStoryScreen().subtitle.clear();
    a.setState(1);
    EXPECT_EQ(subtitle(), u"") << "nothing more while she eats";
    // The meal: action 1, the props swapped at its events, then its end.
    Bool breadShown = false;
    for (Int i = 0; i < 400 && a.phase == Agnes::EATING; i++) {
      step(e);
      breadShown |= !VedrinTest::Hidden(*e.mesh, 1) && VedrinTest::Hidden(*e.mesh, 2);
    }
    EXPECT_TRUE(breadShown) << "the bread at \"bread\"";
    EXPECT_TRUE(VedrinTest::Hidden(*e.mesh, 1) && !VedrinTest::Hidden(*e.mesh, 2)) << "the pen at \"pen\"";
    EXPECT_EQ(a.phase, r.phase);
    EXPECT_EQ(e.state, r.state);
    EXPECT_EQ(GetGameMusic().situation, r.music);
    g.enemies.clear();
  }
}

TEST_F(Figures, FoodServedUnderACutsceneCameraComesSilently) {
  EnemyManager& e = make(u"agnes", u"agnes.mesh");
  Agnes&        a = *dynamic_cast<Agnes*>(e.script);
  GetCameraControl().cinematic = true;
  a.setState(1);
  EXPECT_EQ(a.phase, Agnes::EATING);
  EXPECT_FALSE(e.talking);
}

TEST_F(Figures, AgnesIntroducesHerselfOnceThenRepeatsLineThree) {
  EnemyManager& e = make(u"agnes", u"agnes.mesh");
  Agnes&        a = *dynamic_cast<Agnes*>(e.script);
  for (const char16_t* line : {u"Agnes: 1", u"Agnes: 3", u"Agnes: 3"}) {
    e.talking = false;
    const Flt now = Time.time();
    a.idleTalk(5);
    EXPECT_EQ(subtitle(), line);
    EXPECT_GE(e.talkCooldown, now + 15);
    EXPECT_LE(e.talkCooldown, now + 30);
  }
  EXPECT_TRUE(a.introduced);
  EXPECT_FLOAT_EQ(GetProfileProgress(Agnes::PROFILE), 0.25f);
}

TEST_F(Figures, AgnesDies) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  EnemyManager& e = make(u"agnes", u"agnes.mesh");
  Agnes&        a = *dynamic_cast<Agnes*>(e.script);
  a.die();
  EXPECT_EQ(a.phase, Agnes::DEAD);
  EXPECT_EQ(e.state, 1);
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_KILL_5"]);
  ST::Harness::Reset();
}

// --- the Devil and the Dummy ---

TEST_F(Figures, TheDevilIsAnIdleActorOfTheParallelWorldAndNoOnesTarget) {
  EnemyManager& e = make(u"Devil");
  ASSERT_NE(dynamic_cast<Devil*>(e.script), nullptr);
  EXPECT_EQ(e.standingChoice, 1);
  EXPECT_TRUE(e.cutsceneActor);
  EXPECT_TRUE(e.parallelWorld);
  EXPECT_TRUE(e.noNightRest);
  EXPECT_EQ(e.targetDay, -1);
  EXPECT_EQ(e.displayName, Str("Lucifer"));
}

TEST_F(Figures, TheDummyBurnsOnEveryFrameOfAFireBallContact) {
  EnemyManager& e = make(u"Dummy");
  Dummy&        d = *dynamic_cast<Dummy*>(e.script);
  Actor         ball;
  ball.create(Ball(0.2f, Vec(5, 4, 5)), 1, nullptr, true).group(FireBall::GROUP);
  d.think();
  EXPECT_EQ(e.health, 100) << "not touched";
  ball.pos(e.ctrl.actor.pos());
  d.think();
  EXPECT_EQ(e.state, 24) << "knocked down burning";
  EXPECT_FLOAT_EQ(e.health, 0);
  d.think();
  EXPECT_FLOAT_EQ(e.health, -100) << "again the next frame";
  // Another group touching it does nothing.
  EnemyManager& other = make(u"Dummy");
  ball.group(6).pos(other.ctrl.actor.pos());
  dynamic_cast<Dummy&>(*other.script).think();
  EXPECT_EQ(other.health, 100);
}
} // namespace agnes_test
