// Jovita's script on the physics stand-in and the manual clock: her set-up
// and day set-ups (out of play on days 1 to 3, the missing waypoint's exit
// on day 7), the food service from the tray to "agnes" and cutscene 12 6.5
// s of game clock after the basket, the photo scene with its animation
// events, the balcony, mind control's arrival and the dive's end (death
// once, the landing on its frame), her lines, and her saved routine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "characters/maid02.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace maid02_test {
namespace ST = Platform::Steam;

// "maid02.mesh" on "maid02.skel": the actor's bones with her points - the
// tray before her, the hands, and the photo's point raised to her face.
// "agnes.mesh" carries "trayPoint" on the table before her; "tray.mesh"
// has the part "plates".
const Vec TRAY_POINT(0, 1.0f, 0.4f), RIGHT_HAND(0.3f, 1.0f, 0.1f), PHOTO_POINT(0, 1.5f, 0.3f);
const Vec AGNES_TRAY(0, 0.8f, 0.6f);

void AddPoint(Skeleton& s, const char* name, const Vec& at) {
  SkelPoint& p = s.points.New();
  std::snprintf(p.name, sizeof(p.name), "%s", name);
  p.pos = at;
  p.bone = 0;
}
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  const Bool jovita = Equal(name(), u"maid02.skel"), agnes = Equal(name(), u"agnes.skel");
  if (!jovita && !agnes) return VedrinTest::LoadActorSkeleton(s, name);
  VedrinTest::LoadActorSkeleton(s, u"actor.skel");
  if (agnes) {
    AddPoint(s, "trayPoint", AGNES_TRAY);
    return true;
  }
  AddPoint(s, "tray", TRAY_POINT);
  AddPoint(s, "RightHandPoint", RIGHT_HAND);
  AddPoint(s, "LeftHandPoint", Vec(-0.3f, 1.0f, 0.1f));
  AddPoint(s, "PhotoPoint", PHOTO_POINT);
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  for (const char16_t* who : {u"maid02", u"agnes"})
    if (Equal(name(), (std::u16string(who) + u".mesh").c_str())) {
      VedrinTest::LoadActorMesh(m, u"actor.mesh");
      m.skeleton(Skeletons.require((std::u16string(who) + u".skel").c_str()));
      return true;
    }
  if (Equal(name(), u"tray.mesh")) {
    VedrinTest::NameParts(m, {"board", "plates"});
    m.box = Box(Vec(-0.3f, 0, -0.2f), Vec(0.3f, 0.05f, 0.2f));
    return true;
  }
  return VedrinTest::LoadActorMesh(m, name);
}
// Her actions: 1 dusting, 4 taking the tray, 5 the photo (taken at 0.3 s,
// her words at 0.6 s, let go at 1 s), 6 leaning over the rail (the dive
// ends at 1.5 s). An action's time runs once its second of fade-in is
// over, so an unheld one's events lie within its length less that second.
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/dust.anim", 1, {}},
    {u"anim/tray.anim", 1, {}},
    {u"anim/photo.anim", 2.5f, {{"attachPhoto", 0.3f}, {"speak", 0.6f}, {"detachPhoto", 1}}},
    {u"anim/lean.anim", 3, {{"DiveEnd", 1.5f}}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }

// A script that keeps the events it is sent (stands in for Agnes's).
using VedrinTest::Listener;

