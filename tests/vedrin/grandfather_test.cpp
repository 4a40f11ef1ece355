// Fabius's script on the physics stand-in and the manual clock (frames of
// 20 ms, the character's whole update): the three stops of his room with
// their waits and turns after days 3 and 4 in one world, the day set-ups
// (the piano pinned and rebuilt, day 10's doors and cutscene 24), the wait
// at "cutscene10b" ending in cutscene 25 within range, the cellar ritual
// completed in two orders and his walk to the final place, the knife
// starting cutscene 23, the hatch of event 1, his lines and his death.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "characters/grandfather.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace grandfather_test {
namespace ST = Platform::Steam;
using VedrinTest::Hidden;

// "straps.mesh": the strapped look with its "ring"; "strap.mesh" the loose
// strap; "particlemesh.mesh" the candles' flame shape. Any other name is the
// actor's.
Bool LoadMesh(Mesh& m, const Str& name) {
  // Picks the mesh by the end of its name, so a folder in front of it does not matter. The part
  // order given to NameParts counts: the tests ask Hidden() by index, where 0 is "straps" and 1 is
  // "ring".
  const std::u16string n(name());
  const auto ends = [&](const std::u16string& tail) {
    // The length test comes first, as the unsigned subtraction would wrap for a name shorter than
    // the tail.
    return n.size() >= tail.size() && Equal(n.substr(n.size() - tail.size()).c_str(), tail.c_str());
  };
  // The two strap names cannot be confused: the last ten characters of "straps.mesh" are
  // "traps.mesh", which is not "strap.mesh".
  if (ends(u"straps.mesh")) VedrinTest::NameParts(m, {"straps", "ring"});
  else if (ends(u"strap.mesh")) VedrinTest::NameParts(m, {"strap", "buckle"});
  else if (ends(u"particlemesh.mesh")) VedrinTest::NameParts(m, {"flames"});
  else return VedrinTest::LoadActorMesh(m, name);
  // One small box serves the props; the actor's mesh has returned above and does not get it.
  m.box = Box(Vec(-0.2f, 0, -0.2f), Vec(0.2f, 0.2f, 0.2f));
  return true;
}
// Two poses of 2 s without events. The tests expect both to be held, the first at his reading
// place and the second at his final one.
const VedrinTest::EventAnim ANIMS[] = {
    {u"Anim/Grandfather/read.anim", 2, {}},
    {u"anim/gf_kneel.anim", 2, {}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }

// "grandfatherRoom": the stops at points 1 (then 2, beside it), 4 and 7;
// 3 and 6 are where a stop sends him on from.
const Vec ROOM[] = {Vec(2, 0.1f, 2),   Vec(4, 0.1f, 2),   Vec(4.3f, 0.1f, 2.2f), Vec(5, 0.1f, 3.5f),
                    Vec(6, 0.1f, 5),   Vec(6, 0.1f, 6.5f), Vec(5, 0.1f, 7.5f),   Vec(4, 0.1f, 8)};
const Vec MEET(20, 0.1f, 5);                                     // "cutscene10b"
const Vec READING[] = {Vec(22, 0.1f, 2), Vec(22, 0.1f, 3), Vec(22, 0.1f, 4), Vec(22, 0.1f, 5),
                       Vec(23, 0.1f, 5)};                       // "grandfather4": he reads at 4
// The path runs on to a fourth point, so halting at index 2 has to come from his script and not
// from the path's end.
const Vec FINAL[] = {Vec(23, 0.1f, 6), Vec(24, 0.1f, 7), Vec(25, 0.1f, 8), Vec(28, 0.1f, 8)}; // his place: 2
const Vec DAY9(10, 0.1f, 12);
const Vec PIANO_AT(8, 0.5f, 20);
// Some 40 units from MEET (20 in x, 35 in z), well outside the 8 that start cutscene 25, so no
// test meets him there without moving the player first.
const Vec FAR(40, 0.9f, 40);

// The day-10 doors with their night-closed setting after that day.
const struct {
  const char16_t* name;
  Bool            closed;
} DOORS[] = {{u"yellow01", true},          {u"vedrinhallway", true}, {u"wwStairs", false},
             {u"wwf2hallway1door", false}, {u"vedrinbalcony", false}, {u"parents02", false}};

// Builds his room, cellar and props as a small world and leaves him spawned on day 6. Tests then
// move to their day with restart(), run frames with until() and read the results from his script,
// the director, the subtitle and the journal.
class Fabius : public VedrinTest::ScriptWorld {
 protected:
  // These three are shared by the whole program and outlive a test, so SetUp and TearDown both put
  // them back.
  CameraControl&    cc = GetCameraControl();
  CutsceneDirector& director = GetCutsceneDirector();
  StoryScreen&      story = GetStoryScreen();
  Grandfather*      gf = nullptr;
  ItemObject *      piano = nullptr, *knife = nullptr, *shackles = nullptr, *strap = nullptr, *matches = nullptr,
             *book = nullptr;
  ItemObject*       cups[4] = {};
  ItemObject*       candles[4] = {};
  UsableTrigger*    cupTrigger = nullptr;
  DoorsObject*      hatch = nullptr;
  StaticObject*     straps = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    // The loaders are replaced before the first prop or actor is made, because making one requires
    // its mesh by name.
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    // His lines "F<n>", the game's texts "G<n>" (a row for each category
    // before, as the sheet counts them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const Str      n = Localization::speakerName(c);
      std::u16string cat(n(), n() + n.length());
      if (c == Grandfather::CATEGORY)
        for (Int i = 1; i <= 18; i++) rows.push_back({cat, std::u16string(Str(S + i)()), {Str(S + "F" + i)()}});
      else if (c == Localization::GAMETEXT) rows.push_back({cat, u"12", {u"G12"}});
      else rows.push_back({cat, u"1", {u"x"}});
    }
    ASSERT_TRUE(VedrinTest::LoadTexts(files.path("texts.xml"), rows));
    GetLocalization().language = u"en";
    std::filesystem::create_directories(files.path("data/particle"));
    Particles fx;
    fx.create(ImagePtr(), Color(255, 200, 100, 255), 8, 0.05f, 1);
    ASSERT_TRUE(fx.save(u"data/particle/candles.particle", false));
    // The clock needs the stars (a death test's own process builds it anew).
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    cc.reset();
    director.reset();
    GetWorldTime().day = 6; // a day that only sets his routine
    player = &VedrinTest::NewPlayer(g, FAR);
    player->pos(FAR); // its skeleton too, which the distances measure from
    // His waypoints.
    waypoint(u"grandfatherRoom", {std::begin(ROOM), std::end(ROOM)}, Game::WAYPOINT_LOOP);
    // The same loop under the name that his setup() gives him. Looping matters to the test of the
    // stops, which follows him past the last point and round to the first stop again.
    waypoint(u"grandfather1", {std::begin(ROOM), std::end(ROOM)}, Game::WAYPOINT_LOOP);
    waypoint(u"cutscene10b", {MEET});
    waypoint(u"grandfather4", {std::begin(READING), std::end(READING)});
    waypoint(u"grandfather_final", {std::begin(FINAL), std::end(FINAL)});
    // The props: the piano, the knife, the cellar's shackles (which take
    // the strap), the candles (which take the matches), the cups (the
    // fourth to be filled) and the fourth cup's place, only in the
    // parallel world until then; the hatch, locked; the strapped look.
    piano = &item(u"flygel", PIANO_AT);
    knife = &item(u"GrandfatherKnife", Vec(23, 0.8f, 3));
    book = &item(u"book", Vec(25, 0.2f, 25));
    // The strap and the matches are made before the things that take them, since item() resolves
    // the use targets as soon as it has created an object.
    strap = &item(u"strap", Vec(28, 0.2f, 1), u"strap.mesh");
    matches = &item(u"matches", Vec(27, 0.2f, 1));
    shackles = &item(u"shackles", Vec(29, 0.5f, 1), nullptr, u"strap");
    for (Int i = 0; i < 4; i++) {
      candles[i] = &item(Str(S + "candles" + (i + 1))(), Vec(26 + Flt(i), 0.8f, 10), nullptr, u"matches");
      // The names count from 1 while the arrays count from 0: candles[2] is "candles3". The last
      // cup, index 3, is the one that needs combining.
      cups[i] = &item(Str(S + "cup" + (i + 1))(), Vec(26 + Flt(i), 0.8f, 12), nullptr, nullptr, i == 3);
    }
    Game::ObjParams tp = MVTest::ObjTemplate(Vec(30, 0.8f, 12));
    MVTest::TextParam(tp, u"item", u"cup4");
    // Disabled starts as false and has to turn true once "cup4" is filled, so the test sees a real
    // change.
    MVTest::BoolParam(tp, u"disabled", false);
    tp.sortParams();
    cupTrigger = &g.usableTriggers.New();
    cupTrigger->create(tp);
    hatch = &VedrinTest::NewDoor(g, u"hatch", Vec(32, 0, 0));
    // Locked on purpose: event 1 toggles the lock, so a hatch that began unlocked would end up
    // locked.
    hatch->lock();
    Game::ObjParams sp = MVTest::ObjTemplate(Vec(29, 0.5f, 1));
    // Requiring the mesh here goes through LoadMesh above, which gives this object the two parts
    // whose visibility the tests check.
    sp.mesh(true, MeshPtr().require(u"straps.mesh"));
    MVTest::TextParam(sp, u"name", u"straps");
    sp.sortParams();
    straps = &g.statics.New();
    straps->create(sp);
    // The doors may all stand on one spot, as they are looked up by name.
    for (const auto& d : DOORS) VedrinTest::NewDoor(g, d.name, Vec(0, 0, -10));
    // Fabius, spawned on day 6.
    Game::ObjParams p = MVTest::ChrTemplate(ROOM[0], u"actor.mesh");
    MVTest::TextParam(p, u"name", u"Grandfather");
    // Action 5 is the kneeling pose that he ends in at the final place.
    MVTest::TextParam(p, u"action5", u"anim/gf_kneel.anim");
    // He comes last, when the day, the waypoints and the props that his script looks up by name
    // are there.
    e = &makeActor(p, 30);
    gf = dynamic_cast<Grandfather*>(e->script);
    ASSERT_NE(gf, nullptr);
    ASSERT_EQ(gf->routine, Grandfather::DAY6);
  }
  // Puts back the shared state first, then empties the world's lists and the caches, and leaves
  // the base fixture's own TearDown to the end.
  void TearDown() override {
    cc.reset();
    director.reset();
    GetInventory().reset();
    story.subtitle.clear();
    for (Particles& p : GetEffectsManager().slots) p.del();
    GetGameMusic().situation = 0;
    VedrinTest::ClearJournalProfiles();
    GetWorldTime().day = 0;
    // The death test points this at a local object that is gone by now, so it is set to null
    // before the world is taken apart.
    g.achievements = nullptr;
    // The character slots refer to him (slot 10), so they are emptied before the enemies they
    // point into.
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.doors.clear();
    g.statics.clear();
    g.usableTriggers.clear();
    g.players.objClear();
    Game::Waypoints.del();
    ParticlesCache.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  // Saves a waypoint under the test's folder, from where the game finds it by name. Without a mode
  // it is a single run and not a loop.
  void waypoint(const char16_t* name, std::vector<Vec> points, Int mode = Game::WAYPOINT_SINGLE) {
    Game::Waypoint w;
    for (const Vec& at : points) w.New(at);
    w.loopMode = mode;
    VedrinTest::SaveWaypoint(*folder, Str8(name)(), w);
  }
  // Makes an item from a template with just the parameters asked for: a null mesh or usedItem
  // leaves that setting out. The world's item list owns the result, and TearDown clears it.
  ItemObject& item(const Str& name, const Vec& at, const char16_t* mesh = nullptr, const char16_t* usedItem = nullptr,
                   Bool needsCombine = false) {
    ItemObject&     it = g.items.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    if (mesh) p.mesh(true, MeshPtr().require(mesh));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", name());
    if (usedItem) MVTest::TextParam(p, u"usedItem", usedItem);
    if (needsCombine) MVTest::BoolParam(p, u"needsCombine", true);
    // Sorted once the last parameter is in and before create() reads them; the other templates
    // here keep the same order.
    p.sortParams();
    it.create(p);
    if (usedItem) it.resolveUseTargets();
    return it;
  }
  void restart(Int day) {
    // The world's day changes before the script restarts, so both agree while his set-up runs.
    GetWorldTime().day = day;
    e->restartScript(day);
  }
  // Frames until done() holds (true) or the seconds run out (false).
  template <typename F> Bool until(F done, Flt seconds = 30) {
    // A frame is 20 ms, so 50 make a second: until(done, 0.2f) runs at most 10 frames. The
    // condition is tested before each step, so one that already holds costs no frame.
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      step(*e);
    }
    // Asked once more, as the last step may have brought it about.
    return done();
  }
  std::u16string subtitle() const {
    // An unset string counts as empty, so that tests can compare with u"" for silence.
    const Str& s = story.subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  // Lets him speak again at once and empties the subtitle, so that whatever is read afterwards was
  // said after this call.
  void quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    story.subtitle.clear();
  }
  // The yaw faces along the direction (within the turn's last step).
  Bool facing(const Vec& dir) const { return Abs(AngleDelta(e->angle.x, Flt(Angle(Vec2(dir.x, dir.z)) - PI_2))) < 0.4f; }
  // Down in the cellar (event 1), reading, with the player by him.
  void reading() {
    // Day 10's set-up starts cutscene 24, which is cleared before event 1 sends him to the ritual.
    restart(10);
    director.reset();
    gf->setState(1);
    // A failed assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(until([&] { return gf->seated && e->state == 9; }, 1));
    quiet(); // his line of the hatch cut short

  }
};

