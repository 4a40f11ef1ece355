// Alastair's script on the physics stand-in and the manual clock, in a small
// house of his props: the days' set-ups, the bottle handed over (a chore),
// day 5's rat poison remark and beds, day 6's lights job with and without
// the water poured (the ice field on his way), the ice stick pulled starting
// his fall, the fall's events, his lines and his death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor_rig.h"
#include "application/mouse.h"
#include "characters/butler.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "testing/lod_choice.h"
#include "testing/scoped_env.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

// The tests need this object's mode set to MAIN. SetUp stores the earlier value in savedMode and
// TearDown writes it back, so other tests in the program see it unchanged.
extern GameSaves Saves;

namespace butler_test {
namespace ST = Platform::Steam;

// "butler.mesh": the actor's body with his hidden "icestick"; "bulbs.mesh"
// one part in a material of its own, whose glow the repair sets.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (Equal(name(), u"butler.mesh")) {
    // The order of the names is the part index the tests use: part 0 is the body and part 1 his
    // own ice stick. EachDayPlacesHimAndHisProps checks the hidden flag of both by these numbers.
    VedrinTest::NameParts(m, {"body", "icestick"});
    m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
    m.skeleton(Skeletons.require(u"actor.skel"));
    return true;
  }
  if (Equal(name(), u"bulbs.mesh")) {
    VedrinTest::NameParts(m, {"bulbs"});
    MaterialPtr mat;
    // A named material of its own keeps the glow apart from other meshes. Glow() reads it back
    // from part 0, so this mesh must keep its material there.
    mat.require(u"bulbs.mtrl");
    m.parts[0].setMaterial(mat);
    m.box = Box(Vec(-0.2f, 0, -0.2f), Vec(0.2f, 0.2f, 0.2f));
    return true;
  }
  return VedrinTest::LoadActorMesh(m, name);
}
// "anim/butler/slip.anim": his slip on the ice, with "scream" at 0.2 s and
// "land" at 0.6 s.
Bool LoadAnimation(Animation& a, const Str& name) {
  if (!Equal(name(), u"anim/butler/slip.anim")) return MVTest::LoadChrAnimation(a, name);
  // The length is one second and the clock of the ice test moves 0.4 s at a time, so the two
  // events below fall into different halves of that test.
  a._length = 1;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(0, -0.5f, 0), Vec(0, 0, 0)};
  a.events.New().set("scream", 0.2f);
  a.events.New().set("land", 0.6f);
  return true;
}
// The ice field and the dust cloud: plain statics.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  // Other template names are refused instead of getting a plain static, so a wrong path in the
  // script shows up as a failed load.
  if (!Equal(name(), u"obj/icefield.obj") && !Equal(name(), u"obj/particles/dust/largedustcloud.obj")) return false;
  t.type(true, "OBJ_STATIC");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  return true;
}

// TRIGGER_AT is both the place of the water trigger and point 2 of "butlerLights". The ice made at
// the trigger therefore lies where the walk reaches index 2; moving one without the other breaks
// the lights tests.
const Vec SOCKET_AT(10, 1, 4), TRIGGER_AT(12, 0.1f, 8);

// Builds the house and the actor once for each test. The tests then set a state by hand (day,
// routine, point index, held item), call the script's methods directly, and read the result from
// the actor, the props and the shared screens. Most of what they touch is global, so whatever a
// test changes has to be put back in TearDown.
class Alastair : public VedrinTest::ScriptWorld {
 protected:
  CameraControl&         cc = GetCameraControl();
  CutsceneDirector&      director = GetCutsceneDirector();
  SkillManager&          sk = GetSkillManager();
  EnemyManager*          mary = nullptr; // entry 1, whom he talks to
  Butler*                butler = nullptr;
  ItemObject *           bottle = nullptr, *stick = nullptr, *cup = nullptr;
  ItemObject*            poison[2] = {};
  StaticObject*          bulbs = nullptr;
  UsableAnimated*        socket = nullptr;
  UsableTrigger*         cupTrigger = nullptr;
  TriggerObject*         beds[2] = {};
  // A binding of the fixture's own, which the player points to. The tests push and release it
  // through Ms with use.button.
  InputButton            use{INPUT_MOUSE, 3};
  Int                    savedMode = 0;

