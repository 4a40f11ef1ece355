// Michael's script on the physics stand-in and the manual clock: his set-up
// and the days' places, the meet trigger and the talk with the mechanic, the
// walk to the car, his remarks there and the rag, mind control's arrival and
// the engine started by telekinesis, the four death steps and their pause
// under a cutscene camera, the father's talk, the cassette, his idle lines,
// the events other scripts send him and his saved routine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/driver.h"
#include "characters/enemy_manager.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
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

namespace driver_test {
namespace ST = Platform::Steam;

// "driver.mesh": the actor's body with the part "hat", on "driver.skel",
// the actor's bones with his "HandPoint".
const Vec HAND_POINT(0.3f, 1.0f, 0.2f);
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"driver.skel", "HandPoint", HAND_POINT);
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"driver.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "hat"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"driver.skel"));
  return true;
}
// His actions: 1 polishing the car, 2 working with the rag (he picks it up
// at 0.3 s of its time).
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/polish.anim", 2, {}},
    {u"anim/rag.anim", 3, {{"pick", 0.3f}}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }

using VedrinTest::Listener;

const Vec START(2, 0.1f, 2), CAR_POINT(8, 0.1f, 2);

class Michael : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&      cc = GetCameraControl();
  SkillManager&       sk = GetSkillManager();
  EnemyManager*       mechanic = nullptr;
  EnemyManager*       father = nullptr;
  Listener*           mechanicHeard = nullptr;
  Driver*             driver = nullptr;
  ItemObject *        car = nullptr, *rag = nullptr, *cassette = nullptr, *thinner = nullptr;
  TriggerObject*      meet = nullptr;
  CamCutscene*        deathCam = nullptr;
  ParticleObject *    gas = nullptr, *exhaustIn = nullptr;
  StaticObject*       corpse = nullptr;
  CSteamAchievements  stats;

  void SetUp() override {
    ScriptWorld::SetUp();
    GetWorldTime().day = 3;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His lines "m<n>", the mechanic's "w<n>", the father's "c<n>" and the
    // game's text 14 (categories count in the order the sheet names them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      const char* prefix = c == Driver::CATEGORY ? "m" : c == Driver::MECHANIC_CATEGORY ? "w"
                           : c == Driver::FATHER_CATEGORY ? "c" : nullptr;
      if (prefix)
        for (Int n = 1; n <= 22; n++) rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + prefix + n)()}});
      else rows.push_back({cat, c == Localization::GAMETEXT ? u"14" : u"0", {u"start it"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] { Game::World.setObjType(g.enemies, 9); }));
    cc.reset();
    GetEffectsManager().enableOverlayEffect(false);
    GetGameMusic().situation = 0;
    player = &VedrinTest::NewPlayer(g, Vec(5, 0.9f, 5));
    thinner = &VedrinTest::NewItem(g, u"thinner", Vec(9, 0.2f, 5));
    car = &VedrinTest::NewItem(g, u"car", CAR_POINT + Vec(0, 0, 2));
    VedrinTest::NewItem(g, u"car", Vec(30, 0.2f, 30)); // a later one: the first counts
    rag = &VedrinTest::NewItem(g, u"rag", CAR_POINT + Vec(0.5f, 0.3f, 1));
    cassette = &VedrinTest::NewItem(g, u"cassette", Vec(1, 0.2f, 8));
    trigger(u"driver", Vec(20, 0.5f, 20));
    meet = &trigger(u"driver", START); // the last one counts
    deathCam = &marker(u"driverdeath", Vec(10, 3, 10));
    marker(u"driverDeath2", Vec(12, 3, 10));
    gas = &emitter(u"exhaustgas", CAR_POINT + Vec(1, 0.3f, 2));
    emitter(u"exhaustgas", Vec(30, 0.3f, 30));
    exhaustIn = &emitter(u"exhaustin", CAR_POINT + Vec(0, 1, 2));
    corpse = &statics(u"drivercorpse", CAR_POINT + Vec(1, 0, 0));
    waypoint(u"driverStart", {START, START + Vec(0, 0, 1)});
    waypoint(u"Driver", {START, Vec(5, 0.1f, 2), CAR_POINT, Vec(9, 0.1f, 2)});
    waypoint(u"Mechanic", {Vec(8, 0.1f, -3)});
    waypoint(u"grandfather3", {Vec(-6, 0.1f, 4)});
    waypoint(u"vedrin_grandfather3", {Vec(-6, 0.1f, 8)});
    waypoint(u"DriverRag", {Vec(3, 0.1f, -6), Vec(4, 0.1f, -6)});
    waypoint(u"motherNight10", {Vec(0, 0.1f, 0), Vec(1, 0.1f, 0), Vec(2, 0.1f, 0), Vec(3, 0.1f, 0), Vec(4, 0.1f, 0),
                                Vec(-4, 0.1f, 10)});
    waypoint(u"father_getpapers", {Vec(0, 0.1f, 12), Vec(1, 0.1f, 12), Vec(2, 0.1f, 12), Vec(3, 0.1f, 12),
                                   Vec(-4, 0.1f, 13)});
    mechanic = &character(u"Mechanic", u"actor.mesh", CAR_POINT + Vec(1.5f, 0, 0));
    mechanicHeard = new Listener(*mechanic);
    delete mechanic->script;
    mechanic->script = mechanicHeard;
    father = &character(u"Father", u"actor.mesh", Vec(-4, 0, 12));
    delete father->script;
    father->script = new Listener(*father);
    e = &character(u"Driver", u"driver.mesh", START);
    driver = dynamic_cast<Driver*>(e->script);
    ASSERT_NE(driver, nullptr);
    e->nearby = true;
    e->state = 2;
    driver->setup();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
    g.achievements = &stats;
  }
  void TearDown() override {
    cc.reset();
    sk.phase = 0;
    sk.target.clear();
    sk.releaseRequest = false;
    GetEffectsManager().enableOverlayEffect(false);
    GetGameMusic().situation = 0;
    GetInventory().reset();
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    GetWorldTime().day = 0;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.triggers.clear();
    g.cutsceneCams.clear();
    g.particles.clear();
    g.statics.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ST::Harness::Reset();
    ScriptWorld::TearDown();
  }

  // --- the props ---
  TriggerObject& trigger(const char16_t* name, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    MVTest::BoolParam(p, u"player", true);
    p.sortParams();
    TriggerObject& t = g.triggers.New();
    t.create(p);
    return t;
  }
  CamCutscene& marker(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.cutsceneCams, name, at); }
  ParticleObject& emitter(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.particles, name, at); }
  StaticObject& statics(const char16_t* name, const Vec& at) { return VedrinTest::NewNamed(g.statics, name, at, true); }
  EnemyManager& character(const char16_t* name, const char16_t* mesh, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, mesh);
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action1", u"anim/polish.anim");
    MVTest::TextParam(p, u"action2", u"anim/rag.anim");
    p.sortParams();
    c.create(p);
    return c;
  }
  void waypoint(const char16_t* name, std::initializer_list<Vec> points) {
    VedrinTest::SaveWaypoint(*folder, name, points);
  }

  // --- what is said ---
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  static std::u16string Said(const char16_t* who, const char* prefix, Int n) {
    return std::u16string(who) + u": " + std::u16string(Str(S + prefix + n)());
  }
  static std::u16string Michael_(Int n) { return Said(u"Michael", "m", n); }
  void quiet() {
    for (EnemyManager* c : {e, mechanic, father}) c->talking = false;
    e->talkCooldown = Time.time() - 1;
    GetStoryScreen().subtitle.clear();
  }
  void day(Int d) {
    GetWorldTime().day = d;
    driver->setup();
    driver->setDay(d);
  }
  Bool near(const Vec& a, const Vec& b, Flt within = 0.05f) const {
    return Dist(Vec2(a.x, a.z), Vec2(b.x, b.z)) < within;
  }
  // His yaw faces along the direction in x-z.
  Bool facing(const Vec& dir) const { return Abs(AngleDelta(e->angle.x, Flt(Angle(Vec2(dir.x, dir.z)) - PI_2))) < 1e-3f; }
};