class Jovita : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&         cc = GetCameraControl();
  CutsceneDirector&      director = GetCutsceneDirector();
  EnemyManager*          agnes = nullptr;
  Maid02*                maid = nullptr;
  Listener*              agnesHeard = nullptr;
  ItemObject *           tray = nullptr, *basket = nullptr, *duster = nullptr, *padlock = nullptr,
             *poison = nullptr, *photo = nullptr;
  UsableTrigger *        photoTrigger = nullptr, *poisonTrigger = nullptr, *padlockTrigger = nullptr;
  CamCutscene*           balconyCam = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    // The clock needs the stars (a death test's own process builds it anew).
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    GetWorldTime().day = 4;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = VedrinTest::LoadDustCloudTemplate; // the landing's dust cloud
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // Her lines "j<number>" in her category (one row for each category before hers).
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Maid02::CATEGORY, u"Jovita", 11, "j"));
    // A world on file, so that the landing's dust cloud is made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.statics, 0);
    }));
    cc.reset();
    director.reset();
    player = &VedrinTest::NewPlayer(g, Vec(20, 0.9f, 20));
    tray = &item(u"tray", Vec(3, 0.8f, 3), u"tray.mesh");
    basket = &item(u"bBasket", Vec(4, 0.8f, 3));
    duster = &item(u"duster", Vec(5, 0.5f, 3));
    padlock = &item(u"padlock", Vec(6, 0.5f, 3));
    poison = &item(u"ratpoison", Vec(7, 0.5f, 3));
    photo = &item(u"puzzlePhoto", Vec(8, 0.5f, 3));
    photoTrigger = &trigger(u"puzzlePhoto", Vec(8, 1, 4));
    poisonTrigger = &trigger(u"ratpoison", Vec(7, 1, 4));
    padlockTrigger = &trigger(u"padlock", Vec(6, 1, 4));
    balconyCam = &g.cutsceneCams.New();
    Game::ObjParams cam = MVTest::ObjTemplate(Vec(10, 6, 10));
    MVTest::TextParam(cam, u"name", u"maid02");
    cam.sortParams();
    balconyCam->create(cam);
    agnes = &character(u"agnes", u"agnes.mesh", Vec(12, 0, 2));
    agnesHeard = new Listener(*agnes);
    delete agnes->script;
    agnes->script = agnesHeard;
    waypoint(u"maid02", 16, Vec(2, 0.1f, 10));
    e = &character(u"Maid02", u"maid02.mesh", Vec(5, 0, 5));
    maid = dynamic_cast<Maid02*>(e->script);
    ASSERT_NE(maid, nullptr);
    e->nearby = true;
    e->state = 2;
    maid->setup();
  }
  void TearDown() override {
    cc.reset();
    director.reset();
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    g.achievements = nullptr;
    GetWorldTime().day = 0;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.usableTriggers.clear();
    g.cutsceneCams.clear();
    g.statics.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  ItemObject& item(const char16_t* name, const Vec& at, const char16_t* mesh = nullptr) {
    return VedrinTest::NewItem(g, name, at, mesh);
  }
  UsableTrigger& trigger(const char16_t* item, const Vec& at) {
    UsableTrigger&  t = g.usableTriggers.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"item", item);
    MVTest::BoolParam(p, u"disabled", true);
    p.sortParams();
    t.create(p);
    return t;
  }
  EnemyManager& character(const char16_t* name, const char16_t* mesh, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, mesh);
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action1", u"anim/dust.anim");
    MVTest::TextParam(p, u"action4", u"anim/tray.anim");
    MVTest::TextParam(p, u"action5", u"anim/photo.anim");
    MVTest::TextParam(p, u"action6", u"anim/lean.anim");
    p.sortParams();
    c.create(p);
    return c;
  }
  // A waypoint of n points along x from `from`, in the test world's folder.
  void waypoint(const char16_t* name, Int n, const Vec& from, Int loop = Game::WAYPOINT_PING_PONG) {
    Game::Waypoint w;
    for (Int i = 0; i < n; i++) w.New(from + Vec(Flt(i), 0, 0));
    w.loopMode = loop;
    VedrinTest::SaveWaypoint(*folder, Str8(name)(), w);
  }
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  // Her yaw faces along the direction in x-z.
  Bool facing(const Vec& dir) const { return Abs(AngleDelta(e->angle.x, Flt(Angle(Vec2(dir.x, dir.z)) - PI_2))) < 1e-3f; }
  void           quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
  // A frame of the character's own (its whole update with think), then the
  // physics.
  void frame() { step(*e, 20); }
};

// --- set-up and days ---

