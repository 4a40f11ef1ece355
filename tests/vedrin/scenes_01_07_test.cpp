// The first story scenes on the scene world: the birthday evening into the
// kitchen at night (1), Mary's death with its video and the next day (3),
// the police (4), the guest's drink (5), his death at the oven (6) and the
// detective afterwards with narration 1 (7); each started, run to its end
// on the manual clock and checked by its end state and the order of what
// it showed and played; the skip table; the edge cases of missing world
// data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "characters/enemy_manager.h"
#include "characters/guest01.h"
#include "cutscene_world.h"
#include "cutscenes/scene_moves.h"
#include "frame/steam_achievements.h"
#include "game/world_manager.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "platform/steam/steam_api.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "window_keys.h"

using namespace MV;
using VedrinTest::HoldKey;

namespace scenes_01_07_test {
constexpr Int SPACE = 0x39;
const Vec FATHER_AT(6, 0, 6), MOTHER_AT(8, 0, 6), MARY_AT(10, 0, 6), GUEST_AT(12, 0, 6), DETECTIVE_AT(6, 0, 9),
    DEPUTY_AT(8, 0, 9);
const Vec BIRTHDAY(4, 0.1f, 14), KITCHEN(14, 0.1f, 14), KITCHEN_VIEW(15, 0.1f, 16), OUTSIDE(20, 0.1f, 4);

// The household of the first days, each character at a place of its own
// and taking its table entry from its name; their waypoints, doors, props
// and the scenes' animations.
class FirstScenes : public VedrinTest::CutsceneWorld {
 protected:
  EnemyManager *father = nullptr, *mother = nullptr, *mary = nullptr, *guest = nullptr, *detective = nullptr,
               *deputy = nullptr;
  std::vector<EnemyManager*> household; // the birthday's slots 0 to 7
  DoorsObject *garden = nullptr, *kitchen = nullptr;
  ItemObject*  oven = nullptr;