  void SetUp() override {
    ScriptWorld::SetUp();
    // The loaders go in before the first prop or actor is made, because creating those asks for
    // meshes, materials and clips by name.
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Material> = MVTest::BlankMaterial;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // His lines "<number>" (one row for each category before his).
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Butler::CATEGORY, u"Alastair", 16));
    // An area on file, so that the ice field is made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      // Objects made through the world land in these containers. The dust test depends on it: it
      // counts g.statics before and after the landing.
      Game::World.setObjType(g.statics, 0);
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    // Day 6 starts him at the first point, while days 2 and 4 put him at the last. The count of
    // three also matters: after the repair he resumes at count minus three, which is index 0 here.
    waypoint(u"butler", {Vec(14, 0.1f, 2), Vec(14, 0.1f, 8), Vec(14, 0.1f, 14)});
    waypoint(u"butler_day5", {Vec(6, 0.1f, 12), Vec(6, 0.1f, 14)});
    // Index 2 is the water trigger and index 3 lies under the bulbs. The script decides at these
    // two indices whether he slips or finishes the repair.
    waypoint(u"butlerLights", {Vec(13, 0.1f, 4), Vec(12, 0.1f, 6), TRIGGER_AT, Vec(11, 0.1f, 10)});
    cc.reset();
    director.reset();
    savedMode = Saves.mode;
    Saves.mode = GameSaves::MAIN;
    player = &VedrinTest::NewPlayer(g, Vec(12, 0.9f, 12));
    player->keyUse = &use;
    bottle = &item(u"bottle_1930", Vec(3, 0.2f, 3));
    stick = &item(u"iceStick", Vec(12, 0.2f, 9));
    item(u"iceStick", Vec(2, 0.2f, 2)); // a later one: the first counts
    cup = &item(u"watercup", Vec(4, 0.2f, 3));
    poison[0] = &item(u"ratpoison", Vec(6, 0.2f, 11));
    poison[1] = &item(u"ratpoison", Vec(7, 0.2f, 11));
    bulbs = &statics(u"cbulbs", Vec(11, 2.5f, 10));
    socket = &usable(u"lightSocket", SOCKET_AT);
    cupTrigger = &waterTrigger(u"watercup", TRIGGER_AT);
    // A second trigger that waits for another item and is made later. A search that took the last
    // trigger, or ignored the item's name, would return this one.
    waterTrigger(u"notwater", TRIGGER_AT + Vec(1, 0, 0));
    beds[0] = &trigger(u"bed", Vec(3, 0.5f, 14));
    beds[1] = &trigger(u"bed", Vec(4, 0.5f, 14));
    mary = &makeActor(ActorTemplate(Vec(2, 0, 12)), 0);
    // She sits in slot 0, and the tests expect a listener value of 1 when he speaks to her.
    g.characters[0] = mary;
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(14, 0, 2), u"butler.mesh");
    MVTest::TextParam(p, u"name", u"Butler");
    // Action number 2 is the clip with the "scream" and "land" events. The script holds him in it
    // on the ice, and the fall test plays it directly.
    MVTest::TextParam(p, u"action2", u"anim/butler/slip.anim");
    p.sortParams();
    e->create(p);
    // The script object comes out of create(). The check below stops the test if it is not a
    // Butler, since everything after it dereferences the pointer.
    butler = dynamic_cast<Butler*>(e->script);
    ASSERT_NE(butler, nullptr);
    e->nearby = true;
    // Comes last because setup() searches the world for the bottle, stick, cup, bulbs, socket and
    // trigger, which must exist by then.
    butler->setup();
  }
  // Undoes the changes to the global objects. References such as the character slots and the
  // object under the cursor are cleared before the containers that own their targets, and the
  // cached templates and materials go after the objects that use them.
  void TearDown() override {
    Ms.release(use.button), Ms.clear();
    cc.reset();
    director.reset();
    sk.phase = 0;
    sk.target.clear();
    Saves.mode = savedMode;
    GetWorldTime().day = 0;
    GetInventory().reset();
    GetChores() = Chores();
    GetGameHud().spotted = false;
    GetStoryScreen().subtitle.clear();
    VedrinTest::ClearJournalProfiles();
    for (Int& c : GetJournal().choreState) c = 0;
    g.achievements = nullptr;
    g.objUnderCursor.clear();
    // The slots hold plain pointers to the actors, so they are emptied before g.enemies destroys
    // those actors.
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.usableAnimated.clear();
    g.usableTriggers.clear();
    g.triggers.clear();
    g.players.objClear();
    Game::Waypoints.del();
    ResourceLoader<Game::ObjParams> = nullptr;
    ResourceLoader<Material> = nullptr;
    Game::ObjParams::_Objs.del();
    _Materials.del();
    // The enumerations were loaded from this test's own folder, so they must not stay cached for a
    // test that writes its own.
    DelEnumCache();
    ScriptWorld::TearDown();
  }

  // --- the props ---
  Game::ObjParams named(const char16_t* name, const Vec& at) {
    // The result is returned unsorted on purpose: the callers add their own parameters first and
    // sort once before create().
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    return p;
  }
  ItemObject& item(const char16_t* name, const Vec& at) { return VedrinTest::NewItem(g, name, at); }
  StaticObject& statics(const char16_t* name, const Vec& at) {
    Game::ObjParams p = named(name, at);
    p.mesh(true, MeshPtr().require(u"bulbs.mesh"));
    p.sortParams();
    StaticObject& s = g.statics.New();
    s.create(p);
    return s;
  }
  UsableAnimated& usable(const char16_t* name, const Vec& at) { return VedrinTest::NewUsable(g, name, at); }
  UsableTrigger& waterTrigger(const char16_t* itemName, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"item", itemName);
    p.sortParams();
    UsableTrigger& t = g.usableTriggers.New();
    t.create(p);
    return t;
  }
  // The trigger starts out disabled, so an enabled bed in the day 5 test can only be the work of
  // the script's update.
  TriggerObject& trigger(const char16_t* name, const Vec& at) {
    Game::ObjParams p = named(name, at);
    MVTest::BoolParam(p, u"player", true);
    MVTest::BoolParam(p, u"disabled", true);
    p.sortParams();
    TriggerObject& t = g.triggers.New();
    t.create(p);
    return t;
  }
  void waypoint(const char16_t* name, std::initializer_list<Vec> points) {
    VedrinTest::SaveWaypoint(*folder, name, points, Game::WAYPOINT_PING_PONG);
  }
  Game::Waypoint& path(const char16_t* name) { return *Game::World.findWaypoint(name); }

  // --- what he says ---
  // Empty also before the program's first subtitle (an unset text holds no characters at all).
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  static std::u16string Said(Int n) { return u"Alastair: " + std::u16string(Str(S + n)()); }
  // Removes what an earlier line left behind: the talking flags, his cooldown and the subtitle.
  // Call it before each step whose line or cooldown is checked, otherwise the check may see the
  // previous step's values.
  void quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    mary->talking = false;
    GetStoryScreen().subtitle.clear();
  }
  // Gives the line's full length only while the clock has not moved since the line began, so read
  // it before stepping.
  Flt talkSeconds() const { return e->talkEnd - Time.time(); }
  // The world's day is set first, then setup() looks the props up again, then setDay() places
  // them. setDay() moves and hides what setup() found, so the two calls must keep this order.
  void day(Int d) {
    GetWorldTime().day = d;
    butler->setup();
    butler->setDay(d);
  }
  static Flt Glow(StaticObject& s) { return s.mesh()->parts[0].material(0)->glow; }
  // A prop counts as frozen only if it neither collides nor is hit by rays and is kinematic as
  // well. Its negation holds as soon as one of the three is missing.
  Bool frozen(ItemObject& it) { return !it.actor().collision() && !it.actor().ray() && it.actor().kinematic(); }
};