TEST_F(Jovita, SetupFindsHerPropsAndHoldsTheTrayOutOfPlay) {
  EXPECT_EQ(e->displayName, Str("Jovita"));
  EXPECT_EQ(g.character(7), e);
  EXPECT_EQ(e->targetDay, 7);
  EXPECT_EQ(e->followUpCutscene, 18);
  EXPECT_EQ(maid->tray.get(), tray);
  EXPECT_EQ(maid->basket.get(), basket);
  EXPECT_EQ(maid->duster.get(), duster);
  EXPECT_EQ(maid->padlock.get(), padlock);
  EXPECT_EQ(maid->ratPoison.get(), poison);
  EXPECT_EQ(maid->photoTrigger.get(), photoTrigger);
  EXPECT_EQ(maid->balconyCamera.get(), balconyCam);
  EXPECT_EQ(maid->agnes.get(), agnes);
  EXPECT_TRUE(VedrinTest::Hidden(*tray->mesh(), 1)) << "the plates";
  EXPECT_FALSE(tray->actor().collision() || tray->actor().ray());
  EXPECT_TRUE(tray->actor().kinematic());
  EXPECT_LT(Dist(maid->trayHome, tray->pos()), 1e-4f);
  EXPECT_FALSE(poisonTrigger->disabled || padlockTrigger->disabled) << "the two enabled";
  EXPECT_TRUE(photoTrigger->disabled);
  EXPECT_NE(maid->trayHold, nullptr);
  EXPECT_NE(maid->rightHand, nullptr);
  EXPECT_FLOAT_EQ(e->speed, 3.65f);
  EXPECT_EQ(maid->routine, Maid02::DUSTING);
}

TEST_F(Jovita, EachDaySetsHerUp) {
  waypoint(u"Maid02foodloop", 45, Vec(2, 0.1f, 14), Game::WAYPOINT_LOOP);
  waypoint(u"butler", 3, Vec(14, 0.1f, 2));
  waypoint(u"Maid02", 16, Vec(2, 0.1f, 10));
  const struct {
    Int  day;
    Bool inactive, noNightRest, collides;
    Int  routine, state;
    Bool serving;
    Vec  at; // (0, 0, 0): where she stood
  } rows[] = {
      {1, true, true, false, 0, 2, false, Vec(0, 0, 0)},
      {3, true, true, false, 0, 2, false, Vec(0, 0, 0)},
      {4, false, false, true, 0, 2, false, Vec(0, 0, 0)},
      {5, false, false, true, Maid02::FOOD_SERVICE, 2, true, Vec(3, 0.1f, 14)},
      {6, false, false, true, Maid02::BY_BUTLER, 2, false, Vec(14, 0.1f, 2)},
      {7, false, false, true, Maid02::DUSTING, 2, false, Vec(2, 0.1f, 10)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    e->setInactive(false);
    e->ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false);
    e->state = 2;
    e->noNightRest = r.day == 4; // day 4 must clear it
    const Vec before = e->pos();
    maid->setup();
    maid->setDay(r.day);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->noNightRest, r.noNightRest);
    EXPECT_EQ(e->ctrl.actor.collision(), r.collides);
    EXPECT_EQ(maid->routine, r.routine);
    EXPECT_EQ(e->state, r.state);
    EXPECT_EQ(maid->serving, r.serving);
    const Vec at = r.at == Vec(0, 0, 0) ? before : r.at;
    EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(at.x, at.z)), 0.05f);
  }
  // Day 5 serves along the food loop from point 1; day 7 walks "Maid02"
  // towards point 1 with the two triggers closed again.
  maid->setup();
  maid->setDay(5);
  EXPECT_EQ(e->waypointName, Str("Maid02foodloop"));
  EXPECT_EQ(e->pointIndex, 1);
  maid->setup();
  maid->setDay(7);
  EXPECT_EQ(e->pointIndex, 1);
  EXPECT_TRUE(poisonTrigger->disabled && padlockTrigger->disabled);
  // Day 8 leaves her be; from day 9 she leaves the world.
  maid->setDay(8);
  EXPECT_FALSE(e->removeRequest);
  maid->setDay(9);
  EXPECT_TRUE(e->removeRequest);
}

TEST_F(Jovita, DaySixWithoutTheButlersPlaceLeavesHerAsSheIs) {
  e->state = 0;
  maid->setDay(6);
  EXPECT_EQ(maid->routine, Maid02::DUSTING);
  EXPECT_EQ(e->state, 0);
  // On day 6 her update holds her still facing +x, and does nothing else.
  GetWorldTime().day = 6;
  maid->update();
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(facing(Vec(1, 0, 0)));
}