  void SetUp() override {
    CutsceneWorld::SetUp();
    anims = {
        {u"Anim/cutscenes/Cut0_5_father.anim", 4, {{"DoorOpen", 0.5f}, {"blow", 1}, {"endfade", 3}, {"End", 3.5f}}},
        {u"Anim/cutscenes/Cut0_5_father_face.anim", 4, {{"Line1", 0.3f}, {"Line2", 1.5f}}},
        {u"Anim/cutscenes/Cut0_5_mother_face.anim", 4, {{"Line1", 2}}},
        {u"Anim/cutscenes/Cut0_5_maid01_face.anim", 4, {{"Line1", 2.5f}}},
        {u"Anim/cutscenes/Cut0_5b_maid01.anim",
         4,
         {{"step", 0.4f}, {"DoorOpen", 1}, {"Parel", 1.5f}, {"DoorClose", 2}, {"showVedrin", 2.5f}, {"End", 3}}},
        {u"Anim/cutscenes/Cut0_5b_devil.anim", 4, {{"step", 0.6f}}},
        {u"Anim/cutscenes/CutMaryDeath.anim",
         3,
         {{"Line2", 0.3f}, {"in", 0.5f}, {"Event1", 0.6f}, {"out", 0.8f}, {"Event2", 1}, {"die", 1.2f}, {"End", 1.5f}}},
        {u"Anim/cutscenes/Cut01out_detective.anim",
         2,
         {{"step", 0.4f}, {"ShowWallet", 0.5f}, {"Door", 0.7f}, {"HideWallet", 0.9f}, {"End", 1.2f}}},
        {u"Anim/cutscenes/Cut01out_detective_face.anim", 2, {{"Line1", 0.6f}}},
        {u"Anim/cutscenes/Cut01out_deputy.anim", 2, {}},
        {u"Anim/cutscenes/Cut01out_deputy_face.anim", 2, {{"Line2", 0.8f}}},
        {u"Anim/cutscenes/Cut01_father.anim", 2, {{"step", 0.4f}, {"End", 1}}},
        {u"Anim/cutscenes/Cut01_father_face.anim", 2, {{"Line5", 0.5f}, {"Line6", 1}}}, // the last with "End"
        {u"Anim/cutscenes/Cut01b_guest01.anim",
         2,
         {{"step", 0.4f}, {"Drink", 0.5f}, {"Line1", 0.6f}, {"End", 1}}},
        {u"Anim/cutscenes/Cut01b_guest01_face.anim", 2, {{"Line2", 0.7f}}},
        {u"Anim/cutscenes/Cut01b_father.anim", 2, {{"step", 0.45f}}},
        {u"Anim/guest01/kitchendie.anim",
         3,
         {{"showCig", 0.3f}, {"On", 0.5f}, {"Fire1", 0.8f}, {"Fire2", 1}, {"End", 2}}},
        {u"Anim/cutscenes/Cut02_father.anim", 2, {{"End", 1}}},
        {u"Anim/cutscenes/Cut02_detective.anim", 2, {}},
        {u"Anim/cutscenes/Cut02_detective_face.anim", 2, {{"Line5", 0.5f}}},
    };
    ASSERT_NO_FATAL_FAILURE(writeLines({{Scene::CHARLES_CUT, 1, u"Happy"},
                                        {Scene::CHARLES_CUT, 2, u"birthday"},
                                        {Scene::CHARLES_CUT, 5, u"Officer"},
                                        {Scene::CHARLES_CUT, 6, u"Goodbye"},
                                        {Scene::NANCY_CUT, 1, u"Candles"},
                                        {Scene::MARY_CUT, 1, u"Cake"},
                                        {Scene::MARY_CUT, 2, u"Farewell"},
                                        {Scene::DETECTIVE_CUT, 1, u"Morning"},
                                        {Scene::DEPUTY_CUT, 2, u"Wallet"},
                                        {Scene::GENE_CUT, 2, u"Cheers"},
                                        {Scene::DETECTIVE_CUT, 5, u"Again"},
                                        {Scene::GAMETEXT, 67, u"Midnight"}}));
    ASSERT_NO_FATAL_FAILURE(writeSteps({"tile", "wood", "concrete"}));
    for (const char* s : {"sound/sfx/sfx_drink.wav", "sound/VoiceOvers_en/vo_guest_1.wav",
                          "Sound/Sfx/sfx_button.wav", "Sound/Sfx/sfx_combust_explosion01.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
    for (const char* p : {"sparkles.particle", "headFire.particle", "headFire2.particle", "headFire3.particle",
                          "headFire4.particle"})
      ASSERT_NO_FATAL_FAILURE(writeParticle(p));
    ASSERT_NO_FATAL_FAILURE(writeVideo("video/vedrin_halfintro.ogv", 10));
    ASSERT_NO_FATAL_FAILURE(writeVideo("video/narration_video.ogv", 10));
    addTemplate(u"obj/devil.obj", Template::CHARACTER, u"Devil");
    addTemplate(u"obj/copwallet.obj", Template::ITEM, u"copwallet");
    for (const char16_t* f : {u"obj/particles/oven_explosion.obj", u"obj/particles/oven_explosion2.obj",
                              u"obj/particles/oven_explosion3.obj"})
      addTemplate(f, Template::STATIC);
    addWaypoint(u"intro_vedrin", {BIRTHDAY});
    addWaypoint(u"intro01b", {KITCHEN, KITCHEN_VIEW});
    addWaypoint(u"maiddeath_vedrin", {Vec(18, 0.1f, 10)});
    addWaypoint(u"Cutscene01out", {OUTSIDE});
    addWaypoint(u"C02_guest", {Vec(10, 0.1f, 12)});
    addWaypoint(u"start", {Vec(2, 0.1f, 2), Vec(3, 0.1f, 2)});
    addWaypoint(u"GeneDeath_Vedrin", {Vec(16, 0.1f, 8), Vec(16, 0.1f, 9)});
    addWaypoint(u"maid01", {Vec(2, 0.1f, 10), Vec(3, 0.1f, 10), Vec(4, 0.1f, 10), Vec(5, 0.1f, 10),
                            Vec(6, 0.1f, 10), Vec(7, 0.1f, 10), Vec(8, 0.1f, 10), Vec(9, 0.1f, 10)});
    addWaypoint(u"guest01", {Vec(12, 0.1f, 3), Vec(13, 0.1f, 3)});
    for (const char* m : {"marydeath01", "gclock", "marydeath02", "yardCam"}) addMarker(m, Vec(16, 2, 16));
    garden = &addDoor(u"wwgarden", Vec(3, 1, 20));
    kitchen = &addDoor(u"kitchen", Vec(14, 1, 20));
    for (const char16_t* d : {u"maindoor01", u"maindoor02", u"maindining01", u"maindining02", u"wwStairs", u"butchery"})
      addDoor(d, Vec(26, 1, 4 + 3 * Flt(household.size())));
    oven = &addItem(u"Oven", Vec(16, 0.5f, 4));
    addItem(u"guestwine", Vec(11, 1, 12));
    addItem(u"guestglass", Vec(11.5f, 1, 12));
    addItem(u"matches", Vec(12, 1, 12)); // the guest's drink gives them back
    father = &addActor(u"Father", FATHER_AT);
    mother = &addActor(u"Mother", MOTHER_AT);
    // The birthday's other guests only stand in their table entries: their
    // own scripts want a world of their own.
    EnemyManager& janitor = extra(Scene::JANITOR, Vec(4, 0, 3));
    EnemyManager& grandfather = extra(Scene::GRANDFATHER, Vec(6, 0, 3));
    EnemyManager& maid02 = extra(Scene::MAID02, Vec(8, 0, 3));
    mary = &addActor(u"Maid01", MARY_AT);
    EnemyManager& tom = extra(Scene::TOM, Vec(10, 0, 3));
    EnemyManager& butler = extra(Scene::BUTLER, Vec(12, 0, 3));
    household = {father, mother, &janitor, &grandfather, &maid02, mary, &tom, &butler};
    detective = &addActor(u"Police01", DETECTIVE_AT);
    deputy = &addActor(u"Police02", DEPUTY_AT);
    guest = &addActor(u"Guest01", GUEST_AT);
    mary->setWaypoint(u"maid01");
    guest->setWaypoint(u"guest01");
    for (EnemyManager* e : household) e->state = 2;
    for (EnemyManager* e : {detective, deputy, guest}) e->state = 2;
  }
  // A character without a script of its own in a table entry.
  EnemyManager& extra(Int entry, const Vec& at) {
    EnemyManager& e = addActor(u"nobody", at);
    g.setCharacter(entry, &e);
    return e;
  }
};

// --- 1 the birthday evening -------------------------------------------------

TEST_F(FirstScenes, TheBirthdayTheKitchenAndTheHouseholdBack) {
  std::vector<Vec> before;
  std::vector<Int> states;
  for (EnemyManager* e : household) before.push_back(e->pos()), states.push_back(e->state);
  const Int day = GetWorldTime().day;
  startScene(1, 7, 30, false);
  frame();
  // The set-up and step 0 in one frame: the household placed, the camera
  // on the Father's bone.
  EXPECT_TRUE(director.prepared);
  EXPECT_EQ(director.step, 0);
  EXPECT_EQ(director.actors[0], father);
  EXPECT_EQ(director.actors[5], mary);
  EXPECT_EQ(father->state, EnemyManager::STATE_CUTSCENE);
  EXPECT_EQ(director.savedPos[5], before[5]);
  EXPECT_EQ(cc.mode, 8);
  ASSERT_NE(director.actors[8], nullptr) << "the devil is made at the kitchen's point";
  EnemyManager* devil = director.actors[8];
  EXPECT_TRUE(runUntil([&] { return director.step >= 2; }));
  EXPECT_TRUE(mary->parallelWorld && devil->parallelWorld);
  EXPECT_TRUE(player->hidden);
  EXPECT_TRUE(runUntil([&] { return GetEffectsManager().parallelWorld; }, 5)) << "\"Parel\" turns it on";
  runUntilIdle();
  // The ending: the devil leaves, Mary goes to point 3 of her round with
  // state 0, the others back where they stood, the kitchen shut and locked.
  EXPECT_TRUE(devil->removeRequest);
  EXPECT_FALSE(GetEffectsManager().parallelWorld);
  EXPECT_LT(Dist(mary->pos(), Vec(5, 0.1f, 10)), 0.3f);
  EXPECT_EQ(mary->state, 0);
  for (size_t k = 0; k < household.size(); k++) {
    if (household[k] == mary) continue;
    EXPECT_LT(Dist(household[k]->pos(), before[k]), 0.3f) << k;
    EXPECT_EQ(household[k]->state, states[k]) << k;
  }
  EXPECT_TRUE(kitchen->locked);
  EXPECT_FALSE(kitchen->opened());
  EXPECT_EQ(GetDayProgress().hint, 1);
  EXPECT_EQ(GetWorldTime().day, day) << "the intro does not start the next day";
  EXPECT_FALSE(player->hidden);
  const Str title = GetLocalization().dayTitle(1);
  expectInOrder({"title " + std::string(title.is() ? Str8(title)() : ""), "subtitle Happy",
                 "subtitle birthday", "fade 2 1 6", "subtitle Midnight", "fade 0 4 5"});
  EXPECT_GE(countPrefix("sound sound/sfx/movement/walk_tile_0"), 2) << "Mary's and the devil's steps";
}

TEST_F(FirstScenes, WithoutTheKitchenWaypointTheIntroHoldsAtStepOneUntilASkip) {
  ASSERT_TRUE(std::filesystem::remove(folder->dir.file("world/Game/Waypoint/intro01b")));
  startScene(1, 7, 30, false);
  EXPECT_TRUE(runUntil([&] { return director.step == 1; }));
  EXPECT_EQ(director.actors[8], nullptr) << "no devil without the kitchen";
  for (Int i = 0; i < 3 * 64; i++) frame();
  EXPECT_EQ(director.step, 1);
  EXPECT_TRUE(director.running());
  // The kitchen part has no animation to end it either: the next skip ends
  // the scene.
  holdSkip();
  EXPECT_EQ(director.step, 2);
  EXPECT_TRUE(director.running());
  holdSkip();
  runUntilIdle(1);
  EXPECT_TRUE(kitchen->locked);
}

// --- 3 Mary's death ---------------------------------------------------------

TEST_F(FirstScenes, MarysDeathThenTheHalfIntroVideoNarrationZeroAndTheNextDay) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  const Int day = GetWorldTime().day;
  startScene(3, 9, 30, false);
  EXPECT_TRUE(runUntil([&] { return director.step == 2; }, 10));
  EXPECT_TRUE(story.videoPlaying);
  // The hold-to-skip rule is off while the video plays.
  HoldKey(SPACE, true);
  for (Int i = 0; i < 3 * 64 && story.videoPlaying; i++) frame();
  HoldKey(SPACE, false);
  runUntilIdle(20);
  g.achievements = nullptr;
  EXPECT_EQ(GetWorldTime().day, day + 1);
  EXPECT_FALSE(story.narrationRunning);
  EXPECT_FALSE(mary->breathForced);
  EXPECT_EQ(mary->eyelids, 2);
  bool achieved = false;
  for (const auto& r : Platform::Steam::Harness::Log().records("SetAchievement")) achieved |= r.args == "ACH_KILL_1";
  EXPECT_TRUE(achieved);
  // "Event1" falls inside the "in" to "out" window: only "Event2"'s shot.
  EXPECT_EQ(countPrefix("shot"), 1);
  expectInOrder({"fade 0 1 4", "subtitle Mary: Farewell", "shot", "video", "narration"});
}

// Of two characters of one name, the scene takes the earliest in the
// container.
TEST_F(FirstScenes, OfTwoMarysTheEarliestDies) {
  EnemyManager& later = addActor(u"Maid01", Vec(20, 0, 6));
  later.state = 2;
  startScene(3, 9, 30, false);
  frame();
  EXPECT_EQ(director.actors[0], mary);
  EXPECT_EQ(mary->state, EnemyManager::STATE_CUTSCENE);
  EXPECT_EQ(later.state, 2);
}

// --- 4 the police at the door -----------------------------------------------

TEST_F(FirstScenes, ThePoliceAtTheDoorThenInsideThenTheNextDay) {
  DoorsObject* front = Script::FirstNamed(g.doors, "maindoor01");
  ASSERT_NE(front, nullptr);
  const Int day = GetWorldTime().day;
  startScene(4, 7, 30, true);
  ASSERT_TRUE(runUntil([&] { return director.step == 3; }, 10));
  ItemObject* wallet = Scene::Item(1);
  ASSERT_NE(wallet, nullptr);
  ASSERT_TRUE(runUntil([&] { return director.step == 4; }, 5));
  EXPECT_LT(Dist(wallet->pos(), detective->pos()), 2.5f) << "the wallet in the detective's hand";
  EXPECT_FALSE(front->state() == Game::DOOR_CLOSED && !front->opened()) << "\"Door\" opened the front door";
  runUntilIdle(10);
  EXPECT_TRUE(wallet->used);
  // The set-up's clock moves on a day, and the new-day option another.
  EXPECT_EQ(GetWorldTime().day, day + 2);
  for (auto [e, at] : {std::pair{mother, MOTHER_AT}, {father, FATHER_AT}, {detective, DETECTIVE_AT}, {deputy, DEPUTY_AT}})
    EXPECT_LT(Dist(e->pos(), at), 0.3f);
  // The Father's last line comes in the frame of his "End": still shown.
  expectInOrder({"subtitle Morning", "subtitle Wallet", "subtitle Officer", "subtitle Goodbye"});
  EXPECT_GE(countPrefix("sound sound/sfx/movement/walk_concrete_0"), 1);
  EXPECT_GE(countPrefix("sound sound/sfx/movement/walk_tile_0"), 1);
}

// --- 5 the guest's drink ----------------------------------------------------

TEST_F(FirstScenes, TheGuestsDrinkLocksTheDoorsAndTakesTheFatherOutOfPlay) {
  startScene(5, 7, 30, false);
  runUntilIdle(10);
  for (const char* name : {"wwgarden", "maindining01", "maindining02", "wwStairs", "butchery"})
    Scene::EachDoor(name, [](DoorsObject& d) { EXPECT_TRUE(d.locked) << Str8(d.name())(); });
  EXPECT_FALSE(kitchen->locked);
  EXPECT_TRUE(father->noNightRest);
  EXPECT_TRUE(father->inactive);
  EXPECT_LT(Dist(guest->pos(), GUEST_AT), 0.3f);
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(3, 1.1f, 2)), 0.5f) << "point 1 of \"start\", raised";
  expectInOrder({"sound sound/sfx/sfx_drink.wav", "sound sound/VoiceOvers_en/vo_guest_1.wav", "subtitle Cheers"});
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_wood_0"), 2) << "the guest's and the Father's step";
}

