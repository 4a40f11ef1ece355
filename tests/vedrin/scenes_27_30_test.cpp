// Cutscenes 27 to 30 on the scene world: the father with the book and the
// parents after Wayne's death (27), the tutor's suicide (28), the narration
// after it (29), the father and the detective after the maid's death (30).
// Each is started, run to its end on the manual clock and checked by its end
// state and the order of what it showed and played; the skip table; the
// locked suicide ending at once when the tutor has no pose.
//
// Sections: fixture · 27 · 28 · 29 · 30 · skips · without a pose
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "animation/skeleton.h"
#include "characters/enemy_manager.h"
#include "cutscene_world.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

namespace scenes_27_30_test {
const Vec STUDY(6, 0.1f, 10), HALL(9, 0.1f, 10), CLASS(14, 0.1f, 6), WATCH(16, 0.1f, 6), KITCHEN(4, 0.1f, 16);
const Vec HAND(0.3f, 1.0f, 0.2f), BLOOD(0, 1.6f, 0.15f), BLOOD2(0, 1.65f, -0.1f);

// The scene rig with what the tutor's death looks up: the bone "Hair" over
// the head, the points "HandPoint", "BloodPoint" and "BloodPoint2".
Bool (*SceneSkel)(Skeleton&, const Str&) = nullptr;
Bool LoadTutorSkel(Skeleton& s, const Str& name) {
  if (!SceneSkel(s, name)) return false;
  if (!Equal(name(), u"scene.skel")) return true;
  SkelBone& hair = s.bones.New();
  hair = s.bones[2]; // as the head, a little above it
  std::snprintf(hair.name, sizeof(hair.name), "%s", "Hair");
  hair.pos += Vec(0, 0.2f, 0);
  hair.parent = 2;
  for (const auto& [point, at] : {std::pair{"HandPoint", HAND}, std::pair{"BloodPoint", BLOOD}, std::pair{"BloodPoint2", BLOOD2}}) {
    SkelPoint& p = s.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", point);
    p.pos = at;
    p.bone = 0;
  }
  return true;
}

// A scene's body animation and its face's "Line" events.
struct AnimRow {
  const char16_t*                              file;
  Flt                                          length;
  std::vector<std::pair<std::string, Flt>>     body, face;
};
const AnimRow ANIMS[] = {
    {u"Anim/cutscenes/Cut13_father", 3, {{"step", 0.5f}, {"drop", 1}, {"End", 2.5f}}, {{"Line38", 0.6f}, {"Line39", 1.5f}}},
    // Both parents step at 0.5 s: two footsteps in one frame.
    {u"Anim/cutscenes/Cut13b_father", 3, {{"step", 0.5f}, {"End", 2.5f}},
     {{"Line40", 0.4f}, {"Line41", 1.2f}, {"Line42", 2}}},
    {u"Anim/cutscenes/Cut13b_mother", 3, {{"step", 0.5f}}, {{"Line6", 0.8f}}},
    {u"Anim/tutor/suicide", 3,
     {{"AttachGun", 0.2f}, {"Eyes", 0.4f}, {"Slow", 0.5f}, {"Gunsound", 1.1f}, {"Shoot", 1.2f}, {"extraGore", 1.4f},
      {"DetachGun", 1.5f}, {"Drop", 1.8f}, {"End", 2.5f}},
     {}},
    {u"Anim/cutscenes/Cut20_vedrin", 3, {}, {}},
    {u"Anim/cutscenes/Cut15_father", 3, {{"step", 0.5f}}, {{"Line43", 0.3f}, {"Line44", 1}, {"Line45", 1.8f}}},
    // The detective's last line on the frame of his "End" is still shown.
    {u"Anim/cutscenes/Cut15_detective", 3, {{"step", 0.7f}, {"End", 2.5f}},
     {{"Line34", 0.2f}, {"Line35", 0.6f}, {"Line36", 1.2f}, {"Line37", 1.6f}, {"Line38", 2.5f}}},
};
const char* const PARTICLES[] = {"bloodburst",  "bloodburst2", "bloodburst3", "bloodburst6", "bloodburst8",
                                 "bloodSpray2", "bloodSpray3", "bloodSpray5", "bloodSpray6", "largedustcloud",
                                 "mindcontrol"};
const char* const SOUNDS[] = {"sound/sfx/effect_dropwood.wav", "sound/sfx/sfx_windowbreak.wav",
                              "sound/sfx/sfx_teacherdrop.wav"};
constexpr char WOOD_STEP[] = "sound sound/sfx/movement/walk_wood_0", TILE_STEP[] = "sound sound/sfx/movement/walk_tile_0";

class Scenes27To30 : public VedrinTest::CutsceneWorld {
 protected:
  Material eyes;     // the tutor's eyes, on part 2 of the scenes' mesh
  MeshPtr  eyesMesh; // the mesh they were put on, given back its own at the end
  Int      levels[4] = {};

