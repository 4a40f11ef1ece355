// Susan's undressed double on the physics stand-in and the manual clock:
// her props and day set-ups, the day-7 watch (caught by the light, caught
// by her sight only with a clear ray, the camera remark and Tom's one
// answer, the photo pointing), the bath with the peeking and the dryer put
// back, the electrocution's schedule counted in updates, her death, and the
// exit without her lamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/mouse.h"
#include "characters/enemy_manager.h"
#include "characters/maid03naked.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/particles.h"
#include "graphics/image.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/wire_object.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "script_world.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "vedrin_files.h"

using namespace MV;

namespace maid03naked_test {
namespace ST = Platform::Steam;

// WATCH is saved as her day-7 waypoint and AWAY as the one for her other days. They lie about 21
// apart on the ground, so a position check cannot mistake one for the other.
const Vec WATCH(5, 0.1f, 5), AWAY(20, 0.1f, 20), DRYER_AT(8, 0.5f, 2);

// Her three actions: lying in the bath, the shock, the day-7 pose.
const VedrinTest::EventAnim ACTIONS[] = {
    {u"anim/bath.anim", 2, {}}, {u"anim/shock.anim", 3, {}}, {u"anim/pose.anim", 2, {}}};
// SetUp installs this as the animation loader, so the names given as action1 to action3 in her
// template resolve to the table above.
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ACTIONS, a, name); }

// Fixture that builds a small area with her props, Tom, the dressed Susan's slot and the player,
// then creates her by name so that the game attaches her script. SetUp stops short of her own
// set-up: a test calls startDay, or steps her, to run it. After that a test drives think for the
// watch, update for the bath and the shock, or the manager's whole frame. Much of what the tests
// read back sits in global objects, which is why TearDown resets so many of them.
class Maid03nakedTest : public VedrinTest::ScriptWorld {
 protected:
  Maid03naked*    susan = nullptr;
  EnemyManager*   tom = nullptr;
  TriggerObject*  tub = nullptr;
  ItemObject*     dryer = nullptr;
  UsableAnimated *bathLights = nullptr, *lightSwitch = nullptr;
  ObjLightCone*   lamp = nullptr;
  // The player holds a pointer to this binding. A press is simulated by pushing its button on the
  // mouse, so the binding and the push cannot drift apart.
  InputButton     use{INPUT_MOUSE, 3};
  EffectsManager& fx = GetEffectsManager();