// --- set-up and the days ---

TEST_F(Michael, SetupFindsHisPropsAndSwitchesTheExhaustAndTheCarOff) {
  EXPECT_EQ(e->displayName, Str("Michael"));
  EXPECT_EQ(g.character(14), e);
  EXPECT_EQ(e->targetDay, 14);
  EXPECT_EQ(e->followUpCutscene, 31);
  EXPECT_EQ(driver->car.get(), car) << "the first in the container";
  EXPECT_EQ(driver->rag.get(), rag);
  EXPECT_EQ(driver->cassette.get(), cassette);
  EXPECT_EQ(driver->thinner.get(), thinner);
  EXPECT_EQ(driver->meetTrigger.get(), meet) << "the last in the container";
  EXPECT_EQ(driver->deathCamera.get(), deathCam);
  EXPECT_EQ(driver->mechanic.get(), mechanic);
  EXPECT_EQ(driver->exhaustGas.get(), gas) << "the first by the name it answers";
  EXPECT_EQ(driver->exhaustIn.get(), exhaustIn);
  EXPECT_NE(driver->handPoint, nullptr);
  EXPECT_FALSE(gas->enabled || exhaustIn->enabled);
  EXPECT_FALSE(car->animating);
  EXPECT_EQ(car->weight, 5);
  EXPECT_EQ(driver->routine, Driver::WAITING);
}