// --- 6 the guest at the oven ------------------------------------------------

TEST_F(FirstScenes, TheOvenCannotBeSkippedAndEndsWithTheGuestsDeath) {
  const Int statics = g.statics.elms();
  startScene(6, 7, 30, false);
  HoldKey(SPACE, true);
  for (Int i = 0; i < Int(2.5f * 64) && director.running(); i++) frame();
  HoldKey(SPACE, false);
  EXPECT_EQ(director.step, 0) << "skip-locked";
  runUntilIdle(10);
  EXPECT_FALSE(director.skipLocked);
  EXPECT_EQ(g.statics.elms(), statics + 3) << "the three explosions";
  EXPECT_EQ(guest->mainMotion.time, 999 + 999) << "its last pose, then pushed on by finish";
  expectInOrder({"sound Sound/Sfx/sfx_button.wav", "sound Sound/Sfx/sfx_combust_explosion01.wav"});
}

TEST_F(FirstScenes, WithoutTheOvenTheLockedSceneEndsAtOnce) {
  oven->name = "elsewhere";
  startScene(6, 7, 30, false);
  runUntilIdle(1);
  EXPECT_FALSE(director.skipLocked);
}

// --- 7 the Father and the detective -----------------------------------------

TEST_F(FirstScenes, TheDetectiveThenNarrationOneWithItsVideoThenTheNextDay) {
  const Int day = GetWorldTime().day;
  startScene(7, 7, 30, true);
  frame();
  EXPECT_TRUE(player->hidden);
  runUntilIdle(20);
  EXPECT_EQ(GetWorldTime().day, day + 1);
  EXPECT_FALSE(player->hidden);
  EXPECT_FALSE(story.narrationRunning);
  // The standard ending's fade gives way to finish's in the same frame.
  expectInOrder({"subtitle Again", "video", "narration", "fade 0 1 3"});
}