  void SetUp() override {
    ScriptWorld::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = VedrinTest::LoadActorMesh;
    ResourceLoader<Animation> = LoadAnimation;
    // Her lines "S<n>" and Tom's "T<n>" (categories count in the order the
    // sheet names them).
    std::vector<VedrinTest::SubtitleRow> rows;
    // Categories are written without gaps from 1 up to hers, because their order gives them their
    // numbers. Category 12 gets Tom's lines and the last one hers: n = 8 yields "T8" for him and
    // "S8" for her. The ones between need just a filler row to hold their place.
    for (Int c = 1; c <= Maid03naked::CATEGORY; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == 12 || c == Maid03naked::CATEGORY)
        for (Int n = 1; n <= 9; n++)
          rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + (c == 12 ? "T" : "S") + n)()}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    // The sheet has to be on disk before load runs, and both steps are asserted because the
    // subtitle checks later search for these texts.
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    std::filesystem::create_directories(files.path("data/particle"));
    Particles splash;
    splash.create(ImagePtr(), Color(200, 200, 255, 255), 8, 0.2f, 1);
    for (const char16_t* p : {u"data/particle/water_splash.particle", u"data/particle/water_splashing.particle"})
      ASSERT_TRUE(splash.save(p, false));
    // The clock (made below, and again in a death test's own process) reads
    // the folder's stars.
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] { Game::World.setObjType(g.enemies, 9); }));
    // Both places are stored as waypoint files rather than handed to her, so her day code has to
    // look them up by name. One test deletes the first file to see her without it.
    VedrinTest::SaveWaypoint(*folder, u"maid03_day7", {WATCH});
    VedrinTest::SaveWaypoint(*folder, u"nakedmaid", {AWAY});
    GetCameraControl().reset();
    GetStoryScreen().resetFade();
    GetWorldTime().day = 7;
    player = &VedrinTest::NewPlayer(g, Vec(12, 0.9f, 12));
    player->keyUse = &use;
    // The pointers kept here are compared with what her set-up finds and are used long after more
    // objects have been added, so the containers must leave existing elements where they are.
    tub = &trigger(u"tub", Vec(8, 0.3f, 3));
    trigger(u"TUB", Vec(9, 0.3f, 3)); // a later one: the first counts
    dryer = &VedrinTest::NewItem(g, u"hairdryer", DRYER_AT);
    VedrinTest::NewItem(g, u"hairdryer", DRYER_AT + Vec(1, 0, 0)); // frozen too, not hers
    VedrinTest::NewUsable(g, u"2fbr", Vec(9, 1.2f, 1));
    bathLights = &VedrinTest::NewUsable(g, u"2fbr", Vec(9, 1.2f, 2)); // the last one counts
    lightSwitch = &VedrinTest::NewUsable(g, u"maid3naked", Vec(4, 1.2f, 4));
    lamp = &coneLight(u"maid03");
    // Tom stands half a unit from her watch place. Slot 8 is the listener number expected when she
    // speaks to him, and slot 13 the one expected when he answers.
    tom = &makeActor(ActorTemplate(WATCH + Vec(0.5f, 0, 0)), 0);
    g.setCharacter(8, tom);
    g.setCharacter(13, &makeActor(ActorTemplate(WATCH + Vec(0, 0, 6)), 0)); // the dressed Susan
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(2, 0, 2), u"actor.mesh");
    MVTest::TextParam(p, u"name", u"maid03n");
    MVTest::TextParam(p, u"action1", u"anim/bath.anim");
    MVTest::TextParam(p, u"action2", u"anim/shock.anim");
    MVTest::TextParam(p, u"action3", u"anim/pose.anim");
    // The parameters were appended in arbitrary order, so they are sorted before create reads
    // them. The helpers below do the same.
    p.sortParams();
    e->create(p);
    // The script is chosen by create from the name "maid03n". The cast proves that the right class
    // was attached, and without it each test would work on a null pointer.
    susan = dynamic_cast<Maid03naked*>(e->script);
    ASSERT_NE(susan, nullptr);
    // The effect slots are global. Emptying them lets the electrocution test take a filled slot as
    // proof that her code filled it.
    for (Particles& s : fx.slots) s.del();
  }
  // Undoes what the tests leave in global state: a cinematic camera, a fade, a held item or a lit
  // detection would change the next test. The character slots are emptied before the enemies they
  // refer to are destroyed, and the base class takes the world down last.
  void TearDown() override {
    Ms.release(use.button), Ms.clear();
    GetCameraControl().reset();
    GetStoryScreen().resetFade();
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().timerArmed = false;
    GetStoryScreen().slowActive = false;
    GetInventory().reset();
    GetGameHud().resetDetection();
    GetWorldTime().day = 0;
    for (Particles& s : fx.slots) s.del();
    fx.elecOn = false;
    VedrinTest::ClearJournalProfiles();
    // One test points this at a local statistics object, so the pointer must not outlive that
    // test.
    g.achievements = nullptr;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.usableAnimated.clear();
    g.coneLights.clear();
    g.triggers.clear();
    g.wires.clear();
    g.players.objClear();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  // Creates a named trigger and returns the element inside the container, not a copy, so a caller
  // can keep its address and later set its triggered flag.
  TriggerObject& trigger(const char16_t* name, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    TriggerObject& t = g.triggers.New();
    t.create(p);
    return t;
  }
  // Places the cone light 2 above the watch place. Her set-up finds it by name, and the exit test
  // shows that it is required.
  ObjLightCone& coneLight(const char16_t* name) {
    Game::ObjParams p = MVTest::ObjTemplate(WATCH + Vec(0, 2, 0));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    ObjLightCone& l = g.coneLights.New();
    l.create(p);
    return l;
  }
  // The day's set-up as the day progression runs it.
  void startDay(Int day) {
    // The day is stored first, then setup finds the props, then setDay places her and works on
    // them; day 7, for instance, switches off the light that setup found. It may be called again
    // for another day in the same test.
    GetWorldTime().day = day;
    susan->setup();
    susan->setDay(day);
  }
  // One frame of the watch: the clock, the physics, her think.
  void watchFrame(Bool pushUse = false) {
    // Each frame is 20 ms, so 50 calls make one second. The time limits in the watch tests are
    // converted to loop counts on that basis.
    Tick(20);
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
    // The button goes down after the tick and comes up right after think, so the press lasts
    // exactly one think and cannot count again in the next frame.
    if (pushUse) Ms.push(use.button);
    susan->think();
    if (pushUse) Ms.release(use.button), Ms.clear();
  }
  // Meaningful only after startDay(7) has found her place: on other days, or without the waypoint,
  // watchOver is 1 from the start though nobody was caught.
  Bool caught() const { return susan->watchOver == 1; }
  std::u16string subtitle() const { return std::u16string(GetStoryScreen().subtitle()); }
  // Drops the height, so that a placement is compared on the ground plane alone and her resting
  // height does not matter.
  Vec2 flat(const Vec& v) const { return Vec2(v.x, v.z); }
};