TEST_F(Jovita, MissingStoryDataEndsTheProgram) {
  e->waypoint = nullptr;
  Game::Waypoints.del(); // no "Maid02" known (her own "maid02" neither)
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/maid02"));
  const struct {
    const char* what;
    Int         day;
    const char* text;
  } rows[] = {{"day 7 without her waypoint", 7, "ERROR:120386 \n Maid02 wayp could not be found"}};
  for (const auto& r : rows) EXPECT_EXIT(maid->setDay(r.day), testing::ExitedWithCode(255), r.text) << r.what;
}

// --- the food service ---

TEST_F(Jovita, TheFoodServiceCarriesTheTrayToAgnesAndTheBasketStartsCutsceneTwelve) {
  waypoint(u"Maid02foodloop", 45, Vec(2, 0.1f, 14), Game::WAYPOINT_LOOP);
  GetWorldTime().day = 5;
  maid->setState(1);
  ASSERT_EQ(maid->routine, Maid02::FOOD_SERVICE);
  EXPECT_TRUE(maid->serving);
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(e->waypointName, Str("Maid02foodloop"));
  // Point 14: the tray taken up by action 4, then carried with the plates.
  e->prevPointIndex = 14;
  maid->update();
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 4);
  e->state = 10;
  maid->update();
  EXPECT_TRUE(maid->carrying);
  EXPECT_FALSE(VedrinTest::Hidden(*tray->mesh(), 1)) << "the plates on the tray";
  EXPECT_EQ(e->pointIndex, 15);
  EXPECT_EQ(e->state, 0);
  maid->think();
  EXPECT_LT(Dist(tray->pos(), maid->trayHold->pos), 1e-3f) << "held at her point \"tray\"";
  EXPECT_TRUE(e->extraPending) << "the one-handed carry layered";
  // Point 34: the tray put on Agnes's point, Agnes told, the wait at the table.
  e->prevPointIndex = 34;
  maid->update();
  EXPECT_FALSE(maid->carrying);
  EXPECT_LT(Dist(tray->pos(), agnes->skel.findPoint("trayPoint")->pos), 1e-3f);
  EXPECT_EQ(agnesHeard->events, std::vector<Int>{1});
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(VedrinTest::Hidden(*tray->mesh(), 1)) << "the plates served";
  // The basket made complete while she waits there: cutscene 12 comes 6.5
  // s of game clock later, not before, whatever the wait's timer does.
  for (Int i = 0; i < 10; i++) maid->update(); // a second of the table's wait
  basket->allUsesDone = true;
  maid->update();
  EXPECT_TRUE(maid->basketDone);
  const Flt done = Time.time();
  while (Time.time() < done + 6.4f) {
    Tick(100);
    maid->update();
    ASSERT_EQ(director.number, 0) << Time.time() - done;
  }
  EXPECT_EQ(agnesHeard->events.back(), 2) << "Agnes told the basket is complete";
  EXPECT_EQ(e->state, 2);
  Tick(200);
  maid->update();
  EXPECT_EQ(director.number, 12);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_FALSE(maid->serving);
  director.reset();
  maid->update();
  EXPECT_EQ(director.number, 0) << "once";
  // Point 42: back to dusting "maid02" from point 5, the tray home again.
  e->prevPointIndex = 42;
  maid->update();
  EXPECT_EQ(maid->routine, Maid02::DUSTING);
  EXPECT_EQ(e->waypointName, Str("maid02"));
  EXPECT_EQ(e->pointIndex, 5);
  EXPECT_LT(Dist(tray->pos(), maid->trayHome), 1e-3f);
}

TEST_F(Jovita, TheTablesWaitSendsHerOnAfterThreeSeconds) {
  waypoint(u"Maid02foodloop", 45, Vec(2, 0.1f, 14), Game::WAYPOINT_LOOP);
  maid->setState(1);
  e->prevPointIndex = 34;
  maid->update(); // arrived: Agnes told, waiting
  ASSERT_EQ(e->state, 2);
  Int updates = 0;
  while (e->state == 2 && updates < 100) maid->update(), updates++;
  EXPECT_EQ(updates, 31) << "3 s of updates, 0.1 each";
  EXPECT_EQ(e->pointIndex, 35);
  EXPECT_EQ(agnesHeard->events, std::vector<Int>{1});
}

