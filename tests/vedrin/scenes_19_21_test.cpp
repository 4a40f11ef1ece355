// Cutscenes 19 to 21 on the scene world: Tom's drink (his lines, sounds, the
// bottle in his hand until it breaks, his death), Tom found and the two
// talks after it (lines in order, the door, its light, the room's light,
// the television, Tom and the priest removed, the father and the detective
// put back), and the lawnmower (the head, the blood, the slow motion, the
// gardener's death); the skip table of the three; the two unskippable
// scenes ending at once when their actor has no pose; the bottle's exit.
//
// Sections: fixture (the three worlds, sounds) · cutscene 19 · cutscene 20 ·
// cutscene 21 · the skip table · without a pose
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "characters/gardener.h"
#include "characters/tom.h"
#include "cutscene_world.h"
#include "frame/game_music.h"
#include "game/object_fixtures.h"
#include "graphics/light.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/usable_animated.h"
#include "player/effects_manager.h"
#include "platform/dsound/dsound.h"
#include "player/player.h"
#include "sound/sound_files.h"

using namespace MV;

namespace scenes_19_21_test {
constexpr Int TOM_CUT = 13, DETECTIVE_CUT = 26, PRIEST01_CUT = 30, CHARLES_CUT = 33;
constexpr Int OBJ_LIGHT_CONE = 12;

class Scenes19To21 : public VedrinTest::CutsceneWorld {
 protected:
  void SetUp() override {
    CutsceneWorld::SetUp();
    if (HasFatalFailure()) return;
    anims = {
        {u"Anim/uncletom/tom_death.anim",
         4,
         {{"step", 0.5f}, {"drinking", 1.0f}, {"tomfall01", 2.0f}, {"Break", 2.5f}, {"tomfall02", 3.0f}, {"End", 3.8f}}},
        {u"Anim/uncletom/tom_death_face.anim", 4, {{"Line4", 1.2f}}},
        {u"Anim/vedrin/tom_death.anim", 4, {}},
        {u"Anim/cutscenes/Cut08a_father.anim",
         5,
         {{"step", 0.5f}, {"doorknock", 1.0f}, {"door", 1.5f}, {"lights", 2.0f}, {"End", 4.5f}}},
        {u"Anim/cutscenes/Cut08a_father_face.anim", 5, {{"Line28", 0.8f}, {"Line29", 3.0f}}},
        {u"Anim/cutscenes/Cut08b_father.anim", 4, {{"End", 3.5f}}},
        {u"Anim/cutscenes/Cut08b_father_face.anim", 4, {{"Line30", 0.5f}}},
        {u"Anim/cutscenes/Cut08b_detective.anim", 4, {}},
        {u"Anim/cutscenes/Cut08b_detective_face.anim", 4, {{"Line28", 1.0f}}},
        {u"Anim/cutscenes/Cut08_5_detective.anim", 5, {{"End", 4.5f}}},
        // A line in the frame of "End" is still shown.
        {u"Anim/cutscenes/Cut08_5_detective_face.anim", 5, {{"Line30", 0.5f}, {"Line33", 4.5f}}},
        {u"Anim/cutscenes/Cut08_5_priest.anim", 5, {}},
        {u"Anim/cutscenes/Cut08_5_priest_face.anim", 5, {{"Line1", 1.0f}}},
        {u"Anim/gardener/die.anim", 4, {{"gore", 1.0f}, {"slow", 1.2f}, {"End", 3.5f}}},
    };
    ASSERT_NO_FATAL_FAILURE(writeLines({{TOM_CUT, 4, u"Tom drinks"},
                                        {CHARLES_CUT, 28, u"Tom, are you awake?"},
                                        {CHARLES_CUT, 29, u"Oh no."},
                                        {CHARLES_CUT, 30, u"By day"},
                                        {DETECTIVE_CUT, 28, u"My sympathies"},
                                        {DETECTIVE_CUT, 30, u"At night"},
                                        {DETECTIVE_CUT, 33, u"Goodnight, father"},
                                        {PRIEST01_CUT, 1, u"The Lord keeps him"}}));
    for (const char* s : {"sound/sfx/sfx_tomfall01.wav", "sound/sfx/sfx_tomfall02.wav",
                          "Sound/VoiceOvers_en/vo_tom_drinking.wav", "sound/sfx/sfx_doorknock.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
    ASSERT_NO_FATAL_FAILURE(writeSteps({"wood", "tile"}));
  }
  void TearDown() override {
    EffectsManager& fx = GetEffectsManager();
    for (Int s : {2, 4}) fx.slots[s].del();
    fx.timedOn = false;
    FrameLights.clear();
    g.coneLights.clear();
    g.usableAnimated.clear();
    CutsceneWorld::TearDown();
  }

  // --- cutscene 19's world: Tom by the waypoint, two bottles of the two
  // names (the earlier one in the container is the one he drinks).
  EnemyManager* tom = nullptr;
  ItemObject*   bottle = nullptr;
  void world19(Bool waypoint = true, Bool withTom = true) {
    if (withTom) tom = &addActor(u"tom", Vec(5, 0, 5));
    if (waypoint) addWaypoint(u"C07_cop", {Vec(6, 0.5f, 6), Vec(8, 0.5f, 6)});
    bottle = &addItem(u"Toms_bottle", Vec(3, 0.2f, 3));
    addItem(u"Poisonedbottle", Vec(3, 0.2f, 4));
    settle();
  }

  // --- cutscene 20's world.
  EnemyManager *father = nullptr, *detective = nullptr, *deadTom = nullptr;
  DoorsObject*  door = nullptr;
  ObjLightCone* roomLight = nullptr;
  UsableAnimated* tv = nullptr;
  const Vec FATHER_AT{2, 0, 2}, DETECTIVE_AT{3, 0, 2};
  void world20() {
    father = &addActor(u"Father", FATHER_AT);
    detective = &addActor(u"Police01", DETECTIVE_AT);
    deadTom = &addActor(u"tom", Vec(5, 0, 8));
    addTemplate(u"obj/priest01.obj", Template::CHARACTER, u"Priest01");
    addWaypoint(u"C07_cop", {Vec(6, 0.5f, 6), Vec(8, 0.5f, 6)});
    addWaypoint(u"Cutscene08b", {Vec(9, 0.1f, 9)});
    addWaypoint(u"C08_5_cop", {Vec(12, 0.1f, 9)});
    door = &addDoor(u"tomsroom", Vec(6, 0, 8));
    Game::ObjParams lp = MVTest::ObjTemplate(Vec(6, 2.5f, 9));
    MVTest::TextParam(lp, u"name", u"tomslight");
    roomLight = &MVTest::PlaceObj(g.coneLights, lp, OBJ_LIGHT_CONE);
    tv = &VedrinTest::NewUsable(g, u"tomstv", Vec(7, 0, 9));
    settle();
    father->state = 2;
    detective->state = 8;
  }

  // --- cutscene 21's world: the gardener in front of the mower.
  EnemyManager* gardener = nullptr;
  ItemObject*   mower = nullptr;
  void world21(Bool withMower = true, Bool withGardener = true) {
    // The rig with the point the gardener bleeds from.
    addRigPoint("HeadPoint", Vec(0, 1.65f, 0.1f), 2);
    if (withGardener) gardener = &addActor(u"gardener", Vec(4, 0, 4));
    if (withMower) mower = &addItem(u"lawnmower", Vec(4, 0.2f, 6));
    settle();
    // Taken over and walked to the mower, as when his script starts the
    // scene: his own routines leave him to it.
    if (gardener) static_cast<Gardener*>(gardener->script)->routine = Gardener::CONTROLLED;
  }

  // The actors and props of a scene that ran gone, for the next one.
  void clearWorld() {
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    tom = gardener = nullptr;
  }
  // An Ogg Vorbis sound in the data folder under `path`, of its own sample
  // rate (the scene world's record knows only its WAVE files).
  void writeOgg(const std::string& path, Int rate) {
    const std::string file = files.path("data/" + path);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(SndTest::WriteSoundFile(file, SndTest::VorbisTone(rate, 1, rate / 10)));
  }
  // The rates of the sound buffers played so far, in order (the stand-in's
  // log: a buffer's creation names its rate, its play its id).
  static std::vector<Int> PlayedRates() {
    std::map<Int, Int>   rates;
    std::vector<Int>     played;
    for (const Platform::CallRecord& r : Platform::DSound::Log().records()) {
      if (r.function == "IDirectSound_CreateSoundBuffer") {
        const size_t at = r.args.rfind("|b"), fmt = r.args.find('|', r.args.find('|') + 1);
        Int          tag = 0, channels = 0, rate = 0;
        if (at != std::string::npos && fmt != std::string::npos &&
            std::sscanf(r.args.c_str() + fmt + 1, "%d,%d,%d", &tag, &channels, &rate) == 3)
          rates[std::atoi(r.args.c_str() + at + 2)] = rate;
      } else if (r.function == "IDirectSoundBuffer_Play" && r.args.size() > 1 && r.args[0] == 'b') {
        if (const auto b = rates.find(std::atoi(r.args.c_str() + 1)); b != rates.end()) played.push_back(b->second);
      }
    }
    return played;
  }
  // True when a square light of the door's range was added this frame.
  static Bool DoorLight() {
    for (Int i = 0; i < FrameLights.elms(); i++)
      if (FrameLights[i].kind == LIGHT_SQR && FrameLights[i].sqr.range == 6) return true;
    return false;
  }
};

// --- cutscene 19 ---

TEST_F(Scenes19To21, Cutscene19TomDrinksDropsTheBottleAndDies) {
  world19();
  startScene(19, 7, 30, false);
  frame(); // the set-up
  ASSERT_EQ(director.actors[1], tom);
  EXPECT_EQ(director.props[1], bottle) << "the earliest of either name";
  EXPECT_TRUE(director.skipLocked);
  EXPECT_TRUE(bottle->actor().kinematic());
  EXPECT_FALSE(player->ctrl.actor.collision()) << "the player frozen";
  EXPECT_LT(Dist(player->pos(), Vec(8, 0.125f, 6)), 1e-3f);
  EXPECT_EQ(GetGameMusic().situation, 8);
  // Until "Break" the bottle is in his hand (the prop bone "Extern02").
  ASSERT_TRUE(runUntil([&] { return tom->mainMotion.time > 1.5f; }, 10));
  EXPECT_TRUE(bottle->actor().kinematic());
  EXPECT_LT(Dist(bottle->pos(), tom->pos()), 1.5f) << "carried with him";
  ASSERT_TRUE(runUntil([&] { return tom->mainMotion.time > 2.6f; }, 10));
  EXPECT_FALSE(bottle->actor().kinematic()) << "let go at \"Break\"";
  runUntilIdle(10);
  EXPECT_EQ(tom->state, 1) << "his script's death";
  EXPECT_LT(Dist(player->pos(), Vec(8, 1.5f, 6)), 1e-3f) << "the player stands up beside him";
  EXPECT_FALSE(director.skipLocked);
  expectInOrder({"sound Sound/VoiceOvers_en/vo_tom_drinking.wav", "subtitle Tom drinks",
                 "sound sound/sfx/sfx_tomfall01.wav", "sound sound/sfx/sfx_tomfall02.wav"});
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_wood_0"), 1);
}

TEST_F(Scenes19To21, Cutscene19WithoutABottleEndsTheProgram) {
  tom = &addActor(u"tom", Vec(5, 0, 5));
  addWaypoint(u"C07_cop", {Vec(6, 0.5f, 6), Vec(8, 0.5f, 6)});
  startScene(19, 7, 30, false);
  EXPECT_EXIT(frame(), testing::ExitedWithCode(255), "Missing the bottle pelka");
}

// --- cutscene 20 ---

TEST_F(Scenes19To21, Cutscene20FindsTomAndPassesTheTwoTalks) {
  world20();
  ASSERT_TRUE(roomLight->switchedOn);
  ASSERT_FALSE(tv->on);
  startScene(20, 7, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(deadTom->cutsceneActor);
  ASSERT_NE(director.actors[4], nullptr) << "the priest made from his template";
  EnemyManager* priest = director.actors[4];
  EXPECT_TRUE(player->hidden);
  EXPECT_LT(Dist(player->pos(), father->pos() + Vec(0, 0, 1)), 0.05f) << "behind the father";
  EXPECT_TRUE(tv->on) << "Tom's television switched on";
  EXPECT_EQ(director.savedState[1], 2) << "the father's own state, not the pose's";
  // The door's light: on no frame before "door", on every frame after it
  // while the father's scene lasts, and not in the talks.
  Int before = 0, during = 0, steps0 = 0, after = 0;
  while (director.running() && director.number == 20) {
    const Bool passed = father->mainMotion.eventAfter("door");
    const Int  step = director.step;
    FrameLights.clear();
    frame();
    if (step == 0 && !passed) before += DoorLight();
    if (step == 0 && passed) during += DoorLight(), steps0++;
    if (step > 0) after += DoorLight();
    if (before + during + after > 2000) break;
  }
  EXPECT_EQ(before, 0);
  EXPECT_GT(steps0, 0);
  EXPECT_EQ(during, steps0);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(director.running());
  expectInOrder({"subtitle Tom, are you awake?", "sound sound/sfx/sfx_doorknock.wav", "subtitle Oh no.", "fade 0 1 3",
                 "subtitle By day", "subtitle My sympathies", "fade 0 1 3", "subtitle At night",
                 "subtitle The Lord keeps him", "subtitle Goodnight, father", "fade 0 1 3"});
  EXPECT_NE(door->state(), Game::DOOR_CLOSED) << "opened at \"door\"";
  EXPECT_FALSE(roomLight->switchedOn) << "switched at \"lights\"";
  EXPECT_TRUE(deadTom->removeRequest);
  EXPECT_TRUE(priest->removeRequest);
  // The father and the detective back where they stood, in their states,
  // and in play.
  for (EnemyManager* e : {father, detective}) {
    EXPECT_LT(Dist(e->ctrl.actor.pos(), e == father ? FATHER_AT : DETECTIVE_AT), 1.0f) << Str8(e->name)();
    EXPECT_TRUE(e->ctrl.actor.collision() && e->ctrl.actor.ray()) << Str8(e->name)();
    EXPECT_FALSE(e->cutsceneActor);
  }
  EXPECT_EQ(father->state, 2);
  EXPECT_EQ(detective->state, 8);
  frame();
  EXPECT_EQ(father->state, 2) << "not held in the pose's state";
  EXPECT_FALSE(player->hidden);
}

// --- cutscene 21 ---

TEST_F(Scenes19To21, Cutscene21TheLawnmowerTakesTheGardenersHead) {
  constexpr Int GORE_RATE = 11025, BREAK_RATE = 12000;
  ASSERT_NO_FATAL_FAILURE(writeOgg("sound/sfx/effect_goresounds.ogg", GORE_RATE));
  ASSERT_NO_FATAL_FAILURE(writeOgg("sound/sfx/object_lawnmower_break.ogg", BREAK_RATE));
  world21();
  startScene(21, 23, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(director.actors[1], gardener);
  EXPECT_EQ(director.props[1], mower);
  const Matrix m = mower->matrix();
  EXPECT_LT(Dist(gardener->cutscenePos, m.pos - m.y * 0.7f - Vec(0, 0.3f, 0)), 1e-3f);
  EXPECT_EQ(GetGameMusic().situation, 2);
  ASSERT_TRUE(runUntil([&] { return gardener->mainMotion.time > 1.1f; }, 10));
  EXPECT_EQ(GetGameMusic().situation, 5);
  ASSERT_TRUE(gardener->mesh);
  EXPECT_TRUE(gardener->mesh->parts[1].flag & MSHP_HIDDEN) << "\"head\" hidden";
  EXPECT_FALSE(gardener->mesh->parts[0].flag & MSHP_HIDDEN);
  EffectsManager& fx = GetEffectsManager();
  OrientP*        head = gardener->skel.findPoint("HeadPoint");
  ASSERT_NE(head, nullptr);
  const struct {
    Int slot;
    Vec push;
    Flt life;
  } drops[] = {{3, Vec(5, 5, 0), 2}, {2, Vec(5, 5, 5), 3}};
  for (const auto& d : drops) {
    const Particles& p = fx.slots[d.slot];
    EXPECT_EQ(p.color, Color(50, 10, 10, 50)) << d.slot;
    EXPECT_EQ(p.particles.elms(), 500) << d.slot;
    EXPECT_EQ(p.radius, 0.1f) << d.slot;
    EXPECT_LT(Dist(p.vel_constant, head->dir + d.push), 1e-3f) << d.slot;
    EXPECT_FLOAT_EQ(p.life_total, d.life * 1.66f) << d.slot;
  }
  EXPECT_TRUE(fx.timedOn);
  EXPECT_EQ(fx.slots[4].src_ptr, head) << "the spray from \"HeadPoint\"";
  ASSERT_TRUE(runUntil([&] { return gardener->mainMotion.time > 1.3f; }, 10));
  EXPECT_TRUE(story.slowActive);
  runUntilIdle(30);
  EXPECT_EQ(gardener->state, 1) << "his script's death";
  // The two sounds of "gore", in that order.
  const std::vector<Int> rates = PlayedRates();
  const auto gore = std::find(rates.begin(), rates.end(), GORE_RATE);
  EXPECT_NE(gore, rates.end());
  EXPECT_NE(std::find(gore, rates.end(), BREAK_RATE), rates.end());
  gardener->mesh->showAll(); // the mesh is shared through the cache
}

// --- the skip table ---

// 19 and 21 ignore the hold; 20 steps through its three scenes one hold
// at a time, ending only at the third.
TEST_F(Scenes19To21, SkipTable) {
  for (Int n : {19, 21}) {
    SCOPED_TRACE(n);
    if (n == 19) world19();
    else world21();
    startScene(n, 7, 30, false);
    frame();
    holdSkip();
    EXPECT_TRUE(director.running()) << "the hold does nothing";
    EXPECT_EQ(director.step, 0);
    runUntilIdle(30); // 21's slow motion stretches it
    clearWorld();
  }
  world20();
  startScene(20, 7, 30, false);
  frame();
  EnemyManager* priest = director.actors[4];
  ASSERT_NE(priest, nullptr);
  const Int fadesBefore = countPrefix("fade 0 1 3"); // the two scenes' before
  // Each hold moves one scene on; the first leaves Tom and gives no fade of
  // the father's "End"; only the third ends the cutscene.
  const struct {
    Int  stepAfter;
    Bool running;
    Int  endFades; // "fade 0 1 3" so far
  } holds[] = {{2, true, 0}, {4, true, 1}, {5, false, 2}}; // the ending's fade lands in the frame of the
                                                             // third scene's and is noted once
  for (const auto& h : holds) {
    SCOPED_TRACE(h.stepAfter);
    holdSkip();
    frame();
    EXPECT_EQ(director.running(), h.running);
    if (h.running) {
      EXPECT_EQ(director.step, h.stepAfter);
    }
    EXPECT_EQ(countPrefix("fade 0 1 3") - fadesBefore, h.endFades);
    if (h.stepAfter == 2) {
      EXPECT_FALSE(deadTom->removeRequest) << "a skip in the first scene leaves Tom";
    }
  }
  EXPECT_TRUE(priest->removeRequest);
}

// --- without a pose ---

// Without their pose (the waypoint, the mower or the actor missing) the two
// unskippable scenes would never end: they run their ending at once.
TEST_F(Scenes19To21, TheUnskippableScenesEndAtOnceWithoutAPose) {
  const struct {
    const char* what;
    Int         number;
    Bool        waypointOrMower, actor, acting;
  } rows[] = {{"19 without \"C07_cop\"", 19, false, true, false},
              {"19 without \"C07_cop\", Tom still in his drink", 19, false, true, true},
              {"19 without Tom", 19, true, false, false},
              {"21 without the mower", 21, false, true, false},
              {"21 without the gardener", 21, true, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    clearWorld();
    if (r.number == 19) world19(r.waypointOrMower, r.actor);
    else world21(r.waypointOrMower, r.actor);
    // An action of his own on the body motion, as Tom's drink is when his
    // script starts the scene: no pose of the scene.
    if (r.acting) {
      tom->setActionAnim(1, u"Anim/vedrin/tom_death.anim");
      tom->playAction(1, 0, true, 100, false, Vec(0, 0, 0), 1);
      ASSERT_TRUE(tom->mainMotion.is());
    }
    startScene(r.number, 7, 30, false);
    EXPECT_LE(runUntilIdle(1), 3);
    EXPECT_FALSE(director.skipLocked);
    if (EnemyManager* a = r.number == 19 ? tom : gardener) {
      EXPECT_EQ(a->state, 1) << "the ending's death ran";
    }
  }
}
} // namespace scenes_19_21_test