// --- set-up and the days ---

TEST_F(Alastair, SetupFindsHisPropsAndHidesTheIceStick) {
  EXPECT_EQ(butler->bottle.get(), bottle);
  EXPECT_EQ(butler->iceStick.get(), stick) << "the first in the container";
  EXPECT_EQ(butler->waterCup.get(), cup);
  EXPECT_EQ(butler->bulbs.get(), bulbs);
  EXPECT_EQ(butler->lightSocket.get(), socket);
  EXPECT_EQ(butler->waterCupTrigger.get(), cupTrigger) << "by the item it waits for";
  EXPECT_FALSE(butler->iceField.valid());
  EXPECT_TRUE(stick->hidden);
  EXPECT_EQ(butler->routine, Butler::IDLE);
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->displayName, Str("Alastair"));
  EXPECT_EQ(e->targetDay, 6);
  EXPECT_EQ(e->followUpCutscene, 16);
  EXPECT_EQ(g.character(6), e);
}

// Runs the days one after another on the same house, so each row also shows that a day overrides
// what the one before it left.
TEST_F(Alastair, EachDayPlacesHimAndHisProps) {
  const struct {
    Int         day;
    Int         routine;
    Vec         at;        // where he stands
    Bool        poisonOut; // the rat poison shown and loose
    Bool        stickShown;
    Bool        noShadow;  // the socket's
    Int         cutscene;
  } rows[] = {
      {2, Butler::IDLE, Vec(14, 0.1f, 14), false, false, true, 0},    // the last point of "butler"
      {4, Butler::IDLE, Vec(14, 0.1f, 14), false, false, true, 0},
      {5, Butler::DAY5_POST, Vec(6, 0.1f, 12), true, false, true, 0}, // point 0 of "butler_day5"
      {6, Butler::LIGHTS, Vec(14, 1.1f, 2), false, true, false, 14},  // a unit above point 0 of "butler"
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    // Without this the cutscene of an earlier row would still be recorded and could pass for this
    // day's.
    director.reset();
    // The poison starts each round loose and visible, so on days 2 and 4 a hidden, frozen one
    // proves that the day itself put it away.
    for (ItemObject* p : poison) Script::FreeBody(p->actor()), p->setHidden(false);
    day(r.day);
    EXPECT_EQ(butler->routine, r.routine);
    // The distance includes the height. On day 6 a placement at floor level would be one unit off
    // and fail the 0.3 limit.
    EXPECT_LT(Dist(e->pos(), r.at), 0.3f);
    for (ItemObject* p : poison) {
      if (r.day == 6) continue; // day 6 leaves the poison as it was
      EXPECT_EQ(p->hidden, !r.poisonOut);
      EXPECT_EQ(frozen(*p), !r.poisonOut);
    }
    EXPECT_EQ(!stick->hidden, r.stickShown);
    EXPECT_EQ(socket->noShadow, r.noShadow);
    EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, 1)) << "his own ice stick";
    EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, 0));
    EXPECT_EQ(director.number, r.cutscene);
    if (r.day == 5) {
      EXPECT_EQ(e->state, 9);
      EXPECT_EQ(e->currentAction(), 3);
      EXPECT_TRUE(e->hold);
    }
    if (r.day == 6) {
      EXPECT_EQ(director.paramA, 18);
      EXPECT_EQ(director.paramB, 30);
      EXPECT_FALSE(director.nextDayAfter);
      // Profile progress moves in quarters in these tests, so 0.25 is the first step.
      EXPECT_FLOAT_EQ(GetProfileProgress(6), 0.25f);
    }
  }
  // Outside the house his early days leave him where he is.
  Saves.mode = GameSaves::OTHER;
  // This spot is about 8.5 units from the last point of "butler", far outside the tolerance, so a
  // placement by the early days could not go unnoticed.
  e->teleport(Vec(20, 0, 20));
  day(3);
  EXPECT_LT(Dist(e->pos(), Vec(20, 0, 20)), 0.3f);
  EXPECT_TRUE(socket->noShadow);
}