TEST_F(Michael, EachDaySetsHimUp) {
  const Vec RAG_PLACE(3, 0.1f, -6), GRANDFATHER(-6, 0.1f, 4);
  const struct {
    const char* what;
    Int         day, before; // the routine he had
    Bool        withCassette, withTrigger;
    Int         routine;
    Vec         at;
    Bool        hatHidden, thinnerInPlay;
  } rows[] = {
      {"waiting for the cassette at driverStart", 3, 3, true, true, Driver::WAITING, START, false, false},
      {"no trigger: straight to the car", 5, 3, true, false, Driver::TO_CAR, START, false, false},
      {"the cassette in: at point 2 of Driver", 9, 3, false, true, Driver::WAITING, CAR_POINT, false, false},
      {"day 6 without his hat", 6, 3, true, true, Driver::DAY6, START, true, false},
      {"day 8 at grandfather3", 8, 3, true, true, Driver::DAY8, GRANDFATHER, false, false},
      {"day 14 walking to the car", 14, 1, true, true, Driver::TO_CAR, START, false, true},
      {"day 14 after an earlier death", 14, 6, true, true, Driver::DEAD, RAG_PLACE, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    e->teleport(START);
    e->state = 0;
    driver->routine = r.before;
    if (!r.withCassette) driver->cassette.clear();
    if (!r.withTrigger) driver->meetTrigger.clear();
    else driver->meetTrigger.set(meet);
    if (r.withCassette) driver->cassette.set(cassette);
    meet->disabled = true;
    GetWorldTime().day = r.day;
    driver->setDay(r.day);
    EXPECT_EQ(driver->routine, r.routine);
    EXPECT_TRUE(near(e->pos(), r.at)) << e->pos().x << " " << e->pos().z;
    EXPECT_EQ(VedrinTest::Hidden(*e->mesh, 1), r.hatHidden);
    EXPECT_EQ(thinner->hidden, !r.thinnerInPlay);
    EXPECT_EQ(thinner->actor().collision(), r.thinnerInPlay);
    EXPECT_FALSE(corpse->visible() || corpse->actor().collision()) << "the corpse waits for day 15";
    EXPECT_FALSE(e->removeRequest);
  }
  // The cassette waiting place opens the meet trigger and faces him along +x.
  driver->meetTrigger.set(meet);
  driver->cassette.set(cassette);
  meet->disabled = true;
  day(4);
  EXPECT_FALSE(meet->disabled);
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(facing(Vec(1, 0, 0)));
  // The day-14 profile: reached from his place at the car.
  VedrinTest::ClearJournalProfiles();
  driver->routine = Driver::AT_CAR;
  driver->setDay(14);
  EXPECT_FLOAT_EQ(GetProfileProgress(Driver::PROFILE), 0.25f);
  // From day 15 his corpse takes his place and he leaves the world.
  day(15);
  EXPECT_TRUE(corpse->visible());
  EXPECT_TRUE(corpse->actor().collision());
  EXPECT_TRUE(e->removeRequest);
  EXPECT_TRUE(car->actor().collision());
}

// --- the meet trigger, the talk, the car ---

TEST_F(Michael, TheMeetTriggerStartsTheTalkWithTheMechanicThenHeWalksToTheCar) {
  day(3);
  ASSERT_EQ(driver->routine, Driver::WAITING);
  driver->update();
  EXPECT_EQ(driver->routine, Driver::WAITING) << "not triggered yet";
  meet->triggered = true;
  GetWorldTime().day = 8;
  driver->update();
  EXPECT_EQ(driver->routine, Driver::WAITING) << "day 8 does not answer it";
  GetWorldTime().day = 3;
  driver->update();
  EXPECT_TRUE(meet->removeRequest);
  ASSERT_EQ(driver->routine, Driver::TALK);
  // The talk, one line per pause of both speakers; the player off floor 1 holds it.
  player->floor = 2;
  driver->update();
  EXPECT_EQ(subtitle(), u"");
  player->floor = 1;
  const std::vector<std::u16string> expected = {
      Said(u"Will", "w", 1),    Michael_(1), Said(u"Will", "w", 2), Michael_(2),
      Michael_(3),             Said(u"Will", "w", 3), Michael_(4), Said(u"Will", "w", 4)};
  std::vector<std::u16string> heard;
  for (size_t i = 0; i < expected.size(); i++) {
    quiet();
    driver->update();
    heard.push_back(subtitle());
    EXPECT_NEAR(e->talkCooldown, Time.time() + 10, 1e-3f);
    // While one of them speaks the talk waits.
    driver->update();
    EXPECT_EQ(driver->talkStep, Int(i) + 1);
  }
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(e->listener, Driver::MECHANIC);
  quiet();
  driver->update();
  EXPECT_EQ(driver->routine, Driver::TO_CAR);
  EXPECT_EQ(driver->talkStep, 0);
  EXPECT_EQ(mechanicHeard->events, std::vector<Int>{4});
  // To the car: with the cassette still out there he waits; once it is in
  // he walks, and point 2 of his waypoint makes him stop at the car.
  e->state = 2;
  driver->update();
  EXPECT_EQ(e->state, 2);
  driver->cassette.clear();
  driver->update();
  EXPECT_EQ(e->state, 0);
  e->prevPointIndex = 2;
  driver->update();
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(driver->routine, Driver::AT_CAR);
  // Waiting with the trigger gone: straight on to the car.
  driver->routine = Driver::WAITING;
  driver->meetTrigger.clear();
  driver->update();
  EXPECT_EQ(driver->routine, Driver::TO_CAR);
}

TEST_F(Michael, AtTheCarHeRemarksOnceThenChatsWithTheMechanicAndTheRagGetsWet) {
  GetWorldTime().day = 9;
  driver->routine = Driver::AT_CAR;
  e->prevPointIndex = 2;
  e->teleport(CAR_POINT);
  // The player far off: nothing.
  e->distToPlayer = 12;
  driver->update();
  EXPECT_FALSE(driver->remarked);
  // Close by: his first remark to the mechanic, polishing the car.
  e->distToPlayer = 4;
  driver->update();
  EXPECT_EQ(subtitle(), Michael_(17));
  EXPECT_TRUE(driver->remarked);
  EXPECT_EQ(e->listener, Driver::MECHANIC);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  EXPECT_NEAR(e->talkCooldown, Time.time() + 9, 1e-3f);
  // Then, each time his cooldown has passed, the mechanic and he in turn.
  quiet();
  driver->update();
  EXPECT_EQ(subtitle(), Said(u"Will", "w", 20));
  EXPECT_NEAR(e->talkCooldown, Time.time() + 8, 1e-3f);
  driver->update();
  EXPECT_EQ(subtitle(), Said(u"Will", "w", 20)) << "the cooldown holds";
  quiet();
  driver->update();
  EXPECT_EQ(subtitle(), Michael_(18));
  EXPECT_GE(e->talkCooldown, Time.time() + 15);
  EXPECT_LE(e->talkCooldown, Time.time() + 25);
  // Not on day 8, nor with the mechanic farther than 3.
  for (const auto& [d, at] : {std::pair{8, CAR_POINT + Vec(1.5f, 0, 0)}, std::pair{9, CAR_POINT + Vec(4, 0, 0)}}) {
    quiet();
    GetWorldTime().day = d;
    mechanic->teleport(at);
    driver->update();
    EXPECT_EQ(subtitle(), u"") << d;
  }
  // The rag placed: wet, and a destination of mind control.
  EXPECT_FALSE(rag->mc);
  rag->placed = true;
  driver->update();
  EXPECT_TRUE(driver->ragWet);
  EXPECT_TRUE(rag->mc);
  // A rag gone is looked up as the wet rag.
  driver->rag.clear();
  ItemObject& wet = VedrinTest::NewItem(g, u"wetrag", CAR_POINT + Vec(0.5f, 0.3f, 1));
  driver->update();
  EXPECT_EQ(driver->rag.get(), &wet);
}

TEST_F(Michael, TheWetRagUnderMindControlThenTheEngineByTelekinesis) {
  GetWorldTime().day = 14;
  driver->routine = Driver::AT_CAR;
  e->setMindControllable(true);
  // Mind control has walked him to the rag.
  e->state = 17;
  driver->update();
  EXPECT_EQ(driver->routine, Driver::CAR);
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_TRUE(e->hold);
  EXPECT_TRUE(e->actionKinematic);
  EXPECT_TRUE(near(e->actionPoint, rag->pos(), 1e-3f));
  EXPECT_FALSE(e->canSpot);
  EXPECT_FALSE(e->canControl);
  EXPECT_EQ(car->weight, 4);
  // The car aimed at but not held: the hint only.
  sk.target.set(car);
  driver->update();
  EXPECT_EQ(subtitle(), u"start it");
  EXPECT_FALSE(driver->carStarted);
  EXPECT_TRUE(mechanicHeard->events.empty());
  // Another item held: nothing.
  sk.phase = 1;
  sk.target.set(thinner);
  GetStoryScreen().subtitle.clear();
  driver->update();
  EXPECT_EQ(subtitle(), u"");
  // Telekinesis holds the car: the engine starts, once.
  sk.target.set(car);
  driver->update();
  EXPECT_TRUE(driver->carStarted);
  EXPECT_TRUE(car->animating);
  EXPECT_FALSE(car->actor().ray());
  EXPECT_FLOAT_EQ(GetProfileProgress(Driver::PROFILE), 1);
  EXPECT_TRUE(gas->enabled && exhaustIn->enabled);
  driver->update();
  EXPECT_EQ(mechanicHeard->events, std::vector<Int>{3}) << "the mechanic told once";
}

TEST_F(Michael, WorkingWithTheRagHeHoldsItAfterThePick) {
  GetWorldTime().day = 14;
  e->revealPending = false; // the day's target shown to the camera would hold the house still
  driver->routine = Driver::AT_CAR;
  e->state = 17;
  driver->update();
  ASSERT_EQ(driver->routine, Driver::CAR);
  Bool hinted = false;
  for (Int i = 0; i < 200 && !e->mainMotion.eventAfter("pick"); i++) {
    step(*e);
    hinted = hinted || subtitle() == u"start it";
  }
  ASSERT_TRUE(e->mainMotion.eventAfter("pick"));
  EXPECT_TRUE(hinted || subtitle() == u"start it") << "the pick shows the hint";
  driver->think();
  EXPECT_LT(Dist(rag->pos(), driver->handPoint->pos), 1e-3f) << "in his hand";
  EXPECT_FLOAT_EQ(GetProfileProgress(Driver::PROFILE), 0.75f);
}

// --- the death steps ---

TEST_F(Michael, TheDeathStepsRunOnceEachAndPauseUnderACutsceneCamera) {
  GetWorldTime().day = 14;
  driver->routine = Driver::CAR;
  car->setAnimating(true);
  gas->setEnabled(true);
  exhaustIn->setEnabled(true);
  driver->setState(1);
  ASSERT_EQ(driver->routine, Driver::DYING);
  // A cutscene camera in use holds the sequence.
  cc.cinematic = true;
  driver->update();
  EXPECT_EQ(driver->talkStep, 0);
  cc.cinematic = false;
  // 1: the exhaust effect at the inner emitter, which goes off.
  driver->update();
  EXPECT_TRUE(GetEffectsManager().fogOn);
  EXPECT_LT(Dist(GetEffectsManager().fogCentre, exhaustIn->pos()), 1e-3f);
  EXPECT_FALSE(exhaustIn->enabled);
  EXPECT_TRUE(gas->enabled);
  // 2: the power lets go and the camera takes the marker's view, which
  // holds the next step.
  driver->update();
  EXPECT_TRUE(sk.releaseRequest);
  EXPECT_TRUE(cc.cinematic);
  EXPECT_LT(Dist(cc.shotPos, deathCam->matrix().pos), 1e-3f);
  for (Int i = 0; i < 5; i++) driver->update();
  EXPECT_EQ(driver->talkStep, 2);
  EXPECT_EQ(GetGameMusic().situation, 0);
  // 3: the second marker's shot and the music of situation 2.
  cc.cinematic = false;
  driver->update();
  EXPECT_EQ(driver->talkStep, 3);
  EXPECT_EQ(GetGameMusic().situation, 2);
  EXPECT_TRUE(cc.cinematic);
  EXPECT_EQ(driver->routine, Driver::DYING) << "not dead under the shot";
  // 4: his death.
  cc.cinematic = false;
  driver->update();
  EXPECT_EQ(driver->routine, Driver::DEAD);
  EXPECT_EQ(e->state, 1);
  EXPECT_TRUE(e->keepAfterDeath);
  EXPECT_FALSE(car->animating);
  EXPECT_TRUE(gas->stopRequest && exhaustIn->stopRequest);
  EXPECT_FALSE(driver->exhaustGas.valid() || driver->exhaustIn.valid());
  EXPECT_FALSE(GetEffectsManager().fogOn);
  EXPECT_FLOAT_EQ(GetProfileProgress(15), 0.75f);
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_KILL_14"]);
  // Later updates run nothing.
  e->state = 0;
  driver->update();
  EXPECT_EQ(e->state, 0);
}

// --- the father, the cassette, his lines, the events ---

TEST_F(Michael, TheFathersEventStartsTheirTalkOnceHeHasTurned) {
  GetWorldTime().day = 12;
  g.characters[Driver::FATHER - 1] = father;
  driver->setState(3);
  EXPECT_EQ(driver->routine, Driver::WITH_FATHER);
  EXPECT_EQ(driver->chatStep, 1);
  EXPECT_TRUE(near(e->pos(), Vec(-4, 0.1f, 10), 0.1f)) << "point 5 of motherNight10";
  EXPECT_TRUE(near(e->moveGoal, Vec(-4, 0.1f, 13), 1e-3f)) << "to point 4 of father_getpapers";
  e->action = Game::ACTION_MOVE_TO; // (the test world has no paths to walk)
  driver->update();
  EXPECT_EQ(subtitle(), u"") << "still walking";
  e->actionBreak();
  const std::u16string lines[3] = {Michael_(15), Said(u"Charles", "c", 22), Michael_(16)};
  const Flt cooldowns[3] = {5.2f, 6.2f, 2.2f};
  for (Int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    quiet();
    for (Int turn = 0; turn < 200 && subtitle().empty(); turn++) driver->update(); // turning towards him
    EXPECT_EQ(subtitle(), lines[i]);
    EXPECT_NEAR(e->talkCooldown, Time.time() + cooldowns[i], 1e-3f);
  }
  quiet();
  driver->update();
  EXPECT_EQ(subtitle(), u"") << "three lines";
}

TEST_F(Michael, TheCassetteHandedOver) {
  Inventory& inv = GetInventory();
  // Day 8: taken, and his idle talk stops for the day.
  day(8);
  inv.held.set(cassette);
  driver->use();
  EXPECT_EQ(subtitle(), Michael_(7));
  EXPECT_TRUE(cassette->used);
  EXPECT_EQ(inv.heldItem(), nullptr);
  EXPECT_TRUE(driver->cassetteGiven);
  quiet();
  driver->idleTalk(8);
  EXPECT_EQ(subtitle(), u"");
  // Waiting for it on day 14: it sends him walking to the car.
  VedrinTest::ClearJournalProfiles();
  ItemObject& other = VedrinTest::NewItem(g, u"cassette", Vec(1, 0.2f, 9));
  day(14);
  driver->cassette.set(&other); // (the used one is still in the container)
  ASSERT_EQ(driver->routine, Driver::TO_CAR);
  e->state = 2;
  inv.held.set(&other);
  driver->use();
  EXPECT_EQ(subtitle(), Michael_(7));
  EXPECT_EQ(e->state, 0);
  EXPECT_TRUE(other.used);
  EXPECT_FLOAT_EQ(GetProfileProgress(Driver::PROFILE), 0.25f);
  // Any other item: his idle line.
  quiet();
  inv.held.set(thinner);
  GetWorldTime().day = 4;
  driver->use();
  EXPECT_FALSE(thinner->used);
  EXPECT_EQ(subtitle(), Michael_(6));
}

TEST_F(Michael, HisIdleLinesInTurn) {
  const struct {
    const char*      what;
    Int              day, routine;
    Bool             withCassette;
    std::vector<Int> lines; // empty: silent
  } rows[] = {
      {"with the cassette out there", 4, Driver::WAITING, true, {6, 11, 14, 6}},
      {"day 5 without it", 5, Driver::AT_CAR, false, {8, 9, 5, 8}},
      {"other days without it", 9, Driver::AT_CAR, false, {9, 5, 9}},
      {"day 6", 6, Driver::DAY6, true, {}},
      {"at the car running", 14, Driver::CAR, true, {}},
      {"dying", 14, Driver::DYING, true, {}},
      {"dead", 14, Driver::DEAD, true, {}},
      {"with the father", 12, Driver::WITH_FATHER, true, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    driver->idleStep = 0;
    driver->routine = r.routine;
    if (r.withCassette) driver->cassette.set(cassette);
    else driver->cassette.clear();
    std::vector<Int> said;
    for (size_t i = 0; i < (r.lines.empty() ? 2 : r.lines.size()); i++) {
      quiet();
      driver->idleTalk(r.day);
      for (Int n = 1; n <= 22; n++)
        if (subtitle() == Michael_(n)) said.push_back(n);
      if (!r.lines.empty()) {
        EXPECT_GE(e->talkCooldown, Time.time() + 25);
        EXPECT_LE(e->talkCooldown, Time.time() + 45);
      }
    }
    EXPECT_EQ(said, r.lines);
  }
  // Not while the mechanic speaks.
  driver->routine = Driver::WAITING;
  quiet();
  mechanic->talking = true;
  driver->idleTalk(4);
  EXPECT_EQ(subtitle(), u"");
}

TEST_F(Michael, TheEventsOtherScriptsSendAndTheNoise) {
  g.characters[Driver::MAID03 - 1] = mechanic; // someone at entry 13 to talk to
  driver->setState(2);
  EXPECT_EQ(subtitle(), Michael_(14));
  EXPECT_EQ(e->listener, Driver::MAID03);
  EXPECT_NEAR(e->talkCooldown, Time.time() + 6, 1e-3f);
  quiet();
  driver->cassetteGiven = true;
  driver->setState(2);
  EXPECT_EQ(subtitle(), u"") << "not once the cassette was given";
  quiet();
  driver->hearNoise();
  EXPECT_EQ(subtitle(), Michael_(19));
  // Unknown events change nothing.
  const Int routine = driver->routine;
  driver->setState(9);
  EXPECT_EQ(driver->routine, routine);
}

// --- the save ---

TEST_F(Michael, HisRoutineIsSavedAndASavedRoutineSurvivesSetup) {
  const struct {
    const char* what;
    Int         saved, bytes, afterSetup;
  } rows[] = {
      {"a nonzero routine kept", Driver::AT_CAR, 4, Driver::AT_CAR},
      {"routine 0 becomes 3", Driver::TALK, 4, Driver::WAITING},
      {"a short block: as setup makes him", Driver::DEAD, 3, Driver::WAITING},
      {"an unknown routine kept", 42, 4, 42},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    File f;
    f.writeMem();
    f.putInt(r.saved);
    f.pos(0);
    File cut;
    cut.writeMem();
    for (Int i = 0; i < r.bytes; i++) cut.putByte(f.getByte());
    cut.pos(0);
    driver->routine = Driver::WAITING;
    EXPECT_TRUE(driver->load(cut));
    driver->setup();
    EXPECT_EQ(driver->routine, r.afterSetup);
  }
  // An unknown routine runs nothing.
  e->state = 5;
  driver->update();
  EXPECT_EQ(e->state, 5);
  // The whole character saved after his death, loaded and spawned on day
  // 14: the routine survives his set-up, and the day places him at his rag.
  GetWorldTime().day = 14;
  driver->routine = Driver::DEAD;
  Driver* loaded = VedrinTest::ReloadedScript<Driver>(*e, Driver::DEAD, VedrinTest::ReloadInto::SAME);
  ASSERT_NE(loaded, nullptr);
  e->state = 4;
  step(*e);
  EXPECT_EQ(loaded->routine, Driver::DEAD);
  EXPECT_TRUE(near(e->pos(), Vec(3, 0.1f, -6))) << "at point 0 of DriverRag";
}
} // namespace driver_test
