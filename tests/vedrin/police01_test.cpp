// McGuffin's script on the physics stand-in and the manual clock: his
// set-up and day set-ups, the night watch of day 5 to its end (the yard
// light broken, the rat poison held and put away, the morning of day 6 and
// both saves in a save folder of the test's) or to the catch, the day-6
// table talk and its chatter, the garage walk, the end count, his death
// with the head thrown off, his saved bytes and the exit for a yard light
// that is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "characters/police01.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/destruct_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/trigger_object.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "testing/temp_dir.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

extern GameSaves Saves;

namespace police01_test {
using VedrinTest::Listener;

// "cop.mesh" on "cop.skel": the actor's bones with his hand and head
// points, and four named parts (the death takes off parts 1 and 2).
const Vec HAND(0.3f, 1.0f, 0.2f), HEAD_POINT(0, 1.7f, 0.1f);
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"cop.skel")) return VedrinTest::LoadActorSkeleton(s, name);
  VedrinTest::LoadActorSkeleton(s, u"actor.skel");
  for (const auto& [point, at] : {std::pair{"HandPoint", HAND}, std::pair{"headPoint", HEAD_POINT}}) {
    SkelPoint& p = s.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", point);
    p.pos = at;
    p.bone = 0;
  }
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (Equal(name(), u"lamp.mesh")) { // the yard light: one part
    VedrinTest::NameParts(m, {"glass"});
    m.box = Box(Vec(-0.1f, -0.2f, -0.1f), Vec(0.1f, 0, 0.1f));
    return true;
  }
  if (!Equal(name(), u"cop.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"body", "Jacket", "BodyHide", "badge"});
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"cop.skel"));
  return true;
}
// His actions: 1 smoking, 2 looking around.
const VedrinTest::EventAnim ANIMS[] = {{u"anim/smoke.anim", 2, {}}, {u"anim/look.anim", 2, {}}};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }
// The cigarette and the head: items of their own; no smoke template.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  const Bool cig = Equal(name(), u"obj/special/cig.obj");
  if (!cig && !Equal(name(), u"Characters/cop01/head.obj")) return false;
  t.type(true, "OBJ_ITEM");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(t, u"name", cig ? u"cig" : u"copHead");
  return true;
}

// All in the test world's one area, where the made objects go.
const Vec NIGHTCOP[] = {Vec(8, 0.1f, 20), Vec(8, 0.1f, 22), Vec(10, 0.1f, 22)};
const Vec POLICE01[] = {Vec(3, 0.1f, 6), Vec(3, 0.1f, 7)};
const Vec START[] = {Vec(8.5f, 0.1f, 10.8f), Vec(8.5f, 0.1f, 9.8f)};
const Vec FAR(30, 0.9f, 30);