// --- the bottle ---

TEST_F(Alastair, TheBottleHandedToHimIsAChoreOnAnyDay) {
  // Handing the bottle over marks it used and raises the chore total, so both are put back at the
  // start of each round. Otherwise the second day would start with a used bottle and 60% already
  // counted.
  for (Int d : {4, 2, 6}) {
    SCOPED_TRACE(d);
    bottle->used = false;
    GetChores() = Chores();
    day(d);
    quiet();
    GetInventory().held.set(bottle);
    Localization& loc = GetLocalization();
    // The spoken history is emptied because the check below expects exactly one entry, and the
    // line has to be read from there instead of from the subtitle.
    loc.clearHistory();
    loc.lastSpoken.clear();
    butler->use();
    // His line 1 (the chores' percentage takes the subtitle's place).
    ASSERT_EQ(loc.history.elms(), 1);
    EXPECT_EQ(loc.history[0].category, Butler::CATEGORY);
    EXPECT_EQ(loc.history[0].number, 1);
    EXPECT_NEAR(talkSeconds(), 5, 1e-3f);
    EXPECT_EQ(subtitle(), u" 60%");
    EXPECT_NEAR(GetChores().total(), 0.6f, 1e-5f);
    EXPECT_TRUE(bottle->used);
    EXPECT_EQ(GetInventory().heldItem(), nullptr) << "it left the hand";
  }
}

