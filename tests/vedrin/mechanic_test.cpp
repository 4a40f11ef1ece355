// Will's script on the physics stand-in and the manual clock: his set-up
// and its exit, the day set-ups, the washing machine breaking with its one
// dust cloud and his repair, the air conditioning and the garage scene with
// the real Driver, the cage door, the cork and the oil, the fire, the
// night watch, the events, his lines by day, his death and his saved byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "characters/driver.h"
#include "characters/enemy_manager.h"
#include "characters/mechanic.h"
#include "characters/script_helpers.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/box_object.h"
#include "objects/chores.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_animated.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace mechanic_test {
namespace ST = Platform::Steam;
using VedrinTest::Listener;

// "will.mesh": the actor's body and the part "cuffs", both of "will.mtrl",
// on "will.skel", the actor's bones with his three hand points.
const Vec HAND(0.3f, 1.0f, 0.2f), LEFT(-0.3f, 1.0f, 0.2f), RIGHT(0.35f, 1.0f, 0.2f);
const Vec4 OWN_COLOR(0.3f, 0.6f, 0.9f, 1);
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"will.skel")) return VedrinTest::LoadActorSkeleton(s, name);
  if (!VedrinTest::LoadActorSkeleton(s, u"actor.skel")) return false;
  for (const auto& [point, at] : {std::pair{"HandPoint", HAND}, std::pair{"HandPointL", LEFT},
                                  std::pair{"HandPointR", RIGHT}}) {
    SkelPoint& p = s.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", point);
    p.pos = at;
    p.bone = 0;
  }
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"will.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "cuffs"});
  for (Int i = 0; i < 2; i++) m.parts[i].setMaterial(MaterialPtr().require(u"will.mtrl"));
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"will.skel"));
  return true;
}
Bool LoadMaterial(Material& m, const Str& name) {
  if (!Equal(name(), u"will.mtrl")) return false;
  m.reset();
  m.color = OWN_COLOR;
  m.specular = 0.25f;
  return true;
}
// His actions 1 to 4; the Driver's 1 and 2.
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/w1.anim", 1, {}}, {u"anim/w2.anim", 1, {}}, {u"anim/w3.anim", 1, {}}, {u"anim/w4.anim", 1, {}}};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }
// The flashlight, and the breaking's dust cloud and the fire as statics
// named by what they are.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  if (Equal(name(), u"obj/wayne_flashlight.obj")) {
    t.type(true, "OBJ_ITEM");
    t.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(t, u"name", u"flashlight");
  } else if (Equal(name(), u"obj/particles/dust/largedustcloud.obj")) {
    t.type(true, "OBJ_STATIC");
    MVTest::TextParam(t, u"name", u"dust");
  } else if (Equal(name(), u"obj/particles/explosion/fire.obj")) {
    t.type(true, "OBJ_STATIC");
    MVTest::TextParam(t, u"name", u"fire");
  } else {
    return false;
  }
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.sortParams();
  return true;
}

// His waypoint "mechanic": point 6 stands by the machine.
const Vec START(20, 0.1f, 4), MACHINE(13, 0.5f, 4), BY_MACHINE(13.5f, 0.1f, 4);
const Vec CUFFS(6, 0.1f, 20), CUFFS_LOOK(6, 0.1f, 24), IRON(2, 0.2f, 2), NIGHT(24, 0.1f, 24);

