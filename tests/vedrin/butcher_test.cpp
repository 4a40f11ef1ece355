// Jed's script on the physics stand-in and the manual clock, in a small
// butchery: his set-up and his days, the cutting with its events and the
// lamp's flicker, the lamp broken and the bulb given, the fixing step and
// the saw button that starts cutscene 10, the four meat deliveries, his
// lines, his death, and the missing light's exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/butcher.h"
#include "characters/enemy_manager.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "testing/lod_choice.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace butcher_test {
namespace ST = Platform::Steam;

// "jed.mesh": a body and the death's "ExploHead" on "jed.skel", the actor's
// bones with the points his script reads; "lamp.mesh" one part in a
// material of its own.
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  // Other skeleton names go to the shared loader. His own starts as a copy of the actor's, made by
  // asking that loader for "actor.skel", so the bone numbers in the table below refer to the
  // actor's bones.
  if (!Equal(name(), u"jed.skel")) return VedrinTest::LoadActorSkeleton(s, name);
  EXPECT_TRUE(VedrinTest::LoadActorSkeleton(s, u"actor.skel"));
  const struct {
    const char* name;
    Vec         pos;
    Byte        bone;
  } points[] = {{"RightHandPoint", Vec(0.3f, 1.0f, 0.2f), 0}, {"HeadPoint", Vec(0, 1.7f, 0), 2},
                {"CenterPoint", Vec(0, 1.1f, 0.2f), 0}};
  for (const auto& p : points) {
    SkelPoint& sp = s.points.New();
    std::snprintf(sp.name, sizeof(sp.name), "%s", p.name);
    sp.pos = p.pos;
    sp.bone = p.bone;
  }
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (Equal(name(), u"jed.mesh")) {
    // The order of the parts matters: the tests read parts[1] as "ExploHead" when they check that
    // it is hidden and parts[0] as the body that must stay visible.
    m.create(2);
    std::snprintf(m.parts[0].name, sizeof(m.parts[0].name), "%s", "body");
    std::snprintf(m.parts[1].name, sizeof(m.parts[1].name), "%s", "ExploHead");
    m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
    m.skeleton(Skeletons.require(u"jed.skel"));
    return true;
  }
  if (Equal(name(), u"lamp.mesh")) {
    m.create(1);
    // The flicker test finds this material through the lamp's mesh and reads the glow and colour
    // that the script writes to it.
    m.parts[0].setMaterial(MaterialPtr().require(u"lamp.mtrl"));
    m.box = Box(Vec(-0.1f, -0.2f, -0.1f), Vec(0.1f, 0, 0.1f));
    return true;
  }
  return VedrinTest::LoadActorMesh(m, name);
}
// His actions: the cutting (its events 0.5 s apart, after its 1 s blend),
// the fright and the fixing.
struct Event {
  const char* name;
  Flt         at;
};
const Event CUT_EVENTS[] = {{"hack", 0.5f},          {"OpenFreezer", 1.0f},   {"CloseFreezer", 1.5f},
                            {"AttachCleaver", 2.0f}, {"DetachCleaver", 2.5f}, {"EndSlicing", 3.0f}};
Bool LoadAnimation(Animation& a, const Str& name) {
  // Only these three actions are built by hand; any other name falls through to the character
  // fixtures' loader.
  const Bool cut = Equal(name(), u"anim/cut.anim"), scared = Equal(name(), u"anim/scared.anim"),
             fix = Equal(name(), u"anim/fix.anim");
  if (!cut && !scared && !fix) return MVTest::LoadChrAnimation(a, name);
  // The cut lasts 5 s although "EndSlicing" comes at 3 s, and the fright 3 s although "Ask" comes
  // at 1 s. The gap lets a test tell an action ended by its event from one that merely ran out.
  a._length = cut ? 5 : 3;
  AnimKeys& k = a.getBone("Body");
  // A single key with no offset keeps the body in place, so the clip itself adds no movement to
  // the positions the tests measure.
  k.poss.setNum(1);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  if (cut)
    for (const Event& e : CUT_EVENTS) a.events.New().set(e.name, e.at);
  if (scared) a.events.New().set("Scared", 0.3f), a.events.New().set("Ask", 1);
  if (fix) a.events.New().set("startLoop", 0.5f);
  return true;
}

