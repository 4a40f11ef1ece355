// The winter scenes on the scene world: the Christmas dinner's table and
// its end, the butler's death holding the player, the telephone call's
// parts into narration 4, Jovita's fall darkening her eyes and giving the
// effects volume back as it was, the detective and uncle Tom into narration
// 5; the skip rules of the five, the locked scenes with nothing to wait for,
// the call waiting without its place outside, and the texts the scenes end
// the program with.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "characters/enemy_script.h"
#include "cutscene_world.h"
#include "cutscenes/scene_moves.h"
#include "graphics/particles.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/item_object.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "objects/world_time.h"
#include "sound/sound_volume.h"

using namespace MV;

namespace scenes_14_18_test {
// The scenes' animations: body events and face events at known times.
struct AnimRow {
  const char16_t*                          name; // under "Anim/cutscenes/", without ".anim"
  Flt                                      length;
  std::vector<std::pair<std::string, Flt>> body, face;
};
const AnimRow ANIMS[] = {
    {u"Cut06xmas_father", 3.2f, {{"step", 0.5f}, {"End", 2.9f}}, {{"Line14", 0.3f}, {"Line18", 1.2f}}},
    {u"Cut06xmas_grandfather", 3, {}, {{"Line2", 1.5f}}},
    {u"Cut06xmas_butler", 3, {{"step", 0.8f}}, {{"Line1", 2}}},
    {u"CutButlerDeathVedrin", 4, {}, {}},
    {u"CutButlerDeath", 4,
     {{"Break", 0.5f}, {"texture", 0.8f}, {"dead", 1}, {"SlowMo", 1.2f}, {"Die", 1.5f}, {"End", 3}}, {}},
    {u"Cut06a_father", 2, {{"button", 0.2f}, {"tele", 0.4f}, {"police", 0.6f}, {"End", 1.8f}},
     {{"Line19", 0.8f}, {"Line1", 1.2f}}},
    {u"Cut06b_father", 2, {{"step", 0.3f}, {"End", 1.8f}}, {{"Line21", 0.5f}}},
    {u"Cut06b_detective", 2, {{"step", 0.6f}}, {{"Line17", 0.9f}}},
    {u"Cut06c_wayne", 2, {{"step", 0.4f}}, {{"Line3", 0.7f}}},
    {u"Cut06c_detective", 2,
     {{"nudge", 0.2f}, {"dumpsmoke", 0.4f}, {"smoking", 0.6f}, {"leather", 0.8f}, {"End", 1.8f}},
     {{"smoke", 0.5f}, {"Line20", 1}}},
    {u"CutJovitaDeath", 3, {{"sfade", 0.2f}, {"slowmo", 0.4f}, {"groundhit", 0.6f}, {"Eyes", 0.8f}, {"End", 2.5f}}, {}},
    {u"Cut07_father", 2, {{"step", 0.3f}, {"End", 1.8f}}, {{"Line26", 0.5f}}},
    {u"Cut07_detective", 2, {}, {{"Line23", 0.8f}}},
    {u"Cut07_uncletom", 2, {}, {{"Line1", 1.1f}}},
};
// Every one-shot the scenes play, so that the record names it.
const char* const SOUNDS[] = {"sound/sfx/sfx_button.wav",
                              "sound/sfx/sfx_telephone.wav",
                              "sound/sfx/sfx_nudge.wav",
                              "sound/sfx/sfx_dumpsmoke.wav",
                              "sound/sfx/sfx_leather.wav",
                              "sound/VoiceOvers_en/vo_alastair_dead.wav",
                              "sound/VoiceOvers_en/vo_policeoperator_1.wav",
                              "sound/VoiceOvers_en/vo_detective_smoking.wav"};
const char* const PARTICLES[] = {"iceexplosion", "bloodBurst5", "bloodBurst6", "snow_splash2", "mindcontrol",
                                 "cigaretteSmoke"};
constexpr char16_t HEAD_BLOOD[] = u"Data/Characters/butler/material/head_blood.mtrl";
// The material cache's loader that loads nothing.
Bool NoMaterial(Material&, const Str&) { return false; }

class WinterScenes : public VedrinTest::CutsceneWorld {
 protected:
  Material eyes;     // Jovita's eyes, on part 2 of the scenes' mesh
  MeshPtr  eyesMesh; // the mesh they were put on, given back its own at the end

