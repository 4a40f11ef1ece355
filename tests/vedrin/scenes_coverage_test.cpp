// Every cutscene number on one world that holds every scene's actors, their
// places and their props: each starts and returns to idle through its "End"
// events or held skips, without a crash; the numbers that never end by
// themselves (2 and 37 without a script, 42's plain fade, 43's test scene)
// apart. Every body animation of the world stands still to its "End": at
// 1.5 s for a skip-locked scene, which waits for it; far beyond the skips
// for the others, which the skips have to end.
//
// Sections: fixture · the numbers that end · the numbers that never end
#include <gtest/gtest.h>

#include <string>

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "cutscene_world.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/particles.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/weather.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound_volume.h"
#include "ui/game_menu.h"
#include "window_keys.h"

using namespace MV;

namespace scenes_coverage_test {

// ---- fixture -----------------------------------------------------------------

// The characters the scenes take by name or by their table entry. They
// stand in without their scripts (each script's own world is its tests'):
// the scenes' moves, not the characters' days, are what runs here.
const struct {
  const char16_t* name;
  Int             entry;
} CAST[] = {{u"Maid01", Scene::MAID01},     {u"Guest01", Scene::GUEST01},   {u"Janitor", Scene::JANITOR},
            {u"Butcher", Scene::BUTCHER},   {u"agnes", Scene::AGNES},       {u"Butler", Scene::BUTLER},
            {u"Maid02", Scene::MAID02},     {u"tom", Scene::TOM},           {u"Gardener", Scene::GARDENER},
            {u"Grandfather", Scene::GRANDFATHER}, {u"sguest", Scene::SGUEST}, {u"Tutor", Scene::TUTOR},
            {u"Maid03", Scene::MAID03},     {u"Driver", Scene::DRIVER},     {u"Mechanic", Scene::MECHANIC},
            {u"Mother", Scene::MOTHER},     {u"Police02", Scene::POLICE02}, {u"Priest01", Scene::PRIEST01},
            {u"Priest02", Scene::PRIEST02}, {u"Father", Scene::FATHER},     {u"Police01", Scene::POLICE01}};
// The waypoints the scenes place their actors and the player on.
constexpr const char16_t* WAYPOINTS[] = {
    u"start",          u"intro01b",           u"intro_vedrin",    u"Cutscene01out",       u"C02_guest",
    u"Cutscene03Main", u"maiddeath_vedrin",   u"maiddeath_vedrinroom", u"C04_cop",        u"C04_father",
    u"cutscene05",     u"GeneDeath_Vedrin",   u"C06_cop",         u"cutscene06c",         u"Cutscene06xmas",
    u"C07_cop",        u"Cutscene08b",        u"C08_5_cop",       u"janitorDeath",        u"Butcher",
    u"ButlerDeath",    u"ButlerDeathVedrin",  u"balcony",         u"copButchery",         u"vedrin_grandfather1",
    u"guest01",        u"maid01",             u"trayPoint",       u"Cutscene09a",         u"Cutscene09b",
    u"Cut09c",         u"Cut09d",             u"Cutscene10b",     u"Cutscene10c",         u"grandfather4",
    u"grandfather_final", u"Cutscene13",      u"Cut13b",          u"deputyWalk",          u"teacherDeath",
    u"Cutscene15",     u"cop_tocarage",       u"MechanicHandcuffs", u"Cutscene17",        u"Mechanic",
    u"Cutscene18",     u"Cutscene19",         u"C20",             u"tearoomPos",          u"copTearoomPos",
    u"DeputyDeath",    u"C13",                u"CutEndStartB",    u"CutEndStartC",        u"endScene",
    u"endVedrin"};
// The items the scenes hold or end the program without.
constexpr const char16_t* ITEMS[] = {u"Toms_bottle", u"lawnmower", u"fathersCup", u"tray", u"iceStick",
                                     u"wineglass",   u"matches",   u"Oven",       u"guestglass", u"guestwine",
                                     u"c9window",    u"gfwine",    u"satanbook",  u"revolver",   u"tutorwindow",
                                     u"nailgun",     u"tearoom_fan", u"openbook"};
// The doors the scenes open, shut or take.
constexpr const char16_t* DOORS[] = {u"maindoor02", u"vedrindoor", u"grandfatherroom01", u"loundryroom02",
                                     u"vedrin_grandfather4", u"tomsroom", u"kitchen"};

// The particle files the scenes load.
constexpr const char* PARTICLES[] = {"iceexplosion", "bloodBurst5",  "bloodBurst6",  "snow_splash2", "mindcontrol",
                                     "cigaretteSmoke", "bloodburst",  "bloodburst2", "bloodburst3", "bloodburst4",
                                     "bloodburst6",   "bloodburst8",  "bloodburst9", "bloodSpray2", "bloodSpray3",
                                     "bloodSpray4",   "bloodSpray5",  "bloodSpray6", "largedustcloud", "bodysmoke",
                                     "sparklesblack"};

class ScenesCoverage : public VedrinTest::CutsceneWorld {
 protected:
  void SetUp() override {
    meshParts.insert(meshParts.end(), {"hat", "icestick", "naked", "normal", "BulletHole", "HeadBlood", "HeadNormal",
                                       "cuffs", "gore", "pyjama"});
    CutsceneWorld::SetUp();
    if (HasFatalFailure()) return;
    keepEndOfGame();
    rigPlayer(PLAYER_AT); // the scenes that animate him wait for his animations' events
    ResourceLoader<Animation> = AnyAnim;
    for (const char16_t* w : WAYPOINTS) addWaypoint(w, {Vec(10, 0.1f, 10), Vec(11, 0.1f, 10), Vec(12, 0.1f, 11)});
    // The markers of the scenes' shots; the end's two ("start_run",
    // "endScene") are left out: its credits shot lasts 50 s of slowed time,
    // and without them the end runs on to its close at once.
    for (const char* m : {"roomCam", "tearoomCam"}) addMarker(m, Vec(14, 2, 14));
    Flt x = 2;
    for (const char16_t* i : ITEMS) addItem(i, Vec(x += 0.7f, 0.2f, 6));
    for (const char16_t* t :
         {u"obj/copwallet.obj", u"obj/special/cig.obj", u"obj/wayne_flashlight.obj", u"obj/deputyhead.obj"})
      addTemplate(t, Template::ITEM);
    for (const char16_t* t : {u"obj/special/bullet.obj", u"obj/particles/dust/largedustcloud.obj",
                              u"obj/particles/explosion/explosion.obj", u"obj/particles/fire/smokefire.obj",
                              u"obj/particles/explosion/fire.obj"})
      addTemplate(t, Template::STATIC);
    x = 2;
    for (const char16_t* d : DOORS) addDoor(d, Vec(x += 2, 1, 16));
    for (const char16_t* t : {u"obj/priest01.obj", u"obj/priest02.obj", u"obj/devil.obj", u"obj/special/cop.obj"})
      addTemplate(t, Template::CHARACTER);
    // The videos the scenes and their narrations play.
    for (const char* v : {"video/vedrin_halfintro.ogv", "video/narration_video.ogv"})
      ASSERT_NO_FATAL_FAILURE(writeVideo(v, 10));
    for (const char* n : PARTICLES) ASSERT_NO_FATAL_FAILURE(writeParticle(std::string(n) + ".particle"));
    // A winter scene snows: the snow falls over the world's water mesh.
    Game::ObjParams water = MVTest::ObjTemplate(Vec(10, 0, 10));
    water.mesh(true, MeshPtr().require(u"box.mesh"));
    MVTest::TextParam(water, u"name", u"watermesh");
    water.sortParams();
    g.triggers.New().create(water);
    x = 2;
    for (const auto& c : CAST) {
      EnemyManager& e = addActor(u"standIn", Vec(x += 1.5f, 0.9f, 4));
      e.name = c.name;
      GetGameGlobals().setCharacter(c.entry, &e);
    }
    for (Int i = 0; i < 3; i++) frame(); // the scripts set up, the bodies at rest
  }

