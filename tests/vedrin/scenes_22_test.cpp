// Cutscene 22 on the scene world: the narration, the day talk, the night
// visit with the two priests made for it, Wayne's escape with the
// flashlight and its cone, the bottle that breaks; where finish leaves the
// four household actors; two footsteps of one event in one frame; the skip
// stepping through the scene changes (without their waypoints, so that only
// the skip moves it); the set-up's exits.
//
// Sections: fixture · the whole scene · the skip table · the exits
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "characters/enemy_manager.h"
#include "cutscene_world.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "graphics/light.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "objects/world_time.h"
#include "player/player.h"

using namespace MV;

namespace scenes_22_test {
constexpr Int FABIUS_CUT = 16, WAYNE_CUT = 17, PRIEST01_CUT = 30, CHARLES_CUT = 33;

class Scenes22 : public VedrinTest::CutsceneWorld {
 protected:
  void SetUp() override {
    meshParts.push_back("risti");
    meshParts.push_back("jacket");
    CutsceneWorld::SetUp();
    if (HasFatalFailure()) return;
    anims = {
        {u"Anim/cutscenes/Cut09a_grandfather.anim", 2, {{"step", 0.5f}}},
        {u"Anim/cutscenes/Cut09a_grandfather_face.anim", 2, {{"Line3", 0.3f}}},
        {u"Anim/cutscenes/Cut09a_father.anim", 2, {{"step", 0.5f}, {"zoom", 0.8f}, {"suspense", 1.0f}, {"End", 1.5f}}},
        {u"Anim/cutscenes/Cut09a_father_face.anim", 2, {{"Line33", 0.2f}, {"Line38", 0.6f}}},
        {u"Anim/cutscenes/Cut09a_vedrin.anim", 2, {}},
        {u"Anim/cutscenes/Cut09b_vedrin.anim", 2, {}},
        {u"Anim/cutscenes/Cut09b_grandfather.anim", 2, {{"step", 0.4f}, {"End", 1.8f}}},
        {u"Anim/cutscenes/Cut09b_grandfather_face.anim", 2, {{"Line9", 0.5f}}},
        {u"Anim/cutscenes/Cut09b_maid03.anim",
         2,
         {{"doorbell", 0.2f}, {"step", 0.4f}, {"door", 0.6f}, {"zoom", 0.9f}, {"vedrin", 1.0f}}},
        {u"Anim/cutscenes/Cut09b_priest01.anim", 2, {{"step", 0.7f}, {"suspense", 1.2f}, {"behind", 1.4f}}},
        {u"Anim/cutscenes/Cut09b_priest01_face.anim", 2, {{"Line3", 0.8f}}},
        {u"Anim/cutscenes/Cut09b_priest02.anim", 2, {{"step", 0.7f}}},
        {u"Anim/cutscenes/Cut09c_wayne.anim",
         2,
         {{"window_open", 0.2f},
          {"stepWood", 0.5f},
          {"stepCarpet", 0.7f},
          {"step", 0.9f},
          {"stepGrass", 1.1f},
          {"jump_from_window", 1.3f},
          {"End", 1.8f}}},
        {u"Anim/cutscenes/Cut09d_wayne.anim",
         2,
         {{"step", 0.3f}, {"bodyfall", 0.5f}, {"bottle_hit", 0.7f}, {"wine_rattle", 0.9f}, {"fade", 1.2f}, {"End", 1.8f}}},
        {u"Anim/cutscenes/Cut09d_wayne_face.anim", 2, {{"Line6", 0.4f}}},
        {u"Anim/cutscenes/Cut09d_gf.anim", 2, {{"step", 0.2f}, {"break", 0.6f}}},
        {u"Anim/cutscenes/Cut09d_gf_face.anim", 2, {{"Line12", 1.0f}}},
    };
    ASSERT_NO_FATAL_FAILURE(writeLines({{CHARLES_CUT, 33, u"Father, a word"},
                                        {CHARLES_CUT, 38, u"Not his line"},
                                        {FABIUS_CUT, 3, u"Speak, son"},
                                        {FABIUS_CUT, 9, u"Come in, fathers"},
                                        {PRIEST01_CUT, 3, u"Peace on this house"},
                                        {WAYNE_CUT, 6, u"Help me"},
                                        {FABIUS_CUT, 12, u"My wine"}}));
    for (const char* s : {"sound/sfx/ambience_suspense01.wav", "sound/sfx/sfx_doorbell.wav", "sound/sfx/sfx_scaryzoom.wav",
                          "sound/sfx/sfx_lookbehind.wav", "sound/sfx/jump_from_window.wav", "sound/sfx/window_open.wav",
                          "sound/sfx/bodyfall.wav", "sound/sfx/bottle_hit.wav", "sound/sfx/wine_rattle.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
    for (const char* ground : {"tile", "wood", "concrete", "grass", "carpet"})
      for (Int n = 1; n <= 5; n++)
        ASSERT_NO_FATAL_FAILURE(writeSound(std::string("sound/sfx/movement/walk_") + ground + "_0" + std::to_string(n) + ".wav"));
    addTemplate(u"obj/priest01.obj", Template::CHARACTER, u"Priest01");
    addTemplate(u"obj/priest02.obj", Template::CHARACTER, u"Priest02");
    addTemplate(u"obj/wayne_flashlight.obj", Template::ITEM, u"wayne_flashlight");
    // The night at the door rains: the rain falls over the world's water mesh.
    Game::ObjParams water = MVTest::ObjTemplate(Vec(10, 0, 10));
    water.mesh(true, MeshPtr().require(u"box.mesh"));
    MVTest::TextParam(water, u"name", u"watermesh");
    water.sortParams();
    g.triggers.New().create(water);
  }
  void TearDown() override {
    TheWeather.reset();
    g.triggers.clear();
    FrameLights.clear();
    CutsceneWorld::TearDown();
  }

  // The household where the scene finds it, the props, the door and (with
  // `places`) the four scene changes' waypoints.
  EnemyManager *grandfather = nullptr, *maid = nullptr, *father = nullptr, *wayne = nullptr;
  ItemObject *  window = nullptr, *wine = nullptr;
  DoorsObject*  door = nullptr;
  const Vec     GRANDFATHER_AT{4, 0, 4}, MAID_AT{6, 0, 4}, FATHER_AT{8, 0, 4}, WAYNE_AT{10, 0, 4};
  const Vec     DAY0{5, 0.1f, 8}, DAY1{5, 0.6f, 10}, NIGHT0{9, 0.1f, 8}, NIGHT1{9, 0.25f, 10};
  void world(Bool places = true, Bool withMaid = true, Bool withWayne = true) {
    door = &addDoor(u"maindoor02", Vec(9, 0, 7));
    window = &addItem(u"c9window", Vec(12, 1, 6));
    wine = &addItem(u"gfwine", Vec(4, 0.2f, 5));
    grandfather = &addActor(u"grandfather", GRANDFATHER_AT);
    if (withMaid) maid = &addActor(u"Maid03", MAID_AT);
    father = &addActor(u"father", FATHER_AT);
    if (withWayne) wayne = &addActor(u"sguest", WAYNE_AT);
    if (places) {
      addWaypoint(u"Cutscene09a", {DAY0, DAY1});
      addWaypoint(u"Cutscene09b", {NIGHT0, NIGHT1});
      addWaypoint(u"Cut09c", {Vec(12, 0.1f, 8)});
      addWaypoint(u"Cut09d", {Vec(12, 0.1f, 9)});
    }
    for (Int i = 0; i < 3; i++) frame(); // past their spawning
    grandfather->state = 2;
    if (maid) maid->state = 7;
  }
  // The walking sounds recorded so far.
  Int steps() const { return countPrefix("sound sound/sfx/movement/walk_"); }
  // A flashlight cone of the scene added this frame.
  static Bool Cone() {
    for (Int i = 0; i < FrameLights.elms(); i++)
      if (FrameLights[i].kind == LIGHT_CONE && FrameLights[i].cone.pyramid.h == 5 &&
          FrameLights[i].cone.color == Vec(0.6f, 0.6f, 0.4f))
        return true;
    return false;
  }
};

// --- the whole scene ---

TEST_F(Scenes22, TheVisitAndWaynesEscapeLeaveTheHouseholdAtTheNightPlaces) {
  writeVideo("video/narration_video.ogv", 3);
  world();
  startScene(22, 7, 30, false);
  frame(); // the set-up
  ASSERT_EQ(director.actors[1], grandfather);
  ASSERT_EQ(director.actors[2], maid);
  ASSERT_EQ(director.actors[5], father);
  ASSERT_EQ(director.actors[6], wayne);
  EnemyManager *priest1 = director.actors[3], *priest2 = director.actors[4];
  ASSERT_NE(priest1, nullptr) << "made from its template";
  ASSERT_NE(priest2, nullptr);
  ASSERT_TRUE(priest1->mesh);
  EXPECT_TRUE(priest1->mesh->parts[6].flag & MSHP_HIDDEN) << "\"risti\" hidden";
  EXPECT_EQ(director.savedState[1], 2);
  EXPECT_EQ(director.savedState[2], 7);
  EXPECT_EQ(director.savedState[5], 0) << "the father's state is not kept";
  ItemObject* flashlight = dynamic_cast<ItemObject*>(director.props[1]);
  ASSERT_NE(flashlight, nullptr);
  EXPECT_TRUE(flashlight->actor().kinematic());
  EXPECT_EQ(director.props[2], window);
  EXPECT_EQ(director.props[3], wine);
  EXPECT_TRUE(wine->actor().kinematic());
  EXPECT_EQ(Int(GetWorldTime().secondsOfDay / 3600), 15);
  EXPECT_EQ(GetGameMusic().situation, 6);

  // The day talk starts in the frame step 2 runs; both kinds of footstep of
  // both speakers sound in the frame of their "step".
  ASSERT_TRUE(runUntil([&] { return director.step == 3; }, 10));
  EXPECT_FALSE(player->hidden);
  EXPECT_LT(Dist(player->ctrl.actor.pos(), DAY1 - Vec(0, 0.5f, 0)), 1e-3f);
  Int before = steps(), most = 0;
  while (father->mainMotion.time < 0.6f && director.step == 3) {
    frame();
    most = std::max(most, steps() - before);
    before = steps();
  }
  EXPECT_EQ(most, 4) << "tile and wood for the Grandfather and the father in one frame";

  // Wayne's escape: the flashlight in his hand and its cone every frame.
  ASSERT_TRUE(runUntil([&] { return director.step == 7; }, 10));
  EXPECT_TRUE(window->animating) << "the window opens";
  ASSERT_TRUE(wayne->mesh);
  EXPECT_TRUE(wayne->mesh->parts[7].flag & MSHP_HIDDEN) << "\"jacket\" hidden";
  for (Int i = 0; i < 3; i++) {
    FrameLights.clear();
    frame();
    EXPECT_TRUE(Cone()) << i;
  }
  EXPECT_LT(Dist(flashlight->pos(), wayne->pos()), 1.5f) << "carried";
  ASSERT_TRUE(runUntil([&] { return director.step == 9; }, 10));
  EXPECT_TRUE(wine->actor().kinematic()) << "in his hand until \"break\"";
  ASSERT_TRUE(runUntil([&] { return grandfather->mainMotion.time > 0.7f; }, 10));
  EXPECT_FALSE(wine->actor().kinematic()) << "let go at \"break\"";
  runUntilIdle(10);

  expectInOrder({"narration", "fade 0 1 1", "subtitle Father, a word", "sound sound/sfx/ambience_suspense01.wav",
                 "sound sound/sfx/sfx_doorbell.wav", "subtitle Come in, fathers", "subtitle Peace on this house",
                 "sound sound/sfx/sfx_scaryzoom.wav", "sound sound/sfx/sfx_lookbehind.wav", "fade 0 1 5",
                 "sound sound/sfx/window_open.wav", "sound sound/sfx/jump_from_window.wav", "fade 0 1 3",
                 "subtitle Help me", "sound sound/sfx/bodyfall.wav", "sound sound/sfx/bottle_hit.wav",
                 "sound sound/sfx/wine_rattle.wav", "subtitle My wine", "fade 0 1 2", "fade 0 1 3"});
  EXPECT_FALSE(recorded("subtitle Not his line")) << "the father speaks lines 33 to 37 only";
  // Every step: day 2 + 2, night tile 2 + 2 and the priests' 2, Wayne's four
  // grounds, the fall's 2.
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_tile"), 6);
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_wood"), 3);
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_concrete"), 5);
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_grass"), 1);
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_carpet"), 1);

  // finish: the father and Wayne at the player's night place and look
  // point, the Grandfather and Maid03 back with their states; the priests
  // leave; the door was opened.
  const struct {
    EnemyManager* who;
    Vec           at;
  } ends[] = {{father, NIGHT1 - Vec(0, 0.15f, 0)},
              {wayne, NIGHT1 + Vec(0, 0, -1)},
              {grandfather, GRANDFATHER_AT},
              {maid, MAID_AT}};
  for (const auto& e : ends) EXPECT_LT(Dist(e.who->ctrl.actor.pos(), e.at), 0.05f) << Str8(e.who->name)();
  EXPECT_EQ(grandfather->state, 2);
  EXPECT_EQ(maid->state, 7);
  EXPECT_TRUE(priest1->removeRequest);
  EXPECT_TRUE(priest2->removeRequest);
  EXPECT_NE(door->state(), Game::DOOR_CLOSED);
  priest1->mesh->showAll(); // the mesh is shared through the cache
}

// --- the skip table ---

// Without the scene changes' waypoints nothing plays, so only the holds move
// the scene: one step a hold, to the next scene change; only the fourth ends
// it. Without the night's place the player is not held anywhere.
TEST_F(Scenes22, EachSkipMovesToTheNextSceneChange) {
  writeVideo("video/narration_video.ogv", 3);
  world(false);
  startScene(22, 7, 30, false);
  frame();
  EnemyManager *priest1 = director.actors[3], *priest2 = director.actors[4];
  ASSERT_TRUE(priest1 && priest2);
  // The narration's video holds the skip off; the day talk then waits.
  ASSERT_TRUE(runUntil([&] { return director.step == 3; }, 10));
  for (Int i = 0; i < 64; i++) frame();
  ASSERT_EQ(director.step, 3) << "no pose, no \"End\"";
  const struct {
    Int  step; // after the hold
    Bool running;
  } holds[] = {{5, true}, {7, true}, {9, true}, {0, false}};
  for (const auto& h : holds) {
    SCOPED_TRACE(h.step);
    holdSkip();
    EXPECT_EQ(director.running(), h.running);
    if (h.running) {
      EXPECT_EQ(director.step, h.step);
    }
    if (h.step == 5) {
      for (Int i = 0; i < 4; i++) frame();
      EXPECT_LT(Dist(player->ctrl.actor.pos(), PLAYER_AT), 0.3f) << "not put at the father's place";
    }
  }
  EXPECT_LT(Dist(father->ctrl.actor.pos(), FATHER_AT), 0.05f) << "his own save, not overwritten";
  EXPECT_LT(Dist(wayne->ctrl.actor.pos(), WAYNE_AT), 0.05f);
  EXPECT_TRUE(priest1->removeRequest && priest2->removeRequest);
}

// --- the exits ---

TEST_F(Scenes22, WithoutMaid03OrWayneTheProgramEnds) {
  const struct {
    Bool        maid, wayne;
    const char* text;
  } rows[] = {{false, true, "Could not find maid03"}, {true, false, "Could not find wayne"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EXIT(
        {
          world(true, r.maid, r.wayne);
          startScene(22);
          frame();
        },
        testing::ExitedWithCode(255), r.text);
  }
}
} // namespace scenes_22_test
