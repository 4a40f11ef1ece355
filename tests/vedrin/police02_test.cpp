// The deputy's script on the physics stand-in and the manual clock, with his
// patrol, his garden place and the tearoom's places as waypoints in the test
// world: the day set-ups, the hurt reaction, the day-10 night (the
// conversations, the flashlight, spotting), whistling, his events and talk,
// and the day-17 tearoom: the speech with the autosave, the walkie-talkie,
// noticing what telekinesis holds, the startles and the drawn gun, the shot
// animation by angle, the crosses broken in order, the lights out once, the
// fan breaking loose and held to cutscene 34; his death and his saved
// routine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/police02.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "graphics/particles.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "game_type_enum.h"
#include "mesh/mesh.h"
#include "objects/destruct_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "physics/destruct_mesh.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/steam/steam_api.h"
#include "platform/winmm/mixer.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "script_world.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "ui/game_hud.h"
#include "ui/journal.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace police02_test {
namespace ST = Platform::Steam;
using VedrinTest::Listener;

// "police02.skel": the actor's rig with the points his script reads.
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  // Other names go on to the shared rig. His own file is that same rig loaded as "actor.skel" with
  // three points appended, so whatever the tests expect of the plain actor holds for him too.
  if (!Equal(name(), u"police02.skel")) return VedrinTest::LoadActorSkeleton(s, name);
  EXPECT_TRUE(VedrinTest::LoadActorSkeleton(s, u"actor.skel"));
  const struct {
    const char* name;
    Vec         pos;
    Byte        bone;
  } points[] = {{"HandPoint", Vec(0.3f, 1.1f, 0.3f), 0}, {"headPoint", Vec(0, 1.7f, 0), 2},
                {"NeckPoint", Vec(0, 1.5f, 0), 2}};
  // Each point keeps the bone it belongs to: the hand point goes with bone 0, the head and neck
  // points with bone 2. atHand() later compares against the hand point.
  for (const auto& p : points) {
    SkelPoint& sp = s.points.New();
    std::snprintf(sp.name, sizeof(sp.name), "%s", p.name);
    sp.pos = p.pos;
    sp.bone = p.bone;
  }
  return true;
}
// "police02.mesh": the parts his set-up and death hide.
enum Part : Int { BODY, DEADHEAD, HEAD, EYES };
// The part names must stand in the order of the Part enum, because VedrinTest::Hidden is asked by
// that index. Swapping "head" and "deadhead" here would make the set-up test look at the wrong
// part.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"police02.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "deadhead", "head", "eyes"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"police02.skel"));
  return true;
}
// His actions 2 to 6 as his set-up names them; the shots fire at 0.3 s.
constexpr Flt SPEECH_LENGTH = 3, ATTACH = 0.5f, DETACH = 2, SHOT_AT = 0.3f;
// The speech clip attaches at 0.5 s and detaches at 2 s, both inside its 3 s, so the walkie-talkie
// test can see each side of both events. The three shot clips share one length and one event time,
// which lets shotAt() wait the same way whichever clip the angle picks.
const VedrinTest::EventAnim ANIMS[] = {
    {u"Anim/sheriff/cutscene21.anim", SPEECH_LENGTH, {{"AttachWalkie", ATTACH}, {"DetachWalkie", DETACH}}},
    {u"Anim/cop01/scare_left.anim", 1, {}},
    {u"Anim/cop01/scare_right.anim", 1, {}},
    {u"Anim/cop01/draw_weapon.anim", 1, {}},
    {u"Anim/cop01/shoot.anim", 1, {{"shoot", SHOT_AT}}},
    {u"Anim/cop01/shoot_up.anim", 1, {{"shoot", SHOT_AT}}},
    {u"Anim/cop01/shoot_down.anim", 1, {{"shoot", SHOT_AT}}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }
// His day-10 flashlight.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  // Returning false for another name leaves it unloaded. The name given to the template is the one
  // flashlights() counts by, so the two must stay equal.
  if (!Equal(name(), u"obj/wayne_flashlight.obj")) return false;
  t.type(true, "OBJ_ITEM");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(t, u"name", u"flashlight");
  return true;
}
// The crosses' pieces: two boxes one above the other.
Bool LoadCrossParts(DestructMesh& d, const Str& name) {
  // Box 0 spans heights 0 to 0.3 and box 1 spans 0.3 to 0.6, so they touch, and the single joint
  // ties part 0 to part 1.
  if (!Equal(name(), u"cross.dstr")) return false;
  d._parts.setNum(2);
  for (Int i = 0; i < 2; i++)
    d._parts[i].phys.create(Box(Vec(-0.1f, i * 0.3f, -0.1f), Vec(0.1f, i * 0.3f + 0.3f, 0.1f)));
  d._joints.setNum(1);
  d._joints[0] = {0, 1};
  return true;
}

// The points lie half a unit apart along x: point 0 at x = 2, point 14 at x = 9. That is ten times
// the tolerance of near(), so neighbouring points cannot be taken for each other.
Vec SheriffPoint(Int i) { return Vec(2 + 0.5f * Flt(i), 0.1f, 2); }
const Vec GARDEN(20, 0.1f, 4), GARDEN_LOOK(21, 0.1f, 4);
const Vec TEAROOM(10, 0.1f, 10), COP_TEAROOM(10, 0.1f, 14); // the player's and his places
const Vec GARAGE(14, 0.1f, 2);

class Police02Test : public VedrinTest::ScriptWorld {
 protected:
  // These are borrowed pointers into the world's containers and to the script his manager holds.
  // TearDown clears those containers, so none of them may be used after it.
  Police02*       cop = nullptr;
  EnemyManager*   mother = nullptr;
  EnemyManager*   susan = nullptr;
  EnemyManager*   father = nullptr;
  ItemObject*     statues[4] = {};
  ItemObject*     gun = nullptr;
  ItemObject*     fan = nullptr;
  ItemObject*     fanSwitch = nullptr;
  ItemObject*     walkie = nullptr;
  DestructObject* crosses[3] = {};
  CamCutscene*    fanCam = nullptr;
  SkillManager&   sk = GetSkillManager();