  void SetUp() override {
    meshParts = {"body", "BulletHole", "HeadBlood", "HeadNormal"};
    CutsceneWorld::SetUp();
    SceneSkel = ResourceLoader<Skeleton>;
    ResourceLoader<Skeleton> = LoadTutorSkel;
    for (const AnimRow& r : ANIMS) {
      const std::u16string base = r.file;
      anims.push_back({base + u".anim", r.length, r.body});
      if (!r.face.empty()) anims.push_back({base + u"_face.anim", r.length, r.face});
    }
    for (const char* s : SOUNDS) ASSERT_NO_FATAL_FAILURE(writeSound(s));
    for (const char* ground : {"wood", "tile"})
      for (Int n = 1; n <= 5; n++)
        ASSERT_NO_FATAL_FAILURE(writeSound(std::string("sound/sfx/movement/walk_") + ground + "_0" + std::to_string(n) + ".wav"));
    for (const char* p : PARTICLES) ASSERT_NO_FATAL_FAILURE(writeParticle(std::string(p) + ".particle"));
    // Longer than a hold of the skip key.
    ASSERT_NO_FATAL_FAILURE(writeVideo("video/narration_video.ogv", 40));
    addTemplate(u"obj/particles/dust/largedustcloud.obj", Template::STATIC);
    addTemplate(u"obj/special/bullet.obj", Template::STATIC);
    using namespace Scene;
    std::vector<Line> lines{{CHARLES_CUT, 38, u"The book."},      {CHARLES_CUT, 39, u"At last."},
                            {CHARLES_CUT, 40, u"Nancy."},         {CHARLES_CUT, 41, u"It is done."},
                            {CHARLES_CUT, 42, u"Sleep now."},     {NANCY_CUT, 6, u"Charles?"},
                            {DETECTIVE_CUT, 34, u"Another maid."}, {DETECTIVE_CUT, 35, u"In the bath."},
                            {DETECTIVE_CUT, 36, u"Strange."},      {DETECTIVE_CUT, 37, u"Again."},
                            {DETECTIVE_CUT, 38, u"Good night."},   {CHARLES_CUT, 43, u"Poor Susan."},
                            {CHARLES_CUT, 44, u"An accident."},    {CHARLES_CUT, 45, u"Surely."}};
    for (Int day = 0; day <= 20; day++) lines.push_back({Localization::DAYTITLE, day, std::u16string(Str(S + "Day " + day)())});
    ASSERT_NO_FATAL_FAILURE(writeLines(lines));
    SkillManager& sk = GetSkillManager();
    levels[0] = sk.memoryEraseLevel, levels[1] = sk.telekinesisLevel, levels[2] = sk.mindControlLevel,
    levels[3] = sk.combustionLevel;
  }
  void TearDown() override {
    // The mesh is shared through the cache: its parts shown and its own
    // material back for the next test.
    if (eyesMesh) {
      eyesMesh->showAll();
      eyesMesh->parts[2].setMaterial(MaterialPtr());
    }
    eyesMesh.clear();
    SkillManager& sk = GetSkillManager();
    sk.memoryEraseLevel = levels[0], sk.telekinesisLevel = levels[1], sk.mindControlLevel = levels[2],
    sk.combustionLevel = levels[3];
    EffectsManager& fx = GetEffectsManager();
    for (Particles& p : fx.slots) p.del();
    fx.timedOn = false;
    CutsceneWorld::TearDown();
  }