class Will : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&     cc = GetCameraControl();
  SkillManager&      sk = GetSkillManager();
  Mechanic*          will = nullptr;
  EnemyManager *     driver = nullptr, *police = nullptr, *mother = nullptr;
  Listener *         policeHeard = nullptr, *motherHeard = nullptr;
  UsableAnimated*    machine = nullptr;
  TriggerObject*     trigger = nullptr;
  ItemObject *       acSwitch = nullptr, *powder = nullptr, *drill = nullptr, *carb = nullptr, *ragOil = nullptr;
  ItemObject *       cork = nullptr, *car = nullptr;
  StaticObject *     oil = nullptr, *corpse = nullptr;
  DoorsObject*       garage = nullptr;
  BoxObject*         cage = nullptr;
  StaticAnimated*    propeller = nullptr;
  CamCutscene*       driverCam = nullptr;
  ParticleObject*    gas = nullptr;
  CSteamAchievements stats;

  void SetUp() override {
    ScriptWorld::SetUp();
    // A death test's own process builds the clock from the folder's stars.
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    GetWorldTime().day = 3;
    GetWorldTime().dayNight = WorldTime::DAY;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Material> = LoadMaterial;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His lines "w<n>", his cutscene lines "c<n>", the Driver's "m<n>" and
    // the game's texts "g<n>" (categories count in the order the sheet
    // names them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      const char* prefix = c == Mechanic::CATEGORY ? "w" : c == Mechanic::CUTSCENE_CATEGORY ? "c"
                           : c == Driver::CATEGORY ? "m" : c == Localization::GAMETEXT ? "g" : nullptr;
      if (prefix)
        for (Int n = 1; n <= 23; n++) rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + prefix + n)()}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    // The oil's particles.
    std::filesystem::create_directories(files.path("data/particle"));
    Particles fx;
    fx.create(ImagePtr(), Color(40, 30, 10, 255), 8, 0.2f, 1);
    for (const char16_t* p : {u"data/particle/bodyoil.particle", u"data/particle/oil_dropping.particle",
                              u"data/particle/oil_splashes.particle"})
      ASSERT_TRUE(fx.save(p, false));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.statics, 0);
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    cc.reset();
    GetEffectsManager().blackout = false;
    GetGameMusic().situation = 0;
    player = &VedrinTest::NewPlayer(g, Vec(28, 0.9f, 28));
    VedrinTest::NewUsable(g, u"washingmachine", Vec(30, 0.5f, 2));
    machine = &VedrinTest::NewUsable(g, u"WashingMachine", MACHINE); // the last one counts
    newTrigger(u"maid03", Vec(30, 0.5f, 2));
    trigger = &newTrigger(u"maid03", MACHINE);
    acSwitch = &VedrinTest::NewItem(g, u"acSwitch", Vec(16, 1, 8));
    powder = &VedrinTest::NewItem(g, u"breakpowder", MACHINE + Vec(1, 0, 0));
    drill = &VedrinTest::NewItem(g, u"powerdrill", Vec(18, 0.2f, 10));
    VedrinTest::NewItem(g, u"powerdrill", Vec(30, 0.2f, 30)); // a later one: the first counts
    carb = &VedrinTest::NewItem(g, u"carb", Vec(20, 0.2f, 8));
    ragOil = &VedrinTest::NewItem(g, u"ragoil", Vec(21, 0.2f, 8));
    cork = &VedrinTest::NewItem(g, u"cork", Vec(6, 1.5f, 21));
    car = &VedrinTest::NewItem(g, u"car", Vec(25, 0.2f, 2));
    car->setHidden(true);
    statics(u"oil", Vec(30, 0, 30));
    oil = &statics(u"oil", CUFFS); // the last one counts
    corpse = &statics(u"willcorpse", Vec(8, 0, 20));
    garage = &VedrinTest::NewDoor(g, u"vedrin_grandfather4", Vec(25, 1, 6));
    cage = &box(u"cagedoor", Vec(18, 1, 12));
    propeller = &animatedStatic(u"ac_propel", Vec(16, 2, 8));
    driverCam = &marker(u"driver_mechanic", Vec(14, 2, 6));
    marker(u"ac_cam", Vec(16, 2, 6));
    marker(u"cagecam", Vec(18, 2, 14));
    gas = &emitter(u"exhaustgas", Vec(25, 0.3f, 4));
    gas->setEnabled(true);
    std::vector<Vec> walk;
    for (Int i = 0; i < 6; i++) walk.push_back(START + Vec(0, 0, Flt(i)));
    walk.push_back(BY_MACHINE);
    waypoint(u"mechanic", walk);
    waypoint(u"mechanicNight10", {NIGHT, NIGHT + Vec(2, 0, 0)});
    waypoint(u"MechanicHandcuffs", {CUFFS, CUFFS_LOOK});
    waypoint(u"iron", {IRON});
    police = &character(u"Police01", Vec(4, 0, 18));
    policeHeard = listen(*police);
    mother = &character(u"Mother", Vec(10, 0, 10));
    motherHeard = listen(*mother);
    driver = &character(u"Driver", Vec(24, 0, 3));
    e = &character(u"Mechanic", START);
    will = dynamic_cast<Mechanic*>(e->script);
    ASSERT_NE(will, nullptr);
    step(*e); // spawned: set up for day 3
    e->nearby = true;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
    g.achievements = &stats;
  }
  void TearDown() override {
    cc.reset();
    sk.phase = 0;
    sk.target.clear();
    GetEffectsManager().blackout = false;
    GetGameMusic().situation = 0;
    GetInventory().reset();
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().notice.clear();
    GetChores() = Chores();
    for (Int& c : GetJournal().choreState) c = 0;
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.triggers.clear();
    g.usableAnimated.clear();
    g.cutsceneCams.clear();
    g.particles.clear();
    g.statics.clear();
    g.doors.clear();
    g.boxes.clear();
    g.animatedStatics.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ResourceLoader<Material> = nullptr;
    ST::Harness::Reset();
    ScriptWorld::TearDown();
  }

  // --- the props ---
  TriggerObject& newTrigger(const char16_t* name, const Vec& at) {
    TriggerObject&  t = g.triggers.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"item", u"breakpowder");
    p.sortParams();
    t.create(p);
    return t;
  }
  StaticObject& statics(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.statics, name, at, true); }
  BoxObject& box(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.boxes, name, at, true); }
  StaticAnimated& animatedStatic(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.animatedStatics, name, at); }
  CamCutscene& marker(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.cutsceneCams, name, at); }
  ParticleObject& emitter(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.particles, name, at); }
  EnemyManager& character(const char16_t* name, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"will.mesh");
    MVTest::TextParam(p, u"name", name);
    for (Int i = 1; i <= 4; i++) MVTest::TextParam(p, Str(S + "action" + i)(), Str(S + "anim/w" + i + ".anim")());
    p.sortParams();
    c.create(p);
    return c;
  }
  Listener* listen(EnemyManager& c) {
    delete c.script;
    auto* l = new Listener(c);
    c.script = l;
    return l;
  }
  void waypoint(const char16_t* name, const std::vector<Vec>& points) {
    VedrinTest::SaveWaypoint(*folder, name, points);
  }

  // --- what is seen and said ---
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  static std::u16string Said(const char* prefix, Int n) {
    return std::u16string(u"Will: ") + std::u16string(Str(S + prefix + n)());
  }
  static std::u16string GameText(Int n) { return std::u16string(Str(S + "g" + n)()); }
  void quiet() {
    for (EnemyManager* c : {e, driver, mother}) c->talking = false;
    e->talkCooldown = Time.time() - 1;
    GetStoryScreen().subtitle.clear();
  }
  void day(Int d) {
    GetWorldTime().day = d;
    will->setup();
    will->setDay(d);
  }
  Int countStatics(const char16_t* name) {
    Int n = 0;
    for (Int i = 0; i < g.statics.elms(); i++) n += Equal(g.statics[i].objName, name);
    return n;
  }
  // One frame of his think on the manual clock.
  void thinkFor(Int frames, Int ms = 20) {
    for (Int i = 0; i < frames; i++) {
      Tick(ms);
      will->think();
    }
  }
  Bool near(const Vec& a, const Vec& b, Flt within = 0.05f) const {
    return Dist(Vec2(a.x, a.z), Vec2(b.x, b.z)) < within;
  }
  // The two of them: his machine broken and he at it, facing it.
  void atTheBrokenMachine() {
    day(14);
    will->machineBroken = true;
    e->teleport(MACHINE + Vec(0.6f, -0.4f, 0));
    e->faceTowards(MACHINE);
    e->actionBreak();
  }
};