  // The order matters: the date and the loaders first, then the files, the waypoints and the
  // props, and the deputy last. His set-up looks up waypoints and props by name, so whatever he is
  // to find must exist before the closing step spawns him.
  void SetUp() override {
    ScriptWorld::SetUp();
    GetWorldTime().day = 12;
    GetWorldTime().dayNight = WorldTime::DAY;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ResourceLoader<DestructMesh> = LoadCrossParts;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His lines "d<n>" and the Mother's "m<n>" (categories count in the
    // order the sheet names them).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Police02::CATEGORY; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == Police02::CATEGORY || c == Police02::MOTHER_CATEGORY)
        for (Int n = 1; n <= 30; n++)
          rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + (c == Police02::CATEGORY ? "d" : "m") + n)()}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    // The effects' particles (a missing one ends the program).
    std::filesystem::create_directories(files.path("data/particle"));
    for (const char* n : {"bulletHit", "sparkles", "exhaustgas", "bloodburst2", "bloodburst9", "bloodSpray5"})
      ASSERT_TRUE(Particles().save(Str(files.path(std::string("data/particle/") + n + ".particle").c_str()), false));
    // A world on file with the items' type, so that the flashlight is made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
      Game::World.setObjType(g.destructibles, 20);
    }));
    std::vector<Vec> patrol;
    // Sixteen points, because day 10 starts him at point 14; a shorter path would turn that day's
    // set-up into the missing-point case tested further down.
    for (Int i = 0; i < 16; i++) patrol.push_back(SheriffPoint(i));
    waypoint(u"sheriff", patrol);
    waypoint(u"cops16dep", {GARDEN, GARDEN_LOOK});
    waypoint(u"tearoomPos", {TEAROOM});
    waypoint(u"copTearoomPos", {COP_TEAROOM});
    waypoint(u"cop_tocarage", {GARAGE, GARAGE + Vec(1, 0, 0), GARAGE + Vec(2, 0, 0)});
    GetCameraControl().reset();
    GetCutsceneDirector().reset();
    GetEffectsManager().blackout = false;
    player = &VedrinTest::NewPlayer(g, Vec(10, 0.9f, 11));
    // The tearoom's props; each first in container order counts.
    for (Int i = 0; i < 4; i++) {
      const std::u16string name = u"stat" + std::u16string(1, char16_t(u'1' + i));
      // The wanted statue is made before its namesake at (30, 30), so a search that took the last
      // match would return the far one and fail the set-up test.
      statues[i] = &item(name.c_str(), Vec(8 + Flt(i), 0.6f, 16));
      item(name.c_str(), Vec(30, 0.6f, 30)); // a later one
    }
    gun = &item(u"copsGun", Vec(12, 0.5f, 16));
    fan = &item(u"tearoom_fan", Vec(10, 2.8f, 12));
    fanSwitch = &item(u"fan_switch", Vec(7, 1.2f, 12));
    walkie = &item(u"walkietalkie", Vec(13, 0.5f, 16));
    for (Int i = 0; i < 3; i++) crosses[i] = &cross(i + 1, Vec(7, 1.5f, 8 + Flt(i)));
    fanCam = &g.cutsceneCams.New();
    Game::ObjParams cam = MVTest::ObjTemplate(Vec(12, 2.5f, 9));
    MVTest::TextParam(cam, u"name", u"fanCam");
    cam.sortParams();
    fanCam->create(cam);
    // The others he talks with, standing in as listeners.
    mother = &listened(u"Mother", Vec(4, 0, 6));
    susan = &listened(u"Maid03", Vec(5, 0, 6));
    father = &listened(u"Father", Vec(6, 0, 6));
    e = &character(u"Police02", SheriffPoint(0));
    // The cast checks that the name "Police02" gave him this script class. A null here ends the
    // set-up before the step below can use it.
    cop = dynamic_cast<Police02*>(e->script);
    ASSERT_NE(cop, nullptr);
    step(*e); // spawned on day 12: his points found, walking his patrol
  }
  // The camera, the director, the effects, the skills and the world time are shared objects that
  // outlive a test, so whatever a test may have changed in them is put back here. The base class's
  // TearDown runs last, the reverse of SetUp.
  void TearDown() override {
    GetCameraControl().reset();
    GetCutsceneDirector().reset();
    GetStoryScreen().subtitle.clear();
    GetEffectsManager().blackout = false;
    sk.phase = 0;
    sk.target.clear();
    sk.releaseRequest = false;
    sk.setAllLevels(0);
    VedrinTest::ClearJournalProfiles();
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    // The death test points this at a stats object on its own stack, which is gone once the test
    // body returns. The pointer must not be left for the next test.
    g.achievements = nullptr;
    // g.character(17) hands back a pointer to him, so the slots are emptied before the enemies
    // they name are destroyed.
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.destructibles.clear();
    g.cutsceneCams.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    DestructMeshes.del();
    ResourceLoader<DestructMesh> = nullptr;
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  // This writes the file and nothing more. A test that rewrites a waypoint after the fixture has
  // loaded it must follow with Game::Waypoints.del(), so that it is read from the file again.
  void waypoint(const char16_t* name, const std::vector<Vec>& points) {
    VedrinTest::SaveWaypoint(*folder, name, points);
  }
  ItemObject& item(const char16_t* name, const Vec& at) { return VedrinTest::NewItem(g, name, at); }
  // Crosses are numbered from 1 in their names but from 0 in the fixture's array: crosses[0] is
  // "tea_cross1". The parameters are all added before sortParams and create.
  DestructObject& cross(Int n, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.type(true, "OBJ_DESTRUCTIBLE");
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"destruct", u"cross.dstr");
    MVTest::TextParam(p, u"name", Str(S + "tea_cross" + n));
    p.sortParams();
    DestructObject& d = g.destructibles.New();
    d.create(p);
    return d;
  }
  // Every character here wears his mesh, the listeners included, so the name parameter is what
  // sets them apart.
  EnemyManager& character(const char16_t* name, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"police02.mesh");
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    c.create(p);
    return c;
  }
  // A character whose script only keeps the events it gets (its table
  // entry stays).
  EnemyManager& listened(const char16_t* name, const Vec& at) {
    EnemyManager& c = character(name, at);
    // The script that create() made is deleted first, since the raw pointer to it is overwritten
    // on the next line.
    delete c.script;
    c.script = new Listener(c);
    return c;
  }
  // Set up for the day as each day start does (setup, then setDay).
  void day(Int d) {
    // The date is changed before the two calls, so that both already run on the new day. Calling
    // it twice with the same number is allowed, and the flashlight test relies on that.
    GetWorldTime().day = d;
    cop->setup();
    cop->setDay(d);
  }
  std::u16string subtitle() const {
    // The text pointer is read only when there is text, because a u16string must not be built from
    // a null pointer. No subtitle therefore compares equal to an empty string.
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  // Ends whatever line is being spoken. The scripts hold back their next line while someone talks,
  // and with the subtitle cleared an empty reading afterwards proves that nothing new was said.
  void quiet() {
    e->talking = mother->talking = susan->talking = father->talking = false;
    GetStoryScreen().subtitle.clear();
  }
  // Counts each item of that name in the world, used up or not and whether or not he still holds a
  // link to it. That is how a second one beside the first becomes visible.
  Int flashlights() const {
    Int n = 0;
    for (Int i = 0; i < g.items.elms(); i++) n += Equal(g.items[i].name, "flashlight");
    return n;
  }
  // Height is ignored, since the player stands with his centre higher than the marker: the places
  // are at 0.1 while he starts at 0.9.
  Bool near(const Vec& a, const Vec& b) const { return Dist(Vec2(a.x, a.z), Vec2(b.x, b.z)) < 0.05f; }
  // All three axes count here, to a thousandth of a unit. It holds only while the skeleton has not
  // moved since the item was last placed, so call it right after his think or update.
  Bool atHand(ItemObject& it) { return Dist(it.pos(), e->skel.findPoint("HandPoint")->pos) < 1e-3f; }
  // Telekinesis holds `obj` (null: nothing).
  void hold(Game::Obj* obj) {
    // Writes the skill manager's state directly, with no power used and no input needed. Phase 1
    // goes with an object and phase 0 with none, and the two are kept in step here.
    sk.target.set(obj);
    sk.phase = obj ? 1 : 0;
  }
  // The confrontation from its start: day 17 with the speech over.
  void confrontation() {
    // day(17) leaves him in the speech routine, and the next line jumps over its three lines. The
    // player's place, freeze and skill levels from that day's set-up stay in force.
    day(17);
    cop->routine = Police02::CONFRONT;
  }
  // Frames of his update only (no physics step), so that what his think
  // placed stays where it put it.
  void frames(Flt seconds) {
    // A frame is 20 ms, so a second is 50 frames. The added half rounds to the nearest frame: 0.96
    // s gives 48 and 0.06 s gives 3, where plain truncation could drop one if the product fell
    // just short.
    for (Int i = 0; i < Int(seconds * 50 + 0.5f); i++) Tick(20), e->update();
  }
  // Frames until done() holds (true) or the seconds run out (false).
  template <class F> Bool until(F done, Flt seconds = 5) {
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last frame. The default 5 s is at most 250 frames.
    for (Int i = 0; i < Int(seconds * 50); i++) {
      if (done()) return true;
      Tick(20);
      e->update();
    }
    return done();
  }
  // One scare of an object held unarmed: noticed after its half second,
  // then his startle or the drawn gun, played to its end.
  void scare(ItemObject& it) {
    // State 9 is the played action. The object is let go as soon as the action starts, so that it
    // cannot be noticed again and counted as another scare. An ASSERT leaves only this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    hold(&it);
    ASSERT_TRUE(until([&] { return e->state == 9; }, 2));
    hold(nullptr);
    ASSERT_TRUE(until([&] { return e->state != 9; }, 3));
  }
  // A shot at the object held armed: the aim, then action 6 to its "shoot".
  void shotAt(ItemObject& it) {
    hold(&it);
    // Both conditions are needed: currentAction() keeps its number after the action has ended, so
    // on a second shot the 6 alone would already hold from the first. The "shoot" event comes 0.3
    // s into the 1 s clip, so the shot has been fired by the time the last wait ends.
    ASSERT_TRUE(until([&] { return e->currentAction() == 6 && e->state == 9; }, 3));
    hold(nullptr);
    ASSERT_TRUE(until([&] { return e->state != 9; }, 3));
  }
};