  // Where a bone of the actor's skeleton is jointed, in the world.
  static Vec Joint(EnemyManager& e, CChar8* bone) {
    const Int i = e.skel.findBoneI(bone);
    return e.skel.skeleton()->bones[i].pos * e.skel.bone(i).matrix();
  }
  // The gameplay frame ends a slow motion by the wall clock: the scene world
  // ends it at once.
  void endSlowMotion() {
    story.slowActive = false;
    story.slowSpeed = 1;
    Time.speed(1);
  }
  StaticObject& addStatic(const char16_t* name, const Vec& at) {
    StaticObject&   s = g.statics.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    s.create(p);
    return s;
  }
  // The characters past their spawning frames (which start their scripts
  // over), as they are when a scene finds them.
  void settle() {
    for (Int i = 0; i < 3; i++) frame();
  }
  void clearWorld() {
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.doors.clear();
    for (Game::Obj*& p : director.props) p = nullptr;
  }


 public:
  // The worlds the tables of cases build.
  // --- 27's world: the parents away from the study, the deputy on his
  // walk, two books (the earlier one is the scene's), the grandfather's
  // door, Wayne's corpse hidden.
  struct Study {
    EnemyManager *father, *mother, *deputy;
    ItemObject *  book, *other;
    DoorsObject*  door;
    StaticObject* corpse;
  };
  Study studyWorld() {
    Study s{};
    addWaypoint(u"Cutscene13", {STUDY});
    addWaypoint(u"Cut13b", {HALL});
    addWaypoint(u"deputyWalk", {KITCHEN, KITCHEN + Vec(2, 0, 0)});
    s.book = &addItem(u"satanbook", STUDY + Vec(1, 0.2f, 0));
    s.other = &addItem(u"SATANBOOK", STUDY + Vec(1.5f, 0.2f, 0));
    s.door = &addDoor(u"grandfatherroom01", STUDY + Vec(-2, 0, 0));
    s.corpse = &addStatic(u"sguestcorpse", HALL + Vec(3, 0, 0));
    s.corpse->visible(false);
    s.father = &addActor(u"Father", STUDY + Vec(3, 0.8f, 3));
    s.mother = &addActor(u"Mother", STUDY + Vec(-3, 0.8f, 3));
    s.deputy = &addActor(u"Police02", KITCHEN + Vec(0, 0.8f, 4));
    settle();
    s.deputy->setWaypoint(u"deputyWalk");
    return s;
  }

  // --- 28's world: the tutor in the class, the player watching from point
  // 1, the revolver, the window, the two splats; his eyes on part 2.
  struct Class {
    EnemyManager* tutor;
    ItemObject *  revolver, *window;
    StaticObject *splat, *splat2;
  };
  Class classWorld(Bool waypoint = true, Bool withTutor = true) {
    Class c{};
    if (waypoint) addWaypoint(u"teacherDeath", {CLASS, WATCH});
    c.revolver = &addItem(u"revolver", CLASS + Vec(1, 0.8f, 0));
    c.window = &addItem(u"tutorwindow", CLASS + Vec(0, 1.5f, -2));
    c.splat = &addStatic(u"teacherSplat", CLASS + Vec(0.5f, 0, 0.5f));
    c.splat2 = &addStatic(u"teacherSplat2", CLASS + Vec(-0.5f, 0, 0.5f));
    if (withTutor) {
      c.tutor = &addActor(u"Tutor", CLASS + Vec(0, 0.8f, 3));
      eyes.color = Vec4(0.3f, 0.28f, 0.26f, 1);
      eyes.specular = 0.1f;
      eyesMesh = c.tutor->mesh;
      eyesMesh->parts[2].setMaterial(MaterialPtr(&eyes));
    }
    settle();
    return c;
  }