// A script that records its events (for "maid02").
struct Recorder : EnemyScript {
  // Event numbers in the order received. The base script's reaction is replaced, so recording an
  // event changes nothing else.
  std::vector<Int> events;
  using EnemyScript::EnemyScript;
  void setState(Int event) override { events.push_back(event); }
};

const Vec POINT0(5, 0.1f, 5), POINT1(8, 0.1f, 5);
// Beside the second waypoint: (8, 0.1, 5) plus (-0.5, 0, 0.25) gives (7.5, 0.1, 5.25). The fixing
// test expects him to walk here before he starts on the lamp.
const Vec WORK_SPOT = POINT1 + Vec(-0.5f, 0, 0.25f);

// Builds the butchery anew for each test, with Jed set up and in state 2. The pointers below refer
// to objects held in the global containers, so they are good only until TearDown clears those, or
// until a test clears one itself.
class Jed : public VedrinTest::ScriptWorld {
 protected:
  CutsceneDirector&      director = GetCutsceneDirector();
  SkillManager&          sm = GetSkillManager();
  EffectsManager&        fx = GetEffectsManager();
  Butcher*               jed = nullptr;
  ItemObject *           cleaver = nullptr, *button = nullptr, *bulb = nullptr;
  UsableAnimated *       pig = nullptr, *saw = nullptr, *freezer = nullptr;
  DestructObject*        lamp = nullptr;
  ObjLightCone*          light = nullptr;
  TriggerObject*         spot = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    // The loaders have to be in place before the first object is created, because the templates
    // below require their meshes by name, and those in turn require skeletons and materials.
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Material> = MVTest::BlankMaterial;
    // Categories are numbered in the order met: a row for each up to the
    // game texts, his lines 1 to 11 and the game text 8.
    std::vector<VedrinTest::SubtitleRow> lines;
    // The loop visits the speakers in ascending number, and each gets at least one row. Leaving
    // out an unused speaker would shift the numbers of those after it, and his lines would be
    // filed under the wrong category.
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const std::u16string name(Localization::speakerName(c)());
      if (c != Butcher::CATEGORY && c != Localization::GAMETEXT) lines.push_back({name, u"1", {u"other"}});
      for (Int n = 1; n <= 11 && c == Butcher::CATEGORY; n++) lines.push_back({name, std::u16string(Str(S + n)()), {u"line"}});
      if (c == Localization::GAMETEXT) lines.push_back({name, u"8", {u"The", u"saw"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), lines));
    // Loading comes after the file is written and before he is created, so his lines are there
    // whenever a test makes him speak.
    ASSERT_TRUE(GetLocalization().load());
    director.reset();
    player = &VedrinTest::NewPlayer(g, Vec(6, 0.9f, 7));
    cleaver = &item(u"cleaver", Vec(7, 0.2f, 4));
    button = &item(u"sawbutton", Vec(9, 1, 4));
    bulb = &item(u"bulb", Vec(3, 0.2f, 3));
    pig = &usable(u"pigpieaces", Vec(6, 1, 3));
    saw = &usable(u"circularsaw", Vec(7, 1, 3));
    freezer = &usable(u"bfreezer", Vec(3, 1, 8));
    lamp = &destructible(u"blight", Vec(6, 2.5f, 5));
    light = &coneLight(u"blight", Vec(6, 2.4f, 5));
    // Two triggers share the name on purpose: the set-up test checks which of them the script
    // keeps.
    trigger(u"meatSpot", Vec(4, 0, 3));
    spot = &trigger(u"meatSpot", Vec(4, 0, 6)); // the last one counts
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 0, 5), u"jed.mesh");
    MVTest::TextParam(p, u"name", u"Butcher");
    MVTest::TextParam(p, u"action1", u"anim/cut.anim");
    MVTest::TextParam(p, u"action3", u"anim/scared.anim");
    MVTest::TextParam(p, u"action4", u"anim/fix.anim");
    p.sortParams();
    e->create(p);
    // Creating the enemy must have attached a Butcher script; any other type gives null here and
    // stops the set-up at the next check.
    jed = dynamic_cast<Butcher*>(e->script);
    ASSERT_NE(jed, nullptr);
    // The waypoint has to be set before setup(), which sends him to its first point; the set-up
    // test compares his goal with POINT0.
    waypoint();
    e->nearby = true;
    jed->setup();
    // The tests start from state 2 and with empty particle slots, so an effect counted later, such
    // as the 50 pieces of glass, comes from the step under test and not from the set-up.
    e->state = 2;
    for (Particles& s : fx.slots) s.del();
  }
  void TearDown() override {
    // Everything cleared here is global and would otherwise leak into the next test. The skill
    // target and the inventory, which may refer to the saw button or the bulb, are emptied before
    // the items themselves go.
    director.reset();
    sm.target.clear();
    sm.phase = 0;
    GetInventory().reset();
    GetStoryScreen().subtitle.clear();
    GetChores() = Chores();
    VedrinTest::ClearJournalProfiles();
    for (Int& c : GetJournal().choreState) c = 0;
    for (Particles& s : fx.slots) s.del();
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.doors.clear();
    g.usableAnimated.clear();
    g.destructibles.clear();
    g.coneLights.clear();
    g.triggers.clear();
    g.players.objClear();
    // The death test points this at a local object of its own, which is gone by now, so the
    // pointer must not outlive the test.
    g.achievements = nullptr;
    Game::Waypoints.del();
    _Materials.del();
    ResourceLoader<Material> = nullptr;
    ScriptWorld::TearDown();
  }
  // A null mesh leaves the object without one, as for items, lights and triggers. The parameters
  // are sorted last, once all of them have been added.
  static Game::ObjParams Template(const char16_t* name, const Vec& at, const char16_t* mesh = u"box.mesh") {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    if (mesh) p.mesh(true, MeshPtr().require(mesh));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    return p;
  }
  ItemObject& item(const char16_t* name, const Vec& at) {
    Game::ObjParams p = Template(name, at, nullptr);
    ItemObject&     it = g.items.New();
    it.create(p);
    return it;
  }
  UsableAnimated& usable(const char16_t* name, const Vec& at) {
    Game::ObjParams p = Template(name, at);
    UsableAnimated& u = g.usableAnimated.New();
    u.create(p);
    return u;
  }
  DestructObject& destructible(const char16_t* name, const Vec& at) {
    Game::ObjParams p = Template(name, at, u"lamp.mesh");
    DestructObject& d = g.destructibles.New();
    d.create(p);
    return d;
  }
  ObjLightCone& coneLight(const char16_t* name, const Vec& at) {
    Game::ObjParams p = Template(name, at, nullptr);
    ObjLightCone&   l = g.coneLights.New();
    l.create(p);
    // A known starting range: the flicker changes it, and the flicker test expects exactly 5 again
    // afterwards.
    l.range(5);
    return l;
  }
  TriggerObject& trigger(const char16_t* name, const Vec& at) {
    Game::ObjParams p = Template(name, at, nullptr);
    TriggerObject&  t = g.triggers.New();
    t.create(p);
    return t;
  }
  DoorsObject& door(const char16_t* name) {
    Game::ObjParams p = Template(name, Vec(12, 1, 12));
    DoorsObject&    d = g.doors.New();
    d.create(p);
    // Starts locked, so a test can see the script unlock it.
    d.locked = true;
    return d;
  }
  // His waypoint "butcher" (two points), in the test world's folder.
  void waypoint() {
    Game::Waypoint w;
    w.New(POINT0);
    w.New(POINT1);
    ASSERT_NO_FATAL_FAILURE(VedrinTest::SaveWaypoint(*folder, "butcher", w));
    e->setWaypoint(u"butcher");
    ASSERT_NE(e->waypoint, nullptr);
  }
  std::u16string subtitle() const { return std::u16string(GetStoryScreen().subtitle()); }
  // Seconds left of the current line. Lines are told apart mostly by this length, since they all
  // carry the same text "line".
  Flt            talkFor() const { return e->talkEnd - Time.time(); }
  // Ends his line and clears the cooldown, so that the next request to speak is not turned down
  // because he is still talking.
  void           quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
  // Until the condition holds, frame by frame (at most ten seconds).
  template <typename F> bool until(F&& done) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last. At 0.02 s a frame, 500 steps make the ten seconds.
    for (Int i = 0; i < 500; i++) {
      if (done()) return true;
      step(*e);
    }
    return done();
  }
  void breakLamp() {
    // The flag is set directly, without a hit on the lamp; the script notices it at its next
    // update.
    lamp->broken = true;
    jed->update();
    ASSERT_EQ(jed->routine, Butcher::LAMP_BROKEN);
  }
  void giveBulb() {
    // The order matters: the bulb must be in the hand and he must be silent before use(), or he
    // would plead again or not answer at all.
    GetInventory().held.set(bulb);
    quiet();
    jed->use();
    ASSERT_EQ(jed->routine, Butcher::FIXING);
  }
};