TEST_F(Alastair, WithoutTheBottleInHandHeTalksAboutIt) {
  day(4);
  quiet();
  butler->use();
  const std::u16string first = subtitle();
  // Either line is accepted, and the cooldown is likewise checked as a range and not as one value.
  EXPECT_TRUE(first == Said(6) || first == Said(7)) << Str8(Str(first.c_str()))();
  EXPECT_EQ(e->listener, 1) << "to Mary";
  EXPECT_GE(e->talkCooldown, Time.time() + 15);
  EXPECT_LE(e->talkCooldown, Time.time() + 25);
  EXPECT_FALSE(GetJournal().choreState[7]) << "not yet";
  // The later steps reveal the bottle's entry: 3, then 5, then from the start.
  for (Int line : {3, 5, 5}) {
    quiet();
    butler->use();
    EXPECT_EQ(subtitle(), Said(line));
    EXPECT_NEAR(talkSeconds(), 10, 1e-3f);
    EXPECT_EQ(e->listener, 0);
  }
  EXPECT_TRUE(GetJournal().choreState[7]);
  // Without the bottle in the world, line 7.
  bottle->used = true;
  // The container removes by index among its valid objects, so the index is looked up from the
  // pointer first. The pointer is not used again in this test.
  g.items.removeValid(g.items.validIndex(bottle));
  quiet();
  butler->use();
  EXPECT_EQ(subtitle(), Said(7));
}

// --- day 5 ---

