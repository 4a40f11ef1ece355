// Cutscenes 23 to 26 on the scene world: the knife (the knife in the
// player's hand, Fabius's cry and sounds, his death, Wayne left in his
// pose), the night visit (the view, the pyjama, the room's light off then
// on, the door, the light into the room on every frame, the lines), the
// straps (Wayne's closed eyes, the ring hidden, the lines, Fabius's place of
// the next day), Wayne breaking free (the jacket, the corpse shown, the
// fire's blur and build-up, the burst at the cross, the crosses); the end
// states of 24, 25 and 26 played and skipped; the skip table; the knife
// scene ending at once without Fabius's pose.
//
// Sections: fixture · 23 · 24 · 25 · 26 · end states · skips · without a pose
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "characters/grandfather.h"
#include "characters/guest02.h"
#include "cutscene_world.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "game/object_fixtures.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/weather.h"
#include "part_meshes.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

namespace scenes_23_26_test {
constexpr Int FABIUS_CUT = 16, WAYNE_CUT = 17, DAYTITLE = 43;
constexpr Int OBJ_LIGHT_CONE = 12;
constexpr Flt PI_6 = 0.5235988f, PLAY_FOV = 1.134464f;

class Scenes23To26 : public VedrinTest::CutsceneWorld {
 protected:
  // --- fixture ---
  static Bool (*HarnessMesh)(Mesh&, const Str&);
  // The props' and the player's meshes with the parts the scenes show and
  // hide; the rest as the scene world has them.
  static Bool LoadMesh(Mesh& m, const Str& name) {
    if (Equal(name(), u"straps23.mesh")) return VedrinTest::NameParts(m, {"straps", "ring"}), true;
    if (Equal(name(), u"knife23.mesh")) return VedrinTest::NameParts(m, {"blade", "handle"}), true;
    if (Equal(name(), u"player23.mesh")) return VedrinTest::NameParts(m, {"normal", "pyjama"}), true;
    return HarnessMesh(m, name);
  }