// --- set-up ---

TEST_F(Will, SetupFindsHisPropsAndKeepsOnlyASavedOneAsTheCageClosed) {
  EXPECT_EQ(e->displayName, Str("Will"));
  EXPECT_EQ(g.character(15), e);
  EXPECT_EQ(e->targetDay, 15);
  EXPECT_EQ(e->followUpCutscene, 32);
  EXPECT_EQ(will->washingMachine.get(), machine) << "the last in the container";
  EXPECT_EQ(will->maidTrigger.get(), trigger) << "the last";
  EXPECT_EQ(will->oil.get(), oil) << "the last";
  EXPECT_EQ(will->powerDrill.get(), drill) << "the first";
  EXPECT_EQ(will->driver.get(), driver);
  EXPECT_EQ(will->police01.get(), police);
  EXPECT_EQ(will->cageDoor.get(), cage);
  EXPECT_EQ(will->garageDoor.get(), garage);
  EXPECT_EQ(will->acPropeller.get(), propeller);
  EXPECT_EQ(will->driverCamera.get(), driverCam);
  EXPECT_TRUE(near(will->corkHome, cork->pos(), 1e-3f));
  EXPECT_FALSE(oil->visible());
  EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, 1)) << "the cuffs";
  EXPECT_FALSE(e->flammable);
  EXPECT_NE(will->leftHand, nullptr);
  EXPECT_NE(will->rightHand, nullptr);
  EXPECT_EQ(will->routine, Mechanic::MACHINE) << "routine 0 becomes 1";
  EXPECT_TRUE(machine->actor().ignored(e->ctrl.actor));
  for (const auto& [before, after] : {std::pair<Byte, Byte>{1, 1}, {2, 0}, {0, 0}, {255, 0}}) {
    will->cageClosed = before;
    will->setup();
    EXPECT_EQ(will->cageClosed, after) << Int(before);
  }
}