class McGuffin : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&    cc = GetCameraControl();
  CutsceneDirector& director = GetCutsceneDirector();
  Police01*         cop = nullptr;
  DestructObject*   light = nullptr;
  ObjLightCone*     lamp = nullptr;
  ItemObject*       poison = nullptr;
  Listener *        mother = nullptr, *maid = nullptr;
  MVTest::TempDir   saves;
  Str               savedFolder;

  void SetUp() override {
    ScriptWorld::SetUp();
    // The clock needs the stars (a death test's own process builds it anew).
    std::filesystem::create_directories(files.path("data/gfx/sky"));
    Image stars;
    ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
    GetWorldTime().day = 5;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His death's blood bursts.
    std::filesystem::create_directories(files.path("data/particle"));
    for (const char16_t* burst : {u"data/particle/bloodburst.particle", u"data/particle/bloodburst2.particle"})
      ASSERT_TRUE(Particles().save(burst, false));
    // His lines "d<n>" and the game's text 19 (one row for each other category).
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == Police01::CATEGORY)
        for (Int n = 1; n <= 9; n++) rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + "d" + n)()}});
      else if (c == Localization::GAMETEXT) rows.push_back({cat, u"19", {u"garage"}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    waypoint(u"nightcop", NIGHTCOP);
    waypoint(u"police01", POLICE01);
    waypoint(u"start", START);
    cc.reset();
    director.reset();
    savedFolder = g.saveFolder;
    g.saveFolder = Str((saves.path() + "/").c_str());
    GetGameMenu().mainWindow.profileName = u"Ana";
    std::filesystem::create_directories(saves.file("Ana"));
    player = &VedrinTest::NewPlayer(g, FAR);
    light = &yardLight(Vec(9, 3, 21));
    lamp = &coneLight(u"yardLight", Vec(9, 2.9f, 21));
    poison = &VedrinTest::NewItem(g, u"ratpoison", Vec(20, 0.5f, 20));
    // The morning's preset brings the snow: its water mesh last.
    for (const char16_t* t : {u"nightMom", u"bed", u"bed", u"watermesh"}) trigger(t);
    mother = listener(u"mother", Vec(14, 0, 2));
    maid = listener(u"maid02", Vec(14, 0, 4));
    e = &character(u"Police01", Vec(5, 0, 20));
    cop = dynamic_cast<Police01*>(e->script);
    ASSERT_NE(cop, nullptr);
    e->nearby = true;
    cop->setup();
  }
  void TearDown() override {
    cc.reset();
    director.reset();
    GetInventory().held.clear();
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().slowMotion(0, 1);
    VedrinTest::ClearJournalProfiles();
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    GetEnvironmentPresets().apply(u"Data/LocalData/summerday.environment.txt", 0, 2); // the weather off
    GetEnvironmentPresets().lastPreset.clear();
    GetSkillManager().phase = 0;
    g.saveFolder = savedFolder;
    GetGameMenu().mainWindow.profileName.clear();
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.triggers.clear();
    g.coneLights.clear();
    g.destructibles.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  template <size_t N> void waypoint(const char16_t* name, const Vec (&points)[N]) {
    Game::Waypoint w;
    for (const Vec& p : points) w.New(p);
    VedrinTest::SaveWaypoint(*folder, Str8(name)(), w);
  }
  EnemyManager& character(const char16_t* name, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"cop.mesh");
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action1", u"anim/smoke.anim");
    MVTest::TextParam(p, u"action2", u"anim/look.anim");
    p.sortParams();
    c.create(p);
    return c;
  }
  // A character of that name whose script keeps the events it is sent.
  Listener* listener(const char16_t* name, const Vec& at) {
    EnemyManager& c = character(name, at);
    Listener*     l = new Listener(c);
    delete c.script;
    c.script = l;
    return l;
  }
  DestructObject& yardLight(const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"lamp.mesh"));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", u"yardLight");
    p.sortParams();
    DestructObject& d = g.destructibles.New();
    d.create(p);
    return d;
  }
  ObjLightCone& coneLight(const char16_t* name, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    ObjLightCone& l = g.coneLights.New();
    l.create(p);
    return l;
  }
  TriggerObject& trigger(const char16_t* name) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(1, 0, 1));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    TriggerObject& t = g.triggers.New();
    t.create(p);
    return t;
  }
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  void quiet(EnemyManager& c) {
    c.talking = false;
    c.talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
  // The night watch begun as the player's "nightMom" begins it, at night.
  void beginWatch() {
    GetWorldTime().day = 5;
    GetWorldTime().dayNight = WorldTime::NIGHT;
    cop->setDay(5);
    e->setInactive(false);
    cop->setState(5);
  }
  Bool hidden(CChar8* part) const {
    for (Int i = 0; i < e->mesh->parts.elms(); i++)
      if (Equal(e->mesh->parts[i].name, part)) return VedrinTest::Hidden(*e->mesh, i);
    return false;
  }
};

// --- set-up and days ---