TEST_F(Alastair, DayFiveRemarkOnThePoisonAndTheBeds) {
  day(5);
  // His idle lines to Mary: 9, 10, then nothing until a use moves him on.
  const struct {
    const char16_t* line;
    Flt             seconds;
  } idle[] = {{u"Alastair: 9", 6}, {u"Alastair: 10", 12}, {u"", 0}};
  // quiet() sets the cooldown to zero each time, so the range check proves that the silent third
  // turn starts a new wait as well.
  for (const auto& r : idle) {
    quiet();
    butler->idleTalk(5);
    EXPECT_EQ(subtitle(), std::u16string(r.line));
    if (r.seconds) {
      EXPECT_NEAR(talkSeconds(), r.seconds, 1e-3f);
    }
    EXPECT_GE(e->talkCooldown, Time.time() + 15);
    EXPECT_LE(e->talkCooldown, Time.time() + 35);
  }
  // The poison under the cursor: outlined, his profile's second step; the
  // use key while he sees the player with empty hands, line 11.
  g.objUnderCursor.set(poison[1]);
  poison[1]->outlined = true;
  quiet();
  butler->think();
  // The profile moves on although he does not see the player. Being seen matters for the spoken
  // line, not for the progress.
  EXPECT_FLOAT_EQ(GetProfileProgress(5), 0.5f);
  EXPECT_EQ(subtitle(), u"") << "not seen";
  GetGameHud().spotted = true;
  const struct {
    Int  power;
    Bool pushed;
    Bool says;
  } rows[] = {{0, false, false}, {1, true, false}, {0, true, true}};
  for (const auto& r : rows) {
    quiet();
    player->power = r.power;
    if (r.pushed) Ms.push(use.button);
    butler->think();
    // The push is taken back within the round, so the next row starts with the key up.
    Ms.release(use.button), Ms.clear();
    EXPECT_EQ(subtitle(), r.says ? Said(11) : u"") << r.power << r.pushed;
  }
  EXPECT_NEAR(talkSeconds(), 4, 1e-3f);
  // The beds open once the profile is past its first step, and he keeps his pose.
  e->state = 10;
  butler->update();
  EXPECT_TRUE(butler->bedsEnabled);
  for (TriggerObject* b : beds) EXPECT_FALSE(b->disabled);
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 3);
}

TEST_F(Alastair, DayFiveBedsStayShutBeforeTheProfileMoves) {
  day(5);
  // Step 1 is 0.25, one step short of the 0.5 that the look at the poison gives, so this is the
  // last value at which the beds stay shut.
  SetProfileProgress(5, 1, false);
  butler->update();
  EXPECT_FALSE(butler->bedsEnabled);
  for (TriggerObject* b : beds) EXPECT_TRUE(b->disabled);
}

// --- day 6: the lights ---

TEST_F(Alastair, TheBrokenSocketSendsHimToTheBulbsAndBackPastTheWater) {
  day(6);
  cc.reset();
  butler->update();
  EXPECT_EQ(e->state, 0) << "stopped becomes walking";
  EXPECT_FALSE(butler->fixingLights) << "the socket is whole";
  // The second round shows that the repair leaves nothing behind: the socket can break again and
  // the same walk, lines and shot follow.
  for (Int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    quiet();
    cc.reset();
    // For this prop "on" means broken. The script starts the job when it finds the socket on and
    // switches it off once the bulbs are lit.
    socket->use(1);
    ASSERT_TRUE(socket->on);
    butler->update();
    EXPECT_TRUE(butler->fixingLights);
    EXPECT_EQ(subtitle(), Said(12));
    EXPECT_EQ(cc.mode, 7) << "the shot from the marker";
    cc.reset();
    EXPECT_EQ(Glow(*bulbs), 0);
    EXPECT_EQ(e->waypoint, &path(u"butlerLights"));
    EXPECT_FLOAT_EQ(GetProfileProgress(6), 0.75f);
    // The trigger still waits for the water: he walks past point 2.
    e->prevPointIndex = 2;
    butler->update();
    EXPECT_EQ(butler->routine, Butler::LIGHTS);
    quiet();
    e->prevPointIndex = 3;
    butler->update();
    EXPECT_FALSE(butler->fixingLights);
    EXPECT_EQ(Glow(*bulbs), 1) << "lit again";
    EXPECT_FALSE(socket->on);
    EXPECT_EQ(e->waypoint, &path(u"butler"));
    // "butler" has three points, so 3 - 3 gives 0 and he starts its path again from the beginning.
    EXPECT_EQ(e->pointIndex, 0) << "three points less than its count";
    EXPECT_EQ(e->state, 0);
    EXPECT_EQ(subtitle(), Said(13));
    EXPECT_NEAR(talkSeconds(), 8, 1e-3f);
  }
}