TEST_F(Will, WithoutTheWashingMachineSetupEndsTheProgram) {
  const struct {
    const char* message;
  } rows[] = {{"Something wrong with washing machine"}};
  for (const auto& r : rows) {
    g.usableAnimated.clear();
    EXPECT_EXIT(will->setup(), testing::ExitedWithCode(255), r.message);
  }
}

// --- the days ---

TEST_F(Will, EachDaySetsHimUp) {
  const struct {
    const char* what;
    Int         day, routine;
    const char* waypoint;
    Bool        powderHidden, drillFree, propsHidden;
  } rows[] = {
      {"day 2: the drill held still", 2, Mechanic::MACHINE, "mechanic", true, false, false},
      {"an ordinary day at his place", 4, Mechanic::MACHINE, "mechanic", true, true, false},
      {"day 6: nothing, his props away", 6, Mechanic::DAY6, "mechanic", true, true, true},
      {"day 10: the night watch", 10, Mechanic::NIGHT_WATCH, "mechanicNight10", true, true, true},
      {"day 12: the machine, the powder still away", 12, Mechanic::MACHINE, "mechanic", true, true, false},
      {"day 13: the powder in play", 13, Mechanic::MACHINE, "mechanic", false, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    trigger->triggered = true;
    carb->setHidden(false);
    ragOil->setHidden(false);
    powder->setHidden(true);
    will->routine = Mechanic::AFTER_FIRE; // setup makes it 1
    e->state = 0;
    e->setWaypoint("mechanic");
    day(r.day);
    EXPECT_EQ(will->routine, r.routine);
    EXPECT_TRUE(Equal(e->waypointName, r.waypoint)) << Str8(e->waypointName)();
    EXPECT_FALSE(trigger->triggered);
    EXPECT_TRUE(near(powder->pos(), IRON)) << "at point 0 of iron";
    EXPECT_EQ(powder->hidden, r.powderHidden);
    EXPECT_EQ(drill->actor().collision(), r.drillFree);
    EXPECT_EQ(carb->hidden, r.propsHidden);
    EXPECT_FALSE(cork->actor().ray());
    EXPECT_FALSE(corpse->visible() || corpse->actor().collision()) << "his corpse waits";
  }
  // Day 10 carries the flashlight and keeps him in play at night.
  day(10);
  EXPECT_TRUE(will->flashlight.valid());
  EXPECT_TRUE(e->noNightRest && e->ignoreFloor);
  EXPECT_EQ(e->state, 0);
  // The machine's days leave him standing, facing -x.
  day(13);
  EXPECT_EQ(e->state, 2);
  EXPECT_LT(Abs(AngleDelta(e->angle.x, Flt(Angle(Vec2(-1, 0)) - PI_2))), 1e-3f);
  // Day 15: handcuffed at his place.
  day(15);
  EXPECT_EQ(will->routine, Mechanic::HANDCUFFED);
  EXPECT_TRUE(near(e->pos(), CUFFS));
  EXPECT_EQ(policeHeard->events, std::vector<Int>{1});
}

// --- the washing machine ---

TEST_F(Will, ThePowderBreaksTheMachineOnceWithOneDustCloudThenHeIsSentFor) {
  day(13);
  auto* driverHeard = listen(*driver);
  g.setCharacter(Mechanic::DRIVER, driver);
  // Switched on, nothing breaks.
  trigger->triggered = true;
  machine->on = true;
  thinkFor(150);
  EXPECT_FALSE(will->breaking);
  EXPECT_EQ(will->breakTime, 0);
  // Off: the breaking starts, the powder goes.
  machine->on = false;
  thinkFor(1);
  EXPECT_TRUE(will->breaking);
  EXPECT_TRUE(Equal(machine->animBack, u"Anim/items/washingmachine_breakingbad.anim"));
  EXPECT_TRUE(powder->hidden);
  EXPECT_FALSE(machine->actor().collision());
  // Past 2 s: broken, the fixed view from his marker, his cutscene line and
  // the Driver told.
  thinkFor(110);
  EXPECT_TRUE(will->machineBroken);
  EXPECT_TRUE(cc.cinematic);
  EXPECT_LT(Dist(cc.shotPos, driverCam->matrix().pos), 1e-3f);
  EXPECT_EQ(subtitle(), Said("c", 3));
  EXPECT_EQ(driverHeard->events, std::vector<Int>{4});
  // The dust cloud between 10 and 10.05 s of breaking: once.
  thinkFor(500);
  EXPECT_FALSE(will->breaking);
  EXPECT_EQ(countStatics(u"dust"), 1);
  ASSERT_EQ(g.statics.elms(), 4);
  EXPECT_LT(Dist(g.statics[3].pos(), machine->pos() - Vec(0, 0.25f, 0)), 1e-3f);
  thinkFor(50);
  EXPECT_EQ(countStatics(u"dust"), 1);
  EXPECT_EQ(driverHeard->events, std::vector<Int>{4}) << "sent for once";
}

TEST_F(Will, AtTheBrokenMachineHeClosesItOffOrRepairsItOn) {
  atTheBrokenMachine();
  // Off: its closing animation, used once it stands still.
  machine->on = false;
  for (Int i = 0; i < 50 && !machine->animating; i++) will->update();
  EXPECT_TRUE(machine->animating);
  EXPECT_TRUE(Equal(machine->animBack, u"Anim/items/washingmachine_close.anim"));
  EXPECT_EQ(will->routine, Mechanic::MACHINE);
  // On: the held repair, routine 2, mind-controllable while the air
  // conditioning is off.
  machine->on = true;
  machine->animating = false;
  GetWorldTime().day = 12;
  will->update();
  EXPECT_EQ(will->routine, Mechanic::REPAIRING);
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_TRUE(e->hold);
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(e->canControl) << "the day-12 update made it false first, the machine true";
  // Farther than 1: he is sent to point 6 (the walk itself needs paths).
  will->routine = Mechanic::MACHINE;
  e->teleport(START);
  will->update();
  EXPECT_TRUE(near(e->moveGoal, BY_MACHINE, 1e-3f));
  // Not broken yet: in AI state 2 he is put at point 6 of his waypoint.
  will->machineBroken = false;
  e->state = 2;
  will->update();
  EXPECT_EQ(e->pointIndex, 6);
}

// --- the air conditioning and the garage, with the real Driver ---

TEST_F(Will, TheAirConditioningAndTheGarageWithTheDriver) {
  // The Driver's own script, at entry 14.
  ASSERT_NE(dynamic_cast<Driver*>(driver->script), nullptr);
  Driver* michael = dynamic_cast<Driver*>(driver->script);
  michael->setup();
  // His talk with Will over: Will back to the machine.
  will->routine = Mechanic::GARAGE_DONE;
  michael->routine = Driver::TALK;
  michael->talkStep = 8;
  GetWorldTime().day = 14;
  michael->update();
  EXPECT_EQ(will->routine, Mechanic::MACHINE);
  EXPECT_EQ(e->state, 2);
  // Repairing on day 14, mind control walks him to the switch.
  will->routine = Mechanic::REPAIRING;
  Script::RaiseProfile(Driver::PROFILE, 1);
  e->state = 17;
  will->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(Driver::PROFILE), 0.5f);
  EXPECT_EQ(subtitle(), GameText(16));
  EXPECT_TRUE(will->acOn);
  EXPECT_TRUE(acSwitch->animating);
  EXPECT_FALSE(acSwitch->mc);
  EXPECT_TRUE(cc.cinematic) << "the view on ac_cam";
  EXPECT_EQ(will->routine, Mechanic::MACHINE) << "sent back to the machine";
  // Under the view on it the propeller stops after 2 s of updates.
  will->routine = Mechanic::REPAIRING;
  e->state = 2;
  will->propellerTime = 0;
  for (Int i = 0; i < 19; i++) will->update();
  EXPECT_TRUE(propeller->animating) << "1.9 s";
  for (Int i = 0; i < 2; i++) will->update();
  EXPECT_FALSE(propeller->animating) << "2.1 s";
  // The engine started by telekinesis tells him; with the garage shut the
  // Driver's death begins.
  cc.reset();
  michael->routine = Driver::CAR;
  sk.phase = 1;
  sk.target.set(michael->car.get());
  michael->update();
  EXPECT_TRUE(will->driverDone);
  garage->shut(false);
  ASSERT_TRUE(garage->isClosed());
  will->update();
  EXPECT_EQ(will->routine, Mechanic::GARAGE_DONE);
  EXPECT_EQ(michael->routine, Driver::DYING);
}