// --- set-up and days ---

TEST_F(Jed, SetupFindsTheButcheryAndMakesHimReady) {
  EXPECT_EQ(jed->cleaver.get(), cleaver);
  EXPECT_EQ(jed->sawButton.get(), button);
  EXPECT_EQ(jed->pigPieces.get(), pig);
  EXPECT_EQ(jed->circularSaw.get(), saw);
  EXPECT_EQ(jed->freezer.get(), freezer);
  EXPECT_EQ(jed->lamp.get(), lamp);
  EXPECT_EQ(jed->lampLight.get(), light);
  EXPECT_EQ(jed->meatSpot.get(), spot) << "the last meat spot";
  EXPECT_LT(Dist(jed->lampPosition, lamp->pos()), 1e-4f);
  EXPECT_NE(jed->handPoint, nullptr);
  EXPECT_EQ(jed->routine, Butcher::WORKING);
  EXPECT_EQ(e->decalKind, 2) << "blood";
  EXPECT_FALSE(button->actor().collision() || button->actor().ray()) << "the saw button out of play";
  EXPECT_TRUE(button->actor().kinematic());
  EXPECT_FLOAT_EQ(cleaver->actor().damping(), 10);
  EXPECT_TRUE(e->mesh->parts[1].flag & MSHP_HIDDEN) << "ExploHead";
  EXPECT_FALSE(e->mesh->parts[0].flag & MSHP_HIDDEN);
  EXPECT_LT(Dist(e->moveGoal, POINT0), 1e-4f) << "off to point 0";
  EXPECT_TRUE(jed->flickerSound);
  EXPECT_EQ(e->displayName, Str("Jed"));
  EXPECT_EQ(g.character(4), e);
}

