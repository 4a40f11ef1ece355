// The deaths at the piano (8), the saw (10) and among the crows (12) and
// the talks after them (9, 11 with narration 2, 13 with narration 3) on the
// scene world: each started, run to its end on the manual clock and checked
// by its end state and the order of what it showed and played; the skip
// table; a death whose dying character plays nothing ending at once; the
// saw button's glow; agnes's death cry silent without a sound device; the
// exit texts of 12 and 13.
//
// Sections: fixture · 8 · 9 · 10 · 11 · 12 · 13 · skips · missing data ·
// exits
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "cutscene_world.h"
#include "cutscenes/scene_moves.h"
#include "frame/localization.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "part_meshes.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/static_animated.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "platform/dsound/dsound_harness.h"
#include "player/player.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "window_keys.h"

using namespace MV;
using VedrinTest::HoldKey;

namespace scenes_08_13_test {
constexpr Int SPACE = 0x39;
const Vec PIANO(4, 0.5f, 4), DEATH_SPOT(4, 0.1f, 6), WATCH_SPOT(2, 0.1f, 8), WATCH_FACING(3, 0.1f, 8);
const Vec SAW(10, 0.5f, 4), FALL_SPOT(10, 0.1f, 7), TALK_SPOT(6, 0.1f, 12), AGNES_AT(14, 0.1f, 10);
const Vec SAW_BLOOD(0, 1, 0.1f); // the saw's "Blood" point over its origin

// ---- fixture ---------------------------------------------------------------

// The scene world's loaders, with "button.mesh" (one part in a material of
// its own, whose glow the saw's button raises) and "saw.mesh" on "saw.skel"
// (the point "Blood") before them.
Bool (*SceneMesh)(Mesh&, const Str&) = nullptr;
Bool (*SceneSkel)(Skeleton&, const Str&) = nullptr;
Bool LoadPropMesh(Mesh& m, const Str& name) {
  if (Equal(name(), u"button.mesh") || Equal(name(), u"saw.mesh")) {
    m.create(1);
    std::snprintf(m.parts[0].name, sizeof(m.parts[0].name), "%s", "part");
    m.parts[0].setMaterial(MaterialPtr().require(u"button.mtrl"));
    m.box = Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.1f, 0.1f));
    if (Equal(name(), u"saw.mesh")) m.skeleton(Skeletons.require(u"saw.skel"));
    return true;
  }
  return SceneMesh(m, name);
}
// The scene rig also carries the points the scenes' people need: the
// janitor's script's "RightHandPoint", agnes's "trayPoint".
const Vec TRAY_POINT(0, 0.8f, 0.3f);
Bool LoadSawSkel(Skeleton& s, const Str& name) {
  if (Equal(name(), u"scene.skel")) {
    if (!SceneSkel(s, name)) return false;
    for (const auto& [point, at] : {std::pair{"RightHandPoint", Vec(0.3f, 1, 0.2f)}, std::pair{"trayPoint", TRAY_POINT}}) {
      SkelPoint& p = s.points.New();
      std::snprintf(p.name, sizeof(p.name), "%s", point);
      p.pos = at;
      p.bone = 0;
    }
    return true;
  }
  if (!Equal(name(), u"saw.skel")) return SceneSkel(s, name);
  MVTest::MakeRig(s, {{"Root", Vec(0, 0.5f, 0), Vec(0, 1, 0), -1, false}});
  SkelPoint& p = s.points.New();
  std::snprintf(p.name, sizeof(p.name), "%s", "Blood");
  p.pos = SAW_BLOOD;
  p.bone = 0;
  return true;
}

class DeathsAndTalks : public VedrinTest::CutsceneWorld {
 protected:
  EnemyManager *father = nullptr, *detective = nullptr, *mother = nullptr;