TEST_F(Will, TheEngineRunningWithoutTheAirConditioningShowsTheHintOnce) {
  will->routine = Mechanic::REPAIRING;
  e->state = 2;
  will->setState(3);
  will->update();
  EXPECT_EQ(subtitle(), GameText(15));
  EXPECT_TRUE(will->acHintShown);
  EXPECT_TRUE(cc.cinematic);
  cc.reset();
  GetStoryScreen().subtitle.clear();
  will->update();
  EXPECT_EQ(subtitle(), u"") << "once";
  EXPECT_EQ(will->routine, Mechanic::REPAIRING) << "no garage scene without the air conditioning";
}

// --- the cage door ---

TEST_F(Will, TakingThePowerDrillClosesAndLocksTheCageOnce) {
  const struct {
    const char* what;
    Bool        withCage;
  } rows[] = {{"closed and locked", true}, {"the notice without a cage", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    cc.reset();
    GetStoryScreen().notice.clear();
    will->cageClosed = 0;
    cage->state = BoxObject::OPEN;
    cage->opened = true;
    cage->locked = false;
    if (r.withCage) will->cageDoor.set(cage);
    else will->cageDoor.clear();
    drill->inInventory = false;
    thinkFor(1);
    EXPECT_EQ(will->cageClosed, 0) << "not taken yet";
    drill->inInventory = true;
    thinkFor(1);
    EXPECT_EQ(will->cageClosed, 1);
    EXPECT_TRUE(cc.cinematic) << "the view on cagecam";
    EXPECT_EQ(cage->locked, r.withCage);
    EXPECT_EQ(cage->opened, !r.withCage);
    EXPECT_EQ(GetStoryScreen().notice.is(), !r.withCage);
    if (!r.withCage) {
      EXPECT_EQ(GetStoryScreen().notice, Str("ERROR 105323: Could Not find door"));
    }
  }
  // Once closed it stays so: no second notice.
  GetStoryScreen().notice.clear();
  thinkFor(5);
  EXPECT_FALSE(GetStoryScreen().notice.is());
}

TEST_F(Will, HisHandsHoldTheCarbAndTheRagExceptAtTheMachineAndAtNight) {
  for (Int routine : {Mechanic::MACHINE, Mechanic::REPAIRING}) {
    SCOPED_TRACE(routine);
    carb->pos(Vec(1, 0.2f, 1));
    ragOil->pos(Vec(2, 0.2f, 1));
    ragOil->setHidden(true);
    will->routine = routine;
    thinkFor(1);
    const Bool held = routine == Mechanic::MACHINE;
    EXPECT_EQ(Dist(carb->pos(), will->leftHand->pos) < 1e-3f, held);
    EXPECT_EQ(Dist(ragOil->pos(), will->rightHand->pos) < 1e-3f, held);
    EXPECT_EQ(ragOil->hidden, !held);
  }
}

// --- handcuffed: the cork, the oil, the fire ---

TEST_F(Will, TheCorkPulledPoursTheOilOnceUntilHeIsArrestedAgain) {
  day(15);
  ASSERT_EQ(will->routine, Mechanic::HANDCUFFED);
  EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, 1)) << "the cuffs";
  EXPECT_EQ(e->standingChoice, 1);
  EXPECT_FALSE(e->canSpot);
  EXPECT_TRUE(cork->actor().ray());
  EXPECT_EQ(GetWorldTime().day, 15);
  // Aimed at, not held: nothing.
  sk.target.set(cork);
  will->update();
  EXPECT_FALSE(will->oiled);
  // Held: oiled, tinted, flammable, the oil pool shown, action 4.
  sk.phase = 1;
  will->update();
  EXPECT_TRUE(will->oiled);
  EXPECT_TRUE(e->flammable);
  EXPECT_TRUE(oil->visible());
  EXPECT_EQ(e->currentAction(), 4);
  const Material* m = e->mesh->parts[0].material(0)();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->color, Vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(m->specular, 5);
  // A second pull does nothing.
  oil->visible(false);
  e->state = 2;
  will->update();
  EXPECT_FALSE(oil->visible());
  EXPECT_EQ(e->state, 2);
  // Arrested again: the oil gone, his materials as their file has them.
  will->setState(2);
  EXPECT_FALSE(will->oiled);
  EXPECT_EQ(m->color, OWN_COLOR);
  EXPECT_FLOAT_EQ(m->specular, 0.25f);
}

