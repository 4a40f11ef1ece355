// Cutscenes 31 to 34 on the scene world: the mechanic's arrest (the lines,
// the cuffs, the driver's corpse shown and hidden again, the two put back
// where the scene sends them, no next day), the laundry room (the smoke on
// the mechanic's corpse, the doors, the footsteps of both grounds, the next
// day without waking in the room), the nail gun (the gun in the father's
// hand, the exclusive lines, the mother's death, the narration, the player
// left in the tea room on day 17) and its exit without a nail gun, the fan
// (its sounds and voices by event name, the head, the deputy's death); the
// skip table of the four; the fan's scene ending at once without its pose.
//
// Sections: fixture · cutscene 31 · cutscene 32 · cutscene 33 · cutscene 34 ·
// the skip table · without a pose
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "characters/enemy_manager.h"
#include "characters/mechanic.h"
#include "characters/mother.h"
#include "characters/police02.h"
#include "cutscene_world.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "game/object_fixtures.h"
#include "graphics/display.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "window_keys.h"

using namespace MV;

namespace scenes_31_34_test {
class Scenes31To34 : public VedrinTest::CutsceneWorld {
 protected:
  void SetUp() override {
    meshParts = {"body", "head", "cuffs", "normal", "gore"};
    CutsceneWorld::SetUp();
    if (HasFatalFailure()) return;
    anims = {
        {u"Anim/cutscenes/Cut17_detective.anim", 3, {{"step", 0.5f}, {"handcuffs", 1.5f}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut17_detective_face.anim", 3, {{"Line39", 0.4f}, {"Line40", 2.0f}}},
        {u"Anim/cutscenes/Cut17_mechanic.anim", 3, {{"step", 0.7f}, {"cuffs", 1.2f}}},
        // Line4 is not one of the scene's.
        {u"Anim/cutscenes/Cut17_mechanic_face.anim", 3, {{"Line1", 0.2f}, {"Line4", 1.0f}}},
        {u"Anim/cutscenes/Cut18_detective.anim", 3, {{"stepcarpet", 0.3f}, {"door", 1.0f}, {"step", 1.5f}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut18_detective_face.anim", 3, {{"Line41", 0.5f}}},
        {u"Anim/cutscenes/Cut18_deputy.anim", 3, {{"step", 0.8f}}},
        {u"Anim/cutscenes/Cut18_deputy_face.anim", 3, {{"Line3", 1.2f}}},
        {u"Anim/cutscenes/Cut18_vedrin.anim", 3, {}},
        {u"Anim/cutscenes/Cut19_father.anim", 3, {{"step", 0.5f}, {"End", 2.5f}}},
        {u"Anim/cutscenes/Cut19_father_face.anim", 3, {{"Line46", 1.0f}}},
        {u"Anim/cutscenes/Cut19_mother.anim", 3, {{"step", 0.7f}}},
        {u"Anim/cutscenes/Cut19_mother_face.anim", 3, {{"Line7", 0.6f}}},
        // The nail gun: the lines are body events; the detective's two in
        // one frame show only the first.
        {u"Anim/cutscenes/Cut20_father.anim",
         4,
         {{"Line1", 0.1f},
          {"EyesStart", 0.2f},
          {"Eyes", 0.25f},
          {"MotherDie", 0.3f},
          {"Shoot", 0.35f},
          {"EyesStop", 0.4f},
          {"Line2", 1.0f},
          {"End", 3.5f}}},
        {u"Anim/cutscenes/Cut20_detective.anim", 4, {{"Line1", 0.5f}, {"Line2", 0.5f}}},
        {u"Anim/cutscenes/Cut20_sheriff.anim", 4, {{"Line1", 0.15f}, {"Punch", 0.6f}}},
        {u"Anim/cutscenes/Cut20_mother.anim", 4, {{"Eyes", 0.28f}}},
        {u"Anim/cutscenes/Cut20_vedrin.anim", 4, {}},
        {u"Anim/cutscenes/CutDeputyDeath.anim",
         3,
         {{"electric", 0.2f},
          {"flyby", 0.4f},
          {"wow3", 0.5f},
          {"propelhit", 0.6f},
          {"propelbreak", 0.8f},
          {"die", 1.0f},
          {"dropdown", 1.2f},
          {"wow5", 1.4f},
          {"afterdrop", 1.6f},
          {"End", 2.5f}}},
    };
    using namespace Scene;
    ASSERT_NO_FATAL_FAILURE(writeLines({{WILL_CUT, 1, u"I did nothing."},
                                        {WILL_CUT, 4, u"Not a line of his."},
                                        {DETECTIVE_CUT, 39, u"Hands, Will."},
                                        {DETECTIVE_CUT, 40, u"Let's go."},
                                        {DETECTIVE_CUT, 41, u"In there."},
                                        {DEPUTY_CUT, 3, u"Smells of smoke."},
                                        {CHARLES_CUT, 46, u"Our son."},
                                        {NANCY_CUT, 7, u"Not again."},
                                        {CHARLES_CUT, 49, u"Nancy."},
                                        {CHARLES_CUT, 50, u"What have I done?"},
                                        {DETECTIVE_CUT, 43, u"Drop it!"},
                                        {DETECTIVE_CUT, 44, u"Charles, no!"},
                                        {DEPUTY_CUT, 4, u"Easy now."}}));
    for (const char* s : {"sound/sfx/sfx_handcuffs.wav", "sound/sfx/telekenesis.wav", "sound/sfx/ui_level_up.wav",
                          "sound/sfx/deputy_afterdrop.wav", "sound/sfx/deputy_dropdown.wav",
                          "sound/sfx/deputy_electric.wav", "sound/sfx/deputy_flyby.wav",
                          "sound/sfx/deputy_propelbreak.wav", "sound/sfx/deputy_propelhit.wav",
                          "sound/VoiceOvers_en/vo_deputy_wow3.wav", "sound/VoiceOvers_en/vo_deputy_wow5.wav",
                          "sound/voiceovers_en/vo_cop_mumbling.wav", "Sound/VoiceOvers_en/vo_narration_8.wav"})
      ASSERT_NO_FATAL_FAILURE(writeSound(s));
    for (const char* ground : {"tile", "carpet", "concrete"})
      for (Int n = 1; n <= 5; n++)
        ASSERT_NO_FATAL_FAILURE(writeSound(std::string("sound/sfx/movement/walk_") + ground + "_0" + std::to_string(n) + ".wav"));
    // The scenes' particles, and the mother's and the deputy's deaths'.
    for (const char* p : {"bodysmoke.particle", "sparklesblack.particle", "bloodburst4.particle", "mindcontrol.particle",
                          "bloodburst.particle", "bloodburst2.particle", "bloodburst3.particle", "bloodburst9.particle",
                          "bloodSpray4.particle", "bloodSpray5.particle"})
      ASSERT_NO_FATAL_FAILURE(writeParticle(p));
    ASSERT_NO_FATAL_FAILURE(writeVideo("video/narration_video.ogv", 10));
  }
  void TearDown() override {
    EffectsManager& fx = GetEffectsManager();
    for (Int s = 0; s < 11; s++) fx.slots[s].del();
    g.usableAnimated.clear();
    CutsceneWorld::TearDown();
  }

  // A static of that name at `at`, shown or hidden, its body out of play
  // when hidden.
  StaticObject& corpse(const Str& name, const Vec& at, Bool shown) {
    StaticObject&   s = g.statics.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"box.mesh"));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    p.sortParams();
    s.create(p);
    s.objName = name;
    s.visible(shown);
    if (!shown && s.actor().is()) Script::FreezeBody(s.actor());
    return s;
  }
  // The characters past their spawning frames, as a scene finds them.
  void settle() {
    for (Int i = 0; i < 3; i++) frame();
  }
  Bool subtitled(const std::string& text) const { return recorded("subtitle " + text); }
  // Where a bone's joint stands now (where a prop on that bone is put).
  static Vec BoneJoint(EnemyManager& e, const char* bone) {
    const Int i = e.skel.findBoneI(bone);
    return i < 0 ? Vec(-1000, 0, 0) : e.skel.skeleton()->bones[i].pos * e.skel.bone(i).matrix();
  }
  // The space bar held until the step moves on: the hold counts game time,
  // and the nail gun's slow motion stretches it far past two seconds.
  void holdThroughSlowMotion() {
    VedrinTest::HoldKey(0x39, true);
    const Int before = director.step;
    for (Int i = 0; i < 64 * 40 && director.number == started && director.step == before; i++) frame();
    VedrinTest::HoldKey(0x39, false);
    frame();
  }

  // --- cutscene 31's world.
  EnemyManager *detective = nullptr, *mechanic = nullptr;
  StaticObject* driverCorpse = nullptr;
  const Vec     TO_GARAGE{6, 0.9f, 3}, CUFFS{3, 0.9f, 6};
  void world31(Bool toGarage = true) {
    VedrinTest::NewUsable(g, u"washingmachine", Vec(9, 0.5f, 2)); // the mechanic's script needs it
    detective = &addActor(u"Police01", Vec(2, 0.9f, 2));
    mechanic = &addActor(u"Mechanic", Vec(3, 0.9f, 2));
    if (toGarage) addWaypoint(u"cop_tocarage", {TO_GARAGE, TO_GARAGE + Vec(1, 0, 0)});
    addWaypoint(u"MechanicHandcuffs", {CUFFS, CUFFS + Vec(0, 0, -1)});
    addWaypoint(u"Cutscene17", {Vec(4, 0.95f, 4)});
    addWaypoint(u"Mechanic", {Vec(0, 0.9f, 0), Vec(1, 0.9f, 0), Vec(2, 0.9f, 0), Vec(3, 0.9f, 0), Vec(5, 0.9f, 5),
                              Vec(7, 0.9f, 5)});
    driverCorpse = &corpse(u"drivercorpse", Vec(8, 0.5f, 8), false);
    settle();
  }
};

// --- cutscene 31 ---

TEST_F(Scenes31To34, Cutscene31TheDetectiveArrestsTheMechanic) {
  world31();
  GetWorldTime().day = 14;
  startScene(31, 7, 30, true);
  frame(); // the set-up
  EXPECT_EQ(director.savedPos[1], TO_GARAGE);
  EXPECT_EQ(director.savedPos[2], CUFFS);
  EXPECT_EQ(director.savedState[1], 0) << "positions only";
  EXPECT_LT(Dist(detective->cutscenePos, Vec(4, 0.9f, 4)), 1e-4f) << "standard placement";
  ASSERT_TRUE(mechanic->mesh);
  EXPECT_TRUE(mechanic->mesh->parts[2].flag & MSHP_HIDDEN) << "\"cuffs\" hidden";
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(7, 0.9f, 5)), 0.01f) << "at point 5 of \"Mechanic\"";
  EXPECT_TRUE(driverCorpse->visible());
  EXPECT_TRUE(driverCorpse->actor().collision() && driverCorpse->actor().ray());
  EXPECT_EQ(GetGameMusic().situation, 8);
  ASSERT_TRUE(runUntil([&] { return mechanic->mainMotion.time > 1.3f; }, 10));
  EXPECT_FALSE(mechanic->mesh->parts[2].flag & MSHP_HIDDEN) << "shown at \"cuffs\"";
  runUntilIdle(10);
  expectInOrder({"subtitle I did nothing.", "subtitle Hands, Will.", "sound sound/sfx/sfx_handcuffs.wav",
                 "subtitle Let's go."});
  EXPECT_FALSE(subtitled("Not a line of his.")) << "only the mechanic's lines 1 to 3";
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_tile_0"), 2);
  EXPECT_FALSE(driverCorpse->visible());
  EXPECT_FALSE(driverCorpse->actor().collision());
  EXPECT_FALSE(driverCorpse->actor().ray());
  // Arrested by his script (which makes the day 15); no next day on top.
  EXPECT_EQ(static_cast<Mechanic*>(mechanic->script)->routine, Mechanic::HANDCUFFED);
  EXPECT_EQ(GetWorldTime().day, 15);
  EXPECT_EQ(countPrefix("title"), 0);
  EXPECT_TRUE(director.nextDayAfter) << "back to its default";
  for (Int i = 0; i < 8; i++) frame(); // the animations blended out
  EXPECT_LT(Dist(detective->pos().xz(), TO_GARAGE.xz()), 0.05f) << "sent towards the garage";
  EXPECT_LT(Dist(mechanic->pos().xz(), CUFFS.xz()), 0.05f) << "at his handcuffing place";
}

// Without "cop_tocarage" the detective keeps a zero saved position: finish
// leaves him where the animation put him.
TEST_F(Scenes31To34, Cutscene31WithoutTheGarageWalkLeavesTheDetective) {
  world31(false);
  startScene(31, 7, 30, true);
  frame();
  EXPECT_FALSE(director.savedPos[1].any());
  runUntilIdle(10);
  for (Int i = 0; i < 8; i++) frame();
  EXPECT_LT(Dist(detective->pos().xz(), Vec2(4, 4)), 0.05f);
}

// --- cutscene 32 ---

TEST_F(Scenes31To34, Cutscene32TheLaundryRoomThenTheParents) {
  EnemyManager* det = &addActor(u"Police01", Vec(2, 0.9f, 2));
  addActor(u"Police02", Vec(3, 0.9f, 2));
  addActor(u"Father", Vec(4, 0.9f, 2));
  addActor(u"Mother", Vec(5, 0.9f, 2));
  addWaypoint(u"Cutscene18", {Vec(6, 0.95f, 6), Vec(9, 0.9f, 6)});
  addWaypoint(u"Cutscene19", {Vec(2, 0.95f, 9)});
  DoorsObject& laundry = addDoor(u"loundryroom02", Vec(6, 0, 8));
  DoorsObject& garage = addDoor(u"vedrin_grandfather4", Vec(8, 0, 8));
  StaticObject& will = corpse(u"willcorpse", Vec(7, 0.5f, 7), false);
  settle();
  GetWorldTime().day = 15;
  startScene(32, 7, 30, true);
  frame(); // the set-up
  EXPECT_TRUE(will.visible());
  EXPECT_GT(GetEffectsManager().slots[9].particles.elms(), 0) << "the smoke on his corpse";
  EXPECT_LT(Dist(player->ctrl.actor.pos(), Vec(9, 0.9f, 6)), 1e-3f);
  EXPECT_TRUE(player->ctrl.actor.kinematic()) << "frozen";
  EXPECT_NE(laundry.state(), Game::DOOR_CLOSED);
  EXPECT_EQ(garage.state(), Game::DOOR_CLOSED);
  ASSERT_TRUE(runUntil([&] { return det->mainMotion.time > 1.1f; }, 10));
  EXPECT_NE(garage.state(), Game::DOOR_CLOSED) << "opened at \"door\"";
  runUntilIdle(15);
  expectInOrder({"subtitle In there.", "subtitle Smells of smoke.", "subtitle Not again.", "subtitle Our son."});
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_carpet_0"), 3) << "\"stepcarpet\" of the two, the parents' steps";
  EXPECT_EQ(countPrefix("sound sound/sfx/movement/walk_concrete_0"), 2);
  // The next day, without waking up in the room.
  EXPECT_EQ(GetWorldTime().day, 16);
  EXPECT_NE(director.number, CutsceneDirector::WAKE_UP);
}

// --- cutscene 33 ---

struct NailGunWorld {
  EnemyManager *detective, *deputy, *father, *mother;
  ItemObject*   gun;
};

class Scenes33 : public Scenes31To34 {
 protected:
  NailGunWorld world33(Bool withGun = true) {
    // The father's muzzle.
    Skeleton* rig = Skeletons.require(u"scene.skel");
    Bool      has = false;
    for (Int i = 0; i < rig->points.elms(); i++) has |= Equal(rig->points[i].name, "ShootPoint");
    if (!has) {
      SkelPoint& p = rig->points.New();
      std::snprintf(p.name, sizeof(p.name), "ShootPoint");
      p.pos = Vec(0.3f, 1.2f, 0.5f);
      p.bone = 0;
    }
    NailGunWorld w{&addActor(u"Police01", Vec(2, 0.9f, 2)), &addActor(u"Police02", Vec(3, 0.9f, 2)),
                   &addActor(u"Father", Vec(4, 0.9f, 2)), &addActor(u"Mother", Vec(5, 0.9f, 2)), nullptr};
    addWaypoint(u"C20", {Vec(6, 1.05f, 6), Vec(6, 0.5f, 9)});
    addWaypoint(u"tearoomPos", {Vec(12, 0.9f, 12)});
    addWaypoint(u"copTearoomPos", {Vec(12, 0.9f, 15)});
    addMarker("tearoomCam", Vec(14, 2, 10));
    if (withGun) {
      addItem(u"nailgun", Vec(8, 0.2f, 8));
      w.gun = &addItem(u"nailgun", Vec(8, 0.2f, 9)); // the last in the container is taken
    }
    settle();
    return w;
  }
};

TEST_F(Scenes33, Cutscene33TheNailGunAndTheTearoom) {
  const NailGunWorld w = world33();
  GetWorldTime().day = 16;
  startScene(33, 7, 30, true);
  frame(); // the set-up, and step 0 in the same frame
  EXPECT_EQ(Int(GetWorldTime().secondsOfDay / 3600), 17);
  EXPECT_EQ(director.props[1], w.gun);
  EXPECT_TRUE(w.gun->actor().kinematic() && !w.gun->actor().collision());
  EXPECT_FLOAT_EQ(D.viewFov(), 0.5236f);
  EXPECT_TRUE(story.slowActive);
  EXPECT_LT(Dist(w.father->cutscenePos, Vec(6, 0.9f, 6)), 1e-4f);
  EXPECT_LT(Dist(player->pos(), Vec(6, 0.9f, 9)), 1e-3f) << "point 1 raised by 0.4";
  EXPECT_LT(Dist(w.gun->pos(), BoneJoint(*w.father, Scene::CAMERA_BONE)), 0.01f)
      << "on the father's \"Extern01\" from the first frame";
  EXPECT_EQ(director.focusActor, 3);
  ASSERT_TRUE(runUntil([&] { return w.father->mainMotion.time > 0.32f; }, 30));
  EXPECT_TRUE(static_cast<Mother*>(w.mother->script)->dead) << "her script's death at \"MotherDie\"";
  EXPECT_FALSE(w.mother->mesh->parts[4].flag & MSHP_HIDDEN) << "\"gore\"";
  EXPECT_TRUE(w.mother->mesh->parts[3].flag & MSHP_HIDDEN) << "\"normal\"";
  EXPECT_EQ(w.mother->eyelids, 1);
  EXPECT_TRUE(GetEffectsManager().bloodOn);
  runUntilIdle(90);
  expectInOrder({"sound sound/voiceovers_en/vo_cop_mumbling.wav", "subtitle Nancy.", "subtitle Easy now.",
                 "sound sound/sfx/telekenesis.wav", "sound sound/sfx/ui_level_up.wav", "subtitle Drop it!",
                 "subtitle What have I done?", "narration"});
  EXPECT_FALSE(subtitled("Charles, no!")) << "the detective's second line in the same frame";
  // No next day: day 17 in the tea room, frozen under the marker's view,
  // where the deputy's speech begins.
  EXPECT_FALSE(story.narrationRunning);
  EXPECT_EQ(GetWorldTime().day, 17);
  EXPECT_EQ(countPrefix("title"), 0);
  EXPECT_LT(Dist(player->pos(), Vec(12, 0.9f, 12)), 1e-3f);
  EXPECT_TRUE(player->frozen);
  EXPECT_TRUE(cc.peekView && cc.markerStay);
  EXPECT_EQ(cc.markerMatrix.pos, Vec(14, 2, 10));
  EXPECT_EQ(player->sceneFlag, 1);
  EXPECT_EQ(static_cast<Police02*>(w.deputy->script)->routine, Police02::SPEECH);
}

TEST_F(Scenes33, Cutscene33WithoutANailGunEndsTheProgram) {
  EXPECT_EXIT(
      {
        world33(false);
        startScene(33, 7, 30, true);
        frame();
        std::exit(0);
      },
      testing::ExitedWithCode(255), "Could not find nailgun");
}

// --- cutscene 34 ---

class Scenes34 : public Scenes31To34 {
 protected:
  EnemyManager* deputy = nullptr;
  ItemObject*   fan = nullptr;
  void world34(Bool waypoint = true, Bool withDeputy = true, Bool posed = true) {
    if (!posed) anims.pop_back(); // the deputy's death's file missing
    if (withDeputy) deputy = &addActor(u"Police02", Vec(3, 0.9f, 3));
    if (waypoint) addWaypoint(u"DeputyDeath", {Vec(5, 0.9f, 5)});
    fan = &addItem(u"tearoom_fan", Vec(5, 2.5f, 5));
    addTemplate(u"obj/deputyhead.obj", Template::ITEM, u"deputyhead");
    settle();
  }
  ItemObject* head() { return Script::FirstNamed(g.items, "deputyhead"); }
};

TEST_F(Scenes34, Cutscene34TheFanTakesTheDeputysHead) {
  world34();
  startScene(34, 21, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  EXPECT_EQ(GetGameMusic().situation, 5);
  EXPECT_LT(Dist(deputy->cutscenePos, Vec(5, 0.9f, 5)), 1e-4f);
  ItemObject* h = head();
  ASSERT_TRUE(h) << "made near the deputy";
  EXPECT_EQ(director.props[1], h);
  EXPECT_TRUE(h->hidden && h->actor().kinematic());
  EXPECT_EQ(director.props[2], fan);
  EXPECT_EQ(fan->animName, Str("Anim/items/tearoomceilingfan3.anim"));
  EXPECT_TRUE(fan->animating);
  ASSERT_TRUE(runUntil([&] { return deputy->mainMotion.time > 0.9f; }, 30));
  EXPECT_TRUE(h->hidden);
  EXPECT_LT(Dist(h->pos(), BoneJoint(*deputy, Scene::PROP_BONE)), 0.01f) << "on his bone \"Extern02\"";
  ASSERT_TRUE(runUntil([&] { return deputy->mainMotion.time > 1.05f; }, 30));
  EXPECT_FALSE(h->hidden) << "shown at \"die\"";
  runUntilIdle(60);
  expectInOrder({"sound sound/sfx/deputy_electric.wav", "sound sound/sfx/deputy_flyby.wav",
                 "sound sound/VoiceOvers_en/vo_deputy_wow3.wav", "sound sound/sfx/deputy_propelhit.wav",
                 "sound sound/sfx/deputy_propelbreak.wav", "sound sound/sfx/deputy_dropdown.wav",
                 "sound sound/VoiceOvers_en/vo_deputy_wow5.wav", "sound sound/sfx/deputy_afterdrop.wav"});
  EXPECT_EQ(countPrefix("sound sound/sfx/deputy_"), 6);
  EXPECT_EQ(deputy->state, 1) << "dead: his follow-up comes from his death";
  EXPECT_EQ(player->sceneFlag, 0) << "his script's death lets the player go";
  EXPECT_FALSE(director.skipLocked);
}

// --- the skip table ---

// 31 ends at the first skip; 32 and 33 step through their two parts, one
// hold each; 34 ignores the hold.
TEST_F(Scenes33, SkipTable) {
  const struct {
    Int  number;
    Int  holds;      // the holds after which the scene no longer runs; 0: it ends by itself
    Bool narration;  // the second hold ends a narration
  } rows[] = {{31, 1, false}, {32, 2, false}, {33, 2, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.usableAnimated.clear();
    if (r.number == 31) world31();
    else world33();
    if (r.number == 32) {
      addWaypoint(u"Cutscene18", {Vec(6, 0.95f, 6), Vec(9, 0.9f, 6)});
      addWaypoint(u"Cutscene19", {Vec(2, 0.95f, 9)});
    }
    startScene(r.number, 7, 30, true);
    frame();
    for (Int h = 1; h <= r.holds; h++) {
      holdThroughSlowMotion();
      frame();
      EXPECT_EQ(director.number == r.number, h < r.holds) << "hold " << h;
    }
    if (r.narration) {
      EXPECT_FALSE(story.narrationRunning);
      EXPECT_FALSE(story.narration.playing()) << "its sound stopped";
    }
    director.reset();
  }
}

TEST_F(Scenes34, TheFanCannotBeSkipped) {
  world34();
  startScene(34, 21, 30, false);
  frame();
  holdSkip();
  EXPECT_EQ(director.number, 34) << "the hold does nothing";
  EXPECT_EQ(director.step, 0);
  runUntilIdle(60);
  EXPECT_EQ(deputy->state, 1);
}

// --- without a pose ---

// Without the pose the scene gives him, the deputy's "End" would never
// come: the scene runs its ending at once, his death with it.
TEST_F(Scenes34, TheFanEndsAtOnceWithoutItsPose) {
  const struct {
    const char* what;
    Bool        waypoint, deputy, posed;
  } rows[] = {{"without \"DeputyDeath\"", false, true, true},
              {"without the deputy", true, false, true},
              {"without his animation", true, true, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    deputy = nullptr;
    world34(r.waypoint, r.deputy, r.posed);
    player->sceneFlag = 1;
    startScene(34, 21, 30, false);
    EXPECT_LE(runUntilIdle(1), 3);
    EXPECT_FALSE(director.skipLocked);
    if (deputy) {
      EXPECT_EQ(deputy->state, 1) << "dead";
      EXPECT_EQ(player->sceneFlag, 0) << "his script's death ran";
    }
    if (ItemObject* h = head()) {
      EXPECT_FALSE(h->hidden);
    }
  }
}
} // namespace scenes_31_34_test