  void SetUp() override {
    meshParts.insert(meshParts.end(), {"hat", "icestick", "naked", "normal"});
    CutsceneWorld::SetUp();
    for (const AnimRow& r : ANIMS) {
      const std::u16string base = std::u16string(u"Anim/cutscenes/") + r.name;
      anims.push_back({base + u".anim", r.length, r.body});
      if (!r.face.empty()) anims.push_back({base + u"_face.anim", r.length, r.face});
    }
    for (const char* s : SOUNDS) writeSound(s);
    ASSERT_NO_FATAL_FAILURE(writeSteps({"wood", "concrete"}));
    for (const char* n : PARTICLES) ASSERT_NO_FATAL_FAILURE(writeParticle(std::string(n) + ".particle"));
    // The winter evening snows: the snow falls over the world's water mesh.
    Game::ObjParams water = MVTest::ObjTemplate(Vec(10, 0, 10));
    water.mesh(true, MeshPtr().require(u"box.mesh"));
    MVTest::TextParam(water, u"name", u"watermesh");
    water.sortParams();
    g.triggers.New().create(water);
    ASSERT_NO_FATAL_FAILURE(writeVideo("video/narration_video.ogv", 10));
    addTemplate(u"obj/particles/dust/largedustcloud.obj", Template::STATIC);
    using namespace Scene;
    std::vector<Line> lines{{CHARLES_CUT, 14, u"Merry Christmas."},
                                        {CHARLES_CUT, 18, u"To the family."},
                                        {FABIUS_CUT, 2, u"Hm."},
                                        {ALASTAIR_CUT, 1, u"Dinner is served."},
                                        {CHARLES_CUT, 19, u"Police, please."},
                                        {CHARLES_CUT, 1, u"Not this one."},
                                        {WAYNE_CUT, 1, u"Hello?"},
                                        {CHARLES_CUT, 21, u"Come in."},
                                        {DETECTIVE_CUT, 17, u"Where was he?"},
                                        {WAYNE_CUT, 3, u"I saw nothing."},
                                        {DETECTIVE_CUT, 20, u"A light?"},
                                        {CHARLES_CUT, 26, u"Another one."},
                                        {DETECTIVE_CUT, 23, u"Sit down."},
                                        {TOM_CUT, 1, u"Not me."}};
    // The days' titles (a follow-up's finish begins the next day).
    for (Int day = 1; day <= 20; day++)
      lines.push_back({Localization::DAYTITLE, day, std::u16string(Str(S + "Day " + day)())});
    ASSERT_NO_FATAL_FAILURE(writeLines(lines));
  }
  void TearDown() override {
    if (eyesMesh) eyesMesh->parts[2].setMaterial(MaterialPtr());
    eyesMesh.clear();
    SoundVolume.fx(1);
    TheWeather.reset();
    g.triggers.clear();
    CutsceneWorld::TearDown();
  }


 public:
  // The worlds the tables of cases build.
  using CutsceneWorld::addActor;
  using CutsceneWorld::addWaypoint;