TEST_F(McGuffin, SetupFindsTheYardLightAndTakesHimOutOfPlay) {
  EXPECT_EQ(e->displayName, Str("McGuffin"));
  EXPECT_EQ(g.character(21), e);
  EXPECT_EQ(e->followUpCutscene, 42);
  EXPECT_EQ(e->targetDay, 20);
  EXPECT_EQ(cop->routine, Police01::STANDING) << "0 becomes 10";
  EXPECT_EQ(cop->yardLight.get(), light);
  EXPECT_EQ(light->power, 5);
  EXPECT_EQ(cop->yardLamp.get(), lamp);
  EXPECT_NE(cop->handPoint, nullptr);
  EXPECT_TRUE(e->inactive);
  EXPECT_FALSE(e->flammable);
  EXPECT_EQ(e->decalKind, 2);
  EXPECT_FALSE(cop->crowdSound.playing());
  // A routine of his own is kept.
  cop->routine = Police01::TO_GARAGE;
  cop->setup();
  EXPECT_EQ(cop->routine, Police01::TO_GARAGE);
}

TEST_F(McGuffin, EachDaySetsHimUp) {
  waypoint(u"copClass", {Vec(26, 0.1f, 34), Vec(27, 0.1f, 34)});
  waypoint(u"cop_tocarage", {Vec(4, 0.1f, 44), Vec(5, 0.1f, 44)});
  waypoint(u"cops16", {Vec(6, 0.1f, 36), Vec(7, 0.1f, 36)});
  waypoint(u"Cutscene13", {Vec(12, 0.1f, 30)});
  const struct {
    Int         day;
    Bool        inactive, noNightRest;
    Int         routine, state;
    Flt         talkRange;
    Vec         at; // (0, 0, 0): where he stood
    const char* hiddenPart;
  } rows[] = {
      {1, true, false, Police01::STANDING, 2, 2, Vec(0, 0, 0), "Jacket"},
      {4, true, true, Police01::STANDING, 4, 2, Vec(0, 0, 0), "BodyHide"}, // his state left as it was
      {6, false, false, Police01::REMARKS, 0, 7, POLICE01[0], "BodyHide"},
      {11, true, false, Police01::REMARKS, 0, 2, POLICE01[0], "Jacket"},
      {13, true, false, Police01::STANDING, 2, 2, Vec(26, 0.1f, 34), "Jacket"},
      {14, true, false, Police01::STANDING, 2, 2, Vec(13, 0.1f, 30), "BodyHide"}, // a metre beside the mark
      {15, true, false, Police01::TO_GARAGE, 0, 2, Vec(4, 0.1f, 44), "BodyHide"},
      {16, false, false, Police01::STANDING, 2, 2, Vec(7, 0.1f, 36), "BodyHide"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    e->setInactive(true);
    e->noNightRest = false;
    e->state = 4;
    cop->routine = Police01::IDLE;
    e->mesh->showAll();
    const Vec before = e->pos();
    cop->setup();
    cop->setDay(r.day);
    EXPECT_EQ(e->inactive, r.inactive);
    EXPECT_EQ(e->noNightRest, r.noNightRest);
    EXPECT_EQ(cop->routine, r.routine);
    EXPECT_EQ(e->state, r.state);
    EXPECT_FLOAT_EQ(e->idleTalkRange, r.talkRange);
    EXPECT_TRUE(hidden(r.hiddenPart));
    const Vec at = r.at == Vec(0, 0, 0) ? before : r.at;
    EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(at.x, at.z)), 0.05f);
    EXPECT_TRUE(VedrinTest::Hidden(*light->mesh(), 0)) << "the yard light hidden by day";
  }
  // Day 16 also takes away his sight; day 14 leaves a garage walk be.
  EXPECT_FALSE(e->canSpot);
  cop->routine = Police01::TO_GARAGE;
  cop->setDay(14);
  EXPECT_EQ(cop->routine, Police01::TO_GARAGE);
}

// --- the night watch ---