// --- set-up and days ---

TEST_F(Maid03nakedTest, SetupFindsHerPropsAndFreezesEveryDryer) {
  // The dryer is first made movable and solid; otherwise the checks below could pass without setup
  // having frozen it.
  dryer->actor().kinematic(false).collision(true);
  susan->setup();
  EXPECT_EQ(susan->tub.get(), tub) << "the first tub";
  EXPECT_EQ(susan->hairdryer.get(), dryer) << "the first dryer";
  EXPECT_EQ(susan->bathLights.get(), bathLights) << "the last switch";
  EXPECT_EQ(susan->lightSwitch.get(), lightSwitch);
  EXPECT_EQ(susan->lamp.get(), lamp);
  for (Int i = 0; i < g.items.elms(); i++) {
    EXPECT_TRUE(g.items[i].actor().kinematic()) << i;
    EXPECT_FALSE(g.items[i].actor().collision()) << i;
  }
  // The home position is recorded during setup, while the dryer is still where it was placed.
  // Putting it back later relies on that value.
  EXPECT_LT(Dist(susan->dryerHome, DRYER_AT), 1e-3f);
  EXPECT_FALSE(e->canSpot);
  EXPECT_EQ(e->displayName, Str("Susan"));
  EXPECT_EQ(e->followUpCutscene, 30);
  EXPECT_EQ(e->targetDay, 20);
  // Character slots are numbered from 1. The dressed Susan holds slot 13, so her double must not
  // have registered herself there or in another slot.
  for (Int n = 1; n <= GameGlobals::CHARACTERS; n++) EXPECT_NE(g.character(n), e) << "no entry of her own";
}