  // A dining chair with its sitting animations.
  StaticObject& chair(const Str& name, const Vec& at) {
    StaticObject&   s = g.statics.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.sortParams();
    s.create(p);
    s.chair = true;
    s.objName = name;
    s.chairAnim = u"anim/sit.anim";
    s.chairLoopAnim = u"anim/sitloop.anim";
    return s;
  }
  // The record's entries holding these texts, in this order.
  void expectTextsInOrder(std::initializer_list<std::string> texts) const {
    size_t at = 0;
    for (const std::string& t : texts) {
      while (at < record.size() && record[at].find(t) == std::string::npos) at++;
      if (at == record.size()) {
        std::string all;
        for (const std::string& r : record) all += "\n  " + r;
        FAIL() << "\"" << t << "\" missing or out of order in the record:" << all;
      }
      at++;
    }
  }
  Bool recordHas(const std::string& text) const {
    for (const std::string& r : record)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  static Bool PartHidden(const EnemyManager& e, CChar8* part) {
    for (Int i = 0; i < e.mesh->parts.elms(); i++)
      if (Equal(e.mesh->parts[i].name, part)) return e.mesh->parts[i].flag & MSHP_HIDDEN;
    ADD_FAILURE() << "no part " << part;
    return false;
  }

  // The call's world: the father, the detective and Wayne with their places.
  struct Call {
    EnemyManager *father, *detective, *wayne;
  };
  Call callWorld(Bool outside = true, Template cigKind = Template::ITEM) {
    Call c{&addActor(u"Father", Vec(4, 0.9f, 4)), &addActor(u"Police01", Vec(6, 0.9f, 4)),
           &addActor(u"sguest", Vec(8, 0.9f, 4))};
    addWaypoint(u"C04_father", {Vec(5, 0.9f, 8)});
    addWaypoint(u"C06_cop", {Vec(7, 0.9f, 8)});
    if (outside) addWaypoint(u"cutscene06c", {Vec(9, 0.9f, 12)});
    addTemplate(u"obj/special/cig.obj", cigKind, u"cig");
    return c;
  }
  // The table's world: the father, the detective and Tom at "C07_cop".
  struct Table {
    EnemyManager *father, *detective, *tom;
  };
  Table tableWorld() {
    Table t{&addActor(u"Father", Vec(4, 0.9f, 4)), &addActor(u"Police01", Vec(6, 0.9f, 4)),
            &addActor(u"tom", Vec(8, 0.9f, 4))};
    addWaypoint(u"C07_cop", {Vec(5, 0.9f, 8), Vec(6, 0.9f, 8)});
    return t;
  }
  // The butler's death: the butler, the ice stick and both places.
  EnemyManager& butlerWorld(Bool placed = true) {
    EnemyManager& b = addActor(u"Butler", Vec(4, 0.9f, 4));
    addItem(u"iceStick", Vec(5, 0.5f, 5));
    addWaypoint(u"ButlerDeathVedrin", {Vec(7, 0.9f, 7), Vec(5, 0.9f, 7)});
    if (placed) addWaypoint(u"ButlerDeath", {Vec(5, 0.9f, 6)});
    return b;
  }
  // Jovita on the balcony, her eyes on part 2.
  EnemyManager& balconyWorld(Bool placed = true) {
    EnemyManager& j = addActor(u"Maid02", Vec(4, 0.9f, 4));
    if (placed)
      addWaypoint(u"balcony",
                  {Vec(3, 3, 3), Vec(3.5f, 3, 3), Vec(4, 3, 3), Vec(4.5f, 3, 3), Vec(5, 3, 3), Vec(5.5f, 3, 3)});
    eyes.color = Vec4(0.5f, 0.45f, 0.4f, 1);
    eyesMesh = j.mesh;
    eyesMesh->parts[2].setMaterial(MaterialPtr(&eyes));
    return j;
  }
};

// --- 14 -----------------------------------------------------------------------

TEST_F(WinterScenes, TheChristmasDinnerSeatsTheTableAndEndsOnTheFathersEnd) {
  const char16_t* CAST[] = {u"Father",   u"Mother",   u"Grandfather", u"Tom",   u"Tutor",
                            u"Mechanic", u"Police01", u"Driver",      u"Butler"};
  VedrinTest::NewUsable(g, u"washingmachine", Vec(20, 0.5f, 20)); // the mechanic's own set-up needs it
  std::vector<EnemyManager*> cast;
  for (Int i = 0; i < 9; i++) cast.push_back(&addActor(CAST[i], Vec(2 + Flt(i), 0.9f, 4)));
  for (Int k = 1; k <= 8; k++) chair(S + "dining0" + k, Vec(2 + Flt(k), 0.5f, 8));
  addWaypoint(u"Cutscene06xmas", {Vec(6, 0.9f, 6)});
  ItemObject& glass = addItem(u"wineglass", Vec(6, 0.9f, 7));
  GetWorldTime().setTime(9, 0, false);
  startScene(14, 18, 30, false);
  frame();
  EXPECT_EQ(GetWorldTime().secondsOfDay, 16.5f * 3600) << "16:30";
  EXPECT_TRUE(glass.actor().kinematic());
  EXPECT_TRUE(PartHidden(*cast[7], "hat")) << "the driver's";
  // Seated by the loop: slots 1 to 8 but the grandfather's (3); the butler
  // (9) is not in the loop. The father, the grandfather and the butler play
  // the scene.
  const char* SEATS[] = {"dining01", "dining02", nullptr, "dining04", "dining05", "dining06", "dining07", "dining08",
                         nullptr};
  for (Int i = 0; i < 9; i++) {
    SCOPED_TRACE(i);
    if (SEATS[i]) EXPECT_TRUE(Equal(cast[i]->chairName(), SEATS[i]));
    else EXPECT_FALSE(cast[i]->chairName.is());
    EXPECT_TRUE(cast[i]->cutsceneActor);
  }
  for (Int i : {0, 2, 8}) EXPECT_EQ(cast[i]->state, EnemyManager::STATE_CUTSCENE) << i;
  EXPECT_EQ(cast[1]->state, 26) << "the mother walks to her chair";
  // The glass in the father's hand.
  runUntil([&] { return cast[0]->mainMotion.time > 0.2f; });
  const CSkelBone* hand = cast[0]->skel.findBone(Scene::PROP_BONE);
  ASSERT_TRUE(hand);
  EXPECT_LT(Dist(glass.pos(), hand->center()), 0.5f);
  runUntilIdle();
  expectTextsInOrder({"subtitle Day 6", "Merry Christmas.", "To the family.", "Hm.", "Dinner is served."});
  EXPECT_TRUE(recordHas("sound/sfx/movement/walk_wood_0")) << "footsteps of the father and the butler";
  // After finish: the butler free in state 0, the father and the
  // grandfather at the table.
  EXPECT_FALSE(cast[8]->ctrl.actor.kinematic());
  EXPECT_EQ(cast[8]->state, 0);
  EXPECT_TRUE(Equal(cast[0]->chairName(), "dining01"));
  EXPECT_TRUE(Equal(cast[2]->chairName(), "dining03"));
  EXPECT_EQ(cast[0]->state, 26) << "sent to his chair again after the scene";
  EXPECT_EQ(cast[2]->state, 26);
}

// --- 15 -----------------------------------------------------------------------

TEST_F(WinterScenes, TheButlersDeathHoldsThePlayerAndEndsInHisDeath) {
  EnemyManager& butler = butlerWorld();
  ItemObject&   stick = *Script::FirstNamed(g.items, "iceStick");
  EnemyManager& father = addActor(u"Father", Vec(12, 0.9f, 4));
  EnemyManager& agnes = addActor(u"agnes", Vec(14, 0.9f, 4)); // not of the household told
  stick.animTime = 3;
  const Int statics = g.statics.elms();
  startScene(15, 7, 30, false);
  frame();
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(stick.animTime, 0);
  EXPECT_TRUE(stick.animating) << "its own animation runs";
  EXPECT_EQ(butler.state, EnemyManager::STATE_CUTSCENE);
  EXPECT_FALSE(player->ctrl.actor.collision()) << "frozen";
  // Held where the scene put him, however he is moved.
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(7, 0.9f, 7)), 0.01f);
  player->ctrl.actor.pos(Vec(0, 0.9f, 0));
  frame();
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(7, 0.9f, 7)), 0.01f);
  // "texture": the stick shown in his mesh, his head in the bloodied material.
  ASSERT_TRUE(runUntil([&] { return butler.mainMotion.time > 0.9f; }));
  EXPECT_FALSE(PartHidden(butler, "icestick"));
  EXPECT_TRUE(butler.mesh->parts[1].material(0)() == MaterialPtr().require(HEAD_BLOOD)());
  runUntilIdle();
  EXPECT_TRUE(recorded("sound sound/VoiceOvers_en/vo_alastair_dead.wav"));
  EXPECT_EQ(g.statics.elms(), statics + 2) << "a dust cloud at \"Break\" and at \"Die\"";
  EXPECT_TRUE(father.standUpAwaited) << "told";
  EXPECT_FALSE(agnes.standUpAwaited);
  EXPECT_EQ(butler.state, 1) << "his script's death";
  EXPECT_FALSE(butler.cutsceneActor);
}