// --- the room ---

TEST_F(Fabius, AfterDaysOutOfPlayHeWalksHisRoomsThreeStopsWaitingWholeSecondsAndTurning) {
  // Day 3 switches his body off, which gives day 4 something to restore: collision on again, no
  // longer kinematic.
  restart(3);
  EXPECT_TRUE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_FALSE(e->ctrl.actor.collision());
  EXPECT_TRUE(e->ctrl.actor.kinematic());
  // Day 4 in the same world: his body back in play, at point 0.
  restart(4);
  EXPECT_FALSE(e->noNightRest);
  EXPECT_TRUE(e->ctrl.actor.collision());
  EXPECT_FALSE(e->ctrl.actor.kinematic());
  EXPECT_LT(Dist(e->pos(), ROOM[0]), 0.2f);
  EXPECT_EQ(gf->routine, Grandfather::ROOM);
  ASSERT_TRUE(until([&] { return !e->inactive; }, 1)) << "the morning brings him back";
  // Stop 0 (first at point 1, later at 2 beside it), stop 1 at 4, stop 2 at 7.
  const struct {
    // Per row: the stop's number, the room point it belongs to, how near he must come, and the way
    // he should face once the wait is over.
    Int stop;
    Vec at;
    Flt near;
    Vec face;
  } stops[] = {{0, ROOM[1], 0.7f, Vec(0, 0, -1)}, {1, ROOM[4], 0.7f, Vec(-1, 0, 0)},
               {2, ROOM[7], 0.9f, Vec(0, 0, 1)},  {0, ROOM[2], 0.7f, Vec(0, 0, -1)},
               {1, ROOM[4], 0.7f, Vec(-1, 0, 0)}};
  // A full lap and two stops more, which shows that the count goes from 2 back to 0 and that stop
  // 0 is also taken at point 2.
  for (const auto& s : stops) {
    SCOPED_TRACE(s.stop);
    // State 14 is the wait itself; nextState, checked below, is where he goes after it.
    ASSERT_TRUE(until([&] { return e->state == 14; }, 20));
    EXPECT_EQ(gf->stop, s.stop);
    EXPECT_LT(Dist(e->pos(), s.at), s.near + 0.05f);
    EXPECT_EQ(e->nextState, Grandfather::WAIT_STATE);
    EXPECT_EQ(e->waitLength, Flt(Int(e->waitLength))) << "whole seconds";
    EXPECT_GE(e->waitLength, 5);
    EXPECT_LE(e->waitLength, 10);
    // The length is copied now, because the comparison is made after the wait has ended and the
    // script has moved on.
    const Flt start = Time.time(), length = e->waitLength;
    // 11 s leaves a second beyond the longest wait of 10.
    ASSERT_TRUE(until([&] { return e->state != 14; }, 11));
    EXPECT_NEAR(Time.time() - start, length, 0.2f);
    EXPECT_TRUE(facing(s.face)) << "turned while he waited";
  }
}