TEST_F(McGuffin, TheNightWatchEndsWithTheMorningOfDaySixSavedTwice) {
  beginWatch();
  ASSERT_EQ(cop->routine, Police01::NIGHT_WATCH);
  EXPECT_FALSE(e->inactive);
  EXPECT_EQ(light->power, 4) << "combustion breaks it now";
  EXPECT_FALSE(VedrinTest::Hidden(*light->mesh(), 0));
  EXPECT_LT(Dist(e->pos(), NIGHTCOP[0]), 0.2f);
  EXPECT_EQ(e->waypointName, Str("nightcop"));
  EXPECT_EQ(e->pointIndex, 1);
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  ItemObject* cig = cop->cigarette.get();
  ASSERT_NE(cig, nullptr) << "the cigarette made near him";
  cop->think();
  EXPECT_LT(Dist(cig->pos(), cop->handPoint->pos), 1e-3f) << "in his hand";
  // The poison held while the light still burns does not count.
  Inventory& inv = GetInventory();
  inv.held.set(poison);
  cop->update();
  EXPECT_FALSE(cop->poisonSeen);
  inv.held.clear();
  cop->update();
  EXPECT_EQ(cop->routine, Police01::NIGHT_WATCH);
  // The light broken: the lamp goes out, he walks to the second point and
  // says line 2 (the test world has no path: he arrives at once, and the
  // look around, action 2, follows the smoking).
  quiet(*e);
  light->toPieces();
  cop->update();
  EXPECT_FALSE(lamp->switchedOn);
  EXPECT_FALSE(cop->yardLight.valid());
  EXPECT_EQ(e->moveGoal, NIGHTCOP[1]);
  EXPECT_EQ(subtitle(), u"McGuffin: d2");
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_FALSE(e->hold);
  // The poison held once, then put away: the night ends.
  inv.held.set(poison);
  cop->update();
  EXPECT_TRUE(cop->poisonSeen);
  EXPECT_EQ(cop->routine, Police01::NIGHT_WATCH);
  inv.held.clear();
  cop->update();
  EXPECT_EQ(cop->routine, Police01::REMARKS);
  EXPECT_FLOAT_EQ(GetProfileProgress(Police01::PROFILE), 1);
  EXPECT_TRUE(g.triggers[0].triggered && !g.triggers[0].removeRequest) << "nightMom";
  EXPECT_TRUE(g.triggers[1].triggered && g.triggers[1].removeRequest && g.triggers[2].removeRequest) << "bed";
  EXPECT_EQ(mother->events, std::vector<Int>{3});
  EXPECT_EQ(maid->events, std::vector<Int>{1});
  EXPECT_FALSE(e->ctrl.actor.collision() || e->ctrl.actor.ray()) << "his body out of play";
  EXPECT_LT(Dist(Vec2(e->pos().x, e->pos().z), Vec2(POLICE01[0].x, POLICE01[0].z)), 0.05f);
  EXPECT_TRUE(hidden("Jacket"));
  EXPECT_FALSE(hidden("BodyHide"));
  EXPECT_LT(Dist(player->pos(), START[0] + Vec(0, 0.5f, 0)), 0.2f) << "the player back at \"start\"";
  EXPECT_EQ(GetEnvironmentPresets().lastPreset, Str("Data/LocalData/cloudy.environment.txt"));
  const WorldTime& t = GetWorldTime();
  EXPECT_EQ(t.day, 6);
  EXPECT_FLOAT_EQ(t.secondsOfDay, (8 * 60 + 25) * 60);
  EXPECT_EQ(director.number, 41) << "he wakes up in his room";
  for (const char* file : {"Ana/autosave.sav", "Ana/Chapter 05c.sav"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(std::filesystem::exists(saves.file(file)));
    File f;
    ASSERT_TRUE(f.readTry(Str(saves.file(file).c_str())));
    SavedGame game;
    ASSERT_TRUE(game.read(f)) << "a whole saved game";
    EXPECT_EQ(game.time.day, 6);
  }
  // Over: the watch runs no more.
  cop->update();
  EXPECT_EQ(mother->events.size(), 1u);
}

TEST_F(McGuffin, APlayerInViewWithinTenIsCaught) {
  const struct {
    Flt  dist;
    Bool inView, caught;
  } rows[] = {{9.9f, true, true}, {10, true, false}, {3, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dist);
    cc.reset();
    beginWatch();
    quiet(*e);
    e->playerInView = r.inView;
    e->distToPlayer = r.dist;
    cop->update();
    EXPECT_EQ(cop->routine, r.caught ? Police01::IDLE : Police01::NIGHT_WATCH);
    EXPECT_EQ(cc.cinematic, r.caught) << "the map closed on the caught player";
    EXPECT_EQ(subtitle(), r.caught ? u"McGuffin: d1" : u"");
  }
}

TEST_F(McGuffin, HeGreetsTheNearPlayerOnce) {
  beginWatch();
  quiet(*e);
  e->distToPlayer = 2.5f;
  cop->think();
  EXPECT_EQ(subtitle(), u"McGuffin: d3");
  EXPECT_TRUE(cop->greeted);
  quiet(*e);
  cop->think();
  EXPECT_EQ(subtitle(), u"") << "once";
  cop->routine = Police01::REMARKS;
  cop->greeted = false;
  cop->think();
  EXPECT_FALSE(cop->greeted) << "only on the watch";
}

TEST_F(McGuffin, AYardLightThatIsGoneEndsTheProgram) {
  cop->yardLight.clear();
  g.destructibles.clear();
  const struct {
    const char* what;
    const char* text;
  } rows[] = {{"the watch without its light", "Error:61435 \n Yardlight has been already destroyed"}};
  for (const auto& r : rows) EXPECT_EXIT(cop->setState(5), testing::ExitedWithCode(255), r.text) << r.what;
}

// --- the dinner ---

TEST_F(McGuffin, TheTableTalkSkipsATalkingListenersStepYetMovesOn) {
  // The father (20) and the mother (16) at the table beside him.
  EnemyManager& father = character(u"Father", Vec(4, 0, 6));
  EnemyManager& nancy = *g.character(16);
  ASSERT_EQ(g.character(20), &father);
  GetWorldTime().day = 6;
  cop->setDay(6);
  // Step 0: the father to the mother, 5 s; then 5.2 s of cooldown.
  Flt now = Time.time();
  cop->idleTalk(6);
  EXPECT_TRUE(father.talking);
  EXPECT_NEAR(father.talkEnd - now, 5, 1e-3f);
  EXPECT_EQ(father.listener, 16);
  EXPECT_NEAR(e->talkCooldown - now, 5.2f, 1e-3f);
  EXPECT_EQ(cop->tableStep, 1);
  // Step 1 is the mother's, to the father who still talks: skipped, the
  // step and the cooldown go on.
  quiet(nancy);
  cop->idleTalk(6);
  EXPECT_FALSE(nancy.talking);
  EXPECT_EQ(cop->tableStep, 2);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 2.2f, 1e-3f);
  // Step 2: the father to him, then on through the table.
  quiet(father);
  cop->idleTalk(6);
  EXPECT_TRUE(father.talking);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 6.2f, 1e-3f);
  // Step 9 is his own line 9 to the father.
  for (Int s = 3; s < 9; s++) quiet(father), quiet(nancy), quiet(*e), cop->idleTalk(6);
  ASSERT_EQ(cop->tableStep, 9);
  quiet(father), quiet(*e);
  now = Time.time();
  cop->idleTalk(6);
  EXPECT_EQ(subtitle(), u"McGuffin: d9");
  EXPECT_NEAR(e->talkEnd - now, 5, 1e-3f);
  EXPECT_EQ(e->listener, 20);
  // The last step, 13, is the mother's; after it the chatter begins.
  for (Int s = 10; s < 14; s++) quiet(father), quiet(nancy), quiet(*e), cop->idleTalk(6);
  EXPECT_NEAR(e->talkCooldown - Time.time(), 13.2f, 1e-3f);
  ASSERT_EQ(cop->tableStep, 14);
  const Flt cooldown = e->talkCooldown;
  cop->idleTalk(6);
  EXPECT_EQ(cop->routine, Police01::CHATTER);
  EXPECT_EQ(cop->tableStep, 0);
  EXPECT_EQ(e->talkCooldown, cooldown) << "the last step keeps the cooldown";
  cop->idleTalk(6);
  EXPECT_EQ(cop->tableStep, 0) << "no table talk in the chatter";
  // Only on day 6.
  cop->routine = Police01::REMARKS;
  cop->idleTalk(5);
  EXPECT_EQ(cop->tableStep, 0);
}