  void TearDown() override {
    endAt = 1.5f;
    restoreEndOfGame();
    EffectsManager& fx = GetEffectsManager();
    for (Particles& p : fx.slots) p.del();
    fx.timedOn = false;
    TheWeather.reset();
    g.triggers.clear();
    g.coneLights.clear();
    g.usableAnimated.clear();
    CutsceneWorld::TearDown();
  }


  // The space bar held until the step moves on (a scene's slow motion
  // stretches the two seconds), then let go.
  void holdForOneSkip() {
    VedrinTest::HoldKey(0x39, true);
    const Int before = director.step;
    for (Int i = 0; i < 64 * 30 && director.number == started && director.step == before; i++) frame();
    VedrinTest::HoldKey(0x39, false);
    frame();
  }

  // Every animation the characters' fixture does not make: standing still
  // to its "End" (a face animation has none) and half a second on.
  static inline Flt endAt = 1.5f;
  static Bool AnyAnim(Animation& a, const Str& name) {
    if (MVTest::LoadChrAnimation(a, name)) return true;
    a._length = endAt + 0.5f;
    AnimKeys& k = a.getBone("Body");
    k.poss.setNum(1);
    k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
    const std::u16string file(name());
    if (file.size() < 10 || file.compare(file.size() - 10, 10, u"_face.anim") != 0) a.events.New().set("End", endAt);
    return true;
  }
};

// ---- the numbers that end ----------------------------------------------------

// How a number gets back to idle: a skip-locked scene by its own events
// only (the held space bar does nothing there); the others by the space bar
// held again and again, each hold one step on.
enum class Way { LOCKED, SKIPS };
struct Row {
  Int number;
  Way way;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.number; }

class ScenesCoverageTable : public ScenesCoverage, public testing::WithParamInterface<Row> {};

TEST_P(ScenesCoverageTable, StartsAndReturnsToIdle) {
  const Row row = GetParam();
  // A scene that can be skipped gets its "End"s too late to end it by
  // them: the skips have to.
  endAt = row.way == Way::LOCKED ? 1.5f : 100;
  startScene(row.number);
  frame();
  if (director.number == row.number) {
    EXPECT_EQ(director.skipLocked, row.way == Way::LOCKED);
  }
  if (row.way == Way::LOCKED) {
    // The gameplay frame's slow motion ends when its time is up (at once
    // here, where the gameplay state would ease it back).
    for (Int i = 0; i < 40 * 64 && director.number == row.number; i++) {
      frame();
      if (story.slowActive && Flt(Time.curTimeMs()) > story.slowEnd) Time.speed(1);
    }
    EXPECT_NE(director.number, row.number) << "still at step " << director.step << " after 40 s";
  } else {
    for (Int i = 0; i < 12 && director.number == row.number; i++) holdForOneSkip();
    EXPECT_NE(director.number, row.number) << "still at step " << director.step << " after 12 skips";
  }
  // Back to idle: nothing of the scene holds the player's view.
  EXPECT_FALSE(director.prepared && director.number == 0);
  EXPECT_FALSE(cc.cinematic && director.number == 0) << "the scene's camera outlives it";
}

INSTANTIATE_TEST_SUITE_P(AllNumbers, ScenesCoverageTable,
                         testing::Values(Row{1, Way::SKIPS}, Row{3, Way::SKIPS}, Row{4, Way::SKIPS},
                                         Row{5, Way::SKIPS}, Row{6, Way::LOCKED}, Row{7, Way::SKIPS},
                                         Row{8, Way::LOCKED}, Row{9, Way::SKIPS}, Row{10, Way::LOCKED},
                                         Row{11, Way::SKIPS}, Row{12, Way::LOCKED}, Row{13, Way::SKIPS},
                                         Row{14, Way::SKIPS}, Row{15, Way::LOCKED}, Row{16, Way::SKIPS},
                                         Row{17, Way::LOCKED}, Row{18, Way::SKIPS}, Row{19, Way::LOCKED},
                                         Row{20, Way::SKIPS}, Row{21, Way::LOCKED}, Row{22, Way::SKIPS},
                                         Row{23, Way::LOCKED}, Row{24, Way::SKIPS}, Row{25, Way::SKIPS}, Row{26, Way::SKIPS},
                                         Row{27, Way::SKIPS}, Row{28, Way::LOCKED}, Row{29, Way::SKIPS}, Row{30, Way::SKIPS},
                                         Row{31, Way::SKIPS}, Row{32, Way::SKIPS}, Row{33, Way::SKIPS}, Row{34, Way::LOCKED},
                                         Row{35, Way::LOCKED}, Row{36, Way::LOCKED}, Row{38, Way::SKIPS}, Row{39, Way::LOCKED},
                                         Row{40, Way::SKIPS}, Row{41, Way::SKIPS}),
                         [](const testing::TestParamInfo<Row>& i) { return "Cutscene" + std::to_string(i.param.number); });

// ---- the numbers that never end ----------------------------------------------

// 2 and 37 run no script: they hold the director until a reset; a skip
// only raises the step.
TEST_F(ScenesCoverage, TwoAndThirtySevenRunNoScriptAndNeverEnd) {
  for (Int number : {2, 37}) {
    SCOPED_TRACE(number);
    startScene(number);
    for (Int i = 0; i < 3 * 64; i++) frame();
    EXPECT_EQ(director.number, number);
    holdSkip();
    EXPECT_EQ(director.number, number);
    EXPECT_EQ(director.step, 1);
    director.reset();
  }
}

// 43 is the debug menu's test scene: it poses the first character and
// keeps the camera on it until a reset; a skip only raises the step.
TEST_F(ScenesCoverage, FortyThreeNeverEnds) {
  startScene(43);
  for (Int i = 0; i < 3 * 64; i++) frame();
  EXPECT_EQ(director.number, 43);
  EXPECT_EQ(director.actors[1], &g.enemies[0]);
  holdForOneSkip();
  EXPECT_EQ(director.number, 43);
  EXPECT_EQ(director.step, 1);
}

// 42's fade to black starts again every frame: it never gets past its
// first frame of fading in, and never ends by itself.
TEST_F(ScenesCoverage, FortyTwoRestartsItsFadeEveryFrame) {
  startScene(42);
  for (Int i = 0; i < 5 * 64; i++) frame();
  EXPECT_EQ(director.number, 42);
  EXPECT_TRUE(story.fadeActive);
  EXPECT_EQ(story.fadePhase, 0);
  EXPECT_LE(story.fadeTime, 1.5f * FRAME);
  EXPECT_EQ(story.fadeIn, 2);
  EXPECT_EQ(story.fadeHold, 1);
  EXPECT_EQ(story.fadeOut, 4);
}
} // namespace scenes_coverage_test