TEST_F(Jed, FromDayFourHeIsInPlayWithTheButcheryDoorsOpen) {
  // The mixed letter case checks that the doors are found whatever the case of their names. The
  // "cellar" door is the control that must stay locked.
  DoorsObject* doors[] = {&door(u"wwgarden"), &door(u"WWMID"), &door(u"wwStairs"), &door(u"butchery")};
  DoorsObject& other = door(u"cellar");
  const struct {
    Int  day;
    Bool inPlay;
  } rows[] = {{3, false}, {4, true}, {1, false}, {6, true}};
  for (const auto& r : rows) {
    // Each round first undoes what the previous day may have left: doors locked, head shown, spot
    // forgotten. Without this a later row could pass on the result of an earlier one. The days
    // also go backwards, from 4 to 1, to show that he is taken out of play again.
    for (DoorsObject* d : doors) d->locked = true;
    e->mesh->show("ExploHead");
    jed->meatSpot.clear();
    jed->setDay(r.day);
    EXPECT_EQ(e->inactive, !r.inPlay) << r.day;
    EXPECT_EQ(e->noNightRest, !r.inPlay) << r.day << ": only out of play he stays so at night";
    for (DoorsObject* d : doors) EXPECT_EQ(d->locked, !r.inPlay) << r.day << " " << Str8(d->name())();
    EXPECT_TRUE(e->mesh->parts[1].flag & MSHP_HIDDEN) << r.day;
    EXPECT_EQ(jed->meatSpot.get(), spot) << r.day << ": looked up again";
  }
  EXPECT_TRUE(other.locked);
}