TEST_F(McGuffin, TheChatterHistoryNeverBlocksPickZero) {
  Random = Randomizer(0x1234567u, 0x89ABCDEu, 0x2468ACEu);
  GetWorldTime().day = 6;
  cop->setDay(6);
  cop->routine = Police01::CHATTER;
  e->distToPlayer = 5;
  Int  picks = 0, zeroAfterZero = 0;
  Bool shiftedRight = true, neverBlocked = true;
  for (Int i = 0; i < 2000; i++) {
    const Int before[3] = {cop->lastPicks[0], cop->lastPicks[1], cop->lastPicks[2]};
    cop->chatterTime = Time.time() - 1;
    cop->update();
    if (cop->chatterTime <= Time.time()) continue; // a pick the history blocked
    picks++;
    const Int pick = cop->lastPicks[0];
    for (Int b : before) neverBlocked &= !(b != 0 && b == pick);
    if (pick == 0 && before[0] == 0 && picks > 1) zeroAfterZero++;
    shiftedRight &= cop->tableStep == pick && cop->lastPicks[1] == (before[0] == 0 ? -1 : before[0]) &&
                    cop->lastPicks[2] == (before[1] == 0 ? -1 : before[1]);
  }
  EXPECT_GT(picks, 100);
  EXPECT_TRUE(neverBlocked) << "a pick in the history is not spoken again";
  EXPECT_TRUE(shiftedRight);
  EXPECT_GT(zeroAfterZero, 0) << "pick 0 follows pick 0";
  // Nothing from afar.
  e->distToPlayer = 10;
  cop->chatterTime = Time.time() - 1;
  cop->update();
  EXPECT_LT(cop->chatterTime, Time.time());
}