// --- 16 -----------------------------------------------------------------------

TEST_F(WinterScenes, TheCallTheDetectiveAndWayneRunIntoNarrationFourAndTheNextDay) {
  const Call c = callWorld();
  c.father->state = 3, c.detective->state = 5, c.wayne->state = 6;
  GetWorldTime().day = 6;
  startScene(16, 7, 30, true);
  frame();
  EXPECT_TRUE(player->hidden);
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(4, 0.9f, 5)), 0.01f) << "behind the father";
  EXPECT_TRUE(c.father->cutsceneActor && c.detective->cutsceneActor);
  EXPECT_EQ(director.savedState[3], 6);
  // Outside, the cigarette in the detective's hand.
  ASSERT_TRUE(runUntil([&] { return director.step == 4; }));
  frame();
  ItemObject* cig = Script::FirstNamed(g.items, "cig");
  ASSERT_TRUE(cig) << "made outside";
  EXPECT_TRUE(cig->actor().kinematic());
  const CSkelBone* hand = c.detective->skel.findBone(Scene::PROP_BONE);
  ASSERT_TRUE(hand);
  EXPECT_LT(Dist(cig->pos(), hand->center()), 0.5f);
  ASSERT_TRUE(runUntil([&] { return director.number != 16; }));
  expectTextsInOrder({"sound sound/sfx/sfx_button.wav", "sound sound/sfx/sfx_telephone.wav",
                      "sound sound/VoiceOvers_en/vo_policeoperator_1.wav", "Police, please.", "Hello?", "fade 0 2 4",
                      "Come in.", "Where was he?", "fade 0 1 2", "sound sound/sfx/sfx_nudge.wav", "sound sound/sfx/sfx_dumpsmoke.wav",
                      "sound sound/VoiceOvers_en/vo_detective_smoking.wav", "I saw nothing.",
                      "sound sound/sfx/sfx_leather.wav", "A light?", "narration"});
  EXPECT_FALSE(recordHas("Not this one.")) << "the father's \"Line1\" is Wayne's line";
  EXPECT_TRUE(cig->used);
  // Back where they stood (over the ground: finish moves the controller to
  // the saved feet), in their states, out of the scene; the next day, begun
  // by waking up in the room.
  EXPECT_LT(Dist(c.father->ctrl.actor.pos().xz(), Vec2(4, 4)), 0.05f);
  EXPECT_EQ(c.wayne->state, 6);
  EXPECT_FALSE(c.father->cutsceneActor || c.detective->cutsceneActor || c.wayne->cutsceneActor);
  EXPECT_FALSE(story.narrationRunning);
  EXPECT_EQ(GetWorldTime().day, 7);
  EXPECT_TRUE(recorded("title Day 7"));
  EXPECT_EQ(director.number, CutsceneDirector::WAKE_UP);
}