TEST_F(Alastair, WaterPouredLeavesIceThatStopsHimAtPointTwo) {
  day(6);
  // Pouring takes two calls: use() makes the trigger active and setTarget() names the cup. The
  // next update() then empties the cup and makes the ice field.
  cupTrigger->use(*cup);
  ASSERT_TRUE(cupTrigger->isActive());
  cupTrigger->setTarget(cup);
  butler->update();
  EXPECT_TRUE(cup->used) << "the water poured out";
  ASSERT_TRUE(butler->iceField.valid());
  EXPECT_LT(Dist(butler->iceField.get()->pos(), TRIGGER_AT), 1e-3f);
  EXPECT_TRUE(cupTrigger->removeRequest);
  // The script only asks for the trigger's removal. The test carries it out by hand because no
  // world update runs between the two calls to update().
  g.usableTriggers.removeValid(g.usableTriggers.validIndex(cupTrigger)); // the world's next update
  socket->use(1);
  butler->update();
  ASSERT_TRUE(butler->fixingLights);
  // Point 1 lies before the ice, so the routine must not change yet; the next index is where he
  // stops.
  e->prevPointIndex = 1;
  butler->update();
  EXPECT_EQ(butler->routine, Butler::LIGHTS);
  e->prevPointIndex = 2;
  butler->update();
  EXPECT_EQ(butler->routine, Butler::ON_ICE);
  EXPECT_FLOAT_EQ(GetProfileProgress(6), 1);
  EXPECT_EQ(e->state, 9);
  EXPECT_EQ(e->currentAction(), 2);
  EXPECT_TRUE(e->hold);
  EXPECT_EQ(e->blendIn, 100);
}

TEST_F(Alastair, TheIceStickPulledWhileHeStandsOnTheIceStartsHisFall) {
  day(6);
  // Day 6 has already recorded cutscene 14. Clearing it lets the zero checks below prove that no
  // new one was started.
  director.reset();
  butler->routine = Butler::ON_ICE;
  // The target alone is not enough. The fall needs phase 1 and this very stick as the target, and
  // the steps below add these one at a time.
  sk.target.set(stick);
  butler->update();
  EXPECT_FALSE(e->canSpot);
  EXPECT_EQ(director.number, 0) << "not held yet";
  sk.phase = 1;
  sk.target.set(bottle);
  butler->update();
  EXPECT_EQ(director.number, 0) << "another item held";
  sk.target.set(stick);
  butler->update();
  EXPECT_EQ(director.number, 15);
  EXPECT_EQ(director.paramA, 7);
  EXPECT_EQ(director.paramB, 30);
  EXPECT_FALSE(director.nextDayAfter);
  EXPECT_EQ(butler->routine, Butler::FALLING);
}