TEST_F(Will, FireKillsHimOnlyOnceOiled) {
  day(15);
  // Fire before the oil: nothing of his.
  e->burnStatCooldown = true;
  will->update();
  EXPECT_EQ(will->routine, Mechanic::HANDCUFFED);
  EXPECT_EQ(e->health, 100);
  EXPECT_EQ(countStatics(u"fire"), 0);
  // Oiled, then burnt: the fire, music 2, the detective told, health 0.
  policeHeard->events.clear();
  will->oiled = true;
  will->update();
  EXPECT_EQ(countStatics(u"fire"), 1);
  EXPECT_EQ(GetGameMusic().situation, 2);
  EXPECT_EQ(policeHeard->events, std::vector<Int>{4});
  EXPECT_EQ(will->routine, Mechanic::AFTER_FIRE);
  EXPECT_EQ(e->health, 0);
  will->update();
  EXPECT_EQ(countStatics(u"fire"), 1) << "routine 0 runs nothing";
}

TEST_F(Will, ChargingCombustionNearHimBeforeTheOilMakesHimFlinch) {
  day(15);
  sk.phase = 7;
  e->distToPlayer = 6;
  will->update();
  EXPECT_NE(e->state, 9) << "too far";
  e->distToPlayer = 3;
  will->update();
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 4);
  EXPECT_GE(e->mainMotion.blend, 2);
  EXPECT_LE(e->mainMotion.blend, 5);
}