TEST_F(WinterScenes, WithoutThePlaceOutsideTheCallWaitsAtItsThirdPartUntilASkip) {
  callWorld(false);
  startScene(16, 7, 30, true);
  ASSERT_TRUE(runUntil([&] { return director.step == 3; }));
  runUntil([] { return false; }, 3);
  EXPECT_EQ(director.step, 3);
  holdSkip();
  EXPECT_GE(director.step, 4);
  EXPECT_FALSE(Script::FirstNamed(g.items, "cig")) << "no cigarette without the place";
  for (Int holds = 0; director.number == 16 && holds < 6; holds++) holdSkip();
  EXPECT_NE(director.number, 16);
}

// --- 17 -----------------------------------------------------------------------

// The scene mutes the effects and gives back the volume it found, not 1.
TEST_F(WinterScenes, JovitasFallDarkensHerEyesAndGivesTheEffectsVolumeBack) {
  EnemyManager& jovita = balconyWorld();
  eyes.color = Vec4(0.51f, 0.45f, 0.4f, 0.7f);
  SoundVolume.fx(0.3f);
  startScene(17, 7, 30, false);
  frame();
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(SoundVolume.fx(), 0) << "muted for the scene";
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(4, 3, 3)), 0.01f) << "on point 2";
  EXPECT_EQ(jovita.state, EnemyManager::STATE_CUTSCENE);
  EXPECT_TRUE(jovita.cutsceneActor);
  // From "Eyes" on: 0.02 a frame, whatever the frame's time.
  ASSERT_TRUE(runUntil([&] { return eyes.color.x < 0.5f; }));
  const Flt red = eyes.color.x;
  frame();
  EXPECT_NEAR(red - eyes.color.x, 0.02f, 1e-5f);
  runUntilIdle();
  EXPECT_NEAR(eyes.color.x, 0.09f, 1e-4f) << "stops once red is 0.1 or less";
  EXPECT_NEAR(eyes.color.y, 0.45f - 21 * 0.02f, 1e-4f);
  EXPECT_EQ(eyes.color.w, 0.7f);
  EXPECT_EQ(SoundVolume.fx(), 0.3f) << "the player's volume, not 1";
  EXPECT_TRUE(recorded("fade 3 3 1")) << "\"sfade\"";
  EXPECT_FALSE(jovita.cutsceneActor);
}