TEST_F(Jovita, ADustingPassOfPointThirteenWhileServingLeavesAtPointEight) {
  waypoint(u"Maid02foodloop", 45, Vec(2, 0.1f, 14), Game::WAYPOINT_LOOP);
  maid->serving = true;
  const struct {
    Int point, routine;
    Bool leave;
  } rows[] = {{8, Maid02::DUSTING, false}, {13, Maid02::DUSTING, true}, {8, Maid02::FOOD_SERVICE, true}};
  for (const auto& r : rows) {
    e->state = 0;
    e->prevPointIndex = r.point;
    maid->update();
    EXPECT_EQ(maid->routine, r.routine) << r.point;
    EXPECT_EQ(maid->leaveToServe, r.leave) << r.point;
  }
  EXPECT_EQ(e->waypointName, Str("Maid02foodloop"));
  EXPECT_EQ(e->pointIndex, 0);
}

// --- dusting and the photo scene ---

TEST_F(Jovita, SheDustsAtPointsElevenAndFourteen) {
  const struct {
    Int  point;
    Bool acting, dusting;
  } rows[] = {{10, false, false}, {11, true, true}, {11, false, true}, {12, false, false}, {14, true, true}};
  for (const auto& r : rows) {
    e->state = 0;
    e->prevPointIndex = r.point;
    maid->update();
    EXPECT_EQ(e->state == 9, r.acting) << r.point;
    EXPECT_EQ(maid->dusting, r.dusting) << r.point;
    if (r.acting) {
      EXPECT_EQ(e->currentAction(), 1);
    }
  }
  maid->think();
  EXPECT_LT(Dist(duster->pos(), maid->rightHand->pos), 1e-3f) << "the duster in her right hand";
}

TEST_F(Jovita, WithoutThePuzzleSheWaitsAtPointTen) {
  SetProfileProgress(Maid02::PROFILE, 2, false); // 0.5
  e->pingPongForward = false;
  e->prevPointIndex = 10;
  e->state = 0;
  photoTrigger->active = true;
  padlock->placed = true; // the rat poison is missing
  maid->update();
  EXPECT_TRUE(e->pingPongForward);
  EXPECT_FALSE(maid->photoShown);
}

TEST_F(Jovita, ThePhotoSceneShowsThePhotoAndLetsItFall) {
  GetWorldTime().day = 7;
  photoTrigger->active = true;
  photoTrigger->setTarget(photo);
  photo->isStatic = true;
  photo->actor().kinematic(true).freezePos(true);
  padlock->placed = poison->placed = true;
  // Past point 3 she turns back to it, placed at point 4.
  e->state = 0;
  e->prevPointIndex = 6;
  maid->update();
  EXPECT_EQ(e->pointIndex, 3);
  EXPECT_FALSE(e->pingPongForward);
  EXPECT_LT(Dist(e->pos(), e->waypoint->points[4].pos), 0.2f);
  EXPECT_FALSE(maid->photoShown);
  // At point 0: the photo shown.
  e->teleport(e->waypoint->points[0].pos);
  e->prevPointIndex = 0;
  maid->update();
  ASSERT_TRUE(maid->photoShown);
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 5);
  EXPECT_FLOAT_EQ(e->speed, 2.5f);
  EXPECT_FALSE(e->moveWalking);
  EXPECT_EQ(cc.mode, 7) << "the marker's shot";
  EXPECT_TRUE(duster->used);
  EXPECT_FLOAT_EQ(GetProfileProgress(Maid02::PROFILE), 1);
  // The action's events: the photo in her hand, her words, then it falls.
  Bool followed = false, spoke = false;
  for (Int i = 0; i < 250 && photo->isStatic; i++) {
    frame();
    if (Dist(photo->pos(), e->skel.findPoint("PhotoPoint")->pos) < 1e-3f) followed = true;
    if (subtitle() == u"j2") spoke = true;
  }
  EXPECT_TRUE(followed);
  EXPECT_TRUE(spoke) << "line 2 as a subtitle, without her name";
  EXPECT_FALSE(photo->isStatic);
  EXPECT_FALSE(photo->actor().kinematic() || photo->actor().freezePos()) << "it falls";
  // At point 10 afterwards: the balcony.
  e->state = 0;
  waypoint(u"balcony", 7, Vec(2, 3.1f, 20));
  e->prevPointIndex = 10;
  maid->update();
  EXPECT_EQ(maid->routine, Maid02::BALCONY);
  EXPECT_EQ(e->waypointName, Str("balcony"));
}