TEST_F(Fabius, OnDaysSevenAndEightHeStartsAtTheSecondStop) {
  restart(7);
  EXPECT_LT(Dist(e->pos(), ROOM[4]), 0.2f);
  // On his walk WAIT_STATE follows a wait. Here he begins in it, and it leads into the wait of
  // stop 1 without any walking. Day 8 has its row in the next test.
  EXPECT_EQ(e->state, Grandfather::WAIT_STATE);
  ASSERT_TRUE(until([&] { return e->state == 14; }, 2));
  EXPECT_EQ(gf->stop, 1);
  EXPECT_LT(Dist(e->pos(), ROOM[4]), 0.3f);
}

// --- the days ---

TEST_F(Fabius, HisDaySetUps) {
  // Made for this test alone, and removed again at its end for the case without it.
  waypoint(u"gfday9", {DAY9});
  const struct {
    const char* what;
    Int         day;
    Int         routine, state;
    Vec         at; // (0, 0, 0): where he stood
    Bool        ringHidden;
  } rows[] = {
      {"day 4: his room", 4, Grandfather::ROOM, 0, ROOM[0], true},
      {"day 5: his room, the piano rebuilt", 5, Grandfather::ROOM, 0, ROOM[0], true},
      {"day 6", 6, Grandfather::DAY6, 2, Vec(0, 0, 0), true},
      {"day 8: his room at its fifth point", 8, Grandfather::ROOM, Grandfather::WAIT_STATE, ROOM[4], true},
      {"day 9: standing at \"gfday9\"", 9, Grandfather::NONE, 2, DAY9, true},
      {"day 11: the ring stays", 11, Grandfather::ROOM, 2, Vec(0, 0, 0), false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The ring is shown again before each row, so that a hidden one is the work of that day's
    // set-up and not left over from the row before.
    straps->mesh()->showAll();
    // A spot that is none of the expected places; day 9's is the nearest, 2 away, against a
    // tolerance of 0.2. Rows with a zero vector expect him still here.
    e->teleport(Vec(12, 0.1f, 12));
    restart(r.day);
    EXPECT_EQ(gf->routine, r.routine);
    EXPECT_EQ(e->state, r.state);
    EXPECT_LT(Dist(e->pos(), r.at.any() ? r.at : Vec(12, 0.1f, 12)), 0.2f);
    EXPECT_EQ(Hidden(*straps->mesh(), 1), r.ringHidden);
    EXPECT_FALSE(Hidden(*straps->mesh(), 0));
    if (r.day == 4) {
      EXPECT_TRUE(piano->isStatic) << "pinned";
      // Day 4 pushes the piano 3 aside so that day 5, the next row, has something to undo. The two
      // rows depend on this order.
      piano->actor().pos(PIANO_AT + Vec(3, 0, 0));
    }
    if (r.day == 5) {
      EXPECT_FALSE(piano->isStatic) << "rebuilt from its template";
      EXPECT_EQ(piano->name, Str("flygel"));
      EXPECT_LT(Dist(piano->pos(), PIANO_AT), 1e-3f) << "back in its place";
      // It is rebuilt in the same object, so his script's reference and the test's pointer both
      // still hold.
      EXPECT_EQ(gf->piano.get(), piano);
    }
    if (r.day == 9) {
      // He looks towards the point (0, 0, -1): the direction from his place is (-10, -0.1, -13),
      // of which facing() uses x and z.
      EXPECT_TRUE(facing(Vec(0, 0, -1) - DAY9));
    }
  }
  // Day 9 without "gfday9" leaves him as the day before.
  Game::Waypoints.del();
  // The loaded waypoints and the file both go; with the file left, the waypoint could be loaded
  // again by name.
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/gfday9"));
  // Day 6 has a routine of its own, DAY6, which would show if it were carried over. What is found
  // instead is ROOM and state 2, which the restart's setup gives and day 9 leaves alone.
  restart(6);
  restart(9);
  EXPECT_EQ(gf->routine, Grandfather::ROOM) << "setup's";
  EXPECT_EQ(e->state, 2);
}

TEST_F(Fabius, DayTenSetsTheNightDoorsAndStartsCutsceneTwentyFour) {
  restart(10);
  // The doors are matched by name, and the message names the one whose setting differs.
  for (Int i = 0; i < g.doors.elms(); i++)
    for (const auto& r : DOORS)
      if (Equal(g.doors[i].name()(), r.name)) {
        EXPECT_EQ(g.doors[i].nightClosed, r.closed) << Str8(g.doors[i].name())();
      }
  EXPECT_EQ(gf->routine, Grandfather::DAY10);
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->waypointName, Str("grandfather4"));
  EXPECT_FLOAT_EQ(GetProfileProgress(Grandfather::PROFILE), 0.25f);
  EXPECT_EQ(director.number, 24);
  EXPECT_EQ(director.paramA, 23);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  // Cutscene 24's end hands him over: at "cutscene10b", in play through the night.
  director.reset();
  // Put out of play by hand, so that it is event 2 that has to bring him back.
  e->setInactive(true);
  gf->setState(2);
  EXPECT_EQ(gf->routine, Grandfather::WAITING);
  EXPECT_FALSE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_EQ(e->waypointName, Str("cutscene10b"));
  EXPECT_LT(Dist(e->pos(), MEET), 0.2f);
}