// --- 18 -----------------------------------------------------------------------

TEST_F(WinterScenes, TheDetectiveAndTomRunIntoNarrationFiveAndTheNextDay) {
  const Table t = tableWorld();
  t.tom->state = 7;
  t.tom->mesh->show("naked").hide("normal");
  GetWorldTime().day = 7;
  startScene(18, 7, 30, true);
  frame();
  EXPECT_TRUE(PartHidden(*t.tom, "naked"));
  EXPECT_FALSE(PartHidden(*t.tom, "normal"));
  EXPECT_TRUE(player->hidden);
  EXPECT_EQ(t.tom->state, EnemyManager::STATE_CUTSCENE);
  EXPECT_EQ(director.savedState[3], 7);
  ASSERT_TRUE(runUntil([&] { return director.number != 18; }));
  expectTextsInOrder({"Another one.", "Sit down.", "Not me.", "narration"});
  EXPECT_LT(Dist(t.tom->ctrl.actor.pos().xz(), Vec2(8, 4)), 0.05f);
  EXPECT_FALSE(t.father->cutsceneActor || t.detective->cutsceneActor || t.tom->cutsceneActor);
  EXPECT_EQ(GetWorldTime().day, 8);
  EXPECT_TRUE(recorded("title Day 8"));
}

// --- skips ---------------------------------------------------------------------