// --- set-up and days ---

TEST_F(Police02Test, SetupTakesHisActionsAndTheFirstPropOfEachName) {
  // The fixture's closing step has already run his setup, so this test reads results and calls
  // nothing itself.
  EXPECT_EQ(e->displayName, Str("Terrence"));
  EXPECT_EQ(e->followUpCutscene, 35);
  EXPECT_EQ(e->targetDay, 20);
  EXPECT_EQ(g.character(17), e);
  const char* actions[] = {"Anim/sheriff/cutscene21.anim", "Anim/cop01/scare_left.anim", "Anim/cop01/scare_right.anim",
                           "Anim/cop01/draw_weapon.anim", "Anim/cop01/shoot.anim"};
  // Action n is kept at index n - 1, and the list above starts at action 2: action 6 is
  // actions[5], compared with entry 4. That same slot is given another clip when he shoots up or
  // down.
  for (Int n = 2; n <= 6; n++) EXPECT_TRUE(Equal(e->actions[n - 1], actions[n - 2])) << n;
  ItemObject* found[] = {cop->statue1.get(), cop->statue2.get(), cop->statue3.get(), cop->statue4.get()};
  for (Int i = 0; i < 4; i++) EXPECT_EQ(found[i], statues[i]) << "stat" << i + 1;
  EXPECT_EQ(cop->gun.get(), gun);
  EXPECT_EQ(cop->fan.get(), fan);
  EXPECT_EQ(cop->fanSwitch.get(), fanSwitch);
  EXPECT_EQ(cop->walkieTalkie.get(), walkie);
  EXPECT_EQ(cop->cross1.get(), crosses[0]);
  EXPECT_EQ(cop->cross3.get(), crosses[2]);
  EXPECT_EQ(cop->fanCam.get(), fanCam);
  EXPECT_TRUE(fan->actor().kinematic()) << "the fan hangs still";
  EXPECT_FALSE(fan->actor().collision());
  EXPECT_NE(cop->handPoint, nullptr);
  EXPECT_NE(cop->headPoint, nullptr);
  // The dead head starts hidden with the living one shown; die() later hides the head and the
  // eyes, which the death test checks.
  EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, DEADHEAD));
  EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, HEAD));
  EXPECT_FALSE(e->flammable);
  EXPECT_EQ(e->decalKind, 2);
}

TEST_F(Police02Test, EachDaySetsHimUp) {
  const struct {
    Int  day;
    Int  routine;
    Vec  at;
    Int  state;
    Bool inactive, canSpot;
  } rows[] = {
      {3, Police02::AWAY, SheriffPoint(0), 2, true, true},
      {10, Police02::NIGHT10, SheriffPoint(14), 0, false, true},
      {12, Police02::PATROL, SheriffPoint(0), 0, false, true},
      {16, Police02::AWAY, GARDEN, 2, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    // Set to true before each day, so that a false afterwards must come from that day's set-up, as
    // on day 16, and not from an earlier row.
    e->canSpot = true;
    // He is first moved far from every expected place, so that being near it proves the set-up put
    // him there.
    e->teleport(Vec(30, 0.1f, 30));
    day(r.day);
    EXPECT_EQ(cop->routine, r.routine);
    EXPECT_TRUE(near(e->pos(), r.at));
    EXPECT_EQ(e->state, r.state);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->canSpot, r.canSpot);
  }
  // Day 10 walks on from point 14 of his patrol, as a cutscene's actor.
  day(10);
  EXPECT_EQ(e->pointIndex, 14);
  EXPECT_TRUE(e->cutsceneActor);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_TRUE(e->ctrl.actor.kinematic());
  // The patrol day must undo what day 10 set, as the same character lives through both.
  day(12);
  EXPECT_FALSE(e->cutsceneActor);
}

TEST_F(Police02Test, AMissingWaypointOrPointLeavesHimWhereHeStands) {
  // Two ways to fail: day 10 finds a path whose only point is number 0, and day 16 finds no file
  // at all. In both he must keep the place the teleport gave him.
  waypoint(u"sheriff", {SheriffPoint(0)}); // no point 14
  std::filesystem::remove(folder->dir.file("world/Game/Waypoint/cops16dep"));
  // The fixture's step has already loaded the waypoints, so they are dropped here; the changed
  // files would otherwise not be read.
  Game::Waypoints.del();
  const Vec at(25, 0.1f, 25);
  for (Int d : {10, 16}) {
    SCOPED_TRACE(d);
    e->teleport(at);
    day(d);
    EXPECT_TRUE(near(e->pos(), at));
  }
}

// --- the perception step ---