// --- the night of day 10 ---

TEST_F(Will, TheNightWatchSpotsThePlayerAndCatchesHim) {
  day(10);
  GetWorldTime().dayNight = WorldTime::NIGHT;
  // In the light he walks his waypoint and spots a player in view.
  e->state = 2;
  e->playerInView = false;
  will->update();
  EXPECT_EQ(e->state, 0);
  e->playerInView = true;
  will->update();
  EXPECT_EQ(e->state, 18);
  // Once the spotted view is over: his line 23, once in 30 s.
  quiet();
  will->update();
  EXPECT_EQ(subtitle(), u"") << "not under the spotted view";
  cc.reset();
  will->update();
  EXPECT_EQ(subtitle(), Said("w", 23));
  EXPECT_NEAR(e->talkCooldown, Time.time() + 30, 1e-3f);
  // The flashlight in his hand.
  ASSERT_TRUE(e->hasHandPoint);
  EXPECT_LT(Dist(will->flashlight.get()->pos(), e->handPoint->pos), 1e-3f);
  // In the blackout the flashlight lets him see (a memory erase has let the
  // player's power go on).
  GetEffectsManager().blackout = true;
  player->powerInterrupted = false;
  e->state = 0;
  e->canSpot = true;
  will->update();
  EXPECT_EQ(e->state, 18);
  // Talked to at night: spotted, line 23.
  quiet();
  e->state = 0;
  e->canSpot = true;
  will->use();
  EXPECT_EQ(e->state, 18);
  EXPECT_EQ(subtitle(), Said("w", 23));
  // The event 5: the flashlight used up.
  ItemObject* f = will->flashlight.get();
  will->setState(5);
  EXPECT_TRUE(f->used);
  EXPECT_FALSE(will->flashlight.valid());
}

// --- the events, the mother ---

TEST_F(Will, TheEventsAndTheMotherSeenInTheBlackout) {
  will->setState(4);
  EXPECT_EQ(will->routine, Mechanic::MACHINE);
  EXPECT_EQ(e->state, 2);
  will->routine = Mechanic::DEAD;
  will->setState(2);
  EXPECT_EQ(will->routine, Mechanic::DEAD) << "not once dead";
  EXPECT_EQ(GetWorldTime().day, 3);
  will->setState(9);
  EXPECT_EQ(will->routine, Mechanic::DEAD);
  // The mother: a wait and his remark to her; anyone else: nothing.
  g.setCharacter(Mechanic::MOTHER, mother);
  quiet();
  will->seeCharacter(*police);
  EXPECT_EQ(subtitle(), u"");
  will->seeCharacter(*mother);
  EXPECT_EQ(subtitle(), Said("w", 17));
  EXPECT_EQ(e->listener, Mechanic::MOTHER);
  EXPECT_EQ(e->state, 14);
  EXPECT_FLOAT_EQ(e->waitLength, 6);
  EXPECT_GE(e->talkCooldown, Time.time() + 30);
  EXPECT_LE(e->talkCooldown, Time.time() + 40);
  quiet();
  will->hearNoise();
  EXPECT_EQ(subtitle(), Said("w", 22));
}

// --- talk ---

TEST_F(Will, ThePowerDrillHandedToHimIsAChore) {
  Inventory& inv = GetInventory();
  inv.held.set(drill);
  will->use();
  EXPECT_NEAR(GetChores().total(), 0.6f, 1e-5f);
  EXPECT_TRUE(drill->used);
  EXPECT_EQ(inv.heldItem(), nullptr);
  // From day 15, or in the blackout, nothing of it.
  GetChores() = Chores();
  drill->used = false;
  for (const auto& [d, blackout] : {std::pair{15, false}, std::pair{4, true}}) {
    inv.held.set(drill);
    GetWorldTime().day = d;
    GetEffectsManager().blackout = blackout;
    will->use();
    EXPECT_FALSE(drill->used) << d;
  }
}