// --- the skip table ---------------------------------------------------------

// With no "End" in any animation, each scene moves on only by holds of the
// space bar: how many holds it takes until what is left ends by itself (a
// video, or the ending at once). Each hold moves the step by one.
TEST_F(FirstScenes, SkipTable) {
  for (VedrinTest::SceneAnim& a : anims) std::erase_if(a.events, [](const auto& e) { return e.first == "End"; });
  const struct {
    Int  number;
    Bool nextDay;
    Int  holds;
  } ROWS[] = {
      {1, false, 2}, // the birthday to the kitchen, the kitchen to the ending
      {3, false, 1}, // to the video, which ends the scene
      {4, true, 3},  // the marker shot, the door, the inside
      {5, false, 1}, // the ending
      {7, true, 1},  // to narration 1, which its video ends
  };
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.number);
    startScene(r.number, 7, 30, r.nextDay);
    for (Int i = 0; i < 3; i++) frame(); // the set-up and the steps that do not wait
    for (Int h = 0; h < r.holds; h++) {
      const Int before = director.step;
      holdSkip();
      EXPECT_TRUE(director.number != r.number || director.step > before) << "hold " << h;
    }
    runUntilIdle(5);
    director.reset(); // a next day may have started another scene
  }
}
// The birthday's candles: the Father's "blow" leaves a smoke where each
// candle stands and fades the candle out; a candle of another name is left
// burning.
TEST_F(FirstScenes, TheFathersBlowPutsOutTheCandles) {
  addTemplate(u"obj/particles/birthcandlesmoke.obj", Template::STATIC);
  // Emitters without particles of their own: placed by hand.
  const auto candle = [&](const char16_t* name, const Vec& at) -> ParticleObject& {
    ParticleObject& c = VedrinTest::NewNamed(g.particles, name, at);
    c.pos(at);
    return c;
  };
  ParticleObject &left = candle(u"candlelight", Vec(5, 1, 4)), &right = candle(u"CandleLight", Vec(5.3f, 1, 4)),
                 &other = candle(u"fireplace", Vec(7, 1, 4));
  const Int statics = g.statics.elms();
  startScene(1, 7, 30, false);
  ASSERT_TRUE(runUntil([&] { return left.fading; }, 3)) << "the Father's \"blow\" at 1 s";
  EXPECT_TRUE(right.fading) << "names compared without letter case";
  EXPECT_FALSE(other.fading);
  ASSERT_EQ(g.statics.elms(), statics + 2) << "one smoke a candle";
  const Vec smoke[] = {g.statics[statics].pos(), g.statics[statics + 1].pos()};
  for (const Vec& at : smoke) EXPECT_LT(Min(Dist(at, left.pos()), Dist(at, right.pos())), 0.01f) << "at a candle";
  EXPECT_GT(Dist(smoke[0], smoke[1]), 0.1f) << "one at each";
}
} // namespace scenes_01_07_test