// --- the lamp, the bulb, the fixing and the saw button ---

TEST_F(Jed, TheLampBrokenThenTheBulbTheFixingAndTheSawButtonStartCutsceneTen) {
  // The carcass is set going first, so that finding it at rest after the lamp breaks proves that
  // the script reset it.
  pig->use(1);
  breakLamp();
  EXPECT_FLOAT_EQ(GetProfileProgress(4), 0.5f);
  EXPECT_FALSE(light->timeOn) << "the light stays dark";
  EXPECT_FALSE(pig->animating) << "the carcass back at its start";
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 3);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 10, 1e-3f);
  EXPECT_EQ(Elms(fx.slots[2]), 50) << "the glass";
  // Asked without the bulb: one of his pleas; nothing changes.
  quiet();
  jed->use();
  EXPECT_EQ(subtitle(), u"Jed: line");
  EXPECT_NEAR(talkFor(), 4, 1e-3f);
  EXPECT_EQ(jed->routine, Butcher::LAMP_BROKEN);
  // The bulb in the hand.
  giveBulb();
  EXPECT_FLOAT_EQ(GetProfileProgress(4), 0.75f);
  EXPECT_NEAR(talkFor(), 2, 1e-3f) << "line 1";
  EXPECT_TRUE(bulb->hidden && bulb->used);
  EXPECT_EQ(GetInventory().heldItem(), nullptr);
  EXPECT_EQ(e->state, 0);
  EXPECT_LT(Dist(e->moveGoal, POINT1), 1e-4f);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 25, 1e-3f);
  EXPECT_TRUE(button->actor().collision() && button->actor().ray() && !button->actor().kinematic());
  // Away from the work spot he walks to it; on it he fixes, facing +z.
  jed->update();
  EXPECT_EQ(e->state, 2);
  EXPECT_LT(Dist(e->moveGoal, WORK_SPOT), 1e-4f);
  // About 0.14 away from the spot, which must still count as being on it; he need not stand there
  // exactly.
  e->teleport(WORK_SPOT + Vec(0.1f, 0, -0.1f));
  jed->update();
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 4);
  EXPECT_TRUE(e->hold);
  EXPECT_NEAR(e->matrix().z.z, 1, 1e-3f);
  // While he works: line 11 once the cooldown has passed.
  quiet();
  Tick();
  jed->update();
  EXPECT_NEAR(talkFor(), 5, 1e-3f);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 25, 1e-3f);
  // The saw button only touched: nothing; held by telekinesis: cutscene 10.
  sm.target.set(button);
  jed->update();
  EXPECT_EQ(director.number, 0);
  sm.phase = 1;
  jed->update();
  EXPECT_EQ(jed->routine, Butcher::DYING);
  EXPECT_EQ(director.number, 10);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_TRUE(jed->musicStarted);
  EXPECT_EQ(subtitle(), u"The saw");
  // With the director back at 0, a second start would show up as number 10 again, although the
  // button is still held.
  director.reset();
  jed->update();
  EXPECT_EQ(director.number, 0) << "once";
}

TEST_F(Jed, FrightenedHeSpeaksAtScaredAndAsksWhenTheActionEnds) {
  breakLamp();
  // Silencing him first makes the next rise of the flag the line spoken at "Scared", 0.3 s into
  // the action.
  e->talking = false;
  ASSERT_TRUE(until([&] { return e->talking; }));
  EXPECT_NEAR(talkFor(), 8, 0.05f) << "line 2 at Scared";
  EXPECT_EQ(e->state, 9);
  e->talking = false;
  ASSERT_TRUE(until([&] { return e->state != 9; }));
  EXPECT_EQ(e->state, 2) << "Ask ended the action: state 10 became 2";
  EXPECT_TRUE(e->talking);
  EXPECT_NEAR(talkFor(), 8, 0.05f) << "line 5";
  // "Ask" comes at 1 s of a 3 s action, so a time below 2 shows that the event ended it.
  EXPECT_LT(e->mainMotion.time, 2) << "well before the fright's end";
}