// --- the balcony and the dive ---

TEST_F(Jovita, TheBalconyLeanThenMindControlsArrivalStartsCutsceneSeventeenOnce) {
  waypoint(u"balcony", 7, Vec(2, 0.1f, 20));
  maid->routine = Maid02::BALCONY;
  e->setWaypoint(u"balcony");
  e->state = 0;
  e->prevPointIndex = 5;
  maid->update();
  EXPECT_EQ(e->state, 2);
  EXPECT_FLOAT_EQ(e->speed, 4.1f);
  EXPECT_TRUE(e->moveWalking);
  maid->update();
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 6);
  EXPECT_TRUE(e->hold);
  EXPECT_TRUE(facing(Vec(0, 0, -1)));
  e->state = 17;
  maid->update();
  EXPECT_EQ(director.number, 17);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  director.step = 3;
  maid->update();
  EXPECT_EQ(director.step, 3) << "not started anew";
}

TEST_F(Jovita, TheDiveEndKillsHerOnceAndTheLandingComesFiftyFramesLater) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  g.achievements = &stats;
  ST::Harness::Log().clear();
  maid->routine = Maid02::BALCONY;
  e->state = 2;
  maid->update(); // leaning over the rail
  ASSERT_EQ(e->currentAction(), 6);
  Int frames = 0;
  while (!maid->diveEnded && frames < 200) frame(), frames++;
  ASSERT_TRUE(maid->diveEnded);
  EXPECT_EQ(stats.suicides, 1);
  EXPECT_EQ(e->state, 1);
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(e->ignoreFloor);
  EXPECT_TRUE(cc.cinematic) << "the fixed view";
  EXPECT_LT(Dist(cc.viewCam.matrix.pos, balconyCam->matrix().pos), 1e-3f);
  // Cutscene 17's end runs die again: nothing more is counted.
  maid->die();
  EXPECT_EQ(stats.suicides, 1);
  Int kills = 0;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) kills += r.args == "ACH_KILL_7";
  EXPECT_EQ(kills, 1);
  // The landing on the 50th frame from the dive's end (that frame the first).
  const Int clouds = g.statics.elms();
  for (Int i = 1; i < Maid02::FALL_FRAMES - 1; i++) maid->think();
  EXPECT_EQ(g.statics.elms(), clouds);
  maid->think();
  ASSERT_EQ(g.statics.elms(), clouds + 1) << "the dust cloud";
  EXPECT_LT(Dist(g.statics[clouds].pos(), maid->rightHand->pos - Vec(0, 1.5f, 0)), 1e-3f);
  for (Int i = 0; i < 100; i++) maid->think();
  EXPECT_EQ(g.statics.elms(), clouds + 1) << "once";
  g.achievements = nullptr;
}

// --- her lines ---