TEST_F(Police02Test, HurtHeTurnsOnThePlayerOnceUntilThePlayerIsFreeAgain) {
  // His health stays at 90 to the end of the test. The line said again at the close therefore
  // comes from the camera being free once more, not from a new wound.
  e->health = 90;
  cop->update();
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(near(e->moveGoal, player->pos()));
  EXPECT_EQ(subtitle(), u"Terrence: d6");
  EXPECT_TRUE(GetCameraControl().cinematic) << "the map closed, the player busy";
  quiet();
  cop->update();
  EXPECT_TRUE(subtitle().empty()) << "not while the player is busy";
  GetCameraControl().cinematic = false;
  cop->update();
  EXPECT_EQ(subtitle(), u"Terrence: d6");
}

TEST_F(Police02Test, SideStepsWalkAUnitAlongHisSideWhileNoSceneHoldsTheCamera) {
  cop->setState(1);
  // The event itself does not move him: it picks the path and point and leaves him in state 0. The
  // step follows in an update, and only with the camera free.
  EXPECT_EQ(cop->routine, Police02::SIDE_STEP);
  EXPECT_EQ(e->waypoint, Game::World.findWaypoint("cop_tocarage"));
  EXPECT_EQ(e->pointIndex, 1);
  EXPECT_EQ(e->state, 0);
  GetCameraControl().cinematic = true;
  cop->update();
  EXPECT_EQ(e->state, 0) << "held while a scene has the camera";
  GetCameraControl().cinematic = false;
  // Worked out before the update, because it is measured from where he stands and faces at that
  // moment. The goal is one unit along his own x axis.
  const Vec side = e->pos() + !e->matrix().x;
  cop->update();
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(near(e->moveGoal, side));
}

// --- the day-10 night ---

TEST_F(Police02Test, TheMotherConversationTakesItsTurnsThenEnds) {
  day(10);
  // Seeing her starts the talk, and both are put in state 14 for 20 s with state 0 to follow, so
  // they stand together while the lines are said. No line comes from this call; the updates below
  // bring them one at a time.
  cop->seeCharacter(*mother);
  EXPECT_EQ(cop->conversation, Police02::MOTHER);
  for (EnemyManager* c : {e, mother}) {
    EXPECT_EQ(c->state, 14);
    EXPECT_FLOAT_EQ(c->waitLength, 20);
    EXPECT_EQ(c->nextState, 0);
  }
  const Flt wait = e->talkCooldown - Time.time();
  EXPECT_GE(wait, 30);
  EXPECT_LE(wait, 45);
  // The wait is drawn from 30 to 45 in whole seconds. It is compared with its own rounded value,
  // with a small margin because subtracting the clock's time leaves a rounding error.
  EXPECT_NEAR(wait, Flt(Int(wait + 0.5f)), 1e-3f) << "a whole number of seconds";
  // While she talks the conversation waits.
  mother->talking = true;
  cop->update();
  EXPECT_EQ(cop->lineStep, 0);
  // One update gives one line, and quiet() before it stands for the line having ended. Four
  // updates say 17, 26, 18 and 27; the fifth finds nothing left and closes the conversation.
  for (const char16_t* said : {u"Terrence: d17", u"Nancy: m26", u"Terrence: d18", u"Nancy: m27"}) {
    quiet();
    cop->update();
    EXPECT_EQ(subtitle(), said);
  }
  EXPECT_EQ(mother->listener, Police02::PROFILE) << "she speaks to him";
  quiet();
  cop->update();
  EXPECT_EQ(cop->conversation, 0);
  EXPECT_TRUE(subtitle().empty());
  // Over: another may start.
  cop->seeCharacter(*susan);
  EXPECT_EQ(cop->conversation, Police02::SUSAN);
  EXPECT_FLOAT_EQ(e->waitLength, 15);
  EXPECT_NE(susan->state, 14) << "Susan does not wait";
  // Three updates with her: the first shows no subtitle, the second brings his line, the third
  // ends the talk.
  const std::u16string susanSays[] = {u"", u"Terrence: d17", u""};
  for (const std::u16string& said : susanSays) {
    quiet();
    cop->update();
    EXPECT_EQ(subtitle(), said);
  }
  EXPECT_EQ(cop->conversation, 0);
}

TEST_F(Police02Test, TheFatherConversationSaysOneLineAndStaysOpen) {
  day(10);
  cop->seeCharacter(*father);
  // Unlike the talk with the Mother, this line is said by seeCharacter itself, before any update.
  EXPECT_EQ(subtitle(), u"Terrence: d19");
  // Six quiet updates are more than the whole talk with the Mother needs, yet the conversation
  // stays set to FATHER. Because it never returns to 0, meeting the Mother afterwards starts
  // nothing.
  for (Int i = 0; i < 6; i++) quiet(), cop->update();
  EXPECT_TRUE(subtitle().empty());
  EXPECT_EQ(cop->conversation, Police02::FATHER);
  cop->seeCharacter(*mother);
  EXPECT_EQ(cop->conversation, Police02::FATHER) << "no other conversation on that day";
  EXPECT_NE(mother->state, 14);
}

TEST_F(Police02Test, TheDayTenFlashlightIsCarriedAndUsedUp) {
  EXPECT_EQ(flashlights(), 0);
  day(10);
  ASSERT_EQ(flashlights(), 1);
  ItemObject* f = cop->flashlight.get();
  ASSERT_NE(f, nullptr);
  // Setting up the same day again must not add one while his link to the first still holds.
  day(10);
  EXPECT_EQ(flashlights(), 1) << "none more while his is valid";
  // think() is called directly so that nothing moves the skeleton or the item between his placing
  // it and the check.
  cop->think();
  EXPECT_TRUE(atHand(*f));
  EXPECT_TRUE(Equal(e->extraAnim, "Anim/Vedrin/carryflashlight.anim"));
  EXPECT_TRUE(e->extraPending);
  EXPECT_FALSE(f->used);
  // Event 5 uses it up and lets it go.
  cop->setState(5);
  // The item is marked used and his link to it is dropped, which is why the next day(10) can make
  // another.
  EXPECT_TRUE(f->used);
  EXPECT_FALSE(cop->flashlight.valid());
  // A later day uses up one still held; a held one past day 10 goes at the next frame too.
  day(10);
  // The pointer is taken while his link is valid, so that the item itself can still be examined
  // after day 11 has used it up.
  ItemObject* second = cop->flashlight.get();
  ASSERT_NE(second, nullptr);
  day(11);
  EXPECT_TRUE(second->used);
}

// Kept as the design has it: the flashlight's id is not saved, so a game
// loaded on day 10 makes a second one beside the first.
TEST_F(Police02Test, AReloadOnDayTenMakesASecondFlashlight) {
  day(10);
  ASSERT_EQ(flashlights(), 1);
  // The reloaded script has no link to the flashlight already in the world. Its day-10 set-up
  // therefore finds none of its own and makes one: 1 + 1 = 2.
  Police02* loaded = VedrinTest::ReloadedScript<Police02>(*e, Police02::NIGHT10);
  ASSERT_NE(loaded, nullptr);
  loaded->setup();
  loaded->setDay(10);
  EXPECT_EQ(flashlights(), 2);
}