TEST_F(Will, HisIdleLinesByDay) {
  will->powerDrill.clear(); // the drill's remarks come at random
  const struct {
    Int              day;
    std::vector<Int> lines; // empty: silent
    Flt              cooldownMax;
  } rows[] = {
      {4, {9, 10, 9}, 35}, {5, {11, 11}, 40}, {7, {14, 14}, 40},     {8, {15, 16, 15}, 35},
      {9, {6, 7, 9, 6}, 35}, {2, {6, 7}, 35},   {15, {}, 0},           {16, {}, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    will->talkCounter = 0;
    GetWorldTime().day = r.day;
    std::vector<Int> said;
    for (size_t i = 0; i < (r.lines.empty() ? 2 : r.lines.size()); i++) {
      quiet();
      will->idleTalk(r.day);
      for (Int n = 1; n <= 23; n++)
        if (subtitle() == Said("w", n)) said.push_back(n);
      if (!r.lines.empty()) {
        EXPECT_GE(e->talkCooldown, Time.time() + 25);
        EXPECT_LE(e->talkCooldown, Time.time() + r.cooldownMax);
      }
    }
    EXPECT_EQ(said, r.lines);
  }
  // Not on world day 6 (whatever day is asked), nor while the Driver speaks.
  quiet();
  GetWorldTime().day = 6;
  will->idleTalk(4);
  EXPECT_EQ(subtitle(), u"");
  GetWorldTime().day = 4;
  g.setCharacter(Mechanic::DRIVER, driver);
  driver->talking = true;
  will->idleTalk(4);
  EXPECT_EQ(subtitle(), u"");
  // With the drill about, now and then its remark and the clue.
  driver->talking = false;
  will->powerDrill.set(drill);
  Bool drillLine = false;
  for (Int i = 0; i < 200 && !drillLine; i++) {
    quiet();
    will->idleTalk(4);
    drillLine = subtitle() == Said("w", 12) || subtitle() == Said("w", 19);
  }
  EXPECT_TRUE(drillLine);
  EXPECT_TRUE(GetJournal().choreState[6]);
}

// --- death ---

TEST_F(Will, DieLeavesAKinematicRagdollAndShowsTheCar) {
  ST::Harness::Log().clear();
  will->die();
  std::vector<std::string> set;
  for (const Platform::CallRecord& c : ST::Harness::Log().records("SetAchievement")) set.push_back(c.args);
  EXPECT_EQ(set, std::vector<std::string>{"ACH_KILL_15"});
  EXPECT_FALSE(car->hidden);
  EXPECT_FALSE(gas->enabled);
  EXPECT_EQ(policeHeard->events, std::vector<Int>{1});
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(e->ragdoll.kinematic());
  EXPECT_FLOAT_EQ(GetProfileProgress(Mechanic::PROFILE), 1);
  EXPECT_EQ(will->routine, Mechanic::DEAD);
  EXPECT_EQ(e->state, 1);
}

// --- the save ---

TEST_F(Will, HisCageByteIsSavedAndOnlyAOneSurvivesSetup) {
  const struct {
    const char* what;
    Int         bytes;
    Byte        saved, afterSetup;
  } rows[] = {
      {"closed", 1, 1, 1}, {"a 2 loads as open", 1, 2, 0}, {"open", 1, 0, 0}, {"a short block", 0, 1, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    File f;
    f.writeMem();
    for (Int i = 0; i < r.bytes; i++) f.putByte(r.saved);
    f.pos(0);
    will->cageClosed = 0;
    EXPECT_TRUE(will->load(f));
    will->setup();
    EXPECT_EQ(will->cageClosed, r.afterSetup);
  }
  // The whole character saved oiled and read back: one byte, his materials
  // as their file has them.
  will->cageClosed = 1;
  Material* m = e->mesh->parts[0].material(0)();
  m->color = Vec4(0.5f, 0.5f, 0.5f, 1);
  File f;
  f.writeMem();
  will->save(f);
  EXPECT_EQ(f.size(), 1);
  Mechanic* loaded = VedrinTest::ReloadedScript<Mechanic>(*e, Mechanic::AFTER_FIRE);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->cageClosed, 1);
  EXPECT_EQ(m->color, OWN_COLOR);
}
} // namespace mechanic_test
