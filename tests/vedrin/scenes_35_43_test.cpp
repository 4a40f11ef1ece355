// Cutscenes 35 to 43 on the scene world: the house burning and the change
// to the final world (the day advanced first); the end with the policeman's
// lights, the credits, the main menu and the effect volume given back; the
// Father with the book; the two final scenes; waking up; the test scene
// that never ends; the skip table; the two unskippable scenes ending at
// once without their animation.
//
// Sections: fixture · cutscene 35 · cutscene 36 · cutscene 38 · cutscenes
// 39 and 40 · cutscene 41 · cutscene 43 · skips · without an animation
#include <gtest/gtest.h>

#include <string>

#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "cutscene_world.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound_volume.h"
#include "ui/game_menu.h"
#include "window_keys.h"

using namespace MV;

namespace scenes_35_43_test {
constexpr Int PRIEST01_LINES = 29;

class Scenes35To43 : public VedrinTest::CutsceneWorld {
 protected:

  void SetUp() override {
    meshParts.push_back("normal");
    meshParts.push_back("pyjama");
    CutsceneWorld::SetUp();
    if (HasFatalFailure()) return;
    keepEndOfGame();
    rigPlayer(PLAYER_AT); // the scenes that animate him wait for his animations' events
    anims = {
        {u"Anim/Vedrin/sheriff_death.anim",
         4,
         {{"f2", 0.3f}, {"FireSound", 0.5f}, {"combEffect", 0.8f}, {"fullFlames", 1.5f}, {"End", 2.0f}}},
        {u"Anim/cutscenes/CutEndStartB_father.anim",
         3,
         {{"slowmo", 0.2f}, {"fireStart", 0.4f}, {"f1", 0.8f}, {"fireStop", 1.0f}, {"f2", 1.4f}, {"End", 2.0f}}},
        {u"Anim/cutscenes/CutEndStartB_priest01.anim", 3, {{"Line1", 0.5f}, {"Line2", 1.2f}}},
        {u"Anim/cutscenes/CutEndStartB_priest02.anim", 3, {}},
        {u"Anim/cutscenes/CutEndStartB_vedrin.anim", 3, {}},
        // (late enough that a skip comes before its slow motion)
        {u"Anim/cutscenes/CutEndStartC_father.anim", 4, {{"slowmo", 2.5f}, {"f2", 2.8f}, {"End", 3.2f}}},
        {u"Anim/cutscenes/CutEndStartC_vedrin.anim", 3, {}},
        {u"Anim/vedrin/get_up.anim", 5, {{"thumb", 0.5f}}},
        {u"Anim/cop01/testidle.anim", 2, {}},
        {u"Anim/vedrin/stand.anim", 1, {}}, // the player's own stand
    };
    for (const char16_t* t : {u"obj/particles/explosion/explosion.obj", u"obj/particles/fire/smokefire.obj",
                              u"obj/particles/explosion/fire.obj"})
      addTemplate(t, Template::STATIC);
    ASSERT_NO_FATAL_FAILURE(writeLines({{PRIEST01_LINES, 3, u"Burn, demon"}, {PRIEST01_LINES, 4, u"In the name of God"}}));
    for (const char* s : {"sound/sfx/sfx_combust_explosion01.wav", "sound/sfx/ambience_house_fire.wav",
                          "sound/sfx/sfx_combust_buildup.wav", "sound/sfx/sfx_combust_explosion02.wav",
                          "Sound/Sfx/sfx_combust_explosion02.wav", "Sound/Sfx/movement/walk_carpet_04.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
  }
  void TearDown() override {
    restoreEndOfGame();
    CutsceneWorld::TearDown();
  }

  static Int Hour() { return Int(GetWorldTime().secondsOfDay / 3600); }
  // The mesh part of that name is hidden (false when the mesh has none).
  static Bool Hidden(const Mesh& m, const char* part) {
    for (Int i = 0; i < m.parts.elms(); i++)
      if (Equal(m.parts[i].name, part)) return m.parts[i].flag & MSHP_HIDDEN;
    ADD_FAILURE() << "no part " << part;
    return false;
  }

  // The final world's cast: the Father, the two priests, the stages.
  EnemyManager *father = nullptr, *priest1 = nullptr, *priest2 = nullptr;
  const Vec FATHER_AT{2, 0, 2}, PRIEST1_AT{4, 0, 2}, PRIEST2_AT{6, 0, 2};
  void finalWorld(Bool stageB = true) {
    father = &addActor(u"Father", FATHER_AT);
    priest1 = &addActor(u"Priest01", PRIEST1_AT);
    priest2 = &addActor(u"Priest02", PRIEST2_AT);
    if (stageB) addWaypoint(u"CutEndStartB", {Vec(8, 0.1f, 8), Vec(8, 0.1f, 9)});
    addWaypoint(u"CutEndStartC", {Vec(10, 0.1f, 8), Vec(10, 0.1f, 11), Vec(12, 0.1f, 8)});
    settle();
    father->state = 2;
    priest1->state = 5;
    priest2->state = 6;
  }
};

// --- cutscene 35 ---

// Started by the deputy's death with the next-day option: finish begins the
// next day, and only then is the last day set and the final world asked for.
TEST_F(Scenes35To43, Cutscene35TheHouseBurnsAndTheGameMovesToTheFinalWorld) {
  ItemObject& nearby = addItem(u"vase", PLAYER_AT + Vec(3, 0, 0));
  ItemObject& far = addItem(u"far_vase", PLAYER_AT + Vec(-8, 0, 0));
  for (ItemObject* i : {&nearby, &far}) i->actor().kinematic(true); // they stay where they are
  GetWorldTime().day = 16;
  const Int statics = g.statics.elms();
  startScene(35, 7, 30, true);
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(player->power, 4) << "combustion chosen";
  EXPECT_EQ(GetGameMusic().situation, 5);
  EXPECT_EQ(Hour(), 21);
  ASSERT_TRUE(player->oneOffMotion.is());
  ASSERT_TRUE(runUntil([&] { return player->oneOffMotion.time > 1.0f; }, 10));
  EXPECT_EQ(director.focusActor, 1);
  EXPECT_TRUE(GetEffectsManager().blurOn) << "the radial blur after \"combEffect\"";
  EXPECT_EQ(g.statics.elms() - statics, 2) << "the blast of \"f2\": explosion and smoke";
  runUntilIdle(30);
  // Four explosions and four fires round the one item within reach.
  EXPECT_EQ(g.statics.elms() - statics, 2 + 8);
  Int close = 0;
  for (Int i = statics + 2; i < g.statics.elms(); i++) close += Dist(g.statics[i].pos(), nearby.pos()) <= 3.5f;
  EXPECT_EQ(close, 8);
  expectInOrder({"sound sound/sfx/sfx_combust_explosion01.wav", "sound sound/sfx/ambience_house_fire.wav",
                 "sound sound/sfx/sfx_combust_buildup.wav", "fade 4 3 1", "sound sound/sfx/sfx_combust_explosion02.wav"});
  EXPECT_EQ(GetWorldTime().day, 18) << "the last day, set after finish's next day";
  EXPECT_EQ(Saves.pendingWorld, Str(u"World/finalscene.world"));
  EXPECT_EQ(Saves.pendingPlace, Str(u"start"));
  EXPECT_EQ(director.number, 41) << "the next day began: the wake-up";
  EXPECT_FALSE(director.skipLocked);
}

// --- cutscene 36 ---

TEST_F(Scenes35To43, Cutscene36RollsTheCreditsAndReturnsToTheMainMenu) {
  addTemplate(u"obj/special/cop.obj", Template::CHARACTER, u"cop");
  // The car ahead of the player, both in the run's shot (a marker looks
  // along +z).
  addWaypoint(u"endScene", {Vec(18, 0.1f, 24), Vec(20, 0.1f, 26), Vec(19, 0.1f, 30)});
  addWaypoint(u"endVedrin", {PLAYER_AT, PLAYER_AT + Vec(0, 0, 1)});
  addMarker("start_run", Vec(20, 2, 10));
  addMarker("endScene", Vec(19, 2, 14));
  DoorsObject& door = addDoor(u"frontdoor", PLAYER_AT + Vec(2, 0, 0));
  player->power = 4;
  SoundVolume.fx(0.8f);
  GetWorldTime().day = 18;
  startScene(36, 7, 30, true); // the Father's death: the next-day option, never used
  FrameLights.clear();
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(GetGameMusic().situation, 9);
  EXPECT_EQ(player->power, 0) << "the hand";
  EnemyManager* cop = director.actors[1];
  ASSERT_NE(cop, nullptr) << "the policeman from his template";
  EXPECT_LT(Dist(cop->pos(), Vec(20, 0.1f, 26)), 0.3f);
  EXPECT_TRUE(cop->cutsceneActor && cop->noNightRest);
  ASSERT_TRUE(cop->mesh);
  EXPECT_TRUE(Hidden(*cop->mesh, "BodyHide"));
  EXPECT_NE(door.state(), Game::DOOR_CLOSED);
  frame(); // the first step frame: the run's shot
  EXPECT_EQ(director.step, 1);
  EXPECT_TRUE(cc.cinematic);
  // The two lights flash in turn, red and blue (a light of negative colour
  // gives no light), above the car behind him.
  Int red = 0, blue = 0;
  for (Int i = 0; i < 32; i++) {
    FrameLights.clear();
    frame();
    for (Int k = 0; k < FrameLights.elms(); k++)
      if (const LightSqr& l = FrameLights[k].sqr; FrameLights[k].kind == LIGHT_SQR && l.range == 10) {
        EXPECT_NEAR(l.pos.y, cop->pos().y + 2, 0.01f);
        red += l.color.x > 0, blue += l.color.z > 0;
      }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  ASSERT_TRUE(runUntil([&] { return director.step == 100; }, 30));
  EXPECT_TRUE(GetGameMenu().creditsWindow.running);
  EXPECT_LT(Dist(player->pos(), Vec(18, 0.1f, 24)), 0.5f) << "at the car";
  // The credits' shot: the effect volume dies away in real time.
  for (Int i = 0; i < 64; i++) frame();
  EXPECT_NEAR(SoundVolume.fx(), 0.8f - 0.1f, 0.01f);
  EXPECT_TRUE(director.running());
  cc.cinematic = false; // the 50 s shot is over
  frame();
  EXPECT_EQ(director.number, 0);
  EXPECT_FALSE(director.prepared);
  EXPECT_EQ(director.actors[1], cop) << "no finish: its slots stay";
  EXPECT_EQ(GetWorldTime().day, 18) << "no finish: no next day";
  EXPECT_EQ(StateNext, &StateMainMenu);
  EXPECT_TRUE(GetGameMenu().open);
  EXPECT_FALSE(GetGameMenu().creditsWindow.running);
  EXPECT_FLOAT_EQ(D.viewFov(), 1.1345f);
  EXPECT_FLOAT_EQ(Time.speed(), 1);
  EXPECT_FALSE(player->hidden);
  EXPECT_FLOAT_EQ(SoundVolume.fx(), 0.8f) << "the effect volume the scene found";
}

// Without the car's place and the two markers: no policeman and no lights;
// the run's shot still plays (from where the camera last was), the credits'
// shot has no marker ever found and does not start, and the end comes.
TEST_F(Scenes35To43, Cutscene36WithoutTheCarStillEnds) {
  addWaypoint(u"endVedrin", {PLAYER_AT, PLAYER_AT + Vec(0, 0, 1)});
  startScene(36, 23, 30, false);
  frame(); // the set-up
  EXPECT_EQ(director.actors[1], nullptr);
  FrameLights.clear();
  Int lit = 0; // frames that added a light
  EXPECT_TRUE(runUntil(
      [&] {
        lit += FrameLights.elms() > 0;
        FrameLights.clear();
        return !director.running();
      },
      30));
  EXPECT_EQ(lit, 0);
  EXPECT_EQ(StateNext, &StateMainMenu);
  EXPECT_FLOAT_EQ(SoundVolume.fx(), keptFx);
}

// --- cutscene 38 ---

TEST_F(Scenes35To43, Cutscene38SetsTheFatherUpWithTheBookInOneFrame) {
  EnemyManager& dad = addActor(u"Father", Vec(2, 0, 2));
  ItemObject&   book = addItem(u"openbook", Vec(3, 0.2f, 3));
  addWaypoint(u"C13", {Vec(7, 0.1f, 7), Vec(7, 0.1f, 9)});
  settle();
  dad.state = 8;
  startScene(38, 0, 0, false);
  frame();
  EXPECT_FALSE(director.running()) << "one frame";
  EXPECT_LT(Dist(dad.pos(), Vec(7, 0.1f, 7)), 0.3f);
  EXPECT_EQ(dad.state, 8) << "his own state back";
  EXPECT_EQ(dad.attachObj, &book);
  EXPECT_EQ(dad.attachPoint, Str("LeftHandPoint"));
  EXPECT_EQ(dad.attachEvent1, Str("attach"));
  EXPECT_EQ(dad.attachEvent2, Str("detach"));
  EXPECT_FALSE(player->hidden);
  EXPECT_EQ(GetGameMusic().situation, 0) << "finish's music";
}

// --- cutscenes 39 and 40 ---

TEST_F(Scenes35To43, Cutscene39TheFatherAndThePriests) {
  finalWorld();
  startScene(39, 7, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(director.actors[1], father);
  EXPECT_EQ(director.actors[2], priest1);
  EXPECT_EQ(director.actors[3], priest2);
  EXPECT_EQ(director.savedState[2], 5);
  EXPECT_LT(Dist(father->cutscenePos, Vec(8, 0.05f, 8)), 1e-3f) << "the standard placement";
  EXPECT_TRUE(player->oneOffMotion.is());
  EXPECT_TRUE(story.slowActive);
  ASSERT_TRUE(runUntil([&] { return father->mainMotion.time > 0.6f; }, 60));
  EXPECT_GT(GetSkillManager().buildUp, 0) << "the charge between \"fireStart\" and \"fireStop\"";
  EXPECT_TRUE(GetEffectsManager().blurOn);
  runUntilIdle(60);
  expectInOrder({"subtitle Burn, demon", "sound sound/sfx/sfx_combust_explosion01.wav", "subtitle In the name of God",
                 "sound Sound/Sfx/sfx_combust_explosion02.wav"});
  EXPECT_TRUE(player->autosaveRequest);
  const struct {
    EnemyManager* e;
    Vec           at;
    Int           state;
  } back[] = {{father, FATHER_AT, 2}, {priest1, PRIEST1_AT, 5}, {priest2, PRIEST2_AT, 6}};
  for (const auto& b : back) {
    EXPECT_LT(Dist(b.e->ctrl.actor.pos(), b.at), 1.0f) << Str8(b.e->name)();
    EXPECT_EQ(b.e->state, b.state) << Str8(b.e->name)();
  }
}

TEST_F(Scenes35To43, Cutscene40TheFatherAlone) {
  finalWorld();
  GetWorldTime().day = 5;
  startScene(40, 7, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(priest1->removeRequest && priest2->removeRequest);
  EXPECT_FALSE(player->ctrl.actor.collision()) << "the player frozen";
  frame();
  EXPECT_LT(Dist(player->pos(), Vec(10, 0.1f, 11)), 0.3f) << "held at point 1";
  runUntilIdle(30);
  expectInOrder({"sound Sound/Sfx/sfx_combust_explosion02.wav"});
  EXPECT_LT(Dist(father->pos(), Vec(12, 0.1f, 8)), 0.3f) << "at point 2";
  EXPECT_EQ(father->state, 2);
  EXPECT_FALSE(father->ctrl.actor.kinematic());
  EXPECT_TRUE(player->ctrl.actor.collision() && player->ctrl.actor.ray());
  EXPECT_FALSE(player->ctrl.actor.kinematic());
  EXPECT_EQ(director.savedPos[1], Vec(0, 0, 0));
  EXPECT_EQ(GetWorldTime().day, 5) << "no next day";
  EXPECT_EQ(GetGameMusic().situation, 5);
}

// --- cutscene 41 ---

TEST_F(Scenes35To43, Cutscene41WakesThePlayerInHisRoom) {
  addWaypoint(u"start", {Vec(14, 0.1f, 14), Vec(15, 0.1f, 16)});
  addMarker("roomCam", Vec(13, 2, 12));
  GetWorldTime().day = 5;
  startScene(41, 7, 30, true);
  frame(); // the set-up
  EXPECT_EQ(GetGameMusic().situation, 10);
  ASSERT_TRUE(player->mesh);
  EXPECT_TRUE(Hidden(*player->mesh, "normal")) << "pyjamas";
  EXPECT_TRUE(player->ctrl.actor.kinematic());
  EXPECT_TRUE(cc.cinematic);
  ASSERT_TRUE(runUntil([&] { return player->oneOffMotion.time > 1.0f; }, 10));
  const Flt t = player->oneOffMotion.time;
  frame();
  EXPECT_NEAR(D.viewFov(), (60 - 2 * player->oneOffMotion.time) * 3.14159265f / 180, 0.02f) << t;
  EXPECT_LT(Dist(player->pos(), Vec(14, 0.1f, 14)), 0.05f) << "held at point 0";
  EXPECT_TRUE(recorded("sound Sound/Sfx/movement/walk_carpet_04.wav"));
  runUntilIdle(30);
  EXPECT_FALSE(Hidden(*player->mesh, "normal")) << "his clothes";
  EXPECT_TRUE(Hidden(*player->mesh, "pyjama"));
  EXPECT_FALSE(player->ctrl.actor.kinematic());
  // teleportToWaypoint("start", 1): above point 0, turned to point 1.
  EXPECT_LT(Dist(player->pos(), Vec(14, 0.6f, 14)), 0.3f);
  EXPECT_EQ(GetWorldTime().day, 5) << "no next day";
}

// No marker was ever found: the camera never turns cinematic and the scene
// ends on its first step frame; without the room's place too (the player
// stays where he is instead of the program ending).
TEST_F(Scenes35To43, Cutscene41WithoutAnyMarkerEndsAtOnce) {
  const struct {
    const char* what;
    Bool        roomPlace;
  } rows[] = {{"without the room's place", false}, {"with it", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.roomPlace) addWaypoint(u"start", {Vec(14, 0.1f, 14), Vec(15, 0.1f, 16)});
    ASSERT_FALSE(cc.markerFound);
    player->pos(PLAYER_AT);
    startScene(41, 7, 30, false);
    EXPECT_EQ(runUntilIdle(1), 2);
    EXPECT_FALSE(player->ctrl.actor.kinematic());
    if (!r.roomPlace) {
      EXPECT_LT(Dist(player->pos(), PLAYER_AT), 0.05f);
    }
  }
}

// --- cutscene 43 ---

TEST_F(Scenes35To43, Cutscene43NeverEnds) {
  EnemyManager& first = addActor(u"Maid01", Vec(3, 0, 3));
  addActor(u"Maid02", Vec(5, 0, 3));
  addWaypoint(u"start", {Vec(14, 0.1f, 14)});
  settle();
  startScene(43, 0, 0, false);
  for (Int i = 0; i < 3 * 64; i++) frame();
  EXPECT_EQ(director.number, 43);
  EXPECT_EQ(director.actors[1], &first) << "element 0 of the characters";
  EXPECT_EQ(director.focusActor, 1);
  EXPECT_TRUE(first.cutsceneActor);
  holdSkip();
  EXPECT_EQ(director.step, 1) << "a skip only raises the step";
  EXPECT_EQ(director.number, 43);
}

// --- skips ---

// 35 and 39 ignore the hold (its timer does not even run); 40 ends with
// the closing of its "End" in the skip's frame.
TEST_F(Scenes35To43, SkipTable) {
  const struct {
    Int  number;
    Bool endsAtSkip;
  } rows[] = {{40, true}, {39, false}, {35, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    GetWorldTime().day = 0; // before the story: no day script of the cast starts a scene
    finalWorld();
    startScene(r.number, 7, 30, false);
    frame();
    if (r.endsAtSkip) {
      const Int blasts = countPrefix("sound Sound/Sfx/sfx_combust_explosion02.wav");
      holdSkip(); // the skip's frame runs the script on the raised step
      EXPECT_FALSE(director.running());
      EXPECT_EQ(father->state, 2);
      EXPECT_LT(Dist(father->pos(), Vec(12, 0.1f, 8)), 0.3f) << "the closing of \"End\"";
      EXPECT_EQ(countPrefix("sound Sound/Sfx/sfx_combust_explosion02.wav"), blasts) << "no \"f2\" before the skip";
    } else {
      VedrinTest::HoldKey(0x39, true);
      for (Int i = 0; i < 32; i++) frame();
      EXPECT_EQ(cc.skipTime, 0);
      EXPECT_EQ(director.step, 0);
      EXPECT_TRUE(director.running());
      VedrinTest::HoldKey(0x39, false);
      // Left there, as a gameplay shut leaves a scene (their ends have tests
      // of their own).
      director.reset();
      story.slowActive = false;
      Time.speed(1);
    }
  }
}

// --- without an animation ---

// The two unskippable scenes end on their animation's "End": without the
// animation they would hold the game for ever, so they end at once.
TEST_F(Scenes35To43, TheUnskippableScenesEndAtOnceWithoutTheirAnimation) {
  const struct {
    const char* what;
    Int         number;
  } rows[] = {{"35 with the player's animation gone", 35}, {"39 without \"CutEndStartB\"", 39}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    GetWorldTime().day = 0;
    finalWorld(false);
    startScene(r.number, 7, 30, false);
    frame(); // the set-up
    if (r.number == 35) player->stopAnimation(); // gone without its "End"
    EXPECT_LE(runUntilIdle(1), 2);
    EXPECT_FALSE(director.skipLocked);
  }
  EXPECT_EQ(Saves.pendingWorld, Str(u"World/finalscene.world")) << "35's ending ran";
}
} // namespace scenes_35_43_test