TEST_F(Police02Test, WithHisFlashlightHeSpotsThePlayerInViewAndCallsOut) {
  // Each row after the first spoils one condition and keeps the others. Distance 9 spots and 10
  // does not, so the limit lies above 9 and 10 is already outside.
  const struct {
    const char* what;
    Bool        flashlight, interrupted;
    Flt         dist;
    Bool        inView, spots;
  } rows[] = {
      {"seen near", true, false, 9, true, true},    {"too far", true, false, 10, true, false},
      {"not in view", true, false, 5, false, false}, {"no flashlight", false, false, 5, true, false},
      {"power interrupted", true, true, 5, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    GetCameraControl().reset();
    // Runs for each row, so that the flashlight used up in the fourth row is replaced before the
    // fifth, which has to fail for the interrupted power alone.
    day(10);
    if (!r.flashlight) cop->setState(5);
    player->powerInterrupted = r.interrupted;
    // The distance and the view are written by hand and his script's update is called directly, so
    // the player need not be moved to match them.
    e->distToPlayer = r.dist;
    e->playerInView = r.inView;
    cop->update();
    EXPECT_EQ(e->state == EnemyManager::STATE_SPOTTED, r.spots);
  }
  player->powerInterrupted = false;
  // Spotted, he calls out once the camera is free, then waits 30 s.
  quiet();
  GetCameraControl().reset();
  e->state = EnemyManager::STATE_SPOTTED;
  // The cooldown is a point in time, not a length. Setting it a second into the past lets him
  // speak now, and afterwards it must read the present time plus 30.
  e->talkCooldown = Time.time() - 1;
  cop->update();
  EXPECT_EQ(subtitle(), u"Terrence: d22");
  EXPECT_NEAR(e->talkCooldown, Time.time() + 30, 1e-3f);
}

TEST_F(Police02Test, AtNightADoorOpenedNearMakesHimWaitAndTurnToIt) {
  const struct {
    const char* what;
    Bool        night;
    Flt         doorDist;
    Int         stateBefore, stateAfter;
  } rows[] = {
      {"near at night", true, 3, 0, 14}, {"far at night", true, 6, 0, 0}, {"near by day", false, 3, 0, 0},
      {"acting, near at night", true, 3, 9, 14},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    GetWorldTime().dayNight = r.night ? WorldTime::NIGHT : WorldTime::DAY;
    e->state = r.stateBefore;
    // 99 is a marker he would not come to by himself: if the wait starts, the state he was in must
    // have replaced it. In the last row that is 9, so an interrupted action is what he returns to.
    e->nextState = 99;
    player->doorUsed = true;
    player->lastDoorPos = e->pos() + Vec(r.doorDist, 0, 0);
    cop->think();
    EXPECT_EQ(e->state, r.stateAfter);
    if (r.stateAfter == 14) {
      EXPECT_FLOAT_EQ(e->waitLength, 3);
      EXPECT_EQ(e->nextState, r.stateBefore) << "back to what he was doing";
    }
  }
  // Waiting at night he turns toward the door: a step of the turn input.
  GetWorldTime().dayNight = WorldTime::NIGHT;
  e->state = 14;
  e->input.turn.x = 0;
  // The door is put three units to his side, so that he has to turn; straight ahead, a turn input
  // of zero would prove nothing.
  player->lastDoorPos = e->pos() + !e->matrix().x * 3; // to his side
  cop->think();
  EXPECT_NE(e->input.turn.x, 0);
  EXPECT_EQ(e->state, 14) << "still waiting";
  player->doorUsed = false;
}

// --- talk and events ---

TEST_F(Police02Test, IdleTalkByDay) {
  const struct {
    Int                          day;
    std::vector<std::u16string> said; // in turn, starting over
  } rows[] = {
      {8, {u"Terrence: d8", u"Terrence: d13", u"Terrence: d9", u"Terrence: d8"}},
      {9, {u"Terrence: d9", u"Terrence: d11", u"Terrence: d15", u"Terrence: d16", u"Terrence: d9"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    day(r.day);
    for (const std::u16string& said : r.said) {
      // Both lines are needed before each remark: he says nothing while talking, and the cooldown
      // from the remark before would still be running.
      quiet();
      e->talkCooldown = Time.time() - 1;
      cop->idleTalk(r.day);
      EXPECT_EQ(subtitle(), said);
      const Flt wait = e->talkCooldown - Time.time();
      if (said == u"Terrence: d15") EXPECT_NEAR(wait, 9, 1e-3f);
      else EXPECT_TRUE(wait >= 15 && wait <= 30) << wait;
    }
  }
  // Another day: a line of 7 to 14; none while he talks.
  day(12);
  quiet();
  cop->idleTalk(12);
  const std::u16string line = subtitle();
  // "Terrence: d" is 11 characters, so a longer text has at least one digit after it. Without this
  // check an empty subtitle would send the iterators below past the end.
  ASSERT_GT(line.size(), 11u);
  const Int n = std::stoi(std::string(line.begin() + 11, line.end())); // after "Terrence: d"
  EXPECT_GE(n, 7);
  EXPECT_LE(n, 14);
  quiet();
  e->talking = true;
  cop->idleTalk(12);
  EXPECT_TRUE(subtitle().empty());
}

TEST_F(Police02Test, TalkedToAtNightHeSpotsThePlayerAndByDayRemarks) {
  GetWorldTime().dayNight = WorldTime::NIGHT;
  cop->use();
  EXPECT_EQ(e->state, EnemyManager::STATE_SPOTTED);
  EXPECT_EQ(subtitle(), u"Terrence: d22");
  // By day: the cooldown, then his idle line; in the blackout nothing.
  GetWorldTime().dayNight = WorldTime::DAY;
  // Spotting has just changed his state and spoken a line, so the camera, the state and the speech
  // are put back before the daytime part.
  GetCameraControl().reset();
  e->state = 0;
  quiet();
  cop->use();
  EXPECT_FALSE(subtitle().empty());
  const Flt wait = e->talkCooldown - Time.time();
  EXPECT_TRUE(wait >= 15 && wait <= 30) << wait;
  quiet();
  GetEffectsManager().blackout = true;
  // Zero is a marker here: in the blackout even the cooldown has to stay untouched, so using him
  // costs no waiting time afterwards.
  e->talkCooldown = 0;
  cop->use();
  EXPECT_TRUE(subtitle().empty());
  EXPECT_EQ(e->talkCooldown, 0);
}

TEST_F(Police02Test, EventsStopHimTakeHimOutOrScareHim) {
  cop->setState(3);
  EXPECT_EQ(cop->routine, Police02::STOPPED);
  cop->setState(4);
  EXPECT_EQ(cop->routine, Police02::IDLE);
  EXPECT_TRUE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_FLOAT_EQ(GetGameHud().detectionLeft, 3);
  // Tried right after event 4, so that the IDLE it set shows whether an unlisted number changes
  // anything.
  cop->setState(99);
  EXPECT_EQ(cop->routine, Police02::IDLE) << "another number does nothing";
  cop->setState(6);
  EXPECT_EQ(e->state, EnemyManager::STATE_CUTSCENE);
}

// --- the tearoom ---

TEST_F(Police02Test, DaySeventeenHoldsThePlayerInTheTearoom) {
  day(17);
  EXPECT_TRUE(near(player->pos(), TEAROOM));
  EXPECT_TRUE(player->frozen);
  EXPECT_TRUE(GetCameraControl().peekView) << "the marker's view";
  // The way to face is +z because his own place at z = 14 lies straight ahead of the player's at z
  // = 10, with the same x.
  EXPECT_NEAR(player->angle.x, Angle(Vec2(0, 1)) - PI_2, 1e-4f) << "facing +z";
  EXPECT_EQ(player->sceneFlag, 1);
  EXPECT_EQ(sk.telekinesisLevel, 5);
  EXPECT_EQ(sk.mindControlLevel, 5);
  EXPECT_EQ(sk.memoryEraseLevel, 5);
  EXPECT_EQ(sk.combustionLevel, 4);
  EXPECT_EQ(cop->routine, Police02::SPEECH);
  EXPECT_TRUE(near(e->pos(), COP_TEAROOM));
  EXPECT_EQ(e->state, 2);
  EXPECT_FALSE(e->canSpot);
  EXPECT_FALSE(e->inactive);
  EXPECT_TRUE(e->noNightRest);
}

TEST_F(Police02Test, CutsceneThirtyThreeOpensTheConfrontation) {
  // The date is left at 16 and day() is not called: event 2 itself must move it to 17 and set up
  // the tearoom.
  GetWorldTime().day = 16;
  GetGameHud().detectionLeft = 0.5f;
  cop->setState(2);
  EXPECT_EQ(GetWorldTime().day, 17);
  EXPECT_EQ(cop->routine, Police02::SPEECH);
  EXPECT_TRUE(near(e->pos(), COP_TEAROOM));
  EXPECT_EQ(e->state, 2);
  EXPECT_FALSE(e->canSpot);
  EXPECT_FALSE(player->detectable);
  // The progress grows by quarters over the confrontation: 0.25 here, 0.5 when he draws the gun,
  // 0.75 with the third cross and 1 when the fan breaks loose.
  EXPECT_FLOAT_EQ(GetProfileProgress(Police02::PROFILE), 0.25f);
  EXPECT_FLOAT_EQ(GetGameHud().detectionLeft, 1) << "reset, then hidden";
  EXPECT_EQ(sk.combustionLevel, 4);
  EXPECT_EQ(sk.telekinesisLevel, 5);
}

TEST_F(Police02Test, TheSpeechAsksForAnAutosaveThenTurnsIntoTheConfrontation) {
  day(17);
  // Set to 0 so that the 9 below must come from the speech starting its action, which it does
  // together with the first line.
  e->state = 0;
  const Flt now = Time.time();
  cop->update();
  EXPECT_TRUE(player->autosaveRequest);
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(subtitle(), u"Terrence: d1");
  EXPECT_NEAR(e->talkEnd - now, 13, 1e-3f);
  // His first line runs for 13 s, and no time has passed since, so this update must leave the step
  // at 1. The loop then cuts each line short with quiet() instead of waiting.
  cop->update();
  EXPECT_EQ(cop->talkStep, 1) << "nothing while he talks";
  for (const char16_t* said : {u"Terrence: d2", u"Terrence: d3"}) {
    quiet();
    cop->update();
    EXPECT_EQ(subtitle(), said);
  }
  EXPECT_EQ(cop->routine, Police02::SPEECH);
  // Ending the third line is not enough by itself; it takes one more update to change the routine.
  quiet();
  cop->update();
  EXPECT_EQ(cop->routine, Police02::CONFRONT);
}

TEST_F(Police02Test, TheWalkieTalkieIsInHisHandBetweenItsEventsAndGoneAfter) {
  day(17);
  e->nearby = true;
  cop->update(); // the speech's first step plays action 2
  ASSERT_EQ(e->currentAction(), 2);
  // Waits a tenth of a second past the event, five frames, so that the event has been handled and
  // the walkie-talkie placed before the hand is checked.
  ASSERT_TRUE(until([&] { return e->mainMotion.time > ATTACH + 0.1f; }));
  EXPECT_TRUE(atHand(*walkie));
  EXPECT_FALSE(walkie->used);
  ASSERT_TRUE(until([&] { return walkie->used; }));
  EXPECT_GE(e->mainMotion.time, DETACH);
}

TEST_F(Police02Test, TheShotAnimationFollowsTheAngleToTheObject) {
  // The angle runs from straight up to the line from his eyes. For (1, 1.2, 0) the object is 0.4
  // below the eyes at distance 1, about 22 degrees under level, so 90 + 22 = 112. Level itself
  // still counts as up, and the change to shooting down falls between 119 and 121.
  const Vec from(0, 0, 0), up(0, 1, 0); // his eyes at 1.6
  const struct {
    Vec         at;
    const char* anim;
  } rows[] = {
      {Vec(0, 5, 1), "Anim/cop01/shoot_up.anim"},   {Vec(0, 1.6f, 1), "Anim/cop01/shoot_up.anim"}, // level: 90
      {Vec(1, 1.2f, 0), "Anim/cop01/shoot.anim"},      // 112
      {Vec(1, 1.05f, 0), "Anim/cop01/shoot.anim"},     // 119
      {Vec(1, 1.0f, 0), "Anim/cop01/shoot_down.anim"}, // 121
      {Vec(1, 0.6f, 0), "Anim/cop01/shoot_down.anim"}, // 135
      {Vec(0, -3, 0.2f), "Anim/cop01/shoot_down.anim"},
  };
  // ShotAnim is called without an object of his, so the choice depends on the three vectors alone.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.anim);
    EXPECT_STREQ(Police02::ShotAnim(from, up, r.at), r.anim);
  }
}

TEST_F(Police02Test, UnarmedHeNoticesAHeldObjectAfterHalfASecondAndStartlesToItsSide) {
  confrontation();
  e->nearby = true;
  const struct {
    const char* side;
    Flt         along; // along his x axis
    Int         action;
  } rows[] = {{"right", 2, 4}, {"left", -2, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.side);
    e->state = 2;
    ItemObject& it = *statues[0];
    // The place is worked out anew for each row from where he stands and faces. Two units along
    // his own x axis is his right and gives action 4; minus two is his left and gives action 3.
    it.pos(e->pos() + !e->matrix().x * r.along + Vec(0, 1, 0));
    hold(&it);
    // 0.4 s is 20 frames, short of the half second that takes 25. The wait after it has room for
    // the rest.
    frames(0.4f);
    EXPECT_FALSE(cop->objectNoticed);
    EXPECT_NE(e->state, 9) << "not before half a second";
    ASSERT_TRUE(until([&] { return e->state == 9; }, 1));
    EXPECT_EQ(e->currentAction(), r.action);
    EXPECT_FALSE(cop->armed);
    hold(nullptr);
    ASSERT_TRUE(until([&] { return e->state != 9; }, 3));
    EXPECT_EQ(e->state, 2) << "an ended action leaves him standing";
  }
  EXPECT_EQ(cop->scareCount, 2);
  // Nothing is noticed while telekinesis holds nothing.
  frames(1);
  EXPECT_EQ(cop->scareCount, 2);
  // The third scare draws the gun.
  ASSERT_NO_FATAL_FAILURE(scare(*statues[1]));
  EXPECT_TRUE(cop->armed);
  EXPECT_EQ(e->currentAction(), 5);
  EXPECT_EQ(e->standingChoice, 1);
  EXPECT_EQ(GetGameMusic().situation, 8);
  EXPECT_FLOAT_EQ(GetProfileProgress(Police02::PROFILE), 0.5f);
}

TEST_F(Police02Test, ArmedHeNoticesAtOnceAimsHalfASecondAndShootsByTheAngle) {
  confrontation();
  e->nearby = true;
  cop->armed = true;
  ItemObject& it = *statues[2];
  // Four up and one along z: measured from his eyes at 1.6 that is 2.4 up, about 23 degrees from
  // vertical, so the upward clip is due. No physics step runs in these frames, so the object stays
  // up there.
  it.pos(e->pos() + Vec(0, 4, 1)); // high above him
  hold(&it);
  // Exactly one frame, in which an unarmed deputy would still be waiting out his half second. The
  // half second comes afterwards, as the aim before action 6.
  Tick(20);
  e->update();
  EXPECT_TRUE(cop->objectNoticed) << "in the same frame";
  EXPECT_TRUE(near(cop->noticedPos, it.pos()));
  EXPECT_EQ(cop->target.get(), &it);
  ASSERT_TRUE(until([&] { return e->currentAction() == 6; }, 1));
  EXPECT_TRUE(Equal(e->actions[5], "Anim/cop01/shoot_up.anim"));
  EXPECT_TRUE(e->actionKinematic);
  EXPECT_FALSE(cop->objectNoticed);
}

TEST_F(Police02Test, CrossesBreakStrictlyInOrderEachForItsStatue) {
  confrontation();
  e->nearby = true;
  cop->armed = true;
  // Switched on for all four, so that one found off afterwards was switched off by a shot that
  // counted. Statue 2, aimed at too early, must keep it on.
  for (ItemObject* s : statues) s->resetEnabled = true;
  // Statue 2 before cross 1 has broken: nothing.
  ASSERT_NO_FATAL_FAILURE(shotAt(*statues[1]));
  for (DestructObject* c : crosses) EXPECT_FALSE(c->broken);
  EXPECT_TRUE(statues[1]->resetEnabled);
  const struct {
    Int  statue;
    Bool broken[3];
  } shots[] = {
      {0, {true, false, false}},
      {2, {true, false, false}}, // statue 3 before cross 2
      {1, {true, true, false}},
      {2, {true, true, true}},
  };
  // The shots go to statues 1, 3, 2 and 3. The first shot at statue 3 breaks nothing as cross 2
  // still stands; the same shot works once statue 2 has taken cross 2. A refused shot must
  // therefore not use anything up.
  for (const auto& s : shots) {
    SCOPED_TRACE(s.statue + 1);
    ASSERT_NO_FATAL_FAILURE(shotAt(*statues[s.statue]));
    for (Int i = 0; i < 3; i++) EXPECT_EQ(crosses[i]->broken, s.broken[i]) << "cross " << i + 1;
  }
  for (Int i = 0; i < 3; i++) EXPECT_FALSE(statues[i]->resetEnabled) << "left where moved";
  EXPECT_FALSE(cop->cross3.valid());
  EXPECT_FLOAT_EQ(GetProfileProgress(Police02::PROFILE), 0.75f);
  EXPECT_FALSE(cop->fanLoose);
}

TEST_F(Police02Test, AShotThatHitsNothingStillBreaksTheCrossOfItsStatue) {
  confrontation();
  e->nearby = true;
  cop->armed = true;
  // The cross depends on which statue he aimed at, not on what the bullet meets, so the order of
  // the scene cannot be lost to a miss.
  cop->gun.clear(); // no gun: no ray, nothing hit
  ASSERT_NO_FATAL_FAILURE(shotAt(*statues[0]));
  EXPECT_TRUE(crosses[0]->broken);
  EXPECT_TRUE(e->ctrl.actor.ray()) << "his body answers rays again";
}

TEST_F(Police02Test, TheLightsGoOutOnceAndTheHeldFanStartsCutsceneThirtyFour) {
  confrontation();
  e->nearby = true;
  cop->armed = true;
  // Clearing the links puts him where the three counted shots would have left him: cross3 is no
  // longer valid after its break in the test above.
  cop->cross1.clear(), cop->cross2.clear(), cop->cross3.clear(); // broken before
  statues[3]->resetEnabled = true;
  ASSERT_NO_FATAL_FAILURE(shotAt(*statues[3]));
  EXPECT_TRUE(cop->fanLoose);
  EXPECT_FALSE(statues[3]->resetEnabled);
  EffectsManager& fx = GetEffectsManager();
  EXPECT_TRUE(fx.elecOn);
  // A second after the lights went out the fan breaks loose: it hangs
  // free, spinning on, seen from "fanCam".
  ASSERT_TRUE(until([&] { return !cop->fanBreaking; }, 2));
  EXPECT_FALSE(fan->actor().kinematic());
  EXPECT_TRUE(fan->actor().collision());
  EXPECT_TRUE(Equal(fan->animName, "Anim/items/tearoomceilingfan2.anim"));
  EXPECT_FLOAT_EQ(GetProfileProgress(Police02::PROFILE), 1);
  EXPECT_EQ(GetCameraControl().mode, 7);
  EXPECT_TRUE(near(GetCameraControl().shotPos, fanCam->pos()));
  // Statue 4 once more: the lights stay as they are.
  ASSERT_NO_FATAL_FAILURE(shotAt(*statues[3]));
  EXPECT_FALSE(cop->fanBreaking);
  // Held spinning: the cutscene after 3 s, not before.
  CutsceneDirector& director = GetCutsceneDirector();
  hold(fan);
  // 2.8 s is 140 frames, a little short of the 3 s he waits. The next wait gives it one more
  // second, so a cutscene that started early or much too late fails.
  frames(2.8f);
  EXPECT_EQ(director.number, 0);
  ASSERT_TRUE(until([&] { return director.number != 0; }, 1));
  EXPECT_EQ(director.number, 34);
  EXPECT_EQ(director.paramA, 21);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_EQ(cop->routine, Police02::AWAY);
  // Telekinesis is asked to let go of the fan, since the cutscene starts while the player still
  // holds it.
  EXPECT_TRUE(sk.releaseRequest);
  EXPECT_EQ(GetGameMusic().situation, 5);
}

TEST_F(Police02Test, TheFanBreaksLooseOneSecondAfterTheLightsGoOut) {
  confrontation();
  e->nearby = true;
  // Both flags are set by hand in place of the shot, so that the second is counted from the first
  // frame here and not from somewhere inside an action.
  cop->fanBreaking = cop->fanLoose = true;
  // 48 frames reach 0.96 s and the fan still hangs; the 3 frames further down bring it to 1.02 s,
  // just over the second.
  frames(0.96f);
  EXPECT_TRUE(cop->fanBreaking);
  EXPECT_TRUE(fan->actor().kinematic());
  frames(0.06f);
  EXPECT_FALSE(cop->fanBreaking);
  EXPECT_FALSE(fan->actor().kinematic());
}

TEST_F(Police02Test, NothingOfTheConfrontationRunsOnAnotherDay) {
  confrontation();
  e->nearby = true;
  // The date alone is changed, without day(), so the routine remains CONFRONT. The 50 frames are
  // twice what he needs to notice a held object, so it is the date that holds him back.
  GetWorldTime().day = 16;
  hold(statues[0]);
  frames(1);
  EXPECT_FALSE(cop->objectNoticed);
  EXPECT_EQ(cop->scareCount, 0);
}

// --- death and save ---

TEST_F(Police02Test, DieSetsTheAchievementBleedsAndLetsThePlayerGo) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ASSERT_TRUE(stats.initialised);
  // The first pass runs with no stats object, which die() must bear while doing all the rest. The
  // log is cleared each time, so the list belongs to that pass.
  for (Bool withStats : {false, true}) {
    SCOPED_TRACE(withStats);
    ST::Harness::Log().clear();
    g.achievements = withStats ? &stats : nullptr;
    // Freezes the player anew for the second pass, as the first death has let him go. The two
    // ASSERTs make sure there is something for die() to undo.
    day(17);
    ASSERT_TRUE(player->frozen);
    ASSERT_EQ(player->sceneFlag, 1);
    cop->die();
    std::vector<std::string> set;
    for (const Platform::CallRecord& c : ST::Harness::Log().records("SetAchievement")) set.push_back(c.args);
    // The whole list is compared, so an achievement set twice, or another one beside it, fails as
    // well.
    EXPECT_EQ(set, withStats ? std::vector<std::string>{"ACH_KILL_17"} : std::vector<std::string>{});
    EXPECT_EQ(player->sceneFlag, 0);
    EXPECT_FALSE(player->frozen);
    EXPECT_FALSE(GetCameraControl().peekView);
    EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, HEAD));
    EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, EYES));
    EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, BODY));
    EXPECT_TRUE(GetEffectsManager().bloodOn);
  }
  ST::Harness::Reset();
}