// Off day 7 she is expected 0.1 short of the waypoint in x, at 19.9 instead of 20. The tolerance
// of 0.05 is smaller than that offset, so standing on the waypoint itself would fail.
TEST_F(Maid03nakedTest, EachDayPlacesHer) {
  const struct {
    Int  day;
    Bool inPlay;
    Int  watchOver;
    Vec  at;
    Bool peeking;
  } rows[] = {
      {7, true, 0, WATCH, false},
      {3, false, 1, AWAY - Vec(0.1f, 0, 0), false},
      {13, false, 1, AWAY - Vec(0.1f, 0, 0), true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    // Both flags are put back for each row, so the values checked come from this day's set-up and
    // not from the row before.
    e->noNightRest = false;
    lightSwitch->lightsOn();
    startDay(r.day);
    EXPECT_EQ(e->inactive, !r.inPlay);
    EXPECT_EQ(susan->watchOver, r.watchOver);
    EXPECT_LT(Dist(flat(e->pos()), flat(r.at)), 0.05f);
    EXPECT_EQ(susan->peeking, r.peeking);
    EXPECT_EQ(e->noNightRest, !r.inPlay);
    EXPECT_EQ(lightSwitch->lightsLit, r.day != 7) << "switched off on day 7";
  }
  // Without her day-7 place she stays out of play and the watch is off.
  Game::Waypoints.del();
  // The loaded waypoints were dropped just above. With the file gone too, the lookup cannot bring
  // the place back from disk.
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/maid03_day7"));
  startDay(7);
  EXPECT_TRUE(e->inactive);
  EXPECT_EQ(susan->watchOver, 1);
}

// --- the day-7 watch ---

TEST_F(Maid03nakedTest, TheLightCatchesThePlayerAtOnceWithTheLongFade) {
  // The player ends up about 14 from her, far beyond the sight range of 2, and the first frame
  // runs in the dark. The catch in the second frame can therefore come only from the switch.
  startDay(7);
  player->pos(Vec(15, 0.9f, 15)); // far off: no sight needed
  watchFrame();
  ASSERT_FALSE(caught());
  EXPECT_EQ(e->currentAction(), 3) << "her pose";
  lightSwitch->lightsOn();
  watchFrame();
  EXPECT_TRUE(caught());
  const StoryScreen& s = GetStoryScreen();
  EXPECT_TRUE(s.fadeActive);
  // The three fade times are packed into a Vec so that one comparison covers them: 1 in, 4 held, 1
  // out. Being seen by her gives 0, 4, 0 instead, which tells the two catches apart.
  EXPECT_EQ(Vec(s.fadeIn, s.fadeHold, s.fadeOut), Vec(1, 4, 1));
  EXPECT_TRUE(s.timerArmed);
  EXPECT_TRUE(GetCameraControl().cinematic) << "the player is busy";
  EXPECT_NE(subtitle().find(u"S9"), std::u16string::npos);
  // Her line S9 lasts 4 seconds, as long as the fade is held.
  EXPECT_NEAR(e->talkEnd - Time.time(), 4, 1e-3f);
}

// Uses the same lit switch that catches the player within one frame in the test above, so the
// cinematic flag alone makes the difference. This rule also keeps a catch from starting over
// another scene.
TEST_F(Maid03nakedTest, ABusyPlayerIsNotCaught) {
  startDay(7);
  lightSwitch->lightsOn();
  GetCameraControl().cinematic = true;
  watchFrame();
  EXPECT_FALSE(caught());
  EXPECT_FALSE(GetStoryScreen().fadeActive);
}

// The rows vary distance and obstruction separately: 1.2 is inside her range of 2 and 2.6 outside
// it, while the wall row keeps the close distance and blocks just the ray.
TEST_F(Maid03nakedTest, HerSightCatchesOnlyCloseByWithAClearRayAfterTheCountdown) {
  const struct {
    const char* what;
    Flt         away;
    Bool        wall, caught;
  } rows[] = {{"close, clear", 1.2f, false, true}, {"close, a wall between", 1.2f, true, false},
              {"beyond 2", 2.6f, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A fade or a partly filled detection left by the previous row would shorten or hide this
    // row's countdown.
    GetStoryScreen().resetFade();
    GetGameHud().resetDetection();
    startDay(7);
    watchFrame();
    player->pos(e->pos() + Vec(r.away, 0.8f, 0));
    // The wall lives for one pass of the loop, so it is gone before the next row. At 0.6 it stands
    // halfway between her and a player 1.2 away.
    MV::Actor wall;
    if (r.wall) wall.create(MV::Box(0.1f, 3, 2, e->pos() + Vec(0.6f, 1.2f, 0)), 1, nullptr, true);
    // The countdown at 0.5 runs 1.5 s of frames: not caught at once.
    for (Int i = 0; i < 25; i++) watchFrame();
    EXPECT_FALSE(caught()) << "the countdown first";
    // The 25 frames above are 0.5 s, short of the 1.5 s countdown. Up to 150 more bring the total
    // to 3.5 s, so the rows that expect no catch wait more than twice the time needed.
    for (Int i = 0; i < 150 && !caught(); i++) watchFrame();
    EXPECT_EQ(caught(), r.caught);
    if (!r.caught) continue;
    const StoryScreen& s = GetStoryScreen();
    EXPECT_EQ(Vec(s.fadeIn, s.fadeHold, s.fadeOut), Vec(0, 4, 0));
    EXPECT_TRUE(GetCameraControl().cinematic);
    // The catch left the camera cinematic, and a busy player is not caught, so without this reset
    // the following rows would pass for the wrong reason.
    GetCameraControl().reset();
  }
}

TEST_F(Maid03nakedTest, TomAnswersTheCameraRemarkOnceAfterItsPause) {
  ItemObject& camera = VedrinTest::NewItem(g, u"camera", Vec(1, 0.2f, 1));
  camera.camera = true;
  // The remark depends on the item in hand, not on one lying in the world, so the camera is put
  // into the inventory's held slot.
  GetInventory().held.set(&camera);
  startDay(7);
  player->pos(WATCH + Vec(2, 0.8f, 0));
  watchFrame();
  ASSERT_FALSE(caught());
  watchFrame(true);
  // The value 1 means that her remark still awaits Tom's answer. It falls back to 0 once he has
  // spoken.
  EXPECT_EQ(susan->cameraRemark, 1);
  EXPECT_NE(subtitle().find(u"S8"), std::u16string::npos);
  EXPECT_EQ(e->listener, 8) << "to Tom";
  const Flt said = Time.time();
  // One cooldown serves two purposes: it is set to 6.2 s here as the pause before the answer, and
  // the answer sets it to 30 s to keep both of them quiet.
  EXPECT_NEAR(e->talkCooldown - said, 6.2f, 1e-3f);
  // No answer before the pause is over, one after it.
  while (Time.time() < said + 6.1f) watchFrame();
  EXPECT_FALSE(tom->talking);
  while (!tom->talking && Time.time() < said + 7) watchFrame();
  ASSERT_TRUE(tom->talking);
  // Time moves in steps of 0.02 s, so the answer falls on the first frame at or just past 6.2 s.
  // The tolerance of 0.03 allows for one such step.
  EXPECT_NEAR(Time.time() - said, 6.2f, 0.03f);
  EXPECT_NE(subtitle().find(u"T8"), std::u16string::npos);
  EXPECT_EQ(tom->listener, 13);
  EXPECT_EQ(susan->cameraRemark, 0);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 30, 1e-3f);
  // Within the 30 s neither a new remark nor another answer.
  tom->talking = e->talking = false;
  // The 100 frames are 2 s, well within the 30 s, and the press at frame 10 would draw a new
  // remark if the cooldown were ignored. The talking flags were cleared by hand above so that a
  // new line would show.
  for (Int i = 0; i < 100; i++) watchFrame(i == 10);
  EXPECT_FALSE(tom->talking);
  EXPECT_FALSE(e->talking);
  EXPECT_EQ(susan->cameraRemark, 0);
  // Without a camera in hand the use input draws no remark.
  camera.camera = false;
  // With the cooldown cleared, the missing camera is the one thing left that can hold the remark
  // back.
  e->talkCooldown = 0;
  watchFrame(true);
  EXPECT_EQ(susan->cameraRemark, 0);
}

// The outline flag stands for being pointed at. Either of the two gives half of the day-7 profile,
// and neither gives nothing.
TEST_F(Maid03nakedTest, PointingAtHerOrTomFillsInTheDaySevenProfile) {
  const struct {
    Bool her, his;
    Flt  progress;
  } rows[] = {{false, false, 0}, {true, false, 0.5f}, {false, true, 0.5f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.her * 2 + r.his);
    // Progress is kept in the journal between rows, so without clearing it the third row would
    // start from the 0.5 earned in the second.
    VedrinTest::ClearJournalProfiles();
    startDay(7);
    e->outline = r.her;
    tom->outline = r.his;
    susan->update();
    EXPECT_FLOAT_EQ(GetProfileProgress(7), r.progress);
  }
}

// The lit flag is written directly to put switch and lamp out of step. The lamp leads: update
// changes the switch to match it.
TEST_F(Maid03nakedTest, OnDaySevenTheSwitchFollowsTheLamp) {
  startDay(7);
  lightSwitch->lightsLit = true;
  lamp->switchedOn = false;
  susan->update();
  EXPECT_FALSE(lightSwitch->lightsLit);
  lightSwitch->lightsLit = true;
  lamp->switchedOn = true;
  susan->update();
  EXPECT_TRUE(lightSwitch->lightsLit) << "in step: left alone";
}

// --- the bath and the electrocution ---

TEST_F(Maid03nakedTest, InTheBathPeekingRaisesTheProfileAndTheDryerGoesBack) {
  startDay(13);
  e->setInactive(false); // the dressed Susan's hand-over
  // Event 2 is sent first to show that it does not put her into state 9; event 1 then lays her in
  // the bath and frees the dryer that setup had frozen.
  susan->setState(2);
  EXPECT_NE(e->state, 9) << "other events do nothing";
  susan->setState(1);
  EXPECT_EQ(e->eyelids, 1);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  EXPECT_TRUE(e->actionKinematic);
  EXPECT_EQ(e->state, 9);
  EXPECT_FALSE(dryer->actor().kinematic()) << "free to fall into the tub";
  EXPECT_TRUE(dryer->actor().collision());
  // Day 13 begins as if peeking: the first update puts the dryer back.
  dryer->pos(DRYER_AT + Vec(0, 0, 3));
  // setDay left peeking true while the camera shows no peek view, which update takes as a view
  // that has just closed. The dryer was moved 3 away so that its return can be measured.
  susan->update();
  EXPECT_LT(Dist(dryer->pos(), DRYER_AT), 1e-3f);
  // Through a marker camera: the profile, and the dryer back once the view closes.
  dryer->pos(DRYER_AT + Vec(0, 0, 3));
  GetCameraControl().peekView = true;
  // While the view is open, update fills the day-13 profile and notes the peeking but leaves the
  // dryer alone. The return happens on the later update that finds the view closed.
  susan->update();
  EXPECT_FLOAT_EQ(GetProfileProgress(13), 1.0f);
  EXPECT_GT(Dist(dryer->pos(), DRYER_AT), 1) << "not while peeking";
  GetCameraControl().peekView = false;
  susan->update();
  EXPECT_LT(Dist(dryer->pos(), DRYER_AT), 1e-3f);
}

// Calls update without moving the clock, so the steps can depend only on the number of updates
// since the tub fired: 1 the shock, 10 the slow motion, 14 the collapse, 51 the death.
TEST_F(Maid03nakedTest, TheElectrocutionRunsEachStepOnceOnItsUpdate) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  // The log is emptied after the statistics have started, so the calls counted at the end come
  // from the electrocution alone.
  ST::Harness::Log().clear();
  EnemyManager& dressed = makeActor(ActorTemplate(Vec(14, 0, 2)), 0);
  EnemyManager& dressed2 = makeActor(ActorTemplate(Vec(14, 0, 4)), 0);
  // The two names differ in case, and both actors must be removed at her death, so the match has
  // to ignore case.
  dressed.name = "Maid03", dressed2.name = "MAID03";
  WireObject& wire = g.wires.New();
  wire.name = "dryerWire";
  startDay(13);
  e->setInactive(false);
  susan->setState(1);
  // Uses up the peeking flag left by day 13, so that the next update shows a plain bath with the
  // tub not yet fired.
  susan->update();
  GameMusic& music = GetGameMusic();
  music.situation = 0;
  susan->update();
  EXPECT_EQ(susan->shockTime, 0) << "nothing before the tub fires";
  EXPECT_EQ(music.situation, 0);
  tub->triggered = true;
  std::vector<Int> arcs, slows, deaths, musics;
  StoryScreen& s = GetStoryScreen();
  // The loop runs to 70, past the death at 51. The flags are cleared before each update, so a step
  // that ran twice would put a second number into its list.
  for (Int u = 1; u <= 70; u++) {
    fx.elecOn = false;
    s.slowActive = false;
    music.situation = 0;
    susan->update();
    if (fx.elecOn) arcs.push_back(u);
    if (s.slowActive) slows.push_back(u);
    if (music.situation == 2) musics.push_back(u);
    if (dressed.removeRequest) deaths.push_back(u), dressed.removeRequest = false;
    if (u == 1) {
      EXPECT_EQ(e->currentAction(), 2) << "the shock";
      EXPECT_TRUE(e->actionKinematic);
      ASSERT_EQ(fx.slots[4].shape.type, SHAPE_BALL);
      EXPECT_FLOAT_EQ(fx.slots[4].shape.ball.r, 2);
      EXPECT_TRUE(fx.slots[1].is());
      EXPECT_FALSE(fx.slots[2].is()) << "the second burst's slot";
    }
    if (u == 10) {
      ASSERT_EQ(fx.slots[8].shape.type, SHAPE_BALL);
      EXPECT_FLOAT_EQ(fx.slots[8].shape.ball.r, 4) << "the slot's second effect";
      EXPECT_FALSE(fx.slots[3].is());
    }
    // Updates 13 and 14 are checked as a pair to pin the collapse to its exact update: still lying
    // in state 9 on the one, a full ragdoll in state 1 on the next.
    if (u == 13) {
      EXPECT_EQ(e->state, 9);
    }
    if (u == 14) {
      EXPECT_EQ(e->state, 1) << "the collapse";
      EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
      EXPECT_FLOAT_EQ(e->ragdoll.damping(), 50);
      EXPECT_TRUE(fx.slots[3].is());
    }
  }
  // Arcs come with the shock, the slow motion and the collapse, while slow motion, music and death
  // must each show up once.
  EXPECT_EQ(arcs, (std::vector<Int>{1, 10, 14}));
  EXPECT_EQ(slows, (std::vector<Int>{10}));
  EXPECT_EQ(musics, (std::vector<Int>{1}));
  EXPECT_EQ(deaths, (std::vector<Int>{51}));
  // Her death: both dressed Susans, the dryer, the wire, the achievement.
  EXPECT_TRUE(dressed2.removeRequest);
  EXPECT_TRUE(dryer->used);
  EXPECT_TRUE(wire.removalRequest);
  std::vector<std::string> set;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) set.push_back(r.args);
  EXPECT_EQ(set, std::vector<std::string>{"ACH_KILL_13"});
  ST::Harness::Reset();
}