TEST_F(Jed, FixingHeLayersTheLoopOnlyPastStartLoop) {
  breakLamp();
  giveBulb();
  e->teleport(WORK_SPOT);
  jed->update();
  ASSERT_EQ(e->currentAction(), 4);
  e->talkCooldown = Time.time() + 100;
  Int framesWithout = 0;
  ASSERT_TRUE(until([&] {
    if (!e->extraPending) framesWithout++;
    return e->extraPending;
  }));
  EXPECT_EQ(e->extraAnim, Str("anim/butcher/fix_loop.anim"));
  EXPECT_FLOAT_EQ(e->extraBlend, 1);
  EXPECT_GE(e->mainMotion.time, 0.5f);
  // "startLoop" is at 0.5 s, which is 25 frames of 0.02 s, and the first check comes before any
  // step. A loop layered from the start would give a count near 0.
  EXPECT_GT(framesWithout, 25) << "not before the event";
}

TEST_F(Jed, WithoutTheLightABrokenLampEndsTheProgram) {
  const struct {
    const char* what;
    const char* message;
  } rows[] = {{"the cone light \"blight\"", "Error:12358 \n Butchery light blight not found."}};
  // The death test's own process builds the clock from the folder's stars.
  std::filesystem::create_directories(files.path("data/gfx/sky"));
  Image stars;
  ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
  ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A new setup() with no cone light left makes the script look it up again and find none. The
    // lamp is marked broken directly because breakLamp() would run the update in this process,
    // while EXPECT_EXIT runs it in a child that may end.
    g.coneLights.clear();
    jed->setup();
    lamp->broken = true;
    EXPECT_EXIT(jed->update(), testing::ExitedWithCode(255), r.message);
  }
}

// --- the work ---

TEST_F(Jed, CuttingHisEventsWorkTheFreezerTheCarcassAndTheCleaver) {
  // About 2.2 from where he was created, near enough for him to work.
  player->pos(Vec(6, 0, 7));
  ASSERT_TRUE(until([&] { return e->currentAction() == 1; })) << "near the player he cuts";
  // Puts the next flicker far beyond the end of the test, so the lamp does not interfere with the
  // cut.
  jed->flickerEnd = Time.time() + 1000;
  const Vec hand0 = cleaver->pos();
  // The waits follow the order of the events in CUT_EVENTS, each going on from the frame where the
  // last one stopped. An event out of order would leave a wait to run out its ten seconds and
  // fail.
  ASSERT_TRUE(until([&] { return Elms(fx.slots[1]) > 0; }));
  EXPECT_EQ(Elms(fx.slots[1]), 500) << "the blood at hack";
  ASSERT_TRUE(until([&] { return freezer->on; })) << "OpenFreezer";
  ASSERT_TRUE(until([&] { return !freezer->on; })) << "CloseFreezer";
  ASSERT_TRUE(until([&] { return pig->on; })) << "AttachCleaver uses the carcass";
  // One more frame, after which the cleaver must have left its place for the hand.
  step(*e);
  EXPECT_GT(Dist(cleaver->pos(), hand0), 0.1f) << "the cleaver in his hand";
  ASSERT_TRUE(until([&] { return e->state != 9; }));
  EXPECT_GE(e->mainMotion.time, 3 - 0.05f) << "EndSlicing ends the cut";
  EXPECT_TRUE(until([&] { return e->state == 9; })) << "and he cuts again";
  EXPECT_EQ(e->currentAction(), 1);
  // Dying or dead he does not take up his work again.
  for (Int state : {21, 1}) {
    e->state = state;
    jed->update();
    EXPECT_EQ(e->state, state);
  }
  jed->routine = Butcher::FIXING;
  jed->update();
  EXPECT_EQ(e->state, 1) << "nor walks to the lamp";
  jed->routine = Butcher::WORKING;
  // Far from the player none of it (once his distance is measured again).
  player->pos(Vec(30, 0, 30));
  // The first second lets the measured distance catch up with the player's jump. Only then is he
  // put back in state 2, so a cut begun on the old distance cannot spoil the check.
  run(*e, 1);
  e->state = 2;
  run(*e, 1);
  EXPECT_NE(e->state, 9);
}