TEST_F(Police02Test, HisRoutineIsSavedAndAShortBlockLeavesItAsItWas) {
  cop->routine = Police02::CONFRONT;
  Police02* loaded = VedrinTest::ReloadedScript<Police02>(*e, Police02::CONFRONT);
  ASSERT_NE(loaded, nullptr);
  VedrinTest::ExpectShortRoutineRefused(*loaded, Police02::SPEECH, Police02::PATROL);
  // Kept as the design has it: spawning runs setup and the day's set-up,
  // which replace the saved routine.
  Police02* again = VedrinTest::ReloadedScript<Police02>(*e, Police02::CONFRONT);
  ASSERT_NE(again, nullptr);
  // The state is set so that the next step spawns him. The date is still the fixture's day 12, so
  // he ends up on his patrol although CONFRONT was loaded.
  again->owner->state = 4;
  step(*again->owner);
  EXPECT_EQ(again->routine, Police02::PATROL);
}

// --- whistling and the fan's sounds, with the sound layer on the stand-ins ---

class Police02Sounds : public Police02Test {
 protected:
  void SetUp() override {
    Police02Test::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Police02Sounds"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    std::filesystem::create_directories(files.path("data/Sound/VoiceOvers_en"));
    std::filesystem::create_directories(files.path("data/sound/sfx"));
    for (const char* n : {"Sound/VoiceOvers_en/vo_male_whistle.wav", "Sound/VoiceOvers_en/vo_male_whistle2.wav",
                          "Sound/VoiceOvers_en/vo_male_whistle3.wav", "sound/sfx/object_ceiling_fan_destroy.wav",
                          "sound/sfx/object_ceiling_fan_fast.wav"})
      ASSERT_TRUE(SndTest::WriteSoundFile(files.path(std::string("data/") + n),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(88200, 4000))));
    ASSERT_TRUE(InitSound());
    // Goes on only once a sleeper is waiting on the manual clock, so that the ticks of the test
    // find it there.
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    // His voice and the fan's sound are let go while the sound layer still runs, before ShutSound.
    e->voice.del();
    if (fan && fan->itemSound) fan->itemSound->del();
    {
      // Time stands still on the manual clock unless something moves it, so the pump keeps it
      // going while ShutSound waits; a sleeper would otherwise not wake to finish.
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    Police02Test::TearDown();
  }
};