// One hold in the first part of each scene: 14 ends, 15 and 17 are locked,
// 16 and 18 move on by one part (the part after it runs a single frame) and
// end only after further holds. The animations are slowed so that no part
// ends by itself during a hold.
TEST_F(WinterScenes, EachSceneTakesASkipAsItsRuleSays) {
  for (VedrinTest::SceneAnim& a : anims) {
    a.length *= 10;
    for (auto& e : a.events) e.second *= 10;
  }
  const struct {
    Int                                number;
    std::function<void(WinterScenes&)> world;
    Bool                               endsAtOnce, locked;
    Int                                stepAfterHold;
  } rows[] = {
      {14, [](WinterScenes& w) { w.addActor(u"Father", Vec(4, 0.9f, 4)), w.addWaypoint(u"Cutscene06xmas", {Vec(5, 0.9f, 5)}); },
       true, false, 0},
      {15, [](WinterScenes& w) { w.butlerWorld(); }, false, true, 0},
      {16, [](WinterScenes& w) { w.callWorld(); }, false, false, 2},
      {17, [](WinterScenes& w) { w.balconyWorld(); }, false, true, 0},
      {18, [](WinterScenes& w) { w.tableWorld(); }, false, false, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    g.enemies.clear();
    g.statics.clear();
    g.items.clear();
    VedrinTest::ClearCharacterSlots(g);
    r.world(*this);
    startScene(r.number, 7, 30, false);
    frame();
    holdSkip();
    EXPECT_EQ(director.running(), !r.endsAtOnce);
    if (r.endsAtOnce) continue;
    EXPECT_EQ(director.step, r.stepAfterHold);
    if (!r.locked) {
      for (Int holds = 1; director.running() && holds < 6; holds++) holdSkip();
      EXPECT_FALSE(director.running()) << "past the narration";
    }
    // The next row on the game clock at its own speed (the gameplay frame
    // would have ended a slow motion).
    director.reset();
    story.slowActive = false;
    story.slowSpeed = 1;
    Time.speed(1);
  }
}

// A locked scene whose closing actor plays nothing would never end: it ends
// at once (and 17 still gives the volume back).
TEST_F(WinterScenes, ALockedSceneWithNothingToWaitForEndsAtOnce) {
  const struct {
    Int                          number;
    std::function<void(WinterScenes&)> world;
  } rows[] = {
      {15, [](WinterScenes& w) { w.butlerWorld(false); }},             // no "ButlerDeath"
      {15, [](WinterScenes&) {}},                                       // no butler at all
      {17, [](WinterScenes& w) { w.balconyWorld(false); }},            // no "balcony"
      {17, [](WinterScenes&) {}},                                       // no Jovita
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    g.enemies.clear();
    g.items.clear();
    VedrinTest::ClearCharacterSlots(g);
    r.world(*this);
    SoundVolume.fx(0.4f);
    startScene(r.number, 7, 30, false);
    frame();
    frame();
    EXPECT_FALSE(director.running());
    EXPECT_EQ(SoundVolume.fx(), 0.4f);
  }
}

// --- the program's end ----------------------------------------------------------

using WinterScenesDeathTest = WinterScenes;

TEST_F(WinterScenesDeathTest, MissingGameDataEndsTheProgramWithTheScenesTexts) {
  const struct {
    Int                          number;
    std::function<void(WinterScenes&)> world;
    const char*                  message;
  } rows[] = {
      {15,
       [](WinterScenes& w) {
         w.butlerWorld();
         _Materials.mode(CACHE_NULL);
         ResourceLoader<Material> = NoMaterial;
       },
       "Error: 1550 MatPtr NULL"},
      {16, [](WinterScenes& w) { w.addActor(u"Father", Vec(4, 0.9f, 4)), w.addActor(u"Police01", Vec(6, 0.9f, 4)); },
       "Wayne was not really working \\(NULL\\)"},
      {16, [](WinterScenes& w) { w.callWorld(true, Template::STATIC); }, "Could not cast CIG to Item"},
      {18, [](WinterScenes& w) { w.addActor(u"Father", Vec(4, 0.9f, 4)); }, "Tom was not really working so whine to qor"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    EXPECT_EXIT(
        {
          r.world(*this);
          startScene(r.number, 7, 30, false);
          for (Int i = 0; i < 64 * 30 && director.running(); i++) frame();
          std::exit(0);
        },
        testing::ExitedWithCode(255), r.message);
  }
}
} // namespace scenes_14_18_test