TEST_F(Jed, TheLampFlickersForAThirdOfASecondThenShinesAgain) {
  Material* m = lamp->mesh()->parts[0].material(0)();
  ASSERT_NE(m, nullptr);
  // Switched off by hand to show which step turns it on: during the flicker it must still be off,
  // and only the end of the flicker switches it on.
  light->setOn(false);
  e->distToPlayer = 7;
  // A time just past makes the flicker due at once, and 7 is inside the distance of 8 up to which
  // it runs.
  jed->flickerEnd = Time.time() - 0.01f;
  jed->think();
  // The values vary from run to run, so only their bounds are checked.
  EXPECT_GE(light->range(), 1);
  EXPECT_LE(light->range(), 6);
  EXPECT_LE(m->glow, 1);
  EXPECT_FLOAT_EQ(m->color.x, m->glow) << "a grey of the glow's value";
  EXPECT_FALSE(light->switchedOn);
  Tick(320); // past 0.3 s
  jed->think();
  EXPECT_FLOAT_EQ(light->range(), 5);
  EXPECT_FLOAT_EQ(m->glow, 1);
  EXPECT_EQ(m->color, Vec4(1, 1, 1, 1));
  EXPECT_TRUE(light->switchedOn);
  EXPECT_FALSE(jed->flickerSound) << "the next flicker plays its sound";
  // The end of one flicker sets the time of the next, 6 to 15 s ahead.
  EXPECT_GE(jed->flickerEnd - Time.time(), 6);
  EXPECT_LE(jed->flickerEnd - Time.time(), 15);
  jed->think();
  EXPECT_FALSE(jed->flickerSound) << "not before its time";
  // Beyond 8 there is no flicker.
  jed->flickerEnd = Time.time() - 1;
  e->distToPlayer = 8.5f;
  jed->think();
  EXPECT_FALSE(jed->flickerSound);
}

// --- the meat spot ---

TEST_F(Jed, FourMeatDeliveriesCountTowardTheChoresTheFourthRemovesTheSpot) {
  Chores& c = GetChores();
  // The fifth round goes one past the limit: the count must stay at 4 and the progress at 0.4,
  // with no second reward.
  for (Int n = 1; n <= 5; n++) {
    SCOPED_TRACE(n);
    spot->triggered = true;
    jed->update();
    EXPECT_EQ(jed->meatDelivered, Min(n, 4));
    EXPECT_NEAR(c.progress, 0.1f * Flt(Min(n, 4)), 1e-5f);
    EXPECT_EQ(GetJournal().choreState[5], n >= 4 ? 2 : 0) << "the journal entry with the fourth";
    EXPECT_EQ(spot->removeRequest, n >= 4);
  }
  // A spot that comes later is found.
  g.triggers.clear();
  // Run with no triggers left, so the spot is empty and the update after it must cope with that.
  // The next update then has to pick up the new trigger without another setup().
  jed->setup();
  jed->update();
  EXPECT_EQ(jed->meatSpot.get(), nullptr);
  TriggerObject& later = trigger(u"meatSpot", Vec(4, 0, 6));
  jed->update();
  EXPECT_EQ(jed->meatSpot.get(), &later);
}

// --- his lines ---