// Runs the same chain through the manager's own frame instead of calling her script directly,
// which shows that it really reaches her update and that the ragdoll does not stop the schedule.
TEST_F(Maid03nakedTest, InHerOwnFramesTheTubKillsHerAndTheDressedSusanGoes) {
  EnemyManager& dressed = makeActor(ActorTemplate(Vec(14, 0, 2)), 0);
  dressed.name = "Maid03";
  e->state = 4;
  GetWorldTime().day = 13;
  step(*e); // spawned: setup and setDay (out of play)
  ASSERT_TRUE(e->inactive);
  e->setInactive(false); // the hand-over
  susan->setState(1);
  // Fifty frames with an idle tub show that lying in the bath does not start the count by itself.
  for (Int i = 0; i < 50; i++) step(*e);
  EXPECT_EQ(e->state, 9) << "lying in the bath";
  EXPECT_EQ(susan->shockTime, 0);
  tub->triggered = true;
  Int frames = 0;
  // The loop ends in the frame that requests the removal, so shockTime can be compared with DEATH
  // exactly. The limit of 5000 turns a death that never comes into a failed assertion instead of
  // an endless loop.
  while (!dressed.removeRequest && frames < 5000) {
    ASSERT_TRUE(e->update()) << "she stays in the world until her death";
    Tick(20);
    frames++;
  }
  ASSERT_TRUE(dressed.removeRequest);
  EXPECT_EQ(susan->shockTime, Maid03naked::DEATH);
  EXPECT_EQ(e->state, 1) << "collapsed on the way";
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(dryer->used);
}

TEST_F(Maid03nakedTest, DeathPutsTheBathLightOnAndReleasesThePlayer) {
  startDay(13);
  bathLights->lightsLit = false;
  GetCameraControl().peekView = true;
  player->freeze(true);
  // Called directly, without the shock before it, to show that death itself closes the peek view
  // and unfreezes the player. The second call below proves that the light is switched on, not
  // toggled.
  susan->die(); // without the statistics object: no achievement, the rest
  EXPECT_TRUE(bathLights->lightsLit);
  EXPECT_FALSE(GetCameraControl().peekView);
  EXPECT_FALSE(player->frozen);
  susan->die();
  EXPECT_TRUE(bathLights->lightsLit) << "on stays on";
}

// --- the exit ---

TEST_F(Maid03nakedTest, WithoutHerLampTheProgramEnds) {
  const struct {
    const char* what;
    const char* message;
  } rows[] = {{"the cone light \"maid03\"", "LightMissing"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    g.coneLights.clear();
    // The expected exit happens in a child process, so the test itself goes on. Both must match:
    // exit code 255 and an error output containing the message, which tells this exit from another
    // failure.
    EXPECT_EXIT(susan->setup(), testing::ExitedWithCode(255), r.message);
  }
}
} // namespace maid03naked_test