// --- the garage walk and the end count ---

TEST_F(McGuffin, TheGarageWalkRequestsOneAutosaveAndShowsItsShotOnce) {
  Game::ObjParams m = MVTest::ObjTemplate(Vec(4, 2, 46));
  MVTest::TextParam(m, u"name", u"copToCarage1");
  m.sortParams();
  g.cutsceneCams.New().create(m);
  waypoint(u"cop_tocarage", {Vec(4, 0.1f, 44), Vec(5, 0.1f, 44), Vec(6, 0.1f, 44)});
  GetWorldTime().day = 15;
  cop->setDay(15);
  ASSERT_EQ(cop->routine, Police01::TO_GARAGE);
  // Point 0: the subtitle, and the autosave once 0.5 s have passed.
  e->prevPointIndex = 0;
  player->autosaveRequest = false;
  Int updates = 0;
  Flt walked = 0;
  while (!player->autosaveRequest && updates < 100) walked = cop->walkTime, Tick(40), cop->update(), updates++;
  EXPECT_GT(updates, 10);
  EXPECT_LE(walked, 0.5f) << "asked once past 0.5 s of walk";
  EXPECT_GT(cop->walkTime, 0.5f);
  EXPECT_EQ(subtitle(), u"garage");
  player->autosaveRequest = false;
  for (Int i = 0; i < 50; i++) Tick(40), cop->update();
  EXPECT_FALSE(player->autosaveRequest) << "once";
  // Point 1: the shot came with the first update, at point 0: not again for
  // 100 s.
  e->prevPointIndex = 1;
  cop->update();
  EXPECT_FALSE(cc.cinematic);
  cop->cameraTime = 0;
  cop->update();
  EXPECT_TRUE(cc.cinematic) << "the marker's shot tracking his head";
  // Point 8 without his sight: done.
  cc.reset();
  e->canSpot = false;
  e->prevPointIndex = 8;
  cop->update();
  EXPECT_EQ(cop->routine, Police01::GARAGE_DONE);
  EXPECT_EQ(e->state, 2);
  g.cutsceneCams.clear();
}