TEST_F(Jed, HisIdleLinesOnDayFour) {
  // A negative length means that he speaks but the line is picked from several, so neither branch
  // below checks its duration. The steps show the order: 0 leads to 1, 1 to 2, and a later step
  // goes back to 1 while the meat spot exists.
  const struct {
    const char* what;
    Int         day, routine, step;
    Flt         seconds; // 0: silent
    Int         stepAfter;
  } rows[] = {
      {"working, step 0: line 4", 4, Butcher::WORKING, 0, 3, 1},
      {"step 1: line 6 and the meat's entry", 4, Butcher::WORKING, 1, 2, 2},
      {"later: a remark, back to step 1 with the spot", 4, Butcher::WORKING, 2, -1, 1},
      {"lamp broken, step 0: line 5", 4, Butcher::LAMP_BROKEN, 0, 4, 1},
      {"lamp broken, past 1 wraps", 4, Butcher::LAMP_BROKEN, 2, 4, 1},
      {"fixing: nothing", 4, Butcher::FIXING, 0, 0, 0},
      {"another day: nothing", 5, Butcher::WORKING, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    quiet();
    jed->routine = r.routine;
    jed->talkStep = r.step;
    const Flt now = Time.time();
    jed->idleTalk(r.day);
    if (r.seconds > 0) {
      EXPECT_NEAR(talkFor(), r.seconds, 1e-3f);
    } else if (r.seconds == 0) {
      EXPECT_FALSE(e->talking);
    }
    EXPECT_EQ(jed->talkStep, r.stepAfter);
    // Checked for the silent rows too: the cooldown is set anew, 20 to 40 s ahead, even when he
    // has nothing to say.
    EXPECT_GE(e->talkCooldown, now + 20);
    EXPECT_LE(e->talkCooldown, now + 40);
  }
  // These hold the sum of all the rows, since the loop does not reset the profile or the journal
  // between them.
  EXPECT_FLOAT_EQ(GetProfileProgress(4), 0.25f) << "line 4 raised the profile";
  EXPECT_EQ(GetJournal().choreState[5], 1) << "line 6 revealed the meat's entry";
  // While he speaks nothing, not even the cooldown.
  e->talking = true;
  e->talkCooldown = 0;
  jed->idleTalk(4);
  EXPECT_EQ(e->talkCooldown, 0);
}

TEST_F(Jed, UsedWhileWorkingHeTalksOfTheMeatThenRemarks) {
  quiet();
  jed->use();
  EXPECT_NEAR(talkFor(), 5, 1e-3f) << "line 6";
  EXPECT_EQ(GetJournal().choreState[5], 1);
  EXPECT_EQ(jed->talkStep, 1);
  // He is still on the line begun above, so the request must leave the step alone.
  jed->use();
  EXPECT_EQ(jed->talkStep, 1) << "not while speaking";
  quiet();
  jed->talkStep = 2;
  jed->use();
  EXPECT_NEAR(talkFor(), 2, 1e-3f) << "one of lines 7 to 10";
  EXPECT_EQ(jed->talkStep, 3);
  // Without the spot nothing is said, and he is not asked again for 30 s.
  quiet();
  jed->talkStep = 0;
  jed->meatSpot.clear();
  jed->use();
  EXPECT_FALSE(e->talking);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 30, 1e-3f);
}

// --- death ---

TEST_F(Jed, HisDeathSetsTheAchievementAndTellsTheSecondMaid) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  g.achievements = &stats;
  // Drops the calls made while the stats were starting, so that the list below holds only those of
  // his death.
  ST::Harness::Log().clear();
  Recorder* maids[2] = {};
  // Two enemies get the same name and a recording script each, which shows which of them is told
  // when the name is not unique.
  for (Recorder*& r : maids) {
    EnemyManager& m = g.enemies.New();
    Game::ObjParams p = ActorTemplate(Vec(2, 0, 2));
    p.sortParams();
    m.create(p);
    m.name = u"Maid02";
    m.script = r = new Recorder(m);
  }
  jed->die();
  std::vector<std::string> set;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) set.push_back(r.args);
  // The whole list is compared, so a second or a different achievement would fail as well.
  EXPECT_EQ(set, std::vector<std::string>{"ACH_KILL_4"});
  EXPECT_TRUE(spot->removeRequest);
  EXPECT_FLOAT_EQ(GetProfileProgress(4), 1);
  EXPECT_EQ(e->state, 1);
  EXPECT_TRUE(maids[0]->events.empty());
  EXPECT_EQ(maids[1]->events, std::vector<Int>{1}) << "the last one in the container";
  // Dead, he bleeds from his head on every update.
  jed->update();
  EXPECT_EQ(Elms(fx.slots[3]), 500);
  EXPECT_EQ(fx.slots[3].color, Color(50, 10, 10, 50));
}
} // namespace butcher_test