// --- the meeting ---

TEST_F(Fabius, WaitingAtTheMeetingPlaceHeStartsCutsceneTwentyFiveOnlyWithinEight) {
  restart(10);
  gf->setState(2);
  // From far to near, with the starting row last because it moves him on to RITUAL. The last two
  // lie on either side of 8: with the height of 0.8 they come to about 8.34 and 7.74.
  const struct {
    Flt  dist;
    Bool starts;
  } rows[] = {{12, false}, {8.3f, false}, {7.7f, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dist);
    director.reset();
    player->pos(MEET + Vec(r.dist, 0.8f, 0));
    // One second of frames, in which his distance to the player is measured anew after the move.
    const Bool started = until([&] { return director.number != 0; }, 1);
    ASSERT_EQ(started, r.starts) << e->distToPlayer;
    EXPECT_EQ(gf->routine, r.starts ? Grandfather::RITUAL : Grandfather::WAITING);
  }
  EXPECT_EQ(director.number, 25);
  EXPECT_EQ(director.paramA, 23);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
}

// --- the ritual ---

TEST_F(Fabius, TheHatchOpensForTheRitualAndHeSitsReadingFacingTheKnife) {
  restart(10);
  director.reset();
  quiet();
  gf->setState(1);
  EXPECT_EQ(subtitle(), u"Fabius: F3");
  EXPECT_FLOAT_EQ(GetProfileProgress(Grandfather::PROFILE), 0.5f);
  EXPECT_FALSE(hatch->locked) << "its lock toggled";
  EXPECT_GT(hatch->useCooldown, 0) << "and the hatch itself";
  EXPECT_EQ(gf->routine, Grandfather::RITUAL);
  // His seat, once.
  ASSERT_TRUE(until([&] { return gf->seated; }, 1));
  EXPECT_EQ(e->waypointName, Str("grandfather4"));
  // Actions count from 1 and this array from 0, so actions[0] is the action 1 that he plays below.
  // His template names no action 1; the script fills it in.
  EXPECT_EQ(e->actions[0], Str("Anim/Grandfather/read.anim"));
  EXPECT_EQ(e->targetDay, 11);
  EXPECT_LT(Dist(e->pos(), READING[4]), 0.2f);
  EXPECT_TRUE(facing(knife->pos() - READING[4]));
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  EXPECT_FALSE(e->ctrl.actor.kinematic());
  // Moved half a unit and given a frame: a second seating would bring the distance back to about
  // 0.
  e->teleport(READING[4] + Vec(0.5f, 0, 0));
  step(*e);
  EXPECT_GT(Dist(e->pos(), READING[4]), 0.3f) << "not seated again";
  // Nothing of the ritual while a cutscene animates him.
  shackles->allUsesDone = true;
  // The shackles are finished, which would count in an ordinary update; with this state the call
  // must leave shacklesDone false.
  e->state = EnemyManager::STATE_CUTSCENE;
  gf->update();
  EXPECT_FALSE(gf->shacklesDone);
}