TEST_F(McGuffin, TheEndCountStartsCutsceneThirtyFiveAfterEightSeconds) {
  cop->routine = Police01::END_COUNT;
  player->freeze(true);
  Int updates = 0;
  while (director.number == 0 && updates < 200) cop->update(), updates++;
  // 8 s of updates of 0.1 (the float sum may pass 8 an update early).
  EXPECT_GE(updates, 80);
  EXPECT_LE(updates, 81);
  EXPECT_EQ(director.number, 35);
  EXPECT_EQ(director.paramA, 3);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(player->frozen);
  // Started once: the scene is not begun anew by the later updates.
  director.step = 2;
  cop->update();
  EXPECT_EQ(director.step, 2);
}

// --- death ---

TEST_F(McGuffin, HisDeathThrowsOffTheHeadItMade) {
  // Another item made last: the push must not go to it.
  ItemObject& other = VedrinTest::NewItem(g, u"crate", Vec(20, 5, 20));
  cop->die();
  ItemObject* head = cop->head.get();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->name, Str("copHead"));
  EXPECT_LT(Dist(head->pos(), e->skel.findPoint("headPoint")->pos), 0.05f);
  // A step of physics: the head rises against the other item's fall.
  MV::Physics.startSimulation(0.02f);
  MV::Physics.stopSimulation();
  EXPECT_GT(head->actor().vel().y, other.actor().vel().y);
  EXPECT_EQ(e->mesh->parts.elms(), 2) << "parts 1 and 2 taken off";
  EXPECT_EQ(Str(e->mesh->parts[1].name), Str("badge"));
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(e->decal);
  EXPECT_FLOAT_EQ(Time.speed(), 0.2f) << "slow motion";
  // Without the head's template no item is pushed.
  ResourceLoader<Game::ObjParams> = nullptr;
  Game::ObjParams::_Objs.del();
  const Vec rest = other.actor().vel();
  cop->die();
  EXPECT_FALSE(cop->head.valid());
  MV::Physics.startSimulation(0.02f);
  MV::Physics.stopSimulation();
  EXPECT_LE(other.actor().vel().y, rest.y);
}

// --- his save ---

TEST_F(McGuffin, HisRoutineAndAutosaveFlagAreSaved) {
  const struct {
    Int  routine;
    Bool done, loadedDone;
  } rows[] = {{Police01::REMARKS, true, true}, {Police01::REMARKS, false, false}, {Police01::TO_GARAGE, false, true}};
  for (const auto& r : rows) {
    File f;
    f.writeMem();
    cop->routine = r.routine;
    cop->autosaveDone = r.done;
    cop->save(f);
    EXPECT_EQ(f.size(), 5);
    f.pos(0);
    cop->routine = Police01::IDLE;
    cop->autosaveDone = false;
    EXPECT_TRUE(cop->load(f));
    EXPECT_EQ(cop->routine, r.routine);
    EXPECT_EQ(cop->autosaveDone, r.loadedDone) << r.routine << " " << r.done;
  }
  // A short block leaves him as he is.
  for (Int bytes : {0, 3, 4}) {
    File f;
    f.writeMem();
    const Int routine = Police01::TO_GARAGE;
    f.put(&routine, bytes);
    f.pos(0);
    cop->routine = Police01::STANDING;
    cop->autosaveDone = false;
    EXPECT_TRUE(cop->load(f));
    EXPECT_EQ(cop->routine, Police01::STANDING) << bytes;
    EXPECT_FALSE(cop->autosaveDone) << bytes;
  }
  // The whole character round trip.
  cop->routine = Police01::NIGHT_WATCH;
  ASSERT_NE(VedrinTest::ReloadedScript<Police01>(*e, Police01::NIGHT_WATCH), nullptr);
}
} // namespace police01_test