TEST_F(Police02Sounds, HeWhistlesNearThePlayerOnHisFloorOnlyAtRest) {
  const struct {
    const char* what;
    Int         state, routine;
    Vec         player; // from him
    Flt         distance;
    Bool        cinematic, whistles;
  } rows[] = {
      {"at rest, near", 0, Police02::PATROL, Vec(2, 0.9f, 0), 2, false, true},
      {"waiting", 14, Police02::PATROL, Vec(2, 0.9f, 0), 2, false, false},
      {"acting", 9, Police02::PATROL, Vec(2, 0.9f, 0), 2, false, false},
      {"too far", 0, Police02::PATROL, Vec(6, 0.9f, 0), 6, false, false},
      {"upstairs", 0, Police02::PATROL, Vec(2, 4.9f, 0), 2, false, false},
      {"the day-17 speech", 0, Police02::SPEECH, Vec(2, 0.9f, 0), 2, false, false},
      {"a scene's camera", 0, Police02::PATROL, Vec(2, 0.9f, 0), 2, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts without a voice, so a whistle from the row before cannot pass for a new one.
    e->voice.del();
    day(12);
    // Written after day(12), which would put him back on patrol and undo the row's routine and
    // state.
    cop->routine = r.routine;
    e->state = r.state;
    player->pos(e->pos() + r.player);
    // In the "upstairs" row this stays at 2, the same as in the row that whistles, so the height
    // between them is what must keep him silent.
    e->distToPlayer = r.distance;
    GetCameraControl().cinematic = r.cinematic;
    cop->update();
    EXPECT_EQ(e->voice.playing(), r.whistles);
    if (r.whistles) {
      // The name is looked for without its number and ending, so whichever of the three whistles
      // was picked will match.
      EXPECT_NE(std::u16string(e->voice.name()()).find(u"Sound/VoiceOvers_en/vo_male_whistle"), std::u16string::npos);
    }
  }
}

TEST_F(Police02Sounds, TheLooseFanSpinsOnOnceItsBreakingSoundHasRunOut) {
  confrontation();
  cop->fanLoose = true;
  // The breaking sound still far from its end: it plays on.
  fan->itemSound.reset(new Sound);
  // Played without looping, so the loop flag tells the two sounds apart: think() must leave it off
  // here and have it on after the change.
  ASSERT_TRUE(fan->itemSound->play("sound/sfx/object_ceiling_fan_destroy.wav", fan->pos(), 1, false, 1));
  cop->think();
  EXPECT_FALSE(fan->itemSound->loop());
  // Run out (as when it ended between two frames): the fast loop.
  fan->itemSound->stop();
  cop->think();
  EXPECT_TRUE(fan->itemSound->loop());
  EXPECT_TRUE(fan->itemSound->playing());
  EXPECT_NE(std::u16string(fan->itemSound->name()()).find(u"object_ceiling_fan_fast"), std::u16string::npos);
}
} // namespace police02_test