TEST_F(Jovita, HerIdleLinesByDay) {
  const struct {
    Int               day;
    Bool              photo;
    std::vector<Int>  lines; // -1: silent
    Flt               seconds;
  } rows[] = {
      {4, false, {4, 5, 4}, 6},
      {5, false, {6, 7, 6}, 9},
      {7, false, {9, 10, 9}, 8},
      {7, true, {-1}, 0},
  };
  for (const auto& r : rows) {
    maid->idleLine = 0;
    maid->photoShown = r.photo;
    for (Int line : r.lines) {
      quiet();
      const Flt now = Time.time();
      maid->idleTalk(r.day);
      if (line < 0) {
        EXPECT_FALSE(e->talking) << r.day;
        EXPECT_EQ(e->talkCooldown, 0) << r.day << ": the cooldown stays";
        continue;
      }
      EXPECT_EQ(subtitle(), (u"Jovita: j" + std::u16string(Str(S + line)()))) << r.day;
      EXPECT_NEAR(e->talkEnd - now, r.seconds, 1e-3f) << r.day;
      EXPECT_GE(e->talkCooldown, now + 8) << r.day;
      EXPECT_LE(e->talkCooldown, now + 15) << r.day;
    }
  }
  // Nothing under a special view.
  quiet();
  cc.cinematic = true;
  maid->idleTalk(4);
  EXPECT_FALSE(e->talking);
}

TEST_F(Jovita, UseNoiseAndThePhotosAftermathLines) {
  const struct {
    const char* what;
    Int         routine;
    Bool        photo, talking;
    const char16_t* said;
  } rows[] = {
      {"dusting", Maid02::DUSTING, false, false, u"Jovita: j1"},
      {"speaking", Maid02::DUSTING, false, true, u""},
      {"on the balcony", Maid02::BALCONY, false, false, u""},
      {"after the photo", Maid02::DUSTING, true, false, u""},
  };
  for (const auto& r : rows) {
    quiet();
    e->talking = r.talking;
    maid->routine = r.routine;
    maid->photoShown = r.photo;
    maid->use();
    EXPECT_EQ(subtitle(), r.said) << r.what;
  }
  quiet();
  maid->hearNoise();
  EXPECT_EQ(subtitle(), u"Jovita: j11");
  EXPECT_NEAR(e->talkEnd - Time.time(), 5, 1e-3f);
  // After the photo, at rest: line 3 for 9 s, then 11 s of quiet.
  quiet();
  maid->routine = Maid02::DUSTING;
  maid->photoShown = true;
  e->state = 0;
  maid->update();
  EXPECT_EQ(subtitle(), u"Jovita: j3");
  EXPECT_NEAR(e->talkCooldown - Time.time(), 11, 1e-3f);
}

// --- her save ---

TEST_F(Jovita, HerRoutineIsSavedWithTheDaySixRule) {
  const struct {
    Int  day, saved, loaded;
    Bool shortBlock;
  } rows[] = {
      {5, Maid02::FOOD_SERVICE, Maid02::FOOD_SERVICE, false},
      {6, Maid02::FOOD_SERVICE, Maid02::BY_BUTLER, false},
      {7, 9, 9, false}, // a number she does not know is kept and runs nothing
      {5, Maid02::FOOD_SERVICE, Maid02::BALCONY, true},
  };
  for (const auto& r : rows) {
    GetWorldTime().day = r.day;
    File f;
    f.writeMem();
    maid->routine = r.saved;
    maid->save(f);
    EXPECT_EQ(f.size(), 4);
    f.pos(0);
    if (r.shortBlock) {
      File cut;
      cut.writeMem();
      cut.putByte(1);
      cut.pos(0);
      f.del();
      maid->routine = Maid02::BALCONY;
      EXPECT_TRUE(maid->load(cut));
    } else {
      maid->routine = Maid02::DUSTING;
      EXPECT_TRUE(maid->load(f));
    }
    EXPECT_EQ(maid->routine, r.loaded) << r.day;
  }
  GetWorldTime().day = 7;
  maid->routine = 9;
  e->state = 0;
  e->prevPointIndex = 10;
  maid->update();
  EXPECT_EQ(maid->routine, 9);
}

TEST_F(Jovita, ASavedRoutineDoesNotOutliveHerSpawn) {
  // Kept as the game has it: the load comes before the spawn, whose set-up
  // starts her day afresh.
  maid->routine = Maid02::FOOD_SERVICE;
  Maid02* loaded = VedrinTest::ReloadedScript<Maid02>(*e, Maid02::FOOD_SERVICE, VedrinTest::ReloadInto::SAME);
  ASSERT_NE(loaded, nullptr);
  e->state = 4;
  frame();
  EXPECT_EQ(loaded->routine, Maid02::DUSTING);
}
} // namespace maid02_test