TEST_F(Alastair, OnTheIceHeScreamsAndLandsWithTheDust) {
  day(6);
  // Day 6 places him a unit above the floor, so he is set down before the slip is played.
  e->teleport(Vec(14, 0, 2)); // on the ground
  butler->routine = Butler::ON_ICE;
  director.reset();
  cc.reset();
  const Int statics = g.statics.elms();
  Script::PlayAction(*e, 2, 100, 1, true);
  Bool screamed = false;
  for (Int i = 0; i < 20; i++) {
    // The subtitle is compared after each step and not just once at the end, so it does not matter
    // at which step the scream comes.
    step(*e); // 0.4 s: past "scream", short of "land"
    if (subtitle() == Said(15)) screamed = true;
  }
  EXPECT_TRUE(screamed);
  // The scream came at about 0.2 s and the clock now stands at 0.4 s, so roughly 14.8 s of the
  // cooldown remain. The wide tolerance covers this.
  EXPECT_NEAR(e->talkCooldown, Time.time() + 15, 0.5f);
  EXPECT_EQ(g.statics.elms(), statics) << "no dust yet";
  // This brings the clip to about 0.8 s, past "land" at 0.6 s.
  run(*e, 0.4f);
  EXPECT_EQ(g.statics.elms(), statics + 1) << "the dust cloud below his head";
  // The new cloud is the last static in the container. The tolerance allows for his head moving
  // between the landing and this check.
  EXPECT_NEAR(g.statics[g.statics.elms() - 1].pos().y, e->headPos().y - 0.5f, 0.2f);
}

// --- his lines ---

TEST_F(Alastair, DaySixLinesUseAndNoise) {
  day(6);
  // Idle: 14, 7, 8, a silent turn, then on at 7.
  for (const char16_t* line : {u"Alastair: 14", u"Alastair: 7", u"Alastair: 8", u"", u"Alastair: 7"}) {
    quiet();
    butler->idleTalk(6);
    EXPECT_EQ(subtitle(), std::u16string(line));
    EXPECT_GE(e->talkCooldown, Time.time() + 15);
    EXPECT_LE(e->talkCooldown, Time.time() + 35);
  }
  // On the ice: line 15 when idle and when used.
  butler->routine = Butler::ON_ICE;
  quiet();
  butler->idleTalk(6);
  EXPECT_EQ(subtitle(), Said(15));
  EXPECT_NEAR(talkSeconds(), 8, 1e-3f);
  quiet();
  butler->use();
  EXPECT_EQ(subtitle(), Said(15));
  EXPECT_NEAR(e->talkCooldown, Time.time() + 15, 1e-3f);
  quiet();
  butler->hearNoise();
  EXPECT_EQ(subtitle(), Said(16));
  EXPECT_NEAR(talkSeconds(), 5, 1e-3f);
}

TEST_F(Alastair, WhileActingOnDaySixHeAsksAboutTheBottleThenGoesOn) {
  day(6);
  Script::PlayAction(*e, 3, 1, 1, true);
  // Acting with empty hands: step 0 with the bottle is line 3 (its entry
  // revealed), then 5 + the step.
  for (Int line : {3, 6, 7, 8, 3}) {
    quiet();
    butler->use();
    EXPECT_EQ(subtitle(), Said(line));
  }
  EXPECT_TRUE(GetJournal().choreState[7]);
}

// --- death ---

TEST_F(Alastair, DieUnlocksHisAchievementAndClearsTheIce) {
  // Set before the statistics start, so that data kept under the user's data directory goes to the
  // test's own folder.
  MVTest::ScopedEnv home{"XDG_DATA_HOME", files.path("home")};
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  ST::Harness::Log().clear();
  g.achievements = &stats;
  day(6);
  // The ice field has to exist before he dies, or its removal could not be checked.
  cupTrigger->use(*cup);
  cupTrigger->setTarget(cup);
  butler->update();
  ASSERT_TRUE(butler->iceField.valid());
  butler->die();
  EXPECT_EQ(ST::Harness::Log().records("SetAchievement").back().args, "ACH_KILL_6");
  EXPECT_EQ(e->state, 1);
  EXPECT_EQ(e->ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_FLOAT_EQ(GetProfileProgress(7), 0.25f);
  EXPECT_TRUE(butler->iceField.get()->removeRequest);
  EXPECT_TRUE(stick->used);
  // stats is a local object, so the global pointer is cleared here. TearDown clears it too, but
  // runs after stats has been destroyed.
  g.achievements = nullptr;
  ST::Harness::Reset();
}
} // namespace butler_test