  // --- 30's world: the father and the detective away from the kitchen,
  // each in a state of his own.
  const Vec FATHER_AT = KITCHEN + Vec(3, 0.8f, 0), DETECTIVE_AT = KITCHEN + Vec(-3, 0.8f, 0);
  struct Kitchen {
    EnemyManager *father, *detective;
  };
  Kitchen kitchenWorld() {
    addWaypoint(u"Cutscene15", {KITCHEN});
    Kitchen k{&addActor(u"Father", FATHER_AT), &addActor(u"Police01", DETECTIVE_AT)};
    settle();
    k.father->state = 2;
    k.detective->state = 8;
    return k;
  }
};

// --- 27 ---

TEST_F(Scenes27To30, Cutscene27TheBookThenTheParentsThenTheHouseholdAsTheStoryGoesOn) {
  const Study s = studyWorld();
  // Without the next day, whose set-up would take the deputy's flags over.
  const Int   day = GetWorldTime().day;
  startScene(27, 7, 30, false);
  frame(); // the set-up
  ASSERT_EQ(director.actors[1], s.father);
  EXPECT_EQ(director.actors[2], s.mother);
  EXPECT_EQ(director.props[1], s.book) << "the earliest book";
  EXPECT_TRUE(s.book->actor().kinematic() && s.other->actor().kinematic()) << "every book held still";
  EXPECT_LT(Dist(s.father->cutscenePos, STUDY - Vec(0, 0.05f, 0)), 1e-3f);
  EXPECT_NE(s.door->state(), Game::DOOR_CLOSED) << "the grandfather's door opened";
  EXPECT_TRUE(s.deputy->inactive && s.deputy->noNightRest);
  EXPECT_LT(Dist(s.deputy->pos(), KITCHEN), 1e-3f) << "at the first point of his walk";
  EXPECT_EQ(GetGameMusic().situation, 6);
  // The book in the father's hand (the prop bone "Extern02").
  frame();
  EXPECT_LT(Dist(s.book->matrix().pos, Joint(*s.father, "Extern02")), 0.02f) << "as the bone stood this frame";
  // The second part: both parents placed at "Cut13b", facing +x.
  ASSERT_TRUE(runUntil([&] { return director.step == 2; }, 10));
  EXPECT_LT(Dist(s.father->cutscenePos, HALL - Vec(0, 0.05f, 0)), 1e-3f);
  EXPECT_LT(Dist(s.mother->cutscenePos, HALL - Vec(0, 0.05f, 0)), 1e-3f);
  // The parents step together: two footsteps in one frame.
  const Int steps = countPrefix(WOOD_STEP);
  ASSERT_TRUE(runUntil([&] { return countPrefix(WOOD_STEP) > steps; }, 5));
  EXPECT_EQ(countPrefix(WOOD_STEP), steps + 2);
  runUntilIdle(20);
  expectInOrder({"subtitle The book.", "sound sound/sfx/effect_dropwood.wav", "subtitle At last.", "fade 0 3 4",
                 "subtitle Nancy.", "subtitle Charles?", "subtitle It is done.", "subtitle Sleep now."});
  EXPECT_EQ(countPrefix(WOOD_STEP), 3);
  EXPECT_TRUE(s.corpse->visible()) << "Wayne's corpse shown";
  EXPECT_FALSE(s.deputy->inactive || s.deputy->noNightRest) << "the deputy back in play";
  EXPECT_TRUE(s.book->used);
  EXPECT_FALSE(s.other->used);
  const SkillManager& sk = GetSkillManager();
  EXPECT_EQ(sk.memoryEraseLevel, 3);
  EXPECT_EQ(sk.telekinesisLevel, 5);
  EXPECT_EQ(sk.mindControlLevel, 5);
  EXPECT_EQ(sk.combustionLevel, 0);
  EXPECT_EQ(GetWorldTime().day, day);
  EXPECT_FALSE(s.father->cutsceneActor) << "his script begun again";
}

// --- 28 ---

TEST_F(Scenes27To30, Cutscene28TheTutorShootsHimselfUnderTheBeamAndDies) {
  const Class c = classWorld();
  ASSERT_FALSE(c.splat->visible());
  const Int statics = g.statics.elms(), day = GetWorldTime().day;
  startScene(28, 7, 30, false);
  frame(); // the set-up
  EXPECT_TRUE(director.skipLocked);
  ASSERT_EQ(director.actors[0], c.tutor);
  EXPECT_EQ(director.props[0], c.revolver);
  EXPECT_EQ(director.props[1], c.window);
  EXPECT_EQ(director.props[5], c.splat);
  EXPECT_EQ(director.props[6], c.splat2);
  EXPECT_TRUE(c.revolver->isStatic) << "kinematic until telekinesis takes it";
  EXPECT_LT(Dist(c.tutor->cutscenePos, CLASS - Vec(0, 0.45f, 0)), 1e-3f);
  EXPECT_FALSE(player->ctrl.actor.collision()) << "the player frozen";
  EXPECT_EQ(GetGameMusic().situation, 8);
  c.revolver->update(); // the world's item update: a held item stays kinematic
  // The player is held at point 1 every frame.
  player->ctrl.actor.pos(WATCH + Vec(5, 0, 0));
  frame();
  EXPECT_LT(Dist(player->pos().xz(), WATCH.xz()), 1e-3f);
  // The revolver in his hand from "AttachGun".
  ASSERT_TRUE(runUntil([&] { return c.tutor->mainMotion.time > 0.3f; }, 10));
  EXPECT_LT(Dist(c.revolver->matrix().pos, c.tutor->skel.findPoint("HandPoint")->pos), 1e-3f);
  // Under the beam his eyes darken.
  ASSERT_TRUE(runUntil([&] { return c.tutor->mainMotion.time > 0.45f; }, 10));
  EXPECT_LT(eyes.color.x, 0.3f);
  EXPECT_EQ(eyes.specular, 0.8f);
  EXPECT_EQ(eyes.reflect, 0.8f);
  ASSERT_TRUE(runUntil([&] { return c.tutor->mainMotion.time > 0.55f; }, 10));
  EXPECT_TRUE(story.slowActive) << "\"Slow\"";
  EXPECT_EQ(story.slowSpeed, 0.05f);
  endSlowMotion();
  // "Shoot": the wounds, the splats, the bullet, the window, the sprays.
  ASSERT_TRUE(runUntil([&] { return c.tutor->mainMotion.time > 1.25f; }, 60));
  EXPECT_EQ(story.slowSpeed, 0.01f) << "the shot slowed";
  endSlowMotion();
  EXPECT_EQ(eyes.color.x, 0) << "darkened down to black, never below";
  EXPECT_EQ(eyes.color.w, 1);
  EXPECT_TRUE(c.splat->visible() && c.splat2->visible());
  EXPECT_FALSE(VedrinTest::Hidden(*c.tutor->mesh, 2)) << "HeadBlood shown";
  EXPECT_TRUE(VedrinTest::Hidden(*c.tutor->mesh, 3)) << "HeadNormal hidden";
  EXPECT_TRUE(c.tutor->decal);
  EXPECT_EQ(GetGameMusic().situation, 5);
  ASSERT_EQ(g.statics.elms(), statics + 1) << "the bullet";
  EXPECT_LT(Dist(g.statics[statics].pos(), c.tutor->skel.findPoint("BloodPoint")->pos), 1e-3f);
  EffectsManager& fx = GetEffectsManager();
  OrientP*        wound = c.tutor->skel.findPoint("BloodPoint2");
  for (Int slot : {6, 7, 8, 9}) EXPECT_EQ(fx.slots[slot].src_ptr, wound) << slot;
  EXPECT_TRUE(c.revolver->actor().kinematic()) << "still in his hand";
  ASSERT_TRUE(runUntil([&] { return c.tutor->mainMotion.time > 1.55f; }, 60));
  EXPECT_FALSE(c.revolver->actor().kinematic() || c.revolver->isStatic) << "let go at \"DetachGun\"";
  runUntilIdle(60);
  EXPECT_EQ(g.statics.elms(), statics + 2) << "the dust cloud of his fall";
  EXPECT_EQ(c.tutor->state, 1) << "his script's death";
  EXPECT_FALSE(director.skipLocked);
  EXPECT_EQ(GetWorldTime().day, day) << "no next day";
  expectInOrder({"fade 0 1 4", "sound sound/sfx/sfx_windowbreak.wav", "sound sound/sfx/sfx_teacherdrop.wav"});
}

// --- 29 ---

TEST_F(Scenes27To30, Cutscene29NarrationSevenThenTheNextDay) {
  const Int day = GetWorldTime().day;
  startScene(29, 7, 30, true);
  frame();
  EXPECT_EQ(GetGameMusic().situation, 6);
  frame();
  EXPECT_TRUE(story.narrationRunning);
  runUntilIdle(30);
  expectInOrder({"narration", "title Day " + std::to_string(day + 1)});
  EXPECT_FALSE(story.narrationRunning);
  EXPECT_EQ(GetWorldTime().day, day + 1);
}

// --- 30 ---

TEST_F(Scenes27To30, Cutscene30TheFatherAndTheDetectiveThenBothBackAndTheNextDay) {
  const Kitchen k = kitchenWorld();
  const Int     day = GetWorldTime().day;
  startScene(30, 7, 30, true);
  frame(); // the set-up
  EXPECT_EQ(director.savedState[1], 2);
  EXPECT_EQ(director.savedState[2], 8);
  for (EnemyManager* e : {k.father, k.detective}) EXPECT_LT(Dist(e->cutscenePos, KITCHEN - Vec(0, 0.05f, 0)), 1e-3f);
  frame();
  EXPECT_EQ(director.focusActor, 2) << "the camera on the detective";
  runUntilIdle(20);
  expectInOrder({"subtitle Another maid.", "subtitle Poor Susan.", "subtitle In the bath.", "subtitle An accident.",
                 "subtitle Strange.", "subtitle Again.", "subtitle Surely.", "subtitle Good night.",
                 "title Day " + std::to_string(day + 1)});
  EXPECT_EQ(countPrefix(TILE_STEP), 2);
  EXPECT_LT(Dist(k.father->ctrl.actor.pos(), FATHER_AT), 0.5f);
  EXPECT_LT(Dist(k.detective->ctrl.actor.pos(), DETECTIVE_AT), 0.5f);
  EXPECT_EQ(GetWorldTime().day, day + 1);
}

// --- skips ---

// One hold in each scene's first part (the animations slowed so that
// nothing ends by itself during a hold): 27 moves to its second part and
// ends at the next hold, 28 is locked, 29's narration video holds it (no
// skip while a story video plays), 30 ends.
TEST_F(Scenes27To30, EachSceneTakesASkipAsItsRuleSays) {
  for (VedrinTest::SceneAnim& a : anims) {
    a.length *= 10;
    for (auto& e : a.events) e.second *= 10;
  }
  const struct {
    Int                                 number;
    std::function<void(Scenes27To30&)> world;
    Bool                                running; // after the first hold
    Int                                 stepAfterHold;
    Bool                                endsAtSecondHold;
  } rows[] = {
      {27, [](Scenes27To30& w) { w.studyWorld(); }, true, 2, true},
      {28, [](Scenes27To30& w) { w.classWorld(); }, true, 0, false},
      {29, [](Scenes27To30&) {}, true, 1, false},
      {30, [](Scenes27To30& w) { w.kitchenWorld(); }, false, 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    clearWorld();
    r.world(*this);
    startScene(r.number, 7, 30, false);
    frame();
    frame();
    holdSkip();
    EXPECT_EQ(director.running(), r.running);
    if (r.running) {
      EXPECT_EQ(director.step, r.stepAfterHold);
      if (r.endsAtSecondHold) {
        holdSkip();
        EXPECT_FALSE(director.running());
      }
    }
    director.reset();
    story.stopVideo();
    story.narrationRunning = false;
    endSlowMotion();
  }
}

// --- without a pose ---

// The locked suicide waits for the tutor's "End": without his pose (his
// waypoint, his animation or the tutor missing) it runs its ending at once.
TEST_F(Scenes27To30, TheLockedSuicideEndsAtOnceWithoutAPose) {
  const struct {
    const char* what;
    Bool        waypoint, tutor, animation;
  } rows[] = {{"without \"teacherDeath\"", false, true, true},
              {"without the tutor", true, false, true},
              {"without his animation", true, true, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    clearWorld();
    if (!r.animation)
      std::erase_if(anims, [](const VedrinTest::SceneAnim& a) { return a.path == u"Anim/tutor/suicide.anim"; });
    const Class c = classWorld(r.waypoint, r.tutor);
    startScene(28, 7, 30, false);
    EXPECT_LE(runUntilIdle(1), 3);
    EXPECT_FALSE(director.skipLocked);
    if (c.tutor) {
      EXPECT_EQ(c.tutor->state, 1) << "the ending's death ran";
    }
  }
}
} // namespace scenes_27_30_test