  void SetUp() override {
    meshParts.push_back("Jacket");
    CutsceneWorld::SetUp();
    if (HasFatalFailure()) return;
    HarnessMesh = ResourceLoader<Mesh>;
    ResourceLoader<Mesh> = LoadMesh;
    anims = {
        {u"Anim/cutscenes/Cut10C_grandfather.anim",
         4,
         {{"knifehit", 0.6f}, {"blood", 0.8f}, {"Die", 1.5f}, {"fabiusdrop", 2.5f}, {"End", 3.6f}}},
        {u"Anim/cutscenes/Cut10C_vedrin.anim", 4, {}},
        {u"Anim/cutscenes/Cut10B_wayne.anim", 6, {}},
        {u"Anim/cutscenes/Cut10A_grandfather.anim",
         5,
         {{"Door", 0.5f}, {"step", 1.0f}, {"Lights", 2.2f}, {"End", 4.6f}}},
        {u"Anim/cutscenes/Cut10A_grandfather_face.anim", 5, {{"Line15", 2.6f}, {"Line16", 3.4f}, {"Line17", 4.2f}}},
        {u"Anim/cutscenes/Cut10A_vedrin.anim", 5, {}},
        {u"Anim/cutscenes/Cut10B_grandfather.anim", 4, {{"step", 0.4f}, {"End", 3.6f}}},
        // A line of another scene's range is not shown.
        {u"Anim/cutscenes/Cut10B_grandfather_face.anim", 4, {{"Line17", 0.3f}, {"Line18", 0.6f}, {"Line26", 3.2f}}},
        {u"Anim/cutscenes/Cut10B_vedrin.anim", 4, {}},
        {u"Anim/cutscenes/Cut11_wayne.anim",
         7,
         {{"waynefree", 0.5f},
          {"straps", 0.7f},
          {"cross02", 1.6f},
          {"fireStart", 2.0f},
          {"flySound", 2.8f},
          {"fireStop", 3.6f},
          {"cross01", 4.2f},
          {"step", 5.0f},
          {"End", 6.5f}}},
        {u"Anim/cutscenes/Cut11_wayne_face.anim", 7, {{"Line9", 0.9f}, {"Line13", 6.0f}}},
        {u"Anim/cutscenes/Cut11_vedrin.anim", 7, {}},
    };
    ASSERT_NO_FATAL_FAILURE(writeLines({{FABIUS_CUT, 15, u"A storm tonight"},
                                        {FABIUS_CUT, 16, u"Sleep, boy"},
                                        {FABIUS_CUT, 17, u"Good night"},
                                        {FABIUS_CUT, 18, u"He sleeps"},
                                        {FABIUS_CUT, 26, u"Tomorrow, then"},
                                        {WAYNE_CUT, 9, u"Let me go"},
                                        {WAYNE_CUT, 13, u"Burn"},
                                        {DAYTITLE, 10, u"Day ten"}}));
    for (const char* s : {"sound/sfx/sfx_knifehit.wav", "sound/sfx/sfx_fabiusdrop.wav",
                          "Sound/VoiceOvers_en/vo_fabius_dead.wav", "sound/sfx/sfx_waynefree.wav",
                          "Sound/Sfx/sfx_combust_explosion02.wav", "Sound/Sfx/sfx_combust_explosion01.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
    for (const char* ground : {"wood", "concrete"})
      for (Int n = 1; n <= 5; n++)
        ASSERT_NO_FATAL_FAILURE(writeSound(std::string("sound/sfx/movement/walk_") + ground + "_0" + std::to_string(n) + ".wav"));
    // The player with a body: the rig's bones (the knife's "Extern02"), the
    // hand point the fire's blur centres on, and his two sets of clothes.
    Skeleton* rig = Skeletons.require(u"scene.skel");
    Bool      has = false;
    for (Int i = 0; i < rig->points.elms(); i++) has |= Equal(rig->points[i].name, "HandPoint");
    if (!has) {
      SkelPoint& p = rig->points.New();
      std::snprintf(p.name, sizeof(p.name), "HandPoint");
      p.pos = Vec(0.35f, 1.0f, 0.3f);
      p.bone = 0;
    }
    player->skel.create(rig, 1, Matrix(1, PLAYER_AT));
    player->handPoint = player->skel.findPoint("HandPoint");
    player->mesh.require(u"player23.mesh");
    player->setClothes(0);
    // The stormy night rains over the world's water mesh.
    Game::ObjParams water = MVTest::ObjTemplate(Vec(10, 0, 10));
    water.mesh(true, MeshPtr().require(u"box.mesh"));
    MVTest::TextParam(water, u"name", u"watermesh");
    water.sortParams();
    g.triggers.New().create(water);
  }
  void TearDown() override {
    for (const char16_t* m : {u"straps23.mesh", u"knife23.mesh", u"player23.mesh", u"scene.mesh"})
      if (Mesh* mesh = MeshPtr().require(m)()) mesh->showAll(); // shared through the cache
    ResourceLoader<Mesh> = HarnessMesh;
    EffectsManager& fx = GetEffectsManager();
    fx.blurOn = false;
    SkillManager& skills = GetSkillManager();
    skills.cancelCombustion();
    skills.buildUpSound.del(); // the singleton's sound goes before the sound layer
    fx.explosionSound.del();
    skills.setAllLevels(0);
    skills.phase = 0;
    FrameLights.clear();
    TheWeather.reset();
    g.triggers.clear();
    g.coneLights.clear();
    g.usableAnimated.clear();
    CutsceneWorld::TearDown();
  }

  // --- the world: the props first (the scripts bind them as they are set
  // up), then Fabius and Wayne, the waypoints of the four scenes.
  EnemyManager *fabius = nullptr, *wayne = nullptr;
  ItemObject*   knife = nullptr;
  StaticObject *straps = nullptr, *corpse = nullptr;
  UsableAnimated *cross1 = nullptr, *cross2 = nullptr;
  DoorsObject*  door = nullptr;
  ObjLightCone* roomLight = nullptr;
  const Vec     FABIUS_AT{3, 0, 3}, WAYNE_AT{5, 0, 3}, CROSS1_AT{12, 0.5f, 3};
  const Vec     BEDSIDE[4] = {Vec(4, 0.1f, 6), Vec(4, 0.1f, 9), Vec(6, 0.1f, 9), Vec(2, 0.1f, 9)};
  const Vec     FINAL[2] = {Vec(8, 0.1f, 8), Vec(8, 0.25f, 9.2f)};
  // The player's room about the light that falls into it, which the camera
  // then sees.
  const Vec     START[2] = {Vec(-2.5f, 7.6f, -2), Vec(-2.5f, 7.6f, 1)};
  const Vec     READING{9, 0.1f, 3}, FINAL_PLACE{10, 0.1f, 6};
  struct Without {
    Bool finalSpot, fabius;
  };
  void world() { world(Without{false, false}); }
  void world(Without without) {
    knife = &VedrinTest::NewItem(g, u"GrandfatherKnife", Vec(7, 0.2f, 2), u"knife23.mesh");
    knife->mesh()->hide("blade");
    straps = &Static(u"straps", Vec(5, 0.4f, 4), u"straps23.mesh");
    corpse = &Static(u"gfathercorpse", Vec(2, 0.05f, 2), u"straps23.mesh");
    corpse->visible(false);
    cross1 = &VedrinTest::NewUsable(g, u"cross01", CROSS1_AT);
    cross2 = &VedrinTest::NewUsable(g, u"cross02", Vec(12, 0.5f, 1));
    door = &addDoor(u"vedrindoor", Vec(15, 0, 12));
    Game::ObjParams lp = MVTest::ObjTemplate(Vec(14, 2.5f, 14));
    MVTest::TextParam(lp, u"name", u"vedrinroomlight");
    roomLight = &MVTest::PlaceObj(g.coneLights, lp, OBJ_LIGHT_CONE);
    if (!without.fabius) fabius = &addActor(u"Grandfather", FABIUS_AT);
    wayne = &addActor(u"sguest", WAYNE_AT);
    addWaypoint(u"Cutscene10b", {BEDSIDE[0], BEDSIDE[1], BEDSIDE[2], BEDSIDE[3]});
    if (!without.finalSpot) addWaypoint(u"Cutscene10c", {FINAL[0], FINAL[1]});
    addWaypoint(u"start", {START[0], START[1]});
    addWaypoint(u"grandfather4", {Vec(9, 0.1f, 1), Vec(9, 0.1f, 1.5f), Vec(9, 0.1f, 2), Vec(9, 0.1f, 2.5f), READING});
    addWaypoint(u"grandfather_final", {FINAL_PLACE, Vec(10, 0.1f, 7)});
    for (Int i = 0; i < 3; i++) frame(); // past the spawning frames
    if (fabius) fabius->state = 2;
    wayne->state = 22;
  }
  StaticObject& Static(const char16_t* name, const Vec& at, const char16_t* mesh) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.type(true, "OBJ_STATIC");
    p.mesh(true, MeshPtr().require(mesh));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    StaticObject& s = g.statics.New();
    s.create(p);
    return s;
  }
  static Bool Hidden(const MeshPtr& m, CChar8* part) {
    for (Int i = 0; i < m->parts.elms(); i++)
      if (Equal(m->parts[i].name, part)) return VedrinTest::Hidden(*m, i);
    ADD_FAILURE() << "no part " << part;
    return false;
  }
  // A square light of the room's range added this frame.
  static Bool RoomGlow() {
    for (Int i = 0; i < FrameLights.elms(); i++)
      if (FrameLights[i].kind == LIGHT_SQR && FrameLights[i].sqr.range == 7) return true;
    return false;
  }
  static Vec bonePos(CSkeleton& skel, CChar8* bone) {
    const Int i = skel.findBoneI(bone);
    return skel.skeleton()->bones[i].pos * skel.bone(i).matrix();
  }
};
Bool (*Scenes23To26::HarnessMesh)(Mesh&, const Str&) = nullptr;

// --- 23 ---

TEST_F(Scenes23To26, Cutscene23TheKnifeEndsWithFabiussDeath) {
  world();
  startScene(23, 7, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(GetGameMusic().situation, 2);
  ASSERT_EQ(director.actors[1], fabius);
  ASSERT_EQ(director.actors[2], wayne);
  EXPECT_EQ(director.props[1], knife);
  EXPECT_TRUE(knife->actor().kinematic());
  EXPECT_LT(Dist(fabius->cutscenePos, FINAL[0]), 1e-3f);
  EXPECT_LT(Dist(wayne->cutscenePos, FINAL[0]), 1e-3f);
  EXPECT_FALSE(player->hidden);
  EXPECT_FALSE(player->ctrl.actor.collision()) << "frozen";
  ASSERT_TRUE(runUntil([&] { return fabius->mainMotion.time > 1; }, 5));
  // Held where the set-up put him every frame, with the knife in his hand.
  EXPECT_LT(Dist(player->pos(), FINAL[1] - Vec(0, 0.15f, 0)), 0.02f);
  EXPECT_LT(Dist(knife->pos(), bonePos(player->skel, "Extern02")), 0.02f);
  Vec last;
  Int n = 0;
  while (director.number == 23 && n++ < 64 * 10) {
    last = player->ctrl.actor.pos();
    frame();
  }
  EXPECT_EQ(fabius->state, 1) << "his script's death";
  EXPECT_TRUE(wayne->cutsceneActor) << "Wayne left as the scene left him";
  EXPECT_FALSE(director.running());
  EXPECT_LT(Dist(player->ctrl.actor.pos(), last + Vec(0, 1, 0)), 0.05f) << "lifted by 1";
  EXPECT_TRUE(player->ctrl.actor.collision() && player->ctrl.actor.ray());
  EXPECT_FALSE(director.skipLocked);
  expectInOrder({"sound sound/sfx/sfx_knifehit.wav", "sound Sound/VoiceOvers_en/vo_fabius_dead.wav",
                 "sound sound/sfx/sfx_fabiusdrop.wav"});
}

// --- 24 ---

TEST_F(Scenes23To26, Cutscene24TheNightVisit) {
  world();
  ASSERT_TRUE(roomLight->switchedOn);
  startScene(24, 23, 30, false);
  FrameLights.clear();
  frame(); // the set-up
  EXPECT_EQ(director.actors[1], fabius);
  EXPECT_FLOAT_EQ(D.viewFov(), PI_6);
  EXPECT_EQ(Int(GetWorldTime().secondsOfDay / 3600), 23);
  EXPECT_EQ(GetGameMusic().situation, 1);
  EXPECT_FALSE(roomLight->switchedOn);
  EXPECT_TRUE(player->skeletonOnly) << "the alternate body";
  EXPECT_TRUE(Hidden(player->mesh, "normal") && !Hidden(player->mesh, "pyjama"));
  EXPECT_TRUE(player->ctrl.actor.kinematic());
  const Vec at = START[1] + Vec(0.7f, -0.15f, -0.1f);
  EXPECT_LT(Dist(fabius->cutscenePos, START[1] + Vec(0.8f, -0.025f, -0.1f)), 1e-3f);
  // The light into the room on every frame from the set-up on, before the
  // door opens as after.
  Int frames = 0, lit = 0, beforeDoor = 0;
  while (director.number == 24 && frames < 64 * 10) {
    const Bool doorShut = door->state() == Game::DOOR_CLOSED;
    FrameLights.clear();
    frame();
    frames++;
    lit += RoomGlow();
    beforeDoor += doorShut && RoomGlow();
    if (director.number == 24) {
      EXPECT_LT(Dist(player->pos(), at), 0.02f) << "held at his place";
    }
  }
  EXPECT_FALSE(director.running());
  EXPECT_EQ(lit, frames);
  EXPECT_GT(beforeDoor, 0);
  EXPECT_NE(door->state(), Game::DOOR_CLOSED) << "opened at \"Door\"";
  expectInOrder({"subtitle A storm tonight", "subtitle Sleep, boy", "subtitle Good night", "subtitle Day ten"});
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_wood_0"), 1);
  EXPECT_FLOAT_EQ(D.viewFov(), PLAY_FOV);
}

// --- 25 ---

TEST_F(Scenes23To26, Cutscene25TheStraps) {
  world();
  startScene(25, 23, 30, false);
  frame(); // the set-up
  EXPECT_EQ(GetGameMusic().situation, 6);
  ASSERT_EQ(director.actors[1], fabius);
  ASSERT_EQ(director.actors[2], wayne);
  EXPECT_EQ(director.savedState[1], 0) << "Fabius's state is not given back";
  EXPECT_EQ(director.savedState[2], 2);
  EXPECT_LT(Dist(director.savedPos[2], WAYNE_AT), 0.2f);
  EXPECT_EQ(wayne->eyelids, 1);
  EXPECT_TRUE(Hidden(straps->mesh(), "ring"));
  EXPECT_TRUE(player->skeletonOnly);
  EXPECT_LT(Dist(wayne->cutscenePos, BEDSIDE[0] - Vec(0, 0.05f, 0.03f)), 1e-3f);
  ASSERT_TRUE(runUntil([&] { return fabius->mainMotion.time > 1; }, 5));
  EXPECT_LT(Dist(player->pos(), BEDSIDE[1]), 0.02f) << "held at point 1";
  runUntilIdle(10);
  expectInOrder({"subtitle He sleeps", "subtitle Tomorrow, then"});
  EXPECT_FALSE(recorded("subtitle Good night")) << "a line of the night visit";
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_concrete_0"), 1);
}

// --- 26 ---

TEST_F(Scenes23To26, Cutscene26WayneBreaksFree) {
  world();
  startScene(26, 7, 30, false);
  frame(); // the set-up
  EXPECT_EQ(GetGameMusic().situation, 8);
  ASSERT_EQ(director.actors[1], wayne);
  EXPECT_TRUE(Hidden(wayne->mesh, "Jacket"));
  EXPECT_TRUE(fabius->removeRequest);
  EXPECT_LT(Dist(director.savedPos[3], CROSS1_AT), 1e-3f);
  EXPECT_FALSE(Hidden(knife->mesh(), "blade")) << "every part of the knife shown";
  EXPECT_TRUE(corpse->visible());
  EXPECT_EQ(director.props[6], straps);
  EXPECT_EQ(wayne->eyelids, 1);
  EXPECT_LT(Dist(player->pos(), BEDSIDE[3]), 0.02f);
  EffectsManager& fx = GetEffectsManager();
  SkillManager&   skills = GetSkillManager();
  // The fire: the blur on the hand with the animation's time less 30 (so
  // negative here) and the charge growing until "fireStop"; then the blur
  // pulses at the cross and the charge is gone.
  Int building = 0, pulsing = 0;
  Bool ringHidden = false, cross2On = false;
  while (director.number == 26) {
    frame();
    if (!director.running()) break;
    const Flt t = wayne->mainMotion.time;
    if (t > 0.75f && t < 0.8f) {
      ringHidden = Hidden(straps->mesh(), "ring");
      EXPECT_LT(Dist(knife->pos(), bonePos(wayne->skel, "Extern02")), 0.02f) << "the knife in Wayne's hand";
    }
    if (t > 1.65f && t < 1.7f) cross2On = cross2->on;
    if (t > 2.1f && t < 3.5f) {
      building++;
      EXPECT_TRUE(fx.blurOn);
      EXPECT_LT(Dist(fx.blurPos, player->handPoint->pos), 1e-3f);
      EXPECT_NEAR(fx.blurTime, t - 30, 0.05f);
      EXPECT_GT(skills.buildUp, 0);
    }
    if (t > 3.7f && t < 6.4f) {
      pulsing++;
      EXPECT_LT(Dist(fx.blurPos, CROSS1_AT), 1e-3f);
      EXPECT_LE(std::abs(fx.blurTime), 1.0f);
      EXPECT_EQ(skills.buildUp, 0);
    }
  }
  EXPECT_GT(building, 0);
  EXPECT_GT(pulsing, 0);
  EXPECT_TRUE(ringHidden) << "at \"straps\"";
  EXPECT_TRUE(cross2On) << "used at \"cross02\"";
  expectInOrder({"sound sound/sfx/sfx_waynefree.wav", "subtitle Let me go", "sound Sound/Sfx/sfx_combust_explosion02.wav",
                 "sound Sound/Sfx/sfx_combust_explosion01.wav", "subtitle Burn"});
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_concrete_0"), 1);
}

// --- end states ---

// 24, 25 and 26 end with the same state whether played to their end or
// skipped at once.
TEST_F(Scenes23To26, EndStatesPlayedOrSkipped) {
  for (Int number : {24, 25, 26})
    for (Bool skip : {false, true}) {
      SCOPED_TRACE(std::to_string(number) + (skip ? " skipped" : " played"));
      VedrinTest::ClearCharacterSlots(g);
      g.enemies.clear();
      g.items.clear();
      g.statics.clear();
      g.doors.clear();
      g.coneLights.clear();
      g.usableAnimated.clear();
      player->setClothes(0);
      world();
      if (number == 26) {
        cross1->use(2); // one cross on already: it stays on
        ASSERT_TRUE(cross1->on);
      }
      startScene(number, 23, 30, false);
      frame();
      if (skip) holdSkip();
      runUntilIdle(15);
      SkillManager& s = GetSkillManager();
      switch (number) {
        case 24:
          EXPECT_EQ(s.telekinesisLevel, 5);
          EXPECT_EQ(s.mindControlLevel, 5);
          EXPECT_EQ(s.memoryEraseLevel, 1);
          EXPECT_EQ(s.combustionLevel, 0);
          EXPECT_TRUE(!Hidden(player->mesh, "normal") && Hidden(player->mesh, "pyjama")) << "his clothes";
          EXPECT_FALSE(player->skeletonOnly);
          EXPECT_TRUE(roomLight->switchedOn);
          // At "start" as its teleport puts him (raised by 0.5).
          EXPECT_LT(Dist(player->pos(), START[0] + Vec(0, 0.5f, 0)), 0.05f);
          EXPECT_EQ(static_cast<Grandfather*>(fabius->script)->routine, Grandfather::WAITING) << "handed over (2)";
          EXPECT_EQ(fabius->state, 2);
          break;
        case 25:
          EXPECT_LT(Dist(fabius->startPos, READING), 1e-3f) << "his reading place for the next day";
          EXPECT_EQ(fabius->targetDay, 11);
          EXPECT_LT(Dist(player->pos(), BEDSIDE[2]), 0.05f);
          EXPECT_LT(Dist(wayne->pos(), WAYNE_AT), 0.2f) << "back where he lay";
          EXPECT_EQ(wayne->state, 2);
          break;
        case 26:
          EXPECT_TRUE(cross1->on && cross2->on) << "both crosses on";
          EXPECT_EQ(s.combustionLevel, 5);
          EXPECT_LT(Dist(player->pos(), BEDSIDE[2]), 0.05f);
          EXPECT_EQ(static_cast<Guest02*>(wayne->script)->routine, Guest02::CONFRONTATION) << "his script's state 2";
          break;
      }
      s.setAllLevels(0);
    }
}

// --- skips ---

// 23 cannot be skipped; 24, 25 and 26 end at the first skip.
TEST_F(Scenes23To26, SkipTable) {
  const struct {
    Int  number;
    Bool endsAtSkip;
  } rows[] = {{23, false}, {24, true}, {25, true}, {26, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.doors.clear();
    g.coneLights.clear();
    g.usableAnimated.clear();
    world();
    startScene(r.number, 23, 30, false);
    frame();
    holdSkip();
    EXPECT_EQ(director.running(), !r.endsAtSkip);
    if (!r.endsAtSkip) {
      EXPECT_EQ(director.step, 0) << "the hold does nothing";
      runUntilIdle(10);
    }
  }
}

// --- without a pose ---

// Without Fabius's pose (his place "Cutscene10c", its animation or Fabius
// himself missing) the knife scene, which cannot be skipped, would wait for
// ever: it runs its ending at once.
TEST_F(Scenes23To26, Cutscene23EndsAtOnceWithoutFabiussPose) {
  const struct {
    const char* what;
    Without     without;
    Bool        kneeling;
  } rows[] = {{"without \"Cutscene10c\"", {true, false}, false},
              {"without \"Cutscene10c\", Fabius kneeling", {true, false}, true},
              {"without Fabius", {false, true}, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.doors.clear();
    g.coneLights.clear();
    g.usableAnimated.clear();
    fabius = nullptr;
    Game::Waypoints.del();
    world(r.without);
    // An action of his own on the body motion, as his kneeling at his final
    // place is when the knife starts the scene: no pose of the scene.
    if (r.kneeling) {
      fabius->setActionAnim(1, u"Anim/cutscenes/Cut10B_wayne.anim");
      fabius->playAction(1, 0, true, 100, false, Vec(0, 0, 0), 1);
      ASSERT_TRUE(fabius->mainMotion.is());
    }
    startScene(23, 7, 30, false);
    EXPECT_LE(runUntilIdle(1), 3);
    EXPECT_FALSE(director.skipLocked);
    if (fabius) {
      EXPECT_EQ(fabius->state, 1) << "the ending's death ran";
    }
  }
}
} // namespace scenes_23_26_test