TEST_F(Fabius, TheRitualDoneInAnyOrderSendsHimToHisFinalPlace) {
  // The order is used in arithmetic: p - CANDLE1 and p - CUP1 index the arrays. CANDLE3 is 3,
  // giving candles[2], and CUP4 is 8, giving cups[3].
  enum Piece { SHACKLES, CANDLE1, CANDLE2, CANDLE3, CANDLE4, CUP1, CUP2, CUP3, CUP4 };
  const struct {
    const char*        what;
    std::vector<Piece> order;
  } rows[] = {
      {"shackles, candles, cups", {SHACKLES, CANDLE1, CANDLE2, CANDLE3, CANDLE4, CUP1, CUP2, CUP3, CUP4}},
      {"cups and candles mixed, the shackles last",
       {CUP4, CANDLE3, CUP2, CANDLE1, CUP1, CANDLE4, CUP3, CANDLE2, SHACKLES}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // This restarts his script for each row. The second row relies on it to clear the script's own
    // flags, as pieces still counted as done would bring FINAL too early.
    ASSERT_NO_FATAL_FAILURE(reading());
    EffectsManager& fx = GetEffectsManager();
    // Slots 1 to 4 are emptied so that a flame from the row before cannot pass for a new one.
    for (Int i = 1; i <= 4; i++) fx.slots[i].del();
    for (size_t k = 0; k < r.order.size(); k++) {
      const Piece p = r.order[k];
      if (p == SHACKLES) {
        // The strap is in the hand before it is used, so the check below can see that it has left
        // it.
        GetInventory().held.set(strap);
        ASSERT_TRUE(shackles->playUseAnim(strap->id()));
      } else if (p <= CANDLE4) {
        ASSERT_TRUE(candles[p - CANDLE1]->playUseAnim(matches->id()));
      } else {
        if (p == CUP4) cups[3]->setCombined(true); // filled
        cups[p - CUP1]->placed = true;
      }
      step(*e);
      // Before the last piece the second condition already holds and no frame is run; after the
      // last, FINAL has up to 10 frames to come.
      ASSERT_TRUE(until([&] { return gf->routine == Grandfather::FINAL || k + 1 < r.order.size(); }, 0.2f));
      if (k + 1 < r.order.size()) {
        // Five more frames, so that an early change to FINAL has time to show.
        step(*e), step(*e), step(*e), step(*e), step(*e);
        EXPECT_EQ(gf->routine, Grandfather::RITUAL) << "after piece " << k;
      }
      if (p == SHACKLES) {
        EXPECT_TRUE(gf->shacklesDone);
        EXPECT_EQ(GetInventory().heldItem(), nullptr) << "the strap left the hand";
        // Below the ground there, which the physics pushes it back up from.
        const Vec at = strap->actor().pos(), below = shackles->pos() - Vec(0, 0.5f, 0);
        EXPECT_LT(Dist(Vec2(at.x, at.z), Vec2(below.x, below.z)), 0.02f) << "moved below the shackles";
        EXPECT_LT(at.y, below.y + 0.3f);
        EXPECT_TRUE(Hidden(*strap->mesh(), 0) && Hidden(*strap->mesh(), 1));
        EXPECT_FALSE(Hidden(*straps->mesh(), 1)) << "the ring shows with the straps";
      } else if (p <= CANDLE4) {
        // Candle n burns in effect slot n: candles[0] in slot 1, up to candles[3] in slot 4.
        const Int slot = p - CANDLE1 + 1;
        EXPECT_TRUE(gf->candleLit[slot - 1]);
        EXPECT_LT(Dist(fx.slots[slot].matrix.pos, candles[slot - 1]->pos()), 1e-3f) << "its flame in slot " << slot;
        EXPECT_FLOAT_EQ(fx.slots[slot].life_total, 300);
        fx.slots[slot].matrix.pos = Vec(0, -5, 0); // a second start would put it back
      } else if (p == CUP4) {
        EXPECT_TRUE(cupTrigger->disabled) << "the filled cup's place in the ordinary world";
      }
    }
    for (Int i = 1; i <= 4; i++) EXPECT_EQ(fx.slots[i].matrix.pos, Vec(0, -5, 0)) << "each flame started once";
    EXPECT_TRUE(gf->candlesDone && gf->cupsDone && gf->shacklesDone);
    EXPECT_EQ(gf->routine, Grandfather::FINAL);
    EXPECT_TRUE(strap->used);
    EXPECT_FALSE(hatch->locked);
    // The same line as at the hatch, but said anew, since reading() ended by emptying the
    // subtitle.
    EXPECT_EQ(subtitle(), u"Fabius: F3");
    EXPECT_FLOAT_EQ(GetProfileProgress(Grandfather::PROFILE), 1);
    EXPECT_EQ(e->waypointName, Str("grandfather_final"));
    // At the third point of his way, action 5 for good.
    ASSERT_TRUE(until([&] { return e->state == 9; }, 20));
    EXPECT_EQ(e->currentAction(), 5);
    EXPECT_TRUE(e->hold);
    EXPECT_EQ(e->prevPointIndex, 2);
    EXPECT_LT(Dist(e->pos(), FINAL[2]), 0.6f);
    // A further frame must not send him on to the fourth point.
    step(*e);
    EXPECT_EQ(e->state, 9);
    // The next order from the start.
    for (ItemObject* it : {shackles, candles[0], candles[1], candles[2], candles[3]}) it->allUsesDone = false;
    // The next row uses the same strap and matches again, so their ids are put back among the use
    // targets.
    shackles->useTargets.New() = strap->id();
    for (ItemObject* c : candles) c->useTargets.New() = matches->id();
    for (ItemObject* c : cups) c->placed = false;
    cups[3]->setCombined(false);
    cupTrigger->disabled = false;
    strap->used = false;
    strap->mesh()->showAll();
    // Locked again for the toggle of the next event 1; otherwise the second row would find the
    // hatch shut.
    hatch->lock();
    VedrinTest::ClearJournalProfiles();
  }
}

TEST_F(Fabius, TheCandlesSubtitleAndTheFourthCupsProfileComeOnlyWithTheirPieces) {
  ASSERT_NO_FATAL_FAILURE(reading());
  for (Int i = 0; i < 3; i++) ASSERT_TRUE(candles[i]->playUseAnim(matches->id()));
  // Waits for the third candle's own flag, so the empty subtitle below is read after three were
  // counted and not before.
  ASSERT_TRUE(until([&] { return gf->candleLit[2]; }, 0.2f));
  EXPECT_FALSE(gf->candlesDone);
  EXPECT_EQ(subtitle(), u"");
  ASSERT_TRUE(candles[3]->playUseAnim(matches->id()));
  ASSERT_TRUE(until([&] { return gf->candlesDone; }, 0.2f));
  // A text of the game itself, shown without a speaker's name in front.
  EXPECT_EQ(subtitle(), u"G12");
  // The fourth cup: its place stays in the parallel world until it is
  // filled; put away it raises his profile to 3.
  step(*e), step(*e), step(*e), step(*e), step(*e), step(*e);
  EXPECT_FALSE(cupTrigger->disabled);
  EXPECT_FLOAT_EQ(GetProfileProgress(Grandfather::PROFILE), 0.5f);
  // The profile goes in quarters, so step 3 reads as 0.75. This flag is enough for it, while
  // cupsDone stays false because no cup has been placed.
  cups[3]->putAwayFlag = true;
  ASSERT_TRUE(until([&] { return GetProfileProgress(Grandfather::PROFILE) == 0.75f; }, 0.2f));
  EXPECT_FALSE(gf->cupsDone);
}

// --- the final place and the knife ---

TEST_F(Fabius, OnlyTheKnifeInHandAtHisFinalPlaceStartsCutsceneTwentyThree) {
  restart(9);
  const struct {
    const char* what;
    Int         routine;
    // Null stands for empty hands.
    ItemObject* held;
    Int         cutscene;
    const char16_t* line;
  } rows[] = {
      {"final place, the knife", Grandfather::FINAL, knife, 23, u""},
      {"final place, another item", Grandfather::FINAL, book, 0, u""},
      {"final place, empty hands", Grandfather::FINAL, nullptr, 0, u""},
      {"reading, the knife: his remark of the day", Grandfather::RITUAL, knife, 0, u"Fabius: F15"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    director.reset();
    GetGameMusic().situation = 0;
    GetInventory().reset();
    if (r.held) GetInventory().take(*r.held);
    quiet();
    // The counter at 0 makes day 9's first remark, 15, the expected one in the last row.
    gf->idleLine = 0;
    gf->routine = r.routine;
    gf->use();
    EXPECT_EQ(director.number, r.cutscene);
    EXPECT_EQ(subtitle(), r.line);
    EXPECT_EQ(GetGameMusic().situation, r.cutscene ? 2 : 0);
    if (r.cutscene) {
      // The same 7 and 30 that he carries as cutsceneValue1 and cutsceneValue2.
      EXPECT_EQ(director.paramA, 7);
      EXPECT_EQ(director.paramB, 30);
      EXPECT_FALSE(director.nextDayAfter);
      EXPECT_EQ(GetInventory().heldItem(), nullptr) << "the hand emptied";
    } else {
      EXPECT_EQ(GetInventory().heldItem(), r.held);
    }
  }
  // Talking, a use outside the final place says nothing.
  gf->routine = Grandfather::ROOM;
  quiet();
  e->talking = true;
  gf->use();
  EXPECT_EQ(subtitle(), u"");
}

// --- his lines ---

TEST_F(Fabius, IdleLinesByDayAndHisNoise) {
  // The lists show how the counter ends: days 7 and 4 alternate between two lines, day 8 returns
  // to 12 after 14, and day 9 stays on 17. Day 4's lines last 2 s instead of 7, with longer pauses
  // after them.
  const struct {
    Int              day;
    std::vector<Int> lines; // in turn
    Flt              seconds, cooldownMin, cooldownMax;
  } rows[] = {
      {7, {10, 11, 10}, 7, 15, 25},
      {8, {12, 13, 14, 12}, 7, 15, 25},
      {9, {15, 16, 17, 17}, 7, 15, 25},
      {4, {6, 7, 6}, 2, 25, 50},
  };
  for (const auto& r : rows) {
    gf->idleLine = 5; // the day's set-up starts the counter again
    gf->setDay(r.day);
    for (Int line : r.lines) {
      SCOPED_TRACE(testing::Message() << "day " << r.day << " line " << line);
      quiet();
      // Taken before he speaks, because talkEnd and talkCooldown are points in time and not
      // lengths: on day 7 the cooldown ends between now + 15 and now + 25.
      const Flt now = Time.time();
      gf->idleTalk(r.day);
      EXPECT_EQ(subtitle(), std::u16string(Str(S + "Fabius: F" + line)()));
      EXPECT_NEAR(e->talkEnd, now + r.seconds, 1e-3f);
      EXPECT_GE(e->talkCooldown, now + r.cooldownMin);
      EXPECT_LE(e->talkCooldown, now + r.cooldownMax);
    }
  }
  quiet();
  const Flt now = Time.time();
  gf->hearNoise();
  EXPECT_EQ(subtitle(), u"Fabius: F18");
  EXPECT_NEAR(e->talkEnd, now + 4, 1e-3f);
}

// --- death ---

TEST_F(Fabius, HisDeathEmptiesThePlayersHandAndSetsTheAchievement) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  // First without the achievements object, where his death must still do the rest and record no
  // call, then with it.
  for (Bool withStats : {false, true}) {
    SCOPED_TRACE(withStats);
    ST::Harness::Log().clear();
    g.achievements = withStats ? &stats : nullptr;
    GetInventory().take(*knife);
    player->attachActive = true;
    // Some state other than 1, so that the 1 below comes from die(); on the second pass he would
    // otherwise still have it from the first.
    e->state = 23;
    gf->die();
    EXPECT_EQ(e->state, 1);
    EXPECT_EQ(GetInventory().heldItem(), nullptr);
    EXPECT_FALSE(player->attachActive) << "the player's state reset";
    std::vector<std::string> set;
    // Collects the names in call order, so an extra or repeated achievement fails the comparison
    // too.
    for (const Platform::CallRecord& c : ST::Harness::Log().records("SetAchievement")) set.push_back(c.args);
    EXPECT_EQ(set, withStats ? std::vector<std::string>{"ACH_KILL_10"} : std::vector<std::string>{});
  }
}

TEST_F(Fabius, HisSetupAndHisRow) {
  EXPECT_EQ(e->displayName, Str("Fabius"));
  EXPECT_EQ(g.character(10), e);
  EXPECT_EQ(e->followUpCutscene, 26);
  EXPECT_EQ(e->cutsceneValue1, 7);
  EXPECT_EQ(e->cutsceneValue2, 30);
  // Called directly, with no day set after it, so the values below are those of setup() alone.
  gf->setup();
  EXPECT_EQ(e->decalKind, 2);
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->waypointName, Str("grandfather1"));
  EXPECT_EQ(e->cutsceneFlag, 0);
  EXPECT_FALSE(e->canSpot);
  EXPECT_EQ(gf->knife.get(), knife);
  EXPECT_EQ(gf->shackles.get(), shackles);
  EXPECT_EQ(gf->strap.get(), strap);
  EXPECT_EQ(gf->piano.get(), piano);
  for (Int i = 0; i < 4; i++) {
    EXPECT_EQ(gf->cups[i].get(), cups[i]);
    EXPECT_EQ(gf->candles[i].get(), candles[i]);
  }
  EXPECT_EQ(gf->hatch.get(), hatch);
  EXPECT_EQ(gf->cupTrigger.get(), cupTrigger);
  // Two of a name: the first item and the last door and trigger win.
  ItemObject&    secondKnife = item(u"GrandfatherKnife", Vec(1, 0.2f, 1));
  DoorsObject&   secondHatch = VedrinTest::NewDoor(g, u"hatch", Vec(0, 0, -12));
  UsableTrigger& secondTrigger = g.usableTriggers.New();
  Game::ObjParams tp = MVTest::ObjTemplate(Vec(1, 1, 1));
  // Written in capitals, while the first trigger has "cup4": the name has to match in either case.
  MVTest::TextParam(tp, u"item", u"CUP4");
  tp.sortParams();
  secondTrigger.create(tp);
  // A second setup() looks everything up again, now with two candidates for the knife, the hatch
  // and the trigger.
  gf->setup();
  EXPECT_EQ(gf->knife.get(), knife);
  EXPECT_NE(gf->knife.get(), &secondKnife);
  EXPECT_EQ(gf->hatch.get(), &secondHatch);
  EXPECT_EQ(gf->cupTrigger.get(), &secondTrigger);
}
} // namespace grandfather_test