  void SetUp() override {
    meshParts = {"body", "Head", "Pen", "Bread", "plates"};
    CutsceneWorld::SetUp();
    SceneMesh = ResourceLoader<Mesh>;
    SceneSkel = ResourceLoader<Skeleton>;
    ResourceLoader<Mesh> = LoadPropMesh;
    ResourceLoader<Skeleton> = LoadSawSkel;
    anims = {
        {u"Anim/cutscenes/CutJanitorDeath.anim", 3, {{"Yell", 0.5f}, {"Die", 1}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut20_vedrin.anim", 3, {}},
        {u"Anim/cutscenes/Cut03_father.anim", 3, {{"step", 0.5f}, {"End", 2.5f}}},
        // The father's line on the frame of his "End" is still shown.
        {u"Anim/cutscenes/Cut03_father_face.anim", 3, {{"Line10", 2.5f}}},
        {u"Anim/cutscenes/Cut03_detective.anim", 3, {{"step", 0.7f}}},
        {u"Anim/cutscenes/Cut03_detective_face.anim", 3, {{"Line8", 0.3f}, {"Line9", 0.8f}, {"Line10", 1.2f}}},
        {u"Anim/butcher/fall.anim",
         3,
         {{"Light", 0.3f}, {"SlowMo", 0.4f}, {"Button", 0.6f}, {"Saw", 0.8f}, {"Yell", 1}, {"SwitchHead", 1.2f},
          {"Blood", 1.4f}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut04_father.anim",
         3,
         {{"mug", 0.4f}, {"Line1", 0.8f}, {"drink", 1.1f}, {"Door", 1.3f}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut04_father_face.anim", 3, {{"Line11", 0.5f}}},
        {u"Anim/cutscenes/Cut04_detective.anim", 3, {}},
        {u"Anim/cutscenes/Cut04_detective_face.anim", 3, {{"Line12", 0.6f}}},
        {u"Anim/agnes/die.anim", 3, {{"SlowMo", 0.3f}, {"Bird1", 0.4f}, {"bang", 0.9f}, {"Die", 1.2f}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut05_father.anim", 3, {{"End", 2.5f}}},
        {u"Anim/cutscenes/Cut05_father_face.anim", 3, {{"Line12", 0.5f}}},
        {u"Anim/cutscenes/Cut05_detective.anim", 3, {{"Drink", 0.6f}, {"lay", 1.1f}}},
        {u"Anim/cutscenes/Cut05_detective_face.anim", 3, {{"Line14", 0.3f}}},
        {u"Anim/cutscenes/Cut05_mother.anim", 3, {{"step", 0.4f}}},
        {u"Anim/cutscenes/Cut05_mother_face.anim", 3, {{"Line5", 0.9f}}},
    };
    // The days' titles, so that each new day's title has its text.
    std::vector<Line> lines;
    for (Int day = 0; day <= 20; day++) lines.push_back({Localization::DAYTITLE, day, u"Day"});
    lines.insert(lines.end(), {{Scene::DETECTIVE_CUT, 8, u"Dead"},
                                        {Scene::DETECTIVE_CUT, 9, u"Piano"},
                                        {Scene::DETECTIVE_CUT, 10, u"Strange"},
                                        {Scene::CHARLES_CUT, 10, u"Terrible"},
                                        {Scene::CHARLES_CUT, 11, u"Saw"},
                                        {Scene::DETECTIVE_CUT, 12, u"Accident"},
                                        {Scene::CHARLES_CUT, 12, u"Tea"},
                                        {Scene::DETECTIVE_CUT, 14, u"Crows"},
                                        {Scene::NANCY_CUT, 5, u"Poor"}});
    ASSERT_NO_FATAL_FAILURE(writeLines(lines));
    for (const char* s :
         {"sound/VoiceOvers_en/vo_ivor_dead.wav", "sound/VoiceOvers_en/vo_jed_dead.wav",
          "sound/VoiceOvers_en/vo_father_22.wav", "sound/sfx/ui_item_get.ogg", "sound/sfx/effect_meat_sawing.ogg",
          "sound/sfx/effect_goresounds.ogg", "sound/sfx/object_crow_01.wav", "sound/sfx/sfx_banging.wav",
          "sound/sfx/sfx_mug.wav", "sound/sfx/sfx_drink.wav", "sound/sfx/effect_dropwood.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
    for (Int n = 1; n <= 5; n++) {
      ASSERT_NO_FATAL_FAILURE(writeSound("sound/sfx/movement/walk_tile_0" + std::to_string(n) + ".wav"));
      ASSERT_NO_FATAL_FAILURE(writeSound("sound/sfx/movement/walk_wood_0" + std::to_string(n) + ".wav"));
    }
    for (const char* p : {"bloodBurst5.particle", "bloodBurst6.particle", "bloodBurst7.particle",
                          "bloodSpray.particle", "bloodSpray2.particle", "mindcontrol.particle"})
      ASSERT_NO_FATAL_FAILURE(writeParticle(p));
    // Longer than a hold of the skip key.
    ASSERT_NO_FATAL_FAILURE(writeVideo("video/narration_video.ogv", 40));
    addTemplate(u"obj/particles/dust/largedustcloud.obj", Template::STATIC);
    addWaypoint(u"janitorDeath", {DEATH_SPOT});
    addWaypoint(u"vedrin_grandfather1", {WATCH_SPOT, WATCH_FACING});
    addWaypoint(u"Butcher", {SAW, FALL_SPOT});
    addWaypoint(u"copButchery", {WATCH_SPOT, WATCH_FACING});
    for (const char16_t* w : {u"Cutscene03Main", u"C04_cop", u"cutscene05"}) addWaypoint(w, {TALK_SPOT});
  }
  void TearDown() override {
    g.usableAnimated.clear();
    g.coneLights.clear();
    CutsceneWorld::TearDown();
  }

  // The father, the detective and (for 13) the mother, each away from the
  // talking spot and in an AI state of its own.
  void talkers(Bool withMother) {
    father = &addActor(u"Father", TALK_SPOT + Vec(3, 0, 0));
    detective = &addActor(u"Police01", TALK_SPOT + Vec(-3, 0, 0));
    father->state = 2;
    detective->state = 1;
    if (!withMother) return;
    mother = &addActor(u"Mother", TALK_SPOT + Vec(0, 0, 3));
    mother->state = 2;
  }
  // A usable object of that name on `mesh`.
  UsableAnimated& usable(const char16_t* name, const Vec& at, const char16_t* mesh) {
    UsableAnimated&     u = g.usableAnimated.New();
    Game::ObjParams     p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(mesh));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    u.create(p);
    return u;
  }
  ObjLightCone& coneLight(const char16_t* name, const Vec& at) {
    ObjLightCone&   l = g.coneLights.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    l.create(p);
    return l;
  }
  // An animated static object of that name, hidden as a bird.
  StaticAnimated& crow(const Vec& at) {
    StaticAnimated& s = g.animatedStatics.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"box.mesh"));
    MVTest::TextParam(p, u"name", u"birdagnes");
    Param& bird = p.params.New();
    bird.name = u"bird";
    bird.type = PARAM_BOOL;
    bird.value.b = true;
    p.sortParams();
    s.create(p);
    return s;
  }
  // The butcher's fall ready: he, the saw, its button, the lamp's light.
  EnemyManager& butchery() {
    EnemyManager& jed = addActor(u"Butcher", SAW + Vec(3, -0.4f, 3));
    // Posed by its update, as every frame of the game poses it.
    usable(u"circularsaw", SAW, u"saw.mesh").update();
    VedrinTest::NewItem(g, u"sawbutton", SAW + Vec(0.5f, 0.3f, 0), u"button.mesh");
    coneLight(u"blight", SAW + Vec(0, 2, 0));
    return jed;
  }
  // Frames until scene `number` is over (a failure after `seconds`). A talk
  // ends with the next day, whose waking up is a scene of its own.
  void runScene(Int number, Flt seconds = 60) {
    EXPECT_TRUE(runUntil([&] { return director.number != number; }, seconds)) << "cutscene " << number << " still runs";
  }
  // Frames until the character has spawned (its script set up), as every
  // character of a running game has.
  Bool spawned(EnemyManager& e) { return runUntil([&] { return e.state != 4; }, 5); }
  static Material& ButtonMaterial() { return *MaterialPtr().require(u"button.mtrl"); }
  static Int Day() { return GetWorldTime().day; }
};

// ---- 8 ---------------------------------------------------------------------

TEST_F(DeathsAndTalks, EightTheJanitorDiesAtThePianoAndLiesWhereHeFell) {
  EnemyManager& ivor = addActor(u"Janitor", Vec(6, 0, 2));
  ASSERT_TRUE(spawned(ivor));
  ItemObject&   piano = addItem(u"flygel", PIANO);
  piano.animTime = 3;
  const Int statics = g.statics.elms(), day = Day();
  startScene(8, 7, 30, false);
  frame();
  EXPECT_TRUE(director.skipLocked);
  EXPECT_TRUE(piano.animating);
  EXPECT_LT(piano.animTime, 0.1f) << "the piano's own animation from its start";
  EXPECT_LT(Dist(player->pos(), WATCH_SPOT), 1) << "the player on his waypoint, facing its point 1";
  EXPECT_TRUE(player->scripted) << "in his watching pose";
  ASSERT_TRUE(ivor.cutsceneActor);
  runScene(8);
  expectInOrder({"sound sound/VoiceOvers_en/vo_ivor_dead.wav", "fade 0 1 3"});
  EXPECT_EQ(g.statics.elms(), statics + 2) << "the scene's dust cloud at his head and his script's at his feet";
  EXPECT_EQ(ivor.state, 1) << "his script's death";
  EXPECT_LT(Dist(ivor.pos(), DEATH_SPOT), 0.2f) << "nothing saved: he stays where he died";
  EXPECT_EQ(Day(), day);
  EXPECT_FALSE(director.skipLocked);
}

// ---- 9 ---------------------------------------------------------------------

TEST_F(DeathsAndTalks, NineTheTalkAfterTheJanitorPutsBothBackAndBeginsTheNextDay) {
  talkers(false);
  const Vec fatherAt = father->pos(), detectiveAt = detective->pos();
  const Int day = Day();
  startScene(9, 7, 30, true);
  frame();
  EXPECT_TRUE(player->hidden);
  EXPECT_TRUE(player->ctrl.actor.kinematic()) << "frozen";
  EXPECT_LT(Dist(player->pos(), detectiveAt + Vec(0, 0, 2)), 0.5f);
  EXPECT_EQ(GetWorldTime().hour, 7);
  ASSERT_TRUE(father->cutsceneActor && detective->cutsceneActor);
  runScene(9);
  expectInOrder({"subtitle Dead", "subtitle Piano", "subtitle Strange", "subtitle Terrible"});
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_tile_0"), 2) << "one step each";
  EXPECT_LT(Dist(father->pos(), fatherAt), 0.2f);
  EXPECT_LT(Dist(detective->pos(), detectiveAt), 0.2f);
  // Their saved states come back too, but their own scripts' set-up of the
  // new day may give them others (the father's work loop): they are only out
  // of the scene's.
  EXPECT_NE(father->state, EnemyManager::STATE_CUTSCENE);
  EXPECT_FALSE(father->cutsceneActor);
  EXPECT_NE(detective->state, EnemyManager::STATE_CUTSCENE);
  EXPECT_FALSE(detective->cutsceneActor);
  EXPECT_EQ(Day(), day + 1);
  EXPECT_EQ(director.number, CutsceneDirector::WAKE_UP) << "the new day wakes him in his room";
}

// ---- 10 --------------------------------------------------------------------

TEST_F(DeathsAndTalks, TenTheButcherFallsAtTheSawAndIsLeftWhereHeFell) {
  EnemyManager& jed = butchery();
  ButtonMaterial().glow = 0;
  startScene(10, 7, 30, false);
  frame();
  EXPECT_TRUE(director.skipLocked);
  const OrientP* blood = g.usableAnimated[0].skel.findPoint("Blood");
  ASSERT_NE(blood, nullptr);
  EXPECT_TRUE(director.savedPos[1].any());
  EXPECT_LT(Dist(director.savedPos[1], blood->pos), 0.01f) << "the saw's blood point kept";
  EXPECT_LT(Dist(player->pos(), WATCH_SPOT), 1);
  ASSERT_TRUE(runUntil([&] { return jed.mainMotion.time > 1.25f; }));
  EXPECT_TRUE(VedrinTest::Hidden(*jed.mesh, 1)) << "his head, from \"SwitchHead\"";
  EXPECT_FALSE(VedrinTest::Hidden(*jed.mesh, 0));
  runScene(10);
  expectInOrder({"sound sound/VoiceOvers_en/vo_jed_dead.wav", "fade 0 1 3"});
  EXPECT_TRUE(g.coneLights[0].timeOn) << "the lamp shines from \"Light\"";
  EXPECT_EQ(jed.state, 1);
  EXPECT_LT(Dist(jed.pos(), FALL_SPOT - Vec(0, 0.45f, 0)), 0.2f) << "where he fell, not at the saw";
}

// The glow rises only after "Button", stops once it reaches 0.9, and a glow
// already at 0.9 or more is left alone.
TEST_F(DeathsAndTalks, TenTheButtonsGlowRisesToNinetenthsAndNoFurther) {
  butchery();
  const struct {
    Flt start, low, high;
  } rows[] = {{0, 0.9f, 0.95f}, {0.95f, 0.95f, 0.95f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.start);
    ButtonMaterial().glow = r.start;
    startScene(10, 7, 30, false);
    ASSERT_TRUE(runUntil([&] { return director.actors[1] && director.actors[1]->mainMotion.time > 0.55f; }));
    EXPECT_EQ(ButtonMaterial().glow, r.start) << "not before \"Button\"";
    runScene(10);
    EXPECT_GE(ButtonMaterial().glow, r.low);
    EXPECT_LE(ButtonMaterial().glow, r.high);
    g.enemies[0].state = 2;
  }
}

// ---- 11 --------------------------------------------------------------------

TEST_F(DeathsAndTalks, ElevenTheWorkroomThenNarrationTwoThenTheNextDay) {
  talkers(false);
  DoorsObject& door = addDoor(u"fatherworkroom", TALK_SPOT + Vec(1, 1, 0));
  ItemObject&  cup = addItem(u"fathersCup", TALK_SPOT + Vec(0, 1, 1));
  const Vec    fatherAt = father->pos(), detectiveAt = detective->pos(), cupAt = cup.pos();
  const Int    day = Day();
  startScene(11, 7, 30, true);
  frame();
  EXPECT_TRUE(cup.actor().kinematic());
  EXPECT_LT(Dist(player->pos(), detectiveAt + Vec(0, 0, 1)), 0.5f);
  frame();
  const Int hand = father->skel.findBoneI("Extern02");
  ASSERT_GE(hand, 0);
  EXPECT_LT(Dist(cup.pos(), father->skel.skeleton()->bones[hand].pos * father->skel.bone(hand).matrix()), 0.01f)
      << "in the father's hand";
  EXPECT_GT(Dist(cup.pos(), cupAt), 0.5f);
  runScene(11);
  expectInOrder({"sound sound/sfx/sfx_mug.wav", "subtitle Saw", "subtitle Accident",
                 "sound sound/VoiceOvers_en/vo_father_22.wav", "sound sound/sfx/sfx_drink.wav", "narration",
                 "fade 0 1 3"});
  EXPECT_NE(door.state(), Game::DOOR_CLOSED) << "opened at \"Door\"";
  EXPECT_FALSE(story.narrationRunning);
  EXPECT_LT(Dist(father->pos(), fatherAt), 0.2f);
  EXPECT_EQ(Day(), day + 1);
}

// ---- 12 --------------------------------------------------------------------

TEST_F(DeathsAndTalks, TwelveAgnesDiesAmongTheCrowsWithTheTrayOnHerLap) {
  EnemyManager&   agnes = addActor(u"agnes", AGNES_AT);
  StaticAnimated& bird = crow(AGNES_AT + Vec(1, 0, 0));
  ItemObject&     tray = addItem(u"tray", AGNES_AT + Vec(3, 0.5f, 0));
  writeSound("sound/VoiceOvers_en/vo_agnes_dead.wav");
  const Int day = Day();
  startScene(12, 7, 30, false);
  frame();
  EXPECT_TRUE(director.skipLocked);
  EXPECT_FALSE(bird.bird) << "the crow shows and moves";
  EXPECT_TRUE(bird.animating);
  ASSERT_TRUE(agnes.cutsceneActor);
  EXPECT_LT(Dist(agnes.pos(), AGNES_AT), 0.2f) << "she dies where she stands";
  ASSERT_TRUE(runUntil([&] { return agnes.mainMotion.time > 1.3f; }));
  EXPECT_TRUE(agnes.voice.playing()) << "her death cry on her own voice";
  runScene(12);
  expectInOrder({"sound sound/sfx/object_crow_01.wav", "sound sound/sfx/sfx_banging.wav",
                 "sound sound/VoiceOvers_en/vo_agnes_dead.wav"});
  EXPECT_TRUE(bird.removeRequest) << "the crow leaves with the scene";
  EXPECT_EQ(agnes.state, 1);
  EXPECT_LT(Dist(tray.pos(), AGNES_AT), 1.5f) << "the tray stays on her lap";
  EXPECT_EQ(Day(), day);
}

// ---- 13 --------------------------------------------------------------------

TEST_F(DeathsAndTalks, ThirteenTheTeaRoomThenNarrationThreeThePlacesBackTheStatesLeft) {
  talkers(true);
  UsableAnimated& tv = usable(u"tearoomtv", TALK_SPOT + Vec(0, 0, -2), u"box.mesh");
  const Bool      tvOn = tv.on;
  const Vec       motherAt = mother->pos();
  const Int       motherState = mother->state;
  const Int       day = Day();
  startScene(13, 7, 30, true);
  frame();
  EXPECT_NE(tv.on, tvOn) << "the television comes on";
  EXPECT_TRUE(player->hidden);
  runScene(13);
  expectInOrder({"subtitle Crows", "subtitle Tea", "sound sound/sfx/sfx_drink.wav", "subtitle Poor",
                 "sound sound/sfx/effect_dropwood.wav", "narration"});
  EXPECT_LT(Dist(mother->pos(), motherAt), 0.2f);
  // No state saved: finish leaves it, and her pose, taken twice in the
  // scene, gives back the state she had before the first.
  EXPECT_EQ(mother->state, motherState);
  EXPECT_EQ(Day(), day + 1);
}

// ---- skips -----------------------------------------------------------------

// Holds of the skip key through each scene: the deaths ignore them, 9 ends
// at the first, 11 and 13 go from their talk to their narration at the
// first; a hold while the narration's video plays does nothing (the
// director's rule), and the narration ends the scene with its video.
TEST_F(DeathsAndTalks, SkipTable) {
  const struct {
    Int  number;
    Int  holds;   // held in a row from the first step frame
    Bool running; // after them
    Int  step;    // the step then (while running)
  } rows[] = {{8, 1, true, 0},  {10, 1, true, 0}, {12, 1, true, 0}, {9, 1, false, 0},
              {11, 1, true, 2}, {11, 2, true, 2},  {13, 1, true, 3}, {13, 2, true, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "cutscene " << r.number << ", " << r.holds << " holds");
    g.enemies.clear();
    g.items.clear();
    g.usableAnimated.clear();
    g.coneLights.clear();
    talkers(true);
    addActor(u"Janitor", Vec(6, 0, 2));
    addItem(u"flygel", PIANO);
    butchery();
    addActor(u"agnes", AGNES_AT);
    writeSound("sound/VoiceOvers_en/vo_agnes_dead.wav");
    // The deaths' animations made long enough to outlast the holds.
    for (VedrinTest::SceneAnim& a : anims)
      if (a.path == u"Anim/cutscenes/CutJanitorDeath.anim" || a.path == u"Anim/butcher/fall.anim" ||
          a.path == u"Anim/agnes/die.anim")
        a.length = 20, a.events = {{"End", 19}};
    startScene(r.number, 7, 30, true);
    frame();
    for (Int i = 0; i < r.holds; i++) {
      // Held just over the two seconds whatever the scene does meanwhile.
      HoldKey(SPACE, true);
      for (Int f = 0; f < 2 * 64 + 8; f++) frame();
      HoldKey(SPACE, false);
      frame();
    }
    EXPECT_EQ(director.number == r.number, r.running);
    if (r.running) {
      EXPECT_EQ(director.step, r.step);
    }
    if (r.running && r.step > 1) {
      EXPECT_TRUE(story.narrationRunning);
    }
    runScene(r.number);
    director.reset();
  }
}

// ---- missing data ----------------------------------------------------------

// A death that cannot be skipped and whose dying character plays nothing
// (the character, its waypoint or its animation missing) ends at once.
TEST_F(DeathsAndTalks, ADeathWhoseCharacterPlaysNothingEndsAtOnce) {
  const struct {
    Int             number;
    const char16_t* character; // null: none
    const char16_t* anim;      // the animation taken away, or null
  } rows[] = {{8, nullptr, nullptr}, {8, u"Janitor", u"Anim/cutscenes/CutJanitorDeath.anim"},
              {10, nullptr, nullptr}, {10, u"Butcher", u"Anim/butcher/fall.anim"},
              {12, nullptr, nullptr}, {12, u"agnes", u"Anim/agnes/die.anim"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "cutscene " << r.number);
    g.enemies.clear();
    if (r.character) addActor(r.character, DEATH_SPOT + Vec(2, 0, 2));
    if (r.anim)
      for (VedrinTest::SceneAnim& a : anims)
        if (a.path == r.anim) a.path = u"Anim/elsewhere.anim";
    startScene(r.number, 7, 30, false);
    frame();
    frame();
    EXPECT_FALSE(director.running());
  }
}

// Agnes's death cry without a sound device: the scene ends silently.
TEST_F(DeathsAndTalks, TwelveWithoutASoundDeviceEndsSilently) {
  {
    MVTest::ClockPump pump;
    ShutSound();
  }
  Platform::DSound::Harness::SetDevicePresent(false);
  ASSERT_FALSE(InitSound());
  EnemyManager& agnes = addActor(u"agnes", AGNES_AT);
  startScene(12, 7, 30, false);
  runScene(12);
  EXPECT_EQ(agnes.state, 1);
  Platform::DSound::Harness::SetDevicePresent(true);
}

// ---- exits -----------------------------------------------------------------

// The scenes' game-data faults end the program with their texts: agnes's
// death cry missing while a sound device plays, the detective's body
// without the prop bone.
TEST_F(DeathsAndTalks, ExitTexts) {
  const struct {
    Int         number;
    const char* text;
  } rows[] = {{12, "FUQ"}, {13, "Error:21235 \n COP MISSING EXTERN02 BONe"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    EXPECT_EXIT(
        {
          if (r.number == 12) {
            addActor(u"agnes", AGNES_AT);
          } else {
            talkers(true);
            meshParts = {"body"};
            // A detective of the characters' plain rig, which has no prop bone.
            g.enemies.clear();
            father = &addActor(u"Father", TALK_SPOT);
            EnemyManager&   cop = g.enemies.New();
            Game::ObjParams p = MVTest::ChrTemplate(TALK_SPOT, u"actor.mesh");
            MVTest::TextParam(p, u"name", u"Police01");
            p.sortParams();
            cop.create(p);
          }
          startScene(r.number, 7, 30, false);
          runUntilIdle();
        },
        testing::ExitedWithCode(255), r.text);
  }
}
} // namespace scenes_08_13_test
